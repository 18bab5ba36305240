/*
 * Runs the screens for issuing an invoice or cash document: u18vystfa with header, lines and texts
 * on three pages, and u2vyfa2pr for a single line. Header fields write straight into the table
 * `faktury`; a line is edited in a LineEdit object and stored into its row of `fsoub` after each
 * step. The sums travel through the shared values, which the recapitulation fills and RecapBox
 * only displays, so a refresh has to follow it. Flags such as `Qpridej` and `Qsm1` carry control
 * between the two forms, and several calls move the row of `fsoub`, which is why positions are
 * restored so often.
 */
#include "invoices/issuing/screens/issuing_form.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <set>

#include "codelists/price_list.h"
#include "codelists/row_store.h"
#include "codelists/screens/price_list.h"
#include "invoices/issued/printable.h"
#include "invoices/issuing/closing.h"
#include "invoices/issuing/document_header.h"
#include "invoices/issuing/item_lines.h"
#include "invoices/issuing/recapitulation.h"
#include "journal/screens/document_views.h"
#include "journal/screens/typeover.h"
#include "journal/screens/validation_dialogs.h"
#include "journal/validations.h"
#include "partners/screens/partner_list.h"
#include "runtime/db/error.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::ui {

using obr::journal::ui::EntryField;
using obr::ui::Binding;
using obr::ui::bindField;
using obr::ui::bindValue;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

Decimal numberOf(const SharedValues& v, std::string_view name, Decimal fallback = Decimal()) {
  const Value& x = v.get(name);
  return x.isNumber() ? x.number() : fallback;
}

// Only the first character after trimming counts, so "2" and "21" both mean a foreign block, and
// an empty value does not.
bool foreignBlock(const SharedValues& v) { return std::string(text::trim(v.text("Qblok"))).starts_with("2"); }

// Installations with their own screens.
constexpr int kVorn = 99, kIvb = 14, kKruv = 368;

// A value that is no number, or does not fit an integer, gives 0, which matches none of the
// installations above.
int installation(const SharedValues& v) {
  return static_cast<int>(numberOf(v, "qmain").toInt64().value_or(0));
}

// Limits typing to `whole` digits before and `places` digits after the separator, comma or point,
// with an optional minus. With 9 and 2, "123456789,25" and "-1.5" pass and "1,234" is refused. An
// empty field passes as well. The field owns the validator.
void numberEntry(QLineEdit* field, int whole, int places) {
  const QString pattern = places > 0 ? QStringLiteral("^-?\\d{0,%1}([.,]\\d{0,%2})?$").arg(whole).arg(places)
                                     : QStringLiteral("^-?\\d{0,%1}$").arg(whole);
  field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
}

// Whether the focus came into a control from another control of its form.
bool cameFromForm(QFocusEvent* e) {
  // Closing a popup list or coming back to the window also gives the focus, and without this test
  // the work done on entering the field would run again each time.
  return e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
}

}  // namespace

void LineField::focusInEvent(QFocusEvent* e) {
  EntryField::focusInEvent(e);
  if (cameFromForm(e)) emit entered();
}

// ---- RecapBox -------------------------------------------------------------------

RecapBox::RecapBox(Session& session, QWidget* parent, const QString& name, const QString& title,
                   const QString& basicCaption)
    : QGroupBox(title, parent) {
  setObjectName(name);
  const SharedValues& v = session.values();
  auto* grid = new QGridLayout(this);
  const QStringList heads{QStringLiteral("Základ bez DPH"), QStringLiteral("DPH"), QStringLiteral("Celkem")};
  for (int c = 0; c < 3; ++c) grid->addWidget(new obr::ui::text(this, QStringLiteral("lblSloupec%1").arg(c), heads[c]), 0, c + 1);
  struct Row {
    QString caption;
    const char* base;
    const char* vat;
    const char* total;
  };
  // The captions are read from the shared values once, while the box is built; a refresh renews
  // the amounts but not the names or rates. The exempt band has no VAT cell, marked by the null
  // name, and leaves its grid cell empty.
  const std::vector<Row> rows = {
      {basicCaption, "qzabdph22", "qdph22", "qcelkem22"},
      {q(text::trim(v.text("QnazsazbyS"))) + "  " + q(text::trim(v.text("Qprocdph2"))), "qzabdph5", "qdph5",
       "qcelkem5"},
      {q(text::trim(v.text("QnazsazbyN"))) + "  " + q(text::trim(v.text("QprocdphN"))), "qzabdphn", "qdphn",
       "qcelkemn"},
      {QStringLiteral("Osvobozeno"), "qzabdph0", nullptr, "qcelkem0"},
      {QStringLiteral("Celkem"), "qzabdphc", "qdphc", "qcelkemc"},
  };
  const bool secondInUse = codelists::BandRates::of(v).secondReducedInUse();
  SharedValues& values = session.values();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int at = static_cast<int>(r) + 1;
    auto* caption = new obr::ui::text(this, QStringLiteral("lblPasmo%1").arg(at), rows[r].caption);
    grid->addWidget(caption, at, 0);
    std::vector<QWidget*> cells{caption};
    const char* names[] = {rows[r].base, rows[r].vat, rows[r].total};
    for (int c = 0; c < 3; ++c) {
      if (!names[c]) continue;
      auto* box = new obr::ui::saybily(this, QString::fromLatin1(names[c]));
      Binding b = bindValue(values, names[c]);
      b.decimals = 2;
      box->bind(b);
      box->setAlignment(Qt::AlignRight);
      grid->addWidget(box, at, c + 1);
      boxes_.emplace_back(names[c], box);
      cells.push_back(box);
    }
    // Index 2 is the second reduced band. Its caption and cells are kept together so that the
    // whole row disappears when that rate is not in use.
    if (r == 2) {
      secondReduced_ = cells;
      for (QWidget* w : cells) w->setVisible(secondInUse);
    }
  }
}

// Finds a cell by the name of its shared value in any letter case, or gives null, which the caller
// has to check.
obr::ui::saybily* RecapBox::box(const char* value) const {
  for (const auto& [name, b] : boxes_)
    if (text::equalNoCase(name, value)) return b;
  return nullptr;
}

// Asks isHidden() and not isVisible(), because Qt reports a widget as not visible until its window
// is shown, even if nobody has hidden it.
bool RecapBox::secondReducedShown() const { return !secondReduced_.empty() && !secondReduced_.front()->isHidden(); }

// ---- u2vyfa2pr ----------------------------------------------------------------------

