// The earlier partner editor "adrete" (the partner's fields, its IČO
// checked against the book's, its area, its establishments added, edited
// and removed) and the establishment editor "adprov" it opens.

#include "partners/screens/earlier_partner_editor.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "partners/address_book.h"
#include "partners/customers.h"
#include "partners/partner_record.h"
#include "partners/screens/earlier_form_parts.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::partners::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;
using namespace earlier;

adrete::adrete(Session& session, ScreenHost& host, QWidget* parent)
    : PlainForm(session, host, kEarlierEditor,
                text::trim(session.values().exists("qmutace") ? session.values().text("qmutace") : std::string()) == "E"
                    ? QStringLiteral("Business Partners Catalog")
                    : QStringLiteral("Adresář obchodních partnerů"),
                text::trim(session.values().exists("qmutace") ? session.values().text("qmutace") : std::string()) == "E"
                    ? QStringLiteral("Business Partners")
                    : QStringLiteral("Adresář"),
                parent),
      adresys_(session.data().get("adresys")),
      showsEstablishments_(session.data().isOpen("adreprov")) {
  // From here on the caption serves as the language test. It begins with "Business" just in the
  // English case, so a reworded English caption has to keep that first word or the labels turn
  // Czech.
  const bool english = caption_.startsWith(QStringLiteral("Business"));
  const int qmain = data::customerNumber(session);
  auto tr = [english](const char* cz, const char* en) { return english ? u8(en) : u8(cz); };
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  auto* g = new QGridLayout;
  int row = 0;
  // `add` keeps a reference to `row`, so each `++row` below moves where the next entry goes. Two
  // calls without a step between them share a row, as the post code in column 1 and the town in
  // column 2 do.
  FieldRows add{this, g, adresys_, row};
  add(tr("Firma:", "Title/Company"), "txtFirma", "firma", 40);
  ++row;
  add(tr("Jméno:", "Name"), "txtJmeno", "jmeno", 40);
  ++row;
  add(tr("Ulice:", "Street"), "txtUlice", "ulice", 30);
  ++row;
  add(tr("PSČ a obec:", "Town"), "txtPsc", "psc", 8);
  add(QString(), "txtObec", "obec", 20, 2);
  ++row;
  add(u8("Telefon:"), "txtTelefon", "telcislo", 31);
  ++row;
  add(u8("Fax:"), "txtFax", "fax", 12);
  ++row;
  g->addWidget(new obr::ui::text(this, "lblIco", tr("IČO:", "Company ID")), row, 0);
  // Left without a binding, unlike its neighbours: a typed number has to pass `icoLeft` before it
  // reaches the row, so `init` fills the entry and `icoLeft` writes it back.
  ico_ = new get(this, "txtIco");
  ico_->setMaxLength(10);
  g->addWidget(ico_, row++, 1);
  connect(ico_, &QLineEdit::editingFinished, this, [this] { icoLeft(); });
  add(tr("DIČ:", "VAT"), "txtDic", "dico", 14);
  ++row;
  add(tr("Účet:", "Account"), "txtUcet", "bucet", 22);
  ++row;
  add(tr("Banka:", "Bank"), "txtBanka", "penustav", 31);
  ++row;
  partnerNumberRow(this, g, row++, adresys_, tr("Int.číslo:", "Int.No"));
  add(qmain == kCustomerIvb ? u8("IBAN:") : tr("Poznámka:", "Notice"), "txtPoznamka", "poznamka", 31);
  ++row;
  add(tr("Kategorie:", "Category"), "txtKategorie", "kategorie", 0);
  ++row;
  area_ = areaRow(this, g, row++, adresys_, tr("Oblast:", "Area"));
  add(tr("Číslo dodavatele:", "Supplier ID"), "txtCdodav", "cdodav", 10);
  ++row;
  add(u8("Konstantní symbol:"), "txtKonst", "konst", 6);
  ++row;
  add(u8("Dni splatnosti:"), "txtSplat", "splat", 0);
  ++row;
  layout->addLayout(g);
  layout->addWidget(new obr::ui::text(this, "lblPoznamka1", u8("Další údaje o firmě (volný text):")));
  auto* memo = new editace(this, "edtPoznamka1");
  memo->bind(bindField(adresys_, "poznamka1"));
  layout->addWidget(memo);

  // The establishments.
  auto* provRow = new QHBoxLayout;
  provRow->addWidget(new obr::ui::text(this, "lblProvozovny", QStringLiteral("Provozovny:")));
  auto* pridat = new buttonappend(session, this, "cmdProvPridat");
  pridat->setAction([this] { addEstablishment(); });
  auto* oprava = new buttonedit(session, this, "cmdProvOprava");
  oprava->setAction([this] { editEstablishment(); });
  auto* zrusit = new buttonzrus(session, this, "cmdProvZrusit");
  zrusit->setAction([this] { removeEstablishment(); });
  establishmentButtons_ = {pridat, oprava, zrusit};
  for (QPushButton* b : establishmentButtons_) provRow->addWidget(b);
  provRow->addWidget(new obr::ui::text(this, "lblProvozovna", QStringLiteral("Provozovna:")));
  establishments_ = new QComboBox(this);
  establishments_->setObjectName("cboProvozovna");
  establishments_->setToolTip(kTooltipEstablishment);
  // `activated` comes from the user's choice and not from the `clear` or `setCurrentIndex` of a
  // refill, so relisting does not move `adreprov` through here. The item's data is the record
  // number, which puts the table on the row that editing and removing then work on.
  connect(establishments_, &QComboBox::activated, this, [this](int i) {
    if (db::Table* prov = this->session().data().find("adreprov"))
      prov->go(establishments_->itemData(i).toLongLong());
  });
  provRow->addWidget(establishments_);
  auto* provBox = new QWidget(this);
  provBox->setObjectName("grpProvozovny");
  provBox->setLayout(provRow);
  provBox->setVisible(showsEstablishments_);
  layout->addWidget(provBox);

  saveCancel_ = saveOrDrop(session, this, layout, [this] { save(); }, [this] { cancel(); });
}

