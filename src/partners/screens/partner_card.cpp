/*
 * Shows one partner on a tabbed card, with its establishments and contact persons kept up through
 * their own editors. The pages share three tables and move, filter and order them differently, so
 * every change of tab runs `leavePage` for the old page before `enterPage` for the new one. The
 * constructor remembers the current rows and saves a session for each table. `done` gives these up
 * in reverse order and goes back to the remembered rows. When adding, the card and its editors
 * agree through the session value `QSAVE` on whether the row was stored.
 */
#include "partners/screens/partner_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "partners/address_book.h"
#include "partners/address_prints.h"
#include "partners/customers.h"
#include "partners/screens/bound_fields.h"
#include "partners/screens/contact_editors.h"
#include "partners/screens/further_details.h"
#include "runtime/db/index.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::partners::ui {

namespace {

using obr::ui::get;

// A number that does not convert to a 64-bit integer counts as 0.
long long whole(const db::Table& t, std::string_view f) { return t.number(f).toInt64().value_or(0); }

// Back on the row remembered by its number and key, when it still holds that key.
void backTo(db::Table& t, std::int64_t recno, std::string_view key, long long value, bool wasAtEnd) {
  if (wasAtEnd) return;
  // The record number is tried first, but it counts only if the row is not deleted and still has
  // the key. If row 12 was remembered with key 40 and now holds 41, the search below looks for 40
  // instead.
  if (t.go(recno) && !t.isDeleted() && whole(t, key) == value) return;
  t.locate([&t, key, value](const db::Row& r) { return r.number(t.field(key)) == Decimal(value); });
}

// The field number is looked up once, when the function is made, and only that number is captured.
// `enterPage` uses the result as the key of its relations.
db::KeyFn numberKey(db::Table& t, const char* field) {
  const int f = t.field(field);
  return [f](const db::Row& r) { return db::key::number(r.number(f)); };
}

}  // namespace

int open_crm1d(Session& s, obr::ui::ScreenHost& host) {
  crm1d card(s, host, false);
  return host.open(card);
}

// The same card with `ivb` on: the first page gains five entries and loses the `mail` memo and
// `mailpo`, and `init` hides the credit and the customer card button whatever the customer number
// is.
int open_crm1d1(Session& s, obr::ui::ScreenHost& host) {
  crm1d card(s, host, true);
  return host.open(card);
}

crm1d::crm1d(Session& session, obr::ui::ScreenHost& host, bool ivb, QWidget* parent)
    : formular(session, host, kCardForm, parent),
      ivb_(ivb),
      adresys_(session.data().get("adresys")),
      adreprov_(session.data().get("adreprov")),
      adrekos_(session.data().get("adrekos")) {
  // These sessions last as long as the card is open. `done` releases them from the back, so
  // `adresys` goes first and `adrekos` last.
  for (const char* alias : {"adrekos", "adreprov", "adresys"})
    opened_.push_back(std::make_unique<SaveSession>(session, std::string(alias)));
  // 0 means that no partner was current, -1 that no person or establishment was; `done` tests for
  // exactly these values. They must be read here, before entering a page moves the tables.
  partner_ = adresys_.eof() ? 0 : whole(adresys_, "dodavatel");
  person_ = adrekos_.eof() ? -1 : whole(adrekos_, "kosoba");
  establishment_ = adreprov_.eof() ? -1 : whole(adreprov_, "uniklic");
  partnerRow_ = adresys_.recno();
  personRow_ = adrekos_.recno();
  establishmentRow_ = adreprov_.recno();

  auto* main = new QVBoxLayout(this);
  pages_ = new obr::ui::zalozky(this, QStringLiteral("Zalozky"));
  main->addWidget(pages_);
  buildPartnerPage();
  buildEstablishmentPage();
  buildPersonPage();
  buildOtherPage();
  auto* back = new obr::ui::buttonnavrat(session, this, QStringLiteral("cmdNavrat"));
  buttons_.push_back(back);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(back);
  main->addLayout(row);
  // Connected only now, because a `QTabWidget` already signals a change when its first tab is
  // added, and `pageChanged` would then run on a half-built card.
  connect(pages_, &QTabWidget::currentChanged, this, &crm1d::pageChanged);
}

