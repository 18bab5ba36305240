// The earlier address-book screens: the overview and picker, the partner
// and establishment editors, the address load and the contacts browser.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/tables.h"
#include "partners/earlier_address_book.h"
#include "partners/partner_book.h"
#include "partners/partner_record.h"
#include "partners/screens/address_load.h"
#include "partners/screens/contacts_browser.h"
#include "partners/screens/earlier_partner_editor.h"
#include "partners/screens/earlier_partner_list.h"
#include "runtime/counters.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"

using namespace obr;
using namespace obr::partners;
using namespace obr::partners::ui;
using obr::ui::formular;
using db::Value;

namespace {

// Fixture for the screens that open modally. A test first registers a script on host under a
// screen's name, then makes the call that opens it; the script gets the open form, drives it and
// has to close it. Scripts for screens opened from within another one are registered inside the
// outer script. Message boxes are announced in advance through dialogs.expect, whose last argument
// is the answer given.
class EarlierScreens : public ::testing::Test, public test::PartnerBook {
 protected:
  EarlierScreens() {
    // The numbers run against the names on purpose: by number the order is Beta, Gama, Firma A, by
    // name Beta, Firma A, Gama, so a wrong index shows. The highest number is 5, so the next new
    // partner gets 6. Only Firma A has an IČO, which the editor test enters again as a duplicate.
    add({{5, "Firma A", "Brno", "", "", false, false, "12345678"}, {2, "Beta", "Olomouc"}, {3, "Gama", "Zlín"}});
    addRows("adreprov", {{{"uniklic", Value(7)}, {"dodavatel", Value(5)}, {"firma", Value("Sklad")}}});
  }
  // Stands in for typing: QLineEdit::setText clears the modified flag and does not emit
  // editingFinished, so both are supplied by hand for handlers that depend on them.
  static void enter(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
  }
  // Gives -1 when there is no counter value, so a missing counter fails the comparison instead of
  // throwing.
  long long counter() { return getmaxid(s, kPartnerCounter, kCounterAlias).value_or(-1); }

