/*
 * Puts the bank's cash-flow forecast on screen as a grid of day rows from `CASHFL` under a header
 * of totals, and opens the lists behind those figures: invoices due on a day or overdue, and the
 * standing payments with their entry form. A load fills the rows and `totals_` together; the
 * buttons then work on one or the other and show it again. The screens share the session's tables
 * by alias and pass requests through its shared values, so the code selects its own table again
 * after another screen has been open. Each child screen is a local object that lives only while
 * the host runs it.
 */
#include "cash/screens/cash_flow_screens.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMap>
#include <QToolTip>
#include <QVBoxLayout>

#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/screens/shell_open.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::cash::ui {

using obr::ui::CellStyle;

namespace {

// The length is passed along, so the view needs no terminating zero and may be part of a longer
// text.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Makes the same format call as the amount columns of the grids, so header totals and list figures
// look alike.
QString money(const Decimal& d) { return q(d.format(2, true)); }

// Turns the open result into the one text that callers test: an empty string means the file was
// opened, anything else is the message to show.
DocumentViewer desktopViewer() {
  return [](const std::filesystem::path& file, shell::Origin origin, const shell::OpenRules& rules) {
    const screens::ShellOpenResult r = screens::shellOpen(file, origin, rules);
    return r.opened ? std::string() : r.error;
  };
}

// `name` becomes the object name by which the forms' buttonNamed() finds the button, so renaming
// one here breaks that lookup. The parent owns the button; the returned pointer is for connecting
// it.
obr::ui::tlacitko* plainButton(QWidget* parent, QLayout* layout, const char* name, const QString& caption,
                               const QString& tip = {}) {
  auto* b = new obr::ui::tlacitko(parent, name, caption);
  b->setText(caption);
  if (!tip.isEmpty()) b->setToolTip(tip);
  layout->addWidget(b);
  return b;
}

// A list whose cells of a column tell what a double-click on them does.
class TipGrid : public obr::ui::obgrid {
 public:
  using obgrid::obgrid;
  // The column is the model's index as returned by addColumn(). A second call for the same column
  // replaces its text.
  void setColumnToolTip(int column, const QString& tip) { tips_[column] = tip; }

 protected:
  // Answers tooltip requests itself: the cell under the pointer is looked up and its column's text
  // shown. Outside the cells, or over a column without a text, a tip still on screen is hidden.
  bool viewportEvent(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(e);
      const QModelIndex at = indexAt(help->pos());
      const QString tip = at.isValid() ? tips_.value(at.column()) : QString();
      if (tip.isEmpty())
        QToolTip::hideText();
      else
        QToolTip::showText(help->globalPos(), tip, this);
      // Reporting the event as handled keeps the base view from answering the same request with a
      // tip of its own.
      return true;
    }
    // Everything else must go on to the base, since the viewport's painting and mouse handling
    // arrive here as well.
    return obgrid::viewportEvent(e);
  }

 private:
  QMap<int, QString> tips_;
};

// The sum of these fields is an invoice's total in the due lists. The names are looked up once,
// when a list is built, so drawing a cell needs only field numbers.
const char* const kBandAmounts[] = {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"};

}  // namespace

// The firm's name starts after 20 characters, 10 of title and 10 spaces, and is cut to 30. Without
// a `qfirma` value the caption ends in the spaces.
QString cashFlowCaption(const SharedValues& v) {
  const std::string firm = v.exists("qfirma") ? v.text("qfirma") : std::string();
  return QStringLiteral("CASH FLOW ") + QString(10, ' ') + q(text::left(firm, 30));
}

// The switch has no default, so the compiler can warn when a shade is added and not handled.
// `Ample` leaves it for the white below.
QColor shadeColour(DayShade shade) {
  switch (shade) {
    case DayShade::Short:
      return QColor(254, 233, 235);
    case DayShade::Low:
      return QColor(236, 255, 245);
    case DayShade::Ample:
      break;
  }
  return QColor(255, 255, 255);
}

// ---- u2cash2 ------------------------------------------------------------------

