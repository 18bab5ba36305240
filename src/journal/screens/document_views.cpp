/*
 * Shows chosen journal rows in a grid and lets the user add, correct, delete, allocate, tie,
 * search or print them, depending on the view. DocumentView supplies the grid, the total, the
 * button row and the round trip to an entry form; LinkedRowsView adds the filter by a link key,
 * and the concrete views choose columns and buttons. Constructors only build widgets: init() finds
 * the rows and fills the screen, and done() ends in closing(), which cleans up. The views share
 * the session's "denik" table, with its current row and filter, and the session's shared values,
 * so actions select the journal before they work and refresh the form afterwards.
 */
#include "journal/screens/document_views.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "journal/journal_reports.h"
#include "journal/journal_rules.h"
#include "journal/screens/allocation_line.h"
#include "journal/screens/journal_columns.h"
#include "journal/screens/pick_lists.h"
#include "journal/screens/journal_search.h"
#include "runtime/dialogs.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::journal::ui {

using namespace obr::ui;

namespace {

// The views head the job's column in small letters.
constexpr JournalColumn kJobColumn = column::kJob.headed("č.zakázky");
// The journal columns of the views, in their order; a view shows the first ones.
constexpr JournalColumn kColumns[] = {
    column::kDate,  column::kKind,    column::kNumber,    column::kText,      column::kAmount,
    column::kDebit, column::kCredit,  column::kCentre,    column::kBlock,     column::kVariableSymbol,
    kJobColumn,     column::kMachine, column::kChangedBy, column::kChangedAt,
};
// Fourteen columns, counted from the array, so a column added there also reaches the views that
// ask for all of them.
constexpr int kAllColumns = static_cast<int>(std::size(kColumns));
constexpr int kShortColumns = 8;     // up to "Středisko"
constexpr int kDocumentColumns = 10;  // with "Blok" and "Var.symbol"
constexpr int kGridFrame = 40;        // the row marker, the frame and the scroll bar
// An upper limit for the grid's minimum width, not for the grid itself, which still stretches with
// the window.
constexpr int kWidestGrid = 740;      // within the program's window of 780

const QString kTotalCaption = QStringLiteral("Celkem:");
const QString kPrintAllTip = QStringLiteral("Tisk všech vybraných záznamů");
const QString kAllocate = QStringLiteral("Rozúčtovat");
const QString kAllocateTip = QStringLiteral("Rozúčtování zápisu na více účtů přes účet 395.00");

}  // namespace

// ---- what the views share --------------------------------------------------------------

DocumentView::DocumentView(Session& session, ScreenHost& host, const QString& name, JournalLinks links, int columns,
                           QWidget* parent)
    : formular(session, host, name, parent), links_(std::move(links)), denik_(session.data().get("denik")) {
  body_ = new QVBoxLayout(this);
  grid_ = new obgrid(denik_, this, "grdDenik");
  // span::first() is undefined beyond the array's end, so the count is held between 0 and 14; a
  // request for 20 columns shows 14.
  const auto shown = static_cast<std::size_t>(std::clamp(columns, 0, kAllColumns));
  const auto columnsShown = std::span<const JournalColumn>(kColumns).first(shown);
  addJournalColumns(*grid_, columnsShown, fields_);
  // Wide enough for the columns (the amount and accounts above all) up to
  // the size of the program's window; more columns scroll.
  int width = kGridFrame;
  // Columns adding up to 600 give a minimum of 640 with the frame; columns adding up to 900 would
  // give 940 and are cut to 740.
  for (const JournalColumn& c : columnsShown) width += c.width;
  grid_->setMinimumWidth(std::min(width, kWidestGrid));
  body_->addWidget(grid_, 1);
  // The row has no parent until finishButtons() puts it into the body, so whatever a constructor
  // adds to the body meanwhile stands above the buttons.
  buttons_row_ = new QHBoxLayout;
}

