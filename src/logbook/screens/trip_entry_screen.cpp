/*
 * Edits the trips table's current row through bound fields and offers a small popup for picking a
 * date. Leaving a field checks its value, adjusts the fields that depend on it and recalculates
 * the cost; leaving the date looks up the fuel notice and, for a new trip, takes values over. The
 * vehicle's kind decides which fields are enabled and whether the odometer follows the distance.
 * Saving repeats the checks, stores the trip and reports the outcome in the QSAVE value and the
 * form's result. The popup works on its own date and touches no table.
 */
#include "logbook/screens/trip_entry_screen.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "logbook/frequent_trips.h"
#include "logbook/logbook_tables.h"
#include "logbook/procedures.h"
#include "logbook/screens/frequent_trip_screen.h"
#include "logbook/trip_entry.h"
#include "logbook/trips.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/calendar_placement.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::logbook::ui {

using namespace obr::ui;

namespace {

QString q(std::string_view s) { return QString::fromStdString(std::string(s)); }
db::Table& trips(Session& s) { return s.data().get(kTrips); }

const char* const kDriverTip = "Pokud nechcete evidovat řidiče, pak zadejte něco jako Neurčen nebo podobně";

// Signals are blocked while the rows are replaced. The refill does not preserve the earlier
// choice, so callers set the current text or row afterwards.
void fill(QComboBox* box, const std::vector<std::string>& choices) {
  const QSignalBlocker quiet(box);
  box->clear();
  for (const std::string& c : choices) box->addItem(q(c));
}

}  // namespace