u2cash2::u2cash2(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, CashFlowOptions options,
                 QWidget* parent)
    : formular(session, host, screen::kCashFlow, parent),
      links_(std::move(links)),
      options_(std::move(options)),
      cashfl_(session.data().get("CASHFL")) {
  setAskOnRelease(false);
  // Calling an empty std::function throws, so the default is set here once; statement() and the
  // received-invoice list can then use the viewer without testing it.
  if (!options_.viewer) options_.viewer = desktopViewer();
  auto* layout = new QVBoxLayout(this);

  auto* header = new QGridLayout;
  header->addWidget(new obr::ui::text(this, "lblBanka", QStringLiteral("Banka k")), 0, 0);
  bankDate_ = new obr::ui::saybily(this, "txtBankaDatum");
  bank_ = new obr::ui::saybily(this, "txtBankaStav");
  bankDate_->setToolTip(QStringLiteral("Stav na účtu k datumu"));
  bank_->setToolTip(QStringLiteral("Stav na účtu k datumu"));
  header->addWidget(bankDate_, 0, 1);
  header->addWidget(bank_, 0, 2);
  header->addWidget(new obr::ui::text(this, "lblNaCeste", QStringLiteral("Peníze na cestě:")), 1, 0);
  transit_ = new obr::ui::saybily(this, "txtNaCeste");
  header->addWidget(transit_, 1, 2);
  header->addWidget(new obr::ui::text(this, "lblBankaZavazky", QStringLiteral("Banka-závazky:")), 2, 0);
  bankLessPayables_ = new obr::ui::saybily(this, "txtBankaZavazky");
  header->addWidget(bankLessPayables_, 2, 2);
  layout->addLayout(header);

  grid_ = new obr::ui::obgrid(cashfl_, this, "grdCashfl");
  grid_->addColumn(QStringLiteral("Datum"), "datum");
  // Builds a column's expression from a field name. The field number is found once and captured by
  // value, because the expression is used long after this constructor has returned. It yields
  // formatted text, not a number.
  auto amount = [this](const char* field) {
    const int f = cashfl_.field(field);
    return [f](const db::Row& r) { return db::Value(r.get(f).number().format(2, true)); };
  };
  grid_->addColumn(QStringLiteral("Příjem do banky"), amount("castkap"), 110);
  grid_->addColumn(QStringLiteral("Výdaj z banky"), amount("castkav"), 110);
  grid_->addColumn(QStringLiteral("Zůst. skutečnost"), amount("castkazs"), 110);
  grid_->addColumn(QStringLiteral("Zůst.+pen. na cestě"), amount("castkaz"), 110);
  grid_->addColumn(QStringLiteral("Oprava"), amount("castkau"), 100);
  grid_->addColumn(QStringLiteral("Poznámka"), "predmetp", 200);
  grid_->addColumn(QStringLiteral("Rozdíl"), amount("castkar"), 110);
  // The shade is judged from the balance in `castkazs` but painted on column 0, the date, so the
  // date cell signals the state of the day.
  const int fBalance = cashfl_.field("castkazs");
  grid_->tableModel().setStyler([fBalance](const db::Row& r, int column) {
    CellStyle style;
    if (column == 0) style.background = shadeColour(dayShade(r.get(fBalance).number()));
    return style;
  });
  // The numbers are positions in the order of the addColumn() calls above: 1 is the income column
  // and lists issued invoices, 2 the expense column and lists received ones. Moving or inserting a
  // column there means changing them here.
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.column() == 1) dayList(DueBook::Issued);
    if (i.column() == 2) dayList(DueBook::Received);
  });
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  connect(plainButton(this, buttons, "cmdNacist", QStringLiteral("Načíst")), &QPushButton::clicked, this,
          [this] { load(); });
  connect(plainButton(this, buttons, "cmdPrepocet", QStringLiteral("Přepočet")), &QPushButton::clicked, this,
          [this] { recompute(); });
  receivables_ = plainButton(this, buttons, "cmdPohledavky", QStringLiteral("Pohledávky před"),
                             QStringLiteral("Seznam pohledávek před datumem"));
  connect(receivables_, &QPushButton::clicked, this, [this] { overdue(DueBook::Issued); });
  payables_ = plainButton(this, buttons, "cmdZavazky", QStringLiteral("Závazky před"),
                          QStringLiteral("Seznam závazků před datumem"));
  connect(payables_, &QPushButton::clicked, this, [this] { overdue(DueBook::Received); });
  connect(plainButton(this, buttons, "cmdStalePlatby", QStringLiteral("Stálé platby")), &QPushButton::clicked,
          this, [this] { standing(); });
  auto* balance = plainButton(this, buttons, "cmdStavUctu", QStringLiteral("Stav účtu"),
                              QStringLiteral("Stav účtu k datumu zvoleného záznamu"));
  connect(balance, &QPushButton::clicked, this, [this] { accountBalance(); });
  // Without a screen registered for the account balance the button stays visible but disabled, so
  // accountBalance() can't be reached by a click when there is nothing to open.
  if (!links_.has(screen::kAccountBalance)) {
    balance->setEnabled(false);
    balance->setToolTip(QStringLiteral("Připravuje se"));
  }
  connect(plainButton(this, buttons, "cmdVypis", QStringLiteral("Výpis banka")), &QPushButton::clicked, this,
          [this] { statement(); });
  export_ = new obr::ui::buttonexport(session, this, "Buttonexport1");
  // Replaces the button's direct export by exportDays(), which makes sure `CASHFL` is the selected
  // table around it.
  export_->setAction([this] { exportDays(); });
  buttons->addWidget(export_);
  auto* dates = plainButton(this, buttons, "cmdDatumy", QStringLiteral("Datumy"));
  connect(dates, &QPushButton::clicked, this, [this] { appendDays(); });
  auto* bankOnly = plainButton(this, buttons, "cmdBanka", QStringLiteral("Banka"));
  connect(bankOnly, &QPushButton::clicked, this, [this] { showBank(); });
  // The two buttons are created in any case and only hidden, so buttonNamed() finds them whatever
  // the user's rights.
  dates->setVisible(options_.privileged);
  bankOnly->setVisible(options_.privileged);
  buttons->addWidget(new obr::ui::buttonkonec(session, this, "cmdKonec"));
  layout->addLayout(buttons);
}

