/*
 * Runs the price-list screen over the table `cenik` and the dialogs opened from it: search,
 * correction, addition and the writing of an item into the invoice lines `fsoub`. The list and its
 * dialogs work on the current row of `cenik`, so the handlers select that table again after a
 * dialog closes and then redraw the list. Correction and addition edit the row in place and store
 * or revert it before closing. The invoice dialog edits its own copy, `item_`, and leaves the
 * price list untouched.
 */
#include "codelists/screens/price_list.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "codelists/codelist_reports.h"
#include "codelists/price_list.h"
#include "codelists/row_store.h"
#include "runtime/db/error.h"
#include "runtime/dialogs.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "runtime/vat.h"

namespace obr::codelists::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// Money and quantities typed with a decimal comma or point.
void numberEntry(get* field, int whole, int places) {
  // With 9 whole places and 2 decimals the pattern takes "-123,45", "12." and an empty text, and
  // refuses "1,234" for its third decimal. It limits the form of the entry only, not its value.
  const QString pattern = QStringLiteral("^-?\\d{0,%1}([.,]\\d{0,%2})?$").arg(whole).arg(places);
  field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
}

// The binding comes in by value, so only this copy gets the number of places; its read and write
// functions stay as they were.
Binding withPlaces(Binding b, int places) {
  b.decimals = places;
  return b;
}

// A value held by the dialog itself.
Binding bindText(std::string& target) {
  // Both functions hold a reference to the target, so it must live as long as the field bound to
  // it. A value assigned to the target later, as u2cenikr::init does, shows up at the next refresh
  // without binding again.
  Binding b;
  b.read = [&target] { return db::Value(target); };
  b.write = [&target](const db::Value& v) { target = v.text(); };
  return b;
}
Binding bindNumber(Decimal& target, int places) {
  Binding b;
  b.read = [&target] { return db::Value(target); };
  b.write = [&target](const db::Value& v) { target = v.number(); };
  b.decimals = places;
  return b;
}

void label(QGridLayout* grid, QWidget* parent, int row, const char* name, const QString& caption, QWidget* field,
           QWidget* after = nullptr) {
  grid->addWidget(new obr::ui::text(parent, QString::fromLatin1(name), caption), row, 0);
  grid->addWidget(field, row, 1);
  if (after) grid->addWidget(after, row, 2);
}

}  // namespace

// ---- the price list ---------------------------------------------------------

u2cenik::u2cenik(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("U2CENIK"), parent) {
  db::Table& t = items();
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(t, this, QStringLiteral("Asgrid1"));
  // The click handlers compare column numbers with Cislo, Nazev, Mj and the other column
  // constants, so the order of these calls has to match those constants. A column inserted in the
  // middle would shift the meaning of a click.
  grid_->addColumn(QStringLiteral("Číslo"), "cislo", 110);
  grid_->addColumn(QStringLiteral("Název"), "nazev", 260);
  grid_->addColumn(QStringLiteral("Material"), "material", 110);
  grid_->addColumn(QStringLiteral("Mj"), "mj", 40);
  grid_->addColumn(QStringLiteral("Cena bez daně"), "cenamjc", 100);
  grid_->addColumn(QStringLiteral("Sazba"), "sazba", 50);
  grid_->addColumn(QStringLiteral("Cena s daní"), "cenamjp", 100);
  grid_->addColumn(QStringLiteral("Projekt"), "projekt", 120);
  grid_->setRecordMark(true);
  grid_->setMinimumSize(900, 320);
  layout->addWidget(grid_);

  auto* buttons = new QHBoxLayout;
  append_ = new buttonappend(session, this, QStringLiteral("Buttonappend1"));
  edit_ = new buttonedit(session, this, QStringLiteral("Buttonedit1"));
  delete_ = new buttonzrus(session, this, QStringLiteral("Buttonzrus1"));
  search_ = new buttonhledej(session, this, QStringLiteral("Buttonhledej1"));
  write_ = new buttonhledej(session, this, QStringLiteral("Buttonhledej2"));
  write_->setText(QStringLiteral("z&Apiš vyhledaný"));
  print_ = new buttontisk(session, this, QStringLiteral("Buttontisk1"));
  end_ = new buttonok(session, this, QStringLiteral("Buttonok1"));
  end_->setText(QStringLiteral("&Konec"));
  back_ = new buttonnavrat(session, this, QStringLiteral("Buttonnavrat1"));
  for (QWidget* b : std::initializer_list<QWidget*>{append_, edit_, delete_, search_, write_, print_, end_, back_})
    buttons->addWidget(b);
  layout->addLayout(buttons);

  append_->setAction([this] { add(); });
  edit_->setAction([this] { correct(); });
  delete_->setAction([this] { remove(); });
  search_->setAction([this] { search(); });
  write_->setAction([this] { writeFound(); });
  print_->setAction([this] { print(); });
  end_->setAction([this] { finish(); });
  back_->setAction([this] { back(); });
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &u2cenik::headerClicked);
  // Double-clicking the heading of the rate column finishes the screen the way the end button
  // does; a single click there is ignored by headerClicked.
  connect(grid_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int column) {
    if (column == Sazba) finish();
  });
  connect(grid_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { cellDoubleClicked(index.column()); });
}

