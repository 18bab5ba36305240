/*
 * Runs the screen of the received and issued cash books: two pages with the same grid, filters and
 * buttons inside one frame that owns their common state. A user's choice goes into the session's
 * shared values, the frame composes a row condition from them and puts it on the active page's
 * table, and the grid is redrawn. Both pages read the same values, so switching pages loads the
 * block of the new page and drops the quick search of the old one. Most actions that open another
 * form call `leaving` first, which lifts the filters and remembers the block, and `afterForm`
 * last, which restores both. Printing fills temporary work tables, selects the one to be printed,
 * opens the print dialog and closes them again.
 */
#include "cash/documents/screens/cash_documents_screen.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "cash/cash_reports.h"
#include "data/open.h"
#include "journal/journal_reports.h"
#include "journal/screens/balance_dialogs.h"
#include "journal/screens/document_views.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::cash::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

const QString kNotReady = QStringLiteral("Připravuje se");

// Decodes as UTF-8 by length, so the view needs no terminating zero.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The grid treats Typed and Stamped alike: both can be edited by a user with sufficient rights.
// Whether an edit is stamped and stored at once is decided by stampedField, which goes by the
// field name and not by this value.
enum class Cell { ReadOnly, Typed, Stamped };
// One row describes a column for both pages. The cell kinds and orders are kept per page because
// the same field can be typed on one and read-only on the other, as `dphrozli` is. An order left
// null makes the heading inert.
struct Column {
  const char* received;  // caption on the received page; nullptr: not there
  const char* issued;    // on the issued page
  const char* field;     // nullptr: the document's total
  int width;
  Cell receivedCell = Cell::ReadOnly;
  Cell issuedCell = Cell::ReadOnly;
  const char* receivedOrder = nullptr;
  const char* issuedOrder = nullptr;
};

// Captions missing on the issued page shift the columns behind them: "Druh DPH" is column 16 on
// the received page but 14 on the issued one, where "Zaplacení" and "Var.symbol" are left out. A
// column must therefore be found through the page's own list, not by its position here.
const Column kColumns[] = {
    {"Blok", "Blok", "blok", 35, Cell::ReadOnly, Cell::ReadOnly, "blok", "blok"},
    {"Číslo", "Číslo", "porci", 55, Cell::ReadOnly, Cell::ReadOnly, "porci", "porci"},
    {"Přijato", "Vystaveno", "datvy", 75, Cell::ReadOnly, Cell::ReadOnly, "datvy", "datvy"},
    {"Předmět", "Předmět", "predmet", 180, Cell::ReadOnly, Cell::ReadOnly, "predmet", "predmet"},
    {"Celkem", "Celkem", nullptr, 90, Cell::ReadOnly, Cell::ReadOnly, "castka", "castka"},
    {"Datum DPH", "Datum DPH", "datum", 75, Cell::ReadOnly, Cell::ReadOnly, "datum", "datum"},
    {"Částka základní", "Částka základní", "castka23", 85},
    {"Částka snížená", "Částka snížená", "castka5", 85},
    {"Částka ", "Částka ", "castkan", 85},
    {"Osvobozeno", "Osvobozeno", "castka", 85},
    {"DPH základní", "DPH základní", "dandph23", 80},
    {"DPH snížená", "DPH snížená", "dandph5", 80},
    {"DPH ", "DPH ", "dandphn", 80},
    {"Zaplacení", nullptr, "datzapl", 75},
    {"Středisko", "Středisko", "stredisko", 50, Cell::ReadOnly, Cell::ReadOnly, "stredisko", nullptr},
    {"Var.symbol", nullptr, "vars", 80},
    {"Druh DPH", "Druh DPH", "dphrozli", 45, Cell::Typed, Cell::ReadOnly},
    {"Posl.změna-JMÉNO", "Posl.změna-JMÉNO", "jmeno", 90, Cell::Typed, Cell::Typed},
    {" a ČAS", " a ČAS", "kdy", 120, Cell::Typed, Cell::Typed},
    {"Stát", "Stát", "kstatu", 35, Cell::Stamped, Cell::Stamped},
    {"DIČ", "DIČ", "dic", 90, Cell::Stamped, Cell::Stamped},
    {"Evid.č.dokladu", "Evid.č.dokladu", "evidcislo", 120, Cell::Stamped, Cell::Stamped},
    {"Datum do KH", "Datum do KH", "datkh", 75, Cell::Stamped, Cell::Stamped},
};

// These four names are the fields marked Stamped in kColumns; a field added to one place must be
// added to the other, or its edits are not stamped. Case is ignored because the names compared
// come from the table's structure.
bool stampedField(std::string_view field) {
  for (const char* f : {"kstatu", "dic", "evidcislo", "datkh"})
    if (text::equalNoCase(field, f)) return true;
  return false;
}

}  // namespace

// ---- a page --------------------------------------------------------------------------------------

