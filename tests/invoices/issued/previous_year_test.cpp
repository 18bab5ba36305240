// A new invoice copied from one of the previous year: the folder of that
// year, the list of its invoices in the block and the copy into this year.

#include "invoices/issued/previous_year.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codelists/price_list.h"
#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::invoices;
namespace fs = std::filesystem;

namespace {

// The tests build two firm folders under one temporary root, U2_2023/P1 and U2_2024/P1, and copy
// an invoice from the older into the newer. openPreviousYearList comes first and leaves a list
// table open in the session, choose() places that list on a row, and copyFromPreviousYear works
// from that row. The copy ends as new rows in odfa and faktury and as lines in fsoub. Last year's
// tables are seeded through the same session under separate aliases and closed again, so the
// tested code has to open them itself.
Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

using Seed = std::vector<data::SeedRow>;

class PreviousYear : public ::testing::Test {
 protected:
  PreviousYear() {
    fs::create_directories(current);
    fs::create_directories(previous);
    // Both years get the firm tables here, so a test that needs one missing has to remove its
    // file.
    data::createMissingTables(data::Folder::Firm, current, &clock);
    data::createMissingTables(data::Folder::Firm, previous, &clock);
    SharedValues& v = s.values();
    v.set("qroot", (base.path() / "U2_2024").string() + "/");
    v.set("qdirfir", std::string("P1"));
    v.set("qqrok", std::string("24"));
    v.set("qblok", std::string("1"));
    v.set("Qprcifak", 0);
    v.set("Qcifakbl", 2);
    // Fourteen days take a copy dated 15 March 2024 to the due date 29 March 2024.
    v.set("Qsplpocd", 14);
    // For block 1 the five rows give an exact match, a foreign block, a longer block beginning
    // with 1, a row without a block and a document of kind H. The first also fills datzapl, jizuhr
    // and datkh, which the copy has to leave empty or zero.
    add(previous, "odfa",
        {{{"porci", 3}, {"blok", "1"}, {"zpupla", "U"}, {"predmet", "Servis"}, {"dodal", 7}, {"castka", m(10000)},
          {"castka23", m(20000)}, {"dandph23", m(4200)}, {"vazkli", "OLDKEY0013"}, {"vars", "3"},
          {"datzapl", Date::ymd(2023, 5, 2)}, {"jizuhr", m(34200)}, {"datkh", Date::ymd(2023, 4, 1)}},
         {{"porci", 4}, {"blok", "2"}, {"zpupla", "U"}, {"predmet", "Jiný blok"}, {"vazkli", "OLDKEY0024"}},
         {{"porci", 5}, {"blok", "12"}, {"zpupla", "U"}, {"predmet", "Podblok"}, {"vazkli", "OLDKEY0125"}},
         {{"porci", 6}, {"blok", ""}, {"zpupla", "U"}, {"predmet", "Bez bloku"}},
         {{"porci", 7}, {"blok", "1"}, {"zpupla", "H"}, {"predmet", "Hotově"}, {"vazkli", "OLDKEY0017"},
          {"castka23", m(1000)}, {"dandph23", m(210)}}});
    add(previous, "faktury",
        {{{"porcislo", 3}, {"vazkli", "OLDKEY0013"}, {"cisfak", "     3/23"}, {"o_nazev", "Odběratel a.s."},
          {"objedn", "OBJ-9"}, {"datum", Date::ymd(2023, 4, 1)}}});
    // A line with another key stands between those of invoice 3, so the copy must pick by key and
    // keep the order. The last line has no price and still has to come across.
    add(previous, "faktury2",
        {{{"vazkli", "OLDKEY0013"}, {"text", "první"}, {"cena", m(10000)}},
         {{"vazkli", "OLDKEY0024"}, {"text", "cizí"}},
         {{"vazkli", "OLDKEY0013"}, {"text", "druhá"}, {"cena", m(20000)}},
         {{"vazkli", "OLDKEY0013"}, {"text", "třetí"}}});
    // Block 1 already holds number 5 this year, so the copy is expected to become 6.
    add(current, "odfa", {{{"porci", 5}, {"blok", "1"}, {"zpupla", "U"}, {"vazkli", "NOW15"}}});
    add(current, "bloky", {{{"blok", "1"}, {"zaloha", false}}, {{"blok", "Z"}, {"zaloha", true}}});
    for (const char* t : {"faktury", "faktury2"}) table(t);
  }

