/*
 * Builds and runs the dialog that sets the conditions for listing an invoice book, in a standard
 * form and in one with partner codes. The constructor binds most controls directly to shared
 * values; the partner name, centre, currency and VAT kind are also handled when focus leaves them,
 * through eventFilter and the conditions rules. init fills the controls that have no binding, so
 * it has to run after the constructor and before the user sees the form. accepted and returned end
 * the dialog, and the two open functions pass the host's result to the caller.
 */
#include "ledger/screens/book_conditions_form.h"

#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <iterator>
#include <vector>

#include "data/open.h"
#include "ledger/conditions_rules.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::ledger::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// The length is passed along, so the view need not end in a null character.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

eipdmfap::eipdmfap(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : eipdmfap(session, host, std::move(links), BookVariant::Standard, parent) {}

eipdmfap::eipdmfap(Session& session, ScreenHost& host, ScreenLinks links, BookVariant variant, QWidget* parent)
    : formular(session, host, variant == BookVariant::PartnerCodes ? "eipdmfape" : "eipdmfap", parent),
      links_(std::move(links)),
      variant_(variant) {
  const bool partnerCodes = variant == BookVariant::PartnerCodes;
  SharedValues& v = session.values();
  const db::Table* current = session.data().selected();
  // The book follows from the table selected when the form is built, so a caller has to select
  // `odfa` first to get the issued one. Another table, or none, means the received book. The check
  // stands ahead of the firmTable calls below.
  book_ = current && text::equalNoCase(current->alias(), "odfa") ? Book::Issued : Book::Received;
  const int qmain = v.exists("qmain") ? static_cast<int>(v.number("qmain").toInt64().value_or(0)) : 0;
  const ConditionsLayout layout = conditionsLayout(v, book_, qmain);
  // This local `tr` hides QObject::tr: captions go through conditionsText with the shared values,
  // not through Qt's translation.
  auto tr = [&](const char* czech) { return q(conditionsText(v, czech)); };
  auto trList = [&](std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items) out << tr(i);
    return out;
  };

  auto* main = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  main->addLayout(grid);

  auto* blocks = new oboptions(this, "Optiongroup1", trList({"Tuzemské", "Zahraniční", "Všechny", "Blok"}), tr("Dle bloků"));
  blocks->bind(bindValue(v, "qdrblok"));
  grid->addWidget(blocks, 0, 0);
  auto* blockList = new obcombo(data::firmTable(session, "bloky"), this, "bloky1");
  blockList->addColumn("blok");
  blockList->addColumn("nazblok");
  blockList->setTypedText(true);
  blockList->bind(bindValue(v, "Qblok"));
  blockList->setToolTip(QStringLiteral("výběr bloku, funguje pouze když je zvolen výber blok "));
  // Options count from 1, so 4 is "Blok", the one choice for which the block list matters.
  connect(blocks, &oboptions::chosen, this, [blockList](int option) { blockList->setEnabled(option == 4); });

  auto* dates = new oboptions(this, "Optiongroup2",
                              trList({"Datum přijetí", "Datum DPH", "Datum zaplacení", "Datum splatnosti"}),
                              tr("Druh datumu"));
  dates->bind(bindValue(v, "Qdrdatum"));
  grid->addWidget(dates, 0, 1);
  auto* order = new oboptions(this, "Optiongroup3",
                              trList({"Podle pořadí zápisu", "Podle čísla dokladu", "Podle názvu", "Podle částky",
                                      "Podle datumu", "Podle dodavatele", "Podle datumu splatnosti"}),
                              tr("Seřazení"));
  order->bind(bindValue(v, "Qseradfp"));
  grid->addWidget(order, 0, 2);
  auto* paid = new oboptions(this, "Optiongroup4",
                             trList({"Všechny", "Nezaplacené", "Po splatnosti", "Zaplacené", "Nerealizované",
                                     "Nezapl. bez PÚ", "Ve splatnosti"}),
                             tr("Dle zaplacení"));
  paid->bind(bindValue(v, "Qvybvse"));
  // Options 5 "Nerealizované" and 6 "Nezapl. bez PÚ" are hidden rather than left out of the list,
  // so "Ve splatnosti" stays option 7 in each layout and a number held in `Qvybvse` keeps its
  // meaning.
  paid->option(5)->setVisible(layout.unrealised);
  paid->option(6)->setVisible(layout.withoutOrders);
  grid->addWidget(paid, 0, 3);
  auto* kind = new oboptions(this, "Optiongroup5", trList({"Celkem", "Částka bez DPH", "Částka jen DPH"}),
                             tr("Druh částky"));
  kind->bind(bindValue(v, "Qdrcast"));
  grid->addWidget(kind, 1, 3);

  auto* form = new QFormLayout;
  grid->addLayout(form, 1, 0, 1, 3);
  form->addRow(tr("Blok"), blockList);
  struct Field {
    const char* label;
    const char* name;
    const char* value;
    const char* tip;
    // Handed to the binding: 2 for the amount, 0 for document numbers, -1 for the texts and dates.
    int decimals;
  };
  const Field fields[] = {
      {"Jen vybrané bloky", "Text1", "Qviceblok", "", -1},
      {"Mimo vybrané bloky", "Text2", "Qmimoblok", "", -1},
      {"Od datumu", "datum1", "datod", "", -1},
      {"Do datumu", "datum2", "datdo", "", -1},
      {"K datumu", "datum3", "Qdatum", "", -1},
      {"Částka", "qcastka", "Qcastka",
       "setřídí dle částky a bude ukazovat na nejbližší nalezenou částku, je možná volba druhu částky, "
       "(celkem,bez DPH,jen DPH)",
       2},
      {"Číslo dokladu", "porcis", "Qporci", "vyhledá věty jen s tímto číslem dokladu", 0},
      {"Od dokladu", "porciod", "qporciod", "", 0},
      {"Do dokladu", "porcido", "qporcido", "", 0},
      {"Výběr podle", "QRETEZ", "Qretez", "vyhledá v textu kombinaci vložených znaků", -1},
      {"", "Text3", "Qvarsy", "vyhledá kombinaci vložených čísel ve variabilním symbolu ", -1},
      {"Číslo účtu dodavatele", "Text4", "Qciucd", "vyhledá kombinaci vložených znaků v čísle účtu", -1},
      {"Zakázka", "Text5", "Qzakazkas", "", -1},
  };
  const Field partnerCodeFields[] = {
      {"ARE", "Text7", "qare9", "", -1}, {"Country", "Text8", "qco16", "", -1}, {"Kategorie", "Text9", "qkategorie", "", -1}};
  std::vector<Field> shownFields(std::begin(fields), std::end(fields));
  if (partnerCodes) {
    // The variant with partner codes drops the range of document numbers and gains three fields at
    // the end. Fields are recognised by the shared value they bind; string_view makes this a
    // comparison of text, where bare pointers would compare addresses.
    std::erase_if(shownFields, [](const Field& f) {
      return std::string_view(f.value) == "qporciod" || std::string_view(f.value) == "qporcido";
    });
    shownFields.insert(shownFields.end(), std::begin(partnerCodeFields), std::end(partnerCodeFields));
  }
  for (const Field& f : shownFields) {
    auto* g = new get(this, QString::fromUtf8(f.name));
    Binding b = bindValue(v, f.value);
    b.decimals = f.decimals;
    g->bind(std::move(b));
    // The tip is dereferenced at once, so a field without one needs "" in the table above, not
    // nullptr.
    if (*f.tip) g->setToolTip(QString::fromUtf8(f.tip));
    form->addRow(tr(f.label), g);
    // `Qdatum` and `Qzakazkas` are the two fields whose display depends on the layout. They are
    // created and bound even when hidden, so a lookup by name still finds them.
    const bool shown = std::string_view(f.value) == "Qdatum"      ? layout.asAt
                       : std::string_view(f.value) == "Qzakazkas" ? layout.job
                                                                   : true;
    g->setVisible(shown);
    // The label is a widget of its own and would stay on the form beside a hidden field.
    if (QWidget* label = form->labelForField(g)) label->setVisible(shown);
  }
  auto* checks = new QHBoxLayout;
  struct Check {
    const char* caption;
    const char* name;
    const char* value;
  };
  for (const Check& c : {Check{"Bez diakritiky", "Check1", "Qbezdiakr"}, Check{"Pozičně hledaný text", "Check2", "Qpozicne"},
                         Check{"Pozičně var.symbol", "Check3", "Qpozicne1"}}) {
    auto* box = new obcheck(this, QString::fromUtf8(c.name), tr(c.caption));
    box->bind(bindValue(v, c.value));
    checks->addWidget(box);
  }
  form->addRow(checks);

  auto* partner = new button(this, "Button1");
  partner->setText(tr("Výběr dod./odb."));
  connect(partner, &QPushButton::clicked, this, &eipdmfap::choosePartner);
  // The picker comes from the caller's links; without it the button stays grey and its tooltip
  // gives the reason.
  partner->setEnabled(links_.has(kPartnerPicker));
  if (!partner->isEnabled()) partner->setToolTip(QStringLiteral("Připravuje se"));
  partnerName_ = new get(this, "Text6");
  partnerName_->bind(bindValue(v, "Qtext"));
  // Besides its binding to `Qtext`, the name has work to do on leaving, and eventFilter sees its
  // FocusOut through this call. The centre, currency and VAT kind below are hooked the same way.
  partnerName_->installEventFilter(this);
  form->addRow(partner, partnerName_);

  centres_ = new obcombo(data::firmTable(session, "stredi"), this, "strediska1");
  centres_->addColumn("stredisko");
  centres_->addColumn("nazev");
  centres_->setTypedText(true);
  centres_->setMaxVisibleItems(layout.centreRows);
  centres_->setToolTip(QStringLiteral("vyber středisko"));
  centres_->installEventFilter(this);
  form->addRow(tr("Středisko"), centres_);

  // Both lists begin with an empty row: no condition.
  currency_ = new QComboBox(this);
  currency_->setObjectName("Combo1");
  currency_->setEditable(true);
  // When `kurz` is not open, this empty row is the whole list, and a currency can still be typed.
  currency_->addItem(QString());
  // The currency list of the installation, open since the start.
  if (db::Table* kurz = session.data().find("kurz"))
    for (bool ok = kurz->goTop(); ok; ok = kurz->skip(1))
      currency_->addItem(q(text::trim(kurz->text("mena"))) + QStringLiteral("  ") +
                             q(text::trim(kurz->get("kurz").text())),
                         q(text::trim(kurz->text("mena"))));
  currency_->installEventFilter(this);
  // A row shows code and rate, such as "EUR  25.1", and choosing it puts that whole caption in the
  // edit field. Resetting the text to the item's data leaves "EUR", which matters because
  // currencyLeft passes on the text as it stands.
  connect(currency_, &QComboBox::activated, this, [this](int row) {
    currency_->setEditText(currency_->itemData(row).toString());
  });
  form->addRow(tr("Označení měny"), currency_);

  vatKind_ = new QComboBox(this);
  vatKind_->setObjectName("Combo2");
  vatKind_->addItem(QString(), QString());
  db::Table& kinds = data::firmTable(session, "dphroz2");
  for (bool ok = kinds.goTop(); ok; ok = kinds.skip(1))
    vatKind_->addItem(q(text::trim(kinds.text("dphroz1"))) + QStringLiteral("  ") + q(text::trim(kinds.text("dpopis"))),
                      q(text::trim(kinds.text("dphroz1"))));
  vatKind_->installEventFilter(this);
  // Qt emits `activated` for a choice by the user and not for setCurrentIndex, so filling the list
  // in init does not count as choosing.
  connect(vatKind_, &QComboBox::activated, this, [this](int) { vatKindChosen_ = true; });
  form->addRow(tr("Druh DPH"), vatKind_);

  auto* buttons = new QHBoxLayout;
  auto* ok = new buttonok(session, this, "Buttonok1");
  ok->setAction([this] { accepted(); });
  auto* back = new buttonnavrat(session, this, "Buttonnavrat1");
  back->setText(tr("Návrat"));
  back->setAction([this] { returned(); });
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(back);
  main->addLayout(buttons);
}

