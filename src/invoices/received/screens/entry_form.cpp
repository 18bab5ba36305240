/*
 * Builds the entry form for a received document and reacts as the user leaves its fields. The
 * widgets are bound either to the current `dofa` row or to the session's shared values, and the
 * state belonging to neither, such as band totals and reverse charge, lives in `entry_`. A handler
 * typically passes these to a rule function outside the form, selects `dofa` again if another
 * table may have become current, then rereads the widgets and decides anew which journal fields
 * show. `prepare` resets this state for a document and must run before its fields are used. One
 * constructor serves both the domestic and the self-assessed entry, with `selfAssessed_` choosing
 * between them.
 */
#include "invoices/received/screens/entry_form.h"

#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "data/open.h"
#include "invoices/received/document_save.h"
#include "invoices/received/eu_entry.h"
#include "invoices/received/register_rules.h"
#include "invoices/received/screens/invoice_register.h"
#include "journal/screens/allocation_line.h"
#include "invoices/received/scan_assignment.h"
#include "journal/entry_rules.h"
#include "journal/screens/validation_dialogs.h"
#include "journal/validations.h"
#include "partners/screens/partner_list.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/shell_open.h"
#include "runtime/screens/table_actions.h"
#include "runtime/text.h"

namespace obr::invoices::received::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// Decides by the first letter of the document kind, after trimming and ignoring case: " fa" counts
// as an invoice, while "P1" or a blank kind does not.
bool invoiceKind(const SharedValues& v) {
  const std::string k = text::upper(trimmed(v.text("Qdruhdokl")));
  return !k.empty() && (k[0] == 'F' || k[0] == 'D');
}

// The position in this array also indexes the total names, the rate names and `entry_.total`.
// `totalLeft` indexes `entry_.total` by the enum value instead, so the enum must number the bands
// in this same order.
const Band kBands[] = {Band::Basic, Band::Reduced, Band::SecondReduced};
const char* kTotalNames[] = {"txtCelkem23", "txtCelkem5", "txtCelkemN"};

}  // namespace

// The check returns the date to keep, which may differ from the typed one, and it is written back
// to the same field. The check can work with other tables, so `dofa` is selected again afterwards.
void checkVatDate(Session& s, obr::ui::ScreenHost& host, db::Table& dofa, const char* field) {
  if (!journal::dateCheckNeeded(s.values(), dofa.date(field))) return;
  journal::ui::ValidationScreens dialogs(s, host);
  dofa.set(field, journal::checkPostingDate(s, dofa.date(field), dialogs));
  s.data().select("dofa");
}

void openKeepingPosting(const obr::ui::ScreenLinks& links, const QString& name, Session& s,
                        obr::ui::ScreenHost& host) {
  // The journal screen changes the pending posting's accounts and starts
  // without a block or job of its own: they all come back afterwards, or the
  // entry behind it lost its block and the job typed into it.
  SharedValues& values = s.values();
  // Saved and restored by position, so a name added here is covered by both loops.
  const char* kept[] = {"Qmd", "Qdal", "Qblok", "Qzakazka"};
  std::vector<Value> before;
  for (const char* n : kept) before.push_back(values.get(n));
  links.open(name, s, host);
  for (std::size_t i = 0; i < before.size(); ++i) values.set(kept[i], before[i]);
  s.data().select("dofa");
}

a17fap::a17fap(Session& session, ScreenHost& host, db::Predicate admitted, ScreenLinks links, QWidget* parent)
    : a17fap(session, host, std::move(admitted), std::move(links), QStringLiteral("a17fap"), false, parent) {}

