/*
 * Collects a period, a currency, a rate and a block, and hands them to revalue() for the book that
 * was selected at construction. The session's shared values carry the input: the fields are bound
 * to datod, datdo, Qmena and Qkurz, the block reaches Qbloko through its handler, and OK reads all
 * five back from there. Choosing a currency overwrites the rate, so a rate entered by hand has to
 * come after that choice.
 */
#include "invoices/received/screens/revaluation_dialog.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "invoices/received/foreign_invoice.h"
#include "runtime/dialogs.h"
#include "runtime/rates.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::received::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
}  // namespace

u2pdmku::u2pdmku(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "u2pdmku", parent) {
  setSecurityName(QStringLiteral("EIPMVDLU"));
  SharedValues& v = session.values();
  // Remembered now because the selection may change later; when it is null, OK does nothing.
  book_ = session.data().selected();
  // The values the dialog edits, of their kinds before the fields bind them.
  for (const char* d : {"datod", "datdo"})
    if (!v.exists(d) || !v.get(d).isDate()) v.set(d, Date());
  // A number left in Qkurz is kept as the starting rate; only a missing value or one of another
  // kind becomes 0.
  if (!v.exists("Qkurz") || !v.get("Qkurz").isNumber()) v.set("Qkurz", Decimal(0));
  if (!v.exists("Qmena")) v.set("Qmena", std::string());
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto add = [&](const char* name, const char* value, int decimals) {
    auto* g = new get(this, QString::fromUtf8(name));
    Binding b = bindValue(v, value);
    b.decimals = decimals;
    g->bind(std::move(b));
    return g;
  };
  from_ = add("Text3", "datod", -1);
  form->addRow(QStringLiteral("Od datumu vystavení"), from_);
  to_ = add("Text4", "datdo", -1);
  form->addRow(QStringLiteral("Do datumu vystavení"), to_);
  currency_ = nullptr;
  // Without the table there is no list and currency_ stays null. currencyLeft() uses it unchecked,
  // so it may run only when the list was made.
  if (db::Table* rates = session.data().find("kurz")) {
    currency_ = new obcombo(*rates, this, "obcombo1");
    currency_->addColumn("mena");
    currency_->addColumn("kurz");
    currency_->bind(bindValue(v, "Qmena"));
    connect(currency_, &obcombo::chosen, this, &u2pdmku::currencyLeft);
    form->addRow(QStringLiteral("Označení měny"), currency_);
  }
  rate_ = add("Get11", "Qkurz", 5);
  rate_->setInputMask(QString());
  form->addRow(QStringLiteral("Kurz měny"), rate_);
  blocks_ = nullptr;
  // This list is not bound to a shared value: a choice reaches Qbloko only through blockLeft().
  if (db::Table* bloky = session.data().find("bloky")) {
    blocks_ = new obcombo(*bloky, this, "bloky1");
    blocks_->addColumn("blok");
    blocks_->addColumn("nazblok");
    blocks_->addColumn("stredisko");
    connect(blocks_, &obcombo::chosen, this, &u2pdmku::blockLeft);
    form->addRow(QStringLiteral("Blok"), blocks_);
  }
  layout->addLayout(form);
  auto* row = new QHBoxLayout;
  ok_ = new button(this, QStringLiteral("Buttonok1"), QStringLiteral("OK"));
  connect(ok_, &QPushButton::clicked, this, &u2pdmku::revalueAndClose);
  ok_->setEnabled(session.right() >= kRevaluationRight);
  auto* back = new buttonnavrat(session, this, "Buttonnavrat1");
  back->setText(QStringLiteral("Návrat"));
  back->setAction([this] {
    setAskOnRelease(false);
    release(QDialog::Rejected);
  });
  row->addStretch();
  row->addWidget(ok_);
  row->addWidget(back);
  layout->addLayout(row);
}

get* u2pdmku::field(const char* name) const { return findChild<get*>(QString::fromUtf8(name)); }

void u2pdmku::init() {
  SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("PŘEPOČET DLE VLOŽENÉHO KURZU  -  ") + q(trimmed(v.text("QFIRMA"))) +
                 QLatin1Char(' ') + q(trimmed(v.text("QQROK"))));
  // Every opening starts at block "2", whatever Qbloko held. The unbound list has to be set
  // separately to agree.
  v.set("Qbloko", std::string("2"));
  if (blocks_) blocks_->setValue(QStringLiteral("2"));
  refreshForm();
}

void u2pdmku::currencyLeft() {
  Session& s = session();
  const std::string currency = trimmed(currency_->value().toStdString());
  s.values().set("Qmena", currency);
  // The rate of the chosen line, for one unit of its currency.
  db::Table& rates = currency_->table();
  // Reads the table's current row, not a row looked up by the currency's text, so it relies on the
  // list leaving the table on the chosen line.
  if (!rates.eof()) {
    const Decimal unit = rates.number("jednotka");
    const Decimal listed = rates.number("kurz");
    // A listed rate of 6.125 for 100 units gives 0.06125, to the five decimals the field has. A
    // zero unit would divide by zero, so the listed rate is then taken as it is.
    s.values().set("Qkurz", unit.isZero() ? listed : Decimal::mulDiv(listed, Decimal(1), unit, 5));
  } else if (!currency.empty()) {
    s.values().set("Qkurz", rateForOneUnit(s, Value(currency)));
  }
  rate_->refreshFromSource();
}

void u2pdmku::blockLeft() { session().values().set("Qbloko", trimmed(blocks_->value().toStdString())); }

void u2pdmku::revalueAndClose() {
  Session& s = session();
  // Repeats the button's check of the right, since this method is public and can be called without
  // the button.
  if (s.right() < kRevaluationRight || !book_) return;
  const SharedValues& v = s.values();
  Revaluation in;
  in.from = v.date("datod");
  in.to = v.date("datdo");
  in.currency = trimmed(v.text("Qmena"));
  in.rate = v.number("Qkurz");
  in.block = trimmed(v.text("Qbloko"));
  // Checked before revalue() gets the book; the entered values stay in place for correction.
  if (const std::optional<std::string> refused = revaluationRefusal(in)) {
    zprava(s, *refused, true);
    return;
  }
  const RevaluationResult r = revalue(s, *book_, in);
  // Makes the book current again for the caller, whichever table is selected by now.
  s.data().select(book_->alias());
  zprava(s, r.message, true);
  setAskOnRelease(false);
  release(QDialog::Accepted);
}

int open_u2pdmku(Session& s, ScreenHost& host) {
  u2pdmku form(s, host);
  return host.open(form);
}

}  // namespace obr::invoices::received::ui
