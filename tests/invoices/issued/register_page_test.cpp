// The issued-invoice page's rules and the starts of printable invoices:
// numbers in a block, the printed number, new, corrected and copied
// invoices, the delete with the printable document, the copy of a recorded
// invoice and the cover sheet, over firm folders shared by two users whose
// writes can be made to fail.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "codelists/price_list.h"
#include "data/catalogue.h"
#include "data/demo_firm.h"
#include "data/open.h"
#include "data/tables.h"
#include "invoices/issued/printable.h"
#include "invoices/issued/register_page.h"
#include "invoices/received/register_filter.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::invoices;

namespace {

// Builds an amount from whole hundredths, so m(100000) is 1000.00 and m(21000) is 210.00. Amounts
// in this file are therefore a hundred times larger than they look.
Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
// A stored value as the tests compare it: numbers with their places, dates as shown.
std::string shown(const db::Value& v) {
  // The number is rendered without trailing zero places: a stored 1000.00 compares as "1000", and
  // an unpaid amount as "0". An empty date becomes an empty string, so a test can expect "" for
  // it.
  if (v.isNumber()) return v.number().toString();
  if (v.isDate()) return v.date().isEmpty() ? std::string() : v.date().format();
  return trimmed(v.text());
}

// One row of the book of issued invoices, with defaults for a plain unpaid sale of 1000.00 in
// block "1". Tests name only the fields that matter to them. Designated initializers must follow
// the declaration order, so moving a field here breaks the callers.
struct Row {
  long long number = 1;
  std::string block = "1";
  Date vatDate = Date::ymd(2024, 3, 1);
  std::string kind = "U";
  std::string key;
  Decimal base = m(100000);
  Decimal paid;
  Date paidOn;
  std::string subject = "Prodej";
  std::string dphroz;
  long long partner = 0;
};

// Two users work over the same two folders, each with a session, clock and dialogs of its own.
// What one user sees of the other's work goes through the table files, which is what the numbering
// tests depend on.
class Firm : public ::testing::Test {
 protected:
  // One user's side of the fixture. The session's hook captures this, so a User must stay where it
  // was built. The session is declared last because it is given the clock, the dialogs and the
  // failure switch, and it must be destroyed before them.
  struct User {
    explicit User(Firm& f) : folder(f) {}
    // Returns the already open table under the alias, or opens it as the catalogue describes it,
    // with its tags. Only the first call moves to the top; later calls keep the current row, so a
    // test can select a row with go() and read it through table() afterwards.
    db::Table& table(const std::string& alias) {
      if (db::Table* t = s.data().find(alias)) return *t;
      const data::TableSpec* layout = data::Catalogue::instance().find(alias);
      const bool root = layout->folder == data::Folder::Root;
      db::OpenMode mode;
      // Buffering follows the catalogue's own rule, so pending rows, revert() and hasChanges() can
      // be tested on the tables that are buffered.
      mode.buffered = !data::openedUnbuffered(*layout);
      db::Table& t = s.data().open(data::tableFile(*layout, root ? folder.root.path() : folder.dir.path()),
                                   layout->alias, mode);
      data::addCatalogueTags(t, *layout, 0);
      t.goTop();
      return t;
    }
    void openAll() {
      for (const char* t : {"odfa", "faktury", "faktury2", "denik", "bloky", "doklady", "faparam", "adresys",
                            "adreprov", "stredi"})
        table(t);
    }

    Firm& folder;
    test::ScriptedDialogs dialogs;
    FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
    std::string failing;  // writes to the table file whose name holds it fail
    // The hook compares against the upper-cased path, so the text in failing must be upper case.
    // The closing dot matters too: "FAKTURY." hits the header table but leaves "FAKTURY2."
    // writable. An empty text lets every write through.
    Session s{{.clock = &clock, .dialogs = &dialogs, .data = {.hook = [this](db::IoPoint p, const std::string& path) {
                 if (p == db::IoPoint::Write && !failing.empty() && text::upper(path).find(failing) != std::string::npos)
                   throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal");
               }}}};
  };