// Creates the widgets once; later documents only refresh them. Fields that one variant does not
// use are still created and merely hidden, so the lookups by name and the tab order work the same
// in both.
a17fap::a17fap(Session& session, ScreenHost& host, db::Predicate admitted, ScreenLinks links, const QString& name,
               bool selfAssessed, QWidget* parent)
    : formular(session, host, name, parent),
      selfAssessed_(selfAssessed),
      dofa_(data::firmTable(session, "dofa")),
      admitted_(std::move(admitted)),
      links_(std::move(links)) {
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Zápis přijatého dokladu"), this));
  // The heading stands in two columns, the document and its partner on the
  // left, the symbols, tax number and dates on the right: in one column the
  // entry grew taller than a notebook's screen and hid its buttons.
  auto* head = new QHBoxLayout;
  auto* left = new QFormLayout;
  auto* right = new QFormLayout;
  head->addLayout(left, 1);
  head->addLayout(right, 1);
  QFormLayout* form = left;
  // Holds `form` by reference: once `form` is pointed at `right` below, the same helper puts its
  // rows in the right column.
  auto row = [&](const QString& caption, QWidget* w) { form->addRow(caption, w); };
  row(QStringLiteral("Pořadové číslo"), addField("porci", bindField(dofa_, "porci")));
  connect(fields_["porci"], &get::stored, this, &a17fap::documentNumberLeft);
  auto* block = new saysedy(this, "txtBlok");
  block->bind(bindValue(v, "Qblok"));
  row(QStringLiteral("Blok:"), block);
  centres_ = new obcombo(data::firmTable(session, "stredi"), this, "cboStredisko");
  centres_->addColumn("stredisko");
  centres_->addColumn("nazev");
  centres_->setTypedText(true);
  centres_->bind(bindValue(v, "Qstre"));
  connect(centres_, &obcombo::chosen, this, &a17fap::centreLeft);
  row(QStringLiteral("Středisko:"), centres_);
  auto* partner = new button(this, "cmdDodavatel", QStringLiteral("Dodavatel"));
  connect(partner, &QPushButton::clicked, this, &a17fap::pickPartner);
  buttons_.push_back(partner);
  row(QString(), partner);
  row(QStringLiteral("Předmět"), addField("predmet", bindField(dofa_, "predmet")));
  connect(fields_["predmet"], &get::stored, this, &a17fap::subjectLeft);
  row(selfAssessed ? QStringLiteral("Číslo účtu dodavatele") : QStringLiteral("Účet/IBAN dodavatele"),
      addField("doduc", bindField(dofa_, "doduc")));
  // The variable symbol starts blank for every document: it is written by its check.
  symbol_ = new get(this, "txtVars");
  symbol_->setMaxLength(10);
  connect(symbol_, &QLineEdit::editingFinished, this, &a17fap::symbolLeft);
  auto* symbolRow = new QHBoxLayout;
  symbolRow->addWidget(symbol_);
  symbolRow->addWidget(addField("evidcislo", bindField(dofa_, "evidcislo")));
  form->addRow(QStringLiteral("Var.symbol a evid.č.dokladu"), symbolRow);
  form = right;
  row(QStringLiteral("SS"), addField("ss", bindField(dofa_, "ss")));
  row(QStringLiteral("KS"), addField("kons", bindField(dofa_, "kons")));
  // The EU entry takes the supplier's country beside its VAT number.
  auto* country = addField("kstatu", bindField(dofa_, "kstatu"));
  country->setMaxLength(2);
  country->setToolTip(QStringLiteral("Vyplňte dvoumístný kód země, např DE"));
  country->setVisible(selfAssessed);
  auto* vatIdRow = new QHBoxLayout;
  vatIdRow->addWidget(country);
  vatIdRow->addWidget(addField("dic", bindField(dofa_, "dic")));
  if (selfAssessed) fields_["dic"]->setToolTip(QStringLiteral("Vyplňte identifikaci dodavatele (VAT ID) bez kódu země"));
  form->addRow(selfAssessed ? QStringLiteral("Kód země a VAT ID") : QStringLiteral("DIČ (vyplňte bez \"CZ\")"),
               vatIdRow);
  connect(fields_["dic"], &get::stored, this, &a17fap::vatIdLeft);
  row(QStringLiteral("SWIFT"), addField("bic", bindField(dofa_, "bic")));
  row(QStringLiteral("Poznámka"), addField("poznamka", bindField(dofa_, "poznamka")));
  row(QStringLiteral("Datum odpočtu DPH"), addField("datum", bindField(dofa_, "datum")));
  connect(fields_["datum"], &get::stored, this, &a17fap::vatDateLeft);
  row(QStringLiteral("Datum do KH"), addField("datkh", bindField(dofa_, "datkh")));
  row(QStringLiteral("Datum zápisu"), addField("datvy", bindField(dofa_, "datvy")));
  connect(fields_["datvy"], &get::stored, this, &a17fap::receivedDateLeft);
  // An `EntryField` and not a plain `get`, because the handlers below need its `left` and
  // `clicked` signals.
  journal::ui::EntryField* due = addEntryField("datspl", bindField(dofa_, "datspl"));
  connect(due, &journal::ui::EntryField::left, this, &a17fap::dueDateLeft);
  connect(due, &journal::ui::EntryField::clicked, this, &a17fap::dueDateClicked);
  row(QStringLiteral("Datum splatnosti"), due);
  layout->addLayout(head);

  // The amounts: per band its rate, base, VAT and total; beneath them the sums.
  auto* amounts = new QGridLayout;
  amounts->addWidget(new QLabel(QStringLiteral("Sazba DPH"), this), 0, 1);
  amounts->addWidget(new QLabel(QStringLiteral("Základ"), this), 0, 2);
  amounts->addWidget(new QLabel(selfAssessed ? QStringLiteral("DPH pro EU") : QStringLiteral("Částka DPH"), this), 0, 3);
  // The EU entry computes the VAT from the base: it has no band totals.
  auto* totalsCaption = new QLabel(QStringLiteral("Celkem"), this);
  totalsCaption->setVisible(!selfAssessed);
  amounts->addWidget(totalsCaption, 0, 4);
  const char* rates[] = {"Qsazba2", "Qsazba1", "QsazbaN"};
  for (int i = 0; i < 3; ++i) {
    const Band b = kBands[i];
    auto* caption =
        new QLabel(q(trimmed(v.text(i == 0 ? "qnazsazbyz" : i == 1 ? "qnazsazbys" : "qnazsazbyn"))), this);
    amounts->addWidget(caption, i + 1, 0);
    get* base = nullptr;
    if (selfAssessed) {
      // The VAT is computed from the base as it is left, also from a base
      // the currency amount filled in and the user passed through unchanged.
      auto* entry = addEntryField(baseField(b), bindField(dofa_, baseField(b)));
      // Storing a changed base computes the VAT at once and raises the flag. The `left` handler
      // below then only lowers the flag, so one edit is computed once, while leaving an unchanged
      // base finds the flag down and computes.
      connect(entry, &get::stored, this, [this, b, i] {
        baseTyped_[i] = true;
        baseLeft(b);
      });
      connect(entry, &journal::ui::EntryField::left, this, [this, b, i] {
        if (!std::exchange(baseTyped_[i], false)) baseLeft(b);
      });
      base = entry;
    } else {
      base = addField(baseField(b), bindField(dofa_, baseField(b)));
      connect(base, &get::stored, this, [this, b] { baseLeft(b); });
    }
    Binding vat;
    // The field is chosen at each read and write, not when the box is built. When
    // `entry_.reverseCharge` changes, the same box therefore works on the other VAT field after a
    // refresh, with no new binding.
    vat.read = [this, b] { return db::Value(dofa_.number(vatField(b, entry_.reverseCharge))); };
    vat.write = [this, b](const db::Value& x) { dofa_.set(vatField(b, entry_.reverseCharge), x); };
    vat.decimals = 2;
    auto* vatBox = addField(QStringLiteral("txtDph%1").arg(i), vat);
    connect(vatBox, &get::stored, this, [this, b] { vatLeft(b); });
    Binding total;
    // Band totals have no field in `dofa` here; they live in `entry_` and are lost when `prepare`
    // empties it.
    total.read = [this, i] { return db::Value(entry_.total[i]); };
    total.write = [this, i](const db::Value& x) { entry_.total[i] = x.number(); };
    total.decimals = 2;
    auto* totalBox = addField(kTotalNames[i], total);
    connect(totalBox, &get::stored, this, [this, b] { totalLeft(b); });
    const QString rateName = QStringLiteral("txtSazba%1").arg(i);
    auto* rate = new saysedy(this, rateName);
    rate->bind(bindValue(v, rates[i]));
    fields_[rateName] = rate;
    // Limits the rate box to the width of six digits.
    rate->setMaximumWidth(rate->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    amounts->addWidget(rate, i + 1, 1);
    amounts->addWidget(base, i + 1, 2);
    amounts->addWidget(vatBox, i + 1, 3);
    amounts->addWidget(totalBox, i + 1, 4);
    // A `QsazbaN` of 99 hides the whole third line. Its widgets still exist and keep their
    // bindings.
    const bool hidden = b == Band::SecondReduced && v.number("QsazbaN") == Decimal(99);
    for (QWidget* w : std::initializer_list<QWidget*>{caption, rate, base, vatBox, totalBox}) w->setVisible(!hidden);
    // Must follow the loop above, which would otherwise show the total box again.
    if (selfAssessed) totalBox->setVisible(false);
  }
  amounts->addWidget(new QLabel(q(trimmed(v.text("qnazsazby0"))), this), 4, 0);
  auto* exempt = addField("castka", bindField(dofa_, "castka"));
  connect(exempt, &get::stored, this, &a17fap::refreshAmounts);
  amounts->addWidget(exempt, 4, 2);
  amounts->addWidget(new QLabel(selfAssessed ? QStringLiteral("Celkem") : QStringLiteral("Částka celkem"), this), 5, 0,
                     1, 2);
  auto sum = [&](const char* name, Binding b, int column) {
    b.decimals = 2;
    auto* shown = new saysedy(this, QString::fromUtf8(name));
    shown->bind(std::move(b));
    fields_[QString::fromUtf8(name)] = shown;
    amounts->addWidget(shown, 5, column);
  };
  sum("txtZaklady", bindValue(v, "Qcelkemz"), 2);
  sum("txtDphCelkem", bindValue(v, "Qcelkemd"), 3);
  Binding total;
  // Added up at each read, so it follows both sums without being stored. `v` refers to the
  // session's values and not to a local copy, so the lambda stays valid after the constructor
  // returns.
  total.read = [&v] { return db::Value(v.number("Qcelkemz") + v.number("Qcelkemd")); };
  sum("txtCelkem", std::move(total), 4);
  fields_["txtCelkem"]->setVisible(!selfAssessed);
  amounts->setColumnStretch(1, 0);
  for (int c = 2; c <= 4; ++c) amounts->setColumnStretch(c, 1);
  layout->addLayout(amounts);

  auto* vatRow = new QHBoxLayout;
  vatRow->addWidget(new QLabel(QStringLiteral("Druh DPH:"), this));
  kinds_ = new VatKindList(data::firmTable(session, "dphroz2"), this);
  connect(kinds_, &obcombo::chosen, this, &a17fap::kindLeft);
  // Only a preview: while the user moves through the open list, the code field appears or
  // disappears but `entry_` is not touched. `closed` then goes back to what the entry holds. Both
  // callbacks use `codes_` and `codesCaption_`, which are created a few lines below, so neither
  // may run before the constructor gets there.
  kinds_->highlightedKind = [this](bool reverseCharge) {
    codes_->setVisible(reverseCharge);
    codesCaption_->setVisible(reverseCharge);
  };
  kinds_->closed = [this] {
    codes_->setVisible(entry_.reverseCharge);
    codesCaption_->setVisible(entry_.reverseCharge);
  };
  vatRow->addWidget(kinds_);
  codesCaption_ = new QLabel(QStringLiteral("kód PDP"), this);
  vatRow->addWidget(codesCaption_);
  codes_ = new obcombo(data::firmTable(session, "dphpdpk"), this, "cboKodPdp");
  codes_->addColumn("kod");
  codes_->addColumn("popis");
  connect(codes_, &obcombo::chosen, this, &a17fap::reverseChargeCodeLeft);
  vatRow->addWidget(codes_);
  auto* kratit = new obcheck(this, "chkKratit", QStringLiteral("Krátit"));
  kratit->bind(bindField(dofa_, "kratit"));
  vatRow->addWidget(kratit);
  b2_ = new obcheck(this, "chkKamkh", QStringLiteral(" do KH nad limit 10000.- (B2)"));
  b2_->setToolTip(QStringLiteral("Při zaškrtnutí zařadí do oddílu B2 v KH bez ohledu na limit 10000.-"));
  vatRow->addWidget(b2_);
  // The paid amounts close the VAT kind's line and the currency has a line of
  // its own. The reverse-charge code and the rate's date show in room kept for
  // them: showing them widened the open screen past the screen's edge.
  vatRow->addStretch();
  vatRow->addWidget(new QLabel(QStringLiteral("Již uhrazeno: v CZK"), this));
  for (const char* name : {"jizuhr", "menjizuhr"}) {
    Binding b = bindField(dofa_, name);
    b.decimals = 2;
    if (std::string_view(name) == "menjizuhr") vatRow->addWidget(new QLabel(QStringLiteral("v jiné měně"), this));
    vatRow->addWidget(addField(QString::fromUtf8(name), std::move(b)));
  }
  layout->addLayout(vatRow);
  auto* currencyRow = new QHBoxLayout;
  currencyRow->addWidget(new QLabel(QStringLiteral("Měna"), this));
  currency_ = received::ui::currencyList(session, dofa_, this);
  {
    // The currency is written by its leaving, which refuses one the rate table lacks.
    Binding shown = bindField(dofa_, "mena");
    shown.write = nullptr;
    // Replaces the writable binding that `currencyList` gave the list.
    currency_->bind(std::move(shown));
  }
  connect(currency_, &obcombo::chosen, this, &a17fap::currencyLeft);
  currencyRow->addWidget(currency_);
  currencyRow->addWidget(new QLabel(QStringLiteral("Kurz měny"), this));
  currencyRow->addWidget(addField("kurz", bindField(dofa_, "kurz")));
  // `textEdited` is emitted only for the user's typing, not when the program sets the text. A
  // refresh showing a looked-up rate therefore does not hide its date.
  connect(fields_["kurz"], &QLineEdit::textEdited, this, &a17fap::rateTyped);
  // The date of the rate looked up, shown until a rate is typed.
  auto* rateCaption = new QLabel(QStringLiteral("ze dne"), this);
  auto* rateDate = new saysedy(this, "Qdatum");
  rateDate->bind(bindValue(v, "Qdatum"));
  fields_["Qdatum"] = rateDate;
  rateDate_ = {rateCaption, rateDate};
  for (QWidget* w : {static_cast<QWidget*>(rateCaption), static_cast<QWidget*>(rateDate),
                     static_cast<QWidget*>(codesCaption_), static_cast<QWidget*>(codes_)}) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
  }
  currencyRow->addWidget(rateCaption);
  currencyRow->addWidget(rateDate);
  currencyRow->addWidget(new QLabel(QStringLiteral("Částka v měně"), this));
  journal::ui::EntryField* currencyAmount = addEntryField("mencastka", bindField(dofa_, "mencastka"));
  connect(currencyAmount, &get::stored, this, &a17fap::currencyAmountStored);
  connect(currencyAmount, &journal::ui::EntryField::clicked, this, &a17fap::currencyAmountClicked);
  connect(currencyAmount, &journal::ui::EntryField::left, this, &a17fap::currencyAmountLeft);
  currencyRow->addWidget(currencyAmount);
  currencyRow->addStretch();
  layout->addLayout(currencyRow);

  // The journal section: the base row, the VAT row beneath it.
  journal_ = new QWidget(this);
  auto* journal = new QGridLayout(journal_);
  journal->setContentsMargins(0, 0, 0, 0);
  // Each call takes two grid rows, the caption and the field beneath it. Row 0 thus fills 0 and 1,
  // row 2 fills 2 and 3, and the VAT line goes to row 4.
  auto journalField = [&](const char* name, const char* caption, int row, int column) {
    Binding b = bindValue(v, name);
    if (std::string_view(name) == "Qcelkemz" || std::string_view(name) == "Qcelkemd") b.decimals = 2;
    auto* label = new QLabel(QString::fromUtf8(caption), journal_);
    // The journal date is checked also when it is clicked.
    get* g = std::string_view(name) == "ZDATUM" ? addEntryField(QString::fromUtf8(name), std::move(b))
                                                : addField(QString::fromUtf8(name), std::move(b));
    journal->addWidget(label, row, column);
    journal->addWidget(g, row + 1, column);
  };
  journalField("ZDATUM", "Datum", 0, 0);
  connect(fields_["ZDATUM"], &get::stored, this, &a17fap::journalDateLeft);
  // The cast holds only because `journalField` creates "ZDATUM" through `addEntryField`; the other
  // journal fields are plain `get` objects.
  connect(static_cast<journal::ui::EntryField*>(fields_["ZDATUM"]), &journal::ui::EntryField::clicked, this,
          &a17fap::journalDateClicked);
  journal->addWidget(new QLabel(QStringLiteral("Doklad"), journal_), 0, 1);
  journalKinds_ = new obcombo(data::firmTable(session, "doklady"), journal_, "cboDoklad");
  journalKinds_->addColumn("druh");
  journalKinds_->addColumn("nazev");
  journalKinds_->bind(bindValue(v, "Qdruhdokl"));
  connect(journalKinds_, &obcombo::chosen, this, &a17fap::journalKindLeft);
  journal->addWidget(journalKinds_, 1, 1);
  journalField("Qcisdokl", "Číslo", 0, 2);
  journalField("Qucel", "Účel", 0, 3);
  journalField("Qcelkemz", "Částka", 2, 0);
  journalField("Qmd", "MD", 2, 1);
  journalField("Qdal", "DAL", 2, 2);
  // A widget of its own, so that the VAT line can be hidden while the base line stays.
  vatRow_ = new QWidget(journal_);
  auto* vatLine = new QGridLayout(vatRow_);
  vatLine->setContentsMargins(0, 0, 0, 0);
  const char* vatValues[][2] = {{"Qucel1", "Text DPH"}, {"Qcelkemd", "DPH"}, {"Qgmd", "MD DPH"}, {"Qgdal", "DAL DPH"}};
  for (int c = 0; c < 4; ++c) {
    Binding b = bindValue(v, vatValues[c][0]);
    // Column 1 is "Qcelkemd", the only amount in this line.
    if (c == 1) b.decimals = 2;
    vatLine->addWidget(new QLabel(QString::fromUtf8(vatValues[c][1]), vatRow_), 0, c);
    get* g = addField(QString::fromUtf8(vatValues[c][0]), std::move(b));
    vatLine->addWidget(g, 1, c);
  }
  journal->addWidget(vatRow_, 4, 0, 1, 4);
  // The job and the accrual account stand outside the section: the book-only entry keeps them.
  auto* beside = new QHBoxLayout;
  auto* jobCaption = new QLabel(QStringLiteral("Zakázka:"), this);
  get* job = addField("Qzakazka", bindValue(v, "Qzakazka"));
  job->setMaxLength(15);
  jobControls_ = {jobCaption, job};
  auto* accrualCaption = new QLabel(QStringLiteral("Rozlišení"), this);
  get* accrual = addField("derozlis", bindField(dofa_, "derozlis"));
  accrual->setToolTip(QStringLiteral("Účet MD, nabídne se při zaúčtování platby"));
  accrualControls_ = {accrualCaption, accrual};
  for (QWidget* w : {static_cast<QWidget*>(jobCaption), static_cast<QWidget*>(job),
                     static_cast<QWidget*>(accrualCaption), static_cast<QWidget*>(accrual)})
    beside->addWidget(w);
  beside->addStretch();
  // The account fields take the firm's account length, typed over as in the
  // journal; an empty one reads as no account.
  const QString mask = q(journal::accountMask(journal::accountLength(v)));
  for (const QString& account : {QStringLiteral("Qmd"), QStringLiteral("Qdal"), QStringLiteral("Qgmd"),
                                 QStringLiteral("Qgdal"), QStringLiteral("derozlis")}) {
    get* f = fields_[account];
    Binding b = f->binding();
    // The writer bound earlier is copied into the new one before it is replaced. The target, a
    // shared value or `derozlis`, thus stays as it was, and only the text passes through
    // `accountOfField` first.
    auto write = b.write;
    b.write = [write](const db::Value& x) { write(db::Value(journal::accountOfField(x.text()))); };
    f->bind(b);
    f->setInputMask(mask);
    // `account` is captured by copy, because the loop variable is gone by the time the signal
    // comes.
    connect(f, &get::stored, this, [this, account] { accountLeft(account); });
  }
  // These two are sums over the bands. They change through the amounts above, not by typing in the
  // journal section.
  fields_["Qcelkemz"]->setReadOnly(true);
  fields_["Qcelkemd"]->setReadOnly(true);
  layout->addWidget(journal_);
  // The choice is kept in `Qnenulo`, and the options are numbered from 1. Changing it only shows
  // or hides the journal fields here.
  auto* options = new oboptions(this, "optNenulo",
                                {QStringLiteral("zápis i do deníku"), QStringLiteral("zápis jen do faktur")});
  options->option(1)->setToolTip(QStringLiteral("Zapisuje do faktur i do deniku"));
  options->option(2)->setToolTip(QStringLiteral("Nezapisuje do deniku"));
  options->bind(bindValue(session.values(), "Qnenulo"));
  connect(options, &oboptions::chosen, this, &a17fap::showJournalSection);
  // The two options side by side: stacked they cost the entry a line.
  if (auto* box = qobject_cast<QBoxLayout*>(options->layout())) box->setDirection(QBoxLayout::LeftToRight);
  // The job and the accrual account follow the options on their line.
  beside->insertWidget(0, options);
  layout->addLayout(beside);

  auto* buttons = new QHBoxLayout;
  auto* scan = new button(this, "cmdZapsatPdf", QStringLiteral("Zapsat PDF"));
  connect(scan, &QPushButton::clicked, this, &a17fap::attachScan);
  auto* uloz = new button(this, "cmdUlozit", QStringLiteral("Uložit"));
  connect(uloz, &QPushButton::clicked, this, &a17fap::save);
  // Saving takes a right of at least 2; a user with less can open and fill the form but the button
  // stays disabled.
  uloz->setEnabled(session.right() >= 2);
  auto* storno = new button(this, "cmdStorno", QStringLiteral("Storno"));
  connect(storno, &QPushButton::clicked, this, &a17fap::cancel);
  auto* konec = new button(this, "cmdKonec", QStringLiteral("Konec"));
  konec->setToolTip(QStringLiteral("Návrat na předchozí formulář včetně zápisu"));
  connect(konec, &QPushButton::clicked, this, &a17fap::end);
  auto* denik = new button(this, "cmdDenik", QStringLiteral("Deník"));
  denik->setToolTip(QStringLiteral("Umožní prohlédnout deník"));
  auto* account = new button(this, "cmdPridatUcet", QStringLiteral("Přidat účet"));
  account->setToolTip(QStringLiteral("Přidat účet do rozvrhu"));
  // Both buttons open a screen by name. A screen that `links_` does not have leaves its button
  // disabled with an explaining tooltip.
  for (const auto& [b, linked] : {std::pair{denik, screen::kJournal}, std::pair{account, screen::kCodeLists}}) {
    if (!links_.has(linked)) {
      b->setEnabled(false);
      b->setToolTip(kNotReady);
    }
    // The slot runs long after the loop, so it takes its own copy of the name.
    const QString name = linked;
    connect(b, &QPushButton::clicked, this, [this, name] {
      openKeepingPosting(links_, name, this->session(), this->host());
      // The opened screen may have changed data shown here, and `openKeepingPosting` has just put
      // the posting values back, so the widgets are read again.
      refreshForm();
    });
  }
  for (QPushButton* b : {static_cast<QPushButton*>(scan), static_cast<QPushButton*>(denik),
                         static_cast<QPushButton*>(account), static_cast<QPushButton*>(uloz),
                         static_cast<QPushButton*>(storno), static_cast<QPushButton*>(konec)}) {
    buttons->addWidget(b);
    buttons_.push_back(b);
  }
  buttons->addStretch();
  layout->addLayout(buttons);

  // Tab goes through the screen's parts as the user fills them in.
  auto f = [this](const char* name) -> QWidget* { return field(QString::fromUtf8(name)); };
  auto b = [this](const char* name) -> QWidget* { return buttonNamed(QString::fromUtf8(name)); };
  // The names must match the ones given at creation. The bases were registered under whatever
  // `baseField` returned, so "castka23", "castka5" and "castkan" have to agree with it. "txtVars"
  // is found through the separate test in `field`.
  fixTabOrder({f("porci"),       b("cmdDodavatel"), f("predmet"),     f("doduc"),      f("txtVars"),
               f("evidcislo"),   f("ss"),           f("kons"),        f("kstatu"),     f("dic"),        f("bic"),
               f("poznamka"),    centres_,          f("datum"),       f("datkh"),      f("datvy"),
               f("datspl"),      f("castka23"),     f("txtDph0"),     f("txtCelkem23"), f("castka5"),
               f("txtDph1"),     f("txtCelkem5"),   f("castkan"),     f("txtDph2"),    f("txtCelkemN"),
               f("castka"),      kinds_,            codes_,           kratit,          b2_,
               currency_,        f("kurz"),         f("mencastka"),   f("jizuhr"),     f("menjizuhr"),
               options->option(1), options->option(2), f("ZDATUM"),  journalKinds_,   f("Qcisdokl"),
               f("Qucel"),       f("Qcelkemz"),     f("Qmd"),         f("Qdal"),       f("Qucel1"),
               f("Qcelkemd"),    f("Qgmd"),         f("Qgdal"),       f("Qzakazka"),   f("derozlis"),
               b("cmdZapsatPdf"), b("cmdDenik"),    b("cmdPridatUcet"), b("cmdUlozit"), b("cmdStorno"),
               b("cmdKonec")});
}

