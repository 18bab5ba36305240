/*
 * Supplies the register with its two pages of issued invoices and implements the domestic one,
 * along with the rebuild and delete steps that both share. Its actions work on the current row of
 * "odfa" and pass choices to other screens through shared values such as `Qpridej`, `Qexport` and
 * `Qnavrat`, which therefore have to be set before a screen is opened. Printable invoices follow a
 * fixed path: a preparation that may refuse, the issuing form, then afterIssuing(). Actions that
 * may have changed the book end by filtering and redrawing the list.
 */
#include "invoices/issued/screens/issued_page.h"

#include <QDialog>
#include <QHeaderView>

#include "data/open.h"
#include "invoices/issued/printable.h"
#include "invoices/issued/register_page.h"
#include "invoices/issued/screens/dms_import_screen.h"
#include "invoices/issued/screens/foreign_issued_page.h"
#include "invoices/received/register_filter.h"
#include "invoices/received/register_rules.h"
#include "journal/journal_reports.h"
#include "journal/screens/document_views.h"
#include "runtime/dialog_service.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::invoices::issued::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;
using received::SearchKind;
using received::ui::addRegisterColumns;
using received::ui::RegisterCell;
using received::ui::RegisterColumn;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

using Cell = RegisterCell;
using Column = RegisterColumn;

// The position here is the grid's column index, which headingClicked() uses as well. Subject and
// note can be edited in place; the four `Stamped` columns, from "Stát" to "Datum do KH", are the
// reporting cells. The four amounts without a field name are asked for by caption through the
// callback in the constructor, so those captions have to match what registerAmount expects.
const Column kColumns[] = {
    {"Blok", "blok", 35, Cell::ReadOnly, "blok"},
    {"Číslo", "porci", 55, Cell::ReadOnly, "porci"},
    {"Vystaveno", "datvy", 75, Cell::ReadOnly, "datvy"},
    {"Předmět", "predmet", 180, Cell::Editable, "predmet"},
    {"Celkem", nullptr, 90, Cell::ReadOnly, "castka"},
    {"Zbývá", nullptr, 90},
    {"Celk. v měně", nullptr, 85},
    {"Zbývá v měně", nullptr, 85},
    {"Datum DPH", "datum", 75, Cell::ReadOnly, "datum"},
    {"Splatnost", "datspl", 75, Cell::ReadOnly, "datspl"},
    {"Zaplacení", "datzapl", 75, Cell::ReadOnly, "datzapl"},
    {"Uhrazeno", "jizuhr", 85},
    {"Zál./Kon.", "porcifa", 55},
    {"Částka základní", "castka23", 85},
    {"Částka snížená", "castka5", 85},
    {"Částka ", "castkan", 85},  // the second reduced rate's name follows
    {"Osvobozeno", "castka", 85},
    {"DPH základní", "dandph23", 80},
    {"DPH snížená", "dandph5", 80},
    {"DPH ", "dandphn", 80},
    {"Středisko", "stredisko", 50, Cell::ReadOnly, "stredisko"},
    {"Var.symbol", "vars", 80},
    {"Zp.platby", "zpupla", 40},
    {"Dodací list", "dodlist", 70, Cell::ReadOnly, "dodlist"},
    {"Odběratel", "dodal", 55},
    {"Měna", "mena", 40},
    {"Kurz", "kurz", 60},
    {"Druh DPH", "dphrozli", 45},
    {"Posl.změna-JMÉNO", "jmeno", 90},
    {" a ČAS", "kdy", 120},
    {"Stát", "kstatu", 35, Cell::Stamped},
    {"DIČ", "dic", 90, Cell::Stamped},
    {"Evid.č.dokladu", "evidcislo", 120, Cell::Stamped},
    {"Datum do KH", "datkh", 75, Cell::Stamped},
    {"Poznámka", "poznamka", 120, Cell::Editable},
};

int customer(Session& s) { return data::customerNumber(s); }

}  // namespace

// Takes the set of pages by value and returns it with entries 2 and 4 replaced, leaving the others
// as the caller supplied them. The entries are factories: a page is created when the frame calls
// one, with the given widget as its Qt parent, which then deletes it.
RegisterPages issuedRegisterPages(RegisterPages pages) {
  pages[2] = [](a17fakt& frame, int, QWidget* parent) -> RegisterPage* { return new IssuedPage(frame, parent); };
  // The frame makes tab 4 only with `Qfakt2`.
  pages[4] = [](a17fakt& frame, int, QWidget* parent) -> RegisterPage* { return new ForeignIssuedPage(frame, parent); };
  return pages;
}

