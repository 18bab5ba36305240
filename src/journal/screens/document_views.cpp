#include "journal/screens/document_views.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "journal/journal_reports.h"
#include "journal/journal_rules.h"
#include "journal/screens/allocation_line.h"
#include "journal/screens/journal_search.h"
#include "runtime/dialogs.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::journal::ui {

using namespace obr::ui;

namespace {

struct GridColumn {
  const char* header;
  const char* field;
  int width;
};

// The journal columns of the views, in their order; a view shows the first ones.
const GridColumn kColumns[] = {
    {"Datum", "datum", 80},         {"Doklad", "druhdok", 50},
    {"Číslo", "cisdokl", 70},       {"Účel", "popis", 200},
    {"Částka", "castka", 90},       {"MD", "md", 70},
    {"DAL", "dal", 70},             {"Středisko", "stredisko", 60},
    {"Blok", "blok", 40},           {"Var.symbol", "vars", 80},
    {"č.zakázky", "ciszak", 90},    {"Č.stroje", "cstroje", 60},
    {"Posl.změna-JMÉNO", "jmeno", 110}, {" a ČAS", "kdy", 130},
};
constexpr int kAllColumns = static_cast<int>(std::size(kColumns));
constexpr int kShortColumns = 8;     // up to "Středisko"
constexpr int kDocumentColumns = 10;  // with "Blok" and "Var.symbol"

const QString kTotalCaption = QStringLiteral("Celkem:");
const QString kPrintAllTip = QStringLiteral("Tisk všech vybraných záznamů");
const QString kAllocate = QStringLiteral("Rozúčtovat");
const QString kAllocateTip = QStringLiteral("Rozúčtování zápisu na více účtů přes účet 395.00");

}  // namespace

// ---- the shared part --------------------------------------------------------------

DocumentView::DocumentView(Session& session, ScreenHost& host, const QString& name, JournalLinks links, int columns,
                           QWidget* parent)
    : formular(session, host, name, parent), links_(std::move(links)), denik_(session.data().get("denik")) {
  body_ = new QVBoxLayout(this);
  grid_ = new obgrid(denik_, this, "grdDenik");
  for (int i = 0; i < columns && i < kAllColumns; ++i) {
    grid_->addColumn(QString::fromUtf8(kColumns[i].header), kColumns[i].field, kColumns[i].width);
    fields_.emplace_back(kColumns[i].field);
  }
  body_->addWidget(grid_, 1);
  buttons_row_ = new QHBoxLayout;
}

template <typename B>
B* DocumentView::addButton(B* b, const QString& caption, const QString& tooltip) {
  if (!caption.isEmpty()) b->setText(caption);
  if (!tooltip.isEmpty()) b->setToolTip(tooltip);
  buttons_.push_back(b);
  buttons_row_->addWidget(b);
  return b;
}

QPushButton* DocumentView::plainButton(const QString& name, const QString& caption, const QString& tooltip,
                                       int minRight) {
  auto* b = new obr::ui::button(this, name, caption);
  if (!tooltip.isEmpty()) b->setToolTip(tooltip);
  if (minRight > 0 && session().right() < minRight) b->setEnabled(false);
  buttons_.push_back(b);
  buttons_row_->addWidget(b);
  return b;
}

void DocumentView::needsScreen(QPushButton* b, const QString& screenName) {
  if (links_.has(screenName)) return;
  b->setEnabled(false);
  b->setToolTip(kNotReady);
}

QPushButton* DocumentView::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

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

int DocumentView::openEntry(const QString& screenName, const std::function<bool()>& prepare) {
  session().data().select(denik_.alias());
  const PanelValuesScope panel(session().values());
  if (!prepare()) return QDialog::Rejected;
  return links_.open(screenName, session(), host());
}

