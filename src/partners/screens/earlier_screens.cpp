/*
 * Puts the address book, the shared table `adresys`, on screen: a picker by name, editors of a
 * partner, an establishment and a contact, a contact list with its search dialog, and the loading
 * of new addresses. The screens pass each other data through a table's current row and filter and
 * through session values such as `Qodb` and `QSAVE`. A list positions or appends a row, opens an
 * editor over it, then selects `adresys` again and redraws. Editors share the helpers at the top
 * for labelled entries, the area and saving or dropping, so a change there reaches several
 * windows.
 */
#include "partners/screens/earlier_screens.h"

#include <QButtonGroup>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>

#include "data/open.h"
#include "partners/address_book.h"
#include "partners/customers.h"
#include "partners/earlier_address_book.h"
#include "partners/list_filter.h"
#include "partners/partner_record.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::partners::ui {

using namespace obr::ui;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
QString u8(const char* s) { return QString::fromUtf8(s); }

const QString kTooltipEstablishment = QStringLiteral("Výběr provozovny (adresy příjemce, dodací adresy ...)");

// An entry bound to a field of the table, its input as long as asked (0:
// the column's width); a field the table lacks leaves it disabled.
get* fieldEntry(QWidget* parent, const QString& name, db::Table& t, const char* field, int limit) {
  auto* e = new get(parent, name);
  if (t.structure().has(field)) {
    const db::Field& f = t.structure().field(t.field(field));
    // The length limit is for text columns alone. With limit 0 the column's own width counts:
    // `kategorie` passes 0 and accepts as many characters as the column holds, while dates and
    // numbers get no limit here.
    if (f.type == db::FieldType::Character) e->setMaxLength(limit > 0 ? limit : f.width);
    e->bind(bindField(t, field));
  } else {
    e->setEnabled(false);
  }
  return e;
}

QComboBox* areaList(QWidget* parent, db::Table& adresys) {
  auto* box = new QComboBox(parent);
  box->setObjectName("cboOblast");
  box->setEditable(true);
  // A newly typed area stays in the edit line and is not added to the list, which holds the areas
  // found in the book when the box was built.
  box->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& v : distinctValues(adresys, "oblast")) box->addItem(qs(v));
  return box;
}

// Shows the current row's area in the list, and writes what is there back.
void showArea(QComboBox* box, db::Table& t) {
  box->setEditText(t.eof() ? QString() : qs(std::string(text::trim(t.text("oblast")))));
}
void storeArea(QComboBox* box, db::Table& t) {
  if (t.eof()) return;
  const std::string v(text::trim(box->currentText().toStdString()));
  // Written when it differs after trimming, so merely leaving the box does not mark an unchanged
  // row as edited: "PRAHA" against a stored "PRAHA  " sets nothing.
  if (v != text::trim(t.text("oblast"))) t.set("oblast", db::Value(v));
}

// The names of the establishments ADREPROV shows, in its order.
void fillNames(QComboBox* box, db::Table& prov) {
  box->clear();
  // Reading the names moves the table, so the record number is kept and gone back to afterwards.
  // If that row can no longer be reached, the first establishment becomes current. Each item
  // carries its record number, because names may repeat and positions change with the order.
  const std::int64_t at = prov.recno();
  for (bool ok = prov.goTop(); ok; ok = prov.skip(1))
    box->addItem(qs(std::string(text::trim(prov.text("firma")))), QVariant::fromValue<qlonglong>(prov.recno()));
  if (!prov.go(at)) prov.goTop();
  box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

// The establishments of one partner.
void restrictEstablishments(db::Table& prov, const Decimal& partner) {
  const int f = prov.field("dodavatel");
  // The filter stays on the table after this call has ended, so the lambda holds copies of the
  // column index and of the partner's number, not references. The filter remains until another
  // replaces it; `fillNames` and the appending of an establishment build on it.
  prov.setFilter([f, partner](const db::Row& r) { return r.number(f) == partner; });
  prov.goTop();
}

// Labelled entries of a table's fields on a grid, at the row the screen
// counts; a null caption leaves the row's label out.
struct FieldRows {
  QWidget* parent;
  QGridLayout* grid;
  db::Table& table;
  // A reference to the caller's counter. The call operators read it and leave it alone, so the
  // caller steps it between rows; `address` steps it by itself.
  int& row;

  get* operator()(const QString& caption, const char* name, const char* field, int limit, int col = 1) {
    // A null caption differs from an empty one here: `QString()` makes no label, as for the town
    // beside the post code, while "" would make a blank one. The label takes its name from the
    // entry, "txtFirma" giving "lblFirma".
    if (!caption.isNull()) grid->addWidget(new obr::ui::text(parent, "lbl" + u8(name).mid(3), caption), row, 0);
    get* e = fieldEntry(parent, u8(name), table, field, limit);
    grid->addWidget(e, row, col);
    return e;
  }
  get* operator()(const char* caption, const char* name, const char* field, int limit, int col = 1) {
    return (*this)(caption ? u8(caption) : QString(), name, field, limit, col);
  }

  // The street, post code and town, phone and fax, a row each.
  void address() {
    (*this)("Ulice:", "txtUlice", "ulice", 30);
    ++row;
    (*this)("PSČ a obec:", "txtPsc", "psc", 6);
    (*this)(nullptr, "txtObec", "obec", 20, 2);
    ++row;
    (*this)("Telefon:", "txtTelefon", "telcislo", 31);
    ++row;
    (*this)("Fax:", "txtFax", "fax", 12);
    // The last step is taken here too, so on return `row` is the next free one, four further than
    // before: 3 becomes 7. Callers go on without a `++row` of their own.
    ++row;
  }
};

// The partner's internal number as shown, whole and grouped.
void partnerNumberRow(QWidget* parent, QGridLayout* g, int row, db::Table& t, const QString& caption) {
  g->addWidget(new obr::ui::text(parent, "lblDodavatel", caption), row, 0);
  auto* number = new saybily(parent, "txtDodavatel");
  // Shown through a getter with no setter, so the number cannot be changed from this field. The
  // getter asks the table at each refresh and gives a blank at the end of the book.
  number->bind(Binding{[&t] { return t.eof() ? db::Value(std::string()) : db::Value(t.number("dodavatel").format(0, true)); },
                       nullptr});
  g->addWidget(number, row, 1);
}

// The partner's area, typed or chosen, written back as it is left.
QComboBox* areaRow(QWidget* parent, QGridLayout* g, int row, db::Table& adresys, const QString& caption) {
  g->addWidget(new obr::ui::text(parent, "lblOblast", caption), row, 0);
  QComboBox* box = areaList(parent, adresys);
  // Two signals because there are two ways in: typing ends with `editingFinished` of the edit
  // line, choosing from the list with `activated`. The second of two close calls finds the row's
  // area equal and writes nothing. `lineEdit()` exists because `areaList` made the box editable.
  QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, parent, [box, &adresys] { storeArea(box, adresys); });
  QObject::connect(box, &QComboBox::activated, parent, [box, &adresys] { storeArea(box, adresys); });
  g->addWidget(box, row, 1);
  return box;
}

