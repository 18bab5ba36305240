// The number range, date range, single date and row note dialogs.
#include "journal/screens/small_dialogs.h"

#include <gtest/gtest.h>

#include "journal/screens/dialog_fixture.h"
#include "runtime/dialogs.h"

using namespace obr;
using namespace obr::journal::ui;
using obr::ui::formular;

namespace {

// Adds nothing to the common dialog fixture but a name for these tests and a base for the note
// tests below. Each test queues a script, opens the dialog and then looks at the shared values,
// which carry both the dialog's input and its result.
class SmallDialogs : public test::DialogTest {};

TEST_F(SmallDialogs, TheNumberRangeIsInForceAsSoonAsAFieldIsLeft) {
  s.values().set("Qporci1", 12);
  s.values().set("Qporci2", 99999);
  // Starts as false so that the true found after closing can only come from the dialog.
  s.values().set("OpakVyber", false);
  host.script("u2pdmoddo", [&](formular& f) {
    auto& d = static_cast<u2pdmoddo&>(f);
    EXPECT_EQ(f.windowTitle(), "PODMÍNKY VÝBĚRU  -  Pokusná firma s.r.o.   24");
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblCislo")->caption(), "Číslo dokladu");
    EXPECT_EQ(d.fromField()->text(), "12");
    EXPECT_EQ(d.toField()->text(), "99999");
    EXPECT_EQ(d.fromField()->toolTip(), "vyhledá věty jen s tímto číslem dokladu");
    EXPECT_EQ(d.toField()->toolTip(), "vyhledá věty jen s tímto číslem dokladu");
    type(f, d.fromField(), "1234567");  // six digits at most
    // Leaving the field is what stores its number. The seventh digit was never taken, so 1234567
    // typed arrives as 123456.
    leaveFor(f, d.toField());
    EXPECT_EQ(s.values().number("Qporci1"), Decimal(123456));
    type(f, d.toField(), "200");
    // Esc is pressed while the field still has the focus, and the 200 must be stored all the same,
    // as the check after closing shows.
    QTest::keyClick(d.toField(), Qt::Key_Escape);  // closes without leaving the field
  });
  // Esc reports Rejected although the numbers typed are already in force, so a caller cannot take
  // this result to mean that the range is unchanged.
  EXPECT_EQ(open_u2pdmoddo(s, host), QDialog::Rejected);
  EXPECT_EQ(s.values().number("Qporci2"), Decimal(200));
  EXPECT_TRUE(s.values().logical("OpakVyber"));  // the base back button
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(SmallDialogs, TheDateRangeMovesToTheCornerAndTypesOver) {
  s.values().set("datod", Date::ymd(2024, 2, 1));
  s.values().set("datdo", Date::ymd(2024, 3, 15));
  host.script("u2datko", [&](formular& f) {
    auto& d = static_cast<u2datko&>(f);
    EXPECT_EQ(f.windowTitle(), kDateChoiceTitle);
    EXPECT_EQ(f.pos(), f.screen()->availableGeometry().topLeft());
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblRozsah")->caption(), "Rozsah datumu:");
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblOd")->caption(), "Datum  od:");
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblDo")->caption(), "Datum do:");
    EXPECT_EQ(d.fromField()->toolTip(), "Vlož datum od, pro výpočet nutno přejít enterem");
    EXPECT_EQ(d.toField()->toolTip(), "Vlož datum do, pro výpočet nutno přejít enterem");
    EXPECT_EQ(d.backButton()->text(), "Návrat");
    // Passing false keeps the text already in the field, so the two digits replace just the day
    // and 01.02.2024 becomes 15.02.2024.
    type(f, d.fromField(), "15", false);  // over the day of 01.02.2024
    EXPECT_EQ(d.fromField()->text(), "15.02.2024");
    leaveFor(f, d.toField());
    EXPECT_EQ(s.values().date("datod"), Date::ymd(2024, 2, 15));
    d.backButton()->click();
  });
  EXPECT_EQ(open_u2datko(s, host), QDialog::Accepted);
  // The end date was reached but not typed into, so it keeps the value it had before the dialog
  // opened.
  EXPECT_EQ(s.values().date("datdo"), Date::ymd(2024, 3, 15));
}

TEST_F(SmallDialogs, TheDateRangeCaptionBeforeItIsActive) {
  // An open date dialog shows kDateChoiceTitle instead, as the tests before and after this one
  // check. This text is built from the shared values alone, without any dialog.
  EXPECT_EQ(dateChoiceCaption(s.values()), "PODMÍNKY VÝBĚRU  -  Pokusná firma s.r.o.  24");
  EXPECT_EQ(noteCaption(s.values()), "Deník poznámka           Pokusná firma s.r.o.  ");
  s.values().set("Qfirma", std::string("Velmi dlouhý název firmy, a. s. Praha"));
  // The firm's name is cut after 30 characters, which here drops the point after "s" and the town.
  // The short name above fits and is followed by two blanks.
  EXPECT_EQ(noteCaption(s.values()), "Deník poznámka           Velmi dlouhý název firmy, a. s");
}

TEST_F(SmallDialogs, TheSingleDateStartsAtTodayExceptForOneInstallation) {
  struct Case {
    int qmain;
    Date shown;
  };
  const Date prepared = Date::ymd(2024, 1, 31);
  // The test's today is 15 March 2024. The first two installations lose the prepared 31 January to
  // it, the third keeps the prepared date.
  const Case cases[] = {{0, Date::ymd(2024, 3, 15)}, {99, Date::ymd(2024, 3, 15)}, {journal::kCustomerIvb, prepared}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qmain);
    s.values().set("qmain", c.qmain);
    // Set again in every round, because the dialog of the round before has overwritten it.
    s.values().set("Qdatum", prepared);
    host.script("udatum", [&](formular& f) {
      auto& d = static_cast<udatum&>(f);
      EXPECT_EQ(f.windowTitle(), kDateChoiceTitle);
      EXPECT_EQ(f.findChild<obr::ui::text*>("lblDatum")->caption(), "Datum :");
      EXPECT_EQ(d.dateField()->text(), QString::fromStdString(c.shown.format()));
      d.backButton()->click();
    });
    open_udatum(s, host);
    // Nothing was typed, so the date shown is stored by merely opening and closing the dialog.
    EXPECT_EQ(s.values().date("Qdatum"), c.shown);
  }
}

// Puts one journal row with a note in place, makes it current and selects its table, since the
// note dialog has to find the row to edit there.
class Note : public SmallDialogs {
 protected:
  Note() {
    firm.add("denik", {{{"popis", "první"}, {"mmemo", "stará poznámka"}}});
    firm.table("denik").goTop();
    s.data().select("denik");
  }
  // Reads the note from the file through a separate workspace, so a note changed only in memory is
  // not mistaken for a saved one.
  std::string noteOnDisk() {
    db::Workspace other;
    db::Table& t = other.open(firm.dir / "DENIK.dbf", "d");
    t.goTop();
    return t.memo("mmemo");
  }
  // An empty text means that the user types nothing. The script also checks that the dialog opens
  // with the old note, so a second call passes only if the first one left the note alone.
  void editNote(const QString& text) {
    host.script("u2dmemp", [&, text](formular& f) {
      auto& d = static_cast<u2dmemp&>(f);
      EXPECT_EQ(f.findChild<obr::ui::text*>("lblText")->caption(), "Text pro vložení:");
      EXPECT_EQ(d.noteField()->toPlainText(), "stará poznámka");
      if (!text.isEmpty()) {
        focus(f, d.noteField());
        // Everything is selected first so that the typing replaces the old note instead of adding
        // to it.
        d.noteField()->selectAll();
        QTest::keyClicks(d.noteField(), text);
      }
      // Esc ends the dialog, and with it comes the question whether to save if the note was
      // changed.
      QTest::keyClick(d.noteField(), Qt::Key_Escape);
    });
    open_u2dmemp(s, host);
  }
};

TEST_F(Note, AChangedNoteIsKeptOnlyWhenTheUserSaysSo) {
  const std::vector<std::string> yesNo = {kYes, kNo};
  firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, yesNo, kNo, "Podvojné účetnictví");
  editNote("nova");
  EXPECT_EQ(firm.table("denik").memo("mmemo"), "stará poznámka");
  // No must also clear the pending change, or the next save of the row would write the refused
  // note after all.
  EXPECT_FALSE(firm.table("denik").hasChanges());

  firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, yesNo, kYes);
  editNote("nova");
  EXPECT_EQ(noteOnDisk(), "nova");
}

TEST_F(Note, AnUnchangedNoteAsksNothing) {
  // Another pending change of the row is not the note's to ask about.
  firm.table("denik").set("popis", "opravený");
  // Another table is selected on purpose: the dialog must still show the journal's note and
  // afterwards give the selection back.
  s.data().select("souvztah");
  editNote("");
  // The change of the other field is neither saved nor thrown away by the dialog, and no question
  // is queued that could be answered.
  EXPECT_TRUE(firm.table("denik").hasChanges());
  EXPECT_EQ(s.data().selected(), &firm.table("souvztah"));  // the caller's table again
}

}  // namespace
