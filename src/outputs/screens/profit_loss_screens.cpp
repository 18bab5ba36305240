/*
 * Runs the profit and loss output as a loop of two screens: a conditions form, then the result
 * over the work table `qpraso`. The screens never call each other. The form's controls are bound
 * to the session's shared values, and the loop reads these back to sum the journal and compute the
 * result before it builds the result screen, which takes headings and totals from the same values.
 * The flags `opakvyber` and `vybernav` decide, once a screen has closed, whether the loop goes on.
 * Handlers that select another table select `qpraso` again before they return.
 */
#include "outputs/screens/profit_loss_screens.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/screens/pick_lists.h"
#include "outputs/output_conditions.h"
#include "outputs/output_reports.h"
#include "outputs/profit_loss.h"
#include "outputs/profit_loss_sheet.h"
#include "outputs/summation.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "outputs/details.h"
#include "outputs/screens/detail_screens.h"
#include "outputs/screens/output_screen_helpers.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::outputs::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

}  // namespace

// ---- the conditions form ---------------------------------------------------

eipdmvys::eipdmvys(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "eipdmvys", parent) {
  SharedValues& v = session.values();
  // The centre field's handler below holds a reference to this table, so it must stay open as long
  // as the form lives.
  db::Table& stredi = journal::ui::listTable(session, "stredi", "stredisko");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral(" Výběr dat pro výsledovku")));

  const PeriodGroup period = periodGroup(session, this);
  mode_ = period.mode;
  from_ = period.from;
  to_ = period.to;
  layout->addWidget(period.box);

  const AccountsGroup accountGroup = accountsGroup(session, this, 3);
  QWidget* accounts = accountGroup.box;
  QGridLayout* al = accountGroup.layout;
  listing_ = accountGroup.listing;
  nonZero_ = accountGroup.nonZero;
  // Choosing "Analytické" (1) opens the mask, choosing another listing closes it. The handler
  // reaches `mask_` through `this` only when it fires, so it can be connected here, before the
  // mask exists; no option may be chosen until the mask is created below.
  connect(listing_, &oboptions::chosen, this, [this](int option) { mask_->setEnabled(option == 1); });
  al->addWidget(listing_, 1, 0, 2, 1);
  al->addWidget(nonZero_, 1, 1, 2, 1);
  auto* maskBox = new QVBoxLayout;
  maskBox->addWidget(new obr::ui::text(accounts, "lblAnal1", QStringLiteral("Analytické")));
  maskBox->addWidget(new obr::ui::text(accounts, "lblAnal2", QStringLiteral("rozlišení:")));
  maskBox->addWidget(new textnavod(accounts, "lblNavodAnal1", QStringLiteral("Zvol analytiku ")));
  maskBox->addWidget(new textnavod(accounts, "lblNavodAnal2", QStringLiteral("na přísl.pozicích:")));
  mask_ = new get(accounts, "txtAnaluc");
  mask_->setToolTip(QStringLiteral("Budou vybrány účty dle analytického  rozlišení zde uvedeného"));
  // The mask is four characters shorter than an account but at least one long: an account field of
  // 6 allows 2 characters, one of 4 or less still allows 1.
  mask_->setMaxLength(std::max(1, accountFieldWidth(session) - 4));
  mask_->bind(bindValue(v, "qanaluc"));
  maskBox->addWidget(mask_);
  al->addLayout(maskBox, 1, 2, 2, 1);
  layout->addWidget(accounts);

  auto* range = new QGroupBox(QStringLiteral("ROZSAH"), this);
  range->setObjectName("grpRozsah");
  auto* rl = new QGridLayout(range);
  rl->addWidget(new textnavod(range, "lblNavodRozsah", QStringLiteral("Vlož rozsah pro zpracování")), 0, 0, 1, 4);
  rl->addWidget(new obr::ui::text(range, "lblStredisko", QStringLiteral("Středisko:")), 1, 0);
  centre_ = journal::ui::listOf(range, "cboStredisko", stredi, "stredisko", "nazev");
  centre_->setToolTip(QStringLiteral("vyber středisko"));
  centre_->bind(journal::ui::bindPicked(v, "qstre", stredi, "stredisko"));
  // The name comes from the row `stredi` stands on when the choice is signalled, and is emptied at
  // the table's end. It waits in `centreName_` until OK hands it to applyProfitLossConditions; the
  // code itself goes to the shared values at once through centreLeft.
  connect(centre_, &obcombo::chosen, this, [this, &stredi] {
    centreName_ = stredi.eof() ? std::string() : std::string(text::trimRight(stredi.text("nazev")));
    centreLeft();
  });
  rl->addWidget(centre_, 1, 1);
  consolidation_ = new obcheck(range, "chkCentralni", QStringLiteral("Kumulace firem"));
  consolidation_->bind(bindValue(v, "qcentralni"));
  rl->addWidget(consolidation_, 1, 2);
  rl->addWidget(new obr::ui::text(range, "lblText", QStringLiteral("Text:")), 2, 0);
  text_ = new get(range, "txtText");
  text_->setMaxLength(30);
  text_->bind(bindValue(v, "qtext"));
  rl->addWidget(text_, 2, 1);
  unmarked_ = new obcheck(range, "chkNeoznacene", QStringLiteral("Jen neoznačené středisko"));
  unmarked_->bind(bindValue(v, "qvysneozn"));
  rl->addWidget(unmarked_, 2, 2);
  layout->addWidget(range);

  auto* more = new QGroupBox(QStringLiteral("DALŠÍ KRITERIA"), this);
  more->setObjectName("grpDalsi");
  auto* ml = new QGridLayout(more);
  ml->addWidget(new textnavod(more, "lblNavodDalsi", QStringLiteral("Vlož další kriteria pro zpracování")), 0, 0, 1,
                3);
  tax_ = new oboptions(more, "optDano", {QStringLiteral("Účetní"), QStringLiteral("Daňová")});
  tax_->bind(bindValue(v, "qdano"));
  ml->addWidget(tax_, 1, 0);
  // Options count from 1 in the order given here, and englishCaptions addresses them by that
  // number, so a new or moved choice must be changed in both places.
  part_ = new oboptions(more, "optRozd",
                        {QStringLiteral("Celkový"), QStringLiteral("Provozní"), QStringLiteral("Finanční operace"),
                         QStringLiteral("Mimořádné operace")},
                        QStringLiteral("Hospodářský výsledek"));
  part_->bind(bindValue(v, "qrozd"));
  ml->addWidget(part_, 1, 1);
  intra_ = new obcheck(more, "chkVnitro", QStringLiteral("Vnitropod."));
  intra_->bind(bindValue(v, "qvysvnitr"));
  ml->addWidget(intra_, 1, 2);
  layout->addWidget(more);

  auto* buttons = new QHBoxLayout;
  ok_ = new buttonok(session, this, "cmdOk");
  ok_->setToolTip(QStringLiteral("Pokračovat, ukázat výsledovku  podle vybraných podmínek"));
  // A refused period returns before anything is applied, and the form stays open for a correction.
  // Otherwise the derived conditions are stored first and the button's own action runs last, since
  // the loop reads those values after the form. `this->` is needed because the constructor's
  // parameter `session` hides the method.
  ok_->setAction([this] {
    if (periodStartRefused(this->session())) return;
    applyProfitLossConditions(this->session().values(), centreName_);
    ok_->defaultAction();
  });
  back_ = new buttonnavrat(session, this, "cmdNavrat");
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);
}