// "Uložit" and "Storno" of an editor.
dotazsave* saveOrDrop(Session& s, QWidget* parent, QBoxLayout* layout, std::function<void()> save,
                      std::function<void()> drop) {
  auto* pair = new dotazsave(s, parent, "dotazsave1");
  pair->ulozit()->setAction(std::move(save));
  pair->storno()->setAction(std::move(drop));
  layout->addWidget(pair);
  return pair;
}

// An editor left without saving: the row's changes go and `QSAVE` says so.
void dropEdits(formular& f, db::Table& t, const char* alias) {
  f.session().data().select(alias);
  // The table was selected by its alias first, and the revert covers it with `Scope::All`, not
  // just the current row. `QSAVE` is set before the release, so whoever opened the editor finds
  // the answer ready.
  t.revert(db::Scope::All);
  f.session().values().set("QSAVE", false);
  f.release(QDialog::Rejected);
}

// A partner stored closes its editor with `QSAVE` set; one refused stays.
void storePartnerAndClose(formular& f, QComboBox* area, db::Table& adresys) {
  Session& s = f.session();
  // The area is fetched here once more, since saving by a shortcut key need not make the box lose
  // its focus, and without that its last text would miss the row.
  storeArea(area, adresys);
  // Any outcome other than `Stored` keeps the window open with the user's entries; the refresh
  // shows the row as the store left it.
  if (storePartner(s, adresys) != StoreOutcome::Stored) {
    s.values().set("QSAVE", false);
    f.refreshForm();
    return;
  }
  s.values().set("QSAVE", true);
  f.release(QDialog::Accepted);
}

}  // namespace

// ---- the plain windows ----------------------------------------------------------

PlainForm::PlainForm(Session& session, ScreenHost& host, const QString& name, const QString& caption,
                     const QString& title, QWidget* parent)
    : formular(session, host, name, parent), caption_(caption) {
  // These windows end through their own buttons, which store or drop the edits themselves, so the
  // question on closing is switched off. `gpradrb` switches it on again in its constructor.
  setAskOnRelease(false);
  title_ = new QLabel(title, this);
  title_->setObjectName("lblTitulek");
  title_->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: rgb(0, 0, 128);"));
}

void PlainForm::init() { setWindowTitle(caption_); }

// ---- pradre ---------------------------------------------------------------------

int open_pradre(Session& s, ScreenHost& host) {
  // The form lives on the stack for the length of `open`; what was picked outlasts it in `Qodb`.
  pradre form(s, host);
  return host.open(form);
}