// Searches the child widgets by object name; the result is null when no push button has that name.
QPushButton* u2cash2::buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

void u2cash2::init() {
  setWindowTitle(cashFlowCaption(session().values()));
  load();
  grid_->setFocus();
}

// The base closes the form first, while the table is still open. After this `cashfl_` must not be
// used. The check covers a table that has already been closed, for instance by an earlier call.
void u2cash2::done(int result) {
  formular::done(result);
  // The day rows live only while the forecast is open.
  if (session().data().isOpen("CASHFL")) session().data().close("CASHFL");
}

// Shows `totals_` as it stands and computes nothing from the tables, so whoever changes `totals_`
// must call it afterwards. An empty bank date is shown as an empty text instead of being
// formatted.
void u2cash2::showHeader() {
  bankDate_->setText(q(totals_.bank.date.isEmpty() ? std::string() : totals_.bank.date.format()));
  bank_->setText(money(totals_.bank.balance));
  transit_->setText(money(totals_.inTransit()));
  bankLessPayables_->setText(money(totals_.bankLessPayables()));
}

// Reads the whole forecast anew and puts the grid on its first day. This is also the only place
// here that hands the standing payments in `cashsp` to the forecast.
void u2cash2::load() {
  totals_ = loadForecast(session(), cashfl_, session().data().get("cashsp"));
  // The button captions say "before" a date, so they carry the next day to take in today: with a
  // load on 14 May they name 15 May.
  const Date tomorrow = totals_.today.addDays(1);
  receivables_->setText(q(receivablesCaption(tomorrow, totals_.receivables)));
  payables_->setText(q(payablesCaption(tomorrow, totals_.payables)));
  showHeader();
  session().data().select("CASHFL");
  cashfl_.goTop();
  grid_->refresh();
}