  // Creates the empty tables of both folders first, since both users open them right after. The
  // seed rows are added last, through user a, when both sessions already have the tables open.
  Firm() {
    data::createMissingTables(data::Folder::Firm, dir.path(), nullptr);
    data::createMissingTables(data::Folder::Root, root.path(), nullptr);
    for (User* u : {&a, &b}) {
      SharedValues& v = u->s.values();
      v.set("qroot", root.path().string());
      v.set("qdirfir", dir.path().string());
      v.set("qmain", 0);
      v.set("Qprcifak", 0);
      // Selects the printed form of block, year and six digits, as in 124000042.
      v.set("Qcifakbl", 1);
      // Days until an invoice is due: from the fixed 15 March 2024 they lead to 29 March, the due
      // date the tests expect.
      v.set("Qsplpocd", 14);
      v.set("Qsazba2", 21);
      v.set("Qsazba1", 12);
      v.set("QsazbaN", 99);
      v.set("Qsazba0", 0);
      v.set("qzaokc", 2);
      v.set("Qtfbezd", false);
      v.set("QJAZYK", std::string("C"));
      v.set("qfirma", std::string("Pekárna Novák"));
      v.set("qico", std::string("12345678"));
      v.set("qloginjm", std::string("NOVAK"));
      u->openAll();
    }
    // The order and the differences count. Block "1" is first, so it lends its prefix to invoices
    // without a block; "Z" is marked as an advance block; "3" has the year 23, so its printed
    // numbers begin with 323 and cannot be confused with those of block "1".
    add("bloky", {{{"blok", "1"}, {"vblok", "1"}, {"vrok", "24"}},
                  {{"blok", "Z"}, {"vblok", "Z"}, {"vrok", "24"}, {"zaloha", true}},
                  {{"blok", "U"}, {"vblok", "U"}, {"vrok", "24"}},
                  {{"blok", "3"}, {"vblok", "3"}, {"vrok", "23"}}});
    // Two languages with different defaults. The users have QJAZYK "C", so new headers must get
    // 0008 and "Příkazem", not the values of the "E" row.
    add("faparam", {{{"jazyk", "C"}, {"pmksmbl", "0008"}, {"pmforma", "Příkazem"}, {"pmzakazka", "Z1"}},
                    {{"jazyk", "E"}, {"pmksmbl", "0001"}, {"pmforma", "Transfer"}}});
  }

  // Appends and commits rows through user a, then leaves that table on its first row. A test that
  // had selected a row must select it again afterwards. The function returns void because
  // ASSERT_TRUE needs that, and a failed assertion leaves only this function.
  void add(const std::string& alias, const std::vector<data::SeedRow>& rows) {
    db::Table& t = a.table(alias);
    for (const data::SeedRow& row : rows) {
      t.appendBlank();
      for (const auto& [f, v] : row) t.set(f, v);
    }
    ASSERT_TRUE(t.commit().ok);
    t.goTop();
  }
  // Stores each row with a commit of its own. The VAT date also serves as the issue date, so a row
  // with an empty date lacks both, and VAT is 21 % of the base: 1000.00 gives 210.00. The paid
  // amount goes into both payment fields.
  void addBook(const std::vector<Row>& rows) {
    for (const Row& r : rows)
      add("odfa", {{{"porci", r.number}, {"blok", r.block}, {"datum", r.vatDate}, {"datvy", r.vatDate},
                    {"zpupla", r.kind}, {"vazkli", r.key}, {"castka23", r.base}, {"dandph23", r.base * Decimal(21) / Decimal(100)},
                    {"jizuhr", r.paid}, {"menjizuhr", r.paid}, {"datzapl", r.paidOn}, {"predmet", r.subject},
                    {"dphrozli", r.dphroz}, {"dodal", r.partner}}});
  }
  // The stored rows of a table, read by an opening of its own.
  std::vector<std::vector<std::string>> stored(const std::string& alias, std::vector<const char*> fields) {
    // A separate workspace reads what was committed to the file, not the buffers of a or b, so a
    // pending row does not appear. The path uses the firm folder only, so this serves tables kept
    // there.
    db::Workspace ws;
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    db::Table& t = ws.open(data::tableFile(*layout, dir.path()), "r");
    std::vector<std::vector<std::string>> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      std::vector<std::string> row;
      for (const char* f : fields) row.push_back(shown(t.get(f)));
      out.push_back(row);
    }
    return out;
  }
  // With no fields asked for, each record still gives one empty row, so the size is the number of
  // records.
  std::size_t count(const std::string& alias) { return stored(alias, {}).size(); }
  // Makes the row with the given number current and tells whether it was found. The page's
  // operations work on the current row of the book, so tests assert the result before they go on.
  bool go(User& u, const std::string& alias, long long number, const char* field = "porci") {
    db::Table& t = u.table(alias);
    const int f = t.field(field);
    return t.locate([&](const db::Row& r) { return r.number(f) == Decimal(number); });
  }

  // The folders are declared before the users: the User constructors and the fixture's set-up need
  // them, and they must outlive the sessions, which still have files open in them.
  test::TempDir dir, root;
  User a{*this}, b{*this};
};

TEST_F(Firm, TheNextNumberInABlock) {
  addBook({{.number = 7, .block = "1"},
           {.number = 9, .block = "1", .vatDate = Date()},  // no VAT date
           {.number = 3, .block = "1"},                     // the last in entry order
           {.number = 20, .block = "12"},
           {.number = 30, .block = "1", .kind = "H"},  // a cash document
           {.number = 40, .block = "M"},
           {.number = 5, .block = ""}});
  db::Table& odfa = a.table("odfa");
  struct Case {
    const char* block;
    NumberVariant variant;
    int qprcifak;
    long long next;
  };
  // With qprcifak 1 the last entered row counts, with 0 the highest number: for "1 " that is 3 + 1
  // = 4 against 7 + 1 = 8. Variant B also counts the undated 9 and gives 10. For an empty block, A
  // includes "M" (40 + 1) and B does not (20 + 1). The cash document 30 follows the other rows of
  // block "1" yet affects no case, and an unknown block starts at 1.
  const std::vector<Case> cases = {
      {"1", NumberVariant::A, 1, 21},  // "12" begins with "1" and is the last such row
      {"1 ", NumberVariant::A, 1, 4},  // the trailing blank leaves "12" out
      {"1 ", NumberVariant::A, 0, 8},  // the highest with a VAT date
      {"1 ", NumberVariant::B, 0, 10}, // the highest of all
      {"", NumberVariant::B, 0, 21},   // every block but "M"
      {"", NumberVariant::A, 0, 41},
      {" ", NumberVariant::A, 0, 6},   // only the rows without a block
      {"X", NumberVariant::A, 0, 1},
  };
  // Hides every row. If the numbering looked through the list's filter, each case would come out
  // as 1.
  odfa.setFilter([](const db::Row&) { return false; });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.block + "' " + std::to_string(c.qprcifak));
    EXPECT_EQ(nextInBlock(odfa, c.block, c.variant, c.qprcifak), c.next);
  }
  EXPECT_TRUE(static_cast<bool>(odfa.filter()));  // the list's condition stays
}