void DocumentView::printCoverSheet(const std::string& document) {
  SharedValues& v = session().values();
  v.set("qnazreport", kCoverSheetReport);
  v.set(kCoverSheetDocument, document);
  session().data().select(denik_.alias());
  {
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  activate();
}

bool DocumentView::rowChosen() {
  if (!denik_.eof()) return true;
  zprava(session(), kNothingChosen);
  return false;
}

void DocumentView::activate() {
  session().data().select(denik_.alias());
  if (total_) updateShownTotal(session(), denik_);
  refreshForm();
}

void DocumentView::focusList() { grid_->setFocus(); }

void DocumentView::deleteAsked() {
  session().data().select(denik_.alias());
  if (auto* zrus = qobject_cast<buttonzrus*>(buttonNamed("cmdZrusit"))) zrus->defaultAction();
  activate();
  focusList();
}

void DocumentView::done(int result) {
  const bool wasReleased = released();
  formular::done(result);
  if (!wasReleased && released()) closing();
}

// ---- u2vyde1 --------------------------------------------------------------------

u2vyde1::u2vyde1(Session& session, ScreenHost& host, std::string klic, long long por, std::string naz,
                 JournalLinks links, QWidget* parent)
    : DocumentView(session, host, "u2vyde1", std::move(links), kAllColumns, parent),
      klic_(std::move(klic)),
      por_(por),
      naz_(std::move(naz)) {
  addTotal();
  addButton(new buttonok(session, this, "cmdKonec"), QStringLiteral("Konec"));
  auto* pridat = addButton(new buttonappend(session, this, "cmdPridat"));
  pridat->setAction([this] { add(); });
  needsScreen(pridat, screen::kViewEntry);
  auto* oprava = addButton(new buttonedit(session, this, "cmdOprava"));
  oprava->setAction([this] { correct(); });
  needsScreen(oprava, screen::kViewEntry);
  auto* zrusit = addButton(new buttonzrus(session, this, "cmdZrusit"));
  zrusit->setAction([this] { remove(); });
  auto* tisk = addButton(new buttontisk(session, this, "cmdTisk"), {}, kPrintAllTip);
  tisk->setAction([this] { print(); });
  auto* rozuctovat = addButton(new buttonedit(session, this, "cmdRozuctovat"), kAllocate, kAllocateTip);
  rozuctovat->setAction([this] { allocate(); });
  buttonRow()->addStretch();
  body()->addLayout(buttonRow());
}

void u2vyde1::init() {
  place_ = openLinkedRows(session(), journal(), klic_);
  opened_ = true;
  setWindowTitle(QString::fromStdString(invoiceRowsCaption(por_, naz_)));
  activate();
  focusList();
}

void u2vyde1::closing() {
  if (opened_) closeLinkedRows(session(), journal(), place_);
}

void u2vyde1::add() {
  if (!links().has(screen::kViewEntry)) return;
  std::optional<AddedRow> added;
  const int result = openEntry(screen::kViewEntry, [&] {
    added = addLinkedRow(session(), journal());
    return added.has_value();
  });
  // The row was stored before the form opened: one the user left without
  // saving and without an amount or accounts is not a posting.
  if (added && result != QDialog::Accepted) dropUnsavedRow(session(), journal(), *added);
  activate();
  focusList();
}

void u2vyde1::correct() {
  if (!links().has(screen::kViewEntry) || !rowChosen()) return;
  openEntry(screen::kViewEntry, [&] {
    prepareViewCorrect(session(), journal(), {.number = true, .machineNumber = true});
    return true;
  });
  activate();
  focusList();
}

void u2vyde1::remove() {
  deleteAsked();
}

void u2vyde1::print() { printCoverSheet(invoiceCoverTitle(por_, naz_)); }

void u2vyde1::allocate() {
  if (!rowChosen()) return;
  session().data().select(journal().alias());
  ui::allocate(session(), host(), AllocationStyle::Clearing);
  activate();
  focusList();
}

// ---- u2rude1 --------------------------------------------------------------------

u2rude1::u2rude1(Session& session, ScreenHost& host, std::string klic, long long por, std::string naz,
                 QWidget* parent)
    : DocumentView(session, host, "u2rude1", JournalLinks{}, kShortColumns, parent),
      klic_(std::move(klic)),
      por_(por),
      naz_(std::move(naz)) {
  auto* vybrany = addButton(new buttonzrus(session, this, "cmdZrusitVybrany"), QStringLiteral("Zrušit vybraný"));
  vybrany->setAction([this] { removeCurrent(); });
  auto* vsechny = addButton(new buttonzrus(session, this, "cmdZrusitVsechny"), QStringLiteral("Zrušit všechny"));
  vsechny->setAction([this] { removeAll(); });
  addButton(new buttonkonec(session, this, "cmdKonec"));
  buttonRow()->addStretch();
  body()->addLayout(buttonRow());
}

void u2rude1::init() {
  setWindowTitle(QString::fromStdString(invoiceRowsCaption(por_, naz_)));
  filterLinkedRows(session(), journal(), klic_);
  activate();
  focusList();
}

void u2rude1::closing() { journal().clearFilter(); }

void u2rude1::removeCurrent() {
  deleteCurrentRow(session(), journal());
  activate();
  focusList();
}

void u2rude1::removeAll() {
  deleteLinkedRows(session(), journal(), klic_);
  activate();
  focusList();
}

// ---- u2vydek --------------------------------------------------------------------

u2vydek::u2vydek(Session& session, ScreenHost& host, std::string klic, long long por, std::string naz,
                 JournalLinks links, QWidget* parent)
    : DocumentView(session, host, "u2vydek", std::move(links), kShortColumns, parent),
      klic_(std::move(klic)),
      por_(por),
      naz_(std::move(naz)) {
  auto* pridat = addButton(new buttonappend(session, this, "cmdPridat"));
  pridat->setAction([this] { add(); });
  needsScreen(pridat, screen::kEntry);
  auto* oprava = addButton(new buttonedit(session, this, "cmdOprava"));
  oprava->setAction([this] { correct(); });
  needsScreen(oprava, screen::kEntry);
  auto* zrusit = addButton(new buttonzrus(session, this, "cmdZrusit"));
  zrusit->setAction([this] { remove(); });
  // The allocation rewrites the row's accounts: the right to change rows.
  auto* rozuctovat = plainButton("cmdRozuctovat", kAllocate, kAllocateTip, 3);
  connect(rozuctovat, &QPushButton::clicked, this, &u2vydek::allocate);
  addButton(new buttonnavrat(session, this, "cmdNavrat"));
  buttonRow()->addStretch();
  body()->addLayout(buttonRow());
}

void u2vydek::init() {
  setWindowTitle(QString::fromStdString(invoiceRowsCaption(por_, naz_)));
  filterLinkedRows(session(), journal(), klic_);
  activate();
  focusList();
}

void u2vydek::closing() { journal().clearFilter(); }

void u2vydek::add() {
  if (!links().has(screen::kEntry)) return;
  openEntry(screen::kEntry, [&] {
    addRegisterRow(session(), journal(), klic_);
    return true;
  });
  activate();
  focusList();
}

void u2vydek::correct() {
  if (!links().has(screen::kEntry) || !rowChosen()) return;
  // The journal entry form reads what the journal screen hands over.
  openEntry(screen::kEntry, [&] {
    prepareCorrect(session(), journal());
    prepareViewCorrect(session(), journal(), {.documentKind = true});
    return true;
  });
  activate();
  focusList();
}

void u2vydek::remove() {
  deleteAsked();
}

void u2vydek::allocate() {
  if (!rowChosen()) return;
  session().data().select(journal().alias());
  ui::allocate(session(), host(), AllocationStyle::Register);
  activate();
  focusList();
}

// ---- u2vydem --------------------------------------------------------------------

u2vydem::u2vydem(Session& session, ScreenHost& host, std::string klic, long long por, std::string naz,
                 JournalLinks links, QWidget* parent)
    : DocumentView(session, host, "u2vydem", std::move(links), kShortColumns, parent),
      klic_(std::move(klic)),
      por_(por),
      naz_(std::move(naz)) {
  SharedValues& v = session.values();
  db::Table& denik = journal();
  auto listOf = [this](const char* alias, const char* tag, const QString& name, const char* code,
                       const char* title) {
    db::Table& t = this->session().data().get(alias);
    if (t.hasTag(tag)) t.setOrder(tag);
    auto* c = new obcombo(t, this, name);
    c->addColumn(code);
    c->addColumn(title);
    return c;
  };

  auto* fields = new QGridLayout;
  int row = 0;
  auto label = [&](const char* name, const QString& caption, int column) {
    fields->addWidget(new obr::ui::text(this, name, caption), row, column);
  };
  label("lblDatum", QStringLiteral("Datum"), 0);
  date_ = new get(this, "txtDatum");
  date_->bind(bindField(denik, "datum"));
  fields->addWidget(date_, row, 1);
  label("lblDoklad", QStringLiteral("Doklad"), 2);
  kind_ = listOf("doklady", "druh", "cboDoklad", "druh", "nazev");
  kind_->bind(bindValue(v, "Qdruhdokl"));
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
  debit_ = listOf("rozvrh", "urzvhv", "cboMd", "ucet", "nazev");
  debit_->setToolTip(QStringLiteral("Účet má dáti"));
  debit_->bind(bindValue(v, "Qmd"));
  fields->addWidget(debit_, row, 1);
  label("lblDal", QStringLiteral("DAL"), 2);
  credit_ = listOf("rozvrh", "urzvhv", "cboDal", "ucet", "nazev");
  credit_->setToolTip(QStringLiteral("Účet dal"));
  credit_->bind(bindValue(v, "Qdal"));
  fields->addWidget(credit_, row, 3);
  label("lblStredisko", QStringLiteral("Středisko"), 4);
  centre_ = listOf("stredi", "stredisko", "cboStredisko", "stredisko", "nazev");
  centre_->bind(bindValue(v, "Qstre"));
  connect(centre_, &obcombo::chosen, this, [this] {
    if (!journal().eof()) journal().set("stredisko", this->session().values().get("Qstre"));
  });
  fields->addWidget(centre_, row, 5);
  ++row;
  keepText_ = new obcheck(this, "chkTextUcel", QStringLiteral(" Uložit text a znovu načíst"));
  if (!v.exists("textucel")) v.set("textucel", 0);
  keepText_->bind(bindValue(v, "textucel"));
  fields->addWidget(keepText_, row, 0, 1, 3);
  nextNumber_ = new obcheck(this, "chkDalsiCislo", QStringLiteral(" Následující číslo dokladu"));
  fields->addWidget(nextNumber_, row, 3, 1, 3);
  body()->addLayout(fields);

  auto* pridat = addButton(new buttonappend(session, this, "cmdPridat"));
  pridat->setAction([this] { add(); });
  needsScreen(pridat, screen::kEntry);
  auto* oprava = addButton(new buttonedit(session, this, "cmdOprava"));
  oprava->setAction([this] { correct(); });
  needsScreen(oprava, screen::kEntry);
  auto* zrusit = addButton(new buttonzrus(session, this, "cmdZrusit"));
  zrusit->setAction([this] { remove(); });
  auto* ucet = plainButton("cmdPridatUcet", QStringLiteral("Přidat účet"));
  connect(ucet, &QPushButton::clicked, this, [this] {
    this->links().open(screen::kCodeLists, this->session(), this->host());
    activate();
  });
  needsScreen(ucet, screen::kCodeLists);
  save_ = new dotazsave(session, this, "dotazsave1");
  save_->ulozit()->setAction([this] {
    this->session().data().select(journal().alias());
    TUPDATE(this->session());
    release(QDialog::Accepted);
  });
  save_->storno()->setAction([this] {
    journal().revert(db::Scope::Row);
    release(QDialog::Rejected);
  });
  buttonRow()->addWidget(save_);
  addButton(new buttonok(session, this, "cmdOK"));
  buttonRow()->addStretch();
  body()->addLayout(buttonRow());
}

void u2vydem::init() {
  setWindowTitle(QString::fromStdString(invoiceRowsCaption(por_, naz_)));
  filterLinkedRows(session(), journal(), klic_);
  activate();
  amount_->setFocus();
}

void u2vydem::closing() { journal().clearFilter(); }

void u2vydem::add() {
  if (!links().has(screen::kEntry)) return;
  openEntry(screen::kEntry, [&] {
    addRegisterRow(session(), journal(), klic_);
    return true;
  });
  activate();
  focusList();
}

void u2vydem::correct() {
  if (!links().has(screen::kEntry) || !rowChosen()) return;
  openEntry(screen::kEntry, [&] {
    prepareCorrect(session(), journal());
    prepareViewCorrect(session(), journal(), {.documentKind = true});
    return true;
  });
  activate();
  focusList();
}

void u2vydem::remove() {
  deleteAsked();
}

// ---- u2vyde4 --------------------------------------------------------------------

u2vyde4::u2vyde4(Session& session, ScreenHost& host, JournalLinks links, QWidget* parent)
    : DocumentView(session, host, "u2vyde4", std::move(links), kDocumentColumns, parent) {
  addTotal();
  auto* pridat = addButton(new buttonappend(session, this, "cmdPridat"));
  pridat->setAction([this] { add(); });
  needsScreen(pridat, screen::kDocumentEntry);
  auto* oprava = addButton(new buttonedit(session, this, "cmdOprava"));
  oprava->setAction([this] { correct(); });
  needsScreen(oprava, screen::kDocumentEntry);
  auto* zrusit = addButton(new buttonzrus(session, this, "cmdZrusit"));
  zrusit->setAction([this] { remove(); });
  auto* tisk = addButton(new buttontisk(session, this, "cmdTisk"), {}, QStringLiteral("Tisk \"košilky\""));
  tisk->setAction([this] { print(); });
  addButton(new buttonkonec(session, this, "cmdKonec"));
  buttonRow()->addStretch();
  body()->addLayout(buttonRow());
}

void u2vyde4::show(const DocumentId& d) {
  document_ = d;
  session().data().select(journal().alias());
  keyToDocument(journal(), d.kind, d.number);
  // The caption names the document as its first row stores the number.
  const std::string number = journal().eof() ? d.number : journal().text("cisdokl");
  setWindowTitle(QString::fromStdString(documentRowsCaption(d.kind, number)));
  activate();
}

void u2vyde4::init() {
  const SharedValues& v = session().values();
  show({v.text("Qdruhdok"), v.text("Qcisdokl")});
  if (QPushButton* pridat = buttonNamed("cmdPridat"); pridat && pridat->isEnabled())
    pridat->setFocus();
  else
    focusList();
}

void u2vyde4::closing() { session().values().set("qcastkazb", Decimal(0)); }

void u2vyde4::add() {
  if (!links().has(screen::kDocumentEntry)) return;
  const int result = openEntry(screen::kDocumentEntry, [&] {
    addDocumentRow(session(), journal());
    return true;
  });
  show(documentAfterEntry(session().values(), journal(), result == QDialog::Accepted, document_));
  if (QPushButton* pridat = buttonNamed("cmdPridat")) pridat->setFocus();
}

void u2vyde4::correct() {
  if (!links().has(screen::kDocumentEntry) || !rowChosen()) return;
  const int result = openEntry(screen::kDocumentEntry, [&] {
    prepareViewCorrect(session(), journal(), {.documentKind = true});
    return true;
  });
  show(documentAfterEntry(session().values(), journal(), result == QDialog::Accepted, document_));
  focusList();
}

void u2vyde4::remove() {
  deleteAsked();
}

void u2vyde4::print() { printCoverSheet(documentCoverTitle(document_.kind, document_.number)); }

// ---- u2vyde5 --------------------------------------------------------------------

u2vyde5::u2vyde5(Session& session, ScreenHost& host, std::string klic, long long por, std::string naz,
                 JournalLinks links, QWidget* parent)
    : DocumentView(session, host, "u2vyde5", std::move(links), kShortColumns, parent),
      klic_(std::move(klic)),
      por_(por),
      naz_(std::move(naz)) {
  auto* pridat = addButton(new buttonappend(session, this, "cmdPridat"));
  pridat->setAction([this] { add(); });
  needsScreen(pridat, screen::kViewEntry);
  auto* oprava = addButton(new buttonedit(session, this, "cmdOprava"));
  oprava->setAction([this] { correct(); });
  needsScreen(oprava, screen::kViewEntry);
  auto* zrusit = addButton(new buttonzrus(session, this, "cmdZrusit"));
  zrusit->setAction([this] { remove(); });
  // Tying and untying rewrite a row's link key: the right to change rows.
  auto* spoj = plainButton("cmdSpoj", QStringLiteral("Deník spoj."), {}, 3);
  connect(spoj, &QPushButton::clicked, this, &u2vyde5::link);
  auto* zrusSpoj = plainButton("cmdSpojZrus", QStringLiteral("Spoj den.zruš"), {}, 3);
  connect(zrusSpoj, &QPushButton::clicked, this, &u2vyde5::unlink);
  auto* hledat = addButton(new buttonhledej(session, this, "cmdHledat"), {},
                           QStringLiteral("Vyhledání záznamů podle různých kriterií"));
  hledat->setAction([this] { search(); });
  addButton(new buttonkonec(session, this, "cmdKonec"));
  buttonRow()->addStretch();
  body()->addLayout(buttonRow());
}

void u2vyde5::init() {
  setWindowTitle(QString::fromStdString(invoiceRowsCaption(por_, naz_)));
  filterLinkedRows(session(), journal(), klic_);
  activate();
  focusList();
}

void u2vyde5::closing() { journal().clearFilter(); }

void u2vyde5::add() {
  if (!links().has(screen::kViewEntry)) return;
  openEntry(screen::kViewEntry, [&] {
    addViewRow(session(), journal(), klic_);
    return true;
  });
  activate();
  focusList();
}

void u2vyde5::correct() {
  if (!links().has(screen::kViewEntry) || !rowChosen()) return;
  openEntry(screen::kViewEntry, [&] {
    prepareViewCorrect(session(), journal(), {.machineNumber = true});
    return true;
  });
  activate();
  focusList();
}

void u2vyde5::remove() {
  deleteAsked();
}

void u2vyde5::link() {
  linkCurrentRow(session(), journal(), klic_);
  activate();
  focusList();
}

void u2vyde5::unlink() {
  unlinkCurrentRow(session(), journal());
  activate();
  focusList();
}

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
  if (const QModelIndex at = grid()->currentIndex(); at.isValid())
    grid()->setCurrentIndex(grid()->model()->index(at.row(), 0));
}

// ---- openers --------------------------------------------------------------------

int open_u2vyde1(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz) {
  u2vyde1 view(s, host, klic, por, naz);
  return host.open(view);
}

int open_u2rude1(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz) {
  u2rude1 view(s, host, klic, por, naz);
  return host.open(view);
}

int open_u2vydek(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz) {
  u2vydek view(s, host, klic, por, naz);
  return host.open(view);
}

int open_u2vydem(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz) {
  u2vydem view(s, host, klic, por, naz);
  return host.open(view);
}

int open_u2vyde5(Session& s, ScreenHost& host, const std::string& klic, long long por, const std::string& naz) {
  u2vyde5 view(s, host, klic, por, naz);
  return host.open(view);
}

int open_u2vyde4(Session& s, ScreenHost& host) {
  u2vyde4 view(s, host);
  return host.open(view);
}

}  // namespace obr::journal::ui
