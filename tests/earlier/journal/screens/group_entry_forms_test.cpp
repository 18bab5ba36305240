// The journal's entry forms with the parent group's reporting codes, driven
// as a user drives them: u2dezap3's postings of one document one after
// another with the codes typed, u2dezap5's one posting with the codes from
// the chart, their corrections, and the journal's checks they share.

#include "earlier/journal/screens/group_entry_forms.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "earlier/journal/group_codes.h"
#include "journal/customers.h"
#include "journal/journal_rules.h"
#include "journal/screens/entry_fixture.h"
#include "runtime/support_scripts/readers.h"

using namespace obr;
using namespace obr::earlier::journal;
using namespace obr::earlier::journal::ui;
using obr::journal::prepareAdd;
using obr::journal::prepareCorrect;
using obr::ui::formular;

namespace {

// Drives both entry forms through their widgets and checks what a posting leaves in the form's
// fields, in the shared values and in the journal file. Each test calls prepareAdd or
// prepareCorrect before it opens a form, then passes a function that types, moves the focus and
// clicks while the form is open; the form's result comes back afterwards. The moves of focus
// matter, since leaving a field is what sets off checks, questions and the taking of codes. A
// question or message is therefore announced before the step that raises it.
const std::vector<std::string> kYesNoCancel = {kYes, kNo, kCancel};

class GroupEntryForms : public test::EntryFormTest {
 protected:
  // The forms show the codes already held in the shared values, so these start blank and a test
  // sets only the ones it wants.
  GroupEntryForms() { clearGroupCodes(s.values()); }

