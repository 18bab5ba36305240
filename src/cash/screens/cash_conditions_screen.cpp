/*
 * Binds each condition field straight to a shared value of the session, so the dialog holds no
 * copy of the conditions. A click on a print or selection button first takes in text still being
 * typed, then runs the button's method, which in most cases gathers the shared values into a
 * CashConditions. From there the conditions either become a filter on `poklad` or choose the rows
 * copied into a work table "soubor". The prints all end in print(), which hands the report name
 * and the current table to the print dialog and makes `poklad` current again.
 */
#include "cash/screens/cash_conditions_screen.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "cash/cash_reports.h"
#include "cash/cash_selection.h"
#include "data/open.h"
#include "runtime/db/workspace.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::cash::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The name is captured by value because the closures outlive the call, but the shared values are
// captured by reference and must therefore outlive the field.
Binding numberOf(SharedValues& v, std::string name, int decimals) {
  Binding b;
  b.read = [&v, name] { return db::Value(v.number(name)); };
  b.write = [&v, name](const db::Value& x) { v.set(name, x.number()); };
  b.decimals = decimals;
  return b;
}

Binding dateOf(SharedValues& v, std::string name) {
  Binding b;
  b.read = [&v, name] { return db::Value(v.date(name)); };
  b.write = [&v, name](const db::Value& x) { v.set(name, x.date()); };
  return b;
}

// A text value kept at its width: what is typed is padded with blanks.
Binding textOf(SharedValues& v, std::string name, std::size_t width) {
  Binding b;
  b.read = [&v, name] { return db::Value(v.text(name)); };
  // Cutting comes before padding, so the stored text has exactly the given width: at width 4, "12"
  // is kept as "12" with two blanks and "12345" as "1234".
  b.write = [&v, name, width](const db::Value& x) { v.set(name, text::padRight(text::left(x.text(), width), width)); };
  return b;
}

}  // namespace