get* eipdmfap::field(const QString& name) const { return findChild<get*>(name); }
oboptions* eipdmfap::options(const QString& name) const { return findChild<oboptions*>(name); }

void eipdmfap::init() {
  SharedValues& v = session().values();
  // Runs first, so that the caption and the controls below are filled from the shared values as it
  // leaves them.
  conditionsOpened(v, session().today());
  setWindowTitle(q(conditionsCaption(v)));
  // The block list is enabled when the form opens, whatever the choice.
  if (auto* list = findChild<obcombo*>("bloky1")) list->setEnabled(true);
  partnerNameLeft();
  refreshForm();
  const QString mena = q(text::trim(v.exists("Qmena") ? v.text("Qmena") : std::string()));
  // Currency, VAT kind and centre are not bound to shared values, so they are filled here by hand
  // from `Qmena`, `qdphroz` and `Qstre`; a missing value gives an empty control.
  currency_->setEditText(mena);
  const QString kind = q(text::trim(v.exists("qdphroz") ? v.text("qdphroz") : std::string()));
  const int at = vatKind_->findData(kind);
  // findData gives -1 for a code that is not in the list; the form then shows row 0, the empty
  // one.
  vatKind_->setCurrentIndex(at < 0 ? 0 : at);
  centres_->setValue(q(text::trim(v.exists("Qstre") ? v.text("Qstre") : std::string())));
}

