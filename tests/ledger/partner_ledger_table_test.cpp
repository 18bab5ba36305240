// The partner ledger over the firm's books: the work table, its tags and
// totals, and the registration numbers brought up to date in the book.

#include "ledger/partner_ledger_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "data/tables.h"
#include "support/firm_folder.h"

namespace obr::ledger {
namespace {

// Runs computePartnerLedger() and computePartnerDetail() over a firm folder made afresh for each
// test, and checks the work tables, the totals left in the shared values and what was written to
// the invoice books. The base fixture sets the choices and three partners, and helpers append
// invoices to a book; a second fixture moves the clock past the end date, to tell that date from
// the run date. In these tests qdrsuma picks the grouping: 1 by partner, 2 by subject, 3 by
// registration number. The ledger is opened as soubor, and a test that computes it again closes it
// first.
Decimal money(const char* s) { return *Decimal::parse(s); }

class LedgerTable : public ::testing::Test {
 protected:
  LedgerTable() {
    data::createMissingTables(data::Folder::Root, f.dir.path(), &f.clock);
    SharedValues& v = f.s.values();
    v.set("qpuloha", std::string("U2"));
    // At 2 a run by registration number may write corrected numbers into the book; the tests lower
    // it to 1 to see the book left untouched.
    v.set("QPRU2", 2);
    v.set("datod", Date());
    v.set("datdo", Date::ymd(2025, 3, 31));
    v.set("qciucd", std::string());
    v.set("qstredi", std::string(4, ' '));
    v.set("qsetrid", 1);
    v.set("qdrsuma", 1);
    v.set("qvybvse", 4);
    partner(1, "Alfa", "12345678");
    // The same registration number as Alfa, so the two are separate rows by partner and one row by
    // number. Gama, with none, forms a group of its own.
    partner(2, "Beta", "12345678");
    partner(3, "Gama", "");
  }