// Returns the button with its own type, so the caller can go on to setAction(). An empty caption
// or tooltip leaves what the button class set itself. Call order is the order from left to right.
template <typename B>
B* DocumentView::addButton(B* b, const QString& caption, const QString& tooltip) {
  if (!caption.isEmpty()) b->setText(caption);
  if (!tooltip.isEmpty()) b->setToolTip(tooltip);
  buttons_.push_back(b);
  buttons_row_->addWidget(b);
  return b;
}

// A button without a built-in action; the caller connects its click. minRight is the lowest user
// right that may press it: with 3, a user with right 2 sees it disabled, while 0 skips the check.
QPushButton* DocumentView::plainButton(const QString& name, const QString& caption, const QString& tooltip,
                                       int minRight) {
  auto* b = new obr::ui::button(this, name, caption);
  if (!tooltip.isEmpty()) b->setToolTip(tooltip);
  if (minRight > 0 && session().right() < minRight) b->setEnabled(false);
  buttons_.push_back(b);
  buttons_row_->addWidget(b);
  return b;
}

// The entry screen's name is kept because enterNew() and enterCorrection() open the form by it
// later. Adding and correcting are disabled when the links lack that screen; deleting opens no
// form and so does not depend on it.
void DocumentView::addEntryButtons(const QString& entryScreen, std::function<void()> add,
                                   std::function<void()> correct) {
  entry_ = entryScreen;
  auto* pridat = addButton(new buttonappend(session(), this, "cmdPridat"));
  pridat->setAction(std::move(add));
  needsScreen(pridat, entry_);
  auto* oprava = addButton(new buttonedit(session(), this, "cmdOprava"));
  oprava->setAction(std::move(correct));
  needsScreen(oprava, entry_);
  auto* zrusit = addButton(new buttonzrus(session(), this, "cmdZrusit"));
  zrusit->setAction([this] { deleteAsked(); });
}

// Comes last in a constructor: the stretch keeps the buttons to the left, and a button added after
// this call would land behind it at the right edge.
void DocumentView::finishButtons() {
  buttons_row_->addStretch();
  body_->addLayout(buttons_row_);
}

// Only ever disables. A button already disabled for lack of rights stays so even when its screen
// exists.
void DocumentView::needsScreen(QPushButton* b, const QString& screenName) {
  if (links_.has(screenName)) return;
  b->setEnabled(false);
  b->setToolTip(kNotReady);
}

// Searches the buttons registered through addButton() and plainButton(), and gives null for a name
// the view does not have, so callers must test the result.
QPushButton* DocumentView::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// Besides building the field, this sets total_, which activate() takes as the sign that the view
// keeps a total. The field shows the shared value "qcastkazb" with two decimals.
void DocumentView::addTotal() {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(new obr::ui::text(this, "lblCelkem", kTotalCaption));
  total_ = new saybily(this, "txtCelkem");
  Binding b = bindValue(session().values(), "qcastkazb");
  b.decimals = 2;
  total_->bind(std::move(b));
  total_->setAlignment(Qt::AlignRight);
  row->addWidget(total_);
  body_->addLayout(row);
}

// Prepares the shared values and the row, then opens the form. When prepare() returns false the
// form is not opened and the result is Rejected, the same as for a form the user cancelled.
int DocumentView::openEntry(const QString& screenName, const std::function<bool()>& prepare) {
  session().data().select(denik_.alias());
  // Must stay alive until the form has closed, so it is declared before prepare() and covers both
  // the preparation and the open call.
  const PanelValuesScope panel(session().values());
  if (!prepare()) return QDialog::Rejected;
  return links_.open(screenName, session(), host());
}

// An empty result means that nothing was attempted because the screen is missing. Callers that
// test just the optional go on after a cancelled form too: Rejected is 0, but an optional holding
// 0 still counts as true.
std::optional<int> DocumentView::enterNew(const std::function<bool()>& prepare) {
  if (!links_.has(entry_)) return std::nullopt;
  return openEntry(entry_, prepare);
}

