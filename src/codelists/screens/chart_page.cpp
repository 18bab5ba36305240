/*
 * Shows the chart of accounts as a page of the code-list screen and edits its current row in a
 * panel below the list. add and correct set `mode_` and `qvistru`, after which visp shows the
 * panel and locks the list and buttons; save and cancel end in closePanel, which undoes this. The
 * text fields write into the row as they are stored, while the kind and the centre go through
 * handlers of their own. The centre is held in the shared `qstre` between the picker and the row,
 * so it must be loaded before an edit and written back on save.
 */
#include "codelists/screens/chart_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "codelists/chart_rules.h"
#include "codelists/chart_use.h"
#include "codelists/codelist_reports.h"
#include "codelists/screens/chart_fields.h"
#include "codelists/screens/codelist_screen.h"
#include "runtime/dialogs.h"
#include "runtime/screens/button_rules.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::codelists::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

ChartPage::ChartPage(Session& session, u17cisel& screen, QWidget* parent)
    : QWidget(parent), session_(session), screen_(screen) {
  setObjectName(QStringLiteral("Page1"));
  db::Table& t = chart();
  auto* layout = new QVBoxLayout(this);

  grid_ = new obgrid(t, this, QStringLiteral("Grid1"));
  grid_->addColumn(QStringLiteral("Účet"), "ucet", 90);
  grid_->addColumn(QStringLiteral("Název"), "nazev", 260);
  grid_->addColumn(QStringLiteral("Druh"), "druh", 45);
  grid_->addColumn(QStringLiteral("Poč.zůstatek"), "zustatek", 120);
  // The position of `vyslrozv` is looked up once and captured by value, since the column's
  // function runs for the cells long after this constructor has returned. The tax mark is computed
  // from that field, so the column has no stored field of its own.
  const int vyslrozv = t.field("vyslrozv");
  grid_->addColumn(QStringLiteral("Daňový"),
                   [vyslrozv](const db::Row& r) { return db::Value(taxMark(r.text(vyslrozv))); }, 60);
  grid_->addColumn(QStringLiteral("Zůstatek na:"), "stranazu", 80);
  grid_->addColumn(QStringLiteral("Název anglicky"), "nazeve", 180);
  grid_->addColumn(QStringLiteral("Název německy"), "nazevd", 180);
  grid_->setMinimumSize(640, 260);
  layout->addWidget(grid_);

  auto* buttons = new QHBoxLayout;
  append_ = new buttonappend(session_, this, QStringLiteral("Buttonappend1"));
  edit_ = new buttonedit(session_, this, QStringLiteral("Buttonedit1"));
  delete_ = new buttonzrus(session_, this, QStringLiteral("Buttonzrus1"));
  balances_ = new button(this, QStringLiteral("Button1"), QStringLiteral("Počát&eční zůstatky"));
  balances_->setToolTip(QStringLiteral("Zapisuj přímo do sloupce \"Poč.zůstatek \""));
  print_ = new button(this, QStringLiteral("Command1"), QStringLiteral("&Tisk"));
  export_ = new buttonexport(session_, this, QStringLiteral("Buttonexport1"));
  for (QWidget* b : std::initializer_list<QWidget*>{append_, edit_, delete_, balances_, print_, export_})
    buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);

  // The panel's controls are the page's own (their element names go
  // straight through the page); the white frame lies behind them.
  auto* panel = new QGridLayout;
  // The frame covers all five rows and four columns of the grid, the same cells the controls are
  // placed in. It must therefore be lowered once they exist, or it could cover them.
  frame_ = new ramecekbily(this, QStringLiteral("Ramecekbily1"));
  panel->addWidget(frame_, 0, 0, 5, 4);
  auto label = [this](const char* name, const char* caption) {
    return new obr::ui::text(this, QString::fromLatin1(name), QString::fromUtf8(caption));
  };
  auto* lblUcet = label("LBLUCET1", "Účet:");
  ucet_ = makeAccountField(session_, t, this, QStringLiteral("UCET1"), AccountMask::Page);
  auto* lblNazev = label("LBLNAZEV1", "Název:");
  nazev_ = new get(this, QStringLiteral("NAZEV1"));
  nazev_->setMaxLength(40);
  nazev_->bind(chartBinding(session_, t, "nazev"));
  auto* lblDruh = label("LBLDRUH1", "Druh:");
  druh_ = new obcombo(session_.data().get("druhu"), this, QStringLiteral("Obcombo3"));
  druh_->addColumn("druh");
  druh_->addColumn("nazev");
  druh_->setToolTip(QStringLiteral("Výběr oznaceni  N/V/A/P/1/2"));
  {
    // The picker shows the row's kind; what is picked is applied by kindChosen.
    const int f = t.field("druh");
    // Only `read` is set. Picking a kind changes more than one field, so the write is left to
    // kindChosen, which also checks the right to the row.
    Binding b;
    b.read = [&t, f] { return t.get(f); };
    druh_->bind(std::move(b));
  }
  auto* lblZustatek = label("LBLZUSTATEK1", "Poč.zůstatek:");
  zustatek_ = makeBalanceField(session_, t, this, QStringLiteral("ZUSTATEK1"));
  auto* lblNazeve = label("Embossedlabel1", "Název anglický:");
  nazeve_ = new get(this, QStringLiteral("Embossedfield1"));
  nazeve_->setMaxLength(30);
  nazeve_->bind(chartBinding(session_, t, "nazeve"));
  auto* lblNazevd = label("Embossedlabel2", "Název německý:");
  nazevd_ = new get(this, QStringLiteral("Embossedfield2"));
  nazevd_->setMaxLength(30);
  nazevd_->bind(chartBinding(session_, t, "nazevd"));
  auto* lblStredisko = label("LBLSTREDISKO1", "Středisko:");
  stredisko_ = new obcombo(session_.data().get("stredi"), this, QStringLiteral("strediska1"));
  stredisko_->addColumn("stredisko");
  stredisko_->addColumn("nazev");
  // The picker is bound to the shared `qstre` and not to the row's field. correct copies the row's
  // centre into it, and centreChosen and save copy it back.
  stredisko_->bind(bindValue(session_.values(), "qstre"));
  pair_ = new dotazsave(session_, this, QStringLiteral("Dotazsave1"));

  panel->addWidget(lblUcet, 0, 0);
  panel->addWidget(ucet_, 0, 1);
  panel->addWidget(lblNazev, 1, 0);
  panel->addWidget(nazev_, 1, 1);
  panel->addWidget(lblDruh, 2, 0);
  panel->addWidget(druh_, 2, 1);
  panel->addWidget(lblZustatek, 3, 0);
  panel->addWidget(zustatek_, 3, 1);
  panel->addWidget(lblNazeve, 0, 2);
  panel->addWidget(nazeve_, 0, 3);
  panel->addWidget(lblNazevd, 1, 2);
  panel->addWidget(nazevd_, 1, 3);
  panel->addWidget(lblStredisko, 2, 2);
  panel->addWidget(stredisko_, 2, 3);
  panel->addWidget(pair_, 4, 3);
  layout->addLayout(panel);
  frame_->lower();
  // visp shows and hides exactly the widgets in this list. The labels are local variables here, so
  // one left out would stay visible when the panel closes.
  panel_ = {frame_,     lblUcet, ucet_,    lblNazev,     nazev_,     lblDruh,  druh_, lblZustatek, zustatek_,
            lblNazeve, nazeve_, lblNazevd, nazevd_, lblStredisko, stredisko_, pair_};

  append_->setAction([this] { add(); });
  edit_->setAction([this] { correct(); });
  delete_->setAction([this] { remove(); });
  pair_->ulozit()->setAction([this] { save(); });
  pair_->storno()->setAction([this] { cancel(); });
  connect(balances_, &QPushButton::clicked, this, [this] { openBalances(); });
  connect(print_, &QPushButton::clicked, this, &ChartPage::print);
  export_->setAction([this] { exportChart(); });
  connect(druh_, &obcombo::chosen, this, &ChartPage::kindChosen);
  // A typed account moves its row in the chart's order: the list follows.
  for (get* field : {ucet_, nazev_, zustatek_, nazeve_, nazevd_}) connect(field, &get::stored, grid_, &obgrid::refresh);
  connect(stredisko_, &obcombo::chosen, this, &ChartPage::centreChosen);
}

