/*
 * Shows the cash book of the current register as a grid with balances and buttons, in a CZK and a
 * foreign-currency edition chosen once at construction. It expects qpozn and qnazpok to name the
 * register and bpokl to stand on its row. The button handlers pass settings through the shared
 * values, open forms by name through the links or dialogs through the host, and finish with
 * activate, which brings the book back; a handler that refuses early returns without it. The entry
 * forms answer through shared values such as qnavrat.
 */
#include "cash/screens/cash_book_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "cash/cash_book.h"
#include "cash/cash_reports.h"
#include "cash/registers.h"
#include "cash/screens/cash_conditions_screen.h"
#include "cash/screens/cash_entry_form.h"
#include "cash/screens/register_choice.h"
#include "data/open.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::cash::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

struct GridColumn {
  const char* header;
  const char* field;
  int width;
  bool orders;  // a click on the heading orders by the field's tag
};
constexpr GridColumn kColumns[] = {
    {"druh", "druh", 35, false},           {"číslo", "cislo", 55, true},
    {"firma", "firma", 150, true},         {"položka", "polozka", 170, true},
    {"celkem", "celkem", 85, true},        {"datum", "datvy", 75, true},
    {"pokladnik", "pokladnik", 70, false}, {"md", "md", 60, false},
    {"dal", "dal", 60, false},             {"střed.", "stredisko", 45, false},
    {"částka bez daně", "castka", 85, false}, {"částka zakl.", "castka23", 85, false},
    {"částka sníž.", "castka5", 85, false}, {"daň zákl.", "dandph23", 75, false},
    {"daň sníž.", "dandph5", 75, false},   {"intci", "intci", 70, false},
    {"datum DPH", "datum", 75, false},     {"datpro", "datpro", 75, false},
    {"promit", "promit", 40, false},       {"porci", "porci", 50, false},
    {"poklad", "poklad", 70, false},       {"označení", "oznaceni", 55, false},
};

// The headings don't always follow the field names: "položka" shows firma here, while polozka
// itself stands last.
constexpr GridColumn kCurrencyColumns[] = {
    {"druh", "druh", 35, false},         {"číslo", "cislo", 55, false},
    {"položka", "firma", 150, false},    {"celkem", "celkem", 85, false},
    {"kurz", "vakurz", 65, false},       {"valuty", "celkemv", 85, false},
    {"dat.vyst.", "datvy", 75, false},   {"md", "md", 60, false},
    {"dal", "dal", 60, false},           {"střed.", "stredisko", 45, false},
    {"částka bez daně", "castka", 85, false}, {"částka základní", "castka23", 85, false},
    {"částka snížená", "castka5", 85, false}, {"daň základní", "dandph23", 75, false},
    {"daň snížená", "dandph5", 75, false}, {"pokladnik", "pokladnik", 70, false},
    {"intci", "intci", 70, false},       {"datum", "datum", 75, false},
    {"datpro", "datpro", 75, false},     {"promit", "promit", 40, false},
    {"poř.cislo", "porci", 50, false},   {"poklad", "poklad", 70, false},
    {"označení", "oznaceni", 55, false}, {"Polozka", "polozka", 170, false},
};

// "999 999 999.99": blanks between thousands, two places.
Binding moneyOf(std::function<Decimal()> value) {
  // Only read is set, and it calls value afresh each time, so the box follows the book on every
  // refresh instead of keeping the figure from construction.
  Binding b;
  b.read = [value] { return db::Value(value().format(2, true)); };
  return b;
}

}  // namespace

u2pokl::u2pokl(Session& session, ScreenHost& host, CashLinks links, QWidget* parent)
    : u2pokl(session, host, std::move(links), false, parent) {}

