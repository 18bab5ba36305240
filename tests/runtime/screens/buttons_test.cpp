// The standard buttons: what the user's right enables, their captions in
// Czech and in another language, the flags the closing buttons leave, the
// save pair and the standard delete.
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QTest>
#include <memory>

#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/obgrid.h"
#include "screen_fixture.h"

using namespace obr;
using namespace obr::ui;

namespace {

// Session, host, dialogs and clock are used here without being declared, so they come from the
// base fixture. Tests that need the other language call english() themselves; the rest see the
// Czech captions.
class Buttons : public test::ScreenTest {
 protected:
  // Switches the session to the other language by setting qmutace and filling yxm, whose elements
  // are looked up by number. The resize has to come first and cover the highest number used, 137.
  // Texts carry the program's own mark, so "\\<Add" in element 53 is expected on the button as
  // "&Add".
  void english() {
    session.values().set("qmutace", std::string("E"));
    ValueArray& yxm = session.values().array("yxm");
    yxm.resize(200);
    const std::vector<std::pair<int, std::string>> texts{{53, "\\<Add"},     {37, "\\<Edit"},   {38, "\\<Delete"},
                                                         {39, "\\<End"},     {131, "\\<Back"},  {132, "\\<Find"},
                                                         {137, "\\<Print"},  {58, "\\<Save"},   {59, "\\<Cancel"}};
    for (const auto& [n, t] : texts) yxm.set(static_cast<std::size_t>(n), db::Value(t));
  }
};

// Runs the whole table for two languages and three rights, 66 combinations, with a newly built
// button each time. Only the caption depends on the language: the tooltip expected is the same
// Czech text in both passes.
TEST_F(Buttons, RightsAndCaptionsByLanguage) {
  using Make = std::function<QPushButton*(Session&, QWidget*)>;
  // One row per button. minRight is the lowest QPRU2 at which the button is enabled; 0 means that
  // it is enabled at each of the rights tried.
  struct Kind {
    const char* name;
    Make make;
    QString czech, english;
    int minRight;
    QString tooltip;
  };
  // Brings the different button classes to one pointer type. The local name hides the namespace
  // only where it stands alone: before :: the compiler looks for namespaces and types, so
  // std::vector below still works.
  auto std = [](auto* b) { return static_cast<QPushButton*>(b); };
  const std::vector<Kind> kinds{
      {"buttonappend", [&](Session& s, QWidget* p) { return std(new buttonappend(s, p, "b")); }, "&Přidat", "&Add", 2,
       "Přidání nového záznamu"},
      {"buttonedit", [&](Session& s, QWidget* p) { return std(new buttonedit(s, p, "b")); }, "&Oprava", "&Edit", 3,
       "Oprava existujícího záznamu"},
      {"buttonzrus", [&](Session& s, QWidget* p) { return std(new buttonzrus(s, p, "b")); }, "&Zrušit", "&Delete", 3,
       "Zrušení záznamu z databáze"},
      {"buttonhledej", [&](Session& s, QWidget* p) { return std(new buttonhledej(s, p, "b")); }, "&Hledat", "&Find", 0,
       "Vyhledání záznamu"},
      {"buttontisk", [&](Session& s, QWidget* p) { return std(new buttontisk(s, p, "b")); }, "&Tisk", "&Print", 0, ""},
      {"buttonexcel", [&](Session& s, QWidget* p) { return std(new buttonexcel(s, p, "b")); }, "&Excel", "&Excel", 3,
       "Export tabulky do Excelu"},
      {"buttonkonec", [&](Session& s, QWidget* p) { return std(new buttonkonec(s, p, "b")); }, "&Konec", "&End", 0,
       "Konec práce na tomto formuláři"},
      {"buttonnavrat", [&](Session& s, QWidget* p) { return std(new buttonnavrat(s, p, "b")); }, "&Návrat", "&Back", 0,
       "Návrat na předchozí formulář"},
      {"buttonok", [&](Session& s, QWidget* p) { return std(new buttonok(s, p, "b")); }, "O&K", "O&K", 0, ""},
      {"dotazsave Uložit", [&](Session& s, QWidget* p) { return std((new dotazsave(s, p, "b"))->ulozit()); },
       "&Uložit", "&Save", 2, "Uložení dat"},
      {"dotazsave Storno", [&](Session& s, QWidget* p) { return std((new dotazsave(s, p, "b"))->storno()); },
       "&Storno", "&Cancel", 0, "Návrat bez uložení dat"},
  };
  // Czech has to go first: english() changes the session for good and nothing in this test
  // switches it back.
  for (const char* lang : {"C", "E"}) {
    if (std::string(lang) == "E") english();
    for (int right : {1, 2, 3}) {
      // The right is set before the buttons are made. With 2, for example, buttonappend (minRight
      // 2) is enabled and buttonedit (minRight 3) is not.
      session.values().set("QPRU2", right);
      for (const Kind& k : kinds) {
        SCOPED_TRACE(std::string(k.name) + " " + lang + " " + std::to_string(right));
        // The parent owns the button and deletes it at the end of each pass, so nothing made with
        // new here is left over.
        QWidget parent;
        QPushButton* b = k.make(session, &parent);
        EXPECT_EQ(b->isEnabled(), right >= k.minRight);
        EXPECT_EQ(b->text(), std::string(lang) == "C" ? k.czech : k.english);
        EXPECT_EQ(b->toolTip(), k.tooltip);
      }
    }
  }
}

// Fixes the order in which captions are applied: the translation replaces a text set before the
// form is opened, but comes too early to replace one set in onInit. Both buttons have an English
// text in yxm, so the time of setText alone makes the difference.
TEST_F(Buttons, TranslatedCaptionWinsOverTheScreensOwnAtStart) {
  english();
  test::TestScreen form(session, host, "frmX");
  auto* edit = form.add(new buttonedit(session, &form, "cmdOprava"));
  edit->setText("Změna");  // given in the screen's constructor
  auto* find = form.add(new buttonhledej(session, &form, "cmdHledej"));
  form.onInit = [&] { find->setText("Filtr"); };  // given in the screen's own start: it stays
  host.script("frmX", [](formular& f) { f.release(); });
  host.open(form);
  EXPECT_EQ(edit->text(), "&Edit");
  EXPECT_EQ(find->text(), "Filtr");

  // In Czech the screen's caption stays.
  session.values().set("qmutace", std::string("C"));
  // yxm still holds the English texts at this point, so it is the value of qmutace, not a filled
  // array, that decides whether the screen's caption is replaced.
  test::TestScreen czech(session, host, "frmY");
  auto* edit2 = czech.add(new buttonedit(session, &czech, "cmdOprava"));
  edit2->setText("Změna");
  host.script("frmY", [](formular& f) { f.release(); });
  host.open(czech);
  EXPECT_EQ(edit2->text(), "Změna");
}

TEST_F(Buttons, APlainButtonShowsTheAccessMarkOfTheProgramsTextsAsItsAccelerator) {
  struct Case {
    QString given, shown;
    QKeySequence key;
  };
  // In the third case the lone & is doubled, because Qt would otherwise take it as a mnemonic mark
  // instead of showing it. Only the letter after \\< gives the shortcut, so the key is Alt+E. The
  // last case has no mark at all and expects an empty key sequence.
  const Case cases[] = {
      {QStringLiteral("\\<Storno"), QStringLiteral("&Storno"), QKeySequence(Qt::ALT | Qt::Key_S)},
      {QStringLiteral("O\\<K"), QStringLiteral("O&K"), QKeySequence(Qt::ALT | Qt::Key_K)},
      // A text in the program's notation has no accelerator of Qt's.
      {QStringLiteral("Tisk & \\<Export"), QStringLiteral("Tisk && &Export"), QKeySequence(Qt::ALT | Qt::Key_E)},
      // A caption in Qt's notation stays as the screen gave it.
      {QStringLiteral("&Storno"), QStringLiteral("&Storno"), QKeySequence(Qt::ALT | Qt::Key_S)},
      {QStringLiteral("OK"), QStringLiteral("OK"), QKeySequence()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.toStdString());
    QWidget parent;
    // Both classes must treat the caption alike. The cast is needed because the elements of a
    // braced list in a range-for must have one type.
    for (button* b : {new button(&parent, "cmd", c.given), static_cast<button*>(new tlacitko(&parent, "t", c.given))}) {
      EXPECT_EQ(b->text(), c.shown);
      EXPECT_EQ(b->shortcut(), c.key);
    }
  }
}

// The button is hidden, not just disabled, when the right is too low. Of the six combinations two
// hide it: rights 1 and 2 while QEXPORT is false. With QEXPORT true even right 1 shows it.
TEST_F(Buttons, ExportShownWithFullRightOrWhileQexport) {
  for (bool qexport : {false, true}) {
    session.values().set("QEXPORT", qexport);
    for (int right : {1, 2, 3}) {
      session.values().set("QPRU2", right);
      QWidget parent;
      auto* b = new buttonexport(session, &parent, "cmdExport");
      // The parent is never shown, so isVisible() would be false in every case; isVisibleTo()
      // tells whether the button itself was hidden.
      EXPECT_EQ(b->isVisibleTo(&parent), right == 3 || qexport) << right << " " << qexport;
      EXPECT_EQ(b->text(), "E&xport");
      EXPECT_EQ(b->toolTip(), "Export dat do formátu  XLS/TXT/DBF");
    }
  }
  // Its click is the host's export unless the screen gives one.
  session.values().set("QPRU2", 3);
  int exported = 0;
  // The host's action must receive the very session the button was made with, hence the comparison
  // of addresses.
  host.exportAction = [&](Session& s) {
    EXPECT_EQ(&s, &session);
    ++exported;
  };
  test::TestScreen form(session, host, "frmExport");
  auto* b = form.add(new buttonexport(session, &form, "cmdExport"));
  host.script("frmExport", [&](formular& f) {
    b->click();
    f.release();
  });
  host.open(form);
  EXPECT_EQ(exported, 1);
}

// Each closing button is clicked in a form of its own, and three things are compared: the two
// flags left in the session and the result that host.open returns.
TEST_F(Buttons, ClosingButtonsLeaveTheLoopFlags) {
  struct Case {
    const char* name;
    std::function<StandardButton*(Session&, QWidget*)> make;
    bool opakVyber;
    bool vyberNav;
    int result;
  };
  const std::vector<Case> cases{
      {"buttonkonec", [](Session& s, QWidget* p) { return new buttonkonec(s, p, "cmd"); }, false, false,
       QDialog::Rejected},
      {"buttonnavrat", [](Session& s, QWidget* p) { return new buttonnavrat(s, p, "cmd"); }, true, true,
       QDialog::Rejected},
      {"buttonok", [](Session& s, QWidget* p) { return new buttonok(s, p, "cmd"); }, true, false, QDialog::Accepted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // OpakVyber starts at the opposite of the expected value, so a button that left it alone would
    // fail. VyberNav starts false, so a true afterwards can only come from this pass.
    session.values().set("OpakVyber", !c.opakVyber);
    session.values().set("VyberNav", false);
    test::TestScreen form(session, host, c.name);
    StandardButton* b = form.add(c.make(session, &form));
    // The handler does not release the form itself; the click has to do it, which the released()
    // check below relies on.
    host.script(c.name, [&](formular&) { b->click(); });
    EXPECT_EQ(host.open(form), c.result);
    EXPECT_TRUE(form.released());
    EXPECT_EQ(session.values().logical("OpakVyber"), c.opakVyber);
    EXPECT_EQ(session.values().logical("VyberNav"), c.vyberNav);
  }
  // Konec and OK set OpakVyber as soon as they get the focus, whatever the
  // screen's own click does.
  QWidget parent;
  auto* konec = new buttonkonec(session, &parent, "cmdKonec");
  auto* ok = new buttonok(session, &parent, "cmdOk");
  // The focus events are sent straight to the buttons, so no window has to be shown or activated.
  // OK goes before Konec: its true is what makes the change to false by Konec visible.
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(ok, &in);
  EXPECT_TRUE(session.values().logical("OpakVyber"));
  QApplication::sendEvent(konec, &in);
  EXPECT_FALSE(session.values().logical("OpakVyber"));
  EXPECT_TRUE(konec->font().bold());  // bold while focused
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(konec, &out);
  EXPECT_FALSE(konec->font().bold());
}

// The first click runs the screen's action alone and the form stays open. The second also calls
// defaultAction(), which closes it. A final count of two shows that defaultAction() runs the
// button's own action and does not come back to the screen's.
TEST_F(Buttons, ScreensActionReplacesTheOwnOneWhichItMayStillRun) {
  session.values().set("OpakVyber", true);
  test::TestScreen form(session, host, "frmZ");
  auto* konec = form.add(new buttonkonec(session, &form, "cmdKonec"));
  std::vector<std::string> steps;
  konec->setAction([&] {
    steps.push_back("screen");
    if (steps.size() == 2) konec->defaultAction();
  });
  host.script("frmZ", [&](formular& f) {
    konec->click();
    EXPECT_FALSE(f.released());
    konec->click();
  });
  host.open(form);
  EXPECT_EQ(steps.size(), 2u);
  EXPECT_TRUE(form.released());
  EXPECT_FALSE(session.values().logical("OpakVyber"));
}

// Leaves two kinds of pending change, an edited row 2 and an appended row, and checks that one
// click settles both. Saving gives three rows and the new name on disk; Storno gives two rows and
// "Firma 2" again.
TEST_F(Buttons, SavePairStoresOrDropsAndCloses) {
  for (bool save : {true, false}) {
    SCOPED_TRACE(save);
    // Each pass uses a table name of its own, so the second does not start from the rows stored by
    // the first.
    db::Table& t = partners(2, save ? "ulozit" : "storno");
    ASSERT_TRUE(t.go(2));
    t.set("nazev", "Upravená");
    t.appendBlank();
    t.set("nazev", "Nová");
    test::TestScreen form(session, host, "frmZapis");
    auto* pair = form.add(new dotazsave(session, &form, "dotazsave1"));
    EXPECT_EQ(pair->ulozit()->objectName(), "cmdUlozit");
    host.script("frmZapis", [&](formular&) { (save ? pair->ulozit() : pair->storno())->click(); });
    host.open(form);  // no question: nothing is left pending
    EXPECT_TRUE(form.released());
    EXPECT_EQ(session.values().logical("QSAVE"), save);
    EXPECT_FALSE(t.hasChanges());
    EXPECT_EQ(t.countVisible(), save ? 3u : 2u);
    ASSERT_TRUE(t.go(2));
    // diskValue is read instead of the row's current value, so that a change merely kept in memory
    // would not pass as stored.
    EXPECT_EQ(text::trimRight(t.diskValue("nazev").text()), save ? "Upravená" : "Firma 2");
  }
  // Storno is the form's Esc button.
  partners(1, "esc").set("nazev", "X");
  test::TestScreen form(session, host, "frmEsc");
  form.add(new dotazsave(session, &form, "dotazsave1"));
  // The key goes to the form, not to the button, so the form has to pass it on to Storno.
  host.script("frmEsc", [](formular& f) { QTest::keyClick(&f, Qt::Key_Escape); });
  host.open(form);
  EXPECT_TRUE(form.released());
  EXPECT_FALSE(session.data().get("esc").hasChanges());
}

class Delete : public test::ScreenTest {
 protected:
  // A list screen with a grid and the delete button; the handler clicks it.
  void clickDelete(db::Table& t, int expectedRowsAfter) {
    test::TestScreen form(session, host, "frmSeznam");
    auto* grid = form.add(new obgrid(t, &form, "grdSeznam"));
    auto* zrus = form.add(new buttonzrus(session, &form, "cmdZrus"));
    host.script("frmSeznam", [&](formular& f) {
      zrus->click();
      // Counted inside the handler, before the release, so the new number of rows must come from
      // the click itself and not from closing the form.
      EXPECT_EQ(grid->tableModel().rowCount(), expectedRowsAfter);  // the form was refreshed
      f.release();
    });
    host.open(form);
  }
  // The order matters: defaultButton is an index into this list, so 1 means "Ne".
  const std::vector<std::string> yesNo{"Ano", "Ne"};
};

// Starts with three rows and deletes row 2, then row 3. The first deletion moves on to row 3;
// after the second no row follows, so the current row becomes 1 and not the end of the table.
TEST_F(Delete, AskedThenStampedDeletedStoredAndNextRow) {
  db::Table& t = partners(3);
  ASSERT_TRUE(t.go(2));
  dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, yesNo, "Ano", "Zrušení záznamu");
  clickDelete(t, 2);
  EXPECT_EQ(dialogs.asked.back().defaultButton, 1);  // Ne preselected
  EXPECT_FALSE(t.hasChanges());
  EXPECT_EQ(t.recno(), 3);  // the next row
  // A deleted row can still be reached by its number although the grid no longer counts it, which
  // is how its mark and stamp are read here.
  ASSERT_TRUE(t.go(2));
  EXPECT_TRUE(t.isDeleted());
  EXPECT_EQ(text::trimRight(t.diskValue("chglogin").text()), "NOVAK");
  EXPECT_EQ(t.diskValue("chgtime").dateTime(), clock.now());

  // The last row deleted: the last one left becomes current.
  ASSERT_TRUE(t.go(3));
  dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, yesNo, "Ano", "Zrušení záznamu");
  clickDelete(t, 1);
  EXPECT_EQ(t.recno(), 1);
  EXPECT_FALSE(t.eof());
}

// Two ways in which a click deletes nothing: the answer "Ne", and no current row. Both leave two
// rows in the grid.
TEST_F(Delete, NoKeepsTheRowAndTheEndOfTheTableHasNothingToDelete) {
  db::Table& t = partners(2);
  ASSERT_TRUE(t.go(1));
  dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, yesNo, "Ne", "Zrušení záznamu");
  clickDelete(t, 2);
  EXPECT_EQ(t.recno(), 1);
  EXPECT_FALSE(t.isDeleted());
  EXPECT_FALSE(t.hasChanges());

  t.goBottom();
  // One step past the last row gives eof. No answer is prepared for this click, since only a
  // status message is expected. The list compared holds just that message, so the refused deletion
  // before it must not have reported anything.
  t.skip(1);
  ASSERT_TRUE(t.eof());
  clickDelete(t, 2);  // no question
  EXPECT_EQ(dialogs.statuses, (std::vector<std::string>{"Není vybrána žádná položka."}));
}

}  // namespace