TEST_F(Firm, TheRegisterFilterOfBlockOneAndWhatAddingStores) {
  addBook({{.number = 1, .block = "1"}, {.number = 2, .block = "2"}, {.number = 3, .block = "M"},
           {.number = 4, .block = "U"}, {.number = 5, .block = "3"}, {.number = 6, .block = "1", .kind = "H"}});
  db::Table& odfa = a.table("odfa");
  SharedValues& v = a.s.values();
  v.set("Qblok", std::string("1"));
  v.set("Qstre", std::string());
  // Choosing block "1" does not mean that block alone: the row in block "3" is listed as well.
  odfa.setFilter(received::composeFilter(v, odfa.structure(), 2));
  std::vector<long long> listed;
  for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1)) listed.push_back(odfa.number("porci").toInt64().value_or(0));
  EXPECT_EQ(listed, (std::vector<long long>{1, 5}));  // no "2", "M", "U", no cash document

  add("doklady", {{{"druh", "FO"}, {"pmd", "311.00"}, {"pdal", "602.00"}, {"pmddph", "311.00"}, {"pdaldph", "343.20"}}});
  a.table("bloky").goTop();
  // Gives the block a debit account of its own. It must win over the 311.00 of the document row
  // for both the base and the VAT, while the VAT credit 343.20 still comes from that document row.
  a.table("bloky").set("pohimp", "311.10");
  ASSERT_TRUE(a.table("bloky").commit().ok);
  // Block "1" holds number 1 and the cash document 6. The latter does not count, so the next
  // number is 1 + 1 = 2.
  const AddedInvoice added = appendIssuedInvoice(a.s, odfa, AddKind::Domestic);
  EXPECT_EQ(added.number, 2);
  EXPECT_EQ(added.form, "a17fav");
  EXPECT_EQ(odfa.text("blok"), "1 ");
  EXPECT_EQ(odfa.date("datkh"), Date::ymd(2024, 3, 15));
  EXPECT_EQ(odfa.date("datspl"), Date::ymd(2024, 3, 29));
  EXPECT_EQ(v.text("Qmd"), "311.10");
  EXPECT_EQ(v.text("Qgmd"), "311.10");
  EXPECT_EQ(v.text("Qgdal"), "343.20");
  EXPECT_EQ(v.text("Qpracuc"), "395.00");
  // The document number is right-aligned in six characters, with blanks and not zeros in front.
  EXPECT_EQ(v.text("Qcisdokl"), "     2");
  EXPECT_EQ(count("odfa"), 6u);  // pending until the recording form stores it
  // Drops the appended row, so the next call again starts from the six stored ones.
  odfa.revert();

  v.set("Qblok", std::string(" "));  // the "Blok" box cleared
  // A blank in Qblok asks for rows without a block. None is stored, so numbering starts at 1 and
  // the new row keeps an empty block. The Eu kind also leaves datkh empty, unlike the domestic
  // one.
  const AddedInvoice blank = appendIssuedInvoice(a.s, odfa, AddKind::Eu);
  EXPECT_EQ(odfa.text("blok"), "  ");
  EXPECT_EQ(blank.number, 1);
  EXPECT_TRUE(odfa.date("datkh").isEmpty());
  odfa.revert();

  v.set("qmain", kCustomerLomdar);
  // For this customer the form depends on the block as well: "V" opens its own form, and block "1"
  // keeps the usual one.
  for (const auto& [block, form] : {std::pair{"V", "u2favni"}, std::pair{"1", "a17fav"}}) {
    v.set("Qblok", std::string(block));
    EXPECT_EQ(appendIssuedInvoice(a.s, odfa, AddKind::Domestic).form, form);
    odfa.revert();
  }
}

// Form 1 trims block and year and pads the number to six digits, keeping only the last six:
// 1234567 is printed as 234567. Form 2 aligns the number with blanks and adds the year after a
// slash. Form 3 appends the last argument too, with its trailing blank. Form 0 gives an empty
// text.
TEST(PrintedNumber, ByTheParameter) {
  const Date today = Date::ymd(2024, 3, 15);
  EXPECT_EQ(printedInvoiceNumber(1, "1", "24", 42, today, "1"), "124000042");
  EXPECT_EQ(printedInvoiceNumber(1, " 1", "24 ", 1234567, today, "1"), "124234567");
  EXPECT_EQ(printedInvoiceNumber(2, "1", "24", 42, today, "1"), "    42/24");
  EXPECT_EQ(printedInvoiceNumber(3, "1", "24", 42, today, "1 "), "    42/241 ");
  EXPECT_EQ(printedInvoiceNumber(0, "1", "24", 42, today, "1"), "");
}