u2vyfa2pr::u2vyfa2pr(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("U2VYFA2PR"), parent) {
  // Every change goes straight into the line; there is nothing to ask on leaving.
  setAskOnRelease(false);
  // The field bindings made below read through edit_, so it must exist before them. init()
  // replaces the object, which the bindings survive because they go through the member each time
  // and keep no reference to the line.
  edit_ = std::make_unique<LineEdit>(readLine(lines()), LineSettings::of(session.values()));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  // Returns the label so that the discount captions can be kept and hidden along with their
  // fields.
  auto place = [&](const char* name, const QString& caption, QWidget* field, QWidget* second = nullptr) {
    auto* l = new obr::ui::text(this, QString::fromLatin1(name), caption);
    grid->addWidget(l, row, 0);
    grid->addWidget(field, row, 1);
    if (second) grid->addWidget(second, row, 2);
    ++row;
    return l;
  };
  cislo_ = lineText("txtCislo", &Line::cislo);
  cislo_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,8}$")), cislo_));
  text_ = lineText("txtText", &Line::text);
  place("lblCislo", QStringLiteral("Číslo a název položky "), cislo_, text_);
  mj_ = lineText("txtMj", &Line::mj);
  mj_->setMaxLength(3);
  place("lblMj", QStringLiteral("Název MJ"), mj_);
  cenamj_ = lineField("txtCenamj", &Line::cenamj, 2);
  numberEntry(cenamj_, 9, 2);
  place("lblCenamj", QStringLiteral("Cena/MJ bez DPH"), cenamj_);
  sleva_ = lineField("txtSleva", &Line::sleva, 0);
  numberEntry(sleva_, 2, 0);
  slevaLabel_ = place("lblSleva", QStringLiteral("%slevy"), sleva_);
  cenaposl_ = lineField("txtCenaposl", &Line::cenaposl, 2);
  numberEntry(cenaposl_, 9, 2);
  cenaposlLabel_ = place("lblCenaposl", QStringLiteral("Cena/MJ po slevě"), cenaposl_);
  mnozstvi_ = lineField("txtMnozstvi", &Line::mnozstvi, 3);
  numberEntry(mnozstvi_, 6, 3);
  place("lblMnozstvi", QStringLiteral("Počet MJ"), mnozstvi_);
  cena_ = lineField("txtCena", &Line::cena, 2);
  numberEntry(cena_, 9, 2);
  place("lblCena", QStringLiteral("Celkem bez DPH"), cena_);
  sazba_ = lineField("txtSazba", &Line::sazba, 0);
  numberEntry(sazba_, 2, 0);
  place("lblSazba", QStringLiteral("% DPH"), sazba_);
  celkem_ = lineField("txtCelkem", &Line::celkem, 2);
  numberEntry(celkem_, 9, 2);
  place("lblCelkem", QStringLiteral("Celkem s DPH"), celkem_);

  const SharedValues& v = session.values();
  recap_ = new RecapBox(session, this, QStringLiteral("grpSumar"), QStringLiteral("Celk.sumář DPH"),
                        q(text::trim(v.text("QnazsazbyZ")).empty() ? std::string("Základní")
                                                                   : std::string(text::trim(v.text("QnazsazbyZ")))) +
                            "  " + q(text::trim(v.text("Qprocdph1"))));
  layout->addWidget(recap_);

  auto* buttons = new QHBoxLayout;
  cenik_ = new obr::ui::button(this, QStringLiteral("cmdCenik"), QStringLiteral("Ceník"));
  zapsat_ = new obr::ui::button(this, QStringLiteral("cmdZapsat"), QStringLiteral("Zapsat"));
  // The value is looked up under "QPR" plus the task name in capitals: a task "fa" reads `QPRFA`.
  // If that holds no number it counts as 0, and the button stays disabled.
  zapsat_->setEnabled(numberOf(v, "QPR" + text::upper(text::trim(v.text("qpuloha")))) >= Decimal(2));
  konec_ = new obr::ui::buttonnavrat(session, this, QStringLiteral("cmdKonec"));
  konec_->setText(QStringLiteral("&Konec"));
  for (QWidget* b : std::initializer_list<QWidget*>{cenik_, zapsat_, konec_}) buttons->addWidget(b);
  layout->addLayout(buttons);

  // The item name, the unit and the price after discount have no step of their own; what their
  // bindings put into the line reaches the row with the next storeIntoRow().
  connect(cislo_, &EntryField::left, this, [this] { step([this] { numberLeft(); }); });
  connect(cenamj_, &EntryField::left, this, [this] { step([this] { unitPriceLeft(); }); });
  connect(sleva_, &EntryField::left, this, [this] { step([this] { discountLeft(); }); });
  connect(mnozstvi_, &EntryField::left, this, [this] { step([this] { quantityLeft(); }); });
  connect(cena_, &EntryField::left, this, [this] { step([this] { baseLeft(); }); });
  connect(sazba_, &EntryField::left, this, [this] { step([this] { rateLeft(); }); });
  connect(celkem_, &LineField::entered, this, [this] { step([this] { grossEntered(); }); });
  connect(celkem_, &EntryField::left, this, [this] { step([this] { grossLeft(); }); });
  connect(cenik_, &QPushButton::clicked, this, &u2vyfa2pr::priceList);
  connect(zapsat_, &QPushButton::clicked, this, &u2vyfa2pr::write);
  konec_->setAction([this] { finish(); });
}

db::Table& u2vyfa2pr::lines() const { return session().data().get("fsoub"); }

// Binds a field to a member of the line being edited, not to a table column. Typing therefore
// changes only edit_, and the row follows when a step stores it.
LineField* u2vyfa2pr::lineField(const char* name, Decimal Line::*member, int places) {
  auto* f = new LineField(this, QString::fromLatin1(name));
  Binding b;
  b.read = [this, member] { return Value(edit_->line().*member); };
  b.write = [this, member](const Value& x) { edit_->line().*member = x.number(); };
  b.decimals = places;
  f->bind(b);
  f->setAlignment(Qt::AlignRight);
  return f;
}

LineField* u2vyfa2pr::lineText(const char* name, std::string Line::*member) {
  auto* f = new LineField(this, QString::fromLatin1(name));
  Binding b;
  b.read = [this, member] { return Value(edit_->line().*member); };
  b.write = [this, member](const Value& x) { edit_->line().*member = x.text(); };
  f->bind(b);
  return f;
}

