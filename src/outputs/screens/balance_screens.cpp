/*
 * Asks for the conditions of a balance sheet, computes it and shows the result, going round again
 * as long as the user wants another selection. The form leaves its choices in the session's shared
 * values; open_eixr then sums the journal into the chart, has the balance sheet computed and opens
 * the result screen over the work table `qpraso`. Form, computation and result screen pass state
 * through those shared values and the session's open tables, so a handler that has worked on other
 * tables ends by calling activate. The flags `opakvyber` and `vybernav` tell the loop whether to
 * go on or stop.
 */
#include "outputs/screens/balance_screens.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/journal_reports.h"
#include "journal/screens/pick_lists.h"
#include "outputs/balance_sheet.h"
#include "outputs/details.h"
#include "outputs/output_conditions.h"
#include "outputs/output_reports.h"
#include "outputs/profit_loss_sheet.h"
#include "outputs/screens/detail_screens.h"
#include "outputs/summation.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::outputs::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

// ---- the conditions form ---------------------------------------------------

eipdmroz::eipdmroz(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "eipdmroz", parent) {
  SharedValues& v = session.values();
  db::Table& stredi = journal::ui::listTable(session, "stredi", "stredisko");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral(" Výběr dat pro rozvahu")));

  const PeriodGroup period = periodGroup(session, this);
  // The mode and date fields are kept as members because init enables the start date by the mode
  // and englishCaptions renames the mode's options later.
  mode_ = period.mode;
  from_ = period.from;
  to_ = period.to;
  layout->addWidget(period.box);

  const AccountsGroup accounts = accountsGroup(session, this, 2);
  listing_ = accounts.listing;
  nonZero_ = accounts.nonZero;
  nonZero_->option(2)->setToolTip(QStringLiteral("Všechny podle účtové osnovy"));
  accounts.layout->addWidget(listing_, 1, 0);
  accounts.layout->addWidget(nonZero_, 1, 1);
  layout->addWidget(accounts.box);

  auto* range = new QGroupBox(QStringLiteral("ROZSAH"), this);
  range->setObjectName("grpRozsah");
  auto* rl = new QGridLayout(range);
  rl->addWidget(new textnavod(range, "lblNavodRozsah",
                              QStringLiteral("Vlož rozsah pro zpracování (celá firma nebo středisko)")),
                0, 0, 1, 2);
  // The class needs its full name because plain `text` means the helper namespace here, through
  // the alias above.
  rl->addWidget(new obr::ui::text(range, "lblStredisko", QStringLiteral("Středisko:")), 1, 0);
  centre_ = journal::ui::listOf(range, "cboStredisko", stredi, "stredisko", "nazev");
  centre_->setToolTip(QStringLiteral("Vyber středisko nebo nech prázdné"));
  centre_->bind(journal::ui::bindPicked(v, "qstredi", stredi, "stredisko"));
  // Takes the centre's name at the moment of choosing, while `stredi` still stands on the chosen
  // row; with no row under the pointer the name becomes empty. The table is captured by reference,
  // so it has to stay open as long as the form lives.
  connect(centre_, &obcombo::chosen, this, [this, &stredi] {
    centreName_ = stredi.eof() ? std::string() : std::string(text::trimRight(stredi.text("nazev")));
  });
  rl->addWidget(centre_, 1, 1);
  layout->addWidget(range);

  auto* buttons = new QHBoxLayout;
  ok_ = new buttonok(session, this, "cmdOk");
  ok_->setToolTip(QStringLiteral("Pokračovat, ukázat rozvahu podle vybraných podmínek"));
  // A refused period start returns before anything is stored, and the form stays open for a
  // correction. The conditions have to be applied before defaultAction, because the loop in
  // open_eixr goes on to read them from the shared values once the form is closed.
  ok_->setAction([this] {
    if (periodStartRefused(this->session())) return;
    applyBalanceConditions(this->session().values(), centre_->value().toStdString(), centreName_);
    ok_->defaultAction();
  });
  back_ = new buttonnavrat(session, this, "cmdNavrat");
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);
}

void eipdmroz::init() {
  SharedValues& v = session().values();
  v.set("qcentralni", false);
  // The mask is built from the width of the account field in this session, so it follows a chart
  // with longer accounts.
  v.set("qanaluc", allPositionsMask(accountFieldWidth(session())));
  setWindowTitle(outputCaption(v, "PODMÍNKY VÝBĚRU  -  ", "CONDITION OF THE SELECTION - "));
  refreshForm();
  // The start date can be edited only in mode 2. open_eixr sets the mode to 1 once, before its
  // loop, so the field starts disabled, and on a later round the mode is read afresh here.
  from_->setEnabled(v.number("qoddo") == Decimal(2));
  if (english(v)) englishCaptions();
}

