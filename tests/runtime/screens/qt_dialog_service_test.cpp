// The program's own dialog service: message boxes as the questions say,
// the status and busy windows, the calendar and the file-type lists.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "runtime/screens/notice_window.h"
#include "runtime/screens/qt_dialog_service.h"
#include "runtime/screens/retdate.h"

using namespace obr;
using namespace obr::ui;

namespace {

// Runs `act` on the modal window once it is shown.
void whenShown(std::function<void(QWidget*)> act) {
  // The zero delay fires only when an event loop next runs, which here is the one inside the
  // blocking call that follows. So each use must come before that call, serves one window, and has
  // to close it, or the call never returns. `act` is copied because the timer outlives this
  // function.
  QTimer::singleShot(0, [act] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    act(w);
  });
}

// Searches nested children too and compares the whole text, so an accelerator mark would have to
// be part of `caption`.
QPushButton* buttonCaptioned(QWidget* w, const QString& caption) {
  for (auto* b : w->findChildren<QPushButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

TEST(QtDialogService, QuestionBoxHasTheButtonsInOrderWithDefaultAndEsc) {
  // The two closing numbers are zero-based positions in the caption list: 1 makes "Ne" the
  // default, 2 gives Esc to "Storno".
  Question q{"Chceš uložit změny ? ", "Podvojné účetnictví", Icon::Question, {"Ano", "Ne", "Storno"}, 1, 2};
  auto box = makeQuestionBox(q);
  EXPECT_EQ(box->text(), "Chceš uložit změny ? ");
  EXPECT_EQ(box->windowTitle(), "Podvojné účetnictví");
  EXPECT_EQ(box->icon(), QMessageBox::Question);
  QStringList captions;
  for (auto* b : box->buttons()) captions << b->text();
  EXPECT_EQ(captions, (QStringList{"Ano", "Ne", "Storno"}));
  EXPECT_EQ(box->defaultButton()->text(), "Ne");
  EXPECT_EQ(box->escapeButton()->text(), "Storno");
}

TEST(QtDialogService, AnAccessMarkOfAButtonCaptionIsItsAccelerator) {
  // In the source `\\<` is the two characters `\<`; they become Qt's `&`, and a caption without
  // them stays as it is.
  Question q{"Tisk nebo export ?", " ", Icon::Question, {"\\<Tisk", "\\<Export", "Storno"}, 0, 2};
  auto box = makeQuestionBox(q);
  QStringList captions;
  for (auto* b : box->buttons()) captions << b->text();
  EXPECT_EQ(captions, (QStringList{"&Tisk", "&Export", "Storno"}));
}

TEST(QtDialogService, AskReturnsTheChosenButtonOrTheEscButton) {
  QtDialogService service;
  // Default and Esc are both position 1, so Return and Esc both give 1 and only a click on "Ano"
  // gives 0.
  const Question q{"Opravdu chceš zrušit ?", "Zrušení záznamu", Icon::Information, {"Ano", "Ne"}, 1, 1};
  whenShown([](QWidget* w) { buttonCaptioned(w, "Ano")->click(); });
  EXPECT_EQ(service.ask(q), 0);
  whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(service.ask(q), 1);
  whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });  // the default button
  EXPECT_EQ(service.ask(q), 1);
}

TEST(QtDialogService, StatusGoesAwayByItselfBusyWhenTakenAway) {
  QtDialogService service;
  service.status("Není vybrána žádná položka.");
  NoticeWindow* s = service.statusWindow();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isVisible());
  EXPECT_EQ(s->text(), "Není vybrána žádná položka.");
  // True while the window is still visible: the flag tells that it will close, not that it has.
  EXPECT_TRUE(s->closing());
  EXPECT_TRUE(s->windowFlags() & Qt::FramelessWindowHint);
  service.status("Ukládám");
  EXPECT_EQ(service.statusWindow(), s);  // one window, the newest text
  EXPECT_EQ(s->text(), "Ukládám");

  service.busy("Čekej prosím .... ");
  NoticeWindow* b = service.busyWindow();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->isVisible());
  EXPECT_FALSE(b->closing());
  // An empty text takes the window away. It is hidden rather than deleted, since `b` is read again
  // below.
  service.busy("");
  EXPECT_FALSE(b->isVisible());
}