  void partner(int number, const char* name, const char* ico) {
    f.add("adresys", {{{"dodavatel", Decimal(number)}, {"firma", name}, {"ico", ico}}});
  }
  // Numbers an invoice by the records already in its book, plus one. It carries 5.00 of duty, and
  // in dofa also 0.40 of rounding, so a base of 100.00 becomes 105.40 in the plain received
  // ledger. Due on 15 March, it is 16 days overdue at the end date of 31 March.
  void invoice(const char* book, int dodal, const char* base, const char* ico = "", const char* zpupla = "U") {
    data::SeedRow row{{"dodal", Decimal(dodal)},
                  {"porci", Decimal(static_cast<long long>(f.table(book).recordCount()) + 1)},
                  {"zpupla", zpupla},
                  {"blok", "1"},
                  {"ico", ico},
                  {"predmet", "Dodávka"},
                  {"datvy", Date::ymd(2025, 3, 1)},
                  {"datspl", Date::ymd(2025, 3, 15)},
                  {"castka23", money(base)},
                  {"dclo", money("5.00")}};
    if (std::string_view(book) == "dofa") row["zaokfa"] = money("0.40");
    f.add(book, {row});
  }
  // The raw file, so that comparing it before and after a run shows a write anywhere in the book,
  // not just a changed number.
  std::string bookBytes() {
    std::ifstream in(f.dir / "dofa.dbf", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Opens the book in a workspace of its own under another alias, so the numbers come from the
  // file and not from the rows held by the session under test. They are listed in record order.
  std::vector<std::string> storedNumbers() {
    db::Workspace other;
    db::Table& t = other.open(f.dir / "dofa.dbf", "dofa_jinde", db::OpenMode{.readOnly = true});
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trim(t.text("ico")));
    return out;
  }

  test::FirmFolder f;
};

TEST_F(LedgerTable, OneRowAPartnerWithItsColumnsTagsAndTotals) {
  invoice("dofa", 1, "100.00");
  invoice("dofa", 1, "200.00");
  invoice("dofa", 3, "1000.00");
  invoice("dofa", 3, "9999.00", "", "H");  // a cash document
  invoice("odfa", 1, "50.00");             // the other book
  invoice("dofa", 1, "7000.00");
  db::Table& book = f.table("dofa");
  // The invoice just added is the last record, so it is the 7000.00 that gets deleted.
  ASSERT_TRUE(book.goBottom());
  book.deleteRow();  // deleted: not in the ledger
  ASSERT_TRUE(book.commit().ok);
  // A list's view of the book: the ledger reads past it and puts it back.
  const int fPorci = book.field("porci");
  // Number 3 is Gama's first invoice. Read through this filter, the ledger would have no row for
  // Alfa; after the run one visible record and the position on number 3 show that both were
  // restored.
  book.setFilter([fPorci](const db::Row& r) { return r.number(fPorci) == Decimal(3); });
  ASSERT_TRUE(book.goTop());

  db::Table& w = computePartnerLedger(f.s, "P");
  EXPECT_EQ(book.countVisible(), 1u);
  EXPECT_EQ(book.number("porci"), Decimal(3));
  EXPECT_EQ(f.s.data().selected(), &w);
  // The shared value holds the bare name of the work file, without folder or extension.
  EXPECT_EQ(f.s.values().text("soubor"), std::filesystem::path(w.fileName()).stem().string());
  EXPECT_EQ(std::filesystem::path(w.fileName()).parent_path(), f.s.firmFolder());
  EXPECT_FALSE(f.s.values().logical("qhotovost"));

  std::vector<std::string> names;
  for (const auto& d : w.structure().defs()) names.push_back(d.name);
  EXPECT_EQ(names, (std::vector<std::string>{"dodal", "datvy", "blok", "stredisko", "firma", "ico", "nezapl",
                                             "nzapl", "odchp", "pocodch", "odchf", "pocodchf", "njizuhr", "celkem",
                                             "kednesku", "kpospl", "ke31", "ke60", "ke90", "ke361", "ke120",
                                             "ke150", "ke180", "ke365", "pres361", "datzapl", "vars", "porci",
                                             "jizuhr"}));
  EXPECT_EQ(w.tagNames(), (std::vector<std::string>{"castkas", "firmas", "nezapls", "pospls", "vespls"}));
  // The tags exist but none is active, so the walk below follows the order in which the rows were
  // written.
  EXPECT_EQ(w.order(), "");

  // In name order, on the first row; duty and rounding count in the total.
  ASSERT_TRUE(w.goTop());
  EXPECT_EQ(text::trim(w.text("firma")), "Alfa");
  EXPECT_EQ(text::trim(w.text("ico")), "12345678");
  EXPECT_EQ(w.text("blok"), " ");
  // Two invoices, each 5.40 above its base: 105.40 + 205.40. The 50.00 from the other book and the
  // deleted 7000.00 would both show here, as they belong to the same partner.
  EXPECT_EQ(w.number("celkem"), money("310.80"));
  EXPECT_EQ(w.number("ke31"), money("310.80"));
  // The number comes from the last invoice counted in the group, so not from the deleted one,
  // which had number 5.
  EXPECT_EQ(w.number("porci"), Decimal(2));
  ASSERT_TRUE(w.skip(1));
  EXPECT_EQ(text::trim(w.text("firma")), "Gama");
  EXPECT_EQ(w.number("celkem"), money("1005.40"));
  EXPECT_EQ(w.recordCount(), 2u);

  // The sum of both rows, 310.80 + 1005.40. All invoices share one due date, so the whole of it
  // falls into cke31 as well.
  EXPECT_EQ(f.s.values().number("cdluzi"), money("1316.20"));
  EXPECT_EQ(f.s.values().number("cke31"), money("1316.20"));
  EXPECT_EQ(f.s.values().number("cpres361"), Decimal());
  EXPECT_EQ(f.s.values().number("cke120"), Decimal());

  // The work table goes with its closing.
  const std::string file = w.fileName();
  f.s.data().close("soubor");
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(LedgerTable, NoMatchGivesAnEmptyTableWithItsTagsAndNoMessage) {
  invoice("odfa", 1, "100.00");
  // Stands for a total left by an earlier run: the zero expected below proves that the totals are
  // reset even when nothing matches.
  f.s.values().set("cdluzi", 77);
  f.s.values().set("qdrsuma", 2);
  f.s.values().set("datod", Date::ymd(2025, 4, 1));  // after the end date
  db::Table& w = computePartnerLedger(f.s, "V");
  EXPECT_EQ(w.recordCount(), 0u);
  EXPECT_FALSE(w.structure().has("ico"));  // no registration number by subject
  EXPECT_EQ(w.tagNames().size(), 5u);
  for (const char* total : {"cnzapl", "cdluzi", "ckednesku", "cnjizuhr", "cke31", "cke60", "cke90", "cke361",
                            "cpres361", "cnezapl", "cke120", "cke150", "cke180", "cke365"})
    EXPECT_EQ(f.s.values().number(total), Decimal()) << total;
  EXPECT_TRUE(f.dialogs.asked.empty());
}

// An invoice finds its group through its partner's entry in the address book, not through the
// number stored in the invoice. So the invoices of partners 1 and 2 fall together whatever the
// book holds, and partner 9, who has no entry, gets no row.
TEST_F(LedgerTable, ByRegistrationNumberTheBookTakesTheAddressBooksNumbersOnce) {
  invoice("dofa", 1, "100.00", "99999999");  // stale
  invoice("dofa", 2, "20.00", "12345678");   // right
  invoice("dofa", 3, "3.00", "55555555");    // the partner has none now
  invoice("dofa", 9, "4.00", "77777777");    // no partner: left alone
  f.s.values().set("qdrsuma", 3);

  // Whatever the book holds, the rows are the address book's.
  auto expectLedger = [&] {
    db::Table& w = computePartnerLedger(f.s, "P");
    ASSERT_EQ(w.recordCount(), 2u);
    w.goTop();
    EXPECT_EQ(text::trim(w.text("ico")), "12345678");
    // Two partners share this row, and the name is that of the later invoice's partner.
    EXPECT_EQ(text::trim(w.text("firma")), "Beta");
    // 105.40 + 25.40. The 9.40 of partner 9 is in neither row.
    EXPECT_EQ(w.number("celkem"), money("130.80"));
    w.skip(1);
    EXPECT_EQ(text::trim(w.text("ico")), "");
    EXPECT_EQ(text::trim(w.text("firma")), "Gama");
    f.s.data().close("soubor");
  };

  // Below the data-entry right the book is not written.
  f.s.values().set("QPRU2", 1);
  std::string before = bookBytes();
  expectLedger();
  EXPECT_EQ(bookBytes(), before);

  // Another user holds the stale invoice while editing it: it stays theirs,
  // and nobody is asked anything.
  f.s.values().set("QPRU2", 2);
  db::Workspace other;
  db::Table& theirs = other.open(f.dir / "dofa.dbf", "dofa_jinde");
  theirs.go(1);
  // The lock is held, with a change not yet committed, while the ledger runs. Only this record is
  // passed over: in the same run the third one loses its outdated number.
  ASSERT_TRUE(theirs.lockRecord());
  theirs.set("predmet", "Rozpracováno");
  expectLedger();
  EXPECT_EQ(storedNumbers(), (std::vector<std::string>{"99999999", "12345678", "", "77777777"}));
  EXPECT_TRUE(f.dialogs.asked.empty());

  // Once they have saved, the next run brings the number; the run after it
  // finds nothing to write.
  ASSERT_TRUE(theirs.commit().ok);
  theirs.unlockRecord();
  expectLedger();
  EXPECT_EQ(storedNumbers(), (std::vector<std::string>{"12345678", "12345678", "", "77777777"}));
  before = bookBytes();
  expectLedger();
  EXPECT_EQ(bookBytes(), before);
}

// The book is read one invoice at a time into the same place: each row's
// texts and dates are its own, never what the invoice before it left, and
// a group's bands are the sums of all its invoices.
TEST_F(LedgerTable, EachInvoiceIsReadWhollyAndTheGroupsSumAsTheBookIsRead) {
  // Sets neither duty nor rounding, so the amounts are the plain bases. A payment date also makes
  // the invoice paid in full, as jizuhr then takes the whole base.
  const auto add = [&](int dodal, const char* predmet, const char* stredisko, const char* vars, Date datspl,
                       Date datzapl, const char* base) {
    data::SeedRow row{{"dodal", Decimal(dodal)},
                      {"porci", Decimal(static_cast<long long>(f.table("dofa").recordCount()) + 1)},
                      {"zpupla", "U"},
                      {"blok", "1"},
                      {"stredisko", stredisko},
                      {"vars", vars},
                      {"predmet", predmet},
                      {"datvy", Date::ymd(2025, 1, 2)},
                      {"datspl", datspl},
                      {"castka23", money(base)}};
    if (!datzapl.isEmpty()) {
      row["datzapl"] = datzapl;
      row["jizuhr"] = money(base);
    }
    f.add("dofa", {row});
  };
  // Partner 1: overdue 1-29, 30-59, 120-149 and 365 or more days at 31 March;
  // the last one (paid, 5 days late) without a centre or symbol.
  add(1, "Účetní služby za leden", "STR1", "20250001", Date::ymd(2025, 3, 20), {}, "10.00");
  // Another partner's invoice between those of partner 1, with a centre shorter than the STR1
  // before it: text left behind would show as ABR1.
  add(2, "Dodávka", "AB", "7", Date::ymd(2025, 4, 30), {}, "1.00");
  add(1, "Nájem", "ST2", "20250002", Date::ymd(2025, 2, 20), {}, "20.00");
  // 131 days overdue at 31 March. It counts in ke361 and again in the finer band ke150, but only
  // once in kpospl.
  add(1, "Účetní služby za leden", "S", "9", Date::ymd(2024, 11, 20), {}, "40.00");
  // An invoice without a due date lands in pres361.
  add(1, "Nájem", "X", "1", Date(), {}, "80.00");
  // Being the last of partner 1, it supplies the texts of the row. Its empty centre and symbol
  // must come out as blanks, not as the X and 1 of the invoice before it.
  add(1, "Nájem", "", "", Date::ymd(2025, 1, 10), Date::ymd(2025, 1, 15), "5.00");

  f.s.values().set("qdrsuma", 1);
  {
    db::Table& w = computePartnerLedger(f.s, "P");
    ASSERT_EQ(w.recordCount(), 2u);
    ASSERT_TRUE(w.goTop());
    EXPECT_EQ(text::trim(w.text("firma")), "Alfa");
    EXPECT_EQ(w.text("stredisko"), "    ");
    EXPECT_EQ(w.text("vars"), std::string(10, ' '));
    EXPECT_EQ(w.date("datzapl"), Date::ymd(2025, 1, 15));
    EXPECT_EQ(w.number("porci"), Decimal(6));
    // 10 + 20 + 40 + 80 unpaid and 5 paid; the unpaid part, 150, is also what the four overdue
    // bands add up to.
    EXPECT_EQ(w.number("celkem"), money("155.00"));
    EXPECT_EQ(w.number("nzapl"), money("5.00"));
    EXPECT_EQ(w.number("odchp"), Decimal(5));
    EXPECT_EQ(w.number("nezapl"), money("150.00"));
    EXPECT_EQ(w.number("kpospl"), money("150.00"));
    EXPECT_EQ(w.number("ke31"), money("10.00"));
    EXPECT_EQ(w.number("ke60"), money("20.00"));
    EXPECT_EQ(w.number("ke361"), money("40.00"));
    EXPECT_EQ(w.number("ke150"), money("40.00"));
    EXPECT_EQ(w.number("pres361"), money("80.00"));
    ASSERT_TRUE(w.skip(1));
    EXPECT_EQ(text::trim(w.text("firma")), "Beta");
    EXPECT_EQ(w.text("stredisko"), "AB  ");
    EXPECT_EQ(w.number("kednesku"), money("1.00"));
    f.s.data().close("soubor");
  }
  // By subject the names are the subjects as written, Czech letters and all.
  f.s.values().set("qdrsuma", 2);
  db::Table& w = computePartnerLedger(f.s, "P");
  std::vector<std::pair<std::string, Decimal>> rows;
  for (bool ok = w.goTop(); ok; ok = w.skip(1))
    rows.emplace_back(text::trim(w.text("firma")), w.number("celkem"));
  // The groups cut across due dates and payment: 20 + 80 + 5 for Nájem and 10 + 40 for Účetní
  // služby.
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, Decimal>>{
                      {"Dodávka", money("1.00")}, {"Nájem", money("105.00")}, {"Účetní služby za leden", money("50.00")}}));
}

// ---- the customers' ledger aged to the run date ----------------------------

std::vector<std::string> columnNames(const db::Table& t) {
  std::vector<std::string> names;
  for (const auto& d : t.structure().defs()) names.push_back(d.name);
  return names;
}

// Sets the run date to 15 April while the end date stays at 31 March, so that a due date or a
// payment between the two shows which day an amount was aged to. celfir starts as true because the
// computation is expected to turn it off.
class AgedLedgerTable : public LedgerTable {
 protected:
  AgedLedgerTable() {
    f.clock.set(DateTime(Date::ymd(2025, 4, 15), 8, 0, 0));
    f.s.values().set("celfir", true);
    f.s.values().set("qdrdatum", 1);
    f.add("bloky", {{{"blok", "1"}, {"nazblok", "Velkoobchod"}}, {{"blok", "U"}, {"nazblok", "Úvěry"}}});
  }
  // An issued invoice of partner `dodal`, with its dates.
  void issued(int dodal, const char* base, Date datspl, Date datzapl = {}, Date datu1 = {}) {
    // The row is appended with the fixed dates of invoice() and then changed in place, as the last
    // record of the book. A payment date again means paid in full.
    invoice("odfa", dodal, base);
    db::Table& t = f.table("odfa");
    ASSERT_TRUE(t.goBottom());
    t.set("datspl", datspl);
    t.set("datzapl", datzapl);
    t.set("jizuhr", datzapl.isEmpty() ? Decimal() : money(base));
    t.set("datum", Date::ymd(2025, 3, 2));
    t.set("datu1", datu1);
    ASSERT_TRUE(t.commit().ok);
  }
};

// At the run date the 100.00 is 5 days overdue and belongs in ke31, though it was not yet due at
// the end date. The 200.00 counts as paid, and the 50.00, due that very day, is not overdue and
// goes to kednesku.
TEST_F(AgedLedgerTable, IssuedInvoicesAsTheyStandOnTheDayOfTheRun) {
  issued(1, "100.00", Date::ymd(2025, 4, 10), {}, Date::ymd(2025, 4, 12));  // due after the end date, overdue today
  issued(1, "200.00", Date::ymd(2025, 4, 1), Date::ymd(2025, 4, 5));       // paid after the end date, 4 days late
  issued(3, "50.00", Date::ymd(2025, 4, 15));                               // due today

  db::Table& w = computePartnerLedger(f.s, "V", LedgerVariant::AgedToRunDate);
  EXPECT_EQ(f.s.data().selected(), &w);
  EXPECT_EQ(f.s.values().text("soubor"), std::filesystem::path(w.fileName()).stem().string());
  EXPECT_FALSE(f.s.values().logical("celfir"));
  EXPECT_EQ(columnNames(w),
            (std::vector<std::string>{"dodal",   "datvy",   "datum",    "blok",    "nazblok", "stredisko", "firma",
                                      "ico",     "nezapl",  "nzapl",    "odchp",   "pocodch", "odchf",     "pocodchf",
                                      "njizuhr", "celkem",  "kednesku", "kpospl",  "ke31",    "ke60",      "ke90",
                                      "ke361",   "pres361", "ke120",    "ke150",   "ke180",   "ke365",     "datu1",
                                      "datu2",   "datu3",   "datzapl",  "vars",    "porci",   "jizuhr"}));
  EXPECT_EQ(w.structure().defs()[3].width, 2);  // the block
  // The menu builds the tags; the computation none.
  EXPECT_TRUE(w.tagNames().empty());

  ASSERT_TRUE(w.goTop());
  EXPECT_EQ(text::trim(w.text("firma")), "Alfa");
  EXPECT_EQ(text::trim(w.text("blok")), "1");
  EXPECT_EQ(text::trim(w.text("nazblok")), "Velkoobchod");
  EXPECT_EQ(w.date("datum"), Date::ymd(2025, 3, 2));
  // The bases alone: the 5.00 of duty that invoice() sets does not count in this ledger.
  EXPECT_EQ(w.number("celkem"), money("300.00"));
  EXPECT_EQ(w.number("nezapl"), money("100.00"));
  EXPECT_EQ(w.number("ke31"), money("100.00"));
  EXPECT_EQ(w.number("kpospl"), money("100.00"));
  EXPECT_EQ(w.number("nzapl"), money("200.00"));
  EXPECT_EQ(w.number("odchp"), Decimal(4));
  EXPECT_EQ(w.number("pocodch"), Decimal(1));
  // Only one of Alfa's two invoices has this date, and the empty date of the other does not wipe
  // it out.
  EXPECT_EQ(w.date("datu1"), Date::ymd(2025, 4, 12));
  ASSERT_TRUE(w.skip(1));
  EXPECT_EQ(text::trim(w.text("firma")), "Gama");
  EXPECT_EQ(w.number("kednesku"), money("50.00"));

  EXPECT_EQ(f.s.values().number("cdluzi"), money("350.00"));
  EXPECT_EQ(f.s.values().number("cnzapl"), money("200.00"));
  EXPECT_EQ(f.s.values().number("cke31"), money("100.00"));
  EXPECT_EQ(f.s.values().number("ckednesku"), money("50.00"));

  // Its partner detail: the first row's invoices, as at the end date.
  w.goTop();
  // The detail is asked for by partner number, so the ledger is first put back on Alfa's row and
  // the number taken from there.
  f.s.values().set("Qodb", w.number("dodal"));
  f.s.values().set("qserad", 4);
  f.s.values().set("qvybvse", 4);
  db::Table& d = computePartnerDetail(f.s);
  EXPECT_EQ(f.s.data().selected(), &d);
  EXPECT_EQ(f.s.values().text("soubor1"), std::filesystem::path(d.fileName()).stem().string());
  EXPECT_EQ(columnNames(d),
            (std::vector<std::string>{"dodal",   "datvy",  "datum",     "datspl", "blok",      "stredisko", "predmet",
                                      "vazkli",  "ico",    "nezapl",    "celkem", "kednesku",  "ke31",      "ke90",
                                      "ke361",   "pres361", "datzapl",  "vars",   "porci",     "jizuhr",    "mennezapl",
                                      "mena",    "mencastka", "menjizuhr", "kurz", "datu1",    "datu2",     "datu3"}));
  ASSERT_EQ(d.recordCount(), 2u);
  ASSERT_TRUE(d.goTop());  // by due date: the paid one first
  EXPECT_EQ(d.date("datspl"), Date::ymd(2025, 4, 1));
  EXPECT_EQ(d.number("nezapl"), money("200.00"));  // paid after the end date: open at it
  EXPECT_EQ(d.number("kednesku"), money("200.00"));
  EXPECT_EQ(d.number("ke31"), Decimal());
  ASSERT_TRUE(d.skip(1));
  EXPECT_EQ(d.number("celkem"), money("100.00"));
  // The ledger has this invoice in ke31. Due on 10 April, it is overdue at the run date but not at
  // the end date, which the detail goes by.
  EXPECT_EQ(d.number("kednesku"), money("100.00"));
  const std::string file = d.fileName();
  f.s.data().close("soubor1");
  EXPECT_FALSE(std::filesystem::exists(file));
}

// For received invoices the same variant still goes by the end date. By the run date this one has
// been paid, but on 31 March it was open, and it must appear so.
TEST_F(AgedLedgerTable, ReceivedInvoicesAsAtTheEndDate) {
  invoice("dofa", 1, "100.00");  // due 15.03., paid after the end date
  db::Table& book = f.table("dofa");
  book.goTop();
  book.set("datzapl", Date::ymd(2025, 4, 2));
  // The base with its duty, so the invoice is fully settled once the payment counts.
  book.set("jizuhr", money("105.00"));
  ASSERT_TRUE(book.commit().ok);

  db::Table& w = computePartnerLedger(f.s, "P", LedgerVariant::AgedToRunDate);
  // Unlike the issued ledger, this one has no datum, nazblok or datu1 to datu3.
  EXPECT_EQ(columnNames(w),
            (std::vector<std::string>{"dodal",  "datvy",    "blok",   "stredisko", "firma",  "ico",     "nezapl",
                                      "nzapl",  "odchp",    "pocodch", "odchf",    "pocodchf", "njizuhr", "celkem",
                                      "kednesku", "kpospl", "ke31",   "ke60",      "ke90",   "ke361",   "pres361",
                                      "ke120",  "ke150",    "ke180",  "ke365",     "datzapl", "vars",    "porci",
                                      "jizuhr"}));
  ASSERT_TRUE(w.goTop());
  // Duty in the amount, rounding not; open with all of it, 16 days overdue.
  EXPECT_EQ(w.number("celkem"), money("105.00"));
  EXPECT_EQ(w.number("nezapl"), money("105.00"));
  EXPECT_EQ(w.number("ke31"), money("105.00"));
  EXPECT_EQ(w.number("nzapl"), Decimal());
}

TEST_F(AgedLedgerTable, NoMatchGivesAnEmptyTableAndNoTotals) {
  issued(1, "100.00", Date::ymd(2025, 4, 10));
  // Primed with a value, so that the zero below shows a reset and not a total that was never set.
  f.s.values().set("cdluzi", 77);
  f.s.values().set("datod", Date::ymd(2025, 4, 1));  // after the end date
  db::Table& w = computePartnerLedger(f.s, "V", LedgerVariant::AgedToRunDate);
  EXPECT_EQ(w.recordCount(), 0u);
  EXPECT_FALSE(f.s.values().logical("celfir"));
  for (const char* total : {"cnzapl", "cdluzi", "ckednesku", "cnjizuhr", "cke31", "cke60", "cke90", "cke361",
                            "cpres361", "cnezapl"})
    EXPECT_EQ(f.s.values().number(total), Decimal()) << total;

  // The ledger is empty and Qodb is not set in this test; the detail still comes back as a table,
  // with no rows.
  db::Table& d = computePartnerDetail(f.s);  // on no ledger row
  EXPECT_EQ(d.recordCount(), 0u);
}

TEST_F(AgedLedgerTable, ByRegistrationNumberTheBookIsWrittenOnlyWhereItDiffersAndAllowed) {
  invoice("odfa", 1, "100.00", "99999999");  // stale
  invoice("odfa", 2, "20.00", "12345678");   // right
  invoice("odfa", 3, "3.00", "");            // the partner has none
  // The stored number is the one Alfa and Beta share. Grouping by what the book holds would add
  // these 4.00 and give 124.00 instead of 120.00.
  invoice("odfa", 9, "4.00", "12345678");    // no partner: not in the ledger
  f.s.values().set("qdrsuma", 3);
  auto bytes = [&] {
    std::ifstream in(f.dir / "odfa.dbf", std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  };
  // Run once without and once with the right to write: the rows must be the same both times, as
  // they do not depend on the numbers stored in the book.
  auto expectRows = [&] {
    db::Table& w = computePartnerLedger(f.s, "V", LedgerVariant::AgedToRunDate);
    ASSERT_EQ(w.recordCount(), 2u);
    w.goTop();
    EXPECT_EQ(text::trim(w.text("ico")), "12345678");
    EXPECT_EQ(w.number("celkem"), money("120.00"));
    w.skip(1);
    EXPECT_EQ(text::trim(w.text("ico")), "");
    EXPECT_EQ(text::trim(w.text("firma")), "Gama");
    f.s.data().close("soubor");
  };
  f.s.values().set("QPRU2", 1);
  const std::string before = bytes();
  expectRows();
  EXPECT_EQ(bytes(), before);

  f.s.values().set("QPRU2", 2);
  expectRows();
  db::Workspace other;
  db::Table& t = other.open(f.dir / "odfa.dbf", "odfa_jinde", db::OpenMode{.readOnly = true});
  std::vector<std::string> numbers;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) numbers.emplace_back(text::trim(t.text("ico")));
  // Only the first number has changed. The last one stays as it was, since its partner has no
  // entry to take a number from.
  EXPECT_EQ(numbers, (std::vector<std::string>{"12345678", "12345678", "", "12345678"}));
}

}  // namespace
}  // namespace obr::ledger
