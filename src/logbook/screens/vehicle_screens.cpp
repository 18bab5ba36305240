/*
 * Lists the vehicles beside the details of the current one, edits a single vehicle, and proposes a
 * consumption from three figures. List and entry meet in the current row of the shared vehicles
 * table: vozidla appends or picks the row, newvozid edits it, and the list repaints when the entry
 * has closed. The entry's text, number and date fields are bound to that row, while fuel,
 * ownership and kind stay in combo boxes until save writes them. newvozid opens spotreba and
 * copies its result into the row if it is above zero.
 */
#include "logbook/screens/vehicle_screens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "logbook/logbook_tables.h"
#include "logbook/screens/fuel_choice.h"
#include "logbook/procedures.h"
#include "logbook/vehicles.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::logbook::ui {

using namespace obr::ui;

namespace {

QString q(std::string_view s) { return QString::fromStdString(std::string(s)); }
db::Table& vehicles(Session& s) { return s.data().get(kVehicles); }

// The position in each list plus one is the code stored in the table, so Firemní at index 1 is
// stored as 2. Reordering the entries would change the meaning of stored vehicles.
const QStringList kOwnership = {QStringLiteral("Soukromé"), QStringLiteral("Firemní")};
const QStringList kKinds = {QStringLiteral("Osobní"), QStringLiteral("Jednostopé"), QStringLiteral("Nákladní")};

// The index of a stored code 1..n among the choices; an empty or unknown code is the first.
int choiceOf(const db::Table& t, const char* field, int choices) {
  // With three choices, code 3 gives index 2, while 0, 4, a value that is no whole number or a
  // table without a current row all give index 0.
  const long long code = t.eof() ? 0 : t.number(field).toInt64().value_or(0);
  return code >= 1 && code <= choices ? static_cast<int>(code - 1) : 0;
}

const char* const kTooltipModel = "Např. Škoda Octavia 1.9 TDI";
const char* const kTooltipKmList =
    "Pokud nechcete sledovat kontroly, nastavte  tuto položku na nulu nebo ji nechte prázdnou";
const char* const kTooltipDateList = "Pokud nechcete sledovat kontroly, nechte tuto položku prázdnou";

}  // namespace

// ---- the list -------------------------------------------------------------------

vozidla::vozidla(Session& s, ScreenHost& host, QWidget* parent)
    : formular(s, host, kVehiclesScreen, parent), kept_(std::make_unique<SaveSession>(s, kVehicles)) {
  auto* layout = new QHBoxLayout(this);
  grid_ = new obgrid(vehicles(s), this, QStringLiteral("Grid1"));
  grid_->addColumn(QStringLiteral("Typ vozidla"), "typ_vozu");
  grid_->addColumn(QStringLiteral("SPZ"), "spz");
  grid_->addColumn(QStringLiteral("Majitel"), "majitel");
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The labels are not bound to the table, so each change of row has to refill them.
  connect(grid_, &obgrid::rowChanged, this, [this] { showDetails(); });
  layout->addWidget(grid_);

  auto* right = new QVBoxLayout;
  layout->addLayout(right);
  auto* form = new QFormLayout;
  right->addLayout(form);
  // The second name serves three ends: the table field, the key in details_ and the tail of the
  // label's object name. The last two rows have no caption because their text is a word from
  // kOwnership or kKinds.
  const std::pair<const char*, const char*> shown[] = {
      {"Typ vozidla:", "typ_vozu"}, {"Majitel:", "majitel"},       {"Ulice:", "ulice"},
      {"Obec:", "misto"},           {"SPZ:", "spz"},               {"Palivo:", "benzin"},
      {"Obsah:", "obsah"},          {"Číslo motoru:", "cislo_mot"}, {"Prům. spotřeba:", "spotreba"},
      {"Kontrola - km:", "kontkm"}, {"/ dne:", "kontdat"},         {"", "firemni"},
      {"", "typ_stop"}};
  for (const auto& [caption, name] : shown) {
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name));
    form->addRow(QString::fromUtf8(caption), l);
    // The form owns the labels as their parent; the map only points to them.
    details_[name] = l;
  }
  details_["typ_vozu"]->setToolTip(QString::fromUtf8(kTooltipModel));
  details_["kontkm"]->setToolTip(QString::fromUtf8(kTooltipKmList));
  details_["kontdat"]->setToolTip(QString::fromUtf8(kTooltipDateList));

  auto* row = new QHBoxLayout;
  right->addLayout(row);
  auto* add = new buttonappend(s, this, QStringLiteral("Buttonappend1"));
  add->setText(QStringLiteral("&Přidat"));
  add->setAction([this] { addVehicle(); });
  add_ = add;
  auto* edit = new buttonedit(s, this, QStringLiteral("Buttonedit1"));
  edit->setText(QStringLiteral("&Oprava"));
  edit->setAction([this] { editVehicle(); });
  edit_ = edit;
  auto* del = new buttonzrus(s, this, QStringLiteral("Buttonzrus1"));
  del->setText(QStringLiteral("&Zrušit"));
  del->setAction([this] { deleteVehicle(); });
  delete_ = del;
  end_ = new buttonkonec(s, this, QStringLiteral("Buttonkonec1"));
  end_->setText(QStringLiteral("&Konec"));
  for (QPushButton* b : {add_, edit_, delete_, end_}) row->addWidget(b);
}