// "odfa" is selected before the filter runs, because the screen opened before may have left
// another table current. The row position is not restored here; search() takes care of that
// itself.
void rebuildIssuedList(RegisterPage& page) {
  page.frame().session().data().select("odfa");
  page.frame().filtr();
  page.grid()->refresh();
}

// Deletes the current invoice in two separate decisions: first the invoice with its document, then
// the journal rows. The invoice is already gone when the second question is asked, so declining it
// keeps the journal rows and says so.
void removeIssuedInvoice(RegisterPage& page) {
  Session& s = page.frame().session();
  s.data().select("odfa");
  if (page.table().eof()) {
    zprava(s, kNothingChosen, true);
    return;
  }
  // ask() returns the index of the button, so 0 is kYes and any other result ends without
  // deleting.
  if (s.dialogs().ask(Question{kReallyDelete, kDeleteTitle, Icon::Information, {kYes, kNo}, 1, 1}) != 0) return;
  const DeleteResult r = deleteIssuedInvoice(s);
  page.grid()->refresh();
  if (!r.deleted) {
    zprava(s, r.message, true);
    return;
  }
  if (anone(s, kDeletedAskJournal) == "A")
    journal::ui::open_u2rude1(s, page.frame().host(), r.vazkli, r.number, r.subject);
  else
    zprava(s, kJournalKept);
  rebuildIssuedList(page);
}

