/*
 * Shows the VAT records of a period on seven tabs, lets the user filter, print, export and sum
 * them, and runs the loop from the period dialog to this screen and back. Tab 1 holds the lines of
 * `dphzdp`, tabs 2 to 7 one list table each, built from the layout. The chosen kind of VAT is kept
 * in klic_ and in the shared value `qdphroz`, and prepocti publishes the sums of the rows that
 * pass the filter. The tables must be open before the screen is built, since the grids are created
 * over them; finish() deletes the list grids and closes the lists.
 */
#include "vat/screens/records_screen.h"

#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/conversions.h"
#include "runtime/dialogs.h"
#include "runtime/export.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/shell_open.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "vat/records_lists.h"
#include "vat/records_screen.h"
#include "vat/records_sheet.h"
#include "vat/sales_list.h"
#include "vat/screens/period_dialog.h"
#include "vat/screens/return_chooser.h"
#include "vat/screens/return_form.h"
#include "vat/screens/summary_popup.h"
#include "vat/vat_reports.h"
#include "vat/vat_run.h"

namespace obr::vat::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

using ListColumn = RecordsColumn;

// Caption and field pairs shared by the lists: a change to kHead shows on all six list tabs, one
// to kBands on all but the last.
const std::vector<ListColumn> kHead = {{"Datum DPH", "datum"}, {"Blok", "blok"}, {"Rozlišení", "dphrozli"},
                                       {"Platba", "zpupla"},   {"Číslo", "porci"}};
const std::vector<ListColumn> kBands = {{"DPH celkem", "cenadph"},        {"Základ základní", "castka23"},
                                        {"DPH základní", "dandph23"},     {"Základ snížená", "castka5"},
                                        {"DPH snížená", "dandph5"}};

// The order of the parts is the order of the columns on screen.
std::vector<ListColumn> join(std::initializer_list<std::vector<ListColumn>> parts) {
  std::vector<ListColumn> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Every column at least as wide as its caption in the header's bold face,
// and a text column as wide as the printed lists give it (`chars`
// characters): the default width cut "Částka za plnění" and the lines of
// the return.
void fitColumns(obgrid* grid, const char* textCaption, int chars) {
  QHeaderView* header = grid->horizontalHeader();
  QFont bold = header->font();
  bold.setBold(true);
  const QFontMetrics heading(bold);
  // Header margin on both sides plus 8 pixels of slack; a style margin of 4 gives 16.
  const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
  for (int c = 0; c < grid->model()->columnCount(); ++c) {
    const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
    int width = std::max(grid->columnWidth(c), heading.horizontalAdvance(caption) + margin);
    // The text column is found by its caption, so textCaption must equal the one given to
    // addColumn. With an average character of 7 pixels, 30 characters and a margin of 16, it gets
    // at least 226 pixels. A column is never made narrower than it was.
    if (caption == QString::fromUtf8(textCaption))
      width = std::max(width, grid->fontMetrics().averageCharWidth() * chars + margin);
    grid->setColumnWidth(c, width);
  }
}

}  // namespace