  obr::ui::ScriptedScreenHost host;
};

// The filter set by the search must not outlive the picker, while the partner found by it must:
// Qodb gets its number and it stays the current row.
TEST_F(EarlierScreens, ThePickerStartsOnTheFirstPartnerAndHandsBackTheFilteredOne) {
  s.values().set("Qodb", 0);
  // Leaves Gama current, so that finding Beta inside the script shows that the picker chose its
  // own starting row, the lowest number, when Qodb is 0.
  goTo(3);
  host.script(kEarlierList, [&](formular& f) {
    auto& p = static_cast<pradre&>(f);
    EXPECT_EQ(current(), "Beta");
    EXPECT_EQ(s.values().text("qwindtyt"), "Přehled obchodních partnerů");
    EXPECT_EQ(p.detail("txtDodavatel")->text(), "00002");
    // While the search box is in use cmdKonec is disabled. QAbstractButton::click() does nothing
    // on a disabled button, so the closing click below also relies on searchLeft() enabling it
    // again.
    p.startSearch(pradre::Search::Text);
    EXPECT_FALSE(p.buttonNamed("cmdKonec")->isEnabled());
    EXPECT_FALSE(p.buttonNamed("cmdPridat")->isVisible());
    // The text is found inside the name, not just at its start: "irm" matches "Firma A" but
    // neither "Beta" nor "Gama". searchLeft() is called directly because setText alone does not
    // signal that the field was left.
    p.searchBox()->setText("irm");
    p.searchLeft();
    EXPECT_EQ(shown(), std::vector<std::string>{"Firma A"});
    // The list of establishments has followed the search to partner 5, who owns the single row
    // "Sklad".
    EXPECT_EQ(p.establishments()->count(), 1);
    EXPECT_EQ(p.establishments()->currentText(), "Sklad");
    p.buttonNamed("cmdKonec")->click();
  });
  open_pradre(s, host);
  EXPECT_EQ(s.values().number("Qodb"), Decimal(5));
  EXPECT_EQ(obr::text::lower(adresys().order()), "dodavatel");
  // All three rows are back, ordered by number 2, 3, 5, although the picker was closed with the
  // filter on.
  EXPECT_EQ(shown(), (std::vector<std::string>{"Beta", "Gama", "Firma A"}));
  EXPECT_EQ(current(), "Firma A");
  EXPECT_EQ(s.values().text("qwindtyt"), "Přehled obchodních partnerů");
}

TEST_F(EarlierScreens, DeletingAsksInTheLanguageOfTheInterface) {
  for (const char* language : {"C", "E"}) {
    s.values().set("qmutace", std::string(language));
    // Reset in each pass, because closing the picker on Firma A puts its number here and the
    // second pass would otherwise start from it.
    s.values().set("Qodb", 0);
    host.script(kEarlierList, [&](formular& f) {
      auto& p = static_cast<pradre&>(f);
      // The row is changed directly in the table, behind the screen's back, so activate() is
      // called before the button is used.
      findNameStart(adresys(), "Firma");
      p.activate();
      const std::string q = std::string(language) == "E" ? "Really to erase record: Firma A ?"
                                                         : "Opravdu mám zrušit firmu: Firma A ?";
      // The answer is No, so the click must leave Firma A in place and current; the count after
      // the loop covers both languages.
      dialogs.expect(q, Icon::Question, {kYes, kNo, kCancel}, kNo);
      p.buttonNamed("cmdZrusit")->click();
      EXPECT_EQ(current(), "Firma A");
      p.buttonNamed("cmdKonec")->click();
    });
    open_pradre(s, host);
  }
  EXPECT_EQ(adresys().recordCount(), 3u);
}

// Two additions in one picker session, the first cancelled and the second saved. The cancelled one
// must use up no number: the saved partner still gets 5 + 1 = 6.
TEST_F(EarlierScreens, TheEditorNumbersANewPartnerAndChecksTheIco) {
  s.values().set("Qodb", 0);
  host.script(kEarlierList, [&](formular& f) {
    auto& p = static_cast<pradre&>(f);
    // Cancelled: no row stays.
    host.script(kEarlierEditor, [&](formular& e) {
      auto& ed = static_cast<adrete&>(e);
      EXPECT_EQ(ed.windowTitle(), "Adresář obchodních partnerů");
      // A partner that is still being added cannot be given establishments yet; for a stored
      // partner the same button is enabled, as the next test checks.
      EXPECT_FALSE(ed.buttonNamed("cmdProvPridat")->isEnabled());
      enter(ed.entry("txtFirma"), "Zrušená");
      ed.saveCancel()->storno()->click();
    });
    p.buttonNamed("cmdPridat")->click();
    EXPECT_EQ(adresys().recordCount(), 3u);
    // Saved: the counter starts after the highest number; the IČO of Firma A asks.
    host.script(kEarlierEditor, [&](formular& e) {
      auto& ed = static_cast<adrete&>(e);
      enter(ed.entry("txtFirma"), "Nová");
      // Answering No makes icoLeft() return false and empties both the box and the column, so a
      // refused duplicate cannot be saved by accident. Answering Yes to the same question keeps
      // the number and returns true.
      dialogs.expect("Takové IČO již má Firma A, mám ho přesto zapsat?", Icon::Question, {kYes, kNo, kCancel}, kNo);
      // Set without enter(), so that icoLeft() runs once, from the test, and its result can be
      // checked.
      ed.entry("txtIco")->setText("12345678");
      EXPECT_FALSE(ed.icoLeft());
      EXPECT_EQ(ed.entry("txtIco")->text(), "");
      EXPECT_EQ(obr::text::trim(adresys().text("ico")), "");
      dialogs.expect("Takové IČO již má Firma A, mám ho přesto zapsat?", Icon::Question, {kYes, kNo, kCancel}, kYes);
      ed.entry("txtIco")->setText("12345678");
      EXPECT_TRUE(ed.icoLeft());
      ed.saveCancel()->ulozit()->click();
      EXPECT_TRUE(ed.released());
    });
    p.buttonNamed("cmdPridat")->click();
    // Read through diskValue, to check the stored row and not just the values held for editing.
    EXPECT_EQ(adresys().diskValue("dodavatel").number(), Decimal(6));
    EXPECT_EQ(obr::text::trim(adresys().diskValue("ico").text()), "12345678");
    p.buttonNamed("cmdKonec")->click();
  });
  open_pradre(s, host);
  EXPECT_EQ(counter(), 6);
  EXPECT_EQ(s.values().number("Qodb"), Decimal(6));
}

// The new key must be 13, one above the deleted 12. Counting living rows alone would give 8, after
// the 7 of "Sklad".
TEST_F(EarlierScreens, AnEstablishmentAddedInTheEditorGetsAKeyAboveEveryKey) {
  db::Table& prov = table("adreprov");
  // A deleted establishment's key still counts.
  addRows("adreprov", {{{"uniklic", Value(12)}, {"dodavatel", Value(2)}, {"firma", Value("Pryč")}}});
  // Relies on the row just added being the last one; any other row reached here would be deleted
  // in its place.
  prov.goBottom();
  prov.deleteRow();
  ASSERT_TRUE(prov.commit().ok);
  goTo(5);
  // Narrows the table to partner 5, so the editor lists one establishment. The key 12 belongs to
  // partner 2 and is hidden by this filter as well as deleted, yet the search for the highest key
  // has to see it.
  prov.setFilter([&prov](const db::Row& r) { return r.number(prov.field("dodavatel")) == Decimal(5); });
  host.script(kEarlierEditor, [&](formular& e) {
    auto& ed = static_cast<adrete&>(e);
    EXPECT_TRUE(ed.buttonNamed("cmdProvPridat")->isEnabled());
    EXPECT_EQ(ed.establishments()->count(), 1);
    // Registered before addEstablishment(), which opens this editor and returns after it has
    // closed; the count of 2 can therefore be checked right after the call.
    host.script(kEarlierEstablishment, [&](formular& a) {
      auto& pr = static_cast<adprov&>(a);
      enter(pr.entry("txtFirma"), "Prodejna");
      pr.saveCancel()->ulozit()->click();
      EXPECT_TRUE(pr.released());
    });
    ed.addEstablishment();
    EXPECT_EQ(ed.establishments()->count(), 2);
    // Cancelling the partner's editor does not take back the establishment, which its own editor
    // has already saved; it is looked up after the editor closes.
    ed.saveCancel()->storno()->click();
  });
  // The editor is built directly here, without the picker in front of it, so the test selects the
  // partner table itself.
  s.data().select("adresys");
  adrete editor(s, host);
  host.open(editor);
  // Without the filter locate() searches beyond partner 5's rows, so the owner of key 13 is a real
  // check and not a result of the filter.
  prov.clearFilter();
  EXPECT_TRUE(prov.locate([&prov](const db::Row& r) { return r.number(prov.field("uniklic")) == Decimal(13); }));
  EXPECT_EQ(obr::text::trim(prov.text("firma")), "Prodejna");
  EXPECT_EQ(prov.number("dodavatel"), Decimal(5));
}

// Goes through the three ways out in turn: No ends at once, Yes without the table gives a message,
// and Yes with the table loads. The first two return Rejected and leave the three partners alone.
TEST_F(EarlierScreens, TheLoadAsksFirstAndSaysWhyItLoadsNothing) {
  // The firm's folder, which has no ADRAKT.
  std::filesystem::create_directory(dir.path() / "FIRMA");
  s.values().set("qdirfir", std::string("FIRMA"));
  dialogs.expect(kLoadQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  EXPECT_EQ(open_tsaktu(s, host), QDialog::Rejected);
  dialogs.expect(kLoadQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  dialogs.expect(kNoLoadTable, Icon::Information, {kOk}, kOk);
  EXPECT_EQ(open_tsaktu(s, host), QDialog::Rejected);
  EXPECT_EQ(adresys().recordCount(), 3u);
  // With the table there: a number of the book is overwritten, a new one added.
  data::createTable(*data::Catalogue::instance().find("adrakt"), dir.path() / "FIRMA", &clock);
  {
    // A separate workspace in its own scope, so that the table is filled and let go of before the
    // load opens it.
    db::Workspace other;
    db::Table& in = other.open(dir.path() / "FIRMA" / "ADRAKT.dbf", "nove");
    // Number 2 is already in the book and 8 is not, which gives the one overwritten and one new
    // address of the closing message.
    for (auto [number, name] : {std::pair{2, "Beta nová"}, std::pair{8, "Osmička"}}) {
      in.appendBlank();
      in.set("dodavatel", Value(number));
      in.set("firma", Value(name));
    }
    ASSERT_TRUE(in.commit().ok);
  }
  dialogs.expect(kLoadQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  dialogs.expect("Nahráno nových adres: 1, přepsáno: 1.", Icon::Information, {kOk}, kOk);
  EXPECT_EQ(open_tsaktu(s, host), QDialog::Accepted);
  goTo(2);
  EXPECT_EQ(current(), "Beta nová");
  goTo(8);
  EXPECT_EQ(current(), "Osmička");
  // The counter has moved up to 8, the highest number brought in by the load; a lower one could
  // later hand out a number already taken.
  EXPECT_EQ(counter(), 8);
}

// Adds visit dates, areas and a mark to the three partners, so that each search, order and print
// below gives a different list.
class ContactsBrowser : public EarlierScreens {
 protected:
  ContactsBrowser() {
    db::Table& t = adresys();
    // The dates are relative to the session's today: Firma A was visited three days ago, Beta has
    // a date three days ahead and Gama has none. The areas sort as JIH, SEVER, STRED, that is
    // Firma A, Beta, Gama.
    const Date today = s.today();
    goTo(5);
    t.set("datponav", Value(today.addDays(-3)));
    t.set("oblast", Value("JIH"));
    goTo(2);
    t.set("datponav", Value(today.addDays(3)));
    t.set("oblast", Value("SEVER"));
    goTo(3);
    t.set("oblast", Value("STRED"));
    // Gama is marked from the start, to show later that printing the marked partners includes
    // marks made before the search.
    t.set("vybrat", Value(true));
    EXPECT_TRUE(t.commit().ok);
    s.values().set("qdrdatum", 2);
    // These two values make up the end of the condition dialog's title, "Firma s.r.o. 24".
    s.values().set("qfirma", std::string("Firma s.r.o."));
    s.values().set("qqrok", std::string("24"));
  }
  // Opens the browser, runs drive on it and closes it with cmdNavrat unless drive has closed it
  // already. The call returns after the browser is closed, so checks on the tables can follow it
  // directly.
  void browse(std::function<void(gpradrb&)> drive) {
    host.script(kContacts, [drive](formular& f) {
      auto& b = static_cast<gpradrb&>(f);
      drive(b);
      if (!b.released()) b.buttonNamed("cmdNavrat")->click();
    });
    open_gpradrb(s, host);
  }
};

TEST_F(ContactsBrowser, ASearchWithTheDefaultsListsThoseVisitedUpToToday) {
  data::createTable(*data::Catalogue::instance().find("dofa"), dir.path(), &clock);
  db::Table& dofa = table("dofa");
  dofa.appendBlank();
  // An invoice dated ten days ahead lies beyond Beta's visit in three days. The two buttons of the
  // condition dialog therefore give different lists: a limit of today drops Beta, the invoice's
  // date lets it in.
  dofa.set("datvy", Value(s.today().addDays(10)));
  ASSERT_TRUE(dofa.commit().ok);
  browse([&](gpradrb& b) {
    EXPECT_EQ(b.windowTitle(), "Form1");
    EXPECT_EQ(b.titleLine()->text(), "Adresář -  kontakty");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Firma A", "Beta", "Gama"}));  // by area
    // The "Firma" header orders by name and stays on the partner.
    goTo(3);
    // Reordering keeps the partner, not the position: Gama is current before and after. The click
    // on column 0 that follows leaves this order, "firmag", as it is.
    b.orderByColumn(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Beta", "Firma A", "Gama"}));
    EXPECT_EQ(current(), "Gama");
    b.orderByColumn(0);  // the mark orders nothing
    EXPECT_EQ(obr::text::lower(adresys().order()), "firmag");
    b.orderByColumn(10);  // "Oblast"
    EXPECT_EQ(obr::text::lower(adresys().order()), "oblast");
    host.script(kContactConditions, [&](formular& f) {
      auto& d = static_cast<gpdmadr&>(f);
      EXPECT_EQ(d.windowTitle(), "PODMÍNKY VÝBĚRU  -  Firma s.r.o. 24");
      d.buttonNamed("cmdOk")->click();
    });
    // search() opens the condition dialog itself, so its script is registered first. Gama stays in
    // the result because a partner without a visit date is not cut off by the upper limit.
    b.search();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Firma A", "Gama"}));
    // "Návrat": up to the newest received invoice.
    host.script(kContactConditions, [](formular& f) { static_cast<gpdmadr&>(f).buttonNamed("cmdNavrat")->click(); });
    b.search();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Firma A", "Beta", "Gama"}));
    // Marking all found, then printing the marked ones: those and the earlier mark.
    host.script(kContactConditions, [](formular& f) {
      auto& d = static_cast<gpdmadr&>(f);
      enter(d.entry("txtFirma"), "firma");
      d.buttonNamed("cmdOk")->click();
    });
    b.search();
    EXPECT_EQ(shown(), std::vector<std::string>{"Firma A"});
    // Marks just the rows the search left visible. Beta is hidden at this point and is missing
    // from the print below, so it was not marked.
    b.markAll();
    std::vector<std::string> printed;
    host.script("frmTiskset", [&](formular& f) {
      EXPECT_EQ(s.values().text("qnazreport"), "u2kontak");
      // Taken while the print dialog is open, since the table shows the marked rows only for that
      // time; afterwards the search result, Firma A alone, is back.
      printed = shown();
      static_cast<obr::ui::tiskset&>(f).backButton()->click();
    });
    b.print(2);
    EXPECT_EQ(printed, (std::vector<std::string>{"Firma A", "Gama"}));
    EXPECT_EQ(shown(), std::vector<std::string>{"Firma A"});
    b.buttonNamed("cmdKonec")->click();
  });
  EXPECT_EQ(shown().size(), 3u);
}

// The dialog offers kinds 1 and 2, so a stored 3 checks neither button. The search still works and
// uses datponav: Beta, three days ahead, drops out.
TEST_F(ContactsBrowser, AKindOfDateLeftAtThreeShowsNeitherOptionAndGoesByTheLastVisit) {
  s.values().set("qdrdatum", 3);
  browse([&](gpradrb& b) {
    host.script(kContactConditions, [](formular& f) {
      auto& d = static_cast<gpdmadr&>(f);
      EXPECT_FALSE(d.dateKind()->option(1)->isChecked());
      EXPECT_FALSE(d.dateKind()->option(2)->isChecked());
      d.buttonNamed("cmdOk")->click();
    });
    b.search();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Firma A", "Gama"}));
  });
}

TEST_F(ContactsBrowser, TheEditorCopiesTheFirstVisitAndNumbersANewPartner) {
  browse([&](gpradrb& b) {
    host.script(kContactEditor, [&](formular& f) {
      auto& e = static_cast<gadrete&>(f);
      EXPECT_EQ(e.windowTitle(), "Adresář obchodních partnerů");
      enter(e.entry("txtFirma"), "Delta");
      // The last visit is entered first, so that the first visit has something to overwrite:
      // 01.06.2004 becomes 01.02.2003.
      enter(e.entry("txtDatponav"), "01.06.2004");
      enter(e.entry("txtDatprnav"), "01.02.2003");
      EXPECT_EQ(e.entry("txtDatponav")->text(), "01.02.2003");
      e.saveCancel()->ulozit()->click();
      EXPECT_TRUE(e.released());
    });
    b.add();
  });
  db::Table& t = adresys();
  // Looked up by name because the number is what is being checked: 6, one above the highest number
  // 5.
  ASSERT_TRUE(t.locate([&t](const db::Row& r) { return obr::text::trim(r.text(t.field("firma"))) == "Delta"; }));
  EXPECT_EQ(t.number("dodavatel"), Decimal(6));
  EXPECT_EQ(t.date("datprnav"), Date::ymd(2003, 2, 1));
  EXPECT_EQ(t.date("datponav"), Date::ymd(2003, 2, 1));
  EXPECT_EQ(counter(), 6);
}

// At QPRU2 = 2 the grid is read-only and the date repair disabled, while marking still works. At 3
// both editing and repair are available.
TEST_F(ContactsBrowser, AUserWhoMayNotCorrectGetsAReadOnlyGridAndNoRepair) {
  s.values().set("QPRU2", 2);
  browse([](gpradrb& b) {
    EXPECT_EQ(b.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(b.buttonNamed("cmdOpravaDatumu")->isEnabled());
    EXPECT_TRUE(b.buttonNamed("cmdVybratVse")->isEnabled());
  });
  s.values().set("QPRU2", 3);
  goTo(2);
  // The repair moves 3 April 1905 to 2005. That is later than the other date, 10 January 2001, so
  // the two also change places and the first visit again precedes the last.
  adresys().set("datprnav", Value(Date::ymd(1905, 4, 3)));
  adresys().set("datponav", Value(Date::ymd(2001, 1, 10)));
  // Stored before the browser opens, since closing it with unsaved edits raises a question this
  // test does not announce.
  ASSERT_TRUE(adresys().commit().ok);
  browse([](gpradrb& b) {
    EXPECT_NE(b.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    b.buttonNamed("cmdOpravaDatumu")->click();
  });
  goTo(2);
  EXPECT_EQ(adresys().date("datprnav"), Date::ymd(2001, 1, 10));
  EXPECT_EQ(adresys().date("datponav"), Date::ymd(2005, 4, 3));
}

TEST_F(ContactsBrowser, TheMemoColumnsAreTypedOverInPlaceWithTheFullRightOnlyAndStoredAtTheClosingQuestion) {
  // The memo columns "Kont.osoba", "Mail" and "Poznamka1".
  const int memoColumns[] = {4, 11, 20};
  // The line break is the point: the cell shows a space in its place, while the stored text must
  // keep it.
  const QString memo = QStringLiteral("Platí předem\nvolat po 14. hodině");
  browse([&](gpradrb& b) {
    goTo(3);
    obr::ui::obgrid* grid = b.grid();
    obr::ui::TableModel& m = grid->tableModel();
    const int row = m.rowOf(adresys().recno());
    // A failed ASSERT leaves only this lambda, not the test; browse() then still closes the
    // browser.
    ASSERT_GE(row, 0);
    for (int column : memoColumns)
      EXPECT_TRUE(m.flags(m.index(row, column)) & Qt::ItemIsEditable) << column;
    // Typed into the cell's box of several lines, as a user does.
    const QModelIndex cell = m.index(row, 20);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* box = grid->findChild<QPlainTextEdit*>(QStringLiteral("memoEditor"));
    ASSERT_NE(box, nullptr);
    box->setPlainText(memo);
    // The two signals a delegate sends when editing ends, in the order the view needs: commitData
    // passes the text to the model, then closeEditor removes the box. Closing first would lose the
    // text.
    emit grid->itemDelegateForColumn(20)->commitData(box);
    emit grid->itemDelegateForColumn(20)->closeEditor(box);
    // The cell shows the text on one line.
    EXPECT_EQ(m.data(cell).toString(), QStringLiteral("Platí předem volat po 14. hodině"));
    dialogs.expect("Chceš uložit změny ? ", Icon::Question, {kYes, kNo}, kYes);
    b.buttonNamed("cmdKonec")->click();
    EXPECT_TRUE(b.released());
  });
  goTo(3);
  EXPECT_EQ(adresys().diskValue("poznamka1").text(), memo.toStdString());

  // Below the full right the memo cells take no typing.
  s.values().set("QPRU2", 2);
  browse([&](gpradrb& b) {
    obr::ui::TableModel& m = b.grid()->tableModel();
    // Any row will do, because here the right decides and not the record.
    for (int column : memoColumns) EXPECT_FALSE(m.flags(m.index(0, column)) & Qt::ItemIsEditable) << column;
    EXPECT_EQ(b.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(b.grid()->itemDelegateForColumn(20), nullptr);
  });
}

TEST_F(ContactsBrowser, ClosingWithEditsLeftInTheGridAsksToStoreThem) {
  browse([&](gpradrb& b) {
    goTo(3);
    // Changed in the table without a commit, so the edit is still pending when the browser closes.
    // The Yes answer is what stores it, as diskValue confirms afterwards.
    adresys().set("telcislo", Value("123"));
    dialogs.expect("Chceš uložit změny ? ", Icon::Question, {kYes, kNo}, kYes);
    b.buttonNamed("cmdKonec")->click();
    EXPECT_TRUE(b.released());
  });
  goTo(3);
  EXPECT_EQ(obr::text::trim(adresys().diskValue("telcislo").text()), "123");
}

}  // namespace
