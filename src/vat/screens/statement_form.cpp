/*
 * Shows the VAT control statement built from the current return in `dph`: its header for editing,
 * a comparison of the statement with the return, and the seven sections to print or export. The
 * constructor builds the pages from the constant tables below, and init then marks the kind of
 * statement and fills in the compared amounts and the period. Saving and filing both start from
 * the chosen option, whose number counts the entries of kStatementKinds from 1. Printing and
 * exporting select a section's table for the time they need it and then select `dph` again, on
 * which the form otherwise stands.
 */
#include "vat/screens/statement_form.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "runtime/dialogs.h"
#include "runtime/export.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "vat/screens/filing_dialogs.h"
#include "vat/statement_form.h"
#include "vat/statement_reports.h"

namespace obr::vat::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// One line of the header page. `group` must not be null, because buildHeader() looks at its first
// character; a line without a heading has "".
struct HeaderField {
  const char* caption;
  const char* field;
  const char* group;  // the group caption before it, or empty
};

// The order here is the order on the page, and a heading stands with the first field of its group.
// Go by the pairing and not by the field's name: the house number is kept in `fax` and the CZ-NACE
// code in `statist1`.
const HeaderField kHeader[] = {
    {"Číslo Fin.úřadu (3místné) / Spec. fin.úřadu (číslo 13)", "finurad", ""},
    {"Územní pracoviště (4místné číslo)", "pracoviste", ""},
    {"DIČ (včetně země)", "dic", ""},
    {"Rodné číslo nebo IČ", "ico", ""},
    {"Název právnické osoby", "obchjmeno", "Právnická osoba:"},
    {"Jméno", "jmeno", "Fyzická osoba:"},
    {"Příjmení", "prijmeni", ""},
    {"Titul", "titul", ""},
    {"obec", "obec", "Sídlo právnické osoby nebo trvalé bydliště fyzické osoby:"},
    {"ulice ( nebo část obce )", "ulice", ""},
    {"číslo popisné / orientační", "fax", ""},
    {"PSČ", "psc", ""},
    {"stát", "jstat", ""},
    {"telefon", "telef", ""},
    {"e-mail", "email", ""},
    {"Identifikátor datové schránky", "iddats", ""},
    {"Hlavní ekonomická činnost dle číselníku CZ-NACE (číselný kód až 6 znaků)", "statist1", ""},
};

// One section of the statement. The alias does most of the work: `kha1` names the label and both
// buttons (cmdTisk_kha1, cmdExport_kha1), is the key in sectionButtons_, and picks the table and,
// in capitals, the report.
struct SectionRow {
  const char* description;
  const char* table;  // alias
  const char* tip;
};

const SectionRow kSectionRows[] = {
    {"A.1. - Uskutečněná zdanitelná plnění v režimu PDP, u kterých je povinen přiznat daň  příjemce plnění podle "
     "§92a",
     "kha1", "A1"},
    {"A.2. - Přijatá zdanitelná plnění, u kterých je povinen přiznat daň příjemce dle §108 odst.1 písm.b) a c) (§24, "
     "§25)",
     "kha2", "A2"},
    {"A.4. - Uskutečněná zdanitelná plnění a přijaté úplaty s povinností přiznat daň dle §108 odst.1 písm. a) s "
     "hodnotou nad 10.000,-Kč včetně daně a všechny provedené opravy podle §44 bez ohledu na limit",
     "kha4", "A4"},
    {"A.5. - Ostatní uskutečněná zdanitelná plnění a přijaté úplaty s povinností přiznat daň dle §108 odst.1 písm. a) "
     "s hodnotou do 10.000,-Kč včetně daně nebo plnění, u nichž nevznikla povinnost vystavit daňový doklad",
     "kha5", "A5"},
    {"B.1. - Přijatá zdanitelná plnění v režimu PDP,  u kterých je povinen přiznat daň příjemce podle §92a", "khb1",
     "B1"},
    {"B.2. - Přijatá zdanitelná plnění a poskytnuté úplaty, u kterých příjemce uplatňuje nárok na odpočet daně dle "
     "§73 odst.1 písm.a) s hodnotou nad 10.000,-Kč včetně daně a všechny přijaté opravy podle §44 bez ohledu na limit",
     "khb2", "B2"},
    {"B.3. - Přijatá zdanitelná plnění a poskytnuté úplaty, u kterých příjemce uplatňuje nárok na odpočet daně dle "
     "§73 odst. 1 písm. a) s hodnotou do 10.000,-Kč včetně daně",
     "khb3", "B3"},
};

}  // namespace

