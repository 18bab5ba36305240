/*
 * Gives the document checks their common screen: a grid over the findings table u2txtch, a row of
 * buttons, and ways from a finding to its invoice and journal rows. The constructor leaves the
 * layout open; commands are added with addCommand, and finishButtons then adds the standard
 * buttons and places everything. The double-click actions start with invoiceOfRow, which filters
 * the invoice book to one key, and each must take that filter off again. Most actions end in
 * activate, which makes u2txtch the selected table and returns the focus to the grid.
 */
#include "checks/screens/document_check.h"

#include <QHeaderView>

#include "checks/check_reports.h"
#include "checks/findings_runs.h"
#include "data/emptying.h"
#include "runtime/db/error.h"
#include "journal/screens/document_views.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::checks::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

// The screens differ in three headings only; fields and order are fixed. doubleClicked compares
// column numbers with constants such as kDocumentAmount, so a change of order here must be matched
// there.
void addFindingColumns(obgrid *grid, const QString &dateHeading, const QString &documentHeading,
                       const QString &journalHeading) {
  const std::pair<QString, const char *> columns[] = {{QStringLiteral("Druh dokladu"), "dndruhdok"},
                                                      {QStringLiteral("Číslo dokladu"), "dncisdokl"},
                                                      {QStringLiteral("Popis "), "dnpopis"},
                                                      {QStringLiteral("Dnblok"), "dnblok"},
                                                      {dateHeading, "dndatum"},
                                                      {documentHeading, "dncastka"},
                                                      {journalHeading, "docastka"},
                                                      {QStringLiteral("MD Dn"), "dnmd"},
                                                      {QStringLiteral("DAL Dn"), "dndal"},
                                                      {QStringLiteral("Doblok"), "doblok"},
                                                      {QStringLiteral("Dnstredisko"), "dnstredisk"},
                                                      {QStringLiteral("Dopredmet"), "dopredmet"},
                                                      {QStringLiteral("Doporci"), "doporci"},
                                                      {QStringLiteral("Dodatum"), "dodatum"},
                                                      {QStringLiteral("Dodatvy"), "dodatvy"},
                                                      {QStringLiteral("Docastka23"), "docastka23"},
                                                      {QStringLiteral("Docastka5"), "docastka5"},
                                                      {QStringLiteral("Dodandph23"), "dodandph23"},
                                                      {QStringLiteral("Dodandph5"), "dodandph5"},
                                                      {QStringLiteral("Dodatspl"), "dodatspl"},
                                                      {QStringLiteral("Dodatzapl"), "dodatzapl"},
                                                      {QStringLiteral("Dostredisko"), "dostredisk"},
                                                      {QStringLiteral("Dovazkli"), "dovazkli"},
                                                      {QStringLiteral("Dozpupla"), "dozpupla"},
                                                      {QStringLiteral("Popis chyby"), "popis1"},
                                                      {QStringLiteral("Vazkli"), "dnvazkli"}};
  for (const auto &[heading, field] : columns) grid->addColumn(heading, field);
}

// On success the book stays filtered to the key and stands on its first row; removing the filter
// is then the caller's task. On failure the earlier filter is put back, though the row position is
// not. An empty key fails before the book is touched.
bool narrowToInvoice(db::Table &book, const std::string &key) {
  const db::Predicate kept = book.filter();
  if (key.empty()) return false;
  const int vazkli = book.field("vazkli");
  book.setFilter([vazkli, key](const db::Row &r) { return text::trim(r.text(vazkli)) == key; });
  // goTop doubles as the existence test: it succeeds only if some row passes the new filter.
  if (book.goTop()) return true;
  book.setFilter(kept);
  return false;
}

DocumentCheckScreen::DocumentCheckScreen(Session &session, ScreenHost &host, const QString &name, ScreenLinks links,
                                         DocumentBook book, QWidget *parent)
    : formular(session, host, name, parent), links_(std::move(links)), book_(std::move(book)) {
  setAskOnRelease(false);
  body_ = new QVBoxLayout(this);
  grid_ = new obgrid(session.data().get("u2txtch"), this, "grdNalezy");
  addFindingColumns(grid_, book_.dateHeading, book_.documentHeading, book_.journalHeading);
  // The column is passed as Qt counts it, from 0, and the constants in doubleClicked have to count
  // the same way.
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { doubleClicked(i.column()); });
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { headingClicked(c); });
  // Has no parent yet; finishButtons hands it to the body layout.
  buttons_ = new QHBoxLayout;
}

