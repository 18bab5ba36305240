// The register's filter and searches, new invoices, their default accounts
// and the copy into the next month.
#include <gtest/gtest.h>

#include <utility>

#include "invoices/received/invoice_copy.h"
#include "invoices/received/new_invoice.h"
#include "invoices/received/received_firm.h"
#include "invoices/received/register_filter.h"
#include "invoices/received/register_rules.h"
#include "runtime/db/dbf_format.h"
#include "runtime/db/journal.h"
#include "runtime/db/workspace.h"

namespace obr::invoices::received {
namespace {

using test::Invoice;

// Each test gets a fresh fixture, so its own firm folder and shared values. The helpers all go
// through the one session in firm, so a value set with v() is what the filters composed afterwards
// read.
class Register : public ::testing::Test {
 protected:
  db::Table& dofa() { return firm.table("dofa"); }
  SharedValues& v() { return firm.s.values(); }
  // Applies the composed filter of a tab and lists what the book shows.
  std::vector<std::string> listed(int page, const char* field = "blok") {
    // Setting the filter replaces the one of the previous call, so a test can go through several
    // tabs in a row without clearing anything. The filter stays on the table after the call.
    dofa().setFilter(composeFilter(v(), dofa().structure(), page));
    return firm.shown("dofa", field);
  }
  // Fixed to tab 1, unlike listed. It composes the filter anew, so values changed by composeSearch
  // take effect here.
  std::vector<long long> listedNumbers() {
    dofa().setFilter(composeFilter(v(), dofa().structure(), 1));
    return firm.numbers("dofa", "porci");
  }