TEST_F(Firm, ANewInvoiceIsStoredCompleteWithItsHeaderUnderOneNumber) {
  addBook({{.number = 41, .block = "Z"}, {.number = 50, .block = "M"}});
  SharedValues& v = a.s.values();
  v.set("Qblok", std::string("Z"));
  v.set("Qstre", std::string("10"));
  // Unlike appendIssuedInvoice, this stores the book row and the header at once, so both can be
  // read back from the files below. Block "Z" holds 41, and the 50 in "M" plays no part, so the
  // number is 42.
  const Preparation p = startNewInvoice(a.s);
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_EQ(p.number, 42);
  EXPECT_EQ(p.form, "u18vystfa");
  EXPECT_EQ(stored("odfa", {"porci", "blok", "datum", "datkh", "stredisko", "zpupla", "datspl"}).back(),
            (std::vector<std::string>{"42", "Z", "15.03.2024", "15.03.2024", "10", "U", ""}));
  // An advance block: no VAT date in the header, today's in the book.
  EXPECT_EQ(stored("faktury", {"porcislo", "cisfak", "datum", "datvy", "datspl", "kons", "formau", "zakazka", "u_firma1"}),
            (std::vector<std::vector<std::string>>{
                {"42", "Z24000042", "", "15.03.2024", "29.03.2024", "0008", "Příkazem", "Z1", "Pekárna Novák"}}));
  // Header and book row are joined by this key, so both must carry the same one.
  EXPECT_EQ(trimmed(a.table("faktury").text("vazkli")), trimmed(a.table("odfa").text("vazkli")));
  EXPECT_TRUE(a.s.data().isOpen("fsoub"));
  EXPECT_EQ(v.number("qcelkemc"), Decimal(0));
  EXPECT_TRUE(v.logical("Qsave"));
  // The file name is taken while the work table is still open, because finishIssuing closes the
  // table and removes its file.
  const std::filesystem::path work = a.s.data().get("fsoub").fileName();
  finishIssuing(a.s);
  EXPECT_FALSE(a.s.data().isOpen("fsoub"));
  EXPECT_FALSE(std::filesystem::exists(work));

  v.set("Qblok", std::string("U"));
  ASSERT_TRUE(startNewInvoice(a.s).ok);
  EXPECT_EQ(trimmed(a.table("odfa").text("dphrozli")), "410");
  finishIssuing(a.s);

  // Without a block: over the whole book, an empty block, the first block row's prefix.
  v.set("Qblok", std::string());
  const Preparation none = startNewInvoice(a.s);
  ASSERT_TRUE(none.ok);
  // The invoice 42 stored above in "Z" is the highest that counts, hence 43; the 50 in "M" is
  // passed over.
  EXPECT_EQ(none.number, 43);  // "M" does not count
  EXPECT_EQ(trimmed(a.table("odfa").text("blok")), "");
  EXPECT_EQ(trimmed(a.table("faktury").text("cisfak")), "124000043");
  // The first block row is not an advance block, so the header has its VAT date again.
  EXPECT_FALSE(a.table("faktury").date("datum").isEmpty());
  finishIssuing(a.s);
}

// The seller of a new invoice prints the firm's whole name, not the short
// one of 20 characters; a firm without a whole name keeps its short one.
TEST_F(Firm, ANewInvoicesSellerIsTheFirmsWholeName) {
  SharedValues& v = a.s.values();
  v.set("Qblok", std::string("1"));
  for (const auto& [whole, printed] : {std::pair{"Pekárna Novák a synové s.r.o.", "Pekárna Novák a synové s.r.o."},
                                       std::pair{"", "Pekárna Novák"}}) {
    v.set("qfirma1", std::string(whole));
    ASSERT_TRUE(startNewInvoice(a.s).ok);
    EXPECT_EQ(trimmed(a.table("faktury").text("u_firma1")), printed);
    finishIssuing(a.s);
  }
}

TEST_F(Firm, TwoUsersStartingInOneBlockGetTwoNumbersAndAFailureLeavesNoRow) {
  addBook({{.number = 7, .block = "1"}});
  for (User* u : {&a, &b}) u->s.values().set("Qblok", std::string("1"));
  // The other user's view of the book was read before the first stored.
  b.table("odfa").goTop();
  const Preparation first = startNewInvoice(a.s);
  // User b positioned its view when 7 was the last number, yet must get 9. The number therefore
  // has to come from the book as it is stored now, not from what b read earlier.
  const Preparation second = startNewInvoice(b.s);
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_EQ(first.number, 8);
  EXPECT_EQ(second.number, 9);
  finishIssuing(a.s);
  finishIssuing(b.s);

  // Makes only the header's write fail. The book must still end with three rows, the seeded one
  // and the two started above, and nothing may stay pending in a's buffer, or a later commit would
  // store a number without an invoice.
  a.failing = "FAKTURY.";
  const Preparation failed = startNewInvoice(a.s);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.message.substr(0, kNotStarted.size()), kNotStarted);
  EXPECT_EQ(count("odfa"), 3u);  // no row holding only a number
  EXPECT_EQ(count("faktury"), 2u);
  EXPECT_FALSE(a.s.data().isOpen("fsoub"));
  EXPECT_FALSE(a.table("odfa").hasChanges());
}

