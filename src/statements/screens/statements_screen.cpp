/*
 * Runs one statements screen in two layouts, with three tabbed grids over two working tables and
 * buttons to fill, empty, save and print them. Moving the cursor drives the sums: entered() notes
 * a cell's amount, left() passes the cell to leaveCell(), and compare() then renews the four
 * comparison amounts and their colours. Most commands settle the current cell, note a Place, do
 * their work and end in restore(), because they can move the tables' filter, selection and record.
 * busy_ mutes the cursor handlers while code moves the cursor itself. The working tables must be
 * open before the screen is constructed.
 */
#include "statements/screens/statements_screen.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QItemSelectionModel>

#include "runtime/dialogs.h"
#include "runtime/paths.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "statements/screens/period_folder.h"
#include "statements/screens/statement_files.h"
#include "statements/statement_commands.h"
#include "statements/statement_fill.h"
#include "statements/statement_reports.h"
#include "statements/working_tables.h"

namespace obr::statements::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

const QColor kSumLine(255, 196, 196);
const QString kComparisonTip = QStringLiteral("šedá - vpořádku, červená - rozdíl");

QColor colourOf(Session& s, const char* name, QColor fallback) {
  const Decimal n = s.values().number(name);
  // Colours are stored as R + G × 256 + B × 65536.
  if (!s.values().exists(name) || n == Decimal(0)) return fallback;
  const long long v = n.toInt64().value_or(0);
  // The lowest byte is red, so 12895487 (255 + 196 × 256 + 196 × 65536) gives red 255, green 196
  // and blue 196. Because 0 counts as unset above, a stored black yields the fallback.
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The style sheet does the painting; the property keeps the same colour as a QColor, so it can be
// read back without parsing the style text. The rule has no selector, so it reaches the widget's
// children as well.
void paint(QWidget* w, const QColor& c) {
  w->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
  w->setProperty("background", c);
}

// A column's position in its list is its grid column number. cellAt(), columnOf() and showPage()
// count on the amounts standing at 3, 4 and 6, so a column inserted before them would make those
// methods point at the wrong field.
struct Col {
  const char* heading;
  const char* field;  // "" bound to no field: shown empty
  bool editable;
  bool coloured;  // a sum line's colour
};

const std::vector<Col>& olderColumnsOf(Page page) {
  static const std::vector<Col> assets = {
      {"Označení", "oznac", false, true},     {"AKTIVA", "text", false, true},
      {"Č.řádku", "cradku", false, true},     {"Brutto", "brutto", true, true},
      {"Korekce", "korekce", true, true},     {"Netto", "netto", false, true},
      {"Minulé netto", "mnetto", true, true}, {"Kumulace", "text4", true, false},
      {"Učty brutto", "tbrutto", true, false}, {"Učty korekce", "tkorekce", true, false},
      {"Text2", "", false, false},            {"Text3", "", false, false},
      {"Tbrutto", "", false, false},          {"Tkorekce", "", false, false},
      {"Součet", "", false, false}};
  // Liabilities have no correction, so netto is typed directly at column 3, while on the assets
  // page column 3 is brutto and netto is a read-only column 5. The previous period therefore sits
  // at 4 here and at 6 there.
  static const std::vector<Col> liabilities = {
      {"Označení", "oznac", false, true},      {"PASIVA", "text", false, true},
      {"Č.rádku", "cradku", false, true},      {"Běžné", "netto", true, true},
      {"Minulé", "mnetto", true, true},        {"Kumulace", "text4", true, false},
      {"Učty brutto", "tbrutto", true, false}, {"Učty korekce", "tkorekce", true, false},
      {"Text2", "", false, false},             {"Text3", "", false, false},
      {"Sumrad", "", false, false},            {"Tnetto", "", false, false},
      {"Součet", "", false, false},            {"Tbrutto", "", false, false}};
  static const std::vector<Col> profitLoss = {
      {"Označení", "oznac", false, true},         {"ZISK A ZTRÁTA", "text", false, true},
      {"číslo ř.", "cradku", false, true},        {"Sledované období", "sledo", true, true},
      {"Minulé období", "minul", true, true},     {"kumulace", "text4", true, false},
      {"Učty sledo/minu", "tsledo", true, false}, {"Text2", "text2", false, false},
      {"součet", "", false, false}};
  return page == Page::Assets ? assets : page == Page::Liabilities ? liabilities : profitLoss;
}

// Both layouts begin with the same fields: the first seven on the assets page and the first five
// on the other two. That is why cellAt() needs no layout argument. Past that point they differ;
// text4, for instance, can be edited in the older layout and is read-only in this one.
const std::vector<Col>& columnsOf(Page page, SumLayout layout) {
  if (layout == SumLayout::Older) return olderColumnsOf(page);
  static const std::vector<Col> assets = {
      {"Označení", "oznac", false, true},       {"AKTIVA - text", "text", false, true},
      {"řádek", "cradku", false, true},         {"Brutto (běžné)", "brutto", true, true},
      {"Korekce", "korekce", true, true},       {"Netto (běžné)", "netto", false, true},
      {"Netto (minulé)", "mnetto", true, true}, {"Účty zahrnuté do řádku (možno zde změnit) - Brutto", "tbrutto", true, false},
      {"Korekce", "tkorekce", true, false},     {"Čísla sečtených řádků", "text4", false, false},
      {"Pokračování textu", "text2", false, false}};
  static const std::vector<Col> liabilities = {
      {"Označení", "oznac", false, true},     {"PASIVA", "text", false, true},
      {"řádek", "cradku", false, true},       {"Běžné období", "netto", true, true},
      {"Minulé období", "mnetto", true, true}, {"Účty zahrnuté do řádku (možno zde změnit)", "tbrutto", true, false},
      {"Čísla sečtených řádků", "text4", false, false}, {"Delší text", "text2", false, false}};
  static const std::vector<Col> profitLoss = {
      {"Označení", "oznac", false, true},     {"ZISK A ZTRÁTA", "text", false, true},
      {"řádek", "cradku", false, true},       {"Běžné období", "sledo", true, true},
      {"Minulé období", "minul", true, true}, {"Účty zahrnuté do řádku (možno zde změnit)", "tsledo", true, false},
      {"Čísla sečtených řádků", "text4", false, false}, {"delší text", "text2", false, false}};
  return page == Page::Assets ? assets : page == Page::Liabilities ? liabilities : profitLoss;
}

// Both balance-sheet pages share one table, and with it one filter, one selection and one current
// record. narrow() decides which side is listed, so it has to run again whenever the page shown
// changes or a command has disturbed the filter.
const char* aliasOf(Page page) { return page == Page::ProfitLoss ? kProfitAndLossAlias : kBalanceSheetAlias; }

}  // namespace

// ---- the screen -------------------------------------------------------------------

