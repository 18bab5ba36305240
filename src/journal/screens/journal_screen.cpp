/*
 * Shows the journal table `denik` in a grid with a centre filter, and runs the actions on its
 * rows. The constructor builds the widgets and settles which buttons can work at all; init() then
 * sets the opening values, the order, the filter and the starting row. Actions talk to the dialogs
 * they open through the session's shared values, so these are set before a dialog opens and read
 * back once it closes. Other screens may select another table, so the actions end by making
 * `denik` current again, mostly through activate(). Filter changes go through buildFilter(), which
 * also brings the centre controls and the row count into line.
 */
#include "journal/screens/journal_screen.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "journal/journal_export.h"
#include "journal/journal_filter.h"
#include "journal/journal_reports.h"
#include "journal/journal_rules.h"
#include "journal/journal_vouchers.h"
#include "journal/payroll.h"
#include "journal/screens/allocation_line.h"
#include "journal/screens/journal_columns.h"
#include "journal/screens/journal_search.h"
#include "runtime/conversions.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/shell_open.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// The grid's columns in their order.
constexpr JournalColumn kColumns[] = {
    column::kDate,  column::kKind,      column::kNumber,    column::kText,    column::kAmount,
    column::kDebit, column::kCredit,    column::kCentre,    column::kBlock,   column::kVariableSymbol,
    column::kJob,   column::kChangedBy, column::kChangedAt, column::kMachine,
};

// Shows a written workbook in the desktop's spreadsheet program.
void openInDesktop(Session& s, const std::filesystem::path& file) {
  const auto r = screens::shellOpen(file, shell::Origin::UserChoice, {});
  if (!r) zprava(s, r.error, true);
}

}  // namespace