CashDocumentsPage::CashDocumentsPage(a17hoto& frame, CashPage page, QWidget* parent)
    : QWidget(parent), frame_(frame), page_(page), table_(data::firmTable(frame.session(), bookOf(page))) {
  // The suffix "1" or "2" keeps the object names of the two pages apart, for instance "obgrid1"
  // and "obgrid2". Rights and the VAT settings are read once here, so a later change of them does
  // not alter a page already built.
  Session& s = frame.session();
  const SharedValues& v = s.values();
  const bool received = page == CashPage::Received;
  const QString n = received ? QStringLiteral("1") : QStringLiteral("2");
  auto* layout = new QVBoxLayout(this);
  auto* filters = new QHBoxLayout;
  blockBox_ = new obcheck(this, "obcheck1" + n, QStringLiteral("Blok"));
  blockList_ = new obcombo(data::firmTable(s, "bloky"), this, "bloky" + n);
  blockList_->addColumn("blok");
  blockList_->addColumn("nazblok");
  blockList_->addColumn("stredisko");
  centreBox_ = new obcheck(this, "obcheck2" + n, QStringLiteral("Středisko"));
  centreList_ = new obcombo(data::firmTable(s, "stredi"), this, "strediska" + n);
  centreList_->addColumn("stredisko");
  centreList_->addColumn("nazev");
  // Typing must be allowed because a pattern such as "1*3" is not one of the listed centres.
  centreList_->setTypedText(true);
  vatBox_ = new obcheck(this, "obcheck3" + n, QStringLiteral("Rozlišení DPH"));
  vatList_ = new obcombo(data::firmTable(s, "dphroz2"), this, "obcombo2" + n);
  vatList_->addColumn("dphroz1");
  vatList_->addColumn("dpopis");
  vatList_->addColumn("radek");
  for (QWidget* w : std::initializer_list<QWidget*>{blockBox_, blockList_, centreBox_, centreList_, vatBox_, vatList_})
    filters->addWidget(w);
  filters->addStretch();
  layout->addLayout(filters);
  // The boxes are connected to `clicked`, which Qt emits for the user's action but not for
  // setChecked. The frame's `filtr` sets these boxes itself; with `toggled` that would call the
  // handlers again and compose the condition repeatedly.
  connect(blockBox_, &QCheckBox::clicked, this, &CashDocumentsPage::blockBoxToggled);
  connect(blockList_, &obcombo::chosen, this, &CashDocumentsPage::blockLeft);
  connect(centreBox_, &QCheckBox::clicked, this, &CashDocumentsPage::centreBoxToggled);
  connect(centreList_, &obcombo::chosen, this, &CashDocumentsPage::centreLeft);
  connect(vatBox_, &QCheckBox::clicked, this, &CashDocumentsPage::vatBoxToggled);
  connect(vatList_, &obcombo::chosen, this, &CashDocumentsPage::vatLeft);

  grid_ = new obgrid(table_, this, "obgrid" + n);
  const bool editable = s.right() >= kRightEditCells;
  // With `QsazbaN` at 99 the columns `castkan` and `dandphn` are added but hidden. Hiding them
  // instead of leaving them out keeps the column numbers the same under either setting.
  const bool secondBand = v.number("QsazbaN") != Decimal(99);
  const std::string bandName = trimmed(v.exists("qnazsazbyn") ? v.text("qnazsazbyn") : std::string());
  for (const Column& c : kColumns) {
    const char* caption = received ? c.received : c.issued;
    if (!caption) continue;
    QString shown = QString::fromUtf8(caption);
    const bool band = c.field && (std::string_view(c.field) == "castkan" || std::string_view(c.field) == "dandphn");
    if (band) shown += q(bandName);
    // A column without a field computes its text from the row. The customs duty is left out here,
    // while the received page's range of vouchers counts it, so a printed total may be higher than
    // the one in the grid.
    const int col = c.field ? grid_->addColumn(shown, c.field, c.width)
                            : grid_->addColumn(shown, [](const db::Row& r) {
                                return db::Value(voucherTotal(r, false).format(2, false));
                              }, c.width);
    const Cell cell = received ? c.receivedCell : c.issuedCell;
    grid_->setColumnEditable(col, editable && cell != Cell::ReadOnly);
    if (band && !secondBand) grid_->setColumnHidden(col, true);
    // Pushed once for each column really added, after the skip above, so that the index in
    // `orders_` equals the grid's column number, which headingClicked relies on.
    orders_.push_back(received ? c.receivedOrder : c.issuedOrder);
  }
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &CashDocumentsPage::headingClicked);
  // A stamped cell left changed gets the login and the time, and the row is stored at once.
  connect(&grid_->tableModel(), &QAbstractItemModel::dataChanged, this, [this] {
    Session& s = frame_.session();
    if (table_.eof() || !table_.rowChanged()) return;
    bool stamped = false;
    // One stamped field among the changed ones is enough. An edit confined to other cells, such as
    // `dphrozli`, leaves here without a stamp and is not stored by this handler.
    for (int f : table_.changedFields())
      if (stampedField(table_.structure().field(f).name)) stamped = true;
    if (!stamped) return;
    table_.set("jmeno", db::Value(s.values().text("qloginjm")));
    table_.set("kdy", db::Value(s.now()));
    // TUPDATE is given the session and no table, so the book has to be the selected table before
    // the call.
    s.data().select(table_.alias());
    TUPDATE(s, 1);
  });
  layout->addWidget(grid_, 1);

  auto* row1 = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;
  auto* addB = new buttonappend(s, this, "Buttonappend" + n);
  addB->setAction([this] { add(); });
  place(addB, row1, QStringLiteral("&Přidat"));
  needsScreen(addB, received ? frame.screens().receivedEntry : frame.screens().issuedEntry);
  auto* editB = new buttonedit(s, this, "Buttonedit" + n);
  editB->setAction([this] { correct(); });
  place(editB, row1, QStringLiteral("&Oprava"));
  needsScreen(editB, received ? documents::kReceivedCorrection : documents::kIssuedCorrection);
  auto* delB = new buttonzrus(s, this, "Buttonzrus" + n);
  delB->setAction([this] { remove(); });
  place(delB, row1, QStringLiteral("&Zrušit"));
  auto* findB = new buttonhledej(s, this, "Buttonhledej" + n);
  findB->setAction([this] { search(); });
  place(findB, row1, QStringLiteral("&Hledat"));
  needsScreen(findB, documents::kConditions);
  auto* bookB = new button(this, "Buttonkniha" + n);
  connect(bookB, &QPushButton::clicked, this, &CashDocumentsPage::detailedSearch);
  place(bookB, row1, QStringLiteral("Hledat podrobně"));
  needsScreen(bookB, documents::kBook);
  auto* splitB = new button(this, "Buttonrozuct" + n);
  connect(splitB, &QPushButton::clicked, this, &CashDocumentsPage::allocate);
  place(splitB, row1, QStringLiteral("Rozúčtovat"));
  auto* journalB = new button(this, "Buttondenik" + n);
  connect(journalB, &QPushButton::clicked, this, &CashDocumentsPage::journal);
  place(journalB, row1, QStringLiteral("Deník"), QStringLiteral("Ukáže z deníku všechny zápisy o faktuře"));
  auto* balanceB = new button(this, "Buttonstav" + n);
  connect(balanceB, &QPushButton::clicked, this, &CashDocumentsPage::accountBalance);
  place(balanceB, row1, QStringLiteral("Stav účtu"));
  auto* exportB = new buttonexport(s, this, "Buttonexport" + n);
  place(exportB, row1, QStringLiteral("E&xport"));
  row1->addStretch();

  if (!received) {
    auto* issueB = new button(this, "Buttonvystav");
    connect(issueB, &QPushButton::clicked, this, &CashDocumentsPage::issue);
    place(issueB, row2, QStringLiteral("Vystavení dokladu"));
    // The right is applied before needsScreen, which can disable a button but does not enable one.
    // In the opposite order a user with the right would get a working button for a screen that is
    // not registered.
    issueB->setEnabled(s.right() >= kRightIssue);
    needsScreen(issueB, frame.screens().issuing);
    auto* reissueB = new button(this, "Buttonopravdokl");
    connect(reissueB, &QPushButton::clicked, this, &CashDocumentsPage::reissue);
    place(reissueB, row2, QStringLiteral("Oprava dokladu"));
    needsScreen(reissueB, frame.screens().issuing);
  }
  const int customer = data::customerNumber(s);
  auto* jacketB = new button(this, "Buttonkosilka" + n);
  connect(jacketB, &QPushButton::clicked, this, &CashDocumentsPage::printJacket);
  place(jacketB, row2, QStringLiteral("tisk košilky"));
  jacketB->setVisible(customer == kCustomerIvb || customer == kCustomerVorn);
  auto* vouchersB = new button(this, "Buttontisk" + n);
  connect(vouchersB, &QPushButton::clicked, this, &CashDocumentsPage::printVouchers);
  place(vouchersB, row2, received ? QStringLiteral("tisk Výdaj.dokladů") : QStringLiteral("tisk příjm. dokladů"),
        received ? QStringLiteral("Tisk výdaj.dokladů pro všechny vybrané doklady")
                 : QStringLiteral("Tisk příjm.dokladů pro všechny vybrané záznamy"));
  auto* currentB = new button(this, "Buttontiskvybr" + n);
  connect(currentB, &QPushButton::clicked, this, &CashDocumentsPage::printCurrentVoucher);
  place(currentB, row2, received ? QStringLiteral("tisk vybraného Výdaj.dokladu") : QStringLiteral("tisk vybraného příjm.dokladu"),
        received ? QStringLiteral("Tisk hot.dokladu pro vybraný záznam") : QStringLiteral("Tisk příjm.dokladu pro vybraný záznam"));
  // The existence test comes first so that a firm without this setting gets a hidden button and
  // the value is not read.
  currentB->setVisible(v.exists("Qhotdokpv") && v.logical("Qhotdokpv"));
  row2->addStretch();
  layout->addLayout(row1);
  layout->addLayout(row2);
}

