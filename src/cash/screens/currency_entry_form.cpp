/*
 * Runs the entry form for one foreign-currency cash line, for receipts and expenses, in a standard
 * and a per-line edition. The descriptive fields are bound to the current `poklad` row, while
 * rate, amount and crowns are bound to `amounts_` and reach the row when the line is stored. init
 * fills `amounts_` and then refreshes the fields; the handlers run on leaving a field keep row,
 * work values and display in step. save and back first take what is still being typed, cancel
 * drops it. `poklad` is selected again after helpers that may have selected another table.
 */
#include "cash/screens/currency_entry_form.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "cash/cash_book.h"
#include "cash/currency_edition.h"
#include "cash/screens/cash_entry_form.h"
#include "cash/screens/entry_form_parts.h"
#include "data/open.h"
#include "runtime/field_text.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::cash::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Binds a field to a number held by the form instead of a table column. Both lambdas keep a
// reference to `value`, so it must stay at one address; `amounts_` is assigned to and not replaced
// for that reason.
Binding work(Decimal& value, int places) {
  Binding b;
  b.read = [&value] { return db::Value(value); };
  b.write = [&value](const db::Value& x) { value = x.number(); };
  b.decimals = places;
  return b;
}

}  // namespace

// The public way in gives the standard edition; the per-line one can be asked for only through the
// protected constructor.
CurrencyEntryForm::CurrencyEntryForm(Session& session, ScreenHost& host, EntryKind kind, QWidget* parent)
    : CurrencyEntryForm(session, host, kind, false, parent) {}

namespace {
// The per-line edition appends "1" to the standard name, so an expense is "u2pokpr2v" and its
// per-line form "u2pokpr2v1".
QString currencyFormName(EntryKind kind, bool perLine) {
  const QString base = kind == EntryKind::Receipt ? QStringLiteral("u2pokprv") : QStringLiteral("u2pokpr2v");
  return perLine ? base + QLatin1Char('1') : base;
}
}  // namespace

