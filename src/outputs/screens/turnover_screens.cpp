/*
 * Runs the account turnovers as a loop of a conditions form and a result screen that exchange data
 * through the session's shared values. The form's OK checks the dates and turns the choices into
 * the values the computation needs; the loop then sums the journal, writes the lines into the work
 * table `qpraso` and shows them in a grid. The result screen's buttons print or export that table
 * and select it again afterwards. The loop owns the table's life: it closes `qpraso` only after
 * the screen is destroyed, and `opakvyber` and `vybernav` tell it whether to run another pass.
 */
#include "outputs/screens/turnover_screens.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/screens/pick_lists.h"
#include "outputs/output_conditions.h"
#include "outputs/output_reports.h"
#include "outputs/turnovers.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::outputs::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// The class totals and the line "6-5" stand out on light cyan.
const QColor kTotalBackground(224, 255, 255);

// The language code without padding. This file tests for "E", and the grid headings also tell "C"
// or an empty code from other languages.
std::string language(const SharedValues& v) { return std::string(text::trim(v.text("qmutace"))); }

}  // namespace

// ---- the conditions form ---------------------------------------------------

eipdmobr::eipdmobr(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "eipdmobr", parent) {
  SharedValues& v = session.values();
  // The centre list and its binding work on this table, and confirm looks the centre's name up in
  // it again.
  db::Table& stredi = journal::ui::listTable(session, "stredi", "stredisko");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral(" Výběr dat pro obraty účtů")));

  auto* period = new QGroupBox(QStringLiteral("OBDOBÍ"), this);
  period->setObjectName("grpObdobi");
  auto* pl = new QGridLayout(period);
  pl->addWidget(new textnavod(period, "lblNavodObdobi", QStringLiteral("Vlož období jako rozsah datumů od-do")), 0, 0,
                1, 4);
  pl->addWidget(new obr::ui::text(period, "lblOd", QStringLiteral("Období od:")), 1, 0);
  from_ = new cntdatumovka(session, period, "cntDatod");
  from_->setToolTip(QStringLiteral("Datum od kterého má začínat výpis"));
  from_->bind(bindValue(v, "datod"));
  pl->addWidget(from_, 1, 1);
  pl->addWidget(new obr::ui::text(period, "lblDo", QStringLiteral("do:")), 1, 2);
  to_ = new cntdatumovka(session, period, "cntDatdo");
  to_->setToolTip(QStringLiteral("Datum do kterého má být výpis proveden"));
  to_->bind(bindValue(v, "datdo"));
  pl->addWidget(to_, 1, 3);
  layout->addWidget(period);

  auto* documents = new QGroupBox(QStringLiteral("DOKLADY"), this);
  documents->setObjectName("grpDoklady");
  auto* dl = new QGridLayout(documents);
  dl->addWidget(new textnavod(documents, "lblNavodDoklady", QStringLiteral("Vlož pro vyhledání určitých dokladů")), 0,
                0, 1, 2);
  dl->addWidget(new obr::ui::text(documents, "lblText", QStringLiteral("Text:")), 1, 0);
  text_ = new get(documents, "txtRetez");
  text_->setToolTip(QStringLiteral("Text, který se má vyhledat v popisu dokladů"));
  // The same length as the 30 blanks open_eiueb puts into `Qretez` before the first pass.
  text_->setMaxLength(30);
  text_->bind(bindValue(v, "Qretez"));
  dl->addWidget(text_, 1, 1);
  dl->addWidget(new obr::ui::text(documents, "lblStredisko", QStringLiteral("Středisko:")), 2, 0);
  centre_ = journal::ui::listOf(documents, "cboStredisko", stredi, "stredisko", "nazev");
  centre_->setToolTip(QStringLiteral("vyber středisko"));
  centre_->bind(journal::ui::bindPicked(v, "qstredi", stredi, "stredisko"));
  dl->addWidget(centre_, 2, 1);
  layout->addWidget(documents);

  auto* accounts = new QGroupBox(QStringLiteral("ÚČTY"), this);
  accounts->setObjectName("grpUcty");
  auto* al = new QGridLayout(accounts);
  al->addWidget(new textnavod(accounts, "lblNavodUcty", QStringLiteral("Zvol které účty se budou vypisovat")), 0, 0,
                1, 5);
  listing_ = new oboptions(accounts, "optAnal", {QStringLiteral("analytické"), QStringLiteral("syntetické")});
  // The four choices of this group are stored as numbers from 1. init brings values outside 1 and
  // 2 back to 1, so a third option added to one of them would need that check widened.
  listing_->bind(bindValue(v, "Qanal"));
  al->addWidget(listing_, 1, 0);
  nonZero_ = new oboptions(accounts, "optNenulo", {QStringLiteral("jen nenulové"), QStringLiteral("všechny")});
  nonZero_->option(1)->setToolTip(QStringLiteral("Jen ty, které mají nenulový poč.zůstatek nebo pohyb"));
  nonZero_->bind(bindValue(v, "Qnenulo"));
  al->addWidget(nonZero_, 1, 1);
  detail_ = new oboptions(accounts, "optDetail", {QStringLiteral("bez detailu"), QStringLiteral("detail")});
  detail_->option(1)->setToolTip(QStringLiteral("vždy součet za vypsané účty"));
  detail_->option(2)->setToolTip(
      QStringLiteral("součet vybraných účtů a navíc všechny odpovídající zápisy z deníku"));
  detail_->bind(bindValue(v, "Qdetail"));
  al->addWidget(detail_, 1, 2);
  classes_ = new oboptions(accounts, "optAnalvys", {QStringLiteral("všechny"), QStringLiteral("jen výsledkové 5,6")});
  classes_->option(1)->setToolTip(QStringLiteral("všechny účty"));
  classes_->option(2)->setToolTip(QStringLiteral("jen 6 a 5 účty výnosové a nákladové"));
  classes_->bind(bindValue(v, "Qanalvys"));
  al->addWidget(classes_, 1, 3);
  auto* codeBox = new QVBoxLayout;
  codeBox->addWidget(new obr::ui::text(accounts, "lblAnal1", QStringLiteral("Analytické")));
  codeBox->addWidget(new obr::ui::text(accounts, "lblAnal2", QStringLiteral("rozlišení:")));
  codeBox->addWidget(new textnavod(accounts, "lblNavodAnal1", QStringLiteral("Zvol analytiku ")));
  codeBox->addWidget(new textnavod(accounts, "lblNavodAnal2", QStringLiteral("na přísl.pozicích:")));
  code_ = new get(accounts, "txtAnaluc");
  code_->setToolTip(QStringLiteral("Budou vybrány účty dle analytického  rozlišení zde uvedeného"));
  // Four characters less than the account field but never below one: a width of 8 allows 4
  // characters, a width of 3 still allows 1.
  code_->setMaxLength(std::max(1, accountFieldWidth(session) - 4));
  code_->bind(bindValue(v, "Qanaluc"));
  codeBox->addWidget(code_);
  al->addLayout(codeBox, 1, 4);
  layout->addWidget(accounts);

  auto* buttons = new QHBoxLayout;
  ok_ = new buttonok(session, this, "cmdOk");
  ok_->setToolTip(QStringLiteral("Pokračovat, ukázat obraty účtů podle vybraných podmínek"));
  ok_->setAction([this] { confirm(); });
  back_ = new buttonnavrat(session, this, "cmdNavrat");
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);
}