void u2vyfa2pr::init() {
  SharedValues& v = session().values();
  add_ = v.logical("Qpridej");
  db::Table& l = lines();
  // The row number is the identity of the edited line for as long as the dialog is open; every
  // later return to the line goes by it, not by where the table happens to stand.
  row_ = l.recno();
  edit_ = std::make_unique<LineEdit>(readLine(l), LineSettings::of(v));
  edit_->open(add_, foreignBlock(v));
  v.set("Qnapln", 0);
  const bool discounts = edit_->settings().discounts;
  for (QWidget* w : std::initializer_list<QWidget*>{sleva_, slevaLabel_, cenaposl_, cenaposlLabel_})
    w->setVisible(discounts);
  // The recapitulation reads the table, so the line as opened has to be in its row first.
  // Afterwards the table is put back on the edited row before the fields are shown.
  storeIntoRow();
  recapitulateLines(session(), l);
  l.go(row_);
  showLine();
  cislo_->setFocus();
}

// Returns to the edited row if the table has been moved, then writes the whole line. On failure
// the user is told and false comes back; the typed line is still in edit_, so nothing entered is
// lost. The buttons stop on false, while the field steps carry on.
bool u2vyfa2pr::storeIntoRow() {
  db::Table& l = lines();
  if (l.eof() || l.recno() != row_) l.go(row_);
  try {
    storeLine(l, edit_->line());
    return true;
  } catch (const db::DbError& e) {
    zprava(session(), std::string("Řádek dokladu nelze zapsat: ") + e.what(), true);
    return false;
  }
}

void u2vyfa2pr::showLine() {
  // Keeps the shared counter equal to the one inside edit_, which is the place where it is
  // counted.
  session().values().set("Qnapln", edit_->baseLeftCount());
  refreshForm();
}

// A button pressed by its keyboard shortcut does not take the focus in Qt, so the field being
// typed in would not report the end of editing. The signal is therefore sent by hand before a
// button works with the line. If the focus is not in an entry field, nothing happens.
void u2vyfa2pr::takeFocusedField() {
  if (auto* g = qobject_cast<obr::ui::get*>(focusWidget())) emit g->editingFinished();
}

// The steps of the fields share one pattern: edit_ recalculates, the row is stored, then
// everything is shown anew, because one entry may change several amounts.
void u2vyfa2pr::numberLeft() {
  edit_->numberLeft();
  storeIntoRow();
  showLine();
}

void u2vyfa2pr::unitPriceLeft() {
  edit_->unitPriceLeft();
  storeIntoRow();
  showLine();
}

void u2vyfa2pr::discountLeft() {
  // A returned text means the discount was refused. Nothing is stored or redrawn then, so the
  // wrong entry stays on the screen with the focus on it.
  if (std::optional<std::string> refused = edit_->discountLeft()) {
    zprava(session(), *refused, true);
    sleva_->setFocus();
    return;
  }
  storeIntoRow();
  showLine();
}

void u2vyfa2pr::quantityLeft() {
  edit_->quantityLeft();
  storeIntoRow();
  showLine();
  cena_->setFocus();
}

void u2vyfa2pr::baseLeft() {
  edit_->baseLeft();
  storeIntoRow();
  showLine();
}

void u2vyfa2pr::rateLeft() {
  // Refused in the same way as a discount: the message, the focus back on the rate, and the row
  // left as it was.
  if (std::optional<std::string> refused = edit_->rateLeft()) {
    zprava(session(), *refused, true);
    sazba_->setFocus();
    return;
  }
  storeIntoRow();
  showLine();
}

// Reaching the gross amount is the one step tied to entering a field. It also sums all lines, so
// the box below shows the totals with this line in them before the amount is confirmed. The row
// has to be found again after the summing.
void u2vyfa2pr::grossEntered() {
  edit_->grossEntered();
  storeIntoRow();
  recapitulateLines(session(), lines());
  lines().go(row_);
  showLine();
}

void u2vyfa2pr::grossLeft() {
  // True asks for another pass over the base amount, so the focus goes back there once the line is
  // stored and shown.
  const bool back = edit_->grossLeft();
  storeIntoRow();
  showLine();
  if (back) cena_->setFocus();
}

void u2vyfa2pr::priceList() {
  takeFocusedField();
  // The price list works on the table and not on edit_, so the line is stored first. If that
  // fails, the list is not opened.
  if (!storeIntoRow()) return;
  codelists::ui::open_u2cenik(session(), host());
  db::Table& l = lines();
  l.go(row_);
  // The price list's "Konec" wrote the item's name, unit and price into the line.
  Line after = readLine(l);
  // Only name, unit and unit price are taken over; quantity, discount and the other members keep
  // what edit_ holds. priceTaken() is then given the rate of the price list row, or the rate of
  // the line itself when the price list stands at its end.
  edit_->line().text = after.text;
  edit_->line().mj = after.mj;
  edit_->line().cenamj = after.cenamj;
  db::Table& cenik = session().data().get("cenik");
  edit_->priceTaken(cenik.eof() ? edit_->line().sazba : cenik.number("sazba"));
  storeIntoRow();
  session().data().select("fsoub");
  showLine();
  mnozstvi_->setFocus();
}

// Stores the line and closes. When adding, it also appends the next empty line, which takes over
// the VAT rate just used, and leaves `Qsm1` true so that addLines() opens a new dialog on it. If
// the line itself cannot be stored, the dialog stays open.
void u2vyfa2pr::write() {
  takeFocusedField();
  edit_->write();
  if (!storeIntoRow()) return;
  SharedValues& v = session().values();
  if (add_) {
    db::Table* faparam = session().data().find("faparam");
    db::Table* odfa = session().data().find("odfa");
    try {
      appendEmptyLine(lines(), faparam && !faparam->eof() ? faparam->text("pmmj") : std::string(),
                      odfa && !odfa->eof() ? odfa->text("vazkli") : std::string(), edit_->line().sazba);
    } catch (const db::DbError& e) {
      zprava(session(), std::string("Další řádek dokladu nelze založit: ") + e.what(), true);
      // The finished line is stored already; only the next one could not be made, so the flag is
      // cleared to end the loop of addLines().
      v.set("Qsm1", false);
      release(QDialog::Accepted);
      return;
    }
  }
  v.set("Qsm1", true);
  release(QDialog::Accepted);
}

void u2vyfa2pr::finish() {
  takeFocusedField();
  db::Table& l = lines();
  // True means that the line is not worth keeping, and its row is deleted instead of stored.
  // Otherwise it is stored, and a failure keeps the dialog open.
  const bool gone = edit_->finish();
  if (gone) {
    l.go(row_);
    l.deleteRow();
  } else if (!storeIntoRow()) {
    return;
  }
  recapitulateLines(session(), l);
  // The edited line stays the current one; after a removed empty line the last.
  if (gone)
    l.goBottom();
  else
    l.go(row_);
  // Ends the loop in addLines(). write() sets the opposite.
  session().values().set("Qsm1", false);
  release(QDialog::Rejected);
}

