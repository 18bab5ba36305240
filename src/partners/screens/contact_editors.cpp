/*
 * Builds two editors and a picker that work straight on the current row of a session table through
 * bound fields. An editor decides at construction whether its row is new, and its save() checks
 * the required fields, stores the row by key and closes only on success. The person editor holds
 * partner and establishment as numbers, shows their names by lookup and changes them through two
 * choosers opened by focus. It saves the state of three tables at opening and gives it back when
 * it closes. The picker shares the establishment layout and returns a key.
 */
#include "partners/screens/contact_editors.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

#include "partners/address_book.h"
#include "partners/partner_record.h"
#include "partners/row_keeper.h"
#include "partners/screens/bound_fields.h"
#include "partners/screens/mail_entry.h"
#include "partners/screens/partner_list.h"
#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::partners::ui {

namespace {

using obr::ui::get;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A value that doesn't convert to an integer counts as 0, which the person editor reads as no
// partner or no establishment.
long long whole(const db::Table& t, std::string_view f) { return t.number(f).toInt64().value_or(0); }

// Puts the table on the stored row whose key field holds `key`, whatever
// its filter; false (and the table where it was) when there is none.
bool goToKey(db::Table& t, std::string_view field, long long key) {
  // The scan only notes the record number and the move comes after it. The first undeleted match
  // wins, later duplicates are ignored, and 0 means nothing was found.
  std::int64_t found = 0;
  eachStoredRow(t, [&](db::Table& row) {
    if (!found && !row.isDeleted() && whole(row, field) == key) found = row.recno();
  });
  return found != 0 && t.go(found);
}

// The trimmed `firma` of the stored row with the key, blank when none.
std::string nameOf(db::Table& t, std::string_view field, long long key) {
  // A matching row with a blank name leaves the result empty, so a later row with the same key may
  // still fill it.
  std::string name;
  eachStoredRow(t, [&](db::Table& row) {
    if (name.empty() && !row.isDeleted() && whole(row, field) == key) name = std::string(text::trim(row.text("firma")));
  });
  return name;
}

// A name that was never laid out gives nullptr. The savers use the result without testing it, so
// the object names they ask for must stay in step with those given at layout.
get* entryNamed(const std::vector<get*>& entries, const QString& name) {
  for (get* e : entries)
    if (e->objectName() == name) return e;
  return nullptr;
}

}  // namespace

EstablishmentFields establishmentFields(QWidget* parent, QGridLayout* g, db::Table& t, bool readOnly) {
  struct Def {
    const char* caption;
    const char* name;
    const char* field;
    int limit;
  };
  // A limit of 0 leaves the width to the column itself. The order here is the order on the screen,
  // and the loop below hangs the heading and the memo on two of the field names.
  const Def defs[] = {{"Provozovna:", "txtFirma", "firma", 30}, {"Jméno:", "txtJmeno", "jmeno", 25},
                      {"Dodatek:", "txtDodatek", "dodatek", 25}, {"Ulice:", "txtUlice", "ulice", 30},
                      {"PSČ a obec:", "txtPSC", "psc", 0},      {"", "txtObec", "obec", 20},
                      {"Země:", "txtZeme", "zeme", 0},           {"Telefon:", "txtTelcislo", "telcislo", 31},
                      {"Fax:", "txtFax", "fax", 12},             {"E-mail:", "txtMail1", "mail1", 50},
                      {"Poznámka:", "txtPoznamka", "poznamka", 30}};
  EstablishmentFields out;
  int row = 0;
  for (const Def& d : defs) {
    // The heading takes a grid row of its own ahead of the street: the first three entries fill
    // rows 0 to 2, the heading row 3 and "ulice" row 4.
    if (std::string_view(d.field) == "ulice")
      g->addWidget(new obr::ui::textbold(parent, QStringLiteral("lblSidlo"), QStringLiteral("Sídlo provozovny:")),
                   row++, 0, 1, 2);
    out.entries.push_back(
        boundEntry(parent, g, row++, QString::fromUtf8(d.caption), QString::fromUtf8(d.name), t, d.field, d.limit, readOnly));
    // The memo follows the e-mail entry but goes to `more`, not to `entries`, so entry("edtMail")
    // finds nothing.
    if (std::string_view(d.field) == "mail1")
      out.more = boundMemo(parent, g, row++, QStringLiteral("Další kontakty:"), QStringLiteral("edtMail"), t, "mail",
                           readOnly);
  }
  return out;
}

// ---- the establishment editor ----------------------------------------------

