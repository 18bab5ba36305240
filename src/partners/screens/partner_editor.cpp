/*
 * Edits one partner in place on the row current in adresys. The constructor builds the controls
 * and binds most of them to fields of that row, disabling those whose field the table lacks; the
 * four value lists have no binding, so showList() fills them from the row and listLeft() writes
 * them back. save() hands the row to storePartner() and closes only when it is stored, leaving the
 * outcome in the shared value QSAVE for the caller. Helper screens may change the selected table,
 * so adresys is selected again before the row is used further.
 */
#include "partners/screens/partner_editor.h"

#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "data/open.h"
#include "partners/customers.h"
#include "partners/list_filter.h"
#include "partners/partner_record.h"
#include "partners/screens/further_details.h"
#include "partners/screens/mail_entry.h"
#include "partners/screens/partner_links.h"
#include "runtime/collation.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::partners::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// The index into these arrays is also the index into lists_ and values_ and the argument of
// showList() and listLeft(). The order matters: listLeft() treats 0 to 2 differently from 3, and
// the constructor gives 3 its own width for the customer ivb.
const char* const kListFields[] = {"oblast", "kategorie", "region", "zamerfir"};
const char* const kListNames[] = {"cboOblast", "cboKategorie", "cboRegion", "cboZamereni"};
const char* const kListLabels[] = {"Oblast:", "Kategorie:", "Region:", "Zaměření firmy:"};
const int kListWidths[] = {15, 2, 20, 20};

const QString kNeedsUpgrade = QStringLiteral("Pro používání je nutno setřídit adresář");

// Compares the keys csx() gives instead of the strings themselves, since QString's own order goes
// by code units and would put letters such as Č after Z.
void sortCzech(std::vector<QString>& v) {
  std::sort(v.begin(), v.end(), [](const QString& a, const QString& b) {
    return csx(a.toStdString(), 1) < csx(b.toStdString(), 1);
  });
}

}  // namespace

// The form lives in this function's frame and is gone on return, so a caller learns whether the
// partner was stored from QSAVE.
int open_crmadr(Session& s, ScreenHost& host) {
  crmadr form(s, host);
  return host.open(form);
}

