/*
 * Builds two forms that work through the session instead of through arguments. The selection
 * dialog leaves its choices in shared values; the statement form takes its period from there and
 * its contents from `dph`, `dphevd` and `dphevd_e`. Constructors create the widgets and bindings,
 * and init sets the titles, defaults and period. The statement form fetches its tables while it is
 * being built, so they have to be available before that. Edits go through store, while showRows
 * restricts the rows and computes their sum, both on a visit to the rows page and before printing.
 */
#include "earlier/vat/screens/reverse_charge_screens.h"

#include <QAbstractItemModel>
#include <QGridLayout>
#include <QVBoxLayout>

#include "earlier/vat/reverse_charge_statement.h"
#include "earlier/vat/statement_report.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::earlier::vat::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A changed row of a shared table stored at once; a failure is shown and
// the change given up.
void store(Session& s, db::Table& t) {
  // An unbuffered table holds nothing back for a commit, and an unchanged one needs none.
  if (!t.buffered() || !t.hasChanges()) return;
  const db::CommitResult r = t.commit();
  if (r) return;
  // The revert comes before the message, so the refused change is no longer pending while the user
  // reads it.
  t.revert();
  zprava(s, "Není možné uložit soubor " + text::upper(t.alias()) + ", " + r.message, true);
}

}  // namespace

// ---- dphevd -----------------------------------------------------------------

dphevd::dphevd(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "dphevd", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new obr::ui::text(this, "lblUfo", QStringLiteral("Číslo fin.úřadu")));
  office_ = new get(this, "txtUfo");
  // The field is bound straight to the shared value, which is why the OK action sets only the two
  // option values.
  office_->bind(bindValue(session.values(), "qufo"));
  row->addWidget(office_);
  layout->addLayout(row);
  person_ = new oboptions(this, "opgOsoba", {QStringLiteral("Právnická osoba"), QStringLiteral("Fyzická osoba")});
  side_ = new oboptions(this, "opgTyp", {QStringLiteral("Odběratel"), QStringLiteral("Dodavatel")});
  layout->addWidget(person_);
  layout->addWidget(side_);
  ok_ = new buttonok(session, this, "cmdOK");
  ok_->setAction([this] {
    // OK can be triggered before the field has reported the end of editing. The signal is sent by
    // hand so that its listeners get the typed number before the form closes.
    if (office_->isModified()) emit office_->editingFinished();
    SharedValues& v = this->session().values();
    // Options count from 1 in the order of the captions given above: 1 is Právnická osoba and
    // gives "P", the other gives "F". Changing the order of the captions means changing these
    // tests too.
    v.set("qtypds", std::string(person_->value() == 1 ? "P" : "F"));
    v.set("qtypv", std::string(side_->value() == 1 ? "O" : "D"));
    release(QDialog::Accepted);
  });
  layout->addWidget(ok_);
}

void dphevd::init() {
  const SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(std::string(text::trim(v.text("qfirma")))) + " " +
                 q(v.text("qqrok")));
  office_->setToolTip(QStringLiteral("Číslo finančního úřadu najdete na stránkách finanční správy: ") +
                      q(std::string(text::trim(v.text(kOfficesSetting)))));
  // Both choices start at the first option each time the form is initialised; what `qtypds` and
  // `qtypv` held before is not read back.
  person_->setValue(1);
  side_->setValue(1);
  refreshForm();
}

// ---- dphevdti ---------------------------------------------------------------

