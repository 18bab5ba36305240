/*
 * Edits the current row of `poklad` in place, as a receipt or an expense, in a standard or a
 * cashier edition. Leaving a field writes its value and calls the matching rule of the cash
 * namespace, after which the fields are read again from the row. The amounts including VAT are the
 * exception: they live in `gross_` and are worked out or cleared as the form moves between rows.
 * The shared value "qpridej" decides whether the form adds or corrects; saving while adding
 * prepares another row and stays open, while correcting closes. The end of the code writes the
 * book to a workbook and shows it.
 */
#include "cash/screens/cash_entry_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "cash/cash_book.h"
#include "cash/cash_export.h"
#include "cash/cash_texts.h"
#include "cash/currency_entry.h"
#include "cash/screens/entry_form_parts.h"
#include "data/open.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/shell_open.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::cash::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

constexpr Band kBands[] = {Band::Basic, Band::Reduced, Band::SecondReduced};
// The result indexes `bands_` as well as the caption, rate and name arrays in the constructor, so
// their order must stay basic, reduced, second reduced.
int index(Band b) { return b == Band::Basic ? 0 : (b == Band::Reduced ? 1 : 2); }


Binding money(db::Table& t, const char* field) {
  Binding b = bindField(t, field);
  b.decimals = 2;
  return b;
}

}  // namespace

CashEntryForm::CashEntryForm(Session& session, ScreenHost& host, EntryKind kind, QWidget* parent)
    : CashEntryForm(session, host, kind, false, parent) {}

namespace {
// A free function, because its result goes to the base class constructor, before any member of the
// form exists.
QString formName(EntryKind kind, bool cashier) {
  if (cashier) return kind == EntryKind::Receipt ? QStringLiteral("u2pokpb") : QStringLiteral("u2pokpb2");
  return kind == EntryKind::Receipt ? QStringLiteral("u2pokpr") : QStringLiteral("u2pokpr2");
}
}  // namespace

