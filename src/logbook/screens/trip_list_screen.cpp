/*
 * Shows the trips of one vehicle at a time: the choices at the top become a filter on the shared
 * trips table, and the buttons below act on that table's current row. Adding, correcting, deleting
 * and reconstructing end in commonTail, which lifts the filter, takes the date bounds anew,
 * returns to a remembered row, rebuilds the drivers and filters again. Filter, order, current row
 * and selected table are session state that the screens opened from here also see, so the commands
 * select trips again after calling out. open_kjizd refuses to open the list while no vehicle is
 * stored.
 */
#include "logbook/screens/trip_list_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "logbook/frequent_trips.h"
#include "logbook/logbook_reports.h"
#include "logbook/logbook_tables.h"
#include "logbook/procedures.h"
#include "logbook/screens/date_fields.h"
#include "logbook/screens/frequent_trip_screen.h"
#include "logbook/screens/print_screens.h"
#include "logbook/screens/reconstruction_screens.h"
#include "logbook/screens/trip_entry_screen.h"
#include "logbook/table_rows.h"
#include "logbook/trips.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::logbook::ui {

using namespace obr::ui;

namespace {

QString q(std::string_view s) { return QString::fromStdString(std::string(s)); }
db::Table& trips(Session& s) { return s.data().get(kTrips); }

}  // namespace

kjizd::kjizd(Session& s, ScreenHost& host, QWidget* parent) : formular(s, host, kTripListScreen, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  // The buddy link makes the access key in a caption move the focus to the widget placed after it.
  auto captioned = [&](const char* caption, QWidget* w) {
    auto* l = new QLabel(QString::fromUtf8(caption), this);
    l->setBuddy(w);
    top->addWidget(l);
    top->addWidget(w);
  };
  top->addWidget(new QLabel(QStringLiteral("Zobrazit:"), this));
  vehicle_ = new obcombo(s.data().get(kVehicles), this, QStringLiteral("cboSpz"));
  vehicle_->addColumn("spz");
  vehicle_->addColumn("typ_vozu");
  captioned("&SPZ:", vehicle_);
  type_ = new QComboBox(this);
  type_->setObjectName(QStringLiteral("cboTyp"));
  type_->addItems({QStringLiteral("Všechny"), QStringLiteral("Soukromé"), QStringLiteral("Služební")});
  captioned("T&yp jízdy:", type_);
  driver_ = new QComboBox(this);
  driver_->setObjectName(QStringLiteral("cboRidic"));
  // Empty when the screen is first shown: it widens to the drivers it gets.
  driver_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  captioned("Ř&idič:", driver_);
  // applyFilter reads fromDate_ and toDate_, not the fields, so code that changes a bound must
  // assign the member and then refresh the field, as init and commonTail do.
  from_ = dateField(s, this, QStringLiteral("cntOd"), fromDate_);
  captioned("Dat&um od:", from_);
  to_ = dateField(s, this, QStringLiteral("cntDo"), toDate_);
  captioned("&do:", to_);
  // QComboBox::activated comes from the user's choice and not from setCurrentIndex, so init and
  // buildDrivers can set these boxes without filtering each time. The handler uses grid_, which is
  // created further down; that works because the member is read when the signal arrives.
  for (QObject* sender : {static_cast<QObject*>(vehicle_), static_cast<QObject*>(type_), static_cast<QObject*>(driver_)})
    connect(static_cast<QComboBox*>(sender), &QComboBox::activated, this, [this] {
      applyFilter();
      grid_->setFocus();
    });
  connect(vehicle_, &obcombo::chosen, this, [this] {
    applyFilter();
    grid_->setFocus();
  });
  // Leaving either bound narrows the list to it.
  connect(from_->field(), &QLineEdit::editingFinished, this, [this] { applyFilter(); });
  // Only the upper bound hands the focus to the grid; after the lower one it is left alone, so the
  // user can go on to the second date.
  connect(to_->field(), &QLineEdit::editingFinished, this, [this] {
    applyFilter();
    grid_->setFocus();
  });

  grid_ = new obgrid(trips(s), this, QStringLiteral("Grid1"));
  grid_->addColumn(QStringLiteral("Datum"), "datum");
  grid_->addColumn(QStringLiteral("Místo"), "misto", 250);
  grid_->addColumn(QStringLiteral("Stav pred"), "tach_pred");
  grid_->addColumn(QStringLiteral("Stav po"), "tach_po");
  grid_->addColumn(QStringLiteral("Ujeto"), "ujeto");
  grid_->addColumn(QStringLiteral("Celkem"), "celkem");
  // The cells are read-only because a correction goes through openEntry, which lifts the filter
  // and refreshes bounds and drivers afterwards.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setSectionsMovable(false);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  layout->addWidget(grid_);

  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  auto* add = new buttonappend(s, this, QStringLiteral("Buttonappend1"));
  add->setAction([this] { openEntry(true); });
  row->addWidget(commands_.place(add, "&Přidat", nullptr));
  auto* edit = new buttonedit(s, this, QStringLiteral("Buttonedit1"));
  edit->setAction([this] { openEntry(false); });
  row->addWidget(commands_.place(edit, "&Oprava", nullptr));
  auto* del = new buttonzrus(s, this, QStringLiteral("Buttonzrus1"));
  del->setAction([this] { deleteTrip(); });
  // Kept in a member because eventFilter clicks this button for the Del key.
  delete_ = commands_.place(del, "&Zrušit", nullptr);
  row->addWidget(delete_);
  auto* printing = new button(this, QStringLiteral("cmdTisk"));
  connect(printing, &QPushButton::clicked, this, [this] { print(); });
  row->addWidget(commands_.place(printing, "&Tisk", "Tisk knihy jízd"));
  auto* check = new button(this, QStringLiteral("cmdKontrola"));
  connect(check, &QPushButton::clicked, this, [this] { checkOdometer(); });
  row->addWidget(commands_.place(check, "Ko&ntrola", "Provede kontrolu návaznosti stavu tachometru u jízd"));
  auto* copy = new buttonappend(s, this, QStringLiteral("cmdPridatCaste"));
  copy->setAction([this] { copyToFrequent(); });
  row->addWidget(commands_.place(copy, "Přidat do častý&ch jízd", "Přidání záznamu do častých jízd"));
  auto* rebuild = new buttonappend(s, this, QStringLiteral("cmdRekonstrukce"));
  rebuild->setAction([this] { reconstruct(); });
  row->addWidget(commands_.place(rebuild, "&Rekonstrukce", "Rekonstrukce určitého počtu km v knize jízd"));
  auto* frequent = new button(this, QStringLiteral("cmdCaste"));
  connect(frequent, &QPushButton::clicked, this, [this] { showFrequent(); });
  row->addWidget(commands_.place(frequent, "Č&asté jízdy", "Zobrazí seznam častých jízd"));
  auto* end = new buttonkonec(s, this, QStringLiteral("Buttonkonec1"));
  row->addWidget(commands_.place(end, "&Konec", nullptr));
}

