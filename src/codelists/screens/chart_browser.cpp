/*
 * Runs the chart of accounts as a form of its own, with a list, a row of buttons and an edit panel
 * over the same current row of `rozvrh`. init remembers the caller's selected table and selects
 * the chart, and done gives the selection back. In between, add or correct sets `mode_` and the
 * shared `qvistru`, the panel's bindings write into the row, and save or cancel ends the edit. The
 * list is optional, so code that uses `grid_` tests it first.
 */
#include "codelists/screens/chart_browser.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "codelists/chart_rules.h"
#include "codelists/chart_use.h"
#include "codelists/codelist_reports.h"
#include "codelists/screens/chart_fields.h"
#include "runtime/dialogs.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::codelists::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

u2rozvrh::u2rozvrh(Session& session, ScreenHost& host, QWidget* parent) : u2rozvrh(session, host, true, parent) {}

// The form's name depends on `withList`, so the two variants are told apart by their element names
// although they share all their code.
u2rozvrh::u2rozvrh(Session& session, ScreenHost& host, bool withList, QWidget* parent)
    : formular(session, host, withList ? QStringLiteral("U2ROZVRH") : QStringLiteral("U2POHYBY"), parent) {
  build(withList);
}

void u2rozvrh::build(bool withList) {
  db::Table& t = chart();
  auto* layout = new QVBoxLayout(this);

  // Without the list `grid_` stays null, which is how the other methods recognise the companion
  // form.
  if (withList) {
    grid_ = new obgrid(t, this, QStringLiteral("Grid1"));
    grid_->addColumn(QStringLiteral("Účet"), "ucet", 90);
    grid_->addColumn(QStringLiteral("Název"), "nazev", 300);
    grid_->addColumn(QStringLiteral("Druh"), "druh", 45);
    grid_->addColumn(QStringLiteral("Poč.zůstatek"), "zustatek", 120);
    grid_->setMinimumSize(600, 300);
    layout->addWidget(grid_);
  }

  auto* buttons = new QHBoxLayout;
  append_ = new buttonappend(session(), this, QStringLiteral("Buttonappend1"));
  edit_ = new buttonedit(session(), this, QStringLiteral("Buttonedit1"));
  delete_ = new buttonzrus(session(), this, QStringLiteral("Buttonzrus1"));
  balances_ = new button(this, QStringLiteral("Button1"), QStringLiteral("Počát&eční zůstatky"));
  print_ = new button(this, QStringLiteral("Command1"), QStringLiteral("&Tisk"));
  end_ = new buttonkonec(session(), this, QStringLiteral("Buttonkonec1"));
  for (QWidget* b : std::initializer_list<QWidget*>{append_, edit_, delete_, balances_, print_, end_})
    buttons->addWidget(b);
  layout->addLayout(buttons);

  auto* panel = new QGridLayout;
  ucetLabel_ = new obr::ui::text(this, QStringLiteral("LBLUCET1"), QStringLiteral("Účet:"));
  ucet_ = makeAccountField(session(), t, this, QStringLiteral("UCET1"), AccountMask::Browser);
  nazevLabel_ = new obr::ui::text(this, QStringLiteral("LBLNAZEV1"), QStringLiteral("Název:"));
  nazev_ = new get(this, QStringLiteral("NAZEV1"));
  nazev_->setMaxLength(40);
  nazev_->bind(chartBinding(session(), t, "nazev"));
  druhLabel_ = new obr::ui::text(this, QStringLiteral("LBLDRUH1"), QStringLiteral("Druh:"));
  druh_ = new get(this, QStringLiteral("DRUH1"));
  druh_->setMaxLength(1);
  druh_->setToolTip(QStringLiteral("Musí být  N/V  A/P"));
  // The typed kind, upper-cased, brings its statement and side along.
  druh_->bind(chartBinding(session(), t, "druh",
                           [](db::Table& row, const db::Value& v) { applyKind(row, text::upper(v.text())); }));
  zustatekLabel_ = new obr::ui::text(this, QStringLiteral("LBLZUSTATEK1"), QStringLiteral("Poč.zůstatek:"));
  zustatek_ = makeBalanceField(session(), t, this, QStringLiteral("ZUSTATEK1"));
  panel->addWidget(ucetLabel_, 0, 0);
  panel->addWidget(ucet_, 0, 1);
  panel->addWidget(nazevLabel_, 1, 0);
  panel->addWidget(nazev_, 1, 1);
  panel->addWidget(druhLabel_, 2, 0);
  panel->addWidget(druh_, 2, 1);
  panel->addWidget(zustatekLabel_, 3, 0);
  panel->addWidget(zustatek_, 3, 1);
  pair_ = new dotazsave(session(), this, QStringLiteral("Dotazsave1"));
  panel->addWidget(pair_, 4, 1);
  layout->addLayout(panel);

  append_->setAction([this] { add(); });
  edit_->setAction([this] { correct(); });
  delete_->setAction([this] { remove(); });
  pair_->ulozit()->setAction([this] { save(); });
  pair_->storno()->setAction([this] { cancel(); });
  // kindLeft runs on the field's stored signal and judges the kind by what the row holds, not by
  // the text of the control.
  connect(druh_, &get::stored, this, &u2rozvrh::kindLeft);
  // A typed account moves its row in the chart's order: the list follows.
  if (grid_)
    for (get* field : {ucet_, nazev_, druh_, zustatek_}) connect(field, &get::stored, grid_, &obgrid::refresh);
  connect(print_, &QPushButton::clicked, this, &u2rozvrh::print);
  if (grid_) {
    // The right is read once, while the form is built; openBalanceColumn asks for it again at the
    // click.
    balances_->setEnabled(allowed(ChartChange::Balances, session().right()));
    connect(balances_, &QPushButton::clicked, this, [this] {
      if (openBalanceColumn(session(), *grid_, kListBalanceColumn)) grid_->setFocus();
    });
  } else {
    // Without the list there is no column to type the balances into; the
    // panel's field takes them.
    balances_->setEnabled(false);
  }
}