// Page number 2 is given to the base class and to registerAmount, and the two must agree. In-place
// editing depends on kRightEditCells when the page is built, so a right changed later has no
// effect on an existing page.
IssuedPage::IssuedPage(a17fakt& owner, QWidget* parent)
    : RegisterPage(owner, 2, data::firmTable(owner.session(), "odfa"), parent) {
  Session& s = owner.session();
  const SharedValues& v = s.values();
  auto* grid = new obgrid(table(), this, "obgrid2");
  fields_ = addRegisterColumns(*grid, kColumns, v, s.right() >= kRightEditCells,
                               [](std::string_view caption) { return received::ui::registerAmount(caption, 2); });
  connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &IssuedPage::headingClicked);
  // A reporting cell left changed is stamped with the login and time and stored at once.
  stampEditedCells(grid, "odfa", [this](int f) { return stampedField(table().structure().field(f).name); });
  setGrid(grid);

  auto* add = addButton(new buttonappend(s, this, "Buttonappend1"), 0, QStringLiteral("&Přidat"));
  add->setAction([this] { addDomestic(); });
  needsScreen(add, screen::kRecording);
  auto* edit = addButton(new buttonedit(s, this, "Buttonedit1"), 0, QStringLiteral("&Oprava"));
  edit->setAction([this] { correctDomestic(); });
  needsScreen(edit, screen::kCorrection);
  auto* del = addButton(new buttonzrus(s, this, "Buttonzrus1"), 0, QStringLiteral("&Zrušit"));
  del->setAction([this] { remove(); });
  auto* find = addButton(new buttonhledej(s, this, "Buttonhledej1"), 0, QStringLiteral("&Hledat"));
  find->setAction([this] { search(); });
  needsScreen(find, screen::kConditions);
  auto* book = addButton(new button(this, "Button2"), 0, QStringLiteral("hledat podrobně"));
  // The caption has no "&", so the shortcut is set by hand. A later setText() would clear it,
  // because Qt derives the shortcut from the text again.
  book->setShortcut(QKeySequence(QStringLiteral("Alt+L")));
  connect(book, &QPushButton::clicked, this, &IssuedPage::invoiceBook);
  needsScreen(book, screen::kIssuedBook);
  auto* journal = addButton(new button(this, "Button3"), 0, QStringLiteral("&Deník"),
                            QStringLiteral("Ukáže z deníku všechny zápisy o faktuře"));
  connect(journal, &QPushButton::clicked, this, &IssuedPage::journalRows);
  // `QXMLDRULO` is read once, when the page is built, and settles just which screen must be linked
  // for the two buttons to work. The form actually opened is the one named by the preparation, so
  // both places have to agree on the choice.
  const QString issuing = v.logical("QXMLDRULO") ? screen::kIssuingEdi : screen::kIssuing;
  auto* start = addButton(new button(this, "cmdVystaveni"), 0, QStringLiteral("&Vystavení faktury"),
                          QStringLiteral("vystavení dokladu"));
  connect(start, &QPushButton::clicked, this, &IssuedPage::newPrintable);
  // It stores a book row and a header before the form opens.
  start->setEnabled(s.right() >= kRightStart);
  needsScreen(start, issuing);
  auto* correct = addButton(new button(this, "cmdOpravaFaktury"), 0, QStringLiteral("opr&ava faktury"),
                            QStringLiteral("oprava dokladu"));
  connect(correct, &QPushButton::clicked, this, &IssuedPage::correctPrintable);
  needsScreen(correct, issuing);
  auto* copy = addButton(new button(this, "cmdKopie"), 0, QStringLiteral("Kopie z vybrané"),
                         QStringLiteral("Kopie již vystaveného dokladu"));
  connect(copy, &QPushButton::clicked, this, &IssuedPage::copyPrintable);
  // Copying is offered to one installation. Its button is tested against kIssuing, not `issuing`,
  // because copyPrintable() opens that form regardless of `QXMLDRULO`.
  copy->setVisible(customer(s) == kCustomerZitar);
  copy->setEnabled(s.right() >= kRightStart);
  needsScreen(copy, screen::kIssuing);
  auto* exp = addButton(new buttonexport(s, this, "Buttonexport1"), 0, QStringLiteral("E&xport"));
  exp->setAction([this, exp] {
    Session& s = session();
    s.data().select("odfa");
    // ivb exports the size category of each partner with the rows.
    if (customer(s) == kCustomerIvb && !writeSizeCategories(s, this->table())) {
      // Stopping here keeps a list with missing or outdated size categories from being exported.
      zprava(s, "Velikost odběratelů nelze zapsat do knihy, export nebyl proveden", true);
      return;
    }
    exp->defaultAction();
    this->grid()->refresh();
  });

  // The EU buttons open the same recording and correction screens as the domestic ones; what
  // differs is the kind of row appended and the block each action demands.
  auto* addEuButton = addButton(new buttonappend(s, this, "Buttonappend2"), 1, QStringLiteral("Přidat EU (blok=&U)"));
  addEuButton->setAction([this] { addEu(); });
  needsScreen(addEuButton, screen::kRecording);
  auto* editEu = addButton(new buttonedit(s, this, "Buttonedit2"), 1, QStringLiteral("Oprava EU (&Blok=U) "));
  editEu->setAction([this] { correctEu(); });
  needsScreen(editEu, screen::kCorrection);
  auto* revalue = addButton(new button(this, "Buttontisk2"), 1, QStringLiteral("Přepočet dle kurzu"));
  connect(revalue, &QPushButton::clicked, this, [this] {
    session().data().select("odfa");
    frame().links().open(screen::kRevaluation, session(), frame().host());
    rebuild();
  });
  // The revaluation rewrites many invoices without undo.
  revalue->setEnabled(s.right() >= 3);
  needsScreen(revalue, screen::kRevaluation);
  auto* exportFiles = addButton(new button(this, "Button1"), 1, QStringLiteral("&Export faktur"));
  connect(exportFiles, &QPushButton::clicked, this, [this] {
    // True selects export in the transfer screen; the import button below sets the same value to
    // false for the same screen.
    session().values().set("Qexport", true);
    session().data().select("odfa");
    frame().links().open(screen::kTransfer, session(), frame().host());
    rebuild();
  });
  needsScreen(exportFiles, screen::kTransfer);
  auto* importFiles = addButton(new button(this, "Button5"), 1, QStringLiteral("&Import faktur"));
  // The screen is chosen once and copied into the handler, because this local is gone when the
  // button is clicked. Using it for needsScreen too ensures that the screen tested is the screen
  // opened.
  const QString importScreen = customer(s) == kCustomerZitar ? screen::kTextImport : screen::kTransfer;
  connect(importFiles, &QPushButton::clicked, this, [this, importScreen] {
    Session& s = session();
    s.values().set("Qexport", false);
    for (const char* t : {"odfapr1", "odfapr"})
      if (s.data().isOpen(t)) s.data().close(t);
    s.data().select("odfa");
    frame().links().open(importScreen, s, frame().host());
    rebuild();
  });
  needsScreen(importFiles, importScreen);
  auto* balance = addButton(new button(this, "Button6"), 1, QStringLiteral("&Stav účtu"),
                            QStringLiteral("Stav účtu k datumu zvoleného záznamu"));
  connect(balance, &QPushButton::clicked, this, &IssuedPage::accountBalance);
  needsScreen(balance, screen::kBalance);
  auto* dms = addButton(new button(this, "Button11"), 1, QStringLiteral("Import z DMS"));
  dms->setVisible(customer(s) == kCustomerKestap);
  connect(dms, &QPushButton::clicked, this, [this] {
    // Repeats the condition that hides the button, so the import does not run for another
    // installation even if the click is triggered from code.
    if (customer(session()) != kCustomerKestap) return;
    runDmsImport(session(), frame().host(), frame().links(), screen::kDmsImport);
    rebuild();
  });
  needsScreen(dms, screen::kDmsImport);

  // Kept on the page, hidden: no rule of the program shows them.
  auto* joined = addButton(new button(this, "Button12"), 1, QStringLiteral("deník spo&J."));
  auto* cover = addButton(new button(this, "Button13"), 1, QStringLiteral("tisk košilky"));
  connect(cover, &QPushButton::clicked, this, &IssuedPage::printCoverSheet);
  auto* recorded = addButton(new button(this, "Button4"), 1, QStringLiteral("&Copy zápisu"));
  connect(recorded, &QPushButton::clicked, this, &IssuedPage::copyRecorded);
  for (QPushButton* b : {static_cast<QPushButton*>(joined), static_cast<QPushButton*>(cover),
                         static_cast<QPushButton*>(recorded)}) {
    b->setVisible(false);
    b->setEnabled(false);
  }
}

