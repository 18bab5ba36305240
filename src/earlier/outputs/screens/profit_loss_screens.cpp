/*
 * Takes the earlier profit and loss from the period dialog to the result screen. The loop turns
 * the dialog's answers into a journal selection, sums the journal with it, computes the work table
 * and copies its totals into the shared values `qnakl`, `qvyko` and `ccelkem`. The screens read
 * captions and totals from the shared values while they are being built, so these must be filled
 * before a screen is constructed. Two shared flags steer the loop: `vybernav` leaves it at the
 * dialog, `opakvyber` asks for another pass. The journal-lines screen stands outside the loop and
 * works on the selection and class totals its caller has left in the session.
 */
#include "earlier/outputs/screens/profit_loss_screens.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "data/open.h"
#include "earlier/outputs/earlier_reports.h"
#include "earlier/outputs/profit_loss_sheet.h"
#include "outputs/details.h"
#include "outputs/screens/detail_screens.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::earlier::outputs::ui {

using namespace obr::ui;
namespace text = obr::text;
using obr::outputs::ui::amountText;
using obr::outputs::ui::outputCaption;
using obr::outputs::ui::q;

namespace {

// The installation whose centre list opens twenty rows long.
constexpr int kCustomerKruv = 368;

// The four blue captions of both screens.
void headings(Session& s, QWidget* form, QVBoxLayout* layout) {
  // The texts are taken once, as the screen is built; a later change of these shared values does
  // not reach the captions through this code.
  const SharedValues& v = s.values();
  for (auto [name, value] : {std::pair{"lblNadp", "qnadp"}, {"lblStredisko", "qstredinaz"},
                             {"lblHlavicka", "hlavicka"}, {"lblAnalytika", "qanalucnaz"}})
    layout->addWidget(new textmodry(form, name, q(std::string(text::trimRight(v.text(value))))));
}

// "Celkem  zisk:" when revenues exceed costs, otherwise "Celkem  ztráta:".
QString resultCaption(const SharedValues& v) {
  // The comparison is strict: revenues 1200 against costs 1000 give a profit, while 1000 against
  // 1000 gives a difference of zero and therefore the loss caption.
  return v.number("qvyko") - v.number("qnakl") > Decimal() ? QStringLiteral("Celkem  zisk:")
                                                           : QStringLiteral("Celkem  ztráta:");
}

// Builds the row of totals from values that are already set; nothing is summed here, so `ccelkem`
// has to be current before the call. `result` is an output: it hands the caption label back for
// the screen's `resultLabel()`.
void totals(QWidget* form, QVBoxLayout* layout, const SharedValues& v, const QString& costs, const QString& revenues,
            QLabel*& result) {
  auto* row = new QHBoxLayout;
  row->addWidget(new textbold(form, "lblNaklText", costs));
  row->addWidget(new textmodry(form, "lblNakl", q(amountText(v.number("qnakl")))));
  row->addStretch();
  row->addWidget(new textbold(form, "lblVykoText", revenues));
  row->addWidget(new textmodry(form, "lblVyko", q(amountText(v.number("qvyko")))));
  row->addStretch();
  result = new textbold(form, "lblVysledek", resultCaption(v));
  row->addWidget(result);
  row->addWidget(new textmodry(form, "lblCelkem", q(amountText(v.number("ccelkem")))));
  layout->addLayout(row);
}

// The print dialog is passed neither the report nor the table, so both are put into the session
// before it opens: the name in `qnazreport`, the table as the selected one.
void printReport(Session& s, ScreenHost& host, const char* report, const char* alias) {
  s.values().set("qnazreport", std::string(report));
  s.data().select(alias);
  tiskset dialog(s, host);
  host.open(dialog);
}

// The totals of the last run in the work table: its rows "5=" and "6=".
void takeTotals(SharedValues& v, db::Table& qpraso) {
  // The walk does not stop at the first match: each later "5=" or "6=" row overwrites the earlier
  // one, which is how the last run wins. A row that is not found leaves its total at zero.
  Decimal costs, revenues;
  for (bool ok = qpraso.goTop(); ok; ok = qpraso.skip(1)) {
    const std::string account(text::trim(qpraso.text("uctn")));
    if (account == "5=") costs = qpraso.number("nakl");
    // Revenues are held in `nakl` with the opposite sign. With "5=" at 1000 and "6=" at -1500 the
    // costs are 1000, the revenues 1500 and `ccelkem` 500.
    if (account == "6=") revenues = -qpraso.number("nakl");
  }
  // The walk ends past the last row, so the table is put back on its first one before a screen
  // opens over it.
  qpraso.goTop();
  v.set("qnakl", costs);
  v.set("qvyko", revenues);
  v.set("ccelkem", revenues - costs);
}

}  // namespace