CurrencyEntryForm::CurrencyEntryForm(Session& session, ScreenHost& host, EntryKind kind, bool perLine,
                                     QWidget* parent)
    : formular(session, host, currencyFormName(kind, perLine), parent),
      poklad_(data::firmTable(session, "poklad")),
      bpokl_(data::firmTable(session, "bpokl")),
      kind_(kind),
      perLine_(perLine) {
  const bool receipt = kind == EntryKind::Receipt;
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  addDocumentTitle(layout, this, kind);

  auto* grid = new QGridLayout;
  int row = 0;
  auto label = [&](const QString& caption, int r, int c) { grid->addWidget(new QLabel(caption, this), r, c); };
  auto shown = [&](const QString& name, Binding b) {
    auto* f = new saybily(this, name);
    f->bind(std::move(b));
    return f;
  };

  label(QStringLiteral("Číslo dokladu:"), row, 0);
  number_ = entryField(this, "txtCislo", bindField(poklad_, "cislo"), 6);
  connect(number_, &QLineEdit::editingFinished, this, &CurrencyEntryForm::numberLeft);
  grid->addWidget(number_, row, 1);
  grid->addWidget(shown("txtDruh", bindField(poklad_, "druh")), row, 2);
  ++row;
  label(receipt ? QStringLiteral("Datum přijetí") : QStringLiteral("Datum výdaje"), row, 0);
  issued_ = entryField(this, "txtDatvy", bindField(poklad_, "datvy"), 0);
  connect(issued_, &QLineEdit::editingFinished, this, &CurrencyEntryForm::issueDateLeft);
  // Enter in a QLineEdit emits both returnPressed and editingFinished, so on an expense one Enter
  // runs the handler twice. It derives its values from the row's `datvy`, so the second run adds
  // nothing new.
  if (!receipt) connect(issued_, &QLineEdit::returnPressed, this, &CurrencyEntryForm::issueDateLeft);
  grid->addWidget(issued_, row, 1);
  label(QStringLiteral("Datum  DPH"), row, 2);
  vatDate_ = entryField(this, "txtDatum", bindField(poklad_, "datum"), 0);
  grid->addWidget(vatDate_, row, 3);
  ++row;
  label(QStringLiteral("Datum kurzu"), row, 2);
  rateDate_ = shown("txtDatumKurzu", bindValue(v, "qdatum"));
  grid->addWidget(rateDate_, row, 3);
  ++row;
  label(QStringLiteral("Komu/Od koho"), row, 0);
  partner_ = entryField(this, "txtFirma", bindField(poklad_, "firma"), 25);
  upperCase(partner_);
  grid->addWidget(partner_, row, 1, 1, 3);
  ++row;
  label(QStringLiteral("Položka"), row, 0);
  item_ = entryField(this, "txtPolozka", bindField(poklad_, "polozka"), 30);
  upperCase(item_);
  connect(item_, &QLineEdit::editingFinished, this, &CurrencyEntryForm::itemLeft);
  grid->addWidget(item_, row, 1, 1, 3);
  ++row;
  label(QStringLiteral("Označení měny"), row, 0);
  // There is no write side: the currency belongs to the register, and the field asks currency()
  // whenever it is read.
  Binding mena;
  mena.read = [this] { return db::Value(currency()); };
  grid->addWidget(shown("txtMena", mena), row, 1);
  label(QStringLiteral("Kurz měny"), row, 2);
  // No handler hangs on the rate. A typed rate reaches `amounts_.rate` through the binding, and
  // the crowns follow when the amount is left or, on an expense, at save or back.
  rate_ = entryField(this, "txtKurz", work(amounts_.rate, 5), 10);
  grid->addWidget(rate_, row, 3);
  ++row;
  label(QStringLiteral("Částka v měně"), row, 0);
  amount_ = entryField(this, "txtCelkemv", work(amounts_.amount, 2), 12);
  connect(amount_, &QLineEdit::editingFinished, this, &CurrencyEntryForm::amountLeft);
  grid->addWidget(amount_, row, 1);
  label(QStringLiteral("Celkem Kč"), row, 2);
  crowns_ = entryField(this, "txtCelkem", work(amounts_.crowns, 2), 13);
  // An expense's crowns are computed again at save, which would overwrite typed ones, hence
  // read-only. A receipt's crowns may be typed over and are then stored at once by crownsLeft.
  crowns_->setReadOnly(!receipt);
  if (receipt) connect(crowns_, &QLineEdit::editingFinished, this, &CurrencyEntryForm::crownsLeft);
  grid->addWidget(crowns_, row, 3);
  ++row;

  // The register's own account is shown; the counter-account is chosen from the chart.
  label(receipt ? QStringLiteral("Md :") : QStringLiteral("MD :"), row, 0);
  label(QStringLiteral("Dal :"), row, 2);
  // A receipt debits the register, so its own account is `md` and the counter-account `dal`; an
  // expense swaps the two.
  auto* registerAccount = shown(receipt ? "txtMd" : "txtDal", bindField(poklad_, receipt ? "md" : "dal"));
  account_ = newCounterAccountList(session, this, kind, bindField(poklad_, receipt ? "dal" : "md"));
  connect(account_, &obcombo::chosen, this, &CurrencyEntryForm::counterAccountLeft);
  // The debit side stands on the left for both kinds. The cast gives the two branches of the
  // conditional, which point to different widget classes, one common type.
  grid->addWidget(receipt ? static_cast<QWidget*>(registerAccount) : account_, row, 1);
  grid->addWidget(receipt ? static_cast<QWidget*>(account_) : registerAccount, row, 3);
  ++row;
  label(QStringLiteral("Středisko"), row, 0);
  centre_ = newCentreList(session, this, poklad_);
  grid->addWidget(centre_, row, 1);
  label(QStringLiteral("Pokladnik"), row, 2);
  cashier_ = entryField(this, "txtPokladnik", bindField(poklad_, "pokladnik"), receipt ? 10 : 20);
  if (receipt) cashier_->setToolTip(QStringLiteral("Pokladník nebo číslo dokl.pro zápis do deníku"));
  upperCase(cashier_);
  grid->addWidget(cashier_, row, 3);
  layout->addLayout(grid);

  const EntryButtons buttons =
      addEntryButtons(session, this, layout, [this] { save(); }, [this] { cancel(); }, [this] { back(); });
  save_ = buttons.save;
  back_ = buttons.back;
}