void IssuedPage::activated() {}

void IssuedPage::rebuild() { rebuildIssuedList(*this); }

// The row is appended first because the result names the form that has to record it. The button
// was tested just for kRecording, so the named form is tested here.
void IssuedPage::addDomestic() {
  Session& s = session();
  s.data().select("odfa");
  const AddedInvoice a = appendIssuedInvoice(s, table(), AddKind::Domestic);
  if (!frame().links().has(q(a.form))) {
    // Without a form to complete it the new row must not stay, so the pending changes of the table
    // are dropped before the list is rebuilt.
    table().revert(db::Scope::All);
    zprava(s, received::ui::kNotReady.toStdString(), true);
    rebuild();
    return;
  }
  grid()->refresh();
  frame().links().open(q(a.form), s, frame().host());
  rebuild();
}

void IssuedPage::addEu() {
  Session& s = session();
  // Just the first character of the trimmed block counts: "U" and "U1" pass, "A" and a lower-case
  // "u" do not, and an empty block gives an empty string and is refused as well. Testing before
  // the append means there is no row to take back.
  if (trimmed(s.values().text("Qblok")).substr(0, 1) != "U") {
    zprava(s, kNoEuBlock, true);
    return;
  }
  s.data().select("odfa");
  appendIssuedInvoice(s, table(), AddKind::Eu);
  grid()->refresh();
  frame().links().open(screen::kRecording, s, frame().host());
  rebuild();
}

// Sets the shared values the correction form starts from, then decides between that form and the
// printable document. For kCustomerVorn an invoice with a header in "faktury" is corrected as a
// document; in the other cases the book row is corrected directly.
void IssuedPage::correctDomestic() {
  Session& s = session();
  if (table().eof()) {
    zprava(s, kNothingChosen, true);
    return;
  }
  SharedValues& v = s.values();
  v.set("Qpridej", false);
  v.set("Qdruhdokl", std::string("FO"));
  v.set("Qdphroz", table().text("dphrozli"));
  bool printable = false;
  if (customer(s) == kCustomerVorn) {
    db::Table& faktury = data::firmTable(s, "faktury");
    const std::string key = trimmed(table().text("vazkli"));
    const int f = faktury.field("vazkli");
    // An empty key is ruled out first, because it would match any header whose own key is blank.
    // Both sides are compared without padding.
    printable = !key.empty() && faktury.locate([&](const db::Row& r) { return text::trim(r.raw(f)) == key; });
  }
  if (printable) {
    correctPrintable();
    return;
  }
  frame().links().open(screen::kCorrection, s, frame().host());
  rebuild();
  grid()->setFocus();
}

// The shared values are set before the row is checked, so they are changed even when the invoice
// is refused. That is why the VAT kind falls back to an empty string at the end of the table.
void IssuedPage::correctEu() {
  Session& s = session();
  SharedValues& v = s.values();
  v.set("Qpridej", false);
  v.set("Qdruhdokl", std::string("FO"));
  v.set("Qdphroz", table().eof() ? std::string() : table().text("dphrozli"));
  // The block is taken from the invoice itself, not from the `Qblok` selection that addEu() tests,
  // since the list may show rows of several blocks.
  if (table().eof() || trimmed(table().text("blok")).substr(0, 1) != "U") {
    zprava(s, kNotEuInvoice, true);
    grid()->setFocus();
    return;
  }
  frame().links().open(screen::kCorrection, s, frame().host());
  rebuild();
  grid()->setFocus();
}

