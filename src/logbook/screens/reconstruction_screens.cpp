/*
 * Collects the settings for generating a vehicle's trips over a period, runs the generation and
 * lets the user keep or discard the outcome. The three target fields are views of one number,
 * pridat_, the kilometres to add, and typing in one of them recalculates the others. run() copies
 * the widgets' state into a request, has it checked, generates the trips and opens the review
 * form. If the review keeps the trips, the first form closes as well; otherwise it stays open for
 * another attempt. Both forms work on the shared trips table, which is selected again after
 * another screen has been used.
 */
#include "logbook/screens/reconstruction_screens.h"

#include <QCursor>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "logbook/logbook_tables.h"
#include "logbook/reconstruction.h"
#include "logbook/screens/date_fields.h"
#include "logbook/screens/frequent_trip_screen.h"
#include "logbook/screens/trip_entry_screen.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::logbook::ui {

using namespace obr::ui;

namespace {

QString q(std::string_view s) { return QString::fromStdString(std::string(s)); }
QString number(long long n) { return QString::number(n); }

// A whole number typed into a field; 0 for what is not one.
long long typedNumber(const QLineEdit* field) {
  // The comma is turned into a point before parsing and the fraction is cut off, so "12,7" gives
  // 12. A value that does not fit 64 bits also gives 0.
  const std::optional<Decimal> d = Decimal::parse(field->text().trimmed().replace(',', '.').toStdString());
  return d ? d->truncate(0).toInt64().value_or(0) : 0;
}

// Makes a field whose binding has a read function but no write function. It shows the member's
// value as of the last refresh, so changing the member needs a refreshForm() to become visible.
get* shown(QWidget* parent, const QString& name, const std::function<long long()>& value) {
  auto* g = new saybily(parent, name);
  Binding b;
  b.read = [value] { return db::Value(value()); };
  g->bind(b);
  return g;
}

// Monday comes first, so the index is the ISO day number less one, the same offset that weekday()
// uses.
const char* const kWeekdays[] = {"Pondělí", "Úterý", "Středa", "Čtvrtek", "Pátek", "Sobota", "Neděle"};

}  // namespace

// ---- the reconstruction ---------------------------------------------------------