bool eipdmfap::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == partnerName_) partnerNameLeft();
    else if (watched == centres_) centreLeft();
    else if (watched == currency_) currencyLeft();
    else if (watched == vatKind_) vatKindLeft(vatKindChosen_);
  } else if (event->type() == QEvent::WindowActivate && watched == this) {
    partnerNameLeft();
  }
  // The handlers above just take note of the event; it still goes on to the base class, whose
  // answer decides whether it reaches the control.
  return formular::eventFilter(watched, event);
}

void eipdmfap::choosePartner() {
  Session& s = session();
  // The order is set before the picker opens; an address book without the tag `firma` keeps the
  // order it has.
  if (db::Table* adresys = s.data().find("adresys"); adresys && adresys->hasTag("firma")) adresys->setOrder("firma");
  links_.open(kPartnerPicker, s, host());
  // Looked up again rather than reusing the earlier pointer, since the set of open tables may have
  // changed while the picker ran.
  if (db::Table* adresys = s.data().find("adresys"))
    ledger::partnerChosen(s.values(), *adresys,
                          variant_ == BookVariant::PartnerCodes ? MailAddress::Kept : MailAddress::Taken);
  // The bound controls have to be read anew to show what partnerChosen changed in the shared
  // values.
  refreshForm();
}

// The `ledger::` prefix is needed: inside the class the plain name would mean this member itself.
// The same holds for the centre, currency and VAT kind below.
void eipdmfap::partnerNameLeft() { ledger::partnerNameLeft(session().values(), partnerName_->text().toStdString()); }

