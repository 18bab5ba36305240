/*
 * Shows and edits a computed EC sales list, prints it in blocks of twenty rows and writes its
 * filing. openSalesList computes the list first and opens the form just when there is one, then
 * closes the rows and opens the returns buffered again on the same record. The form works on three
 * tables: the return in `dph`, the list's header in `u2sh2dph` and its rows in `u2sh3dph`. The
 * constructor binds the fields, while init and the page changes fill in what is derived: period,
 * caption and total. The actions first take over what is still being typed, and printing and
 * filing select the header table again when they end.
 */
#include "vat/screens/sales_list_form.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "vat/records_screen.h"
#include "vat/sales_list.h"
#include "vat/screens/filing_dialogs.h"
#include "vat/statement_reports.h"

namespace obr::vat::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Both tables are asked for by alias at each use, so no member holds a reference to them.
db::Table& header(Session& s) { return data::firmTable(s, "u2sh2dph"); }
db::Table& rows(Session& s) { return data::firmTable(s, "u2sh3dph"); }

}  // namespace

// The return must already be open as `dph` when the form is constructed, because the pages bind to
// it at once.
eish2dph::eish2dph(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "eish2dph", parent) {
  // Nothing is pending: every edit has been stored as it was made.
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  pages_ = new zalozky(this, "Zalozky");
  layout->addWidget(pages_);
  // The order of the pages matters: the handler of currentChanged below knows the filer as index 0
  // and the rows as index 1.
  buildFiler(pages_->addPage("Page1", QStringLiteral("Souhrnné hlášení- ODDÍL A")));
  buildRows(pages_->addPage("Page2", QStringLiteral(" Souhrnné hlášení - ODDÍL B")));
  buildDeclaration(pages_->addPage("Page3", QStringLiteral("Souhrnné hlášení - ODDÍL C")));

  const bool mayStore = session.right() >= 2;
  auto* buttons = new QHBoxLayout;
  auto* navrat = new button(this, "cmdNavrat", QStringLiteral("&Návrat"));
  navrat->setProperty(kCancelProperty, true);
  // This button stays enabled below the data-entry right because it is also the way out; back()
  // itself checks the right before saving.
  connect(navrat, &QPushButton::clicked, this, [this] { back(); });
  auto* sablona = new button(this, "cmdSablona", QStringLiteral("&Zápis do šablony"));
  sablona->setToolTip(QStringLiteral("tato hlavička se uloží a vždy se bude zobrazovat"));
  sablona->setEnabled(mayStore);
  connect(sablona, &QPushButton::clicked, this, [this] { toTemplate(); });
  auto* tisk = new button(this, "cmdKontrolniTisk", QStringLiteral("Kontrolní tisk"));
  tisk->setToolTip(QStringLiteral("pokud počet DIČ přesáhne 40"));
  connect(tisk, &QPushButton::clicked, this, [this] { controlPrint(); });
  auto* odeslat = new button(this, "cmdOdeslat", QStringLiteral("Odeslání hlášení"));
  odeslat->setToolTip(QStringLiteral("Odeslání hlášení pomocí xml souboru"));
  connect(odeslat, &QPushButton::clicked, this, [this] { file(); });
  for (QPushButton* b : std::initializer_list<QPushButton*>{navrat, sablona, tisk, odeslat}) buttons->addWidget(b);
  // The single pages are printed by "Kontrolní tisk" only.
  for (const char* page : {"1", "2", "1A", "2A"}) {
    // The names follow the page, for example cmdTisk1A for page "1A", and buttonNamed finds the
    // buttons although they are hidden.
    auto* b = new button(this, QStringLiteral("cmdTisk%1").arg(page), QStringLiteral("Tisk str. %1").arg(page));
    b->setVisible(false);
    b->setEnabled(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  // Connected after the pages are built: a tab widget reports a page change when its first tab is
  // added, and at that moment period_ and grid_ are still null.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 0) showPeriod();
    if (index == 1) showRows();
    refreshForm();
  });
}

// Makes one entry field, binds it, enters it in fields_ and moves `row` on by one. fields_ is
// keyed by the field name alone, whatever the table, so a name may be used once on the whole form;
// that holds now because the signatory's fields are jmeno1 and prijmeni1, not jmeno and prijmeni.
// A null caption leaves the first column empty, as for the lines that continue the company's name.
obr::ui::get* eish2dph::bound(QWidget* page, QGridLayout* grid, int& row, const char* caption, db::Table& table,
                              const char* field) {
  auto* g = new get(page, QStringLiteral("txt_%1").arg(field));
  g->bind(bindField(table, field));
  g->setReadOnly(session().right() < 2);
  // This entry is what field() looks up; a second field of the same name would replace the first
  // here, though both would stay on the page.
  fields_[field] = g;
  if (caption) grid->addWidget(new obr::ui::text(page, QStringLiteral("lbl_%1").arg(field), QString::fromUtf8(caption)), row, 0);
  grid->addWidget(g, row++, 1);
  return g;
}

