/*
 * Corrects one received document, the current row of `dofa`, in a plain and an EU variant told
 * apart by `eu_`. The constructor builds inputs and bindings; `init` then refuses a document of
 * the wrong block or sets `customs_` and `entry_.reverseCharge`, which decide the fields that the
 * base and VAT inputs use. Handlers adjust the row after an edit, and `recount` works out the
 * totals shown. Saving stamps and writes the row, cancelling reverts it. `dofa` is selected again
 * after work in other screens, because `TUPDATE` is passed no table.
 */
#include "invoices/received/screens/correction_form.h"

#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/open.h"
#include "invoices/received/eu_entry.h"
#include "invoices/received/invoice_entry.h"
#include "invoices/received/register_rules.h"
#include "invoices/received/scan_assignment.h"
#include "runtime/db/row.h"
#include "runtime/screens/shell_open.h"
#include "invoices/received/screens/entry_form.h"
#include "invoices/received/screens/invoice_register.h"
#include "journal/screens/document_views.h"
#include "journal/screens/validation_dialogs.h"
#include "journal/validations.h"
#include "partners/screens/partner_list.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"
#include "runtime/vat.h"

namespace obr::invoices::received::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
// Returns a string of its own, so the result of trimming a temporary such as
// `value().toStdString()` can be kept.
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The index into these two arrays is also the number in `txtDph0` to `txtDph2` and `txtCelkem0` to
// `txtCelkem2`, so both must keep the same order of bands.
const Band kBands[] = {Band::Basic, Band::Reduced, Band::SecondReduced};
const char* kBandCaptions[] = {"qnazsazbyz", "qnazsazbys", "qnazsazbyn"};

}  // namespace

