// The reindex and structure upgrade: tables of earlier releases upgraded
// with their values, the clean-ups, the partner counter, the refusal while
// another user works, and a second run that changes nothing.

#include "data/upgrade.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "data/editions.h"
#include "data/installation.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::data;
namespace fs = std::filesystem;
using FT = db::FieldType;

namespace {

const std::vector<std::string> kYesNoCancel = {kYes, kNo, kCancel};

// The name has to be in the catalogue, since the result of find is dereferenced at once.
const TableSpec& catalogued(const char* name) { return *Catalogue::instance().find(name); }

// Binary mode keeps line ends as they are on disk, which the check for CR LF in the repair log
// needs. A file that cannot be opened reads as an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  // Keyed by the path relative to the folder, so two snapshots of it compare entry by entry. Only
  // regular files are recorded; an empty folder leaves no trace.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = slurp(e.path());
  return files;
}

// Builds a fresh installation with the firm P1 and a session pointed at it. The order of the
// members matters: firm is derived from root and root from dir, and the session keeps to the clock
// and dialogs declared before it, which therefore outlive it.
struct Reindex : ::testing::Test {
  test::TempDir dir;
  fs::path root = dir / "U2_2026";
  fs::path firm = root / "P1";
  FixedClock clock{DateTime(Date::ymd(2026, 3, 2), 9, 0, 0)};
  test::ScriptedDialogs dialogs;
  Session s{{.clock = &clock, .dialogs = &dialogs}};

  Reindex() {
    createInstallation(root, 'P', &clock);
    // A constructor cannot use the ASSERT macros, which return from the function, so a failure
    // here is recorded and the test still runs.
    EXPECT_TRUE(createFirmFolder(root, "P1"));
    // The session's root path ends in a slash, which root.string() does not have.
    s.values().set("qroot", root.string() + "/");
    s.values().set("qdirfir", std::string("P1"));
    s.values().set("qico", std::string("12345678"));
    // Zero is the standard edition; the test of the customer editions sets other numbers here.
    s.values().set("qmain", 0);
  }

  // Replaces a table by one of another layout with the given rows, as an
  // earlier release wrote it.
  void earlierRelease(const fs::path& folder, const char* table, const std::vector<db::FieldDef>& fields,
                      const std::vector<SeedRow>& rows) {
    const fs::path file = tableFile(catalogued(table), folder);
    fs::remove(file);
    fs::path memo = file;
    // replace_extension changes the path in place and returns it. Removing a file that does not
    // exist is no error, so tables without a memo file pass through here as well.
    fs::remove(memo.replace_extension(".fpt"));
    db::WorkspaceOptions o;
    o.clock = &clock;
    db::Workspace ws(o);
    db::Table& t = ws.create(file, fields, "t", {.exclusive = true, .buffered = true});
    for (const SeedRow& r : rows) {
      t.appendBlank();
      for (const auto& [f, v] : r) t.set(f, v);
    }
    // A fatal assertion leaves only this helper, not the test that called it, and it requires the
    // helper to return void.
    ASSERT_TRUE(t.commit());
  }

  // Adds rows to the table in its present layout and keeps those already there. The workspace is
  // closed on return, which matters because u2rein refuses to run while another workspace holds
  // one of its tables.
  void fill(const fs::path& folder, const char* table, const std::vector<SeedRow>& rows) {
    db::Workspace ws;
    db::Table& t = ws.open(tableFile(catalogued(table), folder), "t");
    for (const SeedRow& r : rows) {
      t.appendBlank();
      for (const auto& [f, v] : r) t.set(f, v);
    }
    ASSERT_TRUE(t.commit());
  }

  // Marks deleted the rows for which the field holds the text.
  void deleteWhere(const fs::path& folder, const char* table, const char* field, const std::string& value) {
    db::Workspace ws;
    db::Table& t = ws.open(tableFile(catalogued(table), folder), "t");
    t.scan([&](db::Table& r) {
      // The record stays in the file with its mark until something packs the table, so onDisk in
      // rows() still counts it and live does not.
      if (text::trim(r.text(field)) == value) r.deleteRow();
    });
    ASSERT_TRUE(t.commit());
  }