  test::ReceivedFirm firm;
};

TEST_F(Register, TheBlockPartListsTheDomesticBlocksOrTheChosenOne) {
  firm.addInvoices({{.number = 1, .block = "1"}, {.number = 2, .block = "12"}, {.number = 3, .block = "2"},
                    {.number = 4, .block = "M"}, {.number = 5, .block = "U"}, {.number = 6, .block = "1", .kind = "H"},
                    {.number = 7, .block = "3"}});
  // The rows come back in the order they were entered, which is why "3", entered last, closes the
  // lists of tab 1. Invoice 6 has block "1" but kind "H"; were it let through, "1" would appear
  // twice.
  struct Case {
    std::string block;
    int page;
    std::vector<std::string> blocks;
  } cases[] = {
      {"1", 1, {"1", "12", "3"}},            // all domestic blocks, no 2, M, U, no cash document
      {"", 1, {"1", "12", "M", "U", "3"}},  // no block chosen: everything but the foreign block
      {"U", 1, {"U"}},
      {"M", 2, {"M"}},
      {"1", 3, {"2"}},  // the foreign tabs list block 2 whatever is chosen
      {"", 4, {"2"}},
  };
  for (const Case& c : cases) {
    v().set("Qblok", c.block);
    EXPECT_EQ(listed(c.page), c.blocks) << "block '" << c.block << "' on tab " << c.page;
  }
  // The last case had no block chosen and tab 4, and composing its filter still leaves text in
  // Qblstrfil.
  EXPECT_EQ(v().text("Qblstrfil").empty(), false);
  ASSERT_TRUE(registerCondition(v(), dofa().structure()).has_value());
}

TEST_F(Register, CentrePatternsAndTheCustomerWhosePlainCentreDoesNotRestrict) {
  firm.addInvoices({{.number = 1, .centre = "5"}, {.number = 2, .centre = "15"}, {.number = 3, .centre = "25"},
                    {.number = 4, .centre = "51"}, {.number = 5, .centre = "12"}, {.number = 6, .centre = "120"}});
  v().set("Qblok", std::string("1"));
  // A star needs a character in front of the digit but accepts blanks behind it: "*5" finds 15 and
  // 25 but not 5, while "5*" finds both 5 and 51. A plain "12" works as a prefix and takes 120 as
  // well. For customer 179 the plain centre lists all six rows, yet the starred one still
  // restricts.
  struct Case {
    int customer;
    std::string centre;
    std::vector<std::string> listed;
  } cases[] = {
      {0, "*5", {"15", "25"}},
      {0, "5*", {"5", "51"}},
      {0, "12", {"12", "120"}},
      {179, "12", {"5", "15", "25", "51", "12", "120"}},
      {179, "*5", {"15", "25"}},
  };
  for (const Case& c : cases) {
    v().set("qmain", c.customer);
    v().set("Qstre", c.centre);
    // Qstrefil carries only starred patterns and must be emptied for a plain centre, otherwise the
    // pattern of the preceding case would stay in force.
    v().set("Qstrefil", isStarPattern(c.centre) ? c.centre : std::string());
    EXPECT_EQ(listed(1, "stredisko"), c.listed) << c.customer << " '" << c.centre << "'";
    const FilterControls boxes = filterControls(v(), 1);
    EXPECT_TRUE(boxes.centreTicked);
    // The centre box is ticked in all five cases, but it counts as untouched in just one of them:
    // customer 179 with the plain "12".
    EXPECT_EQ(boxes.centreBoxesTouched, c.customer != 179 || isStarPattern(c.centre));
  }
}

TEST_F(Register, EmptyingAValueLiftsItsConditionAtTheNextRedraw) {
  firm.addInvoices({{.number = 1, .vat = "300"}, {.number = 2, .vat = "310"}, {.number = 3, .vat = "320"}});
  v().set("Qblok", std::string("1"));
  v().set("Qdphroz", std::string("310"));
  EXPECT_EQ(listed(1, "dphrozli"), (std::vector<std::string>{"310"}));
  EXPECT_TRUE(filterControls(v(), 1).vatTicked);
  // The same filter, not composed again.
  v().set("Qdphroz", std::string());
  // Calls shown directly, because listed would compose a new filter and hide what is tested: the
  // installed filter reads Qdphroz while the rows are walked, and an empty value there means no
  // condition.
  EXPECT_EQ(firm.shown("dofa", "dphrozli"), (std::vector<std::string>{"300", "310", "320"}));
  EXPECT_FALSE(filterControls(v(), 1).vatTicked);
}

TEST_F(Register, ASearchByPaymentDateWithoutAFromDateTakesTheUnpaidToo) {
  firm.addInvoices({{.number = 1, .paid = Date::ymd(2024, 2, 10)},
                    {.number = 2},
                    {.number = 3, .paid = Date::ymd(2024, 4, 10)},
                    {.number = 4, .paid = Date::ymd(2024, 3, 31), .subject = "Oprava střechy"}});
  v().set("Qblok", std::string("1"));
  v().set("Qdrdatum", 3);
  v().set("Qvybvse", 1);
  v().set("datod", Date());
  v().set("datdo", Date::ymd(2024, 3, 31));
  composeSearch(v(), SearchKind::Domestic);
  // composeSearch only prepares shared values. The table has no filter yet, so all four invoices
  // are still shown until listedNumbers installs one.
  EXPECT_EQ(firm.numbers("dofa", "porci").size(), 4u);
  // The end date is inclusive, so 4, paid on 31 March, stays and 3, paid on 10 April, drops out.
  // Invoice 2 has no payment date and passes because no from date is set.
  EXPECT_EQ(listedNumbers(), (std::vector<long long>{1, 2, 4}));
  // A text typed into the dialog narrows the list case-insensitively and as it is now.
  v().set("Qretez", std::string("střech"));
  composeSearch(v(), SearchKind::Domestic);
  EXPECT_EQ(listedNumbers(), (std::vector<long long>{4}));
  EXPECT_TRUE(searchNarrows(v()));
  // The installed filter looks at Qretezv, not at the typed Qretez: emptying the former widens the
  // list at once, although Qretez still holds the text and nothing is composed again.
  v().set("Qretezv", std::string());
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{1, 2, 4}));
  // The paid ones up to the end date, then the unpaid ones.
  for (auto [state, expected] : {std::pair{3, std::vector<long long>{1, 4}},
                                 std::pair{2, std::vector<long long>{2}}}) {
    v().set("Qvybvse", state);
    // The text has to go before the search is composed again, or "střech" would keep narrowing the
    // list to invoice 4.
    v().set("Qretez", std::string());
    composeSearch(v(), SearchKind::Domestic);
    EXPECT_EQ(listedNumbers(), expected) << state;
  }
  // After clearing, searchInForce returns no value, which is how callers can tell that no search
  // applies.
  clearSearchValues(v());
  EXPECT_FALSE(searchInForce(v()).has_value());
}