db::Table& u2cenik::items() const { return session().data().get("cenik"); }

// The list opens sorted by number and on its first row, whatever order and position `cenik` was
// left in.
void u2cenik::init() {
  setWindowTitle(QStringLiteral("Ceník"));
  session().data().select("cenik");
  db::Table& t = items();
  t.setOrder("cislo");
  t.goTop();
  showList();
}

// Common last step of the handlers that stay on the list. They select `cenik` before calling it,
// since a dialog may have left another table selected.
void u2cenik::showList() {
  refreshForm();
  grid_->setFocus();
}

// Only the number and name headings change the order. The grid is refreshed by hand because the
// order is set on the table, not through the grid.
void u2cenik::headerClicked(int column) {
  if (column != Cislo && column != Nazev) return;
  items().setOrder(column == Cislo ? "cislo" : "nazev");
  grid_->refresh();
}

// A number, unit or price takes the item straight into the current invoice line and closes the
// screen. The name goes through the item dialog instead and leaves the list open for further
// items.
void u2cenik::cellDoubleClicked(int column) {
  switch (column) {
    case Cislo:
    case Mj:
    case CenaBez:
    case CenaS:
      finish();
      break;
    case Nazev:
      writeFromName();
      break;
    default:
      break;
  }
}

// Without an open `fsoub` there is no line to fill and the screen simply closes. When the transfer
// throws, the method returns early, so the filter is kept and the list stays open on the same
// item.
void u2cenik::finish() {
  db::Table& t = items();
  if (db::Table* lines = session().data().find("fsoub")) {
    try {
      takeItemIntoLine(t, *lines);
    } catch (const db::DbError& e) {
      // The line keeps what it had; the user hears why and stays here.
      zprava(session(), std::string("Položku nelze přenést do řádku faktury: ") + e.what(), true);
      return;
    }
  }
  t.clearFilter();
  release(QDialog::Accepted);
}

void u2cenik::back() { release(QDialog::Rejected); }

// The blank row is appended before the dialog is built, because the dialog's fields edit the
// current row of `cenik`. Leaving through u2ceniko::back reverts that row, so a cancelled addition
// is dropped.
void u2cenik::add() {
  session().data().select("cenik");
  items().appendBlank();
  u2cenikp dialog(session(), host());
  host().open(dialog);
  session().data().select("cenik");
  showList();
}

// At the end of the table there is no row for the fields to edit, so the dialog is not opened at
// all.
void u2cenik::correct() {
  session().data().select("cenik");
  if (items().eof()) {
    zprava(session(), kNothingChosen);
    return;
  }
  u2ceniko dialog(session(), host());
  host().open(dialog);
  session().data().select("cenik");
  showList();
}

// deleteSelectedRow is given only the session and not a table, so `cenik` must be the selected one
// before the call.
bool u2cenik::remove() {
  session().data().select("cenik");
  const bool deleted = deleteSelectedRow(session());
  showList();
  return deleted;
}

// The dialog applies the search to `cenik` itself when confirmed, so its result is not examined;
// after a cancel the list is only redrawn.
void u2cenik::search() {
  u2cenikh dialog(session(), host());
  host().open(dialog);
  session().data().select("cenik");
  showList();
}