// Registers the widget under its name, and a second one with the same name would take its place in
// `fields_`. This is why the sums under the bands carry names other than "Qcelkemz" and
// "Qcelkemd", which the journal section uses.
get* a17fap::addField(const QString& name, Binding b) {
  auto* g = new get(this, name);
  g->bind(std::move(b));
  fields_[name] = g;
  return g;
}

// Works like `addField` but returns the concrete type, so the caller can connect `left` and
// `clicked` without a cast.
journal::ui::EntryField* a17fap::addEntryField(const QString& name, Binding b) {
  auto* g = new journal::ui::EntryField(this, name);
  g->bind(std::move(b));
  fields_[name] = g;
  return g;
}

VatKindList::VatKindList(db::Table& kinds, QWidget* parent) : obcombo(kinds, parent, QStringLiteral("cboDruhDph")) {
  // "dphroz1" must stay the first column: the highlight handler reads column 0 and compares it
  // with the reverse-charge kind.
  addColumn("dphroz1");
  addColumn("dpopis");
  addColumn("radek");
  // The popup's own line view (the columns side by side) tells which line is
  // highlighted, by the mouse or the arrow keys.
  connect(view()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& line) {
    // The current line also changes while the popup is closed, for instance when the list is
    // refilled, and then there is nothing to preview. An invalid index means that no line is
    // current.
    if (!highlightedKind || !view()->isVisible() || !line.isValid()) return;
    highlightedKind(model()->index(line.row(), 0).data().toString().trimmed().toStdString() == kReverseChargeKind);
  });
}

