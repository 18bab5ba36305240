/*
 * Edits one stored invoice in place: the controls are bound to the current row of dofa or to the
 * session's shared values, and the handlers bring dependent fields into line when a field is left.
 * init() checks the block and loads the shared values from the row, save() stores the row and
 * cancel() reverts it. Some fields live only in shared values while the screen is open, so the two
 * must be kept in step. The list of VAT kinds is narrowed meanwhile and has to be restored on
 * leaving. Work that opens other tables or screens ends by selecting dofa again.
 */
#include "invoices/received/screens/foreign_correction.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/open.h"
#include "invoices/received/foreign_invoice.h"
#include "invoices/received/invoice_entry.h"
#include "invoices/received/screens/invoice_register.h"
#include "journal/entry_rules.h"
#include "journal/screens/document_views.h"
#include "journal/screens/entry_forms.h"
#include "partners/screens/partner_list.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/rates.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::invoices::received::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {
// The length is passed along because a string_view need not end in a zero byte.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
}  // namespace

au2fapz::au2fapz(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : formular(session, host, "au2fapz", parent), dofa_(data::firmTable(session, "dofa")), links_(std::move(links)) {
  SharedValues& v = session.values();
  // Fields are bound to these two values or handlers read them as numbers, so a missing or
  // non-numeric one becomes 0. A number already there is kept until init() loads the invoice's
  // own.
  if (!v.exists("porcjcd") || !v.get("porcjcd").isNumber()) v.set("porcjcd", Decimal(0));
  if (!v.exists("Qcelkemz") || !v.get("Qcelkemz").isNumber()) v.set("Qcelkemz", Decimal(0));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Oprava dokladu"), this));
  // Must exist before the first add(), which puts its row into this layout.
  form_ = new QFormLayout;
  add("porci", "Poř.číslo dokladu", bindField(dofa_, "porci"));
  // Connected only after add(): looking up a name not yet in the map would insert a null pointer.
  connect(fields_["porci"], &get::stored, this, &au2fapz::numberLeft);
  auto* block = add("Qblok", "Blok", bindValue(v, "Qblok"));
  block->setReadOnly(true);
  Binding link = bindValue(v, "porcjcd");
  link.decimals = 0;
  add("porcjcd", "Poř.číslo k VDD/JSD", std::move(link));
  centres_ = new obcombo(data::firmTable(session, "stredi"), this, "strediska1");
  centres_->addColumn("stredisko");
  centres_->addColumn("nazev");
  centres_->bind(bindValue(v, "Qstre"));
  connect(centres_, &obcombo::chosen, this, &au2fapz::centreLeft);
  form_->addRow(QStringLiteral("Středisko"), centres_);
  auto* partner = new button(this, QStringLiteral("cmdDodavatel"), QStringLiteral("Dodavatel"));
  buttons_.push_back(partner);
  connect(partner, &QPushButton::clicked, this, &au2fapz::pickPartner);
  form_->addRow(QString(), partner);
  add("predmet", "Předmět", bindField(dofa_, "predmet"));
  connect(fields_["predmet"], &get::stored, this, &au2fapz::subjectLeft);
  add("doduc", "Číslo účtu dodavatele", bindField(dofa_, "doduc"));
  // The symbol tells when it is clicked into: the first duplicate check.
  auto* symbol = new journal::ui::EntryField(this, QStringLiteral("vars"));
  // add() creates a plain input without the click signal needed here, so this one is bound, listed
  // in fields_ and placed in the form by hand.
  symbol->bind(bindField(dofa_, "vars"));
  fields_[QStringLiteral("vars")] = symbol;
  form_->addRow(QStringLiteral("Variabilní symbol"), symbol);
  connect(symbol, &journal::ui::EntryField::clicked, this, &au2fapz::symbolClicked);
  connect(symbol, &get::stored, this, &au2fapz::symbolLeft);
  add("kons", "Konstantní symbol", bindField(dofa_, "kons"))->setMaxLength(4);
  add("bic", "SWIFT", bindField(dofa_, "bic"));
  add("datum", "Datum  DPH", bindField(dofa_, "datum"));
  connect(fields_["datum"], &get::stored, this, &au2fapz::vatDateLeft);
  add("datvy", "Datum přijetí", bindField(dofa_, "datvy"));
  add("datspl", "Datum splatnosti", bindField(dofa_, "datspl"));
  add("datzapl", "Datum zaplacení", bindField(dofa_, "datzapl"));
  // The qualified name is needed: inside the class, plain currencyList would find the member
  // function of the same name.
  currency_ = received::ui::currencyList(session, dofa_, this);
  connect(currency_, &obcombo::chosen, this, &au2fapz::currencyLeft);
  form_->addRow(QStringLiteral("Označení měny"), currency_);
  Binding rate = bindField(dofa_, "kurz");
  rate.decimals = 5;
  add("kurz", "Kurz měny", std::move(rate));
  Binding amount = bindField(dofa_, "mencastka");
  amount.decimals = 2;
  add("mencastka", "Částka v měně", std::move(amount));
  connect(fields_["mencastka"], &get::stored, this, &au2fapz::currencyAmountLeft);
  // "Celkem Kč" shows the invoice's crowns; what is typed there gives way to the converted amount.
  Binding total;
  // Worked out from the row at each read and kept nowhere else, so a refresh is enough to show
  // changed bases.
  total.read = [this] { return db::Value(correctionTotal(dofa_)); };
  total.write = [](const db::Value&) {};
  total.decimals = 2;
  add("txtCelkemKc", "Celkem Kč", std::move(total));
  connect(fields_["txtCelkemKc"], &get::stored, this, &au2fapz::totalLeft);
  for (const auto& [name, caption] : {std::pair{"menjizuhr", "Již uhrazeno v měně"}, std::pair{"jizuhr", "Již uhrazeno"}}) {
    Binding b = bindField(dofa_, name);
    b.decimals = 2;
    add(name, caption, std::move(b));
  }
  kinds_ = new VatKindList(data::firmTable(session, "dphroz2"), this);
  connect(kinds_, &obcombo::chosen, this, &au2fapz::kindLeft);
  form_->addRow(QStringLiteral("Druh DPH:"), kinds_);
  auto* pu = new obcheck(this, "chkPu", QStringLiteral("Příkaz k úhradě"));
  pu->bind(bindField(dofa_, "pu"));
  form_->addRow(QString(), pu);
  add("Qzakazka", "Zakázka:", bindValue(v, "Qzakazka"))->setMaxLength(15);
  add("poznamka", "Poznámka", bindField(dofa_, "poznamka"));
  layout->addLayout(form_);

  auto* row = new QHBoxLayout;
  // For use inside the constructor only, since it holds the local row by reference.
  auto addButton = [&](const char* name, const char* caption) {
    auto* b = new button(this, QString::fromUtf8(name), QString::fromUtf8(caption));
    row->addWidget(b);
    buttons_.push_back(b);
    return b;
  };
  connect(addButton("cmdOpravitDenik", "Opravit zápis v deníku"), &QPushButton::clicked, this, &au2fapz::journalRows);
  for (const auto& [name, caption, screen] :
       {std::tuple{"cmdDenik", "Deník", screen::kJournal}, std::tuple{"cmdPridatUcet", "Přidat účet", screen::kCodeLists}}) {
    auto* b = addButton(name, caption);
    // The handler captures this copy, which owns its text and outlives the loop; structured
    // bindings themselves cannot be captured before C++20.
    const QString linked = screen;
    // A screen that is not linked keeps its button visible but disabled, with a tooltip as the
    // reason.
    if (!links_.has(linked)) {
      b->setEnabled(false);
      b->setToolTip(kNotReady);
    }
    connect(b, &QPushButton::clicked, this, [this, linked] {
      openKeepingPosting(links_, linked, this->session(), this->host());
      refreshForm();
    });
  }
  auto* uloz = addButton("cmdUlozit", "Uložit");
  connect(uloz, &QPushButton::clicked, this, &au2fapz::save);
  // Below right 2 the fields can still be filled in, but this button does not store them.
  uloz->setEnabled(session.right() >= 2);
  connect(addButton("cmdStorno", "Storno"), &QPushButton::clicked, this, &au2fapz::cancel);
  auto* back = addButton("cmdNavrat", "Návrat");
  back->setToolTip(QStringLiteral("Návrat na předchozí formulář"));
  // Going back discards the changes exactly as "Storno" does.
  connect(back, &QPushButton::clicked, this, &au2fapz::cancel);
  row->addStretch();
  layout->addLayout(row);
}

// Covers a closing that passes through neither save() nor cancel(). After those two it is a
// repeated call, so restore() has to bear being called twice. The list is a child widget and is
// deleted only after this body, so the pointer is still valid here.
au2fapz::~au2fapz() { kinds_->restore(); }

// The name is both the object name and the key in fields_, so it must be unique: a second control
// of the same name would replace the first in the map while both stayed on the form. The control
// is returned for further settings such as a maximum length.
get* au2fapz::add(const char* name, const char* caption, Binding b) {
  auto* g = new get(this, QString::fromUtf8(name));
  g->bind(std::move(b));
  fields_[QString::fromUtf8(name)] = g;
  form_->addRow(QString::fromUtf8(caption), g);
  return g;
}

// Uses find() so that asking for an unknown name returns null and adds nothing to the map.
get* au2fapz::field(const QString& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

QPushButton* au2fapz::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// The block and the row are checked before anything is written, so a refused screen leaves the
// invoice's fields as they were. After that the order matters: the VAT kind is settled first, then
// the shared values are filled from the row, and the form is refreshed last to show both.
void au2fapz::init() {
  Session& s = session();
  SharedValues& v = s.values();
  const bool invoice = invoiceKindChosen(v);
  setWindowTitle(QString::fromUtf8(invoice ? "Evidence přijatých faktur zahraničních - "
                                           : "Evidence přijatých hot.dokladů - ") +
                 q(trimmed(v.text("qfirma"))));
  if (trimmed(v.text("Qblok")) != "2" || dofa_.eof()) {
    zprava(s, kNoForeignBlock, true);
    setAskOnRelease(false);
    release(QDialog::Rejected);
    return;
  }
  // The kinds of third countries; the invoice takes the kind the list stands on (stored only by "Uložit").
  kinds_->narrow("zp", q(trimmed(dofa_.text("dphrozli"))));
  // Only an invoice without a kind gets the first one offered; a stored kind was already passed to
  // narrow().
  if (trimmed(dofa_.text("dphrozli")).empty() && kinds_->count() > 0) kinds_->setCurrentIndex(0);
  dofa_.set("dphrozli", db::Value(trimmed(kinds_->value().toStdString())));
  // The number becomes plain text without decimals, so 125.00 gives "125"; one that does not fit a
  // 64-bit integer gives "0".
  v.set("Qcisdokl", std::to_string(dofa_.number("porci").round(0).toInt64().value_or(0)));
  takeForeignBaseAccounts(s);
  v.set("ZDATUM", dofa_.date("datum"));
  // Later steps rely on these values matching the row: totalLeft() takes Qcelkemz as the invoice's
  // total, and save() stores porcjcd as the declaration number.
  v.set("Qcelkemz", correctionTotal(dofa_));
  v.set("porcjcd", Decimal(declarationNumberOf(dofa_)));
  v.set("Qstre", trimmed(dofa_.text("stredisko")));
  // The due date is shown for an invoice and hidden for a cash document.
  showWithCaption(fields_["datspl"], invoice);
  showWithCaption(fields_["Qzakazka"], v.logical("QZAKAZKY"));
  showWithCaption(fields_["poznamka"], data::customerNumber(s) == 199);
  s.data().select("dofa");
  refreshForm();
}

void au2fapz::numberLeft() {
  SharedValues& v = session().values();
  v.set("Qcisdokl", std::to_string(dofa_.number("porci").round(0).toInt64().value_or(0)));
  // The stored link comes back over a number typed before.
  v.set("porcjcd", Decimal(declarationNumberOf(dofa_)));
  refreshForm();
  if (!v.logical("QVYBDO")) fields_["doduc"]->setFocus();
}

void au2fapz::vatDateLeft() {
  Session& s = session();
  // The date is read from the row after this check, so what is copied below is the date that
  // stands there once the check is done.
  checkVatDate(s, host(), dofa_);
  // The received date follows the VAT date, also an empty one.
  s.values().set("ZDATUM", dofa_.date("datum"));
  dofa_.set("datvy", db::Value(dofa_.date("datum")));
  refreshForm();
}

// The text is also searched for a job when QZAKAZKY is on. An unknown or closed job sends the
// focus to the constant symbol and ends here; otherwise it goes to the VAT date, except for
// customer 316.
void au2fapz::subjectLeft() {
  Session& s = session();
  s.values().set("Qucel", dofa_.text("predmet"));
  if (s.values().logical("QZAKAZKY")) {
    const journal::JobFromText job =
        journal::takeJobFromText(s, data::firmTable(s, "denik"), dofa_.text("predmet"), journal::EntryForm::Journal);
    s.data().select("dofa");
    if (job.outcome == journal::JobFromText::Outcome::Unknown || job.outcome == journal::JobFromText::Outcome::Closed) {
      fields_["kons"]->setFocus();
      refreshForm();
      return;
    }
  }
  refreshForm();
  if (data::customerNumber(s) != 316) fields_["datum"]->setFocus();
}

void au2fapz::symbolClicked() {
  Session& s = session();
  db::Table* view = s.data().find("dofa1");
  // Without an open dofa1 there is nothing to compare with, so the click passes without a
  // question.
  if (!view) return;
  const std::optional<std::string> question = correctionSymbolQuestion(dofa_, *view);
  s.data().select("dofa");
  // The user decides; the correction is not refused.
  if (question && anone(s, *question) != "A") fields_["doduc"]->setFocus();
}

void au2fapz::symbolLeft() {
  Session& s = session();
  db::Table* view = s.data().find("dofa1");
  std::optional<std::string> question;
  // A missing dofa1 skips only this check; the form is still refreshed. An answer other than "A"
  // returns the focus to the symbol, whereas after a click it goes to the supplier's account.
  if (view) question = received::vatIdLeft(s, dofa_, *view, dofa_.text("vars"));
  s.data().select("dofa");
  refreshForm();
  // The user decides; the correction is not refused.
  if (question && anone(s, *question) != "A") fields_["vars"]->setFocus();
}

// The list is bound to the shared value Qstre, so the row's own field has to be written here or
// the choice would not be stored.
void au2fapz::centreLeft() {
  Session& s = session();
  const std::string centre = trimmed(centres_->value().toStdString());
  s.values().set("Qstre", centre);
  dofa_.set("stredisko", db::Value(centre));
  refreshForm();
}

// The rate is looked up for the received date, not the VAT date. This handler does not convert the
// amount; currencyAmountLeft() does that with the new rate when the amount is stored.
void au2fapz::currencyLeft() {
  Session& s = session();
  const std::string currency = trimmed(currency_->value().toStdString());
  dofa_.set("mena", db::Value(currency));
  // A document stores the rate for one unit of its currency.
  dofa_.set("kurz", db::Value(rateForOneUnit(s, Value(currency), Value(dofa_.date("datvy")))));
  s.data().select("dofa");
  zprava(s, "Datum kurzu " + s.values().date("Qdatum").format());
  refreshForm();
}

void au2fapz::currencyAmountLeft() {
  SharedValues& v = session().values();
  // For example, a rate of 24.30700 and an amount of 150.55 give 3659.41885, rounded to 3659.42
  // crowns. If the bases made 3600.00 before, they change by 59.42.
  const Decimal crowns = (dofa_.number("kurz") * dofa_.number("mencastka")).round(2);
  v.set("Qcelkemz", crowns);
  setCorrectionTotal(dofa_, crowns);
  refreshForm();
}

// The field's binding drops what was typed, so the total set here is Qcelkemz, from init() or the
// last conversion. The currency shown in the list is written to the row as well.
void au2fapz::totalLeft() {
  dofa_.set("mena", db::Value(trimmed(currency_->value().toStdString())));
  setCorrectionTotal(dofa_, session().values().number("Qcelkemz"));
  refreshForm();
}

void au2fapz::kindLeft() {
  const std::string kind = trimmed(kinds_->value().toStdString());
  dofa_.set("dphrozli", db::Value(kind));
  session().values().set("qdphroz", kind);
}

// The address list is opened in order of "firma", but the chosen partner is then sought by number,
// which needs the order "dodavatel". Qodb 0 means no partner, and the invoice's fields stay as
// they are; the refresh and the move to the account field follow in either case.
void au2fapz::pickPartner() {
  Session& s = session();
  db::Table& adresys = data::firmTable(s, "adresys");
  adresys.setOrder("firma");
  s.data().select("adresys");
  partners::ui::open_crm1(s, host(), db::Value(true));
  s.data().select("dofa");
  const long long partner = s.values().number("Qodb").toInt64().value_or(0);
  if (partner != 0) {
    // Created before the order changes, so that it takes note of the place from before the search.
    db::KeepPlace keep(adresys);
    adresys.setOrder("dodavatel");
    if (adresys.seek(db::Value(Decimal(partner)), true)) {
      // The VAT number and the country stay as the invoice has them.
      const db::Value dic = dofa_.get("dic"), country = dofa_.get("kstatu");
      // A fresh state used for this choice alone; partnerPicked() is given it, and its partnerDays
      // is read just below.
      EntryState e;
      partnerPicked(s, dofa_, adresys, e);
      // Set after the partner's data are in: an invoice received on 10 March with 14 partner days
      // falls due on 24 March.
      dofa_.set("datspl", db::Value(dofa_.date("datvy").addDays(e.partnerDays)));
      dofa_.set("ico", adresys.text("ico"));
      dofa_.set("dic", dic);
      dofa_.set("kstatu", country);
    }
  }
  refreshForm();
  fields_["doduc"]->setFocus();
}

// The journal rows are looked up by the link and number as they stand in the edited row, which
// includes a number typed but not yet stored.
void au2fapz::journalRows() {
  Session& s = session();
  journal::ui::open_u2vyde1(s, host(), trimmed(dofa_.text("vazkli")),
                            dofa_.number("porci").round(0).toInt64().value_or(0), dofa_.text("predmet"),
                            journal::ui::journalLinksOf(links_));
  s.data().select("dofa");
  refreshForm();
}

void au2fapz::save() {
  Session& s = session();
  SharedValues& v = s.values();
  // The commit below is not told which table to store, so dofa is made the current one first.
  s.data().select("dofa");
  dofa_.set("jmeno", db::Value(v.text("qloginjm")));
  dofa_.set("kdy", db::Value(s.now()));
  // The declaration number is bound to a shared value and not to the row, so it must be moved into
  // the row before the commit or the edit would be lost.
  storeDeclarationNumber(dofa_, v.number("porcjcd").round(0).toInt64().value_or(0));
  // A failed store is reported and taken back by the commit itself; the screen closes either way.
  TUPDATE(s, 1);
  // Clears the kind that kindLeft() put into the shared values, so it does not stay there after
  // the screen closes.
  v.set("qdphroz", std::string(3, ' '));
  kinds_->restore();
  setAskOnRelease(false);
  release(QDialog::Accepted);
}

// The controls and handlers write straight into the row, so leaving without storing has to revert
// it; the scope limits this to the one invoice. The closing question is switched off before
// release, as nothing is left to decide.
void au2fapz::cancel() {
  dofa_.revert(db::Scope::Row);
  kinds_->restore();
  setAskOnRelease(false);
  release(QDialog::Rejected);
}

int open_au2fapz(Session& s, ScreenHost& host) {
  au2fapz form(s, host, programRegisterLinks());
  return host.open(form);
}

}  // namespace obr::invoices::received::ui