TEST_F(Firm, ACorrectionPreparesItsHeaderLinesAndRecapitulation) {
  add("adresys", {{{"dodavatel", 8}, {"firma", "Bez provozovny"}, {"ulice", "Krátká 1"}, {"konst", ""}}});
  addBook({{.number = 3, .block = "M", .key = "KM3"},
           {.number = 4, .block = "1", .key = "K4", .dphroz = "428", .partner = 8}});
  // The line of K9 stands between the two of K4, so a copy that took neighbouring rows instead of
  // matching the key would show in both the texts and the totals.
  add("faktury2", {{{"vazkli", "K4"}, {"text", "první"}, {"cena", m(100000)}, {"celkem", m(121000)}, {"sazba", 21}},
                   {{"vazkli", "K9"}, {"text", "cizí"}, {"cena", m(500)}, {"celkem", m(605)}, {"sazba", 21}},
                   {{"vazkli", "K4"}, {"text", "druhá"}, {"cena", m(20000)}, {"celkem", m(22400)}, {"sazba", 12}}});
  SharedValues& v = a.s.values();
  v.set("Qblok", std::string("1"));
  ASSERT_TRUE(go(a, "odfa", 3));
  // The row in block "M" is refused with the previous-period message, and no work table is left
  // open.
  const Preparation refused = prepareCorrection(a.s);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, kPreviousPeriod);
  EXPECT_FALSE(a.s.data().isOpen("fsoub"));

  ASSERT_TRUE(go(a, "odfa", 4));
  v.set("Qtfbezd", true);
  const Preparation p = prepareCorrection(a.s);
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_FALSE(v.logical("Qsave"));
  EXPECT_TRUE(v.logical("QBEZD"));
  // The base of the 21 % line is 1000.00. Without VAT the total is the sum of both bases, 1000.00
  // + 200.00 = 1200.00; the foreign line of 5.00 is left out.
  EXPECT_EQ(v.number("qzabdph22"), m(100000));
  EXPECT_EQ(v.number("qdph22"), Decimal(0));  // a reverse charge opens without VAT
  EXPECT_EQ(v.number("qdph5"), Decimal(0));
  EXPECT_EQ(v.number("qcelkemc"), m(120000));
  std::vector<std::string> lines;
  db::Table& fsoub = a.s.data().get("fsoub");
  for (bool ok = fsoub.goTop(); ok; ok = fsoub.skip(1)) lines.push_back(trimmed(fsoub.text("text")));
  EXPECT_EQ(lines, (std::vector<std::string>{"první", "druhá"}));
  // Built from the book row and a partner without an establishment: blank recipient fields.
  EXPECT_EQ(stored("faktury", {"porcislo", "vazkli", "o_nazev", "o_ulice", "prijemce1", "prijem_psc", "kons"}),
            (std::vector<std::vector<std::string>>{{"4", "K4", "Bez provozovny", "Krátká 1", "", "", "0008"}}));
  // Compared without trimming: the field must hold its full width of 25 blanks.
  EXPECT_EQ(a.table("faktury").text("prijemce1"), std::string(25, ' '));
  finishIssuing(a.s);

  v.set("Qtfbezd", false);
  // The first preparation stored a header, and this one finds it by the key, so the count stays at
  // one. With the reverse charge off, VAT comes back: 1210.00 + 224.00 = 1434.00 in total.
  ASSERT_TRUE(prepareCorrection(a.s).ok);  // the header is used as it is now
  EXPECT_EQ(v.number("qdph22"), m(21000));
  EXPECT_EQ(v.number("qcelkemc"), m(143400));
  EXPECT_EQ(count("faktury"), 1u);
  finishIssuing(a.s);
}

