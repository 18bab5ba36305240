// What the earlier statement screen hands over and which line form each
// payment opens, as tables.

#include "earlier/bank/statement_routes.h"

#include <gtest/gtest.h>

#include "bank/bank_firm.h"
#include "bank/currency_line.h"
#include "bank/statement_line.h"
#include "earlier/bank/czk_line.h"

using namespace obr;
using namespace obr::earlier::bank;
using test::money;

namespace {

// Four rules of the earlier bank statement are checked as plain functions, with no screen opened.
// The form, the document kind and the sequence rule depend on the arguments alone, so their tests
// walk tables of literal cases. The hand-off of text and amount is read from the row a table
// stands on, so that test first stores invoices in a test firm and moves the cursor before
// calling.
TEST(EarlierStatementRoutes, TheLineFormOfEachPayment) {
  using L = LineFormName;
  using A = InvoiceAction;
  struct Case {
    Book which;
    A action;
    bool czk, advance;
    int qmain;
    L form;
  };
  // The same flags route differently by installation: a received invoice with `czk` false goes to
  // Currency at dravoten but to Czk at 0. For WithAdvance the advance flag comes before the
  // currency: at 440 a foreign invoice opens Advance with the flag and Czk without it, while 433
  // sends the latter to Currency. DueClick opens Czk even with `czk` false and `advance` true.
  const Case cases[] = {
      {Book::Received, A::Czk, true, false, obr::bank::kCustomerDravoten, L::Czk},
      {Book::Received, A::Czk, false, false, obr::bank::kCustomerDravoten, L::Currency},
      {Book::Received, A::Czk, false, false, 0, L::Czk},
      {Book::Received, A::Currency, true, false, 0, L::Currency},
      {Book::Issued, A::Czk, false, false, kCustomer440, L::Currency},
      {Book::Issued, A::WithAdvance, false, true, kCustomer440, L::Advance},
      {Book::Issued, A::WithAdvance, false, false, kCustomer440, L::Czk},
      {Book::Issued, A::WithAdvance, false, false, kCustomer433, L::Currency},
      {Book::Issued, A::WithAdvance, true, true, obr::bank::kCustomerLomdar, L::Advance},
      {Book::Issued, A::WithAdvance, true, false, 0, L::Czk},
      {Book::Issued, A::DueClick, false, true, obr::bank::kCustomerDravoten, L::Czk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.which) << "/" << int(c.action) << " czk " << c.czk << " adv "
                                    << c.advance << " customer " << c.qmain);
    EXPECT_EQ(routeInvoicePayment(c.which, c.action, c.czk, c.advance, c.qmain), c.form);
  }
}

TEST(EarlierStatementRoutes, TheDocumentKindOfEachPayment) {
  struct Case {
    const char* inForce;
    Book which;
    InvoiceAction action;
    const char* kind;
  };
  // "ID" survives for a received Czk payment and gives way to VU in the other cases that start
  // from it. "VUB" is kept for an issued Currency or WithAdvance payment but not for DueClick. The
  // expected blanks differ too: "VU  " for Czk and WithAdvance, "VU" for Currency and DueClick.
  const Case cases[] = {
      {"ID  ", Book::Received, InvoiceAction::Czk, "ID  "},      {"    ", Book::Received, InvoiceAction::Czk, "VU  "},
      {"VUB ", Book::Received, InvoiceAction::Currency, "VU"},   {"VUB ", Book::Issued, InvoiceAction::Currency, "VUB "},
      {"ID  ", Book::Issued, InvoiceAction::Currency, "VU"},     {"ID  ", Book::Issued, InvoiceAction::WithAdvance, "VU  "},
      {"VUB ", Book::Issued, InvoiceAction::WithAdvance, "VUB "}, {"VUB ", Book::Issued, InvoiceAction::DueClick, "VU"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inForce);
    EXPECT_EQ(earlierKind(c.inForce, c.which, c.action), c.kind);
  }
}

TEST(EarlierStatementRoutes, TheHandOffsTextAndAmount) {
  test::BankFirm f;
  // The received amount is 100000 + 21000 + 10000 + 40 - 20000 = 111040; the currency hand-off
  // drops the 40.
  f.addInvoice("dofa", {.block = "1", .number = 15, .base23 = money(100000), .vat23 = money(21000),
                        .duty = money(10000), .rounding = money(40), .paid = money(20000)});
  f.addInvoice("dofa", {.block = "21", .number = 15});
  f.addInvoice("odfa", {.block = "1", .number = 15, .paid = money(1000)});
  db::Table& dofa = f.table("dofa");
  dofa.goTop();
  obr::bank::HandOff h = earlierHandOff(dofa, Book::Received, InvoiceAction::Czk);
  EXPECT_EQ(h.text, "FD15-Nákup");
  EXPECT_EQ(h.amount, money(111040));  // bands, duty and rounding less what is paid
  h = earlierHandOff(dofa, Book::Received, InvoiceAction::Currency);
  EXPECT_EQ(h.text, "FD15-Nákup");
  EXPECT_EQ(h.amount, money(111000));  // without the rounding
  // The last row has number 15 as well, so the change from FD to DZ comes from its block, 21.
  dofa.goBottom();
  EXPECT_EQ(earlierHandOff(dofa, Book::Received, InvoiceAction::Czk).text, "DZ15-Nákup");
  db::Table& odfa = f.table("odfa");
  odfa.goTop();
  h = earlierHandOff(odfa, Book::Issued, InvoiceAction::WithAdvance);
  EXPECT_EQ(h.text, "FO15-Nákup");
  EXPECT_EQ(h.amount, money(120000));
}

// The page of other payments: the maker's installation (99) and lomdar (91)
// keep the kind and number a sequence began with; 433 is another
// installation, whose lines carry on from the line saved before.
TEST(EarlierStatementRoutes, TheInstallationsThatKeepTheSequence) {
  struct Case {
    int qmain;
    bool keeps;
  };
  const Case cases[] = {{99, true}, {91, true}, {433, false}, {316, false}, {440, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qmain);
    EXPECT_EQ(keepsSequence(c.qmain), c.keeps);
  }
  EXPECT_EQ(kCustomerVorn, 99);
  // 433 is still one of the installations whose foreign invoices go to the currency line.
  EXPECT_EQ(routeInvoicePayment(Book::Received, InvoiceAction::Czk, false, false, 433), LineFormName::Currency);
  // Routing and sequence keeping are independent: 99 keeps the sequence yet opens Czk here, 433 is
  // the reverse.
  EXPECT_EQ(routeInvoicePayment(Book::Received, InvoiceAction::Czk, false, false, 99), LineFormName::Czk);
}

}  // namespace
