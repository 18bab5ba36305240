/*
 * Shows the findings table in a grid, fills it by two runs, and leads from a finding to its
 * invoice or journal rows. Dialogs, runs and other screens exchange their data with this one
 * through the session's values and its tables, not through return values. Since they may change
 * the current table or the dates, the paths that open something end in activate(), which selects
 * U2TXTCH and rereads dates and grid. Following a finding narrows an invoice book for as long as
 * the opened screen lasts, and the filter is cleared afterwards.
 */
#include "checks/screens/findings_list.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "checks/check_reports.h"
#include "checks/findings_runs.h"
#include "checks/screens/check_links.h"
#include "checks/screens/document_check.h"
#include "data/saving.h"
#include "journal/screens/balance_dialogs.h"
#include "journal/screens/document_views.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::checks::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// Positions from 0 in the column order that addFindingColumns() lays down; a change of that order
// has to be repeated here, or double clicks would open the wrong target.
constexpr int kDescription = 2, kAmountFd = 5, kAmountDn = 6;

const QString kOriginal = QStringLiteral("Původni nastavení");

}  // namespace

u2kon321::u2kon321(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : formular(session, host, "u2kon321", parent), links_(std::move(links)) {
  setAskOnRelease(false);
  setSecurityName("U2PORDPH");
  auto* layout = new QVBoxLayout(this);
  auto* figures = new QGridLayout;
  // Takes the field ready made, so that read-only fields and the one editable field go through the
  // same path. The label name swaps the three-letter prefix: "txtKonec" gives "lblKonec".
  const auto addField = [&](const char* name, const char* label, int row, int column, get* f) {
    figures->addWidget(new obr::ui::text(this, QString("lbl") + (name + 3), QString::fromUtf8(label)), row, column);
    figures->addWidget(f, row, column + 1);
    fields_[name] = f;
  };
  addField("txtDatod", "Stav účtu od", 0, 0, new saybily(this, "txtDatod"));
  addField("txtDatdo", "Stav účtu do", 1, 0, new saybily(this, "txtDatdo"));
  addField("txtDoklady", "Faktury/Hot.dokl.", 0, 2, new saybily(this, "txtDoklady"));
  addField("txtKonec", "Konečný zůstatek :", 1, 2, new saybily(this, "txtKonec"));
  addField("txtRozdil", "Rozdíl:", 2, 2, new saybily(this, "txtRozdil"));
  // The map must already hold both fields here, as operator[] would otherwise yield a null
  // pointer. They are bound to the session's dates, which the period dialogs set and activate()
  // rereads.
  fields_["txtDatod"]->bind(bindValue(session.values(), "datod"));
  fields_["txtDatdo"]->bind(bindValue(session.values(), "datdo"));
  auto* omitted = new get(this, "txtVyhdrdok");
  omitted->setMaxLength(14);
  omitted->bind(bindValue(session.values(), "Qvyhdrdok"));
  addField("txtVyhdrdok", "Možnost vynechání druhu dokladu:", 3, 0, omitted);
  layout->addLayout(figures);

  grid_ = new obgrid(session.data().get("u2txtch"), this, "grdNalezy");
  addFindingColumns(grid_, QStringLiteral("Datum  DPH"), QStringLiteral("Částka FD"), QStringLiteral("Částka Dn"));
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { doubleClicked(i.column()); });
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  const auto addCommand = [&](const char* name, const char* caption, auto action) {
    auto* b = new button(this, name, QString::fromUtf8(caption));
    b->setToolTip(kOriginal);
    connect(b, &QPushButton::clicked, this, action);
    buttons->addWidget(b);
    commands_[name] = b;
  };
  addCommand("cmdVystup", "výstup", [this] { run(true); });
  addCommand("cmdVstup", "vstup", [this] { run(false); });
  addCommand("cmdVse", "všechno", [this] { showAll(false); });
  addCommand("cmdRozdil", "jenrozdíl", [this] { showAll(true); });
  addCommand("cmdPack", "Pack", [this] { pack(); });
  auto* exporting = new buttonexport(session, this, "cmdExport");
  // Written as this->session() because the bare name would mean the constructor's parameter, which
  // the lambda does not capture. The table is selected before the export and the screen's state
  // restored after it.
  exporting->setAction([this, exporting] {
    this->session().data().select("u2txtch");
    exporting->defaultAction();
    activate();
  });
  commands_["cmdExport"] = exporting;
  auto* print = new buttontisk(session, this, "cmdTisk");
  print->setToolTip(QStringLiteral("Tiskové menu"));
  print->setAction([this] {
    Session& s = this->session();
    s.values().set("Qnazreport", kFindingsReport);
    s.values().set("qnazreport", kFindingsReport);
    s.data().select("u2txtch");
    // The report starts from the first row of the table under its present filter, so printing from
    // the differences view leaves out the rows it hides.
    s.data().get("u2txtch").goTop();
    tiskset dialog(s, this->host());
    this->host().open(dialog);
    activate();
  });
  commands_["cmdTisk"] = print;
  auto* end = new buttonkonec(session, this, "cmdKonec");
  commands_["cmdKonec"] = end;
  buttons->addWidget(exporting);
  buttons->addStretch();
  buttons->addWidget(print);
  buttons->addWidget(end);
  layout->addLayout(buttons);
}