// The cashier edition adds the list of texts and the transferred mark, and has the counter-account
// typed instead of chosen from a list. Handlers that serve one edition test their control's
// pointer first.
CashEntryForm::CashEntryForm(Session& session, ScreenHost& host, EntryKind kind, bool cashierEdition, QWidget* parent)
    : formular(session, host, formName(kind, cashierEdition), parent),
      poklad_(data::firmTable(session, "poklad")),
      kind_(kind),
      cashier_edition_(cashierEdition) {
  const bool receipt = kind == EntryKind::Receipt;
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  addDocumentTitle(layout, this, kind);

  auto* grid = new QGridLayout;
  int row = 0;
  auto label = [&](const QString& caption, int r, int c) { grid->addWidget(new QLabel(caption, this), r, c); };

  label(QStringLiteral("Číslo dokladu:"), row, 0);
  auto* kindShown = new saybily(this, "txtDruh");
  kindShown->bind(bindField(poklad_, "druh"));
  grid->addWidget(kindShown, row, 1);
  number_ = entryField(this, "txtCislo", bindField(poklad_, "cislo"), 6);
  connect(number_, &QLineEdit::editingFinished, this, &CashEntryForm::numberLeft);
  grid->addWidget(number_, row, 2);
  ++row;
  label(receipt ? QStringLiteral("Datum přijetí") : QStringLiteral("Datum výdeje"), row, 0);
  issued_ = entryField(this, "txtDatvy", bindField(poklad_, "datvy"), 0);
  connect(issued_, &QLineEdit::editingFinished, this, &CashEntryForm::issueDateLeft);
  grid->addWidget(issued_, row, 1);
  label(QStringLiteral("Datum  DPH"), row, 2);
  vatDate_ = entryField(this, "txtDatum", bindField(poklad_, "datum"), 0);
  grid->addWidget(vatDate_, row, 3);
  ++row;
  label(QStringLiteral("Komu/Od koho"), row, 0);
  partner_ = entryField(this, "txtFirma", bindField(poklad_, "firma"), receipt ? 24 : 25);
  upperCase(partner_);
  grid->addWidget(partner_, row, 1, 1, 3);
  ++row;
  label(QStringLiteral("Položka"), row, 0);
  item_ = entryField(this, "txtPolozka", bindField(poklad_, "polozka"), 30);
  upperCase(item_);
  grid->addWidget(item_, row, 1, 1, 3);
  ++row;
  if (cashier_edition_) {
    label(QStringLiteral("Text"), row, 0);
    texts_ = new obcombo(data::firmTable(session, "poktex"), this, "cboTexty");
    texts_->addColumn("nazev");
    texts_->addColumn("ucet");
    // The choice is bound to a shared value, not to the row; textLeft() carries the picked text's
    // data into the row.
    texts_->bind(bindValue(v, "qpolozka"));
    connect(texts_, &obcombo::chosen, this, &CashEntryForm::textLeft);
    grid->addWidget(texts_, row, 1, 1, 3);
    ++row;
  }
  label(QStringLiteral("Středisko"), row, 0);
  centre_ = newCentreList(session, this, poklad_);
  grid->addWidget(centre_, row, 1);
  label(QStringLiteral("Pokladnik"), row, 2);
  cashier_ = entryField(this, "txtPokladnik", bindField(poklad_, "pokladnik"), 10);
  upperCase(cashier_);
  grid->addWidget(cashier_, row, 3);
  ++row;

  // The register's own account is shown; the counter-account is chosen from the chart.
  label(QStringLiteral("MD :"), row, 0);
  label(QStringLiteral("Dal :"), row, 2);
  // A receipt debits the register, so its account is shown from `md` and the counter-account goes
  // to `dal`; an expense swaps the two. The same test later puts the register's account under "MD"
  // or "Dal".
  auto* registerAccount = new saybily(this, receipt ? "txtMd" : "txtDal");
  registerAccount->bind(bindField(poklad_, receipt ? "md" : "dal"));
  QWidget* counter = nullptr;
  if (cashier_edition_) {
    // Typed straight into the line, over what stands there (the input mask
    // keeps the field in overwrite mode).
    plainAccount_ = entryField(this, receipt ? "txtDal" : "txtMd", bindField(poklad_, receipt ? "dal" : "md"), 0);
    // Three places and the dot make four characters, and the rest of the account follows: length 7
    // gives the mask "###.###". A length of 4 or less leaves no places after the dot.
    const int places = std::max(0, journal::accountLength(v) - 4);
    plainAccount_->setInputMask(QStringLiteral("###.") + QString(places, QLatin1Char('#')));
    connect(plainAccount_, &QLineEdit::editingFinished, this, &CashEntryForm::plainAccountLeft);
    counter = plainAccount_;
  } else {
    // The list works on the shared value "qdal" or "qmd"; counterAccountLeft() passes the chosen
    // account on to the rule together with the row.
    account_ = newCounterAccountList(session, this, kind, bindValue(v, receipt ? "qdal" : "qmd"));
    connect(account_, &obcombo::chosen, this, &CashEntryForm::counterAccountLeft);
    counter = account_;
  }
  grid->addWidget(receipt ? static_cast<QWidget*>(registerAccount) : counter, row, 1);
  grid->addWidget(receipt ? counter : static_cast<QWidget*>(registerAccount), row, 3);
  ++row;
  if (cashier_edition_) {
    label(QStringLiteral("Promítnuto:"), row, 0);
    transferred_ = entryField(this, "txtPromit", bindField(poklad_, "promit"), 1);
    transferred_->setReadOnly(!privilegedCashier(v));
    grid->addWidget(transferred_, row, 1);
    ++row;
  }
  layout->addLayout(grid);

  auto* panel = new QGridLayout;
  panel->addWidget(new QLabel(QStringLiteral("VÝPOČET DPH"), this), 0, 0);
  panel->addWidget(new QLabel(QStringLiteral("Základ DPH"), this), 0, 2);
  panel->addWidget(new QLabel(QStringLiteral("Částka DPH"), this), 0, 3);
  panel->addWidget(new QLabel(QStringLiteral("Částka celkem"), this), 0, 5);
  const char* captions[] = {"qnazsazbyz", "qnazsazbys", "qnazsazbyn"};
  const char* rates[] = {"Qsazba2", "Qsazba1", "QsazbaN"};
  const char* names[] = {"Zakl", "Sniz", "Sniz2"};
  for (Band b : kBands) {
    const int i = index(b);
    const int r = i + 1;
    auto* caption = new QLabel(q(text::trim(v.text(captions[i]))), this);
    panel->addWidget(caption, r, 0);
    auto* rate = new saybily(this, QStringLiteral("txtSazba") + names[i]);
    Binding rb = bindValue(v, rates[i]);
    rb.decimals = 0;
    rate->bind(rb);
    panel->addWidget(rate, r, 1);
    BandFields& f = bands_[i];
    f.base = entryField(this, QStringLiteral("txtZaklad") + names[i], money(poklad_, cash::baseField(b)), 0);
    f.vat = entryField(this, QStringLiteral("txtDph") + names[i], money(poklad_, cash::vatField(b)), 0);
    Binding gb;
    // Reads and writes `gross_`, since the row has no field bound for this amount. The band is
    // captured by value because the closure outlives its pass of the loop.
    gb.read = [this, b] { return db::Value(gross_.of(b)); };
    gb.write = [this, b](const db::Value& x) { gross_.of(b) = x.number(); };
    gb.decimals = 2;
    f.gross = entryField(this, QStringLiteral("txtCelkem") + names[i], gb, 0);
    auto* dph = new QLabel(QStringLiteral("Dph"), this);
    panel->addWidget(f.base, r, 2);
    panel->addWidget(f.vat, r, 3);
    panel->addWidget(dph, r, 4);
    panel->addWidget(f.gross, r, 5);
    // These handlers pass on `gross_` and the row, not the typed text, so the field's binding must
    // have written its value before they run.
    connect(f.gross, &QLineEdit::editingFinished, this, [this, b] { grossLeft(b); });
    connect(f.base, &QLineEdit::editingFinished, this, [this, b] { baseLeft(b); });
    connect(f.vat, &QLineEdit::editingFinished, this, [this, b] { vatLeft(b); });
    // The second reduced band keeps its caption when it is not in use.
    if (b == Band::SecondReduced) f.hidden = {rate, f.base, f.vat, f.gross, dph};
  }
  panel->addWidget(new QLabel(q(text::trim(v.text("qnazsazby0"))), this), 4, 0);
  exempt_ = entryField(this, "txtCastka", money(poklad_, "castka"), 0);
  connect(exempt_, &QLineEdit::editingFinished, this, &CashEntryForm::exemptLeft);
  panel->addWidget(exempt_, 4, 2);
  panel->addWidget(new QLabel(QStringLiteral("Celkem"), this), 5, 0);
  total_ = new saybily(this, "txtCelkemDokladu");
  total_->bind(money(poklad_, "celkem"));
  panel->addWidget(total_, 5, 5);
  layout->addLayout(panel);

  const EntryButtons buttons =
      addEntryButtons(session, this, layout, [this] { save(); }, [this] { cancel(); }, [this] { back(); });
  save_ = buttons.save;
  back_ = buttons.back;
  back_->setProperty(kCancelProperty, false);  // Esc is "Storno"'s
}