db::Table& u2rozvrh::chart() const { return session().data().get("rozvrh"); }

// `qvistru` is a shared value that outlives the form, so it is cleared here before showPanel reads
// it. Otherwise a value left set by another screen would open the panel with `mode_` at None, and
// save would then do nothing.
void u2rozvrh::init() {
  const SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("Prohlížení rozvrhu  -  ") + q(v.text("qfirma")) + q(v.text("qqrok")));
  callerSelected_ = session().data().selected() ? session().data().selected()->alias() : std::string();
  // While the browser is open its closing question and its saves are about
  // the chart, never about the caller's table.
  session().data().select("rozvrh");
  mode_ = Mode::None;
  session().values().set("qvistru", false);
  showPanel();
  if (grid_) grid_->setFocus();
}

bool u2rozvrh::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && grid_) grid_->setFocus();
  return formular::event(e);
}

// The chart is selected before the base class closes the form, so that the closing works on the
// chart even if another table was selected meanwhile. The caller's table is selected again only
// afterwards, and only if there was one and it is still open; otherwise the chart stays selected.
void u2rozvrh::done(int result) {
  session().data().select("rozvrh");
  formular::done(result);
  // The caller's own save and cancel act on its table again.
  if (!callerSelected_.empty() && session().data().isOpen(callerSelected_)) session().data().select(callerSelected_);
}

bool u2rozvrh::editing() const { return session().values().logical("qvistru"); }

// The labels and fields are shown or hidden together with the save pair, so a control added to the
// panel must be added to this list too.
void u2rozvrh::showPanel() {
  const bool on = editing();
  for (QWidget* w : std::initializer_list<QWidget*>{ucetLabel_, ucet_, nazevLabel_, nazev_, druhLabel_, druh_,
                                                    zustatekLabel_, zustatek_, pair_})
    w->setVisible(on);
}

// Reads the chart itself and no state of the form, so the answer follows the chart's current row
// even after closing. A chart that is not open gives a blank account, as the end of the chart
// does.
std::string u2rozvrh::chosenAccount() const {
  const db::Table* t = session().data().find("rozvrh");
  if (!t || t->eof()) return {};
  return std::string(text::trimRight(t->text("ucet")));
}