// Works from the day rows, the shared value `qstav` and the money in transit found by the last
// load; the invoices are not read again. The header is left as it was.
void u2cash2::recompute() {
  recomputeForecast(cashfl_, session().values().number("qstav"), totals_.inTransit());
  grid_->refresh();
}

// Replaces only the bank part of `totals_`. The amounts in transit and the day rows stay from the
// last load.
void u2cash2::showBank() {
  totals_.bank = forecastBankBalance(session());
  showHeader();
}

// Changes only the rows of the grid; the header totals and the button captions stay as loaded.
void u2cash2::appendDays() {
  appendForecastDays(cashfl_, session().today());
  grid_->refresh();
}

// Runs one due list over the shared invoice book. `narrowing` receives the book and builds the row
// condition from it, so the same path serves a single day and everything overdue.
void u2cash2::openDueList(DueBook kind, const std::function<db::Predicate(const db::Table&)>& narrowing) {
  db::Table& book = session().data().get(dueBookAlias(kind));
  {
    db::KeepPlace keep(book);
    keep.whole();
    // The filter and the order come before goTop(), so the list starts on the earliest due date
    // among the rows that pass.
    book.setFilter(narrowing(book));
    book.setOrder("datspl");
    book.goTop();
    session().data().select(book.alias());
    // Only the received list gets the viewer, as it alone opens scans. Each list is destroyed
    // inside its branch, before `keep` ends and before `CASHFL` is selected again.
    if (kind == DueBook::Issued) {
      u2vydecf list(session(), host());
      host().open(list);
    } else {
      u2vydecfd list(session(), host(), options_.viewer);
      host().open(list);
    }
  }
  session().data().select("CASHFL");
}

void u2cash2::dayList(DueBook kind) {
  // Past the last row there is no day to take a date from.
  if (cashfl_.eof()) return;
  // The date is copied before the list opens, so the condition doesn't depend on where `CASHFL`
  // stands meanwhile.
  const Date day = cashfl_.date("datum");
  openDueList(kind, [day](const db::Table& t) { return dueOn(t, day); });
  grid_->refresh();
}

// Lists unpaid invoices between the start of the accounting period in `QUCOBDOD` and today. The
// list lets the user change the uncollectible mark, so the forecast is loaded in full afterwards,
// unlike dayList(), which only refreshes the grid.
void u2cash2::overdue(DueBook kind) {
  const Date start = session().values().date("QUCOBDOD"), today = session().today();
  openDueList(kind, [start, today](const db::Table& t) { return overdueUpTo(t, start, today); });
  load();
}

// A payment added or corrected in the list does not reach the day rows here; that takes the next
// load().
void u2cash2::standing() {
  {
    u2cashsp list(session(), host());
    host().open(list);
  }
  session().data().select("CASHFL");
  grid_->refresh();
}

void u2cash2::accountBalance() {
  // The bank accounts' balance at the date of the chosen day; the period
  // bounds are back afterwards, as a load leaves them.
  SharedValues& v = session().values();
  // The balance screen takes its request from shared values: the account, the start of the period
  // and the last day. With 20 May chosen in the grid `datdo` is 20 May; with no row chosen it is
  // today.
  v.set("Qucet", std::string("221"));
  v.set("datod", v.date("QUCOBDOD"));
  v.set("datdo", cashfl_.eof() ? session().today() : cashfl_.date("datum"));
  links_.open(screen::kAccountBalance, session(), host());
  // Must follow the call above, which still needs the narrowed `datdo`. Both bounds are then set
  // to the full period from `QUCOBDOD` to `QUCOBDDO`.
  v.set("datod", v.date("QUCOBDOD"));
  v.set("datdo", v.date("QUCOBDDO"));
  session().data().select("CASHFL");
}