RecordsScreenLayout currentRecordsLayout() {
  RecordsScreenLayout layout;
  layout.name = QStringLiteral("dph17f");
  // The order of the entries is the order of the tabs, the first being tab 2; code testing for
  // tabs 4 and 5 means the two EU lists. The two short strings before the columns are the
  // reverse-charge code and the flag field of the kinds. An empty one leaves out the matching
  // control on that tab.
  layout.tabs = {
      {"soubor", "Tuz. vstup", "Záznamní povinnost DPH - VSTUP tuzemsko", "TUZEMSKO VSTUP", "368", "tp",
       join({kHead,
             {{"Evid.číslo", "evidcislo"}, {"DIČ", "dic"}, {"Předmět", "predmet"}, {"Celkem", "celkem"}},
             kBands,
             {{"Osvobozeno", "castka"}, {"Středisko", "stredisko"}, {"Přijato", "datvy"}, {"Krátit", "kratit"}}})},
      {"soubor1", "Tuz. výstup", "Záznamní povinnost DPH - VÝSTUP tuzemsko", "TUZEMSKO VÝSTUP", "428", "tv",
       join({kHead, {{"Předmět", "predmet"}, {"Celkem", "celkem"}}, kBands,
             {{"Osvobozeno", "castka"}, {"Středisko", "stredisko"}, {"Vystaveno", "datvy"}}})},
      {"soubor4", "EU vstup", "Záznamní povinnost DPH - VSTUP EU", "EU VSTUP", "", "ep",
       join({kHead, {{"Předmět", "predmet"}, {"Celkem", "celkem"}}, kBands,
             {{"Osvobozeno", "castka"}, {"Středisko", "stredisko"}, {"Přijato", "datvy"}, {"Kratit", "kratit"}}})},
      {"soubor5", "EU výstup", "Záznamní povinnost DPH - VÝSTUP EU", "EU VÝSTUP", "", "ev",
       join({kHead, {{"Předmět", "predmet"}, {"Celkem", "celkem"}}, kBands,
             {{"Osvobozeno", "castka"}, {"Středisko", "stredisko"}, {"Vystaveno", "datvy"}}})},
      {"soubor2", "Zahr. vstup", "Záznamní povinnost DPH - VSTUP třetí země", "ZAHRANIČÍ VSTUP", "", "",
       join({kHead, {{"Předmět", "predmet"}, {"Celkem", "celkem"}, {"Osvobozeno", "castka"}, {"Clo", "dclo"}},
             kBands, {{"Středisko", "stredisko"}, {"Přijato", "datvy"}}})},
      {"soubor3", "Zahr. výstup", "Záznamní povinnost DPH - VÝSTUP třetí země", "ZAHRANIČÍ VÝSTUP", "", "",
       join({kHead,
             {{"Předmět", "predmet"}, {"Celkem", "celkem"}, {"Vyměřeno", "castka"}, {"Vystaveno", "datvy"},
              {"Středisko", "stredisko"}}})},
  };
  return layout;
}

namespace {

// Opens a workbook in the desktop's spreadsheet program.
void openInDesktop(Session& s, const std::filesystem::path& file) {
  const auto r = screens::shellOpen(file, shell::Origin::UserChoice, {});
  if (!r) zprava(s, r.error, true);
}

std::string code(const db::Table& kinds) { return std::string(text::trim(kinds.text("dphroz1"))); }

}  // namespace

dph17f::dph17f(Session& session, ScreenHost& host, VatLinks links, QWidget* parent)
    : dph17f(session, host, std::move(links), currentRecordsLayout(), parent) {}

// The base class is initialised first, so shown.name is read before shown is moved into layout_.
// The member viewer_ starts as the desktop opener and may be empty, in which case a workbook is
// written but not opened.
dph17f::dph17f(Session& session, ScreenHost& host, VatLinks links, RecordsScreenLayout shown, QWidget* parent)
    : formular(session, host, shown.name, parent),
      links_(std::move(links)),
      layout_(std::move(shown)),
      viewer_(openInDesktop) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  pages_ = new zalozky(this, "Zalozky");
  layout->addWidget(pages_);
  buildLines();
  // Pages are added in rising order after the lines page, so a page's index is its tab number less
  // one. showTab, activeTab and the handler below rely on that.
  for (int tab = 2; tab <= 7; ++tab) buildList(tab);

  auto* leave = new QHBoxLayout;
  end_ = new buttonkonec(session, this, "cmdKonec");
  back_ = new buttonnavrat(session, this, "cmdNavrat");
  leave->addStretch();
  leave->addWidget(end_);
  leave->addWidget(back_);
  layout->addLayout(leave);
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    // Page changes before the form has started are ignored; init() calls activated(1) itself for
    // the first page.
    if (started()) activated(index + 1);
  });
}