// Stores the centre as it stands in the field and derives the filter from the same text, so
// `qstre` and `qstrefil` change together. An emptied field goes the same way, which replaces the
// filter of an earlier choice.
void eipdmvys::centreLeft() {
  SharedValues& v = session().values();
  const std::string typed = centre_->value().toStdString();
  v.set("qstre", typed);
  v.set("qstrefil", centreFilterOf(typed));
}

// Resets the consolidation and the mask at each opening, while conditions not set here or in the
// loop keep their values from the pass before. The shared values are set before refreshForm so
// that the bound controls show them; enabling and English captions follow on the refreshed form.
void eipdmvys::init() {
  SharedValues& v = session().values();
  v.set("qcentralni", false);
  v.set("qanaluc", allPositionsMask(accountFieldWidth(session())));
  const bool en = english(v);
  const std::string firm = std::string(text::trimRight(v.text("qfirma")));
  const std::string year = std::string(text::trim(v.text("qqrok")));
  setWindowTitle(q(en ? "CONDITION OF THE SELECTION - " + firm + " " + year : "PODMÍNKY VÝBĚRU  -  " + firm + " " + year));
  refreshForm();
  // `qoddo` is 2 for a period and 1 for "K datumu". The loop starts with 1, so the from-date is
  // closed at first and open again on a later pass that kept the period.
  from_->setEnabled(v.number("qoddo") == Decimal(2));
  mask_->setEnabled(true);
  if (en) englishCaptions();
}