  // To be called before each run that gets as far as the address book, as the question comes up in
  // every such run, not just the first.
  void expectAddressBookQuestion(const char* answer) {
    dialogs.expect(kSortAddressBook, Icon::Question, kYesNoCancel, answer);
  }

  // onDisk counts all records in the file, including those marked deleted, and live only the
  // visible ones. Equal numbers after a deletion therefore mean that the table was packed.
  struct Rows {
    std::uint32_t onDisk = 0;
    std::size_t live = 0;
  };
  Rows rows(const fs::path& folder, const char* table) {
    db::Workspace ws;
    db::Table& t = ws.open(tableFile(catalogued(table), folder), "t");
    return {t.recordCount(), t.countVisible()};
  }
};

TEST_F(Reindex, AnEarlierReleaseIsUpgradedWithEveryValueAndItsTags) {
  // This layout lacks columns of the present catalogue, among them dclo and some that the castka
  // tag needs. The two rows differ in sign and number so that each order checked below has a known
  // first row.
  earlierRelease(firm, "dofa",
                 {{"zpupla", FT::Character, 1}, {"blok", FT::Character, 2}, {"porci", FT::Numeric, 6},
                  {"predmet", FT::Character, 20}, {"datvy", FT::Date}, {"castka", FT::Numeric, 10, 2},
                  {"castka23", FT::Numeric, 10, 2}, {"dandph23", FT::Numeric, 9, 2}, {"vazkli", FT::Character, 20}},
                 {{{"zpupla", "U"}, {"blok", "1"}, {"porci", 7}, {"predmet", "Kancelářské potřeby"},
                   {"datvy", Date::ymd(2026, 1, 15)}, {"castka23", Decimal::parse("1000.50").value()},
                   {"dandph23", Decimal::parse("210.11").value()}, {"vazkli", "A1B2C3D4E"}},
                  {{"zpupla", "H"}, {"blok", "2"}, {"porci", 12}, {"predmet", "Nájem"},
                   {"castka", Decimal::parse("-350.00").value()}, {"vazkli", "F5G6H7J8K"}}});
  earlierRelease(root, "ADRETE",
                 {{"dodavatel", FT::Numeric, 5}, {"firma", FT::Character, 30}, {"ico", FT::Character, 8},
                  {"mail", FT::Memo}},
                 {{{"dodavatel", 1}, {"firma", "Žluťoučký kůň s.r.o."}, {"ico", "25596641"},
                   {"mail", "obchod@kun.cz\r\nfaktury@kun.cz"}},
                  {{"dodavatel", 2}, {"firma", "Ďábelské ódy a.s."}, {"ico", "00006947"}}});
  earlierRelease(firm, "DPH11",
                 {{"obdobi", FT::Character, 2}, {"ucel", FT::Character, 10}, {"fax", FT::Character, 9},
                  {"jstat", FT::Character, 12}, {"i1a", FT::Numeric, 13, 2}},
                 {{{"obdobi", "00"}, {"ucel", "Řádné"}, {"fax", "1234/56"}, {"jstat", "Česko"},
                   {"i1a", Decimal(150000)}}});
  // A register whose password an earlier edition kept in the clear, in a field too narrow for a digest.
  earlierRelease(firm, "BPOKL", {{"upok", FT::Character, 2}, {"kody", FT::Character, 10}},
                 {{{"upok", "P1"}, {"kody", "abc"}}});

  {  // Before the upgrade the total order of the received invoices cannot be built.
    // The block closes this workspace before the upgrade, which would otherwise find the table in
    // use and refuse.
    db::Workspace ws;
    db::Table& old = ws.open(tableFile(catalogued("dofa"), firm), "old");
    auto missing = addCatalogueTags(old, catalogued("dofa"), 0);
    EXPECT_NE(std::find(missing.begin(), missing.end(), "castka"), missing.end());
  }

  expectAddressBookQuestion("Ano");
  ASSERT_TRUE(u2rein(s));

  // Every column of the catalogue, at its width, and the values as they were.
  for (const char* name : {"dofa", "ADRETE", "DPH11", "BPOKL"}) {
    SCOPED_TRACE(name);
    // The upgrade leaves the tables open in the session under their aliases, which can differ from
    // the catalogue names: ADRETE is adresys and DPH11 is dph.
    const db::Structure& have = s.data().get(catalogued(name).alias).structure();
    for (const db::FieldDef& f : catalogued(name).fields) {
      SCOPED_TRACE(f.name);
      ASSERT_TRUE(have.has(f.name));
      const db::Field& h = have.field(have.indexOf(f.name));
      EXPECT_EQ(h.type, f.type);
      // Only these two types have their width compared; the date and memo fields declared in this
      // file give none.
      if (f.type == FT::Character || f.type == FT::Numeric) {
        EXPECT_EQ(h.width, f.width);
      }
    }
    // An empty list means that every tag could be built, including castka, which was reported
    // missing before the upgrade.
    EXPECT_TRUE(addCatalogueTags(s.data().get(catalogued(name).alias), catalogued(name), 0).empty());
  }
  db::Table& dofa = s.data().get("dofa");
  // By porci, 7 comes before 12, so the top row is the first one written.
  dofa.setOrder("porci");
  ASSERT_TRUE(dofa.goTop());
  EXPECT_EQ(text::trimRight(dofa.text("predmet")), "Kancelářské potřeby");
  EXPECT_EQ(dofa.date("datvy"), Date::ymd(2026, 1, 15));
  EXPECT_EQ(dofa.number("castka23"), Decimal::parse("1000.50").value());
  EXPECT_EQ(dofa.number("dandph23"), Decimal::parse("210.11").value());
  EXPECT_EQ(text::trimRight(dofa.text("vazkli")), "A1B2C3D4E");
  dofa.setOrder("castka");  // ordered by the document's total: the cash document of -350 first
  ASSERT_TRUE(dofa.goTop());
  // The first document totals 1000.50 + 210.11 = 1210.61 and the second -350.00, so the row with
  // porci 12 leads.
  EXPECT_EQ(dofa.number("porci"), Decimal(12));
  EXPECT_EQ(dofa.number("castka"), Decimal(-350));
  // The earlier layout had no dclo, so the added column has to read as zero.
  EXPECT_TRUE(dofa.get("dclo").number().isZero());

  db::Table& registers = s.data().get("bpokl");
  ASSERT_TRUE(registers.goTop());
  EXPECT_EQ(text::trimRight(registers.text("kody")), "abc");  // compared and replaced at its first use

  db::Table& book = s.data().get("adresys");
  book.setOrder("dodavatel");
  ASSERT_TRUE(book.seek(db::Value(Decimal(1))));
  EXPECT_EQ(text::trimRight(book.text("firma")), "Žluťoučký kůň s.r.o.");
  EXPECT_EQ(text::trimRight(book.text("ico")), "25596641");
  // The memo text lies in a file of its own, so this shows that it was carried over too, with its
  // line break intact.
  EXPECT_EQ(book.memo("mail"), "obchod@kun.cz\r\nfaktury@kun.cz");

  db::Table& dph = s.data().get("dph");
  ASSERT_TRUE(dph.goTop());
  EXPECT_EQ(text::trimRight(dph.text("fax")), "1234/56");
  EXPECT_EQ(text::trimRight(dph.text("jstat")), "Česko");
  EXPECT_EQ(text::trimRight(dph.text("ucel")), "Řádné");
  EXPECT_EQ(dph.number("i1a"), Decimal(150000));
}