// The two entrances differ only in whether the recapitulation is handed a line position to return
// to.
void u2cenik::writeFound() { writeItem(false); }
void u2cenik::writeFromName() { writeItem(true); }

// Needs both an open line table and a chosen item. A missing line table ends the call silently, a
// missing item with a message.
void u2cenik::writeItem(bool fromName) {
  db::Table* lines = session().data().find("fsoub");
  if (!lines) return;
  if (items().eof()) {
    zprava(session(), kNothingChosen);
    return;
  }
  u2cenikr dialog(session(), host());
  host().open(dialog);
  // Whether a line was written or not, the sums follow every line.
  std::optional<std::int64_t> returnTo;
  // Read after the dialog has closed, so it is the position the dialog left `fsoub` on, not the
  // one from before. Without it returnTo stays empty.
  if (fromName) returnTo = lines->recno();
  recapitulateAfterItem(session(), *lines, returnTo);
  session().data().select("cenik");
  showList();
}

void u2cenik::print() {
  session().values().set("Qnazreport", kPriceListReport);
  session().data().select("cenik");
  tiskset dialog(session(), host());
  host().open(dialog);
  session().data().select("cenik");
  showList();
}

// ---- the search ---------------------------------------------------------------

namespace {
// The order is shared with `fields` in the constructor and with `kept_`: number, project, name,
// material. A change here has to be made there too, or a field would search or restore the wrong
// value.
const char* const kSearchValues[4] = {"qcisdokl", "qretez", "qnazev", "qtext"};
}

// The fields are bound to shared values, not to the dialog, so the last search is offered again on
// the next opening unless another screen has overwritten it.
u2cenikh::u2cenikh(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("U2CENIKH"), parent) {
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  number_ = new get(this, QStringLiteral("Text1"));
  project_ = new get(this, QStringLiteral("Text2"));
  name_ = new get(this, QStringLiteral("Text3"));
  material_ = new get(this, QStringLiteral("Text4"));
  get* const fields[4] = {number_, project_, name_, material_};
  for (int i = 0; i < 4; ++i) {
    // A value some other screen left as a number or nothing is a text here.
    if (!v.get(kSearchValues[i]).isText()) v.set(kSearchValues[i], std::string());
    fields[i]->bind(bindValue(v, kSearchValues[i]));
  }
  label(grid, this, 0, "Label1", QStringLiteral("Číslo:"), number_);
  label(grid, this, 1, "Label2", QStringLiteral("Projekt:"), project_);
  label(grid, this, 2, "Label3", QStringLiteral("Název:"), name_);
  label(grid, this, 3, "Label4", QStringLiteral("Materiál:"), material_);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  ok_ = new buttonok(session, this, QStringLiteral("Buttonok1"));
  back_ = new buttonnavrat(session, this, QStringLiteral("Buttonnavrat1"));
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);

  ok_->setAction([this] {
    db::Table& cenik = this->session().data().get("cenik");
    this->session().data().select("cenik");
    applyItemSearch(cenik, ItemSearch::of(this->session().values()));
    release(QDialog::Accepted);
  });
  back_->setAction([this] {
    // The fields write their values as they are left: "Návrat" puts back
    // what the search held before.
    for (int i = 0; i < 4; ++i) this->session().values().set(kSearchValues[i], kept_[i]);
    release(QDialog::Rejected);
  });
}

// The values are remembered before the user can type. If the name held "matice" and "vrut" was
// typed over it, the back button puts "matice" into `qnazev` again. Reading them as texts relies
// on the constructor having replaced the other kinds by an empty text.
void u2cenikh::init() {
  setWindowTitle(QStringLiteral("Vyhledání položky"));
  for (int i = 0; i < 4; ++i) kept_[i] = session().values().text(kSearchValues[i]);
  refreshForm();
  number_->setFocus();
}

// ---- correction and addition of an item -------------------------------------

u2ceniko::u2ceniko(Session& session, ScreenHost& host, QWidget* parent)
    : u2ceniko(session, host, QStringLiteral("U2CENIKO"), QStringLiteral("Oprava položky v ceníku"), parent) {}