// Finds labels and groups by the object names given when they were created, so a name changed
// there must be changed here too. `box` is the same helper as `label`, because setChildCaption
// serves both a label's text and a group's title.
void eipdmvys::englishCaptions() {
  auto label = [this](const char* name, const char* caption) { setChildCaption(*this, name, caption); };
  auto box = label;
  label("lblNadpis", "Selection of the data for profit and loss");
  label("lblNavodObdobi", "Input period as date from-till");
  englishPeriodCaptions(*this, mode_);
  box("grpUcty", "Acounts");
  label("lblNavodUcty", "Choose acounts for print");
  listing_->option(1)->setText("Anylitics");
  listing_->option(2)->setText("Synthetic");
  listing_->option(3)->setText("Grups");
  nonZero_->option(1)->setText("Only non zero");
  nonZero_->option(2)->setText("All");
  label("lblAnal1", "Analytics");
  label("lblAnal2", " splitting");
  label("lblNavodAnal1", "Choose analytics");
  // The English hint fits into the label above, so the second half is emptied rather than left in
  // Czech.
  label("lblNavodAnal2", "");
  box("grpRozsah", "Size");
  label("lblNavodRozsah", "Choose range for running");
  label("lblStredisko", "Centre");
  label("lblText", "Description");
  consolidation_->setText("Cumulation of the firms");
  unmarked_->setText("Only non market centre");
  intra_->setText("Intra-plant");
  box("grpDalsi", "Other kriteria");
  label("lblNavodDalsi", "Choose other criteria for print");
  tax_->option(1)->setText("Acounting");
  tax_->option(2)->setText("Tax");
  part_->setTitle("Operating results");
  part_->option(1)->setText("Total");
  part_->option(2)->setText("Operativ");
  part_->option(3)->setText("Financial operation");
  part_->option(4)->setText("Extraordinary operation");
}

// ---- the result screen -------------------------------------------------------

