/*
 * Shows the two-sided detail behind the profit and loss statement and behind the balance sheet,
 * and lets both be printed, written to a workbook or exported. Both screens work over the table
 * open under kDetailAlias, which must exist before they are constructed and which they close when
 * destroyed. The shared helpers build the labels, the grid and the buttons; each screen adds its
 * totals, its report and its workbook. In the profit and loss detail a click on a cell also leads
 * to the document, the scan or the issued invoice of the current row.
 */
#include "outputs/screens/detail_screens.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "journal/screens/document_views.h"
#include "outputs/details.h"
#include "outputs/output_reports.h"
#include "outputs/profit_loss_sheet.h"
#include "runtime/conversions.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/mntskset.h"
#include "runtime/screens/shell_open.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::outputs::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// Each pair holds the label's object name and the shared value it shows. The labels go under each
// other in the order given, with trailing blanks cut.
void addLabels(QWidget* form, QVBoxLayout* layout, SharedValues& v,
               std::initializer_list<std::pair<const char*, const char*>> labels) {
  for (auto [name, value] : labels)
    layout->addWidget(new textbold(form, name, q(std::string(text::trimRight(v.text(value))))));
}

// Lays the two sides next to each other: columns 0 to 2 are date, text and amount of the left
// side, columns 3 to 5 the same for the right. eivyslee::cellClicked chooses its action by these
// numbers, so a changed order here has to be followed there.
obgrid* detailGrid(Session& s, QWidget* form, bool english, const char* leftHeading, const char* rightHeading) {
  auto* grid = new obgrid(s.data().get(kDetailAlias), form, "grdDetail");
  auto amount = [](const char* field) {
    return [field](const db::Row& r) { return db::Value(amountText(r.number(r.structure().require(field)))); };
  };
  grid->addColumn(english ? "Date" : QStringLiteral("Datum"), "datn", 80);
  grid->addColumn(QString::fromUtf8(leftHeading), "nazn", 220);
  grid->addColumn(english ? "Balance" : QStringLiteral("Konečný zůstatek"), amount("nakl"), 120);
  grid->addColumn(english ? "Date" : QStringLiteral("Datum"), "datv", 80);
  grid->addColumn(QString::fromUtf8(rightHeading), "nazv", 220);
  grid->addColumn(english ? "Balance" : QStringLiteral("Konečný zůstatek"), amount("vyko"), 120);
  return grid;
}

// The detail's own buttons: print, sheet, file export, "Konec", "Návrat".
template <typename Print, typename Sheet>
void detailButtons(Session& s, QWidget* form, QHBoxLayout* row, std::vector<QPushButton*>& buttons, Print print,
                   Sheet sheet) {
  // The buttons are placed in the row and also recorded in the caller's vector, which is what
  // buttonNamed searches. Print and sheet come in as callables because the report and the workbook
  // differ between the screens.
  auto keep = [&](QPushButton* b) {
    buttons.push_back(b);
    row->addWidget(b);
  };
  auto* tisk = new buttontisk(s, form, "cmdTisk");
  tisk->setAction(print);
  keep(tisk);
  auto* excel = new buttonexcel(s, form, "cmdExcel");
  excel->setAction(sheet);
  keep(excel);
  auto* exportB = new buttonexport(s, form, "cmdExport");
  // The action outlives this function. The reference s still names the caller's session then, but
  // the local pointer exportB would be gone, so it is captured by value.
  exportB->setAction([&s, exportB] {
    s.data().select(kDetailAlias);
    exportB->defaultAction();
  });
  keep(exportB);
  keep(new buttonkonec(s, form, "cmdKonec"));
  keep(new buttonnavrat(s, form, "cmdNavrat"));
}

QPushButton* named(const std::vector<QPushButton*>& buttons, const QString& name) {
  for (QPushButton* b : buttons)
    if (b->objectName() == name) return b;
  return nullptr;
}

// Called from both destructors; the test allows for a table that has been closed before.
void closeDetail(Session& s) {
  if (s.data().isOpen(kDetailAlias)) s.data().close(kDetailAlias);
}

}  // namespace

// ---- profit and loss ----------------------------------------------------------