TEST_F(Reindex, TheFirstRunCleansUpAndErasesWorkFiles) {
  fill(firm, "DENIK", {{{"popis", "platí"}}, {{"popis", "smazat"}}, {{"popis", "platí také"}}});
  deleteWhere(firm, "DENIK", "popis", "smazat");
  fill(root, "ADREPROV", {{{"firma", "Provozovna Brno"}, {"dodavatel", 1}}, {{"firma", ""}, {"dodavatel", 1}},
                          {{"firma", "Sklad Zlín"}, {"dodavatel", 2}}});
  fill(root, "ADREKOS", {{{"prijmeni", "Novák"}}, {{"prijmeni", "Svoboda"}}});
  deleteWhere(root, "ADREKOS", "prijmeni", "Svoboda");
  fill(root, "VPRIKAZ", {{{"nazev", "nájem"}}, {{"nazev", "zrušený"}}});
  deleteWhere(root, "VPRIKAZ", "nazev", "zrušený");
  fill(firm, "VROZ", {{{"cradku", "120"}, {"tbrutto", "475;"}}, {{"cradku", "099"}, {"text4", "e[1]"}},
                      {{"cradku", "121"}, {"tbrutto", "478;"}}});
  // The layout has no jazyk, so the upgrade has to add the column and fill it for a row that
  // already exists.
  earlierRelease(firm, "faparam", {{"pmmj", FT::Character, 3}, {"pmforma", FT::Character, 20}},
                 {{{"pmmj", "ks"}, {"pmforma", "převodem"}}});
  // Work files lie in both the firm folder and the root, with three different extensions; each has
  // to go.
  for (const fs::path& f : {firm / "1A2B3C4D.dbf", firm / "1A2B3C4D.fpt", firm / "9ZZZ.cdx", root / "3QWERTYU.dbf"})
    std::ofstream(f) << "x";
  fs::create_directory(firm / "2024");  // a folder, not a work file
  s.data().cursor("zakaz", {{"element", FT::Character, 120}});  // built at login, holds no file
  deleteWhere(firm, "U2EUDIC", "kodzeme", "HR");  // the member states as first shipped

  expectAddressBookQuestion("Ano");
  ASSERT_TRUE(u2rein(s));
  EXPECT_TRUE(s.data().isOpen("zakaz"));
  {
    db::Workspace ws;
    std::map<std::string, int> states;
    ws.open(tableFile(catalogued("U2EUDIC"), firm), "t").scan([&](db::Table& t) {
      ++states[std::string(text::trim(t.text("kodzeme")))];
    });
    // The size is checked before the lookups below, because operator[] adds an entry for a code
    // that is absent. The map counts distinct codes, so each state's own count is checked as well.
    EXPECT_EQ(states.size(), 27u);
    EXPECT_EQ(states["HR"], 1);
    EXPECT_EQ(states["GB"], 1);  // for the earlier periods
  }
  expectAddressBookQuestion("Ano");
  ASSERT_TRUE(u2rein(s));
  // Live rows are counted here, not distinct codes, so a state added again by the second run would
  // make 28.
  EXPECT_EQ(rows(firm, "U2EUDIC").live, 27u);  // once only

  struct Case {
    fs::path folder;
    const char* table;
    std::uint32_t onDisk;
    std::size_t live;
  };
  // Expected after two runs. DENIK starts with three records, one marked deleted, and ends at 2
  // and 2 because it is packed. ADREKOS starts with two, one marked, and stays at 2 and 1.
  const Case cases[] = {
      {firm, "DENIK", 2, 2},     // deleted rows go for good
      {root, "ADREPROV", 2, 2},  // establishments without a name are deleted and packed
      {root, "ADREKOS", 2, 1},   // contact persons are not packed
      {root, "VPRIKAZ", 2, 1},   // order rows keep their record numbers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    Rows r = rows(c.folder, c.table);
    EXPECT_EQ(r.onDisk, c.onDisk);
    EXPECT_EQ(r.live, c.live);
  }
  for (const char* gone : {"1A2B3C4D.dbf", "1A2B3C4D.fpt", "9ZZZ.cdx"}) EXPECT_FALSE(fs::exists(firm / gone)) << gone;
  EXPECT_FALSE(fs::exists(root / "3QWERTYU.dbf"));
  EXPECT_TRUE(fs::is_directory(firm / "2024"));

  db::Table& faparam = s.data().get("faparam");
  ASSERT_TRUE(faparam.goTop());
  EXPECT_EQ(faparam.text("jazyk"), "C");
  EXPECT_EQ(text::trimRight(faparam.text("pmforma")), "převodem");

  db::Workspace ws;
  db::Table& vroz = ws.open(firm / "VROZ.dbf", "v");
  std::map<std::string, std::pair<std::string, std::string>> lines;
  vroz.scan([&](db::Table& t) {
    lines[std::string(text::trim(t.text("cradku")))] = {std::string(text::trim(t.text("tbrutto"))),
                                                        std::string(text::trimRight(t.text("text4")))};
  });
  EXPECT_EQ(lines["120"].first, "476;");
  // The earlier entry e[1] stays at the front and the further terms follow it.
  EXPECT_EQ(lines["099"].second, "e[1]-e[80]-e[84]-e[92]-e[95]-e[100]-e[101]-e[141]");
  EXPECT_EQ(lines["121"].first, "478;");  // other lines are the firm's own
}