TEST_F(Register, NewNumbersFollowTheNumberingMode) {
  // Entered 20 first, 17 last; a cash document and an undated row beside them.
  firm.addInvoices({{.number = 20}, {.number = 30, .block = "2"}, {.number = 25, .kind = "H"},
                    {.number = 22, .vatDate = Date()}});
  // An empty predicate adds no restriction, so only the block, kind and date rules decide which
  // rows count.
  const db::Predicate all;
  EXPECT_EQ(nextInvoiceNumber(dofa(), "1", 1, all), 23);  // the undated 22 was entered after 20
  firm.addInvoices({{.number = 17}});
  // Mode 1 continues from the invoice of the block entered last, even when higher numbers exist:
  // 17 was added after 20 and 22, so 18 comes next.
  EXPECT_EQ(nextInvoiceNumber(dofa(), "1", 1, all), 18);
  // Mode 2 continues from the highest number. That is 20, giving 21: 30 belongs to block 2, 25 is
  // a cash document and 22 has no VAT date. Mode 1 did count the undated 22 above.
  EXPECT_EQ(nextInvoiceNumber(dofa(), "1", 2, all), 21);
  // A block without invoices starts at 1 in both modes.
  EXPECT_EQ(nextInvoiceNumber(dofa(), "5", 2, all), 1);
  EXPECT_EQ(nextInvoiceNumber(dofa(), "5", 1, all), 1);
  // With a search in force only the listed invoices count.
  v().set("Qblok", std::string("1"));
  v().set("datod", Date());
  v().set("datdo", Date::ymd(2024, 12, 31));
  v().set("Qporci", 17);
  composeSearch(v(), SearchKind::Domestic);
  const db::Predicate filter = composeFilter(v(), dofa().structure(), 1);
  // The search leaves only number 17 in the list, so mode 2 gives 18 here instead of the 21 it
  // gave over all rows.
  EXPECT_EQ(nextInvoiceNumber(dofa(), "1", 2, filter), 18);
}

TEST_F(Register, ANewInvoiceGetsItsAccountsDatesAndKey) {
  // The accounts of document kind FD are the defaults. The kind is stored padded to four
  // characters, and Qdruhdokl is expected with the same padding.
  firm.add("doklady", {{{"druh", "FD  "}, {"pmd", "501.00"}, {"pdal", "321.00"}, {"pmddph", "343.10"},
                        {"pdaldph", "321.00"}}});
  // Block 1 has no accounts of its own and so keeps those of the kind. Block 7 brings its own and
  // is marked as an advance block by zaloha.
  firm.add("bloky", {{{"blok", "1"}}, {{"blok", "7"}, {"zaloha", true}, {"nakimp", "504.001"}, {"zavimp", "321.200"},
                                        {"dpnimp", "343.200"}}});
  firm.addInvoices({{.number = 20}, {.number = 17}});
  v().set("Qsplpocd", 14);
  v().set("Qstre", std::string("12"));
  v().set("Qblok", std::string("1"));
  const NewInvoice n = appendDomesticInvoice(firm.s, dofa(), {});
  // 17 was entered after 20, so the new number follows 17.
  EXPECT_EQ(n.number, 18);
  // The document number is text right-aligned to six characters.
  EXPECT_EQ(v().text("Qcisdokl"), "    18");
  EXPECT_EQ(v().text("Qpracuc"), "395.00");
  EXPECT_EQ(text::trim(v().text("Qmd")), "501.00");
  EXPECT_EQ(text::trim(v().text("Qgmd")), "343.10");
  EXPECT_EQ(v().text("Qdruhdokl"), "FD  ");
  EXPECT_TRUE(v().logical("QPRIDEJ"));
  // The link key is nine characters followed by the block, a space and the number: 9 + 4 for "1
  // 18" makes 13.
  ASSERT_EQ(n.linkKey.size(), 13u);
  EXPECT_EQ(n.linkKey.substr(9), "1 18");
  EXPECT_TRUE(dofa().rowChanged());  // pending, not stored
  EXPECT_EQ(dofa().date("datum"), firm.clock.today());
  EXPECT_EQ(dofa().date("datkh"), firm.clock.today());
  EXPECT_EQ(dofa().date("datspl"), firm.clock.today().addDays(14));
  EXPECT_EQ(text::trim(dofa().text("stredisko")), "12");
  // Drops the pending row, so that invoice 18 is neither stored nor left behind when the next one
  // is appended.
  dofa().revert();

  // The block's accounts replace the kind's; an advance block has no VAT or control-statement date.
  v().set("Qblok", std::string("7"));
  appendDomesticInvoice(firm.s, dofa(), {});
  EXPECT_EQ(text::trim(v().text("Qmd")), "504.001");
  EXPECT_EQ(text::trim(v().text("Qdal")), "321.200");
  // zavimp supplies both credit accounts, Qdal and Qgdal, while nakimp goes to Qmd and dpnimp to
  // Qgmd.
  EXPECT_EQ(text::trim(v().text("Qgdal")), "321.200");
  EXPECT_EQ(text::trim(v().text("Qgmd")), "343.200");
  EXPECT_TRUE(dofa().date("datum").isEmpty());
  EXPECT_TRUE(dofa().date("datkh").isEmpty());
  dofa().revert();
}