crmaprov::crmaprov(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, kEstablishmentEditor, parent),
      prov_(session.data().get("adreprov")),
      isNew_(!prov_.eof() && prov_.oldValue(kEstablishmentKey).number().isZero()) {
  // By now the initialiser list has settled isNew_ from the key's old value: 0 marks a row that
  // has no key yet. It is read once, before any field is edited, and save() hands it on to the
  // store.
  session.data().select("adreprov");
  auto* main = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  main->addLayout(g);
  fields_ = establishmentFields(this, g, prov_, false);
  // The mail rule attaches to an existing entry, so the fields must be laid out first.
  mailRule_ = new MailEntry(session, entry(QStringLiteral("txtMail1")), prov_);
  saveCancel_ = new obr::ui::dotazsave(session, this, "dotazsave1");
  saveCancel_->ulozit()->setAction([this] { save(); });
  // The action set here runs in place of the button's own, which is therefore called by hand once
  // the right table is selected.
  saveCancel_->storno()->setAction([this] {
    this->session().data().select("adreprov");
    saveCancel_->storno()->defaultAction();
  });
  main->addWidget(saveCancel_);
}

get* crmaprov::entry(const QString& name) const { return entryNamed(fields_.entries, name); }

void crmaprov::save() {
  Session& s = session();
  s.data().select("adreprov");
  // QSAVE starts as false, so every early return below reports that nothing was stored; it turns
  // true only after the store has succeeded.
  s.values().set("QSAVE", false);
  if (prov_.eof()) return;
  // The text is trimmed first, so a name of spaces alone is refused too.
  if (text::trim(prov_.text("firma")).empty()) {
    zprava(s, kBlankEstablishment, true);
    entry(QStringLiteral("txtFirma"))->setFocus();
    return;
  }
  const KeyedStore r = storeKeyedRow(prov_, kEstablishmentKey, isNew_);
  if (!r.ok) {
    zprava(s, r.message, true);
    return;
  }
  s.values().set("QSAVE", true);
  release(QDialog::Accepted);
}

// ---- the contact-person editor ---------------------------------------------

crmkos::crmkos(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, kPersonEditor, parent),
      kos_(session.data().get("adrekos")),
      adresys_(session.data().get("adresys")),
      prov_(session.data().get("adreprov")),
      isNew_(!kos_.eof() && kos_.oldValue(kPersonKey).number().isZero()) {
  // The states are taken before clearRelations() below, so the relations are among what done()
  // gives back. It releases them in reverse: adreprov, adresys, adrekos.
  for (const char* alias : {"adrekos", "adresys", "adreprov"})
    kept_.push_back(std::make_unique<SaveSession>(session, std::string(alias)));
  session.data().select("adrekos");
  // Moving in the address book no longer moves with the person.
  kos_.clearRelations();

  auto* main = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  main->addLayout(g);
  int row = 0;
  auto add = [&](const char* caption, const char* name, const char* field, int limit) {
    entries_.push_back(boundEntry(this, g, row++, QString::fromUtf8(caption), QString::fromUtf8(name), kos_, field,
                                  limit, false));
  };
  add("Příjmení:", "txtPrijmeni", "prijmeni", 20);
  add("Jméno:", "txtJmeno", "jmeno", 20);
  add("Titul:", "txtTitul", "titul", 10);
  add("Funkce:", "txtFunkce", "funkce", 20);
  // The firm and establishment entries are made by hand and not bound: the row holds the numbers
  // `zakaznik` and `idprovoz`, while these show names. They are not in entries_ either, so they
  // are reached through firm() and establishment().
  g->addWidget(new obr::ui::text(this, QStringLiteral("lblFirma"), QStringLiteral("Firma:")), row, 0);
  firm_ = new get(this, QStringLiteral("txtFirma"));
  firm_->setReadOnly(true);
  g->addWidget(firm_, row++, 1);
  g->addWidget(new obr::ui::text(this, QStringLiteral("lblIDProvoz"), QStringLiteral("Provozovna:")), row, 0);
  establishment_ = new get(this, QStringLiteral("txtIDProvoz"));
  establishment_->setReadOnly(true);
  g->addWidget(establishment_, row++, 1);
  add("E-mail:", "txtMail1", "mail1", 50);
  add("Telefon:", "txtTelcislo", "tel", 15);
  add("Mobilní telefon:", "txtMobtel", "mobtel", 15);
  add("Fax:", "txtFax", "fax", 15);
  boundMemo(this, g, row++, QStringLiteral("Další spojení:"), QStringLiteral("edtMail"), kos_, "mail", false);
  add("Pravomoc:", "txtPravomoc", "pravomoc", 10);
  add("Vzdělání:", "txtVzdelani", "vzdelani", 20);
  add("Datum posledního kontaktu:", "txtDatprnav", "posldatum", 0);
  add("Zákaznická karta:", "txtZakkarta", "zakkarta", 10);
  boundMemo(this, g, row++, QStringLiteral("Dodatečné informace (volný text):"), QStringLiteral("edtOstatni"), kos_,
            "ostatni", false);
  boundMemo(this, g, row++, QStringLiteral("Záliby:"), QStringLiteral("edtZaliby"), kos_, "zaliby", false);
  mailRule_ = new MailEntry(session, entry(QStringLiteral("txtMail1")), kos_);
  // Both unbound fields send their events through eventFilter(), which is what opens the choosers.
  firm_->installEventFilter(this);
  establishment_->installEventFilter(this);

  saveCancel_ = new obr::ui::dotazsave(session, this, "dotazsave1");
  saveCancel_->ulozit()->setAction([this] { save(); });
  saveCancel_->storno()->setAction([this] {
    this->session().data().select("adrekos");
    saveCancel_->storno()->defaultAction();
  });
  main->addWidget(saveCancel_);
}