E17VYKAZ::E17VYKAZ(Session& session, ScreenHost& host, QWidget* parent)
    : E17VYKAZ(session, host, SumLayout::Current, parent) {}

EIVYKAZM::EIVYKAZM(Session& session, ScreenHost& host, QWidget* parent)
    : E17VYKAZ(session, host, SumLayout::Older, parent) {}

// Builds the widgets for either layout; init() later supplies the values, the colours and the
// first page. The grids take both statement tables from the session while the pages are built, so
// a caller has to open the working tables first.
E17VYKAZ::E17VYKAZ(Session& session, ScreenHost& host, SumLayout lines, QWidget* parent)
    : formular(session, host, lines == SumLayout::Older ? "EIVYKAZM" : "E17VYKAZ", parent), layout_(lines) {
  setAskOnRelease(false);
  const bool older = lines == SumLayout::Older;
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  layout->addLayout(top);
  top->addWidget(new obr::ui::text(this, "lblNazev", QStringLiteral("Název formuláře")), 0, 0);
  auto* name = new saybily(this, "txtNazev");
  name->bind(bindValue(v, "qmucel"));
  top->addWidget(name, 0, 1);
  top->addWidget(new obr::ui::text(this, "lblDatum", QStringLiteral("K  datumu")), 1, 0);
  auto* until = new saybily(this, "txtDatdo");
  until->bind(bindValue(v, "datdo"));
  top->addWidget(until, 1, 1);
  date_ = new get(this, "txtQdatum");
  date_->bind(bindValue(v, "qdatum"));
  top->addWidget(date_, 1, 2);
  // A newly stored date becomes the end of the period at once: it is copied into datdo, and
  // refreshForm() brings the change into the txtDatdo field beside it.
  connect(date_, &get::stored, this, [this] {
    // The constructor's parameter named session hides the inherited method, so the lambda has to
    // reach the method through this.
    this->session().values().set("datdo", this->session().values().get("qdatum"));
    refreshForm();
  });
  top->addWidget(new obr::ui::text(this, "lblSledovane", QStringLiteral("Sledované období")), 0, 3);
  top->addWidget(new obr::ui::text(this, "lblMinule", QStringLiteral("Minulé období")), 0, 5);
  const char* values[] = {"netto1", "sledo1", "mnetto1", "minul1"};
  const char* captions[] = {older ? "Řádek 84 výkazu pasiv" : "Řádek 99 výkazu pasiv",
                            older ? "Řádek 60 výkazu zisku" : "Řádek 55 výkazu zisku"};
  // The order is current balance sheet, current profit, previous balance sheet, previous profit.
  // The remainder i % 2 gives the row and the caption, i / 2 the period: i = 3 (minul1) lands in
  // row 2 with its label in column 5 and its field in column 6. colourComparison() depends on the
  // same order.
  for (int i = 0; i < 4; ++i) {
    auto* f = new saybily(this, QStringLiteral("txt%1").arg(QString::fromLatin1(values[i])));
    f->bind(bindValue(v, values[i]));
    f->setToolTip(kComparisonTip);
    comparison_[static_cast<std::size_t>(i)] = f;
    top->addWidget(new obr::ui::text(this, QStringLiteral("lbl%1").arg(i), QString::fromUtf8(captions[i % 2])), 1 + i % 2,
                   3 + (i / 2) * 2);
    top->addWidget(f, 1 + i % 2, 4 + (i / 2) * 2);
  }
  return_ = new tlacitko(this, "cmdNavrat", QStringLiteral("&Návrat"));
  return_->setToolTip(QStringLiteral("návrat na předchozí formulář bez uložení"));
  top->addWidget(return_, 0, 7);
  // The cell is settled before the release, so an amount typed just before the click still reaches
  // the sums while the tables are open; done() closes the statements afterwards.
  connect(return_, &QPushButton::clicked, this, [this] {
    leaveCurrentCell();
    release(QDialog::Accepted);
  });

  // The commands and the drop-down of unassigned accounts. The list is made
  // before the drop-down that shows it and lives as long as the screen.
  auto* commands = new QHBoxLayout;
  layout->addLayout(commands);
  connect(addCommand(this, "cmdNaplnit", older ? QStringLiteral("N&aplň") : QStringLiteral("N&aplnit"),
                     QStringLiteral("naplní výkazy z nastavených adresářů")),
          &QPushButton::clicked, this, [this] { fill(); });
  connect(addCommand(this, "cmdVyprazdnit", QStringLiteral("Vyprázdnit")), &QPushButton::clicked, this, [this] { clear(); });
  connect(addCommand(this, "cmdUlozit", QStringLiteral("&Uložit jako:"),
                     QStringLiteral("umožní uložit výkazy pod zvoleným jménem a vrátit se na předchozí formulář")),
          &QPushButton::clicked, this, [this] { saveAs(); });
  connect(addCommand(this, "cmdNezarazene", older ? QStringLiteral("Učt&y nezařazené") : QStringLiteral("Účty nezařazené")),
          &QPushButton::clicked, this,
          [this] { rebuildUnassigned(); });
  connect(addCommand(this, "cmdUctyTisk", QStringLiteral("&Účty tisk"), QStringLiteral("Vytiskne nezařazené účty"), true),
          &QPushButton::clicked, this, [this] { print(std::nullopt); });
  // The earlier layout's maintenance tools; the current screen never shows them.
  const std::pair<const char*, const char*> hidden[] = {
      {"cmdNacteni", "Nacteni"}, {"cmdUkaz", older ? "Uka&z" : "Ukaž"}, {"cmdR8460", "Ř84-60"}};
  for (const auto& [name, caption] : hidden) {
    QPushButton* b = addCommand(this, name, QString::fromUtf8(caption),
                                name == std::string_view("cmdNacteni") && older
                                    ? QStringLiteral("naplní výkazy z nastavených adresářů")
                                    : QString());
    // The buttons exist in both layouts because the connections and the loop below look them up by
    // name. init() shows and enables them again in the older layout when mayUseStatementTools()
    // agrees.
    b->setVisible(false);
    b->setEnabled(false);
  }
  connect(command("cmdNacteni"), &QPushButton::clicked, this, [this] { fillOlder(); });
  connect(command("cmdUkaz"), &QPushButton::clicked, this, [this] { showRepeated(); });
  connect(command("cmdR8460"), &QPushButton::clicked, this, [this] { compareOlder(); });
  for (const char* name : {"cmdNaplnit", "cmdVyprazdnit", "cmdUlozit", "cmdNezarazene", "cmdUctyTisk", "cmdNacteni",
                           "cmdUkaz", "cmdR8460"})
    commands->addWidget(command(name));
  commands->addStretch(1);
  auto* labels = new QVBoxLayout;
  labels->addWidget(new obr::ui::text(this, "lblUcty", QStringLiteral("Účty")));
  labels->addWidget(new obr::ui::text(this, "lblNezarazene", QStringLiteral("nezařazené")));
  commands->addLayout(labels);
  unassigned_ = new obcombo(openUnassignedList(session), this, "cboNezarazene");
  unassigned_->addColumn("uctyn");
  unassigned_->addColumn("pocetn");
  unassigned_->setToolTip(QStringLiteral("šedá barva - prázdné,  červená - seznam nezařazených účtů"));
  unassigned_->setMinimumWidth(160);
  commands->addWidget(unassigned_);
  // The choice names only the account. The cell it is added to is the one entered() remembered
  // earlier, so addUnassigned() does nothing while no cell is remembered.
  connect(unassigned_, &obcombo::chosen, this, [this] { addUnassigned(); });

  pages_ = new zalozky(this, "pgfVykazy");
  layout->addWidget(pages_, 1);
  const char* pageNames[] = {"pgAktiva", "pgPasiva", "pgZisk"};
  const char* pageCaptions[] = {"ROZVAHA - aktiva", "ROZVAHA - pasiva", "Výkaz zisku a ztráty"};
  const char* olderPageCaptions[] = {"AKTIVA ROZVAHA", "PASIVA ROZVAHA ", "ZISK A ZTRÁTA"};
  // The tab index, the Page value and the index into grids_ are one and the same number, and the
  // code casts freely between them. Reordering the pages means changing the enumeration, the name
  // and caption arrays and the print table together.
  for (int p = 0; p < 3; ++p) {
    const Page page = static_cast<Page>(p);
    QWidget* w = pages_->addPage(QString::fromLatin1(pageNames[p]),
                                 QString::fromUtf8(older ? olderPageCaptions[p] : pageCaptions[p]));
    auto* box = new QVBoxLayout(w);
    auto* g = new obgridw(session.data().get(aliasOf(page)), w, QStringLiteral("grdVykaz%1").arg(p + 1));
    const std::vector<Col>& cols = columnsOf(page, layout_);
    for (std::size_t c = 0; c < cols.size(); ++c) {
      const QString heading = QString::fromUtf8(cols[c].heading);
      const int i = *cols[c].field ? g->addColumn(heading, cols[c].field)
                                   : g->addColumn(heading, [](const db::Row&) { return db::Value(std::string()); });
      g->setColumnEditable(i, cols[c].editable);
    }
    // The styler keeps a reference to the column list, not a copy. That holds because columnsOf()
    // returns function statics, which outlive the grid; a list built locally would dangle. The
    // record's own sumrad flag decides whether a line is a sum line.
    g->tableModel().setStyler([&cols](const db::Row& r, int column) {
      CellStyle st;
      const bool sum = r.logical(r.structure().require("sumrad", "vykaz"));
      st.background = sum && cols[static_cast<std::size_t>(column)].coloured ? kSumLine : QColor(Qt::white);
      return st;
    });
    box->addWidget(g);
    grids_[static_cast<std::size_t>(p)] = g;
    // The page's prints and the export of the lines it lists.
    struct PagePrint {
      const char* name;
      const char* caption;
      const char* tip;
      StatementPrint print;
    };
    static const PagePrint prints[3][2] = {
        {{"cmdTiskObaC", "Výkazy v plném rozsahu", "Kompletní tisk obou výkazů (VZZ a Rozvaha) v plném rozsahu",
          StatementPrint::BothFull},
         {"cmdTiskObaZ", "Výkazy ve zkráceném rozsahu",
          "Kompletní tisk obou výkazů (VZZ a Rozvaha) ve zkráceném rozsahu", StatementPrint::BothAbbreviated}},
        {{"cmdTiskRozvC", "Rozvaha v plném rozsahu", "", StatementPrint::BalanceSheetFull},
         {"cmdTiskRozvZ", "Rozvaha ve zkráceném rozsahu", "", StatementPrint::BalanceSheetAbbreviated}},
        {{"cmdTiskVzzZ", "Zisk a ztráta ve zkráceném rozsahu", "", StatementPrint::ProfitLossAbbreviated},
         {"cmdTiskVzzC", "Zisk a ztráta v plném rozsahu", "", StatementPrint::ProfitLossFull}}};
    const char* printLabels[] = {"Tisk obou výkazů:", "Tisk rozvahy:", "Tisk VZZ:"};
    auto* row = new QHBoxLayout;
    if (!older) {
      row->addWidget(new obr::ui::text(w, QStringLiteral("lblTisk%1").arg(p + 1), QString::fromUtf8(printLabels[p])));
      for (const PagePrint& pp : prints[p]) {
        QPushButton* b = addCommand(w, pp.name, QString::fromUtf8(pp.caption), QString::fromUtf8(pp.tip), true);
        const StatementPrint which = pp.print;
        connect(b, &QPushButton::clicked, this, [this, which] { print(which); });
        row->addWidget(b);
      }
    } else {
      // Page by page; both balance-sheet pages print the whole balance sheet.
      struct OlderButton {
        const char* name;
        const char* caption;
        OlderPrint print;
      };
      static const std::vector<OlderButton> sheetPrints = {
          {"cmdTisk1", "&Tisk str.1", OlderPrint::BalanceSheetPage1},
          {"cmdTisk2", "t&Isk str.2", OlderPrint::BalanceSheetPage2},
          {"cmdTisk3", "ti&Sk str.3", OlderPrint::BalanceSheetPage3},
          {"cmdTisk4", "tis&K str.4", OlderPrint::BalanceSheetPage4},
          {"cmdTisk1Z", "&Tisk str.1 Z", OlderPrint::BalanceSheetAbbreviated1},
          {"cmdTisk2Z", "&Tisk str.2 Z", OlderPrint::BalanceSheetAbbreviated2}};
      static const std::vector<OlderButton> profitLossPrints = {
          {"cmdTisk1", "&Tisk str. 1", OlderPrint::ProfitLossPage1},
          {"cmdTisk2", "t&Isk str. 2", OlderPrint::ProfitLossPage2},
          {"cmdTisk1Z", "&Tisk str.1 Z", OlderPrint::ProfitLossAbbreviated1},
          {"cmdTisk2Z", "&Tisk str.2 Z", OlderPrint::ProfitLossAbbreviated2}};
      // Both balance-sheet pages take the same button list, so without the page number the first
      // print button would be called cmdTisk1 on each page. With it they become cmdTisk1_1,
      // cmdTisk1_2 and cmdTisk1_3.
      for (const OlderButton& ob : page == Page::ProfitLoss ? profitLossPrints : sheetPrints) {
        // Named by page, as each page has its own buttons.
        const std::string name = std::string(ob.name) + "_" + std::to_string(p + 1);
        QPushButton* b = addCommand(w, name.c_str(), QString::fromUtf8(ob.caption), {}, true);
        const OlderPrint which = ob.print;
        connect(b, &QPushButton::clicked, this, [this, which] { printPage(which); });
        row->addWidget(b);
      }
    }
    row->addStretch(1);
    auto* exp = new buttonexport(session, w, QStringLiteral("cmdExport%1").arg(p + 1));
    // The current cell is settled before the export, so the last typed amount and the sums that
    // depend on it are in the exported lines.
    exp->setAction([this, page, exp] {
      leaveCurrentCell();
      // The page's own lines: the balance sheet narrowed to its side on either balance-sheet page.
      this->session().data().select(aliasOf(page));
      exp->defaultAction();
    });
    row->addWidget(exp);
    box->addLayout(row);
    // left() has to run before entered(): it compares the old cell with enteredValue_, which
    // entered() overwrites with the new cell's amount. The busy_ check keeps cursor moves made by
    // showPage(), left() and restore() from being handled as the user's own.
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, page](const QModelIndex& now, const QModelIndex& before) {
              if (busy_) return;
              left(page, before);
              entered(page, now);
            });
    connect(g, &QAbstractItemView::doubleClicked, this,
            [this, page](const QModelIndex& index) { showJournalLines(page, index.column()); });
  }
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    if (!busy_) showPage(index);
  });
}