db::Table& ChartPage::chart() const { return session_.data().get("rozvrh"); }

// The chart's own rules are asked first for the four buttons that change it, so these never fall
// through to the general rule for their kind. Other standard buttons follow buttonEnabled, and a
// control that is no StandardButton is always allowed.
bool ChartPage::mayEnable(QWidget* action) const {
  const int right = session_.right();
  if (action == append_) return allowed(ChartChange::Add, right);
  if (action == edit_) return allowed(ChartChange::Correct, right);
  if (action == delete_) return allowed(ChartChange::Delete, right);
  if (action == balances_) return allowed(ChartChange::Balances, right);
  if (auto* b = qobject_cast<StandardButton*>(action)) return buttonEnabled(b->kind(), right);
  return true;
}

// The list is disabled during an edit because the panel writes into the chart's current row;
// moving in the list would put the rest of the input into another account. The buttons need both a
// closed panel and the user's right.
void ChartPage::visp() {
  const bool on = screen_.editing();
  for (QWidget* w : panel_) w->setVisible(on);
  grid_->setEnabled(!on);
  for (QWidget* b : std::initializer_list<QWidget*>{append_, edit_, delete_, balances_, print_, export_})
    b->setEnabled(!on && mayEnable(b));
}

// The current row is kept and only the column goes back to the first, so returning to the page
// does not change the chosen account. An empty list has no valid index and is left alone.
void ChartPage::activated() {
  session_.data().select("rozvrh");
  grid_->setFocus();
  const QModelIndex at = grid_->currentIndex();
  if (at.isValid()) grid_->setCurrentIndex(grid_->model()->index(at.row(), 0));
}