// Needs the return open as `dph` and the shared values of the statement ready, because the pages
// bind to the one and read the other while they are built.
dph16kh::dph16kh(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "dph16kh", parent) {
  auto* layout = new QVBoxLayout(this);
  pages_ = new zalozky(this, "Zalozky");
  layout->addWidget(pages_);
  buildHeader(pages_->addPage("Page1", QStringLiteral("Kontrolní hlášení - záhlaví")));
  buildComparison(pages_->addPage("Page2", QStringLiteral("Kontrolní hlášení - sumář")));
  buildSections(pages_->addPage("Page3", QStringLiteral("Kontrolní hlášení - detaily")));

  auto* buttons = new QHBoxLayout;
  auto* navrat = new button(this, "cmdNavrat", QStringLiteral("&Návrat"));
  navrat->setProperty(kCancelProperty, true);
  connect(navrat, &QPushButton::clicked, this, [this] { back(); });
  auto* odeslat = new button(this, "cmdOdeslat", QStringLiteral("Odeslání hlášení"));
  odeslat->setToolTip(QStringLiteral("Odeslání hlášení pomocí xml souboru"));
  connect(odeslat, &QPushButton::clicked, this, [this] { file(); });
  buttons->addWidget(navrat);
  buttons->addWidget(odeslat);
  // Kept on the form, never shown.
  for (auto [name, caption] : {std::pair{"cmdSablona", "Zápis do šablony"}, std::pair{"cmdTiskVypisu", "Tisk výpisu"}}) {
    // Neither button is connected to anything; they can be reached through buttonNamed() by these
    // names.
    auto* b = new button(this, name, QString::fromUtf8(caption));
    b->setVisible(false);
    b->setEnabled(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  // Connected after the pages exist: adding the first tab already reports a page change, and
  // periodLabel_ and period_ are null until buildHeader() has run. Index 0 is the header page
  // added first.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 0) showPeriod();
    refreshForm();
  });
}

// Builds the header from kHeader, one bound field for each entry, and enters the fields in fields_
// under their table names. Below the data-entry right the options are disabled and the fields
// read-only.
void dph16kh::buildHeader(QWidget* page) {
  db::Table& dph = session().data().get("dph");
  const bool mayEdit = session().right() >= 2;
  auto* v = new QVBoxLayout(page);
  v->addWidget(new textbold(page, "lblNadpis", QStringLiteral("KONTROLNÍ HLÁŠENÍ")));
  v->addWidget(new obr::ui::text(page, "lblZakon", QStringLiteral("podle § 101c zákona č. 235/2004 Sb., o DPH")));
  QStringList captions;
  // The captions go in the order of kStatementKinds, which file() counts on when it turns the
  // option back into a kind.
  for (const StatementKindInfo& k : kStatementKinds) captions << QString::fromUtf8(k.caption);
  kinds_ = new oboptions(page, "opgDruh", captions);
  kinds_->setEnabled(mayEdit);
  v->addWidget(kinds_);
  auto* red = new obr::ui::text(page, "lblFinurad",
                                QStringLiteral("Uveďte číslo fin.úřadu !           (např.: 452 pro Středočeský kraj)"));
  red->setStyleSheet(QStringLiteral("color: red"));
  v->addWidget(red);
  v->addWidget(new obr::ui::text(
      page, "lblPozn",
      QStringLiteral("Alespoň jedna z položek e-mail nebo Identifikátor datové schránky musí být vyplněna")));
  auto* grid = new QGridLayout;
  int row = 0;
  for (const HeaderField& h : kHeader) {
    if (*h.group) {
      // The name takes the row before the row moves on.
      auto* group = new textbold(page, QStringLiteral("lblSkupina%1").arg(row), QString::fromUtf8(h.group));
      grid->addWidget(group, row++, 0, 1, 2);
    }
    auto* label = new obr::ui::text(page, QStringLiteral("lbl_%1").arg(h.field), QString::fromUtf8(h.caption));
    label->setWordWrap(true);
    auto* g = new get(page, QStringLiteral("txt_%1").arg(h.field));
    g->bind(bindField(dph, h.field));
    g->setReadOnly(!mayEdit);
    fields_[h.field] = g;
    grid->addWidget(label, row, 0);
    grid->addWidget(g, row++, 1);
  }
  // Label and number are both set by showPeriod(), since they depend on the processed dates and
  // not on a field of the return.
  periodLabel_ = new obr::ui::text(page, "lblObdobi", QStringLiteral("období"));
  period_ = new saybily(page, "txtObdobi");
  grid->addWidget(periodLabel_, row, 0);
  grid->addWidget(period_, row++, 1);
  grid->addWidget(new obr::ui::text(page, "lblRok", QStringLiteral("rok")), row, 0);
  // The year is for display, whatever the user's right; it is entered in fields_ too, so
  // field("rok") finds it.
  auto* rok = new saybily(page, "txt_rok");
  rok->bind(bindField(dph, "rok"));
  fields_["rok"] = rok;
  grid->addWidget(rok, row++, 1);
  v->addLayout(grid);
}