// ---- u18vystfa ------------------------------------------------------------------------

namespace {

// The currency codes of the rate list, sorted, into the cursor `cmena`.
db::Table& currencyCodes(Session& s) {
  // The set both sorts the codes and merges repeated ones: "eur " and "EUR" become one entry after
  // trimming and capitals. Rows without a code end up as one empty entry, which is erased below.
  std::set<std::string> codes;
  if (db::Table* kurz = s.data().find("kurz")) {
    const bool end = kurz->eof();
    const std::int64_t at = kurz->recno();
    kurz->scan([&](db::Table& r) { codes.insert(text::upper(text::trim(r.text("mena")))); });
    // The scan moves the rate list, so its position is restored. Its end is not a row to return
    // to, and going one past the last record brings it back there.
    if (end)
      kurz->go(kurz->recordCount() + 1);
    else
      kurz->go(at);
  }
  codes.erase("");
  if (s.data().isOpen("cmena")) s.data().close("cmena");
  db::Table& c = s.data().cursor("cmena", {{"mena", db::FieldType::Character, 5}});
  for (const std::string& code : codes) {
    c.appendBlank();
    c.set("mena", code);
  }
  c.goTop();
  return c;
}

}  // namespace

namespace {

QString formName(Edition e) {
  switch (e) {
    case Edition::Edi: return QStringLiteral("U21VYSTFA");
    case Edition::Earlier: return QStringLiteral("U2VYSTFA");
    case Edition::Current: break;
  }
  return QStringLiteral("U18VYSTFA");
}

}  // namespace

