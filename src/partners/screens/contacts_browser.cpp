// The contacts browser "gpradrb": the book's partners in a grid (typed
// over in place where the user may), ordered by the column headers, marked
// for the prints, searched by the conditions of "gpdmadr"; and the contact
// editor "gadrete" it opens on a row.

#include "partners/screens/contacts_browser.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>

#include "partners/earlier_address_book.h"
#include "partners/screens/earlier_form_parts.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::partners::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;
using namespace earlier;

// The list is a local object that lives only for the length of open(), whose result is handed to
// the caller.
int open_gpradrb(Session& s, ScreenHost& host) {
  gpradrb form(s, host);
  return host.open(form);
}

// The constructor lays out the grid and buttons; the rows are first ordered and shown in init().
// The buttons call the methods below, which mostly select the address book, act on its current row
// or filter, then refresh the grid. orders_ grows in step with the grid's columns, so a header's
// index finds its order.
gpradrb::gpradrb(Session& session, ScreenHost& host, QWidget* parent)
    : PlainForm(session, host, kContacts, QStringLiteral("Form1"), QStringLiteral("Adresář -  kontakty"), parent),
      adresys_(session.data().get("adresys")) {
  // The orders its headers and its opening use, where the book lacks them.
  addContactOrders(adresys_);
  // This one test of the user's right picks the grid that can be typed in or the plain one, opens
  // the memo columns for typing and enables the date repair.
  const bool editable = session.right() >= 3;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  grid_ = editable ? new obgridw(adresys_, this, "grdKontakty") : new obgrid(adresys_, this, "grdKontakty");
  struct Col {
    const char* header;
    const char* field;  // null: no field behind it
    const char* order;
  };
  // An empty order makes a header dead to clicks. Two columns may share an order, as Firma and
  // Profese do with "firmag". The last two have no field and stay blank.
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
    // A column the book lacks still gets a place, with a blank text in every row. Leaving it out
    // would shift the later columns against orders_.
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
    // One entry is added whichever branch ran, which keeps the indexes equal.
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
  // The button's own action is called by hand between selecting the book and redrawing the grid,
  // which would otherwise still show the list as it was.
  zrusit->setAction([this, zrusit] {
    this->session().data().select("adresys");
    zrusit->defaultAction();
    grid_->refresh();
  });
  auto* hledat = new buttonhledej(session, this, "cmdHledat");
  hledat->setAction([this] { search(); });
  for (QPushButton* b : std::initializer_list<QPushButton*>{pridat, oprava, zrusit, hledat}) row1->addWidget(b);
  // Makes a button without a ready-made class, adds it to the given row and returns it, so that
  // the date repair can be disabled afterwards.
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
  // Built by hand because it also carries the cancel property. It leaves the book's filter as it
  // is, unlike "Konec", which goes through finish().
  auto* navrat = new button(this, "cmdNavrat", QStringLiteral("&Návrat"));
  navrat->setProperty(kCancelProperty, true);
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
  // A book without the "oblast" tag is ordered by "firma". The order is set before going to the
  // top, since it decides which row comes first.
  adresys_.setOrder(adresys_.hasTag("oblast") ? "oblast" : "firma");
  adresys_.goTop();
  grid_->refresh();
  grid_->setFocus();
}

bool gpradrb::ischanged(const db::Table& t) const { return t.hasChanges(); }

void gpradrb::showFailure(const std::string& message) {
  zprava(session(), "Změny se nepodařilo uložit: " + message, true);
}

void gpradrb::orderByColumn(int column) {
  // A click is ignored for an index outside orders_, for a column with no order and for an order
  // the book has no tag for. Column 1 gives "firmag"; column 0 has an empty order and does
  // nothing.
  if (column < 0 || static_cast<std::size_t>(column) >= orders_.size() || orders_[column].empty() ||
      !adresys_.hasTag(orders_[column]))
    return;
  // The record number is kept over the change of order, so the list stays on the same partner at
  // its new place.
  const std::int64_t at = adresys_.recno();
  adresys_.setOrder(orders_[column]);
  adresys_.go(at);
  grid_->refresh();
}

void gpradrb::add() {
  session().data().select("adresys");
  // The editor works on the current row, so the blank row has to be appended before it opens.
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
    // The inner block ends the editor before the grid is redrawn. The editor clears the book's
    // filter when it opens, so an earlier search no longer narrows the list afterwards.
    gadrete editor(session(), host());
    host().open(editor);
  }
  session().data().select("adresys");
  grid_->refresh();
  grid_->setFocus();
}

void gpradrb::search() {
  Session& s = session();
  // The conditions are reset before the dialog is built, because its fields are bound to these
  // shared values; every search therefore starts afresh and not from the last one.
  resetContactConditions(s.values(), s.today());
  s.data().select("adresys");
  {
    gpdmadr dialog(s, host());
    host().open(dialog);
  }
  s.data().select("adresys");
  // The dialog's result is not looked at: the filter is built from whatever conditions it left,
  // after "Návrat" too. It takes the place of the earlier filter, so searches don't add up.
  adresys_.setFilter(contactFilter(adresys_, contactConditions(s.values())));
  adresys_.goTop();
  grid_->refresh();
  grid_->setFocus();
}

void gpradrb::markAll() {
  // The grid is redrawn after a failure as well, so it shows what the book really holds.
  const BulkResult r = markAllShown(adresys_);
  if (!r.ok) showFailure(r.message);
  grid_->refresh();
  grid_->setFocus();
}

void gpradrb::unmarkAll() {
  // The namespace is needed: inside the class the plain name finds this method, which takes no
  // table, and the call would not compile.
  const BulkResult r = partners::unmarkAll(adresys_);
  if (!r.ok) showFailure(r.message);
  grid_->refresh();
  grid_->setFocus();
}

