// The customer views: the branches' order limits and the partner's credit
// against its overdue unpaid issued invoices.

#include "partners/customer_views.h"

#include <gtest/gtest.h>

#include "data/tables.h"
#include "partners/partner_book.h"
#include "runtime/db/os_file.h"

using namespace obr;
using namespace obr::partners;
using db::FieldType;
using db::Value;

namespace {

// Checks two views of a customer: how much its branches have ordered against their limits, and how
// its credit stands against overdue unpaid invoices. The fixture is itself a partner book, so
// tests use its session, directory and clock directly. Helpers create the tables a test needs in
// the book's directory, tests fill them with small sets of rows, and the builders' cursors are
// read back as texts. Tables must exist and be committed before a view is built from them.
class CustomerViews : public ::testing::Test, public test::PartnerBook {
 protected:
  // A table of the customer's own, in the installation root, open under its alias.
  db::Table& customerTable(const std::string& alias, const std::vector<db::FieldDef>& fields) {
    s.data().create(dir.path() / (alias + ".dbf"), fields, alias);
    // Creating the table leaves it open under its alias; closing it makes openCustomerTable do the
    // opening from the file, which is the path under test.
    s.data().close(alias);
    db::Table* t = openCustomerTable(s, alias);
    EXPECT_NE(t, nullptr);
    return *t;
  }
  db::Table& branches() {
    return customerTable(kBranchAlias, {{"dodavatel", FieldType::Numeric, 5},
                                        {"idstred", FieldType::Numeric, 8},
                                        {"stred", FieldType::Character, 30},
                                        {"cstr", FieldType::Character, 10},
                                        {"jmeno", FieldType::Character, 30},
                                        {"kontakt", FieldType::Character, 30},
                                        {"sleva", FieldType::Numeric, 6, 2},
                                        {"obj", FieldType::Character, 20},
                                        {"objc", FieldType::Numeric, 12, 2}});
  }
  db::Table& odfa() {
    // The structure comes from the program's own catalogue, so the invoices have the same fields
    // as in use.
    data::createTable(*data::Catalogue::instance().find("odfa"), dir.path(), &clock);
    return table("odfa");
  }
  // An issued invoice of the partner: base, VAT, paid, due and paid dates.
  void invoice(db::Table& t, long long partner, int number, Decimal base, Decimal vat, Decimal paid,
               Date issued, Date due, Date settled = Date()) {
    t.appendBlank();
    t.set("dodal", Value(partner));
    t.set("porci", Value(number));
    t.set("castka23", Value(base));
    t.set("dandph23", Value(vat));
    t.set("jizuhr", Value(paid));
    t.set("datvy", Value(issued));
    t.set("datum", Value(issued));
    t.set("datspl", Value(due));
    // Without a settled date the empty Date is stored, which stands for an invoice not yet paid in
    // full.
    t.set("datzapl", Value(settled));
    // An ASSERT returns from the function it stands in, so this helper has to stay void to
    // compile.
    ASSERT_TRUE(t.commit().ok);
  }
};

TEST_F(CustomerViews, ACustomerTableIsOpenedOnlyWhenItsFileExists) {
  // No file has been created yet, so the result is null and not an error.
  EXPECT_EQ(openCustomerTable(s, kBranchAlias), nullptr);
  db::Table& t = branches();
  // Asking again for a table already open gives back the same object, so references held by a
  // caller stay usable.
  EXPECT_EQ(openCustomerTable(s, kBranchAlias), &t);
}

TEST_F(CustomerViews, TheLimitsSumTheCountedItemsOfEachCaseAndBranch) {
  db::Table& b = branches();
  // Branches 1 and 2 belong to partner 7, branch 3 to partner 8. Branch 2 has limit 0, which the
  // view treats as no limit.
  for (auto [key, partner, number, limit] : {std::tuple{1, 7, "S1", 1000}, std::tuple{2, 7, "S2", 0},
                                             std::tuple{3, 8, "S3", 500}}) {
    b.appendBlank();
    b.set("idstred", Value(key));
    b.set("dodavatel", Value(partner));
    b.set("cstr", Value(number));
    b.set("objc", Value(limit));
  }
  ASSERT_TRUE(b.commit().ok);
  db::Table& cases = customerTable(kCasesAlias, {{"zakaznik", FieldType::Numeric, 5},
                                                 {"idstred", FieldType::Numeric, 8},
                                                 {"intob", FieldType::Character, 10},
                                                 {"extob", FieldType::Character, 20}});
  // Branch 1 gets two cases, Z1 and Z4, to show that sums are kept per case and not only per
  // branch.
  for (auto [partner, branch, in, ext] : {std::tuple{7, 1, "Z1", "E1"}, std::tuple{7, 2, "Z2", "E2"},
                                          std::tuple{8, 3, "Z3", "E3"}, std::tuple{7, 1, "Z4", "E4"}}) {
    cases.appendBlank();
    cases.set("zakaznik", Value(partner));
    cases.set("idstred", Value(branch));
    cases.set("intob", Value(in));
    cases.set("extob", Value(ext));
  }
  ASSERT_TRUE(cases.commit().ok);
  db::Table& items = customerTable(kItemsAlias, {{"intob", FieldType::Character, 10},
                                                 {"celkem", FieldType::Numeric, 12, 2},
                                                 {"zakstav", FieldType::Character, 2}});
  // Items in state DO or FO count, those in NA or XX do not. Z1 thus comes to 100.50 + 20 =
  // 120.50, without the 999, and Z4 has nothing left to sum.
  for (auto [in, total, state] : {std::tuple{"Z1", "100.50", "DO"}, std::tuple{"Z1", "20", "FO"},
                                  std::tuple{"Z1", "999", "NA"}, std::tuple{"Z2", "40", "DO"},
                                  std::tuple{"Z3", "70", "DO"}, std::tuple{"Z4", "5", "XX"}}) {
    items.appendBlank();
    items.set("intob", Value(in));
    // Totals are parsed from text so that 100.50 is an exact decimal and never passes through a
    // floating-point value.
    items.set("celkem", Value(*Decimal::parse(total)));
    items.set("zakstav", Value(state));
  }
  ASSERT_TRUE(items.commit().ok);

  // Builds the cursor anew for partner 7 on each call and flattens it to case/branch and sum, so
  // both settings of the box can be compared.
  auto rows = [&](bool onlyLimited) {
    std::vector<std::pair<std::string, std::string>> out;
    db::Table* c = buildBranchLimits(s, b, 7, onlyLimited);
    EXPECT_NE(c, nullptr);
    for (bool ok = c->goTop(); ok; ok = c->skip(1))
      out.emplace_back(std::string(obr::text::trim(c->text("intob"))) + "/" + std::string(obr::text::trim(c->text("cstr"))),
                       c->number("cena").toString(2));
    return out;
  };
  // Z4 has no counted item; Z2's branch has no limit and goes with the box ticked.
  using Rows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(rows(true), (Rows{{"Z1/S1", "120.50"}}));
  // Z3 is missing in both lists because its branch belongs to partner 8.
  EXPECT_EQ(rows(false), (Rows{{"Z1/S1", "120.50"}, {"Z2/S2", "40.00"}}));
  EXPECT_EQ(s.data().selected()->alias(), kLimitCursor);
}

TEST_F(CustomerViews, TheCreditComparesTheOverdueUnpaidTotalWithTheLimit) {
  db::Table& t = odfa();
  // Due dates are set relative to the session's today, so the same invoices stay overdue whatever
  // the date is.
  const Date today = s.today();
  // Overdue: 100 left to pay of 121 (100 + 21 VAT, 21 paid).
  invoice(t, 1, 1, Decimal(100), Decimal(21), Decimal(21), today.addDays(-40), today.addDays(-10));
  // Not yet due, and paid in full: neither counts.
  invoice(t, 1, 2, Decimal(50), Decimal(0), Decimal(0), today.addDays(-5), today.addDays(10));
  invoice(t, 1, 3, Decimal(70), Decimal(0), Decimal(70), today.addDays(-60), today.addDays(-30), today.addDays(-31));
  // Another partner's.
  invoice(t, 2, 4, Decimal(900), Decimal(0), Decimal(0), today.addDays(-60), today.addDays(-30));

  struct Case {
    long long partner;
    int credit;
    const char* unpaid;
    const char* available;
    bool cashOnly;
  };
  // Available is the credit less the overdue total: 500 - 100 = 400. A credit used up exactly, 100
  // - 100 = 0, already means cash only. Partner 3 has no invoices and also ends at 0, but without
  // any overdue debt it is not held to cash.
  for (const Case& c : {Case{1, 500, "100.00", "400.00", false}, Case{1, 100, "100.00", "0.00", true},
                        Case{1, 0, "100.00", "-100.00", true}, Case{3, 0, "0.00", "0.00", false}}) {
    const CreditState st = creditState(s, Decimal(c.partner), Decimal(c.credit));
    EXPECT_EQ(st.unpaid.toString(2), c.unpaid) << c.partner << "/" << c.credit;
    EXPECT_EQ(st.available.toString(2), c.available) << c.partner << "/" << c.credit;
    EXPECT_EQ(st.cashOnly, c.cashOnly) << c.partner << "/" << c.credit;
  }
  // The name arrives padded to its field width; the caption drops the trailing spaces.
  EXPECT_EQ(creditCaption("Firma A   "), "Kredit zákazníka Firma A");

  // The list of its invoices: by issue date, the unpaid ones (the one not yet due too).
  db::Table& fa1 = buildPartnerInvoices(s, Decimal(1));
  auto numbers = [&fa1] {
    std::vector<std::string> out;
    for (bool ok = fa1.goTop(); ok; ok = fa1.skip(1)) out.push_back(fa1.number("ČÍSLO").toString(0));
    return out;
  };
  // Issued 60, 40 and 5 days ago, the invoices come as 3, 1, 2, so the order does not follow their
  // numbers.
  EXPECT_EQ(numbers(), (std::vector<std::string>{"3", "1", "2"}));
  // Reading the numbers ran the cursor to its end, so it is placed again: the second row is
  // invoice 1, with 100 + 21 VAT = 121 in total and 21 paid.
  fa1.goTop();
  fa1.skip(1);
  EXPECT_EQ(fa1.number("CELKEM").toString(2), "121.00");
  EXPECT_EQ(fa1.number("UHRAZENO").toString(2), "21.00");
  showUnpaidOnly(fa1, true);
  // Only invoice 3, paid 70 of 70, disappears. Invoice 2 stays although the credit above ignored
  // it, since this list asks about payment and not about the due date.
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2"}));
  showUnpaidOnly(fa1, false);
  // Turning the switch off brings the paid invoice back in the same cursor, with no need to build
  // it again.
  EXPECT_EQ(numbers().size(), 3u);
}

}  // namespace