rekonst::rekonst(Session& s, ScreenHost& host, std::string plate, QWidget* parent)
    : formular(s, host, kReconstructionScreen, parent), plate_(std::move(plate)) {
  // Stored as a function rather than a ready source, so that run() asks for a new source for each
  // generation.
  random_ = [this] { return clockSeededSource(session()); };
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  layout->addLayout(top);
  auto* period = new QHBoxLayout;
  // The period lives in fromDate_ and toDate_, which are handed to the date fields here; the
  // calculations below read these members, not the widgets.
  from_ = dateField(s, this, QStringLiteral("cntOd"), fromDate_);
  to_ = dateField(s, this, QStringLiteral("cntDo"), toDate_);
  period->addWidget(from_);
  period->addWidget(new QLabel(QStringLiteral("do:"), this));
  period->addWidget(to_);
  top->addRow(QStringLiteral("Datum od:"), period);
  reading_ = shown(this, QStringLiteral("txtMaxTach"), [this] { return maxReading_; });
  reading_->setToolTip(QStringLiteral("Současný stav tachometru"));
  top->addRow(QStringLiteral("Konečný stav tachometru:"), reading_);
  periodField_ = shown(this, QStringLiteral("txtUjeto"), [this] { return periodKm_; });
  top->addRow(QStringLiteral("Počet ujetých kilometrů za toto období:"), periodField_);
  auto* fuelRow = new QHBoxLayout;
  fuelField_ = shown(this, QStringLiteral("txtKMpalivo"), [this] { return fuelKm_; });
  fuelField_->setToolTip(QStringLiteral("Udává kolik kilometrů může být ujeto za období podle dokladů za palivo"));
  fuelRow->addWidget(fuelField_);
  auto* count = new button(this, QStringLiteral("cmdKmpalivo"));
  // The period's kilometres are counted on request, not when a date changes, so the figures on
  // show can belong to an earlier period until this is pressed.
  connect(count, &QPushButton::clicked, this, [this] { countKm(); });
  fuelRow->addWidget(commands_.place(count, "&Zjistit", "Zjistí kilometry"));
  top->addRow(QStringLiteral("Počet kilometrů podle dokladů za benzín:"), fuelRow);

  auto* target = new QHBoxLayout;
  layout->addLayout(target);
  choice_ = new oboptions(this, QStringLiteral("opgDopln"),
                          {QStringLiteral("na konečný stav tachometru"), QStringLiteral("aby bylo za období ujeto"),
                           QStringLiteral("přidat")},
                          QStringLiteral("Doplnění"));
  connect(choice_, &oboptions::chosen, this, [this](int option) { choose(option); });
  target->addWidget(choice_);
  auto* fields = new QVBoxLayout;
  target->addLayout(fields);
  final_ = new get(this, QStringLiteral("txtPoTach"));
  total_ = new get(this, QStringLiteral("txtPoUjeto"));
  total_->setToolTip(QStringLiteral(
      "Toto pole je závislé na období, pokud se období změní, pak je potřeba stisknout tlačítko zjistit"));
  add_ = new get(this, QStringLiteral("txtPoPrid"));
  int option = 0;
  for (get* g : {final_, total_, add_}) {
    // The numbers 1, 2 and 3 must match the order of the options above and the cases in
    // targetTyped(). Each handler captures its own copy, since the counter goes on changing.
    const int o = ++option;
    g->setMaxLength(10);
    fields->addWidget(g);
    // textEdited is emitted for the user's typing but not for setText(), so the fields that
    // targetTyped() rewrites do not call it again.
    connect(g, &QLineEdit::textEdited, this, [this, o] { targetTyped(o); });
  }
  auto* limitBox = new QGroupBox(QStringLiteral("Omezit"), this);
  auto* limitLayout = new QVBoxLayout(limitBox);
  limitOn_ = new QCheckBox(QStringLiteral("Omezit počet km za den"), limitBox);
  limitOn_->setObjectName(QStringLiteral("chkOmezit"));
  limit_ = new get(limitBox, QStringLiteral("txtOmezit"));
  limit_->setMaxLength(10);
  limit_->setText(QStringLiteral("0"));
  limit_->setReadOnly(true);
  connect(limitOn_, &QCheckBox::toggled, this, [this](bool on) {
    limit_->setReadOnly(!on);
    // Switching the limit off also resets it to 0, because run() reads the field without looking
    // at the check box.
    if (!on) limit_->setText(QStringLiteral("0"));
  });
  connect(limit_, &QLineEdit::editingFinished, this, [this] { limitLeft(); });
  limitLayout->addWidget(limitOn_);
  limitLayout->addWidget(limit_);
  target->addWidget(limitBox);
  auto* dayBox = new QGroupBox(QStringLiteral("Vynechat dny"), this);
  dayBox->setObjectName(QStringLiteral("cntDny"));
  auto* dayLayout = new QVBoxLayout(dayBox);
  for (int i = 0; i < 7; ++i) {
    weekdays_[static_cast<std::size_t>(i)] = new QCheckBox(QString::fromUtf8(kWeekdays[i]), dayBox);
    dayLayout->addWidget(weekdays_[static_cast<std::size_t>(i)]);
  }
  target->addWidget(dayBox);

  auto* lists = new QGridLayout;
  layout->addLayout(lists);
  purposes_ = makeList("lstUcel",
                       "Označte účel cesty, který se má pro rekonstrukci použít (více položek označíte podržením CTRL "
                       "nebo Shift)");
  drivers_ = makeList("lstRidic",
                      "Označte řidiče, který se má pro rekonstrukci použít (více položek označíte podržením CTRL nebo "
                      "Shift)");
  days_ = makeList("lstHoly",
                   "Označte dny, které se májí při rekonstrukci vynechat - svátky (více položek označíte podržením "
                   "CTRL nebo Shift)");
  const std::tuple<const char*, oblist*, const char*, const char*> columns[] = {
      {"Použít účel cesty:", purposes_, "Označ &vše", "Vybere všechny účely cesty"},
      {"Použít řidiče:", drivers_, "Označ vše (&n)", "Vybere všechny řidiče"},
      {"Vynechat dny:", days_, "Označ vš&e", nullptr}};
  int column = 0;
  // The buttons are numbered from the column, giving cmdVse1 to cmdVse3, and sit in the row below
  // their lists.
  for (const auto& [caption, list, all, tip] : columns) {
    lists->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, column);
    lists->addWidget(list, 1, column);
    auto* b = new button(this, QStringLiteral("cmdVse%1").arg(column + 1));
    // A structured binding cannot be captured by a lambda before C++20, so the pointer is copied
    // into an ordinary variable first.
    oblist* l = list;
    connect(b, &QPushButton::clicked, this, [l] { l->selectAll(); });
    lists->addWidget(commands_.place(b, all, tip), 2, column);
    ++column;
  }
  auto* addDay = new button(this, QStringLiteral("cmdAddHoly"));
  connect(addDay, &QPushButton::clicked, this, [this] { this->addDay(); });
  lists->addWidget(commands_.place(addDay, "&Přidej den", nullptr), 3, 2);

  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  auto* frequent = new button(this, QStringLiteral("cmdCaste"));
  connect(frequent, &QPushButton::clicked, this, [this] {
    open_casjizdy(session(), this->host(), true);
    // The other screen may leave a different table current, so the trips are selected again.
    session().data().select(kTrips);
  });
  row->addWidget(commands_.place(frequent, "Čas&té jízdy", "Zobrazí seznam častých jízd"));
  auto* runButton = new button(this, QStringLiteral("cmdRekon"));
  connect(runButton, &QPushButton::clicked, this, [this] { run(); });
  row->addWidget(commands_.place(runButton, "&Rekonstruovat", "Začne s rekonsrukcí jízd podle požadavků"));
  auto* end = new buttonkonec(s, this, QStringLiteral("Buttonkonec1"));
  row->addWidget(commands_.place(end, "&Konec", nullptr));
}