// `ico_` and `area_` have no binding, so their texts are put in by hand, blank at the end of the
// book. Clearing the filter also affects the list that opened the editor: a search narrowed by
// text or town shows the whole book again afterwards.
void adrete::init() {
  PlainForm::init();
  session().data().select("adresys");
  adresys_.clearFilter();
  ico_->setText(adresys_.eof() ? QString() : qs(std::string(text::trimRight(adresys_.text("ico")))));
  showArea(area_, adresys_);
  fillEstablishments();
  enableEstablishments();
  entry(QStringLiteral("txtFirma"))->setFocus();
}

void adrete::fillEstablishments() {
  db::Table* prov = session().data().find("adreprov");
  if (prov && showsEstablishments_) fillNames(establishments_, *prov);
}

// Establishments belong to a partner by its `dodavatel` number, so a partner still at 0 gets all
// three buttons disabled. With a number, right 2 allows adding, and right 3 or more also editing
// and removing. The indexes follow the order in which the constructor filled
// `establishmentButtons_`.
void adrete::enableEstablishments() {
  const bool numbered = !adresys_.eof() && !adresys_.number("dodavatel").isZero();
  const int right = session().right();
  establishmentButtons_[0]->setEnabled(numbered && right >= 2);
  establishmentButtons_[1]->setEnabled(numbered && right >= 3);
  establishmentButtons_[2]->setEnabled(numbered && right >= 3);
}

// Runs when the entry is left and again from `save`. The texts are compared trimmed, so "123 "
// over a stored "123" asks and writes nothing. When another partner has the number, any answer but
// "A" puts the stored one back, returns the focus and gives false. After "A" the row holds the
// typed number, so the next call finds no difference and does not ask twice.
bool adrete::icoLeft() {
  if (adresys_.eof()) return true;
  Session& s = session();
  const std::string typed = ico_->text().toStdString();
  const std::string before = adresys_.text("ico");
  if (text::trim(typed) == text::trim(before)) return true;
  const long long own = adresys_.number("dodavatel").toInt64().value_or(0);
  if (const std::optional<std::string> other = partnerWithIco(adresys_, typed, own)) {
    if (anone(s, "Takové IČO již má " + *other + ", mám ho přesto zapsat?") != "A") {
      ico_->setText(qs(std::string(text::trimRight(before))));
      ico_->setFocus();
      s.data().select("adresys");
      return false;
    }
  }
  adresys_.set("ico", db::Value(typed));
  s.data().select("adresys");
  return true;
}