// Creates the button under the given parent but puts it into no layout and connects nothing; both
// are left to the caller. The name matters, since command() finds the button by it later.
QPushButton* E17VYKAZ::addCommand(QWidget* parent, const char* name, const QString& caption, const QString& tip,
                                   bool print) {
  QPushButton* b = nullptr;
  if (print) {
    // Of the print-button class, which element security knows; the caption is the command's.
    b = new buttontisk(session(), parent, QString::fromLatin1(name));
    b->setText(caption);
  } else {
    b = new tlacitko(parent, QString::fromLatin1(name), caption);
  }
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

// Searches the screen's whole widget tree by object name and gives null when no button carries the
// name. The callers use the result unchecked, so a name passed here must match one given to
// addCommand().
QPushButton* E17VYKAZ::command(const char* name) const { return findChild<QPushButton*>(QString::fromLatin1(name)); }

// The inverse of cellAt(), valid for both layouts. The previous net amount is at 6 because column
// 5 of the assets page holds the net amount, which is not typed. The -1 covers a value outside the
// enumeration.
int E17VYKAZ::columnOf(AmountCell cell) {
  switch (cell) {
    case AmountCell::AssetsGross:
    case AmountCell::LiabilitiesCurrent:
    case AmountCell::ProfitLossCurrent: return 3;
    case AmountCell::AssetsCorrection:
    case AmountCell::LiabilitiesPrevious:
    case AmountCell::ProfitLossPrevious: return 4;
    case AmountCell::AssetsPreviousNet: return 6;
  }
  return -1;
}

// Maps a grid column to the amount it holds. Text columns, account lists and the assets page's net
// column 5 give nullopt, and entered() and left() then return early, so an edit there starts no
// sums through left().
std::optional<AmountCell> E17VYKAZ::cellAt(Page page, int column) const {
  switch (page) {
    case Page::Assets:
      if (column == 3) return AmountCell::AssetsGross;
      if (column == 4) return AmountCell::AssetsCorrection;
      if (column == 6) return AmountCell::AssetsPreviousNet;
      break;
    case Page::Liabilities:
      if (column == 3) return AmountCell::LiabilitiesCurrent;
      if (column == 4) return AmountCell::LiabilitiesPrevious;
      break;
    case Page::ProfitLoss:
      if (column == 3) return AmountCell::ProfitLossCurrent;
      if (column == 4) return AmountCell::ProfitLossPrevious;
      break;
  }
  return std::nullopt;
}

void E17VYKAZ::init() {
  Session& s = session();
  SharedValues& v = s.values();
  if (QWidget* main = host().base()) {
    // The size is kept even when no new one is set, as done() puts it back on closing. The main
    // window is resized only when both stored dimensions are above 0.
    mainSize_ = main->size();
    const int w = v.number("qsirkaoknav").toInt64().value_or(0), h = v.number("qvyskaoknav").toInt64().value_or(0);
    if (w > 0 && h > 0) main->resize(w, h);
  }
  // A value of 0 stands for no remembered record; record numbers above 0 are looked up. Values
  // already present are kept, so a line remembered earlier in the session survives reopening the
  // screen.
  for (const char* remembered : {"qpamrakt", "qpamrpas", "qpamrzis"})
    if (!v.exists(remembered)) v.set(remembered, 0);
  // Here 0 means that no cell waits for an unassigned account. addUnassigned() returns to this
  // state after the popup.
  if (!v.exists("qrecnos")) v.set("qrecnos", 0);
  const bool older = layout_ == SumLayout::Older;
  if (older) {
    // The entry has set the statement period; the date field starts at its end.
    v.set("qdatum", v.get("datdo"));
    const bool tools = mayUseStatementTools(v);
    for (const char* name : {"cmdNacteni", "cmdUkaz", "cmdR8460"}) {
      command(name)->setVisible(tools);
      command(name)->setEnabled(tools);
    }
  } else {
    openingDate(s);
  }
  setWindowTitle(QStringLiteral(" Výkazy nezkrácené = ") + q(text::left(v.text("qfirma"), 20)) + QStringLiteral("  ") +
                 q(v.text("qqrok")));
  setWindowState(windowState() | Qt::WindowMaximized);
  compare();
  int first = 0;
  if (older) {
    // qpage counts from 1 and is written by showPage(), so the older layout reopens on the page
    // shown last. A stored 3 gives tab 2, while 0, 7 or a value that is not a number gives tab 0.
    const long long shown = v.number("qpage").toInt64().value_or(1);
    first = shown >= 1 && shown <= 3 ? static_cast<int>(shown) - 1 : 0;
  }
  // The tab widget emits no change signal when the requested tab is already current. Muting the
  // signal and calling showPage() by hand therefore prepares the page exactly once, whichever tab
  // was current before.
  busy_ = true;
  pages_->setCurrentIndex(first);
  busy_ = false;
  showPage(first);
}

// Restricts the shared balance-sheet table to one side by comparing the aktiva flag with the page.
// The profit-and-loss table has no sides, so its filter is simply removed. The grid does not
// follow by itself here; callers refresh it afterwards.
void E17VYKAZ::narrow(Page page) {
  db::Table& t = session().data().get(aliasOf(page));
  if (page != Page::ProfitLoss) {
    const bool assets = page == Page::Assets;
    const int f = t.field("aktiva");
    t.setFilter([f, assets](const db::Row& r) { return r.logical(f) == assets; });
  } else {
    t.clearFilter();
  }
}

void E17VYKAZ::showPage(int index) {
  const Page page = static_cast<Page>(index);
  Session& s = session();
  if (layout_ == SumLayout::Older) s.values().set("qpage", index + 1);
  if (page != Page::ProfitLoss) narrow(page);
  s.data().select(aliasOf(page));
  obgrid* g = grid(page);
  busy_ = true;
  g->refresh();
  // The page memory holds a record number, which rowOf() turns into a row of the narrowed list. If
  // the record is not listed, or nothing is remembered, the first row is taken. Column 3 is the
  // first amount on each of the three pages.
  const std::int64_t remembered = s.values().number(pageMemory(page)).toInt64().value_or(0);
  int row = remembered > 0 ? g->tableModel().rowOf(remembered) : -1;
  if (row < 0) row = 0;
  g->setCurrentIndex(g->model()->index(row, 3));
  busy_ = false;
  // busy_ muted the cursor signal above, so the baseline for the newly current cell has to be
  // taken by hand; otherwise left() would compare it with another cell's amount.
  entered(page, g->currentIndex());
  g->setFocus();
}

// Takes the amount left() will compare with and moves the table to the entered record. The old
// amount is cleared first, so when the cell holds no amount or its record cannot be reached, the
// value stays null and is not mistaken for this cell's.
void E17VYKAZ::entered(Page page, const QModelIndex& index) {
  enteredValue_ = {};
  if (!index.isValid() || !cellAt(page, index.column())) return;
  db::Table& t = session().data().get(aliasOf(page));
  const std::int64_t recno = grid(page)->tableModel().recnoAt(index.row());
  if (recno <= 0 || !t.go(recno)) return;
  enteredValue_ = t.get(cellField(*cellAt(page, index.column())));
  // A click into the liabilities current cell already makes it the popup's
  // target; in the earlier layout also a click into the previous one.
  const AmountCell cell = *cellAt(page, index.column());
  if (cell == AmountCell::LiabilitiesCurrent ||
      (layout_ == SumLayout::Older && cell == AmountCell::LiabilitiesPrevious))
    rememberCell(session(), AmountCell::LiabilitiesCurrent, recno, layout_);
}

// Settles a cell the cursor is leaving: decides whether its amount changed, lets leaveCell() do
// the sums, then redraws the grid and renews the comparison. An unchanged amount is still passed
// on, with the flag false, so leaveCell() decides what that means. Other columns and unreachable
// records end the method before anything is touched.
void E17VYKAZ::left(Page page, const QModelIndex& index) {
  if (!index.isValid()) return;
  const std::optional<AmountCell> cell = cellAt(page, index.column());
  if (!cell) return;
  obgrid* g = grid(page);
  const std::int64_t recno = g->tableModel().recnoAt(index.row());
  db::Table& t = session().data().get(aliasOf(page));
  if (recno <= 0 || !t.go(recno)) return;
  // With 1200 noted on entry, 1200 now counts as unchanged and 1250 as changed. Without a noted
  // amount the cell counts as changed, so a possible edit is not overlooked.
  const bool changed = enteredValue_.isNull() || t.number(cellField(*cell)) != enteredValue_.number();
  // The older profit-and-loss page notes qdrvyka, the table and the record before leaveCell() can
  // move them; compareOlder() reads them back later. The order matters, as qdrvyka is set to 2
  // straight after the sums.
  if (layout_ == SumLayout::Older && page == Page::ProfitLoss) rememberForRefresh();
  const SumsOutcome o = leaveCell(session(), *cell, recno, changed, layout_);
  if (layout_ == SumLayout::Older && page == Page::ProfitLoss) session().values().set("qdrvyka", 2);
  if (!o.done && !o.message.empty())
    session().dialogs().ask(Question{o.message, "Výkazy", Icon::Critical, {kOk}, 0, 0});
  // The cursor may already stand on another cell, so its record number is taken before the
  // refresh. A row number would not do: the sums drop the filter, and the same record can then
  // have a different row.
  const QModelIndex now = g->currentIndex();
  const std::int64_t nowRecno = now.isValid() ? g->tableModel().recnoAt(now.row()) : 0;
  busy_ = true;
  // The sums leave the tables unnarrowed; the page keeps showing its own lines.
  narrow(page);
  g->refresh();
  const int row = nowRecno > 0 ? g->tableModel().rowOf(nowRecno) : -1;
  if (row >= 0) g->setCurrentIndex(g->model()->index(row, now.column()));
  busy_ = false;
  compare();
}

// Pressing a button does not move the grid's cursor, so no change signal settles the cell being
// edited; the commands call this instead. entered() then takes a new baseline, which makes a
// second call see the amount as unchanged.
void E17VYKAZ::leaveCurrentCell() {
  const Page page = static_cast<Page>(pages_->currentIndex());
  obgrid* g = grid(page);
  const QModelIndex index = g->currentIndex();
  left(page, index);
  entered(page, g->currentIndex());
}

void E17VYKAZ::compare() {
  readComparison(session(), layout_);
  colourComparison();
}

// Paints from the comparison already read into the shared values and reads nothing itself, so
// restore() can use it alone. Fields 0 and 1 belong to the current period and 2 and 3 to the
// previous one; a difference turns both fields of its period red.
void E17VYKAZ::colourComparison() {
  Session& s = session();
  const ComparisonColours k = comparisonColours(s.values());
  const QColor red = colourOf(s, "qsvetcer", QColor(244, 100, 115));
  const QColor grey = colourOf(s, "qpozadi1", QColor(192, 192, 192));
  for (int i = 0; i < 4; ++i) paint(comparison_[static_cast<std::size_t>(i)], (i < 2 ? k.currentDiffers : k.previousDiffers) ? red : grey);
  paint(unassigned_, hasUnassigned(s) ? red : grey);
  refreshForm();
}

// Opens the journal lines behind an amount and tells whether it did. Only current-period amounts
// have an account list to follow, so previous-period cells and other columns return false. The
// liabilities page has a single list, kept in tbrutto, the field that holds the gross accounts on
// the assets page. The row comes from the grid's current cell, not from the argument.
bool E17VYKAZ::showJournalLines(Page page, int column) {
  const std::optional<AmountCell> cell = cellAt(page, column);
  const char* list = nullptr;
  if (cell == AmountCell::AssetsGross || cell == AmountCell::LiabilitiesCurrent) list = "tbrutto";
  if (cell == AmountCell::AssetsCorrection) list = "tkorekce";
  if (cell == AmountCell::ProfitLossCurrent) list = "tsledo";
  if (!list) return false;
  Session& s = session();
  obgrid* g = grid(page);
  db::Table& t = s.data().get(aliasOf(page));
  const std::int64_t recno = g->tableModel().recnoAt(g->currentIndex().row());
  if (recno <= 0 || !t.go(recno)) return false;
  // Remembering the record here lets showPage() return to this line when the page is opened again.
  s.values().set(pageMemory(page), static_cast<int>(recno));
  const std::string accounts = t.text(list);
  const std::string selected = aliasOf(page);
  // The qualifier is required: inside the class the plain name would find this method and not the
  // function of the same name in the statements namespace.
  statements::showJournalLines(s, text::trim(accounts));
  {
    EIVYKADE view(s, host());
    host().open(view);
  }
  // The view works on the denik table, so the selection and the record are put back once it is
  // gone. The inner block destroys it first.
  s.data().select(selected);
  t.go(recno);
  compare();
  const int row = g->tableModel().rowOf(recno);
  if (row >= 0) g->setCurrentIndex(g->model()->index(row, column));
  g->setFocus();
  return true;
}

// Adds the account chosen in the drop-down to the remembered cell by way of the popup. Without a
// remembered cell no popup opens. If the user cancels, stored is false and the cell is still left,
// but as unchanged.
void E17VYKAZ::addUnassigned() {
  Session& s = session();
  AmountCell cell;
  std::int64_t record;
  if (!rememberedCell(s.values(), cell, record)) return;
  bool stored = false;
  {
    einackam popup(s, host());
    host().open(popup);
    stored = popup.stored();
  }
  // The cell is left as the user leaves it, so a stored value reaches its
  // crowns, the sums and the comparison; then no cell is remembered.
  const SumsOutcome o = leaveCell(s, cell, record, stored, layout_);
  if (!o.done && !o.message.empty()) s.dialogs().ask(Question{o.message, "Výkazy", Icon::Critical, {kOk}, 0, 0});
  restore(place());
  s.values().set("qrecnos", 0);
}

// ---- the commands ----------------------------------------------------------------

E17VYKAZ::Place E17VYKAZ::place() const {
  // The line is noted by its record number because filters and refreshes renumber the rows. When
  // the grid has no current cell, record and column keep their defaults, and restore() then takes
  // the first row.
  Place p;
  p.page = pages_->currentIndex();
  const obgrid* g = grids_[static_cast<std::size_t>(p.page)];
  const QModelIndex i = g->currentIndex();
  if (i.isValid()) {
    p.recno = g->tableModel().recnoAt(i.row());
    p.column = i.column();
  }
  return p;
}

// Brings the page back after a command: filter, selection, drop-down, grid, cursor, baseline and
// colours. It does not read the comparison again, so a command that changes amounts outside the
// usual paths has to do that before calling it, as fillOlder() does. A record that is no longer
// listed gives a negative row and so the first line.
void E17VYKAZ::restore(const Place& p, bool firstLine) {
  const Page page = static_cast<Page>(p.page);
  Session& s = session();
  // The page's own lines again, on the line it stood on.
  db::Table& t = s.data().get(aliasOf(page));
  narrow(page);
  s.data().select(aliasOf(page));
  obgrid* g = grid(page);
  busy_ = true;
  unassigned_->refreshFromSource();
  g->refresh();
  int row = firstLine || p.recno <= 0 ? 0 : g->tableModel().rowOf(p.recno);
  if (row < 0) row = 0;
  g->setCurrentIndex(g->model()->index(row, p.column));
  const std::int64_t recno = g->tableModel().recnoAt(row);
  // The grid's cursor and the table's current record are separate; this lines the table up with
  // the row just chosen. An empty page has no record to go to, and the table is left alone.
  if (recno > 0) t.go(recno);
  busy_ = false;
  entered(page, g->currentIndex());
  colourComparison();
}

bool E17VYKAZ::chooseOlderFolder() {
  Session& s = session();
  // The dialog reports a cancel through this shared value, so it is reset first. A true left over
  // from an earlier dialog would otherwise be read as a cancel of this one.
  s.values().set("pstorno", false);
  {
    eivzcest folder(s, host());
    host().open(folder);
  }
  return !s.values().logical("pstorno");
}

// Notes qdrvyka together with the shown page's table and its current record, for compareOlder() to
// return to. It must run before the step that moves the record, since it reads the table's
// position at that moment.
void E17VYKAZ::rememberForRefresh() {
  Session& s = session();
  SharedValues& v = s.values();
  v.set("pamdrvyka", v.get("qdrvyka"));
  const std::string alias = aliasOf(static_cast<Page>(pages_->currentIndex()));
  v.set("pamdbf1", alias);
  v.set("pamrec1", static_cast<int>(s.data().get(alias).recno()));
}

void E17VYKAZ::fill() {
  leaveCurrentCell();
  Session& s = session();
  SharedValues& v = s.values();
  // Held across the filling and written back afterwards, so that the fill leaves qdrvyka as it
  // found it. It is read after leaveCurrentCell(), which can itself set the value to 2 in the
  // older layout.
  const db::Value kind = v.get("qdrvyka");
  const Place here = place();
  if (layout_ == SumLayout::Older) {
    v.set("pamdrvyka", kind);
    if (!chooseOlderFolder()) {
      restore(here);
      return;
    }
    rememberForRefresh();
    fillStatements(s, SumLayout::Older);
    v.set("qdrvyka", kind);
    restore(here);
    return;
  }
  v.set("pstorno", false);
  {
    E17VYKCEST folder(s, host());
    host().open(folder);
  }
  // A cancelled folder choice skips only the filling; the place is restored in both cases.
  if (!v.logical("pstorno")) fillStatements(s);
  v.set("qdrvyka", kind);
  restore(here);
}

void E17VYKAZ::clear() {
  leaveCurrentCell();
  const Place here = place();
  if (layout_ == SumLayout::Older) {
    // Whatever is answered there, the emptying follows; a folder chosen
    // there serves the next fill.
    session().values().set("pamdrvyka", session().values().get("qdrvyka"));
    chooseOlderFolder();
    rememberForRefresh();
    zeroStatements(session(), SumLayout::Older);
  } else {
    clearStatements(session());
  }
  // restore() ends by entering the cell again, so the emptied amount becomes the new baseline and
  // leaving the cell later is not taken for an edit.
  restore(here);
}

// The dialog opens while the working tables are still open; the release comes after it, because
// closing the screen closes the statements. The dialog's result is not consulted, so the screen
// closes after a cancel too. In the older layout two values are set to true that eixzt2() resets
// to false on entry.
void E17VYKAZ::saveAs() {
  leaveCurrentCell();
  {
    vybcestc save(session(), host());
    host().open(save);
  }
  if (layout_ == SumLayout::Older)
    for (const char* value : {"vybernav", "opakvyber"}) session().values().set(value, true);
  release(QDialog::Accepted);
}

void E17VYKAZ::rebuildUnassigned() {
  Session& s = session();
  // The two periods run in order, and a failure for "S" skips "M". restore() follows in either
  // case, which reloads the drop-down and recolours it.
  for (const char* period : {"S", "M"}) {
    const FillOutcome o = eiuckontq(s, "N", period);
    if (!o.done) break;
  }
  restore(place());
}

// Without a statement given, the unassigned accounts are printed, starting from the first line of
// their list. The report's name travels to the print dialog in qnazreport, so it is set before the
// dialog is built.
void E17VYKAZ::print(std::optional<StatementPrint> which) {
  leaveCurrentCell();
  Session& s = session();
  const Place here = place();
  PreparedPrint prepared{kUnassignedReport, false};
  if (which) {
    prepared = preparePrint(s, *which);
  } else {
    s.data().get(kUnassignedAlias).goTop();
    s.data().select(kUnassignedAlias);
  }
  s.values().set("qnazreport", prepared.report);
  {
    tiskset dialog(s, host());
    host().open(dialog);
  }
  if (prepared.finished) s.dialogs().notice("Dokončeno");
  // Not each print opens the print table, so it is closed only when open. Leaving it open would
  // carry it into the next print.
  if (s.data().isOpen(kPrintAlias)) s.data().close(kPrintAlias);
  closeAbbreviatedLayout(s);
  if (!which) s.data().select(kBalanceSheetAlias);
  // After the full profit-and-loss print the cursor goes to the first line; after the others it
  // returns to the noted record. An empty optional compares unequal to the enumerator, so the
  // unassigned list falls in the second group.
  restore(here, which == StatementPrint::ProfitLossFull);
}

void E17VYKAZ::printPage(OlderPrint which) {
  leaveCurrentCell();
  Session& s = session();
  const Place here = place();
  const PreparedOlderPrint prepared = prepareOlderPrint(s, which);
  // An empty report name means the preparation failed and its message is shown instead of the
  // dialog. The clean-up below runs in both cases, as the preparation may have left tables open.
  if (prepared.report.empty()) {
    s.dialogs().ask(Question{prepared.message, "Výkazy", Icon::Critical, {kOk}, 0, 0});
  } else {
    s.values().set("qnazreport", prepared.report);
    tiskset dialog(s, host());
    host().open(dialog);
  }
  if (s.data().isOpen(kPrintAlias)) s.data().close(kPrintAlias);
  closeAbbreviatedLayout(s);
  s.values().set("qdrvyka", 2);
  restore(here);
}

void E17VYKAZ::fillOlder() {
  Session& s = session();
  const Place here = place();
  fillOlderStatements(s, layout_);
  // The fill changes amounts without passing through left(), so the comparison is read here.
  // Colouring it is left to restore().
  readComparison(s, layout_);
  restore(here);
}

void E17VYKAZ::showRepeated() {
  const std::vector<std::string> found =
      layout_ == SumLayout::Older ? olderRepeatedEntries(session()) : repeatedEntries(session());
  for (const std::string& entry : found)
    if (!entry.empty()) session().dialogs().notice(entry);
  if (layout_ == SumLayout::Older) restore(place());
}

void E17VYKAZ::compareOlder() {
  Session& s = session();
  if (layout_ != SumLayout::Older) {
    readComparison(s, 60, 84);
    colourComparison();
    return;
  }
  // The balance sheet may be narrowed to assets at this point, which would hide the liabilities
  // line the comparison needs. restore() narrows the page again at the end.
  for (const char* alias : {kBalanceSheetAlias, kProfitAndLossAlias}) s.data().get(alias).clearFilter();
  readComparison(s, SumLayout::Older);
  if (s.values().exists("pamdrvyka")) s.values().set("qdrvyka", s.values().get("pamdrvyka"));
  // The remembered line, when the page shown is over the remembered table;
  // the page's own lines again either way.
  Place here = place();
  const std::int64_t recno = s.values().number("pamrec1").toInt64().value_or(0);
  if (recno > 0 && text::trim(s.values().text("pamdbf1")) == aliasOf(static_cast<Page>(here.page))) here.recno = recno;
  restore(here);
}

void E17VYKAZ::done(int result) {
  // done() can be reached more than once for one screen, so closing the tables and resetting the
  // main window are guarded to happen once. An invalid mainSize_ means init() found no main window
  // to measure.
  if (!closed_) {
    closed_ = true;
    closeStatements(session());
    if (QWidget* main = host().base(); main && mainSize_.isValid()) main->resize(mainSize_);
  }
  formular::done(result);
}

// ---- the journal lines behind a line ------------------------------------------------

EIVYKADE::EIVYKADE(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "EIVYKADE", parent) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  layout->addLayout(top);
  const std::pair<const char*, const char*> shown[] = {
      {"Zahrnuté účty:", "qtext"}, {"Suma MD", "qmd"}, {"Suma DAL", "qdal"}, {"Poč.zůstatek", "qzustatek"}};
  int r = 0;
  // The second name of each pair serves twice: as the shared value the field is bound to and as
  // the ending of the widget names, so qmd gives lblqmd and txtqmd.
  for (const auto& [caption, value] : shown) {
    top->addWidget(new obr::ui::text(this, QStringLiteral("lbl%1").arg(QString::fromLatin1(value)), QString::fromUtf8(caption)), r, 0);
    auto* f = new saybily(this, QStringLiteral("txt%1").arg(QString::fromLatin1(value)));
    f->bind(bindValue(v, value));
    top->addWidget(f, r++, 1);
  }
  // The grid takes the journal table at construction, so denik has to be available before the view
  // is created.
  grid_ = new obgrid(session.data().get("denik"), this, "grdDenik");
  const std::pair<const char*, const char*> cols[] = {{"Datum", "datum"}, {"Doklad", "druhdok"}, {"Číslo", "cisdokl"},
                                                      {"Účel", "popis"},  {"Částka", "castka"},  {"MD", "md"},
                                                      {"DAL", "dal"},     {"Středisko", "stredisko"}};
  for (const auto& [heading, field] : cols) grid_->addColumn(QString::fromUtf8(heading), field);
  layout->addWidget(grid_, 1);
  end_ = new tlacitko(this, "cmdKonec", QStringLiteral("Konec"));
  layout->addWidget(end_, 0, Qt::AlignRight);
  connect(end_, &QPushButton::clicked, this, [this] { release(QDialog::Accepted); });
}