eivyslee::eivyslee(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : formular(session, host, "eivyslee", parent),
      links_(std::move(links)),
      viewer_(openInDesktop),
      scanViewer_([](Session& s, const std::filesystem::path& file) {
        // The default way to show a scan is to hand the file to the desktop shell; a failure is
        // reported to the user in a message and goes no further.
        const auto r = screens::shellOpen(file, shell::Origin::UserChoice, {});
        if (!r) zprava(s, r.error, true);
      }) {
  SharedValues& v = session.values();
  const bool en = english(v);
  auto* layout = new QVBoxLayout(this);
  addLabels(this, layout, v,
            {{"lblHlavicka1", "hlavicka1"}, {"lblNadp", "qnadp"}, {"lblAnalytika", "qanalucnaz"},
             {"lblStredisko", "qstredinaz"}});
  auto* accounts = new QHBoxLayout;
  accounts->addWidget(new textmodry(this, "lblDetucet1", q(std::string(text::trimRight(v.text("detucet1"))))));
  accounts->addStretch();
  accounts->addWidget(new textmodry(this, "lblDetucet2", q(std::string(text::trimRight(v.text("detucet2"))))));
  layout->addLayout(accounts);
  grid_ = detailGrid(session, this, en, en ? "Costs" : "Náklady", en ? "Revenues" : "Výnosy");
  // Only the column is passed on. The handlers take the row from the detail table's current
  // record.
  connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { cellClicked(i.column()); });
  layout->addWidget(grid_, 1);
  auto* totals = new QHBoxLayout;
  totals->addWidget(new textmodry(this, "lblNakle", q(amountText(v.number("qnakle")))));
  totals->addStretch();
  totals->addWidget(new textmodry(this, "lblVykoe", q(amountText(v.number("qvykoe")))));
  layout->addLayout(totals);
  auto* result = new QHBoxLayout;
  // Only a result above zero counts as profit: revenues of 1200 against costs of 1000 leave 200
  // and the profit caption, while equal sums leave 0 and the loss caption. The amount beside the
  // caption is not worked out here but taken from ccelkeme.
  const bool profit = v.number("qvykoe") - v.number("qnakle") > Decimal();
  resultLabel_ = new textbold(this, "lblVysledek",
                              profit ? (en ? "Total profit" : QStringLiteral("Celkem  zisk:"))
                                     : (en ? "Total loss" : QStringLiteral("Celkem  ztráta:")));
  result->addWidget(resultLabel_);
  result->addWidget(new textmodry(this, "lblCelkem", q(amountText(v.number("ccelkeme")))));
  result->addStretch();
  layout->addLayout(result);
  auto* row = new QHBoxLayout;
  detailButtons(
      session, this, row, buttons_,
      [this] {
        // The report's name and the selected table are what the print dialog is prepared with, so
        // both are set before it is constructed.
        this->session().values().set("qnazreport", std::string(kProfitLossDetailReport));
        this->session().data().select(kDetailAlias);
        tiskset dialog(this->session(), this->host());
        this->host().open(dialog);
      },
      [this] {
        showSheet(this->session(),
                  writeProfitLossDetailWorkbook(this->session().data().get(kDetailAlias), this->session().values(),
                                                sheetFile(this->session(), "vysledovka_detail.xlsx")),
                  viewer_);
      });
  layout->addLayout(row);
}

eivyslee::~eivyslee() { closeDetail(session()); }

void eivyslee::init() {
  setWindowTitle(outputCaption(session().values(), "Výsledovka DETAIL -  ", "PROFIT AND LOSS DETAIL - "));
  session().data().select(kDetailAlias);
}

QPushButton* eivyslee::buttonNamed(const QString& name) const { return named(buttons_, name); }

void eivyslee::cellClicked(int column) {
  // Dates open the document of their side, the cost amount opens the scan and the revenue text the
  // issued invoice. The remaining columns return at once, without the reselecting and refreshing
  // below.
  switch (column) {
    case 0: showDocument(true); break;
    case 2: showScan(); break;
    case 3: showDocument(false); break;
    case 4: showIssuedInvoice(); break;
    default: return;
  }
  // The screens opened above may have selected other tables, so the detail is made current again
  // before the grid is redrawn.
  session().data().select(kDetailAlias);
  grid_->refresh();
}

void eivyslee::showDocument(bool costSide) {
  db::Table& detail = session().data().get(kDetailAlias);
  if (detail.eof()) return;
  // Each side of a row carries its own link, nvazkli for costs and vvazkli for revenues. A blank
  // link means that side has no document to open.
  const std::string key = detail.text(costSide ? "nvazkli" : "vvazkli");
  if (text::trim(key).empty()) return;
  // The document's own number and subject head the view.
  long long number = 0;
  std::string subject;
  // The costs look in dofa, the revenues in odfa. If that book is not open, or holds no such key,
  // the view still opens, with number 0 and an empty subject.
  if (db::Table* book = session().data().find(costSide ? "dofa" : "odfa")) {
    // The book's filter is kept in a copy and lifted for the search, so that a document it hides
    // can be found too.
    const db::Predicate filter = book->filter();
    book->setFilter(nullptr);
    // The key is compared exactly as stored, padding included; only the test for blankness above
    // trims it.
    if (book->locate([f = book->field("vazkli"), &key](const db::Row& r) { return r.text(f) == key; })) {
      number = book->number("porci").toInt64().value_or(0);
      subject = std::string(text::trimRight(book->text("predmet")));
    }
    // Put back whether or not the search succeeded, since other users of the book rely on its
    // filter.
    book->setFilter(filter);
  }
  db::Table& denik = session().data().get("denik");
  journal::ui::open_u2vyde1(session(), host(), key, number, subject);
  // Whatever range and order the document view left on the journal, it goes back to all rows in
  // date order.
  denik.clearKeyRange();
  denik.setOrder("datum");
}