void dph17f::buildLines() {
  Tab& t = tabs_[0];
  t.alias = "dphzdp";
  t.page = pages_->addPage("Page1", QStringLiteral("Zázn.  povinnost"));
  auto* layout = new QVBoxLayout(t.page);
  t.grid = new obgrid(session().data().get("dphzdp"), t.page, "grdZdp");
  const std::pair<const char*, const char*> columns[] = {
      {"řádek", "sloup1"},          {"T   e   x   t", "textd"},         {"základ", "zakl"},
      {"DPH vstup", "danvs"},       {"DPH výstup", "danvy"},           {"Částka za plnění", "castzapl"},
      {"DPH vstup zkrácená", "danvskr"}, {"koeficient", "koefic"},     {"Odpočet DPH", "odpocd"},
      {"Základ+DPH", "danc"},       {"Rozlišení", "sloup"}};
  for (const auto& [caption, field] : columns) t.grid->addColumn(QString::fromUtf8(caption), field);
  fitColumns(t.grid, "T   e   x   t", 44);
  layout->addWidget(t.grid);
  auto* buttons = new QHBoxLayout;
  auto* tisk = new buttontisk(session(), t.page, "cmdTisk");
  tisk->setToolTip(QStringLiteral("Tisk celkové záznamní povinnosti"));
  tisk->setAction([this] { printLines(); });
  auto* vykaz = new button(t.page, "cmdVykaz", QStringLiteral("&Výkaz DPH"));
  connect(vykaz, &QPushButton::clicked, this, [this] { openReturn(); });
  auto* shv = new button(t.page, "cmdSouhrn", QStringLiteral("&Souhrnné hlášení"));
  connect(shv, &QPushButton::clicked, this, [this] {
    // A layout may bring its own sales list, which then takes precedence over the linked screen.
    if (layout_.salesList)
      layout_.salesList(session(), host());
    else
      links_.open(screen::kSalesList, session(), host());
    refreshForm();
  });
  auto* kh = new button(t.page, "cmdKontrol", QStringLiteral("Kontrolní &hlášení"));
  kh->setToolTip(QStringLiteral("Kontrolní hlášení - musí být nejprve vytvořen výkaz DPH !"));
  connect(kh, &QPushButton::clicked, this, [this] {
    // The control statement is made from the return's record, so without one the user gets a
    // message and the screen is not opened.
    if (!hasRecord()) return;
    links_.open(screen::kControlStatement, session(), host());
    refreshForm();
    back_->setFocus();
  });
  // A button whose screen is not linked is disabled and its tooltip says why. The sales list stays
  // enabled if the layout supplies its own.
  for (auto [b, name] : {std::pair<QPushButton*, const QString&>{shv, screen::kSalesList},
                         std::pair<QPushButton*, const QString&>{kh, screen::kControlStatement}})
    if (!links_.has(name) && !(b == shv && layout_.salesList)) {
      b->setEnabled(false);
      b->setToolTip(kNotReady);
    }
  for (QPushButton* b : std::initializer_list<QPushButton*>{tisk, vykaz, shv, kh}) buttons->addWidget(b);
  layout->addLayout(buttons);
}