// Used by correction and addition alike, which differ in name and caption. The fields are bound to
// the row of `cenik`, so rateLeft and ok read the typed values from the table rather than from the
// controls.
u2ceniko::u2ceniko(Session& session, ScreenHost& host, const QString& name, const QString& caption, QWidget* parent)
    : formular(session, host, name, parent), caption_(caption) {
  // The dialog stores or drops the item itself before it closes.
  setAskOnRelease(false);
  db::Table& t = items();
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  nazev_ = new get(this, QStringLiteral("Text1"));
  nazev_->setMaxLength(50);
  nazev_->bind(bindField(t, "nazev"));
  cislo_ = new get(this, QStringLiteral("Text2"));
  cislo_->setMaxLength(15);
  cislo_->bind(bindField(t, "cislo"));
  mj_ = new get(this, QStringLiteral("Text3"));
  mj_->setMaxLength(3);
  mj_->bind(bindField(t, "mj"));
  cenamjc_ = new get(this, QStringLiteral("Text4"));
  numberEntry(cenamjc_, 9, 2);
  cenamjc_->bind(withPlaces(bindField(t, "cenamjc"), 2));
  cenamjp_ = new get(this, QStringLiteral("Text5"));
  numberEntry(cenamjp_, 9, 2);
  cenamjp_->bind(withPlaces(bindField(t, "cenamjp"), 2));
  sazba_ = new get(this, QStringLiteral("Text6"));
  // At most two digits can be typed here; whether the rate is one of the valid ones is decided in
  // rateLeft and ok.
  sazba_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,2}$")), sazba_));
  sazba_->bind(withPlaces(bindField(t, "sazba"), 0));
  label(grid, this, 0, "Label1", QStringLiteral("Název:"), nazev_);
  label(grid, this, 1, "Label2", QStringLiteral("Číslo:"), cislo_);
  label(grid, this, 2, "Label3", QStringLiteral("Měrná jednotka:"), mj_);
  label(grid, this, 3, "Label4", QStringLiteral("Cena bez DPH:"), cenamjc_);
  label(grid, this, 4, "Label5", QStringLiteral("Cena s DPH:"), cenamjp_);
  label(grid, this, 5, "Label6", QStringLiteral("% DPH"), sazba_);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  ok_ = new buttonok(session, this, QStringLiteral("Buttonok1"));
  back_ = new buttonnavrat(session, this, QStringLiteral("Buttonnavrat1"));
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);

  ok_->setAction([this] { ok(); });
  back_->setAction([this] { back(); });
  // After the field's own store, which is connected first.
  connect(sazba_, &QLineEdit::editingFinished, this, [this] { rateLeft(); });
}

db::Table& u2ceniko::items() const { return session().data().get("cenik"); }

void u2ceniko::init() {
  setWindowTitle(caption_);
  session().data().select("cenik");
  refreshForm();
  nazev_->setFocus();
}

// Runs when the rate field is left and recomputes the price with VAT, replacing whatever stood
// there. With a price of 100 and a tax of 21 from DPH, `cenamjp` becomes 121. An invalid rate
// brings a message and returns the focus, and neither price is touched.
bool u2ceniko::rateLeft() {
  db::Table& t = items();
  if (t.eof()) return false;
  const Decimal rate = t.number("sazba");
  if (!BandRates::of(session().values()).valid(rate)) {
    zprava(session(), invalidRateMessage(rate));
    sazba_->setFocus();
    return false;
  }
  const Decimal price = t.number("cenamjc");
  try {
    t.set("cenamjp", price + DPH(session(), price, "", rate));
  } catch (const db::DbError&) {
    // A price with VAT too big for its field stays as it was.
  }
  refreshForm();
  return true;
}

// The rate is tested again because the dialog can be confirmed without the rate field having been
// left, for instance on a row that already held a rate no longer valid. A refused store also keeps
// the dialog open with the typed values. With no current row there is nothing to store, and the
// dialog closes as accepted.
bool u2ceniko::ok() {
  db::Table& t = items();
  session().data().select("cenik");
  if (!t.eof()) {
    const Decimal rate = t.number("sazba");
    if (!BandRates::of(session().values()).valid(rate)) {
      zprava(session(), invalidRateMessage(rate));
      sazba_->setFocus();
      return false;
    }
    if (!storeCurrentRow(session(), t)) return false;
  }
  release(QDialog::Accepted);
  return true;
}

