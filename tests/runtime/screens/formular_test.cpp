// The base form: the question about unsaved changes when it closes, its
// caption, element security and the keys that close it.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>

#include "runtime/screens/buttons.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/zalozky.h"
#include "screen_fixture.h"

using namespace obr;
using namespace obr::ui;

namespace {

class Formular : public test::ScreenTest {};

TEST_F(Formular, ReleaseAsksAndStoresOrDropsAllPendingRows) {
  struct Case {
    std::string answer;
    std::string first, second;  // what rows 1 and 2 hold afterwards, on disk too
  };
  const std::vector<Case> cases{{"Ano", "Nová firma", "Druhá firma"}, {"Ne", "Firma 1", "Firma 2"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    db::Table& t = partners(3, "adresy" + std::to_string(++n));
    ASSERT_TRUE(t.go(2));
    t.set("nazev", "Druhá firma");
    ASSERT_TRUE(t.go(1));
    t.set("nazev", "Nová firma");

    test::TestScreen form(session, host, "frmPartneri");
    auto* konec = form.add(new buttonkonec(session, &form, "cmdKonec"));
    host.script("frmPartneri", [&](formular&) { konec->click(); });
    dialogs.expect("Chceš uložit změny ? ", Icon::Question, {"Ano", "Ne"}, c.answer, "Podvojné účetnictví");
    EXPECT_EQ(host.open(form), QDialog::Rejected);

    EXPECT_TRUE(form.released());
    EXPECT_FALSE(t.hasChanges());
    ASSERT_TRUE(t.go(1));
    EXPECT_EQ(nazev(t), c.first);
    EXPECT_EQ(text::trimRight(t.diskValue("nazev").text()), c.first);
    ASSERT_TRUE(t.go(2));
    EXPECT_EQ(nazev(t), c.second);
    EXPECT_EQ(text::trimRight(t.diskValue("nazev").text()), c.second);
  }
}

TEST_F(Formular, AsksOnlyAboutTheCurrentRowOfABufferedTable) {
  db::Table& t = partners(3);
  ASSERT_TRUE(t.go(2));
  t.set("nazev", "Změněná");
  ASSERT_TRUE(t.go(1));  // the current row itself is unchanged
  {
    test::TestScreen form(session, host, "frmA");
    host.script("frmA", [](formular& f) { f.release(); });
    host.open(form);
  }
  EXPECT_TRUE(t.hasChanges());  // nothing asked, nothing done

  // An appended row counts as changed, as does a changed deletion mark.
  t.revert();
  ASSERT_TRUE(t.go(3));
  t.deleteRow();
  {
    test::TestScreen form(session, host, "frmB");
    host.script("frmB", [](formular& f) { f.release(); });
    dialogs.expect("Chceš uložit změny ? ", Icon::Question, {"Ano", "Ne"}, "Ne");
    host.open(form);
  }
  ASSERT_TRUE(t.go(3));
  EXPECT_FALSE(t.isDeleted());

  // Without buffering, or with the question switched off, nothing is asked.
  db::Table& plain = session.data().cursor("prosty", {{"x", db::FieldType::Character, 5}});
  plain.appendBlank();
  {
    test::TestScreen form(session, host, "frmC");
    host.script("frmC", [](formular& f) { f.release(); });
    host.open(form);
  }
  session.data().select("adresy");
  t.appendBlank();
  {
    test::TestScreen form(session, host, "frmD");
    form.setAskOnRelease(false);
    host.script("frmD", [](formular& f) { f.release(); });
    host.open(form);
  }
  EXPECT_TRUE(t.hasChanges());
}

TEST_F(Formular, ScreenOverridesWhatCountsAsChanged) {
  class NeverChanged : public test::TestScreen {
   public:
    using TestScreen::TestScreen;

   protected:
    bool ischanged(const db::Table&) const override { return false; }
  };
  db::Table& t = partners(1);
  t.set("nazev", "Jiná");
  NeverChanged form(session, host, "frmE");
  host.script("frmE", [](formular& f) { f.release(); });
  host.open(form);
  EXPECT_TRUE(t.rowChanged());
}

TEST_F(Formular, CaptionAtStartAndTheScreensOwnAfterIt) {
  session.values().set("qwindtyt", std::string("Účetní deník"));
  session.values().set("qfirma1", std::string(" Novák a syn s.r.o. "));
  test::TestScreen plain(session, host, "frmDenik");
  host.script("frmDenik", [](formular& f) { f.release(); });
  host.open(plain);
  EXPECT_EQ(plain.windowTitle(), QString::fromStdString("Účetní deník" + std::string(30, ' ') + "Novák a syn s.r.o."));

  test::TestScreen own(session, host, "frmVlastni");
  own.onInit = [&] { own.setWindowTitle("Vlastní titulek"); };
  host.script("frmVlastni", [](formular& f) { f.release(); });
  host.open(own);
  EXPECT_EQ(own.windowTitle(), "Vlastní titulek");

  // No close box, always on top.
  EXPECT_FALSE(own.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(own.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(own.isModal());
}

TEST_F(Formular, DeniedElementsStayHiddenOrDisabled) {
  session.denied().deny("frmCrm1d.grpTlacitka.cmdZrus", Denial::Hide);
  session.denied().deny("FRMCRM1D.Zalozky.Page1.txtKredit", Denial::Disable);
  session.denied().deny("frmCrm1d.Zalozky.Page2", Denial::Hide);

  test::TestScreen form(session, host, "frmCrm1d");
  auto* group = form.add(new QWidget(&form));
  group->setObjectName("grpTlacitka");
  auto* zrus = new buttonzrus(session, group, "cmdZrus");
  auto* pridat = new buttonappend(session, group, "cmdPridat");
  auto* zrusDirect = form.add(new buttonzrus(session, &form, "cmdZrus"));  // another path, allowed
  auto* tabs = form.add(new zalozky(&form, "Zalozky"));
  QWidget* page1 = tabs->addPage("Page1", "Základní");
  tabs->addPage("Page2", "Kredit");
  auto* kredit = new get(page1, "txtKredit");
  auto* popis = new get(page1, "txtPopis");
  // The screen's own start tries to show and enable everything again.
  form.onInit = [&] {
    zrus->show();
    kredit->setEnabled(true);
  };
  host.script("frmCrm1d", [&](formular& f) {
    EXPECT_TRUE(zrus->isHidden());
    EXPECT_FALSE(kredit->isEnabled());
    zrus->setVisible(true);
    kredit->setEnabled(true);
    page1->setEnabled(false);
    page1->setEnabled(true);  // the parent enabled again does not enable it
    EXPECT_TRUE(zrus->isHidden());
    EXPECT_FALSE(zrus->isVisible());
    EXPECT_FALSE(kredit->isEnabled());
    EXPECT_TRUE(pridat->isVisible());
    EXPECT_TRUE(zrusDirect->isVisible());
    EXPECT_TRUE(popis->isEnabled());
    EXPECT_FALSE(tabs->isTabVisible(1));
    EXPECT_TRUE(tabs->isTabVisible(0));
    f.release();
  });
  host.open(form);
  EXPECT_EQ(host.leftOpen.size(), 0u);
  EXPECT_EQ(elementName(kredit, &form), "frmCrm1d.Zalozky.Page1.txtKredit");
}

TEST_F(Formular, EscClicksTheCancelButtonAndNothingElseClosesIt) {
  session.values().set("OpakVyber", true);
  test::TestScreen form(session, host, "frmVyber");
  auto* tisk = form.add(new buttontisk(session, &form, "cmdTisk"));
  form.add(new buttonkonec(session, &form, "cmdKonec"));
  bool printed = false;
  tisk->setAction([&] { printed = true; });
  host.script("frmVyber", [&](formular& f) {
    f.close();  // the window manager's close
    EXPECT_FALSE(f.released());
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  host.open(form);
  EXPECT_TRUE(form.released());
  EXPECT_FALSE(printed);
  EXPECT_FALSE(session.values().logical("OpakVyber"));
}

}  // namespace

namespace {

TEST_F(Formular, KeepsTheSizeItsScreenChoseOrElseFitsItsControls) {
  struct Case {
    const char* name;
    QSize chosen;    // empty: the screen chooses none
    int least = 0;   // the least width the screen asks for (a narrow dialog whose caption would be cut)
  };
  for (const Case& c : {Case{"frmVelka", QSize(700, 500)}, Case{"frmMala", QSize()}, Case{"frmSirsi", QSize(), 360}}) {
    SCOPED_TRACE(c.name);
    test::TestScreen form(session, host, c.name);
    form.add(new get(&form, "txtPole"));
    const QSize fitted = form.sizeHint();
    if (c.least) {
      ASSERT_LT(fitted.width(), c.least);
      form.setMinimumWidth(c.least);
    }
    form.onInit = [&] {
      if (c.chosen.isValid()) form.resize(c.chosen);
    };
    QSize shown;
    host.script(c.name, [&](formular& f) {
      // Fixed as it is shown, before any later layout pass: the window
      // manager offers no resizing of a window fixed when it first sees it.
      EXPECT_EQ(f.minimumSize(), f.maximumSize());
      EXPECT_EQ(f.minimumSize(), f.size());
      QApplication::processEvents();
      shown = f.size();
      EXPECT_EQ(f.minimumSize(), f.maximumSize());
      f.release();
    });
    host.open(form);
    EXPECT_EQ(shown, c.chosen.isValid() ? c.chosen : c.least ? QSize(c.least, fitted.height()) : fitted);
  }
}

TEST_F(Formular, AFixedDialogIsAsWideAsItsTitleUpToTheScreen) {
  // A dialog fixed to narrow controls shows its whole title in the title
  // bar; a title wider than the screen does not push it off the screen.
  struct Case {
    const char* name;
    QString title;
    bool capped;  // the title needs more than the screen's width
  };
  const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
  for (const Case& c : {Case{"frmKratky", QStringLiteral(" Výběr pokladny          Pekárna a cukrárna Novák, s.r.o"), false},
                        Case{"frmDlouhy", QString(screenWidth / 4, QLatin1Char('M')), true}}) {
    SCOPED_TRACE(c.name);
    test::TestScreen form(session, host, c.name);
    form.add(new get(&form, "txtPole"));
    int title = 0;
    for (const QFont& font : {QApplication::font("QMdiSubWindowTitleBar"), QApplication::font()})
      title = std::max(title, QFontMetrics(font).horizontalAdvance(c.title));
    ASSERT_LT(form.sizeHint().width(), std::min(title, screenWidth));
    ASSERT_EQ(title > screenWidth, c.capped);
    form.onInit = [&] { form.setWindowTitle(c.title); };
    host.script(c.name, [&](formular& f) {
      QApplication::processEvents();
      EXPECT_EQ(f.minimumSize(), f.maximumSize());  // still fixed
      if (c.capped)
        EXPECT_EQ(f.width(), screenWidth);
      else
        EXPECT_GT(f.width(), title);  // the title and room for the bar's buttons
      f.release();
    });
    host.open(form);
  }
}

TEST_F(Formular, OneThatOpensMaximisedStaysMaximisedAndResizable) {
  test::TestScreen form(session, host, "frmKniha");
  form.add(new get(&form, "txtPole"));
  form.onInit = [&] { form.setWindowState(form.windowState() | Qt::WindowMaximized); };
  host.script("frmKniha", [&](formular& f) {
    QApplication::processEvents();
    EXPECT_TRUE(f.isMaximized());
    EXPECT_NE(f.minimumSize(), f.maximumSize());
    EXPECT_GT(f.width(), f.sizeHint().width());
    f.release();
  });
  host.open(form);
}

}  // namespace