TEST_F(Register, TheCopyMovesTheVatDateByItsOwnMonth) {
  // The VAT date moves one calendar month, cut to the month's last day (31 January gives 28
  // February). The received date moves by the same number of days, not by a month of its own. In
  // the last case 30 November to 30 December is 30 days, so 1 December becomes 31 December and not
  // 1 January.
  struct Case {
    Date vat, received, newVat, newReceived;
  } cases[] = {
      {Date::ymd(2025, 12, 14), Date::ymd(2025, 12, 15), Date::ymd(2026, 1, 14), Date::ymd(2026, 1, 15)},
      {Date::ymd(2025, 1, 31), Date::ymd(2025, 1, 31), Date::ymd(2025, 2, 28), Date::ymd(2025, 2, 28)},
      {Date::ymd(2025, 12, 28), Date::ymd(2026, 1, 2), Date::ymd(2026, 1, 28), Date::ymd(2026, 2, 2)},
      {Date::ymd(2024, 11, 30), Date::ymd(2024, 12, 1), Date::ymd(2024, 12, 30), Date::ymd(2024, 12, 31)},
  };
  for (const Case& c : cases) {
    const CopyDates d = nextMonthDates(c.vat, c.received, c.received.addDays(14));
    EXPECT_EQ(d.vatDate, c.newVat) << c.vat.format();
    EXPECT_EQ(d.received, c.newReceived) << c.vat.format();
    // The due date shifts by those same days, so its distance of 14 days from the received date is
    // kept.
    EXPECT_EQ(d.due, c.newReceived.addDays(14)) << c.vat.format();
  }
}

// Adds three invoices and four journal rows to the register fixture. Invoice 5 is the one copied;
// the others are there to collide with its new number or to show which journal rows stay out.
class InvoiceCopy : public Register {
 protected:
  void SetUp() override {
    firm.addInvoices({{.number = 5, .vatDate = Date::ymd(2025, 12, 14), .received = Date::ymd(2025, 12, 15),
                       .subject = "Nájem", .base = Decimal(1000), .due = Date::ymd(2025, 12, 29), .key = "OLDKEY1"},
                      // a number the filter hides, and one without VAT date
                      {.number = 6, .centre = "9"},
                      {.number = 7, .vatDate = Date()}});
    // The first two rows, crediting 321.00 and 314.00, are the ones a copy takes. The third has
    // the same key but debits 321.00 and is left out, though its recid 14 is the highest and sets
    // where new identities begin. The last belongs to another invoice.
    firm.add("denik", {{{"vazkli", "OLDKEY1"}, {"md", "518.00"}, {"dal", "321.00"}, {"castka", Decimal(1000)},
                        {"druhdok", "FD  "}, {"cisdokl", "5"}, {"popis", "Nájem prosinec"}, {"recid", 10}},
                       {{"vazkli", "OLDKEY1"}, {"md", "343.10"}, {"dal", "314.00"}, {"castka", Decimal(210)},
                        {"druhdok", "FD  "}, {"cisdokl", "5"}, {"popis", "Záloha na nájem prosinec"}, {"recid", 11}},
                       {{"vazkli", "OLDKEY1"}, {"md", "321.00"}, {"dal", "221.00"}, {"castka", Decimal(1000)}, {"recid", 14}},
                       {{"vazkli", "OTHER"}, {"md", "518.00"}, {"dal", "321.00"}, {"castka", Decimal(50)}, {"recid", 4}}});
    // A copy is proposed from the current row, so the book has to stand on invoice 5.
    ASSERT_TRUE(dofa().goTop());
  }
};