TEST(QtDialogService, CalendarGivesTheDateOnEnterOrOkAndNothingOnEsc) {
  FixedClock clock(DateTime(Date::ymd(2024, 3, 15), 8, 0, 0));
  QtDialogService service(clock);
  // The keys go to the item view inside the calendar widget, which is what moves the selected day.
  auto view = [](QWidget* w) { return w->findChild<QCalendarWidget*>()->findChild<QAbstractItemView*>(); };
  whenShown([&](QWidget* w) {
    // 2024 is a leap year, so one step right from 28 February is the 29th, not 1 March.
    QTest::keyClick(view(w), Qt::Key_Right);
    QTest::keyClick(view(w), Qt::Key_Return);
  });
  EXPECT_EQ(service.calendar(Date::ymd(2024, 2, 28), 100, 100), Date::ymd(2024, 2, 29));
  whenShown([](QWidget* w) { buttonCaptioned(w, "OK")->click(); });
  EXPECT_EQ(service.calendar(Date(), 100, 100), Date::ymd(2024, 3, 15));  // an empty date shows today
  whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(service.calendar(Date::ymd(2024, 2, 28), 100, 100), std::nullopt);
}

TEST(QtDialogService, CalendarIsPlacedOnTheScreenNearThePoint) {
  FixedClock clock(DateTime(Date::ymd(2024, 3, 15), 8, 0, 0));
  QtDialogService service(clock);
  QPoint at;
  QSize size;
  // Captures by reference are sound here because the lambda runs inside `calendar()`, while `at`
  // and `size` still exist.
  whenShown([&](QWidget* w) {
    at = w->frameGeometry().topLeft();
    size = w->frameGeometry().size();
    QTest::keyClick(w, Qt::Key_Escape);
  });
  service.calendar(Date(), 0, 0);
  EXPECT_EQ(at, QPoint(0, 0));  // kept on the screen
  // A default QPoint is already (0, 0), but a default QSize is invalid, so this is what proves the
  // lambda ran.
  ASSERT_TRUE(size.isValid());
}

TEST(QtDialogService, FileTypesForTheChooser) {
  // The extensions come out in lower case, and `;;` is Qt's separator between filters.
  EXPECT_EQ(fileFilterText({{"Formát Excel", "XLS"}, {"Formát DBF", "DBF"}, {"Textový soubor", "TXT"}}),
            "Formát Excel (*.xls);;Formát DBF (*.dbf);;Textový soubor (*.txt)");
}

TEST(Retdate, DoubleClickOnADayChoosesIt) {
  retdate dlg(Date::ymd(2024, 3, 15), Date::ymd(2024, 3, 15));
  // Shown without `exec()`, so the test goes on at once and sends the mouse events itself.
  dlg.show();
  QAbstractItemView* days = dlg.calendar()->findChild<QAbstractItemView*>();
  ASSERT_NE(days, nullptr);
  // The cell of the 20th: look it up by what the view shows.
  QModelIndex cell;
  for (int r = 0; r < days->model()->rowCount() && !cell.isValid(); ++r)
    for (int c = 0; c < days->model()->columnCount(); ++c) {
      QModelIndex i = days->model()->index(r, c);
      // Row 0 holds the day names. The neighbouring months add only their last and first days to
      // the grid, so "20" occurs once.
      if (r > 0 && i.data().toString() == "20") cell = i;
    }
  ASSERT_TRUE(cell.isValid());
  const QPoint centre = days->visualRect(cell).center();
  // `visualRect` gives viewport coordinates, so the clicks must go to the viewport and not to the
  // view.
  QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(days->viewport(), Qt::LeftButton, {}, centre);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.date(), Date::ymd(2024, 3, 20));
}

}  // namespace
