// The correction form au2favo ("Oprava dokladu") of a recorded issued
// document: its header, amounts and partner corrected and stored with a
// paired advance, its journal rows opened in "Opravit zápis v deníku".
#include "invoices/issued/screens/recording_form.h"

#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "invoices/issued/screens/issued_form_parts.h"
#include "journal/allocation.h"
#include "journal/entry_rules.h"
#include "journal/screens/allocation_line.h"
#include "journal/screens/document_views.h"
#include "journal/screens/validation_dialogs.h"
#include "journal/validations.h"
#include "partners/screens/partner_list.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::issued::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;
using namespace formparts;

// ---- the correction form -------------------------------------------------------------------------

au2favo::au2favo(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : IssuedForm(session, host, "au2favo", std::move(links), parent) {
  // Only builds the controls and ties them to the row or to shared values. Whatever depends on the
  // document shown, such as hidden fields, VAT kinds and the title, is set in `init()`.
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* header = new QFormLayout;
  blocks_ = new obcombo(data::firmTable(session, "bloky"), this, "cboBlok");
  blocks_->addColumn("blok");
  blocks_->addColumn("nazblok");
  blocks_->addColumn("stredisko");
  // Bound to the shared value `qbloko`, not to the book, so a choice reaches the row only through
  // `blockLeft`. The centre below works the same way with `Qstreo` and `centreLeft`.
  blocks_->bind(bindValue(v, "qbloko"));
  connect(blocks_, &obcombo::chosen, this, &au2favo::blockLeft);
  header->addRow(QStringLiteral("Blok"), blocks_);
  centres_ = new obcombo(data::firmTable(session, "stredi"), this, "cboStredisko");
  centres_->addColumn("stredisko");
  centres_->addColumn("nazev");
  centres_->setTypedText(true);
  centres_->bind(bindValue(v, "Qstreo"));
  connect(centres_, &obcombo::chosen, this, &au2favo::centreLeft);
  header->addRow(QStringLiteral("Středisko"), centres_);
  // Fields bound with `bindField` write straight into the pending row of `odfa_`. That is why
  // `cancel` has to revert the table and not merely close the form.
  header->addRow(QStringLiteral("Pořadové číslo"), addField("porci", bindField(odfa_, "porci")));
  // The handlers read the new value back from `odfa_`, so they hang on `stored`, when the binding
  // has already written it.
  connect(field("porci"), &get::stored, this, &au2favo::numberLeft);
  header->addRow(QStringLiteral("Záloha poř.číslo"), addField("porcifa", bindField(odfa_, "porcifa")));
  connect(field("porcifa"), &get::stored, this, &au2favo::advanceLeft);
  QPushButton* partner = addButton("cmdOdberatel", QStringLiteral("Odběratel"));
  connect(partner, &QPushButton::clicked, this, &au2favo::pickPartner);
  header->addRow(QString(), partner);
  auto* vatId = new QHBoxLayout;
  vatId->addWidget(addField("kstatu", bindField(odfa_, "kstatu")));
  vatId->addWidget(addField("dic", bindField(odfa_, "dic")));
  field("kstatu")->setToolTip(QStringLiteral("Vyplňte dvoumístný kód země, např DE"));
  field("dic")->setToolTip(QStringLiteral("Vyplňte kmenovou část bez kódu země"));
  connect(field("dic"), &get::stored, this, &au2favo::vatIdLeft);
  header->addRow(QStringLiteral("Kód země a DIČ/VAT ID"), vatId);
  auto* symbols = new QHBoxLayout;
  symbols->addWidget(addField("vars", bindField(odfa_, "vars")));
  symbols->addWidget(addField("evidcislo", bindField(odfa_, "evidcislo")));
  header->addRow(QStringLiteral("Var.symbol a evid.č.dokladu"), symbols);
  header->addRow(QStringLiteral("Předmět"), addField("predmet", bindField(odfa_, "predmet")));
  connect(field("predmet"), &get::stored, this, &au2favo::subjectLeft);
  auto* job = new saysedy(this, "Qzakazka");
  job->bind(bindValue(v, "Qzakazka"));
  // Entered by hand, because this box does not come from `addField`; `init()` shows or hides it
  // under this name.
  fields_["Qzakazka"] = job;
  header->addRow(QStringLiteral("Zakázka:"), job);
  header->addRow(QStringLiteral("Přijato od:"), addField("komuodkoho", bindField(odfa_, "komuodkoho")));
  header->addRow(QStringLiteral("Poznámka"), addField("poznamka", bindField(odfa_, "poznamka")));
  header->addRow(QStringLiteral("Datum  DPH"), addField("datum", bindField(odfa_, "datum")));
  connect(field("datum"), &get::stored, this, &au2favo::vatDateLeft);
  header->addRow(QStringLiteral("Datum zápisu"), addField("datvy", bindField(odfa_, "datvy")));
  header->addRow(QStringLiteral("Datum splatnosti"), addField("datspl", bindField(odfa_, "datspl")));
  header->addRow(QStringLiteral("Datum zaplacení"), addField("datzapl", bindField(odfa_, "datzapl")));
  header->addRow(QStringLiteral("Již uhrazeno"), addField("jizuhr", bindField(odfa_, "jizuhr"), 2));
  header->addRow(QStringLiteral("Rozlišení"), addField("derozlis", bindField(odfa_, "derozlis")));
  layout->addLayout(header);

  auto* vat = new QHBoxLayout;
  vat->addWidget(new QLabel(QStringLiteral("Druh DPH:"), this));
  // The kind list, the code list with its caption and the A4 box are only placed here. They must
  // exist before this constructor body runs.
  vat->addWidget(kinds_);
  vat->addWidget(codesCaption_);
  vat->addWidget(codes_);
  a4_->setText(QStringLiteral("do KH nad limit 10000.- (A4)"));
  vat->addWidget(a4_);
  layout->addLayout(vat);

  auto* amounts = new QGridLayout;
  const char* heads[] = {"Základ DPH", "Částka DPH", "Celkem"};
  for (int c = 0; c < 3; ++c) amounts->addWidget(new QLabel(QString::fromUtf8(heads[c]), this), 0, c + 1);
  // Registers each total under its name in `totals_`, where `recount` looks it up, and in
  // `fields_`. The totals have no binding and change only when `recount` runs.
  auto totalBox = [this](const QString& name) {
    auto* box = new saysedy(this, name);
    totals_[name] = box;
    fields_[name] = box;
    return box;
  };
  // The index has three uses that must agree: the band in `kBands`, the caption in
  // `kBandCaptions`, and the number in "txtCelkem0" to "txtCelkem2", which `recount` fills from
  // the same position of its band totals.
  for (int i = 0; i < 3; ++i) {
    const IssuedBand b = kBands[i];
    auto* caption = new QLabel(q(trimmed(v.text(kBandCaptions[i]))), this);
    auto* base = addField(issuedBaseField(b), bindField(odfa_, issuedBaseField(b)), 2);
    // The band is captured by value, since the loop variable is gone by the time the signal
    // arrives. A changed base goes through `baseLeft`, while a changed VAT amount only adds up the
    // totals again.
    connect(base, &get::stored, this, [this, b] { baseLeft(b); });
    auto* vatBox = addField(issuedVatField(b), bindField(odfa_, issuedVatField(b)), 2);
    connect(vatBox, &get::stored, this, &au2favo::amountLeft);
    auto* total = totalBox(QStringLiteral("txtCelkem%1").arg(i));
    amounts->addWidget(caption, i + 1, 0);
    amounts->addWidget(base, i + 1, 1);
    amounts->addWidget(vatBox, i + 1, 2);
    amounts->addWidget(total, i + 1, 3);
    // The widgets are hidden and not left out, so the tab order and `recount` can address all
    // three bands whatever the firm uses.
    if (b == IssuedBand::SecondReduced && !secondReducedUsed(v))
      for (QWidget* w : std::initializer_list<QWidget*>{caption, base, vatBox, total}) w->hide();
  }
  // Grid row 4 follows the heads in row 0 and the bands in rows 1 to 3. The exempt amount has no
  // VAT box, so column 2 stays empty.
  amounts->addWidget(new QLabel(q(trimmed(v.text("qnazsazby0"))), this), 4, 0);
  amounts->addWidget(addField("castka", bindField(odfa_, "castka"), 2), 4, 1);
  connect(field("castka"), &get::stored, this, &au2favo::amountLeft);
  // Not "txtCelkem0": that is the basic band's total of the loop above.
  amounts->addWidget(totalBox(QStringLiteral("txtCelkemOsvob")), 4, 3);
  amounts->addWidget(new QLabel(QStringLiteral("Dph"), this), 5, 0);
  amounts->addWidget(totalBox(QStringLiteral("txtZaklady")), 5, 1);
  amounts->addWidget(totalBox(QStringLiteral("txtDphCelkem")), 5, 2);
  amounts->addWidget(totalBox(QStringLiteral("txtCelkem")), 5, 3);
  layout->addLayout(amounts);

  // The currency fields share one parent widget, so `init()` can show or hide the whole group with
  // a single call.
  currency_ = new QWidget(this);
  auto* currency = new QHBoxLayout(currency_);
  currency->addWidget(new QLabel(QStringLiteral("Označení měny"), currency_));
  currency->addWidget(addField("mena", bindField(odfa_, "mena")));
  connect(field("mena"), &get::stored, this, &au2favo::currencyLeft);
  currency->addWidget(new QLabel(QStringLiteral("Kurz měny"), currency_));
  currency->addWidget(addField("kurz", bindField(odfa_, "kurz")));
  auto* rateDate = new saysedy(currency_, "qdatum");
  // Shows the shared value `qdatum`, which `init()` fills from the document's VAT date.
  rateDate->bind(bindValue(v, "qdatum"));
  fields_["qdatum"] = rateDate;
  currency->addWidget(rateDate);
  currency->addWidget(new QLabel(QStringLiteral("Částka v měně"), currency_));
  currency->addWidget(addField("mencastka", bindField(odfa_, "mencastka"), 2));
  currency->addWidget(new QLabel(QStringLiteral("Již uhrazeno v měně"), currency_));
  currency->addWidget(addField("menjizuhr", bindField(odfa_, "menjizuhr"), 2));
  layout->addWidget(currency_);

  auto* row = new QHBoxLayout;
  QPushButton* rows = addButton(
      "cmdOpravitDenik", QStringLiteral("Opravit zápis v deníku"),
      QStringLiteral("Ukáže záznamy z deníku k této faktuře, Umožní opravit nebo doúčtovat již zapsanou fakturu v deníku"));
  connect(rows, &QPushButton::clicked, this, &au2favo::journalRows);
  QPushButton* denik = addButton("cmdDenik", QStringLiteral("Deník"), QStringLiteral("Ukáže celý deník"));
  connect(denik, &QPushButton::clicked, this, &au2favo::openJournal);
  needsScreen(denik, screen::kJournal);
  QPushButton* account =
      addButton("cmdPridatUcet", QStringLiteral("Přidat účet"), QStringLiteral("Ukáže číselník pro přidání nového účtu"));
  connect(account, &QPushButton::clicked, this, &au2favo::addAccount);
  needsScreen(account, screen::kCodeLists);
  QPushButton* uloz = addButton("cmdUlozit", QStringLiteral("Uložit"));
  // With a right below 2 the form still opens and can be read, but the document cannot be stored
  // from it.
  uloz->setEnabled(session.right() >= 2);
  connect(uloz, &QPushButton::clicked, this, &au2favo::save);
  QPushButton* storno = addButton("cmdStorno", QStringLiteral("Storno"));
  connect(storno, &QPushButton::clicked, this, &au2favo::cancel);
  for (QPushButton* b : {rows, denik, account, uloz, storno}) row->addWidget(b);
  row->addStretch();
  layout->addLayout(row);

  // Tab goes through the form's parts as the user corrects them.
  auto f = [this](const char* name) -> QWidget* { return field(QString::fromUtf8(name)); };
  // Must come after every field has been added, because the fields are looked up by name. The
  // order is the one the user works in and differs from the layout: `derozlis` stands in the
  // header but comes after the currency fields.
  fixTabOrder({blocks_,    centres_,     f("porci"),    f("porcifa"),  partner,       f("kstatu"),  f("dic"),
               f("vars"),  f("evidcislo"), f("predmet"), f("komuodkoho"), f("poznamka"), f("datum"),  f("datvy"),
               f("datspl"), f("datzapl"), f("jizuhr"),   kinds_,        codes_,        a4_,          f("castka23"),
               f("dandph23"), f("castka5"), f("dandph5"), f("castkan"),  f("dandphn"),  f("castka"),  f("mena"),
               f("kurz"),  f("mencastka"), f("menjizuhr"), f("derozlis"), rows,         denik,        account,
               uloz,       storno});
}

// Fits the form to the document on which `odfa_` stands, so the book must be on the right row
// before this runs. Fields are hidden by the firm's settings, the customer number and the kind of
// document.
void au2favo::init() {
  Session& s = session();
  SharedValues& v = s.values();
  const int qmain = data::customerNumber(s);
  const bool invoicingOnly = v.logical("QJENFAK");
  const bool taxRecords = text::upper(trimmed(v.text("qtypuce"))) == "DE";
  showField("derozlis", invoicingOnly || taxRecords);
  v.set("qdatum", odfa_.date("datum"));
  const std::string kind = trimmed(odfa_.text("dphrozli"));
  const bool reverseCharge = kind == kReverseChargeKind;
  // Reverse charge and the A4 box exclude each other: a document of that kind gets its code from
  // `dphroz3` and the box is hidden.
  showReverseCharge(reverseCharge);
  if (reverseCharge) codes_->setValue(q(trimmed(odfa_.text("dphroz3"))));
  a4_->setVisible(!reverseCharge);
  // Set even when the box is hidden, so the mark of a reverse-charge document may be ticked out of
  // sight. `save` therefore asks for visibility too.
  a4_->setChecked(trimmed(odfa_.text("kamkh")) == "A4");
  const std::vector<std::string> kinds = vatKinds(data::firmTable(s, "dphroz2"), odfa_.text("blok"), qmain, true);
  // Stays empty when the document's kind is not in the list offered for its block, so no position
  // is passed on instead of a wrong one.
  std::optional<std::size_t> at;
  for (std::size_t i = 0; i < kinds.size(); ++i)
    if (kinds[i] == kind) at = i;
  fillVatKinds(kinds, at);
  showField("Qzakazka", v.logical("QZAKAZKY"));
  // Anything but "H" counts as an invoice. A cash document gets its own title, and its due date,
  // payment date and paid amount are hidden.
  const bool invoice = trimmed(odfa_.text("zpupla")) != "H";
  setWindowTitle(q(std::string(invoice ? "Oprava vystavených faktur - " : "Oprava vystavených hot.dokladů - ") +
                   trimmed(v.text("qfirma"))));
  for (const char* f : {"jizuhr", "datspl", "datzapl"}) showField(f, invoice);
  // A document that already names a currency shows the group for every customer; for the listed
  // customer numbers it is shown even while the currency is blank.
  currency_->setVisible(!trimmed(odfa_.text("mena")).empty() || qmain == 316 || qmain == 14 || qmain == 91);
  showField("komuodkoho", v.logical("Qhotdokpv"));
  showField("poznamka", qmain == 199);
  v.set("Qstreo", trimmed(odfa_.text("stredisko")));
  v.set("qbloko", trimmed(odfa_.text("blok")));
  db::Table& bloky = data::firmTable(s, "bloky");
  // The advance number is offered only with `QFOKOZA` on and when the current block row is not
  // itself marked `zaloha`. Past the end of `bloky` the block counts as not marked.
  showField("porcifa", v.logical("QFOKOZA") && !(bloky.eof() ? false : bloky.logical("zaloha")));
  // Makes the book the current table again after the lookups in the other tables.
  s.data().select(odfa_.alias());
  recount();
}

void au2favo::recount() {
  // Computed afresh from the row each time, so the totals follow whatever the handlers have
  // written into it.
  const CorrectionTotals t = correctionTotals(odfa_);
  auto show = [this](const QString& name, Decimal value) {
    // Indexing the map with an unknown name adds a null entry, hence the test before the box is
    // used.
    if (get* box = totals_[name]) box->setText(q(value.format(2, false)));
  };
  for (int i = 0; i < 3; ++i) show(QStringLiteral("txtCelkem%1").arg(i), t.band[i]);
  show(QStringLiteral("txtCelkemOsvob"), t.exempt);
  show(QStringLiteral("txtZaklady"), t.bases);
  show(QStringLiteral("txtDphCelkem"), t.vat);
  show(QStringLiteral("txtCelkem"), t.total);
}

void au2favo::blockLeft() {
  // Changes the block of the row alone. The number and the link key stay as they are, so the
  // journal rows under that key can still be found.
  odfa_.set("blok", trimmed(blocks_->value().toStdString()));
  session().data().select(odfa_.alias());
  refreshForm();
}

void au2favo::centreLeft() {
  odfa_.set("stredisko", trimmed(centres_->value().toStdString()));
  session().data().select(odfa_.alias());
  refreshForm();
}

void au2favo::numberLeft() {
  SharedValues& v = session().values();
  // The number goes into `Qcisdokl` without padding: 45 gives "45".
  v.set("Qcisdokl", std::to_string(odfa_.number("porci").round(0).toInt64().value_or(0)));
  // Moves on to the advance number only where that field is shown and `QVYBDO` is off.
  if (!v.logical("QVYBDO") && field("porcifa")->isVisible()) field("porcifa")->setFocus();
}

void au2favo::advanceLeft() {
  Session& s = session();
  const long long number = odfa_.number("porcifa").round(0).toInt64().value_or(0);
  // Zero means no advance was entered, and leaving the empty field must not start a pairing or
  // show a message.
  if (number == 0) return;
  db::Table& bloky = data::firmTable(s, "bloky");
  // An advance already paired is paired again: it names this document now.
  const AdvancePairing r = pairAdvance(odfa_, bloky.eof() ? std::string() : bloky.text("spojblok"), number, true);
  // The message is shown whatever the outcome, and the form is then refreshed from the row.
  zprava(s, r.message, true);
  s.data().select(odfa_.alias());
  refreshForm();
}

void au2favo::pickPartner() {
  Session& s = session();
  db::Table& adresys = data::firmTable(s, "adresys");
  const long long current = odfa_.number("dodal").round(0).toInt64().value_or(0);
  // Puts the partner list on the document's present partner before it opens. The search needs the
  // order `dodavatel`, and the former order is set back afterwards.
  if (current > 0) {
    const std::string order = adresys.order();
    adresys.setOrder("dodavatel");
    adresys.seek(db::Value(Decimal(current)), true);
    adresys.setOrder(order);
  }
  s.data().select("adresys");
  if (adresys.hasTag("firma")) {
    // The record number is noted before the order changes and is visited again after it, so the
    // list opens by `firma` and still on the same partner. 0 stands for no row.
    const std::int64_t at = adresys.eof() ? 0 : adresys.recno();
    adresys.setOrder("firma");
    if (at != 0) adresys.go(at);
  }
  partners::ui::open_crm1(s, host(), db::Value(true));
  s.data().select(odfa_.alias());
  // The choice comes back through the shared value `Qodb`. With 0 the partner in the row is left
  // as it was.
  const long long partner = s.values().number("Qodb").toInt64().value_or(0);
  if (partner != 0) {
    const std::string order = adresys.order();
    adresys.setOrder("dodavatel");
    IssuedEntry none;
    // The partner is taken over only if the number is found in `adresys`. The entry passed is an
    // empty one, since a correction has no new recording behind it.
    if (adresys.seek(db::Value(Decimal(partner)), true)) issuedPartnerPicked(s.values(), odfa_, adresys, none, false);
    adresys.setOrder(order);
  }
  refreshForm();
}

void au2favo::vatDateLeft() {
  Session& s = session();
  // The posting check can open dialogs and return another date, which replaces the one typed.
  // `correctionVatDateLeft` runs after it and so works with the date that finally stands in the
  // row.
  if (journal::dateCheckNeeded(s.values(), odfa_.date("datum"))) {
    journal::ui::ValidationScreens dialogs(s, host());
    odfa_.set("datum", journal::checkPostingDate(s, odfa_.date("datum"), dialogs));
    s.data().select(odfa_.alias());
  }
  correctionVatDateLeft(odfa_);
  refreshForm();
}

void au2favo::baseLeft(IssuedBand b) {
  // The row is changed first, then the fields are refreshed from it, and the totals come last
  // because they are computed from the changed row.
  correctionBaseLeft(session(), odfa_, b);
  refreshForm();
  recount();
}

// Writes nothing into the row, so a VAT amount typed by hand stands as entered and only the totals
// follow it.
void au2favo::amountLeft() { recount(); }

void au2favo::currencyLeft() {
  correctionCurrencyLeft(session(), odfa_, odfa_.text("mena"));
  refreshForm();
}

void au2favo::journalRows() {
  Session& s = session();
  // The rows are found by the link key alone, whatever number or block the document has now.
  journal::ui::open_u2vyde1(s, host(), trimmed(odfa_.text("vazkli")),
                            odfa_.number("porci").round(0).toInt64().value_or(0), odfa_.text("predmet"),
                            journal::ui::journalLinksOf(links_));
  // The journal screens work with other tables, so the book is made current again before the form
  // is refreshed.
  s.data().select(odfa_.alias());
  refreshForm();
}

void au2favo::save() {
  Session& s = session();
  reverseChargeDetails();
  // The A4 mark counts only when its box is both visible and ticked; a hidden box can still carry
  // a tick from `init()`.
  const StoreResult r = saveCorrection(s, odfa_, data::firmTable(s, "denik"), a4_->isVisible() && a4_->isChecked());
  s.data().select(odfa_.alias());
  // After a failed save the form stays open on the same row, so the user can correct the entry and
  // try again.
  if (!r.ok()) {
    refreshForm();
    return;
  }
  // Switched off before the release, because the document has just been stored and there is
  // nothing left to ask about.
  setAskOnRelease(false);
  release(QDialog::Accepted);
}

void au2favo::cancel() {
  // Tells the rest of the program through the shared value that nothing was saved.
  session().values().set("Qsave", false);
  // Also what the issuing form wrote into the row before handing it over.
  odfa_.revert(db::Scope::All);
  setAskOnRelease(false);
  release(QDialog::Rejected);
}

int open_au2favo(Session& s, ScreenHost& host, ScreenLinks links) {
  // The form lives on the stack and is destroyed when this function returns, so its result must be
  // passed on as the return value of `host.open`.
  au2favo form(s, host, std::move(links));
  return host.open(form);
}

}  // namespace obr::invoices::issued::ui
