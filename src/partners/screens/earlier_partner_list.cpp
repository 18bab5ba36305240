// "pradre", the earlier overview and picker of the address book: the list
// by name with the current partner's details and establishments, the
// searches by name, text, town and IČO, and the partner added, edited or
// removed through the earlier editor "adrete".

#include "partners/screens/earlier_partner_list.h"

#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <tuple>

#include "data/open.h"
#include "partners/customers.h"
#include "partners/earlier_address_book.h"
#include "partners/screens/earlier_form_parts.h"
#include "partners/screens/earlier_partner_editor.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::partners::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;
using namespace earlier;

int open_pradre(Session& s, ScreenHost& host) {
  pradre form(s, host);
  return host.open(form);
}

pradre::pradre(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, kEarlierList, parent),
      adresys_(session.data().get("adresys")),
      english_(text::trim(session.values().exists("qmutace") ? session.values().text("qmutace") : std::string()) == "E"),
      qmain_(data::customerNumber(session)) {
  auto tr = [this](const char* cz, const char* en) { return english_ ? u8(en) : u8(cz); };
  auto* layout = new QHBoxLayout(this);
  grid_ = new obgrid(adresys_, this, "grdFirma");
  grid_->addColumn(tr("Firma", "Company"), "firma", 260);
  grid_->setMinimumHeight(380);
  // Key presses of the grid pass through `eventFilter` first, which turns Enter into a pick.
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
      db::Table& t = adresys_;
      // A read-only value made on the spot, with no setter. The number is padded with zeros to
      // five digits: 42 shows as "00042", while 123456 is longer than the width and shows whole.
      // At the end of the book the detail is blank rather than "00000".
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
    // Qt sends `editingFinished` on Enter and again when the focus goes, so one search can arrive
    // twice; `searchLeft` sorts that out through `mode_`.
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
  // A nonzero `Qodb` leaves the book on the row where it stands. Nothing here looks that number
  // up, so the caller has to be on the partner already; a missing, non-numeric or zero value
  // starts the list at its top.
  if (!odb.isNumber() || odb.number().isZero()) adresys_.goTop();
  const bool withEstablishments = s.data().isOpen("adreprov");
  establishments_->setVisible(withEstablishments);
  establishmentsLabel_->setVisible(withEstablishments);
  buttonNamed("cmdPoslMain")->setVisible(qmain_ == kCustomerMaker);
  activate();
}

// Run by `init` and after adding, editing and removing, since those steps may leave another table
// selected, another order or another current row. `rowMoved` is called by hand so that the details
// follow even if the grid reports no move.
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
  // At the end of the book -1 is used as the partner, so that establishments carrying the number 0
  // are not listed as if they belonged to someone.
  restrictEstablishments(*prov, adresys_.eof() ? Decimal(-1) : adresys_.number("dodavatel"));
  fillNames(establishments_, *prov);
}

// Establishments are narrowed before `refreshForm`, so all that is redrawn speaks of the same
// partner. The category colours the name: a trimmed "A" gives bright red, "B" dark red, and
// anything else, a small "a" included, black.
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

// While an entry box is open, adding, editing and removing are hidden and picking is disabled,
// because the current partner is about to change. Each call with true needs the call with false
// that `searchLeft` makes.
void pradre::showSearching(bool on) {
  for (const char* name : {"cmdNazev", "cmdKonec"}) buttonNamed(u8(name))->setEnabled(!on);
  for (const char* name : {"cmdPridat", "cmdOprava", "cmdZrusit"}) buttonNamed(u8(name))->setVisible(!on);
}

// `mode_` is set before the box is shown, since `searchLeft` ignores a box left while no search is
// under way. The number search runs in the order `ico` and uses its own box of 10 characters; the
// others share the box of 30 and the order `firma`.
void pradre::startSearch(Search mode) {
  mode_ = mode;
  get* box = mode == Search::Ico ? icoSearch_ : search_;
  adresys_.setOrder(mode == Search::Ico ? "ico" : "firma");
  box->setText(QString(mode == Search::Ico ? 10 : 30, QLatin1Char(' ')));
  box->show();
  showSearching(true);
  box->setFocus();
}

void pradre::searchLeft() {
  if (mode_ == Search::None) return;
  // The mode is taken and cleared in one step, before anything else. Hiding the box further down
  // takes its focus and can send `editingFinished` again; that second call then finds `None` and
  // returns instead of searching twice.
  const Search mode = std::exchange(mode_, Search::None);
  get* box = mode == Search::Ico ? icoSearch_ : search_;
  const std::string typed = box->text().toStdString();
  session().data().select("adresys");
  switch (mode) {
    case Search::Name:
      // The box opens full of spaces, so an untouched entry is recognised by trimming. It goes to
      // the filter, while a typed name moves to a partner by the start of its name and does not
      // set a filter here.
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
  // The number search was made in the order `ico`; the list is put back by name after each kind of
  // search.
  adresys_.setOrder("firma");
  box->hide();
  showSearching(false);
  rowMoved();
  grid_->refresh();
  grid_->setFocus();
}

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
  // A filter left by a text or town search must not apply to the blank row about to be added, and
  // the editor shows the current row.
  adresys_.clearFilter();
  adresys_.appendBlank();
  // The number 0 marks a partner not yet numbered; `adrete` keeps its establishment buttons
  // disabled for it.
  adresys_.set("dodavatel", db::Value(0));
  adresys_.set("oblast", db::Value("NEURČENA"));
  adresys_.set("uzivatel", db::Value("VŠEOBECNÉ"));
  {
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
    // The editor works on the current row of `adresys`, so no partner is passed to it. It is
    // destroyed at the end of the braces, before `activate` redraws the list.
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
    // The deletion is stored at once, while `adresys` is still the selected table; `TUPDATE` is
    // not told which table to store.
    TUPDATE(s, db::Value(1));
    // Deleting the last partner in the order can leave the book at its end, where the details are
    // blank and `pick` has no partner, so the list steps back to the last one left.
    if (adresys_.eof()) adresys_.goBottom();
  }
  activate();
}

// `picking_` stops a second pick while the first is closing the form, and tells `done` that `Qodb`
// is already set. It is lowered again after the release, so a form that stays open can be picked
// from once more.
void pradre::pick() {
  if (picking_) return;
  picking_ = true;
  session().values().set("Qodb", db::Value(pickCurrent(adresys_)));
  release(QDialog::Accepted);
  picking_ = false;
}

// Closings that do not come through `pick`, such as Escape, which Qt turns into a rejection, get
// their `Qodb` here. The value is set before the base class ends the form, so the caller finds it
// ready.
void pradre::done(int result) {
  // However the screen closes, the current partner is the one handed back.
  if (!picking_) session().values().set("Qodb", db::Value(pickCurrent(adresys_)));
  formular::done(result);
}

// Both Enter keys, the main one and the keypad's, pick the partner. Returning true keeps the key
// from the grid; other keys and other objects go on to the base class.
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

}  // namespace obr::partners::ui
