/*
 * Shows the work copy of an import in an editable grid before it is booked and prints its rows.
 * The import drives it: open_u2nahrf5 hands importIssuedTransfer callbacks that open the preview
 * and the print dialog on the work table it passes in. The screen returns no result object; the
 * centre choice goes into the shared values `qstr` and `qstre`, and edits go into the work table.
 * Printing relies on the session's current table, which is why the work copy is selected again at
 * several points.
 */
#include "exchange/screens/import_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/open.h"
#include "runtime/db/keep_place.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::exchange::ui {

using namespace obr::ui;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The list's columns in display order: field and heading.
const std::vector<std::pair<const char*, const char*>>& previewColumns() {
  // The order matters beyond display: showEvent puts the cursor on column index 1, which must stay
  // `porci`.
  static const std::vector<std::pair<const char*, const char*>> c{
      {"vars", "Var.symbol"},     {"porci", "Číslo"},           {"datum", "Datum DPH"},
      {"predmet", "Předmět"},     {"md", "Md"},                 {"dal", "Dal"},
      {"druhvyd", "Druhvyd"},     {"castka", "Částka"},         {"castka5", "Částka snížená"},
      {"castka23", "Částka základní"}, {"dandph5", "Sazba snížená"}, {"dandph23", "Sazba základní"},
      {"datvy", "Dat.vyst."},     {"blok", "Blok"},             {"stredisko", "Stredisko"},
      {"mena", "Měna"},           {"mencastka", "Částka v měně"}, {"datzapl", "Dat.zapl."},
      {"kurz", "Kurz"},           {"jizuhr", "Jizuhr"},         {"datspl", "Datspl"},
      {"zpupla", "Zpupla"},       {"dodal", "Dodal"},           {"menjizuhr", "Uhrazeno v měně"},
      {"datu1", "Datu1"},         {"datu2", "Datu2"},           {"datu3", "Datu3"},
      {"vazkli", "Vazkli"},       {"dphrozli", "Dph rozlišení"}, {"porcifa", "Porcifa"}};
  return c;
}

// Runs an action when its object gets an event of one type.
class EventWatch : public QObject {
 public:
  // The watched object is also passed as parent at both uses, so Qt deletes the watcher together
  // with what it watches.
  EventWatch(QObject* parent, QEvent::Type type, std::function<void()> f)
      : QObject(parent), type_(type), f_(std::move(f)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    // The action runs before the watched object handles the event. The base filter then returns
    // false, so the event still reaches the object and watching swallows nothing.
    if (e->type() == type_) f_();
    return QObject::eventFilter(o, e);
  }

 private:
  QEvent::Type type_;
  std::function<void()> f_;
};

}  // namespace

// Keeps `work` by reference, so the table must stay open for as long as the screen exists.
u2denahr::u2denahr(Session& session, ScreenHost& host, db::Table& work, QWidget* parent)
    : formular(session, host, QStringLiteral("u2denahr"), parent), work_(work) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  centreCheck_ = new QCheckBox(QStringLiteral("Středisko"), this);
  centreCheck_->setObjectName(QStringLiteral("Check1"));
  centreChoice_ = new QComboBox(this);
  centreChoice_->setObjectName(QStringLiteral("Combo1"));
  centreChoice_->setEditable(true);
  top->addWidget(centreCheck_);
  top->addWidget(centreChoice_);
  top->addStretch();
  layout->addLayout(top);

  grid_ = new obgridw(work, this, QStringLiteral("grdOdfapr1"));
  for (const auto& [field, heading] : previewColumns()) grid_->addColumn(QString::fromUtf8(heading), field);
  layout->addWidget(grid_, 1);

  print_ = new QPushButton(QStringLiteral("Tisk"), this);
  print_->setObjectName(QStringLiteral("Command1"));
  print_->setToolTip(QStringLiteral("Tisk všech vybraných záznamů"));
  connect(print_, &QPushButton::clicked, this, [this] { printRange(); });
  auto* exportB = new buttonexport(session, this, QStringLiteral("Buttonexport1"));
  auto* end = new buttonkonec(session, this, QStringLiteral("Buttonkonec1"));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(print_);
  bottom->addWidget(exportB);
  bottom->addStretch();
  bottom->addWidget(end);
  layout->addLayout(bottom);

  connect(centreCheck_, &QCheckBox::toggled, this, [this](bool on) { centreTicked(on); });
  connect(centreChoice_, &QComboBox::activated, this, [this](int) { centreLeft(); });
  // Leaving the box counts as a choice too, since `activated` does not fire when the user merely
  // moves the focus away.
  centreChoice_->installEventFilter(new EventWatch(centreChoice_, QEvent::FocusOut, [this] { centreLeft(); }));
  // Code run from another window can make a different table current, so each activation selects
  // the work copy again.
  installEventFilter(
      new EventWatch(this, QEvent::WindowActivate, [this] { this->session().data().select(work_.alias()); }));
  setAskOnRelease(false);
  resize(1000, 560);
}