void dph17f::buildList(int tab) {
  const RecordsTab& info = tabInfo(tab);
  // Tabs are numbered from 1 but stored from 0, hence the recurring tab - 1.
  Tab& t = tabs_[tab - 1];
  t.alias = info.alias;
  t.page = pages_->addPage(QStringLiteral("Page%1").arg(tab), QString::fromUtf8(info.caption));
  auto* layout = new QVBoxLayout(t.page);
  db::Table& l = session().data().get(info.alias);
  t.grid = new obgridw(l, t.page, "grdSeznam");
  for (const ListColumn& c : info.columns) t.grid->addColumn(QString::fromUtf8(c.caption), c.field);
  fitColumns(t.grid, "Předmět", 30);

  auto* top = new QGridLayout;
  SharedValues& v = session().values();
  const std::pair<const char*, const char*> shown[] = {
      {"Blok", "qnazblok"}, {"Středisko", "qstredi"}, {"Od datumu", "datod"}, {"Do datumu", "datdo"}};
  int col = 0;
  for (const auto& [caption, value] : shown) {
    top->addWidget(new obr::ui::text(t.page, QStringLiteral("lbl%1").arg(value), QString::fromUtf8(caption)), 0, col);
    auto* field = new saybily(t.page, QStringLiteral("txt%1").arg(value));
    field->bind(bindValue(v, value));
    top->addWidget(field, 1, col++);
  }
  // Only lists with a reverse-charge code get this choice. Option 1 shows everything, 2 leaves out
  // that code and 3 shows nothing else.
  if (*info.reverse) {
    t.options = new oboptions(t.page, "opgPdp", {"Vše", "Vše mimo PDP", "Jen PDP"});
    connect(t.options, &oboptions::chosen, this, [this, tab](int option) {
      if (option == 3)
        reverseOnly(tab);
      else
        allKinds(tab, option == 2);
    });
    top->addWidget(t.options, 0, col++, 2, 1);
  }
  if ((tab == 4 || tab == 5) && layout_.euKindFilter) {
    auto* all = new button(t.page, "cmdVse", QStringLiteral("&Vše"));
    connect(all, &QPushButton::clicked, this, [this, tab] { euAll(tab); });
    top->addWidget(all, 1, col++);
  }
  if (*info.flag) {
    top->addWidget(new obr::ui::text(t.page, "lblDruh", QStringLiteral("Druh DPH:")), 0, col);
    // The kind boxes of all tabs work over the same `dphroz2` table, so its filter and current row
    // are shared between them. That is why a box gets its tab's filter again each time it receives
    // the focus.
    t.kinds = new obcombo(data::firmTable(session(), "dphroz2"), t.page, "cboDruh");
    t.kinds->addColumn("dpopis");
    t.kinds->addColumn("dphroz1");
    // A kind's description is read whole ("Zdanitelné plnění - tuzemsko").
    t.kinds->setMinimumContentsLength(30);
    // The kind is applied when the box is left, through eventFilter, and not at the moment it is
    // picked.
    t.kinds->installEventFilter(this);
    top->addWidget(t.kinds, 1, col++);
  }
  layout->addLayout(top);
  layout->addWidget(t.grid);

  auto* buttons = new QHBoxLayout;
  auto* tisk = new buttontisk(session(), t.page, "cmdTisk");
  tisk->setAction([this, tab] { printList(tab); });
  auto* excel = new buttonexcel(session(), t.page, "cmdExcel");
  excel->setAction([this, tab] { spreadsheet(tab); });
  auto* stav = new button(t.page, "cmdStav", QStringLiteral("&Stav účtu"));
  stav->setToolTip(QStringLiteral("Stav účtu k datumu zvoleného záznamu"));
  if (links_.has(screen::kBalance)) {
    connect(stav, &QPushButton::clicked, this, [this] {
      links_.open(screen::kBalance, session(), host());
      refreshForm();
    });
  } else {
    stav->setEnabled(false);
    stav->setToolTip(kNotReady);
  }
  auto* sumar = new button(t.page, "cmdSumar", QStringLiteral("Sumář &DPH"));
  connect(sumar, &QPushButton::clicked, this, [this, tab] { summary(tab); });
  for (QPushButton* b : std::initializer_list<QPushButton*>{tisk, excel, stav, sumar}) buttons->addWidget(b);
  if (layout_.exportButton) {
    auto* exp = new buttonexport(session(), t.page, "cmdExport");
    exp->setAction([this, tab] { exportList(tab); });
    buttons->addWidget(exp);
  }
  layout->addLayout(buttons);
}

QPushButton* dph17f::tabButton(int tab, const QString& name) const {
  // Button names repeat from page to page, e.g. "cmdTisk", so the search is confined to one page.
  return tabs_[tab - 1].page->findChild<QPushButton*>(name);
}