void eipdmfap::centreLeft() {
  db::Table& rows = centres_->table();
  // With no current row in the list the code is empty, and the rule has just the typed text to go
  // by. Both are passed because the field accepts text that is not in the list.
  const std::string code = !rows.eof() && rows.recno() > 0 ? rows.text("stredisko") : std::string();
  ledger::centreLeft(session().values(), code, centres_->currentText().toStdString());
}

void eipdmfap::currencyLeft() { ledger::currencyLeft(session().values(), currency_->currentText().toStdString()); }

void eipdmfap::vatKindLeft(bool chosen) {
  // Merely passing through the list with the keyboard must not replace the VAT condition, so the
  // rule runs only after a real choice. Clearing the flag afterwards makes the next visit start
  // without one.
  if (chosen) ledger::vatKindLeft(session().values(), vatKind_->currentData().toString().toStdString());
  vatKindChosen_ = false;
  refreshForm();
}

void eipdmfap::accepted() {
  // Returning without release keeps the dialog open after the message, so the dates can be
  // corrected; conditionsAccepted is not reached until they are in order.
  if (ledger::startAfterEnd(session().values())) {
    zprava(session(), ledger::kStartAfterEnd, true);
    return;
  }
  ledger::conditionsAccepted(session().values());
  release(QDialog::Accepted);
}

void eipdmfap::returned() {
  Session& s = session();
  ledger::conditionsReturned(s.values(), s.data().get("dofa"));
  s.data().select("dofa");
  release(QDialog::Rejected);
}

int open_eipdmfap(Session& s, ScreenHost& host, const ScreenLinks& links) {
  // The form lives on the stack and is destroyed on return, so host.open has to last until the
  // dialog has ended.
  eipdmfap form(s, host, links);
  return host.open(form);
}

int open_eipdmfape(Session& s, ScreenHost& host, const ScreenLinks& links) {
  eipdmfap form(s, host, links, BookVariant::PartnerCodes);
  return host.open(form);
}

}  // namespace obr::ledger::ui