// The fields have been writing into the row as they were left, so those changes must be reverted
// before the dialog closes.
void u2ceniko::back() {
  session().data().select("cenik");
  items().revert(db::Scope::Row);
  release(QDialog::Rejected);
}

u2cenikp::u2cenikp(Session& session, ScreenHost& host, QWidget* parent)
    : u2ceniko(session, host, QStringLiteral("U2CENIKP"), QStringLiteral("Přidání položky do ceníku"), parent) {}

// The default unit goes into the new row before the base init, whose refresh then shows it. It
// expects the row to have been appended already, as u2cenik::add does. Without a row in `faparam`
// the unit stays as it is.
void u2cenikp::init() {
  db::Table& t = session().data().get("cenik");
  const db::Table* defaults = session().data().find("faparam");
  if (!t.eof() && defaults && !defaults->eof()) t.set("mj", defaults->text("pmmj"));
  u2ceniko::init();
}

// ---- the item dialog ----------------------------------------------------------

u2cenikr::u2cenikr(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("U2CENIKR"), parent) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  cislo_ = new get(this, QStringLiteral("cislo"));
  cislo_->setMaxLength(15);
  cislo_->bind(bindText(item_.number));
  nazev_ = new get(this, QStringLiteral("Text9"));
  nazev_->setMaxLength(50);
  nazev_->bind(bindText(item_.name));
  material_ = new saybily(this, QStringLiteral("nazev"));
  material_->bind(bindText(item_.material));
  projekt_ = new saybily(this, QStringLiteral("Text12"));
  projekt_->bind(bindText(item_.project));
  mj_ = new get(this, QStringLiteral("mj"));
  mj_->setMaxLength(3);
  mj_->bind(bindText(item_.unit));
  cenamjc_ = new get(this, QStringLiteral("cenamjc"));
  numberEntry(cenamjc_, 10, 2);
  cenamjc_->bind(bindNumber(item_.price, 2));
  sazba_ = new get(this, QStringLiteral("Text13"));
  sazba_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,2}$")), sazba_));
  sazba_->bind(bindNumber(item_.rate, 0));
  qmnoz_ = new get(this, QStringLiteral("qmnoz"));
  numberEntry(qmnoz_, 9, 2);
  // Quantity and total are kept in the shared values `qmnoz` and `qcastka`, unlike the rest of the
  // dialog, which lives in `item_`.
  qmnoz_->bind(withPlaces(bindValue(v, "qmnoz"), 2));
  total_ = new saybily(this, QStringLiteral("Text2"));
  total_->bind(withPlaces(bindValue(v, "qcastka"), 2));
  label(grid, this, 0, "Label1", QStringLiteral("Číslo:"), cislo_);
  label(grid, this, 1, "Label2", QStringLiteral("Název:"), nazev_);
  label(grid, this, 2, "Label3", QStringLiteral("Materiál:"), material_);
  label(grid, this, 3, "Label4", QStringLiteral("Projekt:"), projekt_);
  label(grid, this, 4, "Label5", QStringLiteral("Měrná jednotka:"), mj_);
  label(grid, this, 5, "Label6", QStringLiteral("Cena za jednotku bez DPH:"), cenamjc_);
  label(grid, this, 6, "Label7", QStringLiteral("Sazba:"), sazba_,
        new obr::ui::text(this, QStringLiteral("Label8"), QStringLiteral("%")));
  label(grid, this, 7, "Label9", QStringLiteral("Počet kusů"), qmnoz_);
  label(grid, this, 8, "Label10", QStringLiteral("Celkem bez DPH:"), total_);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  ok_ = new buttonok(session, this, QStringLiteral("Buttonok1"));
  ok_->setText(QStringLiteral("&Zapsat"));
  back_ = new buttonnavrat(session, this, QStringLiteral("Buttonnavrat1"));
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);

  ok_->setAction([this] { write(); });
  back_->setAction([this] { back(); });
  connect(sazba_, &QLineEdit::editingFinished, this, [this] { rateLeft(); });
  // The total is computed from `item_` and `qmnoz`, not from the controls, so it has to follow the
  // field's store. The rate is not among the inputs because the total is without VAT.
  for (get* input : {qmnoz_, mj_, cenamjc_}) connect(input, &get::stored, this, &u2cenikr::totalInputsLeft);
}