crmkos::~crmkos() = default;

get* crmkos::entry(const QString& name) const { return entryNamed(entries_, name); }

void crmkos::init() {
  setWindowTitle(QStringLiteral("Editace kontaktní osoby"));
  // With a partner, the address book moves to its row, which chooseEstablishment() later reads,
  // and the establishment field is open only if that partner has any. Without a partner both
  // fields are open as long as there is a row.
  const long long partner = kos_.eof() ? 0 : whole(kos_, "zakaznik");
  if (partner != 0) {
    goToKey(adresys_, "dodavatel", partner);
    establishment_->setEnabled(hasEstablishment(prov_, Decimal(partner)));
  } else {
    const bool none = kos_.eof();
    firm_->setEnabled(!none);
    establishment_->setEnabled(!none);
  }
  if (!kos_.eof() && whole(kos_, "idprovoz") != 0) goToKey(prov_, "uniklic", whole(kos_, "idprovoz"));
  showPlaces();
}

// The numbers come from the person's row as it now stands, so a choice not yet saved shows at
// once. A 0, or a key with no stored row, shows blank.
void crmkos::showPlaces() {
  const long long partner = kos_.eof() ? 0 : whole(kos_, "zakaznik");
  const long long place = kos_.eof() ? 0 : whole(kos_, "idprovoz");
  firm_->setText(partner ? qs(nameOf(adresys_, "dodavatel", partner)) : QString());
  establishment_->setText(place ? qs(nameOf(prov_, "uniklic", place)) : QString());
}

bool crmkos::eventFilter(QObject* watched, QEvent* event) {
  // When a chooser closes, focus can come back to the field that opened it; choosing_ is still set
  // then, so the chooser doesn't open a second time.
  if (event->type() == QEvent::FocusIn && !choosing_) {
    // Neither field is typed into: getting the focus opens the chooser.
    if (watched == firm_) QMetaObject::invokeMethod(this, [this] { choosePartner(); }, Qt::QueuedConnection);
    // The call is queued so that the focus change finishes before a dialog opens;
    // chooseEstablishment() tests choosing_ again because the call runs later.
    if (watched == establishment_)
      QMetaObject::invokeMethod(this, [this] { chooseEstablishment(); }, Qt::QueuedConnection);
  }
  return formular::eventFilter(watched, event);
}

void crmkos::choosePartner() {
  if (kos_.eof() || choosing_) return;
  choosing_ = true;
  open_crm1(session(), host(), db::Value(true));
  session().data().select("adrekos");
  // The partner list leaves its choice in the shared value `Qodb`; anything that isn't a whole
  // number counts as 0, no partner.
  const long long chosen = session().values().number("Qodb").toInt64().value_or(0);
  // The old partner must be read before the new one is set. With partner 12 and establishment 5,
  // choosing 30 sets the establishment to 0, while choosing 12 again keeps 5 as long as 12 still
  // has establishments.
  const long long before = whole(kos_, "zakaznik");
  kos_.set("zakaznik", db::Value(chosen));
  // An establishment names a place of one partner: another partner leaves none.
  if (chosen != before) kos_.set("idprovoz", db::Value(0LL));
  const bool places = chosen != 0 && hasEstablishment(prov_, Decimal(chosen));
  establishment_->setEnabled(places);
  if (!places) kos_.set("idprovoz", db::Value(0LL));
  showPlaces();
  // Focus goes to another field before choosing_ is cleared; the other way round, the firm field
  // could open the list again.
  entry(QStringLiteral("txtFunkce"))->setFocus();
  choosing_ = false;
}