// The wanted row must be current before this runs, as an empty value list is started from it.
// values_ gets its four lists here because the loop below indexes them directly.
crmadr::crmadr(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, screen::kEditor, parent),
      adresys_(session.data().get("adresys")),
      qmain_(data::customerNumber(session)),
      values_(4) {
  const bool ivb = qmain_ == kCustomerIvb;
  auto* layout = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  // Two entries share a grid row when the first call passes row and the second row++: Firma takes
  // columns 0 and 1 of row 0, IČO columns 2 and 3. An entry alone with row++, as Mailpo, leaves
  // the other half of its row empty.
  int row = 0;
  addEntry(g, row, 0, QStringLiteral("Firma:"), "txtFirma", "firma");
  addEntry(g, row++, 2, QStringLiteral("IČO:"), "txtIco", "ico");
  addEntry(g, row, 0, QStringLiteral("Jméno:"), "txtJmeno", "jmeno");
  addEntry(g, row++, 2, QStringLiteral("DIČ:"), "txtDic", "dico");
  addEntry(g, row, 0, QStringLiteral("Titul:"), "txtTitul", "titul");
  addEntry(g, row++, 2, QStringLiteral("E-mail:"), "txtMail", "mail1");
  addEntry(g, row++, 2, QStringLiteral("Mail pro potvrzení\nobjednávky"), "txtMailpo", "mailpo");
  addEntry(g, row++, 2, QStringLiteral("WWW:"), "txtWww", "www");
  layout->addLayout(g);

  // The two addresses.
  auto* addresses = new QHBoxLayout;
  // One address block: the prefix makes the object names, the last four members name the table's
  // fields. With the prefix txtS the street's entry becomes txtSUlice and its label lblSUlice, so
  // the two blocks' names never clash.
  struct Address {
    const char* title;
    const char* box;
    const char* prefix;
    const char* ulice;
    const char* psc;
    const char* obec;
    const char* zeme;
  };
  const Address both[] = {{"Fakt. adresa:", "grpFakt", "txt", "ulice", "psc", "obec", "zeme"},
                          {"Sídlo firmy:", "grpSidlo", "txtS", "sulice", "spsc", "sobec", "szeme"}};
  for (const Address& a : both) {
    auto* box = new QGroupBox(QString::fromUtf8(a.title), this);
    box->setObjectName(a.box);
    auto* bg = new QGridLayout(box);
    const QString p = QString::fromUtf8(a.prefix);
    auto entryIn = [&](int r, int c, const QString& label, const QString& name, const char* field) {
      // The town passes an empty label because it stands on the postcode's row, whose label covers
      // both.
      if (!label.isEmpty()) bg->addWidget(new obr::ui::text(box, "lbl" + name.mid(3), label), r, 0);
      auto* e = new get(box, name);
      // A field the table lacks leaves the entry unbound and disabled, with a tooltip; the
      // structure is asked first because the width and the binding need the field.
      if (adresys_.structure().has(field)) {
        e->setMaxLength(adresys_.structure().field(adresys_.field(field)).width);
        e->bind(bindField(adresys_, field));
      } else {
        e->setEnabled(false);
        e->setToolTip(kNeedsUpgrade);
      }
      bg->addWidget(e, r, c);
    };
    entryIn(0, 1, QStringLiteral("Ulice:"), p + "Ulice", a.ulice);
    entryIn(1, 1, QStringLiteral("PSČ a obec:"), p + "Psc", a.psc);
    entryIn(1, 2, QString(), p + "Obec", a.obec);
    entryIn(2, 1, QStringLiteral("Země:"), p + "Zeme", a.zeme);
    addresses->addWidget(box);
  }
  layout->addLayout(addresses);

  auto* g2 = new QGridLayout;
  row = 0;
  addEntry(g2, row, 0, QStringLiteral("Telefon:"), "txtTelefon", "telcislo");
  addEntry(g2, row++, 2, QStringLiteral("Účet / IBAN:"), "txtUcet", "bucet");
  addEntry(g2, row, 0, QStringLiteral("Fax:"), "txtFax", "fax");
  addEntry(g2, row++, 2, QStringLiteral("Banka:"), "txtBanka", "penustav");
  addEntry(g2, row, 0, QStringLiteral("Konstantní symbol:"), "txtKonst", "konst");
  addEntry(g2, row++, 2, QStringLiteral("BIC:"), "txtBic", "bic");
  // addEntry() sets a length only for character fields, so the length given here applies whatever
  // the field's type, and replaces the field's width where there was one.
  addEntry(g2, row, 0, QStringLiteral("Dní splatnosti:"), "txtSplat", "splat")->setMaxLength(3);
  addEntry(g2, row++, 2, QStringLiteral("Číslo dodavatele:"), "txtCdodav", "cdodav");
  addEntry(g2, row, 0, QStringLiteral("Velikost:"), "txtVelikost", "velikost");
  addEntry(g2, row++, 2, QStringLiteral("Int. číslo:"), "txtIntcislo", "intcislo")->setMaxLength(5);
  addEntry(g2, row, 0, QStringLiteral("Smluvní rabat:"), "txtRabat", "smlrabat")->setMaxLength(5);
  // The customer ivb sees the same field poznamka under the label IBAN; only the caption differs,
  // not where the text is stored.
  get* poznamka = addEntry(g2, row++, 2, ivb ? QStringLiteral("IBAN:") : QStringLiteral("Poznámka:"), "txtPoznamka",
                           "poznamka");
  (void)poznamka;
  get* kredit = addEntry(g2, row++, 0, QStringLiteral("Kredit:"), "txtKredit", "kredit");
  // The label is found by the name addEntry() derives from the entry's: txtKredit gives lblKredit.
  // Renaming the entry would break this lookup.
  if (qmain_ != kCustomerIpra) {
    kredit->hide();
    findChild<QLabel*>("lblKredit")->hide();
  }

  // The value lists: the stored values, with what is typed joining them.
  for (int i = 0; i < 4; ++i) {
    auto* label = new obr::ui::text(this, QStringLiteral("lbl") + QString(kListNames[i]).mid(3),
                                    QString::fromUtf8(kListLabels[i]));
    auto* box = new QComboBox(this);
    box->setObjectName(kListNames[i]);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(i == 3 && ivb ? 3 : kListWidths[i]);
    for (const std::string& v : distinctValues(adresys_, kListFields[i]))
      values_[static_cast<std::size_t>(i)].push_back(QString::fromStdString(v));
    // A list without stored values still gets one entry, from the current row or empty, because
    // showList() selects index 0 for a row without a value.
    if (values_[static_cast<std::size_t>(i)].empty())
      values_[static_cast<std::size_t>(i)].push_back(
          adresys_.eof() ? QString() : QString::fromStdString(std::string(text::trim(adresys_.text(kListFields[i])))));
    for (const QString& v : values_[static_cast<std::size_t>(i)]) box->addItem(v);
    // Picking an item and leaving the text both end in listLeft(). Running it twice with one value
    // does no harm, as the second run finds the value already in the list.
    connect(box, &QComboBox::activated, this, [this, i] { listLeft(i); });
    connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, i] { listLeft(i); });
    label->setBuddy(box);
    // Two lists to a row: i = 3 gives row + 1 with the label in column 2 and the box in column 3.
    g2->addWidget(label, row + i / 2, (i % 2) * 2);
    g2->addWidget(box, row + i / 2, (i % 2) * 2 + 1);
    lists_.push_back(box);
  }
  row += 2;
  layout->addLayout(g2);

  auto* memos = new QHBoxLayout;
  struct Memo {
    const char* label;
    const char* name;
    const char* field;
  };
  for (const Memo& m : {Memo{"Další kontakty:", "edtMail", "mail"},
                        Memo{"Další údaje o firmě (volný text):", "edtPoznamka1", "poznamka1"}}) {
    auto* col = new QVBoxLayout;
    col->addWidget(new obr::ui::text(this, QStringLiteral("lbl") + QString(m.name).mid(3), QString::fromUtf8(m.label)));
    auto* e = new editace(this, m.name);
    e->bind(bindField(adresys_, m.field));
    col->addWidget(e);
    memos->addLayout(col);
  }
  layout->addLayout(memos);

  auto* checks = new QHBoxLayout;
  struct Check {
    const char* name;
    const char* caption;
    const char* field;
  };
  for (const Check& c : {Check{"chkHotove", "Platba pouze v hotově", "zahotove"},
                         Check{"chkNeprubez", "Nepoužívat kumulativní zakázky", "neprubez"},
                         Check{"chkNeaktiv", "Firma není aktivní", "neaktiv"},
                         Check{"chkDlkacena", "Tisk DL v koncové ceně", "dlkacena"},
                         Check{"chkNabidka", "Nabídka", "nabidka"}}) {
    auto* box = new obcheck(this, c.name, QString::fromUtf8(c.caption));
    if (adresys_.structure().has(c.field))
      box->bind(bindField(adresys_, c.field));
    else
      box->setEnabled(false);
    checks->addWidget(box);
  }
  check("chkNeaktiv")->setToolTip(QStringLiteral("Firma se standartně neukazuje v adresáři"));
  auto* objLabel = new obr::ui::text(this, "lblObj", QStringLiteral("Obj."));
  auto* obj = new get(this, "txtObj");
  if (adresys_.structure().has("objc")) {
    obj->setMaxLength(adresys_.structure().field(adresys_.field("objc")).width);
    obj->bind(bindField(adresys_, "objc"));
  } else {
    obj->setEnabled(false);
  }
  checks->addWidget(objLabel);
  checks->addWidget(obj);
  // The controls are built for every customer and only hidden here, so that check() and entry()
  // find them by name in any case.
  if (qmain_ != kCustomerTarv) {
    check("chkNabidka")->hide();
    objLabel->hide();
    obj->hide();
  }
  layout->addLayout(checks);

  auto* bottom = new QHBoxLayout;
  auto* more = new obr::ui::button(this, "cmdDalsi", QStringLiteral("&Další podrobnosti"));
  connect(more, &QPushButton::clicked, this, &crmadr::moreDetails);
  auto* copy = new obr::ui::button(this, "cmdKopie", QStringLiteral("&Zkopírovat Fakturační adresu"));
  connect(copy, &QPushButton::clicked, this, &crmadr::copyAddress);
  saveCancel_ = new dotazsave(session, this, "dotazsave1");
  saveCancel_->ulozit()->setAction([this] { save(); });
  saveCancel_->storno()->setAction([this] { cancel(); });
  buttons_ = {more, copy, saveCancel_->ulozit(), saveCancel_->storno()};
  bottom->addWidget(more);
  bottom->addWidget(copy);
  bottom->addStretch();
  bottom->addWidget(saveCancel_);
  layout->addLayout(bottom);

  // Both lookups go by object name, so they must come after the entries are made.
  mailRule_ = new MailEntry(session, entry("txtMail"), adresys_);
  connect(entry("txtIco"), &QLineEdit::editingFinished, this, &crmadr::icoLeft);
}