  db::Table& open(const fs::path& folder, const std::string& name, const std::string& alias) {
    // A table already open is returned as it stands, with its position and pending changes; the
    // folder matters only when the alias is not open yet.
    if (db::Table* t = s.data().find(alias)) return *t;
    const data::TableSpec* layout = data::Catalogue::instance().find(name);
    db::OpenMode mode;
    mode.buffered = !data::openedUnbuffered(*layout);
    db::Table& t = s.data().open(data::tableFile(*layout, folder), alias, mode);
    data::addCatalogueTags(t, *layout, 0);
    t.goTop();
    return t;
  }
  db::Table& table(const std::string& alias) { return open(current, alias, alias); }
  void add(const fs::path& folder, const std::string& name, const Seed& rows) {
    // Open tables are found by alias alone, so under the plain name both years would share
    // whichever table was opened first.
    db::Table& t = open(folder, name, folder == current ? name : name + "_seed");
    for (const data::SeedRow& row : rows) {
      t.appendBlank();
      for (const auto& [f, v] : row) t.set(f, v);
    }
    // The rows must be stored before the close below, because the tested code reads them from the
    // files through a new opening.
    ASSERT_TRUE(t.commit().ok);
    if (folder != current) s.data().close(name + "_seed");
  }
  // The walk ends past the last row, as it does in numbers() and count(), so a test that needs a
  // position afterwards has to set it again.
  std::vector<std::string> column(db::Table& t, const char* field) {
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(trimmed(t.text(field)));
    return out;
  }
  std::vector<Decimal> numbers(db::Table& t, const char* field) {
    std::vector<Decimal> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number(field));
    return out;
  }
  // The list on the row of the given number.
  void choose(long long number) {
    // The list must be open at this point, and the row found here stays current for
    // copyFromPreviousYear.
    db::Table& list = s.data().get(kPreviousYearList);
    ASSERT_TRUE(list.locate([&](const db::Row& r) { return r.number(r.structure().require("porci")) == Decimal(number); }));
  }
  long long count(db::Table& t) {
    long long n = 0;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) ++n;
    return n;
  }

  // Members are initialised in this order: base before the paths built from it, and dialogs and
  // clock before the session that holds pointers to them. Destruction runs backwards, so the
  // session ends while both still exist.
  test::TempDir base;
  fs::path current = base.path() / "U2_2024" / "P1";
  fs::path previous = base.path() / "U2_2023" / "P1";
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
  Session s{{.clock = &clock, .dialogs = &dialogs}};
};

TEST_F(PreviousYear, TheFolderOfThePreviousYearKeepsTheFirmsName) {
  EXPECT_EQ(previousYearFirmFolder("/d/OBRATIN/U2_2024/", "/d/OBRATIN/U2_2024/P1/"), fs::path("/d/OBRATIN/U2_2023/P1"));
  // Going from 2010 to 2009 changes two digits, so lowering the last digit alone would fail here.
  // The firm folder also comes without a closing slash.
  EXPECT_EQ(previousYearFirmFolder("/d/OBRATIN/U2_2010/", "/d/OBRATIN/U2_2010/P1"), fs::path("/d/OBRATIN/U2_2009/P1"));
  // A firm folder equal to the root gives last year's root itself.
  EXPECT_EQ(previousYearFirmFolder("/d/U2_2024/", "/d/U2_2024/"), fs::path("/d/U2_2023/"));
  // Without a year in the root's name there is no previous folder to give.
  EXPECT_FALSE(previousYearFirmFolder("/d/OBRATIN/", "/d/OBRATIN/P1"));
}