crm1d::~crm1d() = default;

QWidget* crm1d::buildPartnerPage() {
  QWidget* page = pages_->addPage(QStringLiteral("Page1"), QStringLiteral("&Detail"));
  auto* columns = new QHBoxLayout(page);
  auto* left = new QGridLayout;
  auto* right = new QGridLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  struct Def {
    const char* caption;
    const char* name;
    const char* field;
  };
  int row = 0;
  // The row counter is taken by reference and moves on with each entry, so the order of the
  // definitions below is the order on the card.
  auto add = [&](QGridLayout* g, int& r, const Def& d) {
    return boundEntry(page, g, r++, QString::fromUtf8(d.caption), QString::fromUtf8(d.name), adresys_, d.field, 0, true);
  };
  auto heading = [&](QGridLayout* g, int& r, const char* caption) {
    g->addWidget(new obr::ui::textbold(page, QString(), QString::fromUtf8(caption)), r++, 0, 1, 2);
  };
  for (const Def& d : {Def{"Firma:", "txtFirma", "firma"}, Def{"Jméno:", "txtJmeno", "jmeno"},
                       Def{"Titul:", "txtTitul", "titul"}})
    add(left, row, d);
  heading(left, row, "Fakt. adresa:");
  for (const Def& d : {Def{"Ulice:", "txtUlice", "ulice"}, Def{"PSČ a obec:", "txtPSC", "psc"},
                       Def{"", "txtObec", "obec"}, Def{"Země:", "txtZeme", "zeme"}})
    add(left, row, d);
  heading(left, row, "Sídlo firmy:");
  for (const Def& d : {Def{"Ulice:", "txtSulice", "sulice"}, Def{"PSČ a obec:", "txtSPSC", "spsc"},
                       Def{"", "txtSobec", "sobec"}, Def{"Země:", "txtSzeme", "szeme"}})
    add(left, row, d);
  if (ivb_) {
    for (const Def& d : {Def{"PO BOX:", "Get5", "po_box"}, Def{"POSTAL CODE:", "Get6", "p_code_pob"},
                         Def{"CITY PO BOX:", "Get7", "c_po_box"}, Def{"Ulice1:", "Get2", "street2"},
                         Def{"IFA_NR:", "Get9", "ifa_nr"}})
      add(left, row, d);
  }
  for (const Def& d : {Def{"IČO:", "txtICO", "ico"}, Def{"DIČ:", "txtDico", "dico"},
                       Def{"Telefon:", "txtTelcislo", "telcislo"}, Def{"Fax:", "txtFax", "fax"},
                       Def{"E-mail:", "txtMail1", "mail1"}, Def{"WWW:", "txtWWW", "www"}})
    add(left, row, d);
  if (!ivb_) boundMemo(page, left, row++, QStringLiteral("Další kontakty:"), QStringLiteral("txtMail"), adresys_, "mail", true);

  int r2 = 0;
  for (const Def& d :
       {Def{"Banka:", "txtPenustav", "penustav"}, Def{"Účet / IBAN:", "txtBucet", "bucet"}, Def{"BIC:", "txtBIC", "bic"},
        Def{"Konstantní symbol:", "txtKonst", "konst"}, Def{"Smluvní rabat:", "txtSmlrabat", "smlrabat"},
        Def{"Dní splatnosti:", "txtSplat", "splat"}, Def{"Číslo dodavatele:", "txtCdodav", "cdodav"},
        Def{"Dodavatel:", "txtDodavatel", "dodavatel"}, Def{"Int. číslo:", "txtIntcislo", "intcislo"},
        Def{"Oblast:", "txtOblast", "oblast"}, Def{"Kategorie:", "txtKatekorie", "kategorie"},
        Def{"Region:", "txtRegion", "region"}, Def{"Zaměření firmy:", "txtZamerfir", "zamerfir"},
        Def{"Velikost:", "txtVelikost", "velikost"}, Def{"Poznámka:", "txtPoznamka", "poznamka"}}) {
    get* e = add(right, r2, d);
    // The `string_view` makes this a comparison of text; two plain `char` pointers would be
    // compared by address.
    if (std::string_view(d.field) == "dodavatel")
      e->setToolTip(QStringLiteral(
          "Toto číslo není možné nikde měnit, je to databázové číslo, určené jen pro kontrolu"));
  }
  boundMemo(page, right, r2++, QStringLiteral("Další údaje o firmě (volný text):"), QStringLiteral("edtPoznamka1"),
            adresys_, "poznamka1", true);
  if (!ivb_) add(right, r2, Def{"Mail pro potvrzení\nobjednávky", "txtmailpo", "mailpo"});
  boundCheck(page, right, r2++, QStringLiteral("Platba pouze v hotově"), QStringLiteral("Obcheck1"), adresys_,
             "zahotove", true);
  boundCheck(page, right, r2++, QStringLiteral("Tisk DL v koncové ceně"), QStringLiteral("Obcheck2"), adresys_,
             "dlkacena", true);
  boundCheck(page, right, r2++, QStringLiteral("Firma není aktivní"), QStringLiteral("chkNeaktiv"), adresys_,
             "neaktiv", true)
      ->setToolTip(QStringLiteral("Firma se standartně neukazuje v adresáři"));
  add(right, r2, Def{"Kredit:", "txtKredit", "kredit"});
  auto* more = new obr::ui::button(page, QStringLiteral("cmdCRM1Extd"), QStringLiteral("&Další podrobnosti"));
  // The details open read-only from here. `adresys` is selected again afterwards, so the card goes
  // on with the partner table whatever the window left selected.
  connect(more, &QPushButton::clicked, this, [this] {
    open_crm1extd(this->session(), this->host(), false);
    this->session().data().select("adresys");
    refreshForm();
  });
  buttons_.push_back(more);
  right->addWidget(more, r2++, 1);
  return page;
}