// Builds the widgets and their connections only; whatever depends on the document being new, or on
// its kind, is decided in init(). The tables `faktury`, `fsoub`, `bucty` and `zkmem` are bound
// here and have to be open before the form is created.
u18vystfa::u18vystfa(Session& session, obr::ui::ScreenHost& host, Edition edition, QWidget* parent)
    : formular(session, host, formName(edition), parent), edition_(edition) {
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  pages_ = new obr::ui::zalozky(this, QStringLiteral("Zalozky"));
  layout->addWidget(pages_);

  // ---- page 1 ----
  QWidget* p1 = pages_->addPage(QStringLiteral("Page1"), QStringLiteral("&1 - Hlavička"));
  auto* g1 = new QGridLayout(p1);
  int row = 0, col = 0;
  // Lays out two pairs of label and field per row, in grid columns 0 and 1, then 2 and 3. The
  // third pair thus starts the second row.
  auto put = [&](QWidget* label, QWidget* field) {
    g1->addWidget(label, row, col * 2);
    g1->addWidget(field, row, col * 2 + 1);
    if (++col == 2) {
      col = 0;
      ++row;
    }
  };
  cisfak_ = new EntryField(p1, QStringLiteral("txtCisfak"));
  cisfak_->bind(bindField(header(), "cisfak"));
  // The number is typed over what it shows.
  obr::journal::ui::TypeOver::install(cisfak_);
  cisfakLabel_ = new obr::ui::text(p1, QStringLiteral("lblCisfak"), QStringLiteral("Faktura číslo"));
  put(cisfakLabel_, cisfak_);
  fields_["cisfak"] = cisfak_;
  auto* customer = new obr::ui::button(p1, QStringLiteral("cmdOdberatel"), QStringLiteral("Výběr odběratele"));
  put(new obr::ui::text(p1, QStringLiteral("lblOdberatel"), QStringLiteral("Odběratel")), customer);
  struct F {
    const char* name;
    const char* field;
    const char* caption;
  };
  const F headerFields[] = {
      {"txtKons", "kons", "Konstantní symbol"},  {"txtCdodav", "cdodav", "Číslo dodavatele"},
      {"txtObjedn", "objedn", "Objednávka"},       {"txtOnazev", "o_nazev", "Odběratel"},
      {"txtOjmeno", "o_jmeno", "Firma"},           {"txtOulice", "o_ulice", "Ulice"},
      {"txtOmesto", "o_mesto", "Obec"},            {"txtOpsc", "o_psc", "PSČ"},
      {"txtOico", "o_ico", "IČ"},                  {"txtOdico", "o_dico", "DIČ"},
      {"txtPrijemce1", "prijemce1", "Adresa příjemce"}, {"txtPrijemce2", "prijemce2", ""},
      {"txtPrijemul", "prijem_ul", "Ulice"},       {"txtPrijemmes", "prijem_mes", "Obec"},
      {"txtPrijempsc", "prijem_psc", "PSČ"},       {"txtPodminky", "podminky", "Dodací podmínky"},
      {"txtFormau", "formau", "Forma úhrady"},     {"txtZpdopr", "zp_dopr", "Způsob dopravy"},
      {"txtZpdopr1", "zp_dopr1", ""},              {"txtZakazka", "zakazka", "Zakázka"},
      {"txtDatvy", "datvy", "Datum vystavení dokladu"},
      {"txtDatspl", "datspl", "Datum splatnosti"},
      {"txtDatum", "datum", "Datum uskutečnění zdanitelného plnění"},
      {"txtPrilohy", "prilohy", "Počet příloh"},
  };
  for (const F& f : headerFields) {
    auto* field = new EntryField(p1, QString::fromLatin1(f.name));
    field->bind(bindField(header(), f.field));
    // Skipping three characters drops "txt", so the label of "txtKons" is named "lblKons".
    auto* label = new obr::ui::text(p1, QStringLiteral("lbl") + QString::fromLatin1(f.name + 3), QString::fromUtf8(f.caption));
    put(label, field);
    fields_[f.field] = field;
    if (std::string_view(f.field) == "datspl") datsplLabel_ = label;
  }
  // The map is indexed by column name, here and in the connections below. A name absent from
  // headerFields would quietly add a null pointer, so renaming a column there means changing these
  // places too.
  numberEntry(fields_["prilohy"], 2, 0);
  datspl_ = fields_["datspl"];
  datum_ = fields_["datum"];

  ucet_ = new obr::ui::obcombo(session.data().get("bucty"), p1, QStringLiteral("cboUcet"));
  ucet_->addColumn("ubucet");
  ucet_->addColumn("ubanka");
  // The list is bound to the shared value and not to the header; accountLeft() copies the number
  // and the bank into `faktury`.
  ucet_->bind(bindValue(v, "Qbucty"));
  put(new obr::ui::text(p1, QStringLiteral("lblUcet"), QStringLiteral("Číslo účtu")), ucet_);
  auto* ustav = new obr::ui::saybily(p1, QStringLiteral("txtBustav"));
  ustav->bind(bindField(header(), "b_ustav"));
  put(new obr::ui::text(p1, QStringLiteral("lblBustav"), QStringLiteral("Peněžní ústav")), ustav);

  const F ownFields[] = {{"txtUfirma1", "u_firma1", "Dodavatel"}, {"txtUfirma2", "u_firma2", "Firma"},
                         {"txtUulice", "u_ulice", "Ulice"},       {"txtUobec", "u_obec", "Obec"},
                         {"txtUpsc", "u_psc", "PSČ"},             {"txtUico", "u_ico", "IČ"},
                         {"txtUdico", "u_dico", "DIČ"}};
  for (const F& f : ownFields) {
    auto* field = new obr::ui::saybily(p1, QString::fromLatin1(f.name));
    field->bind(bindField(header(), f.field));
    put(new obr::ui::text(p1, QStringLiteral("lbl") + QString::fromLatin1(f.name + 3), QString::fromUtf8(f.caption)),
        field);
  }

  mena_ = new obr::ui::obcombo(currencyCodes(session), p1, QStringLiteral("cboMena"));
  mena_->addColumn("mena");
  mena_->bind(bindValue(v, "Qmena"));
  kurz_ = new EntryField(p1, QStringLiteral("txtKurz"));
  Binding rate = bindValue(v, "Qkurzh");
  // Five places keep small rates usable: 0.06512 would shrink to 0.07 with two. The validator
  // below allows the same five.
  rate.decimals = 5;
  kurz_->bind(rate);
  numberEntry(kurz_, 4, 5);
  kurz_->setToolTip(QStringLiteral("Kurz se automaticky změní při výběru měny a při úpravě datumu vystavení dokladu"));
  put(new obr::ui::text(p1, QStringLiteral("lblMena"), QStringLiteral("Měna a kurz")), mena_);
  kurzDatum_ = new obr::ui::saybily(p1, QStringLiteral("txtKurzDatum"));
  kurzDatum_->bind(bindValue(v, "qdatum"));
  // The label's place is used for the rate itself, so the rate and its date stand side by side
  // without a caption of their own.
  put(kurz_, kurzDatum_);

  jazyk_ = new obr::ui::oboptions(p1, QStringLiteral("optJazyk"),
                                  {QStringLiteral("Česky"), QStringLiteral("Anglicky"), QStringLiteral("Německy")});
  titul_ = new obr::ui::oboptions(p1, QStringLiteral("optTitul"),
                                  {QStringLiteral("faktura / hot.doklad"), QStringLiteral("opravný daňový doklad")});
  vycislit_ = new obr::ui::obcheck(p1, QStringLiteral("chkVycislit"), QStringLiteral("vyčíslit DPH"));
  // The 37 pairs above end on a half-filled row, so the counter is moved on by hand to give the
  // options a row of their own.
  g1->addWidget(jazyk_, ++row, 0, 1, 2);
  g1->addWidget(titul_, row, 2, 1, 1);
  g1->addWidget(vycislit_, row, 3, 1, 1);

  auto* buttons1 = new QHBoxLayout;
  auto* denik = new obr::ui::button(p1, QStringLiteral("cmdDenik"), QStringLiteral("Deník"));
  denik->setToolTip(QStringLiteral("Umožní opravit nebo doúčtovat již zapsanou fakturu v deníku"));
  buttons1->addWidget(denik);
  auto* printInvoiceButton = new obr::ui::button(p1, QStringLiteral("cmdTisk"), QStringLiteral("&Tisk faktury"));
  auto* printAttachmentButton = new obr::ui::button(p1, QStringLiteral("cmdTiskPril"), QStringLiteral("Tisk &přílohy"));
  advancePrint_ = new obr::ui::button(p1, QStringLiteral("cmdTiskZal"), QStringLiteral("Tisk &zál.fakt."));
  for (QWidget* b : std::initializer_list<QWidget*>{printInvoiceButton, printAttachmentButton, advancePrint_})
    buttons1->addWidget(b);
  connect(printInvoiceButton, &QPushButton::clicked, this, &u18vystfa::printInvoice);
  connect(printAttachmentButton, &QPushButton::clicked, this, &u18vystfa::printAttachment);
  connect(advancePrint_, &QPushButton::clicked, this, &u18vystfa::printAdvance);
  if (edition_ == Edition::Edi) {
    auto* edi = new obr::ui::button(p1, QStringLiteral("cmdXmlDrulo"), QStringLiteral("&XML Drulo"));
    connect(edi, &QPushButton::clicked, this, &u18vystfa::ediExport);
    buttons1->addWidget(edi);
  }
  auto* konec = new obr::ui::button(p1, QStringLiteral("cmdKonec"), QStringLiteral("&Konec"));
  buttons1->addWidget(konec);
  connect(konec, &QPushButton::clicked, this, &u18vystfa::finish);
  g1->addLayout(buttons1, ++row, 0, 1, 4);

  // ---- page 2 ----
  QWidget* p2 = pages_->addPage(QStringLiteral("Page2"), QStringLiteral("&2 - Položky"));
  auto* l2 = new QVBoxLayout(p2);
  grid_ = new obr::ui::obgrid(lines(), p2, QStringLiteral("grdPolozky"));
  grid_->addColumn(QStringLiteral("Číslo"), "cislo", 80);
  const int textColumn = grid_->addColumn(QStringLiteral("Text"), "text", 260);
  grid_->addColumn(QStringLiteral("Množství"), "mnozstvi", 70);
  const int unitColumn = grid_->addColumn(QStringLiteral("Mj"), "mj", 40);
  grid_->addColumn(QStringLiteral("Cena MJ"), "cenamj", 80);
  grid_->addColumn(QStringLiteral("Cena bez DPH"), "cena", 90);
  grid_->addColumn(QStringLiteral("Sazba"), "sazba", 50);
  grid_->addColumn(QStringLiteral("Celkem"), "celkem", 90);
  grid_->addColumn(QStringLiteral("Sleva"), "sleva", 50);
  grid_->addColumn(QStringLiteral("Cena bez DPH po sl."), "cenaposl", 90);
  grid_->addColumn(QStringLiteral("Poř.č.položky"), "vporvdok", 80);
  grid_->addColumn(QStringLiteral("Poř.číslo"), "porcislo", 70);
  grid_->addColumn(QStringLiteral("Doklad"), "doklad", 80);
  const int who = installation(v);
  const bool textTyped = who == kVorn || who == kKruv;
  // One of the two columns can be typed into and the other cannot: the text in two of the
  // installations, the unit everywhere else.
  grid_->setColumnEditable(textColumn, textTyped);
  grid_->setColumnEditable(unitColumn, !textTyped);
  grid_->setMinimumSize(900, 260);
  l2->addWidget(grid_);
  auto* buttons2 = new QHBoxLayout;
  auto* append = new obr::ui::buttonappend(session, p2, QStringLiteral("cmdPridat"));
  auto* correct = new obr::ui::buttonedit(session, p2, QStringLiteral("cmdOprava"));
  auto* remove = new obr::ui::buttonzrus(session, p2, QStringLiteral("cmdZrusit"));
  append->setAction([this] { addLines(); });
  correct->setAction([this] { correctLine(); });
  remove->setAction([this] { deleteLine(); });
  snippets_ = new obr::ui::obcombo(session.data().get("zkmem"), p2, QStringLiteral("cboText"));
  snippets_->addColumn("nazev");
  snippets_->bind(bindValue(v, "Qnazev"));
  auto* insert = new obr::ui::button(p2, QStringLiteral("cmdVlozText"), QStringLiteral("Vložit text"));
  auto* cenik = new obr::ui::button(p2, QStringLiteral("cmdCenik"), QStringLiteral("Ceník"));
  auto* round = new obr::ui::button(p2, QStringLiteral("cmdZaokrouhlit"), QStringLiteral("Zaokrouhlit"));
  for (QWidget* w : std::initializer_list<QWidget*>{append, correct, remove}) buttons2->addWidget(w);
  buttons2->addWidget(new obr::ui::text(p2, QStringLiteral("lblText"), QStringLiteral("Výběr textu do řádků")));
  for (QWidget* w : std::initializer_list<QWidget*>{snippets_, insert, cenik, round}) buttons2->addWidget(w);
  l2->addLayout(buttons2);
  recap_ = new RecapBox(session, p2, QStringLiteral("grpSumar"), QStringLiteral("Sumář DPH"),
                        QStringLiteral("Základní    ") + q(text::trim(v.text("Qprocdph1"))));
  l2->addWidget(recap_);

  // ---- page 3 ----
  QWidget* p3 = pages_->addPage(QStringLiteral("Page3"), QStringLiteral("&3 - Parametry"));
  buildTextsPage(p3);

  connect(cisfak_, &EntryField::left, this, [this] { step([this] { numberLeft(); }); });
  connect(customer, &QPushButton::clicked, this, &u18vystfa::chooseCustomer);
  connect(ucet_, &obr::ui::obcombo::chosen, this, &u18vystfa::accountLeft);
  connect(datum_, &EntryField::left, this, [this] { step([this] { vatDateLeft(); }); });
  connect(mena_, &obr::ui::obcombo::chosen, this, &u18vystfa::currencyLeft);
  connect(fields_["objedn"], &EntryField::left, this, [this] { step([this] { orderLeft(); }); });
  connect(jazyk_, &obr::ui::oboptions::chosen, this, &u18vystfa::languageChosen);
  connect(titul_, &obr::ui::oboptions::chosen, this, &u18vystfa::titleChosen);
  // Qt sends clicked only for the user's own action. When pageChanged() sets the box by program,
  // nothing is written back to `QBEZD`.
  connect(vycislit_, &QCheckBox::clicked, this, &u18vystfa::vatBoxToggled);
  connect(denik, &QPushButton::clicked, this, &u18vystfa::journal);
  connect(insert, &QPushButton::clicked, this, &u18vystfa::insertText);
  connect(cenik, &QPushButton::clicked, this, &u18vystfa::priceList);
  connect(round, &QPushButton::clicked, this, &u18vystfa::roundTotal);
  // Connected after the pages exist, since a tab widget reports a change as soon as its first page
  // is added, before the form is ready for it.
  connect(pages_, &QTabWidget::currentChanged, this, &u18vystfa::pageChanged);
  // Only the currency written at the start is kept of what the form changed in the print defaults.
  connect(this, &QDialog::finished, this, [this] {
    if (db::Table* faparam = this->session().data().find("faparam")) faparam->revert();
  });
}