// Runs whether the popup closes with a choice or without one, which lets the owner undo the
// preview in both cases.
void VatKindList::hidePopup() {
  obcombo::hidePopup();
  if (closed) closed();
}

obcombo* currencyList(Session& s, db::Table& dofa, QWidget* parent) {
  // The rates are the installation's, open with the firm.
  auto* list = new obcombo(s.data().get("kurz"), parent, QStringLiteral("cboMena"));
  list->addColumn("mena");
  list->addColumn("kurz");
  list->setTypedText(true);
  // Binds for reading and writing. A caller that must check the currency before it is stored has
  // to bind the list again, as the entry form does.
  list->bind(bindField(dofa, "mena"));
  return list;
}

// Gives null for an unknown name, so callers test the result before they use it.
get* a17fap::field(const QString& name) const {
  auto it = fields_.find(name);
  if (it != fields_.end()) return it->second;
  return name == QStringLiteral("txtVars") ? symbol_ : nullptr;
}

QPushButton* a17fap::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

void a17fap::init() {
  const SharedValues& v = session().values();
  setWindowTitle(QString::fromUtf8(invoiceKind(v) ? "Evidence přijatých faktur" : "Evidence přijatých hot.dokladů") +
                 QString(10, QLatin1Char(' ')) + q(text::left(v.text("qfirma"), 30)));
  // The number must be taken before the user can change it. One that does not convert to an
  // integer is remembered as 0.
  proposed_ = dofa_.number("porci").toInt64().value_or(0);
  prepare();
}