// Makes a label and an entry side by side, the label in col and the entry in col + 1, and returns
// the entry for further settings. The label's name is the entry's with lbl in place of its first
// three letters.
get* crmadr::addEntry(QGridLayout* g, int row, int col, const QString& label, const char* name, const char* field) {
  auto* l = new obr::ui::text(this, QStringLiteral("lbl") + QString(name).mid(3), label);
  auto* e = new get(this, name);
  if (adresys_.structure().has(field)) {
    const db::Field& f = adresys_.structure().field(adresys_.field(field));
    if (f.type == db::FieldType::Character) e->setMaxLength(f.width);
    e->bind(bindField(adresys_, field));
  } else {
    e->setEnabled(false);
    e->setToolTip(kNeedsUpgrade);
  }
  g->addWidget(l, row, col);
  g->addWidget(e, row, col + 1);
  return e;
}

get* crmadr::entry(const QString& name) const { return findChild<get*>(name); }
obcheck* crmadr::check(const QString& name) const { return findChild<obcheck*>(name); }

QPushButton* crmadr::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// Runs once the controls exist; the value lists are shown here because, unlike the bound entries,
// they have nothing to read the row by.
void crmadr::init() {
  setWindowTitle(kEditorTitle);
  session().data().select("adresys");
  for (int i : {2, 0, 1, 3}) showList(i);
  entry("txtFirma")->setFocus();
}