QWidget* crm1d::buildEstablishmentPage() {
  QWidget* page = pages_->addPage(QStringLiteral("Page2"), QStringLiteral("&Provozovny - adresy"));
  auto* columns = new QHBoxLayout(page);
  prov_ = new obr::ui::obgrid(adreprov_, page, QStringLiteral("grdProvoz"));
  prov_->addColumn(QStringLiteral("Provozovna"), "firma", 220);
  columns->addWidget(prov_);
  auto* side = new QVBoxLayout;
  columns->addLayout(side);
  auto* g = new QGridLayout;
  side->addLayout(g);
  establishmentFields(page, g, adreprov_, true);
  auto* row = new QHBoxLayout;
  side->addLayout(row);
  auto* add = new obr::ui::buttonappend(session(), page, QStringLiteral("cmdPridej"));
  add->setAction([this] { addEstablishment(); });
  auto* edit = new obr::ui::buttonedit(session(), page, QStringLiteral("cmdOprav"));
  edit->setAction([this] { editEstablishment(); });
  auto* remove = new obr::ui::buttonzrus(session(), page, QStringLiteral("cmdZrus"));
  remove->setAction([this] { removeEstablishment(); });
  for (QPushButton* b : {static_cast<QPushButton*>(add), static_cast<QPushButton*>(edit),
                         static_cast<QPushButton*>(remove)}) {
    row->addWidget(b);
    buttons_.push_back(b);
  }
  // The entries beside the list show the current row of `adreprov`, so each move in the list has
  // to redraw them.
  connect(prov_, &obr::ui::obgrid::rowChanged, this, [this] { refreshForm(); });
  return page;
}