// ---- u2ivbkpod ---------------------------------------------------------------------

u2ivbkpod::u2ivbkpod(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2ivbkpod", parent) {
  setSecurityName(QStringLiteral("EIODDOUC"));
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::text(this, "lblPokyn", QStringLiteral("Vlož období jako rozsah datumů od-do")));
  auto* dates = new QHBoxLayout;
  from_ = new get(this, "txtDatod");
  // Both dates are bound to shared values, and `journalSelection()` reads them from there, not
  // from the fields.
  from_->bind(bindValue(v, "datod"));
  to_ = new get(this, "txtDatdo");
  to_->bind(bindValue(v, "datdo"));
  dates->addWidget(new obr::ui::text(this, "lblOd", QStringLiteral("Datum od:")));
  dates->addWidget(from_);
  dates->addWidget(new obr::ui::text(this, "lblDo", QStringLiteral("do:")));
  dates->addWidget(to_);
  layout->addLayout(dates);
  auto* centre = new QHBoxLayout;
  centre_ = new obcombo(data::firmTable(session, "stredi"), this, "cboStredisko");
  centre_->addColumn("stredisko");
  centre_->addColumn("nazev");
  // A mask such as "1*" is typed, not picked from the list, so the list has to accept free text.
  centre_->setTypedText(true);
  centre_->bind(bindValue(v, "qstre"));
  if (data::customerNumber(session) == kCustomerKruv) centre_->setMaxVisibleItems(20);
  centre->addWidget(new obr::ui::text(this, "lblStred", QStringLiteral("střed.:")));
  centre->addWidget(centre_);
  layout->addLayout(centre);
  // Picking a row and finishing an edit both end in `centreLeft()`, which may run several times
  // for one answer. The line edit is checked first because a combo box that is not editable has
  // none.
  connect(centre_, &obcombo::chosen, this, [this] { centreLeft(); });
  if (centre_->lineEdit()) connect(centre_->lineEdit(), &QLineEdit::editingFinished, this, [this] { centreLeft(); });

  auto* buttons = new QHBoxLayout;
  ok_ = new button(this, "cmdOk", QStringLiteral("OK"));
  back_ = new button(this, "cmdNavrat", QStringLiteral("Návrat"));
  back_->setToolTip(QStringLiteral("Návrat na předchozí formulář"));
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);
  // The centre is read once more, so that `qstre` and the mask match the text shown at the moment
  // of OK even if no signal came before it. Clearing `opakvyber` makes the loop end after this
  // result unless something sets the flag again while the result is shown.
  connect(ok_, &QPushButton::clicked, this, [this] {
    centreLeft();
    this->session().values().set("opakvyber", false);
    release(QDialog::Accepted);
  });
  connect(back_, &QPushButton::clicked, this, [this] {
    this->session().values().set("vybernav", true);
    release(QDialog::Rejected);
  });
}

// `masked_` is replaced on every call, so going from "1*" back to a plain code also drops the old
// mask. The mask is built on an empty selection; the period is added later, in
// `journalSelection()`.
void u2ivbkpod::centreLeft() {
  const std::string typed(text::trim(centre_->value().toStdString()));
  session().values().set("qstre", typed);
  JournalSelection base;
  masked_ = centreMaskSelection(typed, base);
}

// Relies on the last `centreLeft()` for `masked_`. There are three cases: a mask supplies the
// whole centre condition, a plain text such as "12" becomes an exact code, and an empty centre
// leaves the selection's default centre condition.
JournalSelection u2ivbkpod::journalSelection() const {
  const SharedValues& v = session().values();
  JournalSelection sel;
  if (masked_) sel = *masked_;
  const std::string centre(text::trim(v.text("qstre")));
  if (!masked_ && !centre.empty()) {
    sel.centreMode = JournalSelection::Centre::Code;
    sel.centre = centre;
  }
  // The period comes after the mask, because copying `*masked_` replaces the whole selection and
  // would wipe out dates set earlier.
  sel.period = true;
  sel.from = v.date("datod");
  sel.to = v.date("datdo");
  return sel;
}

// ---- u2vysle1 ----------------------------------------------------------------------