void u2cash2::statement() {
  // A statement folder from the options wins; otherwise the search starts from the root of the
  // file system that holds the firm folder.
  const std::filesystem::path root =
      options_.statementRoot.empty() ? fileSystemRoot(session().firmFolder()) : options_.statementRoot;
  const std::optional<std::string> chosen = session().dialogs().openFile(
      kStatementPrompt, {{"PDF", "PDF"}, {"JPG", "JPG"}}, statementStartFolder(root).string());
  // Giving up the file choice closes the forecast itself with a rejected result, not just the
  // dialog.
  if (!chosen) {
    release(QDialog::Rejected);
    return;
  }
  // The user picked this path by hand, so it goes out as `UserChoice` with default rules; a path
  // read from a table goes through showScan() with stricter origin data instead.
  const std::string refused = options_.viewer(*chosen, shell::Origin::UserChoice, {});
  if (!refused.empty()) zprava(session(), refused, true);
}

// `CASHFL` is selected before the button's own export runs and once more after it, so the form
// continues on its own table whatever the export had selected.
void u2cash2::exportDays() {
  session().data().select("CASHFL");
  export_->defaultAction();
  session().data().select("CASHFL");
}

// The form lives on the stack for the length of the call, so the host has to finish with it before
// returning; its result is passed on.
int open_u2cash2(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links, CashFlowOptions options) {
  u2cash2 form(s, host, links, std::move(options));
  return host.open(form);
}

// ---- the due-invoice lists ---------------------------------------------------

DueInvoiceList::DueInvoiceList(Session& session, obr::ui::ScreenHost& host, DueBook kind, DocumentViewer viewer,
                               QWidget* parent)
    : formular(session, host, kind == DueBook::Issued ? screen::kIssuedDue : screen::kReceivedDue, parent),
      kind_(kind),
      viewer_(viewer ? std::move(viewer) : desktopViewer()),
      book_(session.data().get(dueBookAlias(kind))) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new TipGrid(book_, this, kind == DueBook::Issued ? "grdOdfa" : "grdDofa");
  // The member has the plain grid type; the local pointer keeps the derived one, which
  // setColumnToolTip() needs.
  grid_ = grid;
  std::vector<int> amounts;
  for (const char* f : kBandAmounts) amounts.push_back(book_.field(f));
  const int fPaidSoFar = book_.field("jizuhr");
  // Adds a column and its caption together, so entry i of `captions_` names grid column i. Clicks
  // are resolved through that list, so a column added past these two helpers would shift the
  // meaning of all after it.
  auto column = [this](const QString& caption, std::string_view field, int width = 0) {
    captions_.push_back(caption);
    return grid_->addColumn(caption, field, width);
  };
  auto computed = [this](const QString& caption, obr::ui::TableModel::Expression e, int width) {
    captions_.push_back(caption);
    return grid_->addColumn(caption, std::move(e), width);
  };
  column(QStringLiteral("Datum spl."), "datspl");
  column(QStringLiteral("Nedob."), "nedobytne", 50);
  column(QStringLiteral("Číslo faktury"), "porci", 90);
  // This extra column moves the ones after it: "Předmět" is column 3 in the issued list and 4 in
  // the received one. That is why the click handlers compare captions and not numbers.
  if (kind == DueBook::Received) column(QStringLiteral("PU"), "pu", 40);
  const int subject = column(QStringLiteral("Předmět"), "predmet", 220);
  if (kind == DueBook::Received) grid->setColumnToolTip(subject, QStringLiteral("DblClick-zobraz PDF pokud je "));
  // The total less what has been paid. With 1000 in `castka23`, 230 in `dandph23` and 500 in
  // `jizuhr` it shows 730, while the next column shows 1230. The field numbers are captured by
  // value, as the constructor's locals are gone when cells are drawn.
  computed(QStringLiteral("Celkem k uhrazení"), [amounts, fPaidSoFar](const db::Row& r) {
    Decimal rest;
    for (int a : amounts) rest += r.get(a).number();
    return db::Value((rest - r.get(fPaidSoFar).number()).format(2, true));
  }, 110);
  computed(QStringLiteral("Celkem"), [amounts](const db::Row& r) {
    Decimal total;
    for (int a : amounts) total += r.get(a).number();
    return db::Value(total.format(2, true));
  }, 110);
  column(QStringLiteral("Datum DPH"), "datum");
  column(QStringLiteral("Blok"), "blok", 40);
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { cellDoubleClicked(i.column()); });
  // Only the issued list can be reordered from its headings; headerClicked() repeats the test for
  // direct calls.
  if (kind == DueBook::Issued) {
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { headerClicked(c); });
    // A double-click on the due date's heading orders by due date too.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int c) {
      if (c == 0) headerClicked(c);
    });
  }
  layout->addWidget(grid_, 1);

  auto* totals = new QFormLayout;
  all_ = new obr::ui::saybily(this, "txtCelkem");
  collectible_ = new obr::ui::saybily(this, "txtDobytne");
  totals->addRow(new obr::ui::text(this, "lblCelkem", QStringLiteral("Celkem k úhradě:")), all_);
  totals->addRow(new obr::ui::text(this, "lblDobytne",
                                   kind == DueBook::Issued ? QStringLiteral("Celkem k úhradě dobytne:")
                                                           : QStringLiteral("Celkem k úhradě dobytné:")),
                 collectible_);
  layout->addLayout(totals);

  auto* buttons = new QHBoxLayout;
  auto* tisk = new obr::ui::buttontisk(session, this, "cmdTisk");
  tisk->setToolTip(QStringLiteral("Tisk všech vybraných záznamů"));
  tisk->setAction([this] { print(); });
  buttons->addWidget(tisk);
  buttons->addWidget(new obr::ui::buttonkonec(session, this, "cmdKonec"));
  layout->addLayout(buttons);
}