void IssuedPage::remove() { removeIssuedInvoice(*this); }

// Starts each search with blank conditions, unlike the foreign page, which keeps most of them from
// the last search. The text values are filled with spaces to a fixed length of 10 or 30
// characters.
void IssuedPage::search() {
  Session& s = session();
  SharedValues& v = s.values();
  v.set("Qvarsy", std::string(10, ' '));
  v.set("Qretez", std::string(30, ' '));
  v.set("Qciucd", std::string(10, ' '));
  v.set("Qporci", 0);
  v.set("datod", Date());
  v.set("datdo", s.today());
  v.set("Qvybvse", 1);
  v.set("Qcastka", 0);
  v.set("Qf3", std::string());
  frame().links().open(screen::kConditions, s, frame().host());
  // When the user leaves the block empty in the conditions, the block the frame remembers for page
  // 2 is cleared too, so the two do not disagree.
  if (trimmed(v.text("Qblok")).empty()) frame().rememberedBlock(2).clear();
  s.data().select("odfa");
  // The amount in another currency restricts nothing here.
  const Decimal foreign = v.number("Qcastka1");
  v.set("Qcastka1", 0);
  received::composeSearch(v, SearchKind::Issued);
  const bool narrows = received::searchNarrows(v);
  v.set("Qcastka1", foreign);
  // Remembered before filtr() can move the table. The old row is tried again when the search
  // narrows nothing and a row was current; if it cannot be reached, or the list was narrowed, the
  // first row is shown.
  const std::int64_t at = table().recno();
  const bool had = !table().eof() && !table().bof();
  frame().filtr();
  if (narrows || !had || !table().go(at)) table().goTop();
  grid()->refresh();
  grid()->setFocus();
}

// The block, centre and centre mask are copied before the book opens and written back before the
// rebuild, so the list returns to the page's own selection. The frame is hidden while the book is
// open; show() has to follow on the same path or the register would stay invisible.
void IssuedPage::invoiceBook() {
  Session& s = session();
  SharedValues& v = s.values();
  const std::string block = v.text("Qblok");
  const std::string centre = v.text("Qstre");
  const std::string pattern = v.text("Qstrefil");
  frame().hide();
  s.data().select("odfa");
  frame().links().open(screen::kIssuedBook, s, frame().host());
  frame().show();
  v.set("Qtext", std::string(30, ' '));
  v.set("Qstredi", std::string(4, ' '));
  // The book's conditions leave their own block and centre: the page puts its own back.
  v.set("Qblok", block);
  v.set("Qstre", centre);
  v.set("Qstrefil", pattern);
  rebuild();
}

void IssuedPage::journalRows() { showJournalRows("odfa"); }

void IssuedPage::openIssuing(const std::string& form) { frame().links().open(q(form), session(), frame().host()); }

// Closes the issuing work, then rebuilds. After a new document with a centre, the centre box is
// ticked and "stredi" is placed on that centre before the rebuild; a correction passes false and
// leaves the user's centre selection alone.
void IssuedPage::afterIssuing(bool newDocument) {
  Session& s = session();
  finishIssuing(s);
  const std::string centre = trimmed(s.values().text("Qstre"));
  if (newDocument && !centre.empty()) {
    centreBox()->setChecked(true);
    db::Table& stredi = data::firmTable(s, "stredi");
    const int f = stredi.field("stredisko");
    stredi.locate([&](const db::Row& r) { return text::trim(r.raw(f)) == centre; });
  }
  rebuild();
}

// The right is tested again because the preparation stores rows and the method can be called
// without its button. A refusal ends in a rebuild too, as the preparation may already have touched
// the book.
void IssuedPage::newPrintable() {
  Session& s = session();
  if (s.right() < kRightStart) return;
  grid()->refresh();
  const Preparation p = startNewInvoice(s);
  if (!p.ok) {
    zprava(s, p.message, true);
    rebuild();
    return;
  }
  openIssuing(p.form);
  afterIssuing(true);
}