void crmkos::chooseEstablishment() {
  if (kos_.eof() || choosing_) return;
  choosing_ = true;
  // The partner is taken from the address book's current row, not from the person, so that table
  // has to stand on the person's partner.
  const Decimal partner = adresys_.eof() ? Decimal() : adresys_.number("dodavatel");
  db::Predicate before = prov_.filter();
  const int f = prov_.field("dodavatel");
  // Column index and partner number are captured by value, as the table keeps the predicate after
  // this statement.
  prov_.setFilter([f, partner](const db::Row& r) { return r.number(f) == partner; });
  prov_.goTop();
  long long answer = 0;
  {
    // The picker lives in its own block, so its grid is gone before the earlier filter returns to
    // the table it shows.
    crmvybprv picker(session(), host());
    host().open(picker);
    answer = picker.answer();
  }
  prov_.setFilter(std::move(before));
  session().data().select("adrekos");
  kos_.set("idprovoz", db::Value(answer));
  showPlaces();
  entry(QStringLiteral("txtMail1"))->setFocus();
  choosing_ = false;
}

void crmkos::save() {
  Session& s = session();
  s.data().select("adrekos");
  s.values().set("QSAVE", false);
  if (kos_.eof()) return;
  if (text::trim(kos_.text("prijmeni")).empty()) {
    zprava(s, kBlankSurname, true);
    entry(QStringLiteral("txtPrijmeni"))->setFocus();
    return;
  }
  // No field gets the focus here, unlike for a blank surname: focusing the firm field would open
  // the partner list at once.
  if (whole(kos_, "zakaznik") == 0) {
    zprava(s, kNoPartnerChosen, true);
    return;
  }
  const KeyedStore r = storeKeyedRow(kos_, kPersonKey, isNew_);
  if (!r.ok) {
    zprava(s, r.message, true);
    return;
  }
  s.values().set("QSAVE", true);
  release(QDialog::Accepted);
}

void crmkos::done(int result) {
  // The base class can leave the screen open. The saved states must then stay in kept_ for the
  // next attempt, so they are released only once the screen has really closed.
  formular::done(result);
  if (!released()) return;
  // Filter, order, key range and relations as at opening; the rows stay where the editor left them.
  while (!kept_.empty()) kept_.pop_back();
}

// ---- the establishment picker ----------------------------------------------

crmvybprv::crmvybprv(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, kEstablishmentPicker, parent), prov_(session.data().get("adreprov")) {
  // All entries here are read-only, so closing has nothing of its own to offer for storing.
  setAskOnRelease(false);
  session.data().select("adreprov");
  auto* main = new QHBoxLayout(this);
  grid_ = new obr::ui::obgrid(prov_, this, QStringLiteral("grdProvoz"));
  grid_->addColumn(QStringLiteral("Provozovna"), "firma", 200);
  main->addWidget(grid_);
  auto* side = new QVBoxLayout;
  main->addLayout(side);
  auto* g = new QGridLayout;
  side->addLayout(g);
  fields_ = establishmentFields(this, g, prov_, true);
  auto* buttons = new QHBoxLayout;
  side->addLayout(buttons);
  choose_ = new obr::ui::button(this, QStringLiteral("cmdVybrat"), QStringLiteral("&Vybrat"));
  choose_->setToolTip(QStringLiteral("Přiřadí kontaktní osobu k vybrané provozovně"));
  none_ = new obr::ui::button(this, QStringLiteral("cmdZadna"), QStringLiteral("Žád&ná"));
  none_->setToolTip(QStringLiteral("Přiřadí kontaktní osobu k hlavnímu sídlu"));
  buttons->addWidget(choose_);
  buttons->addWidget(none_);
  connect(choose_, &QPushButton::clicked, this, &crmvybprv::choose);
  connect(none_, &QPushButton::clicked, this, [this] {
    answer_ = 0;
    release(QDialog::Accepted);
  });
  connect(grid_, &QAbstractItemView::doubleClicked, this, &crmvybprv::choose);
  connect(grid_, &QAbstractItemView::activated, this, &crmvybprv::choose);
  // The entries beside the grid are bound to the table's current row and have to be reread
  // whenever the grid moves it.
  connect(grid_, &obr::ui::obgrid::rowChanged, this, [this] { refreshForm(); });
}

void crmvybprv::init() {
  setWindowTitle(QStringLiteral("Výběr provozovny"));
  grid_->refresh();
  grid_->setFocus();
}

get* crmvybprv::entry(const QString& name) const { return entryNamed(fields_.entries, name); }

void crmvybprv::choose() {
  // An empty list answers 0, the same as "Žádná": the person then belongs to the head office.
  answer_ = prov_.eof() ? 0 : whole(prov_, kEstablishmentKey);
  release(QDialog::Accepted);
}

}  // namespace obr::partners::ui
