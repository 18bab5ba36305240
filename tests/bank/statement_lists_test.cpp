// The invoice lists of the statement screen and the hand-off to a line:
// which invoices are listed for a block and centre, the amounts the lists
// show, and the texts and amounts handed to the line forms.
#include "bank/statement_lists.h"

#include <gtest/gtest.h>

#include "bank/bank_firm.h"

using namespace obr;
using namespace obr::bank;
using test::money;

namespace {

std::vector<std::string> listed(db::Table& t) {
  std::vector<std::string> out;
  for (bool ok = t.goTop(); ok; ok = t.skip(1))
    out.push_back(std::string(text::trim(t.text("blok"))) + "/" + t.number("porci").format(0, false));
  return out;
}

TEST(StatementLists, UnpaidInvoicesOfTheChosenBlockAndCentre) {
  test::BankFirm f;
  f.addInvoice("dofa", {.block = "1", .number = 1});
  f.addInvoice("dofa", {.block = "1", .number = 2, .paid = money(50000)});                          // partly paid
  f.addInvoice("dofa", {.block = "1", .number = 3, .paid = money(121000), .paidOn = Date::ymd(2024, 3, 1)});
  f.addInvoice("dofa", {.block = "1", .number = 4, .zpupla = "H"});                                 // cash document
  f.addInvoice("dofa", {.block = "10", .number = 5, .centre = "20"});
  f.addInvoice("dofa", {.block = "12", .number = 6});
  f.addInvoice("dofa", {.block = "2", .number = 7});
  f.addInvoice("dofa", {.block = "U", .number = 8});
  f.addInvoice("dofa", {.block = "M", .number = 9, .centre = "2"});
  db::Table& dofa = f.table("dofa");
  SharedValues& v = f.s.values();

  applyListFilter(v, dofa, Book::Received, nullptr);
  EXPECT_EQ(listed(dofa), (std::vector<std::string>{"1/1", "1/2", "10/5", "12/6", "2/7", "U/8", "M/9"}));
  EXPECT_EQ(choiceControls(v).blockTicked, false);

  v.set("qblok", std::string("1 "));
  applyListFilter(v, dofa, Book::Received, nullptr);
  EXPECT_EQ(listed(dofa), (std::vector<std::string>{"1/1", "1/2", "10/5", "12/6"}));
  EXPECT_EQ(v.text("qblstrfil"), "VYPISP1|");
  EXPECT_TRUE(choiceControls(v).blockTicked);

  // A centre as the centre list gives it (the stored code): that centre only.
  v.set("qstre", std::string("20  "));
  applyListFilter(v, dofa, Book::Received, nullptr);
  EXPECT_EQ(listed(dofa), (std::vector<std::string>{"10/5"}));
  EXPECT_TRUE(choiceControls(v).centreTicked);

  // The values are bound: changing them changes nothing until applied again.
  v.set("qblok", std::string(""));
  v.set("qstre", std::string(""));
  EXPECT_EQ(listed(dofa), (std::vector<std::string>{"10/5"}));

  // A search narrows the list; applied without it the list is whole again.
  const int fNumber = dofa.field("porci");
  applyListFilter(v, dofa, Book::Received, [fNumber](const db::Row& r) { return r.number(fNumber) > Decimal(5); });
  EXPECT_EQ(listed(dofa), (std::vector<std::string>{"12/6", "2/7", "U/8", "M/9"}));
  EXPECT_EQ(v.text("qblstrfil"), "VYPISP|+H");
  applyListFilter(v, dofa, Book::Received, nullptr);
  EXPECT_EQ(listed(dofa).size(), 7u);
}

TEST(StatementLists, AmountsOfTheLists) {
  test::BankFirm f;
  f.addInvoice("dofa", {.base23 = money(100000), .vat23 = money(21000), .duty = money(10000), .rounding = money(40),
                        .paid = money(50000), .foreign = money(4000)});
  db::Table& dofa = f.table("dofa");
  const BookFields rf(dofa.structure(), Book::Received);
  EXPECT_EQ(bandSum(dofa.row(), rf), money(121000));
  EXPECT_EQ(invoiceVat(dofa.row(), rf), money(21000));
  EXPECT_EQ(invoiceTotal(dofa.row(), rf), money(131040));
  EXPECT_EQ(invoiceRest(dofa.row(), rf), money(81040));
  EXPECT_EQ(foreignRest(dofa.row(), rf), money(4000));
  // Paid in full: nothing left, also in the currency.
  dofa.set("datzapl", Date::ymd(2024, 3, 1));
  EXPECT_EQ(invoiceRest(dofa.row(), rf), Decimal());
  EXPECT_EQ(foreignRest(dofa.row(), rf), Decimal());
  dofa.revert();

  f.addInvoice("odfa", {.base23 = money(100000), .vat23 = money(21000), .paid = money(150000)});
  db::Table& odfa = f.table("odfa");
  const BookFields of(odfa.structure(), Book::Issued);
  EXPECT_EQ(invoiceTotal(odfa.row(), of), money(121000));
  EXPECT_EQ(invoiceRest(odfa.row(), of), money(-29000));  // an over-payment stays listed
}

TEST(StatementLists, HandOffTextsAndProposals) {
  test::BankFirm f;
  f.addInvoice("dofa", {.block = "1", .number = 15, .base23 = money(100000), .vat23 = money(21000),
                        .duty = money(10000), .rounding = money(40)});
  f.addInvoice("dofa", {.block = "2", .number = 15});
  f.addInvoice("odfa", {.block = "1", .number = 15, .paid = money(21000)});
  f.addInvoice("odfa", {.block = "2", .number = 15});
  db::Table& dofa = f.table("dofa");
  db::Table& odfa = f.table("odfa");

  struct Case {
    db::Table* book;
    Book which;
    std::int64_t row;
    Payment payment;
    std::string text;
    Decimal amount;
  } cases[] = {
      {&dofa, Book::Received, 1, Payment::Czk, "FD15-Nákup", money(121040)},        // rounding in, duty out
      {&dofa, Book::Received, 1, Payment::Currency, "FD15 - Nákup", money(131000)}, // duty in, rounding out
      {&dofa, Book::Received, 2, Payment::Czk, "DZ15-Nákup", money(121000)},
      {&odfa, Book::Issued, 1, Payment::Czk, "FO15-Nákup", money(100000)},
      {&odfa, Book::Issued, 2, Payment::Currency, "OZ15 - Nákup", money(121000)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.book->go(c.row));
    const HandOff h = invoiceHandOff(*c.book, c.which, c.payment);
    EXPECT_EQ(h.text, c.text);
    EXPECT_EQ(h.amount, c.amount) << c.text;
    EXPECT_EQ(h.number, 15);
    EXPECT_EQ(h.purpose, c.which == Book::Received ? Purpose::Received : Purpose::Issued);
  }

  // Published: the kind kept when set, "VU  " when empty; a number that is no text becomes blank text.
  SharedValues& v = f.s.values();
  dofa.go(1);
  v.set("qdruhdokl", std::string("VUB "));
  v.set("qcisdokl", 12);
  v.set("qblok", std::string(" "));
  publishHandOff(v, invoiceHandOff(dofa, Book::Received, Payment::Czk), Payment::Czk);
  EXPECT_EQ(v.text("qpopis"), "FD15-Nákup");
  EXPECT_EQ(v.number("qmauhr"), money(121040));
  EXPECT_EQ(text::trim(v.text("qvazkli")), "K115");
  EXPECT_EQ(v.text("qdruhdokl"), "VUB ");
  EXPECT_TRUE(v.get("qcisdokl").isText());
  EXPECT_EQ(text::trim(v.text("qblok")), "1");
  // "Platba i záloh" keeps a kind only when it begins with "V".
  v.set("qdruhdokl", std::string("ID  "));
  publishHandOff(v, invoiceHandOff(odfa, Book::Issued, Payment::WithAdvance), Payment::WithAdvance);
  EXPECT_EQ(v.text("qdruhdokl"), "VU  ");
  v.set("qdruhdokl", std::string(""));
  publishHandOff(v, invoiceHandOff(odfa, Book::Issued, Payment::Czk), Payment::Czk);
  EXPECT_EQ(v.text("qdruhdokl"), "VU  ");

  // Another payment: no invoice, an empty text unless the journal's text is kept.
  db::Table& denik = f.table("denik");
  f.add("denik", {{{"popis", "FD15-Nákup"}, {"castka", money(100)}}});
  denik.goTop();
  HandOff other = otherHandOff(v, denik);
  EXPECT_EQ(other.purpose, Purpose::Other);
  EXPECT_EQ(other.text, std::string(30, ' '));
  v.set("textucel", 1);
  other = otherHandOff(v, denik);
  EXPECT_EQ(text::trim(other.text), "FD15-Nákup");
  EXPECT_EQ(other.purpose, Purpose::Other);  // the text alone pays no invoice
  publishHandOff(v, other, Payment::Czk);
  EXPECT_EQ(v.text("qvazkli"), std::string(15, ' '));
  EXPECT_EQ(v.text("qblok"), "  ");
  EXPECT_EQ(v.number("qmauhr"), Decimal());
}

}  // namespace
