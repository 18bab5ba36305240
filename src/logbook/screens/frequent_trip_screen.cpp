/*
 * Shows the frequent trips in a grid with one edit panel under it, and switches between browsing
 * and editing. openPanel and closePanel are the two sides of that switch, and savePanel or
 * cancelPanel settles the pending row before the panel closes. The grid and the fields work on the
 * same current row of `casjizdy`, so the grid is disabled during an edit. A caller picking a trip
 * reads cancelled() and then the table's current row.
 */
#include "logbook/screens/frequent_trip_screen.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "logbook/frequent_trips.h"
#include "logbook/logbook_tables.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/table_actions.h"
#include "runtime/tupdate.h"

namespace obr::logbook::ui {

using namespace obr::ui;

namespace {

db::Table& frequent(Session& s) { return s.data().get(kFrequentTrips); }

}  // namespace

casjizdy::casjizdy(Session& s, ScreenHost& host, bool listOnly, QWidget* parent)
    : formular(s, host, kFrequentTripsScreen, parent), listOnly_(listOnly) {
  db::Table& t = frequent(s);
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(t, this, QStringLiteral("Grid1"));
  // Both columns within the window's width: the km are what a route is picked by.
  grid_->addColumn(QStringLiteral("Trasa"), "misto", 220);
  grid_->addColumn(QStringLiteral("Km"), "ujeto", 50);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setSectionsMovable(false);
  // Activating a row does the same as the choose button, but not while the panel is open, when the
  // row may hold unsaved changes.
  connect(grid_, &QAbstractItemView::activated, this, [this] {
    if (!editing_) choose();
  });
  layout->addWidget(grid_);

  auto* form = new QFormLayout;
  layout->addLayout(form);
  route_ = new get(this, QStringLiteral("txtMisto"));
  route_->bind(bindField(t, "misto"));
  route_->setMaxLength(57);
  form->addRow(QStringLiteral("Trasa:"), route_);
  km_ = new get(this, QStringLiteral("txtUjeto"));
  km_->bind(bindField(t, "ujeto"));
  km_->setMaxLength(10);
  // The signal comes once the value is in the row, which is where kmLeft reads it.
  connect(km_, &get::stored, this, [this] { kmLeft(); });
  form->addRow(QStringLiteral("Km:"), km_);
  save_ = new dotazsave(s, this, QStringLiteral("Dotazsave1"));
  save_->ulozit()->setAction([this] { savePanel(); });
  save_->storno()->setAction([this] { cancelPanel(); });
  layout->addWidget(save_);

  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  choose_ = new button(this, QStringLiteral("cmdVybrat"), QStringLiteral("&Vybrat"));
  choose_->setToolTip(QStringLiteral("Konec práce na tomto formuláři"));
  connect(choose_, &QPushButton::clicked, this, [this] { choose(); });
  auto* add = new buttonappend(s, this, QStringLiteral("Buttonappend1"));
  add->setText(QStringLiteral("&Přidat"));
  add->setAction([this] { openPanel(true); });
  add_ = add;
  auto* edit = new buttonedit(s, this, QStringLiteral("Buttonedit1"));
  edit->setText(QStringLiteral("&Oprava"));
  // With no current row there is nothing to correct, so the panel stays closed.
  edit->setAction([this] {
    if (!frequent(session()).eof()) openPanel(false);
  });
  edit_ = edit;
  auto* del = new buttonzrus(s, this, QStringLiteral("Buttonzrus1"));
  del->setText(QStringLiteral("&Zrušit"));
  del->setAction([this, del] {
    session().data().select(kFrequentTrips);
    del->defaultAction();
    grid_->setFocus();
  });
  delete_ = del;
  auto* end = new buttonkonec(s, this, QStringLiteral("Buttonkonec1"));
  end->setText(listOnly ? QStringLiteral("&Konec") : QStringLiteral("&Storno"));
  end->setAction([this, end] {
    // Set again here because choose() may have changed it; the opener reads it once the form has
    // ended.
    cancelled_ = true;
    session().data().select(kFrequentTrips);
    end->defaultAction();
  });
  end_ = end;
  for (QPushButton* b : {choose_, add_, edit_, delete_, end_}) row->addWidget(b);
}

casjizdy::~casjizdy() = default;

void casjizdy::init() {
  Session& s = session();
  setWindowTitle(QStringLiteral("Časté jízdy"));
  kept_ = std::make_unique<SaveSession>(s, kFrequentTrips);
  db::Table& t = frequent(s);
  t.setOrder("misto");
  t.goTop();
  s.data().select(kFrequentTrips);
  if (listOnly_) {
    choose_->hide();
    static_cast<QPushButton*>(end_)->setDefault(true);
  }
  // Brings the buttons and fields into the browsing state; the constructor leaves them all
  // enabled.
  closePanel();
}

void casjizdy::choose() {
  // On an empty list there is no row to hand over, so the choice counts as cancelled although the
  // form ends as accepted.
  cancelled_ = frequent(session()).eof();
  release(QDialog::Accepted);
}

void casjizdy::openPanel(bool append) {
  Session& s = session();
  s.data().select(kFrequentTrips);
  // The new row is only pending from here on: savePanel stores it and cancelPanel takes it back.
  if (append) frequent(s).appendBlank();
  editing_ = true;
  route_->setEnabled(true);
  km_->setEnabled(true);
  save_->show();
  grid_->setEnabled(false);
  for (QPushButton* b : {choose_, add_, edit_, delete_, end_}) b->hide();
  // The fields have to be read again, as appending has moved the table to another row.
  refreshForm();
  route_->setFocus();
}

void casjizdy::closePanel() {
  editing_ = false;
  for (QPushButton* b : {add_, edit_, delete_, end_}) b->show();
  // The choose button is handled apart from the others, because in list-only mode it must stay
  // hidden after every edit.
  choose_->setVisible(!listOnly_);
  grid_->setEnabled(true);
  route_->setEnabled(false);
  km_->setEnabled(false);
  save_->hide();
  refreshForm();
  grid_->setFocus();
}

void casjizdy::kmLeft() {
  // Zero is let through here; only a negative distance is refused at once. The value is already in
  // the row, so savePanel checks it again.
  if (!frequent(session()).number("ujeto").isNegative()) return;
  session().dialogs().notice(kFrequentKmBelowZero);
  km_->setFocus();
}

void casjizdy::savePanel() {
  Session& s = session();
  db::Table& t = frequent(s);
  // A failed check leaves the panel open and the row pending, so the user can correct it. The
  // cursor goes to the route for a missing or duplicate one and to the km otherwise.
  const FrequentCheck check = checkFrequentTrip(t);
  if (check != FrequentCheck::Ok) {
    s.dialogs().notice(frequentCheckMessage(check));
    (check == FrequentCheck::Duplicate || check == FrequentCheck::NoRoute ? route_ : km_)->setFocus();
    return;
  }
  s.values().set("QSAVE", true);
  s.data().select(kFrequentTrips);
  TUPDATE(s);  // a failed save is reported and taken back there
  closePanel();
}

void casjizdy::cancelPanel() {
  Session& s = session();
  s.values().set("QSAVE", false);
  s.data().select(kFrequentTrips);
  revertSelected(s);
  // Taking back an appended row can leave the table without a current one, so the list returns to
  // its start.
  if (frequent(s).eof()) frequent(s).goTop();
  closePanel();
}

bool open_casjizdy(Session& s, ScreenHost& host, bool listOnly) {
  s.data().select(kFrequentTrips);
  casjizdy form(s, host, listOnly);
  host.open(form);
  // The flag starts as true, so a form closed without a choice also counts as cancelled. It is
  // read here while the form still exists.
  return form.cancelled();
}

}  // namespace obr::logbook::ui
