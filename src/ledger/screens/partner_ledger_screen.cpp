/*
 * Shows the partner ledger of customers or suppliers over the shared table `soubor`, with totals
 * and ageing taken from the session's shared values. `soubor` has to be open before a screen is
 * built, and the screen closes it when it is destroyed. The constructor builds the grid, labels
 * and buttons and registers the labels by name; init then fills those labels. Actions pass their
 * choices to the screens they open through shared values such as `Qodb` and `qprivy` and through
 * the selected table, so both are set before each opening. Reassignment takes the firm from the
 * current line of `soubor` and the new partner from `Qodb`.
 */
#include "ledger/screens/partner_ledger_screen.h"

#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "data/editions.h"
#include "data/open.h"
#include "ledger/book_view.h"
#include "ledger/partner_detail_writes.h"
#include "ledger/partner_ledger_sheet.h"
#include "ledger/screens/book_conditions_form.h"
#include "ledger/screens/partner_detail_screen.h"
#include "outputs/partner_numbers.h"
#include "partners/screens/partner_list.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::ledger::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// Tooltip of buttons left disabled because the screen they would open is not among the links.
const QString kComing = QStringLiteral("Připravuje se");

// Trimmed, so a padded "E " still counts as English; a missing `qmutace` gives the Czech captions.
bool english(const SharedValues& v) { return v.exists("qmutace") && text::trim(v.text("qmutace")) == "E"; }
QString q(const std::string& s) { return QString::fromStdString(s); }
QString amount(const Decimal& d) { return q(d.format(2)); }
// A missing value, or one that has no 64-bit integer form, counts as 0.
int whole(const SharedValues& v, const char* name) {
  return v.exists(name) ? static_cast<int>(v.number(name).toInt64().value_or(0)) : 0;
}
std::string sharedText(const SharedValues& v, const char* name) { return v.exists(name) ? v.text(name) : std::string(); }
long long partnerOf(const SharedValues& v) { return v.exists("Qodb") ? v.number("Qodb").toInt64().value_or(0) : 0; }
// Checked before reading the current row, because a table standing past either end has no line to
// read.
bool onLine(const db::Table& t) { return !t.eof() && !t.bof(); }

// The address book in number order on `partner`; its trimmed name, empty
// when the book has no such partner.
std::string positionPartner(Session& s, long long partner) {
  // The tag only sets the order; the row itself is found by comparing the number, so a book
  // without that tag is searched too. The book's order and position stay changed for the caller.
  db::Table& adresys = outputs::addressBook(s);
  if (adresys.hasTag("dodavatel")) adresys.setOrder("dodavatel");
  const int f = adresys.field("dodavatel");
  if (!adresys.locate([&](const db::Row& r) { return r.number(f) == Decimal(partner); })) return {};
  return std::string(text::trim(adresys.text("firma")));
}

}  // namespace