pradre::pradre(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, kEarlierList, parent),
      adresys_(session.data().get("adresys")),
      english_(text::trim(session.values().exists("qmutace") ? session.values().text("qmutace") : std::string()) == "E"),
      qmain_(data::customerNumber(session)) {
  // Captions are UTF-8 literals chosen when the window is built, so a change of `qmutace` shows in
  // the next window opened, not in this one.
  auto tr = [this](const char* cz, const char* en) { return english_ ? u8(en) : u8(cz); };
  auto* layout = new QHBoxLayout(this);
  grid_ = new obgrid(adresys_, this, "grdFirma");
  grid_->addColumn(tr("Firma", "Company"), "firma", 260);
  grid_->setMinimumHeight(380);
  grid_->installEventFilter(this);
  connect(grid_, &obgrid::rowChanged, this, &pradre::rowMoved);
  connect(grid_, &QAbstractItemView::doubleClicked, this, &pradre::pick);
  layout->addWidget(grid_);

  auto* right = new QVBoxLayout;
  auto* g = new QGridLayout;
  struct Shown {
    const char* cz;
    const char* en;
    const char* name;
    const char* field;
  };
  const Shown shown[] = {{"Firma:", "Title", "txtFirma", "firma"},
                         {"Jméno:", "Name", "txtJmeno", "jmeno"},
                         {"Ulice:", "Street", "txtUlice", "ulice"},
                         {"Obec:", "Town", "txtObec", "obec"},
                         {"", "", "txtPsc", "psc"},
                         {"Telefon:", "Telefon:", "txtTelefon", "telcislo"},
                         {"Fax:", "Fax:", "txtFax", "fax"},
                         {"IČO:", "Company ID", "txtIco", "ico"},
                         {"DIČ:", "VAT", "txtDic", "dico"},
                         {"Int.číslo:", "Int.No", "txtDodavatel", nullptr},
                         {"Účet:", "Account", "txtUcet", "bucet"},
                         {"Poznámka:", "Notice", "txtPoznamka", "poznamka"},
                         {"Konstantní symbol: ", "Konstantní symbol: ", "txtKonst", "konst"},
                         {"Počet dní splatnosti: ", "Počet dní splatnosti: ", "txtSplat", "splat"},
                         {"Oblast", "Area", "txtOblast", "oblast"},
                         {"Kategorie:", "Category", "txtKategorie", "kategorie"}};
  int row = 0;
  for (const Shown& s : shown) {
    const QString name = u8(s.name);
    g->addWidget(new obr::ui::text(this, "lbl" + name.mid(3), tr(s.cz, s.en)), row, 0);
    auto* f = new saybily(this, name);
    if (s.field) {
      f->bind(bindField(adresys_, s.field));
    } else {
      // The lambda catches a reference to the table itself and nothing of the loop, whose
      // variables are gone when the field is drawn. Five digits with leading zeros: 7 shows as
      // "00007".
      db::Table& t = adresys_;
      f->bind(Binding{[&t] {
                        if (t.eof()) return db::Value(std::string());
                        const long long n = t.number("dodavatel").toInt64().value_or(0);
                        return db::Value(QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')).toStdString());
                      },
                      nullptr});
    }
    g->addWidget(f, row++, 1);
  }
  establishmentsLabel_ = new obr::ui::text(this, "lblProvozovna", QStringLiteral("Provozovna:"));
  establishments_ = new QComboBox(this);
  establishments_->setObjectName("cboProvozovna");
  establishments_->setToolTip(kTooltipEstablishment);
  g->addWidget(establishmentsLabel_, row, 0);
  g->addWidget(establishments_, row++, 1);
  right->addLayout(g);

  search_ = new get(this, "txtHledat");
  search_->setMaxLength(30);
  icoSearch_ = new get(this, "txtHledatIco");
  icoSearch_->setMaxLength(10);
  for (get* box : {search_, icoSearch_}) {
    box->hide();
    // Leaving the box is what runs the search; there is no separate button to confirm it.
    connect(box, &QLineEdit::editingFinished, this, &pradre::searchLeft);
    right->addWidget(box);
  }

  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(new obr::ui::text(this, "lblHledat", QStringLiteral("Hledat:")));
  const std::tuple<const char*, const char*, const char*, Search> searches[] = {
      {"cmdNazev", "&Název", "&Title", Search::Name},
      {"cmdText", "&Text", "&Text", Search::Text},
      {"cmdObec", "O&bec", "Town", Search::Town},
      {"cmdIco", "IČ", "C.ID", Search::Ico}};
  for (const auto& [name, cz, en, mode] : searches) {
    auto* b = new button(this, u8(name), tr(cz, en));
    connect(b, &QPushButton::clicked, this, [this, m = mode] { startSearch(m); });
    searchRow->addWidget(b);
  }
  auto* main = new button(this, "cmdPoslMain", QStringLiteral("Posl.&Main"));
  connect(main, &QPushButton::clicked, this, &pradre::lastMakerCustomer);
  searchRow->addWidget(main);
  right->addLayout(searchRow);

  auto* buttons = new QHBoxLayout;
  auto* pridat = new buttonappend(session, this, "cmdPridat");
  pridat->setAction([this] { add(); });
  auto* oprava = new buttonedit(session, this, "cmdOprava");
  oprava->setAction([this] { edit(); });
  auto* zrusit = new buttonzrus(session, this, "cmdZrusit");
  zrusit->setAction([this] { remove(); });
  auto* konec = new buttonkonec(session, this, "cmdKonec");
  konec->setAction([this] { pick(); });
  // The list type is spelled out because the four buttons are of different classes, from which a
  // plain braced list could not find a common pointer type.
  for (QPushButton* b : std::initializer_list<QPushButton*>{pridat, oprava, zrusit, konec}) buttons->addWidget(b);
  right->addLayout(buttons);
  right->addStretch();
  layout->addLayout(right);
}

void pradre::init() {
  Session& s = session();
  s.values().set("qwindtyt", std::string("Přehled obchodních partnerů"));
  s.data().select("adresys");
  adresys_.clearFilter();
  adresys_.setOrder("firma");
  const db::Value odb = s.values().exists("Qodb") ? s.values().get("Qodb") : db::Value();
  // With a partner number already in `Qodb` the current row is kept, on the understanding that the
  // caller stands on that partner; otherwise the list opens at the first name.
  if (!odb.isNumber() || odb.number().isZero()) adresys_.goTop();
  const bool withEstablishments = s.data().isOpen("adreprov");
  establishments_->setVisible(withEstablishments);
  establishmentsLabel_->setVisible(withEstablishments);
  buttonNamed("cmdPoslMain")->setVisible(qmain_ == kCustomerMaker);
  activate();
}

// The common way back to the list. Editors and dialogs change the selected table and may change
// the window title value, so both are set again before the details and the grid are drawn.
void pradre::activate() {
  Session& s = session();
  s.values().set("qwindtyt", std::string("Přehled obchodních partnerů"));
  s.data().select("adresys");
  adresys_.setOrder("firma");
  rowMoved();
  grid_->refresh();
  grid_->setFocus();
}

void pradre::fillEstablishments() {
  db::Table* prov = session().data().find("adreprov");
  if (!prov) {
    establishments_->clear();
    return;
  }
  // The filter compares numbers for equality, so -1 at the end of the book keeps out
  // establishments numbered 0.
  restrictEstablishments(*prov, adresys_.eof() ? Decimal(-1) : adresys_.number("dodavatel"));
  fillNames(establishments_, *prov);
}

// Called by the grid on each move and by hand after searches and edits. Only the colour needs
// working out here: category "A" is rgb(206, 0, 0), "B" rgb(128, 0, 0), others black; the bound
// details are drawn by `refreshForm`.
void pradre::rowMoved() {
  fillEstablishments();
  QLineEdit* firma = detail(QStringLiteral("txtFirma"));
  const std::string category = adresys_.eof() ? std::string() : std::string(text::trim(adresys_.text("kategorie")));
  const QString colour = category == "A"   ? QStringLiteral("rgb(206, 0, 0)")
                         : category == "B" ? QStringLiteral("rgb(128, 0, 0)")
                                           : QStringLiteral("rgb(0, 0, 0)");
  firma->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: white; }").arg(colour));
  refreshForm();
}