// Taken from the register's row, not from the line; without a current register the result is
// empty.
std::string CurrencyEntryForm::currency() const {
  return bpokl_.eof() ? std::string() : std::string(text::trim(bpokl_.text("mena")));
}

// `qpridej` is read once here, and `adding_` then decides for the form's whole life between a
// prepared new line and a correction.
void CurrencyEntryForm::init() {
  SharedValues& v = session().values();
  adding_ = v.logical("qpridej");
  const char* caption = " Zápis do pokladny";
  if (perLine_ && !adding_)
    caption = kind_ == EntryKind::Receipt ? " Oprava zápis do pokladny" : " Oprava zápisu do pokladny";
  setWindowTitle(q(caption) + QString(10, QLatin1Char(' ')) + q(text::left(v.text("qfirma"), 30)));
  session().data().select("poklad");
  if (adding_) {
    amounts_ = CurrencyAmounts{Decimal(0), Decimal(0), Decimal(0)};
    lookUpRate();
    // The rate goes into the row before storeRow, so that a line stored on opening already carries
    // it.
    poklad_.set("vakurz", amounts_.rate);
    // A new receipt exists in the book from now on, with its number and rate
    // (in the per-line edition a new expense too).
    if (kind_ == EntryKind::Receipt || perLine_) storeRow();
  } else {
    // A correction starts from the stored amounts and looks up no rate: both calls of lookUpRate
    // depend on `adding_`.
    amounts_ = perLine_ ? editionAmounts(poklad_, false) : amountsOf(poklad_, kind_);
  }
  // The work fields read `amounts_`, so the refresh has to follow both branches above.
  refreshForm();
  (perLine_ ? partner_ : number_)->setFocus();
}

// TUPDATE is given no table, so `poklad` must be the selected one when it runs. `keep` lives until
// the method has its result, and the caller's selection is back afterwards.
bool CurrencyEntryForm::storeRow() {
  db::KeepSelection keep(session().data());
  session().data().select("poklad");
  return TUPDATE(session(), Value(1));
}

// Replaces whatever rate the form holds, a typed one too, and leaves the crowns as they are. The
// callers refresh the fields afterwards.
void CurrencyEntryForm::lookUpRate() {
  amounts_.rate = offeredRate(session(), currency(), poklad_.date("datvy"));
}

void CurrencyEntryForm::takeFields() { takeTypedFields(this); }

// Matters for new lines only. On `Continued::No` the form stays as it is; otherwise the row is
// shown afresh and the focus skips the fields in between, to the centre in the per-line edition
// and to the partner in the standard one.
void CurrencyEntryForm::numberLeft() {
  if (perLine_) {
    if (!adding_ || continueEditionDocument(session(), poklad_) == Continued::No) return;
    session().data().select("poklad");
    // The rate is kept; amount and crowns start again from zero for the next line.
    amounts_.amount = amounts_.crowns = Decimal(0);
    refreshForm();
    centre_->setFocus();
    return;
  }
  // The `cash::` is needed, as the plain name would find this member function instead of the rule.
  if (!adding_ || cash::numberLeft(session(), poklad_, kind_) == Continued::No) return;
  refreshForm();
  partner_->setFocus();
}

// The VAT date follows the issue date on corrections as well, replacing one typed before. The rate
// is looked up for a new line alone.
void CurrencyEntryForm::issueDateLeft() {
  poklad_.set("datum", poklad_.date("datvy"));
  if (adding_) lookUpRate();
  refreshForm();
}

// Overwrites crowns typed by hand. Nothing is stored yet, and just the one dependent field is
// redrawn.
void CurrencyEntryForm::amountLeft() {
  amounts_.crowns = crownsOf(amounts_.rate, amounts_.amount);
  crowns_->refreshFromSource();
}

void CurrencyEntryForm::crownsLeft() {
  setAmounts(poklad_, kind_, amounts_);
  storeRow();
}

// The rule gets the validation dialogs from here, so it can ask the user without knowing the form.
// The list is then read back from the row, to show the account that stands there after the check.
void CurrencyEntryForm::counterAccountLeft() {
  journal::ui::ValidationScreens dialogs(session(), host());
  currencyAccountLeft(session(), poklad_, kind_, account_->value().toStdString(), dialogs);
  session().data().select("poklad");
  account_->refreshFromSource();
}

