// Taking received invoices and templates into the payment order: the
// counter-account splitter, the payer account, the row writers and the
// marks they leave on their sources.
#include "payments/order_items.h"

#include <gtest/gtest.h>

#include "payments/bank_accounts.h"
#include "payments/payment_firm.h"
#include "runtime/dialogs.h"

using namespace obr;
using namespace obr::payments;

namespace {

// An entry with a dash keeps its prefix as typed and pads the number with blanks to ten places.
// Without a dash the last ten digits are the number and the rest is the prefix, padded to six:
// 192000145399 gives "    19" and 2000145399. A Czech IBAN is cut by position into bank, six-digit
// prefix and number, and a prefix of zeros comes back as six blanks.
TEST(CounterAccount, SplitsEveryFormOfAnAccount) {
  struct Case {
    const char* entered;
    const char* prefix;
    const char* number;
    const char* bank;
    const char* error;
  };
  // In 19-123456-789 the second dash stands before three characters, so it is dropped and the
  // number is 123456789. In 19-12-3456 it stands before four, so the entry is refused. A prefix of
  // seven digits and a number of eleven are refused too, each with its own leading digit in the
  // message.
  const Case cases[] = {
      {"19-123456789/0100", "19", " 123456789", "0100", ""},
      {"192000145399/0800", "    19", "2000145399", "0800", ""},
      {"123456/0300", "      ", "    123456", "0300", ""},
      {"CZ6508000000192000145399", "000019", "2000145399", "0800", ""},
      {"CZ6508000000002000145399", "      ", "2000145399", "0800", ""},
      {"123-456/0100", "      ", "    123456", "0100", ""},  // a dash before three characters is dropped
      {"19-123456-789/0100", "19", " 123456789", "0100", ""},
      {"1234567-123456/0100", "", "", "", "1Formalni chyba uctu:1234567-123456/0100"},
      {"19-12-3456/0100", "", "", "", "Formalni chyba uctu:19-12-3456/0100"},
      {"19-12345678901/0100", "", "", "", "3Formalni chyba uctu:19-12345678901/0100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entered);
    // The added blanks imitate a value read from a padded column. They must not shift the split,
    // nor show up in the error text.
    const CounterAccount a = eikontuc(std::string(c.entered) + "   ");
    EXPECT_EQ(a.error, c.error);
    // A refused entry is judged by its message alone, so the empty prefix, number and bank in
    // those table rows are only placeholders.
    if (a.refused()) continue;
    EXPECT_EQ(a.prefix, c.prefix);
    EXPECT_EQ(a.number, c.number);
    EXPECT_EQ(a.bank, c.bank);
  }
}

TEST(OrderTexts, AmountDateAndSymbols) {
  // The amount goes out in hundredths without a decimal point, right-aligned in twelve places: 100
  // becomes 10000 behind seven blanks, and 1234.5 becomes 123450 behind six.
  EXPECT_EQ(orderAmountText(Decimal(100)), "       10000");
  EXPECT_EQ(orderAmountText(*Decimal::parse("1234.5")), "      123450");
  EXPECT_EQ(orderDateText(Date::ymd(2024, 3, 5)), "240305");
  struct Case {
    const char* vars;
    const char* kons;
    const char* spec;
    const char* problem;
  };
  // Empty symbols are allowed. The limits are ten digits for the variable and specific symbols and
  // four for the constant one, and a blank inside a symbol counts as a wrong character.
  const Case cases[] = {
      {"1234567890", "0308", "1234567890", ""},
      {"", "", "", ""},
      {"12A", "", "", "Variabilní symbol smí obsahovat jen číslice, nejvýše 10."},
      {"12345678901", "", "", "Variabilní symbol smí obsahovat jen číslice, nejvýše 10."},
      {"1", "03081", "", "Konstantní symbol smí obsahovat jen číslice, nejvýše 4."},
      {"1", "0308", "12 34", "Specifický symbol smí obsahovat jen číslice, nejvýše 10."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vars);
    EXPECT_EQ(symbolProblem(c.vars, c.kons, c.spec), c.problem);
  }
}

// A firm with one CZK account and one EUR account, an invoice of 100 CZK
// (open in full) and a EUR invoice of 100 EUR at 25 CZK.
class TakingIntoTheOrder : public ::testing::Test {
 protected:
  // The account without umena serves as the CZK one. The first invoice is open for 80 + 20 = 100
  // CZK, the second for 100 EUR × 25 = 2500 CZK. The tests count on this row order, because they
  // reach the EUR rows by skipping one from the top.
  TakingIntoTheOrder() {
    firm.add("bucty", {{{"ubucet", "19-123456789/0100"}, {"ubanka", "Komerční banka"}, {"upoboc", "Praha 1"},
                        {"uvpucet", "190123456789"}, {"uvpbank", "0100"}, {"ico", test::kFirmIco}},
                       {{"ubucet", "2000145399/0800"}, {"ubanka", "Česká spořitelna"}, {"uvpucet", "2000145399"},
                        {"uvpbank", "0800"}, {"umena", "EUR"}, {"ico", test::kFirmIco}}});
    firm.add("dofa", {{{"blok", "20"}, {"porci", 7}, {"predmet", "Nákup materiálu"}, {"castka", 80},
                       {"dandph23", 20}, {"doduc", "19-123456789/0100"}, {"vars", "20120"}, {"kons", "0308"},
                       {"ss", ""}},
                      {{"blok", "21"}, {"porci", 8}, {"predmet", "Licence"}, {"castka", 2500}, {"mena", "EUR"},
                       {"kurz", 25}, {"mencastka", 100}, {"doduc", "CZ6508000000192000145399"},
                       {"bic", "GIBACZPX"}, {"vars", "55"}}});
    firm.table("vprikaz");
    firm.table("hrtipu");
    firm.table("vprikarc");
    firm.table("dofa").goTop();
  }

  db::Table& dofa() { return firm.table("dofa"); }
  db::Table& order() { return firm.table("vprikaz"); }
  void onEuroInvoice() { dofa().goTop(), dofa().skip(1); }
  void onEuroAccount() { firm.table("bucty").goTop(), firm.table("bucty").skip(1); }

  // Takes the current invoice in CZK for the amount.
  TakeOutcome take(Decimal amount) {
    // The proposal has to come first: it fills qcastka with the open amount and would overwrite an
    // amount set earlier.
    eiprespu(s);
    s.values().set("qcastka", amount);
    return eipresp1(s);
  }
  // Queues one message box that is answered with OK, so it must be called before the take that
  // raises it.
  void expectRefusal(const std::string& text) { dialogs.expect(text, Icon::Information, {kOk}, kOk, kOrderTitle); }

  // Must stay declared before the two references below, which are bound to its members while the
  // fixture is being built.
  test::PaymentFirm firm;
  Session& s = firm.s;
  test::ScriptedDialogs& dialogs = firm.dialogs;
};

TEST_F(TakingIntoTheOrder, AnInvoiceTakenInPartsLeavesTheListOnceTheRestIsCovered) {
  EXPECT_EQ(take(40), TakeOutcome::Written);
  // A partial take adds its crowns to castkapcu and leaves pu unset, so the invoice stays open for
  // the remaining 60.
  EXPECT_EQ(dofa().number("castkapcu"), Decimal(40));
  EXPECT_FALSE(dofa().logical("pu"));
  eiprespu(s);
  EXPECT_EQ(s.values().number("qcastka"), Decimal(100));  // proposed again in full

  // The row with every column.
  order().goTop();
  EXPECT_EQ(order().text("nazev"), text::padRight("Nákup materiálu", 30));
  EXPECT_EQ(order().number("castka"), Decimal(40));
  EXPECT_EQ(order().date("dats"), Date::ymd(2024, 3, 5));
  EXPECT_EQ(text::trimRight(order().text("doduc")), "19-123456789/0100");
  EXPECT_EQ(text::trimRight(order().text("vars")), "20120");
  EXPECT_EQ(text::trimRight(order().text("kons")), "0308");
  // The payer's side comes from uvpucet: the last ten digits of 190123456789 are the number, and
  // the 19 before them is filled with zeros to six places. The payee's prefix in ppredpu stays as
  // it was typed.
  EXPECT_EQ(order().text("ppredu"), "000019");
  EXPECT_EQ(text::trimRight(order().text("pciuc")), "0123456789");
  EXPECT_EQ(order().text("pivlbank"), "0100");
  EXPECT_EQ(order().text("pdats"), "240305");
  EXPECT_EQ(order().text("ptypu"), "U");
  EXPECT_EQ(text::trimRight(order().text("ppredpu")), "19");
  EXPECT_EQ(text::trimRight(order().text("puc")), " 123456789");
  EXPECT_EQ(order().text("pindbank"), "0100");
  EXPECT_EQ(order().text("pcst"), "        4000");
  EXPECT_EQ(text::trimRight(order().text("pvar")), "20120");
  EXPECT_EQ(text::trimRight(order().text("pcon")), "0308");
  // The record number of the source invoice, which ties the row to it; the EUR invoice gives 2 in
  // its own test.
  EXPECT_EQ(order().number("gorec"), Decimal(1));
  EXPECT_EQ(order().number("sgorec"), Decimal(1));
  EXPECT_EQ(text::trimRight(order().text("pbanka")), "Komerční banka");
  EXPECT_EQ(text::trimRight(order().text("ppoboc")), "Praha 1");
  // Joined from uvpucet and uvpbank, not taken from ubucet, which holds the same account in the
  // form with a dash.
  EXPECT_EQ(text::trimRight(order().text("pbucet")), "190123456789/0100");
  EXPECT_EQ(order().number("porci"), Decimal(7));
  // A CZK take leaves the currency and IBAN columns blank; the currency take further down fills
  // them.
  EXPECT_EQ(text::trimRight(order().text("mena")), "");
  EXPECT_EQ(text::trimRight(order().text("icofirmy")), test::kFirmIco);
  EXPECT_EQ(text::trimRight(order().text("piban")), "");
  EXPECT_EQ(s.values().text("qbucet"), "190123456789/0100");
  EXPECT_EQ(s.values().text("qmcbanka"), "0100");

  EXPECT_EQ(take(60), TakeOutcome::Written);
  EXPECT_TRUE(dofa().logical("pu"));
  // The take that covers the rest (40 + 60 = 100) sets pu but does not add its amount. Once pu is
  // set, castkapcu is therefore not the total placed on orders.
  EXPECT_EQ(dofa().number("castkapcu"), Decimal(40));
  EXPECT_EQ(order().countVisible(), 2u);
}

// Only 60 is open after the first take, yet 100 is accepted and closes the invoice just as an
// exact 60 would.
TEST_F(TakingIntoTheOrder, ATakeAboveTheRestCoversItAndNothingOrLessIsRefused) {
  ASSERT_EQ(take(40), TakeOutcome::Written);
  EXPECT_EQ(take(100), TakeOutcome::Written);
  EXPECT_TRUE(dofa().logical("pu"));
  EXPECT_EQ(dofa().number("castkapcu"), Decimal(40));

  for (int amount : {0, -5}) {
    expectRefusal("Částka platby musí být větší než nula.");
    EXPECT_EQ(take(amount), TakeOutcome::Refused);
  }
  EXPECT_EQ(order().countVisible(), 2u);
}

TEST_F(TakingIntoTheOrder, RefusalsWriteNothing) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::function<void()> expect;
  };
  db::Table& bucty = firm.table("bucty");
  // Each prepare step spoils one thing after the proposal has been made. The first case leaves
  // uvpbank at 0100, so a bank code alone does not make a payer account. The last case queues no
  // dialog, because a malformed counter-account is reported as a status text instead.
  const Case cases[] = {
      {"no payer account",
       [&] {
         bucty.set("uvpucet", "");
         bucty.set("ubucet", "");
       },
       [&] { dialogs.expect(kNoAccount, Icon::Information, {kOk}, kOk, kNoAccountTitle); }},
      {"a bank code of three digits",
       [&] {
         bucty.set("uvpucet", "");
         bucty.set("ubucet", "19-123456789/010");
       },
       [&] { dialogs.expect(kNoAccount, Icon::Information, {kOk}, kOk, kNoAccountTitle); }},
      {"a letter in the variable symbol", [&] { s.values().set("qvars", std::string("12A")); },
       [&] { expectRefusal("Variabilní symbol smí obsahovat jen číslice, nejvýše 10."); }},
      {"a CZK take from a EUR account", [&] { onEuroAccount(); },
       [&] { expectRefusal("Platbu v Kč nelze zadat z účtu v měně EUR."); }},
      {"a counter-account with a long prefix", [&] { s.values().set("qdoduc", std::string("1234567-123456/0100")); },
       [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The EUR case moves the account cursor, so every case starts again from the CZK account.
    bucty.goTop();
    // A fresh proposal replaces the values the previous case spoiled, and it has to run before
    // prepare or it would undo the new change.
    eiprespu(s);
    c.prepare();
    c.expect();
    EXPECT_EQ(eipresp1(s), TakeOutcome::Refused);
    // The account edits were never committed; dropping them here keeps them out of the next case.
    bucty.revert();
    EXPECT_TRUE(dialogs.done());
  }
  // Exactly one status over all the cases: the other refusals must speak through dialogs only.
  EXPECT_EQ(dialogs.statuses, std::vector<std::string>{"1Formalni chyba uctu:1234567-123456/0100"});
  EXPECT_EQ(order().countVisible(), 0u);
  // Counting rows would not reveal a row begun and left pending, so unsaved changes are checked as
  // well, here and on the invoice.
  EXPECT_FALSE(order().hasChanges());
  EXPECT_EQ(dofa().number("castkapcu"), Decimal(0));
  EXPECT_FALSE(dofa().hasChanges());
}

TEST_F(TakingIntoTheOrder, APaymentTheBankHasAlreadyIsTakenOnlyOnYes) {
  // The sent payment agrees with the coming take in amount text, variable symbol, counter-account
  // and date, and its date is the one quoted in the question.
  firm.add("vprikarc", {{{"pcst", "       10000"}, {"pvar", "20120"}, {"doduc", "19-123456789/0100"},
                         {"dats", Date::ymd(2024, 3, 5)}}});
  const std::string question = "Takový příkaz na účet 19-123456789/0100 již byl 05.03.2024 pokračovat ?";
  dialogs.expect(question, Icon::Question, {kYes, kNo, kCancel}, kNo);
  EXPECT_EQ(take(100), TakeOutcome::Declined);
  // Closing the box without choosing a button has to count as No.
  dialogs.expectClosed(question, Icon::Question, {kYes, kNo, kCancel});
  EXPECT_EQ(take(100), TakeOutcome::Declined);
  EXPECT_EQ(order().countVisible(), 0u);
  EXPECT_FALSE(dofa().logical("pu"));
  EXPECT_FALSE(dofa().hasChanges());

  // No question is queued here: 99 gives a different amount text from the stored 10000.
  EXPECT_EQ(take(99), TakeOutcome::Written);  // another amount is another payment
  dialogs.expect(question, Icon::Question, {kYes, kNo, kCancel}, kYes);
  EXPECT_EQ(take(100), TakeOutcome::Written);
  EXPECT_EQ(order().countVisible(), 2u);
}

// A template row keeps gorec, sgorec and porci at zero although the session's qgorec is 1, so it
// cannot be taken for a row that points to invoice 1. The template itself gets its mark in
// rezerva, and that mark is already stored when the take returns.
TEST_F(TakingIntoTheOrder, ATemplateIsMarkedAndPointsNowhere) {
  firm.add("hrtipu", {{{"nazev", "Nájem"}, {"castka", 15000}, {"doduc", "123456/0300"}, {"vars", "2024"}}});
  firm.table("hrtipu").goTop();
  eipresps(s);
  EXPECT_EQ(s.values().number("qgorec"), Decimal(1));
  EXPECT_EQ(eipresp1(s), TakeOutcome::Written);
  order().goTop();
  EXPECT_EQ(order().number("gorec"), Decimal(0));
  EXPECT_EQ(order().number("sgorec"), Decimal(0));
  EXPECT_EQ(order().number("porci"), Decimal(0));
  EXPECT_EQ(order().text("pcst"), "     1500000");
  EXPECT_EQ(firm.table("hrtipu").text("rezerva"), text::padRight("P ", 10));
  EXPECT_FALSE(firm.table("hrtipu").hasChanges());
  EXPECT_EQ(dofa().number("castkapcu"), Decimal(0));
}

TEST_F(TakingIntoTheOrder, ACurrencyTakeNeedsAnAccountInTheCurrencyAndAddsCrownsToThePlacedAmount) {
  onEuroInvoice();
  eiprespu2(s);
  EXPECT_EQ(s.values().number("qcastka"), Decimal(100));
  EXPECT_EQ(s.values().text("qswift"), "GIBACZPX");
  expectRefusal("Faktura je v měně EUR, zvolte účet v této měně.");
  EXPECT_EQ(eipresp2(s), TakeOutcome::Refused);  // from the CZK account
  EXPECT_EQ(order().countVisible(), 0u);

  // Only the account changes; the values proposed before the refusal are still in the session and
  // are used again.
  onEuroAccount();
  s.values().set("qcastka", 40);
  EXPECT_EQ(eipresp2(s), TakeOutcome::Written);
  // The placed amount is kept in crowns even for a currency take: 40 EUR × 25 = 1000.
  EXPECT_EQ(dofa().number("castkapcu"), Decimal(1000));
  EXPECT_FALSE(dofa().logical("pu"));
  order().goTop();
  EXPECT_EQ(order().number("castka"), Decimal(40));
  EXPECT_EQ(text::trimRight(order().text("mena")), "EUR");
  EXPECT_EQ(text::trimRight(order().text("piban")), "CZ6508000000192000145399");
  EXPECT_EQ(text::trimRight(order().text("pbic")), "GIBACZPX");
  // A prefix cut from an IBAN keeps its leading zeros, unlike the 19 typed with a dash.
  EXPECT_EQ(order().text("ppredpu"), "000019");
  EXPECT_EQ(order().number("gorec"), Decimal(2));

  // The rest is 100 − 1000 / 25 = 60 EUR.
  eiprespu2(s);
  s.values().set("qcastka", 60);
  EXPECT_EQ(eipresp2(s), TakeOutcome::Written);
  EXPECT_TRUE(dofa().logical("pu"));
  EXPECT_EQ(dofa().number("castkapcu"), Decimal(1000));

  // No currency take without a rate.
  dofa().set("kurz", 0);
  ASSERT_TRUE(dofa().commit());
  eiprespu2(s);
  expectRefusal("Faktura nemá kurz, platbu v měně nelze zadat.");
  EXPECT_EQ(eipresp2(s), TakeOutcome::Refused);
}

// The bank name is found through the supplier number: dodal 4 on the invoice matches dodavatel 4
// in adresys, whose penustav goes into prijbank.
TEST_F(TakingIntoTheOrder, ThePayeesBankGoesWithACurrencyRowOfOneInstallation) {
  s.values().set("qmain", kCustomerKruv);
  firm.add("adresys", {{{"dodavatel", 4}, {"penustav", "Raiffeisenbank"}}});
  onEuroInvoice();
  dofa().set("dodal", 4);
  ASSERT_TRUE(dofa().commit());
  onEuroAccount();
  eiprespu2(s);
  EXPECT_EQ(eipresp2(s), TakeOutcome::Written);
  order().goTop();
  EXPECT_EQ(text::trimRight(order().text("prijbank")), "Raiffeisenbank");
}

TEST_F(TakingIntoTheOrder, AMarkThatCannotBeStoredStoresNoRowEither) {
  // Another user changes the invoice after this program read it.
  db::Table& other = s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.firm()), "dofa2");
  other.goTop();
  (void)dofa().number("castkapcu");
  other.set("castkapcu", 5);
  ASSERT_TRUE(other.commit());
  s.data().select("dofa");
  eiprespu(s);
  dialogs.expect("Příkaz k úhradě nelze uložit: Věta 1 byla mezitím změněna jiným uživatelem", Icon::Information,
                 {kOk}, kOk, kOrderTitle);
  // Failed means that storing went wrong, as opposed to Refused for bad input and Declined for a
  // No.
  EXPECT_EQ(eipresp1(s), TakeOutcome::Failed);
  // The order row and the mark on the invoice are stored together or not at all; a row without its
  // mark would let the invoice be paid twice.
  EXPECT_EQ(order().countVisible(), 0u);
  EXPECT_FALSE(order().hasChanges());
  // Rereads the stored state, to show that the other user's 5 was not overwritten and pu was not
  // set.
  other.refresh();
  other.goTop();
  EXPECT_EQ(other.number("castkapcu"), Decimal(5));
  EXPECT_FALSE(other.logical("pu"));
}

// A row with a blank icofirmy counts as the firm's own; only a different number in it makes the
// row foreign.
TEST(OrderRows, BelongToTheFirmThatWroteThem) {
  test::PaymentFirm firm;
  firm.add("vprikaz", {{{"icofirmy", test::kFirmIco}}, {{"icofirmy", "87654321"}}, {{"nazev", "starší"}}});
  db::Table& t = firm.table("vprikaz");
  std::vector<bool> ours;
  t.scan([&](db::Table& r) { ours.push_back(orderRowOfFirm(r, test::kFirmIco)); });
  EXPECT_EQ(ours, (std::vector<bool>{true, false, true}));
}

}  // namespace