QPushButton *DocumentCheckScreen::command(const QString &name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : it->second;
}

db::Table &DocumentCheckScreen::list() const { return session().data().get("u2txtch"); }

// Buttons appear in the order of the calls, and the name becomes the key for command(). The action
// must not be empty, because calling an empty std::function throws on the click.
QPushButton *DocumentCheckScreen::addCommand(const char *name, const QString &caption, const QString &tooltip,
                                             std::function<void()> action) {
  auto *b = new button(this, name, caption);
  if (!tooltip.isEmpty()) b->setToolTip(tooltip);
  connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
  buttons_->addWidget(b);
  commands_[name] = b;
  return b;
}

// To be called once, after the last addCommand, so that export, print and end stand at the right
// end of the row. They are registered too, which lets command() find them by object name.
void DocumentCheckScreen::finishButtons() {
  auto *exporting = new buttonexport(session(), this, "cmdExport");
  exporting->setAction([this, exporting] {
    // defaultAction is given no table, so the findings are selected just before it runs.
    session().data().select("u2txtch");
    exporting->defaultAction();
    activate();
  });
  auto *printing = new buttontisk(session(), this, "cmdTisk");
  printing->setToolTip(QStringLiteral("Tiskové menu"));
  printing->setAction([this] { print(); });
  auto *end = new buttonkonec(session(), this, "cmdKonec");
  for (QPushButton *b : std::initializer_list<QPushButton *>{exporting, printing, end}) {
    buttons_->addWidget(b);
    commands_[b->objectName()] = b;
  }
  // The stretch of 1 gives the grid all the spare height, while the buttons keep theirs.
  body_->addWidget(grid_, 1);
  body_->addLayout(buttons_);
}

void DocumentCheckScreen::init() {
  const std::string firm = session().values().text("qfirma");
  setWindowTitle(QStringLiteral(" Kontrola dat: ") + QString(10, ' ') + QString::fromStdString(firm).left(30));
  activate();
}

void DocumentCheckScreen::showEvent(QShowEvent *e) {
  formular::showEvent(e);
  activate();
}

void DocumentCheckScreen::activate() {
  session().data().select("u2txtch");
  grid_->refresh();
  grid_->setFocus();
}

void DocumentCheckScreen::showAll() {
  list().clearFilter();
  list().goTop();
  activate();
}

// Replaces whatever filter the list had with the marked findings and keeps it until showAll or
// another filter. The field index is looked up once, outside the predicate that runs for each row.
void DocumentCheckScreen::showDifferences() {
  db::Table &t = list();
  const int kind = t.field("dndruhdok");
  t.setFilter([kind](const db::Row &r) { return markedFinding(r.text(kind)); });
  t.goTop();
  activate();
}

// Drops the order before emptying and does not set it again, so a sort chosen earlier has to be
// chosen anew. A filter on the list is left as it is.
void DocumentCheckScreen::clearList() {
  db::Table &t = list();
  t.setOrder("");
  data::emptyTable(session(), t);
  t.goTop();
  activate();
}

// Changes the order only, so a list narrowed to differences stays narrowed while it is sorted.
void DocumentCheckScreen::sortBy(const char *tag) {
  list().setOrder(tag);
  list().goTop();
  activate();
}

// Repeats the step while the table is in use and the host's error handler answers true. If two
// attempts fail and both answers are true, the third runs, and its success returns true; an answer
// of false ends the loop with false. The step may therefore run several times and must bear
// repetition.
bool whenTaken(ScreenHost &host, const std::string &alias, const std::function<void()> &step) {
  for (;;) {
    try {
      step();
      return true;
    } catch (const db::DbError &e) {
      // Other kinds of error, and a host without a handler, pass the exception on to the caller.
      if (e.kind() != db::ErrorKind::InUse || !host.errorAction) throw;
      if (!host.errorAction(e, alias, true)) return false;
    }
  }
}