// Gives a button its caption and its place in the row, and records it in `buttons_`, which is what
// buttonNamed searches. A button added to the layout by other means would not be found there.
QPushButton* CashDocumentsPage::place(QPushButton* b, QHBoxLayout* row, const QString& caption, const QString& tooltip) {
  b->setText(caption);
  if (!tooltip.isEmpty()) b->setToolTip(tooltip);
  row->addWidget(b);
  buttons_.push_back(b);
  return b;
}

// Disables a button whose target form is not registered in the frame's links and explains it in
// the tooltip, replacing one set by `place`. It leaves a registered form's button as it was,
// including one disabled for lack of rights.
void CashDocumentsPage::needsScreen(QPushButton* b, const QString& screenName) {
  if (frame_.links().has(screenName)) return;
  b->setEnabled(false);
  b->setToolTip(kNotReady);
}

// Looks up by object name, including the page suffix; null when the page has no such button, as
// with "Buttonvystav" on the received page.
QPushButton* CashDocumentsPage::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// Checking the box just reveals the lists; the condition waits until a block is chosen. Unchecking
// changes `qblok` and composes at once. For the received page "1 " begins with "1", so a stored
// block "3" is listed and "2" is not.
void CashDocumentsPage::blockBoxToggled(bool on) {
  if (on) {
    frame_.showBlockLists(true);
    return;
  }
  // The received page never lists the foreign block: unchecking means every other block.
  frame_.session().values().set("qblok", std::string(page_ == CashPage::Received ? "1 " : ""));
  frame_.showBlockLists(false);
  frame_.filtr();
  grid_->refresh();
}