void u2cenikr::init() {
  setWindowTitle(QStringLiteral("Zápis položky do faktury"));
  const db::Table& t = session().data().get("cenik");
  // The number is kept twice: untrimmed as stored, and trimmed for editing, so "  12 " is shown as
  // "12". write takes the leading number from the stored form, which an edit of the field does not
  // change.
  item_.storedNumber = t.text("cislo");
  item_.number = std::string(text::trimLeft(text::trimRight(item_.storedNumber)));
  item_.name = std::string(text::trimRight(t.text("nazev")));
  item_.material = std::string(text::trimRight(t.text("material")));
  item_.project = std::string(text::trimRight(t.text("projekt")));
  item_.unit = std::string(text::trimRight(t.text("mj")));
  item_.price = t.number("cenamjc");
  item_.rate = t.number("sazba");
  SharedValues& v = session().values();
  // The quantity starts at one, so the total can be set to the unit price directly: an item at 250
  // opens with a total of 250.
  v.set("qmnoz", Decimal(1));
  v.set("qcastka", item_.price);
  refreshForm();
  cislo_->setFocus();
}

// The kind of `qzaokc` is tested before its number is read. Only the number 1 switches `tenths`
// on; a text, an unset value or another number leaves it off. Just the total is refreshed, so the
// other fields are not redrawn while the user moves between them.
void u2cenikr::totalInputsLeft() {
  SharedValues& v = session().values();
  const bool tenths = v.get("qzaokc").isNumber() && v.number("qzaokc") == Decimal(1);
  v.set("qcastka", lineBase(item_.unit, v.number("qmnoz"), item_.price, tenths));
  total_->refreshFromSource();
}

// Checks the dialog's own copy of the rate. Unlike the correction dialog it has no price with VAT
// to recompute, and write uses the result as its gate.
bool u2cenikr::rateLeft() {
  if (BandRates::of(session().values()).valid(item_.rate)) return true;
  zprava(session(), invalidRateMessage(item_.rate));
  sazba_->setFocus();
  return false;
}

bool u2cenikr::write() {
  if (!rateLeft()) return false;
  SharedValues& v = session().values();
  session().data().select("fsoub");
  db::Table& lines = session().data().get("fsoub");
  const db::Table* odfa = session().data().find("odfa");
  // The new line carries `vazkli` of the current `odfa` row, or an empty text when that table is
  // not open or has no current row.
  const std::string vazkli = odfa && !odfa->eof() ? odfa->text("vazkli") : std::string();
  const RecapRules rules = RecapRules::of(v);
  // The number as edited and the leading number of the stored one are passed side by side, so a
  // corrected number changes only the first of them.
  const ItemForLine item{item_.name, item_.unit, item_.price, item_.rate, item_.number, leadingNumber(item_.storedNumber)};
  // A refused line is reported and the dialog stays open with its entries, so the user can correct
  // them and write again.
  try {
    appendLine(lines, priceLine(item, v.number("qmnoz"), vazkli, true, rules.qzaokc));
  } catch (const db::DbError& e) {
    zprava(session(), std::string("Řádek faktury nelze zapsat: ") + e.what(), true);
    return false;
  }
  release(QDialog::Accepted);
  return true;
}

// Leaves `fsoub` selected, as write does, so the caller finds the same table selected either way.
// The test covers a dialog opened while the line table is not open.
void u2cenikr::back() {
  if (session().data().isOpen("fsoub")) session().data().select("fsoub");
  release(QDialog::Rejected);
}

// ---- openers --------------------------------------------------------------------

int open_u2cenik(Session& session, ScreenHost& host) {
  // The screen is a local object and ends with this call, so its outcome is passed on only through
  // the returned number.
  u2cenik screen(session, host);
  return host.open(screen);
}

int open_u2cenikr(Session& session, ScreenHost& host) {
  // Opens the item dialog for the current `cenik` row without the list. Unlike u2cenik::writeItem,
  // no recapitulation of the lines follows here.
  u2cenikr dialog(session, host);
  return host.open(dialog);
}

}  // namespace obr::codelists::ui
