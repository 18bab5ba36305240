// The conditions form's effects on the shared values.

#include "ledger/conditions_rules.h"

#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "data/catalogue.h"
#include "runtime/db/workspace.h"
#include "runtime/print_rules.h"
#include "runtime/text.h"

namespace obr::ledger {
namespace {

// Checks how the selection-conditions form reads and changes one SharedValues object: the layout
// worked out for a book and customer, the caption and texts in two languages, the values written
// when a list or a partner field is left, and the reset on return. Every test builds its own
// SharedValues, so state carries over only within a test, where later expectations rest on earlier
// calls. The last test also creates tables in a temporary directory, for the partner look-up and
// the invoice dates.
TEST(ConditionsRules, LayoutByBookCustomerAndParameters) {
  SharedValues v;
  ConditionsLayout l = conditionsLayout(v, Book::Issued, 3);
  EXPECT_FALSE(l.withoutOrders);
  EXPECT_TRUE(l.job);
  EXPECT_FALSE(l.unrealised);
  EXPECT_FALSE(l.asAt);
  EXPECT_FALSE(conditionsLayout(v, Book::Issued, 4).job);
  EXPECT_FALSE(conditionsLayout(v, Book::Received, 3).job);
  EXPECT_TRUE(conditionsLayout(v, Book::Received, 3).withoutOrders);
  EXPECT_EQ(conditionsLayout(v, Book::Received, kCustomerKruv).centreRows, 20);
  v.set("qfokoza", true);
  v.set("qfandoda", true);
  l = conditionsLayout(v, Book::Received, 0);
  EXPECT_TRUE(l.unrealised);
  EXPECT_TRUE(l.asAt);
  // Opening the form drops a centre filter left from before and puts the given day into Qdatum.
  v.set("Qstrefil", "*5");
  conditionsOpened(v, Date::ymd(2025, 6, 1));
  EXPECT_EQ(v.text("Qstrefil"), "");
  EXPECT_EQ(v.date("Qdatum"), Date::ymd(2025, 6, 1));
}

TEST(ConditionsRules, EnglishTexts) {
  SharedValues v;
  v.set("qfirma", "Firma");
  v.set("qqrok", "2025");
  EXPECT_EQ(conditionsCaption(v), "PODMÍNKY VÝBĚRU  -  Firma 2025");
  EXPECT_EQ(conditionsText(v, "Nezaplacené"), "Nezaplacené");
  v.set("qmutace", "E");
  EXPECT_EQ(conditionsCaption(v), "CONDITION OF THE SELECTION - Firma 2025");
  EXPECT_EQ(conditionsText(v, "Nezaplacené"), "Not paid");
  EXPECT_EQ(conditionsText(v, "Podle dodavatele"), "suplier");
  // A text with no translation comes back as it was given.
  EXPECT_EQ(conditionsText(v, "Nerealizované"), "Nerealizované");
}

TEST(ConditionsRules, ListsLeftPartnerClearedAndReturn) {
  SharedValues v;
  v.set("qdphroz", "PD");
  vatKindLeft(v, std::nullopt);  // tabbed through
  EXPECT_EQ(v.text("qdphroz"), "PD");
  vatKindLeft(v, std::string());  // the "any" row
  EXPECT_EQ(v.text("qdphroz"), "");
  vatKindLeft(v, std::string("PZ "));
  EXPECT_EQ(v.text("qdphroz"), "PZ");

  v.set("Qmena", "CZK ");
  currencyLeft(v, "EUR");
  EXPECT_EQ(v.text("Qmena"), "EUR");
  currencyLeft(v, "  ");
  EXPECT_EQ(text::trim(v.text("Qmena")), "");

  // The centre keeps its padding while the mask is trimmed. Qstrefil takes the mask here and is
  // emptied below, where both arguments are 15.
  centreLeft(v, "15  ", " *5 ");
  EXPECT_EQ(v.text("qstredi"), "15  ");
  EXPECT_EQ(v.text("Qstre"), "*5");
  EXPECT_EQ(v.text("Qstrefil"), "*5");
  centreLeft(v, "15", "15");
  EXPECT_EQ(v.text("Qstrefil"), "");

  v.set("Qodb", 12);
  partnerNameLeft(v, "Novák");
  EXPECT_EQ(v.number("Qodb"), Decimal(12));
  partnerNameLeft(v, "   ");
  EXPECT_EQ(v.number("Qodb"), Decimal());

  test::TempDir dir;
  db::Workspace ws;
  auto& cat = data::Catalogue::instance();
  db::Table& adresys = ws.create(dir / "adresys.dbf", cat.find("adresys")->fields, "adresys");
  adresys.appendBlank();
  adresys.set("dodavatel", Decimal(12));
  adresys.set("firma", "Novák s.r.o.");
  adresys.set("mail1", "ucetni@novak.cz");
  adresys.commit();
  v.set("Qodb", 12);
  v.set("qmailadr", "fakturace@nase-firma.cz");  // the firm's own sender
  partnerChosen(v, adresys);
  EXPECT_EQ(v.text("Qtext"), "Novák s.r.o.");
  EXPECT_EQ(v.text(print::kMailRecipient), "ucetni@novak.cz");
  // The address book has no 13, so the name and recipient of partner 12 must be cleared, or they
  // would stay beside the new number.
  v.set("Qodb", 13);
  partnerChosen(v, adresys);
  EXPECT_EQ(v.text("Qtext"), "");
  EXPECT_EQ(v.text(print::kMailRecipient), "");
  EXPECT_EQ(v.text("qmailadr"), "fakturace@nase-firma.cz");

  db::Table& dofa = ws.create(dir / "dofa.dbf", cat.find("dofa")->fields, "dofa");
  // The latest date is in the middle row, so neither the first nor the last row gives the 9 May
  // expected in datdo.
  for (Date d : {Date::ymd(2025, 2, 1), Date::ymd(2025, 5, 9), Date::ymd(2025, 3, 1)}) {
    dofa.appendBlank();
    dofa.set("datvy", d);
    dofa.commit();
  }
  // Hides every row: datdo must still come from the whole table, and a filter must still be set
  // after the call.
  dofa.setFilter([](const db::Row&) { return false; });
  v.set("Qcastka", 5);
  v.set("Qvybvse", 3);
  v.set("Qvarsy", "123");
  conditionsReturned(v, dofa);
  EXPECT_TRUE(v.logical("VyberNav"));
  EXPECT_TRUE(v.logical("OpakVyber"));
  EXPECT_EQ(v.text("Qvarsy"), std::string(10, ' '));
  EXPECT_EQ(v.number("Qvybvse"), Decimal(1));
  EXPECT_EQ(v.number("Qcastka"), Decimal());
  EXPECT_EQ(v.date("datdo"), Date::ymd(2025, 5, 9));
  EXPECT_TRUE(dofa.filter());
}

}  // namespace
}  // namespace obr::ledger