// The side decides the object name, the captions and which controls exist, unless `name` overrides
// the object name. A `columnSet` passed in is kept as a pointer, not copied, so it must outlive
// the screen.
PartnerLedgerScreen::PartnerLedgerScreen(Session& session, ScreenHost& host, LedgerSide side, ScreenLinks links,
                                         QWidget* parent, const char* name, const std::vector<LedgerColumn>* columnSet)
    : formular(session, host, name ? name : (side == LedgerSide::Customers ? "eivydhv" : "eivydhp"), parent),
      side_(side),
      links_(std::move(links)),
      columns_(columnSet ? columnSet : &ledgerColumns()),
      viewer_(openInDesktop) {
  SharedValues& v = session.values();
  const bool en = english(v);
  const bool customers = side == LedgerSide::Customers;
  // A text without an English form stays Czech in the English screen too, as with "Detail-ve
  // splatn.".
  auto tr = [en](const char* cz, const char* english) { return QString::fromUtf8(en && english ? english : cz); };
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);

  // The header: the as-of date, the centre, the blocks.
  auto* header = new QHBoxLayout;
  // Registers the caption under its base name plus "Popis", so "lblQciucd" gives `lblQciucdPopis`
  // and leaves the plain name free for the value label beside it.
  auto caption = [this](QWidget* parent, const char* name, const QString& text) {
    auto* label = new obr::ui::text(parent, QString::fromLatin1(name) + "Popis", text);
    captions_[label->objectName()] = label;
    return label;
  };
  header->addWidget(caption(this, "lblDatdo", tr("K datumu :", "Till the date")));
  header->addWidget(shown(this, "lblDatdo"));
  if (customers) {
    header->addWidget(caption(this, "lblQstredi", QStringLiteral("Středisko :")));
    header->addWidget(shown(this, "lblQstredi"));
  }
  header->addWidget(caption(this, "lblQciucd", tr("Blok :", "Book")));
  header->addWidget(shown(this, "lblQciucd"));
  header->addStretch();
  layout->addLayout(header);

  // The grid.
  db::Table& soubor = session.data().get("soubor");
  grid_ = new obgrid(soubor, this, "grdSaldo");
  grid_->setRecordMark(true);
  const db::Structure& st = soubor.structure();
  const auto& columns = *columns_;
  // Each entry adds exactly one grid column, even when its field is absent, because headingClicked
  // uses the clicked column number as an index into the same list.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const LedgerColumn& c = columns[i];
    const QString heading = tr(c.heading, c.english);
    const int index = static_cast<int>(i);
    int col;
    // A real field of the table comes first. An entry with both a field and an amount function
    // falls back to the function when the table lacks the field.
    if (c.field && st.has(c.field)) {
      col = grid_->addColumn(heading, c.field);
    } else if (c.amount) {
      col = grid_->addColumn(heading, [fn = c.amount](const db::Row& r) { return db::Value(fn(ledgerLineOf(r))); });
      grid_->tableModel().setPlaces(col, c.places);
    } else if (c.field) {
      // A field this cumulation leaves out of the table shows empty.
      col = grid_->addColumn(heading, [](const db::Row&) { return db::Value(std::string()); });
    } else {
      // The amount is picked by the entry's position in the list, so inserting or moving an entry
      // changes what this column shows, and also which column gets three decimal places (index 14,
      // the fifteenth).
      col = grid_->addColumn(heading, [index](const db::Row& r) { return db::Value(ledgerColumnAmount(index, ledgerLineOf(r))); });
      grid_->tableModel().setPlaces(col, index == 14 ? 3 : 2);
    }
    if (c.tooltip) grid_->model()->setHeaderData(col, Qt::Horizontal, QString::fromUtf8(c.tooltip), Qt::ToolTipRole);
  }
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &PartnerLedgerScreen::headingClicked);
  connect(grid_, &QTableView::clicked, this, &PartnerLedgerScreen::cellClicked);
  layout->addWidget(grid_, 1);

  // The totals and the ageing, as the computation left them.
  auto* panels = new QHBoxLayout;
  auto* totals = new QGroupBox(this);
  totals->setObjectName("grpCelkem");
  auto* tl = new QGridLayout(totals);
  // The increment stands in the last addWidget of each pass, so a caption and its value share one
  // row before the next begins.
  int row = 0;
  for (const auto& [name, cz, english] :
       {std::tuple{"lblCdluzi", customers ? "Celkem vystaveno" : "Celkem přijato",
                   customers ? "Total issued" : "Total received"},
        std::tuple{"lblCnzapl", "Zaplaceno", "Paid"}, std::tuple{"lblCnezapl", "Nezaplaceno", "Not paid"},
        std::tuple{"lblCnjizuhr", "Částečně uhrazeno", "Partly paid"},
        std::tuple{"lblCkednesku", "Ve splatnosti", "Before due date"},
        std::tuple{"lblCposplat", "Po splatnosti", "After due date"}}) {
    tl->addWidget(caption(totals, name, tr(cz, english)), row, 0);
    tl->addWidget(shown(totals, name), row++, 1);
  }
  panels->addWidget(totals);
  auto* ageing = new QGroupBox(tr("Po splatnosti", "After due date"), this);
  ageing->setObjectName("grpPosplat");
  auto* al = new QGridLayout(ageing);
  al->addWidget(caption(ageing, "lblZtoho", tr("Z toho:", "From that")), 0, 1);
  al->addWidget(caption(ageing, "lblCelkem", tr("Celkem", "Total")), 0, 2);
  // Row 0 already holds the two headings, so the ageing lines start at 1.
  row = 1;
  // The key ties a line's labels together: "60" gives `lblDny60`, `lblKe60` and `lblCelk60`. Init
  // builds the same names from its own key list, so both lists have to change together.
  for (const auto& [key, cz, english] :
       {std::tuple{"31", " 1 - 30  dnů", "1 - 30 days"}, std::tuple{"60", "31 - 60  dnů", "31 - 60 days"},
        std::tuple{"90", "61 - 90  dnů", "61 - 90 days"},
        std::tuple{"361", customers ? " 91-365  dnů" : "91-365  dnů", "91 - 365 days"},
        std::tuple{"365", "Nad 365  dnů", "After 365 days"}}) {
    al->addWidget(caption(ageing, (std::string("lblDny") + key).c_str(), tr(cz, english)), row, 0);
    al->addWidget(shown(ageing, q(std::string("lblKe") + key)), row, 1);
    al->addWidget(shown(ageing, q(std::string("lblCelk") + key)), row++, 2);
  }
  panels->addWidget(ageing);
  panels->addStretch();
  layout->addLayout(panels);

  // The buttons.
  buttonRow_ = new QHBoxLayout;
  QHBoxLayout* buttonRow = buttonRow_;
  // Both links are needed, since detail() opens the first to gather the documents and the second
  // to show them.
  const bool detailReady = links_.has(kPartnerInvoices) && links_.has(kPartnerDetail);
  struct Detail {
    const char* name;
    const char* caption;
    const char* english;
    const char* tip;
    DetailView view;
  };
  std::vector<Detail> details = {
      {"cmdDetailVse", "Detail-všechny", "Detail all", "Všechny faktury k této firmě", DetailView::All},
      {"cmdDetailZapl", "Detail-zaplacené", "Detail payd", "Všechny zaplacené faktury k této firmě", DetailView::Paid},
      {"cmdDetailNezapl", "Detail-nezaplacené", "Detail not payd", "Všechny faktury nezaplacené k této firmě",
       DetailView::Unpaid},
      {"cmdDetailPospl", "Detail-po splatnosti", "After due date", "Všechny faktury po splatnosti k této firmě",
       DetailView::Overdue}};
  if (customers) details.push_back({"cmdDetailVespl", "Detail-ve splatn.", nullptr, nullptr, DetailView::NotDue});
  for (const Detail& d : details) {
    auto* b = new tlacitko(this, QString::fromLatin1(d.name), tr(d.caption, d.english));
    if (!detailReady) {
      b->setEnabled(false);
      b->setToolTip(kComing);
    } else if (d.tip) {
      b->setToolTip(QString::fromUtf8(d.tip));
    }
    // Copied for the lambda, because `details` is gone by the time a button is pressed.
    const DetailView view = d.view;
    addButton(b, [this, view] { detail(view); });
  }
  const int qmain = data::customerNumber(session);
  auto* adresar = new tlacitko(this, "cmdAdresar", customers ? QStringLiteral("Adresář") : QStringLiteral("&Adresář"));
  // Visibility and the right are separate conditions here; addressBook() tests both again, so a
  // direct call is held to the same rules.
  adresar->setVisible(ledgerAddressBookShown(v, whole(v, "qdrsuma"), qmain));
  // The reassignment rewrites the shared books: task right 3 only.
  adresar->setEnabled(session.right() >= 3);
  addButton(adresar, [this] { addressBook(); });
  auto* tisk = new buttontisk(session, this, "cmdTisk");
  tisk->setToolTip(QStringLiteral("Tisk této tabulky"));
  addButton(tisk, [this] { print(); });
  auto* excel = new buttonexcel(session, this, "cmdExcel");
  if (ledgerSheet(side_, qmain) == LedgerSheet::TelvacVariant && !links_.has(kTelvacLedgerSheet)) {
    excel->setEnabled(false);
    excel->setToolTip(kComing);
  }
  addButton(excel, [this] { sheet(); });
  auto* exportB = new buttonexport(session, this, "cmdExport");
  // Exporting runs the button's own default action, but from here, so that `soubor` is selected
  // first and the wrapper of addButton refreshes the screen afterwards.
  addButton(exportB, [this, exportB] {
    this->session().data().select("soubor");
    exportB->defaultAction();
  });
  // Return and exit skip addButton: they keep their own action and no refresh follows, but they
  // still join `buttons_` for the layout and buttonNamed.
  auto* navrat = new buttonnavrat(session, this, "cmdNavrat");
  buttons_.push_back(navrat);
  auto* konec = new buttonkonec(session, this, "cmdKonec");
  buttons_.push_back(konec);
  for (QPushButton* b : buttons_) buttonRow->addWidget(b);
  layout->addLayout(buttonRow);
}

