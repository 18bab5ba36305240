/*
 * Lets the user pick one day in a small modal calendar and converts between the program's Date and
 * Qt's QDate. An empty Date and an invalid QDate stand for each other. The caller runs the dialog
 * and reads date() once it was accepted.
 */
#include "runtime/screens/retdate.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "runtime/screens/date_steps.h"

namespace obr::ui {

QDate toQDate(Date d) { return d.isEmpty() ? QDate() : QDate(d.year(), d.month(), d.day()); }

Date fromQDate(const QDate& d) {
  if (!d.isValid()) return Date();
  // A day that fromYmd refuses becomes an empty date as well.
  return Date::fromYmd(d.year(), d.month(), d.day()).value_or(Date());
}

retdate::retdate(Date initial, Date today, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      calendar_(new QCalendarWidget(this)) {
  setObjectName(QStringLiteral("retdate"));
  setWindowTitle(QStringLiteral("Kalendář"));
  calendar_->setObjectName(QStringLiteral("kalendar"));
  calendar_->setFirstDayOfWeek(Qt::Monday);
  calendar_->setGridVisible(true);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // The range is set before the date is selected, so the selection is held to the accepted days
  // from the start.
  calendar_->setDateRange(toQDate(firstAcceptedDate()), toQDate(lastAcceptedDate()));
  calendar_->setSelectedDate(toQDate(initial.isEmpty() ? today : initial));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("cmdOk"));
  // An auto-default button would take Enter for itself in a dialog.
  ok->setAutoDefault(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(calendar_);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  // The window keeps the size its contents ask for, and the user can't resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Enter and a double-click on a day both activate it.
  connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

Date retdate::date() const { return fromQDate(calendar_->selectedDate()); }

}  // namespace obr::ui