get* CashEntryForm::grossField(Band b) const { return bands_[index(b)].gross; }
get* CashEntryForm::baseField(Band b) const { return bands_[index(b)].base; }
get* CashEntryForm::vatField(Band b) const { return bands_[index(b)].vat; }

void CashEntryForm::init() {
  SharedValues& v = session().values();
  adding_ = v.logical("qpridej");
  setWindowTitle(q(adding_ ? " Zápis do pokladny" : " Oprava zápisu do pokladny") + QString(10, QLatin1Char(' ')) +
                 q(text::left(v.text("qfirma"), 30)));
  session().data().select("poklad");
  const bool receipt = kind_ == EntryKind::Receipt;
  if (!adding_) {
    // The account list shows the shared value, so when correcting it has to be loaded from the
    // row; otherwise it would show whatever the last form left there.
    v.set(receipt ? "qdal" : "qmd", poklad_.text(receipt ? "dal" : "md"));
    gross_ = grossOf(poklad_);
    // When correcting, the amounts including VAT are derived from the row and locked; changes go
    // through the base and VAT fields.
    for (const BandFields& f : bands_) f.gross->setEnabled(false);
  } else {
    gross_ = Gross{};
  }
  // Whether the second reduced band is in use is asked at each opening, and its controls are shown
  // or hidden accordingly.
  for (QWidget* w : bands_[2].hidden) w->setVisible(secondBandInUse(v));
  if (cashier_edition_) {
    transferred_->setReadOnly(!privilegedCashier(v));
    if (receipt) narrowTexts(data::firmTable(session(), "poktex"), v.text("qpozn"));
  }
  refreshForm();
  // In the standard edition customer 404 starts at the partner instead of the number; numberLeft()
  // and save() make the same distinction, so the three have to change together.
  if (!cashier_edition_ && data::customerNumber(session()) == kCustomer404)
    partner_->setFocus();
  else
    number_->setFocus();
}