db::Table& u18vystfa::book() const { return session().data().get("odfa"); }
db::Table& u18vystfa::header() const { return session().data().get("faktury"); }
db::Table& u18vystfa::lines() const { return session().data().get("fsoub"); }

EntryField* u18vystfa::field(const char* headerField) const {
  auto it = fields_.find(headerField);
  return it == fields_.end() ? nullptr : it->second;
}

// Serves the buttons that have no member of their own; they are told apart by object name, and
// null comes back for an unknown one.
QPushButton* u18vystfa::buttonNamed(const QString& name) const {
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->objectName() == name) return b;
  return nullptr;
}

void u18vystfa::init() {
  SharedValues& v = session().values();
  Session& s = session();
  // Dialogs opened from here set `Qsave` themselves: the form keeps its own flag.
  new_ = v.logical("Qsave");
  db::Table& odfa = book();
  db::Table& faktury = header();
  // The account list opens on the account of an existing document. For a new one the value is left
  // as it was found.
  if (!new_) v.set("Qbucty", faktury.text("b_ucet"));
  db::Table* bloky = s.data().find("bloky");
  advancePrint_->setVisible(bloky && !bloky->eof() && bloky->logical("zaloha"));

  const std::string firm = text::left(text::trim(v.text("qfirma")), 30);
  // "U" in the book marks an invoice and anything else a cash document, which has no due date.
  // Title, number caption and due date follow from it.
  const bool invoice = text::trim(odfa.text("zpupla")) == "U";
  setWindowTitle(q((invoice ? std::string("Vystavení nebo oprava faktury ") : std::string("Vystavení nebo oprava hot.dokladu ")) +
                   std::string(10, ' ') + firm));
  cisfakLabel_->setText(invoice ? QStringLiteral("Faktura číslo") : QStringLiteral("Hotov.doklad číslo"));
  datspl_->setVisible(invoice);
  datsplLabel_->setVisible(invoice);

  const int who = installation(v);
  jazyk_->setVisible(who == kVorn || who == kIvb || who == kKruv || v.logical("QJINYJAZ"));

  const bool rateShown = openCurrency(s, odfa, faktury);
  if (db::Table* faparam = s.data().find("faparam"); faparam && !faparam->eof()) {
    // Stored at once, ahead of the text defaults changed further down. The revert at closing drops
    // what has not been stored, so the currency stays and the texts go.
    faparam->set("pmmena", v.text("Qmena"));
    codelists::storeCurrentRow(s, *faparam);
  }
  showRateDate(rateShown);
  v.set("Qtityfa", 1);
  // Each opening starts in Czech; pageChanged() below reads this value to set the language option.
  v.set("QJAZYK", std::string("C"));
  for (const char* scratch : {"qRETEZ", "qNAZEV", "qTEXT"}) v.set(scratch, std::string(30, ' '));
  v.set("qCISDOKL", std::string(6, ' '));
  if (who == kIvb) {
    v.set("QDC8", std::string(2, ' '));
    v.set("QDC8A", std::string(2, ' '));
    v.set("QARE9", std::string(6, ' '));
    v.set("QCO16", std::string(2, ' '));
    v.set("QPGC28", std::string(3, ' '));
  }
  if (db::Table* faparam = s.data().find("faparam"); faparam && !faparam->eof() && !earlier()) {
    // A new document receives its texts from the defaults, cut to 100 characters. For an existing
    // one the copying goes the other way, from the header into the defaults.
    if (new_) {
      faktury.set("zahl1", text::left(faparam->memo("pmzahl1"), 100));
      faktury.set("pat1", text::left(faparam->memo("pmpat1"), 100));
    } else {
      // The texts page shows the document's own texts; the defaults get them back when the form closes.
      faparam->set("pmzahl1", std::string(text::trimRight(faktury.text("zahl1"))));
      faparam->set("pmpat1", std::string(text::trimRight(faktury.text("pat1"))));
    }
  }
  showPage(0);
  // Selecting the page that is already current sends no signal, so the work of entering the first
  // page is called directly.
  pageChanged(0);
}