void eivyslee::showScan() {
  db::Table* dofa = session().data().find("dofa");
  if (!dofa) return;
  // The decision whether this row's scan may be shown is made by scanOfDetailRow. A refusal, or a
  // viewer that is not set, leaves the click without effect.
  const ScanChoice scan = scanOfDetailRow(session(), session().data().get(kDetailAlias), *dofa);
  if (scan.allowed && scanViewer_) scanViewer_(session(), scan.file);
}

void eivyslee::showIssuedInvoice() {
  // The issuing form stores corrections: it is for those who may enter data.
  if (session().right() < 2 || !links_.has(screen::kIssuingForm)) return;
  // The invoice has to be prepared from the current row before the form opens; if that fails, no
  // form is shown.
  if (!prepareIssuedInvoice(session(), session().data().get(kDetailAlias))) return;
  links_.open(screen::kIssuingForm, session(), host());
  // The work table is closed once the form has been left, so the next click prepares its invoice
  // anew.
  if (session().data().isOpen("fsoub")) session().data().close("fsoub");
}

int open_eivyslee(Session& s, ScreenHost& host, const ScreenLinks& links) {
  eivyslee screen(s, host, links);
  return host.open(screen);
}

// ---- balance sheet ------------------------------------------------------------

eirozvai::eirozvai(Session& session, ScreenHost& host, Decimal leftTotal, Decimal rightTotal, QWidget* parent)
    : formular(session, host, "eirozvai", parent),
      leftTotal_(leftTotal),
      rightTotal_(rightTotal),
      viewer_(openInDesktop) {
  // The totals arrive as arguments and are also kept in members, because the workbook action needs
  // them long after the constructor has ended.
  SharedValues& v = session.values();
  const bool en = english(v);
  auto* layout = new QVBoxLayout(this);
  addLabels(this, layout, v, {{"lblNadp", "qnadp"}, {"lblStredisko", "qstredinaz"}});
  // No click is connected to this grid, so its cells lead nowhere, unlike those of the profit and
  // loss detail.
  grid_ = detailGrid(session, this, en, en ? "Assets" : "Aktiva", en ? "Liabilities" : "Pasiva");
  layout->addWidget(grid_, 1);
  auto* totals = new QHBoxLayout;
  totals->addWidget(new textbold(this, "lblAktiva", en ? "Total assets" : QStringLiteral("Celkem Aktiva:")));
  left_ = new textmodry(this, "lblQakti", q(amountText(leftTotal)));
  totals->addWidget(left_);
  totals->addStretch();
  totals->addWidget(new textbold(this, "lblPasiva", en ? "Total liabilities" : QStringLiteral("Celkem Pasiva:")));
  right_ = new textmodry(this, "lblQpasi", q(amountText(rightTotal)));
  totals->addWidget(right_);
  layout->addLayout(totals);
  auto* row = new QHBoxLayout;
  detailButtons(
      session, this, row, buttons_,
      [this] {
        // The report's name is not set here: init has stored it in qnazreport, and only the table
        // has to be selected.
        this->session().data().select(kDetailAlias);
        mntskset dialog(this->session(), this->host());
        this->host().open(dialog);
      },
      [this] {
        showSheet(this->session(),
                  writeBalanceWorkbook(this->session().data().get(kDetailAlias), this->session().values(),
                                       leftTotal_, rightTotal_, sheetFile(this->session(), "rozvaha_detail.xlsx")),
                  viewer_);
      });
  layout->addLayout(row);
}

eirozvai::~eirozvai() { closeDetail(session()); }

void eirozvai::init() {
  // Done when the screen opens, because the print button depends on it.
  session().values().set("qnazreport", std::string(kBalanceReport));
  setWindowTitle(outputCaption(session().values(), "ROZVAHA  -  ", "BALANCE - "));
  session().data().select(kDetailAlias);
}

QPushButton* eirozvai::buttonNamed(const QString& name) const { return named(buttons_, name); }

int open_eirozvai(Session& s, ScreenHost& host, Decimal leftTotal, Decimal rightTotal) {
  // The detail table must be open already, and it is closed again when this local screen goes out
  // of scope on return.
  eirozvai screen(s, host, leftTotal, rightTotal);
  return host.open(screen);
}

}  // namespace obr::outputs::ui