rekonst::~rekonst() = default;

oblist* rekonst::makeList(const char* name, const char* tooltip) {
  auto* l = new oblist(this, QString::fromLatin1(name));
  l->setSelectionMode(QAbstractItemView::ExtendedSelection);
  l->setToolTip(QString::fromUtf8(tooltip));
  // The form watches the list's events so that eventFilter() can react when the list loses the
  // focus.
  l->installEventFilter(this);
  return l;
}

// Replaces the rows and starts with all of them selected. The current row is set with NoUpdate,
// which keeps that selection while giving listLeft() a row to fall back on; an empty list has
// none.
void rekonst::fillList(oblist* list, const std::vector<std::string>& rows) {
  list->clear();
  for (const std::string& r : rows) list->addItem(q(r));
  list->selectAll();
  if (list->count() > 0) list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void rekonst::init() {
  Session& s = session();
  // These are made before the form reads or selects the tables, and they last as long as the form
  // does.
  keptFuel_ = std::make_unique<SaveSession>(s, kFuelDocuments, true);
  keptVehicles_ = std::make_unique<SaveSession>(s, kVehicles, true);
  keptTrips_ = std::make_unique<SaveSession>(s, kTrips, true);
  db::Table& trips = s.data().get(kTrips);
  fillList(drivers_, reconstructionDrivers(trips));
  fillList(purposes_, reconstructionPurposes(trips));
  // The yearly holidays start selected like the other lists, which here means that they are
  // skipped.
  fillList(days_, kYearlyHolidays);
  // Indexes 5 and 6 are Saturday and Sunday, so weekends are skipped unless the user unticks them.
  weekdays_[5]->setChecked(true);
  weekdays_[6]->setChecked(true);
  const std::optional<VehicleFacts> vehicle = findVehicle(s.data().get(kVehicles), plate_);
  // A plate that is not found leaves the ownership at 0 and the form still opens.
  ownership_ = vehicle ? vehicle->ownership : 0;
  setWindowTitle(q("Rekonstrukce knihy jízd - SPZ: " + plate_ + "    " +
                   (ownership_ == kPrivate ? "Soukromé" : "Firemní") + " vozidlo"));
  maxReading_ = highestReading(trips, plate_);
  final_->setText(number(maxReading_));
  total_->setText(number(0));
  add_->setText(number(0));
  // A private vehicle has no target by final reading: the first option is switched off and the
  // period total is chosen instead.
  if (ownership_ == kPrivate) {
    choice_->option(1)->setEnabled(false);
    choice_->setValue(2);
  }
  // Called directly so that the right field is enabled whether or not the option was changed just
  // above.
  choose(choice_->value());
  refreshForm();
  s.data().select(kTrips);
  from_->field()->setFocus();
}

// Acts on the lists' loss of focus and then hands the event to the base class, so the list still
// gets its normal treatment.
bool rekonst::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut)
    for (oblist* l : {purposes_, drivers_, days_})
      if (watched == l) listLeft(l);
  return formular::eventFilter(watched, event);
}

void rekonst::listLeft(oblist* list) {
  // An empty selection is allowed for the days, where it means that none of the listed ones is
  // skipped. Purposes and drivers fall back to the current row, and an empty list has no current
  // row, hence the last test.
  if (list != days_ && list->selectedItems().isEmpty() && list->currentItem()) list->currentItem()->setSelected(true);
}