void dph17f::showTab(int tab) { pages_->setCurrentIndex(tab - 1); }

int dph17f::activeTab() const { return pages_->currentIndex() + 1; }

db::Table& dph17f::list(int tab) const { return session().data().get(tabs_[tab - 1].alias); }

void dph17f::init() {
  SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("Záznamní daňová povinnost ") + q(v.text("qfirma")) + " " + q(v.text("qqrok")));
  // Three blanks stand for no kind chosen; they trim to an empty code, which printList then looks
  // up.
  klic_ = "   ";
  if (QWidget* w = host().base()) {
    // The host window's size is remembered before it is changed, so finish() can restore it. The
    // stored height and width are used only if both exist and are positive.
    saved_ = w->size();
    if (v.exists("qvyskaoknah") && v.exists("qsirkaoknah")) {
      const auto h = v.number("qvyskaoknah").toInt64(), wd = v.number("qsirkaoknah").toInt64();
      if (h && wd && *h > 0 && *wd > 0) w->resize(static_cast<int>(*wd), static_cast<int>(*h));
    }
  }
  if (!start()) {
    // Clearing this flag ends the loop in runVatLoop, so giving up here does not bring the period
    // dialog back.
    v.set("OpakVyber", false);
    release(QDialog::Rejected);
    return;
  }
  activated(1);
  refreshForm();
}

bool dph17f::start() {
  Session& s = session();
  db::Table& dph = openReturnsBuffered(s);
  // The answer is an index into the buttons: 0 works with the regular return, 1 restricts `dph` to
  // the period and opens the chooser, and anything else returns false, which init() takes as
  // giving up.
  const int answer = s.dialogs().ask(Question{kStartQuestion, kStartTitle, Icon::Question, {kYes, kNo, kCancel}, 0, 2});
  const std::string month = periodMonth(s.values().date("datod"));
  if (answer == 0) {
    if (findRegularReturn(dph, month)) {
      const int overwrite = s.dialogs().ask(Question{kOverwriteRecord, kStartTitle, Icon::Critical, {kYes, kNo}, 0, 1});
      // Refusing to overwrite keeps the record as it is, and the screen opens all the same. The
      // second argument is false for a record already found and true when there is none yet.
      if (overwrite == 0) prepareRegularReturn(s, false);
    } else {
      prepareRegularReturn(s, true);
    }
    return true;
  }
  if (answer == 1) {
    restrictToPeriod(dph, month);
    open_eivyddph(s, host());
    return true;
  }
  return false;
}

void dph17f::done(int result) {
  // finish() may ask the user something, so a second call can arrive while the first is still
  // running. The flag stops it from deleting the grids and closing the lists twice.
  if (ending_ || released()) return;
  ending_ = true;
  finish();
  formular::done(result);
  ending_ = false;
}

void dph17f::finish() {
  Session& s = session();
  // Looked up without opening: when the table is not open there is no filter to remove. It is
  // cleared because other code uses the same table.
  if (db::Table* kinds = s.data().find("dphroz2")) kinds->clearFilter();
  s.values().set("qdphroz", std::string(" "));
  // The pending return is offered while the lists are still open, before anything below is torn
  // down.
  offerPendingReturn(s);
  // The grids must not read the lists once they are gone.
  for (int tab = 2; tab <= 7; ++tab) {
    delete tabs_[tab - 1].grid;
    tabs_[tab - 1].grid = nullptr;
  }
  for (const RecordsListInfo& l : kRecordsLists) s.data().close(l.alias);
  if (QWidget* w = host().base(); w && saved_.isValid()) w->resize(saved_);
}