dphevdti::dphevdti(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "dphevdti", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  pages_ = new zalozky(this, "Zalozky");
  layout->addWidget(pages_);
  buildHeader(pages_->addPage("Page1", QStringLiteral("Kontrolní hlášení - záhlaví")));
  buildRows(pages_->addPage("Page2", QStringLiteral("Kontrolní hlášení - sumář")));
  // The third page has no caption and is disabled at once, so the user can reach only indexes 0
  // and 1.
  pages_->setTabEnabled(pages_->indexOf(pages_->addPage("Page3", QString())), false);

  auto* buttons = new QHBoxLayout;
  auto* navrat = new button(this, "cmdNavrat", QStringLiteral("Návrat"));
  navrat->setProperty(kCancelProperty, true);
  // Leaving ends as Accepted because edits are stored while they are made, and there is nothing
  // left to confirm or undo.
  connect(navrat, &QPushButton::clicked, this, [this] { release(QDialog::Accepted); });
  auto* tisk = new button(this, "cmdTiskVypisu", QStringLiteral("Tisk výpisu"));
  connect(tisk, &QPushButton::clicked, this, [this] { print(); });
  auto* odeslat = new button(this, "cmdOdeslat", QStringLiteral("Odeslání hlášení"));
  odeslat->setToolTip(QStringLiteral("Odeslání hlášení pomocí xml souboru"));
  connect(odeslat, &QPushButton::clicked, this, [this] {
    writeStatementFiling(this->session());
    refreshForm();
  });
  for (QPushButton* b : std::initializer_list<QPushButton*>{navrat, tisk, odeslat}) buttons->addWidget(b);
  layout->addLayout(buttons);
  // Connected only after the pages exist, because QTabWidget already signals a change when it
  // receives its first page. Index 1 is the rows page, whose rows and sum are worked out anew on
  // each visit; the refresh comes after that so it can show the new sum.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 1) showRows();
    refreshForm();
  });
}

void dphevdti::buildHeader(QWidget* page) {
  db::Table& dph = session().data().get("dph");
  auto* v = new QVBoxLayout(page);
  v->addWidget(new textbold(page, "lblNadpis", QStringLiteral("KONTROLNÍ HLÁŠENÍ")));
  v->addWidget(
      new obr::ui::text(page, "lblZakon", QStringLiteral("podle § 92 zákona č. 235/2004 Sb., o dani z přidané hodnoty")));
  auto* grid = new QGridLayout;
  int row = 0;
  // Adds one read-only line and moves `row` on; a group heading takes a grid row of its own first.
  // The office has row 0 and "dic" row 1, so the heading "Právnická osoba:" lands on row 2,
  // "obchjmeno" on 3, the next heading on 4 and "prijmeni" on 5. The row number also keeps the
  // headings' object names distinct.
  auto shown = [&](const char* caption, const char* field, const char* group = nullptr) {
    if (group) {
      grid->addWidget(new textbold(page, QStringLiteral("lblSkupina%1").arg(row), QString::fromUtf8(group)), row, 0);
      ++row;
    }
    grid->addWidget(new obr::ui::text(page, QStringLiteral("lbl_%1").arg(field), QString::fromUtf8(caption)), row, 0);
    auto* say = new saybily(page, QStringLiteral("txt_%1").arg(field));
    say->bind(bindField(dph, field));
    grid->addWidget(say, row++, 1);
  };
  grid->addWidget(new obr::ui::text(page, "lbl_finurad", QStringLiteral("Finančnímu úřadu v, ve, pro")), row, 0);
  office_ = new get(page, "txt_finurad");
  office_->bind(bindField(dph, "finurad"));
  // Qt calls slots in the order they were connected. Connecting store after bind means that a
  // value the binding writes on this same signal is in the table before the commit.
  connect(office_, &get::editingFinished, this, [this] { store(session(), session().data().get("dph")); });
  grid->addWidget(office_, row++, 1);
  shown("Daňové identifikační číslo", "dic");
  shown("Název právnické osoby", "obchjmeno", "Právnická osoba:");
  shown("Příjmení", "prijmeni", "Fyzická osoba:");
  shown("Jméno", "jmeno");
  shown("rok", "rok");
  // Caption and value both stay empty here, since they depend on the period; init fills them
  // together from statementPeriod.
  periodLabel_ = new obr::ui::text(page, "lblObdobi");
  period_ = new saybily(page, "txtObdobi");
  grid->addWidget(periodLabel_, row, 0);
  grid->addWidget(period_, row++, 1);
  v->addLayout(grid);
  auto* red = new obr::ui::text(page, "lblUfo", QStringLiteral("Uveďte na začátku číslo fin.úřadu ! (např.: 452 Středočeský kraj)"));
  red->setStyleSheet(QStringLiteral("color: red"));
  v->addWidget(red);
  v->addStretch();
}