QWidget* eish2dph::buildFiler(QWidget* page) {
  Session& s = session();
  db::Table& dph = s.data().get("dph");
  auto* v = new QVBoxLayout(page);
  for (auto [name, caption] : {std::pair{"lblNadpis", "SOUHRNNÉ HLÁŠENÍ"}, std::pair{"lblDph", "k dani z přidané hodnoty"},
                               std::pair{"lblOddil", "A. ODDÍL"}})
    v->addWidget(new textbold(page, name, QString::fromUtf8(caption)));
  // The law's number with its year in full: 235/2004 Sb.
  v->addWidget(new obr::ui::text(page, "lblZakon",
                                 QStringLiteral("podle § 102 zákona č. 235/2004 Sb., o dani z přidané hodnoty")));
  v->addWidget(new obr::ui::text(page, "lblPokyny",
                                 QStringLiteral("Než začnete vyplňovat tiskopis, přečtěte si, prosím pokyny.")));
  v->addWidget(new obr::ui::text(page, "lblStrany", QStringLiteral("Pořadové číslo strany / Celkový počet stran")));
  auto* grid = new QGridLayout;
  int row = 0;
  bound(page, grid, row, "Finančnímu úřadu v, ve, pro", dph, "finurad");
  bound(page, grid, row, "Daňové identifikační číslo", dph, "dic");
  // A group heading uses up a grid row of its own, hence the row++ here as well as in bound().
  grid->addWidget(new textbold(page, "lblPravnicka", QStringLiteral("Právnická osoba:")), row++, 0);
  bound(page, grid, row, "Obchodní jméno", dph, "obchjmeno");
  bound(page, grid, row, nullptr, dph, "obchjmeno1");
  bound(page, grid, row, nullptr, dph, "dodatek");
  grid->addWidget(new textbold(page, "lblFyzicka", QStringLiteral("Fyzická osoba:")), row++, 0);
  bound(page, grid, row, "Jméno", dph, "jmeno");
  bound(page, grid, row, "Příjmení", dph, "prijmeni");
  bound(page, grid, row, "Titul", dph, "titul");
  grid->addWidget(new textbold(page, "lblSidlo",
                               QStringLiteral("Trvalé bydliště fyzické osoby nebo sídlo právnické osoby:")),
                  row++, 0, 1, 2);
  bound(page, grid, row, "Obec", dph, "obec");
  bound(page, grid, row, "d) ulice a č. orientační ( nebo část obce a č. popisné )", dph, "ulice");
  bound(page, grid, row, "PSČ", dph, "psc");
  bound(page, grid, row, "Stát", dph, "jstat");
  // The caption is unfinished on purpose: init() sets it again with "měsíc" or "čtvrtletí" at the
  // end.
  periodCaption_ = new obr::ui::text(page, "lblObdobi", QStringLiteral("Za kalendářní "));
  // Not bound to a table: showPeriod() fills it, and toTemplate() reads the text back from it.
  period_ = new get(page, "txtObdobi");
  period_->setReadOnly(session().right() < 2);
  grid->addWidget(periodCaption_, row, 0);
  grid->addWidget(period_, row++, 1);
  bound(page, grid, row, "rok", dph, "rok");
  grid->addWidget(new obr::ui::text(page, "lblUlozit", QStringLiteral("Uložit pod názvem")), row, 0);
  saveName_ = new get(page, "txtUlozit");
  saveName_->setMaxLength(10);
  saveName_->setReadOnly(session().right() < 2);
  grid->addWidget(saveName_, row++, 1);
  v->addLayout(grid);
  return page;
}