// The state of five buttons during a search: name search and closing are greyed, the three that
// change the book disappear. `startSearch` and `searchLeft` call it as a pair.
void pradre::showSearching(bool on) {
  for (const char* name : {"cmdNazev", "cmdKonec"}) buttonNamed(u8(name))->setEnabled(!on);
  for (const char* name : {"cmdPridat", "cmdOprava", "cmdZrusit"}) buttonNamed(u8(name))->setVisible(!on);
}

void pradre::startSearch(Search mode) {
  mode_ = mode;
  get* box = mode == Search::Ico ? icoSearch_ : search_;
  adresys_.setOrder(mode == Search::Ico ? "ico" : "firma");
  // The box is filled to its full length with spaces, 10 for the number and 30 for the rest, which
  // is why `searchLeft` trims before asking whether anything was typed.
  box->setText(QString(mode == Search::Ico ? 10 : 30, QLatin1Char(' ')));
  box->show();
  showSearching(true);
  box->setFocus();
}

void pradre::searchLeft() {
  if (mode_ == Search::None) return;
  // Cleared before the work begins, because hiding the box makes it lose focus and may report it
  // as left again. The copy in `mode` carries the search through the switch below.
  const Search mode = std::exchange(mode_, Search::None);
  get* box = mode == Search::Ico ? icoSearch_ : search_;
  const std::string typed = box->text().toStdString();
  session().data().select("adresys");
  switch (mode) {
    case Search::Name:
      if (text::trim(typed).empty())
        filterContaining(adresys_, "firma", typed);
      else
        findNameStart(adresys_, typed);
      break;
    case Search::Text: filterContaining(adresys_, "firma", typed); break;
    case Search::Town: filterContaining(adresys_, "obec", typed); break;
    case Search::Ico: findIcoStart(adresys_, typed); break;
    case Search::None: break;
  }
  adresys_.setOrder("firma");
  box->hide();
  showSearching(false);
  rowMoved();
  grid_->refresh();
  grid_->setFocus();
}

// The order is set again after the move, as the list is kept by name whatever order the move used;
// the button that leads here is shown just for the customer `kCustomerMaker`.
void pradre::lastMakerCustomer() {
  goToLastMakerCustomer(adresys_);
  adresys_.setOrder("firma");
  rowMoved();
  grid_->refresh();
  grid_->setFocus();
}

void pradre::add() {
  Session& s = session();
  s.data().select("adresys");
  adresys_.clearFilter();
  adresys_.appendBlank();
  // Starting values go into the row before the editor opens, so it shows them as if they were
  // stored. Nothing is stored yet: the editor's save or cancel decides about the row.
  adresys_.set("dodavatel", db::Value(0));
  adresys_.set("oblast", db::Value("NEURČENA"));
  adresys_.set("uzivatel", db::Value("VŠEOBECNÉ"));
  {
    // `adrete` clears the book's filter when it starts, so a list narrowed by a search returns
    // from here whole.
    adrete editor(s, host());
    host().open(editor);
  }
  activate();
}

void pradre::edit() {
  Session& s = session();
  s.data().select("adresys");
  if (adresys_.eof()) return;
  {
    adrete editor(s, host());
    host().open(editor);
  }
  activate();
}

void pradre::remove() {
  Session& s = session();
  s.data().select("adresys");
  if (adresys_.eof()) {
    zprava(s, obr::ui::kNothingChosen);
    return;
  }
  const std::string name(text::trim(adresys_.text("firma")));
  const std::string question =
      english_ ? "Really to erase record: " + name + " ?" : "Opravdu mám zrušit firmu: " + name + " ?";
  if (anone(s, question) == "A") {
    adresys_.deleteRow();
    // Stored straight away, with no way to take it back through an editor's cancel; the question
    // before it is the one safeguard for the user.
    TUPDATE(s, db::Value(1));
    if (adresys_.eof()) adresys_.goBottom();
  }
  activate();
}

void pradre::pick() {
  // The release below ends in closing the form, and a double click can follow an Enter; the flag
  // lets the first of them through alone.
  if (picking_) return;
  picking_ = true;
  session().values().set("Qodb", db::Value(pickCurrent(adresys_)));
  release(QDialog::Accepted);
  picking_ = false;
}

// The catch-all for the returned partner: a close by the window frame or by Escape passes here
// without `pick`. When `pick` is at work the value is set already and is not worked out again.
void pradre::done(int result) {
  // However the screen closes, the current partner is the one handed back.
  if (!picking_) session().values().set("Qodb", db::Value(pickCurrent(adresys_)));
  formular::done(result);
}

bool pradre::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      pick();
      return true;
    }
  }
  return formular::eventFilter(watched, event);
}