// Finds the captions by object name, so a name changed in the constructor has to be changed here
// too. `box` is the same function as `label`, under a second name for the group frames.
void eipdmroz::englishCaptions() {
  auto label = [this](const char* name, const char* caption) { setChildCaption(*this, name, caption); };
  auto box = label;
  label("lblNadpis", "Conditions of choosing for balancion");
  label("lblNavodObdobi", "Input period as range of the date from- till");
  englishPeriodCaptions(*this, mode_);
  box("grpUcty", "Acounts");
  label("lblNavodUcty", "Choose acounts for printing");
  listing_->option(1)->setText("Analytics");
  listing_->option(2)->setText("Syntetics");
  listing_->option(3)->setText("Grups");
  nonZero_->option(1)->setText("Only non zero");
  nonZero_->option(2)->setText("Every");
  label("lblStredisko", "Centre");
  box("grpRozsah", "Range");
  label("lblNavodRozsah", "Input range for print");
}

// ---- the result screen -------------------------------------------------------

eirozvah::eirozvah(Session& session, ScreenHost& host, QWidget* parent)
    : TwoSidedResult(session, host, "eirozvah", parent) {
  SharedValues& v = session.values();
  const bool en = english(v);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadp", q(std::string(text::trimRight(v.text("qnadp"))))));
  layout->addWidget(new textbold(this, "lblStredisko", q(std::string(text::trimRight(v.text("qstredinaz"))))));
  layout->addWidget(
      addList("grdRozvaha", {"Assets", QStringLiteral("Aktiva")}, {"Liabilities", QStringLiteral("Pasiva")}), 1);
  auto* totals = new QHBoxLayout;
  totals->addWidget(new textbold(this, "lblAktiva", en ? "Total assets" : QStringLiteral("Celkem Aktiva:")));
  assets_ = new textmodry(this, "lblQakti");
  totals->addWidget(assets_);
  totals->addStretch();
  totals->addWidget(new textbold(this, "lblPasiva", en ? "Total liabilities" : QStringLiteral("Celkem Pasiva:")));
  liabilities_ = new textmodry(this, "lblQpasi");
  totals->addWidget(liabilities_);
  layout->addLayout(totals);
  // Has to follow the creation of both amount labels, since it writes through assets_ and
  // liabilities_.
  showTotals();

  auto* row = new QHBoxLayout;
  addButtons(
      row,
      [this] {
        SharedValues& values = this->session().values();
        // The table and both totals are fetched at the click and not when the screen is built, so
        // the workbook gets the values current at that time.
        showSheet(this->session(),
                  writeBalanceWorkbook(this->session().data().get("qpraso"), values, values.number("qakti"),
                                       values.number("qpasi"), sheetFile(this->session(), "rozvaha.xlsx")),
                  viewer_);
        activate();
      },
      [this] {
        this->session().values().set("qnazreport", std::string(kBalanceReport));
        this->session().data().select("qpraso");
        {
          // The inner block destroys the print dialog before activate takes the screen up again;
          // the other print handlers here do the same.
          tiskset dialog(this->session(), this->host());
          this->host().open(dialog);
        }
        activate();
      });
  // The three buttons differ in name alone; each one runs printJournal.
  for (const char* name : {"cmdTiskDenik1", "cmdTiskDenik2", "cmdTiskDenik3"}) {
    auto* journalPrint = new buttontisk(session, this, name);
    journalPrint->setToolTip(QStringLiteral("Tisk všech vybraných záznamů"));
    journalPrint->setAction([this] { printJournal(); });
    keep(row, journalPrint);
  }
  addConsolidationButtons(row, [this] { printConsolidation(); }, [this] { exportConsolidation(); });
  layout->addLayout(row);
}

void eirozvah::init() {
  setWindowTitle(outputCaption(session().values(), "ROZVAHA  -  ", "BALANCE - "));
  session().data().select("qpraso");
}

void eirozvah::showTotals() {
  assets_->setText(q(amountText(session().values().number("qakti"))));
  liabilities_->setText(q(amountText(session().values().number("qpasi"))));
}

// Opens the postings behind the clicked line. The column and the accounts of the current row give
// the pair of accounts to detail, which is also stored in `detucet1` and `detucet2`. The detail is
// built from the journal under the same selection as the balance sheet itself, so both rest on the
// same postings.
void eirozvah::cellClicked(int column) {
  SharedValues& v = session().values();
  db::Table& qpraso = session().data().get("qpraso");
  // Without a current row there are no accounts to look up, so the click does nothing.
  if (qpraso.eof()) return;
  const auto [left, right] = balanceDetailAccounts(qpraso.text("uctn"), qpraso.text("uctv"), column);
  v.set("detucet1", left);
  v.set("detucet2", right);
  zprava(session(), " Provádím výpočet rozvahy... Prosím, čekejte... ");
  const DetailTotals totals = buildDetail(session(), session().data().get("denik"),
                                          readBalanceJournalSelection(v, session().today()), left, right, false,
                                          session().firmFolder());
  open_eirozvai(session(), host(), totals.left, totals.right);
  activate();
  // The totals are read again from the shared values and the grid is redrawn, so the screen shows
  // their state after the detail has been closed.
  showTotals();
  grid_->refresh();
}