u2vysle1::u2vysle1(Session& session, ScreenHost& host, JournalSelection selection, ScreenLinks links, QWidget* parent)
    : TwoSidedResult(session, host, "u2vysle1", parent), selection_(std::move(selection)), links_(std::move(links)) {
  setSecurityName(QStringLiteral("EIVYSLED"));
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  headings(session, this, layout);
  // The grid is built directly over the session's `qpraso`, so the computation must have produced
  // that table before this constructor runs.
  grid_ = new obgrid(session.data().get("qpraso"), this, "grdVysledovka");
  grid_->addColumn(QStringLiteral("Středisko"), "stre1", 60);
  grid_->addColumn(QStringLiteral("Účet"), "uctn", 80);
  grid_->addColumn(QStringLiteral("Název účtu"), "nazn", 240);
  grid_->addColumn(QStringLiteral("Konečný zůstatek"),
                   [](const db::Row& r) { return db::Value(amountText(r.number(r.structure().require("nakl")))); },
                   130);
  connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { cellClicked(i.column()); });
  layout->addWidget(grid_, 1);
  totals(this, layout, v, QStringLiteral("Celkem  náklady:"), QStringLiteral("Celkem  výnosy:"), resultLabel_);
  auto* row = new QHBoxLayout;
  addButtons(row, [this] { exportToSpreadsheet(); }, [this] { print(); });
  layout->addLayout(row);
}

u2vysle1::~u2vysle1() {
  // The table goes with the screen (the work table is erased as it closes);
  // the next computation starts a new one.
  session().values().set("qpraso", std::string(" "));
}

void u2vysle1::init() {
  setWindowTitle(outputCaption(session().values(), "Výsledovka  -  ", "PROFIT AND LOSS - "));
  session().data().select("qpraso");
}

// The column is ignored: a click anywhere in a row opens the detail of the account on which
// `qpraso` stands. At the end of the table, as when it is empty, nothing happens.
void u2vysle1::cellClicked(int) {
  SharedValues& v = session().values();
  db::Table& qpraso = session().data().get("qpraso");
  if (qpraso.eof()) return;
  // The account is trimmed before the pair is formed from up to five characters after its first:
  // "501.10" gives "601.10", and an empty account gives just "6".
  const std::string account(text::trim(qpraso.text("uctn")));
  v.set("detucet1", account);
  // The revenue account paired with a cost account.
  v.set("detucet2", "6" + account.substr(std::min<std::size_t>(1, account.size()), 5));
  // The detail is built before its screen opens and after both accounts are set. Passing
  // `selection_` ties it to the journal rows that were summed, so the same period and centre
  // apply.
  obr::outputs::buildProfitLossDetail(session(), session().data().get("denik"), selection_, session().firmFolder());
  obr::outputs::ui::open_eivyslee(session(), host(), links_);
  activate();
  refreshForm();
}

void u2vysle1::print() {
  printReport(session(), host(), kProfitLossReport, "qpraso");
  activate();
}

void u2vysle1::exportToSpreadsheet() {
  const WriteResult written = writeProfitLossSheet(session().data().get("qpraso"), session().values(),
                                                   obr::outputs::ui::sheetFile(session(), "vysledovka.xlsx"));
  // Writing the sheet walks the table the grid is showing, so the grid is refreshed before the
  // workbook is shown.
  grid_->refresh();
  obr::outputs::ui::showSheet(session(), written, viewer_);
  session().dialogs().notice(kSheetClosing);
  activate();
}

// ---- u2vysle3 ----------------------------------------------------------------------

u2vysle3::u2vysle3(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2vysle3", parent), viewer_(obr::outputs::ui::openInDesktop) {
  setSecurityName(QStringLiteral("EIVYSLED"));
  SharedValues& v = session.values();
  // Nothing in the loop prepares this screen's result, so it is derived here from the caller's
  // `qvyko` and `qnakl`, and before `totals()` reads it: 1500 less 1000 gives 500.
  v.set("ccelkem", v.number("qvyko") - v.number("qnakl"));
  auto* layout = new QVBoxLayout(this);
  headings(session, this, layout);
  grid_ = new obgrid(session.data().get("denika"), this, "grdRadky");
  // Makes a column function for one amount field, formatted to two decimals. The returned function
  // keeps only the pointer to the name, which is sound for string literals; a name from a
  // temporary string would be gone by the time the grid calls it.
  auto amount = [](const char* field) {
    return [field](const db::Row& r) { return db::Value(r.number(r.structure().require(field)).format(2)); };
  };
  grid_->addColumn(QStringLiteral("Datum"), "datum");
  grid_->addColumn(QStringLiteral("Druh dokl."), "druhdok", 50);
  grid_->addColumn(QStringLiteral("Číslo dokl."), "cisdokl", 80);
  grid_->addColumn(QStringLiteral("Popis"), "popis", 200);
  grid_->addColumn(QStringLiteral("Md"), amount("mdn"), 100);
  grid_->addColumn(QStringLiteral("Dal"), amount("daln"), 100);
  grid_->addColumn(QStringLiteral("Účet"), "ucet", 80);
  grid_->addColumn(QStringLiteral("Stredisko"), "stredisko", 50);
  grid_->addColumn(QStringLiteral("Datum splat."), "datspl");
  grid_->addColumn(QStringLiteral("Blok"), "blok", 40);
  grid_->addColumn(QStringLiteral("Vazkli"), "vazkli", 120);
  grid_->addColumn(QStringLiteral("Vars"), "vars", 90);
  grid_->addColumn(QStringLiteral("Castka"), amount("castka"), 100);
  layout->addWidget(grid_, 1);
  totals(this, layout, v, QStringLiteral("Celkem  tř. 5:"), QStringLiteral("Celkem  tř. 6:"), resultLabel_);
  auto* row = new QHBoxLayout;
  // Puts a button into the row and also into `buttons_`, where `buttonNamed()` searches; a button
  // added only to the layout would not be found by name. The lambda holds references to locals, so
  // it must not outlive the constructor.
  auto keep = [&](QPushButton* b) {
    buttons_.push_back(b);
    row->addWidget(b);
  };
  keep(new buttonkonec(session, this, "cmdKonec"));
  keep(new buttonnavrat(session, this, "cmdNavrat"));
  auto* excel = new buttonexcel(session, this, "cmdExcel");
  excel->setAction([this] { exportToSpreadsheet(); });
  keep(excel);
  auto* exportB = new buttonexport(session, this, "cmdExport");
  // The selected table may have changed since `init()`, and the default export is given no table,
  // so `denika` is selected again first.
  exportB->setAction([this, exportB] {
    this->session().data().select("denika");
    exportB->defaultAction();
  });
  keep(exportB);
  auto* tisk = new buttontisk(session, this, "cmdTisk");
  tisk->setAction([this] { print(); });
  keep(tisk);
  layout->addLayout(row);
}