u2denik::u2denik(Session& session, ScreenHost& host, JournalLinks links, QWidget* parent)
    : formular(session, host, "u2denik", parent),
      links_(std::move(links)),
      denik_(session.data().get("denik")),
      viewer_(openInDesktop) {
  auto* layout = new QVBoxLayout(this);

  grid_ = new obgrid(denik_, this, "grdDenik");
  grid_->setRecordMark(true);
  // This call also fills `fields_`, which columnOf() searches. It must come before the styler is
  // set up, or the text column would be -1 and no cell would be shaded.
  addJournalColumns(*grid_, kColumns, fields_);
  {
    const int textColumn = columnOf("popis");
    const int memo = denik_.field("mmemo");
    // Marks rows that carry a note by shading their text cell. A memo of blanks alone counts as no
    // note. The column and field positions are looked up once here, because the styler runs for
    // the cells being drawn.
    grid_->tableModel().setStyler([textColumn, memo](const db::Row& r, int column) {
      obr::ui::CellStyle st;
      if (column == textColumn)
        st.background = obr::text::trim(r.memo(memo)).empty() ? QColor(Qt::white)
                                                           : QColor(kNoteShade, kNoteShade, kNoteShade);
      return st;
    });
  }
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &u2denik::sortByColumn);
  connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { cellClicked(i.column()); });
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.column() == columnOf("popis")) openNote();
  });
  layout->addWidget(grid_, 1);

  // Below the grid: the row count and the centre.
  auto* below = new QHBoxLayout;
  countLabel_ = new obr::ui::text(this, "lblPocet", QStringLiteral("počet řádků:"));
  count_ = new textmodry(this, "lblPocetRadku");
  below->addWidget(countLabel_);
  below->addWidget(count_);
  below->addSpacing(20);
  centreCheck_ = new obcheck(this, "chkStredisko", QStringLiteral("Středisko"));
  connect(centreCheck_, &QCheckBox::toggled, this, &u2denik::centreTicked);
  below->addWidget(centreCheck_);
  centreBox_ = new obcombo(session.data().get("stredi"), this, "cboStredisko");
  centreBox_->addColumn("stredisko");
  centreBox_->addColumn("nazev");
  centreBox_->setTypedText(true);
  // The box writes to the same shared value `Qstre` that init() and centreLeft() use, so a centre
  // set elsewhere shows up here on a refresh.
  centreBox_->bind(bindValue(session.values(), "Qstre"));
  connect(centreBox_, &obcombo::chosen, this, &u2denik::centreLeft);
  below->addWidget(centreBox_);
  below->addStretch();
  layout->addLayout(below);

  // The buttons, in two rows.
  auto* row1 = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;

  auto* pridat = addButton(new buttonappend(session, this, "cmdPridat"));
  pridat->setAction([this] { add(); });
  needsScreen(pridat, screen::kEntry);
  auto* oprava = addButton(new buttonedit(session, this, "cmdOprava"));
  oprava->setAction([this] { correct(); });
  needsScreen(oprava, screen::kEntry);
  auto* zrusit = addButton(new buttonzrus(session, this, "cmdZrusit"));
  zrusit->setAction([this] { remove(); });
  auto* hledat = addButton(new buttonhledej(session, this, "cmdHledat"),
                           QStringLiteral("Vyhledání záznamů podle různých kriterií"));
  hledat->setAction([this] { search(); });
  auto* tisk = addButton(new buttontisk(session, this, "cmdTisk"), QStringLiteral("Tisk všech vybraných záznamů"));
  tisk->setAction([this] { print(); });
  auto* stav = plainButton("cmdStavUctu", QStringLiteral("&Stav účtu"),
                           QStringLiteral("Stav zvoleného účtu k datumu zvoleného záznamu"));
  connect(stav, &QPushButton::clicked, this, &u2denik::showBalance);
  needsScreen(stav, screen::kBalance);
  auto* excel = addButton(new buttonexcel(session, this, "cmdExcel"));
  excel->setAction([this] { exportToSpreadsheet(); });
  auto* exportB = addButton(new buttonexport(session, this, "cmdExport"));
  exportB->setAction([this, exportB] {
    exportB->defaultAction();
    activate();
  });
  auto* konec = addButton(new buttonkonec(session, this, "cmdKonec"));
  for (QPushButton* b : std::vector<QPushButton*>{pridat, oprava, zrusit, hledat, tisk, stav, excel, exportB, konec})
    row1->addWidget(b);

  auto* mzdy = plainButton("cmdMzdy", QStringLiteral("Účtovat mzdy"), QStringLiteral("Zaúčtování mezd"));
  connect(mzdy, &QPushButton::clicked, this, &u2denik::postPayroll);
  // The transfer writes journal rows: the right to add them.
  needsScreen(mzdy, screen::kPayroll, 2);
  auto* doklad = plainButton("cmdDoklad", QStringLiteral("&Doklad"),
                             QStringLiteral("Ukáže všechny zápisy k dokladu, na kterém stojíte"));
  connect(doklad, &QPushButton::clicked, this, &u2denik::showDocument);
  needsScreen(doklad, screen::kDocument);
  // The bulk corrections change every row they reach: the right to change rows.
  struct Bulk {
    const char* name;
    const char* caption;
    const char* tooltip;
    QString screen;
  };
  const Bulk bulks[] = {
      {"cmdOpravaUctu", "Oprava účtů", "Budou přepsány všechny nalezené zápisy od zvoleného záznamu do konce",
       screen::kAccounts},
      {"cmdPrecislovani", "Přečísl.dokladu",
       "Budou přečíslovány všechny nalezené doklady od zvoleného záznamu do konce", screen::kRenumber},
      {"cmdOpravaDokladu", "Oprava dokladů",
       "Budou přepsány všechny nalezené původní druhy dokladů novým druhem  dokladu od zvoleného záznamu do konce",
       screen::kKinds},
  };
  std::vector<QPushButton*> bulkButtons;
  for (const Bulk& b : bulks) {
    QPushButton* p = plainButton(b.name, QString::fromUtf8(b.caption), QString::fromUtf8(b.tooltip));
    // The lambda needs its own copy of the name, since `bulks` is gone once the constructor
    // returns.
    const QString name = b.screen;
    connect(p, &QPushButton::clicked, this, [this, name] { openBulk(name); });
    needsScreen(p, name, 3);
    bulkButtons.push_back(p);
  }
  auto* rozuctovat = plainButton("cmdRozuctovat", QStringLiteral("&Rozúčtovat"), {});
  connect(rozuctovat, &QPushButton::clicked, this, &u2denik::allocateRow);
  // The allocation rewrites the row's account: the right to change rows.
  if (session.right() < 3) rozuctovat->setEnabled(false);
  auto* tiskPV = plainButton("cmdTiskPV", QStringLiteral("tisk P/V dokladů"),
                             QStringLiteral("Tisk P/V.dokladů pro všechny dále vybrané doklady"));
  connect(tiskPV, &QPushButton::clicked, this, &u2denik::printVouchers);
  row2->addWidget(mzdy);
  row2->addWidget(doklad);
  for (QPushButton* b : bulkButtons) row2->addWidget(b);
  row2->addWidget(rozuctovat);
  row2->addWidget(tiskPV);
  row2->addStretch();
  layout->addLayout(row1);
  layout->addLayout(row2);

  // init() shows these buttons only when `Qpracden` is set. Visibility is separate from the
  // enabling done above, so a button shown there can still be disabled.
  fullModeOnly_ = {stav, doklad, pridat, mzdy, zrusit, oprava};
}