  int typedForm(const std::function<void(u2dezap3&)>& drive) {
    return run<u2dezap3>(open_u2dezap3, "u2dezap3", drive);
  }
  int chartForm(const std::function<void(u2dezap5&)>& drive) {
    return run<u2dezap5>(open_u2dezap5, "u2dezap5", drive);
  }
  // The seven codes as the shared values hold them, trimmed.
  std::vector<std::string> sharedCodes() {
    std::vector<std::string> out;
    for (const GroupCode& c : kGroupCodes) out.emplace_back(text::trim(s.values().text(c.value)));
    return out;
  }
  // The seven codes of the journal's last row as stored, read back by an opening of its own.
  std::vector<std::string> storedCodes() {
    db::Workspace other;
    db::Table& t = other.open(firm.dir / "denik.dbf", "d");
    // The row under test must be the last in the file, which holds while nothing else is appended
    // after it.
    t.goBottom();
    std::vector<std::string> out;
    for (const GroupCode& c : kGroupCodes) out.emplace_back(text::trim(t.text(c.journalField)));
    return out;
  }
  // The values follow the order of kGroupCodes and there must be one for each code, as they are
  // indexed without a check. Moving on to the date at the end makes sure the last code field is
  // left too.
  void typeCodes(GroupEntryForm& f, const std::vector<QString>& values) {
    for (std::size_t i = 0; i < kGroupCodes.size(); ++i) write(f, f.codeField(kGroupCodes[i].value), values[i]);
    leaveFor(f, f.dateField());
  }
  // A label that does not exist gives a marker text, so the comparison fails with a readable value
  // instead of following a null pointer.
  static QString caption(const formular& f, const char* name) {
    auto* l = f.findChild<obr::ui::text*>(name);
    return l ? l->caption() : QStringLiteral("<none>");
  }
};

// ---- u2dezap3 ----------------------------------------------------------------------

TEST_F(GroupEntryForms, U2dezap3EntersTheLinesOfOneDocumentAndKonecLeavesNoEmptyRow) {
  // The highest number under FD is 7, so the form must propose 8. If the kind were matched by its
  // beginning, the 20 of FDX would count and the proposal would be 21.
  post({{.number = "7"}});
  post({{.kind = "FDX", .number = "20"}});  // begins like FD: not of FD
  firm.add("zakazky", {{{"zcislo", "Z12"}}});
  SharedValues& v = s.values();
  v.set("Qzakazky", true);
  v.set("textucel", 1);
  denik().goBottom();
  prepareAdd(s, denik());
  const int result = typedForm([&](u2dezap3& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Záznam v účetním deníku          Pokusná firma s.r.o.  "));
    EXPECT_EQ(caption(f, "lbldc8b"), "code 8");
    EXPECT_EQ(caption(f, "lbldc8dalb"), "code 8 dal");
    EXPECT_EQ(caption(f, "lblSmd"), "MD Velmont");
    EXPECT_FALSE(f.codeField("qpc6")->isReadOnly());
    EXPECT_FALSE(f.machineField()->isVisibleTo(&f));
    typeCodes(f, {"P6", "D8", "E8", "ARE9", "CO", "G27", "P28"});
    chooseKind(f, "FD");
    EXPECT_EQ(f.numberField()->text(), "8");
    EXPECT_EQ(v.text("Qpracuc"), "395.00");
    typeAndLeave(f, f.textField(), "Z12 - oprava", f.amountField());
    EXPECT_EQ(v.text("Qzakazka"), text::padRight("Z12", 15));
    typeAndLeave(f, f.amountField(), "100", f.debitField());
    // The debit 501.00 came with the kind and the job Z12 with the text. Leaving the debit field
    // brings the two together and raises this question, so the answer has to be ready beforehand.
    firm.dialogs.expect(obr::journal::jobAccountQuestion("501.00"), Icon::Question, kYesNoCancel, kYes);
    leaveFor(f, f.creditField());
    leaveFor(f, f.centreList());
    f.saveCancel()->ulozit()->click();

    // The next line of the same document: its date, kind, number and centre, no job.
    ASSERT_FALSE(f.released());
    EXPECT_EQ(f.dateField()->text(), "15.03.2024");
    EXPECT_EQ(f.kindList()->value(), "FD");
    EXPECT_EQ(f.numberField()->text(), "8");
    EXPECT_EQ(f.centreList()->value(), "12");
    EXPECT_EQ(f.jobField()->text(), "");
    EXPECT_EQ(f.textField()->text(), "Z12 - oprava");  // carried
    // Saving a line leaves the typed codes in place for the next line of the document, unlike the
    // chart form, which clears them after an added posting.
    EXPECT_EQ(sharedCodes(), (std::vector<std::string>{"P6", "D8", "E8", "ARE9", "CO", "G27", "P28"}));
    // By now a row for the next line is already stored. Konec has to remove it, so two posted rows
    // and one saved line make three.
    f.endButton()->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  const std::vector<Stored> rows = onDisk();
  ASSERT_EQ(rows.size(), 3u);  // the row stored ahead with the carried text is gone
  EXPECT_EQ(rows.back(), (Stored{"FD", "8", "Z12 - oprava", "501.00", "321.00", Decimal(100)}));
  EXPECT_EQ(storedCodes(), (std::vector<std::string>{"P6", "D8", "E8", "ARE9", "CO", "G27", "P28"}));
  denik().goBottom();
  // The form emptied its job field for the next line, yet the saved row must have kept the job.
  EXPECT_EQ(text::trim(denik().text("ciszak")), "Z12");
}

TEST_F(GroupEntryForms, U2dezap3NumbersOnExactlyTheKindUnderTheJournalsLock) {
  post({{.number = "7"}, {.kind = "FDX", .number = "20"}});
  struct Case {
    const char* kind;
    const char* number;
  };
  // FV has no document yet and starts at 1, while FD continues after 7. Storno gives the drawn 8
  // back, which is why the other user can draw 8 below.
  for (const Case& c : {Case{"FV", "1"}, Case{"FD", "8"}}) {
    SCOPED_TRACE(c.kind);
    prepareAdd(s, denik());
    (void)typedForm([&](u2dezap3& f) {
      chooseKind(f, c.kind);
      EXPECT_EQ(f.numberField()->text(), c.number);
      f.saveCancel()->storno()->click();
    });
  }
  // Another user has meanwhile started a document of the kind: it holds 8.
  db::Workspace other;
  const data::TableSpec& layout = *data::Catalogue::instance().find("denik");
  db::Table& theirs = other.open(data::tableFile(layout, firm.dir.path()), "denik");
  data::addCatalogueTags(theirs, layout, 0);
  // Appends a row, sets its kind, has it numbered and reads the number back from that same row.
  // The exact match keeps the 20 of FDX out of the count.
  auto theyStart = [&] {
    theirs.appendBlank();
    theirs.set("druhdok", std::string("FD"));
    EXPECT_TRUE(obr::journal::drawDocumentNumber(theirs, "FD", obr::journal::KindMatch::Exact));
    return std::string(text::trim(theirs.text("cisdokl")));
  };
  EXPECT_EQ(theyStart(), "8");
  prepareAdd(s, denik());
  (void)typedForm([&](u2dezap3& f) {
    chooseKind(f, "FD");
    // The other user's 8 is already in the file, so this form gets 9. Its own number is stored as
    // soon as the kind is chosen, without waiting for the save, and so the next draw gives 10
    // while this form is still open.
    EXPECT_EQ(f.numberField()->text(), "9");
    // and the next user after this one does not get 9.
    EXPECT_EQ(theyStart(), "10");
    f.saveCancel()->storno()->click();
  });
  // Storno removed this form's stored row: 7, FDX 20 and the other user's two.
  EXPECT_EQ(onDisk().size(), 4u);
}

TEST_F(GroupEntryForms, StornoAfterASavedLineLeavesNoEmptyRow) {
  s.values().set("textucel", 1);
  prepareAdd(s, denik());
  const int result = typedForm([&](u2dezap3& f) {
    chooseKind(f, "FD");
    typeAndLeave(f, f.textField(), "Materiál", f.amountField());
    type(f, f.amountField(), "40");
    f.saveCancel()->ulozit()->click();
    EXPECT_TRUE(f.rowStoredAhead());
    // One of the two rows is the saved line, the other the row stored ahead for the next one.
    EXPECT_EQ(onDisk().size(), 2u);
    // Storno drops only the row stored ahead. The form still ends as accepted, because a line has
    // been saved before it.
    f.saveCancel()->storno()->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(onDisk(), (std::vector<Stored>{{"FD", "1", "Materiál", "501.00", "321.00", Decimal(40)}}));
}

TEST_F(GroupEntryForms, TheJobIsTakenFromTheTextAsInTheJournalsForm) {
  // Z12 is open and Z13 has a closing date, which its message must show as 01.02.2024. Z99 is left
  // out of the table on purpose, to serve as the unknown job.
  firm.add("zakazky", {{{"zcislo", "Z12"}}, {{"zcislo", "Z13"}, {"zdatucuk", Date::ymd(2024, 2, 1)}}});
  SharedValues& v = s.values();
  v.set("Qzakazky", true);
  struct Case {
    const char* text;
    const char* job;
    std::string message;
    // Whether the focus ends in the number field instead of the amount field that was asked for.
    bool toNumber;
  };
  // A12 and a bare Z give no job and so no message. The unknown Z99 and the closed Z13 are both
  // reported and both stay in Qzakazka, but only the unknown one sends the user back to the
  // number.
  const Case cases[] = {
      {"Z12 - oprava", "Z12", "", false},
      {"A12 - x", "", "", false},
      {"Z -x", "", "", false},
      {"Z99 - nic", "Z99", "Takové číslo zakazky " + text::padRight("Z99", 15) + " neexistuje !", true},
      {"Z13 - servis", "Z13", "Tato zakázka " + text::padRight("Z13", 15) + " je již uzavřena  01.02.2024 !", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    prepareAdd(s, denik());
    (void)typedForm([&](u2dezap3& f) {
      if (!c.message.empty()) expectMessage(c.message);
      write(f, f.textField(), c.text);
      // The focus is requested directly, because in the Z99 case it does not stay where it was
      // asked to go. Pending events are processed before the focus is checked, so a redirection
      // has had time to happen.
      f.amountField()->setFocus();
      QApplication::processEvents();
      EXPECT_EQ(v.text("Qzakazka"), text::padRight(c.job, 15));
      EXPECT_EQ(f.focusWidget(), c.toNumber ? static_cast<QWidget*>(f.numberField()) : f.amountField());
      f.saveCancel()->storno()->click();
    });
  }
}

TEST_F(GroupEntryForms, ARefusedPairSendsBackToTheDebitAndTheRowIsStillSaved) {
  prepareAdd(s, denik());
  (void)typedForm([&](u2dezap3& f) {
    typeAndLeave(f, f.debitField(), "518.00", f.creditField());
    // The pair 518.00 and 321.00 is not registered, so leaving the credit asks about it. Answering
    // no returns the focus to the debit and adds nothing to souvztah, but it does not stop the
    // save that follows.
    firm.dialogs.expect(obr::journal::newPairQuestion("518.00", "321.00"), Icon::Question, kYesNoCancel, kNo);
    write(f, f.creditField(), "321.00");
    f.centreList()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.focusWidget(), f.debitField());
    type(f, f.amountField(), "80");
    f.saveCancel()->ulozit()->click();
    f.endButton()->click();
  });
  EXPECT_EQ(onDisk(), (std::vector<Stored>{{"", "", "", "518.00", "321.00", Decimal(80)}}));
  EXPECT_EQ(firm.column("souvztah", "smd").size(), 2u);  // nothing registered
}

TEST_F(GroupEntryForms, ADateOutsideTheControlPeriodIsOfferedOnceAndStands) {
  SharedValues& v = s.values();
  v.set("Qdphkpgm", true);
  v.set("Qdphkonod", Date::ymd(2024, 1, 1));
  v.set("Qdphkondo", Date::ymd(2024, 12, 31));
  prepareAdd(s, denik());
  (void)typedForm([&](u2dezap3& f) {
    // The script has to be in place before the date field is left, since that is what opens the
    // dialog. The date it enters, 30.12.2023, also lies before the period, so the test shows that
    // a date given in the dialog is accepted as it is.
    host.script("u2konda1", [&](formular& d) {
      auto& dialog = static_cast<obr::journal::ui::u2konda1&>(d);
      enter(dialog.dateField(), "30.12.2023");
      dialog.backButton()->click();
    });
    write(f, f.dateField(), "31.12.2023");
    f.kindList()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(denik().date("datum"), Date::ymd(2023, 12, 30));
    // Visits the date field and leaves it a second time. Were the date offered again, u2konda1
    // would appear twice in the list of opened forms.
    focus(f, f.dateField());
    leaveFor(f, f.kindList());
    f.endButton()->click();
  });
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2dezap3", "u2konda1"}));
}

TEST_F(GroupEntryForms, AtDravotenCelkemSumsExactlyTheDocumentsRows) {
  firm.add("doklady", {{{"druh", "VU"}, {"nazev", "Vnitřní účetní"}, {"pmd", "311.00"}, {"pdal", "602.00"}}});
  // Document 123 begins with the 12 typed below. If the sum matched by the beginning of the
  // number, its 999 would be added and the total would be 1149 instead of 150.
  post({{.kind = "VU", .number = "123", .amount = Decimal(999)}});
  s.values().set("qmain", obr::journal::kCustomerDravoten);
  s.values().set("Qcastkazb", Decimal(0));
  prepareAdd(s, denik());
  (void)typedForm([&](u2dezap3& f) {
    EXPECT_TRUE(f.machineField()->isVisibleTo(&f));
    chooseKind(f, "VU");
    EXPECT_EQ(s.values().text("Qpracuc"), "395.10");
    typeAndLeave(f, f.numberField(), "12", f.textField());
    // The number is typed once only; the second line carries it over, so both amounts belong to
    // document 12.
    for (const char* amount : {"100", "50"}) {
      type(f, f.amountField(), amount);
      f.saveCancel()->ulozit()->click();
    }
    EXPECT_EQ(f.totalField()->text(), "150,00");
    f.endButton()->click();
  });
}

TEST_F(GroupEntryForms, ACorrectionKeepsItsNumberClosesOnOneSaveAndTheJournalsFormKeepsTheCodes) {
  post({{.number = "7", .amount = Decimal(70)}});
  db::Table& d = denik();
  d.goBottom();
  prepareCorrect(s, d);
  s.values().set("qpc6", std::string("P6"));
  const int result = typedForm([&](u2dezap3& f) {
    EXPECT_FALSE(f.endButton()->isVisibleTo(&f));
    typeCodes(f, {"P6", "D8", "E8", "ARE9", "CO", "G27", "P28"});
    // Choosing another kind while adding draws a number, but a corrected row keeps the 7 it
    // already has.
    chooseKind(f, "FV");
    EXPECT_EQ(f.numberField()->text(), "7");
    f.saveCancel()->ulozit()->click();
    EXPECT_TRUE(f.released());
  });
  EXPECT_EQ(result, QDialog::Accepted);
  ASSERT_EQ(onDisk(), (std::vector<Stored>{{"FV", "7", "Nákup", "501.00", "321.00", Decimal(70)}}));

  // The journal's own form corrects the text; the codes stay in the row.
  clearGroupCodes(s.values());
  d.goBottom();
  prepareCorrect(s, d);
  (void)journalForm([&](obr::journal::ui::u2dezap2& f) {
    write(f, f.textField(), "Nákup opravený");
    f.saveCancel()->ulozit()->click();
  });
  // Reads the file with dbfread, so the result does not rest on the same table code that wrote it.
  test::requireDbfread(firm.dir.path());
  const std::string read = test::readDbf(firm.dir / "denik.dbf", firm.dir.path());
  for (const std::string field : {"PC6=\"P6\"", "DC8=\"D8\"", "DC8DAL=\"E8\"", "ARE9=\"ARE9\"", "CO16=\"CO\"",
                                  "GC27=\"G27\"", "PGC28=\"P28\"", "POPIS=\"Nákup opravený\""})
    EXPECT_NE(read.find(field), std::string::npos) << field << " in\n" << read;
}

// ---- u2dezap5 ----------------------------------------------------------------------

class ChartCodes : public GroupEntryForms {
 protected:
  ChartCodes() {
    db::Table& r = firm.table("rozvrh");
    // Finds the account's row, sets the given columns and commits them. The assertions sit in a
    // lambda because they return from the function around them, which a constructor does not
    // allow; a failure ends only that account's setup.
    auto codes = [&](const char* account, std::vector<std::pair<const char*, const char*>> values) {
      ASSERT_TRUE(r.locate([&](const db::Row& row) { return text::trim(row.text(r.field("ucet"))) == account; }));
      for (const auto& [f, value] : values) r.set(f, std::string(value));
      ASSERT_TRUE(r.commit());
    };
    codes("311.00", {{"sa7", "S311"}, {"pc6", "BB"}, {"are9", "ARE1"}, {"co16", "CZ"}, {"gc27", "G1"},
                     {"pgc28", "PG1"}, {"dc8", "D1"}});
    // 321.00 carries only the codes a credit should complete. 501.00 and 602.00 have a pc6 that
    // must never reach a posting.
    codes("321.00", {{"sa7", "S321"}, {"dc8dal", "E3"}, {"co16", "SK"}});
    codes("501.00", {{"sa7", "S501"}, {"pc6", "CC"}});
    codes("602.00", {{"sa7", "S602"}, {"pc6", "DD"}});
  }
};

TEST_F(ChartCodes, U2dezap5FillsTheEmptyCodesFromTheChartSavesOnceAndClearsThem) {
  SharedValues& v = s.values();
  // In this form the field for qpc6 is read-only, so the code is put into the shared values before
  // the form opens.
  v.set("qpc6", std::string("AA"));
  prepareAdd(s, denik());
  const int result = chartForm([&](u2dezap5& f) {
    EXPECT_TRUE(f.codeField("qpc6")->isReadOnly());
    EXPECT_FALSE(f.codeField("qdc8")->isReadOnly());
    EXPECT_EQ(caption(f, "lbldc8b"), "code 8 MD");
    EXPECT_EQ(caption(f, "lbldc8dalb"), "code 8 DAL");
    chooseKind(f, "FV");
    EXPECT_EQ(f.numberField()->text(), "");  // no number drawn
    typeAndLeave(f, f.numberField(), "55", f.textField());
    // 311.00: its codes where still empty; the typed profit centre stays.
    typeAndLeave(f, f.debitField(), "311.00", f.creditField());
    EXPECT_EQ(f.groupDebitField()->text(), "S311");
    EXPECT_EQ(f.codeField("qpc6")->text(), "AA");
    EXPECT_EQ(f.codeField("qare9")->text(), "ARE1");
    EXPECT_EQ(f.codeField("qdc8")->text(), "D1");
    // A revenue credit still gives DAL Velmont, no codes.
    leaveFor(f, f.centreList());
    EXPECT_EQ(f.groupCreditField()->text(), "S602");
    EXPECT_EQ(f.codeField("qdc8dal")->text(), "");
    type(f, f.amountField(), "250");
    f.saveCancel()->ulozit()->click();
    EXPECT_TRUE(f.released());
  });
  // The single save both closed the form and stored the row; there is no next line as in u2dezap3.
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(onDisk(), (std::vector<Stored>{{"FV", "55", "", "311.00", "602.00", Decimal(250)}}));
  // In the order of kGroupCodes: AA was there beforehand, the empty third place is qdc8dal, which
  // the revenue credit left alone, and the rest come from 311.00.
  EXPECT_EQ(storedCodes(), (std::vector<std::string>{"AA", "D1", "", "ARE1", "CZ", "G1", "PG1"}));
  EXPECT_EQ(sharedCodes(), (std::vector<std::string>(7, "")));
  EXPECT_EQ(v.text("qsmd"), "   .");
  EXPECT_EQ(v.text("qsdal"), "   .");
}

TEST_F(ChartCodes, ACostDebitLeavesMdVelmontAndACorrectionKeepsTheCodesSaved) {
  post({{.number = "3", .amount = Decimal(30)}});
  SharedValues& v = s.values();
  // A recognisable old value shows that a cost debit leaves the group's debit account untouched
  // and does not blank it.
  v.set("qsmd", std::string("OLD"));
  denik().goBottom();
  prepareCorrect(s, denik());
  const int result = chartForm([&](u2dezap5& f) {
    EXPECT_FALSE(f.endButton()->isVisibleTo(&f));
    // The debit is entered and left without typing, since leaving the account field is enough to
    // look up its codes.
    focus(f, f.debitField());
    leaveFor(f, f.creditField());  // 501.00
    EXPECT_EQ(f.groupDebitField()->text(), "OLD");
    EXPECT_EQ(f.codeField("qpc6")->text(), "");
    leaveFor(f, f.centreList());  // 321.00 completes the codes
    EXPECT_EQ(f.groupCreditField()->text(), "S321");
    EXPECT_EQ(f.codeField("qdc8dal")->text(), "E3");
    EXPECT_EQ(f.codeField("qco16")->text(), "SK");
    f.saveCancel()->ulozit()->click();
    EXPECT_TRUE(f.released());
  });
  EXPECT_EQ(result, QDialog::Accepted);
  // After a correction the shared codes remain as saved; only the save of an added posting clears
  // them.
  EXPECT_EQ(sharedCodes(), (std::vector<std::string>{"", "", "E3", "", "SK", "", ""}));
  EXPECT_EQ(storedCodes(), sharedCodes());
}

TEST_F(ChartCodes, U2dezap5OnAddTakesTheRowsJobAndKonecDropsTheUntouchedRow) {
  SharedValues& v = s.values();
  v.set("Qzakazky", true);
  // A job left over from earlier work. Opening the form must replace it with the Z12 of the row,
  // which is set after prepareAdd so that it belongs to the new row.
  v.set("Qzakazka", std::string("STARÁ"));
  prepareAdd(s, denik());
  denik().set("ciszak", std::string("Z12"));
  const int result = chartForm([&](u2dezap5& f) {
    EXPECT_EQ(v.text("Qzakazka"), text::padRight("Z12", 15));
    f.endButton()->click();
  });
  // Nothing was saved, so the form ends as rejected and its prepared row is gone from the file,
  // even though it already held a job.
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_TRUE(onDisk().empty());
}

}  // namespace