// Qt sends ActivationChange both when a window gains and when it loses activation; isActiveWindow
// picks out the loss.
void CurrencyEntryForm::changeEvent(QEvent* e) {
  formular::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) windowLeft();
}

void CurrencyEntryForm::windowLeft() {
  if (!perLine_ || kind_ != EntryKind::Receipt || poklad_.eof()) return;
  // The text comes from the widget, so a partner typed but not yet taken into the row counts too.
  // It is cut to the width of `polozka` and replaces the item text that stood there.
  setText(poklad_, "polozka",
          text::left(partner_->text().toStdString(), poklad_.structure().field(poklad_.field("polozka")).width));
  item_->refreshFromSource();
}

void CurrencyEntryForm::itemLeft() {
  if (cash::itemLeft(session(), poklad_)) partner_->refreshFromSource();
}

// The expense's crowns are computed after the fields are taken, so that a rate or amount typed
// last is included.
void CurrencyEntryForm::save() {
  takeFields();
  if (kind_ == EntryKind::Expense) amounts_.crowns = crownsOf(amounts_.rate, amounts_.amount);
  if (perLine_) {
    const std::optional<SavedCurrencyLine> saved = saveEditionLine(session(), poklad_, kind_, adding_, amounts_);
    session().data().select("poklad");
    // An empty result means the line was not saved; the form stays open with everything as typed.
    // The standard edition below does the same.
    if (!saved) return;
    if (!adding_) {
      release(QDialog::Accepted);
      return;
    }
    // The next line is prepared from the line as saved and keeps its rate, so a series in one
    // currency needs the rate typed once.
    prepareEditionLine(session(), poklad_, saved->line, amounts_.rate);
    session().data().select("poklad");
    amounts_.amount = amounts_.crowns = Decimal(0);
    refreshForm();
    partner_->setFocus();
    return;
  }
  const std::optional<SavedCurrencyLine> saved = saveCurrencyLine(session(), poklad_, kind_, amounts_);
  if (!saved) return;
  const bool receipt = kind_ == EntryKind::Receipt;
  // The account examined is the register's own: debit on a receipt, credit on an expense. Without
  // a question nothing is posted, and any answer but "A" leaves the line saved and unposted.
  if (const std::optional<std::string> question =
          journalQuestion(kind_, text::trim(receipt ? saved->line.debit : saved->line.credit)))
    if (anone(session(), *question) == "A") postCurrencyLine(session(), *saved, kind_);
  session().data().select("poklad");
  // Renumbering works on the current row and comes last, after the posting has used the saved
  // line.
  if (adding_ && receipt) renumberSavedReceipt(session(), poklad_);
  release(QDialog::Accepted);
}

// Typed fields are not taken first, because the row's pending changes are thrown away anyway.
void CurrencyEntryForm::cancel() {
  session().values().set("qnavrat", false);
  session().data().select("poklad");
  poklad_.revert(db::Scope::Row);
  release(QDialog::Rejected);
}

// A line is removed only if both the row's `celkem` and the working crowns are zero: a stored 500,
// or 500 typed and not yet stored, keeps it. Only the removal sets `qnavrat` to false; the other
// way out leaves it as it was.
void CurrencyEntryForm::back() {
  takeFields();
  session().data().select("poklad");
  if (poklad_.number("celkem").isZero() && amounts_.crowns.isZero()) {
    removeZeroLine(session(), poklad_);
    session().values().set("qnavrat", false);
    release(QDialog::Rejected);
    return;
  }
  if (kind_ == EntryKind::Expense) amounts_.crowns = crownsOf(amounts_.rate, amounts_.amount);
  // A corrected expense of the per-line edition shows its amounts with their stored sign.
  if (!(perLine_ && kind_ == EntryKind::Expense && !adding_)) setAmounts(poklad_, kind_, amounts_);
  // A receipt stays as typed; an expense's changes are left to the question of the base form.
  if (kind_ == EntryKind::Receipt) storeRow();
  release(QDialog::Rejected);
}

}  // namespace obr::cash::ui
