// The POHODA packs of the books' unpaid invoices: the unpaid ones only, as
// the review leaves them, their headers and summaries, the cap told.
#include "exchange/pohoda_books.h"

#include <gtest/gtest.h>

#include "pohoda_reader.h"
#include "support/firm_folder.h"

using namespace obr;
using namespace obr::exchange;
using namespace obr::exchange::tests;

namespace {

// An amount given in hundredths, so m(150) is 1.50 and no floating point is involved.
Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// GoogleTest builds a new fixture for each test, so neither the firm nor the settings carry over.
// The settings keep their defaults here.
class BookPack : public ::testing::Test {
 protected:
  test::FirmFolder firm;
  PohodaSettings settings;
};

TEST_F(BookPack, TheUnpaidReceivedInvoicesAsTheReviewLeavesThem) {
  // The second invoice has a payment date in datzapl and must drop out, which is why the lists
  // below hold one entry each. Three different amounts show which field feeds which price.
  firm.add("dofa", {{{"predmet", "Dodavatel & syn"}, {"datspl", Date::ymd(2026, 4, 1)}, {"castka", m(100)},
                     {"castka5", m(200)}, {"castka23", m(300)}, {"doduc", "19-123456/0800"}},
                    {{"predmet", "Zaplacená"}, {"datzapl", Date::ymd(2026, 3, 1)}}});
  int reviewed = 0;
  const PackOutcome out = u2expohodafp(firm.s, settings, [&](db::Table& t) {
    ++reviewed;
    EXPECT_TRUE(t.isCursor());
    // The change is made in a cursor: the pack must show 1.50, while the book, read again at the
    // end, must still hold 1.00.
    t.set("castka", m(150));  // changed in the review
  });
  EXPECT_EQ(reviewed, 1);
  EXPECT_EQ(out.file, firm.dir / "dofa.XML");
  expectSoundPack(out.file);
  const std::vector<PackElement> pack = readPack(out.file);
  EXPECT_EQ(pack.front().attributes.at("id"), "fa004");
  EXPECT_EQ(texts(pack, "inv:text"), (std::vector<std::string>{"Dodavatel   syn"}));
  EXPECT_EQ(texts(pack, "typ:company"), (std::vector<std::string>{"Dodavatel   syn"}));
  // Only the due date is seeded, and it comes out as inv:dateDue; inv:date is still expected to be
  // filled.
  EXPECT_EQ(texts(pack, "inv:date"), (std::vector<std::string>{"2001-12-31"}));
  EXPECT_EQ(texts(pack, "inv:dateDue"), (std::vector<std::string>{"2026-04-01"}));
  EXPECT_EQ(texts(pack, "inv:symConst"), (std::vector<std::string>{"0008"}));
  // The split is at the slash, so the prefix and its dash stay with the account number.
  EXPECT_EQ(texts(pack, "typ:accountNo"), (std::vector<std::string>{"19-123456"}));
  EXPECT_EQ(texts(pack, "typ:bankCode"), (std::vector<std::string>{"0800"}));
  EXPECT_EQ(texts(pack, "typ:priceNone"), (std::vector<std::string>{"1.50"}));
  EXPECT_EQ(texts(pack, "typ:priceLow"), (std::vector<std::string>{"2.00"}));
  EXPECT_EQ(texts(pack, "typ:priceHigh"), (std::vector<std::string>{"3.00"}));
  EXPECT_EQ(texts(pack, "typ:priceRound"), (std::vector<std::string>{"0"}));
  EXPECT_TRUE(texts(pack, "inv:invoiceDetail").empty());
  // The book itself is as it was.
  db::Table& dofa = firm.table("dofa");
  // The record pointer is put on the first row, the unpaid invoice, before its amount is read.
  dofa.goTop();
  EXPECT_EQ(dofa.number("castka"), m(100));
  EXPECT_EQ(firm.dialogs.notices.back(), " Vytvořen soubor dofa.XML");
}

TEST_F(BookPack, IssuedInvoicesPastTheCapAreLeftOutAndTold) {
  std::vector<data::SeedRow> rows;
  // None of the 1501 rows has a payment date, so all of them qualify and just one exceeds the cap
  // of 1500.
  for (int i = 0; i < 1501; ++i) rows.push_back({{"vars", std::to_string(1000 + i)}, {"datvy", Date::ymd(2026, 3, 2)}});
  firm.add("odfa", rows);
  // The review callback may be null; the export then runs without one.
  const PackOutcome out = u2expohodafv(firm.s, settings, nullptr);
  EXPECT_EQ(out.written, 1500u);
  const std::vector<PackElement> pack = readPack(out.file);
  EXPECT_EQ(pack.front().attributes.at("id"), "fa002");
  EXPECT_EQ(texts(pack, "typ:numberRequested").size(), 1500u);
  EXPECT_EQ(texts(pack, "inv:dateAccounting").front(), "2026-03-02");
  // As in the address pack, items share one id, here with five digits.
  for (const PackElement& e : pack)
    if (e.name == "dat:dataPackItem") EXPECT_EQ(e.attributes.at("id"), "00001");
  EXPECT_EQ(firm.dialogs.notices.back(), " Vytvořen soubor odfa.XML Nezapsáno faktur: 1");
}

}  // namespace