PartnerLedgerScreen::~PartnerLedgerScreen() {
  // The table may already have been closed elsewhere, so it is closed only if still open.
  if (session().data().isOpen("soubor")) session().data().close("soubor");
}

void PartnerLedgerScreen::addButton(QPushButton* b, std::function<void()> action) {
  // An action can release the screen, and then the grid must not be refreshed any more; otherwise
  // the refresh brings back the selected table and the focus.
  auto run = [this, action = std::move(action)] {
    action();
    if (!released()) refreshShown();
  };
  // Standard buttons take the action through setAction, which lets it stand in for their own;
  // plain buttons get it from the clicked signal.
  if (auto* standard = qobject_cast<StandardButton*>(b))
    standard->setAction(run);
  else
    connect(b, &QPushButton::clicked, this, run);
  buttons_.push_back(b);
}

// The object name is the key under which init later finds the label, so a renamed label would
// silently stay empty there.
QLabel* PartnerLedgerScreen::shown(QWidget* parent, const QString& name) {
  auto* label = new textmodry(parent, name);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  values_[label->objectName()] = label;
  return label;
}

QPushButton* PartnerLedgerScreen::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

QLabel* PartnerLedgerScreen::valueLabel(const QString& name) const {
  const auto it = values_.find(name);
  return it == values_.end() ? nullptr : it->second;
}