TEST_F(InvoiceCopy, TheCopyAndItsPayablesRowsAreStoredUnderANumberNobodyHolds) {
  // The register hides the invoice of centre 9.
  const int centre = dofa().field("stredisko");
  const CopyProposal p = proposeCopy(dofa(), [centre](const db::Row& row) { return text::trim(row.raw(centre)) != "9"; });
  // Number 6 is hidden by the predicate and 7 has no VAT date, which leaves 5 as the highest
  // number seen and 6 as the proposal.
  EXPECT_EQ(p.number, 6);
  EXPECT_EQ(p.dates.vatDate, Date::ymd(2026, 1, 14));
  EXPECT_EQ(p.question.substr(0, 7), "Kopie: ");
  // The date in the question is the new received date, the 15th, not the VAT date of the 14th.
  EXPECT_NE(p.question.find("čís.fak.:    6,datum:15.01.2026částka:     1000.00 ?"), std::string::npos) << p.question;
  const CopyResult r = storeCopy(firm.s, dofa(), firm.table("denik"), p);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.number, 8);  // 6 and 7 are taken though the proposal did not see them
  // The key is built from the number actually stored, 8, not from the proposed 6.
  EXPECT_EQ(r.linkKey.substr(9), "1 8");
  EXPECT_EQ(r.journalRows, 2);

  db::Table& denik = firm.table("denik");
  // Narrows the journal to the copied rows for the checks below. The lambda refers to denik and r,
  // so both must outlive its use as a filter.
  denik.setFilter([&](const db::Row& row) { return text::trim(row.text(denik.field("vazkli"))) == r.linkKey; });
  EXPECT_EQ(firm.shown("denik", "dal"), (std::vector<std::string>{"321.00", "314.00"}));
  // Only the first row takes the new document number. The advance row stays blank, although its
  // source row had "5".
  EXPECT_EQ(firm.shown("denik", "cisdokl"), (std::vector<std::string>{"8", ""}));
  // Identities of their own, past every other row's.
  EXPECT_EQ(firm.numbers("denik", "recid"), (std::vector<long long>{15, 16}));
  ASSERT_TRUE(denik.goBottom());
  EXPECT_EQ(text::trim(denik.text("cisdokl")), "");
  // The copied description is cut to make room for the new document mark: 17 characters of the old
  // text remain, then "/FD8/" follows.
  EXPECT_EQ(text::trim(denik.text("popis")), "Záloha na nájem p/FD8/");
  // Journal rows are dated with the new VAT date, not with the received date.
  EXPECT_EQ(denik.date("datum"), Date::ymd(2026, 1, 14));

  dofa().clearFilter();
  ASSERT_TRUE(dofa().locate([&](const db::Row& row) { return row.number(dofa().field("porci")) == Decimal(8); }));
  EXPECT_EQ(dofa().date("datvy"), Date::ymd(2026, 1, 15));
  EXPECT_EQ(dofa().date("datspl"), Date::ymd(2026, 1, 29));
  EXPECT_EQ(dofa().number("castka23"), Decimal(1000));
  EXPECT_TRUE(dofa().date("datzapl").isEmpty());
  // The copy has been committed as a whole, and no pending change is left on the book.
  EXPECT_FALSE(dofa().hasChanges());
}