void CashDocumentsPage::blockLeft() {
  frame_.session().values().set("qblok", trimmed(blockList_->value().toStdString()));
  frame_.filtr();
  grid_->refresh();
}

// Works like the block box: checking shows the lists and leaves the rows alone. When unchecking,
// `qstre` has to be emptied before `filtr`, because the condition binds its values at the moment
// it is composed.
void CashDocumentsPage::centreBoxToggled(bool on) {
  if (on) {
    frame_.showCentreLists(true);
    return;
  }
  frame_.showCentreLists(false);
  frame_.session().values().set("qstre", std::string());
  frame_.filtr();
  grid_->refresh();
}

// The entry is passed on untrimmed because a pattern is matched by position. "1*3" becomes a
// pattern that a centre "123" meets, while an entry with no "*" among its first four characters
// gives a single blank as the pattern.
void CashDocumentsPage::centreLeft() {
  SharedValues& v = frame_.session().values();
  const std::string entry = centreList_->value().toStdString();
  v.set("qstre", entry);
  v.set("qstrefil", frame_.centreFilter(entry, false));
  frame_.filtr();
  grid_->refresh();
}

void CashDocumentsPage::vatBoxToggled(bool on) {
  frame_.showVatLists(on);
  // The condition stays applied until the next composition.
  if (!on) frame_.session().values().set("qdphroz", std::string());
}

void CashDocumentsPage::vatLeft() {
  frame_.session().values().set("qdphroz", trimmed(vatList_->value().toStdString()));
  frame_.filtr();
  grid_->refresh();
}

// The common end of an action that called `leaving`. The frame restores its block and condition
// first, so the refresh draws the filtered rows; both books then stand on their last row, not on
// the one the action began with.
void CashDocumentsPage::afterForm() {
  frame_.returned();
  grid_->refresh();
  grid_->setFocus();
}

// The pending row is prepared while the list filter is still on; its number does not depend on
// what the list shows. The book is selected again before the entry form opens, so that the form
// starts from this page's table.
void CashDocumentsPage::add() {
  Session& s = frame_.session();
  s.data().select(table_.alias());
  frame_.prepareNewDocument(page_);
  frame_.leaving();
  s.data().select(table_.alias());
  frame_.links().open(page_ == CashPage::Received ? frame_.screens().receivedEntry : frame_.screens().issuedEntry, s,
                      frame_.host());
  afterForm();
}