void u18vystfa::showRateDate(bool shown) { kurzDatum_->setVisible(shown); }

void u18vystfa::showPage(int index) { pages_->setCurrentIndex(index); }

void u18vystfa::pageChanged(int index) {
  SharedValues& v = session().values();
  const int left = page_;
  page_ = index;
  // Leaving the lines page sums the lines anew, so the header and texts pages work with current
  // totals. page_ still held the old page when `left` was taken; that order must stay.
  if (left == 1 && index != 1) fazaokza(session(), lines());
  if (index == 0) {
    session().data().select("faktury");
    // The box says that VAT is shown while `QBEZD` says the reverse, so the value is negated here
    // and again in vatBoxToggled().
    vycislit_->setChecked(!v.logical("QBEZD"));
    const std::string lang(text::trim(v.text("QJAZYK")));
    jazyk_->setValue(lang == "E" ? 2 : lang == "D" ? 3 : 1);
    // The document title is not kept between pages: each return to the first page sets it back to
    // the plain invoice title, in the value and in the option alike.
    v.set("Qtityfa", 1);
    titul_->setValue(1);
  } else if (index == 1) {
    session().data().select("fsoub");
  } else if (index == 2) {
    session().data().select("faktury");
    enterTextsPage();
  }
  refreshForm();
}

void u18vystfa::numberLeft() {
  takePrintedNumber(session(), book(), header(), cisfak_->text().toStdString(), new_);
  session().data().select("faktury");
  refreshForm();
}

void u18vystfa::chooseCustomer() {
  Session& s = session();
  db::Table& adresys = s.data().get("adresys");
  s.data().select("adresys");
  adresys.setOrder("firma");
  partners::ui::open_crm1(s, host(), true);
  // The chosen partner is read from the shared value after the list has closed; a number that does
  // not convert becomes 0.
  const long long partner = s.values().number("Qodb").toInt64().value_or(0);
  takeCustomer(s, partner, book(), header());
  s.data().select("faktury");
  refreshForm();
}

void u18vystfa::accountLeft() {
  db::Table& bucty = session().data().get("bucty");
  // Relies on the list leaving `bucty` on the chosen row. At the end of the table there is no
  // account to copy, and the header keeps what it has.
  if (bucty.eof()) return;
  header().set("b_ucet", bucty.text("ubucet"));
  header().set("b_ustav", bucty.text("ubanka"));
  refreshForm();
}

void u18vystfa::vatDateLeft() {
  Session& s = session();
  db::Table& faktury = header();
  const Date typed = faktury.date("datum");
  if (journal::dateCheckNeeded(s.values(), typed)) {
    journal::ui::ValidationScreens dialogs(s, host());
    const Date given = journal::checkPostingDate(s, typed, dialogs);
    // The check may give back a different date, which then replaces the typed one. The rate is
    // looked up after this, so it belongs to the date that finally stands in the header.
    if (given != typed) faktury.set("datum", given);
  }
  showRateDate(rateAtVatDate(s, faktury));
  s.data().select("faktury");
  refreshForm();
}

void u18vystfa::currencyLeft() {
  // The list's value is written explicitly, so that the rate is looked up for the currency just
  // chosen. The focus then goes to the rate, where it can be changed.
  session().values().set("Qmena", mena_->value().toStdString());
  showRateDate(rateAtVatDate(session(), header()));
  refreshForm();
  kurz_->setFocus();
}

void u18vystfa::languageChosen(int option) {
  static const char* const kLanguages[] = {"C", "E", "D"};
  // Options count from 1 and the table from 0, so option 2 reads "E". Anything outside 1 to 3 is
  // ignored before it can index past the table.
  if (option < 1 || option > 3) return;
  takeLanguage(session(), kLanguages[option - 1], new_);
  refreshForm();
}

void u18vystfa::titleChosen(int option) { session().values().set("Qtityfa", option == 2 ? 2 : 1); }

void u18vystfa::vatBoxToggled(bool ticked) { session().values().set("QBEZD", !ticked); }

void u18vystfa::journal() {
  Session& s = session();
  const std::string key(text::trim(book().text("vazkli")));
  // A document without a key has no entries to show, so the journal is not opened.
  if (key.empty()) return;
  db::Table& denik = s.data().get("denik");
  denik.clearFilter();
  journal::ui::open_u2vyde1(s, host(), key, book().number("porci").toInt64().value_or(0), book().text("predmet"),
                            journal::ui::journalLinksOf(links_));
  // The journal table is shared, so the filter, key range and order that its screen may have left
  // are cleared again. The order is set only if the tag exists.
  denik.clearFilter();
  denik.clearKeyRange();
  if (denik.hasTag("datum")) denik.setOrder("datum");
  s.data().select("odfa");
  refreshForm();
}

void u18vystfa::orderLeft() {
  // Unless `QVYBDO` is set, leaving the order number skips the five fields for the customer's name
  // and address and lands on the company number.
  if (!session().values().logical("QVYBDO")) fields_["o_ico"]->setFocus();
}

void u18vystfa::cancelKey() {
  // Nothing is stored or discarded here; the caller disposes of the work table.
  session().values().set("Qnavrat", true);
  // A rate of 0 counts as no foreign currency, so a later recapitulation does not inherit the rate
  // of this document.
  session().values().set("Qkurzh", 0);
  release(QDialog::Rejected);
}