// Prepares the shared values before refreshForm, so that the bound controls show valid ones. It
// runs at each opening of the form, but dates, text, centre and valid options are left alone and
// so carry over from the pass before.
void eipdmobr::init() {
  SharedValues& v = session().values();
  // The search values of the other lists start afresh.
  v.set("Qciucd", std::string(22, ' '));
  v.set("Qvyhltex", std::string(30, ' '));
  v.set("Qserad", 1);
  v.set("Qcastka", 0);
  v.set("Qporcis", 0);
  // These four are stored as the text "1", unlike the numeric values above; code that reads them
  // has to expect a string.
  for (const char* name : {"Qvsechny", "Qdatoddo", "Qdrcastka", "Qblok"}) v.set(name, std::string("1"));
  v.set("deluc", accountFieldWidth(session()));
  // Options another output left outside their range start on their first choice.
  for (const char* name : {"Qanal", "Qnenulo", "Qdetail", "Qanalvys"}) {
    // A value that is no number, or has no 64-bit integer, counts as 0 and so falls back to 1. A 3
    // also becomes 1, while a 2 stays.
    const long long n = v.get(name).isNumber() ? v.number(name).toInt64().value_or(0) : 0;
    if (n != 1 && n != 2) v.set(name, 1);
  }
  if (language(v) == "E")
    setWindowTitle(q("CONDITION OF THE SELECTION - " + std::string(text::trimRight(v.text("qfirma"))) + " " +
                     std::string(text::trim(v.text("qqrok")))));
  refreshForm();
  // Captions are replaced after the refresh and only for "E"; other languages keep the Czech texts
  // from the constructor.
  if (language(v) == "E") englishCaptions();
  session().data().select("denik");
}