kjizd::~kjizd() = default;

void kjizd::init() {
  Session& s = session();
  setWindowTitle(QStringLiteral("Jízdy"));
  // Both are created before the lines below change filter, order and row, and they live until the
  // form is destroyed.
  keptTrips_ = std::make_unique<SaveSession>(s, kTrips);
  keptVehicles_ = std::make_unique<SaveSession>(s, kVehicles);
  db::Table& t = trips(s);
  // The filter is off while buildDrivers and dateBounds read the table; applyFilter sets the first
  // one at the end, once all the choices have their starting values.
  t.clearFilter();
  t.setOrder("datkm");
  db::Table& vehicles = s.data().get(kVehicles);
  vehicles.clearFilter();
  vehicles.setOrder("spz");
  vehicles.goTop();
  vehicle_->refreshFromSource();
  vehicle_->setCurrentIndex(0);
  type_->setCurrentIndex(0);
  buildDrivers();
  driver_->setCurrentIndex(0);
  const DateBounds b = dateBounds(t, s.today());
  fromDate_ = b.from;
  toDate_ = b.to;
  from_->refreshFromSource();
  to_->refreshFromSource();
  t.goTop();
  applyFilter();
  s.data().select(kTrips);
  // Del is the screen's wherever the focus is, a date field too.
  installEventFilter(this);
  // A key press goes to the focused widget first, so each child needs the filter too. Widgets
  // created after this loop would not be covered.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  grid_->setFocus();
}

