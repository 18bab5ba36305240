#include "checks/payables_claims.h"

#include <gtest/gtest.h>

#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::checks {
namespace {

Decimal dec(const char* s) { return *Decimal::parse(s); }
Date day(int d) { return Date::ymd(2024, 3, d); }

std::string trimmed(const std::string& s) { return std::string(text::trim(s)); }

TEST(PayablesClaims, InvoicesWhoseTotalsOn321DoNotAddUp) {
  test::FirmFolder firm;
  // Invoices out of block and number order, a second invoice of one key, a cash document.
  firm.add("dofa", {{{"blok", "2"}, {"porci", 1}, {"vazkli", "NEPLAC"}, {"zpupla", "U"}, {"cast23jcd", dec("9.00")}},
                    {{"blok", "1"}, {"porci", 2}, {"vazkli", "ZAPLAC"}, {"zpupla", "U"}},
                    {{"blok", "1"}, {"porci", 1}, {"vazkli", "BEZ"}, {"zpupla", "U"}, {"cast5jcd", dec("3.00")}},
                    {{"blok", "1"}, {"porci", 3}, {"vazkli", "DVA"}, {"zpupla", "U"}},
                    {{"blok", "3"}, {"porci", 1}, {"vazkli", "DVA"}, {"zpupla", "U"}},
                    {{"blok", "P"}, {"porci", 1}, {"vazkli", "HOT"}, {"zpupla", "H"}}});
  firm.add("denik", {{{"vazkli", "NEPLAC"}, {"castka", dec("1210.00")}, {"md", "501"}, {"dal", "321.00"}},
                     {{"vazkli", "ZAPLAC"}, {"castka", dec("500.00")}, {"md", "501"}, {"dal", "321.00"}},
                     {{"vazkli", "ZAPLAC"}, {"castka", dec("500.00")}, {"md", "321.00"}, {"dal", "221"}},
                     {{"vazkli", "DVA"}, {"castka", dec("80.00")}, {"md", "501"}, {"dal", "321.10"}},
                     {{"vazkli", "HOT"}, {"castka", dec("40.00")}, {"md", "321"}, {"dal", "211"}},
                     {{"vazkli", ""}, {"castka", dec("70.00")}, {"md", "321"}, {"dal", "701"}},
                     {{"vazkli", "NEPLAC"}, {"castka", dec("254.10")}, {"md", "343.10"}, {"dal", "501"}}});
  db::Table& denik = firm.table("denik");
  denik.setFilter([](const db::Row&) { return false; });  // the journal's narrowing does not matter

  const ClaimCounts counts = claimPayables(firm.s, firm.dir.path());
  EXPECT_EQ(counts.listed, 2u);
  EXPECT_EQ(counts.unclaimed, 2u);
  EXPECT_TRUE(std::filesystem::exists(firm.dir.path() / "pomdenik.dbf"));
  EXPECT_FALSE(denik.filter()(denik.row()));  // put back

  db::Table& book = firm.s.data().get("pomdofa");
  EXPECT_TRUE(book.exclusive());
  EXPECT_TRUE(text::equalNoCase(book.order(), "blokpor"));
  std::vector<std::string> listed;
  for (bool ok = book.goTop(); ok; ok = book.skip(1))
    listed.push_back(trimmed(book.text("vazkli")) + " " + book.number("cast23jcd").toString(2) + "/" +
                     book.number("cast5jcd").toString(2));
  // Posted and unpaid: debit 0; the first DVA (block 1) claims the row, the
  // one of block 3 keeps 0; paid in full and without rows: not listed.
  EXPECT_EQ(listed, (std::vector<std::string>{"DVA 0.00/80.00", "NEPLAC 0.00/1210.00"}));

  // The rows no invoice claimed: the cash document's and the one without a key.
  db::Table& rest = firm.s.data().get("pomdenik");
  std::vector<std::string> keys;
  for (bool ok = rest.goTop(); ok; ok = rest.skip(1)) keys.push_back(trimmed(rest.text("vazkli")));
  EXPECT_EQ(keys, (std::vector<std::string>{"HOT", ""}));

  // A second run replaces both copies.
  closePayablesCopies(firm.s);
  EXPECT_FALSE(firm.s.data().isOpen("pomdofa"));
  const ClaimCounts again = claimPayables(firm.s, firm.dir.path());
  EXPECT_EQ(again.listed, counts.listed);
  EXPECT_EQ(firm.s.data().get("pomdenik").recordCount(), 2u);  // replaced, not added to
  closePayablesCopies(firm.s);
}

}  // namespace
}  // namespace obr::checks
