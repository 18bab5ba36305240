/*
 * Runs three screens over the fuel documents: the list with its filter and details, the entry of
 * one document, and the average consumption. The list appends or finds the row and opens the entry
 * on it; the entry edits that current row directly and stores it on saving. Afterwards the list
 * works out its date bounds again, filters and returns to the row. All of them share the position,
 * filter and selection of the same tables, so each step that moves these has to restore them for
 * the next.
 */
#include "logbook/screens/fuel_screens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

#include "logbook/fuel_documents.h"
#include "logbook/keyed_rows.h"
#include "logbook/logbook_tables.h"
#include "logbook/screens/fuel_choice.h"
#include "logbook/screens/date_fields.h"
#include "logbook/table_rows.h"
#include "logbook/trip_entry.h"
#include "logbook/trips.h"
#include "logbook/vehicles.h"
#include "runtime/dialog_service.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::logbook::ui {

using namespace obr::ui;

namespace {

QString q(std::string_view s) { return QString::fromStdString(std::string(s)); }
db::Table& documents(Session& s) { return s.data().get(kFuelDocuments); }

// The vehicles' plates with their models, in order of the plate.
std::vector<std::pair<std::string, std::string>> vehicleChoices(db::Table& vehicles) {
  KeepRow keep(vehicles);
  std::vector<std::pair<std::string, std::string>> out;
  // Collects the row numbers before visiting them, then sorts the pairs, so equal plates come in
  // order of their model.
  for (std::int64_t r : storedRows(vehicles, [](db::Table&) { return true; })) {
    vehicles.go(r);
    out.emplace_back(text::trimRight(vehicles.text("spz")), text::trimRight(vehicles.text("typ_vozu")));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A drop-down of the vehicles over `auta`, in order of the plate.
obcombo* vehicleCombo(Session& s, QWidget* parent, const QString& name) {
  // The combo shows the table as it stands. The screens using it clear the filter of `auta` and
  // set the order by plate in init, before they refresh it.
  auto* c = new obcombo(s.data().get(kVehicles), parent, name);
  c->addColumn("spz");
  c->addColumn("typ_vozu");
  return c;
}

}  // namespace

// ---- the list -------------------------------------------------------------------

bnzdokl::bnzdokl(Session& s, ScreenHost& host, QWidget* parent) : formular(s, host, kFuelListScreen, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  top->addWidget(new QLabel(QStringLiteral("Zobrazit "), this));
  vehicle_ = new QComboBox(this);
  vehicle_->setObjectName(QStringLiteral("cboFilSPZ"));
  auto* plateCaption = new QLabel(QStringLiteral("&SPZ:"), this);
  plateCaption->setBuddy(vehicle_);
  top->addWidget(plateCaption);
  top->addWidget(vehicle_);
  // Every change of the selection filters again, which is why init fills the box with its signals
  // blocked.
  connect(vehicle_, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
  // The controls write straight into the two members through references. When code changes the
  // members, the controls must be refreshed, as resetBounds does.
  from_ = dateField(s, this, QStringLiteral("txtFildatod"), fromDate_);
  to_ = dateField(s, this, QStringLiteral("txtFildatdo"), toDate_);
  for (auto [caption, date] : {std::pair{"Dat&um od:", from_}, std::pair{"&do:", to_}}) {
    auto* l = new QLabel(QString::fromUtf8(caption), this);
    l->setBuddy(date);
    top->addWidget(l);
    top->addWidget(date);
  }
  // Leaving the end date applies both bounds together with the chosen vehicle.
  connect(to_->field(), &QLineEdit::editingFinished, this, [this] { applyFilter(); });

  auto* middle = new QHBoxLayout;
  layout->addLayout(middle);
  grid_ = new obgrid(documents(s), this, QStringLiteral("grdDoklad"));
  grid_->addColumn(QStringLiteral("Datum"), "datum");
  grid_->addColumn(QStringLiteral("SPZ"), "spz");
  grid_->addColumn(QStringLiteral("Tankováno"), "litry");
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setSectionsMovable(false);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The labels are not bound to the table, so they are filled anew whenever the grid moves to
  // another row.
  connect(grid_, &obgrid::rowChanged, this, [this] { showDetail(); });
  middle->addWidget(grid_);
  auto* form = new QFormLayout;
  middle->addLayout(form);
  // The second name is the field and also the key of the label in details_. "den" is not read from
  // the table: showDetail works out the weekday from the date.
  const std::pair<const char*, const char*> shown[] = {
      {"SPZ:", "spz"},           {"Tankováno:", "litry"},      {"Cena za litr:", "cenalitr"},
      {"Pohonná hmota:", "palivo"}, {"Cena celková:", "cenacelk"}, {"Místo nákupu:", "mistonak"},
      {"Datum:", "datum"},       {"", "den"},                  {"Stav tachometru:", "stavkm"},
      {"Před čerpáním zbývá:", "zblitry"}};
  for (const auto& [caption, name] : shown) {
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name));
    form->addRow(QString::fromUtf8(caption), l);
    details_[name] = l;
  }
  details_["zblitry"]->setToolTip(
      QStringLiteral("Odhadovaný počet litrů v nádrži před tankováním (používá se pro výpočet průměrné spotřeby)"));

  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  auto* add = new buttonappend(s, this, QStringLiteral("cmdPridat"));
  add->setAction([this] { openEntry(true); });
  row->addWidget(commands_.place(add, "&Přidat"));
  auto* edit = new buttonedit(s, this, QStringLiteral("cmdOprava"));
  edit->setAction([this] {
    if (!documents(session()).eof()) openEntry(false);
  });
  row->addWidget(commands_.place(edit, "&Oprava"));
  auto* del = new buttonzrus(s, this, QStringLiteral("cmdZrusit"));
  del->setAction([this, del] {
    session().data().select(kFuelDocuments);
    del->defaultAction();
    // The deleted document may have been the earliest or the latest, so the bounds are taken again
    // from those that remain before filtering.
    resetBounds();
    applyFilter();
  });
  row->addWidget(commands_.place(del, "&Zrušit"));
  auto* consumption = new button(this, QStringLiteral("cmdSpotreba"));
  connect(consumption, &QPushButton::clicked, this, [this] {
    vypspotr form(session(), this->host());
    this->host().open(form);
    // The calculation works with other tables as well, so the documents are selected again for the
    // buttons of this list.
    session().data().select(kFuelDocuments);
  });
  row->addWidget(commands_.place(consumption, "&Výpočet spotřeby", "Spočítá průměrnou spotřebu z dokladů za palivo"));
  auto* end = new buttonkonec(s, this, QStringLiteral("Buttonkonec1"));
  row->addWidget(commands_.place(end, "&Konec"));
}

bnzdokl::~bnzdokl() = default;

// Gives the text shown for a field, or an empty text for a name that has no label.
QString bnzdokl::detail(const std::string& field) const {
  const auto it = details_.find(field);
  return it == details_.end() ? QString() : it->second->text();
}

void bnzdokl::init() {
  Session& s = session();
  setWindowTitle(QStringLiteral("Daňové doklady za palivo"));
  kept_ = std::make_unique<SaveSession>(s, kFuelDocuments);
  db::Table& t = documents(s);
  t.clearFilter();
  t.setOrder("datum");
  {
    // Adding the first item would already change the selection and run applyFilter before the date
    // bounds are set.
    const QSignalBlocker quiet(vehicle_);
    vehicle_->addItem(q(kAllVehicles), QString());
    // The item shows the plate with its model, while its data holds the plate alone; applyFilter
    // reads the data.
    for (const auto& [plate, model] : vehicleChoices(s.data().get(kVehicles)))
      vehicle_->addItem(q(plate + "  " + model), q(plate));
    vehicle_->setCurrentIndex(0);
  }
  resetBounds();
  t.goTop();
  applyFilter();
  grid_->setFocus();
}

void bnzdokl::resetBounds() {
  db::Table& t = documents(session());
  // The bounds must come from all documents, not just those shown, so the filter goes first. The
  // table is left unfiltered, and each caller runs applyFilter afterwards.
  t.clearFilter();
  const DateBounds b = dateBounds(t, session().today());
  fromDate_ = b.from;
  toDate_ = b.to;
  from_->refreshFromSource();
  to_->refreshFromSource();
}

void bnzdokl::applyFilter() {
  Session& s = session();
  db::Table& t = documents(s);
  const db::Predicate filter = fuelFilter(t, vehicle_->currentData().toString().toStdString(), fromDate_, toDate_);
  // Row number 0 stands for no current row.
  const std::int64_t at = t.eof() ? 0 : t.recno();
  t.setFilter(filter);
  // Going to a row by number does not prove that it passes the new filter, so the predicate is
  // tested on it as well. If the row is gone or filtered out, the list starts from its first row.
  if (at == 0 || !t.go(at) || !filter(t.row())) t.goTop();
  s.data().select(kFuelDocuments);
  refreshForm();
  showDetail();
}

void bnzdokl::showDetail() {
  db::Table& t = documents(session());
  for (auto& [name, label] : details_) {
    // With no document shown every label is emptied, so nothing remains of the row shown before.
    if (t.eof()) {
      label->clear();
      continue;
    }
    if (name == "den") {
      label->setText(q(weekdayName(t.date("datum"))));
      continue;
    }
    // Litres and prices get two decimals; -1 leaves the other fields to their own format. The
    // units are added to the text only and never reach the table.
    const bool money = name == "litry" || name == "cenalitr" || name == "cenacelk" || name == "zblitry";
    QString shown = q(text::trim(displayText(t.get(name), money ? 2 : -1)));
    if (name == "litry") shown += QStringLiteral(" litrů");
    if (name == "stavkm") shown += QStringLiteral(" km");
    if (name == "zblitry") shown += QStringLiteral(" litrů v nádrži");
    label->setText(shown);
  }
}

void bnzdokl::openEntry(bool isNew) {
  Session& s = session();
  db::Table& t = documents(s);
  // Kept as the row to return to if the entry leaves the table without a current one.
  const std::int64_t remembered = t.eof() ? 0 : t.recno();
  // The entry may change the plate or date so that the document no longer passes the filter, and
  // the row would then vanish while it is being edited.
  t.clearFilter();
  if (isNew) {
    appendFuelDocument(t, s.today());
  } else if (remembered) {
    // Clearing the filter may have moved the table, so the document to correct is looked up again.
    t.go(remembered);
  }
  s.data().select(kFuelDocuments);
  {
    // The inner block ends the entry form before the table's position is read.
    newdokl entry(s, host(), isNew);
    host().open(entry);
  }
  const std::int64_t now = t.eof() ? remembered : t.recno();
  // A document dated outside the earlier bounds could stay hidden, so they are taken anew before
  // the row is sought. The vehicle choice stays: if the document belongs to another vehicle,
  // applyFilter goes to the first row shown.
  resetBounds();
  if (now == 0 || !t.go(now)) t.goTop();
  applyFilter();
  grid_->setFocus();
}

// ---- the entry ------------------------------------------------------------------

newdokl::newdokl(Session& s, ScreenHost& host, bool isNew, QWidget* parent)
    : formular(s, host, kFuelEntryScreen, parent), isNew_(isNew) {
  db::Table& t = documents(s);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  vehicle_ = vehicleCombo(s, this, QStringLiteral("cboSpz"));
  vehicle_->bind(bindField(t, "spz"));
  connect(vehicle_, &obcombo::chosen, this, [this] { vehicleChosen(); });
  form->addRow(QStringLiteral("SPZ:"), vehicle_);
  struct Field {
    const char* caption;
    const char* name;
    const char* unit;
    int length, decimals;
  };
  // Only the first three fields stand here; the odometer and the remaining litres are added
  // further down through the same function, so that the form keeps its order.
  const Field fields[] = {{"Tankováno:", "litry", "litrů", 8, 2},
                          {"Cena za litr:", "cenalitr", nullptr, 8, 2},
                          {"Cena celková:", "cenacelk", nullptr, 8, 2}};
  auto addField = [&](const Field& f) {
    auto* g = new get(this, QStringLiteral("txt") + QString::fromLatin1(f.name));
    Binding b = bindField(t, f.name);
    // Zero decimals means the binding keeps its own setting, as for the odometer.
    if (f.decimals > 0) b.decimals = f.decimals;
    g->bind(b);
    g->setMaxLength(f.length);
    // The connected function outlives this call, so it holds its own copy of the name and not a
    // reference to the field description.
    const std::string name = f.name;
    connect(g, &get::stored, this, [this, name] { fieldLeft(name); });
    fields_[name] = g;
    if (!f.unit) {
      form->addRow(QString::fromUtf8(f.caption), g);
      return;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(g);
    row->addWidget(new QLabel(QString::fromUtf8(f.unit), this));
    form->addRow(QString::fromUtf8(f.caption), row);
  };
  for (const Field& f : fields) addField(f);
  // textEdited comes only from the user's typing, not from text set by code, so the total follows
  // each keystroke without the refreshes starting it again.
  for (const char* name : {"litry", "cenalitr"})
    connect(fields_[name], &QLineEdit::textEdited, this, [this] { typedAmount(); });
  fuel_ = new QComboBox(this);
  fuel_->setObjectName(QStringLiteral("cboPalivo"));
  fuel_->setEditable(true);
  fuel_->lineEdit()->setMaxLength(10);
  connect(fuel_->lineEdit(), &QLineEdit::editingFinished, this, [this] { fuelLeft(); });
  form->addRow(QStringLiteral("Palivo:"), fuel_);
  auto* place = new get(this, QStringLiteral("txtMistonak"));
  place->bind(bindField(t, "mistonak"));
  place->setMaxLength(20);
  // Listed with the other fields so that save can move the cursor there, but leaving it starts no
  // check.
  fields_["mistonak"] = place;
  form->addRow(QStringLiteral("Místo nákupu:"), place);
  auto* dateRow = new QHBoxLayout;
  date_ = new cntdatumovka(s, this, QStringLiteral("cntDatum"));
  date_->bind(bindField(t, "datum"));
  weekday_ = new QLabel(this);
  weekday_->setObjectName(QStringLiteral("lblDen"));
  connect(date_, &cntdatumovka::dateChanged, this, [this](Date d) { weekday_->setText(q(weekdayName(d))); });
  dateRow->addWidget(date_);
  dateRow->addWidget(weekday_);
  form->addRow(QStringLiteral("Datum:"), dateRow);
  addField({"Stav tachometru:", "stavkm", "km", 7, 0});
  fields_["stavkm"]->setToolTip(QStringLiteral("Používá se pouze pro výpočet průměrné spotřeby"));
  addField({"Před čerpáním zbývá:", "zblitry", "litrů v nádrži", 8, 2});
  fields_["zblitry"]->setToolTip(
      QStringLiteral("Odhadovaný počet litrů v nádrži před tankováním (používá se pro výpočet průměrné spotřeby)"));
  save_ = new dotazsave(s, this, QStringLiteral("Dotazsave1"));
  save_->ulozit()->setAction([this] { save(); });
  save_->storno()->setAction([this] {
    session().data().select(kFuelDocuments);
    save_->storno()->defaultAction();
  });
  layout->addWidget(save_);
}

// Returns null for a name that is not among the fields; the date, vehicle and fuel controls are
// not kept there.
get* newdokl::field(const std::string& name) const {
  const auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

void newdokl::init() {
  Session& s = session();
  setWindowTitle(QStringLiteral("Editace dokladu za palivo"));
  db::Table& t = documents(s);
  db::Table& vehicles = s.data().get(kVehicles);
  vehicles.clearFilter();
  vehicles.setOrder("spz");
  vehicle_->refreshFromSource();
  // A document without a plate gets the first vehicle in order of the plate. This has to precede
  // vehicleChosen, which looks the vehicle up by the plate in the row.
  if (text::trim(t.text("spz")).empty()) {
    const auto choices = vehicleChoices(vehicles);
    if (!choices.empty()) t.set("spz", db::Value(choices.front().first));
  }
  {
    // The choices must be in the box before vehicleChosen runs, since it picks from them.
    const QSignalBlocker quiet(fuel_);
    for (const std::string& f : fuelChoices(t)) fuel_->addItem(q(f));
  }
  const std::string stored(text::trim(t.text("palivo")));
  fuel_->setCurrentText(stored.empty() ? fuel_->itemText(0) : q(stored));
  vehicleChosen();
  s.data().select(kFuelDocuments);
  refreshForm();
  // Sets the weekday for the date at opening; later changes arrive through dateChanged.
  weekday_->setText(q(weekdayName(t.date("datum"))));
  fields_["litry"]->setFocus();
}

void newdokl::vehicleChosen() {
  Session& s = session();
  db::Table& t = documents(s);
  db::Table& vehicles = s.data().get(kVehicles);
  std::string benzin;
  {
    KeepRow keep(vehicles);
    // Takes the first vehicle whose plate matches the one in the document's row. If there is none,
    // the fuel text stays empty and is passed on like that.
    for (std::int64_t r : storedRows(vehicles, [&](db::Table& v) { return samePlate(v.text("spz"), t.text("spz")); })) {
      vehicles.go(r);
      benzin = vehicles.text("benzin");
      break;
    }
  }
  std::vector<std::string> choices;
  for (int i = 0; i < fuel_->count(); ++i) choices.push_back(fuel_->itemText(i).toStdString());
  // The box is changed only when a fuel is found for the vehicle; otherwise the present choice
  // stays.
  if (const auto f = fuelOfVehicle(choices, benzin)) fuel_->setCurrentText(q(*f));
}

void newdokl::typedAmount() {
  db::Table& t = documents(session());
  // Reads the text on the screen, because a value still being typed is not yet in the row. Text
  // that is not a number, such as a cleared field, counts as 0.
  auto typed = [&](const char* name) {
    const auto v = valueFromText(db::Value(Decimal()), fields_[name]->text().toStdString());
    return v ? v->number() : Decimal();
  };
  t.set("cenacelk", fuelTotal(typed("litry"), typed("cenalitr")));
  fields_["cenacelk"]->refreshFromSource();
}

void newdokl::fieldLeft(const std::string& name) {
  Session& s = session();
  db::Table& t = documents(s);
  // The value is already stored when this runs, so the check reads it from the row. A refused
  // value stays there, the cursor returns to its field and no other amount is worked out from it.
  const std::string refusal = fuelFieldRefusal(name, t.number(name));
  if (!refusal.empty()) {
    s.dialogs().notice(refusal);
    fields_[name]->setFocus();
    return;
  }
  // New litres or a new price always replace the total, even one typed by hand.
  if (name == "litry" || name == "cenalitr") {
    t.set("cenacelk", fuelTotal(t.number("litry"), t.number("cenalitr")));
    fields_["cenacelk"]->refreshFromSource();
  } else if (name == "cenacelk" && t.number("litry").isZero()) {
    t.set("litry", litresOfTotal(t.number("cenacelk"), t.number("cenalitr")));
    fields_["litry"]->refreshFromSource();
  }
}

void newdokl::fuelLeft() { fuelChoiceLeft(session(), fuel_); }

void newdokl::save() {
  Session& s = session();
  s.data().select(kFuelDocuments);
  db::Table& t = documents(s);
  // The fuel box is not bound to the table, so its text is checked and copied into the row here,
  // before the document as a whole is checked.
  const std::string fuelName(text::trim(fuel_->currentText().toStdString()));
  if (fuelName.empty()) {
    s.dialogs().notice(kNoFuel);
    fuel_->setFocus();
    return;
  }
  t.set("palivo", db::Value(fuelName));
  const FuelCheck check = checkFuelDocument(t);
  if (!check.message.empty()) {
    s.dialogs().notice(check.message);
    // The date control is kept apart from fields_. Any other name the check returns must be a key
    // there, since looking up an unknown one would give a null pointer.
    if (check.field == "datum")
      date_->field()->setFocus();
    else
      fields_[check.field]->setFocus();
    return;
  }
  // A failed store has two outcomes. If the row still has its changes, the entry stays open so
  // that the user can try again; if they are gone, there is nothing left to save and the entry
  // ends as rejected.
  if (!storeKeyed(s, kFuelDocuments, isNew_, kFuelNotStored)) {
    if (t.hasChanges()) return;  // not stored for want of the lock: the entry stays
    s.values().set("QSAVE", false);
    release(QDialog::Rejected);
    return;
  }
  // Reported as saved only after the store has succeeded.
  s.values().set("QSAVE", true);
  release(QDialog::Accepted);
}

// ---- the average consumption ----------------------------------------------------

vypspotr::vypspotr(Session& s, ScreenHost& host, QWidget* parent)
    : formular(s, host, kConsumptionCalcScreen, parent), fromDate_(s.today()), toDate_(s.today()) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Zjistit průměrnou spotřebu pro vozidlo"), this));
  auto* form = new QFormLayout;
  layout->addLayout(form);
  // This combo is bound to no field; it only supplies the plate for compute.
  vehicle_ = vehicleCombo(s, this, QStringLiteral("cboSPZ"));
  form->addRow(QStringLiteral("&SPZ:"), vehicle_);
  // Both controls write into the members, which start at today's date, and compute reads the
  // period from there.
  from_ = dateField(s, this, QStringLiteral("cntOd"), fromDate_);
  form->addRow(QStringLiteral("za &období od:"), from_);
  to_ = dateField(s, this, QStringLiteral("cntDo"), toDate_);
  form->addRow(QStringLiteral("&do:"), to_);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  auto* compute = new button(this, QStringLiteral("cmdVypocet"));
  connect(compute, &QPushButton::clicked, this, [this] { this->compute(); });
  row->addWidget(commands_.place(compute, "&Výpočet", "Spočítá spotřebu podle dokladů za palivo"));
  auto* end = new buttonkonec(s, this, QStringLiteral("Buttonkonec1"));
  row->addWidget(commands_.place(end, "&Konec"));
}

void vypspotr::init() {
  setWindowTitle(QStringLiteral("Výpočet průměrné spotřeby"));
  db::Table& vehicles = session().data().get(kVehicles);
  vehicles.clearFilter();
  vehicles.setOrder("spz");
  vehicles.goTop();
  vehicle_->refreshFromSource();
  // The first vehicle is preselected. The list that opens this screen is itself opened only when
  // at least one vehicle exists.
  vehicle_->setCurrentIndex(0);
}

void vypspotr::compute() {
  Session& s = session();
  const Consumption c = averageConsumption(documents(s), vehicle_->value().toStdString(), fromDate_, toDate_);
  // A refusal means there is no figure to show, so the message replaces the result and the screen
  // stays open for another period.
  if (!c.refusal.empty()) {
    s.dialogs().notice(c.refusal);
    return;
  }
  s.dialogs().ask(Question{consumptionMessage(c.litresPer100), kConsumptionTitle, Icon::Information, {kOk}, 0, 0});
}

int open_bnzdokl(Session& s, ScreenHost& host) {
  // Every document needs a vehicle, so without any the list is not opened and the caller gets the
  // same answer as for a rejected screen.
  if (vehicleChoices(s.data().get(kVehicles)).empty()) {
    s.dialogs().notice(kNoVehicles);
    return int(QDialog::Rejected);
  }
  bnzdokl form(s, host);
  return host.open(form);
}

}  // namespace obr::logbook::ui