// Prints the journal postings that the balance sheet was made from. The journal table is shared
// with the rest of the session, so its order, filter and key range are saved first and put back
// after the dialog closes.
void eirozvah::printJournal() {
  db::Table& denik = session().data().get("denik");
  const std::string order = denik.order();
  const db::Predicate filter = denik.filter();
  const db::KeyRange range = denik.keyRange();
  // A key range left from earlier work would cut the print short in addition to the filter, so it
  // is dropped and the predicate alone decides which postings appear.
  denik.clearKeyRange();
  denik.setFilter(journalPredicate(readBalanceJournalSelection(session().values(), session().today()),
                                   denik.structure()));
  denik.setOrder("datum");
  denik.goTop();
  session().values().set("qnazreport", journal::kJournalReport);
  session().data().select("denik");
  {
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  denik.setFilter(filter);
  denik.setKeyRange(range);
  denik.setOrder(order);
  // Order, filter and range come back as they were, but the row does not: the journal is left on
  // its first record.
  denik.goTop();
  activate();
}

void eirozvah::printConsolidation() {
  // The totals go to `qakti` and `qpasi`; the empty third name means that no difference is stored.
  // The consolidation is computed afresh for each print.
  consolidateByGroupCodes(session(), session().data().get("rozvrh"), session().data().get("qpraso"),
                          session().firmFolder(), {"qakti", "qpasi", ""});
  // The consolidation has replaced `qnadp`, so the heading built in the constructor is set again
  // from the new value.
  if (auto* l = findChild<QLabel*>("lblNadp")) l->setText(q(session().values().text("qnadp")));
  session().values().set("qnazreport", std::string(kBalanceConsolidationReport));
  session().data().select("qpraso1");
  {
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  showTotals();
  grid_->refresh();
  activate();
}

void eirozvah::exportConsolidation() {
  // A consolidation table that is already open, from a print for instance, is exported as it
  // stands; otherwise it is built first.
  if (!session().data().isOpen("qpraso1"))
    consolidateByGroupCodes(session(), session().data().get("rozvrh"), session().data().get("qpraso"),
                            session().firmFolder(), {"qakti", "qpasi", ""});
  session().data().select("qpraso1");
  // The cast gives null when there is no such button or it is of another class; the export is then
  // skipped, while the screen is still refreshed.
  if (auto* exportB = qobject_cast<buttonexport*>(buttonNamed("cmdExport"))) exportB->defaultAction();
  showTotals();
  grid_->refresh();
  activate();
}

// ---- the loop -------------------------------------------------------------------

int open_eixr(Session& s, ScreenHost& host) {
  // These starting values are set once, before the loop, so a second round does not reset them,
  // and the customer number is read once as well.
  SharedValues& v = s.values();
  v.set("qoddo", 1);
  v.set("oddo", false);
  v.set("qqnavratu2", false);
  v.set("qretez", std::string(30, ' '));
  const int qmain = data::customerNumber(s);
  for (;;) {
    // Both flags are cleared before the form opens, so a form closed without setting `opakvyber`
    // counts as leaving.
    v.set("opakvyber", false);
    v.set("vybernav", false);
    {
      eipdmroz form(s, host);
      host.open(form);
    }
    // Going on takes `opakvyber` true and `vybernav` false; any other combination ends the loop
    // before anything is computed.
    if (v.logical("vybernav") || !v.logical("opakvyber")) {
      v.set("vybernav", false);
      break;
    }
    db::Table& rozvrh = s.data().get("rozvrh");
    db::Table& denik = s.data().get("denik");
    v.set("maxim", static_cast<long long>(rozvrh.recordCount()));
    zprava(s, " Počítám... ");
    // The journal has to be summed into the chart before the balance sheet is computed from it. A
    // cancelled summation goes back to the conditions form without computing or showing a result.
    if (sumJournal(s, rozvrh, denik, readBalanceJournalSelection(v, s.today())) == SumOutcome::Cancelled) continue;
    v.set("dano", false);
    computeBalanceSheet(s, rozvrh, readProfitLossOptions(v, qmain), s.firmFolder());
    // The flag is still true from the form at the check above. Without this reset, merely closing
    // the result screen would bring the conditions back; now the loop repeats only if the flag is
    // set again while that screen is open.
    v.set("opakvyber", false);
    {
      eirozvah screen(s, host);
      host.open(screen);
    }
    if (!v.logical("opakvyber")) break;
  }
  // Both ways out of the loop end here, so the caller gets the same answer whether the user left
  // at the conditions or after seeing a result.
  return QDialog::Accepted;
}

}  // namespace obr::outputs::ui