// The action behind OK. It derives what the computation reads from what the form stores, and runs
// the button's own action last, so a refused period leaves the form open with nothing derived.
void eipdmobr::confirm() {
  SharedValues& v = session().values();
  if (startAfterEnd(v)) {
    zprava(session(), kStartAfterEnd, true);
    return;
  }
  // Choice 1 becomes true and 2 false: "jen nenulové" sets `nenulo`, "analytické" sets `anal`.
  v.set("nenulo", v.number("Qnenulo") == Decimal(1));
  v.set("anal", v.number("Qanal") == Decimal(1));
  const std::string centre(text::trim(v.text("qstredi")));
  // Filter and heading are both emptied when no centre is given; otherwise those of an earlier
  // pass would still apply.
  if (centre.empty()) {
    v.set("strefil", std::string());
    v.set("Qstredinaz", std::string());
  } else {
    std::string name;
    db::Table& stredi = session().data().get("stredi");
    // The search moves the table's position, and the centre list uses the same table, so the place
    // is restored when this block ends.
    db::KeepPlace keep(stredi);
    // Both codes are compared without padding. A code missing from the table leaves the name empty
    // but still becomes the filter.
    if (stredi.locate([&](const db::Row& r) { return text::trim(r.text(r.structure().require("stredisko"))) == centre; }))
      name = std::string(text::trimRight(stredi.text("nazev")));
    v.set("strefil", centre);
    // Centre "12" named "Sklad" gives "Středisko: 12 Sklad".
    v.set("Qstredinaz", "Středisko: " + centre + " " + name);
  }
  ok_->defaultAction();
}

// Labels and groups are found by the object names set in the constructor, options by their number
// from 1. A renamed control or reordered choice there must be followed here.
void eipdmobr::englishCaptions() {
  auto label = [this](const char* name, const char* caption) { setChildCaption(*this, name, caption); };
  label("lblNadpis", "Choose of the dates for turnover of the acounts");
  label("grpObdobi", "Period");
  label("lblNavodObdobi", "Input period as data from-to");
  label("lblOd", "Period from");
  label("lblDo", "Till");
  label("grpDoklady", "Bills");
  label("lblNavodDoklady", "Input for selecting of the bills");
  label("lblText", "Description");
  label("lblStredisko", "Centre");
  label("grpUcty", "Acounts");
  label("lblNavodUcty", "Chaose acounts for printing");
  listing_->option(1)->setText("Anylitics");
  listing_->option(2)->setText("Syntetic");
  nonZero_->option(1)->setText("Only non zero");
  nonZero_->option(2)->setText("Every");
  detail_->option(1)->setText("Without detail");
  detail_->option(2)->setText("Detail");
  classes_->option(1)->setText("Every");
  classes_->option(2)->setText("Only profit and loss statement");
  label("lblAnal1", "Analytic");
  label("lblAnal2", "selection");
  label("lblNavodAnal1", "Choose analytic");
  label("lblNavodAnal2", "for each position");
}

// ---- the result screen -------------------------------------------------------