TEST_F(Firm, KopirovatCopiesIntoItsOwnBlockUnpaid) {
  addBook({{.number = 5, .block = "3", .key = "K5", .paid = m(121000), .paidOn = Date::ymd(2024, 3, 2), .partner = 8},
           {.number = 6, .block = "3", .key = ""}});
  add("faktury", {{{"vazkli", "K5"}, {"porcislo", 5}, {"o_nazev", "Odběratel"}, {"cisfak", "324000005"}}});
  add("faktury2", {{{"vazkli", "K5"}, {"text", "řádek"}, {"cena", m(100000)}, {"celkem", m(121000)}, {"sazba", 21}, {"recid", 31}}});
  add("adresys", {{{"dodavatel", 8}, {"firma", "Odběratel"}}});
  SharedValues& v = a.s.values();
  v.set("Qblok", std::string("1"));  // the page lists every domestic block
  ASSERT_TRUE(go(a, "odfa", 5));
  const Preparation p = copySelectedInvoice(a.s);
  ASSERT_TRUE(p.ok) << p.message;
  // Block "3" already holds 5 and 6, so the copy gets 7. Numbering within the page's block "1",
  // which is empty, would have given 1.
  EXPECT_EQ(p.number, 7);
  EXPECT_EQ(stored("odfa", {"porci", "blok", "jizuhr", "datzapl", "datum", "dodal"}).back(),
            (std::vector<std::string>{"7", "3", "0", "", "15.03.2024", "8"}));
  // The prefix of the copy's own block "3", not the page's "1".
  EXPECT_EQ(stored("faktury", {"porcislo", "o_nazev", "cisfak", "datspl"}).back(),
            (std::vector<std::string>{"7", "Odběratel", "323000007", "29.03.2024"}));
  EXPECT_EQ(a.s.data().get("fsoub").countVisible(), 1u);
  // The line's identity stays with the stored line.
  ASSERT_TRUE(a.s.data().get("fsoub").goTop());
  EXPECT_EQ(a.s.data().get("fsoub").number("recid"), Decimal(0));
  EXPECT_EQ(a.table("adresys").number("dodavatel"), Decimal(8));
  finishIssuing(a.s);

  // Without a header or a link key: a header of number, dates, key and printed number only.
  ASSERT_TRUE(go(a, "odfa", 6));
  // The copy made above took 7, so this one is 8. The source has no link key, but the copy must
  // get one, since its header is found by it.
  const Preparation bare = copySelectedInvoice(a.s);
  ASSERT_TRUE(bare.ok);
  EXPECT_EQ(stored("faktury", {"porcislo", "o_nazev", "cisfak", "datvy", "datum", "kons", "formau"}).back(),
            (std::vector<std::string>{"8", "", "323000008", "15.03.2024", "15.03.2024", "", ""}));
  EXPECT_FALSE(trimmed(a.table("faktury").text("vazkli")).empty());
  EXPECT_EQ(a.s.data().get("fsoub").countVisible(), 0u);
  finishIssuing(a.s);
}

TEST_F(Firm, DeletingTakesHeaderLinesAndBookRowTogetherOrNothing) {
  addBook({{.number = 1, .key = "K1"}, {.number = 2, .key = "K2"}});
  add("faktury", {{{"vazkli", "K1"}, {"porcislo", 1}}, {{"vazkli", "K2"}, {"porcislo", 2}}});
  add("faktury2", {{{"vazkli", "K1"}, {"text", "a"}}, {{"vazkli", "K2"}, {"text", "b"}}, {{"vazkli", "K1"}, {"text", "c"}}});
  ASSERT_TRUE(go(a, "odfa", 1));
  // Fails the write of the book only. Whatever was done to the header and the lines by then has to
  // be undone, so all three counts stay as seeded and no change waits in the buffer.
  a.failing = "ODFA.";
  DeleteResult r = deleteIssuedInvoice(a.s);
  EXPECT_FALSE(r.deleted);
  EXPECT_EQ(count("odfa"), 2u);
  EXPECT_EQ(count("faktury"), 2u);
  EXPECT_EQ(count("faktury2"), 3u);
  EXPECT_FALSE(a.table("faktury2").hasChanges());
  a.failing.clear();
  ASSERT_TRUE(go(a, "odfa", 1));
  r = deleteIssuedInvoice(a.s);
  ASSERT_TRUE(r.deleted) << r.message;
  EXPECT_EQ(r.vazkli, "K1");
  EXPECT_EQ(stored("odfa", {"porci"}), (std::vector<std::vector<std::string>>{{"2"}}));
  EXPECT_EQ(stored("faktury", {"vazkli"}), (std::vector<std::vector<std::string>>{{"K2"}}));
  // Both lines of K1 go, although the line of K2 lies between them.
  EXPECT_EQ(stored("faktury2", {"text"}), (std::vector<std::vector<std::string>>{{"b"}}));
  EXPECT_EQ(a.table("odfa").number("porci"), Decimal(2));
}