QLabel* PartnerLedgerScreen::captionLabel(const QString& name) const {
  const auto it = captions_.find(name);
  return it == captions_.end() ? nullptr : it->second;
}

// Compares the heading as displayed, so the text depends on the screen's language; with equal
// headings the leftmost column wins.
int PartnerLedgerScreen::columnOf(const QString& heading) const {
  const QAbstractItemModel* m = grid_->model();
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString() == heading) return c;
  return -1;
}

void PartnerLedgerScreen::init() {
  SharedValues& v = session().values();
  setWindowTitle(q(ledgerCaption(side_, english(v), sharedText(v, "qfirma"), sharedText(v, "qqrok"))));
  setWindowFlag(Qt::WindowCloseButtonHint, true);
  // The header and the sums stand as the computation left them.
  auto set = [this](const char* name, const QString& text) {
    // A label this side does not have is skipped: the supplier screen has no `lblQstredi`.
    if (QLabel* l = valueLabel(QString::fromLatin1(name))) l->setText(text);
  };
  const Date datdo = v.exists("datdo") ? v.date("datdo") : Date();
  set("lblDatdo", q(datdo.isEmpty() ? std::string() : datdo.format()));
  set("lblQstredi", q(std::string(text::trimRight(sharedText(v, "qstredi")))));
  const std::string blocks(text::trim(sharedText(v, "qciucd")));
  set("lblQciucd", q(blocks));
  // Caption and value are hidden together when no block is given. The constructor creates both for
  // either side, so the lookups cannot return null.
  valueLabel("lblQciucd")->setVisible(!blocks.empty());
  captionLabel("lblQciucdPopis")->setVisible(!blocks.empty());
  // The label name comes from the value name with its first letter raised: "cdluzi" fills
  // `lblCdluzi`. A missing value shows as zero.
  for (const char* name : {"cdluzi", "cnzapl", "cnezapl", "cnjizuhr", "ckednesku"})
    set(("lbl" + std::string(1, char(std::toupper(name[0]))) + (name + 1)).c_str(),
        amount(v.exists(name) ? v.number(name) : Decimal()));
  set("lblCposplat", amount(overdueTotal(v)));
  const auto lines = overdueBreakdown(v);
  const char* keys[] = {"31", "60", "90", "361", "365"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    set(("lblKe" + std::string(keys[i])).c_str(), amount(lines[i].bucket));
    set(("lblCelk" + std::string(keys[i])).c_str(), amount(lines[i].runningTotal));
  }
  session().data().select("soubor");
  refreshShown();
}

bool PartnerLedgerScreen::event(QEvent* e) {
  // Another window may have moved or changed the table meanwhile, so the grid is redrawn on
  // return; before the start and after the release there is nothing to redraw.
  if (e->type() == QEvent::WindowActivate && started() && !released()) refreshShown();
  return formular::event(e);
}

void PartnerLedgerScreen::refreshShown() {
  // Screens and dialogs opened from here may leave another table selected, so `soubor` is selected
  // again before the grid is redrawn.
  if (session().data().isOpen("soubor")) session().data().select("soubor");
  grid_->refresh();
  grid_->setFocus();
}