u2pokl::u2pokl(Session& session, ScreenHost& host, CashLinks links, bool currency, QWidget* parent)
    : formular(session, host, currency ? "u2poklval" : "u2pokl", parent),
      links_(std::move(links)),
      poklad_(data::firmTable(session, "poklad")),
      bpokl_(data::firmTable(session, "bpokl")),
      currency_(currency) {
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(poklad_, this, "grdPoklad");
  auto addColumns = [&](const auto& columns) {
    for (const GridColumn& c : columns) {
      grid_->addColumn(QString::fromUtf8(c.header), c.field, c.width);
      fields_.emplace_back(c.field);
    }
  };
  if (currency)
    addColumns(kCurrencyColumns);
  else
    addColumns(kColumns);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &u2pokl::sortByColumn);
  layout->addWidget(grid_, 1);

  // Copied into the bindings below, which outlive the constructor. Without a register row the
  // opening balance is 0, so the boxes still have a figure to show.
  auto opening = [this](const char* field) { return bpokl_.eof() ? Decimal(0) : bpokl_.number(field); };
  auto totals = new QGridLayout;
  totals->addWidget(new QLabel(QStringLiteral("Počáteční zůstatek :"), this), 0, 1);
  totals->addWidget(new QLabel(QStringLiteral("Částka celkem :"), this), 0, 2);
  opening_ = new saybily(this, "txtUpocz");
  opening_->bind(moneyOf([opening] { return opening("upocz"); }));
  balance_ = new saybily(this, "txtCelkem");
  balance_->bind(moneyOf([this, opening] { return balance(poklad_, opening("upocz")); }));
  if (currency) {
    // Makes a new box at each call: the currency code is shown in two cells, and one widget can
    // hold only one place in a layout.
    auto mena = [this] {
      auto* m = new saybily(this, QStringLiteral("txtMena"));
      Binding b;
      b.read = [this] { return db::Value(bpokl_.eof() ? std::string() : std::string(text::trim(bpokl_.text("mena")))); };
      m->bind(b);
      return m;
    };
    totals->addWidget(new QLabel(QStringLiteral("Koruny :"), this), 1, 0);
    totals->addWidget(new QLabel(QStringLiteral("Valuty :"), this), 2, 0);
    openingV_ = new saybily(this, "txtUpoczv");
    openingV_->bind(moneyOf([opening] { return opening("upoczv"); }));
    balanceV_ = new saybily(this, "txtCelkemv");
    balanceV_->bind(moneyOf([this, opening] { return balance(poklad_, opening("upoczv"), "celkemv"); }));
    totals->addWidget(openingV_, 2, 1);
    totals->addWidget(balanceV_, 2, 2);
    totals->addWidget(mena(), 2, 3);
    totals->addWidget(mena(), 2, 4);
  }
  totals->addWidget(opening_, 1, 1);
  totals->addWidget(balance_, 1, 2);
  totals->setColumnStretch(5, 1);
  layout->addLayout(totals);

  auto* row1 = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;
  auto* prijem = addButton(new buttonappend(session, this, "cmdPrijem"));
  prijem->setText(QStringLiteral("Příjem"));
  static_cast<StandardButton*>(prijem)->setAction([this] { addEntries('P'); });
  needsScreen(prijem, entryForm('P'));
  auto* vydej = addButton(new buttonappend(session, this, "cmdVydej"));
  vydej->setText(QStringLiteral("Výdej"));
  static_cast<StandardButton*>(vydej)->setAction([this] { addEntries('V'); });
  needsScreen(vydej, entryForm('V'));
  auto* oprava = static_cast<StandardButton*>(addButton(new buttonedit(session, this, "cmdOprava")));
  oprava->setAction([this] { correct(); });
  // The correction opens the form of the row's kind: it needs both.
  needsScreen(oprava, entryForm('P'));
  needsScreen(oprava, entryForm('V'));
  auto* zrusit = static_cast<StandardButton*>(addButton(new buttonzrus(session, this, "cmdZrusit")));
  zrusit->setAction([this] { remove(); });
  auto* hledat = static_cast<StandardButton*>(addButton(new buttonhledej(session, this, "cmdHledat")));
  hledat->setAction([this] { search(false); });
  auto* vse = addButton(new obr::ui::button(this, "cmdVse", QStringLiteral("Vše")));
  if (currency) vse->setToolTip(QStringLiteral("Původni nastavení"));
  connect(vse, &QPushButton::clicked, this, &u2pokl::showAll);
  auto* excel = static_cast<StandardButton*>(addButton(new buttonexcel(session, this, "cmdExcel")));
  excel->setAction([this] { exportBook(); });
  // The currency edition exports through open_eipokexv directly and needs no link, so only the CZK
  // button can end up disabled here.
  if (!currency) needsScreen(excel, screen::kExport);
  auto* konec = addButton(new buttonkonec(session, this, "cmdKonec"));
  for (QPushButton* b : {prijem, vydej, static_cast<QPushButton*>(oprava), static_cast<QPushButton*>(zrusit),
                         static_cast<QPushButton*>(hledat), vse, static_cast<QPushButton*>(excel), konec})
    row1->addWidget(b);

  auto* tisk = static_cast<StandardButton*>(addButton(new buttontisk(session, this, "cmdTisk"), QStringLiteral("Tiskové menu")));
  tisk->setAction([this] { search(true); });
  auto* tiskDokladu = static_cast<StandardButton*>(
      addButton(new buttontisk(session, this, "cmdTiskDokladu"), QStringLiteral("Tisk dokladu na kterém je nastaven kurzor")));
  tiskDokladu->setText(QStringLiteral("Tisk dokladu"));
  tiskDokladu->setAction([this] { printVoucher(); });
  auto* heslo = addButton(new obr::ui::button(this, "cmdHeslo", QStringLiteral("změna hesla")));
  connect(heslo, &QPushButton::clicked, this, &u2pokl::changePassword);
  auto* kod = addButton(new obr::ui::button(this, "cmdNovyKod", QStringLiteral("Nový kód")));
  connect(kod, &QPushButton::clicked, this, &u2pokl::openTexts);
  needsScreen(kod, screen::kTexts);
  auto* prevod = addButton(new obr::ui::button(this, "cmdDoUcetnictvi", QStringLiteral("Do účetnictví")));
  connect(prevod, &QPushButton::clicked, this, &u2pokl::transfer);
  needsScreen(prevod, screen::kTransfer);
  // Read once, while the screen is built: a later change of the cashier's rights doesn't show or
  // hide the buttons of an open screen. All three conditions must hold for the code and transfer
  // buttons.
  const bool cashier =
      !currency && data::customerNumber(session) == kCustomerKestap && privilegedCashier(session.values());
  heslo->setVisible(!currency);
  kod->setVisible(cashier);
  prevod->setVisible(cashier);
  for (QPushButton* b : {static_cast<QPushButton*>(tisk), static_cast<QPushButton*>(tiskDokladu), heslo, kod, prevod})
    row2->addWidget(b);
  row1->addStretch();
  row2->addStretch();
  layout->addLayout(row1);
  layout->addLayout(row2);
  resize(900, 520);
}