eivyukm1::eivyukm1(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "eivyukm1", parent), viewer_(openInDesktop) {
  // Builds the screen from the conditions in the shared values and from `qpraso`, which the loop
  // must have written and opened before. The header values are copied once and do not follow later
  // changes.
  SharedValues& v = session.values();
  const std::string lang = language(v);
  const bool en = lang == "E";
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  // Adds a caption and its value as a pair named "lbl" and "lblValue" plus `name`; valueLabel
  // relies on the second prefix. Both captions are plain UTF-8 literals, hence fromUtf8.
  auto shown = [&](const char* caption, const char* english, const char* name, const std::string& value) {
    head->addWidget(new obr::ui::text(this, QString("lbl") + name, en ? QString::fromUtf8(english) : QString::fromUtf8(caption)));
    head->addWidget(new textmodry(this, QString("lblValue") + name, q(value)));
  };
  const Date from = v.date("datod");
  // An empty start date is shown as a blank instead of being formatted.
  shown("Období od:", "From date", "Datod", from.isEmpty() ? std::string() : from.format());
  shown("do:", "till", "Datdo", v.date("datdo").format());
  shown("Středisko:", "Centre", "Stredisko", std::string(text::trim(v.text("qstredi"))));
  shown("Analytika:", "Analytics", "Analytika", std::string(text::trimRight(v.text("Qanaluc"))));
  head->addStretch();
  layout->addLayout(head);

  db::Table& qpraso = session.data().get("qpraso");
  grid_ = new obgrid(qpraso, this, "grdObraty");
  // Makes a cell function that looks the field up by name in the row's structure and shows it with
  // two decimals. It keeps only the pointer to the name, so it must be given a string literal or
  // something that lives as long as the grid.
  auto amount = [](const char* field) {
    return [field](const db::Row& r) { return db::Value(r.number(r.structure().require(field)).format(2)); };
  };
  // Czech serves both "C" and an empty language, "E" takes the second text and other codes the
  // third.
  auto heading = [&](const char* czech, const char* english, const char* other) {
    return QString::fromUtf8(lang == "C" || lang.empty() ? czech : lang == "E" ? english : other);
  };
  grid_->addColumn(heading("Účet", "Account", "Account"), "uctn", 80);
  grid_->addColumn(heading("Název účtu", "Name of account", "Name of account"), "nazn", 230);
  grid_->addColumn(heading("Poč.zůstatek", "Initial balance", "Inicial balance"), amount("pocan"), 110);
  grid_->addColumn(heading("Obrat MD", "Balance debit", "Turnover debit"), amount("mdcan"), 110);
  grid_->addColumn(heading("Obrat DAL", "Balance credit", "Turnover credit"), amount("dalcan"), 110);
  grid_->addColumn(heading("Kon.zůstatek", "Final balance", "Final balance"), amount("kocan"), 110);
  // Account numbers longer than 6 characters are drawn narrow to fit the fixed column: a width of
  // 6 keeps the normal letters, 7 does not.
  const bool narrowAccounts = accountFieldWidth(session) > 6;
  const int fName = qpraso.field("nazn");
  // Total lines are recognised by a name starting with "_", so the table's writer and this test
  // must agree on that mark. The field index and the flag are captured by value because the styler
  // outlives the constructor.
  grid_->tableModel().setStyler([fName, narrowAccounts](const db::Row& r, int column) {
    obr::ui::CellStyle st;
    const bool total = r.raw(fName).starts_with("_");
    st.background = total ? kTotalBackground : QColor(Qt::white);
    st.bold = total;
    st.narrow = column == 0 && narrowAccounts;
    return st;
  });
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(grid_, 1);

  auto* row = new QHBoxLayout;
  // Each button goes into `buttons_` as well as the row, since buttonNamed searches only that
  // list.
  auto keep = [this, row](QPushButton* b) {
    buttons_.push_back(b);
    row->addWidget(b);
  };
  keep(new buttonkonec(session, this, "cmdKonec"));
  keep(new buttonnavrat(session, this, "cmdNavrat"));
  auto* tisk = new buttontisk(session, this, "cmdTisk");
  tisk->setAction([this] { print(); });
  keep(tisk);
  auto* excel = new buttonexcel(session, this, "cmdExcel");
  excel->setAction([this] { sheet(false); });
  keep(excel);
  // Shares its class with the button before it; the object name and the `true` passed to sheet()
  // tell them apart.
  auto* excelSum = new buttonexcel(session, this, "cmdExcelSum");
  excelSum->setText(en ? QStringLiteral("Excel with sum") : QStringLiteral("Excel se sum"));
  excelSum->setAction([this] { sheet(true); });
  keep(excelSum);
  auto* exportB = new buttonexport(session, this, "cmdExport");
  // The button's own action is given no table, so `qpraso` is selected first. `this->` is needed
  // because the constructor's parameter `session` hides the method.
  exportB->setAction([this, exportB] {
    this->session().data().select("qpraso");
    exportB->defaultAction();
    activate();
  });
  keep(exportB);
  layout->addLayout(row);
}

void eivyukm1::init() {
  setWindowTitle(outputCaption(session().values(), "Obraty účtů  -  ", "Turn of accounts - "));
  activate();
}

// Returns null for an unknown name, so callers have to check.
QPushButton* eivyukm1::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

QLabel* eivyukm1::valueLabel(const QString& name) const { return findChild<QLabel*>("lblValue" + name); }