// Brings the form to its starting state for the row `dofa` stands on. The order matters: `entry_`
// is emptied first, then reverse charge is read from the stored VAT kind, and only then are the
// widgets refreshed, because the VAT boxes choose their field by that flag.
void a17fap::prepare() {
  SharedValues& v = session().values();
  entry_ = EntryState{};
  entry_.reverseCharge = trimmed(dofa_.text("dphrozli")) == kReverseChargeKind;
  startPostingOption(v);
  // The VAT credit account starts equal to the base credit account; `creditLeft` or the user may
  // change it later.
  v.set("QDPHDAL", v.get("Qdal"));
  v.set("Qgdal", v.get("Qdal"));
  codes_->setCurrentIndex(-1);
  codes_->setVisible(entry_.reverseCharge);
  codesCaption_->setVisible(entry_.reverseCharge);
  b2_->setChecked(false);
  // At the end of the table there is no row to write to.
  if (!dofa_.eof()) dofa_.set("kratit", false);
  showDocument();
}

void a17fap::showDocument() {
  SharedValues& v = session().values();
  // The document's VAT date is proposed for the journal, but an empty one leaves the journal date
  // as it was. The subject likewise fills `Qucel` only when that is blank, so a purpose already
  // given survives.
  if (!dofa_.date("datum").isEmpty()) v.set("ZDATUM", dofa_.date("datum"));
  if (trimmed(v.text("Qucel")).empty()) v.set("Qucel", dofa_.text("predmet"));
  v.set("Qvazkli", std::string());
  symbol_->clear();
  // Comes before the refresh, so that the widgets read the amounts already worked out.
  selfAssessedAmounts(v, dofa_, entry_);
  refreshForm();
  const int qmain = data::customerNumber(session());
  // These fields depend on the firm's customer number: "bic" shows in the self-assessed entry or
  // for 368, "poznamka" only for 199.
  showWithCaption(fields_["bic"], selfAssessed_ || qmain == 368);
  showWithCaption(fields_["poznamka"], qmain == 199);
  // A cash document offers the supplier's account and symbols only when the
  // firm chooses suppliers for cash documents. The tax number and the
  // document's own evidence number stay: the control statement needs them.
  const bool supplier = invoiceDocument(dofa_, v.text("Qdruhdokl")) || v.logical("Qvybdh");
  showWithCaption(fields_["doduc"], supplier);
  symbol_->setVisible(supplier);
  showWithCaption(fields_["kons"], supplier);
  showRateDate(false);
  narrowVatKinds();
  showJournalSection();
  // Comes last, after the parts of the form have been shown or hidden.
  if (get* f = fields_["porci"]) f->setFocus();
}