// Walks the rows from the top, so the result follows the list's order and not the order in which
// the user clicked.
std::vector<std::string> rekonst::selected(oblist* list) const {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) out.push_back(list->item(i)->text().toStdString());
  return out;
}

void rekonst::choose(int option) {
  final_->setEnabled(option == 1);
  total_->setEnabled(option == 2);
  add_->setEnabled(option == 3);
}

// Turns the edited field into pridat_ and rewrites the others, leaving the edited one alone so
// that typing is not disturbed. With a highest reading of 1000 and 300 km in the period, typing a
// final reading of 1250 gives 250 to add and a total of 550. A target below the present state,
// such as 900, gives 0 instead of a negative number. The final reading is rewritten for company
// vehicles only.
void rekonst::targetTyped(int option) {
  const bool company = ownership_ == kCompany;
  switch (option) {
    case 1:
      pridat_ = std::max(0LL, typedNumber(final_) - maxReading_);
      add_->setText(number(pridat_));
      total_->setText(number(periodKm_ + pridat_));
      break;
    case 2:
      // periodKm_ stays 0 until countKm() has run, and until then the whole typed total counts as
      // kilometres to add.
      pridat_ = std::max(0LL, typedNumber(total_) - periodKm_);
      add_->setText(number(pridat_));
      if (company) final_->setText(number(maxReading_ + pridat_));
      break;
    default:
      pridat_ = std::max(0LL, typedNumber(add_));
      total_->setText(number(periodKm_ + pridat_));
      if (company) final_->setText(number(maxReading_ + pridat_));
      break;
  }
}

// Recounts the period while keeping pridat_, so the total moves and the kilometres to add do not:
// with 250 to add, a period that now counts 400 km shows 650. Missing dates are refused before the
// two are compared.
void rekonst::countKm() {
  Session& s = session();
  if (fromDate_.isEmpty() || toDate_.isEmpty()) {
    s.dialogs().notice(kNoPeriodToCount);
    return;
  }
  if (toDate_ < fromDate_) {
    s.dialogs().notice(kStartAfterEnd);
    return;
  }
  periodKm_ = periodKm(s.data().get(kTrips), plate_, fromDate_, toDate_);
  total_->setText(number(periodKm_ + pridat_));
  // A refusal from the fuel documents is reported and fuelKm_ keeps its earlier value; the
  // period's own kilometres are updated either way.
  const FuelReach reach = kmByFuel(s, plate_, fromDate_, toDate_);
  if (reach.refusal.empty())
    fuelKm_ = reach.km;
  else
    s.dialogs().notice(reach.refusal);
  refreshForm();
}

// Warns and nothing more: the typed limit stays in the field. The check depends on the kilometres
// to add, the period and the skipped weekdays as they stand when the field is left, and later
// changes to them do not repeat it.
void rekonst::limitLeft() {
  const long long limit = typedNumber(limit_);
  std::array<bool, 7> skipped{};
  for (std::size_t i = 0; i < 7; ++i) skipped[i] = weekdays_[i]->isChecked();
  if (limitTooLow(limit, pridat_, fromDate_, toDate_, skipped)) session().dialogs().notice(kLimitWarning);
}

void rekonst::addDay() {
  Session& s = session();
  // The mouse position is taken before the popup opens, so the popup can be placed by the button
  // that was clicked.
  const QPoint at = QCursor::pos();
  const Date day = open_datumek(s, host(), db::Value(at.x()), db::Value(at.y()));
  s.data().select(kTrips);
  // An empty date means that the popup was cancelled.
  if (day.isEmpty()) return;
  const QString text = q(day.format());
  // Duplicates are found by comparing the displayed text, so the new day is formatted first. A day
  // that is already listed is reported and its selection is left unchanged.
  for (int i = 0; i < days_->count(); ++i)
    if (days_->item(i)->text() == text) {
      s.dialogs().notice(kDateListed);
      return;
    }
  days_->addItem(text);
  // The new day is selected at once, since run() passes on selected days only.
  days_->item(days_->count() - 1)->setSelected(true);
}