QWidget* crm1d::buildPersonPage() {
  QWidget* page = pages_->addPage(QStringLiteral("Page3"), QStringLiteral("&Kontaktní osoby"));
  auto* columns = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  columns->addLayout(left);
  kos_ = new obr::ui::obgrid(adrekos_, page, QStringLiteral("grdKos"));
  kos_->addColumn(QStringLiteral("Příjmení"), "prijmeni", 120);
  kos_->addColumn(QStringLiteral("Jméno"), "jmeno", 90);
  const int partnerField = adrekos_.field("zakaznik");
  kos_->addColumn(
      QStringLiteral("Firma"),
      [this, partnerField](const db::Row& r) {
        // The name comes from the map filled by `partnerNames`. Looking it up in `adresys` would
        // move the partner row for each line of the list. A person whose partner is not in the map
        // gets an empty name.
        const auto it = names_.find(r.number(partnerField).toInt64().value_or(0));
        return db::Value(it == names_.end() ? std::string() : it->second);
      },
      160);
  left->addWidget(kos_);
  filter_ = new obr::ui::oboptions(page, QStringLiteral("opgKosfiltr"),
                                   {QStringLiteral("&Vybraná firma"), QStringLiteral("&Celý seznam")},
                                   QStringLiteral("Zobrazit:"));
  left->addWidget(filter_);
  connect(filter_, &obr::ui::oboptions::chosen, this, [this] { applyPersonFilter(); });

  auto* g = new QGridLayout;
  columns->addLayout(g);
  int row = 0;
  struct Def {
    const char* caption;
    const char* name;
    const char* field;
  };
  auto add = [&](const Def& d, db::Table& t) {
    boundEntry(page, g, row++, QString::fromUtf8(d.caption), QString::fromUtf8(d.name), t, d.field, 0, true);
  };
  for (const Def& d : {Def{"Příjmení:", "txtPrijmeni", "prijmeni"}, Def{"Jméno:", "txtJmeno", "jmeno"},
                       Def{"Titul:", "txtTitul", "titul"}, Def{"Funkce:", "txtFunkce", "funkce"}})
    add(d, adrekos_);
  // This entry and the next one read other tables than the rest of the page. They match the
  // current person only through the relations that `enterPage` sets up.
  add(Def{"Firma:", "txtFirma", "firma"}, adresys_);
  add(Def{"Provozovna:", "txtIDProvoz", "firma"}, adreprov_);
  for (const Def& d : {Def{"E-mail:", "txtMail1", "mail1"}, Def{"Telefon:", "txtTelcislo", "tel"},
                       Def{"Mobilní telefon:", "txtMobtel", "mobtel"}, Def{"Fax:", "txtFax", "fax"}})
    add(d, adrekos_);
  boundMemo(page, g, row++, QStringLiteral("Další spojení:"), QStringLiteral("txtMail"), adrekos_, "mail", true);
  for (const Def& d : {Def{"Vzdělání:", "txtVzdelani", "vzdelani"}, Def{"Pravomoc:", "txtPravomoc", "pravomoc"}})
    add(d, adrekos_);
  boundMemo(page, g, row++, QStringLiteral("Dodatečné informace (volný text):"), QStringLiteral("edtOstatni"),
            adrekos_, "ostatni", true);
  boundMemo(page, g, row++, QStringLiteral("Záliby:"), QStringLiteral("edtZaliby"), adrekos_, "zaliby", true);
  for (const Def& d : {Def{"Zákazn. karta:", "txtZakkarta", "zakkarta"},
                       Def{"Datum posledního kontaktu:", "txtDatprnav", "posldatum"}})
    add(d, adrekos_);

  auto* buttons = new QHBoxLayout;
  left->addLayout(buttons);
  auto* add1 = new obr::ui::buttonappend(session(), page, QStringLiteral("cmdPridat"));
  add1->setAction([this] { addPerson(); });
  auto* edit = new obr::ui::buttonedit(session(), page, QStringLiteral("cmdOprava"));
  edit->setAction([this] { editPerson(); });
  auto* remove = new obr::ui::buttonzrus(session(), page, QStringLiteral("cmdZrusit"));
  remove->setAction([this] { removePerson(); });
  auto* card = new obr::ui::buttontisk(session(), page, QStringLiteral("cmdTskZakkarta"));
  card->setText(QStringLiteral("Tisk zá&kaznické karty"));
  card->setAction([this] { printCustomerCard(); });
  for (QPushButton* b : {static_cast<QPushButton*>(add1), static_cast<QPushButton*>(edit),
                         static_cast<QPushButton*>(remove), static_cast<QPushButton*>(card)}) {
    buttons->addWidget(b);
    buttons_.push_back(b);
  }
  connect(kos_, &obr::ui::obgrid::rowChanged, this, [this] { refreshForm(); });
  return page;
}