// The total is stored in the row first and the form refreshed after, so the fields show both the
// new total and the amounts the calling rule has changed.
void CashEntryForm::prepocti() {
  recomputeTotal(poklad_, kind_);
  refreshForm();
}

void CashEntryForm::takeFields() { takeTypedFields(this); }

void CashEntryForm::numberLeft() {
  // On Continued::No the form is neither refreshed nor the focus moved on.
  if (cash::numberLeft(session(), poklad_, kind_) == Continued::No) return;
  refreshForm();
  if (!cashier_edition_ && data::customerNumber(session()) == kCustomer404)
    centre_->setFocus();
  else
    partner_->setFocus();
}

// An empty result from the rule means the date was accepted; otherwise it holds the message to
// show. The VAT date is refreshed before that test, so it matches the row in both cases.
bool CashEntryForm::issueDateLeft() {
  const std::optional<std::string> refused = cash::issueDateLeft(session().values(), poklad_, kind_, adding_);
  vatDate_->refreshFromSource();
  if (!refused) return true;
  zprava(session(), *refused);
  issued_->setFocus();
  return false;
}

void CashEntryForm::counterAccountLeft() {
  if (!account_) return;
  journal::ui::ValidationScreens dialogs(session(), host());
  cash::counterAccountLeft(session(), poklad_, kind_, account_->value().toStdString(), dialogs);
  // Validation may work with other tables, so the cash book is made current again before the list
  // shows the resulting account.
  session().data().select("poklad");
  account_->refreshFromSource();
}

// Completes the account typed in a standard receipt with zeros up to the account length: with
// length 7, "311.1" becomes "311.100". An account found in the chart is taken as it is; otherwise
// the validation dialogs decide and their result is used. Only the shared value "qdal" is set
// here, not the row.
void CashEntryForm::freeAreaClicked() {
  if (kind_ != EntryKind::Receipt || cashier_edition_) return;
  const std::size_t length = static_cast<std::size_t>(journal::accountLength(session().values()));
  std::string padded(text::trim(account_->value().toStdString()));
  if (padded.size() < length) padded.append(length - padded.size(), '0');
  db::Table& rozvrh = data::firmTable(session(), "rozvrh");
  std::string account = padded;
  if (!journal::accountInChart(rozvrh, padded)) {
    journal::ui::ValidationScreens dialogs(session(), host());
    account = journal::checkAccount(session(), padded, dialogs).account;
  }
  session().values().set("qdal", account);
  session().data().select("poklad");
  account_->refreshFromSource();
}

// Qt passes a click to the form when no child widget has accepted it, which is what makes it a
// click on the free area.
void CashEntryForm::mousePressEvent(QMouseEvent* e) {
  formular::mousePressEvent(e);
  freeAreaClicked();
}

// The rule works on the row and `gross_` by reference, so prepocti() has to follow it for the
// total to rest on the new amounts. The base and VAT handlers keep the same order.
void CashEntryForm::grossLeft(Band b) {
  cash::grossLeft(session(), poklad_, gross_, b);
  prepocti();
}

void CashEntryForm::baseLeft(Band b) {
  cash::baseLeft(session(), poklad_, gross_, b);
  prepocti();
}

void CashEntryForm::vatLeft(Band b) {
  cash::vatLeft(poklad_, gross_, b);
  prepocti();
}

// The exempt amount has no VAT to split off, so only the total needs recomputing.
void CashEntryForm::exemptLeft() { prepocti(); }

void CashEntryForm::textLeft() {
  if (!texts_) return;
  // The text is taken from the current row of the list's table. Both the item and the account are
  // refreshed afterwards; `plainAccount_` needs no test because it is created in the same edition
  // as `texts_`.
  textPicked(poklad_, kind_, texts_->table());
  session().data().select("poklad");
  item_->refreshFromSource();
  plainAccount_->refreshFromSource();
}

void CashEntryForm::plainAccountLeft() {
  // A validation dialog takes the focus from the field, and the line edit then reports that
  // editing has finished once more. The flag stops that second signal from starting a check inside
  // the first.
  if (!plainAccount_ || checkingAccount_) return;
  checkingAccount_ = true;
  journal::ui::ValidationScreens dialogs(session(), host());
  currencyAccountLeft(session(), poklad_, kind_, plainAccount_->text().toStdString(), dialogs);
  session().data().select("poklad");
  plainAccount_->refreshFromSource();
  checkingAccount_ = false;
}