// `icoLeft` is called directly so that storing does not depend on the entry having lost the focus
// first. Its false ends the save with the editor still open and the area not yet written.
void adrete::save() {
  Session& s = session();
  s.data().select("adresys");
  if (!icoLeft()) return;
  storePartnerAndClose(*this, area_, adresys_);
}

void adrete::cancel() { dropEdits(*this, adresys_, "adresys"); }

void adrete::addEstablishment() {
  Session& s = session();
  db::Table* prov = s.data().find("adreprov");
  if (!prov || adresys_.eof()) return;
  // The list showed this partner's establishments; a new one is its too.
  restrictEstablishments(*prov, adresys_.number("dodavatel"));
  prov->appendBlank();
  // Written right after the blank row is added: the number is the link to the partner and also
  // what the filter just set compares, so the row counts as this partner's before `adprov` shows
  // it.
  prov->set("dodavatel", db::Value(adresys_.number("dodavatel")));
  openEstablishment(true);
}

void adrete::editEstablishment() {
  db::Table* prov = session().data().find("adreprov");
  if (!prov || prov->eof()) return;
  openEstablishment(false);
}

void adrete::openEstablishment(bool isNew) {
  {
    // The braces end the editor's life before `backFromEstablishments` reads the names anew, so no
    // entry of `adprov` is still bound to the row by then.
    adprov editor(session(), host(), isNew);
    host().open(editor);
  }
  backFromEstablishments();
}

// The partner selected again and its establishments listed anew.
void adrete::backFromEstablishments() {
  session().data().select("adresys");
  fillEstablishments();
  refreshForm();
}

void adrete::removeEstablishment() {
  Session& s = session();
  db::Table* prov = s.data().find("adreprov");
  if (!prov || prov->eof()) return;
  const std::string name(text::trim(prov->text("firma")));
  if (anone(s, "Opravdu mám zrušit provozovnu " + name + " ?") == "A") {
    prov->deleteRow();
    // `TUPDATE` receives the session and no table, so `adreprov` is selected for it;
    // `backFromEstablishments` then selects `adresys` again, whichever answer was given.
    s.data().select("adreprov");
    TUPDATE(s);
    prov->goTop();
  }
  backFromEstablishments();
}

// ---- adprov -------------------------------------------------------------------------

adprov::adprov(Session& session, ScreenHost& host, bool isNew, QWidget* parent)
    : PlainForm(session, host, kEarlierEstablishment, QStringLiteral("Adresář obchodních partnerů"),
                QStringLiteral("Firma"), parent),
      prov_(session.data().get("adreprov")),
      isNew_(isNew) {
  session.data().select("adreprov");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  auto* g = new QGridLayout;
  db::Table& adresys = session.data().get("adresys");
  g->addWidget(new textbold(this, "lblProvozovnaTitul", QStringLiteral("Provozovna")), 0, 0);
  auto* partner = new saybily(this, "txtPartner");
  partner->bind(bindField(adresys, "firma"));
  g->addWidget(partner, 0, 1, 1, 2);
  int row = 1;
  FieldRows add{this, g, prov_, row};
  add("Název provozovny:", "txtFirma", "firma", 30);
  ++row;
  add("Jméno:", "txtJmeno", "jmeno", 25);
  ++row;
  add.address();
  g->addWidget(new obr::ui::text(this, "lblDodavatel", QStringLiteral("Int.číslo:")), row, 0);
  auto* number = new saybily(this, "txtDodavatel");
  number->bind(bindField(prov_, "dodavatel"));
  g->addWidget(number, row++, 1);
  add("Poznámka:", "txtPoznamka", "poznamka", 30);
  layout->addLayout(g);
  saveCancel_ = saveOrDrop(session, this, layout, [this] { save(); }, [this] { dropEdits(*this, prov_, "adreprov"); });
}

// `QSAVE` is false from the start, so an empty table or a refused store leaves it false with the
// window open; it turns true just before the release. `isNew_` tells the store whether the row was
// appended by `addEstablishment` or was there before.
void adprov::save() {
  Session& s = session();
  s.data().select("adreprov");
  s.values().set("QSAVE", false);
  if (prov_.eof()) return;
  const KeyedStore r = storeKeyedRow(prov_, kEstablishmentKey, isNew_);
  if (!r.ok) {
    zprava(s, r.message, true);
    return;
  }
  s.values().set("QSAVE", true);
  release(QDialog::Accepted);
}

}  // namespace obr::partners::ui