// Also reached from correctDomestic(), so it relies on the current row of the book and not on
// which button was pressed. A refusal leaves the list as it is and returns the focus to it.
void IssuedPage::correctPrintable() {
  Session& s = session();
  const Preparation p = prepareCorrection(s);
  if (!p.ok) {
    zprava(s, p.message, true);
    grid()->setFocus();
    return;
  }
  openIssuing(p.form);
  afterIssuing(false);
  grid()->setFocus();
}

// Makes a new printable invoice from an existing one, either the selected row ("K") or one looked
// up on the kPreviousYear screen ("V"). Any other answer leaves without a change. Both successful
// branches meet at the end, where the issuing form is opened and the result is treated as a new
// document.
void IssuedPage::copyPrintable() {
  Session& s = session();
  if (s.right() < kRightStart) return;
  if (table().eof()) {
    zprava(s, kNothingChosen, true);
    return;
  }
  const std::string answer = DOTAZ(s, kCopyQuestion, "Kopírovat", "Vyhledat");
  if (answer == "V") {
    positionBlockRow(data::firmTable(s, "bloky"), trimmed(s.values().text("Qblok")));
    if (!frame().links().has(screen::kPreviousYear)) {
      zprava(s, received::ui::kNotReady.toStdString(), true);
      return;
    }
    // `Qnavrat` is the answer of the screen opened next: it is cleared beforehand so that an old
    // true cannot pass for a choice, and cleared again once it has been read.
    s.values().set("Qnavrat", false);
    frame().links().open(screen::kPreviousYear, s, frame().host());
    if (!s.values().logical("Qnavrat")) {
      // Nothing was brought back, so the issuing form is skipped, but the work is still finished
      // and the list rebuilt.
      finishIssuing(s);
      rebuild();
      return;
    }
    s.values().set("Qnavrat", false);
    positionLanguageRow(s);
  } else if (answer == "K") {
    const Preparation p = copySelectedInvoice(s);
    if (!p.ok) {
      zprava(s, p.message, true);
      rebuild();
      return;
    }
  } else {
    return;
  }
  openIssuing(screen::kIssuing.toStdString());
  afterIssuing(true);
}

void IssuedPage::accountBalance() { frame().links().open(screen::kBalance, session(), frame().host()); }

// Copies the journal rows for the cover sheet into the work table "denik1", which takes over the
// field definitions of "denik", and hands it to the print dialog. kCustomerDravoten gets the
// report for several invoices; the same flag goes to fillCoverSheet, so rows and report match.
void IssuedPage::printCoverSheet() {
  Session& s = session();
  if (table().eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  const bool several = customer(s) == kCustomerDravoten;
  db::Table& denik = data::firmTable(s, "denik");
  std::vector<db::FieldDef> fields;
  fields = denik.structure().defs();
  db::Table& sheet = s.data().workTable(s.firmFolder(), "denik1", fields);
  fillCoverSheet(table(), denik, sheet, several);
  s.values().set("qnazreport", several ? journal::kInvoicesCoverSheet : journal::kInvoiceCoverSheet);
  // The label joins block and number: block "A" and number 125 give "A 125". A number that does
  // not convert to an integer appears as 0.
  s.values().set(journal::kCoverSheetDocument, trimmed(table().text("blok")) + " " +
                                                    std::to_string(table().number("porci").toInt64().value_or(0)));
  // The work table is made current before the print dialog opens and stays open until the dialog
  // is done.
  s.data().select("denik1");
  {
    // The inner block destroys the dialog before "denik1" is closed, so the dialog does not
    // outlive the table that was current for it.
    tiskset dialog(s, frame().host());
    frame().host().open(dialog);
  }
  s.data().close("denik1");
  rebuild();
}

// Asks twice: the first answer decides whether the copy moves on by a month, and anything but "A"
// means it does not. The proposal is then shown as a question built from the computed copy, and
// nothing is stored unless that is answered "A" as well.
void IssuedPage::copyRecorded() {
  Session& s = session();
  if (s.right() < kRightStart) return;
  if (table().eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  const bool nextMonth = anone(s, "Kopie: po měsíci ?") == "A";
  const RecordCopy c = proposeRecordCopy(table(), nextMonth);
  if (anone(s, c.question) != "A") return;
  storeRecordCopy(s, c);
  rebuild();
}

// The clicked index is looked up in this page's own kColumns; the foreign page has a different
// list, so the two handlers are not interchangeable.
void IssuedPage::headingClicked(int column) { orderByHeading(kColumns, column); }

}  // namespace obr::invoices::issued::ui