// Each fill gives the first run something to do: a deleted row to pack, a counter of 2 below
// partner 4, a nameless establishment and an old VROZ line. The second run has to recognise all of
// it as done.
TEST_F(Reindex, ASecondRunChangesNoFile) {
  fill(firm, "DENIK", {{{"popis", "platí"}}, {{"popis", "smazat"}}});
  deleteWhere(firm, "DENIK", "popis", "smazat");
  fill(root, "ADRETE", {{{"dodavatel", 4}, {"firma", "Alfa"}}});
  fill(root, "MAXID", {{{"promenna", kPartnerCounter}, {"hodnota", 2}}});
  fill(root, "ADREPROV", {{{"firma", ""}}});
  fill(firm, "VROZ", {{{"cradku", "120"}, {"tbrutto", "475;"}}});
  expectAddressBookQuestion("Ano");
  ASSERT_TRUE(u2rein(s));
  // Taken after the first run, so it is the upgraded state that has to stay the same, byte for
  // byte.
  const auto before = snapshot(root);
  // Anything written again now would carry another date in its header.
  clock.set(DateTime(Date::ymd(2026, 3, 3), 9, 0, 0));
  expectAddressBookQuestion("Ano");
  ASSERT_TRUE(u2rein(s));
  const auto after = snapshot(root);
  ASSERT_EQ(before.size(), after.size());
  for (const auto& [name, bytes] : before) {
    SCOPED_TRACE(name);
    // Equal sizes do not prove equal names, and at() would throw for a name that is absent.
    ASSERT_TRUE(after.count(name));
    // Compared inside EXPECT_TRUE so that a failure does not print the contents of whole binary
    // files.
    EXPECT_TRUE(after.at(name) == bytes);
  }
}