TEST_F(Firm, CopyZapisuOfAPaidInvoiceIsUnpaidWithItsReceivableRows) {
  addBook({{.number = 4, .block = "1", .vatDate = Date::ymd(2024, 1, 31), .key = "K4", .paid = m(121000),
            .paidOn = Date::ymd(2024, 2, 10)},
           {.number = 9, .block = "1", .vatDate = Date()}});
  add("denik", {{{"vazkli", "K4"}, {"md", "311.00"}, {"dal", "602.00"}, {"castka", m(100000)}, {"cisdokl", "     4"}, {"recid", 7}},
                {{"vazkli", "K4"}, {"md", "311.00"}, {"dal", "343.20"}, {"castka", m(21000)}, {"recid", 12}},
                {{"vazkli", "K4"}, {"md", "221.00"}, {"dal", "311.00"}, {"castka", m(121000)}, {"recid", 9}}});
  add("faktury", {{{"vazkli", "K4"}, {"porcislo", 4}, {"o_nazev", "Odběratel"}}});
  add("faktury2", {{{"vazkli", "K4"}, {"text", "řádek"}, {"recid", 3}}, {{"vazkli", "K8"}, {"text", "jiný"}, {"recid", 5}}});
  ASSERT_TRUE(go(a, "odfa", 4));
  // The proposal moves the VAT date on by one month and keeps it within that month: 31 January
  // becomes 29 February in the leap year 2024.
  const RecordCopy c = proposeRecordCopy(a.table("odfa"), true);
  EXPECT_EQ(c.number, 5);  // the undated 9 does not count
  EXPECT_EQ(c.vatDate, Date::ymd(2024, 2, 29));
  EXPECT_EQ(c.question.substr(0, 14), "Kopie: Prodej ");
  // Meanwhile the other user stores invoice 5 of the block.
  addBook({{.number = 5, .block = "1"}});
  // Adding the row left the book on its first record, so the source invoice is selected again
  // before the copy is stored.
  ASSERT_TRUE(go(a, "odfa", 4));
  // The proposed 5 is taken by now, so storing determines the number afresh and returns 6. Callers
  // must use the number in the result, not the proposed one.
  const RecordCopyResult r = storeRecordCopy(a.s, c);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.number, 6);
  // Only the two rows that debit 311.00 are copied. The third, 221.00 against 311.00, records the
  // payment, and the copy is unpaid.
  EXPECT_EQ(r.journalRows, 2);
  EXPECT_EQ(stored("odfa", {"porci", "jizuhr", "menjizuhr", "datzapl", "vars", "datum", "castka23"}).back(),
            (std::vector<std::string>{"6", "0", "0", "", "000006", "29.02.2024", "1000"}));
  const auto journal = stored("denik", {"vazkli", "md", "dal", "cisdokl", "vars", "datum"});
  ASSERT_EQ(journal.size(), 5u);
  EXPECT_EQ(journal[3][0], r.vazkli);
  EXPECT_EQ(journal[3][1], "311.00");
  EXPECT_EQ(journal[4][2], "343.20");
  // The second source row had no document number, yet its copy gets the new invoice's number like
  // the first.
  EXPECT_EQ(journal[4][3], "6");
  EXPECT_EQ(journal[4][4], "000006");
  EXPECT_EQ(stored("faktury", {"porcislo", "cisfak", "o_nazev", "vazkli"}).back(),
            (std::vector<std::string>{"6", "000006", "Odběratel", r.vazkli}));
  EXPECT_EQ(stored("faktury2", {"vazkli"}).back(), (std::vector<std::string>{r.vazkli}));
  // The copied rows carry identities no other row has, never the source rows'.
  for (const char* table : {"denik", "faktury2"}) {
    SCOPED_TRACE(table);
    std::vector<std::string> ids;
    for (const auto& row : stored(table, {"recid"})) ids.push_back(row[0]);
    // New identities continue from the highest in the whole table, not from the last row: in denik
    // 12 + 1 = 13, although the last row has 9. In faktury2 the highest, 5, belongs to another
    // invoice and still counts.
    EXPECT_EQ(ids, (std::string(table) == "denik" ? std::vector<std::string>{"7", "12", "9", "13", "14"}
                                                   : std::vector<std::string>{"3", "5", "6"}));
  }
}

TEST_F(Firm, TheCoverSheetOfOneOrSeveralInvoices) {
  addBook({{.number = 1, .key = "K1"}, {.number = 2, .key = "K2"}});
  add("denik", {{{"vazkli", "K1"}, {"md", "311.00"}, {"castka", m(100)}},
                {{"vazkli", "K2"}, {"md", "311.00"}, {"castka", m(200)}},
                {{"vazkli", "K1"}, {"md", "311.00"}, {"castka", m(300)}}});
  db::Table& denik = a.table("denik");
  db::Table& sheet = a.s.data().workTable(dir.path(), "denik1", denik.structure().defs());
  db::Table& odfa = a.table("odfa");
  ASSERT_TRUE(go(a, "odfa", 1));
  EXPECT_EQ(fillCoverSheet(odfa, denik, sheet, false), 2);
  // The second fill replaces the first: the sheet ends with 3 rows, not 5. Rows come grouped by
  // invoice, both of K1 before that of K2, although the journal has K2 in the middle.
  EXPECT_EQ(fillCoverSheet(odfa, denik, sheet, true), 3);
  std::vector<std::string> symbols;
  for (bool ok = sheet.goTop(); ok; ok = sheet.skip(1)) symbols.push_back(sheet.text("vars"));
  EXPECT_EQ(symbols, (std::vector<std::string>{"FO1      1", "FO1      1", "FO2      1"}));
  // Going through all invoices must leave the list on the row the user had selected.
  EXPECT_EQ(odfa.number("porci"), Decimal(1));
}

