// Carrying invoices into the new year's books.

#include "transfer/carry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transfer_folders.h"

namespace obr::transfer {
namespace {

using test::Rows;
using test::TransferFolders;

// An empty paid date, the default, makes the invoice unpaid. The tax is 21 % of the base, so a
// base of 100 gives 21 and a total of 121. The date lies in the old year, which lets the tests
// tell whether carrying cleared it.
data::SeedRow invoice(const std::string& key, const std::string& block, int porci, Decimal base,
                      Date paid = Date(), const std::string& kind = "U") {
  return {{"zpupla", kind},      {"blok", block}, {"porci", porci},         {"vazkli", key},
          {"castka23", base},    {"dandph23", base * Decimal(21) / Decimal(100)},
          {"datum", Date::ymd(2023, 11, 30)}, {"datzapl", paid}};
}

std::vector<std::string> keys(const Rows& rows) {
  std::vector<std::string> k;
  // Trimming takes off the padding of the fixed-width field; it also hides a leading space in a
  // key, so " C1" is listed as C1.
  for (const auto& r : rows) k.push_back(std::string(text::trim(r.at("vazkli").text())));
  return k;
}

TEST(CarryUnpaid, RunTwiceCarriesEachUnpaidInvoiceOnce) {
  TransferFolders f;
  f.add(f.previous, "odfa",
        {invoice("K1", "1", 1, Decimal(100)), invoice("K2", "1", 2, Decimal(200), Date::ymd(2023, 12, 10))});
  // One call handles both books, issued and received. K2 has a paid date and is left behind.
  carryUnpaidSimplified(f.s, f.previous, f.next);
  EXPECT_EQ(keys(f.rows(f.next, "odfa")), (std::vector<std::string>{"K1"}));

  // After the first run K1 is paid in the old book and K3 is a new unpaid one:
  // K1 stays once, K3 comes, the paid K2 never does.
  f.update(f.previous, "odfa", 1, {{"datzapl", Date::ymd(2024, 1, 5)}});
  f.add(f.previous, "odfa", {invoice("K3", "1", 3, Decimal(300))});
  carryUnpaidSimplified(f.s, f.previous, f.next);
  EXPECT_EQ(keys(f.rows(f.next, "odfa")), (std::vector<std::string>{"K1", "K3"}));
  // The messages of both runs add up: issued, then received, twice over. The one for received
  // invoices comes although that book is empty here.
  EXPECT_EQ(f.dialogs.statuses, (std::vector<std::string>{"Čekejte prosím, převádím soubor vystavených faktur  ....",
                                                          "Čekejte prosím, převádím soubor přijatých faktur  ....",
                                                          "Čekejte prosím, převádím soubor vystavených faktur  ....",
                                                          "Čekejte prosím, převádím soubor přijatých faktur  ...."}));
}

TEST(CarryUnpaid, CarriedRowsGetTheirBlockAnEmptyVatDateAndKeepWhatWasPaid) {
  TransferFolders f;
  // The row of block 2 is added first, so it is record 0 in the new book and the row of block 1 is
  // record 1.
  data::SeedRow foreign = invoice("I2", "2", 1, Decimal(100));
  data::SeedRow domestic = invoice("I1", "1", 2, Decimal(100));
  // A part payment without a paid date: the invoice still counts as unpaid and must bring the 50
  // along.
  domestic["jizuhr"] = Decimal(50);
  domestic["porcifa"] = 123456;
  f.add(f.previous, "odfa", {foreign, domestic});
  f.add(f.previous, "dofa", {invoice("R2", "2", 1, Decimal(100))});
  carryUnpaidSimplified(f.s, f.previous, f.next);

  const Rows issued = f.rows(f.next, "odfa");
  ASSERT_EQ(issued.size(), 2u);
  EXPECT_EQ(text::trim(issued[0].at("blok").text()), "2");
  // Among issued invoices block 1 turns into M while block 2 stays as it was. Received ones go to
  // M even from block 2, as the last part of the test shows.
  EXPECT_EQ(text::trim(issued[1].at("blok").text()), "M");
  EXPECT_EQ(issued[1].at("jizuhr").number(), Decimal(50));
  // The number is cleared in the carried row only; the next line checks that the old book keeps
  // 123456.
  EXPECT_EQ(issued[1].at("porcifa").number(), Decimal(0));
  EXPECT_EQ(f.rows(f.previous, "odfa")[1].at("porcifa").number(), Decimal(123456));
  const Rows received = f.rows(f.next, "dofa");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(text::trim(received[0].at("blok").text()), "M");
  for (const Rows* rows : {&issued, &received})
    for (const auto& r : *rows) EXPECT_TRUE(r.at("datum").date().isEmpty());
}

TEST(CarryUnpaid, WhatCountsAsCarriedBefore) {
  TransferFolders f;
  f.add(f.previous, "dofa",
        {invoice("C1", "1", 1, Decimal(100)), invoice("H1", "1", 2, Decimal(100)), invoice("", "1", 3, Decimal(70))});
  // The new year already holds C1 with its amount corrected since, H1 only as
  // a cash document, and the row without a link key with its total unchanged.
  f.add(f.next, "dofa",
        {invoice(" C1", "M", 1, Decimal(90)), invoice("H1", "M", 2, Decimal(100), Date(), "H"),
         invoice("", "M", 3, Decimal(70))});
  carryUnpaid(f.s, Book::Received, f.previous, f.next);
  // Only the last H1 is new. C1 is known by its key despite the leading space and the changed
  // amount, the row without a key by its equal total of 70, but a cash document with the same key
  // does not count as the carried invoice.
  EXPECT_EQ(keys(f.rows(f.next, "dofa")), (std::vector<std::string>{"C1", "H1", "", "H1"}));
}

TEST(CarryAsked, QuestionsDecideEmptyingCarryingAndBlocks) {
  TransferFolders f;
  f.add(f.previous, "odfa",
        {invoice("P1", "1", 1, Decimal(100), Date::ymd(2023, 12, 1)), invoice("U1", "1", 2, Decimal(100))});
  f.add(f.previous, "dofa", {invoice("R1", "1", 1, Decimal(100))});
  // One row in each new book, so that it shows which of them was emptied: OLD has to go and KEEP
  // has to stay.
  f.add(f.next, "odfa", {invoice("OLD", "1", 9, Decimal(5))});
  f.add(f.next, "dofa", {invoice("KEEP", "1", 9, Decimal(5))});
  const std::vector<std::string> ync{kYes, kNo, kCancel};
  // The script follows the order of the questions, and its last argument is the answer given.
  // Refusing to carry the received invoices means that no question about block M follows for them.
  f.dialogs.expect("Mám vynulovat nové vystavené faktury?", Icon::Question, ync, kYes)
      .expect("Mám převádět vystavené faktury?", Icon::Question, ync, kYes)
      .expect("Mám zapsat nezaplacené vystavené tuzemské do bloku M ?", Icon::Question, ync, kNo)
      .expect("Mám vynulovat nové přijaté faktury?", Icon::Question, ync, kNo)
      .expect("Mám převádět přijaté faktury?", Icon::Question, ync, kNo);
  // With true only unpaid invoices are carried, so the paid P1 stays behind. U1 keeps block 1
  // because block M was refused, but its date is emptied all the same.
  carryInvoicesAsked(f.s, f.previous, f.next, true);

  const Rows issued = f.rows(f.next, "odfa");
  EXPECT_EQ(keys(issued), (std::vector<std::string>{"U1"}));
  EXPECT_EQ(text::trim(issued[0].at("blok").text()), "1");
  EXPECT_TRUE(issued[0].at("datum").date().isEmpty());
  EXPECT_EQ(keys(f.rows(f.next, "dofa")), (std::vector<std::string>{"KEEP"}));
  // The second message comes even though the received book is neither emptied nor carried.
  EXPECT_EQ(f.dialogs.statuses, (std::vector<std::string>{"Čekej prosím, načítám soubor ODFA  ....",
                                                          "Čekej prosím, načítám soubor DOFA  ...."}));
}

TEST(CarryAsked, AllInvoicesAreCopiedUnchanged) {
  TransferFolders f;
  data::SeedRow paid = invoice("P1", "1", 1, Decimal(100), Date::ymd(2023, 12, 1));
  paid["porcifa"] = 123456;
  f.add(f.previous, "odfa", {paid, invoice("U1", "2", 2, Decimal(100))});
  const std::vector<std::string> ync{kYes, kNo, kCancel};
  f.dialogs.expect("Mám vynulovat nové vystavené faktury?", Icon::Question, ync, kNo)
      .expect("Mám převádět vystavené faktury?", Icon::Question, ync, kYes)
      .expect("Mám vynulovat nové přijaté faktury?", Icon::Question, ync, kNo)
      .expect("Mám převádět přijaté faktury?", Icon::Question, ync, kYes);
  // With false the paid invoice goes across too, and the question about block M is not asked.
  carryInvoicesAsked(f.s, f.previous, f.next, false);

  const Rows issued = f.rows(f.next, "odfa");
  ASSERT_EQ(issued.size(), 2u);
  EXPECT_EQ(issued[0].at("datzapl").date(), Date::ymd(2023, 12, 1));
  // The date, the paid date and the number arrive as they were, unlike in the carrying of unpaid
  // invoices, which empties the date and the number.
  EXPECT_EQ(issued[0].at("datum").date(), Date::ymd(2023, 11, 30));
  EXPECT_EQ(issued[0].at("porcifa").number(), Decimal(123456));
  EXPECT_EQ(text::trim(issued[1].at("blok").text()), "2");
}

TEST(CarryDocuments, OnlyDocumentsOfNewInvoicesWithAPairedNumber) {
  TransferFolders f;
  data::SeedRow paired = invoice("A1", "1", 1, Decimal(100));
  // A1 is the only invoice in the new book with a number here; A2 is there without one, and A3 of
  // the document lines is not there at all.
  paired["porcifa"] = 7;
  f.add(f.next, "odfa", {paired, invoice("A2", "1", 2, Decimal(100))});
  f.add(f.previous, "faktury", {{{"vazkli", "A1"}, {"cisfak", "2023001"}}, {{"vazkli", "A2"}, {"cisfak", "2023002"}}});
  f.add(f.previous, "faktury2", {{{"vazkli", "A1"}, {"text", "Zboží"}}, {{"vazkli", "A3"}, {"text", "Jiné"}}});
  // The choice rests on the invoices already in the new book, so they must be carried before their
  // documents. A2 drops out for want of a number and A3 for want of an invoice.
  carryInvoiceDocuments(f.s, f.previous, f.next);
  EXPECT_EQ(keys(f.rows(f.next, "faktury")), (std::vector<std::string>{"A1"}));
  const Rows lines = f.rows(f.next, "faktury2");
  ASSERT_EQ(keys(lines), (std::vector<std::string>{"A1"}));
  EXPECT_EQ(text::trim(lines[0].at("text").text()), "Zboží");
}

}  // namespace
}  // namespace obr::transfer