// Stores the row, then offers to post it. A refusal or a failed store returns early and leaves the
// form open with its data. The first step takes in typed text, since the checks and the store read
// the row and not the fields.
void CashEntryForm::save() {
  takeFields();
  if (cashier_edition_) {
    if (const std::optional<std::string> refused = cashierRefusal(poklad_, kind_)) {
      zprava(session(), *refused);
      cashier_->setFocus();
      return;
    }
    // The mark is set before saveLine(), so that it is stored together with the row.
    markTransferredAccount(poklad_, kind_);
  }
  session().values().set("QSAVE", true);
  const std::optional<SavedLine> saved = saveLine(session(), poklad_, kind_);
  if (!saved) return;
  // The question is asked only if posting is offered at all, and just the answer "A" posts the
  // row.
  if (postingOffered(session().values(), adding_) && anone1(session(), kPostQuestion) == "A")
    postLine(session(), poklad_, kind_, cashier_edition_ ? PostingRules::Cashier : PostingRules::Standard);
  session().data().select("poklad");
  if (!adding_) {
    if (kind_ == EntryKind::Expense) session().values().set("qfirma", session().values().text("qfirma1"));
    // The cash book reopens the form while "qnavrat" is true, so a finished correction clears it
    // before closing.
    session().values().set("qnavrat", false);
    release(QDialog::Accepted);
    return;
  }
  prepareNextLine(session(), poklad_, *saved);
  // `gross_` is not part of the row, so preparing the next row does not clear it; without this the
  // next document would start with the previous amounts.
  gross_ = Gross{};
  refreshForm();
  if (!cashier_edition_ && data::customerNumber(session()) == kCustomer404)
    partner_->setFocus();
  else
    number_->setFocus();
}

// Common end of cancel() and back(). The prepared row is a candidate for removal only while
// adding, so correcting an entry never removes it here. Clearing "qnavrat" keeps the book from
// opening the form again.
void CashEntryForm::finish() {
  if (adding_) removeZeroLine(session(), poklad_);
  session().values().set("qnavrat", false);
  if (kind_ == EntryKind::Expense) session().values().set("qfirma", session().values().text("qfirma1"));
  session().data().select("poklad");
}

void CashEntryForm::cancel() {
  session().values().set("QSAVE", false);
  if (kind_ == EntryKind::Expense) {
    back();
    return;
  }
  // The row's unsaved changes are dropped first, so finish() judges a prepared row by its stored
  // state and not by what was typed.
  poklad_.revert(db::Scope::Row);
  finish();
  release(QDialog::Rejected);
}

void CashEntryForm::back() {
  // Typed text goes into the row first, so that an amount just entered counts when finish()
  // decides whether the prepared row is a zero one.
  takeFields();
  finish();
  release(QDialog::Rejected);
}

// ---- the export ---------------------------------------------------------------------------

void openInDesktop(Session& s, const std::filesystem::path& file) {
  const auto r = screens::shellOpen(file, shell::Origin::UserChoice, {});
  if (!r) zprava(s, r.error, true);
}

int open_eipokexv(Session& s, ScreenHost&, bool currency, const WorkbookViewer& viewer) {
  const std::string folder(text::trim(s.values().text("QDIREXPORT")));
  std::error_code ec;
  // The export folder is used if it is set and exists, otherwise the firm's folder. The error_code
  // form of the test answers false for an unreachable path instead of throwing. The file name is
  // fixed, so each export into a folder aims at the same file.
  const std::filesystem::path file =
      (!folder.empty() && std::filesystem::is_directory(folder, ec) ? std::filesystem::path(folder) : s.firmFolder()) /
      "pokladna.xlsx";
  db::Table& poklad = data::firmTable(s, "poklad");
  // The period comes from "datod" and "datdo", the same shared values the conditions dialog edits.
  const CashSheet sheet = writeCashWorkbook(poklad, data::firmTable(s, "bpokl"), currency, s.values().date("datod"),
                                            s.values().date("datdo"), s.values().number("Qsazba1"), file);
  if (!sheet.written) {
    zprava(s, sheet.written.error, true);
    return QDialog::Rejected;
  }
  // The viewer is optional: without one the workbook is still written and the closing message
  // shown. After a failed write neither happens and the result is Rejected.
  if (viewer) viewer(s, sheet.written.file);
  zprava(s, kExcelShown, true);
  return QDialog::Accepted;
}

}  // namespace obr::cash::ui