// Returns the button's own type, so that callers can go on to setAction(). An empty tooltip leaves
// the button's present one alone. Only buttons entered in `buttons_` can be found by
// buttonNamed().
template <typename B>
B* u2denik::addButton(B* b, const QString& tooltip) {
  if (!tooltip.isEmpty()) b->setToolTip(tooltip);
  buttons_.push_back(b);
  return b;
}

QPushButton* u2denik::plainButton(const QString& name, const QString& caption, const QString& tooltip) {
  auto* b = new obr::ui::button(this, name, caption);
  if (!tooltip.isEmpty()) b->setToolTip(tooltip);
  buttons_.push_back(b);
  return b;
}

// Only ever disables a button, so it can't undo an earlier restriction. A missing opener is
// decisive whatever the user's right. With right 2, for example, the payroll button (minimum 2)
// stays enabled while the bulk corrections (minimum 3) are disabled; a minimum of 0 skips the
// test.
void u2denik::needsScreen(QPushButton* b, const QString& screenName, int minRight) {
  if (!links_.has(screenName)) {
    b->setEnabled(false);
    b->setToolTip(kNotReady);
    return;
  }
  if (minRight > 0 && session().right() < minRight) b->setEnabled(false);
}

QPushButton* u2denik::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// Gives -1 for a field that the grid doesn't show, which no real column number equals.
int u2denik::columnOf(std::string_view field) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i] == field) return static_cast<int>(i);
  return -1;
}

void u2denik::init() {
  SharedValues& v = session().values();
  // The program's window takes the journal's size while the screen is open.
  const auto [w, h] = journalWindowSize(v);
  // The host may have no base window. The old size is kept only when there is one, and done() uses
  // it to undo the change.
  if (QWidget* base = host().base()) {
    resizedWindow_ = base;
    savedWindowSize_ = base->size();
    base->resize(w, h);
  }
  resize(w, h);
  setWindowTitle(QString::fromStdString(journalCaption(v)));

  showCentreBox(!obr::text::trim(v.text("Qstre")).empty());
  const bool full = v.logical("Qpracden");
  for (QPushButton* b : fullModeOnly_) b->setVisible(full);

  // The opening values must be in place before buildFilter(), which reads the shared values. The
  // order is set before goBottom(), so the starting row is the last one by the `datum` order among
  // those the filter lets through.
  setOpeningValues(v, session().today());
  session().data().select("denik");
  denik_.setOrder("datum");
  buildFilter();
  denik_.goBottom();
  grid_->refresh();
  focusFirstColumn();
}

// Gives the program's window its former size back. Clearing the pointer makes a second call
// harmless to a size the user has chosen since.
void u2denik::done(int result) {
  formular::done(result);
  if (resizedWindow_) resizedWindow_->resize(savedWindowSize_);
  resizedWindow_ = nullptr;
}

void u2denik::showCentreBox(bool shown) {
  centreBox_->setVisible(shown);
  centreBox_->setEnabled(shown);
}

void u2denik::buildFilter() {
  const FilterOutcome out = applyJournalFilter(denik_, session().values(), session().today(), typedCentre_);
  {
    // Without the blocker, unticking the box here would fire centreTicked(false), which clears the
    // centre and calls buildFilter() again from inside itself.
    const QSignalBlocker quiet(centreCheck_);
    centreCheck_->setChecked(out.centreShown);
  }
  showCentreBox(out.centreShown);
  count_->setText(QString::number(static_cast<qulonglong>(out.count)));
  refreshForm();
}