// The kind arrives as a general value. Anything other than the private or company number leaves
// kindValid_ false, and init() then closes the form with a notice; the widgets are built in both
// cases.
newjizda::newjizda(Session& s, ScreenHost& host, const db::Value& kind, bool isNew, QWidget* parent)
    : formular(s, host, kTripEntryScreen, parent), isNew_(isNew) {
  if (kind.isNumber() && (kind.number() == Decimal(kPrivate) || kind.number() == Decimal(kCompany))) {
    kind_ = static_cast<int>(kind.number().toInt64().value_or(0));
    kindValid_ = true;
  }
  db::Table& t = trips(s);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);

  auto* dateRow = new QHBoxLayout;
  date_ = new cntdatumovka(s, this, QStringLiteral("Cntdatumovka1"));
  date_->bind(bindField(t, "datum"));
  date_->back()->setToolTip(QStringLiteral("Sníží datum o jeden den"));
  date_->forward()->setToolTip(QStringLiteral("Zvýší datum o jeden den"));
  dateRow->addWidget(date_);
  weekday_ = new QLabel(this);
  weekday_->setObjectName(QStringLiteral("lblDen"));
  dateRow->addWidget(weekday_);
  form->addRow(QStringLiteral("Datum jízdy:"), dateRow);
  connect(date_, &cntdatumovka::dateChanged, this, [this](Date d) { weekday_->setText(q(weekdayName(d))); });
  // The look-ups run once the focus has left the date and its buttons (the
  // calendar opened from it and closed again does not count).
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // A missing new focus widget or one in another window means that the user has switched away,
    // not moved on within the form, so the look-ups do not run then.
    if (!inDateGroup(old) || inDateGroup(now) || !now || now->window() != this || date_->calendarOpen()) return;
    if (dateLeavePending_) return;
    // The work is put off until the event loop is reached again, because it may show a notice or
    // move the focus, which is unsuitable in the middle of a focus change. The flag merges several
    // changes into one call, and a form released in the meantime is left alone.
    dateLeavePending_ = true;
    QTimer::singleShot(0, this, [this] {
      dateLeavePending_ = false;
      if (!released()) dateGroupLeft();
    });
  });

  auto* route = new get(this, QStringLiteral("txtMisto"));
  route->bind(bindField(t, "misto"));
  route->setMaxLength(57);
  // The route does not enter the cost; it can only change whether the trip may be added to the
  // frequent ones, so no recalculation is needed.
  connect(route, &get::stored, this, [this] { refreshShown(); });
  fields_["misto"] = route;
  form->addRow(QStringLiteral("Trasa cesty:"), route);

  type_ = new QComboBox(this);
  type_->setObjectName(QStringLiteral("cboTyp"));
  type_->addItems({QStringLiteral("Služební"), QStringLiteral("Soukromá")});
  // Connected after the items are added, so filling the box does not write to the trip. The stored
  // value is the index plus one: the first item, index 0, is stored as 1 and the second as 2.
  connect(type_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) trips(session()).set("sluzebne", i + 1);
  });
  form->addRow(QStringLiteral("Typ jízdy:"), type_);
  form->addRow(QStringLiteral("Stav tachometru před jízdou:"), number("tach_pred", 10, 0));
  form->addRow(QStringLiteral("po jízdě:"), number("tach_po", 10, 0));
  form->addRow(QStringLiteral("Ujeto km:"), number("ujeto", 10, 0));
  consumption_ = new QLabel(this);
  consumption_->setObjectName(QStringLiteral("lblSpotreba"));
  form->addRow(QStringLiteral("Spotřeba:"), consumption_);
  auto* increase = new QHBoxLayout;
  increase->addWidget(number("spot_plus", 6, 2));
  increase->addWidget(new QLabel(QStringLiteral("% (max. 25)"), this));
  form->addRow(QStringLiteral("Navýšení spotřeby:"), increase);
  consumed_ = new QLabel(this);
  consumed_->setObjectName(QStringLiteral("lblSpotrebovano"));
  form->addRow(QStringLiteral("Spotřebováno:"), consumed_);
  form->addRow(QStringLiteral("Cena paliva za litr:"), number("cena", 10, 2));
  form->addRow(QStringLiteral("Základní náhrada:"), number("sazba", 10, 2));
  auto* raise = new QHBoxLayout;
  raise->addWidget(number("zvyseni", 10, 2));
  raise->addWidget(new QLabel(QStringLiteral("% (max. 10)"), this));
  fields_["zvyseni"]->setToolTip(QStringLiteral("Při použití přívěsu se může nárada zvýšit až o 10%"));
  form->addRow(QStringLiteral("Zvýšení základní náhrady:"), raise);
  form->addRow(QStringLiteral("Ostatní náklady:"), number("ostatni", 10, 2));
  auto* total = new saybily(this, QStringLiteral("txtCelkem"));
  Binding totalBinding = bindField(t, "celkem");
  totalBinding.decimals = 2;
  total->bind(totalBinding);
  fields_["celkem"] = total;
  form->addRow(QStringLiteral("Celkem:"), total);

  purpose_ = new QComboBox(this);
  purpose_->setObjectName(QStringLiteral("cboUcel"));
  purpose_->setEditable(true);
  purpose_->lineEdit()->setMaxLength(57);
  form->addRow(QStringLiteral("Účel cesty:"), purpose_);
  driver_ = new QComboBox(this);
  driver_->setObjectName(QStringLiteral("cboRidic"));
  driver_->setEditable(true);
  driver_->lineEdit()->setMaxLength(20);
  driver_->setToolTip(QString::fromUtf8(kDriverTip));
  form->addRow(QStringLiteral("Řidič:"), driver_);
  // Typed text is handled when the edit line is left, while a pick from the list arrives through
  // activated, which Qt emits for user choices and not for changes made by the program.
  connect(purpose_->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { choiceLeft(purpose_, "misto1", kNoPurpose); });
  connect(driver_->lineEdit(), &QLineEdit::editingFinished, this, [this] { choiceLeft(driver_, "ridic", kNoDriver); });
  connect(purpose_, &QComboBox::activated, this, [this] { takeChoice(purpose_, "misto1"); });
  connect(driver_, &QComboBox::activated, this, [this] { takeChoice(driver_, "ridic"); });

  notice_ = new QLabel(q(kNoFuelToday), this);
  notice_->setObjectName(QStringLiteral("lblDoklad"));
  notice_->setToolTip(QStringLiteral("Změní se vždy až po opuštění pole datum jízdy"));
  layout->addWidget(notice_);

  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  frequent_ = new button(this, QStringLiteral("cmdCaste"), QStringLiteral("Čas&té jízdy"));
  frequent_->setToolTip(QStringLiteral("Zobrazí seznam častých jízd"));
  connect(frequent_, &QPushButton::clicked, this, [this] { pickFrequent(); });
  row->addWidget(frequent_);
  auto* add = new buttonappend(s, this, QStringLiteral("cmdPridatCaste"));
  add->setText(QStringLiteral("&Přidat do častých jízd"));
  add->setToolTip(QStringLiteral("Přidání záznamu do častých jízd"));
  add->setAction([this] { addToFrequent(); });
  addFrequent_ = add;
  row->addWidget(addFrequent_);
  save_ = new dotazsave(s, this, QStringLiteral("Dotazsave1"));
  save_->ulozit()->setAction([this] { save(); });
  save_->storno()->setAction([this] {
    session().data().select(kTrips);
    save_->storno()->defaultAction();
  });
  row->addWidget(save_);
}