void EIVYKADE::init() {
  setWindowTitle(QStringLiteral("Zápisy v deníku "));
  session().data().get("denik").goTop();
  grid_->refresh();
  refreshForm();
}

// ---- the unassigned-account popup ------------------------------------------------

einackam::einackam(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "einackam", parent) {
  setAskOnRelease(false);
  auto* layout = new QGridLayout(this);
  // Lays out one caption and one field and returns the field unbound; init() writes the texts. A
  // ready-made label can be passed in, which the amount row uses because its caption is known only
  // when the popup opens.
  auto field = [&](int row, const char* name, const QString& caption, QWidget* label = nullptr) {
    if (!label) label = new obr::ui::text(this, QStringLiteral("lbl%1").arg(QString::fromLatin1(name)), caption);
    layout->addWidget(label, row, 0);
    auto* f = new saybily(this, QStringLiteral("txt%1").arg(QString::fromLatin1(name)));
    layout->addWidget(f, row, 1, 1, 3);
    return f;
  };
  line_ = field(0, "Text", QStringLiteral("Řádek výkazu:"));
  number_ = field(1, "Cradku", QStringLiteral("Č.řádku:"));
  heading_ = new obr::ui::text(this, "lblNazprom", {});
  value_ = field(2, "Napln", {}, heading_);
  original_value_ = field(3, "Puvod", QStringLiteral("Púvodní částka"));
  account_ = field(4, "Uctyn", QStringLiteral("Nezařazený účet"));
  amount_ = field(5, "Pocetn", QStringLiteral("Částka nezařazeného účtu"));
  sum_ = field(6, "Suma", QStringLiteral("SUMA:"));
  for (saybily* f : {account_, amount_}) f->setToolTip(QStringLiteral("Rok sledovaný, nelze přepisovat"));
  ok_ = new tlacitko(this, "cmdOK", QStringLiteral("OK"));
  ok_->setToolTip(QStringLiteral("uložit sumu do příslušného č.řádku a návrat"));
  cancel_ = new tlacitko(this, "cmdStorno", QStringLiteral("Storno"));
  cancel_->setToolTip(QStringLiteral("návrat zpět do načtených výkazů bez uložení"));
  original_ = new tlacitko(this, "cmdPuvodni", QStringLiteral("Vrátit původní častku "));
  original_->setToolTip(QStringLiteral("návrat vrácením zpět původní částky"));
  layout->addWidget(ok_, 7, 1);
  layout->addWidget(cancel_, 7, 2);
  layout->addWidget(original_, 7, 3);
  // OK stores the total worked out by init(), while the third button stores qpuvod, the amount
  // from before. Both end as accepted; cancelling releases the popup without storing.
  connect(ok_, &QPushButton::clicked, this, [this] { store(sumValue_); });
  connect(cancel_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
  connect(original_, &QPushButton::clicked, this, [this] { store(this->session().values().number("qpuvod")); });
  setWindowFlag(Qt::WindowTitleHint);
}

void einackam::init() {
  Session& s = session();
  SharedValues& v = s.values();
  setWindowTitle(QStringLiteral(" Načtení nezařazených účtů"));
  // At the top left corner of the screen, where it stays.
  move(0, 0);
  setFixedSize(sizeHint());
  AmountCell cell;
  std::int64_t record;
  if (rememberedCell(v, cell, record)) {
    db::Table& t = s.data().get(cellAlias(cell));
    // The table's position is borrowed to read the line's text and number and then put back, so
    // the popup does not move the record under the grid.
    const std::int64_t here = t.recno();
    if (t.go(record)) {
      line_->setText(q(std::string(text::trim(t.text("text")))));
      number_->setText(q(std::string(text::trim(t.text("cradku")))));
    }
    t.go(here);
  }
  heading_->setText(q(v.text("qnazprom")));
  const Decimal value = v.number("qnapln");
  value_->setText(q(value.toString()));
  original_value_->setText(q(v.number("qpuvod").toString()));
  Decimal amount;
  if (s.data().isOpen(kUnassignedAlias)) {
    db::Table& list = s.data().get(kUnassignedAlias);
    if (!list.eof()) {
      account_->setText(q(std::string(text::trim(list.text("uctyn")))));
      amount = unassignedThousands(list.number("pocetn"));
    }
  }
  amount_->setText(q(amount.toString()));
  // With 120 in the cell and 35 as the converted account amount, OK would store 155. When the list
  // is closed or stands past its end, no amount is read and the account field stays empty.
  sumValue_ = value + amount;
  sum_->setText(q(sumValue_.toString()));
}

void einackam::store(const Decimal& value) {
  // The outcome is noted before the release, because addUnassigned() asks for it as soon as the
  // popup has closed.
  stored_ = storeIntoRememberedCell(session(), value);
  release(QDialog::Accepted);
}

// Opens the current layout only; unlike eixzt2() it prepares nothing, so the working tables must
// already be open when it is called.
int open_E17VYKAZ(Session& s, ScreenHost& host) {
  E17VYKAZ form(s, host);
  return host.open(form);
}

// Runs the older layout from start to finish: choice of a saved pair, check and opening of the
// tables, period, proposed folder, screen, closing. It returns the screen's result, or Rejected
// when one of the steps before the screen stops it.
int eixzt2(Session& s, ScreenHost& host) {
  SharedValues& v = s.values();
  if (v.logical("qzrzkrac")) return QDialog::Rejected;
  v.set("qdrvyka", 2);
  v.set("qqnavratu2", false);
  {
    // A chosen statement reaches the current layout's tables; the earlier
    // ones keep what they last held, and the entry goes on either way.
    vybcestb choice(s, host);
    host.open(choice);
  }
  // A missing table is looked for before the opening, so the user gets a message naming the
  // problem and nothing has been opened that would need closing.
  const std::string missing = missingWorkingTable(s, SumLayout::Older);
  if (!missing.empty()) {
    s.dialogs().ask(Question{missing, "Výkazy", Icon::Critical, {kOk}, 0, 0});
    return QDialog::Rejected;
  }
  if (!openWorkingTables(s, heldBy(host), SumLayout::Older)) return QDialog::Rejected;
  setOlderStatementPeriod(v, s.today());
  // The same firm's folder in the previous year's root.
  const std::string current = paths::withSeparator(paths::withoutDrive(s.firmFolder().string()));
  // The proposal depends on datod, so it is made after the period has been set. The current folder
  // is passed without its drive and with a closing separator.
  v.set("qqcestam", proposedPreviousFolder(v.text("qroot"), current, v.date("datod")));
  v.set("cestapam", v.get("qqcestam"));
  db::Table& kept = s.data().get(kProfitAndLossHistoryAlias);
  const int year = kept.field("rok");
  // The filter keeps its own copy of the year, so it goes on listing the year valid on entry even
  // if mrok changes later. The stored year is trimmed before the comparison; mrok is compared as
  // it stands.
  const std::string statementYear(v.text("mrok"));
  kept.setFilter([year, statementYear](const db::Row& r) { return text::trim(r.text(year)) == statementYear; });
  kept.goTop();
  v.set("opakvyber", false);
  v.set("vybernav", false);
  v.set("qnadtext", kOlderHeading);
  v.set("qdrvyka", 2);
  s.data().get(kBalanceSheetAlias).goTop();
  s.data().select(kBalanceSheetAlias);
  int result = QDialog::Rejected;
  {
    EIVYKAZM form(s, host);
    result = host.open(form);
  }
  // The screen's grids refer to the working tables, so the inner block destroys the screen before
  // the tables are closed here.
  closeWorkingTables(s, SumLayout::Older);
  return result;
}

}  // namespace obr::statements::ui
