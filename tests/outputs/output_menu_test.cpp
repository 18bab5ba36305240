// What the outputs menu sets around its loops: the presets, the issued
// book's links and the sort tags of one customer's ledger.

#include "outputs/output_menu.h"

#include <gtest/gtest.h>

#include "runtime/db/workspace.h"
#include "support/firm_folder.h"

namespace obr::outputs {
namespace {

// The presets take today as an argument, so a fixed day makes each expected `datdo` exact whenever
// the tests run.
const Date kToday = Date::ymd(2024, 3, 15);

// A case lists the names its loop must set, or must leave alone; names it does not list are not
// compared.
TEST(OutputMenuPresets, EachLoopStartsWithItsValues) {
  struct Case {
    const char* what;
    OutputLoop loop;
    int qmain;
    bool once;  // the presets before the loop, else those of a pass
    std::vector<std::pair<const char*, db::Value>> expected;
  };
  const std::vector<Case> cases{
      {"received book", OutputLoop::ReceivedBook, 0, true,
       {{"Qstre", "    "}, {"Qstredi", "    "}, {"Qblstrfil", ""}, {"Qkategorie", "  "}, {"QARE9", "      "},
        {"QCO16", "  "}, {"Qvarsy", std::string(10, ' ')}, {"Qretez", std::string(30, ' ')},
        {"Qciucd", std::string(10, ' ')}, {"datod", Date()}, {"datdo", kToday}, {"Qvybvse", 1},
        {"Qcastka", 0}, {"cnezapl", 0}, {"cpres361", 0}}},
      {"issued book", OutputLoop::IssuedBook, 0, true,
       {{"Qblstrfil", ""}, {"Qvarsy", std::string(10, ' ')}, {"datod", Date()}, {"datdo", kToday},
        {"Qvybvse", 1}, {"cdluzi", 0}, {"Qstre", "2   "}}},
      {"issued book's pass clears the centre", OutputLoop::IssuedBook, 0, false,
       {{"Qstre", "    "}, {"Qstredi", "    "}}},
      {"suppliers", OutputLoop::SupplierLedger, 0, false,
       {{"qprivy", "P"}, {"Qdrsuma", 1}, {"qsetrid", 3}, {"Qvybvse", 4}, {"cke31", 0}}},
      {"suppliers of lomdar", OutputLoop::SupplierLedger, kCustomerLomdar, false,
       {{"Qdrsuma", 2}, {"Qvybvse", 4}, {"qsetrid", 3}}},
      {"customers of lomdar", OutputLoop::CustomerLedger, kCustomerLomdar, false,
       {{"qprivy", "V"}, {"Qdrsuma", 1}, {"qsetrid", 3}, {"Qvybvse", 4}, {"Qblok", " "}, {"Qucty", ""},
        {"Qretez", std::string(30, ' ')}, {"Qcastka", 0}, {"Qporci", 0}, {"Qdrblok", 4}, {"Qf3", ""}}},
      {"customers before the loop", OutputLoop::CustomerLedger, 0, true, {{"datdo", kToday}, {"Qdrdatum", 1}}},
  };
  // Each case starts from a fresh SharedValues with the same leftovers, so no case leans on what
  // the one before it set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedValues v;
    // What an earlier invoice book left.
    v.set("Qvybvse", 2);
    // The seeded centre tells the two issued-book steps apart: after presetLoop it must still be
    // "2   ", after presetPass it must be blank. The received book clears it already in
    // presetLoop, and there `cnezapl` must also drop from 99 to 0 and `Qvybvse` go from 2 to 1.
    v.set("Qstre", std::string("2   "));
    v.set("cnezapl", 99);
    if (c.once)
      presetLoop(v, c.loop, c.qmain, kToday);
    else
      presetPass(v, c.loop, c.qmain);
    for (const auto& [name, value] : c.expected) EXPECT_EQ(v.get(name), value) << name;
  }
}

// The pieces depend on the customer as well as on the loop: for kCustomerIvb the received book's
// conditions gain a final letter, "eipdmfap" becoming "eipdmfape".
TEST(OutputMenuPresets, TheLoopsPieces) {
  EXPECT_EQ(loopPieces(OutputLoop::ReceivedBook, 0).conditions, "eipdmfap");
  EXPECT_EQ(loopPieces(OutputLoop::ReceivedBook, kCustomerIvb).conditions, "eipdmfape");
  EXPECT_EQ(loopPieces(OutputLoop::IssuedBook, 0).result, "eivyfa1v");
  EXPECT_EQ(loopPieces(OutputLoop::IssuedBook, 0).table, "odfa");
  const LoopPieces kestap = loopPieces(OutputLoop::CustomerLedger, kCustomerKestap);
  EXPECT_EQ(kestap.computation, "eivydh5");
  EXPECT_EQ(kestap.result, "eivydhve");
  EXPECT_TRUE(kestap.menuShown);
  EXPECT_FALSE(loopPieces(OutputLoop::SupplierLedger, 0).menuShown);
  EXPECT_EQ(loopPieces(OutputLoop::CashDocuments, 0).message, " Počítám... ");
}

// With `qmutace` not set at all the caption is Czech; "E" changes the middle word alone and keeps
// the firm's name and the spacing.
TEST(OutputMenuPresets, Caption) {
  SharedValues v;
  v.set("qfirma", std::string("Alfa s.r.o."));
  EXPECT_EQ(menuCaption(v), "OBRATIN   VÝSTUPY -  Alfa s.r.o.");
  v.set("qmutace", std::string("E"));
  EXPECT_EQ(menuCaption(v), "OBRATIN   OUTPUTS -  Alfa s.r.o.");
}

TEST(IssuedBookLinks, MovingInTheBookPositionsTheInvoiceAndItsLines) {
  test::FirmFolder f;
  // The headers are stored as B, A while the lines and the book run A, B. Book row 2 therefore
  // belongs to header record 1, and a link by record number instead of by `vazkli` would show the
  // wrong invoice.
  f.add("faktury", {{{"vazkli", "B"}, {"porcislo", 2}}, {{"vazkli", "A"}, {"porcislo", 1}}});
  f.add("faktury2", {{{"vazkli", "A"}, {"text", "Řádek A"}}, {{"vazkli", "B"}, {"text", "Řádek B"}}});
  db::Table& soubor = f.s.data().cursor("soubor", {{"vazkli", db::FieldType::Character, 20}});
  for (const char* key : {"A", "B"}) {
    soubor.appendBlank();
    soubor.set("vazkli", key);
  }
  linkIssuedBook(f.s);
  db::Table& headers = f.s.data().get("faktury");
  db::Table& lines = f.s.data().get("faktury2");
  // Moving is done in the book alone; the headers and lines are read where the links have put
  // them.
  soubor.go(2);
  EXPECT_EQ(text::trim(headers.text("vazkli")), "B");
  EXPECT_EQ(headers.number("porcislo"), Decimal(2));
  EXPECT_EQ(text::trim(lines.text("text")), "Řádek B");
  soubor.go(1);
  EXPECT_EQ(headers.number("porcislo"), Decimal(1));
  EXPECT_EQ(text::trim(lines.text("text")), "Řádek A");

  unlinkIssuedBook(f.s);
  EXPECT_TRUE(headers.relations().empty());
  // Both tables stand on A here. Header record 1 is B, so a relation still in force would carry
  // the lines to "Řádek B".
  headers.go(1);
  EXPECT_EQ(text::trim(lines.text("text")), "Řádek A");  // moving in the headers moves the lines no more
}

TEST(KestapLedgerTags, FiveSortTagsTheOverdueOneInForce) {
  db::Workspace ws;
  std::vector<db::FieldDef> fields{{"firma", db::FieldType::Character, 30}};
  for (const char* n : {"celkem", "nezapl", "kednesku", "ke31", "ke60", "ke90", "ke361", "pres361"})
    fields.push_back({n, db::FieldType::Numeric, 12, 2});
  db::Table& t = ws.cursor("soubor", fields);
  // Each row follows the order of the numeric fields above. The last five columns add up to 5 for
  // Cyril, 1 for Adam and 3 + 3 = 6 for Bedřich.
  const std::vector<std::vector<int>> rows{{100, 10, 1, 5, 0, 0, 0, 0}, {300, 30, 3, 0, 0, 0, 0, 1},
                                           {200, 20, 2, 0, 3, 3, 0, 0}};
  const char* firms[] = {"Cyril", "Adam", "Bedřich"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    t.appendBlank();
    t.set("firma", firms[i]);
    // Field 0 is `firma`, so the numbers go in from field 1; a column added or moved in `fields`
    // shifts them all.
    int f = 1;
    for (int n : rows[i]) t.set(f++, Decimal(n));
  }
  addKestapLedgerTags(t);
  EXPECT_EQ(t.tagNames().size(), 5u);
  // Walks the table in whatever order is in force at the call, so the same lambda serves every
  // tag.
  auto order = [&t] {
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trim(t.text("firma")));
    return out;
  };
  // No setOrder comes before this: addKestapLedgerTags itself has to leave the tag active.
  EXPECT_EQ(text::upper(t.order()), "POSPLS");
  EXPECT_EQ(order(), (std::vector<std::string>{"Bedřich", "Cyril", "Adam"}));  // 6, 5, 1 overdue
  t.setOrder("firmas");
  EXPECT_EQ(order(), (std::vector<std::string>{"Adam", "Bedřich", "Cyril"}));
  // One expected order fits all three because the first three columns rank the firms alike: 300,
  // 200, 100, then 30, 20, 10, then 3, 2, 1 for Adam, Bedřich and Cyril. The rows were entered as
  // Cyril, Adam, Bedřich, so the stored order would not pass.
  for (const char* tag : {"castkas", "nezapls", "vespls"}) {
    t.setOrder(tag);
    EXPECT_EQ(order(), (std::vector<std::string>{"Adam", "Bedřich", "Cyril"})) << tag;  // descending
  }
}

}  // namespace
}  // namespace obr::outputs
