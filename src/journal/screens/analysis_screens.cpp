/*
 * Runs the analysis: a window with a page of result rows and a page of control rows, an editor for
 * one control row, a list of the postings behind a month, and the launcher. Both tables store
 * changes at once, so a new control row exists before its editor opens, and "Storno" there deletes
 * it or writes the earlier texts back. Running control rows fills the results, and the grids are
 * then read again. The selected table follows the visible page; activate() sets it, so handlers
 * that open another form end with it.
 */
#include "journal/screens/analysis_screens.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <filesystem>

#include "data/open.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;
namespace fs = std::filesystem;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Returns the same pointer with its own type, so a button can be given another caption inside the
// addButton() call.
template <typename B>
B* named(B* b, const QString& caption) {
  b->setText(caption);
  return b;
}

// The editor's fields: the control row's field, the label, the width typed.
struct EditorField {
  const char* field;
  const char* label;
};
// The order is that of the editor's rows, and the first field the table has gets the focus.
// `spustit` is not among them: the editor neither shows nor restores it.
constexpr EditorField kEditorFields[] = {
    {"název", "Název pro zobrazení výběru"},   {"cesta", "ODKUD - cesta k souborům v Obratinu"},
    {"podminky", "Podmínky výběru"},           {"kamjeste", "Název kam ještě načíst"},
    {"znamenko", "Znaménko načtení"},          {"datum", "Název datumu pro výběr"},
    {"castka", "Názvy vybíraných polí"},        {"soubor", "Název souboru pro výběr"},
    {"kamjeste1", "Název kam ještě načíst 1"}, {"znamenko1", "Znaménko načtení 1"},
};

// The grid of control rows: the table's columns in its order.
constexpr std::pair<const char*, const char*> kControlColumns[] = {
    {"spustit", ""},         {"název", "Název"},       {"cesta", "Cesta"},   {"podminky", "Podminky"},
    {"kamjeste", "Kamjeste"}, {"znamenko", "znaménko"}, {"datum", "Datum"},   {"castka", "Castka"},
    {"soubor", "Soubor"},     {"kamjeste1", "Kamještě 1"}, {"znamenko1", "znaménko 1"},
};

constexpr const char* kMonths[] = {"Leden", "Únor",  "Březen", "Duben",    "Květen",   "Červen",
                                   "Červenec", "Srpen", "Zaří", "Říjen", "Listopad", "Prosinec"};

void setText(db::Table& t, const char* field, const std::string& value) {
  // The value is padded before comparing because the table gives its text at full width: at width
  // 5, "AB" is compared as "AB   ". An unchanged field is then not written, which counts in a
  // table that stores each write at once.
  if (t.text(field) != text::padRight(value, static_cast<std::size_t>(t.structure().field(t.field(field)).width)))
    t.set(field, db::Value(value));
}

}  // namespace

// ---- u2analyz -----------------------------------------------------------------