u2pdmpok::u2pdmpok(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2pdmpok", parent), poklad_(data::firmTable(session, "poklad")) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  auto label = [&](const char* caption, int r, int c) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), this), r, c);
  };
  // A maxLength of 0 sets no limit; the dates and the amount use it, the amount being held in by
  // its validator instead.
  auto entry = [&](const QString& name, Binding b, int r, int c, int maxLength = 0) {
    auto* f = new get(this, name);
    if (maxLength > 0) f->setMaxLength(maxLength);
    f->bind(std::move(b));
    grid->addWidget(f, r, c);
    return f;
  };

  label("Číslo dokladu", row, 0);
  label("Od", row, 1);
  get* from = entry("txtPorci1", numberOf(v, "qporci1", 0), row, 2, 6);
  label("Do", row, 3);
  get* to = entry("txtPorci2", numberOf(v, "qporci2", 0), row, 4, 6);
  for (get* f : {from, to})
    f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,6}$")), f));
  ++row;
  label("Od datumu", row, 0);
  entry("txtDatod", dateOf(v, "datod"), row, 2);
  label("Do datumu", row, 3);
  entry("txtDatdo", dateOf(v, "datdo"), row, 4);
  ++row;
  dateKind_ = new oboptions(this, "optDruhDatumu", {QStringLiteral("Datum přijetí"), QStringLiteral("Datum DPH")},
                            QStringLiteral("Druh datumu"));
  dateKind_->bind(numberOf(v, "qdrdatum", 0));
  grid->addWidget(dateKind_, row, 0, 1, 2);
  documentKind_ = new oboptions(this, "optTypDokladu",
                                {QStringLiteral("Příjmový"), QStringLiteral("Výdajový"), QStringLiteral(" Všechny")},
                                QStringLiteral("Typ dokladu :"));
  documentKind_->bind(numberOf(v, "qvybvse", 0));
  grid->addWidget(documentKind_, row, 2, 1, 3);
  ++row;
  label("Částka", row, 0);
  get* amount = entry("txtCastka", numberOf(v, "qcastka", 2), row, 2);
  // Accepts an optional minus, up to nine digits and, after a comma or a dot, up to two decimals:
  // "-12,5" passes, "1.234" does not. An empty field passes too.
  amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d{0,9}([.,]\\d{0,2})?$")), amount));
  ++row;
  label("Hledaný text - Položka", row, 0);
  entry("txtRetez", textOf(v, "qretez", 30), row, 2, 30);
  ++row;
  label("Hledaný text - Od Koho/Komu", row, 0);
  entry("txtKomu", textOf(v, "Qkomu", 12), row, 2, 12);
  ++row;
  label("Hledaný text - Pokladník", row, 0);
  entry("txtPokladnik", textOf(v, "Qpokladnik", 10), row, 2, 10);
  ++row;
  label("Středisko", row, 0);
  centre_ = new obcombo(data::firmTable(session, "stredi"), this, "cboStredisko");
  centre_->addColumn("stredisko");
  centre_->addColumn("nazev");
  centre_->setTypedText(true);
  centre_->bind(textOf(v, "qstredi", 4));
  grid->addWidget(centre_, row, 2, 1, 3);
  ++row;
  label("Má dáti:", row, 0);
  debit_ = new obcombo(data::firmTable(session, "rozvrh"), this, "cboMd");
  debit_->addColumn("ucet");
  debit_->addColumn("nazev");
  debit_->setTypedText(true);
  debit_->bind(bindValue(v, "qmd"));
  grid->addWidget(debit_, row, 2);
  label("Dal:", row, 3);
  credit_ = new obcombo(data::firmTable(session, "rozvrh"), this, "cboDal");
  credit_->addColumn("ucet");
  credit_->addColumn("nazev");
  credit_->setTypedText(true);
  credit_->bind(bindValue(v, "qdal"));
  grid->addWidget(credit_, row, 4);
  layout->addLayout(grid);

  struct Action {
    const char* name;
    const char* caption;
    void (u2pdmpok::*run)();
  };
  const Action actions[] = {
      {"cmdVyber", "Výběr na obrazovku", &u2pdmpok::narrow},
      {"cmdTiskDokladu", "Tisk vybraných dokladů", &u2pdmpok::printVouchers},
      {"cmdTiskSeznamu", "Tisk seznamu pokladních dokladů", &u2pdmpok::printList},
      {"cmdSoucet", "Součet celkem", &u2pdmpok::printTotal},
      {"cmdTiskUcty", "Tisk dle účtů", &u2pdmpok::printByAccounts},
      {"cmdTiskPolozky", "Tisk dle položek", &u2pdmpok::printByItems},
      {"cmdTiskKumul", "Tisk dle kumul. položek", &u2pdmpok::printCumulated},
  };
  auto* buttons = new QGridLayout;
  int i = 0;
  for (const Action& a : actions) {
    auto* b = new obr::ui::button(this, a.name, QString::fromUtf8(a.caption));
    // The member pointer is copied out of the table because `actions` is local to the constructor,
    // while the click handler runs long after it has ended.
    const auto run = a.run;
    connect(b, &QPushButton::clicked, this, [this, run] {
      // A button can be triggered while a field still holds unfinished typing, so the fields are
      // taken in before the method reads the shared values.
      takeFields();
      (this->*run)();
    });
    buttons_.push_back(b);
    // Four buttons to a row: the seven actions take places 0 to 6, and "Návrat" then follows at i
    // = 7, which is row 1, column 3.
    buttons->addWidget(b, i / 4, i % 4);
    ++i;
  }
  auto* back = new buttonnavrat(session, this, "cmdNavrat");
  // Leaving by "Návrat" also takes the typed conditions into the shared values, so they are kept
  // there although no selection was made.
  back->setAction([this, back] {
    takeFields();
    back->defaultAction();
  });
  buttons_.push_back(back);
  buttons->addWidget(back, i / 4, i % 4);
  layout->addLayout(buttons);
}

void u2pdmpok::init() {
  const SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(text::trim(v.text("qfirma"))) + QStringLiteral(" ") +
                 q(v.text("qqrok")));
  if (get* f = field("txtPorci1")) f->setFocus();
}

get* u2pdmpok::field(const QString& name) const { return findChild<get*>(name); }

QPushButton* u2pdmpok::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// Emits the signal that leaving a field would give, for fields the user has edited. Qt clears the
// modified flag when text is set by code, so a field merely refreshed is passed over.
void u2pdmpok::takeFields() {
  for (get* g : findChildren<get*>())
    if (g->isModified()) emit g->editingFinished();
}