u2vysle3::~u2vysle3() { session().values().set("qpraso", std::string(" ")); }

// Compares object names exactly, including case; an unknown name gives a null pointer, which the
// caller has to check.
QPushButton* u2vysle3::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

void u2vysle3::init() {
  setWindowTitle(outputCaption(session().values(), "Výsledovka  -  ", "PROFIT AND LOSS - "));
  session().data().select("denika");
}

void u2vysle3::print() { printReport(session(), host(), kJournalLinesReport, "denika"); }

void u2vysle3::exportToSpreadsheet() {
  const WriteResult written = writeJournalLinesSheet(session().data().get("denika"), session().values(),
                                                     obr::outputs::ui::sheetFile(session(), "vysledovka.xlsx"));
  grid_->refresh();
  obr::outputs::ui::showSheet(session(), written, viewer_);
  session().dialogs().notice(kSheetClosing);
}

// ---- the loop ----------------------------------------------------------------------

int open_earlierProfitLoss(Session& s, ScreenHost& host, const ScreenLinks& links) {
  SharedValues& v = s.values();
  // Stays Rejected until a first result has been shown. After that it remains Accepted, even when
  // a repeated pass is abandoned at the dialog or at the missing-account question.
  int result = QDialog::Rejected;
  for (;;) {
    // The flag is shared and outlives the dialog, so a value left set from before would end this
    // pass right after the dialog, even on OK.
    v.set("vybernav", false);
    JournalSelection selection;
    {
      // The selection is taken while the dialog still exists, because the mask is its member. The
      // inner block then destroys the dialog before the computation starts.
      u2ivbkpod dialog(s, host);
      host.open(dialog);
      if (v.logical("vybernav") || !dialog.released()) break;
      selection = dialog.journalSelection();
    }
    const std::string centre = v.text("qstre");
    // The summation and the computation below both get the centre text as the dialog left it,
    // while only the summation gets the journal selection.
    const SumConditions sum{.journal = selection, .centre = centre, .central = v.logical("centralni")};
    // A Cancel at the missing-account question ends the loop with nothing computed.
    if (u2sumdeb(s, data::firmTable(s, "rozvrh"), data::firmTable(s, "denik"), sum) == SumOutcome::Cancelled) break;
    const ProfitLossConditions pl{.taxOnly = v.logical("dano"),
                                  .analytic = v.logical("anal"),
                                  .mask = std::string(text::trim(v.text("analuc"))),
                                  .period = v.number("qoddo") == Decimal(1),
                                  .nonZeroOnly = v.logical("nenulo"),
                                  .centre = centre};
    // The order is fixed: the accounts are summed first, the work table is computed next, and its
    // totals are taken before the screen is built, since the screen reads them in its constructor.
    takeTotals(v, u2vypovb(s, data::firmTable(s, "rozvrh"), pl, s.firmFolder()));
    {
      u2vysle1 screen(s, host, selection, links);
      host.open(screen);
    }
    result = QDialog::Accepted;
    // OK in the dialog cleared this flag, so another pass happens only if it was set after that.
    if (!v.logical("opakvyber")) break;
  }
  return result;
}

int open_u2vysle3(Session& s, ScreenHost& host) {
  u2vysle3 screen(s, host);
  return host.open(screen);
}

}  // namespace obr::earlier::outputs::ui