u2analyz::u2analyz(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2analyz", parent),
      analyza_(data::firmTable(session, "analyza")),
      ridanal_(data::firmTable(session, "ridanal")) {
  // Both tables store every change at once: nothing is pending to ask about.
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  pages_ = new zalozky(this, "Zalozky");
  layout->addWidget(pages_, 1);
  // Enters the button into buttons_, where button() looks it up by name, and into its row. A
  // StandardButton takes the action through setAction(); for any other button the action is
  // connected to clicked.
  auto addButton = [this](QPushButton* b, QHBoxLayout* row, std::function<void()> action) {
    buttons_.push_back(b);
    row->addWidget(b);
    if (auto* sb = qobject_cast<StandardButton*>(b))
      sb->setAction(std::move(action));
    else
      connect(b, &QPushButton::clicked, this, std::move(action));
  };

  // Page "Analýza": the result rows.
  QWidget* results = pages_->addPage("Page1", QStringLiteral("&Analýza"));
  auto* resultsLayout = new QVBoxLayout(results);
  results_ = new obgridw(analyza_, results, "grdAnalyza");
  results_->addColumn(QStringLiteral("Název"), "název", 320);
  for (int n = 1; n <= 12; ++n) {
    const int column = results_->addColumn(q(kMonths[n - 1]), "m" + std::to_string(n), 90);
    // The name takes column 0, so m1 is column 1 and m9 is column 9. The index is kept from
    // addColumn() so that the click handler below still fits if columns are put in front.
    if (n == 9) septemberColumn_ = column;
  }
  for (int n = 1; n <= 12; ++n)
    results_->addColumn(n == 3 ? QStringLiteral("CELKEM3") : QStringLiteral("CELKEM %1").arg(n),
                        "c" + std::to_string(n), 90);
  resultsLayout->addWidget(results_, 1);
  connect(results_, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
    // Only a click in the September column opens the postings; the other months have no detail
    // here.
    if (at.column() == septemberColumn_) detail(9);
  });
  connect(results_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    // Only the name heading sorts; clicks on the month and total headings do nothing.
    if (section != 0) return;
    analyza_.setOrder("název");
    results_->refresh();
  });
  auto* resultButtons = new QHBoxLayout;
  addButton(new buttonzrus(session, results, "cmdZrusit"), resultButtons, [this] { removeResult(); });
  addButton(named(new buttonzrus(session, results, "cmdZrusitVse"), QStringLiteral("z&Rušit vše")), resultButtons,
            [this] { removeAllResults(); });
  search_ = new get(results, "txtHledat");
  search_->setMaxLength(80);
  resultButtons->addWidget(search_, 1);
  addButton(new obr::ui::button(results, "cmdVyhledat", QStringLiteral("&Vyhledat")), resultButtons, [this] { searchNames(); });
  addButton(new obr::ui::button(results, "cmdVyhledatVse", QStringLiteral("Vyhledat vš&e")), resultButtons,
            [this] { showAllNames(); });
  addButton(new obr::ui::button(results, "cmdTisk", QStringLiteral("&Tisk")), resultButtons, [this] { print(); });
  auto* exportButton = new buttonexport(session, results, "cmdExport");
  // Entered by hand rather than through addButton(), since no action is set for it here; the
  // connection below only reads the grid again on a click.
  buttons_.push_back(exportButton);
  resultButtons->addWidget(exportButton);
  connect(exportButton, &QPushButton::clicked, this, [this] { results_->refresh(); });
  resultsLayout->addLayout(resultButtons);

  // Page "Řízení analýzy": the control rows.
  QWidget* controls = pages_->addPage("Page2", QStringLiteral("Říz&ení analýzy"));
  auto* controlsLayout = new QVBoxLayout(controls);
  controls_ = new obgrid(ridanal_, controls, "grdRidanal");
  // A column the table lacks is left out of the grid, so a table with fewer columns can still be
  // shown.
  for (const auto& [field, caption] : kControlColumns)
    if (ridanal_.structure().has(field)) controls_->addColumn(q(caption), field);
  controlsLayout->addWidget(controls_, 1);
  auto* controlButtons = new QHBoxLayout;
  addButton(new buttonappend(session, controls, "cmdPridat"), controlButtons, [this] { addControl(); });
  addButton(new buttonedit(session, controls, "cmdOprava"), controlButtons, [this] { editControl(); });
  addButton(new buttonzrus(session, controls, "cmdZrusitRidici"), controlButtons, [this] { removeControl(); });
  addButton(new obr::ui::button(controls, "cmdSpusteni1", QStringLiteral("&Spuštění 1")), controlButtons, [this] { runOne(); });
  addButton(new obr::ui::button(controls, "cmdSpusteniVse", QStringLiteral("Spuštění všech &označených")), controlButtons,
            [this] { runMarkedRows(); });
  controlButtons->addStretch();
  controlsLayout->addLayout(controlButtons);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  auto* end = new buttonkonec(session, this, "cmdKonec");
  buttons_.push_back(end);
  bottom->addWidget(end);
  layout->addLayout(bottom);
  // Connected last on purpose: QTabWidget emits currentChanged as soon as its first page is added,
  // when the grids that activate() reads do not exist yet.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int) {
    refreshForm();
    activate();
  });
}