void rekonst::run() {
  Session& s = session();
  // Makes sure that a purpose or driver list with rows but no selection contributes its current
  // row, even if it has not just lost the focus.
  listLeft(purposes_);
  listLeft(drivers_);
  ReconstructionRequest r;
  r.plate = plate_;
  r.from = fromDate_;
  r.to = toDate_;
  // The request takes the kilometres to add, whichever of the three fields they were typed into.
  r.target = pridat_;
  r.dailyLimit = typedNumber(limit_);
  for (std::size_t i = 0; i < 7; ++i) r.skippedWeekdays[i] = weekdays_[i]->isChecked();
  r.purposes = selected(purposes_);
  r.drivers = selected(drivers_);
  r.skipped = skippedDays(selected(days_));
  // The check comes before anything is generated, so a refusal leaves the form open with its
  // settings intact.
  const std::string refusal = reconstructionRefusal(s, r);
  if (!refusal.empty()) {
    s.dialogs().notice(refusal);
    return;
  }
  const long long generated = reconstruct(s, r, random_());
  // Kept trips end this form too. After a discard it stays open, and the user can change the
  // settings and run it again.
  if (open_afterrek(s, host(), db::Value(generated), db::Value(plate_))) {
    release(QDialog::Accepted);
    return;
  }
  s.data().select(kTrips);
}

// ---- the review -----------------------------------------------------------------

afterrek::afterrek(Session& s, ScreenHost& host, const db::Value& km, const db::Value& plate, QWidget* parent)
    : formular(s, host, kReviewScreen, parent), km_(km), plate_(plate) {
  db::Table& trips = s.data().get(kTrips);
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(trips, this, QStringLiteral("grdNewjizdy"));
  grid_->addColumn(QStringLiteral("Datum"), "datum");
  grid_->addColumn(QStringLiteral("Místo"), "misto", 300);
  grid_->addColumn(QStringLiteral("Ujeto"), "ujeto");
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setSectionsMovable(false);
  // The column is looked up once and its index captured. Rows whose uniklic is zero are drawn in
  // red, which the label below the grid explains as the reconstructed trips.
  const int key = trips.field("uniklic");
  grid_->tableModel().setStyler([key](const db::Row& row, int) {
    CellStyle style;
    if (row.number(key).isZero()) style.foreground = QColor(Qt::red);
    return style;
  });
  layout->addWidget(grid_);
  layout->addWidget(new QLabel(QStringLiteral("Rekonstruované jízdy jsou označeny červeně, pokud Vám tyto jízdy "
                                              "vyhovují, stiskněte Uložit jinak stiskněte Storno"),
                               this));
  reached_ = new QLabel(this);
  reached_->setObjectName(QStringLiteral("lblZrekonst"));
  layout->addWidget(reached_);
  save_ = new dotazsave(s, this, QStringLiteral("Dotazsave1"));
  save_->ulozit()->setAction([this] {
    // Storing needs the plate as a text, which init() has checked before the user can get here.
    // The question on closing is switched off because the decision has just been made.
    kept_ = true;
    keepReconstruction(session(), plate_.text());
    setAskOnRelease(false);
    release(QDialog::Accepted);
  });
  save_->storno()->setAction([this] {
    // The generated trips are discarded before the default cancel closes the form, and the cleared
    // flag tells the caller that nothing was kept.
    discardReconstruction(session());
    kept_ = false;
    session().data().select(kTrips);
    save_->storno()->defaultAction();
  });
  layout->addWidget(save_);
}

void afterrek::init() {
  Session& s = session();
  // A plate that is not a text ends the form here with a notice and no question, before anything
  // is shown from the table.
  if (!plate_.isText()) {
    s.dialogs().notice(kBadPlateArgument);
    setAskOnRelease(false);
    release(QDialog::Rejected);
    return;
  }
  setWindowTitle(QStringLiteral("Jízdy po rekonstrukci"));
  // The kilometres are cut to a whole number, so 120.8 reads as 120 km; a value that is not a
  // number leaves the label empty.
  reached_->setText(km_.isNumber() ? q("Podařilo se zrekonstruovat: " + km_.number().truncate(0).toString(0) + " km")
                                   : QString());
  s.data().select(kTrips);
  s.data().get(kTrips).goBottom();
  refreshForm();
  grid_->setFocus();
}

int open_rekonst(Session& s, ScreenHost& host, const std::string& plate) {
  rekonst form(s, host, plate);
  return host.open(form);
}

// Answers with kept() and not with the host's result, so the caller learns what happened to the
// trips rather than how the window closed.
bool open_afterrek(Session& s, ScreenHost& host, const db::Value& km, const db::Value& plate) {
  afterrek form(s, host, km, plate);
  host.open(form);
  return form.kept();
}

}  // namespace obr::logbook::ui