vozidla::~vozidla() = default;

void vozidla::init() {
  setWindowTitle(QStringLiteral("Seznam vozidel"));
  session().data().select(kVehicles);
  vehicles(session()).goTop();
  refreshForm();
  showDetails();
  grid_->setFocus();
}

QString vozidla::detail(const std::string& field) const {
  // Uses find, so an unknown name gives an empty string and adds nothing to the map.
  const auto it = details_.find(field);
  return it == details_.end() ? QString() : it->second->text();
}

void vozidla::showDetails() {
  db::Table& t = vehicles(session());
  for (auto& [name, label] : details_) {
    // Without a current row each label is emptied, so details of a vehicle that is gone do not
    // stay on screen.
    if (t.eof()) {
      label->clear();
      continue;
    }
    if (name == "firemni") {
      label->setText(kOwnership[choiceOf(t, "firemni", 2)]);
    } else if (name == "typ_stop") {
      label->setText(kKinds[choiceOf(t, "typ_stop", 3)]);
    } else {
      // Only the consumption asks for two decimals. The text is trimmed before a unit is added, so
      // that padding does not come between figure and unit.
      QString text = q(text::trim(displayText(t.get(name), name == "spotreba" ? 2 : -1)));
      if (name == "obsah") text += QStringLiteral(" ccm");
      if (name == "spotreba") text += QStringLiteral(" l/100km");
      label->setText(text);
    }
  }
}

void vozidla::openEntry(bool isNew) {
  session().data().select(kVehicles);
  {
    // The entry works on whichever row is current, so the caller must have set it. The block
    // destroys the entry before the list selects its table again and repaints, which happens after
    // a save and a cancel alike.
    newvozid entry(session(), host(), false, isNew);
    host().open(entry);
  }
  session().data().select(kVehicles);
  refreshForm();
  showDetails();
  grid_->setFocus();
}

void vozidla::addVehicle() {
  // The new row exists before the entry opens, because newvozid has no other way to be given a
  // vehicle; isNew is only passed on to storeVehicle.
  appendVehicle(vehicles(session()));
  openEntry(true);
}

void vozidla::editVehicle() {
  if (vehicles(session()).eof()) return;
  openEntry(false);
}