void ChartPage::left() {
  // An opening balance typed into the list is stored at the latest now.
  (void)chart().commit(db::Scope::Row);
}

// `qstre` is not reset, so a new account starts with the centre that was used last, and save
// stores that centre even when the picker is never touched. pzakaz is called here and in correct,
// and closePanel answers it with pdovol, so each opened edit must end there.
void ChartPage::add() {
  if (!allowed(ChartChange::Add, session_.right())) return;
  session_.values().set("qvistru", true);
  visp();
  session_.data().select("rozvrh");
  chart().appendBlank();
  mode_ = Mode::Add;
  screen_.pzakaz();
  screen_.refreshForm();
  ucet_->setFocus();
}

void ChartPage::correct() {
  if (!allowed(ChartChange::Correct, session_.right())) return;
  session_.data().select("rozvrh");
  db::Table& t = chart();
  if (t.eof()) {
    zprava(session_, kNothingChosen);
    return;
  }
  session_.values().set("qvistru", true);
  visp();
  mode_ = Mode::Correct;
  screen_.pzakaz();
  // This must come before refreshForm, which makes the picker show `qstre`. Without it save would
  // write the centre of an earlier account into this row.
  session_.values().set("qstre", std::string(text::trimRight(t.text("stredisko"))));
  screen_.refreshForm();
  ucet_->setFocus();
}

// applyKind writes the picked kind together with the fields that depend on it, and the refresh
// then brings the list and panel up to date. Outside an edit, or in a row the user may not write,
// the choice changes nothing.
void ChartPage::kindChosen() {
  db::Table& t = chart();
  if (!screen_.editing() || !mayWriteRow(t, session_.right())) return;
  applyKind(t, druh_->value().toStdString());
  screen_.refreshForm();
}

// Both the shared value and the row are set, because save writes `qstre` into the row again and
// would otherwise undo the choice.
void ChartPage::centreChosen() {
  db::Table& t = chart();
  if (!screen_.editing() || !mayWriteRow(t, session_.right())) return;
  const std::string code = stredisko_->value().toStdString();
  session_.values().set("qstre", code);
  t.set("stredisko", code);
  screen_.refreshForm();
}