QPushButton* u2pokl::addButton(QPushButton* b, const QString& tooltip) {
  if (!tooltip.isEmpty()) b->setToolTip(tooltip);
  buttons_.push_back(b);
  return b;
}

// Only ever disables, so calls for several screens add up: one missing screen is enough, and a
// later call for a screen that exists doesn't undo it. It also replaces the tooltip addButton set.
void u2pokl::needsScreen(QPushButton* b, const QString& screenName) {
  if (links_.has(screenName)) return;
  b->setEnabled(false);
  b->setToolTip(kNotReady);
}

QPushButton* u2pokl::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// Picks the form by edition, customer number and kind. Anything but 'P' counts as an expense: 'V'
// in the currency edition gives kCurrencyExpense404 for customer 404 and kCurrencyExpense for the
// others. The constructor passes the same names to needsScreen, so the buttons are tested against
// the forms they will later open.
QString u2pokl::entryForm(char kind) const {
  if (currency_) {
    const bool edition = data::customerNumber(session()) == kCustomer404;
    if (kind == 'P') return edition ? screen::kCurrencyReceipt404 : screen::kCurrencyReceipt;
    return edition ? screen::kCurrencyExpense404 : screen::kCurrencyExpense;
  }
  const bool cashier = data::customerNumber(session()) == kCustomerKestap;
  if (kind == 'P') return cashier ? screen::kCashierReceipt : screen::kReceipt;
  return cashier ? screen::kCashierExpense : screen::kExpense;
}