// The blank row is appended at once and the panel's fields write straight into it. Until save it
// is only a pending row, which cancel takes back with a row revert.
void u2rozvrh::add() {
  if (!allowed(ChartChange::Add, session().right())) return;
  session().values().set("qvistru", true);
  showPanel();
  session().data().select("rozvrh");
  chart().appendBlank();
  mode_ = Mode::Add;
  refreshForm();
  ucet_->setFocus();
}

// The end of the chart is tested before `qvistru` is set, so a refused correction leaves the panel
// hidden and `mode_` unchanged.
void u2rozvrh::correct() {
  if (!allowed(ChartChange::Correct, session().right())) return;
  session().data().select("rozvrh");
  if (chart().eof()) {
    zprava(session(), kNothingChosen);
    return;
  }
  session().values().set("qvistru", true);
  showPanel();
  mode_ = Mode::Correct;
  refreshForm();
  ucet_->setFocus();
}

void u2rozvrh::kindLeft() {
  db::Table& t = chart();
  if (t.eof()) return;
  // A kind outside the table keeps its statement and side and sends the
  // user back to the account.
  if (!kindEntry(t.text("druh")).vyslrozv) ucet_->setFocus();
}

// The checks run from the outside in: an edit must be open, the user must be allowed to write this
// row, and the kind must suit the account. A refused kind keeps the panel, the mode and the typed
// values, and only moves the focus to the kind, so the user can correct it and save again.
bool u2rozvrh::save() {
  if (mode_ == Mode::None) return false;
  session().data().select("rozvrh");
  db::Table& t = chart();
  // A new row needs the entry right, a stored one the full right.
  if (!mayWriteRow(t, session().right())) return false;
  if (!kindAccepted(t.text("druh"), t.text("ucet"), false)) {
    zprava(session(), kWrongKind, true);
    druh_->setFocus();
    return false;
  }
  TUPDATE(session(), Value(1));
  mode_ = Mode::None;
  session().values().set("qvistru", false);
  showPanel();
  refreshForm();
  return true;
}

// Reverting the row drops what the panel has written into it since the last store, including a row
// that add appended.
void u2rozvrh::cancel() {
  session().data().select("rozvrh");
  chart().revert(db::Scope::Row);
  mode_ = Mode::None;
  session().values().set("qvistru", false);
  showPanel();
  refreshForm();
}

// The order matters: right, current row, use in the journal, and only then the question, so the
// user is never asked about an account that cannot be deleted. Any answer other than "A" keeps the
// row.
bool u2rozvrh::remove() {
  if (!allowed(ChartChange::Delete, session().right())) return false;
  session().data().select("rozvrh");
  db::Table& t = chart();
  if (t.eof()) {
    zprava(session(), kNothingChosen);
    return false;
  }
  const std::string account(text::trim(t.text("ucet")));
  if (const JournalUse use = journalUse(session(), t)) {
    zprava(session(), accountInUseMessage(account), true);
    return false;
  }
  if (anone(session(), deleteQuestion(account)) != "A") return false;
  t.deleteRow();
  TUPDATE(session(), Value(1));
  // The chart must not stay on the deleted row. It moves to the next one, or to the last row when
  // the deleted account was at the end.
  if (!t.skip(1)) t.goBottom();
  refreshForm();
  return true;
}

// The report's name is put into `Qnazreport` before the dialog is built. The chart is selected
// again after the dialog closes, because later actions of the form rely on that selection.
void u2rozvrh::print() {
  session().values().set("Qnazreport", kChartReport);
  session().data().select("rozvrh");
  tiskset dialog(session(), host());
  host().open(dialog);
  session().data().select("rozvrh");
  refreshForm();
  if (grid_) grid_->setFocus();
}

u2pohyby::u2pohyby(Session& session, ScreenHost& host, QWidget* parent) : u2rozvrh(session, host, false, parent) {}

// Leaving the browser has no separate cancelled result: whatever row is current at that moment is
// returned, even if the user did not move. A blank string means there was no current row.
std::string pickAccount(Session& session, ScreenHost& host) {
  u2rozvrh browser(session, host);
  host.open(browser);
  return browser.chosenAccount();
}

}  // namespace obr::codelists::ui