// ---- adrete -----------------------------------------------------------------------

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
  // Both caption and title depended on the same test of `qmutace`; asking the finished caption
  // spares a third one, but ties the labels to its first word.
  const bool english = caption_.startsWith(QStringLiteral("Business"));
  const int qmain = data::customerNumber(session);
  auto tr = [english](const char* cz, const char* en) { return english ? u8(en) : u8(cz); };
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  auto* g = new QGridLayout;
  int row = 0;
  // The shared counter makes the layout: rows are stepped by hand after `add`, while the calls
  // that take `row++` step it themselves.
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
  // This entry is made without `fieldEntry`, so that a number another partner has is not in the
  // row before the user agreed to it.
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
  // For the customer `kCustomerIvb` the column `poznamka` is labelled IBAN; the field and its
  // limit of 31 characters stay the same.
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
  connect(establishments_, &QComboBox::activated, this, [this](int i) {
    // `this->session()` is needed since plain `session` names the constructor's parameter, which
    // the lambda does not capture and which hides the method.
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

// The parent's `init` sets the window title and has to be called. The number and the area are then
// filled by hand, being unbound, and the buttons are set from the partner's number and the user's
// right.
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

void adrete::enableEstablishments() {
  // Without a number there is nothing an establishment could refer to. The answer is worked out
  // once, at opening, and is not renewed while the window stays open.
  const bool numbered = !adresys_.eof() && !adresys_.number("dodavatel").isZero();
  const int right = session().right();
  establishmentButtons_[0]->setEnabled(numbered && right >= 2);
  establishmentButtons_[1]->setEnabled(numbered && right >= 3);
  establishmentButtons_[2]->setEnabled(numbered && right >= 3);
}

// Gives true when nothing stands in the way of saving: no row, no change, a free number, or a
// shared one the user confirmed with "A". On refusal the row was not touched, so putting back the
// old text is enough.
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
      // The search and the question may have changed the selected table, so `adresys` is selected
      // on this way out as on the other.
      s.data().select("adresys");
      return false;
    }
  }
  adresys_.set("ico", db::Value(typed));
  s.data().select("adresys");
  return true;
}

void adrete::save() {
  Session& s = session();
  s.data().select("adresys");
  // The check comes first because the store writes the row as it is; a refused number ends the
  // save before that.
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
  // The new row is tied to its partner here, not in `adprov`, which shows the number read-only.
  prov->set("dodavatel", db::Value(adresys_.number("dodavatel")));
  openEstablishment(true);
}

void adrete::editEstablishment() {
  db::Table* prov = session().data().find("adreprov");
  // The row to edit is the table's current one, moved there by the choice in the box; with no
  // establishment there is nothing to open.
  if (!prov || prov->eof()) return;
  openEstablishment(false);
}