// Fills the centre list and then sets the controls from the shared `qstre`: a blank value leaves
// the box unticked and the choice hidden, any other value ticks it and shows that centre.
void u2denahr::init() {
  Session& s = session();
  SharedValues& v = s.values();
  setWindowTitle(q("Nahrání faktur " + std::string(10, ' ') + text::left(v.text("qfirma"), 30)));
  v.set("Qbezdiakr", false);
  v.set("Qpozicne", false);
  s.data().select(work_.alias());
  // The centres with their names; the choice is the code.
  {
    db::Table& t = data::firmTable(s, "stredi");
    db::KeepPlace keep(t);
    t.clearFilter();
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      const std::string code(text::trim(t.text("stredisko")));
      // The item shows code and name but carries only the trimmed code as its data: code 12 named
      // Sklad reads "12  Sklad" and holds "12". Both findData below and centreLeft depend on that.
      centreChoice_->addItem(q(code + "  " + std::string(text::trim(t.text("nazev")))), q(code));
    }
  }
  s.data().select(work_.alias());
  const std::string centre(text::trim(v.text("qstre")));
  const bool chosen = !centre.empty();
  // With signals live, ticking the box here would run centreTicked and write `qstr` merely because
  // the screen was opened.
  centreCheck_->blockSignals(true);
  centreCheck_->setChecked(chosen);
  centreCheck_->blockSignals(false);
  centreChoice_->setVisible(chosen);
  centreChoice_->setEnabled(chosen);
  if (chosen) {
    // A centre that is missing from `stredi` is shown as free text, which works only because the
    // box is editable.
    const int i = centreChoice_->findData(q(centre));
    if (i >= 0) centreChoice_->setCurrentIndex(i);
    else centreChoice_->setEditText(q(centre));
  }
  work_.goBottom();
  grid_->refresh();
}

void u2denahr::showEvent(QShowEvent* e) {
  formular::showEvent(e);
  // Only the first showing moves the cursor; when the window is hidden and shown again, the user's
  // place in the list is kept.
  if (opened_) return;
  opened_ = true;
  // On the last row, in the number column.
  work_.goBottom();
  grid_->refresh();
  grid_->setFocus();
  // Rows count from 0, so five rows give row 4; the max keeps an empty list from asking for row
  // -1.
  grid_->setCurrentIndex(grid_->model()->index(std::max(0, grid_->model()->rowCount() - 1), 1));
}

// Ticking only raises `qstr`; the code itself reaches `qstre` once a centre is picked or the box
// loses focus. Unticking clears both values at once but leaves the box's own text alone.
void u2denahr::centreTicked(bool on) {
  SharedValues& v = session().values();
  if (on) {
    v.set("qstr", true);
    centreChoice_->setVisible(true);
    centreChoice_->setEnabled(true);
  } else {
    v.set("qstre", std::string());
    v.set("qstr", false);
    centreChoice_->setVisible(false);
  }
  // Each row books with its own centre, so the list stays as it is.
  grid_->refresh();
}

void u2denahr::centreLeft() {
  // Prefers the code stored with the current item and falls back to the visible text when the item
  // carries none, so "12  Sklad" yields "12" and not the whole caption.
  QString code = centreChoice_->currentData().toString();
  if (code.isEmpty()) code = centreChoice_->currentText();
  session().values().set("qstre", std::string(text::trim(code.toStdString())));
}

void u2denahr::printRange() {
  Session& s = session();
  // Pending edits are stored first so that the print includes them. If the commit fails they are
  // discarded, and the selection and print run on the rows as last stored.
  if (work_.hasChanges() && !work_.commit().ok) work_.revert();
  selectRows(work_, printSelection(s.values()));
  printImportList(s, host(), work_);
  work_.goTop();
  grid_->refresh();
  s.data().select(work_.alias());
}

// The print dialog is given no table or report name: it is built from the session and host alone.
// The heading, the report name and the current table therefore have to be set before it opens.
void printImportList(Session& s, ScreenHost& host, db::Table& work, const std::string& report) {
  s.values().set("hdh", kImportHeading + std::string(text::trim(s.values().text("Qblok"))));
  s.values().set("qnazreport", report);
  s.data().select(work.alias());
  tiskset dialog(s, host);
  host.open(dialog);
}

std::function<bool(const std::exception&)> heldAgain(ScreenHost& host, const std::string& alias) {
  // An empty function tells the caller there is no handler to ask, so it must be tested before it
  // is called. Otherwise the result refers to `host`, which has to outlive it, and holds its own
  // copy of the alias.
  if (!host.errorAction) return {};
  return [&host, alias](const std::exception& e) { return host.errorAction(e, alias, true); };
}

// The steps capture the session and host by reference, which holds because they are used within
// this call. Each preview is a local object that is gone when its step returns, so what the user
// did survives only in the work table and the shared values.
IssuedImportResult open_u2nahrf5(Session& s, ScreenHost& host) {
  IssuedImportSteps steps;
  steps.heldAgain = heldAgain(host, "odfapr");
  steps.preview = [&s, &host](db::Table& work) {
    u2denahr preview(s, host, work);
    host.open(preview);
  };
  steps.print = [&s, &host](db::Table& work) { printImportList(s, host, work); };
  return importIssuedTransfer(s, steps);
}

}  // namespace obr::exchange::ui