// The deleted DENIK row and the work file are things a completed run would clean up, so their
// survival shows that the refusal comes before any change. One table of the firm and two of the
// root are held in turn.
TEST_F(Reindex, RefusesWhileAnotherUserHasATableOpenAndChangesNothing) {
  // Opens the firm first, so that the checks at the end of the loop can tell that a refused run
  // has it open again.
  u2open(s);
  fill(firm, "DENIK", {{{"popis", "smazat"}}});
  deleteWhere(firm, "DENIK", "popis", "smazat");
  std::ofstream(firm / "1WORK.dbf") << "x";
  struct Case {
    fs::path folder;
    const char* table;
  };
  for (const Case& c : {Case{firm, "DENIK"}, Case{root, "ADRETE"}, Case{root, "MAXID"}}) {
    SCOPED_TRACE(c.table);
    const auto before = snapshot(root);
    // Lives to the end of the loop body, so the table stays held during u2rein and is released
    // before the next case.
    db::Workspace other;
    other.open(tableFile(catalogued(c.table), c.folder), "jinde");
    // The address book question is not scripted here, as the run ends with this message before it
    // would be asked.
    dialogs.expect(kTablesInUse, Icon::Information, {kOk}, kOk);
    EXPECT_FALSE(u2rein(s));
    EXPECT_TRUE(dialogs.done());
    EXPECT_TRUE(snapshot(root) == before);
    EXPECT_TRUE(s.data().isOpen("denik"));  // the firm is open again
    EXPECT_TRUE(s.data().isOpen("adresys"));
  }
}