void dph17f::activated(int tab) {
  SharedValues& v = session().values();
  db::Table& kinds = data::firmTable(session(), "dphroz2");
  if (tab == 1) {
    // The lines tab has no choice of kind, so whatever filter and code a list tab left behind are
    // dropped.
    kinds.clearFilter();
    v.set("qdphroz", std::string(" "));
    return;
  }
  // This title is what printList and spreadsheet later use as their heading, so it must follow
  // every change of tab.
  v.set("qnazsest", std::string(tabInfo(tab).title));
  v.set("textdetail", std::string());
  v.set("textdetail1", std::string());
  v.set("qdphroz", std::string(" "));
  if ((tab == 4 || tab == 5) && layout_.euKindFilter)
    euAll(tab);
  else
    resetList(tab);
}

// As "Vše", but the option and the kind kept for the print stay.
void dph17f::resetList(int tab) {
  db::Table& kinds = data::firmTable(session(), "dphroz2");
  list(tab).clearFilter();
  list(tab).goTop();
  kinds.clearFilter();
  const int f = kinds.field("dphroz1");
  // Moves the kinds to the row with an empty code, the one standing for no particular kind.
  kinds.locate([f](const db::Row& r) { return text::trim(r.text(f)).empty(); });
  prepocti(tab);
}

bool dph17f::hasRecord() {
  // Some layouts work without a return record. For the others, `dph` must be open and standing on
  // a row.
  if (!layout_.needsRecord) return true;
  db::Table* dph = session().data().find("dph");
  if (dph && !dph->eof()) return true;
  zprava(session(), kNoRegularReturn, true);
  return false;
}

void dph17f::allKinds(int tab, bool reverseOut) {
  db::Table& kinds = data::firmTable(session(), "dphroz2");
  kinds.clearFilter();
  const int f = kinds.field("dphroz1");
  kinds.locate([f](const db::Row& r) { return text::trim(r.text(f)).empty(); });
  const std::string reverse = tabInfo(tab).reverse;
  session().values().set("qdphroz", reverseOut ? reverse : std::string(" "));
  // klic_ can name only one kind to show, not one to leave out, so it is blank in both cases.
  klic_ = "   ";
  db::Table& l = list(tab);
  if (reverseOut) {
    const int kind = l.field("dphrozli");
    // The lambda holds copies, because the table keeps the filter after this method has returned.
    // On tab 2 the code is "368", so a row with "368 " is hidden and all others stay.
    l.setFilter([kind, reverse](const db::Row& r) { return text::trim(r.text(kind)) != reverse; });
  } else {
    l.clearFilter();
  }
  l.goTop();
  prepocti(tab);
  tabs_[tab - 1].grid->setFocus();
}

void dph17f::reverseOnly(int tab) {
  db::Table& kinds = data::firmTable(session(), "dphroz2");
  kinds.clearFilter();
  const std::string reverse = tabInfo(tab).reverse;
  const int f = kinds.field("dphroz1");
  // Puts the kinds on the reverse-charge row, so that their current row agrees with the filter set
  // on the list below.
  kinds.locate([f, reverse](const db::Row& r) { return text::trim(r.text(f)) == reverse; });
  session().values().set("qdphroz", reverse);
  klic_ = reverse;
  db::Table& l = list(tab);
  const int kind = l.field("dphrozli");
  l.setFilter([kind, reverse](const db::Row& r) { return text::trim(r.text(kind)) == reverse; });
  l.goTop();
  prepocti(tab);
  tabs_[tab - 1].grid->setFocus();
}

void dph17f::flaggedKinds(int tab) {
  db::Table& kinds = data::firmTable(session(), "dphroz2");
  // The flag names a logical field of the kinds, e.g. "tp" for tab 2, and only kinds marked there
  // are offered. goTop follows because the filter may have hidden the current row.
  const int flag = kinds.field(tabInfo(tab).flag);
  kinds.setFilter([flag](const db::Row& r) { return r.logical(flag); });
  kinds.goTop();
  tabs_[tab - 1].kinds->refreshFromSource();
}