QWidget* crm1d::buildOtherPage() {
  QWidget* page = pages_->addPage(QStringLiteral("Page4"), QStringLiteral("&Ostatní"));
  auto* row = new QHBoxLayout(page);
  for (const char* caption : {"&Dodané", "&Fakturované", "&Objednané"})
    row->addWidget(new obr::ui::button(page, QString(), QString::fromUtf8(caption)));
  page->setEnabled(false);
  // Tabs count from 0, so 3 is this page, the last one built; the number depends on the order of
  // the build calls in the constructor.
  pages_->setTabEnabled(3, false);
  return page;
}

void crm1d::init() {
  setWindowTitle(kCardCaption + QString::fromStdString(std::string(text::trim(adresys_.text("firma")))));
  const int qmain = static_cast<int>(session().values().number("qmain").toInt64().value_or(0));
  // The credit and the printing of customer cards appear only for this one customer, and not on
  // the `ivb` card.
  const bool ipra = !ivb_ && qmain == kCustomerIpra;
  QWidget* page1 = pages_->page(QStringLiteral("Page1"));
  for (const char* name : {"lblKredit", "txtKredit"})
    if (auto* w = page1->findChild<QWidget*>(QString::fromUtf8(name))) w->setVisible(ipra);
  buttonNamed(QStringLiteral("cmdTskZakkarta"))->setVisible(ipra);
  // Setting the index gives no signal when the first tab is current already, so the page is
  // entered by hand below.
  pages_->setCurrentIndex(0);
  page_ = 0;
  enterPage(0);
}

// The search stays within one page because names repeat: `txtFirma` is on the first page for the
// partner and on the third for the person's firm. An unknown page gives null.
QWidget* crm1d::field(const QString& page, const QString& name) const {
  QWidget* p = pages_->page(page);
  return p ? p->findChild<QWidget*>(name) : nullptr;
}

// Finds only buttons that were put into `buttons_` while building; for others it returns null, and
// `init` uses the result without a test.
QPushButton* crm1d::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// `page_` still holds the page being left. Leaving must come first, since it clears a filter or
// moves `adresys`, which would spoil what the new page has just set up.
void crm1d::pageChanged(int index) {
  leavePage(page_);
  page_ = index;
  enterPage(index);
}

// The filter keeps its own copies of the field and partner numbers, so it stays on the card's
// partner even when `adresys` moves.
void crm1d::establishmentFilter() {
  const int f = adreprov_.field("dodavatel");
  const Decimal partner(partner_);
  adreprov_.setFilter([f, partner](const db::Row& r) { return r.number(f) == partner; });
}

// Walks the record numbers 1, 2, 3 and so on until `go` fails, and passes over deleted rows. If
// two rows share a partner number, the later one gives the name.
void crm1d::partnerNames() {
  names_.clear();
  const std::int64_t at = adresys_.recno();
  const bool end = adresys_.eof();
  for (std::int64_t r = 1; adresys_.go(r); ++r)
    if (!adresys_.isDeleted()) names_[whole(adresys_, "dodavatel")] = std::string(text::trim(adresys_.text("firma")));
  // The end of the table has no row to return to by number, so it is reached again by one step
  // past the last row.
  if (end) {
    adresys_.goBottom();
    adresys_.skip(1);
  } else {
    adresys_.go(at);
  }
}