TEST_F(PreviousYear, TheListHoldsTheBlocksBeginningWithTheSelectedOneAndRowsWithoutABlock) {
  // Padding is ignored, and a match holds when either block begins with the other, so an empty one
  // on either side matches. "21" contains a 1 but does not begin with it.
  EXPECT_TRUE(listedForBlock("1 ", "1"));
  EXPECT_TRUE(listedForBlock("12", "1"));
  EXPECT_TRUE(listedForBlock("1", "12"));
  EXPECT_TRUE(listedForBlock("  ", "1"));
  EXPECT_TRUE(listedForBlock("2", ""));
  EXPECT_FALSE(listedForBlock("21", "1"));

  const PreviousYearList list = openPreviousYearList(s);
  ASSERT_TRUE(list.ok) << list.message;
  EXPECT_EQ(list.folder, previous);
  db::Table& l = s.data().get(kPreviousYearList);
  // Number 4 is left out for its block 2, while 5 in block 12 and 6 without a block are listed.
  EXPECT_EQ(numbers(l, "porci"), (std::vector<Decimal>{3, 5, 6, 7}));
  // The total adds amounts and VAT: 100.00 + 200.00 + 42.00 = 342.00 for number 3, and 10.00 +
  // 2.10 = 12.10 for number 7.
  EXPECT_EQ(numbers(l, "celkem"), (std::vector<Decimal>{m(34200), 0, 0, m(1210)}));
  EXPECT_EQ(column(l, "zpupla"), (std::vector<std::string>{"U", "U", "U", "H"}));
  // Only the list stays open; the previous year's tables are closed again.
  for (const char* alias : {"odfa_minuly", "faktury_minuly", "faktury2_minuly"}) EXPECT_FALSE(s.data().isOpen(alias));
  s.values().set("qblok", std::string(""));
  // With no block selected number 4 joins the others. The list is still open from the first call,
  // so this also opens it a second time.
  EXPECT_EQ(openPreviousYearList(s).rows, 5);
}

TEST_F(PreviousYear, TheCopyIsANewUnpaidInvoiceOfThisYearWithTheOldLines) {
  ASSERT_TRUE(openPreviousYearList(s).ok);
  choose(3);
  const Preparation p = copyFromPreviousYear(s);
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_EQ(p.number, 6);
  closePreviousYearList(s);
  EXPECT_FALSE(s.data().isOpen(kPreviousYearList));
  for (const char* alias : {"odfa_minuly", "faktury_minuly", "faktury2_minuly"}) EXPECT_FALSE(s.data().isOpen(alias));

  db::Table& odfa = table("odfa");
  // Nothing positions odfa before these reads, so the copy must leave it on the new row.
  ASSERT_FALSE(odfa.eof());
  EXPECT_EQ(odfa.number("porci"), Decimal(6));
  EXPECT_EQ(trimmed(odfa.text("predmet")), "Servis");
  EXPECT_EQ(odfa.number("dodal"), Decimal(7));
  EXPECT_EQ(odfa.number("castka23"), m(20000));
  EXPECT_EQ(odfa.date("datum"), Date::ymd(2024, 3, 15));
  EXPECT_EQ(odfa.date("datvy"), Date::ymd(2024, 3, 15));
  EXPECT_EQ(odfa.date("datspl"), Date::ymd(2024, 3, 29));
  // The old row was paid on 2 May 2023 with 342.00; carried over, these values would make the new
  // invoice look paid.
  EXPECT_TRUE(odfa.date("datzapl").isEmpty());
  EXPECT_TRUE(odfa.date("datkh").isEmpty());
  EXPECT_TRUE(odfa.number("jizuhr").isZero());
  // The key: nine characters of the counter, the year, the block in two places, the number.
  const std::string key = trimmed(odfa.text("vazkli"));
  EXPECT_EQ(key, p.vazkli);
  // The five characters after the counter are "24", "1 " and "6".
  ASSERT_EQ(key.size(), 9u + 5u);
  EXPECT_EQ(key.substr(9), "241 6");

  db::Table& faktury = table("faktury");
  EXPECT_EQ(s.data().selected(), &faktury);
  EXPECT_EQ(trimmed(faktury.text("vazkli")), key);
  EXPECT_EQ(faktury.number("porcislo"), Decimal(6));
  EXPECT_EQ(trimmed(faktury.text("o_nazev")), "Odběratel a.s.");
  EXPECT_EQ(trimmed(faktury.text("objedn")), "OBJ-9");
  // The text is not trimmed, so the alignment is checked too: 6 in six places, then /24, nine
  // characters in all.
  EXPECT_EQ(faktury.text("cisfak").substr(0, 9), "     6/24");
  EXPECT_EQ(faktury.date("datum"), Date::ymd(2024, 3, 15));
  EXPECT_EQ(faktury.date("datspl"), Date::ymd(2024, 3, 29));
  // Stored at once, both: another user sees them.
  {
    db::Workspace other;
    db::Table& book = other.open(data::tableFile(*data::Catalogue::instance().find("odfa"), current));
    // The seeded 5 and the new 6 make two rows in the files, without any later save by the user.
    EXPECT_EQ(count(book), 2);
  }

  db::Table& fsoub = s.data().get("fsoub");
  EXPECT_EQ(column(fsoub, "text"), (std::vector<std::string>{"první", "druhá", "třetí"}));
  // The working lines still carry last year's key, not the new one given to odfa and faktury.
  EXPECT_EQ(column(fsoub, "vazkli"), (std::vector<std::string>{"OLDKEY0013", "OLDKEY0013", "OLDKEY0013"}));
  EXPECT_TRUE(s.values().number("qcelkemc").isZero());
  EXPECT_TRUE(s.values().logical("Qnavrat"));
  EXPECT_TRUE(s.values().logical("Qsave"));
}