void u2pokl::init() {
  const SharedValues& v = session().values();
  if (currency_) {
    // The currency title takes the register's name from the row of bpokl; the CZK title below
    // takes qnazpok, which openRegister sets, cut to 15 characters.
    setWindowTitle(QStringLiteral(" Pokladna valutová") + QString(5, QLatin1Char(' ')) +
                   q(text::trim(bpokl_.eof() ? std::string() : bpokl_.text("unazev"))) + QString(5, QLatin1Char(' ')) +
                   q(text::left(v.text("qfirma"), 30)));
    activate();
    return;
  }
  setWindowTitle(QStringLiteral(" Pokladna: ") + q(text::left(v.text("qnazpok"), 15)) + QString(10, QLatin1Char(' ')) +
                 q(text::left(v.text("qfirma"), 30)));
  activate();
}

// Brings the book back after a form or dialog: those may have selected another table, changed the
// order or edited rows, so selection, grid and boxes are renewed, and in the CZK edition the date
// order too. It also runs from init, for the first display.
void u2pokl::activate() {
  session().data().select("poklad");
  // The currency book keeps the order the table has.
  if (!currency_) poklad_.setOrder("datvy");
  // The current row is kept where there is one; only a book past its end goes to its first row. An
  // empty book stays at its end, which is why correct and printVoucher test eof.
  if (poklad_.eof()) poklad_.goTop();
  refreshForm();
  grid_->setFocus();
}

void u2pokl::sortByColumn(int column) {
  if (column < 0 || column >= static_cast<int>(std::size(kColumns)) || !kColumns[column].orders) return;
  poklad_.setOrder(kColumns[column].field);
  grid_->refresh();
}

// Adds vouchers of one kind until the form or a refusal ends the loop. Each round prepares a new
// row in the book, publishes what the form needs, opens the form and then, for most kinds, removes
// the row if it was left untouched.
void u2pokl::addEntries(char kind) {
  SharedValues& v = session().values();
  const int customer = data::customerNumber(session());
  v.set("qpridej", true);
  v.set("qnavrat", true);
  if (customer == kCustomer404) v.set("qfirma", std::string(20, ' '));
  const RegisterAccounts reg = registerAccounts(bpokl_);
  // There are two ways through the loop: for CZK qnavrat turns false before the form opens, so
  // another round comes only if the form sets it true; for a currency it stays true, and rounds go
  // on until the form sets it false.
  while (v.logical("qnavrat")) {
    const PreparedRow row = prepareRow(poklad_, reg, kind, session().today());
    if (!row.ok) {
      // A refused row ends the loop but not the method, so activate still brings the book back.
      zprava(session(), row.message, true);
      break;
    }
    v.set("qdatum", row.latest);
    // The CZK forms keep the counter-account in these; a currency form in the row.
    if (!currency_) {
      // Relies on prepareRow leaving the book on the new row, whose accounts are read here.
      v.set("qmd", poklad_.text("md"));
      v.set("qdal", poklad_.text("dal"));
    }
    v.set("maxc", Decimal(row.highestBefore));
    if (kind == 'V') v.set("qcislo", row.number);
    session().data().select("poklad");
    // A CZK form asks for the next document itself; a currency form ends the loop.
    if (!currency_) v.set("qnavrat", false);
    // The form works on the row just prepared. Its record number is kept in row.recno, because the
    // form may leave the book on another row.
    links_.open(entryForm(kind), session(), host());
    // What the form discarded does not stay as an empty voucher; a currency
    // receipt exists from its opening and stays with zero amounts.
    // So does a currency expense of customer 404's per-line edition.
    if (!(currency_ && (kind == 'P' || customer == kCustomer404))) dropUntouched(poklad_, row.recno);
    // A currency form's partner is remembered for the next document of the loop.
    if (!currency_ && customer != kCustomer404) v.set("qfirma", v.text("qfirma1"));
  }
  if (customer != kCustomer404) v.set("qfirma", v.text("qfirma1"));
  activate();
}