// `journalSection` makes the whole decision from the shared values, the row and `entry_`; this
// method only applies it. Handlers that change the amounts, the VAT kind or the posting option
// must call it again, or the section would show the earlier state.
void a17fap::showJournalSection() {
  const JournalSection shown = journalSection(session().values(), dofa_, entry_);
  journal_->setVisible(shown.shown);
  vatRow_->setVisible(shown.vatRow);
  for (QWidget* w : jobControls_) w->setVisible(shown.job);
  for (QWidget* w : accrualControls_) w->setVisible(shown.accrual);
}

void a17fap::showRateDate(bool shown) {
  for (QWidget* w : rateDate_) w->setVisible(shown);
}

// A rate typed by hand no longer belongs to the date of the looked-up one, so the date goes as
// soon as typing starts.
void a17fap::rateTyped() { showRateDate(false); }

void a17fap::centreLeft() {
  Session& s = session();
  // The qualified name is needed: inside the class, plain `centreLeft` would find this method and
  // not the rule. The same holds for the other handlers that share a name with their rule.
  received::centreLeft(s.values(), dofa_, centres_->value().toStdString());
  s.data().select("dofa");
  // The cursor goes on to the VAT date, except for customer 316, whose focus is left alone.
  if (data::customerNumber(s) != 316)
    if (get* f = fields_["datum"]) f->setFocus();
}

void a17fap::journalKindLeft() {
  Session& s = session();
  // The rule gets the document kinds, the blocks and the journal besides `dofa`, so `dofa` is
  // selected again before the form is refreshed.
  received::journalKindLeft(s, dofa_, data::firmTable(s, "doklady"), data::firmTable(s, "bloky"),
                            data::firmTable(s, "denik"), entry_, journalKinds_->value().toStdString());
  s.data().select("dofa");
  refreshForm();
}

// Shared by leaving and by clicking the journal date. The date returned by the check replaces the
// typed one, and `dofa` is reselected only when a check was made.
void a17fap::checkJournalDate() {
  Session& s = session();
  SharedValues& v = s.values();
  if (journal::dateCheckNeeded(v, v.date("ZDATUM"))) {
    journal::ui::ValidationScreens dialogs(s, host());
    v.set("ZDATUM", journal::checkPostingDate(s, v.date("ZDATUM"), dialogs));
    s.data().select("dofa");
  }
}

void a17fap::journalDateLeft() {
  checkJournalDate();
  refreshForm();
  journalKinds_->setFocus();
}

void a17fap::journalDateClicked() {
  // A date being typed is checked when it is left.
  if (fields_["ZDATUM"]->isModified()) return;
  checkJournalDate();
  fields_["ZDATUM"]->refreshFromSource();
}

// Leaving and clicking the due date both jump to the total of the first band, but with different
// exceptions: customer 199 stays out of the jump on leaving, customer 433 on clicking. The two
// cannot be merged without changing one of them.
void a17fap::dueDateLeft() {
  if (data::customerNumber(session()) != 199) fields_["txtCelkem23"]->setFocus();
}

void a17fap::dueDateClicked() {
  if (data::customerNumber(session()) != 433) fields_["txtCelkem23"]->setFocus();
}

// Names the logical field of `dphroz2` that admits a VAT kind to the list: "ep" for the
// self-assessed entry and for any document in block "U", otherwise "tp".
const char* a17fap::vatKindFlag() const {
  return selfAssessed_ || trimmed(dofa_.text("blok")) == "U" ? "ep" : "tp";
}

// The document's kind is passed along so that it is selected again after the list is refilled.
void a17fap::narrowVatKinds() { kinds_->narrow(vatKindFlag(), q(trimmed(dofa_.text("dphrozli")))); }

void a17fap::restoreVatKinds() { kinds_->restore(); }

void VatKindList::narrow(const char* flag, const QString& current) {
  db::Table& dphroz2 = table();
  // The table's own filter is saved only by the first call. Narrowing by "tp" and then by "ep"
  // still keeps the filter from before "tp"; saving each time would make `restore` bring back
  // "tp".
  if (!narrowed_) ownFilter_ = dphroz2.filter();
  narrowed_ = true;
  const int f = dphroz2.field(flag);
  // The field's index is looked up once and copied into the predicate, which runs for the rows
  // long after this method has ended.
  dphroz2.setFilter([f](const db::Row& r) { return r.logical(f); });
  refreshFromSource();
  setValue(current);
}

// Does nothing unless the list is narrowed, so a repeated call cannot overwrite a filter set
// since. Until it runs, other users of `dphroz2` see only the narrowed kinds.
void VatKindList::restore() {
  if (!narrowed_) return;
  table().setFilter(ownFilter_);
  narrowed_ = false;
}