void adrete::openEstablishment(bool isNew) {
  {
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
    // After the row is deleted the current position is not one to stay on, so once the deletion is
    // stored the table goes to the first establishment left.
    prov->deleteRow();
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
  // The partner's name comes from `adresys`, not from the edited table, so `adresys` must stay on
  // the partner while this window is open.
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

void adprov::save() {
  Session& s = session();
  s.data().select("adreprov");
  // Cleared at each attempt, so a true left by an earlier editor cannot be taken for this one's
  // success.
  s.values().set("QSAVE", false);
  if (prov_.eof()) return;
  // The row is stored under `kEstablishmentKey`, and `isNew_` keeps an appended row apart from an
  // edited one. A refusal brings a message to show, and the user may correct the entries and save
  // again.
  const KeyedStore r = storeKeyedRow(prov_, kEstablishmentKey, isNew_);
  if (!r.ok) {
    zprava(s, r.message, true);
    return;
  }
  s.values().set("QSAVE", true);
  release(QDialog::Accepted);
}

// ---- tsaktu ---------------------------------------------------------------------------

int open_tsaktu(Session& s, ScreenHost&) {
  // No window of its own is opened, so the host goes unused: a question, the load and a message. A
  // refused question and a failed load both give `Rejected`; the counts of added and replaced
  // addresses are told after a success.
  if (anone(s, kLoadQuestion) != "A") return QDialog::Rejected;
  const LoadResult r = loadAddresses(s, s.data().get("adresys"));
  if (!r.ok) {
    zprava(s, r.message, true);
    return QDialog::Rejected;
  }
  zprava(s, "Nahráno nových adres: " + std::to_string(r.added) + ", přepsáno: " + std::to_string(r.replaced) + ".",
         true);
  return QDialog::Accepted;
}

// ---- gpradrb --------------------------------------------------------------------------

int open_gpradrb(Session& s, ScreenHost& host) {
  gpradrb form(s, host);
  return host.open(form);
}

gpradrb::gpradrb(Session& session, ScreenHost& host, QWidget* parent)
    : PlainForm(session, host, kContacts, QStringLiteral("Form1"), QStringLiteral("Adresář -  kontakty"), parent),
      adresys_(session.data().get("adresys")) {
  // The orders its headers and its opening use, where the book lacks them.
  addContactOrders(adresys_);
  // Right 3 decides between the two grids: `obgridw` takes edits in place, `obgrid` shows the
  // book. The button repairing dates follows the same limit.
  const bool editable = session.right() >= 3;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  grid_ = editable ? new obgridw(adresys_, this, "grdKontakty") : new obgrid(adresys_, this, "grdKontakty");
  struct Col {
    const char* header;
    const char* field;  // null: no field behind it
    // The order used on a click of the header; empty means the column does not sort. It need not
    // be the column's own: "Profese" shows `zamerfir` and sorts by `firmag`.
    const char* order;
  };
  const Col cols[] = {{"Vybrat", "vybrat", ""},        {"Firma", "firma", "firmag"},
                      {"Ulice", "ulice", "ulice"},     {"Obec", "obec", "obec"},
                      {"Kont.osoba", "rozhoduje", "osoba"}, {"První návštěva", "datprnav", ""},
                      {"Posl.návštěva", "datponav", "datponav"}, {"Profese", "zamerfir", "firmag"},
                      {"Telcislo", "telcislo", ""},    {"Fax", "fax", ""},
                      {"Oblast", "oblast", "oblast"},  {"Mail", "mail", ""},
                      {"Www", "www", ""},              {"Ico", "ico", ""},
                      {"Dico", "dico", ""},            {"Dodavatel", "dodavatel", ""},
                      {"Intcislo", "intcislo", ""},    {"Kategorie", "kategorie", ""},
                      {"Uzivatel", "uzivatel", ""},    {"Poznamka", "poznamka", ""},
                      {"Poznamka1", "poznamka1", ""},  {"Konst", "konst", ""},
                      {"Splat", "splat", ""},          {"Cdodav", "cdodav", ""},
                      {"Velikost", "velikost", ""},    {"Jmeno", "jmeno", ""},
                      {"Titul", "titul", ""},          {"Psc", "psc", ""},
                      {"Bucet", "bucet", ""},          {"Penustav", "penustav", ""},
                      {"Narozen", nullptr, ""},        {"Svatek", nullptr, ""}};
  const db::Structure& st = adresys_.structure();
  for (const Col& c : cols) {
    const QString header = u8(c.header);
    // Books differ in their columns, so one that is absent still gets its place, blank and
    // narrower. The same goes for "Narozen" and "Svatek", which name no field; the missing-field
    // test comes second, as `has` must not be given the null.
    if (!c.field || !st.has(c.field)) {
      grid_->addColumn(header, TableModel::Expression([](const db::Row&) { return db::Value(std::string()); }), 60);
    } else if (st.field(st.require(c.field)).type == db::FieldType::Memo) {
      // A memo shows its text on one line and is typed over in place as
      // the other columns are, into the book's buffered row.
      const int col = grid_->addColumn(header, c.field, 120);
      grid_->setColumnEditable(col, editable);
    } else {
      grid_->addColumn(header, c.field, 90);
    }
    // One entry for every column, empty ones included, so that the index of a clicked header is
    // also the index here. Skipping a column in this loop would shift the orders of all that
    // follow.
    orders_.emplace_back(c.order);
  }
  grid_->setMinimumSize(900, 360);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &gpradrb::orderByColumn);
  layout->addWidget(grid_);

  auto* row1 = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;
  auto* pridat = new buttonappend(session, this, "cmdPridat");
  pridat->setAction([this] { add(); });
  auto* oprava = new buttonedit(session, this, "cmdOprava");
  oprava->setAction([this] { edit(); });
  auto* zrusit = new buttonzrus(session, this, "cmdZrusit");
  zrusit->setAction([this, zrusit] {
    // The button's default action is given no table, so the book is selected for it first; the
    // grid is redrawn afterwards because the rows may have changed.
    this->session().data().select("adresys");
    zrusit->defaultAction();
    grid_->refresh();
  });
  auto* hledat = new buttonhledej(session, this, "cmdHledat");
  hledat->setAction([this] { search(); });
  for (QPushButton* b : std::initializer_list<QPushButton*>{pridat, oprava, zrusit, hledat}) row1->addWidget(b);
  // Makes the buttons that have no ready-made class, places each in the given row and returns it,
  // so that the caller can still enable or disable it.
  auto plain = [this](QHBoxLayout* row, const char* name, const char* caption, std::function<void()> action) {
    auto* b = new button(this, u8(name), u8(caption));
    connect(b, &QPushButton::clicked, this, std::move(action));
    row->addWidget(b);
    return b;
  };
  plain(row1, "cmdVybratVse", "&Vybrat vše nalezené", [this] { markAll(); });
  plain(row1, "cmdOdebratVse", "o&Debrat vše", [this] { unmarkAll(); });
  plain(row2, "cmdTisk", "&Tisk", [this] { print(1); });
  plain(row2, "cmdTiskVybranych", "tis&K všech vybraných", [this] { print(2); });
  plain(row2, "cmdPodrobny", "po&Drobný tisk vybraných", [this] { print(3); });
  QPushButton* repair = plain(row2, "cmdOpravaDatumu", "oprava datU&mu", [this] { repairDates(); });
  repair->setEnabled(editable);
  plain(row2, "cmdKonec", "&Konec", [this] { finish(); });
  auto* navrat = new button(this, "cmdNavrat", QStringLiteral("&Návrat"));
  navrat->setProperty(kCancelProperty, true);
  // Unlike `finish`, this way out leaves the search's filter on the book.
  connect(navrat, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
  row2->addWidget(navrat);
  layout->addLayout(row1);
  layout->addLayout(row2);
  // Edits left in the grid are offered for storing when the list closes.
  setAskOnRelease(true);
}

void gpradrb::init() {
  PlainForm::init();
  session().data().select("adresys");
  // The order by area is used if the book has that tag, otherwise the one by name. The filter is
  // not touched, so rows hidden before the list opened stay hidden.
  adresys_.setOrder(adresys_.hasTag("oblast") ? "oblast" : "firma");
  adresys_.goTop();
  grid_->refresh();
  grid_->setFocus();
}

// Edits typed into the grid wait in the table's buffer and may lie in rows other than the current
// one, so the table as a whole is asked.
bool gpradrb::ischanged(const db::Table& t) const { return t.hasChanges(); }

void gpradrb::showFailure(const std::string& message) {
  zprava(session(), "Změny se nepodařilo uložit: " + message, true);
}

// Ignores a column outside the list, one with an empty order and one whose tag the book lacks. The
// record number is kept over the change, so the same contact stays current in the new order. A
// click on column 1, "Firma", gives `firmag`; column 0, "Vybrat", gives nothing.
void gpradrb::orderByColumn(int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= orders_.size() || orders_[column].empty() ||
      !adresys_.hasTag(orders_[column]))
    return;
  const std::int64_t at = adresys_.recno();
  adresys_.setOrder(orders_[column]);
  adresys_.go(at);
  grid_->refresh();
}

void gpradrb::add() {
  session().data().select("adresys");
  adresys_.appendBlank();
  openEditor();
}

void gpradrb::edit() {
  session().data().select("adresys");
  if (adresys_.eof()) return;
  openEditor();
}

// The editor over the current row, then the list again on what it left.
void gpradrb::openEditor() {
  {
    // `gadrete` edits the current row and clears the filter as it starts, so after an edit the
    // list no longer shows just the contacts found by a search.
    gadrete editor(session(), host());
    host().open(editor);
  }
  session().data().select("adresys");
  grid_->refresh();
  grid_->setFocus();
}

// Each search starts from fresh conditions and replaces the former filter, so searches do not
// narrow one another. The dialog's result is not looked at: both its buttons leave in the session
// values what is to apply, and the filter is made from those.
void gpradrb::search() {
  Session& s = session();
  resetContactConditions(s.values(), s.today());
  s.data().select("adresys");
  {
    gpdmadr dialog(s, host());
    host().open(dialog);
  }
  s.data().select("adresys");
  adresys_.setFilter(contactFilter(adresys_, contactConditions(s.values())));
  adresys_.goTop();
  grid_->refresh();
  grid_->setFocus();
}

void gpradrb::markAll() {
  const BulkResult r = markAllShown(adresys_);
  if (!r.ok) showFailure(r.message);
  grid_->refresh();
  grid_->setFocus();
}

void gpradrb::unmarkAll() {
  // The namespace is written out because the method of the same name hides the function, and a
  // plain call would look for a method taking a table.
  const BulkResult r = partners::unmarkAll(adresys_);
  if (!r.ok) showFailure(r.message);
  grid_->refresh();
  grid_->setFocus();
}

// With 1 the list is printed as it is filtered, with 2 and 3 the marked contacts; 3 uses the
// report `u2kontal`, the others `u2kontak`. The report's name has to be in `qnazreport` before the
// print dialog opens, as the dialog is handed nothing but the session and the host.
void gpradrb::print(int which) {
  Session& s = session();
  s.data().select("adresys");
  s.values().set("qnazreport", std::string(which == 3 ? "u2kontal" : "u2kontak"));
  const std::int64_t at = adresys_.recno();
  // The list's filter is kept as a copy, for the filter by mark replaces it for the time of the
  // print. So a mark on a contact outside the last search is printed too.
  db::Predicate before = adresys_.filter();
  if (which != 1) {
    const int mark = adresys_.field("vybrat");
    adresys_.setFilter([mark](const db::Row& r) { return r.logical(mark); });
    adresys_.goTop();
  }
  {
    tiskset dialog(s, host());
    host().open(dialog);
  }
  s.data().select("adresys");
  if (which != 1) {
    // Filter first, row second: the contact current before may be unmarked, and so out of reach
    // while the filter by mark holds.
    adresys_.setFilter(std::move(before));
    adresys_.go(at);
  }
  grid_->refresh();
  grid_->setFocus();
}

void gpradrb::repairDates() {
  // Asked again although the button is disabled below right 3, so that a call made in another way
  // keeps to the same limit.
  if (session().right() < 3) return;
  const BulkResult r = repairVisitDates(adresys_);
  if (!r.ok) showFailure(r.message);
  grid_->refresh();
  grid_->setFocus();
}

void gpradrb::finish() {
  // Closing by this button gives the book back whole to the screens that share it.
  adresys_.clearFilter();
  release(QDialog::Accepted);
}

// ---- gadrete ----------------------------------------------------------------------------

gadrete::gadrete(Session& session, ScreenHost& host, QWidget* parent)
    : PlainForm(session, host, kContactEditor, QStringLiteral("Adresář obchodních partnerů"),
                QStringLiteral("Adresář - kontakty"), parent),
      adresys_(session.data().get("adresys")) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  auto* g = new QGridLayout;
  int row = 0;
  FieldRows add{this, g, adresys_, row};
  // For the long texts: an edit box up to 60 pixels high over columns 1 and 2. It reads `row` by
  // reference and does not step it, so a `++row` follows each call as it does after `add`.
  auto memo = [&](const char* caption, const char* name, const char* field) {
    g->addWidget(new obr::ui::text(this, "lbl" + u8(name).mid(3), u8(caption)), row, 0);
    auto* e = new editace(this, u8(name));
    e->bind(bindField(adresys_, field));
    e->setMaximumHeight(60);
    g->addWidget(e, row, 1, 1, 2);
  };
  add("Firma:", "txtFirma", "firma", 40);
  ++row;
  // Takes four rows and leaves `row` on the free one after them, hence no step before the next
  // memo.
  add.address();
  memo("E-mail:", "edtMail", "mail");
  ++row;
  memo("Kontaktní osoba:", "edtRozhoduje", "rozhoduje");
  ++row;
  add("Záměr firmy:", "txtZamerfir", "zamerfir", 12);
  ++row;
  add("IČO:", "txtIco", "ico", 10);
  ++row;
  add("DIČ:", "txtDic", "dico", 14);
  ++row;
  partnerNumberRow(this, g, row++, adresys_, QStringLiteral("Int.číslo:"));
  add("Poznámka:", "txtPoznamka", "poznamka", 31);
  ++row;
  memo("Další údaje o firmě (volný text):", "edtPoznamka1", "poznamka1");
  ++row;
  area_ = areaRow(this, g, row++, adresys_, QStringLiteral("Oblast:"));
  get* first = add("Datum 1.návštěvy:", "txtDatprnav", "datprnav", 0);
  connect(first, &QLineEdit::editingFinished, this, &gadrete::firstVisitLeft);
  ++row;
  add("Datum poslední návštěvy:", "txtDatponav", "datponav", 0);
  ++row;
  layout->addLayout(g);
  saveCancel_ =
      saveOrDrop(session, this, layout, [this] { save(); }, [this] { dropEdits(*this, adresys_, "adresys"); });
}