TEST_F(PreviousYear, ACashDocumentKeepsItsKindAndAnAdvanceBlockHasNoVatDate) {
  // The block has to change before the list is opened, since the list is built for the selected
  // one.
  s.values().set("qblok", std::string("Z"));
  add(previous, "odfa", {{{"porci", 9}, {"blok", "Z"}, {"zpupla", "H"}, {"predmet", "Záloha"}}});
  ASSERT_TRUE(openPreviousYearList(s).ok);
  choose(9);
  const Preparation p = copyFromPreviousYear(s);
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_EQ(trimmed(table("odfa").text("zpupla")), "H");
  // Block Z has no document this year, so its numbers start at 1 although block 1 stands at 5.
  EXPECT_EQ(p.number, 1);
  db::Table& faktury = table("faktury");
  // No header last year: one with the number, the dates, the key and the printed number.
  EXPECT_TRUE(faktury.date("datum").isEmpty());
  EXPECT_EQ(faktury.date("datvy"), Date::ymd(2024, 3, 15));
  EXPECT_EQ(trimmed(faktury.text("cisfak")), "1/24");
  EXPECT_TRUE(trimmed(faktury.text("o_nazev")).empty());
  // No key last year: no lines.
  EXPECT_EQ(count(s.data().get("fsoub")), 0);
}

TEST_F(PreviousYear, AMissingFolderOrTableOrChoiceCreatesNothing) {
  const long long before = count(table("odfa"));
  EXPECT_FALSE(copyFromPreviousYear(s).ok);  // no list
  // One table goes while the folder stays, which separates this message from the folder message
  // tested below. The name is resolved without regard to letter case, as the file on disk may be
  // spelled differently.
  fs::remove(db::resolveNoCase(data::tableFile(*data::Catalogue::instance().find("faktury2"), previous)));
  PreviousYearList noTable = openPreviousYearList(s);
  EXPECT_FALSE(noTable.ok);
  EXPECT_NE(noTable.message.find("neexistuje"), std::string::npos);
  fs::remove_all(previous);
  PreviousYearList noFolder = openPreviousYearList(s);
  EXPECT_FALSE(noFolder.ok);
  EXPECT_EQ(noFolder.message, "Složka minulého roku " + previous.string() + " neexistuje");
  EXPECT_FALSE(s.data().isOpen(kPreviousYearList));
  // The counts cover the three failed attempts together: no book row, no header and no table of
  // lines came from them.
  EXPECT_EQ(count(table("odfa")), before);
  EXPECT_EQ(count(table("faktury")), 0);
  EXPECT_FALSE(s.data().isOpen("fsoub"));
}

}  // namespace
