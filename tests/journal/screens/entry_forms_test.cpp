// The entry forms driven as a user drives them, offscreen, with scripted
// dialogs and screens: the journal form's add loop and correction, the
// checks run when fields are left, the job from the text, the total of a
// document at dravoten, a save that cannot be stored, leaving without an
// empty posting behind, and the two forms of the document views.

#include "journal/screens/entry_forms.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "codelists/screens/codelist_screen.h"
#include "journal/customers.h"
#include "journal/journal_rules.h"
#include "journal/screens/entry_fixture.h"

using namespace obr;
using namespace obr::journal;
using namespace obr::journal::ui;
using obr::ui::formular;

namespace {

// The new-pair question and the job-account question both offer these three buttons, so their
// expectations share one list.
const std::vector<std::string> kYesNoCancel = {kYes, kNo, kCancel};

// Adds to the shared fixture what the cases here need: a row prepared the way a document view does
// it, and a look at controls by object name. Nothing in viewAdd stores the row, so the form under
// test has to store or drop it.
class EntryForms : public test::EntryFormTest {
 protected:
  // A new row as a document view appends it before its form opens.
  void viewAdd(const std::string& kind = {}, const std::string& number = {}) {
    // The appended row stays uncommitted. A test that ends with Storno can therefore tell a
    // dropped row from a stored one by counting the rows on disk.
    denik().appendBlank();
    denik().set("druhdok", kind);
    denik().set("cisdokl", number);
    // Qpridej tells the form it is adding; the failed-save test at the end sets it to false to
    // correct an existing row instead.
    s.values().set("Qpridej", true);
    s.values().set("Qdruhdok", kind);
  }
  static QString shown(const formular& f, const char* name) {
    auto* w = f.findChild<QLineEdit*>(name);
    return w ? w->text() : QStringLiteral("<none>");
  }
  static QString caption(const formular& f, const char* name) {
    auto* l = f.findChild<obr::ui::text*>(name);
    return l ? l->caption() : QStringLiteral("<none>");
  }
};

// ---- opening --------------------------------------------------------------------

TEST_F(EntryForms, TheJournalFormOpensOnTheNewPostingWithTheLastOneInThePanel) {
  post({{.number = "7", .amount = Decimal(500), .text = "Nájem", .date = Date::ymd(2024, 3, 4)}});
  denik().goBottom();
  // Posting has no field for vars, so it is set on the stored row afterwards and committed
  // separately.
  denik().set("vars", std::string("2024007"));
  ASSERT_TRUE(denik().commit());
  // The amount already entered, which Celkem shows as 40,00 when the form opens.
  s.values().set("Qcastkazb", Decimal(40));
  prepareAdd(s, denik());
  const int result = journalForm([&](u2dezap2& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Záznam v účetním deníku          Pokusná firma s.r.o.  "));
    EXPECT_EQ(f.focusWidget(), f.dateField());
    // The new posting is dated 15.03.2024 while the panel below shows 04.03.2024, so the date is
    // not copied from the last posting.
    EXPECT_EQ(f.dateField()->text(), "15.03.2024");
    // Qt returns a mask with its blank character appended after a semicolon, so just the six mask
    // characters are compared.
    EXPECT_EQ(f.debitField()->inputMask().left(6), "###.##");
    EXPECT_EQ(f.creditField()->inputMask().left(6), "###.##");
    EXPECT_EQ(caption(f, "lblPopis"), "Účel - popis");
    EXPECT_EQ(caption(f, "lblCelkem"), "Celkem:");
    EXPECT_EQ(f.totalField()->text(), "40,00");
    EXPECT_EQ(f.keepTextBox()->text(), " Uložit text a znovu načíst");
    EXPECT_EQ(f.nextNumberBox()->text(), " Následující číslo dokladu");
    EXPECT_EQ(f.lastPosting()->title(), "Poslední zapsané údaje");
    EXPECT_EQ(shown(f, "txtZUcel"), "Nájem");
    EXPECT_EQ(shown(f, "txtZCastka"), "500,00");
    EXPECT_EQ(shown(f, "txtZDatum"), "04.03.2024");
    EXPECT_EQ(shown(f, "txtZCisdokl"), "7");
    EXPECT_FALSE(f.jobField()->isVisibleTo(&f));  // jobs are not tracked
    EXPECT_FALSE(f.jobLabel()->isVisibleTo(&f));
    EXPECT_TRUE(f.endButton()->isVisibleTo(&f));
    EXPECT_EQ(f.endButton()->text(), "&Konec");
    EXPECT_FALSE(f.addAccountButton()->isEnabled());
    f.endButton()->click();
  });
  // Konec without a single save gives Rejected; in the add loop test the same button gives
  // Accepted, because a posting was saved before it.
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(onDisk().size(), 1u);
  EXPECT_FALSE(denik().hasChanges());
}

TEST_F(EntryForms, SaveNeedsTheRightToEnterDataAndBothViewFormsShareTheirDenials) {
  // The denial is written for U2DEZAPF but must hide the symbol field on u2dezape as well. The one
  // for U2DEZAP2 must hide the block field on the journal form and leave it visible on the two
  // view forms.
  s.denied().deny("U2DEZAPF.txtVars");
  s.denied().deny("U2DEZAP2.txtBlok");
  // Right 1 opens the forms with Ulozit disabled, right 2 enables it.
  for (int right : {1, 2}) {
    SCOPED_TRACE(right);
    s.values().set("QPRU2", right);
    prepareAdd(s, denik());
    journalForm([&](u2dezap2& f) {
      EXPECT_EQ(f.saveCancel()->ulozit()->isEnabled(), right >= 2);
      EXPECT_FALSE(f.blockField()->isVisibleTo(&f));
      EXPECT_TRUE(f.symbolField()->isVisibleTo(&f));
      f.saveCancel()->storno()->click();
    });
    auto viewChecks = [&](EntryFormBase& f) {
      EXPECT_EQ(f.saveCancel()->ulozit()->isEnabled(), right >= 2);
      EXPECT_FALSE(f.symbolField()->isVisibleTo(&f));
      EXPECT_TRUE(f.blockField()->isVisibleTo(&f));
      f.saveCancel()->storno()->click();
    };
    viewAdd("FD");
    viewForm([&](u2dezapf& f) { viewChecks(f); });
    viewAdd("FD");
    documentForm([&](u2dezape& f) { viewChecks(f); });
  }
  // Three forms were opened at each of the two rights and all six were cancelled, so none of the
  // appended rows may reach the disk.
  EXPECT_TRUE(onDisk().empty());
}

// ---- the add loop -------------------------------------------------------------------

TEST_F(EntryForms, TheAddLoopStoresEachPostingAndPrefillsTheNextFromIt) {
  // The next number follows the highest leading number, not the last row: 12/2024 counts as 12 and
  // gives 13, while A3, though entered last, has no leading digits and does not lead to 4.
  post({{.number = "7"}, {.number = "12/2024"}, {.number = "A3"}});
  denik().goBottom();
  // With textucel at 1 the text of a saved posting comes back in the next one.
  s.values().set("textucel", 1);
  prepareAdd(s, denik());
  const int result = journalForm([&](u2dezap2& f) {
    chooseKind(f, "FD");
    EXPECT_EQ(f.numberField()->text(), "13");
    EXPECT_EQ(f.debitField()->text(), "501.00");
    EXPECT_EQ(f.creditField()->text(), "321.00");
    EXPECT_EQ(f.focusWidget(), f.numberField());
    typeAndLeave(f, f.textField(), "Nájem březen", f.amountField());
    typeAndLeave(f, f.amountField(), "1200", f.debitField());
    leaveFor(f, f.creditField());
    leaveFor(f, f.centreList());
    f.saveCancel()->ulozit()->click();

    // In add mode a save keeps the form open on the next posting. ASSERT leaves just this lambda,
    // so the checks on the result after the form still run.
    ASSERT_FALSE(f.released());
    EXPECT_EQ(f.focusWidget(), f.dateField());
    // The next posting continues the same document: kind, number and centre are carried over,
    // while the amount starts again at zero.
    EXPECT_EQ(f.numberField()->text(), "13");
    EXPECT_EQ(f.kindList()->value(), "FD");
    EXPECT_EQ(f.centreList()->value(), "12");
    EXPECT_EQ(f.textField()->text(), "Nájem březen");  // the kept text
    EXPECT_EQ(f.amountField()->text(), "0,00");
    EXPECT_EQ(shown(f, "txtZUcel"), "Nájem březen");
    EXPECT_EQ(shown(f, "txtZCastka"), "1200,00");
    EXPECT_EQ(shown(f, "txtZMd"), "501.00");
    // Read through a separate opening, so this is what another user would see. The row already
    // holds kind and number 13, but the text shown in the form has not been written to it yet.
    EXPECT_EQ(onDisk().back(), (Stored{"FD", "13", "", "", "", Decimal(0)}));  // stored in advance
    f.endButton()->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  const std::vector<Stored> rows = onDisk();
  ASSERT_EQ(rows.size(), 4u);  // the posting saved, no empty one behind it
  EXPECT_EQ(rows.back(), (Stored{"FD", "13", "Nájem březen", "501.00", "321.00", Decimal(1200)}));
  EXPECT_FALSE(denik().hasChanges());
}

// The kind step moves the focus to the number once, when the kind is left;
// a click after that lands where it was aimed.
TEST_F(EntryForms, AClickAfterTheKindWasLeftLandsWhereItWasAimed) {
  post({{.number = "7"}});
  denik().goBottom();
  prepareAdd(s, denik());
  QString proposed;
  (void)journalForm([&](u2dezap2& f) {
    focus(f, f.kindList());
    f.kindList()->lineEdit()->setText("FD");
    // A real Tab key goes to whatever widget has the focus, so the kind step runs from the same
    // focus events a user causes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.numberField());
    proposed = f.numberField()->text();
    EXPECT_FALSE(proposed.isEmpty());
    // If the kind step ran a second time here, it would pull the focus back to the number and the
    // typed letters would land there; the two text checks below would both show it.
    QTest::mouseClick(f.textField(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.textField());
    QTest::keyClicks(QApplication::focusWidget(), "Test mi");
    QApplication::processEvents();
    EXPECT_EQ(f.textField()->text(), "Test mi");
    EXPECT_EQ(f.numberField()->text(), proposed);
    leaveFor(f, f.amountField());
    // Leaving the text field has put the value into the current journal row, without any save.
    EXPECT_EQ(text::trim(denik().text("popis")), "Test mi");
    EXPECT_EQ(text::trim(denik().text("cisdokl")), proposed.toStdString());
    f.endButton()->click();
  });
}

TEST_F(EntryForms, StornoAfterANumberWasDrawnLeavesNoRowBehind) {
  post({{.number = "7"}});
  prepareAdd(s, denik());
  const int result = journalForm([&](u2dezap2& f) {
    chooseKind(f, "FD");
    // The one stored FD posting has number 7, so 8 is proposed.
    EXPECT_EQ(f.numberField()->text(), "8");
    EXPECT_TRUE(f.rowStoredAhead());
    EXPECT_EQ(onDisk().size(), 2u);  // the number is taken by a stored row
    // The row is now on disk and also has an unsaved edit. Undoing the edit would not be enough:
    // Storno has to delete the stored row too.
    type(f, f.amountField(), "300");
    f.saveCancel()->storno()->click();
  });
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(onDisk(), (std::vector<Stored>{{"FD", "7", "Nákup", "501.00", "321.00", Decimal(100)}}));
  // QSAVE is how the caller learns whether something was saved; after a cancel it must be false.
  EXPECT_FALSE(s.values().logical("QSAVE"));
}

// Leaving a field for Storno or Konec runs none of its checks.
TEST_F(EntryForms, GoingToStornoDoesNotCheckWhatIsAbandoned) {
  prepareAdd(s, denik());
  journalForm([&](u2dezap2& f) {
    // 999 is not in the chart and no account dialog is scripted, so a check run on the way to
    // Storno would open a screen that StrictScreenHost turns into a failure.
    typeAndLeave(f, f.debitField(), "999", f.saveCancel()->storno());
    f.saveCancel()->storno()->click();
  });
  EXPECT_TRUE(onDisk().empty());
}

TEST_F(EntryForms, ASaveThatCannotBeStoredIsReportedAndTheFormKeepsWhatWasTyped) {
  post({{.number = "7"}});
  prepareAdd(s, denik());
  // A second workspace on the same file plays the other user; its locks compete with those of the
  // form's table.
  db::Workspace other;
  db::Table& theirs = other.open(firm.dir / "denik.dbf", "d");
  journalForm([&](u2dezap2& f) {
    // Choosing the kind must come before the lock, because it writes the row that reserves the
    // number.
    chooseKind(f, "FD");  // the row is stored with its number
    ASSERT_TRUE(theirs.lockFile());
    // A short wait for the lock, so that the save gives up after 30 ms and the test stays quick.
    denik().setLockTimeout(std::chrono::milliseconds(30));
    type(f, f.amountField(), "250");
    // Record 1 is the posting with number 7; record 2 is the row stored ahead when the kind was
    // chosen, which is the one the save has to write.
    expectMessage(kPostingNotStored + "Věta 2 je zamčena jiným uživatelem");
    f.saveCancel()->ulozit()->click();
    EXPECT_TRUE(firm.dialogs.done());
    EXPECT_FALSE(f.released());
    EXPECT_EQ(f.amountField()->text(), "250,00");
    EXPECT_EQ(denik().recordCount(), 2u);  // no next posting
    // The panel still shows the earlier posting of 100, since a save that failed must not count as
    // the last one written.
    EXPECT_EQ(shown(f, "txtZCastka"), "100,00");

    theirs.unlockFile();
    // The same save succeeds once the lock is gone. It appends the third row for the next posting,
    // which Konec then removes, leaving two on disk.
    f.saveCancel()->ulozit()->click();
    EXPECT_EQ(denik().recordCount(), 3u);
    f.endButton()->click();
  });
  EXPECT_EQ(onDisk().back(), (Stored{"FD", "8", "", "501.00", "321.00", Decimal(250)}));
  EXPECT_EQ(onDisk().size(), 2u);
}

// ---- checks when fields are left ----------------------------------------------------

TEST_F(EntryForms, AccountsAreCheckedAsLeftAndARefusedPairSendsBackToTheDebit) {
  prepareAdd(s, denik());
  const int result = journalForm([&](u2dezap2& f) {
    // 311 with the places left blank: the chart has 311.00; the typed form stays.
    typeAndLeave(f, f.debitField(), "311", f.creditField());
    EXPECT_EQ(f.debitField()->text(), "311.");
    // An empty credit account is never accepted; the pair is new and refused.
    answerAccount("602.00");
    // The question quotes the debit as it was typed, "311.", not in the chart's form 311.00.
    firm.dialogs.expect(newPairQuestion("311.", "602.00"), Icon::Question, kYesNoCancel, kNo);
    // The focus does not stay on the centre list: leaving the credit opens the account dialog,
    // then the pair question, and the answer No returns it to the debit.
    f.centreList()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.creditField()->text(), "602.00");
    EXPECT_EQ(f.focusWidget(), f.debitField());
    EXPECT_FALSE(s.values().logical("Qnavrat"));
    type(f, f.amountField(), "80");
    // No second question is expected here: the refused pair is not asked about again at the save.
    f.saveCancel()->ulozit()->click();  // the posting can still be saved
    f.endButton()->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(onDisk(), (std::vector<Stored>{{"", "", "", "311.", "602.00", Decimal(80)}}));
  // The fixture registers two pairs, so two entries mean that answering No added none.
  EXPECT_EQ(firm.column("souvztah", "smd").size(), 2u);  // nothing registered
}

TEST_F(EntryForms, AnAccountNeverCheckedIsCheckedBeforeTheSave) {
  prepareAdd(s, denik());
  journalForm([&](u2dezap2& f) {
    type(f, f.amountField(), "15");
    // Neither account field was visited, so the save itself runs both checks. Handlers for the
    // same screen are used in the order they are scripted, debit first.
    answerAccount("518.00");  // the debit
    answerAccount("321.00");  // the credit
    // 518.00 - 321.00 is not among the fixture's registered pairs, which is why the question comes
    // even at the save.
    firm.dialogs.expect(newPairQuestion("518.00", "321.00"), Icon::Question, kYesNoCancel, kYes);
    f.saveCancel()->ulozit()->click();
    f.endButton()->click();
  });
  EXPECT_EQ(onDisk(), (std::vector<Stored>{{"", "", "", "518.00", "321.00", Decimal(15)}}));
}

TEST_F(EntryForms, ADateOutsideTheControlPeriodIsCorrectedOnceAndStands) {
  SharedValues& v = s.values();
  // Qdphkpgm switches the period control on. The period is the year 2024, so 31.12.2023 lies one
  // day before its start.
  v.set("Qdphkpgm", true);
  v.set("Qdphkonod", Date::ymd(2024, 1, 1));
  v.set("Qdphkondo", Date::ymd(2024, 12, 31));
  prepareAdd(s, denik());
  journalForm([&](u2dezap2& f) {
    // One handler is scripted for the date dialog. A second check would find no handler and fail,
    // and an unused one would fail the waiting count after the form closes.
    host.script("u2konda1", [&](formular& d) {
      auto& dialog = static_cast<u2konda1&>(d);
      EXPECT_EQ(dialog.dateField()->text(), "31.12.2023");
      enter(dialog.dateField(), "30.12.2023");  // still outside: it stands
      dialog.backButton()->click();
    });
    write(f, f.dateField(), "31.12.2023");
    f.kindList()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.dateField()->text(), "30.12.2023");
    EXPECT_EQ(denik().date("datum"), Date::ymd(2023, 12, 30));
    focus(f, f.dateField());    // no kind chosen: the focus stays where it went
    leaveFor(f, f.kindList());  // the date is not checked again
    f.endButton()->click();
  });
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2dezap2", "u2konda1"}));
}

TEST_F(EntryForms, TheJobIsTakenFromTheTextWhenJobsAreTracked) {
  // Z12 is open; Z13 has a closing date, which the message repeats as 01.02.2024.
  firm.add("zakazky", {{{"zcislo", "Z12"}}, {{"zcislo", "Z13"}, {"zdatucuk", Date::ymd(2024, 2, 1)}}});
  SharedValues& v = s.values();
  v.set("Qzakazky", true);
  struct Case {
    const char* text;
    const char* job;
    std::string message;
    bool toNumber;  // the focus goes to the number field
  };
  // The job is what stands before " - " in a text starting with Z. X12 has the separator but
  // another letter, and "Z12- materiál" lacks the space, so both give no job. Z13 and Z99 are
  // taken over although a message reports them; just the unknown Z99 moves the focus to the
  // number.
  const Case cases[] = {
      {"Z12 - materiál", "Z12", "", false},
      {"X12 - materiál", "", "", false},
      {"Z12- materiál", "", "", false},
      {"Z13 - servis", "Z13", "Tato zakázka " + text::padRight("Z13", 15) + " je již uzavřena  01.02.2024 !", false},
      {"Z99 - nic", "Z99", "Takové číslo zakazky " + text::padRight("Z99", 15) + " neexistuje !", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A leftover job from the caller. The texts without a job must clear it, not leave it
    // standing.
    v.set("Qzakazka", std::string("STARÁ"));
    prepareAdd(s, denik());
    journalForm([&](u2dezap2& f) {
      EXPECT_TRUE(f.jobField()->isVisibleTo(&f));
      EXPECT_EQ(f.jobField()->text(), "STARÁ");  // as the caller left it
      if (!c.message.empty()) expectMessage(c.message);
      write(f, f.textField(), c.text);
      // The focus is set directly because in the Z99 case it does not remain on the amount.
      f.amountField()->setFocus();
      QApplication::processEvents();
      EXPECT_EQ(f.jobField()->text(), c.job);
      EXPECT_EQ(f.focusWidget(), c.toNumber ? static_cast<QWidget*>(f.numberField()) : f.amountField());
      f.saveCancel()->storno()->click();
    });
  }
  // The job reaches the posting on save, and the next posting starts without one.
  prepareAdd(s, denik());
  journalForm([&](u2dezap2& f) {
    expectMessage("Tato zakázka " + text::padRight("Z13", 15) + " je již uzavřena  01.02.2024 !");
    typeAndLeave(f, f.textField(), "Z13 - servis", f.amountField());
    // Filling in 311.00 and 602.00, a pair the fixture has registered, lets the save pass its
    // account checks without a dialog.
    v.set("Qmd", std::string("311.00"));
    v.set("Qdal", std::string("602.00"));
    f.refreshForm();
    f.saveCancel()->ulozit()->click();
    EXPECT_EQ(f.jobField()->text(), "");
    f.endButton()->click();
  });
  // Konec has removed the empty next posting, so the last row is the saved one.
  db::Table& d = denik();
  d.goBottom();
  EXPECT_EQ(text::trim(d.text("ciszak")), "Z13");
}

// ---- correction ---------------------------------------------------------------------

// The job-account check sets the shared add flag when it adds an account to
// the job; the correction still ends with its save.
TEST_F(EntryForms, ACorrectionStoresTheRowAndClosesEvenAfterAJobAccountWasAdded) {
  post({{.number = "7", .amount = Decimal(70)}});
  db::Table& d = denik();
  d.goBottom();
  d.set("ciszak", std::string("Z12"));
  // The journal form is not given this value by the test; it is here to show that a correction
  // leaves the stored cstroje as it was.
  d.set("cstroje", std::string("000042"));
  ASSERT_TRUE(d.commit());
  firm.add("zakazky", {{{"zcislo", "Z12"}}});
  s.values().set("Qzakazky", true);
  prepareCorrect(s, d);
  const int result = journalForm([&](u2dezap2& f) {
    EXPECT_FALSE(f.addMode());
    EXPECT_FALSE(f.endButton()->isVisibleTo(&f));
    EXPECT_EQ(f.jobField()->text(), "Z12");
    EXPECT_EQ(f.kindList()->value(), "FD");
    // For a new posting FV would bring 311.00 and 602.00 and a new number; the three values below
    // must stay those of the stored row.
    chooseKind(f, "FV");  // a correction keeps its accounts and number
    EXPECT_EQ(f.numberField()->text(), "7");
    EXPECT_EQ(f.debitField()->text(), "501.00");
    // No accounts are recorded for job Z12, so 501.00 is asked about. Yes adds it to zakucty,
    // which is checked at the end.
    firm.dialogs.expect(jobAccountQuestion("501.00"), Icon::Question, kYesNoCancel, kYes);
    focus(f, f.debitField());
    leaveFor(f, f.creditField());
    type(f, f.amountField(), "75");
    f.saveCancel()->ulozit()->click();
    // Unlike in add mode, one save closes the form.
    EXPECT_TRUE(f.released());
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(onDisk(), (std::vector<Stored>{{"FV", "7", "Nákup", "501.00", "321.00", Decimal(75)}}));
  d.goBottom();
  EXPECT_EQ(text::trim(d.text("cstroje")), "000042");
  EXPECT_EQ(firm.column("zakucty", "zucet"), (std::vector<std::string>{"501.00"}));
}

// ---- the document total at dravoten ---------------------------------------------------

TEST_F(EntryForms, AtDravotenCelkemShowsTheDocumentsTotal) {
  s.values().set("qmain", kCustomerDravoten);
  s.values().set("Qcastkazb", Decimal(0));
  prepareAdd(s, denik());
  journalForm([&](u2dezap2& f) {
    chooseKind(f, "FD");
    // The kind is chosen once. The second posting keeps the number of the first, so both belong to
    // one document and the total is 100 + 50 = 150.
    for (const char* amount : {"100", "50"}) {
      type(f, f.amountField(), amount);
      f.saveCancel()->ulozit()->click();
    }
    EXPECT_EQ(f.totalField()->text(), "150,00");
    // An amount counts as soon as its field is left, before any save: 150 + 25 = 175.
    typeAndLeave(f, f.amountField(), "25", f.debitField());
    EXPECT_EQ(f.totalField()->text(), "175,00");

    // Another window becomes the active one.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QApplication::processEvents();
    // When the form loses activation the shared amount goes back to zero, although the form is
    // still open.
    EXPECT_EQ(s.values().number("Qcastkazb"), Decimal(0));
    f.endButton()->click();
  });
  // The 25 was counted in the total but not saved, so just the postings of 100 and 50 remain.
  EXPECT_EQ(onDisk().size(), 2u);
}

// ---- the view forms -----------------------------------------------------------------

TEST_F(EntryForms, AViewFormAddsOneRowToTheDocumentItWasPrefilledFrom) {
  post({{.number = "40", .text = "Materiál"}});
  db::Table& d = denik();
  d.goBottom();
  // The view copies its current row into the new one.
  const Date date = d.date("datum");
  viewAdd("FD", "40");
  d.set("datum", date);
  d.set("popis", std::string("Materiál"));
  // A view hands over accounts and centre through shared values, not through the row it appended.
  s.values().set("Qmd", std::string("518.00"));
  s.values().set("Qdal", std::string("321.00"));
  s.values().set("Qstre", std::string("1"));
  const int result = viewForm([&](u2dezapf& f) {
    EXPECT_EQ(caption(f, "lblPopis"), "Účel");
    // These three controls do not exist on the view form at all, whereas the machine field below
    // exists and is hidden.
    EXPECT_EQ(f.findChild<QWidget*>("txtCelkem"), nullptr);
    EXPECT_EQ(f.findChild<QWidget*>("cmdKonec"), nullptr);
    EXPECT_EQ(f.findChild<QWidget*>("txtZVar"), nullptr);
    EXPECT_FALSE(f.machineField()->isVisibleTo(&f));
    EXPECT_TRUE(f.addAccountButton()->isEnabled());
    EXPECT_EQ(f.dateField()->text(), "15.03.2024");  // today, outside dravoten
    EXPECT_EQ(f.centreList()->value(), "1");
    // The row already has kind FD, so choosing it again must keep number 40 and the account 518.00
    // instead of bringing in FD's own 501.00.
    chooseKind(f, "FD");
    EXPECT_EQ(f.numberField()->text(), "40");
    EXPECT_EQ(f.debitField()->text(), "518.00");
    // No pair question on these forms: 518.00 - 321.00 is not registered.
    focus(f, f.debitField());
    leaveFor(f, f.creditField());
    leaveFor(f, f.centreList());
    // The two leading spaces must not be stored. The check below compares the untrimmed field,
    // "2024040" padded to 10, because trimming would hide them.
    type(f, f.symbolField(), "  2024040");
    f.saveCancel()->ulozit()->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(onDisk().back(), (Stored{"FD", "40", "Materiál", "518.00", "321.00", Decimal(0)}));
  d.goBottom();
  EXPECT_EQ(d.text("vars"), text::padRight("2024040", 10));
  EXPECT_EQ(text::trim(d.text("stredisko")), "1");
  // The saved kind and number are left in shared values, where the view can find the document.
  EXPECT_EQ(s.values().text("Qdruhdok"), "FD");
  EXPECT_EQ(s.values().text("Qcisdokl"), "40");
}

TEST_F(EntryForms, ARowWithoutAKindTakesTheKindsAccountsAndStornoLeavesTheView) {
  post({{.number = "3"}});
  viewAdd();
  const int result = viewForm([&](u2dezapf& f) {
    // A number typed before the kind is cleared when a row without a kind gets one, so 77 is gone
    // afterwards.
    type(f, f.numberField(), "77");
    chooseKind(f, "FV");
    EXPECT_EQ(f.debitField()->text(), "311.00");
    EXPECT_EQ(f.creditField()->text(), "602.00");
    EXPECT_EQ(f.numberField()->text(), "");  // outside dravoten the user types it
    EXPECT_EQ(f.focusWidget(), f.numberField());
    f.saveCancel()->storno()->click();
  });
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(onDisk().size(), 1u);
  EXPECT_FALSE(denik().hasChanges());
  // Storno must leave the table on a real row, not on the dropped one or past the end.
  EXPECT_EQ(text::trim(denik().text("cisdokl")), "3");  // on the view's last row
}

TEST_F(EntryForms, OnlyU2dezapeAndIvbCheckTheJobsAccounts) {
  firm.add("zakazky", {{{"zcislo", "Z12"}}});
  s.values().set("Qzakazky", true);
  struct Case {
    const char* name;
    bool document;
    int customer;
    bool asked;
  };
  // u2dezape asks at any customer tested here, u2dezapf just at ivb; customer 0 stands for neither
  // of the special ones.
  const Case cases[] = {
      {"u2dezapf", false, 0, false},
      {"u2dezapf at ivb", false, kCustomerIvb, true},
      {"u2dezape", true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.values().set("qmain", c.customer);
    viewAdd("FD", "5");
    s.values().set("Qmd", std::string("501.00"));
    auto drive = [&](EntryFormBase& f) {
      typeAndLeave(f, f.textField(), "Z12 - beton", f.amountField());
      EXPECT_EQ(text::trim(denik().text("ciszak")), "Z12");  // at once on these forms
      // Answering No records nothing for the job, so the next case is asked the same question
      // again.
      if (c.asked) firm.dialogs.expect(jobAccountQuestion("501.00"), Icon::Question, kYesNoCancel, kNo);
      focus(f, f.debitField());
      leaveFor(f, f.creditField());
      EXPECT_TRUE(firm.dialogs.done());
      f.saveCancel()->storno()->click();
    };
    if (c.document)
      documentForm([&](u2dezape& f) { drive(f); });
    else
      viewForm([&](u2dezapf& f) { drive(f); });
  }
}

TEST_F(EntryForms, AtDravotenU2dezapfNumbersANewRowAndStoresTheMachine) {
  s.values().set("qmain", kCustomerDravoten);
  // FD and FDZ share one number series at dravoten: the new FD posting gets 55 + 1 = 56, not 40 +
  // 1 = 41.
  post({{.kind = "FD", .number = "40"}, {.kind = "FDZ", .number = "55"}});
  viewAdd();
  denik().set("datum", Date::ymd(2024, 3, 2));
  s.values().set("Qcstroje", std::string());
  viewForm([&](u2dezapf& f) {
    EXPECT_TRUE(f.machineField()->isVisibleTo(&f));
    EXPECT_EQ(f.machineLabel()->caption(), "Č.stroje:");
    EXPECT_EQ(f.dateField()->text(), "02.03.2024");  // dravoten keeps the date it came with
    chooseKind(f, "FD");
    EXPECT_EQ(f.numberField()->text(), "56");
    // The field takes six characters, so the last two digits of 12345678 are dropped.
    type(f, f.machineField(), "12345678");
    EXPECT_EQ(f.machineField()->text(), "123456");
    f.saveCancel()->ulozit()->click();
  });
  denik().goBottom();
  EXPECT_EQ(text::trim(denik().text("cisdokl")), "56");
  EXPECT_EQ(text::trim(denik().text("cstroje")), "123456");
  EXPECT_EQ(onDisk().size(), 3u);
}

TEST_F(EntryForms, U2dezapeLiftsTheViewsRangeWhileOpenAndStornoRemovesARowItNumbered) {
  s.values().set("qmain", kCustomerDravoten);
  post({{.kind = "FV", .number = "9"}, {.kind = "FD", .number = "4"}});
  db::Table& d = denik();
  d.setOrder("druhdok");
  const std::string fv = documentKey(text::padRight("FV", 4), "9");
  // With both bounds on the same key the view shows document FV 9 and nothing else. The kind is
  // padded to four characters before the key is built.
  d.setKeyRange({fv, fv});
  viewAdd();
  documentForm([&](u2dezape& f) {
    // The range has to be lifted while the form is open, since a new FD row would lie outside it.
    // FD 4 then gives the next number 5.
    EXPECT_FALSE(d.keyRange().low);
    chooseKind(f, "FD");
    EXPECT_EQ(f.numberField()->text(), "5");
    EXPECT_EQ(onDisk().size(), 3u);
    f.saveCancel()->storno()->click();
  });
  // Closing the form, even by Storno, must give the view its range back; otherwise it would show
  // rows of other documents.
  EXPECT_EQ(d.keyRange().low, fv);
  EXPECT_EQ(onDisk().size(), 2u);  // the row numbered by the form went again
  EXPECT_EQ(text::trim(d.text("druhdok")), "FV");  // the view's last row
}

TEST_F(EntryForms, AddAccountOpensTheCodeListsAndTheRowStaysPending) {
  // The code lists work on the firm's tables as the firm opening leaves them
  // open, the installation's bank accounts among them.
  data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
  for (const char* alias : {"druhu", "stredi", "bloky", "doklady", "bucty", "bpokl", "poklad"}) firm.table(alias);
  firm.rates();
  viewAdd("FD");
  viewForm([&](u2dezapf& f) {
    write(f, f.textField(), "rozepsaný");
    // The handler is scripted in lower case while the opened screen is recorded as U17CISEL; the
    // host matches the two regardless of case.
    host.script("u17cisel", [&](formular& lists) {
      static_cast<codelists::ui::u17cisel&>(lists).endButton()->click();
    });
    f.addAccountButton()->click();
    // The code lists work on other tables, so the journal must be the selected one again
    // afterwards. The new row must be neither committed nor lost, and the typed text must still be
    // in the field.
    EXPECT_EQ(s.data().selected(), &denik());
    EXPECT_TRUE(denik().hasChanges());
    EXPECT_EQ(f.textField()->text(), "rozepsaný");
    f.saveCancel()->storno()->click();
  });
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2dezapf", "U17CISEL"}));
}

TEST_F(EntryForms, AViewFormsFailedSaveIsReportedAndItStaysOpen) {
  post({{.number = "7"}});
  denik().goBottom();
  // With Qpridej false the form corrects the current row, so no row is added and the save has to
  // write record 1.
  s.values().set("Qpridej", false);
  s.values().set("Qdruhdok", std::string("FD"));
  s.values().set("Qmd", std::string("501.00"));
  s.values().set("Qdal", std::string("321.00"));
  db::Workspace other;
  db::Table& theirs = other.open(firm.dir / "denik.dbf", "d");
  ASSERT_TRUE(theirs.go(1));
  // Here just the record is locked, not the whole file as in the journal form's test; the message
  // names the record in both cases.
  ASSERT_TRUE(theirs.lockRecord());
  denik().setLockTimeout(std::chrono::milliseconds(30));
  const int result = viewForm([&](u2dezapf& f) {
    type(f, f.amountField(), "90");
    expectMessage(kPostingNotStored + "Věta 1 je zamčena jiným uživatelem");
    f.saveCancel()->ulozit()->click();
    EXPECT_FALSE(f.released());
    theirs.unlockRecord();
    // The typed 90 survived the failure, so repeating the save is enough; this time the form
    // closes.
    f.saveCancel()->ulozit()->click();
    EXPECT_TRUE(f.released());
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(onDisk().back().amount, Decimal(90));
}

}  // namespace