void gadrete::init() {
  PlainForm::init();
  session().data().select("adresys");
  // The list shows the whole book when the editor closes.
  adresys_.clearFilter();
  showArea(area_, adresys_);
  refreshForm();
  entry(QStringLiteral("txtFirma"))->setFocus();
}

void gadrete::firstVisitLeft() {
  // A refused date has not become the row's value, so copying then would carry the former date
  // over.
  if (adresys_.eof() || entry(QStringLiteral("txtDatprnav"))->inputRefused()) return;
  // The last visit is set from the row, not from the entry's text, so it gets the date in its
  // stored form. The second entry shows the change after being told to read its source again.
  adresys_.set("datponav", db::Value(adresys_.date("datprnav")));
  entry(QStringLiteral("txtDatponav"))->refreshFromSource();
}

void gadrete::save() {
  session().data().select("adresys");
  storePartnerAndClose(*this, area_, adresys_);
}

// ---- gpdmadr ------------------------------------------------------------------------------

gpdmadr::gpdmadr(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, kContactConditions, parent) {
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  int row = 0;
  auto add = [&](const char* caption, const char* name, const char* value, int limit, bool hint) {
    g->addWidget(new obr::ui::text(this, "lbl" + u8(name).mid(3), u8(caption)), row, 0);
    auto* e = new get(this, u8(name));
    if (limit > 0) e->setMaxLength(limit);
    // These entries are bound to session values, not to the book, so typing changes no partner.
    // `search` reads the conditions from the same values after the dialog has gone.
    e->bind(bindValue(v, value));
    if (hint) e->setToolTip(QStringLiteral("vyhledá v textu kombinaci vložených znaků"));
    g->addWidget(e, row++, 1);
    return e;
  };
  add("Od datumu", "txtDatod", "datod", 0, false);
  add("Do datumu", "txtDatdo", "datdo", 0, false);
  kind_ = new oboptions(this, "opgDruhDatumu",
                        {QStringLiteral("Datum první návštěvy"), QStringLiteral("Datum poslední návštěvy")},
                        QStringLiteral("Druh datumu"));
  kind_->bind(bindValue(v, "qdrdatum"));
  g->addWidget(kind_, row++, 0, 1, 2);
  g->addWidget(new textbold(this, "lblVyber", QStringLiteral("Výběr podle")), row++, 0, 1, 2);
  add("Firma", "txtFirma", "qretez", 30, true);
  add("Obec:", "txtObec", "qretezv", 30, true);
  add("Ulice", "txtUlice", "qtext", 30, true);
  add("Záměr firmy:", "txtZamer", "qvarsy", 10, true);
  g->addWidget(new obr::ui::text(this, "lblOblast", QStringLiteral("Oblast:")), row, 0);
  // The area has no binding: `ok` reads it out. It opens blank, so no area is asked for unless the
  // user gives one.
  area_ = areaList(this, session.data().get("adresys"));
  area_->setEditText(QString());
  g->addWidget(area_, row++, 1);
  layout->addLayout(g);
  auto* buttons = new QHBoxLayout;
  auto* ok = new buttonok(session, this, "cmdOk");
  // `this->` is needed because the local button `ok` hides the method of that name.
  ok->setAction([this] { this->ok(); });
  auto* navrat = new buttonnavrat(session, this, "cmdNavrat");
  navrat->setAction([this] { back(); });
  buttons->addWidget(ok);
  buttons->addWidget(navrat);
  layout->addLayout(buttons);
}