// The answer declines only the address book part, and the run still succeeds. The nameless
// establishment stays, making 2 records, and no counter row is made although partner 9 exists.
TEST_F(Reindex, NoToTheAddressBookLeavesItAlone) {
  fill(root, "ADREPROV", {{{"firma", ""}}, {{"firma", "Provozovna"}}});
  fill(root, "ADRETE", {{{"dodavatel", 9}, {"firma", "Alfa"}}});
  expectAddressBookQuestion("Ne");
  ASSERT_TRUE(u2rein(s));
  EXPECT_EQ(rows(root, "ADREPROV").onDisk, 2u);
  EXPECT_EQ(rows(root, "MAXID").onDisk, 0u);
}

TEST_F(Reindex, WithoutAChosenFirmOnlyTheRootIsDone) {
  fill(firm, "DENIK", {{{"popis", "smazat"}}});
  deleteWhere(firm, "DENIK", "popis", "smazat");
  fill(root, "U2USER", {{{"qdirfir", "P1"}}, {{"qdirfir", "P9"}}});
  deleteWhere(root, "U2USER", "qdirfir", "P9");
  // An empty firm folder name stands for no firm chosen. The firm's deleted DENIK row must then
  // stay where it is, while U2USER in the root is packed from two records to one.
  s.values().set("qdirfir", std::string());
  const auto firmBefore = snapshot(firm);
  expectAddressBookQuestion("Ne");
  ASSERT_TRUE(u2rein(s));
  EXPECT_TRUE(snapshot(firm) == firmBefore);
  EXPECT_EQ(rows(root, "U2USER").onDisk, 1u);
  EXPECT_TRUE(s.data().isOpen("u2user"));
  EXPECT_FALSE(s.data().isOpen("denik"));
}

