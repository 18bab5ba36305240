// The reverse-charge details of an invoice being saved: the unit of the
// commodity code, the edits left pending in the caller's row, and nothing
// typed below the data-entry right.
#include "vat/screens/reverse_charge_popup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QtTest/QTest>

#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "support/firm_folder.h"
#include "vat/reverse_charge.h"

using namespace obr;
using namespace obr::vat::ui;
using obr::ui::formular;

namespace {

// The cases pin the rule that the first character decides: "13" and "1a " give gram as "1" does.
// Codes starting with another character than 1, 2 or 5, and empty or blank ones, give a single
// space, not an empty string.
TEST(ReverseChargeUnit, ComesFromTheCodesFirstCharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {"1", "gram"}, {"13", "gram"}, {"1a ", "gram"}, {"5  ", "kilogram"}, {"21", "kus"},
      {"3", " "},    {"4a", " "},    {"", " "},       {"   ", " "}};
  for (const auto& [code, unit] : cases) EXPECT_EQ(vat::reverseChargeUnit(code), unit) << code;
}

class ReverseChargePopup : public ::testing::Test {
 protected:
  ReverseChargePopup() {
    s.values().set("qpuloha", std::string("U2"));
    s.values().set("QPRU2", 3);
    // Both books hold the same row so each test can loop over them. The code is stored padded as
    // "13 ", while the popup is expected to show "13".
    for (const char* book : {"dofa", "odfa"})
      firm.add(book, {{{"porci", Decimal(1)}, {"dphrozli", "368"}, {"dphroz3", "13 "}, {"dic", "12345678"}}});
  }
  // Opens the popup over the book's first row, as a caller leaves it, with
  // the handler as the user.
  void run(const char* book, std::function<void(pdp&)> user) {
    // open_pdp() gets no book name, so the row and the selected table must be set before the call.
    firm.table(book).goTop();
    s.data().select(book);
    host.script("pdp", [user](formular& f) { user(static_cast<pdp&>(f)); });
    EXPECT_EQ(open_pdp(s, host), int(QDialog::Accepted));
    // Zero waiting scripts proves the handler ran; otherwise its expectations would be skipped
    // unnoticed.
    EXPECT_EQ(host.waiting(), 0u);
  }
  // Sends key events instead of setting the text, so a read-only field can refuse them. Selecting
  // all first makes the value replace the old one.
  static void type(pdp& f, obr::ui::get* g, const QString& value) {
    f.activateWindow();
    g->setFocus();
    QApplication::processEvents();
    g->selectAll();
    QTest::keyClicks(g, value);
  }

  // Must stay above s, which is a reference into it; members are initialised in declaration order.
  test::FirmFolder firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(ReverseChargePopup, OkLeavesTheValuesPendingInTheCallersRow) {
  for (const char* book : {"dofa", "odfa"}) {
    run(book, [&](pdp& f) {
      EXPECT_EQ(f.windowTitle(), QStringLiteral("Podklady pro evidenci PDP"));
      EXPECT_EQ(f.code()->text(), QStringLiteral("13"));
      EXPECT_TRUE(f.code()->isReadOnly() || !f.code()->isEnabled());
      EXPECT_EQ(f.unit(), QStringLiteral("gram"));
      EXPECT_EQ(f.vatNumber()->text(), QStringLiteral("12345678"));
      type(f, f.vatNumber(), "87654321");
      type(f, f.extent(), "250");
      // No question about the changes: the caller stores them.
      f.okButton()->click();
    });
    db::Table& t = firm.table(book);
    // The buffered row already reads 87654321 while the disk still holds 12345678; the extent
    // reaches the disk as 250 after commit().
    EXPECT_TRUE(t.rowChanged()) << book;
    EXPECT_EQ(std::string(text::trim(t.text("dic"))), "87654321") << book;
    EXPECT_EQ(t.number("plneni"), Decimal(250)) << book;
    EXPECT_EQ(std::string(text::trim(t.diskValue("dic").text())), "12345678") << book;
    EXPECT_EQ(t.diskValue("plneni").number(), Decimal(0)) << book;
    ASSERT_TRUE(t.commit().ok);
    EXPECT_EQ(t.diskValue("plneni").number(), Decimal(250)) << book;
  }
  EXPECT_TRUE(firm.dialogs.asked.empty());
}

TEST_F(ReverseChargePopup, BelowTheDataEntryRightNothingTakesTyping) {
  s.values().set("QPRU2", 1);
  for (const char* book : {"dofa", "odfa"}) {
    run(book, [&](pdp& f) {
      EXPECT_TRUE(f.vatNumber()->isReadOnly());
      EXPECT_TRUE(f.extent()->isReadOnly());
      type(f, f.vatNumber(), "87654321");
      type(f, f.extent(), "250");
      f.okButton()->click();
    });
    // OK still closes the popup as accepted, which run() checks, yet leaves no change behind.
    EXPECT_FALSE(firm.table(book).hasChanges()) << book;
  }
}

}  // namespace