// Finds a button by the object name given in the constructor, such as "cmdTisk"; an unknown name
// gives null.
QPushButton* u2analyz::button(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

void u2analyz::init() {
  setWindowTitle(q(session().values().text("qwindtyt")) + QString(9, QChar(' ')) + QStringLiteral("Analýza"));
  setWindowState(windowState() | Qt::WindowMaximized);
  results_->refresh();
  controls_->refresh();
  activate();
}

// Selects the table of the visible page and reads its grid again. Work that goes by the selected
// table, such as printing, depends on this.
void u2analyz::activate() {
  const bool first = pages_->currentIndex() == 0;
  session().data().select(first ? analyza_.alias() : ridanal_.alias());
  if (first)
    results_->refresh();
  else
    controls_->refresh();
}

void u2analyz::removeResult() {
  // Past the end there is no row to delete, and only the grid is read again.
  if (!analyza_.eof()) {
    analyza_.deleteRow();
    // Moves off the deleted row: to the next one or, if it was the last, back to the new last one.
    // Of rows 1 to 3, deleting row 2 leads to row 3, deleting row 3 to row 2.
    if (!analyza_.skip(1)) analyza_.goBottom();
  }
  results_->refresh();
}

void u2analyz::removeAllResults() {
  {
    db::KeepPlace keep(analyza_);
    keep.whole();
    for (bool ok = analyza_.goTop(); ok; ok = analyza_.skip(1)) analyza_.deleteRow();
  }
  // Comes after the guard's scope, since the guard puts the old position back when it ends and
  // would undo the move.
  analyza_.goTop();
  results_->refresh();
}

void u2analyz::searchNames() {
  // The filter stays on the table until showAllNames() clears it, so it also holds after a page
  // change.
  analyza_.setFilter(analysis::nameSearch(search_->text().toStdString(), analyza_.structure()));
  // The current row may not match the new filter; going to the top puts the table on a row that
  // the grid shows.
  analyza_.goTop();
  results_->refresh();
}

void u2analyz::showAllNames() {
  analyza_.clearFilter();
  analyza_.goTop();
  results_->refresh();
}

void u2analyz::print() {
  // The print dialog is given neither a report nor a table, so both the report name and the
  // selection are set before it is made.
  session().values().set("Qnazreport", analysis::kReport);
  session().data().select(analyza_.alias());
  {
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  refreshForm();
  activate();
}

// The editor takes the row `ridanal` stands on when it is made, so the caller has to be on the
// right row first. `appended` tells it what "Storno" does: delete the row or restore its texts.
void u2analyz::openEditor(bool appended) {
  {
    u2vyfana editor(session(), host(), appended);
    host().open(editor);
  }
  controls_->refresh();
  activate();
}

void u2analyz::addControl() {
  std::optional<analysis::ControlRow> copy;
  // Read before appendBlank(), which moves the table to the new blank row. With no current row to
  // copy, the new row stays blank.
  if (!ridanal_.eof() && ridanal_.recordCount() > 0) copy = analysis::controlRow(ridanal_);
  ridanal_.appendBlank();
  if (copy) {
    // Every field but the row's own identity.
    ridanal_.set("spustit", db::Value(copy->spustit));
    const std::pair<const char*, const std::string*> texts[] = {
        {"název", &copy->nazev},       {"cesta", &copy->cesta},     {"podminky", &copy->podminky},
        {"kamjeste", &copy->kamjeste}, {"znamenko", &copy->znamenko}, {"datum", &copy->datum},
        {"castka", &copy->castka},     {"soubor", &copy->soubor},   {"kamjeste1", &copy->kamjeste1},
        {"znamenko1", &copy->znamenko1}};
    for (const auto& [field, value] : texts) ridanal_.set(field, db::Value(*value));
  }
  // From here on the row is stored, and only "Storno" in the editor takes it away again.
  openEditor(true);
}

void u2analyz::editControl() {
  if (ridanal_.eof()) {
    zprava(session(), analysis::kNoControlRow);
    return;
  }
  openEditor(false);
}

void u2analyz::removeControl() {
  if (!ridanal_.eof()) {
    ridanal_.deleteRow();
    // Steps as removeResult() does: to the next row or, after the last, to the new last one.
    if (!ridanal_.skip(1)) ridanal_.goBottom();
  }
  controls_->refresh();
}

// Repeats a step for as long as it fails on a file in use and the host's errorAction chooses to
// try again. Each attempt runs the step from its beginning. Other database errors, and any error
// when the host has no errorAction, go on to the caller.
template <class Step>
analysis::RunResult u2analyz::retrying(Step&& step) {
  for (;;) {
    try {
      return step();
    } catch (const db::DbError& e) {
      if (e.kind() != db::ErrorKind::InUse || !host().errorAction) throw;
      // The alias is the file name without folder and extension, in lower case: "data/DENIK.DBF"
      // gives "denik".
      const std::string alias = text::lower(fs::path(e.file()).stem().string());
      // Giving up is returned as a Failed result with the error's text, not thrown.
      if (!host().errorAction(e, alias, true)) return {analysis::RunResult::Failed, e.what()};
    }
  }
}

void u2analyz::runOne() {
  afterRun(retrying([this] { return analysis::runCurrent(session(), analyza_, ridanal_); }));
}

void u2analyz::runMarkedRows() {
  afterRun(retrying([this] { return analysis::runMarked(session(), analyza_, ridanal_); }));
}

// Runs after a finished and a failed run alike, so that the grids match whatever the tables now
// hold.
void u2analyz::afterRun(const analysis::RunResult&) {
  analyza_.goTop();
  refreshForm();
  activate();
}

void u2analyz::detail(int month) {
  if (analyza_.eof()) return;
  const analysis::MonthDetail d = analysis::monthDetail(session(), analyza_, ridanal_, month);
  // Missing folders are reported one by one, and the list still opens with what was found.
  for (const std::string& folder : d.missing)
    zprava(session(), "V adresáři " + folder + " není účetní deník DENIK.DBF", true);
  {
    // The form has its own scope because its grid reads the table d.alias; it must be gone before
    // that table is closed below.
    u2andet list(session(), host(), session().data().get(d.alias));
    host().open(list);
  }
  session().data().close(d.alias);
  activate();
}

// ---- u2vyfana -----------------------------------------------------------------

u2vyfana::u2vyfana(Session& session, ScreenHost& host, bool appended, QWidget* parent)
    : formular(session, host, "u2vyfana", parent),
      ridanal_(data::firmTable(session, "ridanal")),
      appended_(appended),
      recno_(ridanal_.recno()),
      before_(analysis::controlRow(ridanal_)) {
  // Each field is stored in the control row as it is left; "Storno" puts the row back.
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (const EditorField& f : kEditorFields) {
    // A field the table lacks gets no control. confirm() then keeps that field's value from
    // before_.
    if (!ridanal_.structure().has(f.field)) continue;
    // An empty QGridLayout already counts one row, so the first field lands in row 1, and later
    // ones follow without gaps even where a field was skipped.
    const int row = grid->rowCount();
    const QString name = q(f.field);
    grid->addWidget(new obr::ui::text(this, QStringLiteral("lbl") + name, q(f.label)), row, 0);
    auto* field = new get(this, QStringLiteral("txt") + name);
    // The limit is the column's own width, so text that cannot be stored whole cannot be typed.
    field->setMaxLength(ridanal_.structure().field(ridanal_.field(f.field)).width);
    field->bind(bindField(ridanal_, f.field));
    grid->addWidget(field, row, 1);
    // The column name kept here is what field() searches by and what confirm() uses to write the
    // text back.
    fields_.emplace_back(f.field, field);
  }
  layout->addLayout(grid);
  layout->addWidget(new textnavod(this, "lblNavod", kEditorInstruction));
  choose_ = new obr::ui::button(this, "cmdVyber", QStringLiteral("Výběr pro změnu adresáře       *** ODKUD ***"));
  connect(choose_, &QPushButton::clicked, this, &u2vyfana::choosePath);
  layout->addWidget(choose_, 0, Qt::AlignLeft);
  auto* buttons = new QHBoxLayout;
  ok_ = new obr::ui::button(this, "cmdOk", QStringLiteral("OK"));
  cancel_ = new obr::ui::button(this, "cmdStorno", QStringLiteral("Storno"));
  cancel_->setProperty(kCancelProperty, true);
  connect(ok_, &QPushButton::clicked, this, &u2vyfana::confirm);
  connect(cancel_, &QPushButton::clicked, this, &u2vyfana::cancel);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  layout->addLayout(buttons);
}

// Gives null for a column without a control, so callers have to test the result, as choosePath()
// does.
get* u2vyfana::field(std::string_view column) const {
  for (const auto& [name, f] : fields_)
    if (name == column) return f;
  return nullptr;
}

void u2vyfana::init() {
  refreshForm();
  if (!fields_.empty()) fields_.front().second->setFocus();
}

void u2vyfana::choosePath() {
  const std::optional<std::string> chosen = session().dialogs().openFile(
      "Výběr souboru", {{"Tabulka DBF", "DBF"}}, session().values().text("qroot"));
  // A closed dialog and an empty choice are treated alike: a message is shown and the path stays
  // as it was.
  if (!chosen || chosen->empty()) {
    session().dialogs().ask(Question{analysis::kNoPathChosen, "", Icon::Information, {kOk}, 0, 0});
    return;
  }
  if (get* path = field("cesta")) {
    path->setText(q(*chosen));
    // setText() clears the modified flag, so it is set again by hand; the signal then has the path
    // stored as if the user had typed it.
    path->setModified(true);
    emit path->editingFinished();
  }
}

void u2vyfana::confirm() {
  // A field typed into and not left yet is stored as if it were left.
  for (auto& [column, f] : fields_)
    if (f->isModified()) emit f->editingFinished();
  // Starts from the row as it was at opening, so fields without a control, and the `spustit` flag,
  // keep their values in the check.
  analysis::ControlRow row = before_;
  row.recno = recno_;
  for (auto& [column, f] : fields_) {
    const std::string value(text::trim(f->text().toStdString()));
    // The names must match kEditorFields exactly; a field added there needs its own line here, or
    // its new text is not checked.
    if (column == "název") row.nazev = value;
    if (column == "cesta") row.cesta = value;
    if (column == "podminky") row.podminky = value;
    if (column == "kamjeste") row.kamjeste = value;
    if (column == "znamenko") row.znamenko = value;
    if (column == "datum") row.datum = value;
    if (column == "castka") row.castka = value;
    if (column == "soubor") row.soubor = value;
    if (column == "kamjeste1") row.kamjeste1 = value;
    if (column == "znamenko1") row.znamenko1 = value;
  }
  const std::string problem = analysis::checkExpressions(session(), row);
  // The form stays open for a correction. The texts were stored as their fields were left, so
  // "Storno" can still put the earlier ones back.
  if (!problem.empty()) {
    zprava(session(), "Řídicí řádek " + row.nazev + ": " + problem, true);
    return;
  }
  // Goes back to the edited row in case the table was moved meanwhile; otherwise the texts would
  // land in another row.
  if (ridanal_.recno() != recno_) ridanal_.go(recno_);
  // Writes the trimmed texts once more; setText() skips those the row already holds.
  for (auto& [column, f] : fields_) setText(ridanal_, column.c_str(), std::string(text::trim(f->text().toStdString())));
  release(QDialog::Accepted);
}

void u2vyfana::cancel() {
  if (ridanal_.recno() != recno_) ridanal_.go(recno_);
  // A row made for this editor is deleted whole, along with the texts addControl() copied into it,
  // and the table goes to the last row left.
  if (appended_) {
    ridanal_.deleteRow();
    ridanal_.goBottom();
  } else {
    const std::pair<const char*, const std::string*> texts[] = {
        {"název", &before_.nazev},       {"cesta", &before_.cesta},       {"podminky", &before_.podminky},
        {"kamjeste", &before_.kamjeste}, {"znamenko", &before_.znamenko}, {"datum", &before_.datum},
        {"castka", &before_.castka},     {"soubor", &before_.soubor},     {"kamjeste1", &before_.kamjeste1},
        {"znamenko1", &before_.znamenko1}};
    // Goes through the ten text columns, but only those that differ from before_ are written.
    for (const auto& [column, value] : texts) setText(ridanal_, column, *value);
  }
  release(QDialog::Rejected);
}

// ---- u2andet --------------------------------------------------------------------

u2andet::u2andet(Session& session, ScreenHost& host, db::Table& rows, QWidget* parent)
    : formular(session, host, "u2andet", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  // The grid reads the caller's table directly, so the table has to stay open as long as this form
  // exists; detail() closes it afterwards.
  grid_ = new obgrid(rows, this, "grdDetail");
  const std::pair<const char*, const char*> columns[] = {
      {"datum", "Datum"}, {"md", "MD"},         {"dal", "DAL"},          {"popis", "Popis"},
      {"castka", "Částka"}, {"doklad", "Doklad"}, {"stredisko", "Středisko"}};
  for (const auto& [field, caption] : columns) grid_->addColumn(q(caption), field);
  layout->addWidget(grid_, 1);
  end_ = new buttonkonec(session, this, "cmdKonec");
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(end_);
  layout->addLayout(row);
}

void u2andet::init() {
  resize(760, 420);
  grid_->refresh();
  grid_->setFocus();
}

// ---- the launcher -----------------------------------------------------------------

int open_eiuea(Session& s, ScreenHost& host) {
  // The result table is emptied before the window is made, so it opens without the rows of an
  // earlier run. While the table is in use, the host's errorAction decides between another attempt
  // and giving up.
  for (;;) {
    try {
      analysis::emptyResults(s);
      break;
    } catch (const db::DbError& e) {
      if (e.kind() != db::ErrorKind::InUse || !host.errorAction) throw;
      // Giving up returns Rejected, and the analysis window is not opened at all.
      if (!host.errorAction(e, "analyza", true)) return QDialog::Rejected;
    }
  }
  u2analyz screen(s, host);
  return host.open(screen);
}

}  // namespace obr::journal::ui