void PartnerLedgerScreen::headingClicked(int column) {
  // Sorting by heading belongs to the customer ledger; on the supplier side a click changes
  // nothing.
  if (side_ != LedgerSide::Customers) return;
  const auto& columns = *columns_;
  if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return;
  const char* tag = columns[static_cast<std::size_t>(column)].tag;
  db::Table& soubor = session().data().get("soubor");
  // A column without a tag, or whose tag this `soubor` lacks, leaves the current order as it is.
  if (!tag || !soubor.hasTag(tag)) return;
  soubor.setOrder(tag);
  refreshShown();
}

void PartnerLedgerScreen::cellClicked(const QModelIndex& index) {
  // Only the first column reacts; clicks elsewhere just use the grid's ordinary selection.
  if (!index.isValid() || index.column() != 0) return;
  db::Table& soubor = session().data().get("soubor");
  // The grid row is turned into a record number, since under an order or filter the two differ.
  // The table must stand on that record before the call, because reassignLine reads the firm from
  // the current line.
  const std::int64_t recno = grid_->tableModel().recnoAt(index.row());
  if (recno <= 0 || !soubor.go(recno)) return;
  open_eiopdod(session(), host());
  refreshShown();
}

void PartnerLedgerScreen::detail(DetailView view) {
  if (!links_.has(kPartnerInvoices) || !links_.has(kPartnerDetail)) return;
  Session& s = session();
  SharedValues& v = s.values();
  db::Table& soubor = s.data().get("soubor");
  if (!onLine(soubor)) return;
  // These three values tell the gathering screen the order, the partner and the book, so they must
  // be set before it opens.
  v.set("Qserad", detailOrder(view));
  v.set("Qodb", ledgerLineOf(soubor.row()).dodal);
  v.set("qprivy", sideLetter(side_));
  s.data().select("soubor");
  links_.open(kPartnerInvoices, s, host());
  // Without a gathered list there is nothing to filter or show, so the detail is not opened.
  if (!s.data().isOpen("soubor1")) return;
  db::Table& soubor1 = s.data().get("soubor1");
  if (view != DetailView::All) {
    const Date datdo = v.exists("datdo") ? v.date("datdo") : Date();
    // Field numbers, date and view are captured by value, because the filter goes on working after
    // this block has ended.
    const int fPaid = soubor1.field("datzapl"), fDue = soubor1.field("datspl");
    soubor1.setFilter([view, datdo, fPaid, fDue](const db::Row& r) {
      return inDetailView(view, r.date(fPaid), r.date(fDue), datdo);
    });
  }
  // Moves to the first row the filter keeps, as the previous position may be on a row now hidden.
  soubor1.goTop();
  s.data().select("soubor1");
  links_.open(kPartnerDetail, s, host());
  // The detail erases its list; one it left open goes now.
  if (s.data().isOpen("soubor1")) s.data().close("soubor1");
}

void PartnerLedgerScreen::print() {
  Session& s = session();
  SharedValues& v = s.values();
  v.set("qprivy", sideLetter(side_));
  const LedgerPrint p = ledgerPrint(whole(v, "qsetrid"), data::customerNumber(s));
  db::Table& soubor = s.data().get("soubor");
  // The filter narrows `soubor` itself, so it has to stay until the print dialog is finished.
  if (p.lines != PrintedLines::All) {
    const PrintedLines lines = p.lines;
    soubor.setFilter([lines](const db::Row& r) { return linePrinted(lines, ledgerLineOf(r)); });
    soubor.goTop();
  }
  // Stored under both spellings, so a reader of either finds the report's name.
  v.set("Qnazreport", p.report);
  v.set("qnazreport", p.report);
  s.data().select("soubor");
  {
    // The inner block destroys the dialog before the filter is cleared.
    tiskset dialog(s, host());
    host().open(dialog);
  }
  soubor.clearFilter();
}