au2fapo::au2fapo(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : au2fapo(session, host, std::move(links), QStringLiteral("au2fapo"), false, parent) {}

au2fapo::au2fapo(Session& session, ScreenHost& host, ScreenLinks links, const QString& name, bool eu, QWidget* parent)
    : formular(session, host, name, parent),
      eu_(eu),
      dofa_(data::firmTable(session, "dofa")),
      links_(std::move(links)) {
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  heading_ = new QLabel(QStringLiteral("Oprava dokladu"), this);
  layout->addWidget(heading_);
  auto* form = new QFormLayout;
  // Makes an input bound to the `dofa` field of the same name and registers it in `fields_`, where
  // the handlers find it again. A negative count keeps the decimals that `bindField` chose.
  auto add = [&](const char* name, const char* caption, int decimals = -1) {
    auto* g = new get(this, QString::fromUtf8(name));
    Binding b = bindField(dofa_, name);
    if (decimals >= 0) b.decimals = decimals;
    g->bind(std::move(b));
    fields_[QString::fromUtf8(name)] = g;
    form->addRow(QString::fromUtf8(caption), g);
    return g;
  };
  add("porci", "Pořadové číslo");
  connect(fields_["porci"], &get::stored, this, &au2fapo::numberLeft);
  blocks_ = new obcombo(data::firmTable(session, "bloky"), this, "cboBlok");
  blocks_->addColumn("blok");
  blocks_->addColumn("nazblok");
  blocks_->addColumn("stredisko");
  // The list is bound to the shared `Qbloko`, not to the document: `init` loads it from the row
  // and `blockLeft` writes the choice back to the row.
  blocks_->bind(bindValue(v, "Qbloko"));
  connect(blocks_, &obcombo::chosen, this, &au2fapo::blockLeft);
  form->addRow(eu ? QStringLiteral("Blok") : QStringLiteral("Blok:"), blocks_);
  centres_ = new obcombo(data::firmTable(session, "stredi"), this, "strediska1");
  centres_->addColumn("stredisko");
  centres_->addColumn("nazev");
  centres_->setTypedText(true);
  connect(centres_, &obcombo::chosen, this, &au2fapo::centreLeft);
  form->addRow(QStringLiteral("Středisko:"), centres_);
  const char* fields[][2] = {{"predmet", "Předmět"},
                             {"doduc", eu ? "Číslo účtu dodavatele" : "Účet/IBAN dodavatele"},
                             {"vars", eu ? "Var.symbol a evid.č.dokladu" : "Var.symbol"},
                             {"evidcislo", "Evid.č.dokladu"},
                             {"ss", "SS"},
                             {"kons", "KS"},
                             {"kstatu", "Kód země"},
                             {"dic", eu ? "VAT ID" : "DIČ (vyplňte bez \"CZ\")"},
                             {"bic", "SWIFT"},
                             {"komuodkoho", "Vyplaceno komu:"},   {"poznamka", "Poznámka"},
                             {"datum", "Datum  odpočtu DPH"},     {"datkh", "Datum do KH"},
                             {"datvy", "Datum přijetí"},          {"datspl", "Datum splatnosti"},
                             {"datzapl", "Datum zaplacení"}};
  for (const auto& [name, caption] : fields) add(name, caption);
  fields_["datkh"]->setToolTip(QStringLiteral("Datum uvedené v kontrolním hlášení (DPPD/DUZP)"));
  connect(fields_["datum"], &get::stored, this, &au2fapo::vatDateLeft);
  if (eu) {
    fields_["kstatu"]->setToolTip(QStringLiteral("Vyplňte dvoumístný kód země, např DE"));
    fields_["dic"]->setToolTip(QStringLiteral("Vyplňte identifikaci dodavatele (VAT ID) bez kódu země"));
    connect(fields_["dic"], &get::stored, this, &au2fapo::vatIdLeft);
  }
  layout->addLayout(form);

  // The amounts: base and VAT of each band (the VAT as the kind binds it), the totals shown.
  auto* amounts = new QGridLayout;
  amounts->addWidget(new QLabel(QStringLiteral("Základ"), this), 0, 1);
  amounts->addWidget(new QLabel(eu ? QStringLiteral("DPH pro EU") : QStringLiteral("Dph"), this), 0, 2);
  amounts->addWidget(new QLabel(QStringLiteral("Celkem"), this), 0, 3);
  auto shown = [this](const QString& name) {
    auto* box = new saysedy(this, name);
    fields_[name] = box;
    return box;
  };
  for (int i = 0; i < 3; ++i) {
    const Band b = kBands[i];
    auto* caption = new QLabel(q(trimmed(v.text(kBandCaptions[i]))), this);
    auto* base = new get(this, QString::fromUtf8(baseField(b)));
    // A customs-declaration record keeps its import bases in the self-assessed fields.
    Binding baseValue;
    // Both directions ask `baseOf` at the moment of use, because `customs_` is settled only in
    // `init`, after this constructor. The widget keeps its name from `baseField` even when the
    // amount lies in an import field, so lookups and the tab order need just one name.
    baseValue.read = [this, b] { return db::Value(dofa_.number(baseOf(b))); };
    baseValue.write = [this, b](const db::Value& x) { dofa_.set(baseOf(b), x); };
    baseValue.decimals = 2;
    base->bind(baseValue);
    fields_[QString::fromUtf8(baseField(b))] = base;
    connect(base, &get::stored, this, [this, b] { baseLeft(b); });
    auto* vat = new get(this, QStringLiteral("txtDph%1").arg(i));
    Binding vatValue;
    // The same input serves two VAT fields of the band, picked by `entry_.reverseCharge` at each
    // read and write. Whoever changes that flag must refresh the screen afterwards, or it would go
    // on showing the amount of the other field.
    vatValue.read = [this, b] { return db::Value(dofa_.number(vatField(b, entry_.reverseCharge))); };
    vatValue.write = [this, b](const db::Value& x) { dofa_.set(vatField(b, entry_.reverseCharge), x); };
    vatValue.decimals = 2;
    vat->bind(vatValue);
    fields_[QStringLiteral("txtDph%1").arg(i)] = vat;
    connect(vat, &get::stored, this, &au2fapo::amountLeft);
    auto* total = shown(QStringLiteral("txtCelkem%1").arg(i));
    amounts->addWidget(caption, i + 1, 0);
    amounts->addWidget(base, i + 1, 1);
    amounts->addWidget(vat, i + 1, 2);
    amounts->addWidget(total, i + 1, 3);
    // With `QsazbaN` at 99 the row is hidden but still built, because `recount` writes its total
    // and the tab order below names its inputs.
    if (b == Band::SecondReduced && v.number("QsazbaN") == Decimal(99))
      for (QWidget* w : std::initializer_list<QWidget*>{caption, base, vat, total}) w->hide();
  }
  amounts->addWidget(new QLabel(q(trimmed(v.text("qnazsazby0"))), this), 4, 0);
  auto* exempt = new get(this, "castka");
  Binding exemptValue = bindField(dofa_, "castka");
  exemptValue.decimals = 2;
  exempt->bind(exemptValue);
  fields_["castka"] = exempt;
  connect(exempt, &get::stored, this, &au2fapo::amountLeft);
  amounts->addWidget(exempt, 4, 1);
  // Not "txtCelkem0": that is the basic band's total of the loop above.
  amounts->addWidget(shown(QStringLiteral("txtCelkemOsvob")), 4, 3);
  auto* rounding = new get(this, "zaokfa");
  Binding roundingValue = bindField(dofa_, "zaokfa");
  roundingValue.decimals = 2;
  rounding->bind(roundingValue);
  fields_["zaokfa"] = rounding;
  connect(rounding, &get::stored, this, &au2fapo::amountLeft);
  auto* roundingCaption = new QLabel(QStringLiteral("Zaokrouhlení"), this);
  roundingCaption->setObjectName("lblZaokfa");
  amounts->addWidget(roundingCaption, 5, 0);
  amounts->addWidget(rounding, 5, 1);
  amounts->addWidget(shown(QStringLiteral("txtZaklady")), 6, 1);
  amounts->addWidget(shown(QStringLiteral("txtDphCelkem")), 6, 2);
  amounts->addWidget(shown(QStringLiteral("txtCelkem")), 6, 3);
  layout->addLayout(amounts);

  // The VAT kind, the control statement, payment and currency.
  auto* vatRow = new QHBoxLayout;
  vatRow->addWidget(new QLabel(QStringLiteral("Druh DPH:"), this));
  kinds_ = new VatKindList(data::firmTable(session, "dphroz2"), this);
  connect(kinds_, &obcombo::chosen, this, &au2fapo::kindLeft);
  // While the user moves through the open list, the code list follows the highlighted kind; when
  // the list closes, it goes back to the kind the document has. `codes_` is created just below,
  // which is fine because the lambdas read the member only when they run.
  kinds_->highlightedKind = [this](bool reverseCharge) { codes_->setVisible(reverseCharge); };
  kinds_->closed = [this] { codes_->setVisible(entry_.reverseCharge); };
  vatRow->addWidget(kinds_);
  codes_ = new obcombo(data::firmTable(session, "dphpdpk"), this, "cboKodPdp");
  codes_->addColumn("kod");
  codes_->addColumn("popis");
  connect(codes_, &obcombo::chosen, this, &au2fapo::reverseChargeCodeLeft);
  vatRow->addWidget(codes_);
  auto* kratit = new obcheck(this, "chkKratit", QStringLiteral("Krátit"));
  kratit->bind(bindField(dofa_, "kratit"));
  vatRow->addWidget(kratit);
  // This box has no binding: `init` ticks it from `kamkh`, and the save outside the EU variant
  // writes it back.
  b2_ = new obcheck(this, "chkKamkh", QStringLiteral(" do KH nad limit 10000.- (B2)"));
  vatRow->addWidget(b2_);
  layout->addLayout(vatRow);
  auto* payment = new QFormLayout;
  auto addPayment = [&](const char* name, const char* caption, int decimals) {
    auto* g = new get(this, QString::fromUtf8(name));
    Binding b = bindField(dofa_, name);
    b.decimals = decimals;
    g->bind(std::move(b));
    fields_[QString::fromUtf8(name)] = g;
    payment->addRow(QString::fromUtf8(caption), g);
  };
  addPayment("jizuhr", "Již uhrazeno", 2);
  addPayment("menjizuhr", "Již uhrazeno v měně", 2);
  pu_ = new obcheck(this, "chkPu", QStringLiteral("Příkaz k úhradě"));
  pu_->bind(bindField(dofa_, "pu"));
  payment->addRow(QString(), pu_);
  // The currency is corrected as it stands: choosing one looks up no rate.
  currency_ = received::ui::currencyList(session, dofa_, this);
  payment->addRow(QStringLiteral("Označení měny"), currency_);
  addPayment("kurz", "Kurz měny", 5);
  addPayment("mencastka", "Částka v měně", 2);
  addPayment("derozlis", "Rozlišení", -1);
  layout->addLayout(payment);

  auto* row = new QHBoxLayout;
  auto addButton = [&](const char* name, const char* caption) {
    auto* b = new button(this, QString::fromUtf8(name), QString::fromUtf8(caption));
    row->addWidget(b);
    buttons_.push_back(b);
    return b;
  };
  auto* partner = addButton("cmdDodavatel", "Dodavatel");
  connect(partner, &QPushButton::clicked, this, &au2fapo::pickPartner);
  auto* rows = addButton("cmdOpravitDenik", eu ? "Opravit deník" : "Opravit zápis v deníku");
  connect(rows, &QPushButton::clicked, this, &au2fapo::journalRows);
  for (const auto& [name, caption, screen] :
       {std::tuple{"cmdDenik", "Deník", screen::kJournal}, std::tuple{"cmdPridatUcet", "Přidat účet", screen::kCodeLists}}) {
    auto* b = addButton(name, caption);
    const QString linked = screen;
    // A screen without a link keeps its button, disabled and with a tooltip, so the row of buttons
    // looks the same either way.
    if (!links_.has(linked)) {
      b->setEnabled(false);
      b->setToolTip(kNotReady);
    }
    connect(b, &QPushButton::clicked, this, [this, linked] {
      openKeepingPosting(links_, linked, this->session(), this->host());
      refreshForm();
    });
  }
  auto* scan = addButton("cmdZapsatPdf", "Zapsat PDF");
  connect(scan, &QPushButton::clicked, this, [this] {
    // `recordScan` selects `dofa` and refreshes by itself and may also release the form, so
    // nothing below may run after it.
    if (eu_) {
      recordScan();
      return;
    }
    assignDocumentScan(this->session(), dofa_);
    this->session().data().select("dofa");
    refreshForm();
  });
  auto* uloz = addButton("cmdUlozit", "Uložit");
  connect(uloz, &QPushButton::clicked, this, &au2fapo::save);
  // A user with a right below 2 can open the correction and look, but not save.
  uloz->setEnabled(session.right() >= 2);
  auto* storno = addButton("cmdStorno", "Storno");
  connect(storno, &QPushButton::clicked, this, &au2fapo::cancel);
  row->addStretch();
  layout->addLayout(row);

  // Tab goes through the screen's parts as the user corrects them.
  auto f = [this](const char* name) -> QWidget* { return field(QString::fromUtf8(name)); };
  auto b = [this](const char* name) -> QWidget* { return buttonNamed(QString::fromUtf8(name)); };
  // The bases stand here under their field names `castka23`, `castka5` and `castkan`. The lookups
  // return null for an unknown name, so renaming an input means changing this list too.
  fixTabOrder({f("porci"),     blocks_,     centres_,     b("cmdDodavatel"), f("predmet"),   f("doduc"),
               f("vars"),      f("evidcislo"), f("ss"),   f("kons"),         f("kstatu"),    f("dic"),       f("bic"),
               f("komuodkoho"), f("poznamka"), f("datum"), f("datkh"),       f("datvy"),     f("datspl"),
               f("datzapl"),   f("castka23"), f("txtDph0"), f("castka5"),    f("txtDph1"),   f("castkan"),
               f("txtDph2"),   f("castka"),   f("zaokfa"), kinds_,           codes_,         kratit,
               b2_,            f("jizuhr"),   f("menjizuhr"), pu_,           currency_,      f("kurz"),
               f("mencastka"), f("derozlis"), b("cmdOpravitDenik"), b("cmdDenik"), b("cmdPridatUcet"),
               b("cmdZapsatPdf"), b("cmdUlozit"), b("cmdStorno")});
}

// Unlike `fields_[...]`, which would add an empty entry for an unknown name, this leaves the map
// alone and returns null.
get* au2fapo::field(const QString& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

// Null for an unknown name; `init` uses the result unchecked, so `cmdZapsatPdf` must keep its
// name.
QPushButton* au2fapo::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// The name has to be one registered by the constructor, otherwise the map hands over a null
// widget.
void au2fapo::showField(const char* name, bool shown) {
  showWithCaption(fields_[QString::fromUtf8(name)], shown);
}

void au2fapo::init() {
  Session& s = session();
  SharedValues& v = s.values();
  v.set("qcancel", false);
  // `H` in `zpupla` marks a cash document. It changes the title and, further down, hides the due
  // date, the payment date, the amount already paid and the payment order.
  const bool invoice = trimmed(dofa_.text("zpupla")) != "H";
  setWindowTitle(QString::fromUtf8(invoice ? "Oprava přijatých faktur - " : "Oprava přijatých hot.dokladů - ") +
                 q(trimmed(v.text("qfirma"))));
  // A document of the other variant is turned away before anything is loaded. `qcancel` keeps the
  // refusal for the caller to see, and asking is switched off first so that the release puts no
  // question about changes.
  if (!takesDocument()) {
    zprava(s, eu_ ? kOnlyEuDocuments : kNoEuCorrection, true);
    v.set("qcancel", true);
    setAskOnRelease(false);
    release(QDialog::Rejected);
    return;
  }
  documentTaken();
  const int qmain = data::customerNumber(s);
  customs_ = trimmed(dofa_.text("jcdozn")) == "JCD";
  heading_->setText(customs_ ? QStringLiteral("Oprava JCD") : QStringLiteral("Oprava dokladu"));
  buttonNamed(QStringLiteral("cmdZapsatPdf"))->setVisible(v.logical("Qfppdf"));
  // The EU branch below hides `derozlis` again, so it must stay after this line.
  showField("derozlis", v.logical("Qjenfak") || text::upper(trimmed(v.text("QTYPUCE"))) == "DE");
  // An EU document's VAT is the self-assessed one, whatever its kind.
  entry_.reverseCharge = eu_ || trimmed(dofa_.text("dphrozli")) == kReverseChargeKind;
  // The code list and the B2 box exclude each other: a reverse-charge document shows the first,
  // another one the second, and an EU document neither.
  codes_->setVisible(!eu_ && entry_.reverseCharge);
  if (entry_.reverseCharge) codes_->setValue(q(trimmed(dofa_.text("dphroz3"))));
  b2_->setVisible(!eu_ && !entry_.reverseCharge);
  b2_->setChecked(trimmed(dofa_.text("kamkh")) == "B2");
  kinds_->setValue(q(trimmed(dofa_.text("dphrozli"))));
  // `Qstreo` must start from the document's centre, because the save outside the EU variant writes
  // `stredisko` from it even when the user never touched the list.
  v.set("Qstreo", trimmed(dofa_.text("stredisko")));
  v.set("Qbloko", trimmed(dofa_.text("blok")));
  centres_->setValue(q(trimmed(dofa_.text("stredisko"))));
  for (const char* f : {"datspl", "datzapl", "jizuhr"}) showField(f, invoice);
  pu_->setVisible(invoice);
  showField("komuodkoho", !eu_ && v.logical("Qhotdokpv"));
  showField("kstatu", eu_);
  if (eu_) {
    for (const char* f : {"ss", "derozlis"}) showField(f, false);
    // The list of kinds is narrowed for this form only; the save and the destructor restore it.
    kinds_->narrow("ep", q(trimmed(dofa_.text("dphrozli"))));
  }
  showField("poznamka", qmain == 199);
  // Hiding the rounding does not take it out of the sums: `recount` adds `zaokfa` whether it is
  // shown or not.
  showField("zaokfa", !eu_ && qmain == 45);
  findChild<QLabel*>("lblZaokfa")->setVisible(!eu_ && qmain == 45);
  s.data().select("dofa");
  recount();
}

// The EU variant judges the block the user works in, from the shared `Qblok`; the plain one judges
// the document's own block and refuses `U`.
bool au2fapo::takesDocument() const {
  const Session& s = session();
  return eu_ ? euBlock(s, s.values().text("Qblok")) : trimmed(dofa_.text("blok")) != "U";
}

// Works out the totals for display only; the row is not changed. With a basic base of 1000, VAT of
// 210, an exempt amount of 50 and a rounding of 0.40, the band shows 1210.00 and the exempt row
// 50.40. The bases then come to 1050.40, the VAT to 210.00 and the whole document to 1260.40.
void au2fapo::recount() {
  // The rounding opens the sum of the bases, which is why only `castka` is added after the loop;
  // adding `exempt` there would count the rounding twice.
  Decimal bases = dofa_.number("zaokfa"), vat;
  auto show = [this](const QString& name, Decimal value) { fields_[name]->setText(q(value.format(2, false))); };
  for (int i = 0; i < 3; ++i) {
    const Decimal base = dofa_.number(baseOf(kBands[i])), tax = dofa_.number(vatField(kBands[i], entry_.reverseCharge));
    show(QStringLiteral("txtCelkem%1").arg(i), base + tax);
    bases += base;
    vat += tax;
  }
  const Decimal exempt = dofa_.number("castka") + dofa_.number("zaokfa");
  show(QStringLiteral("txtCelkemOsvob"), exempt);
  bases += dofa_.number("castka");
  show(QStringLiteral("txtZaklady"), bases);
  show(QStringLiteral("txtDphCelkem"), vat);
  show(QStringLiteral("txtCelkem"), bases + vat);
}

void au2fapo::baseLeft(Band b) {
  // Only while adding does a base give its band's VAT; a correction takes what is typed.
  Session& s = session();
  if (!eu_ && s.values().logical("QPRIDEJ"))
    dofa_.set(vatField(b, entry_.reverseCharge), DPH(s, dofa_.number(baseField(b)), "", bandRate(s.values(), b)));
  amountLeft();
}

// The refresh shows what the row now holds, including a VAT that `baseLeft` has just computed, and
// the totals are then counted from the same row.
void au2fapo::amountLeft() {
  refreshForm();
  recount();
}

void au2fapo::centreLeft() {
  Session& s = session();
  const std::string centre = trimmed(centres_->value().toStdString());
  // `Qstreo` and the field are set together, since the save outside the EU variant copies `Qstreo`
  // over `stredisko` and would otherwise bring the former centre back.
  s.values().set("Qstreo", centre);
  dofa_.set("stredisko", db::Value(centre));
  s.data().select("dofa");
  // The EU correction stores the centre with the rest on "Uložit".
  if (!eu_) TUPDATE(s, 1);
  refreshForm();
  recount();
}

void au2fapo::blockLeft() {
  dofa_.set("blok", db::Value(trimmed(blocks_->value().toStdString())));
  session().data().select("dofa");
  refreshForm();
  recount();
}

void au2fapo::numberLeft() {
  SharedValues& v = session().values();
  // The number is passed on as text without decimals, so 125 becomes "125"; a value that does not
  // convert gives "0".
  v.set("Qcisdokl", std::to_string(dofa_.number("porci").round(0).toInt64().value_or(0)));
  v.set("Qdphroz", dofa_.text("dphrozli"));
  // Leaving the number skips to the supplier's account, unless `QVYBDO` is set.
  if (!v.logical("QVYBDO"))
    if (get* f = fields_["doduc"]) f->setFocus();
}

void au2fapo::vatDateLeft() {
  Session& s = session();
  checkVatDate(s, host(), dofa_);
  // The date is read from the row after the check, so `ZDATUM` gets whatever `checkVatDate` left
  // there.
  s.values().set("ZDATUM", dofa_.date("datum"));
  refreshForm();
}

void au2fapo::kindLeft() {
  if (eu_) {
    // The EU document's VAT stays where it is: the kind only says where it goes in the return.
    const std::string kind = trimmed(kinds_->value().toStdString());
    dofa_.set("dphrozli", db::Value(kind));
    session().values().set("Qdphroz", kind);
    return;
  }
  // This call settles `entry_` for the new kind. The visibility, the refresh and the recount have
  // to follow it, because they depend on `entry_.reverseCharge`.
  vatKindLeft(session().values(), dofa_, entry_, trimmed(kinds_->value().toStdString()));
  codes_->setVisible(entry_.reverseCharge);
  b2_->setVisible(!entry_.reverseCharge);
  session().data().select("dofa");
  refreshForm();
  recount();
}

void au2fapo::reverseChargeCodeLeft() {
  // A code has no meaning without the reverse charge, so the choice is cleared with a message and
  // `dphroz3` stays untouched.
  if (!entry_.reverseCharge) {
    zprava(session(), kNoReverseChargeChosen, true);
    codes_->setCurrentIndex(-1);
    return;
  }
  dofa_.set("dphroz3", db::Value(trimmed(codes_->value().toStdString())));
}

void au2fapo::pickPartner() {
  Session& s = session();
  db::Table& adresys = data::firmTable(s, "adresys");
  const long long current = dofa_.number("dodal").round(0).toInt64().value_or(0);
  if (current > 0) {
    // The picker opens on the document's partner.
    s.values().set("Qodb", Decimal(current));
    const std::string order = adresys.order();
    adresys.setOrder("dodavatel");
    adresys.seek(db::Value(Decimal(current)), true);
    // The record number is taken while the supplier order is still active and used after the
    // former order is back, so the picker gets its usual order with the partner's record current.
    // Zero stands for a partner that was not found.
    const std::int64_t at = adresys.eof() ? 0 : adresys.recno();
    adresys.setOrder(order);
    if (at != 0) adresys.go(at);
  }
  s.data().select("adresys");
  partners::ui::open_crm1(s, host(), db::Value(true));
  s.data().select("dofa");
  // The picker answers through `Qodb`; zero means there is no partner to take over.
  const long long partner = s.values().number("Qodb").toInt64().value_or(0);
  if (partner != 0) {
    const std::string order = adresys.order();
    adresys.setOrder("dodavatel");
    // A separate state receives the partner's days, so picking a partner does not disturb `entry_`
    // and the reverse-charge flag the VAT inputs rely on.
    EntryState e;
    if (adresys.seek(db::Value(Decimal(partner)), true)) {
      // A partner without days leaves the due date as it is.
      const Date due = dofa_.date("datspl");
      partnerPicked(s, dofa_, adresys, e);
      if (e.partnerDays <= 0 && dueKeptWithoutPartnerDays()) dofa_.set("datspl", due);
      dofa_.set("ico", adresys.text("ico"));
    }
    // The order is put back whether or not the partner was found, since other screens use the same
    // table.
    adresys.setOrder(order);
  }
  refreshForm();
}

void au2fapo::journalRows() {
  Session& s = session();
  journal::ui::open_u2vyde1(s, host(), trimmed(dofa_.text("vazkli")),
                            dofa_.number("porci").round(0).toInt64().value_or(0), dofa_.text("predmet"),
                            journal::ui::journalLinksOf(links_));
  // The journal screen works with tables of its own, so `dofa` is made current again before the
  // form goes on.
  s.data().select("dofa");
  refreshForm();
}

void au2fapo::save() {
  Session& s = session();
  if (entry_.reverseCharge) {
    const std::string code = trimmed(dofa_.text("dphroz3"));
    // The test for an empty code is needed because searching for an empty string succeeds at
    // position 0. A code "3" is found and opens the linked screen first, while "4" is not found
    // and goes straight on to saving.
    if (!code.empty() && std::string("135").find(code) != std::string::npos && links_.has(screen::kReverseCharge))
      links_.open(screen::kReverseCharge, s, host());
  }
  s.data().select("dofa");
  // The EU variant adds only the user's name and the time; centre, country and `kamkh` are left as
  // the row has them.
  if (eu_) {
    dofa_.set("jmeno", db::Value(s.values().text("qloginjm")));
    dofa_.set("kdy", db::Value(s.now()));
    // When the write fails the form stays open with the row as edited, so the user can correct it
    // and save again.
    if (!TUPDATE(s, 1)) return;
    kinds_->restore();
    setAskOnRelease(false);
    release(QDialog::Accepted);
    return;
  }
  dofa_.set("stredisko", db::Value(trimmed(s.values().text("Qstreo"))));
  if (trimmed(dofa_.text("kstatu")).empty()) dofa_.set("kstatu", db::Value(std::string("CZ")));
  // A ticked box counts only while it is visible, so a document turned to reverse charge gets two
  // blanks. Qt reports a widget as visible only when its window is shown too, so this must run
  // before the form closes.
  dofa_.set("kamkh", db::Value(std::string(b2_->isVisible() && b2_->isChecked() ? "B2" : "  ")));
  dofa_.set("jmeno", db::Value(s.values().text("qloginjm")));
  dofa_.set("kdy", db::Value(s.now()));
  if (!TUPDATE(s, 1)) return;
  setAskOnRelease(false);
  release(QDialog::Accepted);
}

void au2fapo::cancel() {
  // The changes are dropped before the release; with nothing left to keep, the question about
  // changes is switched off.
  dofa_.revert(db::Scope::Row);
  setAskOnRelease(false);
  release(QDialog::Rejected);
}

// Used by the base inputs as well as by `recount`, so what is typed and what is summed come from
// the same field. In the EU variant a customs record thus takes its basic base from the import
// field, but its second reduced base from the ordinary one.
const char* au2fapo::baseOf(Band b) const {
  // The EU correction binds only the basic and reduced bases of a customs record to their import bases.
  const bool imported = customs_ && (!eu_ || b != Band::SecondReduced);
  return imported ? vatField(b, true) : baseField(b);
}

void au2fapo::vatIdLeft() {
  Session& s = session();
  db::Table* view = s.data().find("dofa1");
  std::optional<std::string> question;
  // The check needs the second view `dofa1` and is skipped when that is not open. The call is
  // qualified because the method of the same name would hide the free function.
  if (view) question = received::vatIdLeft(s, dofa_, *view, dofa_.text("vars"));
  s.data().select("dofa");
  refreshForm();
  // The form is refreshed before the question, so the user answers with the current data on
  // screen. An answer other than "A" sends the cursor back to the document number.
  if (question && anone(s, *question) != "A")
    if (get* f = fields_["porci"]) f->setFocus();
}

// Covers the ways of closing that do not pass through the save. It runs after an EU save as well,
// and for forms that never narrowed the list, so `restore` must bear being called again or without
// need.
au2fapo::~au2fapo() { kinds_->restore(); }

void au2fapo::recordScan() {
  Session& s = session();
  // `ask` and `copy` stay unset because the file is not moved here; calling an empty
  // `std::function` throws, so `recordScanInPlace` must do without them.
  ScanSteps steps;
  steps.chooseFile = [&s]() -> std::optional<std::filesystem::path> {
    // The dialog starts in the scan folder and offers PDF and JPG; a cancelled dialog is passed on
    // as no file.
    const std::optional<std::string> f = s.dialogs().openFile(kEuScanFileDialog, {{"PDF", "PDF"}, {"JPG", "JPG"}},
                                                              scanStartFolder(s.firmFolder()).string());
    if (!f) return std::nullopt;
    return std::filesystem::path(*f);
  };
  steps.show = [&s](const std::filesystem::path& p, bool) {
    const obr::screens::ShellOpenResult r =
        obr::screens::shellOpen(p, shell::Origin::UserChoice, scanOpenRules(s.firmFolder()));
    // A message appears only when the file did not open and a reason was given.
    if (!r.opened && !r.error.empty()) zprava(s, r.error, true);
  };
  steps.tell = [&s](const std::string& m) { zprava(s, m, true); };
  const ScanResult r = recordScanInPlace(dofa_, s.firmFolder(), steps);
  s.data().select("dofa");
  refreshForm();
  // No file chosen closes the correction; the base form asks about changes the row holds.
  if (r.outcome == ScanOutcome::Cancelled) release(QDialog::Rejected);
}

int open_au2fapo(Session& s, ScreenHost& host) {
  // The form is a local object, so its destructor restores the list of kinds before the caller
  // gets the result.
  au2fapo form(s, host, programRegisterLinks());
  return host.open(form);
}

int open_a17fapeo(Session& s, ScreenHost& host) {
  a17fapeo form(s, host, programRegisterLinks());
  return host.open(form);
}

}  // namespace obr::invoices::received::ui