// Compares the whole caption and returns the first match, or -1, which both click handlers accept
// and ignore.
int DueInvoiceList::columnOf(const QString& caption) const {
  for (std::size_t i = 0; i < captions_.size(); ++i)
    if (captions_[i] == caption) return static_cast<int>(i);
  return -1;
}

QPushButton* DueInvoiceList::buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

void DueInvoiceList::init() {
  // Starts the issued list with no heading chosen; headerClicked() later stores 1 to 4 here.
  if (kind_ == DueBook::Issued) session().values().set("qveta", 0);
  setWindowTitle(q(dueListCaption(kind_, book_)));
  activate();
}

// Counts over the book as currently filtered. Both callers set the current row after it, so
// neither relies on where the count leaves the book.
void DueInvoiceList::showTotals() {
  const DueTotals t = dueTotals(session(), book_);
  all_->setText(money(t.all));
  collectible_->setText(money(t.collectible));
}

// Makes the book the selected table again, recounts and returns to the first row. It serves the
// opening and the return from printing alike.
void DueInvoiceList::activate() {
  session().data().select(book_.alias());
  showTotals();
  book_.goTop();
  grid_->refresh();
}

// Goes by caption, since column numbers differ between the two books. "Celkem" is compared whole,
// so in the issued list a double-click on "Celkem k uhrazení" does nothing.
void DueInvoiceList::cellDoubleClicked(int column) {
  if (column < 0 || column >= static_cast<int>(captions_.size())) return;
  const QString& caption = captions_[static_cast<std::size_t>(column)];
  if (caption == QStringLiteral("Nedob.") || (kind_ == DueBook::Issued && caption == QStringLiteral("Celkem")))
    toggle();
  else if (kind_ == DueBook::Received && caption == QStringLiteral("Předmět"))
    showScan();
}