void dph17f::kindChosen(int tab) {
  db::Table& kinds = data::firmTable(session(), "dphroz2");
  // The choice is whatever row of `dphroz2` is current when the box is left. The code is padded to
  // three characters, e.g. "5" to "5  ", and trimmed again for the comparison, so the padding does
  // not affect the filter.
  klic_ = code(kinds);
  while (klic_.size() < 3) klic_ += ' ';
  const std::string chosen(text::trim(klic_));
  db::Table& l = list(tab);
  const int kind = l.field("dphrozli");
  l.setFilter([kind, chosen](const db::Row& r) { return text::trim(r.text(kind)) == chosen; });
  l.goTop();
  refreshForm();
  tabs_[tab - 1].grid->setFocus();
}

void dph17f::euAll(int tab) {
  // Unlike allKinds, this leaves the kinds filtered by the tab's flag instead of showing them all,
  // and does not touch klic_.
  flaggedKinds(tab);
  session().values().set("qdphroz", std::string(" "));
  list(tab).clearFilter();
  list(tab).goTop();
  prepocti(tab);
  tabs_[tab - 1].grid->setFocus();
}

void dph17f::prepocti(int tab) {
  // The sums cover only rows that pass the list's filter, so callers set the filter first. They
  // are published before the refresh so that bound fields pick up the new values. Tab 1 has no
  // list to sum.
  if (tab >= 2) sumShownRows(list(tab)).publish(session().values());
  refreshForm();
}

bool dph17f::eventFilter(QObject* watched, QEvent* e) {
  // Only tabs 2 to 5 can have a kind box. Gaining the focus narrows the offer to the tab's kinds
  // and losing it applies the chosen one. Opening the drop-down also takes the focus away, so that
  // case is excluded; otherwise the filter would be set before anything was picked.
  for (int tab = 2; tab <= 5; ++tab) {
    if (watched != tabs_[tab - 1].kinds) continue;
    if (e->type() == QEvent::FocusIn) flaggedKinds(tab);
    if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
      kindChosen(tab);
  }
  return formular::eventFilter(watched, e);
}

void dph17f::printLines() {
  Session& s = session();
  db::Table& lines = s.data().get("dphzdp");
  lines.goTop();
  // The print dialog is not given a table or a report; both reach it through the shared value and
  // the selected table, so they must be set before it opens.
  s.values().set("qnazreport", kLinesReport);
  s.data().select("dphzdp");
  {
    tiskset dialog(s, host());
    host().open(dialog);
  }
  refreshForm();
}

void dph17f::printList(int tab) {
  Session& s = session();
  // On the two domestic lists the kinds are put on the row matching klic_ before printing. A blank
  // klic_ finds the row with the empty code.
  if (tab == 2 || tab == 3) {
    db::Table& kinds = data::firmTable(s, "dphroz2");
    const std::string want(text::trim(klic_));
    const int f = kinds.field("dphroz1");
    kinds.locate([f, want](const db::Row& r) { return text::trim(r.text(f)) == want; });
  }
  s.data().select(tabs_[tab - 1].alias);
  s.values().set("qnazreport", kListReport);
  // This heading exists only for the duration of the print and is removed after the dialog closes.
  s.values().set("zpovnad", s.values().text("qnazsest"));
  {
    tiskset dialog(s, host());
    host().open(dialog);
  }
  s.values().remove("zpovnad");
  refreshForm();
}

void dph17f::spreadsheet(int tab) {
  Session& s = session();
  s.data().select(tabs_[tab - 1].alias);
  const std::string title = s.values().text("qnazsest");
  // The export folder is used only if it is set, not blank and an existing directory; otherwise
  // the file goes to the firm's folder. The file name is fixed, so each list's export takes the
  // place of the previous one in that folder.
  const std::string folder(text::trim(s.values().exists("QDIREXPORT") ? s.values().text("QDIREXPORT") : ""));
  std::error_code ec;
  const std::filesystem::path dir =
      !folder.empty() && std::filesystem::is_directory(folder, ec) ? std::filesystem::path(folder) : s.firmFolder();
  const WriteResult r = writeRecordsSheet(list(tab), SheetHeading::fromValues(s.values(), title), dir / "dphzaz.xlsx");
  refreshForm();
  if (!r) {
    zprava(s, r.error, true);
    return;
  }
  if (viewer_) viewer_(s, r.file);
}