// Lays out the comparison with empty cells. statementComparison is called here for the captions;
// init() calls it again for the amounts.
void dph16kh::buildComparison(QWidget* page) {
  auto* v = new QVBoxLayout(page);
  v->addWidget(new textbold(page, "lblPorovnani", QStringLiteral("Porovnání Kontrolního hlášení a Přiznání DPH")));
  auto* grid = new QGridLayout;
  grid->addWidget(new textbold(page, "lblKh", QStringLiteral("Kontrolní hlášení (věta C)")), 0, 1);
  grid->addWidget(new textbold(page, "lblDph", QStringLiteral("Přiznání DPH")), 0, 2);
  const auto rows = statementComparison(session().values(), session().data().get("dph"));
  // init() fills the same eight rows, so the two loops and the comparison have to change together.
  for (int r = 0; r < 8; ++r) {
    grid->addWidget(new obr::ui::text(page, QStringLiteral("lblRadek%1").arg(r), QString::fromUtf8(rows[r].caption)),
                    r + 1, 0);
    for (int c = 0; c < 2; ++c) {
      compared_[r][c] = new QLabel(page);
      // Row and column are joined in the name, both from 0: txtPorovnani31 is the fourth row in
      // the return's column. In the grid they move by one, because row 0 holds the headings and
      // column 0 the captions.
      compared_[r][c]->setObjectName(QStringLiteral("txtPorovnani%1%2").arg(r).arg(c));
      compared_[r][c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid->addWidget(compared_[r][c], r + 1, c + 1);
    }
  }
  v->addLayout(grid);
  v->addStretch();
}

void dph16kh::buildSections(QWidget* page) {
  auto* v = new QVBoxLayout(page);
  v->addWidget(new textbold(page, "lblData", QStringLiteral("Data připravená k odeslání")));
  v->addWidget(new obr::ui::text(
      page, "lblOpravy",
      QStringLiteral(" (slouží pro kontrolu, případné opravy provádějte přímo v evidenci dokladů)")));
  auto* grid = new QGridLayout;
  grid->addWidget(new textbold(page, "lblTisk", QStringLiteral("Tisk")), 0, 1);
  grid->addWidget(new textbold(page, "lblExport", QStringLiteral("Export do XLS/TXT")), 0, 2);
  int row = 1;
  for (const SectionRow& s : kSectionRows) {
    auto* label = new obr::ui::text(page, QStringLiteral("lbl_%1").arg(s.table), QString::fromUtf8(s.description));
    label->setWordWrap(true);
    // The click handlers run long after this loop, so they capture a copy of the alias.
    const std::string table = s.table;
    auto* tisk = new button(page, QStringLiteral("cmdTisk_%1").arg(s.table), QStringLiteral("Tisk"));
    // The report's name is worked out at the click: `kha1` becomes KHA1 for sectionReport.
    connect(tisk, &QPushButton::clicked, this,
            [this, table] { printSection(table, sectionReport(text::upper(table))); });
    auto* exp = new buttonexport(session(), page, QStringLiteral("cmdExport_%1").arg(s.table));
    exp->setToolTip(QString::fromUtf8(s.tip));
    exp->setAction([this, table] { exportSection(table); });
    // The print button comes first and the export button second; printButton() and exportButton()
    // rely on that order.
    sectionButtons_[table] = {tisk, exp};
    grid->addWidget(label, row, 0);
    grid->addWidget(tisk, row, 1);
    grid->addWidget(exp, row++, 2);
  }
  // The descriptions get all the spare width, so the long ones wrap into fewer lines.
  grid->setColumnStretch(0, 1);
  v->addLayout(grid);
  v->addStretch();
}

// Null for a name that is not on the header page; the two button lookups below answer an unknown
// table in the same way.
obr::ui::get* dph16kh::field(const std::string& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

QPushButton* dph16kh::buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

QPushButton* dph16kh::printButton(const std::string& table) const {
  auto it = sectionButtons_.find(table);
  return it == sectionButtons_.end() ? nullptr : it->second.first;
}

QPushButton* dph16kh::exportButton(const std::string& table) const {
  auto it = sectionButtons_.find(table);
  return it == sectionButtons_.end() ? nullptr : it->second.second;
}

// Selects `dph` first, since the form works on it, and then sets what depends on its current
// record.
void dph16kh::init() {
  SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("Kontrolní hlášení ") + q(v.text("qfirma")) + " " + q(v.text("qqrok")));
  session().data().select("dph");
  db::Table& dph = session().data().get("dph");
  // No option for a return saved under a name of the user's own.
  const int option = statementOption(dph.text("ucel"));
  if (option > 0) {
    kinds_->setValue(option);
  } else if (QAbstractButton* chosen = kinds_->option(kinds_->value())) {
    QButtonGroup* group = chosen->group();
    // An exclusive button group does not let its checked button be unchecked, so exclusivity is
    // lifted for that one step and then set again.
    group->setExclusive(false);
    chosen->setChecked(false);
    group->setExclusive(true);
  }
  // Taken once, when the screen opens.
  const auto rows = statementComparison(v, dph);
  for (int r = 0; r < 8; ++r) {
    // Column 0 is the control statement and column 1 the return, as in the headings of the page.
    compared_[r][0]->setText(q(rows[r].statement.format(2, true)));
    compared_[r][1]->setText(q(rows[r].ret.format(2, true)));
  }
  showPeriod();
  refreshForm();
}

// Called at opening and on each return to the header page; label and number come from the same
// StatementPeriod, so they cannot disagree.
void dph16kh::showPeriod() {
  const SharedValues& v = session().values();
  const StatementPeriod p = statementPeriod(v.date("datod"), v.date("datdo"));
  periodLabel_->setText(q(p.label));
  period_->setText(q(p.number));
}

void dph16kh::commitTyped() {
  // What the user typed into a field that still has the focus counts.
  if (auto* g = qobject_cast<get*>(focusWidget()); g && g->isModified()) emit g->editingFinished();
}

// Takes over the typed text before saving. Unlike file(), it asks for no choice of kind: the
// option goes to saveStatement as it is, 0 included.
void dph16kh::back() {
  commitTyped();
  const int option = kinds_->value();
  saveStatement(session(), option);
  session().data().select("dph");
  refreshForm();
  release(QDialog::Accepted);
}

// Writes the filing for the chosen kind and leaves the form open.
void dph16kh::file() {
  commitTyped();
  const int option = kinds_->value();
  // Without a choice there is no kind to file, and the index below would be -1; the user gets a
  // message and the form stays as it was.
  if (option == 0) {
    zprava(session(), kChooseStatementKind, true);
    return;
  }
  // Options count from 1 and the array from 0: option 2 is kStatementKinds[1].
  writeControlStatementFiling(session(), kStatementKinds[option - 1].kind);
  session().data().select("dph");
  refreshForm();
}

// Prints one section from its first row. The report's name goes into qnazreport and the section's
// table is selected before the dialog is created.
void dph16kh::printSection(const std::string& table, const std::string& report) {
  Session& s = session();
  data::firmTable(s, table).goTop();
  s.values().set("qnazreport", report);
  s.data().select(table);
  {
    // The block ends the dialog's life before the selection goes back to `dph`.
    tiskset dialog(s, host());
    host().open(dialog);
  }
  s.data().select("dph");
  refreshForm();
}

// Exports one section; the export works on whichever table is selected, so the section has to be
// selected first.
void dph16kh::exportSection(const std::string& table) {
  Session& s = session();
  // The returned table is not needed here; the call comes first so that the alias is open when it
  // is selected.
  data::firmTable(s, table);
  s.data().select(table);
  exportSelectedTable(s);
  s.data().select("dph");
  refreshForm();
}

// The form lives for the length of this call, and the result is what release() was given, for
// example Accepted after "Návrat".
int open_dph16kh(Session& s, ScreenHost& host) {
  dph16kh form(s, host);
  return host.open(form);
}

}  // namespace obr::vat::ui