// Selecting the page's table matters beyond display: `deleteSelectedRow` works on whatever table
// the session has selected.
void crm1d::enterPage(int index) {
  Session& s = session();
  if (index == 0) {
    s.data().select("adresys");
  } else if (index == 1) {
    s.data().select("adreprov");
    establishmentFilter();
    adreprov_.goTop();
    prov_->refresh();
    prov_->setFocus();
  } else if (index == 2) {
    s.data().select("adrekos");
    // Saved before the orders and relations below change. The test for emptiness keeps a repeated
    // entry from stacking a second set over the first.
    if (personPage_.empty())
      for (const char* alias : {"adrekos", "adreprov", "adresys"})
        personPage_.push_back(std::make_unique<SaveSession>(s, std::string(alias)));
    // The two related tables are ordered by the fields that the relations look up: a person's
    // `zakaznik` is sought among the `dodavatel` numbers, `idprovoz` among `uniklic`.
    adresys_.setOrder("dodavatel");
    adreprov_.setOrder("uniklic");
    adrekos_.setOrder("prijmeni");
    // Cleared first, so that entering the page again does not add the same relations twice.
    adrekos_.clearRelations();
    adrekos_.addRelation(adresys_, numberKey(adrekos_, "zakaznik"));
    adrekos_.addRelation(adreprov_, numberKey(adrekos_, "idprovoz"));
    partnerNames();
    applyPersonFilter();
  }
  refreshForm();
}

void crm1d::leavePage(int index) {
  if (index == 1) {
    adreprov_.clearFilter();
  } else if (index == 2) {
    // While the persons were browsed, the relation took `adresys` along to their partners. Once
    // the saved sessions are released, the card's own partner is sought again by number. The order
    // is switched just for that search and then put back.
    releasePersonPage();
    const std::string order = adresys_.order();
    adresys_.setOrder("dodavatel");
    adresys_.seek(db::Value(partner_), true);
    adresys_.setOrder(order);
  }
}

// Releases from the last saved to the first. With nothing saved it does nothing, so `done` may
// call it whichever page is open.
void crm1d::releasePersonPage() {
  while (!personPage_.empty()) personPage_.pop_back();
}

void crm1d::applyPersonFilter() {
  // 1 is the first option, the chosen firm; otherwise all persons are listed.
  if (filter_->value() == 1) {
    const int f = adrekos_.field("zakaznik");
    const Decimal partner(partner_);
    adrekos_.setFilter([f, partner](const db::Row& r) { return r.number(f) == partner; });
  } else {
    adrekos_.clearFilter();
  }
  // The current person stays current where possible. With partner 5 chosen, a person of partner 5
  // is kept, while one of partner 7 fails the filter and the list goes to its top. The filter is
  // tested for being set before it is called, because the full list has none.
  if (adrekos_.eof() || (adrekos_.filter() && !adrekos_.filter()(adrekos_.row()))) adrekos_.goTop();
  kos_->refresh();
  kos_->setFocus();
  refreshForm();
}

void crm1d::addEstablishment() {
  Session& s = session();
  s.data().select("adreprov");
  const bool wasAtEnd = adreprov_.eof();
  const std::int64_t before = adreprov_.recno();
  // The filter comes off before the append, as a blank row has no partner number yet and would not
  // pass it.
  adreprov_.clearFilter();
  const long long key = nextKey(adreprov_, kEstablishmentKey);
  adreprov_.appendBlank();
  adreprov_.set("uniklic", db::Value(key));
  adreprov_.set("dodavatel", db::Value(partner_));
  // Reset beforehand, so that a true value left by an earlier editor cannot pass for a stored row.
  s.values().set("QSAVE", false);
  {
    // The inner block destroys the editor before the table is selected again and its leftover
    // changes are dropped.
    crmaprov editor(s, host());
    host().open(editor);
  }
  s.data().select("adreprov");
  if (adreprov_.hasChanges()) adreprov_.revert();  // an editor closed without its pair drops the row too
  const bool stored = s.values().logical("QSAVE");
  // A reverted row leaves the table off it: back to the row that was current.
  if (!stored && !wasAtEnd) adreprov_.go(before);
  establishmentFilter();
  if (adreprov_.eof()) adreprov_.goTop();
  prov_->refresh();
  prov_->setFocus();
  refreshForm();
}

