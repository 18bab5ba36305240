/*
 * Asks which report of the trips is wanted and keeps the answer in report_, year_ and allVehicles_
 * for the caller to read once the dialog has ended. init() fills the years from the trips table,
 * and chosen() turns the option's number, counted from 1, into those three fields.
 */
#include "logbook/screens/print_screens.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "logbook/logbook_reports.h"
#include "logbook/logbook_tables.h"

namespace obr::logbook::ui {

using namespace obr::ui;

tskkj::tskkj(Session& s, ScreenHost& host, QWidget* parent) : formular(s, host, kPrintChoiceScreen, parent) {
  auto* layout = new QVBoxLayout(this);
  choice_ = new oboptions(this, QStringLiteral("opgTisk"),
                          {QStringLiteral("Detailní výpisy"), QStringLiteral("Detail bez ohledu na SPZ"),
                           QStringLiteral("Souhrny za rok")});
  // years_ is created only below, but the lambda reads it when the signal comes, not now.
  connect(choice_, &oboptions::chosen, this, [this] { years_->setEnabled(choice_->value() == 3); });
  layout->addWidget(choice_);
  years_ = new QComboBox(this);
  years_->setObjectName(QStringLiteral("cboRok"));
  layout->addWidget(years_);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  auto* print = new button(this, QStringLiteral("cmdTisk"));
  connect(print, &QPushButton::clicked, this, [this] { chosen(); });
  row->addWidget(commands_.place(print, "&Tisk", "Vytiskne Knihu podle zadaných kritérií"));
  auto* back = new buttonnavrat(s, this, QStringLiteral("cmdNavrat"));
  back->setAction([this, back] {
    // Clears the choice before the button's usual action, so no earlier report is left to be
    // printed.
    report_.clear();
    year_.clear();
    allVehicles_ = false;
    back->defaultAction();
  });
  row->addWidget(commands_.place(back, "&Návrat"));
}

void tskkj::init() {
  setWindowTitle(QStringLiteral("Tisky z knihy jízd"));
  for (const std::string& y : tripYears(session().data().get(kTrips))) years_->addItem(QString::fromStdString(y));
  years_->setCurrentIndex(0);
  // Without a trip there is no year to sum up.
  choice_->option(3)->setEnabled(years_->count() > 0);
  choice_->setValue(1);
  years_->setEnabled(false);
}

void tskkj::chosen() {
  const int option = choice_->value();
  // Options 1 and 2 share the detailed report and differ only in allVehicles_; option 3 alone
  // carries a year.
  report_ = option == 3 ? kYearReport : kDetailReport;
  year_ = option == 3 ? years_->currentText().toStdString() : std::string();
  allVehicles_ = option == 2;
  release(QDialog::Accepted);
}

}  // namespace obr::logbook::ui