void DueInvoiceList::headerClicked(int column) {
  if (kind_ != DueBook::Issued || column < 0 || column >= static_cast<int>(captions_.size())) return;
  const QString& caption = captions_[static_cast<std::size_t>(column)];
  SharedValues& v = session().values();
  struct Order {
    const char* caption;
    const char* tag;
    int veta;  // 0: qveta unchanged
  };
  // Both amount columns are computed and share the tag `castka`. A heading not in the table, such
  // as "Nedob." or "Blok", leaves the order alone.
  static const Order kOrders[] = {{"Datum spl.", "datspl", 1},       {"Číslo faktury", "porci", 2},
                                  {"Předmět", "predmet", 3},         {"Celkem k uhrazení", "castka", 4},
                                  {"Celkem", "castka", 4},           {"Datum DPH", "datum", 0}};
  for (const Order& o : kOrders) {
    if (caption != QString::fromUtf8(o.caption)) continue;
    // The record number is kept across the change of order, so the same invoice stays current at
    // its new position. Only if it can't be reached does the list go to the top.
    const std::int64_t at = book_.recno();
    book_.setOrder(o.tag);
    // Ordering by "Datum DPH" keeps the earlier value: after "Předmět" and then "Datum DPH" the
    // book is ordered by `datum` and `qveta` is still 3.
    if (o.veta) v.set("qveta", o.veta);
    if (!book_.go(at)) book_.goTop();
    grid_->refresh();
    return;
  }
}

// Switches the mark on the current invoice. A failure is reported but doesn't end the method:
// totals, row and grid are brought up to date either way.
void DueInvoiceList::toggle() {
  if (book_.eof()) return;
  const std::int64_t at = book_.recno();
  if (const std::optional<std::string> failed = toggleUncollectible(book_)) zprava(session(), *failed, true);
  showTotals();
  book_.go(at);
  grid_->refresh();
}

// Three outcomes come before the viewer: no decision means there is nothing to show and the method
// ends silently, a refusal shows its reason, and only an allowed file goes on, by its resolved
// path.
void DueInvoiceList::showScan() {
  const std::optional<shell::OpenDecision> d = dueInvoiceScan(session(), book_);
  if (!d) return;
  if (!d->allowed) {
    zprava(session(), d->reason, true);
    return;
  }
  zprava(session(), kShowingScan);
  // The path comes from table data, not from the user, so it is passed with that origin and with
  // rules built from the firm folder.
  const std::string failed = viewer_(d->resolved, shell::Origin::TableData, scanRules(session().firmFolder()));
  if (!failed.empty()) zprava(session(), failed, true);
}

void DueInvoiceList::print() {
  Session& s = session();
  // Prepares the table the print dialog works with, closed below under the alias `soubor`. The
  // dialog sits in its own block so that it is destroyed before that table closes.
  dueListPrintTable(s, kind_, book_);
  {
    obr::ui::tiskset dialog(s, host());
    host().open(dialog);
  }
  s.data().close("soubor");
  // The print run had other tables in use, so the book is selected again; the list returns to its
  // first row.
  activate();
}

// ---- the standing payments -------------------------------------------------------

u2cashsp::u2cashsp(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, screen::kStanding, parent), cashsp_(session.data().get("cashsp")) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::textbold(this, "lblNadpis", QStringLiteral("Stálé platby")));
  auto* grid = new TipGrid(cashsp_, this, "grdCashsp");
  grid_ = grid;
  grid_->addColumn(QStringLiteral("Datum"), "datum");
  grid_->addColumn(QStringLiteral("Název"), "predmet", 220);
  grid_->addColumn(QStringLiteral("Částka"), "castka1", 110);
  const int kind = grid_->addColumn(QStringLiteral("Oznac"), "druh", 50);
  grid->setColumnToolTip(kind, QStringLiteral("J = Jednorázová, prázdné = Pravidelná"));
  layout->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  auto* append = new obr::ui::buttonappend(session, this, "cmdPridat");
  append->setAction([this] { add(); });
  buttons->addWidget(append);
  auto* edit = new obr::ui::buttonedit(session, this, "cmdOprava");
  edit->setAction([this] { correct(); });
  buttons->addWidget(edit);
  auto* remove = new obr::ui::buttonzrus(session, this, "cmdZrusit");
  // The parameter `session` hides the method of the same name and isn't captured, hence the
  // explicit `this->`. The table is selected first so that the button's own deletion applies to
  // `cashsp`.
  remove->setAction([this, remove] {
    this->session().data().select("cashsp");
    remove->defaultAction();
    grid_->refresh();
  });
  buttons->addWidget(remove);
  buttons->addWidget(new obr::ui::buttonkonec(session, this, "cmdKonec"));
  layout->addLayout(buttons);
  cashsp_.setOrder("");
  cashsp_.goTop();
}