void vozidla::deleteVehicle() {
  Session& s = session();
  db::Table& t = vehicles(s);
  if (t.eof()) return;
  // A vehicle still in use is refused with a warning, before the standard deletion can start.
  if (vehicleInUse(s, t.text("spz"))) {
    s.dialogs().ask(Question{kVehicleInUse, kVehicleDeleteTitle, Icon::Warning, {kOk}, 0, 0});
    return;
  }
  s.data().select(kVehicles);
  // The button's own action is this method, so the standard deletion has to be called directly.
  // The cast relies on delete_ holding the buttonzrus made in the constructor.
  static_cast<StandardButton*>(delete_)->defaultAction();
  showDetails();
}

// ---- the entry ------------------------------------------------------------------

newvozid::newvozid(Session& s, ScreenHost& host, bool serviceOnly, bool isNew, QWidget* parent)
    : formular(s, host, kVehicleEntryScreen, parent), serviceOnly_(serviceOnly), isNew_(isNew) {
  db::Table& t = vehicles(s);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  struct Field {
    const char* caption;
    const char* name;
    int length;  // 0: a number
  };
  const Field fields[] = {{"Typ vozidla:", "typ_vozu", 20}, {"Majitel:", "majitel", 20},
                          {"Ulice:", "ulice", 20},          {"Obec:", "misto", 20},
                          {"SPZ:", "spz", 9},               {"Obsah: (ccm)", "obsah", 0},
                          {"Číslo motoru:", "cislo_mot", 20}, {"Průměrná spotřeba: (l/100km)", "spotreba", 0},
                          {"Příští kontrola - km:", "kontkm", 0}};
  // A length of 0 marks a number: it gets no length limit, but checkField runs each time a value
  // is stored. The others are texts cut at their length.
  for (const Field& f : fields) {
    auto* g = new get(this, QStringLiteral("txt") + QString::fromLatin1(f.name));
    Binding b = bindField(t, f.name);
    // The decimals have to be set before bind receives the binding.
    if (std::string(f.name) == "spotreba") b.decimals = 2;
    g->bind(b);
    if (f.length) g->setMaxLength(f.length);
    form->addRow(QString::fromUtf8(f.caption), g);
    fields_[f.name] = g;
    // Copied because the handler outlives the local array that f refers to.
    const std::string name = f.name;
    if (!f.length) connect(g, &get::stored, this, [this, name] { checkField(name); });
  }
  fields_["typ_vozu"]->setToolTip(QString::fromUtf8(kTooltipModel));
  fields_["kontkm"]->setToolTip(QString::fromUtf8(kTooltipDateList));
  upperCase(fields_["spz"]);
  date_ = new cntdatumovka(s, this, QStringLiteral("Cntdatumovka1"));
  date_->bind(bindField(t, "kontdat"));
  date_->setToolTip(QString::fromUtf8(kTooltipDateList));
  form->addRow(QStringLiteral("/ dne:"), date_);
  fuel_ = new QComboBox(this);
  fuel_->setObjectName(QStringLiteral("cboPalivo"));
  // Editable, so a fuel that is not in the list can be typed, up to ten characters.
  fuel_->setEditable(true);
  fuel_->lineEdit()->setMaxLength(10);
  connect(fuel_->lineEdit(), &QLineEdit::editingFinished, this, [this] { fuelLeft(); });
  form->addRow(QStringLiteral("Palivo:"), fuel_);
  ownership_ = new QComboBox(this);
  ownership_->setObjectName(QStringLiteral("cboFiremni"));
  ownership_->addItems(kOwnership);
  form->addRow(QString(), ownership_);
  kind_ = new QComboBox(this);
  kind_->setObjectName(QStringLiteral("cboTypStop"));
  kind_->addItems(kKinds);
  form->addRow(QString(), kind_);

  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  proposal_ = new button(this, QStringLiteral("cmdNavrh"), QStringLiteral("&Návrh spotřeby"));
  proposal_->setToolTip(QStringLiteral("Vyvolá formulář pro návrh spotřeby"));
  connect(proposal_, &QPushButton::clicked, this, [this] { proposeConsumption(); });
  row->addWidget(proposal_);
  save_ = new dotazsave(s, this, QStringLiteral("Dotazsave1"));
  save_->ulozit()->setAction([this] { save(); });
  // Selects the vehicles table first, so the default cancel does not run with another table
  // selected, as proposeConsumption changes the selection for a while.
  save_->storno()->setAction([this] {
    session().data().select(kVehicles);
    save_->storno()->defaultAction();
  });
  row->addWidget(save_);
}