// A refused kind behaves differently here than in the chart browser: the row is reverted, so all
// unsaved input of this edit is lost, not just the kind. The panel stays open in the same mode. In
// a correction it shows the stored values again, and in an addition it shows a fresh blank row.
bool ChartPage::save() {
  if (mode_ == Mode::None) return false;
  session_.data().select("rozvrh");
  db::Table& t = chart();
  // A new row needs the entry right, a stored one the full right.
  if (!mayWriteRow(t, session_.right())) return false;
  if (!kindAccepted(t.text("druh"), t.text("ucet"), true)) {
    zprava(session_, kWrongKind, true);
    ucet_->setFocus();
    t.revert(db::Scope::Row);
    // A refused new account is gone; the panel, which stays open, goes on
    // adding on a fresh row rather than over whatever row is current now.
    if (mode_ == Mode::Add) t.appendBlank();
    screen_.refreshForm();
    return false;
  }
  // The centre is written before the commit so that it is stored together with the other fields.
  // For a new account this is the only write of the centre unless the user picked one.
  t.set("stredisko", session_.values().text("qstre"));
  (void)t.commit(db::Scope::Row);
  closePanel();
  return true;
}

// The row is reverted before closePanel refreshes the screen, so the list and the fields show the
// stored values again. A row appended by add disappears with it.
void ChartPage::cancel() {
  session_.data().select("rozvrh");
  chart().revert(db::Scope::Row);
  closePanel();
}

// Shared end of save and cancel. `qvistru` must be cleared before visp, which asks the screen
// whether an edit is open and would otherwise keep the panel visible and the list locked.
void ChartPage::closePanel() {
  mode_ = Mode::None;
  session_.values().set("qvistru", false);
  visp();
  screen_.pdovol();
  screen_.refreshForm();
}

// An account the journal uses is refused before the question is asked, and any answer but "A"
// leaves the row alone. The account is copied into a string first, for use in both messages.
bool ChartPage::remove() {
  if (!allowed(ChartChange::Delete, session_.right())) return false;
  session_.data().select("rozvrh");
  db::Table& t = chart();
  if (t.eof()) {
    zprava(session_, kNothingChosen);
    return false;
  }
  const std::string account(text::trim(t.text("ucet")));
  if (journalUse(session_, t)) {
    zprava(session_, accountInUseMessage(account), true);
    return false;
  }
  if (anone(session_, deleteQuestion(account)) != "A") return false;
  t.deleteRow();
  (void)t.commit(db::Scope::Row);
  // Moves off the deleted row to the next account, or to the last one when none follows.
  if (!t.skip(1)) t.goBottom();
  screen_.refreshForm();
  return true;
}

// Returns false with nothing changed when the right is missing; opening the column a second time
// is harmless and just moves the cursor there again. The cursor keeps its row: from row 7 it goes
// to the balance cell of row 7, and with no current cell it goes to row 0.
bool ChartPage::openBalances() {
  if (!openBalanceColumn(session_, *grid_, kBalanceColumn)) return false;
  balancesOpen_ = true;
  session_.data().select("rozvrh");
  grid_->setFocus();
  const QModelIndex at = grid_->currentIndex();
  grid_->setCurrentIndex(grid_->model()->index(at.isValid() ? at.row() : 0, kBalanceColumn));
  return true;
}

// `Qnazreport` is set before the dialog is built, and the chart is selected again once it has
// closed. vispAll then sets the state of the screen anew.
void ChartPage::print() {
  session_.values().set("Qnazreport", kChartReport);
  session_.data().select("rozvrh");
  tiskset dialog(session_, screen_.host());
  screen_.host().open(dialog);
  session_.data().select("rozvrh");
  screen_.vispAll();
}

// The chart is selected before the export and again after it, so the page's next action finds it
// selected whatever the export did.
void ChartPage::exportChart() {
  session_.data().select("rozvrh");
  export_->defaultAction();
  session_.data().select("rozvrh");
}

}  // namespace obr::codelists::ui