void gpradrb::print(int which) {
  Session& s = session();
  s.data().select("adresys");
  // Kinds 1 and 2 use the same report and differ in their rows; kind 3 has a report of its own.
  s.values().set("qnazreport", std::string(which == 3 ? "u2kontal" : "u2kontak"));
  const std::int64_t at = adresys_.recno();
  db::Predicate before = adresys_.filter();
  // Kind 1 prints the list as it is filtered now. Kinds 2 and 3 swap that filter for the mark
  // alone, so partners marked in an earlier search are printed even if the list doesn't show them.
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
  // The filter goes back before the move, since the row the list stood on may be unmarked and so
  // outside the print's filter.
  if (which != 1) {
    adresys_.setFilter(std::move(before));
    adresys_.go(at);
  }
  grid_->refresh();
  grid_->setFocus();
}

void gpradrb::repairDates() {
  // The button is already disabled without this right; the test here holds for any other way of
  // calling the method.
  if (session().right() < 3) return;
  const BulkResult r = repairVisitDates(adresys_);
  if (!r.ok) showFailure(r.message);
  grid_->refresh();
  grid_->setFocus();
}

void gpradrb::finish() {
  // "Konec" leaves the book unfiltered for whoever uses the table next.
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
  // Places the memo at the current row without moving on; the ++row after each call does that.
  // Capturing by reference lets it see the count as it grows.
  auto memo = [&](const char* caption, const char* name, const char* field) {
    g->addWidget(new obr::ui::text(this, "lbl" + u8(name).mid(3), u8(caption)), row, 0);
    auto* e = new editace(this, u8(name));
    e->bind(bindField(adresys_, field));
    e->setMaximumHeight(60);
    g->addWidget(e, row, 1, 1, 2);
  };
  add("Firma:", "txtFirma", "firma", 40);
  ++row;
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
  // The entry is kept at hand because leaving it also sets the date of the last visit, through
  // firstVisitLeft().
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
  // The area list is filled by hand from the row here and is passed along again when save() stores
  // the partner.
  showArea(area_, adresys_);
  refreshForm();
  entry(QStringLiteral("txtFirma"))->setFocus();
}

void gadrete::firstVisitLeft() {
  // With no row, or with input the field has refused, the last visit keeps its date; otherwise the
  // first visit's date replaces it.
  if (adresys_.eof() || entry(QStringLiteral("txtDatprnav"))->inputRefused()) return;
  adresys_.set("datponav", db::Value(adresys_.date("datprnav")));
  // The value was set in the table behind the entry's back, so the entry has to be told to reread
  // it.
  entry(QStringLiteral("txtDatponav"))->refreshFromSource();
}

void gadrete::save() {
  session().data().select("adresys");
  storePartnerAndClose(*this, area_, adresys_);
}

// ---- gpdmadr ------------------------------------------------------------------------------

gpdmadr::gpdmadr(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, kContactConditions, parent) {
  // The entries are bound to the session's shared values, not to the address book:
  // gpradrb::search() resets them beforehand and turns them into a filter afterwards.
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  int row = 0;
  // Adds one captioned entry bound to a shared value and moves to the next row. A limit of 0, as
  // for both dates, sets no maximum length, and the hint goes only to the text conditions.
  auto add = [&](const char* caption, const char* name, const char* value, int limit, bool hint) {
    g->addWidget(new obr::ui::text(this, "lbl" + u8(name).mid(3), u8(caption)), row, 0);
    auto* e = new get(this, u8(name));
    if (limit > 0) e->setMaxLength(limit);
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
  area_ = areaList(this, session.data().get("adresys"));
  // The area isn't bound to a shared value. It starts empty, and ok() copies what is chosen or
  // typed.
  area_->setEditText(QString());
  g->addWidget(area_, row++, 1);
  layout->addLayout(g);
  auto* buttons = new QHBoxLayout;
  auto* ok = new buttonok(session, this, "cmdOk");
  ok->setAction([this] { this->ok(); });
  auto* navrat = new buttonnavrat(session, this, "cmdNavrat");
  navrat->setAction([this] { back(); });
  buttons->addWidget(ok);
  buttons->addWidget(navrat);
  layout->addLayout(buttons);
}

void gpdmadr::init() {
  const SharedValues& v = session().values();
  // A shared value that doesn't exist counts as empty, so the title can be put together without
  // it.
  auto t = [&v](const char* n) { return v.exists(n) ? std::string(text::trim(v.text(n))) : std::string(); };
  setWindowTitle(qs("PODMÍNKY VÝBĚRU  -  " + t("qfirma") + " " + t("qqrok")));
  // A kind of date another screen left at neither option shows neither; the
  // search then goes by the last visit.
  const long long kind = v.exists("qdrdatum") ? v.number("qdrdatum").toInt64().value_or(0) : 1;
  // An exclusive button group won't let its checked button be unchecked, so exclusivity is lifted
  // for the moment. A stored 5 thus shows neither option, while a missing value counts as 1 and
  // leaves the options alone.
  if (kind != 1 && kind != 2) {
    if (QButtonGroup* group = kind_->option(1)->group()) {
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
  // The unbound area is stored by hand, trimmed and in capitals: " praha " becomes "PRAHA".
  session().values().set("qtext1", text::upper(text::trim(area_->currentText().toStdString())));
  session().data().select("adresys");
  release(QDialog::Accepted);
}

void gpdmadr::back() {
  // The conditions are settled here even on leaving without a search, because gpradrb::search()
  // filters by them whichever button closed the dialog.
  backContactConditions(session());
  session().data().select("adresys");
  release(QDialog::Rejected);
}

}  // namespace obr::partners::ui