void gpdmadr::init() {
  const SharedValues& v = session().values();
  auto t = [&v](const char* n) { return v.exists(n) ? std::string(text::trim(v.text(n))) : std::string(); };
  setWindowTitle(qs("PODMÍNKY VÝBĚRU  -  " + t("qfirma") + " " + t("qqrok")));
  // A kind of date another screen left at neither option shows neither; the
  // search then goes by the last visit.
  const long long kind = v.exists("qdrdatum") ? v.number("qdrdatum").toInt64().value_or(0) : 1;
  if (kind != 1 && kind != 2) {
    if (QButtonGroup* group = kind_->option(1)->group()) {
      // Qt does not let the checked button of an exclusive group be unchecked, so the group is
      // made non-exclusive for the two calls and exclusive again after them. Without this one
      // option would stay marked for a kind that is neither.
      group->setExclusive(false);
      for (int n : {1, 2}) kind_->option(n)->setChecked(false);
      group->setExclusive(true);
    }
  }
  session().data().select("adresys");
}

void gpdmadr::ok() {
  // What the fields hold is in the values before the dialog goes.
  for (get* e : findChildren<get*>()) emit e->editingFinished();
  // The area goes into `qtext1` trimmed and in capitals, for example " Praha " as "PRAHA"; it is
  // set after the bound fields and before the release, so that `search` finds all conditions
  // together.
  session().values().set("qtext1", text::upper(text::trim(area_->currentText().toStdString())));
  session().data().select("adresys");
  release(QDialog::Accepted);
}

void gpdmadr::back() {
  // Has to run before the release, since `search` builds its filter from the values after this way
  // out too.
  backContactConditions(session());
  session().data().select("adresys");
  release(QDialog::Rejected);
}

}  // namespace obr::partners::ui