get* newvozid::field(const std::string& name) const {
  // An unknown name gives null, which the caller has to check.
  const auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

void newvozid::init() {
  Session& s = session();
  setWindowTitle(QStringLiteral("Editace vozidla"));
  s.data().select(kVehicles);
  db::Table& t = vehicles(s);
  fuel_->clear();
  for (const std::string& f : fuelList(t)) fuel_->addItem(q(f));
  const std::string stored(text::trim(t.text("benzin")));
  // A vehicle without a fuel shows the first one in the list, but the row gets it only when save
  // runs.
  fuel_->setCurrentText(stored.empty() ? fuel_->itemText(0) : q(stored));
  // An empty code, as a new row may have, shows the first choice, and save then stores it as 1.
  ownership_->setCurrentIndex(choiceOf(t, "firemni", 2));
  kind_->setCurrentIndex(choiceOf(t, "typ_stop", 3));
  refreshForm();
  if (serviceOnly_) {
    // For service only, the next check's kilometres stay open, and so does its date, which is not
    // in fields_. Everything else about the vehicle is locked.
    for (auto& [name, g] : fields_)
      if (name != "kontkm") g->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{fuel_, ownership_, kind_, proposal_}) w->setEnabled(false);
    fields_["kontkm"]->setFocus();
  } else {
    fields_["typ_vozu"]->setFocus();
  }
}

// Runs after the value has reached the row, which is why it reads the table. A refused value is
// not reset here; the focus returns to the field, and save makes the same test again.
void newvozid::checkField(const std::string& name) {
  const std::string refusal = fieldRefusal(name, vehicles(session()).number(name));
  if (refusal.empty()) return;
  session().dialogs().notice(refusal);
  fields_[name]->setFocus();
}

void newvozid::fuelLeft() { fuelChoiceLeft(session(), fuel_); }

void newvozid::proposeConsumption() {
  Session& s = session();
  s.data().select(std::string());
  Decimal proposed;
  {
    spotreba form(s, host());
    host().open(form);
    // Taken while the form still exists, and however it was closed.
    proposed = form.result();
  }
  s.data().select(kVehicles);
  // Zero counts as no proposal and leaves the present consumption alone. The value goes into the
  // row, so the bound field must be refreshed to show it.
  if (proposed > Decimal()) {
    vehicles(s).set("spotreba", proposed);
    fields_["spotreba"]->refreshFromSource();
  }
}