void a17fap::vatIdLeft() {
  Session& s = session();
  // "dofa1" is a separate view used for looking through the stored documents, so the row being
  // entered in `dofa` is not left. If it is not open, the method ends without a check.
  db::Table* view = s.data().find("dofa1");
  if (!view) return;
  const std::optional<std::string> question = received::vatIdLeft(s, dofa_, *view, symbol_->text().toStdString());
  refreshForm();
  // Any answer but "A" sends the user back to the document number. The typed value is not taken
  // back here.
  if (question && anone(s, *question) != "A")
    if (get* f = fields_["porci"]) f->setFocus();
}

// Unlike `showDocument`, this overwrites `Qucel` even when it is already filled. With `Qzakazky`
// on, the subject is also searched for a job, and the outcome decides where the cursor goes.
void a17fap::subjectLeft() {
  Session& s = session();
  s.values().set("Qucel", dofa_.text("predmet"));
  if (s.values().logical("Qzakazky")) {
    const journal::JobFromText job =
        journal::takeJobFromText(s, data::firmTable(s, "denik"), dofa_.text("predmet"), journal::EntryForm::Journal);
    s.data().select("dofa");
    jobTaken(job.outcome);
  }
  refreshForm();
}

// An unknown job moves the cursor to "kons", a closed one to "Qcisdokl"; other outcomes leave it
// where it is.
void a17fap::jobTaken(journal::JobFromText::Outcome outcome) {
  if (outcome == journal::JobFromText::Outcome::Unknown)
    if (get* f = fields_["kons"]) f->setFocus();
  if (outcome == journal::JobFromText::Outcome::Closed)
    if (get* f = fields_["Qcisdokl"]) f->setFocus();
}

void a17fap::documentNumberLeft() {
  // The EU entry's due date is the date received, whatever the partner's days.
  numberLeft(session().values(), dofa_, selfAssessed_ ? EntryState{} : entry_);
  // With `QVYBDO` off, the self-assessed entry skips straight to the supplier's account.
  if (selfAssessed_ && !session().values().logical("QVYBDO"))
    if (get* f = fields_["doduc"]) f->setFocus();
}

void a17fap::receivedDateLeft() {
  // The self-assessed entry passes an empty state, as `documentNumberLeft` does, so that nothing
  // remembered about the partner affects the due date.
  receivedLeft(session().values(), dofa_, selfAssessed_ ? EntryState{} : entry_);
  refreshForm();
}

void a17fap::vatDateLeft() {
  Session& s = session();
  // The check may replace the date, so it runs before the rule that works from it.
  checkVatDate(s, host(), dofa_);
  received::vatDateLeft(s.values(), dofa_);
  refreshForm();
}

// The order matters: the amounts are worked out first, then shown, and the journal section is
// decided last from the finished values.
void a17fap::refreshAmounts() {
  selfAssessedAmounts(session().values(), dofa_, entry_);
  refreshForm();
  showJournalSection();
}

// Compares addresses, so only the form's own `dofa` can count as changed; for another table the
// answer is false whatever its state.
bool a17fap::ischanged(const db::Table& t) const { return &t == &dofa_ && dofa_.rowChanged(); }

void a17fap::pickPartner() {
  Session& s = session();
  db::Table& adresys = data::firmTable(s, "adresys");
  s.data().select("adresys");
  partners::ui::open_crm1(s, host(), db::Value(true));
  s.data().select("dofa");
  // The partner list hands its choice over in `Qodb`. With 0, or a value that does not convert to
  // an integer, the document's partner data stay untouched.
  const long long partner = s.values().number("Qodb").toInt64().value_or(0);
  if (partner != 0) {
    // The search needs the table sorted by "dodavatel". The previous order is put back whether the
    // partner was found or not, because `adresys` is shared.
    const std::string order = adresys.order();
    adresys.setOrder("dodavatel");
    if (adresys.seek(db::Value(Decimal(partner)), true)) {
      if (selfAssessed_)
        euPartnerPicked(s, dofa_, adresys, entry_);
      else
        partnerPicked(s, dofa_, adresys, entry_);
    }
    adresys.setOrder(order);
  }
  refreshForm();
  if (get* f = fields_["doduc"]) f->setFocus();
}

void a17fap::symbolLeft() {
  checkSymbol([this](db::Table& view, const std::string& typed) {
    return received::symbolLeft(session(), dofa_, view, typed);
  });
}

// The common path for checking the symbol, with the rule itself passed in as `check`. The rule
// returns a question when the user has to decide, and an answer other than "A" returns the cursor
// to the document number.
void a17fap::checkSymbol(const std::function<std::optional<std::string>(db::Table&, const std::string&)>& check) {
  Session& s = session();
  db::Table* view = s.data().find("dofa1");
  const std::string typed = symbol_->text().toStdString();
  std::optional<std::string> question;
  if (view) {
    question = check(*view, typed);
  } else {
    // Without the second view nothing can be compared, so the symbol is just stored. Trailing
    // blanks go and letters become capitals, so "ab12 " is written as "AB12" to both fields.
    dofa_.set("vars", db::Value(text::upper(std::string(text::trimRight(typed)))));
    dofa_.set("evidcislo", db::Value(text::upper(std::string(text::trimRight(typed)))));
  }
  refreshForm();
  if (question && anone(s, *question) != "A")
    if (get* f = fields_["porci"]) f->setFocus();
}

void a17fap::totalLeft(Band b) {
  // The total was put into `entry_` by the box's binding, so it is read from there and not from
  // the widget.
  received::totalLeft(session(), dofa_, entry_, b, entry_.total[static_cast<int>(b)]);
  refreshForm();
  showJournalSection();
}

void a17fap::baseLeft(Band b) {
  received::baseLeft(session(), dofa_, entry_, b);
  refreshForm();
  showJournalSection();
}

// A VAT amount typed by hand changes the sums, so this goes through `refreshAmounts` and not
// through a plain refresh.
void a17fap::vatLeft(Band b) {
  received::vatLeft(dofa_, entry_, b);
  refreshAmounts();
}

void a17fap::kindLeft() {
  // Must come first: it is given `entry_`, and the visibility of the code list and the field
  // behind each VAT box are then taken from `entry_.reverseCharge`.
  vatKindLeft(session().values(), dofa_, entry_, trimmed(kinds_->value().toStdString()));
  codes_->setVisible(entry_.reverseCharge);
  codesCaption_->setVisible(entry_.reverseCharge);
  refreshForm();
  showJournalSection();
}

void a17fap::reverseChargeCodeLeft() {
  // A code makes sense only with the reverse charge. Otherwise the user gets a message, the choice
  // is cleared and `dphroz3` is not written.
  if (!entry_.reverseCharge) {
    zprava(session(), kNoReverseChargeChosen, true);
    codes_->setCurrentIndex(-1);
    return;
  }
  dofa_.set("dphroz3", trimmed(codes_->value().toStdString()));
}