void PartnerLedgerScreen::sheet() {
  Session& s = session();
  SharedValues& v = s.values();
  v.set("qprivy", sideLetter(side_));
  db::Table& soubor = s.data().get("soubor");
  const std::string file = side_ == LedgerSide::Customers ? "saldokonto_odberatelu.xlsx" : "saldokonto_dodavatelu.xlsx";
  switch (ledgerSheet(side_, data::customerNumber(s))) {
    case LedgerSheet::TelvacVariant:
      s.data().select("soubor");
      // Without the link this does nothing; the constructor has then disabled the button.
      if (links_.has(kTelvacLedgerSheet)) links_.open(kTelvacLedgerSheet, s, host());
      return;
    case LedgerSheet::OverdueOnly: {
      // The reminders' sheet: only who owes after the due date; the screen
      // shows every line again afterwards.
      const db::Predicate kept = soubor.filter();
      // Strictly above zero: a line with exactly 0 overdue is left out of the sheet.
      soubor.setFilter([](const db::Row& r) { return ledgerLineOf(r).overdue() > Decimal(); });
      // Written while the filter stands and shown only after the earlier filter is back, so the
      // viewer opens with the screen's lines restored.
      const WriteResult written = writePartnerLedgerSheet(soubor, v, sheetFile(s, file));
      soubor.setFilter(kept);
      showSheet(s, written, viewer_);
      return;
    }
    case LedgerSheet::AllLines: break;
  }
  showSheet(s, writePartnerLedgerSheet(soubor, v, sheetFile(s, file)), viewer_);
}

void PartnerLedgerScreen::addressBook() {
  Session& s = session();
  SharedValues& v = s.values();
  if (!ledgerAddressBookShown(v, whole(v, "qdrsuma"), data::customerNumber(s)) || s.right() < 3) return;
  // Starts from the shared `Qodb`, not from the grid's line. The first question offers to pick
  // another partner, the second confirms the reassignment, and only "A" to the second changes any
  // documents.
  long long partner = partnerOf(v);
  std::string name = positionPartner(s, partner);
  if (anone(s, changePartnerQuestion(side_, name, partner)) == "A") {
    db::Table& adresys = outputs::addressBook(s);
    if (adresys.hasTag("firma")) adresys.setOrder("firma");
    s.data().select("adresys");
    if (links_.has(kPartnerPicker)) links_.open(kPartnerPicker, s, host());
    else partners::ui::open_crm1(s, host(), db::Value(true));
    // Read again, because the picker may have put another partner into `Qodb`; the second question
    // then names the new one.
    partner = partnerOf(v);
    name = positionPartner(s, partner);
  }
  if (anone(s, reassignPartnerQuestion(name, partner)) == "A") reassignLine(s, side_);
  s.data().select("soubor");
}

// Hands the line's firm name and the partner in `Qodb` to the reassignment in the side's book,
// `odfa` or `dofa`. The line in `soubor` is only read, so no totals are recomputed here. Without a
// current line nothing happens.
void reassignLine(Session& s, LedgerSide side) {
  db::Table* soubor = s.data().find("soubor");
  if (!soubor || !onLine(*soubor)) return;
  const std::string firma = soubor->text("firma");
  const WriteOutcome out =
      reassignBySubject(data::firmTable(s, side == LedgerSide::Customers ? "odfa" : "dofa"), firma, partnerOf(s.values()));
  // Refused documents are reported to the user.
  if (!out.refused.empty()) zprava(s, out.message(), true);
  s.data().select("soubor");
}

// Takes the side from `qprivy`, where "V" means customers and anything else suppliers. Rejected
// means the reassignment was not allowed at all; answering no to the question still returns
// Accepted.
int open_eiopdod(Session& s, ScreenHost&) {
  SharedValues& v = s.values();
  if (!blockReassignmentAllowed(v, s.right())) return int(QDialog::Rejected);
  const LedgerSide side = text::trim(sharedText(v, "qprivy")) == "V" ? LedgerSide::Customers : LedgerSide::Suppliers;
  const long long partner = partnerOf(v);
  const std::string name = positionPartner(s, partner);
  if (anone(s, reassignPartnerQuestion(name, partner)) == "A") reassignLine(s, side);
  if (s.data().isOpen("soubor")) s.data().select("soubor");
  return int(QDialog::Accepted);
}

int open_eivydhv(Session& s, ScreenHost& host, const ScreenLinks& links) {
  // Refused without an open `soubor`, which the constructor reads at once. The screen lives on the
  // stack, so its destructor closes the table before the caller goes on, and the caller must not
  // use `soubor` afterwards.
  if (!s.data().isOpen("soubor")) return int(QDialog::Rejected);
  PartnerLedgerScreen screen(s, host, LedgerSide::Customers, links);
  return host.open(screen);
}

int open_eivydhp(Session& s, ScreenHost& host, const ScreenLinks& links) {
  // Same condition and same closing of `soubor` on return as for the customers.
  if (!s.data().isOpen("soubor")) return int(QDialog::Rejected);
  PartnerLedgerScreen screen(s, host, LedgerSide::Suppliers, links);
  return host.open(screen);
}

}  // namespace obr::ledger::ui