// Accepting the ShortcutOverride makes Qt deliver Del as an ordinary key press, which then clicks
// the delete button. The keypad's Del counts as well, since its modifier is masked out, while
// Shift+Del or Ctrl+Del pass on to the base form. A plain Del is consumed even when the button is
// disabled, so it does not erase text in a date field.
bool kjizd::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Delete && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (event->type() == QEvent::KeyPress && delete_->isEnabled() && delete_->isVisible()) delete_->click();
      event->accept();
      return true;
    }
  }
  return formular::eventFilter(watched, event);
}

std::string kjizd::plate() const { return vehicle_->value().toStdString(); }

void kjizd::applyFilter(bool allVehicles) {
  Session& s = session();
  db::Table& t = trips(s);
  TripFilter f;
  f.plate = plate();
  f.allVehicles = allVehicles;
  // The indexes follow the order of addItems in the constructor: 0 all, 1 private, 2 business.
  f.type = type_->currentIndex() == 1 ? TripType::Private : type_->currentIndex() == 2 ? TripType::Business : TripType::All;
  // Index 0 is the entry for all drivers, or the single empty one when there are none, so it sets
  // no driver.
  if (driver_->currentIndex() > 0) f.driver = driver_->currentText().toStdString();
  f.from = fromDate_;
  f.to = toDate_;
  const db::Predicate filter = tripFilter(t, f);
  const std::int64_t at = t.eof() ? 0 : t.recno();
  t.setFilter(filter);
  // Keeps the user on the same trip if it still passes. With record 7 current, the list returns to
  // 7 and tries the new predicate on that row; if it fails, or there was no row (0), the first
  // trip shown becomes current.
  if (at == 0 || !t.go(at) || !filter(t.row())) t.goTop();
  s.data().select(kTrips);
  refreshForm();
}

void kjizd::buildDrivers() {
  // The text is remembered rather than the index because the positions can shift: with A and B
  // listed, B is at 2, and once A has no trips left it is found at 1. A driver who is gone falls
  // back to 0, all drivers.
  const QString remembered = driver_->currentText();
  const std::vector<std::string> drivers = tripDrivers(trips(session()));
  // Silences the box's signals while it is emptied and refilled, on both paths, until the method
  // returns.
  const QSignalBlocker quiet(driver_);
  if (drivers.empty()) {
    driver_->clear();
    driver_->addItem(QString());
    driver_->setEnabled(false);
    driver_->setToolTip(q(kNoDrivers));
    return;
  }
  QStringList entries{q(kAllDrivers)};
  for (const std::string& d : drivers) entries << q(d);
  driver_->setToolTip(QString());
  driver_->setEnabled(true);
  driver_->clear();
  driver_->addItems(entries);
  const int again = remembered.isEmpty() ? -1 : driver_->findText(remembered, Qt::MatchFixedString);
  driver_->setCurrentIndex(again >= 0 ? again : 0);
}

// Takes a record number, 0 meaning no row. The filter must be off before the bounds are taken and
// before go; the row must be set before applyFilter, which keeps the current row if it passes.
// Bounds the user had narrowed are replaced.
void kjizd::commonTail(std::int64_t remembered) {
  Session& s = session();
  db::Table& t = trips(s);
  t.clearFilter();
  const DateBounds b = dateBounds(t, s.today());
  fromDate_ = b.from;
  toDate_ = b.to;
  from_->refreshFromSource();
  to_->refreshFromSource();
  if (remembered == 0 || !t.go(remembered)) t.goTop();
  buildDrivers();
  applyFilter();
  grid_->setFocus();
}

void kjizd::openEntry(bool isNew) {
  Session& s = session();
  db::Table& t = trips(s);
  if (!isNew && t.eof()) {
    s.dialogs().notice(kNothingChosen);
    return;
  }
  // Looked up before anything is appended, so a failed lookup leaves no new row behind.
  const std::optional<VehicleFacts> v = findVehicle(s.data().get(kVehicles), plate());
  if (!v) {
    s.dialogs().notice(kVehicleLookupFailed);
    return;
  }
  // Read before the append, which moves the table to another row.
  std::int64_t remembered = t.eof() ? 0 : t.recno();
  t.clearFilter();
  if (isNew) appendTrip(t, plate(), v->consumption, s.today());
  // The flag is shared in the session, and newvozid::save sets it too, so it is cleared first;
  // otherwise an earlier save would look like a saved trip.
  s.values().set("QSAVE", false);
  open_newjizda(s, host(), db::Value(v->ownership), isNew);
  // A saved new trip becomes the row to return to; after a cancelled one the list goes back to the
  // earlier trip.
  if (isNew && s.values().get("QSAVE").logical() && !t.eof()) remembered = t.recno();
  commonTail(remembered);
}