void CashDocumentsPage::correct() {
  Session& s = frame_.session();
  if (table_.eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  // Comes before the preparation, which sets the values of the correction: `leaving` remembers
  // `qblok` as the page has it, and that is the block the list returns to afterwards.
  frame_.leaving();
  prepareCashCorrection(s, page_);
  s.data().select(table_.alias());
  frame_.links().open(page_ == CashPage::Received ? documents::kReceivedCorrection : documents::kIssuedCorrection, s,
                      frame_.host());
  afterForm();
}

void CashDocumentsPage::remove() {
  Session& s = frame_.session();
  s.data().select(table_.alias());
  // Key, number and subject are read before the deletion because the journal form needs them and
  // the row can no longer supply them afterwards. On an empty book they are empty, zero and empty.
  const std::string key = table_.eof() ? std::string() : trimmed(table_.text("vazkli"));
  const long long number = table_.eof() ? 0 : table_.number("porci").toInt64().value_or(0);
  const std::string subject = table_.eof() ? std::string() : table_.text("predmet");
  if (!deleteSelectedRow(s)) {
    grid_->refresh();
    return;
  }
  grid_->refresh();
  // Deleting the document leaves its journal rows to a second question. The answer "A" opens the
  // form that handles them by link key; with another answer they stay and a message says so.
  if (anone(s, "Hot.doklad byl zrušen, mám rušit i zápisy v deníku ?") == "A") {
    frame_.leaving();
    journal::ui::open_u2rude1(s, frame_.host(), key, number, subject);
    afterForm();
  } else {
    zprava(s, "Zápisy v deníku nebyly zrušeny");
  }
  s.data().select(table_.alias());
  grid_->refresh();
}

// Presets the search values, lets the conditions dialog change them, then turns them into the list
// condition. The values are emptied before the date is preset, so that the preset is what the
// dialog receives.
void CashDocumentsPage::search() {
  Session& s = frame_.session();
  SharedValues& v = s.values();
  clearCashSearch(v);
  v.set("datdo", latestIssue(table_, v.text("qblok")));
  v.set("qvybvse", 1);
  s.data().select(table_.alias());
  frame_.links().open(documents::kConditions, s, frame_.host());
  // The dialog's centre becomes the list's centre condition.
  v.set("qstrefil", frame_.centreFilter(v.text("qstre"), true));
  composeCashSearch(v);
  const bool had = !table_.eof();
  const std::int64_t at = table_.recno();
  frame_.filtr();
  // The row is sought again only for a search that does not narrow. A search by dates alone
  // returns to the earlier record if `go` still reaches it; a search for a number, or a failed
  // `go`, puts the list on its first row.
  if (!cashSearchNarrows(v) && had && table_.go(at)) {
    // back on the row it stood on
  } else {
    table_.goTop();
  }
  grid_->refresh();
  grid_->setFocus();
}

// Resets the totals and search values that the detailed book works with, then opens it. The
// received page resets a larger set and hides the frame while the book is open; the issued page
// keeps the frame visible.
void CashDocumentsPage::detailedSearch() {
  Session& s = frame_.session();
  SharedValues& v = s.values();
  const bool received = page_ == CashPage::Received;
  if (received) frame_.hide();
  for (const char* total : {"celkfa", "dluzi", "kednesku", "ke31", "ke90", "ke365", "pres365", "cnezapl"})
    v.set(total, Decimal(0));
  if (received) {
    for (const char* total : {"cdluzi", "ckednesku", "cke31", "cke60", "cke90", "cke361", "cpres361", "cnjizuhr"})
      v.set(total, Decimal(0));
    v.set("qtext", std::string(30, ' '));
    v.set("qkategorie", std::string(2, ' '));
    v.set("qare9", std::string(6, ' '));
    v.set("qco16", std::string(2, ' '));
    v.set("qstredi", std::string(4, ' '));
    v.set("qstre", std::string(4, ' '));
    v.set("qviceblok", std::string(10, ' '));
    v.set("qmena", std::string(4, ' '));
    v.set("qdphroz", std::string(3, ' '));
    v.set("qporci", Decimal(0));
    v.set("datdo", s.today());
  } else {
    v.set("datdo", latestIssue(table_, ""));
  }
  v.set("qvarsy", std::string(10, ' '));
  v.set("qretez", std::string(30, ' '));
  v.set("qciucd", std::string(10, ' '));
  v.set("datod", Date());
  v.set("qvybvse", 1);
  v.set("qcastka", Decimal(0));
  // The computation reads `qblstrfil`, which the list condition has left
  // beginning with the cash-document condition.
  const std::string listed = v.text("qblstrfil");
  frame_.leaving();
  v.set("qblstrfil", listed);
  s.data().select(table_.alias());
  frame_.links().open(documents::kBook, s, frame_.host());
  if (received) {
    frame_.show();
    // Emptied again before afterForm, because that composes the list condition from `qstre` among
    // others; a centre chosen in the detailed book would otherwise narrow this list too.
    v.set("qstredi", std::string(4, ' '));
    v.set("qstre", std::string(4, ' '));
    v.set("qtext", std::string(30, ' '));
  }
  afterForm();
}

// The document's data are copied before `leaving`, so the form gets the row that was chosen
// whatever happens to the table's position later.
void CashDocumentsPage::allocate() {
  Session& s = frame_.session();
  if (table_.eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  const std::string key = trimmed(table_.text("vazkli"));
  const long long number = table_.number("porci").toInt64().value_or(0);
  const std::string subject = table_.text("predmet");
  frame_.leaving();
  journal::ui::open_u2vydek(s, frame_.host(), key, number, subject, journal::ui::journalLinksOf(frame_.links()));
  afterForm();
}

// This action does not go through `leaving` and afterForm, which would move the book to its last
// row. The list filter stays on, and the order and record number noted here bring the user back to
// the same document.
void CashDocumentsPage::journal() {
  Session& s = frame_.session();
  if (table_.eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  const std::string key = trimmed(table_.text("vazkli"));
  const long long number = table_.number("porci").toInt64().value_or(0);
  const std::string subject = table_.text("predmet");
  const std::string order = table_.order();
  const std::int64_t at = table_.recno();
  journal::ui::open_u2vyde1(s, frame_.host(), key, number, subject, journal::ui::journalLinksOf(frame_.links()));
  // The journal view leaves the book as it found it: order and row.
  if (db::Table* denik = s.data().find("denik")) {
    denik->clearKeyRange();
    if (page_ == CashPage::Received) denik->goTop();
    else if (denik->hasTag("datum")) denik->setOrder("datum");
  }
  s.data().select(table_.alias());
  table_.setOrder(order);
  table_.go(at);
  grid_->refresh();
}

void CashDocumentsPage::accountBalance() {
  Session& s = frame_.session();
  frame_.leaving();
  journal::ui::open_u2ucdat(s, frame_.host());
  afterForm();
}

void CashDocumentsPage::issue() {
  Session& s = frame_.session();
  // Checked here as well as on the button, so the method refuses even when it is called without a
  // click.
  if (s.right() < kRightIssue) return;
  // `bloky` on the issued page's block, whose number prefix the printed number takes.
  db::Table& bloky = data::firmTable(s, "bloky");
  const std::string block = trimmed(s.values().text("qblok"));
  const int f = bloky.field("blok");
  // Both sides are trimmed because the raw field may carry padding: a stored "1  " has to match
  // the block "1".
  bloky.locate([&](const db::Row& r) { return text::trim(r.raw(f)) == block; });
  // The book row is stored before the form opens. On failure the frame has already shown the
  // message, so all that is left is to apply the condition again and stay on the page.
  if (!frame_.startIssue()) {
    frame_.filtr();
    grid_->refresh();
    return;
  }
  frame_.leaving();
  // `leaving` selects again whichever table was selected before it, so `odfa` is selected after it
  // and right before the form opens.
  s.data().select("odfa");
  frame_.links().open(frame_.screens().issuing, s, frame_.host());
  afterForm();
}

void CashDocumentsPage::reissue() {
  Session& s = frame_.session();
  if (table_.eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  // The preparation takes over the block and centre of the document. Calling `leaving` first keeps
  // the page's own block; in the other order the list would come back on the document's block.
  frame_.leaving();
  frame_.prepareReissue();
  s.data().select("odfa");
  frame_.links().open(frame_.screens().issuing, s, frame_.host());
  afterForm();
}

namespace {

// Declares the names that are missing and leaves existing ones with their values, so it can run
// before each print.
void declareTemplateValues(SharedValues& v) {
  for (const char* n : {"celkemc1", "celkemc2", "celkemc3", "d", "slov1", "slov2", "slov3", "datvy1", "datvy2",
                        "datvy3", "porci1", "porci2", "porci3", "popis1", "popis2", "popis3"})
    if (!v.exists(n)) v.declare(n);
}

}  // namespace

// The caller must have filled and selected the work table beforehand. The report's name goes into
// `qnazreport` before the dialog is built, and the caller closes the work table after the dialog
// returns.
void CashDocumentsPage::print(const std::string& report) {
  Session& s = frame_.session();
  s.values().set("qnazreport", report);
  tiskset dialog(s, frame_.host());
  frame_.host().open(dialog);
}

// Prints the journal rows of the current document with its block and number as the heading: block
// "1" and number 25 give "1 25". Without a current row the table stays empty and so does the
// heading, but the dialog still opens.
void CashDocumentsPage::printJacket() {
  Session& s = frame_.session();
  db::Table& soubor = s.data().workTable(s.firmFolder(), "soubor", jacketLayout());
  if (!table_.eof()) fillJournalRows(data::firmTable(s, "denik"), soubor, table_.text("vazkli"));
  s.values().set(journal::kCoverSheetDocument,
                 table_.eof() ? std::string()
                              : trimmed(table_.text("blok")) + " " + std::to_string(table_.number("porci").toInt64().value_or(0)));
  s.data().select("soubor");
  print(journal::kInvoiceCoverSheet);
  // The voucher prints use the same name "soubor" with another layout, so the table is closed as
  // soon as the dialog is done.
  s.data().close("soubor");
  s.data().select(table_.alias());
  grid_->refresh();
}

// Prints the vouchers of a number range over the whole book, regardless of the block or search on
// screen. The range starts as the current number to 99999 and the range dialog, where registered,
// may change it; otherwise those limits apply.
void CashDocumentsPage::printVouchers() {
  Session& s = frame_.session();
  SharedValues& v = s.values();
  const bool received = page_ == CashPage::Received;
  declareTemplateValues(v);
  // Read before the dialog because `returned` moves the book to its last row, after which the
  // current number would be a different one.
  v.set("qporci1", table_.eof() ? Decimal(0) : table_.number("porci"));
  v.set("qporci2", Decimal(99999));
  if (frame_.links().has(documents::kNumberRange)) {
    frame_.leaving();
    frame_.links().open(documents::kNumberRange, s, frame_.host());
    frame_.returned();
  }
  db::Table& soubor = s.data().workTable(s.firmFolder(), "soubor", voucherLayout());
  fillVoucherRange(table_, soubor, v.number("qporci1").toInt64().value_or(0), v.number("qporci2").toInt64().value_or(0),
                   received);
  v.set("qdruhdokl", std::string(received ? "V" : "P"));
  s.data().select("soubor");
  soubor.goTop();
  print(kDocumentVouchersReport);
  s.data().close("soubor");
  s.data().select(table_.alias());
  grid_->refresh();
}

// Prints the chosen document using two work tables: "soubor" for the voucher itself and "soubor1"
// for its journal rows. The second is the one selected when the print dialog opens. A document
// with a zero total leaves "soubor" empty, yet the dialog is still shown.
void CashDocumentsPage::printCurrentVoucher() {
  Session& s = frame_.session();
  SharedValues& v = s.values();
  declareTemplateValues(v);
  const Decimal number = table_.eof() ? Decimal(0) : table_.number("porci");
  v.set("qporci1", number);
  v.set("qporci2", number);
  db::Table& soubor = s.data().workTable(s.firmFolder(), "soubor", voucherLayout());
  fillCurrentVoucher(table_, soubor);
  const std::string key = table_.eof() ? std::string() : table_.text("vazkli");
  v.set("qdruhdokl", std::string(page_ == CashPage::Received ? "V" : "P"));
  v.set("qvazkli", key);
  db::Table& soubor1 = s.data().workTable(s.firmFolder(), "soubor1", voucherJournalLayout());
  fillJournalRows(data::firmTable(s, "denik"), soubor1, key);
  s.data().select("soubor1");
  print(kDocumentVoucherReport);
  s.data().close("soubor1");
  s.data().close("soubor");
  s.data().select(table_.alias());
  grid_->refresh();
}

// Orders the book by the clicked heading, if that column has an order. For `porci` it also walks
// on from the current row to the first break in the numbers: standing on 5 with 6, 7 and 9
// following, it stops on 9.
void CashDocumentsPage::headingClicked(int column) {
  if (column < 0 || column >= static_cast<int>(orders_.size()) || !orders_[column]) return;
  table_.setOrder(orders_[column]);
  if (std::string_view(orders_[column]) == "porci") goToNumberGap(table_);
  grid_->refresh();
}

// ---- the frame -----------------------------------------------------------------------------------

a17hoto::a17hoto(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : a17hoto(session, host, std::move(links), documents::kCashDocuments, CashScreens{}, parent) {}

// Takes the screen's name and the names of its forms as arguments, so the same frame can serve
// under another name with other entry and issuing forms. `links_` and `screens_` are set before
// the body because the page constructors read them to enable their buttons.
a17hoto::a17hoto(Session& session, ScreenHost& host, ScreenLinks links, const QString& name, CashScreens screens,
                 QWidget* parent)
    : formular(session, host, name, parent), links_(std::move(links)), screens_(std::move(screens)) {
  auto* layout = new QVBoxLayout(this);
  tabs_ = new zalozky(this, "Zalozky1");
  layout->addWidget(tabs_, 1);
  QWidget* first = tabs_->addPage("Page1", QStringLiteral("Přijaté hotovostní doklady"));
  QWidget* second = tabs_->addPage("Page2", QStringLiteral("Vystavené hotovostní doklady"));
  for (QWidget* holder : {first, second}) {
    auto* l = new QVBoxLayout(holder);
    l->setContentsMargins(0, 0, 0, 0);
  }
  received_ = new CashDocumentsPage(*this, CashPage::Received, first);
  first->layout()->addWidget(received_);
  issued_ = new CashDocumentsPage(*this, CashPage::Issued, second);
  second->layout()->addWidget(issued_);
  // Connected after both pages exist, since Qt reports a change of the current tab as soon as the
  // first one is added, when there is no page yet to activate.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (switching_) return;
    showPage(index == 0 ? CashPage::Received : CashPage::Issued);
  });
  auto* end = new buttonkonec(session, this, "Buttonkonec1");
  end->setAction([this] { finish(); });
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(end);
  layout->addLayout(bottom);
  const SharedValues& v = session.values();
  // A missing, zero or negative setting falls back to 640 for the height and 1100 for the width.
  const int height = v.exists("qvyskaoknaf") ? static_cast<int>(v.number("qvyskaoknaf").toInt64().value_or(0)) : 0;
  const int width = v.exists("qsirkaoknaf") ? static_cast<int>(v.number("qsirkaoknaf").toInt64().value_or(0)) : 0;
  resize(width > 0 ? width : 1100, height > 0 ? height : 640);
}

// Sets the shared values the pages expect and then shows the received page. The filter is lifted
// before the scan so that the earliest and latest dates cover the whole received book; in an empty
// book both stay default dates.
void a17hoto::init() {
  Session& s = session();
  SharedValues& v = s.values();
  setWindowTitle(QStringLiteral(" Evidence hotovostních dokladů") + QString(10, QLatin1Char(' ')) +
                 q(text::left(v.text("qfirma"), 30)));
  {
    db::Table& dofa = received_->table();
    dofa.clearFilter();
    const int f = dofa.field("datvy");
    Date earliest, latest;
    bool any = false;
    dofa.scan([&](db::Table& t) {
      const Date d = t.row().date(f);
      // `any` makes the first row set both limits. Dates of 5, 3 and 9 March give 3 and 9 March.
      if (!any || d < earliest) earliest = d;
      if (!any || d > latest) latest = d;
      any = true;
    });
    v.set("datdo", latest);
    v.set("datod", earliest);
  }
  v.set("qblstrfil", std::string());
  v.set("qf3", std::string());
  for (const char* n : {"qstre", "qstrefil", "qdphroz"})
    if (!v.exists(n)) v.set(n, std::string());
  for (const char* n : {"Qblokhp", "Qblokho"})
    if (!v.exists(n) || trimmed(v.text(n)).empty()) v.set(n, std::string("1"));
  v.set("qblok", trimmed(v.text("Qblokhp")));
  received_->table().clearFilter();
  issued_->table().clearFilter();
  received_->table().goBottom();
  issued_->table().goBottom();
  // Cleared so that showPage neither returns early for a page already active nor runs the
  // deactivation of one.
  activeSet_ = false;
  showPage(CashPage::Received);
}

// The single way to change pages, from the code or from a click on a tab. Asking for the active
// page does nothing, so its search survives. `switching_` keeps the tab change made here from
// coming back through the signal and activating the page twice.
void a17hoto::showPage(CashPage p) {
  if (activeSet_ && p == active_) return;
  if (activeSet_) deactivate(active_);
  switching_ = true;
  tabs_->setCurrentIndex(p == CashPage::Received ? 0 : 1);
  switching_ = false;
  activate(p);
}

// Loads the page's own block into the shared `qblok` before `filtr`, which reads it. `active_`
// must be set by then too, because `filtr` picks its table through the active page. The issued
// page also places `bloky` on its block.
void a17hoto::activate(CashPage p) {
  Session& s = session();
  SharedValues& v = s.values();
  active_ = p;
  activeSet_ = true;
  CashDocumentsPage* page = this->page(p);
  if (p == CashPage::Received) {
    if (trimmed(v.text("Qblokhp")).empty()) v.set("Qblokhp", std::string("1"));
    v.set("qblok", trimmed(v.text("Qblokhp")));
  } else {
    std::string block = trimmed(v.text("Qblokho"));
    if (block.empty()) block = "1";
    v.set("qblok", block);
    db::Table& bloky = data::firmTable(s, "bloky");
    const int f = bloky.field("blok");
    bloky.locate([&](const db::Row& r) { return text::trim(r.raw(f)) == block; });
  }
  page->blockList()->setValue(q(trimmed(v.text("qblok"))));
  page->table().setOrder("");
  s.data().select(page->table().alias());
  filtr();
  QFont bold = tabs_->font();
  bold.setBold(true);
  tabs_->tabBar()->setFont(bold);
  page->grid()->refresh();
  page->grid()->setFocus();
}

// The search values are shared by both pages, so a search left in place would go on narrowing the
// page shown next.
void a17hoto::deactivate(CashPage) {
  resetCashSearch(session().values());
  tabs_->tabBar()->setFont(tabs_->font());
}

// Shows or hides the list on both pages together, as the value behind it is common to them. The
// centre and VAT lists follow the same rule.
void a17hoto::showBlockLists(bool on) {
  for (CashDocumentsPage* p : {received_, issued_}) {
    p->blockList()->setVisible(on);
    p->blockList()->setEnabled(on);
  }
}

void a17hoto::showCentreLists(bool on) {
  for (CashDocumentsPage* p : {received_, issued_}) {
    p->centreList()->setVisible(on);
    p->centreList()->setEnabled(on);
  }
}

void a17hoto::showVatLists(bool on) {
  for (CashDocumentsPage* p : {received_, issued_}) {
    p->vatList()->setVisible(on);
    p->vatList()->setEnabled(on);
  }
}

// Puts the condition on the active page's table alone, but sets the boxes and lists on both pages
// from the same values. The visibility set by a box's handler thus lasts until this runs, and the
// values decide from then on.
void a17hoto::filtr() {
  SharedValues& v = session().values();
  CashDocumentsPage* p = activePage();
  db::Table& t = p->table();
  t.setFilter(listCondition(v, t.structure()));
  const ListControls c = listControls(v);
  for (CashDocumentsPage* each : {received_, issued_}) {
    each->blockBox()->setChecked(c.block);
    each->centreBox()->setChecked(c.centre);
    each->vatBox()->setChecked(c.vat);
  }
  showBlockLists(c.block);
  showCentreLists(c.centre);
  showVatLists(c.vat);
  // Taken from the box after it was set above; the received page stands for both since they were
  // given the same state.
  v.set("qcheckdph", received_->vatBox()->isChecked() ? 1 : 0);
}

// Lifts both filters so that the form to be opened meets the whole books, and remembers the block.
// There is room for one remembered block, so a second call before `returned` replaces the first.
// The selected table is selected again, because the caller may have chosen it for the form.
void a17hoto::leaving() {
  db::Workspace& data = session().data();
  db::Table* was = data.selected();
  savedBlock_ = session().values().text("qblok");
  received_->table().clearFilter();
  issued_->table().clearFilter();
  if (was) data.select(was->alias());
}

// The counterpart of `leaving`: whatever block the form left in `qblok` is replaced by the
// remembered one before the condition is composed. Calling it without a preceding `leaving` would
// bring back an outdated block.
void a17hoto::returned() {
  Session& s = session();
  SharedValues& v = s.values();
  for (const char* n : {"Qblokhp", "Qblokho"})
    if (trimmed(v.text(n)).empty()) v.set(n, std::string("1"));
  // The active page's block and condition again, then both books on their last rows.
  v.set("qblok", savedBlock_);
  s.data().select(activePage()->table().alias());
  filtr();
  received_->table().goBottom();
  issued_->table().goBottom();
}

db::Predicate a17hoto::listCondition(SharedValues& v, const db::Structure& book) { return composeCashList(v, book); }

void a17hoto::prepareNewDocument(CashPage p) { appendCashDocument(session(), p); }

// Shows the message of a failed start itself, so that the caller needs no more than the result to
// decide whether to open the issuing form.
bool a17hoto::startIssue() {
  Session& s = session();
  const IssueStart started = startIssuedCashDocument(s);
  if (!started.ok) zprava(s, started.message, true);
  return started.ok;
}

void a17hoto::prepareReissue() { prepareCashReissue(session()); }

// The second argument tells a chosen centre (false) from one given in the search dialog (true);
// this implementation treats them alike.
std::string a17hoto::centreFilter(std::string_view entry, bool) { return centrePattern(entry); }

void a17hoto::finish() { release(QDialog::Rejected); }

// The form is a local object, so it exists until the host's `open` has returned its result.
int open_a17hoto(Session& s, ScreenHost& host, const ScreenLinks& links) {
  a17hoto form(s, host, links);
  return host.open(form);
}

}  // namespace obr::cash::ui
