// What a partner owes: which invoices count, the narrowing of the book left
// alone, and the temporary cursor.

#include "runtime/debts.h"

#include <gtest/gtest.h>

#include "runtime/db/workspace.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;

namespace {

// The eight money columns must keep the names that fill() uses, because it sets each of them by
// name.
std::vector<FieldDef> odfaFields() {
  std::vector<FieldDef> f = {{"porci", FieldType::Numeric, 6}, {"dodal", FieldType::Numeric, 6},
                             {"datspl", FieldType::Date}, {"datzapl", FieldType::Date}};
  for (const char* m : {"castka", "castka5", "castka23", "dandph5", "dandph23", "castkan", "dandphn", "jizuhr"})
    f.push_back({m, FieldType::Numeric, 12, 2});
  return f;
}

struct Invoice {
  int porci, dodal;
  Date datspl, datzapl;
  // Values go by position, so their order must match names in fill(). An empty datzapl stands for
  // an unpaid invoice.
  std::vector<Decimal> amounts;  // castka, castka5, castka23, dandph5, dandph23, castkan, dandphn, jizuhr
  bool deleted = false;
};

const Date kToday = Date::ymd(2024, 6, 15);

Decimal d(const char* s) { return *Decimal::parse(s); }

// Partner 7 owes 110.00 + 0.50 from invoices 1 and 6; the others do not count.
const std::vector<Invoice> kInvoices = {
    {1, 7, Date::ymd(2024, 6, 14), {}, {d("100"), d("10"), d("20"), d("1"), d("2"), d("3"), d("4"), d("30")}},
    {2, 7, kToday, {}, {d("1000"), 0, 0, 0, 0, 0, 0, 0}},                                     // due today
    {3, 7, Date::ymd(2024, 1, 1), Date::ymd(2024, 5, 1), {d("1000"), 0, 0, 0, 0, 0, 0, 0}},  // paid
    {4, 8, Date::ymd(2024, 1, 1), {}, {d("1000"), 0, 0, 0, 0, 0, 0, 0}},                     // other partner
    {5, 7, Date::ymd(2024, 1, 1), {}, {d("1000"), 0, 0, 0, 0, 0, 0, 0}, true},               // deleted
    {6, 7, Date::ymd(2023, 12, 31), {}, {d("0.25"), 0, d("0.50"), 0, d("0.11"), 0, 0, d("0.36")}},
};

void fill(Table& t) {
  const char* names[] = {"castka", "castka5", "castka23", "dandph5", "dandph23", "castkan", "dandphn", "jizuhr"};
  for (const Invoice& i : kInvoices) {
    t.appendBlank();
    t.set("porci", i.porci);
    t.set("dodal", i.dodal);
    t.set("datspl", i.datspl);
    t.set("datzapl", i.datzapl);
    // Indexing names by k is in bounds only while an invoice has at most eight amounts.
    for (std::size_t k = 0; k < i.amounts.size(); ++k) t.set(names[k], i.amounts[k]);
    if (i.deleted) t.deleteRow();
  }
}

struct DebtsTest : ::testing::Test {
  test::ScriptedDialogs dialogs;
  // Must stay declared above s, whose initialiser takes the addresses of clock and dialogs;
  // members are built in this order and destroyed in reverse.
  FixedClock clock{DateTime(kToday, 9, 0, 0)};
  Session s{{.clock = &clock, .dialogs = &dialogs}};
};

TEST_F(DebtsTest, SumsTheOverdueUnpaidInvoicesOfThePartner) {
  Table& odfa = s.data().cursor("odfa", odfaFields());
  fill(odfa);
  struct Case {
    int partner;
    Decimal owed;
  };
  // For partner 7, invoice 1 gives 100+10+20+1+2+3+4 = 140 less 30 paid, so 110.00, and invoice 6
  // gives 0.25+0.50+0.11 = 0.86 less 0.36, so 0.50. Partner 99 has no invoices and owes zero.
  for (const Case& c : std::vector<Case>{{7, d("110.50")}, {8, d("1000")}, {99, Decimal()}}) {
    SCOPED_TRACE(c.partner);
    // Selected anew for each case, so that the null selection checked below is the work of the
    // call.
    s.data().select("odfa");
    EXPECT_EQ(KOLIKDLUZI(s, c.partner), c.owed);
    EXPECT_EQ(s.data().selected(), nullptr);
    EXPECT_FALSE(s.data().isOpen("dluh"));
    EXPECT_TRUE(s.data().isOpen("odfa"));
  }
}

TEST_F(DebtsTest, TheBooksNarrowingPlaysNoPartAndStays) {
  Table& odfa = s.data().cursor("odfa", odfaFields());
  fill(odfa);
  odfa.addTag(TagDef::onField(odfa.structure(), "porci", "porci"));
  odfa.setOrder("porci", true);
  // The range holds only invoices 4 and 5, neither of which counts for partner 7. If the order's
  // range or the filter reached the sum, the result would be 0 and not 110.50.
  odfa.setKeyRange({key::number(4), key::number(5)});
  auto onlyOther = [&](const Row& r) { return r.number(odfa.field("dodal")) == Decimal(8); };
  odfa.setFilter(onlyOther);
  s.data().cursor("dluh", {{"x", FieldType::Numeric, 1}});  // a cursor of that name left open is replaced

  EXPECT_EQ(KOLIKDLUZI(s, 7), d("110.50"));
  EXPECT_EQ(odfa.order(), "PORCI");
  EXPECT_TRUE(odfa.orderDescending());
  EXPECT_EQ(odfa.keyRange().low, key::number(4));
  // Only invoice 4 passes: 5 is in the range but is deleted and belongs to partner 7.
  EXPECT_EQ(odfa.countVisible(), 1u);
  EXPECT_FALSE(s.data().isOpen("dluh"));
}

TEST_F(DebtsTest, OpensTheBookOfTheFirmWhenItIsNotOpen) {
  test::TempDir root;
  std::filesystem::create_directory(root / "FIRMA1");
  {
    // The inner block ends this workspace before the session opens the same file, and the commit
    // stores the rows first.
    Workspace ws;
    fill(ws.create(root / "FIRMA1" / "odfa.dbf", odfaFields()));
    ASSERT_TRUE(ws.get("odfa").commit());
  }
  // The two values together lead to the FIRMA1 directory made above, where odfa.dbf lies.
  s.values().set("qroot", root.path().string());
  s.values().set("qdirfir", std::string("FIRMA1"));
  EXPECT_EQ(KOLIKDLUZI(s, 7), d("110.50"));
  // A book the call had to open stays open afterwards, unlike the temporary cursor.
  EXPECT_TRUE(s.data().isOpen("odfa"));
  EXPECT_EQ(s.data().selected(), nullptr);
}

}  // namespace