// One name serves as the table field, the key in fields_ and the end of the widget's name, so
// "ujeto" becomes txtujeto. Zero decimals leave the binding's own setting untouched. The handler
// captures a std::string copy of the name, so it does not depend on the caller's pointer.
get* newjizda::number(const char* name, int length, int decimals) {
  auto* g = new get(this, QStringLiteral("txt") + QString::fromLatin1(name));
  Binding b = bindField(trips(session()), name);
  if (decimals > 0) b.decimals = decimals;
  g->bind(b);
  g->setMaxLength(length);
  const std::string field = name;
  connect(g, &get::stored, this, [this, field] { fieldLeft(field); });
  fields_[name] = g;
  return g;
}

// Uses find() and not the index operator, which would insert an empty entry for an unknown name.
get* newjizda::field(const std::string& name) const {
  const auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

// The date control counts together with everything inside it, so moving from its field to its
// buttons is not leaving it.
bool newjizda::inDateGroup(const QWidget* w) const { return w && (w == date_ || date_->isAncestorOf(w)); }

void newjizda::init() {
  Session& s = session();
  if (!kindValid_) {
    s.dialogs().notice(kBadKind);
    setAskOnRelease(false);
    release(QDialog::Rejected);
    return;
  }
  s.data().select(kTrips);
  db::Table& t = trips(s);
  setWindowTitle(q("Editace jízdy - SPZ: " + t.text("spz") + "    " + (kind_ == kCompany ? "Firemní" : "Soukromé") +
                   " vozidlo"));
  std::vector<std::string> drivers = tripDrivers(t);
  // An empty row is added when no drivers are known, so the box has a first item to take as the
  // default below.
  if (drivers.empty()) drivers.emplace_back();
  fill(driver_, drivers);
  fill(purpose_, purposeChoices(t));
  const bool company = kind_ == kCompany;
  // Odometer readings and the consumption increase belong to company vehicles, the reimbursement
  // fields to private ones.
  for (const char* name : {"tach_pred", "tach_po", "spot_plus"}) fields_[name]->setEnabled(company);
  type_->setEnabled(company);
  for (const char* name : {"sazba", "zvyseni", "ostatni"}) fields_[name]->setEnabled(!company);
  // A type that is neither of the two known ones becomes a business trip, which also keeps the
  // index computed below within the box.
  const long long type = t.number("sluzebne").toInt64().value_or(0);
  if (type != kBusinessTrip && type != kPrivateTrip) t.set("sluzebne", kBusinessTrip);
  // A blank purpose or driver takes the first choice. These defaults are written to the table
  // before the boxes are set, because the boxes are then filled from the table.
  if (text::trim(t.text("misto1")).empty() && purpose_->count() > 0)
    t.set("misto1", db::Value(purpose_->itemText(0).toStdString()));
  if (text::trim(t.text("ridic")).empty()) t.set("ridic", db::Value(driver_->itemText(0).toStdString()));
  {
    // Without the blocker, setting the index would run the handler that writes the type back to
    // the trip.
    const QSignalBlocker quiet(type_);
    type_->setCurrentIndex(static_cast<int>(t.number("sluzebne").toInt64().value_or(1)) - 1);
  }
  for (auto [box, name] : {std::pair{purpose_, "misto1"}, std::pair{driver_, "ridic"}}) {
    const QString stored = q(text::trimRight(t.text(name)));
    // MatchFixedString ignores case, so a stored text selects a row that differs only in capitals.
    // A text with no matching row is shown in the edit line without being added to the list.
    const int at = box->findText(stored, Qt::MatchFixedString);
    if (at >= 0)
      box->setCurrentIndex(at);
    else
      box->setEditText(stored);
  }
  refreshForm();
  weekday_->setText(q(weekdayName(t.date("datum"))));
  refreshShown();
  date_->field()->setFocus();
}

void newjizda::refreshShown() {
  db::Table& t = trips(session());
  consumption_->setText(q(" " + displayText(db::Value(t.number("spotreba")), 2) + " l/100 km"));
  consumed_->setText(q(displayText(db::Value(consumedOf(t)), 2)));
  // Adding to the frequent trips needs a route, a distance above zero and a user right of at least
  // 2.
  const bool room = !text::trim(t.text("misto")).empty() && Decimal() < t.number("ujeto");
  addFrequent_->setEnabled(room && session().right() >= 2);
}

void newjizda::recompute() {
  db::Table& t = trips(session());
  // The total is stored first and its field refreshed afterwards, since the field reads from the
  // table.
  t.set("celkem", costOf(t));
  fields_["celkem"]->refreshFromSource();
  refreshShown();
}

// Runs after the field has stored its value. A refusal returns the focus and stops before the
// dependent fields are touched, so they still reflect the previous input.
void newjizda::fieldLeft(const std::string& name) {
  Session& s = session();
  db::Table& t = trips(s);
  const std::string refusal = tripFieldRefusal(name, t.number(name));
  if (!refusal.empty()) {
    s.dialogs().notice(refusal);
    fields_[name]->setFocus();
    return;
  }
  // Either reading determines the distance. In the other direction, a changed distance moves the
  // reading after the trip, but for company vehicles only; the reading before the trip is never
  // derived here.
  if (name == "tach_pred" || name == "tach_po") {
    t.set("ujeto", kmOfReadings(t.number("tach_pred"), t.number("tach_po")));
    fields_["ujeto"]->refreshFromSource();
  } else if (name == "ujeto" && kind_ == kCompany) {
    t.set("tach_po", readingAfter(t.number("tach_pred"), t.number("ujeto")));
    fields_["tach_po"]->refreshFromSource();
  }
  recompute();
}

void newjizda::dateGroupLeft() {
  Session& s = session();
  db::Table& t = trips(s);
  const Date day = t.date("datum");
  if (day.isEmpty()) {
    s.dialogs().notice(kNoTripDate);
    date_->field()->setFocus();
    return;
  }
  notice_->setText(q(logbook::fuelNotice(s.data().get(kFuelDocuments), t.text("spz"), day)));
  // An existing trip gets just the fuel notice. For a new one the values taken over depend on the
  // date, so the fields are refreshed and the cost recalculated from them.
  if (!isNew_) return;
  takeOverForNewTrip(s, kind_);
  refreshForm();
  recompute();
}

void newjizda::takeChoice(QComboBox* box, const char* field) {
  trips(session()).set(field, db::Value(box->currentText().toStdString()));
}

// A blank text is refused without touching the table. Otherwise the typed text is merged into the
// choices and the box is refilled.
void newjizda::choiceLeft(QComboBox* box, const char* field, const std::string& emptyMessage) {
  const std::string typed = box->currentText().toStdString();
  if (text::trim(typed).empty()) {
    session().dialogs().notice(emptyMessage);
    box->setFocus();
    return;
  }
  std::vector<std::string> list;
  for (int i = 0; i < box->count(); ++i) list.push_back(box->itemText(i).toStdString());
  const Choice c = withTyped(std::move(list), typed);
  fill(box, c.list);
  // The match is exact and case-sensitive so that the row picked is the one withTyped() chose,
  // even beside another that differs only in capitals. The row must be set before takeChoice(),
  // which stores the box's current text.
  box->setCurrentIndex(box->findText(q(c.chosen), Qt::MatchExactly | Qt::MatchCaseSensitive));
  takeChoice(box, field);
}

void newjizda::pickFrequent() {
  Session& s = session();
  // The result is true when the list was cancelled. Otherwise the frequent trips table stands on
  // the picked row, from which the route and distance are copied.
  const bool cancelled = open_casjizdy(s, host(), false);
  s.data().select(kTrips);
  if (!cancelled) {
    db::Table& f = s.data().get(kFrequentTrips);
    db::Table& t = trips(s);
    t.set("misto", db::Value(std::string(text::trimRight(f.text("misto")))));
    t.set("ujeto", f.number("ujeto"));
    // The distance was set directly in the table, past fieldLeft(), so a company vehicle's reading
    // after the trip has to be brought into line here.
    if (kind_ == kCompany) t.set("tach_po", readingAfter(t.number("tach_pred"), t.number("ujeto")));
  }
  refreshForm();
  recompute();
}

void newjizda::addToFrequent() {
  Session& s = session();
  db::Table& t = trips(s);
  addFrequentTrip(s, t.text("misto"), t.number("ujeto"));
  // The trips are selected again because adding works with another table.
  s.data().select(kTrips);
}

void newjizda::save() {
  Session& s = session();
  s.data().select(kTrips);
  db::Table& t = trips(s);
  // The checks are repeated because leaving a field refuses a value without taking it out of the
  // table. The first refusal stops the save. Every name in kCheckedTripFields needs an entry in
  // fields_, as the focus goes to that field.
  for (const std::string& name : kCheckedTripFields) {
    const std::string refusal = tripFieldRefusal(name, t.number(name));
    if (!refusal.empty()) {
      s.dialogs().notice(refusal);
      fields_[name]->setFocus();
      return;
    }
  }
  if (t.number("ujeto").isZero()) {
    s.dialogs().notice(kNoKm);
    fields_["ujeto"]->setFocus();
    return;
  }
  // Text still in the boxes is stored here, in case the save began before their own handlers ran.
  // A blank box does not overwrite the stored value.
  for (auto [box, name] : {std::pair{purpose_, "misto1"}, std::pair{driver_, "ridic"}})
    if (!text::trim(box->currentText().toStdString()).empty()) takeChoice(box, name);
  // Both the stored driver and the visible text must be filled, so clearing the box is refused
  // even while the table still holds a name.
  if (text::trim(t.text("ridic")).empty() || text::trim(driver_->currentText().toStdString()).empty()) {
    s.dialogs().notice(kNoDriver);
    driver_->setFocus();
    return;
  }
  // Remembered before storing: if the save fails, an unchanged row number together with pending
  // changes tells a missing lock from a commit that was taken back.
  const std::int64_t lockedOut = t.recno();
  if (!storeTrip(s, isNew_)) {
    // Without the lock nothing happened and the entry stays; a failed
    // commit has been reported and taken back.
    if (t.hasChanges() && t.recno() == lockedOut) return;
    s.values().set("QSAVE", false);
    release(QDialog::Rejected);
    return;
  }
  // The outcome is left in QSAVE as well as in the form's result.
  s.values().set("QSAVE", true);
  release(QDialog::Accepted);
}

// ---- the date popup -------------------------------------------------------------

datumek::datumek(Session& s, ScreenHost& host, const db::Value& x, const db::Value& y, QWidget* parent)
    : formular(s, host, kDatePopupScreen, parent), value_(s.today()), x_(x), y_(y) {
  auto* layout = new QVBoxLayout(this);
  date_ = new cntdatumovka(s, this, QStringLiteral("Cntdatumovka1"));
  Binding b;
  // The control is bound to the form's own value_, which starts as today, so confirming at once
  // returns today's date.
  b.read = [this] { return db::Value(value_); };
  b.write = [this](const db::Value& v) { value_ = v.date(); };
  date_->bind(b);
  layout->addWidget(date_);
  buttons_ = new dotazsave(s, this, QStringLiteral("Dotazsave1"));
  buttons_->ulozit()->setText(QStringLiteral("&Ok"));
  buttons_->ulozit()->setAction([this] {
    // value_ can still hold an earlier valid date when the latest input was refused, so an empty
    // value is not the only thing to test for.
    if (value_.isEmpty() || date_->inputRefused()) {
      session().dialogs().notice(kNoPopupDate);
      date_->field()->setFocus();
      return;
    }
    release(QDialog::Accepted);
  });
  buttons_->storno()->setAction([this] {
    // The date is emptied so that the caller can tell a cancel from a choice.
    value_ = Date();
    release(QDialog::Rejected);
  });
  layout->addWidget(buttons_);
}

void datumek::init() {
  setWindowTitle(QStringLiteral("Datum"));
  // There is nothing to save in the popup, so it closes without a question.
  setAskOnRelease(false);
  date_->refreshFromSource();
  date_->field()->setFocus();
}

void datumek::showEvent(QShowEvent* e) {
  // The base class goes first, and the position is worked out on showing because the window's size
  // with its frame is needed. Coordinates that are not numbers leave the window where it is.
  formular::showEvent(e);
  if (!x_.isNumber() || !y_.isNumber()) return;
  const QScreen* sc = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!sc) return;
  const QRect g = sc->geometry();
  const QSize size = frameGeometry().size();
  // The screen's own left and top are passed along with its size, since on a desktop with several
  // screens they need not be zero.
  const WindowPos p = placeCalendar(static_cast<int>(x_.number().toInt64().value_or(0)),
                                    static_cast<int>(y_.number().toInt64().value_or(0)), size.width(), size.height(),
                                    ScreenArea{g.left(), g.top(), g.width(), g.height()});
  move(p.left, p.top);
}

int open_newjizda(Session& s, ScreenHost& host, const db::Value& kind, bool isNew) {
  // The trips are selected before the form is built; the caller must already have placed the table
  // on the trip to edit.
  s.data().select(kTrips);
  newjizda form(s, host, kind, isNew);
  return host.open(form);
}

Date open_datumek(Session& s, ScreenHost& host, const db::Value& x, const db::Value& y) {
  datumek form(s, host, x, y);
  host.open(form);
  // The host's result is not used: the date itself carries the answer, and addDay() in the
  // reconstruction takes an empty one as a cancel.
  return form.result();
}

}  // namespace obr::logbook::ui