void dph17f::summary(int tab) {
  session().values().set("qtext", std::string(tabInfo(tab).summary));
  // Summed again first, so the popup shows the rows visible now, whichever way the filter was last
  // changed.
  prepocti(tab);
  session().data().select(tabs_[tab - 1].alias);
  eisumdph popup(session(), host(), links_);
  host().open(popup);
  refreshForm();
}

void dph17f::exportList(int tab) {
  Session& s = session();
  // The export works on a copy under the alias `c0`, which has to be selected for it and closed
  // afterwards. The list is then selected again, so that the tab's own table is current.
  exportCopy(s, list(tab));
  s.data().select("c0");
  exportSelectedTable(s);
  s.data().close("c0");
  s.data().select(tabs_[tab - 1].alias);
  refreshForm();
}

void dph17f::openReturn() {
  if (!hasRecord()) return;
  dph16pri form(session(), host());
  host().open(form);
  refreshForm();
}

int open_dph17f(Session& s, ScreenHost& host, const VatLinks& links) {
  dph17f screen(s, host, links);
  return host.open(screen);
}

bool earlierGeneration(const SharedValues& v) {
  // Without `verze` the data counts as current. "16" gives true, "17" gives false.
  return v.exists("verze") && numericValue(v.text("verze")) < Decimal(17);
}

void runVatLoop(Session& s, ScreenHost& host, const VatLinks& links) {
  SharedValues& v = s.values();
  // Set once before the loop, so that choices the dialog keeps, such as `qdrblok`, survive from
  // one pass to the next.
  v.set("qdrblok", 1);
  v.set("qdphroz", std::string("   "));
  v.set("qobdob", 1);
  v.set("qplatce", 1);
  v.set("qblok", std::string(" "));
  // A filter left on either book by another screen would hide documents from the computation.
  for (const char* book : {"dofa", "odfa"}) data::firmTable(s, book).clearFilter();
  do {
    // Both flags are cleared in each pass, as a value left from the previous one would otherwise
    // decide how this one ends.
    v.set("OpakVyber", false);
    v.set("VyberNav", false);
    open_eipddph17(s, host);
    // Going back from the period dialog ends the loop at once. The flag is reset so that it does
    // not reach the caller.
    if (v.logical("VyberNav")) {
      v.set("VyberNav", false);
      break;
    }
    // The alias must be free before the table is created and opened under it again; each pass
    // starts from a newly created one.
    s.data().close("dphzdp");
    {
      db::KeepSelection keep(s.data());
      const data::TableSpec* layout = data::Catalogue::instance().find("DPHZDP11");
      data::createTable(*layout, s.firmFolder(), &s.clock());
      s.data().open(data::tableFile(*layout, s.firmFolder()), "dphzdp", db::OpenMode{.buffered = false});
    }
    // Both older screens must be linked; if either is missing, even older data goes through the
    // current computation and screen.
    if (earlierGeneration(v) && links.has(screen::kComputation2016) && links.has(screen::kRecords2016)) {
      // Given up (a table another user holds, its retry declined): the loop ends here.
      if (links.open(screen::kComputation2016, s, host) != QDialog::Accepted) {
        s.data().close("dphzdp");
        break;
      }
      links.open(screen::kRecords2016, s, host);
    } else {
      // The computation must run before the screen is built, because the grids are created over
      // the tables it works with.
      dph17p(s);
      open_dph17f(s, host, links);
    }
    // Closed only after the screen is gone, since its lines grid reads this table. Another pass
    // follows if `OpakVyber` is still set.
    s.data().close("dphzdp");
  } while (v.logical("OpakVyber"));
}

}  // namespace obr::vat::ui