void u18vystfa::finish() {
  Session& s = session();
  const bool cash = std::string_view(text::trim(book().text("zpupla"))) != "U";
  // An existing document is summed again here. The bands of a new one were last summed when its
  // lines page was left.
  if (!new_) fazaokza(s, lines());
  // A blank answer leaves as Esc does, "N" discards the document, and any other answer stores it.
  const std::string answer = anone(s, closingQuestion(cash, new_));
  if (answer == " ") {
    cancelKey();
    return;
  }
  if (answer == "N") {
    discardClosing(s, new_);
    endWork();
    return;
  }
  const ClosingResult r = storeClosing(s, new_);
  if (!r.ok()) {
    // Told already; nothing of the closing was stored and the user may try again or leave.
    s.data().select("faktury");
    refreshForm();
    return;
  }
  // The closing may ask for one more screen to record the document; the name stays empty when none
  // is needed. That screen is reached through links_, and if it is not linked the user gets a
  // message and the closing still runs to its end.
  QString form;
  if (r.handOver == HandOver::Recording) form = screen::kRecordingForm;
  if (r.handOver == HandOver::Foreign) form = screen::kForeignForm;
  if (r.handOver == HandOver::Correction) form = screen::kCorrectionForm;
  if (!form.isEmpty()) {
    s.data().select("odfa");
    if (links_.has(form))
      links_.open(form, s, host());
    else
      zprava(s, "Zápis dokladu do knihy faktur: " + kNotReady.toStdString(), true);
  }
  // Has to wait until the recording screen above has been closed, since it follows up on that
  // recording.
  if (r.cashEntryAfter) cashEntryAfterRecording(s);
  endWork();
}

// Closes the work table of the lines, so nothing that reads lines() may run after it. The closing
// question has been answered by now, which is why the form's own question on leaving is switched
// off before the release.
void u18vystfa::endWork() {
  Session& s = session();
  if (s.data().isOpen("fsoub")) s.data().close("fsoub");
  s.values().set("Qkurzh", 0);
  setAskOnRelease(false);
  release(QDialog::Accepted);
}

void u18vystfa::keyPressEvent(QKeyEvent* e) {
  // Only a bare Esc cancels. The keypad flag is masked out because it says where the key sits, not
  // that another key is held; with Shift or Ctrl the key goes to the base form.
  if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    cancelKey();
    return;
  }
  formular::keyPressEvent(e);
}

// Shared ending of the actions on the lines page: the line table becomes the selected one again,
// the sums are redrawn and the focus returns to the list.
void u18vystfa::afterLines() {
  session().data().select("fsoub");
  refreshForm();
  grid_->setFocus();
}

void u18vystfa::addLines() {
  Session& s = session();
  SharedValues& v = s.values();
  v.set("Qpridej", true);
  db::Table* faparam = s.data().find("faparam");
  try {
    // The line dialog edits the row that is current when it opens, so an empty line has to exist
    // before the first one. It starts with rate 0, while the lines added by write() repeat the
    // rate before them.
    appendEmptyLine(lines(), faparam && !faparam->eof() ? faparam->text("pmmj") : std::string(), book().text("vazkli"),
                    Decimal());
  } catch (const db::DbError& e) {
    zprava(s, std::string("Řádek dokladu nelze založit: ") + e.what(), true);
    return;
  }
  do {
    // Cleared before every dialog, so that only "Zapsat" can continue the loop. For two items:
    // "Zapsat" twice leaves a third empty line open, "Konec" then removes it as unused and the
    // flag stays false.
    v.set("Qsm1", false);
    s.data().select("fsoub");
    u2vyfa2pr dialog(s, host());
    host().open(dialog);
  } while (v.logical("Qsm1"));
  fazaokza(s, lines());
  // The recapitulation leaves the table on its first line, so the move to the line just added has
  // to come after it.
  lines().goBottom();
  afterLines();
}

void u18vystfa::correctLine() {
  Session& s = session();
  if (lines().eof()) {
    zprava(s, "Není vybrána žádná položka.", true);
    return;
  }
  // With this flag off, the dialog changes the current line and appends none after it, so it is
  // opened once and `Qsm1` is not read.
  s.values().set("Qpridej", false);
  s.data().select("fsoub");
  u2vyfa2pr dialog(s, host());
  host().open(dialog);
  afterLines();
}

void u18vystfa::deleteLine() {
  db::Table& l = lines();
  if (l.eof()) return;
  const std::int64_t at = l.recno();
  l.deleteRow();
  recapitulateLines(session(), l);
  // The list keeps its place: the line after the deleted one, or the last.
  l.go(at);
  if (!l.skip(1) || l.eof()) l.goBottom();
  afterLines();
}

void u18vystfa::insertText() {
  Session& s = session();
  try {
    s.values().set("Qnazev", snippets_->value().toStdString());
    insertSnippet(s, lines(), s.values().text("Qnazev"), book().text("vazkli"));
  } catch (const db::DbError& e) {
    zprava(s, std::string("Text nelze vložit do řádků: ") + e.what(), true);
  }
  afterLines();
}

void u18vystfa::priceList() {
  codelists::ui::open_u2cenik(session(), host());
  afterLines();
}

void u18vystfa::roundTotal() {
  Session& s = session();
  try {
    // Rounds the bands as they stand in the shared values and does not sum the lines itself, so it
    // depends on the last recapitulation published.
    roundDocument(s, lines(), book().text("vazkli"));
  } catch (const db::DbError& e) {
    zprava(s, std::string("Řádek zaokrouhlení nelze zapsat: ") + e.what(), true);
  }
  afterLines();
}

int open_u18vystfa(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links) {
  u18vystfa form(session, host, Edition::Current);
  // The links must be set before the form opens, because the journal button and the closing go
  // through them. The form lives on the stack and is gone when open() returns, so results are left
  // in the tables and shared values.
  form.setLinks(links);
  return host.open(form);
}

int open_u21vystfa(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links) {
  u18vystfa form(session, host, Edition::Edi);
  form.setLinks(links);
  return host.open(form);
}

int open_u2vystfa(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links) {
  // Comes before the form is built, since the constructor binds the tables directly. If the
  // preparation fails, the caller gets the same result as after a cancelled form.
  if (!prepareEarlierIssuing(session)) return QDialog::Rejected;
  u18vystfa form(session, host, Edition::Earlier);
  form.setLinks(links);
  return host.open(form);
}

}  // namespace obr::invoices::ui