TEST_F(InvoiceCopy, AFailedJournalStoreLeavesNeitherTheBookRowNorAJournalRow) {
  const std::string denikFile = firm.table("denik").fileName();
  db::WorkspaceOptions failing;
  // Only writes to the journal's file fail. Writes to dofa pass, so a book row kept in spite of
  // the failure would show up in the checks at the end.
  failing.hook = [denikFile](db::IoPoint point, const std::string& path) {
    if (point == db::IoPoint::Write && path == denikFile)
      throw db::DbError(db::ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
  };
  test::ScriptedDialogs dialogs;
  // The failing hook belongs to this second session alone; the fixture's own session stays usable
  // for reading back what was stored.
  Session other({.clock = &firm.clock, .dialogs = &dialogs, .data = failing});
  for (const char* name : {"qroot", "qdirfir", "qmain"}) other.values().set(name, v().get(name));
  db::Table& book = data::firmTable(other, "dofa");
  db::Table& journal = data::firmTable(other, "denik");
  ASSERT_TRUE(book.goTop());
  // The dialog has to be announced before storeCopy runs, with the journal's path in parentheses
  // after the simulated error.
  dialogs.expect("Není možné uložit soubor DENIK, 1002, Simulovaná chyba zápisu (" + denikFile + ")",
                 Icon::Information, {kOk}, kOk);
  const CopyResult r = storeCopy(other, book, journal, proposeCopy(std::as_const(book), 0));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(book.hasChanges());
  EXPECT_FALSE(journal.hasChanges());
  dofa().clearFilter();
  // The fixture's tables were opened separately from those of the other session, so they are
  // refreshed before their rows are compared.
  dofa().refresh();
  firm.table("denik").refresh();
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{5, 6, 7}));
  EXPECT_EQ(firm.numbers("denik", "castka").size(), 4u);
}

TEST_F(InvoiceCopy, AnotherUsersCommitAtWorkPastTheTimeoutFailsTheCopyWithItsMessage) {
  test::ScriptedDialogs dialogs;
  db::WorkspaceOptions quick;
  // A short timeout keeps the test quick; the simulated commit stays in place until storeCopy has
  // given up.
  quick.lockTimeout = std::chrono::milliseconds(150);
  Session other({.clock = &firm.clock, .dialogs = &dialogs, .data = quick});
  for (const char* name : {"qroot", "qdirfir", "qmain"}) other.values().set(name, v().get(name));
  db::Table& book = data::firmTable(other, "dofa");
  db::Table& journal = data::firmTable(other, "denik");
  ASSERT_TRUE(book.goTop());
  // Then another user's commit of several tables is at work on the journal:
  // its journal file held by its owner, the journal table marked with its number.
  const std::filesystem::path denikFile = journal.fileName();
  constexpr std::uint32_t kCommit = 0x5eed1234;
  db::OsFile owner = db::OsFile::open(denikFile.parent_path() / db::journalFileName(kCommit), db::OsFile::Mode::CreateNew);
  // Locks a single byte at offset 2^40, far past any content of the file. The lock lasts as long
  // as owner keeps the file open.
  ASSERT_TRUE(owner.tryLock(1ULL << 40, 1, true));
  {
    // The inner block closes this handle before the copy starts. All 32 header bytes are read and
    // written back, with only byte 14 and the four bytes from 24 changed, so the rest of the
    // table's header stays valid.
    db::OsFile table = db::OsFile::open(denikFile, db::OsFile::Mode::ReadWrite);
    char mark[32];
    ASSERT_EQ(table.readAt(0, mark, 32), 32u);
    mark[14] = 1;
    db::writeLe32(mark + 24, kCommit);
    table.writeAt(0, mark, 32);
  }
  CopyResult r;
  // A lock that cannot be had must come back as a result with a message, not as an exception
  // reaching the caller.
  EXPECT_NO_THROW(r = storeCopy(other, book, journal, proposeCopy(std::as_const(book), 0)));
  EXPECT_FALSE(r.ok);
  // rfind with position 0 looks only at the start, so this checks that the message begins with
  // kCopyNotStored.
  EXPECT_EQ(r.message.rfind(kCopyNotStored, 0), 0u) << r.message;
  EXPECT_NE(r.message.find("zamčena jiným uživatelem"), std::string::npos) << r.message;
  EXPECT_FALSE(book.hasChanges());
  EXPECT_FALSE(journal.hasChanges());
  // Once the other commit is gone, nothing of the copy is found.
  owner = db::OsFile();
  std::filesystem::remove(denikFile.parent_path() / db::journalFileName(kCommit));
  dofa().clearFilter();
  dofa().refresh();
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{5, 6, 7}));
}