QPushButton* u2cashsp::buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

// Common path of adding and correcting; the current row of `cashsp` is the one edited. `qpridej`
// has to be set before the form opens, as its init() picks the heading by it.
void u2cashsp::openEntry(bool adding) {
  session().values().set("qpridej", adding);
  session().data().select("cashsp");
  {
    u2cashspp entry(session(), host());
    host().open(entry);
  }
  session().data().select("cashsp");
  // If the entry leaves the table past its last row, the list goes back to the first one.
  if (cashsp_.eof()) cashsp_.goTop();
  grid_->refresh();
}

// The blank row is appended before the form is built, because the entry's fields are bound to the
// table's current row.
void u2cashsp::add() {
  session().data().select("cashsp");
  cashsp_.appendBlank();
  openEntry(true);
}

// Past the last row there is nothing for the fields to edit, so a message is shown and no form
// opens.
void u2cashsp::correct() {
  if (cashsp_.eof()) {
    zprava(session(), "Není vybrána žádná položka.");
    return;
  }
  openEntry(false);
}

u2cashspp::u2cashspp(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, screen::kStandingEntry, parent), cashsp_(session.data().get("cashsp")) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  heading_ = new obr::ui::textbold(this, "lblNadpis");
  layout->addWidget(heading_);
  auto* form = new QFormLayout;
  // Creates a labelled input bound straight to a field of `cashsp` and files it under the field's
  // name for field(). A length of 0 sets no limit, as for the date.
  auto field = [&](const char* name, const char* caption, const char* objectName, int length) {
    auto* f = new obr::ui::get(this, objectName);
    f->bind(obr::ui::bindField(cashsp_, name));
    if (length > 0) f->setMaxLength(length);
    form->addRow(new obr::ui::text(this, QStringLiteral("lbl") + objectName, QString::fromUtf8(caption)), f);
    fields_[name] = f;
  };
  field("predmet", "Název:", "txtPredmet", 30);
  field("datum", "Datum:", "txtDatum", 0);
  field("druh", "Označení platby", "txtDruh", 1);
  field("castka1", "Částka:", "txtCastka", 13);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  pair_ = new obr::ui::dotazsave(session, this, "dotazsave1");
  buttons->addWidget(pair_);
  end_ = new obr::ui::tlacitko(this, "cmdKonec", QStringLiteral("Konec"));
  end_->setText(QStringLiteral("Konec"));
  end_->setToolTip(QStringLiteral("Návrat na předchozí formulář včetně zápisu"));
  connect(end_, &QPushButton::clicked, this, [this] { finish(); });
  buttons->addWidget(end_);
  layout->addLayout(buttons);
}

// Takes the table's field name, such as "castka1", not the control's object name; an unknown name
// gives null.
obr::ui::get* u2cashspp::field(const char* name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

QString u2cashspp::heading() const { return heading_->text(); }

// A missing `qpridej` counts as a correction. The fields are then filled from the current row.
void u2cashspp::init() {
  const bool adding = session().values().exists("qpridej") && session().values().logical("qpridej");
  heading_->setText(adding ? QStringLiteral("Přidání položky do stálých plateb")
                           : QStringLiteral("Oprava položky do stálých plateb"));
  refreshForm();
}

void u2cashspp::finish() {
  // What was typed is stored, as the button's tooltip promises: left pending
  // it would be lost when the menu opens the table afresh.
  session().data().select("cashsp");
  // TUPDATE() is given no table, so `cashsp` must be the selected one by now. When storing fails
  // the form stays open with what was typed; with no pending changes it closes at once.
  if (cashsp_.hasChanges() && !TUPDATE(session())) return;
  release(QDialog::Accepted);
}

}  // namespace obr::cash::ui
