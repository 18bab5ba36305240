#pragma once
// The calendar: one month as a grid of days. Enter, a double-click on a day
// or OK closes it with the date shown; Esc without one.

#include <QDialog>

#include "runtime/date.h"

class QCalendarWidget;

namespace obr::ui {

class retdate : public QDialog {
  Q_OBJECT
 public:
  // An empty date shows `today`.
  retdate(Date initial, Date today, QWidget* parent = nullptr);

  Date date() const;
  QCalendarWidget* calendar() const { return calendar_; }

 private:
  QCalendarWidget* calendar_;
};

QDate toQDate(Date d);
Date fromQDate(const QDate& d);

}  // namespace obr::ui