// Another user holds the journal: the copy's rows cannot get identities of
// their own, so nothing is stored and the user is told why.
TEST_F(InvoiceCopy, AJournalHeldByAnotherUserStoresNothingAndSaysSo) {
  db::Workspace other;
  // A separate workspace plays the other user, with the same journal file opened under an alias of
  // its own.
  db::Table& held = other.open(firm.table("denik").fileName(), "jinde");
  ASSERT_TRUE(held.lockFile());
  // Set on the fixture's own table, which is the one that has to wait for the lock in this test.
  firm.table("denik").setLockTimeout(std::chrono::milliseconds(200));
  const CopyResult r = storeCopy(firm.s, dofa(), firm.table("denik"), proposeCopy(std::as_const(dofa()), 0));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Tabulka denik je zamčena jiným uživatelem, kopii nelze uložit. Zkuste to znovu.");
  EXPECT_FALSE(dofa().hasChanges());
  EXPECT_FALSE(firm.table("denik").hasChanges());
  // The lock is held until the copy has failed, then released before the journal's rows are
  // counted.
  held.unlockFile();
  dofa().clearFilter();
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{5, 6, 7}));
  EXPECT_EQ(firm.numbers("denik", "castka").size(), 4u);
}

TEST_F(Register, TheNumberHeadingStopsOnTheFirstGap) {
  firm.addInvoices({{.number = 1}, {.number = 2}, {.number = 3}, {.number = 5}, {.number = 6}});
  // The gap is sought from the current row onwards in the table's order, so the book must be
  // sorted by number and stand on its first row.
  dofa().setOrder("porci");
  ASSERT_TRUE(dofa().goTop());
  goToFirstGap(dofa());
  // The stop is on the row after the gap: 4 is missing, so the book stands on 5.
  EXPECT_EQ(dofa().number("porci"), Decimal(5));
  goToFirstGap(dofa());  // from 5 on there is none: the end
  EXPECT_TRUE(dofa().eof());
}

TEST_F(Register, TheConditionsReturnKeepsTheCurrencyAmount) {
  firm.addInvoices({{.number = 1, .received = Date::ymd(2024, 5, 2)}, {.number = 2, .received = Date::ymd(2024, 4, 1)}});
  dofa().setFilter([](const db::Row&) { return false; });  // the latest date is taken over every row
  v().set("Qcastka1", Decimal(100));
  v().set("Qcastka", Decimal(50));
  v().set("Qporci", 3);
  v().set("Qdrdatum", 3);
  v().set("datod", Date::ymd(2024, 1, 1));
  // The upper date comes from datvy: both invoices keep the default VAT date of 1 March, so 2 May
  // can only be a received date. The from date, Qcastka and Qporci are emptied, while Qcastka1 and
  // the chosen kind of date in Qdrdatum survive.
  conditionsReturned(firm.s);
  EXPECT_EQ(v().date("datdo"), Date::ymd(2024, 5, 2));
  EXPECT_TRUE(v().date("datod").isEmpty());
  EXPECT_EQ(v().number("Qcastka1"), Decimal(100));
  EXPECT_EQ(v().number("Qcastka"), Decimal(0));
  EXPECT_EQ(v().number("Qporci"), Decimal(0));
  EXPECT_EQ(v().number("Qdrdatum"), Decimal(3));
  EXPECT_TRUE(v().logical("VyberNav"));
}

}  // namespace
}  // namespace obr::invoices::received