// `QSAVE` is not needed here: the row existed before, so dropping its pending changes still leaves
// a row to stand on.
void crm1d::editEstablishment() {
  Session& s = session();
  s.data().select("adreprov");
  {
    crmaprov editor(s, host());
    host().open(editor);
  }
  s.data().select("adreprov");
  if (adreprov_.hasChanges()) adreprov_.revert();
  prov_->refresh();
  prov_->setFocus();
  refreshForm();
}

void crm1d::removeEstablishment() {
  // The selection must come right before the deletion, which takes its table from the session;
  // with another table selected, a row there would be at stake.
  session().data().select("adreprov");
  obr::ui::deleteSelectedRow(session());
  prov_->refresh();
  prov_->setFocus();
  refreshForm();
}

void crm1d::addPerson() {
  Session& s = session();
  // Read before the append, which makes the new blank row the current one. The new person is thus
  // offered the partner of the person last shown, or none if there was no such person.
  const long long partner = adrekos_.eof() ? 0 : whole(adrekos_, "zakaznik");
  s.data().select("adrekos");
  const bool wasAtEnd = adrekos_.eof();
  const std::int64_t before = adrekos_.recno();
  adrekos_.clearFilter();
  const long long key = nextKey(adrekos_, kPersonKey);
  adrekos_.appendBlank();
  adrekos_.set("kosoba", db::Value(key));
  // The blank person has no partner number, so the relation can take `adresys` elsewhere; this
  // puts it on the intended partner before the editor opens. With 0 it is left where it is.
  if (partner != 0) {
    const std::string order = adresys_.order();
    adresys_.setOrder("dodavatel");
    adresys_.seek(db::Value(partner), true);
    adresys_.setOrder(order);
  }
  s.values().set("QSAVE", false);
  {
    crmkos editor(s, host());
    host().open(editor);
  }
  s.data().select("adrekos");
  if (adrekos_.hasChanges()) adrekos_.revert();
  const bool stored = s.values().logical("QSAVE");
  if (!stored && !wasAtEnd) adrekos_.go(before);
  // The names are read again in case partners changed while the editor was open. The call after it
  // also puts back the filter taken off before the append.
  partnerNames();
  applyPersonFilter();
}

void crm1d::editPerson() {
  Session& s = session();
  s.data().select("adrekos");
  {
    crmkos editor(s, host());
    host().open(editor);
  }
  s.data().select("adrekos");
  if (adrekos_.hasChanges()) adrekos_.revert();
  partnerNames();
  applyPersonFilter();
}

void crm1d::removePerson() {
  session().data().select("adrekos");
  obr::ui::deleteSelectedRow(session());
  applyPersonFilter();
}

void crm1d::printCustomerCard() {
  Session& s = session();
  s.data().select("adrekos");
  if (adrekos_.eof()) return;
  if (!assignCustomerCard(adrekos_)) zprava(s, "Číslo zákaznické karty nelze uložit.", true);
  refreshForm();
  // The cursor is built after the card number is assigned, so that a number given just now can get
  // into the print.
  buildCardCursor(s);
  s.values().set("qnazreport", std::string(kCardReport));
  {
    obr::ui::tiskset dialog(s, host());
    host().open(dialog);
  }
  // Closed only if still open, so it does not matter whether the dialog has already closed it.
  if (s.data().isOpen(kPrintCursor)) s.data().close(kPrintCursor);
  s.data().select("adrekos");
}

void crm1d::done(int result) {
  formular::done(result);
  // Closing may not have gone through. The card then stays in use and needs its filters and saved
  // sessions, so nothing is undone.
  if (!released()) return;
  // The sessions of the persons page were saved after those of the constructor, so they have to go
  // first.
  releasePersonPage();
  adreprov_.clearFilter();
  while (!opened_.empty()) opened_.pop_back();
  // The rows are set only now, after the sessions are gone, so that their release cannot move them
  // again. The partner comes last, because a move among the persons could take `adresys` along
  // through a relation.
  backTo(adrekos_, personRow_, "kosoba", person_, person_ < 0);
  backTo(adreprov_, establishmentRow_, "uniklic", establishment_, establishment_ < 0);
  backTo(adresys_, partnerRow_, "dodavatel", partner_, partner_ == 0);
}

}  // namespace obr::partners::ui