void u2denik::allocateRow() {
  session().data().select("denik");
  allocate(session(), host(), AllocationStyle::Clearing, links_);
  activate();
  refreshForm();
}

// Makes `denik` the current table again and returns the keyboard to the grid. It doesn't redraw
// the rows, so actions that may have changed data call refreshForm() as well.
void u2denik::activate() {
  session().data().select("denik");
  grid_->setFocus();
}

// Keeps the current row and moves only the column. An empty grid has no valid current index, so it
// just gets the focus.
void u2denik::focusFirstColumn() {
  grid_->refresh();
  const QModelIndex current = grid_->currentIndex();
  if (current.isValid()) grid_->setCurrentIndex(grid_->model()->index(current.row(), 0));
  grid_->setFocus();
}

// The two directions differ. Ticking only reveals the box, and the rows stay as they are until a
// centre is chosen; unticking clears every trace of the centre and must therefore rebuild the
// filter at once.
void u2denik::centreTicked(bool on) {
  SharedValues& v = session().values();
  if (on) {
    v.set("Qstr", true);
    showCentreBox(true);
    return;
  }
  v.set("Qstre", std::string());
  v.set("Qstr", false);
  typedCentre_.reset();
  showCentreBox(false);
  buildFilter();
}

// The text goes to `Qstre` in either case. Typing "1*" also keeps it in `typedCentre_`, while "12"
// resets that, so buildFilter() can tell a typed pattern from a plain centre.
void u2denik::centreLeft() {
  const std::string shown = centreBox_->value().toStdString();
  session().values().set("Qstre", shown);
  // Asterisks are positions only in what was typed here, and only while it stays the centre.
  if (shown.find('*') != std::string::npos)
    typedCentre_ = shown;
  else
    typedCentre_.reset();
  buildFilter();
}

void u2denik::search() {
  prepareSearch(session().values(), session().today());
  // The centre typed below the grid no longer applies once a search starts, so its asterisks must
  // not reach the new filter.
  typedCentre_.reset();
  {
    u2pdmud dialog(session(), host());
    host().open(dialog);
  }
  activate();
  // The dialog's result is not looked at: the filter is rebuilt from the shared values however the
  // dialog was closed.
  buildFilter();
  focusFirstColumn();
}

// A header click gives the column's logical number, which matches its place in `fields_`. A column
// without a sort tag leaves the order as it was, and the grid still gets the focus.
void u2denik::sortByColumn(int column) {
  if (column < 0 || column >= static_cast<int>(fields_.size())) return;
  if (auto tag = sortTagOfColumn(fields_[static_cast<std::size_t>(column)])) {
    denik_.setOrder(*tag);
    grid_->refresh();
  }
  grid_->setFocus();
}

// Remembers the account of the clicked cell in `Qucet`. Where accountOfCell() yields nothing, the
// account from an earlier click stays.
void u2denik::cellClicked(int column) {
  if (column < 0 || column >= static_cast<int>(fields_.size()) || denik_.eof()) return;
  if (auto account = accountOfCell(fields_[static_cast<std::size_t>(column)], denik_))
    session().values().set("Qucet", *account);
}

// The opener is tested before prepareAdd(), so nothing is prepared for an entry form that can't
// open.
void u2denik::add() {
  if (!links_.has(screen::kEntry)) return;
  prepareAdd(session(), denik_);
  links_.open(screen::kEntry, session(), host());
  activate();
  refreshForm();
}

// A correction needs a current row as well as an opener; at the end of the table there is nothing
// to correct.
void u2denik::correct() {
  if (!links_.has(screen::kEntry) || denik_.eof()) return;
  prepareCorrect(session(), denik_);
  links_.open(screen::kEntry, session(), host());
  activate();
  refreshForm();
}

// The deletion itself is the button's default action, with `denik` selected beforehand. The button
// is found by name, and a failed lookup or cast gives null and skips the deletion.
void u2denik::remove() {
  session().data().select("denik");
  if (auto* zrus = qobject_cast<buttonzrus*>(buttonNamed("cmdZrusit"))) zrus->defaultAction();
  activate();
  focusFirstColumn();
}