TEST_F(Reindex, CustomerEditionsGetTheirColumns) {
  struct Case {
    int qmain;
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {0, {}, {"altfirma", "sazba1", "ifa_nr"}},
      {customer::ipra, {"altfirma", "bezslevy"}, {"sazba1", "ifa_nr"}},
      {customer::tarv, {"sazba1", "sazba2", "sazba3", "nabidka", "objc"}, {"altfirma"}},
      {customer::ivb, {"ifa_nr", "street2", "po_box", "p_code_pob", "c_po_box"}, {"altfirma"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qmain);
    // The previous run left the tables open in the session, so they are closed before their files
    // are removed.
    s.data().closeAll();
    // The address book is made anew for each edition; otherwise the columns added for the one
    // before would still be there and fail the absent lists.
    fs::remove(root / "ADRETE.dbf");
    fs::remove(root / "ADRETE.fpt");
    createTable(catalogued("ADRETE"), root, &clock);  // the standard edition's
    s.values().set("qmain", c.qmain);
    expectAddressBookQuestion("Ano");
    ASSERT_TRUE(u2rein(s));
    const db::Structure& book = s.data().get("adresys").structure();
    for (const auto& f : c.present) EXPECT_TRUE(book.has(f)) << f;
    for (const auto& f : c.absent) EXPECT_FALSE(book.has(f)) << f;
  }
  // The wider partner number of one edition.
  s.values().set("qmain", customer::kestap);
  // This run starts from the address book the last case left, as only the width of one column is
  // of interest.
  expectAddressBookQuestion("Ano");
  ASSERT_TRUE(u2rein(s));
  const db::Structure& book = s.data().get("adresys").structure();
  EXPECT_EQ(book.field(book.indexOf("intcislo")).width, 20);
}

struct Counter : Reindex {
  // Runs the resync on an address book with the partner numbers (the last
  // one deleted) and a counter row holding `counter` (none when negative).
  bool resync(const std::vector<int>& partners, int counter) {
    fs::remove(root / "ADRETE.dbf");
    fs::remove(root / "ADRETE.fpt");
    createTable(catalogued("ADRETE"), root, &clock);
    for (int p : partners) fill(root, "ADRETE", {{{"dodavatel", p}, {"firma", "P" + std::to_string(p)}}});
    // In the cases with partners 3 and 7 the deleted one is 7, the highest, so a resync that
    // skipped deleted rows would arrive at 3.
    if (!partners.empty()) deleteWhere(root, "ADRETE", "firma", "P" + std::to_string(partners.back()));
    // The extra row MAXID-JINY with 50 shows that the counter is found by its name: taking the
    // first row or the highest value would give 50, not 7.
    if (counter >= 0) fill(root, "MAXID", {{{"promenna", "MAXID-JINY"}, {"hodnota", 50}},
                                          {{"promenna", kPartnerCounter}, {"hodnota", counter}}});
    // Both tables are opened exclusively in a workspace of this call's own, which is closed on
    // return so that counterValue() can open the file again.
    db::Workspace ws;
    db::Table& book = ws.open(tableFile(catalogued("ADRETE"), root), "adresys", {.exclusive = true});
    db::Table& ids = ws.open(tableFile(catalogued("MAXID"), root), "maxid", {.exclusive = true});
    return resyncPartnerCounter(s, book, ids);
  }
  long long counterValue() {
    db::Workspace ws;
    db::Table& ids = ws.open(tableFile(catalogued("MAXID"), root), "maxid");
    // Stays -1 when no row carries the counter's name, which is what the case without partners
    // expects.
    long long v = -1;
    ids.scan([&](db::Table& t) {
      if (text::trim(t.text("promenna")) == kPartnerCounter) v = *t.number("hodnota").toInt64();
    });
    return v;
  }
  std::string log() { return fs::exists(root / kRepairLog) ? slurp(root / kRepairLog) : std::string(); }
};

TEST_F(Counter, FollowsTheHighestPartnerNumberDeletedOnesIncluded) {
  struct Case {
    std::vector<int> partners;
    int counter;  // -1: no row
    bool changes;
    long long after;
    bool logged;
  };
  // The counter is set to the highest partner number, up or down: 4 and 9 both become 7. The log
  // is written only when a counter above zero is changed; a missing row or a 0 is filled in
  // silently. Without partners no row is made.
  const Case cases[] = {
      {{3, 7}, -1, true, 7, false},  // no counter yet: made, nothing to record
      {{3, 7}, 0, true, 7, false},
      {{3, 7}, 4, true, 7, true},
      {{3, 7}, 9, true, 7, true},  // a counter above every partner follows them down
      {{3, 7}, 7, false, 7, false},
      {{}, -1, false, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.partners.size() << " partners, counter " << c.counter);
    // The log, like the counter table, is removed for each case, as an entry from an earlier one
    // would pass for this one's.
    fs::remove(root / kRepairLog);
    fs::remove(root / "MAXID.dbf");
    createTable(catalogued("MAXID"), root, &clock);
    EXPECT_EQ(resync(c.partners, c.counter), c.changes);
    EXPECT_EQ(counterValue(), c.after);
    EXPECT_EQ(!log().empty(), c.logged);
    if (c.logged) {
      EXPECT_NE(log().find(kPartnerCounter), std::string::npos);
      // The date is that of the fixture's fixed clock, 2 March 2026, written day first.
      EXPECT_NE(log().find("02.03.2026"), std::string::npos);
      EXPECT_EQ(log().substr(log().size() - 2), "\r\n");
    }
  }
}

TEST_F(Counter, ALinkPlantedAtTheRepairLogsNameIsNeverAppendedThrough) {
  test::TempDir outside;
  std::ofstream(outside / "cizi.txt", std::ios::binary) << "cizí soubor";
  fs::create_symlink(outside / "cizi.txt", root / kRepairLog);
  // A counter of 4 with partners 3 and 7 is a change that is normally logged, so the link is
  // really met. The counter is still corrected to 7, while the file behind the link keeps its
  // bytes.
  EXPECT_TRUE(resync({3, 7}, 4));
  EXPECT_EQ(counterValue(), 7);
  EXPECT_EQ(slurp(outside / "cizi.txt"), "cizí soubor");
}

}  // namespace