// Leaves filter and order alone and only moves to the first row, so what the list currently shows
// is also what is selected for the report.
void printFindings(Session &s, ScreenHost &host) {
  s.values().set("Qnazreport", kFindingsReport);
  s.data().select("u2txtch");
  s.data().get("u2txtch").goTop();
  tiskset dialog(s, host);
  host.open(dialog);
}

void DocumentCheckScreen::print() {
  printFindings(session(), host());
  activate();
}

void DocumentCheckScreen::doubleClicked(int column) {
  if (column == kDocumentAmount)
    openCorrection();
  else if (column == kDescription)
    openInvoiceJournal();
  else if (column == kJournalAmount)
    openKeyJournal();
}

// Returns the row's trimmed key with the book narrowed to it, or an empty string. At the end of
// the list it returns silently; a blank key or one the book lacks brings the notice first. After a
// non-empty result the caller must clear the book's filter.
std::string DocumentCheckScreen::invoiceOfRow() {
  Session &s = session();
  db::Table &t = list();
  if (t.eof()) return {};
  const std::string key(text::trim(t.text("dnvazkli")));
  if (narrowToInvoice(s.data().get(book_.alias), key)) return key;
  s.dialogs().ask(Question{book_.notFound, "", Icon::Information, {kOk}, 0, 0});
  activate();
  return {};
}

void DocumentCheckScreen::openCorrection() {
  // Tested before invoiceOfRow, so that without a correction screen no filter is set and no notice
  // appears.
  if (!links_.has(book_.correction)) return;
  const std::string key = invoiceOfRow();
  if (key.empty()) return;
  Session &s = session();
  db::Table &invoices = s.data().get(book_.alias);
  SharedValues &v = s.values();
  // The correction screen gets no arguments for these, so the mode, document kind and VAT
  // breakdown travel as session values. The breakdown is read from the row invoiceOfRow has found.
  v.set("QPRIDEJ", false);
  v.set("Qdruhdokl", std::string(book_.kind));
  v.set("Qdphroz", invoices.text("dphrozli"));
  s.data().select(book_.alias);
  links_.open(book_.correction, s, host());
  // Clears the filter altogether; one the book had before the double click is not restored.
  invoices.clearFilter();
  activate();
}

void DocumentCheckScreen::openInvoiceJournal() {
  const std::string key = invoiceOfRow();
  if (key.empty()) return;
  Session &s = session();
  db::Table &invoices = s.data().get(book_.alias);
  // Number and subject must be read while the book is still narrowed to this invoice.
  const long long number = invoices.number("porci").toInt64().value_or(0);
  const std::string subject(text::trim(invoices.text("predmet")));
  journal::ui::open_u2vyde1(s, host(), key, number, subject, journal::ui::journalLinksOf(links_));
  invoices.clearFilter();
  s.data().get("denik").setOrder("datum");
  activate();
}

// Uses the invoice book only to make sure the key exists there, and drops its filter before going
// on; number and description come from the finding itself.
void DocumentCheckScreen::openKeyJournal() {
  const std::string key = invoiceOfRow();
  if (key.empty()) return;
  Session &s = session();
  s.data().get(book_.alias).clearFilter();
  db::Table &t = list();
  // The document number is text: " 1250 " gives 1250, and text that is no number gives 0.
  const long long number =
      Decimal::parse(std::string(text::trim(t.text("dncisdokl")))).value_or(Decimal()).toInt64().value_or(0);
  const std::string description(text::trim(t.text("dnpopis")));
  db::Table &denik = s.data().get("denik");
  const int vazkli = denik.field("vazkli");
  // The journal is filtered here, before the view opens, and both filter and order are reset after
  // it closes.
  denik.setFilter([vazkli, key](const db::Row &r) { return text::trim(r.text(vazkli)) == key; });
  denik.goTop();
  journal::ui::open_u2vyde5(s, host(), key, number, description, journal::ui::journalLinksOf(links_));
  denik.clearFilter();
  denik.setOrder("");
  // Ends in showDifferences, not activate, so the list comes back narrowed to marked findings and
  // at its top, even if all rows were shown before.
  showDifferences();
}

}  // namespace obr::checks::ui