// Needs both an entry screen and a current row; without a row rowChosen() has already told the
// user.
std::optional<int> DocumentView::enterCorrection(CorrectionValues what, bool asJournal) {
  if (!links_.has(entry_) || !rowChosen()) return std::nullopt;
  return openEntry(entry_, [&] {
    // The journal's own preparation runs first and the view's second, so where both set the same
    // value the view's one stands.
    if (asJournal) prepareCorrect(session(), denik_);
    prepareViewCorrect(session(), denik_, what);
    return true;
  });
}

// The style tells the shared allocation which way to post. The refresh follows whatever the
// allocation's outcome, since its result is not looked at here.
void DocumentView::allocateRow(AllocationStyle style) {
  if (!rowChosen()) return;
  session().data().select(denik_.alias());
  ui::allocate(session(), host(), style, links_);
  afterAction();
}

// The report name and the document title travel to the print dialog as shared values, so they are
// set before the dialog is built.
void DocumentView::printCoverSheet(const std::string& document) {
  SharedValues& v = session().values();
  v.set("qnazreport", kCoverSheetReport);
  v.set(kCoverSheetDocument, document);
  session().data().select(denik_.alias());
  {
    // The inner block destroys the dialog before activate() selects the journal again and redraws
    // the form.
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  activate();
}

// At the end of the table there is no current row, as with an empty filter; the user gets a
// message and the caller must stop.
bool DocumentView::rowChosen() {
  if (!denik_.eof()) return true;
  zprava(session(), kNothingChosen);
  return false;
}

// The order matters: the journal is selected first, then the total is recomputed, and the refresh
// comes last so that the bound fields show the new values.
void DocumentView::activate() {
  session().data().select(denik_.alias());
  if (total_) updateShownTotal(session(), denik_);
  refreshForm();
}

void DocumentView::focusList() { grid_->setFocus(); }

void DocumentView::afterAction() {
  activate();
  focusList();
}

// Runs the button's defaultAction() and not the action set on it, because that action is this very
// method and would call itself without end.
void DocumentView::deleteAsked() {
  session().data().select(denik_.alias());
  // qobject_cast gives null for a null pointer, so in a view without this button nothing is
  // deleted and just the refresh follows.
  if (auto* zrus = qobject_cast<buttonzrus*>(buttonNamed("cmdZrusit"))) zrus->defaultAction();
  afterAction();
}

// closing() must run once, when the form really lets go. Comparing released() before and after the
// base call skips it when the base keeps the form open, and when done() arrives again on a form
// already released.
void DocumentView::done(int result) {
  const bool wasReleased = released();
  formular::done(result);
  if (!wasReleased && released()) closing();
}

// ---- the views opened by a link key -----------------------------------------------

LinkedRowsView::LinkedRowsView(Session& session, ScreenHost& host, const QString& name, JournalLinks links, int columns,
                               std::string klic, long long por, std::string naz, QWidget* parent)
    : DocumentView(session, host, name, std::move(links), columns, parent),
      klic_(std::move(klic)),
      por_(por),
      naz_(std::move(naz)) {}

std::string LinkedRowsView::invoiceTitle() const { return invoiceCoverTitle(por_, naz_); }

// showRows() and focusFirst() are virtual and overridden below, which is why they are called here:
// from the base constructor the derived versions would not be reached. The rows are filtered
// before activate(), so that a total is taken over the right ones.
void LinkedRowsView::init() {
  setWindowTitle(QString::fromStdString(invoiceRowsCaption(por_, naz_)));
  showRows();
  activate();
  focusFirst();
}

// The journal table is shared with the rest of the session, so a filter left behind would still
// hide rows there after the view has closed.
void LinkedRowsView::closing() { journal().clearFilter(); }

void LinkedRowsView::showRows() { filterLinkedRows(session(), journal(), klic_); }

void LinkedRowsView::focusFirst() { focusList(); }

// The row is added inside enterNew(), and so not at all when the entry screen is missing. The list
// is refreshed after a cancelled form as well, because the row was added before the form opened.
void LinkedRowsView::addRegisterEntry() {
  const auto prepare = [&] {
    addRegisterRow(session(), journal(), klic_);
    return true;
  };
  if (enterNew(prepare)) afterAction();
}

void LinkedRowsView::correctRegisterEntry() {
  // The journal entry form reads what the journal screen hands over.
  if (enterCorrection({.documentKind = true}, true)) afterAction();
}

// ---- u2vyde1 --------------------------------------------------------------------

u2vyde1::u2vyde1(Session& session, ScreenHost& host, std::string klic, long long por, std::string naz,
                 JournalLinks links, QWidget* parent)
    : LinkedRowsView(session, host, "u2vyde1", std::move(links), kAllColumns, std::move(klic), por, std::move(naz),
                     parent) {
  // Added before finishButtons(), so the total stands between the grid and the buttons.
  addTotal();
  addButton(new buttonok(session, this, "cmdKonec"), QStringLiteral("Konec"));
  addEntryButtons(screen::kViewEntry, [this] { add(); }, [this] { correct(); });
  auto* tisk = addButton(new buttontisk(session, this, "cmdTisk"), {}, kPrintAllTip);
  tisk->setAction([this] { print(); });
  auto* rozuctovat = addButton(new buttonedit(session, this, "cmdRozuctovat"), kAllocate, kAllocateTip);
  rozuctovat->setAction([this] { allocate(); });
  finishButtons();
}

// Replaces the plain filter of the base: the returned place is kept for closing() to hand back.
void u2vyde1::showRows() {
  place_ = openLinkedRows(session(), journal(), linkKey());
  opened_ = true;
}

// A view closed before its rows were shown has no place to return to, so opened_ guards the call.
void u2vyde1::closing() {
  if (opened_) closeLinkedRows(session(), journal(), place_);
}

// Three ways out: no entry screen gives an empty result and nothing happens; a row that could not
// be added leaves added empty and just refreshes; a form that ended with anything but Accepted
// also hands the new row to dropUnsavedRow().
void u2vyde1::add() {
  std::optional<AddedRow> added;
  const std::optional<int> result = enterNew([&] {
    added = addLinkedRow(session(), journal());
    return added.has_value();
  });
  if (!result) return;
  // The row was stored before the form opened: one the user left without
  // saving and without an amount or accounts is not a posting.
  if (added && *result != QDialog::Accepted) dropUnsavedRow(session(), journal(), *added);
  afterAction();
}

// Of the values a correction can hand over, this view names the number and the machine number;
// u2vyde5 names just the machine number.
void u2vyde1::correct() {
  if (enterCorrection({.number = true, .machineNumber = true})) afterAction();
}

void u2vyde1::remove() { deleteAsked(); }

void u2vyde1::print() { printCoverSheet(invoiceTitle()); }

void u2vyde1::allocate() { allocateRow(AllocationStyle::Clearing); }

// ---- u2rude1 --------------------------------------------------------------------

u2rude1::u2rude1(Session& session, ScreenHost& host, std::string klic, long long por, std::string naz,
                 QWidget* parent)
    : LinkedRowsView(session, host, "u2rude1", JournalLinks{}, kShortColumns, std::move(klic), por, std::move(naz),
                     parent) {
  // This view gets empty links and no entry buttons: it can remove rows but not add or correct
  // them.
  auto* vybrany = addButton(new buttonzrus(session, this, "cmdZrusitVybrany"), QStringLiteral("Zrušit vybraný"));
  vybrany->setAction([this] { removeCurrent(); });
  auto* vsechny = addButton(new buttonzrus(session, this, "cmdZrusitVsechny"), QStringLiteral("Zrušit všechny"));
  vsechny->setAction([this] { removeAll(); });
  addButton(new buttonkonec(session, this, "cmdKonec"));
  finishButtons();
}

// Goes straight to the row deletion, not through deleteAsked(), which looks for a button named
// "cmdZrusit" that this view does not have.
void u2rude1::removeCurrent() {
  deleteCurrentRow(session(), journal());
  afterAction();
}

// Works by the link key and not by the current row, so it does not matter where the user stands in
// the list.
void u2rude1::removeAll() {
  deleteLinkedRows(session(), journal(), linkKey());
  afterAction();
}

// ---- u2vydek --------------------------------------------------------------------

u2vydek::u2vydek(Session& session, ScreenHost& host, std::string klic, long long por, std::string naz,
                 JournalLinks links, QWidget* parent)
    : LinkedRowsView(session, host, "u2vydek", std::move(links), kShortColumns, std::move(klic), por, std::move(naz),
                     parent) {
  // Uses the journal's own entry form, so add() and correct() go through the register variants,
  // which prepare the values that form reads.
  addEntryButtons(screen::kEntry, [this] { add(); }, [this] { correct(); });
  // The allocation rewrites the row's accounts: the right to change rows.
  auto* rozuctovat = plainButton("cmdRozuctovat", kAllocate, kAllocateTip, 3);
  connect(rozuctovat, &QPushButton::clicked, this, &u2vydek::allocate);
  addButton(new buttonnavrat(session, this, "cmdNavrat"));
  finishButtons();
}

void u2vydek::add() { addRegisterEntry(); }

void u2vydek::correct() { correctRegisterEntry(); }

void u2vydek::remove() { deleteAsked(); }

void u2vydek::allocate() { allocateRow(AllocationStyle::Register); }

// ---- u2vydem --------------------------------------------------------------------

u2vydem::u2vydem(Session& session, ScreenHost& host, std::string klic, long long por, std::string naz,
                 JournalLinks links, QWidget* parent)
    : LinkedRowsView(session, host, "u2vydem", std::move(links), kShortColumns, std::move(klic), por, std::move(naz),
                     parent) {
  SharedValues& v = session.values();
  db::Table& denik = journal();
  // Makes a drop-down over a code table: the alias and the tag pick the table and its order, code
  // and title the two columns shown.
  auto list = [this](const char* alias, const char* tag, const QString& name, const char* code,
                     const char* title) {
    return listOf(this, name, listTable(this->session(), alias, tag), code, title, false);
  };

  // Six grid columns, used as three pairs of a label and a field; row is raised by hand after each
  // line of fields.
  auto* fields = new QGridLayout;
  int row = 0;
  auto label = [&](const char* name, const QString& caption, int column) {
    fields->addWidget(new obr::ui::text(this, name, caption), row, column);
  };
  label("lblDatum", QStringLiteral("Datum"), 0);
  // The date, the number and the text are bound to the journal's current row, while the kind, the
  // amount, the accounts and the centre are bound to shared values.
  date_ = new get(this, "txtDatum");
  date_->bind(bindField(denik, "datum"));
  fields->addWidget(date_, row, 1);
  label("lblDoklad", QStringLiteral("Doklad"), 2);
  kind_ = list("doklady", "druh", "cboDoklad", "druh", "nazev");
  kind_->bind(bindValue(v, "Qdruhdokl"));
  // number_ is created a few lines below. The lambda captures this and reads the member when a
  // kind is chosen, by which time it is set.
  connect(kind_, &obcombo::chosen, this, [this] { number_->setFocus(); });
  fields->addWidget(kind_, row, 3);
  label("lblCislo", QStringLiteral("Číslo"), 4);
  number_ = new get(this, "txtCislo");
  number_->bind(bindField(denik, "cisdokl"));
  fields->addWidget(number_, row, 5);
  ++row;
  label("lblUcel", QStringLiteral("Účel"), 0);
  text_ = new get(this, "txtUcel");
  text_->bind(bindField(denik, "popis"));
  fields->addWidget(text_, row, 1, 1, 3);
  label("lblCastka", QStringLiteral("Částka k rozúčtování"), 4);
  amount_ = new get(this, "txtCastka");
  {
    Binding b = bindValue(v, "Qcastka");
    b.decimals = 2;
    amount_->bind(std::move(b));
  }
  fields->addWidget(amount_, row, 5);
  ++row;
  label("lblMd", QStringLiteral("MD"), 0);
  debit_ = list("rozvrh", "urzvhv", "cboMd", "ucet", "nazev");
  debit_->setToolTip(QStringLiteral("Účet má dáti"));
  debit_->bind(bindValue(v, "Qmd"));
  fields->addWidget(debit_, row, 1);
  label("lblDal", QStringLiteral("DAL"), 2);
  credit_ = list("rozvrh", "urzvhv", "cboDal", "ucet", "nazev");
  credit_->setToolTip(QStringLiteral("Účet dal"));
  credit_->bind(bindValue(v, "Qdal"));
  fields->addWidget(credit_, row, 3);
  label("lblStredisko", QStringLiteral("Středisko"), 4);
  centre_ = list("stredi", "stredisko", "cboStredisko", "stredisko", "nazev");
  centre_->bind(bindValue(v, "Qstre"));
  // The list is bound to the shared value "Qstre", not to the journal, so a chosen centre is
  // copied into the current row here. With no current row there is nothing to write to and the
  // copy is skipped.
  connect(centre_, &obcombo::chosen, this, [this] {
    if (!journal().eof()) journal().set("stredisko", this->session().values().get("Qstre"));
  });
  fields->addWidget(centre_, row, 5);
  ++row;
  keepText_ = new obcheck(this, "chkTextUcel", QStringLiteral(" Uložit text a znovu načíst"));
  // Set to 0 only when missing, so a tick made earlier in the session is still there when the view
  // opens again.
  if (!v.exists("textucel")) v.set("textucel", 0);
  keepText_->bind(bindValue(v, "textucel"));
  fields->addWidget(keepText_, row, 0, 1, 3);
  nextNumber_ = new obcheck(this, "chkDalsiCislo", QStringLiteral(" Následující číslo dokladu"));
  fields->addWidget(nextNumber_, row, 3, 1, 3);
  body()->addLayout(fields);

  addEntryButtons(screen::kEntry, [this] { add(); }, [this] { correct(); });
  // No minimum right is passed, so the button depends solely on the code lists screen being among
  // the links.
  auto* ucet = plainButton("cmdPridatUcet", QStringLiteral("Přidat účet"));
  connect(ucet, &QPushButton::clicked, this, [this] {
    this->links().open(screen::kCodeLists, this->session(), this->host());
    // Opening another screen may change the selected table, so the journal is selected and the
    // fields are refreshed again.
    activate();
  });
  needsScreen(ucet, screen::kCodeLists);
  save_ = new dotazsave(session, this, "dotazsave1");
  // TUPDATE is given just the session and no table, so the journal must be selected before it. The
  // form is released after the update.
  save_->ulozit()->setAction([this] {
    this->session().data().select(journal().alias());
    TUPDATE(this->session());
    release(QDialog::Accepted);
  });
  save_->storno()->setAction([this] {
    // Drops the pending changes of the current row alone; changes to other rows are left as they
    // are.
    journal().revert(db::Scope::Row);
    release(QDialog::Rejected);
  });
  // Goes into the layout directly and is not registered in buttons_, so buttonNamed() does not
  // find the save and cancel pair.
  buttonRow()->addWidget(save_);
  addButton(new buttonok(session, this, "cmdOK"));
  finishButtons();
}

// This view is for filling in an amount, so the cursor starts there and not in the list.
void u2vydem::focusFirst() { amount_->setFocus(); }

void u2vydem::add() { addRegisterEntry(); }

void u2vydem::correct() { correctRegisterEntry(); }

void u2vydem::remove() { deleteAsked(); }

// ---- u2vyde4 --------------------------------------------------------------------

u2vyde4::u2vyde4(Session& session, ScreenHost& host, JournalLinks links, QWidget* parent)
    : DocumentView(session, host, "u2vyde4", std::move(links), kDocumentColumns, parent) {
  addTotal();
  addEntryButtons(screen::kDocumentEntry, [this] { add(); }, [this] { correct(); });
  auto* tisk = addButton(new buttontisk(session, this, "cmdTisk"), {}, QStringLiteral("Tisk \"košilky\""));
  tisk->setAction([this] { print(); });
  addButton(new buttonkonec(session, this, "cmdKonec"));
  finishButtons();
}

// Remembers the document first, since printing and the return from an entry form go by it. When
// the journal has no row for it, the caption falls back to the number as it was asked for.
void u2vyde4::show(const DocumentId& d) {
  document_ = d;
  session().data().select(journal().alias());
  keyToDocument(journal(), d.kind, d.number);
  // The caption names the document as its first row stores the number.
  const std::string number = journal().eof() ? d.number : journal().text("cisdokl");
  setWindowTitle(QString::fromStdString(documentRowsCaption(d.kind, number)));
  activate();
}

// The entry form may have stored another document than the one shown, so the document to show is
// worked out from the form's outcome, with document_ passed along as the one shown so far.
void u2vyde4::showAfterEntry(int result) {
  show(documentAfterEntry(session().values(), journal(), result == QDialog::Accepted, document_));
}

// Takes the document from the shared values "Qdruhdok" and "Qcisdokl", which the caller must have
// set before the view opens.
void u2vyde4::init() {
  const SharedValues& v = session().values();
  show({v.text("Qdruhdok"), v.text("Qcisdokl")});
  // A disabled button cannot take the focus, so without a usable add button the list gets it.
  if (QPushButton* pridat = buttonNamed("cmdPridat"); pridat && pridat->isEnabled())
    pridat->setFocus();
  else
    focusList();
}

// The total lives in the session and outlasts the view; zeroing it keeps the next reader from
// seeing this document's sum.
void u2vyde4::closing() { session().values().set("qcastkazb", Decimal(0)); }

// Unlike the linked views this one does not end in afterAction(): the document itself may have
// changed and must be looked up again. The focus returns to the add button, so that rows can be
// entered one after another.
void u2vyde4::add() {
  const std::optional<int> result = enterNew([&] {
    addDocumentRow(session(), journal());
    return true;
  });
  if (!result) return;
  showAfterEntry(*result);
  if (QPushButton* pridat = buttonNamed("cmdPridat")) pridat->setFocus();
}

void u2vyde4::correct() {
  const std::optional<int> result = enterCorrection({.documentKind = true});
  if (!result) return;
  showAfterEntry(*result);
  focusList();
}

void u2vyde4::remove() { deleteAsked(); }

// Titles the sheet from document_, which follows the document last shown, also after an entry has
// moved the view to another one.
void u2vyde4::print() { printCoverSheet(documentCoverTitle(document_.kind, document_.number)); }

// ---- u2vyde5 --------------------------------------------------------------------

u2vyde5::u2vyde5(Session& session, ScreenHost& host, std::string klic, long long por, std::string naz,
                 JournalLinks links, QWidget* parent)
    : LinkedRowsView(session, host, "u2vyde5", std::move(links), kShortColumns, std::move(klic), por, std::move(naz),
                     parent) {
  // Uses the views' entry form, not the journal's, so correct() leaves out the journal's own
  // preparation.
  addEntryButtons(screen::kViewEntry, [this] { add(); }, [this] { correct(); });
  // Tying and untying rewrite a row's link key: the right to change rows.
  auto* spoj = plainButton("cmdSpoj", QStringLiteral("Deník spoj."), {}, 3);
  connect(spoj, &QPushButton::clicked, this, &u2vyde5::link);
  auto* zrusSpoj = plainButton("cmdSpojZrus", QStringLiteral("Spoj den.zruš"), {}, 3);
  connect(zrusSpoj, &QPushButton::clicked, this, &u2vyde5::unlink);
  auto* hledat = addButton(new buttonhledej(session, this, "cmdHledat"), {},
                           QStringLiteral("Vyhledání záznamů podle různých kriterií"));
  hledat->setAction([this] { search(); });
  addButton(new buttonkonec(session, this, "cmdKonec"));
  finishButtons();
}

// The link key goes along with the new row, unlike in u2vyde1, where addLinkedRow() is called
// without it.
void u2vyde5::add() {
  const auto prepare = [&] {
    addViewRow(session(), journal(), linkKey());
    return true;
  };
  if (enterNew(prepare)) afterAction();
}

void u2vyde5::correct() {
  if (enterCorrection({.machineNumber = true})) afterAction();
}

void u2vyde5::remove() { deleteAsked(); }

// Works on the journal's current row with this view's link key; unlink() below needs no key.
void u2vyde5::link() {
  linkCurrentRow(session(), journal(), linkKey());
  afterAction();
}

void u2vyde5::unlink() {
  unlinkCurrentRow(session(), journal());
  afterAction();
}

// Clears the previous criteria, lets the user fill in new ones, then applies them. The dialog's
// result is not looked at, so the criteria are applied however it was closed.
void u2vyde5::search() {
  resetDocumentSearch(session().values(), session().today());
  {
    u2pdmud dialog(session(), host());
    host().open(dialog);
  }
  session().data().select(journal().alias());
  applyDocumentSearch(journal(), session().values(), session().today());
  activate();
  grid()->setFocus();
  // Keeps the row the search ended on and moves just the cell cursor to the first column; an
  // invalid index, as in an empty grid, is left alone.
  if (const QModelIndex at = grid()->currentIndex(); at.isValid())
    grid()->setCurrentIndex(grid()->model()->index(at.row(), 0));
}

// ---- openers --------------------------------------------------------------------

namespace {

// A view opened by a link key, over the session's journal, through the host.
template <typename View>
int openLinked(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz,
               JournalLinks links = programJournalLinks()) {
  // The view lives on the stack for the length of the host's open call, so the key and the name
  // need not outlive it; its result is passed on as the opener's.
  View view(s, host, klic, por, naz, std::move(links));
  return host.open(view);
}

}  // namespace

// The overload without links uses the program's own set; the one below lets the caller supply
// another, and the buttons follow what that set contains.
int open_u2vyde1(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz) {
  return openLinked<u2vyde1>(s, host, klic, por, naz);
}

int open_u2vyde1(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz,
            JournalLinks links) {
  return openLinked<u2vyde1>(s, host, klic, por, naz, std::move(links));
}

// Built directly and not through openLinked(), because this view's constructor takes no links.
int open_u2rude1(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz) {
  u2rude1 view(s, host, klic, por, naz);
  return host.open(view);
}

int open_u2vydek(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz) {
  return openLinked<u2vydek>(s, host, klic, por, naz);
}

int open_u2vydek(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz,
            JournalLinks links) {
  return openLinked<u2vydek>(s, host, klic, por, naz, std::move(links));
}

int open_u2vydem(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz) {
  return openLinked<u2vydem>(s, host, klic, por, naz);
}

int open_u2vydem(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz,
            JournalLinks links) {
  return openLinked<u2vydem>(s, host, klic, por, naz, std::move(links));
}

int open_u2vyde5(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz) {
  return openLinked<u2vyde5>(s, host, klic, por, naz);
}

int open_u2vyde5(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz,
            JournalLinks links) {
  return openLinked<u2vyde5>(s, host, klic, por, naz, std::move(links));
}

int open_u2vyde4(Session& s, ScreenHost& host) { return open_u2vyde4(s, host, programJournalLinks()); }

// Takes no key: the view reads its document from the shared values in init().
int open_u2vyde4(Session& s, ScreenHost& host, JournalLinks links) {
  u2vyde4 view(s, host, std::move(links));
  return host.open(view);
}

}  // namespace obr::journal::ui