TEST_F(Firm, IvbsExportWritesThePartnersSizeIntoTheListedRows) {
  add("adresys", {{{"dodavatel", 8}, {"velikost", "MALA"}}});
  // Row 2 has a partner missing from adresys, so its size stays empty. Row 3 has the known partner
  // 8 but lies in block "2", outside the filter, and must stay untouched too.
  addBook({{.number = 1, .partner = 8}, {.number = 2, .partner = 9}, {.number = 3, .block = "2", .partner = 8}});
  db::Table& odfa = a.table("odfa");
  a.s.values().set("Qstre", std::string());
  odfa.setFilter(received::composeFilter(a.s.values(), odfa.structure(), 2));
  ASSERT_TRUE(go(a, "odfa", 2));
  EXPECT_TRUE(writeSizeCategories(a.s, odfa));
  EXPECT_EQ(odfa.number("porci"), Decimal(2));
  EXPECT_EQ(stored("odfa", {"porci", "jcdvazkli"}),
            (std::vector<std::vector<std::string>>{{"1", "MALA"}, {"2", ""}, {"3", ""}}));
}

TEST_F(Firm, TheIssuedSearchBindsWhatWasTyped) {
  // The subject holds both kinds of quotes, so typed quotes have to be matched as plain characters
  // and must not end a string in the condition.
  addBook({{.number = 1, .paidOn = Date::ymd(2024, 3, 1), .subject = "Dodávka \"A\" 'x'"},
           {.number = 2, .paidOn = Date::ymd(2024, 3, 31)},
           {.number = 3, .paidOn = Date::ymd(2024, 4, 1)},
           {.number = 4, .paidOn = Date::ymd(2024, 2, 29)}});
  SharedValues& v = a.s.values();
  db::Table& odfa = a.table("odfa");
  v.set("Qblok", std::string("1"));
  v.set("Qstre", std::string());
  v.set("Qdrdatum", 3);
  v.set("Qvybvse", 1);
  // Both ends of the range belong to it: payments on 1 and 31 March are found, those on 29
  // February and 1 April are not. All four rows share the VAT date 1 March, so only the payment
  // date can tell them apart.
  v.set("datod", Date::ymd(2024, 3, 1));
  v.set("datdo", Date::ymd(2024, 3, 31));
  v.set("Qretez", std::string());
  v.set("Qvarsy", std::string());
  received::composeSearch(v, received::SearchKind::Issued);
  odfa.setFilter(received::composeFilter(v, odfa.structure(), 2));
  std::vector<long long> listed;
  for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1)) listed.push_back(odfa.number("porci").toInt64().value_or(0));
  EXPECT_EQ(listed, (std::vector<long long>{1, 2}));
  v.set("datod", Date());
  v.set("Qretez", std::string("\"a\" 'X"));
  // The filter is not set again. The one installed above has to follow the newly composed search,
  // and the text matches without regard to case: "a" finds "A" and 'X finds 'x.
  received::composeSearch(v, received::SearchKind::Issued);
  listed.clear();
  for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1)) listed.push_back(odfa.number("porci").toInt64().value_or(0));
  EXPECT_EQ(listed, (std::vector<long long>{1}));
}

// The demo firm's issued invoices carry the numbers its own numbering
// setting gives: a new printable invoice in their block takes the next
// number of the series, in the same form.
TEST(DemoFirmNumbers, ANewInvoiceContinuesTheSeriesOfTheStoredOnes) {
  test::TempDir dir;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 4), 9, 0, 0)};
  data::DemoOptions o;
  o.months = 2;
  o.journalRows = 600;
  o.clock = &clock;
  const std::filesystem::path root = dir.path() / "U2_2024";
  data::makeDemoInstallation(root, o);
  test::ScriptedDialogs dialogs;
  Session s{{.clock = &clock, .dialogs = &dialogs}};
  s.values().set("qroot", root.string() + "/");
  s.values().set("qdirfir", o.firmFolder);
  s.values().set("qmain", 0);
  data::u2open(s);

  const std::string block = "1";
  db::Table& bloky = s.data().get("bloky");
  // The prefix and year below are read from the current row of bloky, so the row of block "1" must
  // be found first.
  ASSERT_TRUE(positionBlockRow(bloky, block));
  const int form = static_cast<int>(s.values().number("Qcifakbl").toInt64().value_or(0));
  std::map<long long, std::string> stored;  // number -> printed number
  s.data().get("faktury").scan([&](db::Table& h) {
    const long long n = h.number("porcislo").toInt64().value_or(0);
    stored[n] = trimmed(h.text("cisfak"));
    // Recomputes each header's printed number from the firm's own setting and compares it with the
    // stored one, so seeded data and numbering code cannot drift apart unnoticed.
    EXPECT_EQ(stored[n], printedInvoiceNumber(form, bloky.text("vblok"), bloky.text("vrok"), n, s.today(), block)) << n;
  });
  // Keeps the test from passing on an empty firm, and makes sure the map has a last element for
  // rbegin() below.
  ASSERT_GT(stored.size(), 10u);

  s.values().set("Qblok", block);
  const Preparation p = startNewInvoice(s);
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_EQ(p.number, stored.rbegin()->first + 1);
  const std::string last = stored.rbegin()->second, next = trimmed(s.data().get("faktury").text("cisfak"));
  // The lengths are compared first, because the conversion to an integer would hide a lost leading
  // zero. After that the two printed numbers must differ by exactly one, as 124000042 and
  // 124000043 do.
  ASSERT_EQ(next.size(), last.size()) << last << " " << next;
  EXPECT_EQ(std::stoll(next), std::stoll(last) + 1) << last << " " << next;
  finishIssuing(s);
}

}  // namespace