void u2pokl::correct() {
  SharedValues& v = session().values();
  // qpridej is false here and true in addEntries, which lets a form tell a correction from a new
  // voucher.
  v.set("qpridej", false);
  v.set("maxc", Decimal(0));
  // Tested first, since the checks that follow read the current row.
  if (poklad_.eof()) {
    zprava(session(), kNothingChosen);
    return;
  }
  if (const std::optional<std::string> refused = correctionRefusal(session(), poklad_)) {
    zprava(session(), *refused);
    return;
  }
  session().data().select("poklad");
  links_.open(entryForm(text::trim(poklad_.text("druh")) == "P" ? 'P' : 'V'), session(), host());
  v.set("qfirma", v.text("qfirma1"));
  activate();
}

void u2pokl::remove() {
  if (const std::optional<std::string> refused = deleteRefusal(session())) {
    zprava(session(), *refused);
    return;
  }
  // deleteSelectedRow gets only the session and so acts on the selected table; without this line
  // it could delete from another one.
  session().data().select("poklad");
  deleteSelectedRow(session());
  activate();
}

// Serves both the search and the print-menu buttons through the same conditions dialog. forPrint
// only makes qfirma ready before the dialog opens; both ways set it from qfirma1 afterwards.
void u2pokl::search(bool forPrint) {
  SharedValues& v = session().values();
  v.set("qvybvse", 3);
  if (forPrint) v.set("qfirma", v.text("qfirma1"));
  {
    u2pdmpok dialog(session(), host());
    host().open(dialog);
  }
  v.set("qfirma", v.text("qfirma1"));
  activate();
}

void u2pokl::showAll() {
  resetConditions(session().values(), session().today());
  // Dropping the filter altogether would show the vouchers of every register in the table, so the
  // register's own condition is set anew. It takes the place of whatever filter the book had.
  poklad_.setFilter(registerRows(poklad_.structure(), session().values().text("qpozn")));
  poklad_.goTop();
  activate();
}

void u2pokl::printVoucher() {
  SharedValues& v = session().values();
  // Cleared before anything can return, so the words of the voucher printed last don't linger.
  v.set("qslov", std::string());
  if (poklad_.eof()) {
    zprava(session(), kNothingChosen);
    return;
  }
  const std::string alias = "soubor";
  db::Table& work =
      session().data().workTable(session().firmFolder(), alias, voucherFields(poklad_.structure(), currency_));
  // collectVoucher fills the work table and returns the totals; the shared values and the report
  // name must be set before the print dialog opens.
  const Voucher voucher = collectVoucher(poklad_, v.text("qpozn"), work);
  v.set("qcelkemc", voucher.amount);
  v.set("qcelkemv", voucher.currency);
  v.set("qslov", voucher.words);
  v.set("qnazreport", !currency_ && data::customerNumber(session()) == kCustomerKestap ? kCashierVoucherReport
                                                                                      : kVoucherReport);
  session().data().select(alias);
  {
    // The dialog is gone by the end of this block, before the work table it prints from is closed.
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  v.set("qfirma", v.text("qfirma1"));
  session().data().close(alias);
  activate();
}

void u2pokl::exportBook() {
  session().data().select("poklad");
  if (currency_) {
    open_eipokexv(session(), host(), true);
    activate();
    return;
  }
  links_.open(screen::kExport, session(), host());
  activate();
}

void u2pokl::changePassword() {
  session().values().set("qnavrat", true);
  {
    u2vlhesl dialog(session(), host());
    host().open(dialog);
  }
  activate();
}

void u2pokl::openTexts() {
  links_.open(screen::kTexts, session(), host());
  activate();
}

void u2pokl::transfer() {
  // The transfer screen finds the book as the selected table, whatever was selected before.
  session().data().select("poklad");
  links_.open(screen::kTransfer, session(), host());
  activate();
}

}  // namespace obr::cash::ui