// Selects the row's value in list i. A value the list does not hold joins it and the box is
// rebuilt in sorted order, so the position is looked up by text afterwards and not remembered.
void crmadr::showList(int i) {
  QComboBox* box = lists_[static_cast<std::size_t>(i)];
  const QString value =
      adresys_.eof() ? QString() : QString::fromStdString(std::string(text::trim(adresys_.text(kListFields[i]))));
  if (value.isEmpty()) {
    box->setCurrentIndex(0);
    return;
  }
  std::vector<QString>& list = values_[static_cast<std::size_t>(i)];
  if (std::find(list.begin(), list.end(), value) == list.end()) {
    list.push_back(value);
    sortCzech(list);
    box->clear();
    for (const QString& v : list) box->addItem(v);
  }
  box->setCurrentIndex(box->findText(value));
}

// Takes over what was picked or typed: trimmed, and in lists 0 to 2 in capitals, so " jih "
// becomes "JIH" and does not stand beside it as a second value. An empty text never joins the list
// but is still written to the row. Setting the index from code does not emit activated, so this
// does not call itself.
void crmadr::listLeft(int i) {
  QComboBox* box = lists_[static_cast<std::size_t>(i)];
  QString value = box->currentText().trimmed();
  if (i < 3) value = value.toUpper();
  std::vector<QString>& list = values_[static_cast<std::size_t>(i)];
  if (!value.isEmpty() && std::find(list.begin(), list.end(), value) == list.end()) {
    list.push_back(value);
    sortCzech(list);
    box->clear();
    for (const QString& v : list) box->addItem(v);
  }
  box->setCurrentIndex(box->findText(value));
  // A value the box does not hold, such as an empty one, gives index -1; the text is then put into
  // the edit line directly.
  if (box->currentIndex() < 0) box->setEditText(value);
  if (!adresys_.eof()) adresys_.set(kListFields[i], db::Value(value.toStdString()));
}

void crmadr::mailEntered() { mailRule_->entered(); }

void crmadr::mailLeft() { mailRule_->left(); }

// The partner's own number goes along so that its own row is not taken for another partner with
// the same IČO; without a row it is 0. The user is only told: the entry keeps its text and saving
// stays possible.
void crmadr::icoLeft() {
  const std::string ico = entry("txtIco")->text().toStdString();
  if (text::trim(ico).empty()) return;
  const long long own = adresys_.eof() ? 0 : adresys_.number("dodavatel").toInt64().value_or(0);
  if (const std::optional<std::string> other = partnerWithIco(adresys_, ico, own))
    session().dialogs().ask(Question{kIcoExists + *other + "\n" + kIcoExistsMore, "", Icon::Warning, {kOk}, 0, 0});
}

// Overwrites the seat's address with the invoice address, field by field, so a pair with a missing
// field is passed over and the others are still copied. The values go into the row, hence the
// refresh to show them.
void crmadr::copyAddress() {
  if (adresys_.eof()) return;
  const std::pair<const char*, const char*> pairs[] = {
      {"ulice", "sulice"}, {"psc", "spsc"}, {"obec", "sobec"}, {"zeme", "szeme"}};
  for (const auto& [from, to] : pairs)
    if (adresys_.structure().has(from) && adresys_.structure().has(to)) adresys_.set(to, adresys_.get(from));
  refreshForm();
}

// The further details work on the same partner, so the entries are read again once that screen
// closes.
void crmadr::moreDetails() {
  open_crm1extd(session(), host(), true);
  session().data().select("adresys");
  refreshForm();
}

// On failure QSAVE is false and the form stays open, refreshed from the row. On success QSAVE must
// be set before release(), because the partner list reads it as soon as the form is closed.
void crmadr::save() {
  session().data().select("adresys");
  const StoreOutcome out = storePartner(session(), adresys_);
  if (out != StoreOutcome::Stored) {
    session().values().set("QSAVE", false);
    refreshForm();
    return;
  }
  session().values().set("QSAVE", true);
  release(QDialog::Accepted);
}

// Selects adresys first, then leaves by the button's own default action.
void crmadr::cancel() {
  session().data().select("adresys");
  saveCancel_->storno()->defaultAction();
}

}  // namespace obr::partners::ui