// The grid works directly on the rows table, which openSalesList therefore closes after the form
// is gone.
void eish2dph::buildRows(QWidget* page) {
  auto* v = new QVBoxLayout(page);
  v->addWidget(new textbold(page, "lblOddilB", QStringLiteral("B. ODDÍL")));
  auto* h = new QHBoxLayout;
  grid_ = new obgridw(rows(session()), page, "grdRadky");
  const std::pair<const char*, const char*> columns[] = {
      {"Č.řadku", "cisrad"},    {"Kód země", "kodzeme"},         {"DIČ pořizovatele zboží", "dic"},
      {"Kód plnění", "kodpln"}, {"Počet plnění", "pocpln"}, {"Celková hodnota plnění v Kč", "celkhod"}};
  for (const auto& [caption, field] : columns) grid_->addColumn(QString::fromUtf8(caption), field);
  // Below the data-entry right editing is shut off twice, in the model and in the view, so that
  // neither a cell nor a key or click starts an edit.
  if (session().right() < 2) {
    grid_->tableModel().setAllEditable(false);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  h->addWidget(grid_);
  // The total has no field behind it; showRows() computes it and writes it here.
  total_ = new saybily(page, "txtCelkem");
  h->addWidget(total_);
  v->addLayout(h);
}

// The page mixes two tables: the signatory's name and position belong to the return in `dph`,
// while the date, the preparer and the telephone belong to the list's own header. An edit of the
// former therefore changes the return as well.
void eish2dph::buildDeclaration(QWidget* page) {
  Session& s = session();
  auto* v = new QVBoxLayout(page);
  v->addWidget(new textbold(page, "lblOddilC", QStringLiteral("C. ODDÍL ")));
  v->addWidget(new textbold(
      page, "lblProhlasuji",
      QStringLiteral("PROHLAŠUJI, ŽE VŠECHNY MNOU UVEDENE ÚDAJE V TOMTO SOUHRNNÉM HLÁŠENÍ  JSOU PRAVDIVÉ A ÚPLNÉ")));
  v->addWidget(new obr::ui::text(page, "lblOsoba", QStringLiteral("Osoba oprávněná k podpisu za daňový subjekt:")));
  auto* grid = new QGridLayout;
  int row = 0;
  db::Table& dph = s.data().get("dph");
  bound(page, grid, row, "Jméno", dph, "jmeno1");
  bound(page, grid, row, "Příjmení", dph, "prijmeni1");
  bound(page, grid, row, "U právnické osoby: postavení vzhledem k právnické osobě", dph, "postaveni");
  bound(page, grid, row, "Datum", header(s), "datum");
  bound(page, grid, row, "Hlášení sestavil", header(s), "sestavil");
  bound(page, grid, row, "Telefon", header(s), "telefon");
  v->addLayout(grid);
  v->addWidget(new obr::ui::text(page, "lblRazitko", QStringLiteral("Otisk razítka")));
  v->addWidget(new obr::ui::text(page, "lblPodpis", QStringLiteral("Podpis")));
}

// Gives null for a name that bound() has not entered, so the caller has to check.
obr::ui::get* eish2dph::field(const std::string& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

QPushButton* eish2dph::buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

// Fills in what the constructor could not: the title, the name of the list, the period's caption
// and number. sameMonth_ has to be set here, before controlPrint() can use it.
void eish2dph::init() {
  SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("Souhrnné hlášení dani z přidané hodnoty ") + q(v.text("qfirma")) + " " +
                 q(v.text("qqrok")));
  // Trimmed, so that padding of the stored field does not become part of the name that back()
  // passes on for saving.
  saveName_->setText(q(std::string(text::trim(header(session()).text("ucel")))));
  // Compares the month numbers of the two ends: 1 January to 31 January gives 1 and 1, a month; 1
  // January to 31 March gives 1 and 3, a quarter.
  sameMonth_ = v.date("datod").month() == v.date("datdo").month();
  periodCaption_->setText(QStringLiteral("Za kalendářní ") + (sameMonth_ ? QStringLiteral("měsíc") : QStringLiteral("čtvrtletí")));
  session().data().select("u2sh2dph");
  showPeriod();
  refreshForm();
}

// Runs at opening and again whenever the first page comes up, and derives the number from datod
// and datdo each time. A null header tells showSalesPeriod that there is no record to write to.
void eish2dph::showPeriod() {
  const SharedValues& v = session().values();
  // Below the data-entry right the header is left as it is stored.
  db::Table* h = session().right() >= 2 ? &header(session()) : nullptr;
  const SalesPeriod p = showSalesPeriod(v.date("datod"), v.date("datdo"), h);
  period_->setText(q(p.number));
}

// Adds up celkhod over the whole table anew instead of keeping a running total, so cells
// overwritten in the grid are counted at the next call.
void eish2dph::showRows() {
  Decimal sum;
  db::Table& r = rows(session());
  // The scan moves the table's position, so the row the user stood on is remembered and restored;
  // if it cannot be reached, the table goes to its first row.
  const std::int64_t at = r.recno();
  r.scan([&](db::Table& t) { sum += t.number("celkhod"); });
  if (!r.go(at)) r.goTop();
  total_->setText(q(sum.format(2, true)));
  grid_->refresh();
}

// A button pressed by its shortcut leaves the focus in the field, whose text has then not been
// reported. Each action calls this first, before it reads a field or a table; an unmodified field
// is left alone.
void eish2dph::commitTyped() {
  if (auto* g = qobject_cast<get*>(focusWidget()); g && g->isModified()) emit g->editingFinished();
}

// The typed name is taken over before it is read. Below the data-entry right the form just closes.
void eish2dph::back() {
  commitTyped();
  if (session().right() >= 2) saveSalesListAs(session(), saveName_->text().toStdString());
  release(QDialog::Accepted);
}

// Has no check of the right of its own, because the button that calls it is disabled below the
// data-entry right. It closes the form, as "Návrat" does.
void eish2dph::toTemplate() {
  commitTyped();
  saveSalesTemplate(session(), period_->text().toStdString());
  release(QDialog::Accepted);
}

// Prints one report for the current header record through the print dialog. The dialog can move
// the header table and change the selection, so both are put back afterwards; controlPrint()
// relies on this, since it reads the header again between pages.
void eish2dph::printPage(const std::string& report) {
  Session& s = session();
  db::Table& h = header(s);
  // The field positions are looked up once here, and the condition below uses them for every
  // record it tests.
  const int obdobi = h.field("obdobi"), ucel = h.field("ucel");
  const std::string month(text::trim(h.text("obdobi"))), name(text::trim(h.text("ucel")));
  const std::int64_t at = h.recno();
  s.values().set("qnazreport", report);
  s.data().select("u2sh2dph");
  {
    // The dialog lives in a block of its own, so it is gone before the header's position is
    // restored.
    tiskset dialog(s, host());
    // The list's own header, not every header of the table.
    dialog.setCondition([=](const db::Row& r) {
      // Period and name together identify the list; both sides are trimmed, so padding cannot make
      // equal values differ.
      return text::trim(r.text(obdobi)) == month && text::trim(r.text(ucel)) == name;
    });
    host().open(dialog);
  }
  if (!h.go(at)) h.goTop();
  s.data().select("u2sh2dph");
}

// Fills the shared values that the reports read, then prints, page by page. For fillSalesSlots the
// first number is the first slot on the form and the second the first row of the list: (1, 41)
// puts row 41 into slot 1, and (21, 61) puts row 61 into slot 21. Page 1 shows the slots from 1,
// page 2 those from 21. Each page needs its own Qcelkem and pobod set just before it is printed.
void eish2dph::controlPrint() {
  commitTyped();
  Session& s = session();
  SharedValues& v = s.values();
  db::Table& h = header(s);
  db::Table& r = rows(s);
  // Page 1 takes the month or the quarter from its own field, page 2 takes obdobi; kept in a
  // variable because the second round needs it again.
  const std::string pobod = sameMonth_ ? h.text("mesic") : h.text("ctvtleti");
  v.set("pucel", h.text("ucel"));
  v.set("Qcelkem", fillSalesSlots(s, r, 1));
  v.set("pobod", pobod);
  printPage(kSalesListPage1);
  // Page 2 is printed even for a list of 20 rows or fewer, and its total is then 0.
  v.set("Qcelkem", hasSalesRow(r, 21) ? fillSalesSlots(s, r, 21, 21) : Decimal(0));
  v.set("pobod", h.text("obdobi"));
  printPage(kSalesListPage2);
  // A list of more than 40 rows: its rows 41 to 60 and 61 to 80 on the
  // same two pages again.
  if (hasSalesRow(r, 41)) {
    v.set("Qcelkem", fillSalesSlots(s, r, 1, 41));
    v.set("pobod", pobod);
    printPage(kSalesListPage1);
    v.set("Qcelkem", fillSalesSlots(s, r, 21, 61));
    v.set("pobod", h.text("obdobi"));
    printPage(kSalesListPage2);
  }
  refreshForm();
}

// Unlike "Návrat" this leaves the form open; the header table is selected again whatever the
// filing left selected.
void eish2dph::file() {
  commitTyped();
  writeSalesListFiling(session());
  session().data().select("u2sh2dph");
  refreshForm();
}

int open_eish2dph(Session& s, ScreenHost& host) { return openSalesList(s, host, {}); }

// Returns the form's result, or Rejected when no list was computed. The tables are put back in
// either case, because the steps after the form do not depend on the outcome.
int openSalesList(Session& s, ScreenHost& host, const SalesListOptions& options) {
  const SalesListOutcome outcome = computeSalesList(s, host.errorAction, options);
  int result = QDialog::Rejected;
  // The form is destroyed at the end of this block, before the rows table that its grid shows is
  // closed.
  if (outcome == SalesListOutcome::Computed) {
    eish2dph form(s, host);
    result = host.open(form);
  }
  // Another user may compute a list now; the forms that follow keep their
  // edits pending in the return record again until they store them.
  s.data().close("u2sh3dph");
  db::Table& dph = s.data().get("dph");
  // The position is carried over to the newly opened table as a record number; 0 stands for "past
  // the end".
  const std::int64_t at = dph.eof() ? 0 : dph.recno();
  db::Table& buffered = openReturnsBuffered(s);
  if (at == 0 || !buffered.go(at)) {
    // With no record to return to, the table is left past its last record, as it was before, and
    // not on some other return.
    buffered.goBottom();
    buffered.skip(1);
  }
  return result;
}

}  // namespace obr::vat::ui