void a17fap::currencyLeft() {
  const CurrencyOutcome r = received::currencyLeft(session(), dofa_, currency_->value().toStdString());
  if (!currencyTaken(r)) return;
  // Reached only when the currency was accepted. The date shows just for a rate that the lookup
  // found with one.
  showRateDate(r.dated);
}

// Returns whether the currency was accepted, so the caller can stop on a refusal.
bool a17fap::currencyTaken(const CurrencyOutcome& r) {
  if (!r.refused.empty()) {
    // The list shows the currency the document keeps, and the user stays in it.
    currency_->refreshFromSource();
    refuseTyped(session(), currency_->lineEdit(), r.refused);
    return false;
  }
  refreshForm();
  return true;
}

// Returns false only when nothing was attempted. When the rule gives an amount in crowns, it is
// entered as the total of the basic band, just as if the user had typed it there: a result of 2500
// goes through `totalLeft` as 2500. Without a result the form is still refreshed and the method
// returns true.
bool a17fap::convertCurrencyAmount(bool typed) {
  // Only a typed amount converts when it is 0: clicking or passing through an
  // empty "Částka v měně" must not wipe the crowns of a CZK document.
  if (!typed && dofa_.number("mencastka").isZero()) return false;
  Session& s = session();
  if (std::optional<Decimal> czk = received::currencyAmountLeft(s, dofa_))
    received::totalLeft(s, dofa_, entry_, Band::Basic, *czk);
  refreshAmounts();
  return true;
}

void a17fap::currencyAmountStored() {
  currencyAmountTyped_ = true;
  convertCurrencyAmount(true);
}

void a17fap::currencyAmountClicked() {
  // An amount being typed is converted when it is stored.
  if (!fields_["mencastka"]->isModified()) convertCurrencyAmount(false);
}

void a17fap::currencyAmountLeft() {
  // Reads and lowers the flag in one step. A typed amount was already converted on storing and is
  // not converted again; an untouched nonzero one is converted now; an untouched zero ends the
  // method and leaves the focus alone.
  const bool typed = std::exchange(currencyAmountTyped_, false);
  if (!typed && !convertCurrencyAmount(false)) return;
  const int qmain = data::customerNumber(session());
  // Customers 91 and 166 go on to the basic band's total, the others to the exempt amount.
  fields_[qmain == 91 || qmain == 166 ? "txtCelkem23" : "castka"]->setFocus();
}

void a17fap::attachScan() {
  assignDocumentScan(session(), dofa_);
  refreshForm();
}

// Supplies the user's side of the assignment as callbacks, while `assignScan` decides which of
// them to call and when. It stands outside the class, so a screen needs only a session and the
// `dofa` table to use it.
ScanResult assignDocumentScan(Session& s, db::Table& dofa) {
  ScanSteps steps;
  steps.chooseFile = [&s]() -> std::optional<std::filesystem::path> {
    // The dialog is given the PDFJPG folder under the firm's folder. Cancelling gives an empty
    // result and not an empty path.
    const std::optional<std::string> f =
        s.dialogs().openFile(kScanFileDialog, {{"PDF", "PDF"}, {"JPG", "JPG"}},
                             (s.firmFolder() / "PDFJPG").string());
    if (!f) return std::nullopt;
    return std::filesystem::path(*f);
  };
  steps.show = [&s](const std::filesystem::path& p, bool stored) {
    // A path read from the table and a file the user has just picked are opened under different
    // origins, so `stored` must tell truly where the path came from.
    const obr::screens::ShellOpenResult r = obr::screens::shellOpen(
        p, stored ? shell::Origin::TableData : shell::Origin::UserChoice, scanOpenRules(s.firmFolder()));
    if (!r.opened && !r.error.empty()) zprava(s, r.error, true);
  };
  steps.ask = [&s](const std::string& question) { return anone(s, question) == "A"; };
  steps.tell = [&s](const std::string& m) { zprava(s, m, true); };
  return assignScan(dofa, s.firmFolder(), steps);
}

// Common to the five account fields, told apart by name. "derozlis" lives in the `dofa` row, the
// other four in the shared values, so reading and writing both branch on it.
void a17fap::accountLeft(const QString& value) {
  Session& s = session();
  SharedValues& v = s.values();
  const std::string name = value.toStdString();
  const bool accrual = name == "derozlis";
  db::Table& rozvrh = data::firmTable(s, "rozvrh");
  std::string account = trimmed(accrual ? dofa_.text("derozlis") : v.text(name));
  // Only an account of the chart can be left; the account dialog repeats until one is given.
  if (!journal::accountInChart(rozvrh, account)) {
    journal::ui::ValidationScreens dialogs(s, host());
    account = journal::checkAccount(s, account, dialogs).account;
  }
  s.data().select("dofa");
  if (accrual)
    dofa_.set("derozlis", account);
  else
    v.set(name, account);
  if (selfAssessed_) {
    // A name not listed falls through to `VatCredit`. "derozlis" would end there too, which is why
    // the call below leaves it out.
    const PostingAccount which = name == "Qmd"    ? PostingAccount::BaseDebit
                                 : name == "Qdal" ? PostingAccount::BaseCredit
                                 : name == "Qgmd" ? PostingAccount::VatDebit
                                                  : PostingAccount::VatCredit;
    if (!accrual) takeReportingCode(s, rozvrh, which, account);
  }
  if (name == "Qdal") {
    // The VAT credit is derived before the pair is checked. A refused pair sends the cursor to the
    // debit account, but both accounts stay as entered.
    creditLeft(account);
    if (!journal::checkPair(s, trimmed(v.text("Qmd")), account))
      if (get* f = fields_["Qmd"]) f->setFocus();
  } else if (name == "Qgdal") {
    if (!journal::checkPair(s, trimmed(v.text("Qgmd")), account))
      if (get* f = fields_["Qgmd"]) f->setFocus();
  }
  refreshForm();
}

// Keeps the VAT credit in step with the base credit. In the domestic entry, 321001 left in "Qdal"
// also goes to "Qgdal", unless reverse charge is on, when the fixed `kReverseChargeCredit` is
// used.
void a17fap::creditLeft(const std::string& account) {
  // The self-assessed VAT keeps its own credit: the output VAT.
  if (!selfAssessed_) session().values().set("Qgdal", entry_.reverseCharge ? kReverseChargeCredit : account);
}

int open_a17fap(Session& s, ScreenHost& host) {
  // The next document is numbered over what the calling list shows.
  a17fap form(s, host, data::firmTable(s, "dofa").filter(), programRegisterLinks());
  return host.open(form);
}

}  // namespace obr::invoices::received::ui