void u2denik::print() {
  session().values().set("qnazreport", kJournalReport);
  session().data().select("denik");
  {
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  activate();
  refreshForm();
}

// Collects the vouchers of the current row's kind into a temporary work table and prints from
// that. The row supplies the first number and 99999 the last, so on voucher 120 the dialog starts
// with 120 to 99999. The bounds are read again after the dialog, because the user may have changed
// them there.
void u2denik::printVouchers() {
  SharedValues& v = session().values();
  const std::string kind = denik_.text("druhdok");
  // A kind that voucherKindOf() doesn't know leaves `Qdruhdokl` unchanged.
  if (std::string vk = voucherKindOf(kind); !vk.empty()) v.set("Qdruhdokl", vk);
  v.set("Qporci1", numericValue(denik_.text("cisdokl")));
  v.set("Qporci2", 99999);
  links_.open(screen::kNumberRange, session(), host());

  const std::string alias = "pokldokl";
  db::Table& work = session().data().workTable(session().firmFolder(), alias, voucherFields());
  collectVouchers(denik_, kind, v.number("Qporci1"), v.number("Qporci2"), work);
  v.set("qnazreport", kVoucherReport);
  // The work table must be current while the print dialog runs. The block destroys the dialog
  // before the table is closed, so nothing still refers to it.
  session().data().select(alias);
  {
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  session().data().close(alias);
  activate();
  refreshForm();
}

// Uses the folder in `QDIREXPORT` if it exists, otherwise the firm's folder; a blank setting
// therefore gives denik.xlsx in the firm's folder. The error code variant makes an unreadable path
// count as no folder instead of throwing.
std::filesystem::path u2denik::workbookFile() const {
  const std::string folder(obr::text::trim(session().values().text("QDIREXPORT")));
  std::error_code ec;
  if (!folder.empty() && std::filesystem::is_directory(folder, ec)) return std::filesystem::path(folder) / "denik.xlsx";
  return session().firmFolder() / "denik.xlsx";
}

void u2denik::exportToSpreadsheet() {
  const JournalSheet sheet = writeJournalWorkbook(denik_, session().values().date("datdo"), workbookFile());
  grid_->refresh();
  // On failure the reason is shown and the viewer is left out, as there is no finished workbook to
  // open.
  if (!sheet.written) {
    zprava(session(), sheet.written.error, true);
    activate();
    return;
  }
  if (viewer_) viewer_(session(), sheet.written.file);
  zprava(session(), kSpreadsheetShown, true);
  activate();
}

// The balance date starts from the current row's date. With no current row the earlier `datdo`
// stays. exportToSpreadsheet() reads the same shared value.
void u2denik::showBalance() {
  if (!links_.has(screen::kBalance)) return;
  if (!denik_.eof()) session().values().set("datdo", denik_.date("datum"));
  links_.open(screen::kBalance, session(), host());
  activate();
}

void u2denik::showDocument() {
  if (!links_.has(screen::kDocument) || denik_.eof()) return;
  // The record number from openDocument() is kept across the view and handed to closeDocument().
  // `denik` is selected before that call, since the view may have left another table current.
  const std::int64_t recno = openDocument(session().values(), denik_);
  links_.open(screen::kDocument, session(), host());
  session().data().select("denik");
  closeDocument(denik_, recno);
  activate();
  refreshForm();
}

void u2denik::postPayroll() {
  if (!links_.has(screen::kPayroll)) return;
  db::Workspace& data = session().data();
  // Only a file opened here is closed here; if `denpr` was already open, whoever opened it goes on
  // using it.
  const bool wasOpen = data.isOpen("denpr");
  // The payroll task's file: shared and unbuffered, every change stored at once.
  if (!wasOpen) openStaging(session());
  data.select("denpr");
  links_.open(screen::kPayroll, session(), host());
  if (!wasOpen) data.close("denpr");
  activate();
  refreshForm();
}

void u2denik::openBulk(const QString& screenName) {
  if (!links_.has(screenName)) return;
  links_.open(screenName, session(), host());
  activate();
  refreshForm();
}

// The note belongs to the current row, so an empty journal opens nothing. The refresh afterwards
// redraws the shading, which depends on whether the memo has text.
void u2denik::openNote() {
  if (!links_.has(screen::kNote) || denik_.eof()) return;
  links_.open(screen::kNote, session(), host());
  activate();
  refreshForm();
}

}  // namespace obr::journal::ui