// Goes from the cheap checks to the storing, and each refusal returns with the form still open.
// What was already written to the row by then stays there for the next attempt.
void newvozid::save() {
  Session& s = session();
  s.data().select(kVehicles);
  db::Table& t = vehicles(s);
  const std::string fuel(text::trim(fuel_->currentText().toStdString()));
  if (fuel.empty()) {
    s.dialogs().notice(kNoFuel);
    fuel_->setFocus();
    return;
  }
  // These three are not bound, so they must be in the row before checkVehicle and storeVehicle
  // read it. Adding one reverses choiceOf: index 2 is stored as 3.
  t.set("benzin", db::Value(fuel));
  t.set("firemni", ownership_->currentIndex() + 1);
  t.set("typ_stop", kind_->currentIndex() + 1);
  // Repeated because checkField runs only for a field whose value was entered; the first refusal
  // stops the save and gets the focus.
  for (const char* name : {"obsah", "spotreba", "kontkm"}) {
    const std::string refusal = fieldRefusal(name, t.number(name));
    if (!refusal.empty()) {
      s.dialogs().notice(refusal);
      fields_[name]->setFocus();
      return;
    }
  }
  switch (checkVehicle(t)) {
    case VehicleCheck::PlateTaken:
      s.dialogs().notice(kPlateTaken);
      fields_["spz"]->setFocus();
      return;
    case VehicleCheck::PlateChanged: s.dialogs().notice(kPlateChanged); return;
    // A missing consumption is allowed if the user confirms it. Answer 0 is kYes, the first
    // button; any other answer leads back to the field.
    case VehicleCheck::NoConsumption:
      if (s.dialogs().ask(Question{kNoConsumptionQuestion, kVehicleEntryTitle, Icon::Question, {kYes, kNo}, 1, 1}) !=
          0) {
        fields_["spotreba"]->setFocus();
        return;
      }
      break;
    case VehicleCheck::Ok: break;
  }
  const VehicleStore stored = storeVehicle(s, t, isNew_);
  if (!stored.ok) {
    // The store can refuse as well, and without a message the form simply stays open. A taken
    // plate can turn up here even after checkVehicle has passed it.
    if (!stored.message.empty()) s.dialogs().notice(stored.message);
    if (stored.message == kPlateTaken) fields_["spz"]->setFocus();
    return;
  }
  // Set before the form is released, and only after a successful store, so code that reads the
  // flag afterwards can tell a save from a cancel.
  s.values().set("QSAVE", true);
  release(QDialog::Accepted);
}

// ---- the consumption proposal ---------------------------------------------------

spotreba::spotreba(Session& s, ScreenHost& host, QWidget* parent) : formular(s, host, kConsumptionScreen, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Vyplň spotřebu podle technického průkazu"), this));
  layout->addWidget(new QLabel(QStringLiteral("Při jízdě:"), this));
  auto* form = new QFormLayout;
  layout->addLayout(form);
  const char* const captions[] = {"90 km/h:", "110 km/h:", "po městě:"};
  // The order of the captions is the order in which result passes the values on: 90 km/h, 110
  // km/h, town.
  for (int i = 0; i < 3; ++i) {
    auto* g = new get(this, QStringLiteral("txtSpotreba%1").arg(i + 1));
    Binding b;
    // The entries are bound to values_ and not to a table, so nothing reaches the vehicle until
    // proposeConsumption takes the result.
    b.read = [this, i] { return db::Value(values_[i]); };
    b.write = [this, i](const db::Value& v) { values_[i] = v.number(); };
    b.decimals = 2;
    g->bind(b);
    g->setMaxLength(5);
    connect(g, &get::stored, this, [this, i] {
      // Unlike checkField, this puts a refused value back to zero at once, so a negative figure
      // does not enter the proposal.
      if (values_[i].isNegative()) {
        session().dialogs().notice(kNegativeConsumption);
        values_[i] = Decimal();
        fields_[i]->refreshFromSource();
        fields_[i]->setFocus();
      }
    });
    form->addRow(QString::fromUtf8(captions[i]), g);
    fields_[i] = g;
  }
  // Leaving the last entry ends the proposal.
  connect(fields_[2], &QLineEdit::editingFinished, this, [this] {
    // editingFinished can come again when the closing form loses the focus, so released() prevents
    // a second release. A negative last figure keeps the form open.
    if (!values_[2].isNegative() && !released()) release(QDialog::Accepted);
  });
  end_ = new buttonkonec(s, this, QStringLiteral("Buttonkonec1"));
  end_->setText(QStringLiteral("&Konec"));
  layout->addWidget(end_);
}

// Computed from the current values on each call, so it can be read after the form has closed, as
// long as the object exists.
Decimal spotreba::result() const { return consumptionProposal(values_[0], values_[1], values_[2]); }

int open_vozidla(Session& s, ScreenHost& host) {
  vozidla form(s, host);
  return host.open(form);
}

}  // namespace obr::logbook::ui