// Looks at the current row of `bpokl`, so that table has to stand on the register being worked
// with. With no current row the answer is false and the crown variants are used.
bool u2pdmpok::currencyRegister() const {
  db::Table& bpokl = data::firmTable(session(), "bpokl");
  return !bpokl.eof() && bpokl.logical("valuty");
}

void u2pdmpok::narrow() {
  const CashConditions c = conditionsFrom(session().values(), currencyRegister());
  poklad_.setFilter(selection(poklad_.structure(), c));
  // Setting the filter does not by itself promise a matching current row, so the table is moved to
  // the first row the selection lets through.
  poklad_.goTop();
  session().data().select("poklad");
  release(QDialog::Accepted);
}

// The report name and the current table are set before the dialog opens. With workTable true the
// table is closed here, so a caller must not touch its reference to it afterwards.
void u2pdmpok::print(const std::string& report, const std::string& alias, bool workTable) {
  session().values().set("qnazreport", report);
  session().data().select(alias);
  {
    // The inner block destroys the print dialog before the table it printed from is closed.
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  if (workTable) session().data().close(alias);
  session().data().select("poklad");
}

void u2pdmpok::printVouchers() {
  const CashConditions c = conditionsFrom(session().values(), currencyRegister());
  // The work table's fields depend on the document kinds selected, so the conditions have to be
  // read before it is created.
  db::Table& work = session().data().workTable(session().firmFolder(), "soubor",
                                                voucherPrintFields(poklad_.structure(), c.kinds));
  fillVoucherPrint(poklad_, c, work);
  print(kVouchersReport, "soubor", true);
}

void u2pdmpok::printList() {
  const CashConditions c = conditionsFrom(session().values(), currencyRegister());
  // This filter is not taken off after the print; a later "Součet celkem" therefore covers just
  // these rows.
  poklad_.setFilter(selection(poklad_.structure(), c));
  poklad_.goTop();
  print(kListReport, "poklad", false);
}

// Uses the template that printByItems() uses for a crown register, but directly over `poklad`: the
// conditions are not read, and the filter in force decides the rows.
void u2pdmpok::printTotal() { print(kItemsReport, "poklad", false); }

void u2pdmpok::printByAccounts() {
  const bool currency = currencyRegister();
  const CashConditions c = conditionsFrom(session().values(), currency);
  db::Table& work = session().data().workTable(session().firmFolder(), "soubor", accountPrintFields(poklad_.structure()));
  fillAccountPrint(poklad_, c, work);
  print(currency ? kAccountsCurrencyReport : kAccountsReport, "soubor", true);
  // The book is left in the order its rows were stored in.
  poklad_.setOrder("");
}

void u2pdmpok::printByItems() {
  const bool currency = currencyRegister();
  const CashConditions c = conditionsFrom(session().values(), currency);
  // The order matters: the totals before the selection come from the book, the work table is then
  // filled, and its own totals can be taken only once its rows exist. All of it must precede
  // print(), which closes the work table.
  setTotalsBefore(poklad_, c, false, session().values());
  db::Table& work = session().data().workTable(session().firmFolder(), "soubor", itemPrintFields(poklad_.structure()));
  fillItemPrint(poklad_, c, work);
  setWorkTableTotals(work, session().values());
  print(currency ? kItemsCurrencyReport : kItemsReport, "soubor", true);
}

void u2pdmpok::printCumulated() {
  const bool currency = currencyRegister();
  const CashConditions c = conditionsFrom(session().values(), currency);
  // Same sequence as printByItems(); the true passed here asks for the cumulated variant of the
  // totals before the selection.
  setTotalsBefore(poklad_, c, true, session().values());
  db::Table& work =
      session().data().workTable(session().firmFolder(), "soubor", cumulatedPrintFields(poklad_.structure()));
  fillCumulatedPrint(poklad_, c, work);
  setWorkTableTotals(work, session().values());
  print(currency ? kCumulatedCurrencyReport : kCumulatedReport, "soubor", true);
}

}  // namespace obr::cash::ui