// Sets the report's name and puts `qpraso` on its first line before the dialog opens. The inner
// block destroys the dialog before the grid takes the focus back.
void eivyukm1::print() {
  session().values().set("qnazreport", std::string(kTurnoversReport));
  session().data().select("qpraso");
  session().data().get("qpraso").goTop();
  {
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  activate();
}

// Writes the workbook with or without totals, under a different file name for each, so one does
// not overwrite the other. The plain sheet leaves both success and failure to showSheet; the one
// with totals handles them here, and a failed write shows only the error and opens no viewer.
void eivyukm1::sheet(bool withTotals) {
  Session& s = session();
  const WriteResult written = writeTurnoverWorkbook(s.data().get("qpraso"), s.values(), withTotals,
                                                    sheetFile(s, withTotals ? "obraty_sum.xlsx" : "obraty.xlsx"));
  if (!withTotals) {
    showSheet(s, written, viewer_);
  } else if (!written) {
    zprava(s, written.error, true);
  } else {
    // The sheet with totals is always in Czech, its message too.
    if (viewer_) viewer_(s, written.file);
    zprava(s, kSpreadsheetShown, true);
  }
  activate();
}

// Brings the screen back to its working state after a print, sheet or export: the table is
// selected before the grid is refreshed and focused. It is called from init too, so the grid has
// to exist by then.
void eivyukm1::activate() {
  session().data().select("qpraso");
  grid_->refresh();
  grid_->setFocus();
}

// ---- the loop -------------------------------------------------------------------

int open_eiueb(Session& s, ScreenHost& host) {
  SharedValues& v = s.values();
  v.set("Qretez", std::string(30, ' '));
  // Until the user first chooses, the turnovers come without detail.
  if (!v.get("Qdetail").isNumber()) v.set("Qdetail", 1);
  const int qmain = data::customerNumber(s);
  for (;;) {
    v.set("opakvyber", false);
    v.set("vybernav", false);
    db::Table& rozvrh = s.data().get("rozvrh");
    // Checked again on each pass. It only warns: the form opens all the same.
    if (const std::optional<std::string> bad = malformedFirstAccount(rozvrh))
      zprava(s, malformedAccountMessage(*bad), true);
    {
      eipdmobr form(s, host);
      host.open(form);
    }
    // Composed from the form's values before the test for leaving, so `qnadp` is renewed even when
    // the user goes back.
    v.set("qnadp", turnoverHeading(v));
    // Only `opakvyber` set with `vybernav` clear goes on; a form closed with neither set ends the
    // loop too.
    if (v.logical("vybernav") || !v.logical("opakvyber")) {
      v.set("vybernav", false);
      break;
    }
    const TurnoverConditions c = readTurnoverConditions(v);
    const std::optional<TurnoverSums> sums = sumTurnovers(s, rozvrh, s.data().get("denik"), c);
    // No sums means there is nothing to list, so the conditions are shown again with their values
    // kept.
    if (!sums) continue;
    const int width = accountFieldWidth(s);
    db::Table& qpraso = writeTurnoverTable(s, s.firmFolder(), listTurnovers(*sums, c, width), width);
    // For this one customer number the closings are also written into the chart. The inner loop
    // repeats the whole store while the handler returns true; on false the turnovers are shown
    // without another try, and with no handler the error is thrown out of the loop.
    if (qmain == kCustomerIvb) {
      for (;;) {
        const db::CommitResult r = storeTurnoverClosings(rozvrh, qpraso);
        if (r.ok) break;
        const db::DbError e(r.error, rozvrh.fileName(), r.message, r.sysErrno);
        if (!host.errorAction) throw e;
        // The handler has overwritten or taken back the changes, or asks to try again.
        if (!host.errorAction(e, "rozvrh", false)) break;
      }
    }
    // Narrowed only after the closings are stored, so that the store works on the table as it was
    // written. goTop follows, to start on the first line of what is shown.
    if (onlyLinesWithTurnover(c, qmain)) showOnlyLinesWithTurnover(qpraso);
    qpraso.goTop();
    s.data().select("qpraso");
    // Still set from the form; cleared so that only the result screen can ask for another pass.
    v.set("opakvyber", false);
    {
      eivyukm1 screen(s, host);
      host.open(screen);
    }
    // The screen's grid refers to this table, so it is closed only after the block above has
    // destroyed the screen. The check allows for a table that was closed in the meantime.
    if (s.data().isOpen("qpraso")) s.data().close("qpraso");
    if (!v.logical("opakvyber")) break;
  }
  return QDialog::Accepted;
}

}  // namespace obr::outputs::ui