void dphevdti::buildRows(QWidget* page) {
  db::Table& rows = session().data().get("dphevd_e");
  auto* v = new QVBoxLayout(page);
  grid_ = new obgridw(rows, page, "grdRadky");
  // Captions and field names in display order. The printed list has its own table of the same
  // fields, so a change here does not reach the print.
  const std::pair<const char*, const char*> columns[] = {
      {"Č.řadku", "radek"},       {"DUZP", "d_uskut_pl"}, {"DIČ", "dic_dod"},          {"Kód plnění", "kod_predpl"},
      {"Rozsah plnění", "roz_pl"}, {"MJ", "roz_pl_j"},    {"Základ daně", "zakl_dane"}};
  for (const auto& [caption, field] : columns) grid_->addColumn(QString::fromUtf8(caption), field);
  // What is typed into a row is stored at once.
  connect(grid_->model(), &QAbstractItemModel::dataChanged, this,
          [this] { store(session(), session().data().get("dphevd_e")); });
  v->addWidget(grid_);
  auto* sum = new QHBoxLayout;
  sum->addStretch();
  total_ = new saybily(page, "txtCelkem");
  SharedValues& values = session().values();
  // The binding has a getter but no setter, so the total is for display only. It reads `qcelkemzd`
  // at each call and rounds it to whole units, 1234.56 showing as 1235, while the shared value
  // keeps its decimals. The getter holds a reference to the session's values, which must outlive
  // the widget.
  total_->bind(Binding{[&values] { return db::Value(values.number("qcelkemzd").round(0).format(0, true)); }, {}});
  sum->addWidget(total_);
  v->addLayout(sum);
}

// Searches all descendants by object name and returns null when no push button matches.
QPushButton* dphevdti::buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

void dphevdti::init() {
  Session& s = session();
  const SharedValues& v = s.values();
  setWindowTitle(QStringLiteral("Kontrolní hlášení ") + q(v.text("qfirma")) + " " + q(v.text("qqrok")));
  // The period is read once, at initialisation; later changes of `datod` or `datdo` do not alter
  // the header page.
  const StatementPeriod p = statementPeriod(v.date("datod"), v.date("datdo"));
  periodLabel_->setText(q(p.label));
  period_->setText(q(p.value));
  refreshForm();
}

// One call does two jobs: it restricts `dphevd_e` to the key of the header and returns the sum for
// `qcelkemzd`. The key comes from the current row of `dphevd`, so that table must stand on the
// wanted header.
void dphevdti::showRows() {
  Session& s = session();
  s.values().set("qcelkemzd", restrictStatementRows(s.data().get("dphevd_e"), statementKey(s.data().get("dphevd"))));
}

void dphevdti::print() {
  Session& s = session();
  // Printing can be started from the header page before the rows page was ever visited, so the
  // restriction and the sum are made here as well.
  showRows();
  // The print dialog receives only the session and the host. The selected table and the report
  // name therefore have to be in place before it opens.
  s.data().select("dphevd_e");
  s.values().set("qnazreport", kStatementReport);
  {
    tiskset dialog(s, host());
    host().open(dialog);
  }
  refreshForm();
}

// The form lives on the stack and is destroyed after the host has returned its result; the choices
// outlast it in the shared values.
int open_dphevd(Session& s, ScreenHost& host) {
  dphevd d(s, host);
  return host.open(d);
}

int open_dphevdti(Session& s, ScreenHost& host) {
  dphevdti f(s, host);
  return host.open(f);
}

}  // namespace obr::earlier::vat::ui