eivysled::eivysled(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : TwoSidedResult(session, host, "eivysled", parent), links_(std::move(links)) {
  // Labels and totals are filled once, from the shared values as they are now, so the loop must
  // have set the headings and computed the result before it constructs the screen. A value changed
  // later needs its label set by hand, as printConsolidation does.
  SharedValues& v = session.values();
  const bool en = english(v);
  auto* layout = new QVBoxLayout(this);
  for (auto [name, value] : {std::pair{"lblNadp", "qnadp"}, {"lblStredisko", "qstredinaz"},
                             {"lblHlavicka", "hlavicka"}, {"lblAnalytika", "qanalucnaz"}}) {
    auto* l = new textbold(this, name, q(std::string(text::trimRight(v.text(value)))));
    layout->addWidget(l);
  }
  layout->addWidget(
      addList("grdVysledovka", {"Costs", QStringLiteral("Náklady")}, {"Revenues", QStringLiteral("Výnosy")}), 1);

  auto* totals = new QHBoxLayout;
  totals->addWidget(new textmodry(this, "lblNakl", q(amountText(v.number("qnakl")))));
  totals->addStretch();
  totals->addWidget(new textmodry(this, "lblVyko", q(amountText(v.number("qvyko")))));
  layout->addLayout(totals);
  auto* result = new QHBoxLayout;
  // Only the caption is decided here; the amount shown is `ccelkem`, as computed before. Revenues
  // of 150 against costs of 100 give 50 and the profit caption, while equal sides give 0, which is
  // not above zero, and so the loss caption.
  const bool profit = v.number("qvyko") - v.number("qnakl") > Decimal();
  resultLabel_ = new textbold(this, "lblVysledek",
                              profit ? (en ? "Total profit" : QStringLiteral("Celkem  zisk:"))
                                     : (en ? "Total loss" : QStringLiteral("Celkem  ztráta:")));
  resultAmount_ = new textmodry(this, "lblCelkem", q(amountText(v.number("ccelkem"))));
  result->addWidget(resultLabel_);
  result->addWidget(resultAmount_);
  result->addStretch();
  layout->addLayout(result);

  auto* row = new QHBoxLayout;
  addButtons(row, [this] { exportToSpreadsheet(); }, [this] { print(); });
  addConsolidationButtons(row, [this] { printConsolidation(); }, [this] { exportConsolidation(); });
  layout->addLayout(row);
}

void eivysled::init() {
  SharedValues& v = session().values();
  setWindowTitle(outputCaption(v, "Výsledovka  -  ", "PROFIT AND LOSS - "));
  session().data().select("qpraso");
}

// Opens the journal detail behind the current row of `qpraso`; a click with the table at its end
// does nothing. Columns 0 to 2 count as the costs side and the rest as revenues, and the side
// decides which accounts profitLossDetailAccounts returns.
void eivysled::cellClicked(int column) {
  SharedValues& v = session().values();
  db::Table& qpraso = session().data().get("qpraso");
  if (qpraso.eof()) return;
  const auto [cost, revenue] = profitLossDetailAccounts(qpraso.text("uctn"), qpraso.text("uctv"), column < 3);
  v.set("detucet1", cost);
  v.set("detucet2", revenue);
  // The detail must be built before its screen opens. It uses the journal selection from the
  // shared values, the same conditions source the loop summed by.
  buildProfitLossDetail(session(), session().data().get("denik"), readJournalSelection(v), session().firmFolder());
  open_eivyslee(session(), host(), links_);
  // The detail works with other tables, so `qpraso` is selected again before the list is
  // refreshed.
  session().data().select("qpraso");
  activate();
  refreshForm();
}

// Stores the report's name and selects the table before the print dialog opens, since the dialog
// is given neither of them. The inner block destroys the dialog before the screen is activated
// again.
void eivysled::print() {
  session().values().set("qnazreport", std::string(kProfitLossReport));
  session().data().select("qpraso");
  {
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  activate();
}

// The workbook is written from the very table the grid shows, hence the refresh before the
// outcome, good or failed, goes to showSheet.
void eivysled::exportToSpreadsheet() {
  SharedValues& v = session().values();
  const std::filesystem::path file = sheetFile(session(), "vysledovka.xlsx");
  const WriteResult written = writeProfitLossWorkbook(session().data().get("qpraso"), v, file);
  grid_->refresh();
  showSheet(session(), written, viewer_);
  activate();
}

// Consolidates afresh at each print, then prints `qpraso1` under its own report name. The grid
// stays on `qpraso`, which is selected again afterwards.
void eivysled::printConsolidation() {
  consolidateByGroupCodes(session(), session().data().get("rozvrh"), session().data().get("qpraso"),
                          session().firmFolder());
  // The heading label was filled in the constructor, so it is set again from `qnadp` after the
  // consolidation.
  if (auto* l = findChild<QLabel*>("lblNadp")) l->setText(q(session().values().text("qnadp")));
  session().values().set("qnazreport", std::string(kProfitLossConsolidationReport));
  session().data().select("qpraso1");
  {
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  session().data().select("qpraso");
  grid_->refresh();
  activate();
}

void eivysled::exportConsolidation() {
  // Before a consolidation print there is nothing to export: it is made first.
  if (!session().data().isOpen("qpraso1"))
    consolidateByGroupCodes(session(), session().data().get("rozvrh"), session().data().get("qpraso"),
                            session().firmFolder());
  // The ordinary export button's own action is borrowed: it is run while `qpraso1` is selected,
  // and `qpraso` is put back right after. Should no such button be found, the cast gives null and
  // nothing is exported.
  session().data().select("qpraso1");
  if (auto* exportB = qobject_cast<buttonexport*>(buttonNamed("cmdExport"))) exportB->defaultAction();
  session().data().select("qpraso");
  grid_->refresh();
  activate();
}

// ---- the loop -------------------------------------------------------------------

int open_eixv(Session& s, ScreenHost& host) { return open_eixv(s, host, {}); }

// Values set before the loop are starting values that later passes keep; those set inside it are
// cleared for each pass.
int open_eixv(Session& s, ScreenHost& host, const ScreenLinks& links) {
  SharedValues& v = s.values();
  v.set("qoddo", 1);
  v.set("oddo", false);
  v.set("qqnavratu2", false);
  v.set("qretez", std::string(30, ' '));
  const int qmain = data::customerNumber(s);
  for (;;) {
    // Both flags are cleared first, so what is read after the form was set while it was open and
    // not left from the pass before.
    v.set("opakvyber", false);
    v.set("vybernav", false);
    v.set("qvysneozn", false);
    v.set("qvysvnitr", false);
    {
      eipdmvys form(s, host);
      host.open(form);
    }
    // The loop goes on only with `opakvyber` set and `vybernav` clear. A form closed with neither
    // set ends it as well.
    if (v.logical("vybernav") || !v.logical("opakvyber")) {
      v.set("vybernav", false);
      break;
    }
    db::Table& rozvrh = s.data().get("rozvrh");
    db::Table& denik = s.data().get("denik");
    const JournalSelection selection = readJournalSelection(v);
    v.set("maxim", static_cast<long long>(rozvrh.recordCount()));
    zprava(s, " Počítám... ");
    const SumOutcome summed = v.logical("centralni") ? sumConsolidated(s, rozvrh, denik, selection)
                                                     : sumJournal(s, rozvrh, denik, selection);
    // `continue` shows the conditions again; nothing has been computed and no result screen was
    // built.
    if (summed == SumOutcome::Cancelled) continue;
    // Headings and totals must be in the shared values before the screen below is constructed,
    // because its constructor copies them into labels.
    setProfitLossHeadings(v);
    computeProfitLoss(s, rozvrh, readProfitLossOptions(v, qmain), s.firmFolder());
    s.data().get("qpraso").goTop();
    // The flag is still set from the form. Without clearing it, closing the result in any way
    // would start another pass.
    v.set("opakvyber", false);
    {
      eivysled screen(s, host, links);
      host.open(screen);
    }
    if (!v.logical("opakvyber")) break;
  }
  return QDialog::Accepted;
}

}  // namespace obr::outputs::ui