QPushButton* u2kon321::command(const QString& name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : it->second;
}

get* u2kon321::field(const QString& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

void u2kon321::init() {
  const std::string firm = session().values().text("qfirma");
  // The firm's name is cut to 30 characters after conversion to QString, so an accented letter of
  // several bytes is not split.
  setWindowTitle(QString::fromStdString(" Kontrola dat: " + std::string(10, ' ')) +
                 QString::fromStdString(firm).left(30));
  activate();
}

void u2kon321::showEvent(QShowEvent* e) {
  formular::showEvent(e);
  activate();
}

// The dates are refreshed explicitly because they change in the session's values without the user
// typing into these fields.
void u2kon321::activate() {
  session().data().select("u2txtch");
  fields_["txtDatod"]->refreshFromSource();
  fields_["txtDatdo"]->refreshFromSource();
  grid_->refresh();
  grid_->setFocus();
}

// The flag chooses three things that belong together: the preset account, the period dialog and
// the run. True means "343.20" with the issued documents, false means "321" with the received
// invoices.
void u2kon321::run(bool issued) {
  Session& s = session();
  // The dialog's account (and block) do not change the run: only its period.
  s.values().set("Qucet", std::string(issued ? "343.20" : "321"));
  if (issued)
    journal::ui::open_u2ucdau1(s, host());
  else
    journal::ui::open_u2ucdau2(s, host());
  // Read only after the dialog has closed, since the dialog is where the user sets the period;
  // read earlier, the run would use the previous one.
  const Date from = s.values().date("datod"), to = s.values().date("datdo");
  if (issued)
    runIssuedFindings(s, from, to);
  else
    runReceivedFindings(s, from, to);
  activate();
}

// The column index is looked up once and captured, so the filter does not search by name for each
// row. Moving to the top afterwards puts the current row inside the new view, which the double
// clicks depend on.
void u2kon321::showAll(bool marked) {
  db::Table& t = session().data().get("u2txtch");
  if (marked) {
    const int kind = t.field("dndruhdok");
    t.setFilter([kind](const db::Row& r) { return markedFinding(r.text(kind)); });
  } else {
    t.clearFilter();
  }
  t.goTop();
  activate();
}

void u2kon321::pack() {
  Session& s = session();
  db::Table& t = s.data().get("u2txtch");
  // Without this, a list narrowed to the differences would lose only its visible rows and keep the
  // others.
  t.clearFilter();
  // The rows are hidden, not removed from the file.
  for (bool ok = t.goTop(); ok; ok = t.goTop()) t.deleteRow();
  data::saveAll(s, t);
  t.goTop();
  activate();
}

void u2kon321::doubleClicked(int column) {
  if (column == kDescription)
    openJournal("odfa");
  else if (column == kAmountDn)
    openJournal("dofa");
  else if (column == kAmountFd)
    openCorrection();
}

// The alias selects both the book searched and the message shown when the key is not found. With
// no current row nothing happens. On a failed search the book keeps the state it had, so there is
// no filter to clear on that path.
void u2kon321::openJournal(const char* alias) {
  Session& s = session();
  db::Table& t = s.data().get("u2txtch");
  if (t.eof()) return;
  const std::string key(text::trim(t.text("dnvazkli")));
  db::Table& book = s.data().get(alias);
  if (!narrowToInvoice(book, key)) {
    s.dialogs().ask(Question{std::string(alias) == "odfa" ? kIssuedNotFound : kReceivedNotFound, "",
                             Icon::Information, {kOk}, 0, 0});
    activate();
    return;
  }
  // Number and subject come from the first invoice found, on which narrowToInvoice() leaves the
  // book. A number that does not convert becomes 0.
  const long long number = book.number("porci").toInt64().value_or(0);
  const std::string subject(text::trim(book.text("predmet")));
  journal::ui::open_u2vyde1(s, host(), key, number, subject, journal::ui::journalLinksOf(links_));
  book.clearFilter();
  activate();
}

void u2kon321::openCorrection() {
  Session& s = session();
  db::Table& t = s.data().get("u2txtch");
  if (t.eof()) return;
  const std::string key(text::trim(t.text("dnvazkli")));
  db::Table& dofa = s.data().get("dofa");
  // Tested before the book is narrowed, so that returning here cannot leave a filter behind.
  if (!links_.has(screen::kReceivedCorrection)) return;
  if (!narrowToInvoice(dofa, key)) {
    s.dialogs().ask(Question{kReceivedNotFound, "", Icon::Information, {kOk}, 0, 0});
    activate();
    return;
  }
  // The correction form gets its instructions through these shared values and the current table,
  // so they must be set before it opens. `Qdphroz` is read from the invoice while the book still
  // stands on it.
  s.values().set("QPRIDEJ", false);
  s.values().set("Qdruhdokl", std::string("FD"));
  s.values().set("Qdphroz", dofa.text("dphrozli"));
  s.data().select("dofa");
  links_.open(screen::kReceivedCorrection, s, host());
  dofa.clearFilter();
  activate();
}

int open_u2kon321(Session& s, ScreenHost& host, const ScreenLinks& links) {
  // The screen lives on the stack, so open() must not return before the user is done with it; the
  // widget is destroyed on return.
  u2kon321 screen(s, host, links);
  return host.open(screen);
}

}  // namespace obr::checks::ui
