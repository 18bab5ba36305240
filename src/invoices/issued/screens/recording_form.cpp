// The recording form a17fav ("Zápis vystaveného dokladu") of an issued
// invoice or cash document, and its edition au2favvy of the earlier
// cash-documents screen: the header and the VAT bands recounted field by
// field, the partner picked from the address book, the currency, the
// accounts checked as they are left, the job account added, and "Uložit"
// storing the book row with its journal rows and offering the allocation.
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

// ---- the recording form -----------------------------------------------------------------------

a17fav::a17fav(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : a17fav(session, host, std::move(links), parent, false) {}

// Builds both editions of the form; nothing is filled with a document until init calls prepare.
// Each control is bound to a field of the invoice row odfa_, to a shared value or, for the gross
// amounts, to entry_. The handlers connected to the stored signals read the new value back from
// there, not from the control. The flag earlier changes captions, the list of reverse-charge codes
// and the events that eventFilter watches.
a17fav::a17fav(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent, bool earlier)
    : IssuedForm(session, host, earlier ? "au2favvy" : "a17fav", std::move(links), parent), earlier_(earlier) {
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Zápis vystaveného dokladu"), this));

  // The header.
  auto* header = new QFormLayout;
  auto* block = new saysedy(this, "txtBlok");
  block->bind(bindValue(v, "qblok"));
  header->addRow(QStringLiteral("Blok :"), block);
  auto* centres = new obcombo(data::firmTable(session, "stredi"), this, "cboStredisko");
  centres->addColumn("stredisko");
  centres->addColumn("nazev");
  centres->setTypedText(true);
  centres->bind(bindValue(v, "Qstre"));
  // The combo is bound to the shared value Qstre, so the row needs its own copy of the centre.
  // Focus then jumps to the VAT date over the fields between, except for customer number 316.
  connect(centres, &obcombo::chosen, this, [this, centres] {
    odfa_.set("stredisko", trimmed(centres->value().toStdString()));
    if (get* f = field("datum"); f && data::customerNumber(this->session()) != 316) f->setFocus();
  });
  header->addRow(QStringLiteral("Středisko :"), centres);
  header->addRow(QStringLiteral("Pořadové číslo"), addField("porci", bindField(odfa_, "porci")));
  connect(field("porci"), &get::stored, this, &a17fav::numberLeft);
  header->addRow(QStringLiteral("Záloha poř.číslo"), addField("porcifa", bindField(odfa_, "porcifa")));
  connect(field("porcifa"), &get::stored, this, &a17fav::advanceLeft);
  QPushButton* partner = addButton("cmdOdberatel", QStringLiteral("Odběratel"));
  connect(partner, &QPushButton::clicked, this, &a17fav::pickPartner);
  header->addRow(QString(), partner);
  auto* vatId = new QHBoxLayout;
  vatId->addWidget(addField("kstatu", bindField(odfa_, "kstatu")));
  vatId->addWidget(addField("dic", bindField(odfa_, "dic")));
  field("kstatu")->setToolTip(QStringLiteral("Vyplňte dvoumístný kód země, např DE"));
  field("dic")->setToolTip(QStringLiteral("Vyplňte kmenovou část bez kódu země"));
  field("dic")->setMaxLength(11);
  connect(field("dic"), &get::stored, this, &a17fav::vatIdLeft);
  header->addRow(QStringLiteral("Kód země a DIČ/VAT ID"), vatId);
  auto* symbols = new QHBoxLayout;
  symbols->addWidget(addField("vars", bindField(odfa_, "vars")));
  symbols->addWidget(addField("evidcislo", bindField(odfa_, "evidcislo")));
  // Storing the variable symbol overwrites evidcislo each time, so a different evidence number has
  // to be typed after it, not before.
  connect(field("vars"), &get::stored, this, [this] {
    odfa_.set("evidcislo", odfa_.text("vars"));
    refreshForm();
  });
  header->addRow(QStringLiteral("Var.symbol a evid.č.dokladu"), symbols);
  header->addRow(QStringLiteral("Předmět"), addField("predmet", bindField(odfa_, "predmet")));
  connect(field("predmet"), &get::stored, this, &a17fav::subjectLeft);
  header->addRow(QStringLiteral("Zakázka:"), addField("Qzakazka", bindValue(v, "Qzakazka")));
  field("Qzakazka")->setMaxLength(15);
  header->addRow(QStringLiteral("Poznámka"), addField("poznamka", bindField(odfa_, "poznamka")));
  layout->addLayout(header);
  if (earlier_) {
    // The earlier form keeps what is typed as the variable symbol for the next save.
    connect(field("vars"), &get::stored, this, [this] { this->session().values().set("Qvars", odfa_.text("vars")); });
    field("vars")->installEventFilter(this);
    // Its reverse-charge codes are a fixed list.
    delete codes_;
    // The replacement has to be in place before the VAT row is laid out and the tab order is fixed
    // below, because both take the pointer codes_ as it is then.
    codes_ = earlierCodeList(session, this);
    connect(codes_, &obcombo::chosen, this, &a17fav::earlierCodeLeft);
  }

  // The dates.
  auto* dates = new QFormLayout;
  dates->addRow(QStringLiteral("Datum  DPH"), addField("datum", bindField(odfa_, "datum")));
  connect(field("datum"), &get::stored, this, &a17fav::vatDateLeft);
  dates->addRow(QStringLiteral("Datum vystavení"), addField("datvy", bindField(odfa_, "datvy")));
  connect(field("datvy"), &get::stored, this, &a17fav::issueDateLeft);
  dates->addRow(QStringLiteral("Datum splatnosti"), addField("datspl", bindField(odfa_, "datspl")));
  // Leaving the due date jumps to the first gross amount, past the payment date, except for
  // customer number 433.
  connect(field("datspl"), &get::stored, this, [this] {
    if (get* f = field(kGrossNames[0]); f && data::customerNumber(this->session()) != 433) f->setFocus();
  });
  dates->addRow(QStringLiteral("Datum zaplacení"), addField("datzapl", bindField(odfa_, "datzapl")));
  layout->addLayout(dates);

  // The VAT kind.
  auto* vat = new QHBoxLayout;
  vat->addWidget(new QLabel(QStringLiteral("Druh DPH:"), this));
  vat->addWidget(kinds_);
  vat->addWidget(codesCaption_);
  vat->addWidget(codes_);
  vat->addWidget(a4_);
  layout->addLayout(vat);

  // The amounts.
  auto* amountsBox =
      new QGroupBox(earlier_ ? QStringLiteral("VÝPOČET DPH") : QStringLiteral("Částky a výpočet DPH"), this);
  auto* amounts = new QGridLayout(amountsBox);
  // The earlier form labels each band's rate "Dph" instead of one heading.
  const char* heads[] = {"Částka celkem", earlier_ ? "" : "Sazba DPH", earlier_ ? "Základ DPH" : "Základ ",
                         "Částka DPH"};
  for (int c = 0; c < 4; ++c) amounts->addWidget(new QLabel(QString::fromUtf8(heads[c]), this), 0, c + 1);
  for (int i = 0; i < 3; ++i) {
    const IssuedBand b = kBands[i];
    // The gross amounts are not read from the invoice row; they live in entry_ while the form is
    // open. The second reduced band is also mirrored in the shared value qsumdphn, from which init
    // takes it back when the form opens again.
    Binding gross;
    if (b == IssuedBand::SecondReduced) {
      gross.read = [this] { return db::Value(entry_.gross[2]); };
      gross.write = [this, &v](const db::Value& x) {
        entry_.gross[2] = x.number();
        v.set("qsumdphn", x.number());
      };
    } else {
      gross.read = [this, i] { return db::Value(entry_.gross[i]); };
      gross.write = [this, i](const db::Value& x) { entry_.gross[i] = x.number(); };
    }
    auto* grossBox = addField(kGrossNames[i], gross, 2);
    // The band is captured by value, since the loop variable is gone by the time the signal fires.
    connect(grossBox, &get::stored, this, [this, b] { grossLeft(b); });
    auto* rate = new saysedy(this, QStringLiteral("txtSazba%1").arg(i));
    Binding rateValue;
    // Only a read function is given, so the rate is looked up from the shared values whenever the
    // box is refreshed and is never stored from here.
    rateValue.read = [&v, b] { return db::Value(issuedBandRate(v, b)); };
    rate->bind(rateValue);
    auto* base = addField(issuedBaseField(b), bindField(odfa_, issuedBaseField(b)), 2);
    connect(base, &get::stored, this, [this, b] { baseLeft(b); });
    auto* vatBox = addField(issuedVatField(b), bindField(odfa_, issuedVatField(b)), 2);
    connect(vatBox, &get::stored, this, [this, b] { vatLeft(b); });
    auto* caption = new QLabel(q(trimmed(v.text(kBandCaptions[i]))), this);
    amounts->addWidget(caption, i + 1, 0);
    amounts->addWidget(grossBox, i + 1, 1);
    QWidget* rateCell = rate;
    if (earlier_) {
      rateCell = new QWidget(this);
      auto* cell = new QHBoxLayout(rateCell);
      cell->setContentsMargins(0, 0, 0, 0);
      auto* label = new QLabel(QStringLiteral("Dph"), rateCell);
      label->setObjectName(QStringLiteral("lblDph%1").arg(i));
      cell->addWidget(label);
      cell->addWidget(rate);
    }
    amounts->addWidget(rateCell, i + 1, 2);
    amounts->addWidget(base, i + 1, 3);
    amounts->addWidget(vatBox, i + 1, 4);
    // The whole row of an unused second reduced band is hidden, not left out, so its fields still
    // exist for the handlers and the tab order. Hiding rateCell rather than rate takes the earlier
    // form's "Dph" label away too.
    if (b == IssuedBand::SecondReduced && !secondReducedUsed(v))
      for (QWidget* w : std::initializer_list<QWidget*>{caption, grossBox, rateCell, base, vatBox}) w->hide();
  }
  amounts->addWidget(new QLabel(q(trimmed(v.text("qnazsazby0"))), this), 4, 0);
  amounts->addWidget(addField("castka", bindField(odfa_, "castka"), 2), 4, 3);
  connect(field("castka"), &get::stored, this, &a17fav::amountLeft);
  amounts->addWidget(new QLabel(QStringLiteral("Celkem"), this), 5, 0);
  auto* bases = new saysedy(this, "txtZaklady");
  // The binding is made in a lambda called on the spot only because its number of decimals has to
  // be changed before bind receives it.
  bases->bind([&v] {
    Binding b = bindValue(v, "Qcelkemz");
    b.decimals = 2;
    return b;
  }());
  auto* vats = new saysedy(this, "txtDphCelkem");
  vats->bind([&v] {
    Binding b = bindValue(v, "Qcelkemd");
    b.decimals = 2;
    return b;
  }());
  auto* total = new saysedy(this, "txtCelkem");
  Binding totalValue;
  // The total has no storage of its own: it is added up on reading from the two sums. With 1000 in
  // Qcelkemz and 210 in Qcelkemd it shows 1210, and it cannot drift from them.
  totalValue.read = [&v] { return db::Value(v.number("Qcelkemz") + v.number("Qcelkemd")); };
  totalValue.decimals = 2;
  total->bind(totalValue);
  // These three boxes are created directly and not by addField, so they are entered under their
  // names by hand.
  fields_["txtZaklady"] = bases;
  fields_["txtDphCelkem"] = vats;
  fields_["txtCelkem"] = total;
  amounts->addWidget(total, 5, 1);
  amounts->addWidget(bases, 5, 3);
  amounts->addWidget(vats, 5, 4);
  layout->addWidget(amountsBox);

  // The currency, the payments and the tax records' credit.
  auto* currency = new QHBoxLayout;
  currency->addWidget(new QLabel(earlier_ ? QStringLiteral("Označení měny") : QStringLiteral("Měna"), this));
  currency->addWidget(addField("mena", bindField(odfa_, "mena")));
  connect(field("mena"), &get::stored, this, &a17fav::currencyLeft);
  currency->addWidget(new QLabel(QStringLiteral("Kurz měny"), this));
  currency->addWidget(addField("kurz", bindField(odfa_, "kurz")));
  connect(field("kurz"), &get::stored, this, &a17fav::rateTyped);
  rateDate_ = new QLabel(this);
  rateDate_->setObjectName(QStringLiteral("lblZeDne"));
  currency->addWidget(rateDate_);
  currency->addWidget(new QLabel(QStringLiteral("Částka v měně"), this));
  currency->addWidget(addField("mencastka", bindField(odfa_, "mencastka"), 2));
  connect(field("mencastka"), &get::stored, this, &a17fav::currencyAmountLeft);
  currency->addWidget(
      new QLabel(earlier_ ? QStringLiteral("Již uhrazeno") : QStringLiteral("Již uhrazeno: v CZK"), this));
  currency->addWidget(addField("jizuhr", bindField(odfa_, "jizuhr"), 2));
  currency->addWidget(
      new QLabel(earlier_ ? QStringLiteral("Již uhrazeno v měně") : QStringLiteral("v jiné měně"), this));
  currency->addWidget(addField("menjizuhr", bindField(odfa_, "menjizuhr"), 2));
  currency->addWidget(addField("derozlis", bindField(odfa_, "derozlis")));
  field("derozlis")->setToolTip(QStringLiteral("Účet DAL, nabídne se při zaúčtování platby"));
  connect(field("derozlis"), &get::stored, this, [this] { accountLeft(QStringLiteral("derozlis")); });
  layout->addLayout(currency);

  // The journal part.
  journal_ = new QWidget(this);
  auto* journal = new QGridLayout(journal_);
  journal->addWidget(new QLabel(QStringLiteral("Datum"), journal_), 0, 0);
  journal->addWidget(addField("ZDATUM", bindValue(v, "ZDATUM")), 1, 0);
  connect(field("ZDATUM"), &get::stored, this, &a17fav::journalDateLeft);
  if (earlier_) field("ZDATUM")->installEventFilter(this);
  docKinds_ = new obcombo(data::firmTable(session, "doklady"), journal_, "cboDoklad");
  docKinds_->addColumn("druh");
  docKinds_->addColumn("nazev");
  docKinds_->bind(bindValue(v, "Qdruhdokl"));
  connect(docKinds_, &obcombo::chosen, this, &a17fav::documentKindLeft);
  journal->addWidget(new QLabel(QStringLiteral("Doklad"), journal_), 0, 1);
  journal->addWidget(docKinds_, 1, 1);
  journal->addWidget(new QLabel(QStringLiteral("Číslo"), journal_), 0, 2);
  journal->addWidget(addField("Qcisdokl", bindValue(v, "Qcisdokl")), 1, 2);
  if (earlier_) field("Qcisdokl")->installEventFilter(this);
  journal->addWidget(new QLabel(QStringLiteral("Účel"), journal_), 0, 3);
  journal->addWidget(addField("Qucel", bindValue(v, "Qucel")), 1, 3);
  const char* baseRow[][2] = {{"Qcelkemz", "Částka"}, {"Qmd", "MD"}, {"Qdal", "DAL"}};
  for (int c = 0; c < 3; ++c) {
    journal->addWidget(new QLabel(QString::fromUtf8(baseRow[c][1]), journal_), 2, c + 1);
    journal->addWidget(addField(baseRow[c][0], bindValue(v, baseRow[c][0]), c == 0 ? 2 : -1), 3, c + 1);
  }
  if (earlier_) field("Qcelkemz")->installEventFilter(this);
  // The VAT posting has its own container so that recount can hide it alone, while the base
  // posting above it stays visible.
  vatRow_ = new QWidget(journal_);
  auto* vatRow = new QHBoxLayout(vatRow_);
  for (const char* n : {"Qucel1", "Qcelkemd", "Qgmd", "Qgdal"})
    vatRow->addWidget(addField(n, bindValue(v, n), std::string_view(n) == "Qcelkemd" ? 2 : -1));
  journal->addWidget(vatRow_, 4, 0, 1, 4);
  // Both posted sums can be read but not typed over. They stay in the tab order, though, and the
  // earlier form reacts when focus leaves Qcelkemz.
  field("Qcelkemz")->setReadOnly(true);
  field("Qcelkemd")->setReadOnly(true);
  // The account fields take the firm's account length; an empty one reads as no account.
  const QString mask = q(journal::accountMask(journal::accountLength(v)));
  for (const QString& account : {QStringLiteral("Qmd"), QStringLiteral("Qdal"), QStringLiteral("Qgmd"),
                                 QStringLiteral("Qgdal"), QStringLiteral("derozlis")}) {
    get* f = field(account);
    // The field keeps its reading side, and only the write is wrapped: the masked text goes
    // through accountOfField before it reaches the row or the shared value. The original write is
    // copied first and captured by value, because b.write is replaced by the wrapper that calls
    // it.
    Binding b = f->binding();
    auto write = b.write;
    b.write = [write](const db::Value& x) { write(db::Value(journal::accountOfField(x.text()))); };
    f->bind(b);
    f->setInputMask(mask);
    // derozlis was connected to accountLeft where it was created; a second connection would run
    // the account check twice for one entry.
    if (account != QStringLiteral("derozlis"))
      connect(f, &get::stored, this, [this, account] { accountLeft(account); });
  }
  auto* options = new oboptions(journal_, "optNenulo",
                                {QStringLiteral("zápis i do deníku"), QStringLiteral("zápis jen do faktur")});
  options->option(1)->setToolTip(QStringLiteral("Zapisuje do faktur i do deniku"));
  options->bind(bindValue(v, "Qnenulo"));
  // Switching between book and journal changes no amount itself; recount is called because it
  // decides whether the journal part is visible.
  connect(options, &oboptions::chosen, this, [this] { recount(); });
  journal->addWidget(options, 5, 0, 1, 4);
  layout->addWidget(journal_);

  auto* row = new QHBoxLayout;
  QPushButton* denik = addButton("cmdDenik", QStringLiteral("Deník"));
  connect(denik, &QPushButton::clicked, this, &a17fav::openJournal);
  needsScreen(denik, screen::kJournal);
  QPushButton* account = addButton("cmdPridatUcet", QStringLiteral("Přidat účet"));
  connect(account, &QPushButton::clicked, this, &a17fav::addAccount);
  needsScreen(account, screen::kCodeLists);
  QPushButton* jobAccount = addButton("cmdZakPridatUcet", QStringLiteral("Zak.přidat účet"));
  connect(jobAccount, &QPushButton::clicked, this, &a17fav::addJobAccount);
  needsScreen(jobAccount, screen::kJobAccount);
  QPushButton* uloz = addButton("cmdUlozit", QStringLiteral("Uložit"));
  // Saving needs a right of at least 2. With a lower one the form still opens and can be filled
  // in, but the button stays disabled.
  uloz->setEnabled(session.right() >= 2);
  connect(uloz, &QPushButton::clicked, this, &a17fav::save);
  QPushButton* storno = addButton("cmdStorno", QStringLiteral("Storno"));
  connect(storno, &QPushButton::clicked, this, &a17fav::cancel);
  QPushButton* konec = addButton("cmdKonec", QStringLiteral("Konec"));
  connect(konec, &QPushButton::clicked, this, &a17fav::end);
  for (QPushButton* b : {denik, account, jobAccount, uloz, storno, konec}) row->addWidget(b);
  row->addStretch();
  layout->addLayout(row);

  // Tab goes through the form's parts as the user fills them in.
  auto f = [this](const char* name) -> QWidget* { return field(QString::fromUtf8(name)); };
  // This has to come last, as it needs every widget to exist and codes_ to be the final one.
  // Hidden fields are listed as well, since which of them are visible changes from one document to
  // the next.
  fixTabOrder({centres,       f("porci"),       f("porcifa"),     partner,          f("kstatu"),     f("dic"),
               f("vars"),     f("evidcislo"),   f("predmet"),     f("Qzakazka"),    f("poznamka"),   f("datum"),
               f("datvy"),    f("datspl"),      f("datzapl"),     kinds_,           codes_,          a4_,
               f("txtCelkem23"), f("castka23"), f("dandph23"),    f("txtCelkem5"),  f("castka5"),    f("dandph5"),
               f("txtCelkemN"), f("castkan"),   f("dandphn"),     f("castka"),      f("mena"),       f("kurz"),
               f("mencastka"), f("jizuhr"),     f("menjizuhr"),   f("derozlis"),    f("ZDATUM"),     docKinds_,
               f("Qcisdokl"), f("Qucel"),       f("Qcelkemz"),    f("Qmd"),         f("Qdal"),       f("Qucel1"),
               f("Qcelkemd"), f("Qgmd"),        f("Qgdal"),       options->option(1), options->option(2), denik,
               account,       jobAccount,       uloz,             storno,           konec});
}

// Runs the one-time part of opening: entry_ is emptied here and not in prepare, because prepare
// also runs between the documents of a series, after prepareNextIssued has worked on entry_.
void a17fav::init() {
  // Without the partner step the partner button is only clicked, Tab passes it over (not so in the earlier form).
  buttonNamed(QStringLiteral("cmdOdberatel"))
      ->setFocusPolicy(earlier_ || session().values().logical("QVYBDO") ? Qt::StrongFocus : Qt::ClickFocus);
  entry_ = IssuedEntry{};
  entry_.gross[2] = session().values().number("qsumdphn");
  prepare();
}

// Opens a document in the row and fits the form to it, both at the start and after each save that
// keeps the form open. opening_ must be assigned first: the visibility rules below read it, and so
// does recount, which uses its cash and journalHidden marks.
void a17fav::prepare() {
  Session& s = session();
  SharedValues& v = s.values();
  opening_ = earlier_ ? openEarlierIssuedDocument(s, odfa_, data::firmTable(s, "bloky"),
                                                   data::firmTable(s, "dphroz2"), data::firmTable(s, "doklady"))
                     : openIssuedDocument(s, odfa_, data::firmTable(s, "bloky"), data::firmTable(s, "dphroz2"),
                                          data::firmTable(s, "doklady"));
  setWindowTitle(q(opening_.caption));
  fillVatKinds(opening_.kinds, opening_.kindAt);
  showReverseCharge(false);
  // The earlier form keeps the mark from one document of a series to the next.
  if (!earlier_) a4_->setChecked(false);
  showField("Qzakazka", v.logical("QZAKAZKY"));
  showField("porcifa", v.logical("QFOKOZA"));
  showField("poznamka", !earlier_ && data::customerNumber(s) == 199);
  showField("datspl", !opening_.cash);
  // The VAT date goes away only when both marks are set. An advance block whose journal part is
  // shown keeps it, and so does a hidden journal part outside an advance block.
  showField("datum", !opening_.journalHidden || !opening_.advanceBlock);
  showField("derozlis", opening_.rozlisShown);
  if (earlier_) {
    // The earlier form does not go through recount here, because recount would set the VAT row by
    // documentHasVat, while at opening it follows earlierVatRowShown. The journal part is set here
    // as well, since recount leaves it alone in this edition.
    issuedRecount(v, odfa_);
    journal_->setVisible(!opening_.journalHidden);
    vatRow_->setVisible(earlierVatRowShown(odfa_));
    showField("Qgmd", !v.logical("QJENFAK"));
    showField("Qgdal", !v.logical("QJENFAK"));
    refreshForm();
  } else {
    recount();
  }
  if (get* f = field("porci")) f->setFocus();
}

// Can only make the row visible. Hiding it is left to recount and prepare, so calling this once
// too often does no harm to a row already shown.
void a17fav::showEarlierVatRow() {
  if (earlierVatRowShown(odfa_)) vatRow_->show();
}

// Carries the earlier form's reactions to focus and mouse, which the stored signals do not cover:
// a click into the variable symbol already puts its current value into Qvars, even if nothing is
// typed. No event is swallowed here; each goes on to the base form, so the field still gets its
// click or focus.
bool a17fav::eventFilter(QObject* watched, QEvent* e) {
  if (earlier_) {
    if (watched == field("vars") && e->type() == QEvent::MouseButtonPress)
      session().values().set("Qvars", odfa_.text("vars"));
    if (watched == field("ZDATUM") && e->type() == QEvent::FocusIn) showEarlierVatRow();
    if (watched == field("Qcisdokl") && e->type() == QEvent::FocusIn) {
      // The order matters: recount may hide the VAT row when the document has no VAT, and the next
      // call brings it back if the earlier form's own rule asks for it.
      recount();
      showEarlierVatRow();
    }
    if (watched == field("Qcelkemz") && e->type() == QEvent::FocusOut) showEarlierVatRow();
  }
  return IssuedForm::eventFilter(watched, e);
}

void a17fav::earlierCodeLeft() {
  Session& s = session();
  // Whether a code may be chosen depends on dphrozli in the row. A refusal clears both the row's
  // dphroz3 and the combo's selection, so that the screen does not show a code the row no longer
  // has.
  if (std::optional<std::string> refused = reverseChargeCodeRefused(odfa_.text("dphrozli"))) {
    zprava(s, *refused, true);
    odfa_.set("dphroz3", std::string());
    codes_->setCurrentIndex(-1);
    return;
  }
  // The row gets the code derived from the chosen list text, not the text itself. saveEarlier
  // checks the same field against dphrozli once more, as dphrozli can change after this choice.
  odfa_.set("dphroz3", earlierReverseChargeCode(codes_->value().toStdString()));
}

// Common end of the amount handlers: the sums are renewed from the row first, then the visibility
// of the posting fields is decided and the form refreshed. Visibility must come second, because
// documentHasVat looks at the row just recounted.
void a17fav::recount() {
  SharedValues& v = session().values();
  issuedRecount(v, odfa_);
  if (earlier_) {
    // The VAT row follows the amounts whatever the mode; the posting fields stay as the opening set them.
    vatRow_->setVisible(documentHasVat(odfa_));
    refreshForm();
    return;
  }
  // The comparison ignores case and surrounding blanks, so a stored "de " also counts as tax
  // records and hides the journal part.
  const bool taxRecords = text::upper(trimmed(v.text("qtypuce"))) == "DE";
  // Book-only storing hides the journal part, but not for a cash document. With Qnenulo at 2 an
  // invoice loses the posting fields, while a cash document keeps them unless the opening hid them
  // or the firm keeps tax records.
  const bool bookOnly = !opening_.cash && v.number("Qnenulo") == Decimal(2);
  const bool shown = !opening_.journalHidden && !taxRecords && !bookOnly;
  journal_->setVisible(shown);
  vatRow_->setVisible(shown && documentHasVat(odfa_));
  refreshForm();
}

void a17fav::numberLeft() {
  Session& s = session();
  issuedNumberLeft(s.values(), odfa_, data::firmTable(s, "bloky"), entry_);
  refreshForm();
  if (!earlier_ && !s.values().logical("QVYBDO")) {
    // When the partner step is off, focus is moved past the partner button, to the advance's
    // number if that field is shown and otherwise to the country code.
    get* next = field("porcifa")->isVisible() ? field("porcifa") : field("kstatu");
    next->setFocus();
  }
}

// Pairs the document with the advance whose number was typed, and says the result whatever it is.
// The block linked to the current one, spojblok, tells where the advance belongs; with bloky at
// its end an empty block is passed.
void a17fav::advanceLeft() {
  Session& s = session();
  // An empty field, a value that rounds to 0 such as 0.4, and one too large for the integer all
  // give 0, which means no advance and ends without a message.
  const long long number = odfa_.number("porcifa").round(0).toInt64().value_or(0);
  if (number == 0) return;
  db::Table& bloky = data::firmTable(s, "bloky");
  const AdvancePairing r = pairAdvance(odfa_, bloky.eof() ? std::string() : bloky.text("spojblok"), number, false);
  zprava(s, r.message, true);
  if (r.outcome == AdvancePairing::Outcome::Paired && r.emptyDebits) {
    // An unpaid advance: the receivable must be entered again.
    s.values().set("Qmd", std::string());
    s.values().set("Qgmd", std::string());
  }
  s.data().select(odfa_.alias());
  refreshForm();
}

// Lets the user pick a partner and takes the choice back through the shared value Qodb. The
// partner list is opened over adresys sorted by firma, if that index exists, and the picked number
// is then sought under the order dodavatel.
void a17fav::pickPartner() {
  Session& s = session();
  db::Table& adresys = data::firmTable(s, "adresys");
  s.data().select("adresys");
  if (adresys.hasTag("firma")) adresys.setOrder("firma");
  partners::ui::open_crm1(s, host(), db::Value(true));
  s.data().select(odfa_.alias());
  // Zero means that no partner is set; the row then keeps its partner data, as it does when the
  // number is not found in adresys.
  const long long partner = s.values().number("Qodb").toInt64().value_or(0);
  if (partner != 0) {
    // The order is put back after the search, so the address book stays sorted as it was when the
    // list closed.
    const std::string order = adresys.order();
    adresys.setOrder("dodavatel");
    if (adresys.seek(db::Value(Decimal(partner)), true))
      issuedPartnerPicked(s.values(), odfa_, adresys, entry_, true);
    adresys.setOrder(order);
  }
  refreshForm();
}

// The check comes first because it may give back a different date from the one typed, and
// issuedVatDateLeft must work from the date that stays in the row.
void a17fav::vatDateLeft() {
  Session& s = session();
  if (journal::dateCheckNeeded(s.values(), odfa_.date("datum"))) {
    journal::ui::ValidationScreens dialogs(s, host());
    odfa_.set("datum", journal::checkPostingDate(s, odfa_.date("datum"), dialogs));
    // The check and its dialogs can leave another table selected, so the invoice's table is made
    // current again; the other handlers do the same after visiting other tables.
    s.data().select(odfa_.alias());
  }
  issuedVatDateLeft(s.values(), odfa_, opening_.advanceBlock, s.today());
  refreshForm();
}

// Works like vatDateLeft on the issue date: the checked date is written to the row before
// issuedIssueDateEntered uses it.
void a17fav::issueDateLeft() {
  Session& s = session();
  if (journal::dateCheckNeeded(s.values(), odfa_.date("datvy"))) {
    journal::ui::ValidationScreens dialogs(s, host());
    odfa_.set("datvy", journal::checkPostingDate(s, odfa_.date("datvy"), dialogs));
    s.data().select(odfa_.alias());
  }
  issuedIssueDateEntered(s.values(), odfa_, entry_);
  refreshForm();
}

// The journal date is a shared value and not a field of the row, and nothing else is derived from
// it here, so only the check and a refresh are needed.
void a17fav::journalDateLeft() {
  Session& s = session();
  if (journal::dateCheckNeeded(s.values(), s.values().date("ZDATUM"))) {
    journal::ui::ValidationScreens dialogs(s, host());
    s.values().set("ZDATUM", journal::checkPostingDate(s, s.values().date("ZDATUM"), dialogs));
    s.data().select(odfa_.alias());
  }
  refreshForm();
}

// The three band handlers share one pattern: the helper gets the row, entry_ and the band whose
// field was left, and recount then renews the sums. They differ in which of the three amounts the
// user typed and the others have to follow.
void a17fav::grossLeft(IssuedBand b) {
  issuedGrossLeft(session(), odfa_, entry_, b);
  recount();
}

void a17fav::baseLeft(IssuedBand b) {
  issuedBaseLeft(session(), odfa_, entry_, b);
  recount();
}

void a17fav::vatLeft(IssuedBand b) {
  issuedVatLeft(odfa_, entry_, b);
  recount();
}

// castka has no gross or VAT box beside it, and its binding has already put it in the row, so only
// the sums and the visibility remain to be renewed.
void a17fav::amountLeft() { recount(); }

void a17fav::currencyLeft() {
  Session& s = session();
  if (earlier_) {
    // Whatever the currency, its rate at the VAT date; the date shown without a label.
    correctionCurrencyLeft(s, odfa_, odfa_.text("mena"));
    rateDate_->setText(q(s.values().date("qdatum").format()));
    rateDate_->show();
    refreshForm();
    return;
  }
  // The newer form takes the rate by the issue date, unlike the earlier one. The currency is
  // written back together with the rate, because currencyChosen may return another one than was
  // typed.
  const CurrencyRate r = currencyChosen(s, odfa_.text("mena"), odfa_.date("datvy"));
  odfa_.set("mena", r.currency);
  odfa_.set("kurz", r.rate);
  rateDate_->setText(r.dated ? QStringLiteral("ze dne ") + q(s.values().date("qdatum").format()) : QString());
  rateDate_->setVisible(r.dated);
  refreshForm();
}

// A rate typed by hand no longer belongs to the date shown beside it, so the label is hidden. The
// earlier form leaves its date standing.
void a17fav::rateTyped() {
  if (!earlier_) rateDate_->hide();
}

// Converts the amount by the rate in the row and overwrites castka, even one typed before. The
// rate therefore has to be entered first: storing it later only hides the date and does not
// convert again.
void a17fav::currencyAmountLeft() {
  odfa_.set("castka", baseFromCurrency(odfa_.number("mencastka"), odfa_.number("kurz")));
  recount();
}

// The chosen kind is settled together with its block and the journal. The newer form also passes
// dphrozli, so there the VAT kind should be chosen beforehand; the earlier form has the VAT row
// shown again if its rule asks for it.
void a17fav::documentKindLeft() {
  Session& s = session();
  db::Table& bloky = data::firmTable(s, "bloky");
  if (earlier_) {
    earlierDocumentKindChosen(s, data::firmTable(s, "doklady"), bloky, data::firmTable(s, "denik"),
                              docKinds_->value().toStdString());
    s.data().select(odfa_.alias());
    showEarlierVatRow();
    refreshForm();
    return;
  }
  documentKindChosen(s, data::firmTable(s, "doklady"), &bloky, data::firmTable(s, "denik"),
                     docKinds_->value().toStdString(), odfa_.text("dphrozli"));
  s.data().select(odfa_.alias());
  refreshForm();
}

// Serves all five account fields. The account is read from the row for derozlis and from the
// shared value of the same name for the others, checked, and written back to the same place, since
// the check may replace it.
void a17fav::accountLeft(const QString& name) {
  Session& s = session();
  SharedValues& v = s.values();
  const bool rozlis = name == QStringLiteral("derozlis");
  const std::string key = name.toStdString();
  std::string account = trimmed(rozlis ? odfa_.text("derozlis") : v.text(key));
  // The job check reads the account from Qucet and runs on what was typed, before the chart check
  // below can change it.
  if (key == "Qdal" && journal::jobCheckApplies(v)) {
    v.set("Qucet", account);
    journal::checkJobAccount(s, "V");
  }
  // An account found in the chart passes without any dialog; only an unknown one is handed to
  // checkAccount, whose answer takes its place.
  if (!journal::accountInChart(data::firmTable(s, "rozvrh"), account)) {
    journal::ui::ValidationScreens dialogs(s, host());
    account = journal::checkAccount(s, account, dialogs).account;
  }
  if (rozlis) {
    odfa_.set("derozlis", account);
  } else {
    v.set(key, account);
    // The VAT posting's debit follows the base posting's: storing 311000 in Qmd puts 311000 in
    // Qgmd too. A different VAT debit therefore has to be entered after Qmd.
    if (key == "Qmd") v.set("Qgmd", account);
    // A refused pair of debit and credit moves the focus to the debit field, but both accounts
    // stay stored as entered.
    if (key == "Qdal" && !journal::checkPair(s, trimmed(v.text("Qmd")), account)) field("Qmd")->setFocus();
    if (key == "Qgdal" && !journal::checkPair(s, trimmed(v.text("Qgmd")), account)) field("Qgmd")->setFocus();
  }
  s.data().select(odfa_.alias());
  refreshForm();
}

void a17fav::addJobAccount() {
  Session& s = session();
  db::Table& zakazky = data::firmTable(s, "zakazky");
  db::Table& zakucty = data::firmTable(s, "zakucty");
  SharedValues& v = s.values();
  std::vector<std::pair<std::string, Value>> kept;
  // The screens opened below work with the same shared values, so the posting typed so far is
  // copied out now and put back after they close; otherwise adding an account could cost the user
  // the unfinished entry.
  for (const char* n : kPendingPosting) kept.emplace_back(n, v.get(n));
  // The new row is made before the screen opens and is the one it starts on. It takes its job
  // number from the current row of zakazky, or stays without one if that table is at its end.
  zakucty.appendBlank();
  if (!zakazky.eof()) zakucty.set("zcislo", zakazky.text("zcislo"));
  s.data().select("zakucty");
  v.set("Qpridej", true);
  links_.open(screen::kJobAccount, s, host());
  // The second screen is optional and is opened only where the links know it.
  if (links_.has(screen::kJobActuals)) links_.open(screen::kJobActuals, s, host());
  for (auto& [n, value] : kept) v.set(n, value);
  s.data().select(odfa_.alias());
  refreshForm();
}

// Stores the document, offers the allocation of its base posting and goes on to the next document
// in the same form. The newer form is not closed by a save; the user leaves it by "Storno" or
// "Konec".
void a17fav::save() {
  if (earlier_) {
    saveEarlier();
    return;
  }
  Session& s = session();
  SharedValues& v = s.values();
  reverseChargeDetails();
  db::Table& bloky = data::firmTable(s, "bloky");
  db::Table& denik = data::firmTable(s, "denik");
  const IssuedSaveResult r = saveIssuedDocument(s, odfa_, denik, bloky, a4_->isChecked());
  // After a failed store the same document stays on screen with its values, and neither the
  // allocation nor the next document is reached.
  if (!r.store.ok()) {
    s.data().select(odfa_.alias());
    refreshForm();
    return;
  }
  // The question stands last in the condition, so it is asked only if a journal row was posted and
  // its position is known. The allocation works on the current row, hence the move to baseRow
  // first.
  if (r.posted && r.baseRow > 0 && anone1(s, kAllocateQuestion) == "A") {
    denik.go(r.baseRow);
    s.data().select(denik.alias());
    journal::allocateCurrentRow(
        s, denik, journal::AllocationStyle::Issued, [&] { journal::ui::open_u2depr(s, host(), journal::ui::journalLinksOf(links_)); },
        trimmed(v.text("Qpracuc")).empty() ? std::string(journal::kClearingAccount) : trimmed(v.text("Qpracuc")));
  }
  s.data().select(odfa_.alias());
  // The next document is set up from the result of this save and from entry_ before prepare opens
  // it; the other way round the form would show the row without that setup.
  prepareNextIssued(s, odfa_, bloky, r, entry_);
  prepare();
}

// The earlier form's save differs from save in three ways: the reverse-charge code is checked
// before anything is stored, the allocation always uses the clearing account and the revenue
// style, and the result may ask for the form to be closed.
void a17fav::saveEarlier() {
  Session& s = session();
  SharedValues& v = s.values();
  if (earlierCodeRefused(odfa_.text("dphrozli"), odfa_.text("dphroz3"))) {
    // The document stays open with what was typed, unsaved.
    zprava(s, kEarlierCodeRefused, true);
    return;
  }
  reverseChargeDetails();
  db::Table& bloky = data::firmTable(s, "bloky");
  db::Table& denik = data::firmTable(s, "denik");
  const EarlierSaveResult r = saveEarlierIssuedDocument(s, odfa_, denik, bloky, a4_->isChecked());
  if (!r.saved.store.ok()) {
    s.data().select(odfa_.alias());
    refreshForm();
    return;
  }
  if (r.saved.posted && r.saved.baseRow > 0 && anone1(s, kAllocateQuestion) == "A") {
    // The base row stays as written; every line debits its credit, the form's credit account.
    denik.go(r.saved.baseRow);
    s.data().select(denik.alias());
    // The allocation lines start with the block of the journal row just selected, so this has to
    // be read after the move to the base row.
    journal::LineDefaults lines;
    lines.block = denik.text("blok");
    journal::allocateCurrentRow(
        s, denik, journal::AllocationStyle::Revenue, [&] { journal::ui::open_u2depr(s, host(), journal::ui::journalLinksOf(links_)); },
        std::string(journal::kClearingAccount), lines);
  }
  s.data().select(odfa_.alias());
  if (r.closes) {
    // The document is already stored, so the question on closing is switched off before release;
    // cancel and end do the same once leaveUnsaved has dealt with the row.
    setAskOnRelease(false);
    release(QDialog::Accepted);
    return;
  }
  prepareNextIssued(s, odfa_, bloky, r.saved, entry_);
  // The document number is the invoice number padded with blanks on the left to six places: 123
  // becomes three blanks and 123. A longer number such as 1234567 is kept whole, not cut.
  v.set("Qcisdokl", q(std::to_string(odfa_.number("porci").round(0).toInt64().value_or(0))).rightJustified(6).toStdString());
  prepare();
}

void a17fav::cancel() {
  leaveUnsaved(odfa_);
  setAskOnRelease(false);
  release(QDialog::Rejected);
}

void a17fav::end() {
  // Only what was never stored goes; a stored document stays, whatever its amounts.
  leaveUnsaved(odfa_);
  // The shared values outlive the form, so the two sums are zeroed here and whatever reads them
  // next does not start with this document's amounts. cancel leaves them as they are.
  session().values().set("Qcelkemz", Decimal());
  session().values().set("Qcelkemd", Decimal());
  setAskOnRelease(false);
  release(QDialog::Rejected);
}

// Puts the fixed codes in a temporary table, because obcombo takes its rows from one. The table
// stays open after the return, as the combo goes on reading it, so a copy left by an earlier
// opening is closed first.
obcombo* earlierCodeList(Session& s, QWidget* parent) {
  if (s.data().isOpen("cpdpkvv")) s.data().close("cpdpkvv");
  db::Table& fixed = s.data().cursor("cpdpkvv", {{"kod", db::FieldType::Character, 30}});
  for (const std::string& c : earlierReverseChargeCodes()) {
    fixed.appendBlank();
    fixed.set("kod", c);
  }
  // Appending leaves the last code current; the combo is given the table standing on its first
  // row.
  fixed.goTop();
  auto* codes = new obcombo(fixed, parent, "cboKodPdp");
  codes->addColumn("kod");
  return codes;
}

// The form is a local object without a parent, so it lives exactly as long as host.open runs, and
// callers get only the dialog result; anything else has to be read from the shared values or the
// tables.
int open_au2favvy(Session& s, ScreenHost& host, ScreenLinks links) {
  a17fav form(s, host, std::move(links), nullptr, true);
  return host.open(form);
}

int open_a17fav(Session& s, ScreenHost& host, ScreenLinks links) {
  a17fav form(s, host, std::move(links));
  return host.open(form);
}

}  // namespace obr::invoices::issued::ui