void kjizd::deleteTrip() {
  Session& s = session();
  s.data().select(kTrips);
  deleteSelectedRow(s);
  db::Table& t = trips(s);
  commonTail(t.eof() ? 0 : t.recno());
}

void kjizd::checkOdometer() {
  Session& s = session();
  // earliestShown gets the table with the list's filter still on; unlike openEntry and
  // reconstruct, nothing lifts it here.
  inspect(s, plate(), earliestShown(trips(s)));
  s.data().select(kTrips);
  refreshForm();
  grid_->setFocus();
}

void kjizd::copyToFrequent() {
  Session& s = session();
  db::Table& t = trips(s);
  if (t.eof()) {
    s.dialogs().notice(kNoTripToCopy);
  } else {
    addFrequentTrip(s, t.text("misto"), t.number("ujeto"));
    s.data().select(kTrips);
  }
  grid_->setFocus();
}

void kjizd::reconstruct() {
  Session& s = session();
  db::Table& t = trips(s);
  // The row is noted before the filter is lifted, and commonTail runs however the screen was
  // closed.
  const std::int64_t remembered = t.eof() ? 0 : t.recno();
  t.clearFilter();
  open_rekonst(s, host(), std::string(text::trim(plate())));
  commonTail(remembered);
}

void kjizd::showFrequent() {
  open_casjizdy(session(), host(), true);
  session().data().select(kTrips);
}

void kjizd::print() {
  Session& s = session();
  // Emptied first, so a cancelled choice does not leave the report and year of an earlier print.
  s.values().set("qnazreport", std::string());
  s.values().set("lcrok", std::string());
  db::Table& t = trips(s);
  db::Table& vehicles = s.data().get(kVehicles);
  {
    // Both guards end with this block, before the select and refresh that follow it.
    SaveSession keep(s, kTrips);
    KeepRow keepVehicle(vehicles);
    // The vehicle of the current trip is current in `auta` while the report prints.
    if (!t.eof()) {
      const std::string plateOfTrip = t.text("spz");
      // Only the first vehicle with a matching plate is made current.
      for (std::int64_t r : storedRows(vehicles, [&](db::Table& v) { return samePlate(v.text("spz"), plateOfTrip); })) {
        vehicles.go(r);
        break;
      }
    }
    tskkj choice(s, host());
    host().open(choice);
    if (!choice.report().empty()) {
      s.values().set("qnazreport", choice.report());
      s.values().set("lcrok", choice.year());
      if (choice.report() == kYearReport) {
        // The year must be numeric text, since std::stoi throws on anything else.
        yearSummary(s, plate(), std::stoi(choice.year()));
        s.data().select(kYearSummaryAlias);
      } else {
        // Drops only the plate; trip type, driver and dates still narrow the printed book.
        if (choice.allVehicles()) applyFilter(true);
        s.data().select(kTrips);
        t.goTop();
      }
      tiskset dialog(s, host());
      host().open(dialog);
    }
    // Closed after the print dialog has returned, because the summary is the selected table while
    // that dialog is open.
    if (s.data().isOpen(kYearSummaryAlias)) s.data().close(kYearSummaryAlias);
  }
  s.data().select(kTrips);
  refreshForm();
  grid_->setFocus();
}

int open_kjizd(Session& s, ScreenHost& host) {
  db::Table& vehicles = s.data().get(kVehicles);
  bool none = false;
  {
    // The scan may move the row, so it is kept; the predicate accepts every row, and an empty
    // result means no vehicle.
    KeepRow keep(vehicles);
    none = storedRows(vehicles, [](db::Table&) { return true; }).empty();
  }
  if (none) {
    s.dialogs().notice(kNoVehicles);
    return int(QDialog::Rejected);
  }
  kjizd form(s, host);
  return host.open(form);
}

}  // namespace obr::logbook::ui
