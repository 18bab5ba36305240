/*
 * Shows the computed work table `soubor` as a grid with totals beneath it, and runs the actions
 * the user starts from there. The constructor builds the widgets and needs `soubor` to be open
 * already; init then sets the title and fills in the figures. The totals are not computed from the
 * grid: refreshShown copies them from the shared values, and the actions call it once their dialog
 * or change is finished. The destructor closes `soubor` and gives the main window its former size
 * back.
 */
#include "ledger/screens/book_screen.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "journal/screens/balance_dialogs.h"
#include "journal/screens/document_views.h"
#include "ledger/book_sheet.h"
#include "ledger/book_view.h"
#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::ledger::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

constexpr int kCustomerIvb = 14;
// The overdue and pending colours are repeated as rgb() texts in the legend's style sheets in the
// constructor; change both together or the legend no longer matches the rows.
const QColor kOverdue(254, 233, 235), kPending(236, 255, 245), kSettled(255, 255, 255);

// `field` names a field of `soubor`, which need not exist there: the column is then shown empty.
// Without an `english` text the Czech heading is used in both languages.
struct ColumnSpec {
  const char* heading;
  const char* field;
  const char* english = nullptr;  // the heading in English, when it has one
};

// The received list's 31 columns and the issued list's 34.
const std::vector<ColumnSpec>& columnsOf(Book book) {
  // The order here is the order of the grid's columns. The lists are static, so the returned
  // reference stays valid and they are built once.
  static const std::vector<ColumnSpec> received = {
      {"číslo", "porci", "number"}, {"blok", "blok", "book"}, {"předmět", "predmet", "Description"},
      {"celkem ", "celkem", "Total"}, {"přijetí", "datvy", "date of received"}, {"zaplacení", "datzapl", "date of paid"},
      {"splatnost", "datspl", "due date"}, {"uhrazeno", "uhra", "paid"}, {"má uhradit", "mauhr", "not yet paid"},
      {"středisko", "stredisko", "centre"}, {"varil.symbol", "vars"}, {"účet dodavatele", "doduc"},
      {"dnů po splat.", "pospl"}, {"byl přík.k uhr.", "priku"}, {"datum DPH", "datum"}, {"DPH celkem", "cenadph"},
      {"DPH snížené", "dandph5"}, {"DPH základní", "dandph23"}, {"Osvobozeno", "castka"},
      {"základ DPH snížené", "castka5"}, {"základ DPH základní", "castka23"}, {"CLO", "dclo"},
      {"číslo dodavatele", "dodal"}, {"způsob platby", "zpupla"}, {"druh měny", "mena"}, {"kurz", "kurz"},
      {"částka v měně", "mencastka"}, {"má uhr. v měně", "menmauhr"}, {"kurz*částka v měně", "menc"}, {"sw", "sw"},
      {"Ičo", "ico"}};
  static const std::vector<ColumnSpec> issued = {
      {"číslo", "porci", "number"}, {"blok", "blok", "book"}, {"předmět", "predmet", "Description"},
      {"celkem ", "celkem", "total"}, {"vystavení", "datvy", "date of issue"}, {"zaplacení", "datzapl", "date of paid"},
      {"zapl.", "zaplozn"}, {"splatnost", "datspl", "due date"}, {"má uhradit", "mauhr", "not yet paid"},
      {"uhrazeno", "uhra", "paid"}, {"Zal./Kon.", "porcifa"}, {"středisko", "stredisko"}, {"varil.symbol", "vars"},
      {"účet dodavatele", "doduc"}, {"dnů po splat.", "pospl"}, {"byl přík.k uhr.", "priku"}, {"datum DPH", "datum"},
      {"DPH celkem", "cenadph"}, {"DPH snížené", "dandph5"}, {"DPH základní", "dandph23"}, {"Osvobozeno", "castka"},
      {"základ DPH snížené", "castka5"}, {"základ DPH základní", "castka23"}, {"CLO", "dclo"},
      {"číslo dodavatele", "dodal"}, {"způsob platby", "zpupla"}, {"druh měny", "mena"}, {"kurz", "kurz"},
      {"částka v měně", "mencastka"}, {"má uhr. v měně", "menmauhr"}, {"kurz*částka v měně", "menc"}, {"sw", "sw"},
      {"Ičo", "ico"}, {"Forma úhrady", "formau"}};
  return book == Book::Issued ? issued : received;
}

// The issued headings that order the list, by the tag each sets.
const std::map<std::string, std::string> kIssuedOrders = {
    {"porci", "porci"},     {"blok", "blok"},       {"predmet", "predmet"}, {"celkem", "castkac"},
    {"datvy", "datvy"},     {"datzapl", "datzapl"}, {"datspl", "datspl"},   {"zaplozn", "zaplozn"}};

// The amount still to pay takes the row's colour in the issued list only; the other fields named
// here are coloured in both lists.
bool coloured(Book book, std::string_view field) {
  for (const char* f : {"porci", "blok", "predmet", "celkem", "datvy", "datzapl", "datspl", "uhra", "stredisko"})
    if (field == f) return true;
  return book == Book::Issued && field == "mauhr";
}

// Only an "E" that remains after trimming switches to English; any other value, an empty one
// included, keeps the Czech texts.
bool english(const SharedValues& v) { return text::trim(v.text("qmutace")) == "E"; }
QString q(const std::string& s) { return QString::fromStdString(s); }
QString amount(const Decimal& d) { return q(d.format(2)); }
// A value that gives no integer becomes 0, which the window sizes below treat as "not set".
int whole(const SharedValues& v, const char* name) {
  return static_cast<int>(v.number(name).toInt64().value_or(0));
}

}  // namespace

InvoiceBookScreen::InvoiceBookScreen(Session& session, ScreenHost& host, Book book, ScreenLinks links, QWidget* parent)
    : formular(session, host, book == Book::Issued ? "eivyfa1v" : "eivyfa1p", parent),
      book_(book),
      links_(std::move(links)),
      viewer_(openInDesktop) {
  SharedValues& v = session.values();
  const bool en = english(v);
  const bool issued = book == Book::Issued;
  auto tr = [en](const char* cz, const char* english) { return QString::fromUtf8(en ? english : cz); };
  setAskOnRelease(false);

  // The invoice screens work in the invoice window's size.
  const int width = whole(v, "qsirkaoknaf"), height = whole(v, "qvyskaoknaf");
  // The old size is remembered only when the window is really resized. Otherwise `mainSize_` keeps
  // its initial state, and the destructor's isValid test decides whether there is anything to
  // restore.
  if (QWidget* main = host.base(); main && width > 0 && height > 0) {
    mainSize_ = main->size();
    main->resize(width, height);
  }

  auto* layout = new QVBoxLayout(this);
  db::Table& soubor = session.data().get("soubor");
  grid_ = new obgrid(soubor, this, "grdKniha");
  const db::Structure& st = soubor.structure();
  // `fields_` grows in step with the grid, one entry per column, so a column number from a click
  // can be used directly as an index into it.
  for (const ColumnSpec& c : columnsOf(book)) {
    const QString heading = QString::fromUtf8(en && c.english && !(issued && std::string_view(c.field) == "stredisko")
                                                  ? c.english
                                                  : c.heading);
    int col;
    if (st.has(c.field)) {
      col = grid_->addColumn(heading, c.field);
      fields_.emplace_back(c.field);
    } else {
      // The issued work table has no supplier account, order mark or duty.
      col = grid_->addColumn(heading, [](const db::Row&) { return db::Value(std::string()); });
      // The empty name holds the place of a column without a field. Without it, later entries
      // would shift and clicks would act on the wrong field; an empty name matches no colour and
      // no sort order.
      fields_.emplace_back();
    }
    // The paid mark is left out because it changes by a click: cellClicked passes both the work
    // table and `odfa` to togglePaidMark, which plain editing of the cell would bypass.
    if (issued && st.has(c.field) && std::string_view(c.field) != "zaplozn") grid_->setColumnEditable(col, true);
  }
  const int fPaid = st.require("datzapl"), fDue = st.require("datspl");
  // Worked out once and copied into the styler, so cells are not compared with the field names
  // each time they are drawn.
  std::vector<bool> colourColumn;
  for (const std::string& f : fields_) colourColumn.push_back(coloured(book, f));
  grid_->tableModel().setStyler([this, fPaid, fDue, colourColumn](const db::Row& r, int column) {
    obr::ui::CellStyle look;
    if (column < 0 || static_cast<std::size_t>(column) >= colourColumn.size() || !colourColumn[column]) return look;
    // `datdo` is read anew on each call, so a changed end date recolours the rows at the next
    // repaint without the styler being set again.
    switch (rowShade(r.date(fPaid), r.date(fDue), this->session().values().date("datdo"))) {
      case RowShade::Overdue: look.background = kOverdue; break;
      case RowShade::Pending: look.background = kPending; break;
      case RowShade::Settled: look.background = kSettled; break;
    }
    return look;
  });
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &InvoiceBookScreen::headingClicked);
  connect(grid_, &QTableView::clicked, this, &InvoiceBookScreen::cellClicked);
  layout->addWidget(grid_, 1);

  auto* legend = new QHBoxLayout;
  auto* red = new obr::ui::text(this, "lblPosplat", tr("Po splatnosti", "After due date"));
  red->setStyleSheet(QStringLiteral("background-color: rgb(254,233,235)"));
  auto* green = new obr::ui::text(this, "lblNezapl", tr("Nezaplacené", "Not paid"));
  green->setStyleSheet(QStringLiteral("background-color: rgb(236,255,245)"));
  legend->addWidget(red);
  legend->addWidget(green);
  legend->addStretch();
  // The reporting codes of the customer ivb's conditions.
  for (const auto& [name, caption, value] : {std::tuple{"lblAre", "ARE", "qare9"}, std::tuple{"lblCountry", "Country", "qco16"},
                                             std::tuple{"lblKategorie", "Kategorie", "qkategorie"}}) {
    auto* label = new obr::ui::text(this, name, QString::fromUtf8(caption));
    QLabel* shownValue = shown(this, (std::string(name) + "Hodnota").c_str());
    shownValue->setText(q(std::string(text::trim(v.text(value)))));
    // The labels are created for every installation and merely hidden elsewhere, so valueLabel
    // finds them in any case. Their texts are set here once; refreshShown does not touch them.
    const bool ivb = whole(v, "qmain") == kCustomerIvb;
    label->setVisible(ivb);
    shownValue->setVisible(ivb);
    legend->addWidget(label);
    legend->addWidget(shownValue);
  }
  layout->addLayout(legend);

  auto* blocks = new QHBoxLayout;
  auto* period = new QGroupBox(QStringLiteral("Období"), this);
  period->setObjectName("grpObdobi");
  auto* pl = new QGridLayout(period);
  int row = 0;
  for (const auto& [name, cz, english] : {std::tuple{"lblDatod", "Od:", "From the date"}, std::tuple{"lblDatdo", "Do:", "Till the date"},
                                          std::tuple{"lblQstredi", "Středisko", "Centre"}, std::tuple{"lblQnazblok", "Blok", "Book"}}) {
    pl->addWidget(new obr::ui::text(period, "", tr(cz, english)), row, 0);
    // The row number advances with the second widget, so a caption and its value share one row.
    pl->addWidget(shown(period, name), row++, 1);
  }
  blocks->addWidget(period);

  auto* totals = new QGroupBox(this);
  auto* tl = new QGridLayout(totals);
  row = 0;
  for (const auto& [name, cz, english] :
       {std::tuple{"lblCdluzi", issued ? "Celkem vystaveno za období" : "Celkem přijato za období",
                   issued ? "Total issued" : "Total received"},
        std::tuple{"lblCnzapl", "Zaplacené faktury", "Paid"}, std::tuple{"lblCnezapl", "Nezaplaceno", "Not paid"},
        std::tuple{"lblCnjizuhr", "Částečně uhrazeno", "Partly paid"},
        std::tuple{"lblCkednesku", "Ve splatnosti", "Before due date"},
        std::tuple{"lblCposplat", "Po splatnosti", "After due date"}}) {
    tl->addWidget(new obr::ui::text(totals, "", tr(cz, english)), row, 0);
    tl->addWidget(shown(totals, name), row++, 1);
    // After the first total `row` is 1, and the heading "Z toho:" takes that row. The grand total
    // thus stands in row 0, the heading in row 1, and the paid invoices follow in row 2.
    if (row == 1) tl->addWidget(new obr::ui::text(totals, "lblZtoho2", QStringLiteral("Z toho:")), row++, 0);
  }
  blocks->addWidget(totals);

  auto* ageing = new QGroupBox(tr("Nezaplaceno po splatnosti v členění", "After due date"), this);
  ageing->setObjectName("grpClenenii");
  auto* al = new QGridLayout(ageing);
  al->addWidget(new obr::ui::text(ageing, "lblZtoho", tr("Z toho:", "From that")), 0, 1);
  al->addWidget(new obr::ui::text(ageing, "lblCelkemHlav", tr("Celkem", "Total")), 0, 2);
  // Row 0 already holds the two headings. The keys below become parts of label names, such as
  // `lblKe31` and `lblCelk31` for 1 to 30 days, and must agree with the keys in refreshShown.
  row = 1;
  for (const auto& [key, cz, english] : {std::tuple{"31", " 1 - 30  dnů", "1 - 30 days"}, std::tuple{"60", "31 - 60  dnů", "31 - 60 days"},
                                         std::tuple{"90", "61 - 90  dnů", "61 - 90 days"}, std::tuple{"361", " 91-365  dnů", "91 - 365 days"},
                                         std::tuple{"365", "Nad 365  dnů", "After 365 days"}}) {
    al->addWidget(new obr::ui::text(ageing, "", tr(cz, english)), row, 0);
    al->addWidget(shown(ageing, (std::string("lblKe") + key).c_str()), row, 1);
    al->addWidget(shown(ageing, (std::string("lblCelk") + key).c_str()), row++, 2);
  }
  blocks->addWidget(ageing);
  layout->addLayout(blocks);

  auto* buttonRow = new QHBoxLayout;
  // Buttons appear from left to right in the order they are added to `buttons_`, since the row is
  // filled from that list at the end.
  buttons_.reserve(9);
  auto plain = [this](const char* name, const QString& caption, const QString& tip) {
    auto* b = new button(this, QString::fromLatin1(name), caption);
    if (!tip.isEmpty()) b->setToolTip(tip);
    addButton(b);
    return b;
  };
  QPushButton* vat = plain("cmdDphSuma", tr("&Dph suma", "&Total VAT"), {});
  // The VAT summary comes from the caller's links. When they do not name it, the button stays
  // visible but disabled, with a tooltip in place of the action.
  if (links_.has(kVatSummary)) {
    connect(vat, &QPushButton::clicked, this, [this] {
      this->session().values().set("qtext", std::string(book_ == Book::Issued ? "DPH odběratelské faktury"
                                                                              : "DPH dodavatelské faktury"));
      links_.open(kVatSummary, this->session(), this->host());
      refreshShown();
    });
  } else {
    vat->setEnabled(false);
    vat->setToolTip(QStringLiteral("Připravuje se"));
  }
  connect(plain("cmdStavUctu", tr("&Stav účtu", "&Balance of account"), QStringLiteral("Stav účtu k datumu zvoleného záznamu")),
          &QPushButton::clicked, this, [this] {
            SharedValues& values = this->session().values();
            values.set("qdatum", values.date("datdo"));
            journal::ui::open_u2ucdat(this->session(), this->host());
            refreshShown();
          });
  const bool issuedJournalCzech = issued;  // the issued screen keeps "Deník" in Czech
  connect(plain("cmdDenik", issuedJournalCzech ? QStringLiteral("&Deník") : tr("&Deník", "&Booking"),
                QStringLiteral("Ukáže z deníku všechny zápisy o faktuře")),
          &QPushButton::clicked, this, [this] {
            db::Table& t = this->session().data().get("soubor");
            // An empty list, or a position before the first or after the last row, has no document
            // to show; the journal view then gets empty texts and number 0 instead of fields read
            // from no row.
            const bool on = !t.eof() && !t.bof();
            journal::ui::open_u2vyde1(this->session(), this->host(), on ? t.text("vazkli") : std::string(),
                                      on ? t.number("porci").toInt64().value_or(0) : 0,
                                      on ? t.text("predmet") : std::string());
            refreshShown();
          });
  connect(plain("cmdMblokpor", QStringLiteral("&M blok por."), {}), &QPushButton::clicked, this,
          &InvoiceBookScreen::compareWithPreviousYear);
  auto* tisk = new buttontisk(session, this, "cmdTisk");
  tisk->setAction([this] { print(); });
  addButton(tisk);
  auto* excel = new buttonexcel(session, this, "cmdExcel");
  excel->setToolTip(QStringLiteral("Export tabulky do Excelu"));
  excel->setAction([this] {
    SharedValues& values = this->session().values();
    // Set before the sheet is written, because the writer receives the shared values. The letter
    // stays set afterwards, and open_eivydh1 chooses its book by the same value.
    values.set("qprivy", std::string(book_ == Book::Issued ? "V" : "P"));
    showSheet(this->session(),
              writeInvoiceBookSheet(this->session().data().get("soubor"), values,
                                    sheetFile(this->session(), book_ == Book::Issued ? "faktury_vystavene.xlsx"
                                                                                     : "faktury_prijate.xlsx")),
              viewer_);
    refreshShown();
  });
  addButton(excel);
  auto* exportB = new buttonexport(session, this, "cmdExport");
  exportB->setText(QStringLiteral("E&xport"));
  exportB->setAction([this, exportB] {
    // Another action may have left a different table current, so the work table is selected before
    // the button's default export runs.
    this->session().data().select("soubor");
    exportB->defaultAction();
  });
  addButton(exportB);
  addButton(new buttonnavrat(session, this, "cmdNavrat"));
  addButton(new buttonkonec(session, this, "cmdKonec"));
  for (QPushButton* b : buttons_) buttonRow->addWidget(b);
  layout->addLayout(buttonRow);
}

// Closing `soubor` here lets the next pass of the book loop compute it afresh. The test allows for
// a work table that has already been closed.
InvoiceBookScreen::~InvoiceBookScreen() {
  if (session().data().isOpen("soubor")) session().data().close("soubor");
  if (QWidget* main = host().base(); main && mainSize_.isValid()) main->resize(mainSize_);
}

void InvoiceBookScreen::addButton(QPushButton* b) { buttons_.push_back(b); }

// Creates a value label and registers it under its object name, by which refreshShown later finds
// it. Names must be unique across the screen, since a second label of the same name would replace
// the first in `values_`. The widget itself belongs to `parent`.
QLabel* InvoiceBookScreen::shown(QWidget* parent, const char* name) {
  auto* label = new textmodry(parent, QString::fromLatin1(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  values_[label->objectName()] = label;
  return label;
}

QPushButton* InvoiceBookScreen::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

QLabel* InvoiceBookScreen::valueLabel(const QString& name) const {
  const auto it = values_.find(name);
  return it == values_.end() ? nullptr : it->second;
}

// Gives -1 when the field has no column, also when the list names it but the work table lacks it.
// A valid click never has that column number, so cellClicked can compare without a further test.
int InvoiceBookScreen::columnOf(const char* field) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i] == field) return static_cast<int>(i);
  return -1;
}

void InvoiceBookScreen::init() {
  SharedValues& v = session().values();
  const std::string firm(text::trimRight(v.text("qfirma")));
  const std::string year(text::trim(v.text("qqrok")));
  if (book_ == Book::Issued)
    setWindowTitle(english(v) ? QStringLiteral("List of invoices") : q("Faktury vystavené  -  " + firm + " " + year));
  else
    setWindowTitle(q((english(v) ? "RECEIVED INVOICES - " : "Faktury přijaté  -  ") + firm + " " + year));
  setWindowFlag(Qt::WindowCloseButtonHint, true);
  setWindowState(windowState() | Qt::WindowMaximized);
  // The work table is made current before the first fill, whatever was selected while the screen
  // was being built.
  session().data().select("soubor");
  refreshShown();
}

bool InvoiceBookScreen::event(QEvent* e) {
  // Coming back to the received list from another window shows values changed there in the
  // meantime. The started() test keeps activations during opening from refreshing too early, and
  // the event still goes on to the base class.
  if (e->type() == QEvent::WindowActivate && book_ == Book::Received && started()) {
    refreshShown();
    grid_->setFocus();
  }
  return formular::event(e);
}

void InvoiceBookScreen::refreshShown() {
  const SharedValues& v = session().values();
  // A name without a label is passed over silently, so a misspelt one shows up only as a figure
  // that stays blank.
  auto set = [this](const char* name, const QString& text) {
    if (QLabel* l = valueLabel(QString::fromLatin1(name))) l->setText(text);
  };
  set("lblDatod", q(v.date("datod").isEmpty() ? std::string() : v.date("datod").format()));
  set("lblDatdo", q(v.date("datdo").isEmpty() ? std::string() : v.date("datdo").format()));
  set("lblQstredi", q(std::string(text::trimRight(v.text("qstredi")))));
  set("lblQnazblok", q(std::string(text::trimRight(v.text("qnazblok")))));
  // The label name is made from the value's name with its first letter in upper case: "cdluzi"
  // gives `lblCdluzi`. Renaming either side breaks the match.
  for (const char* name : {"cdluzi", "cnzapl", "cnezapl", "cnjizuhr", "ckednesku"})
    set(("lbl" + std::string(1, char(std::toupper(name[0]))) + (name + 1)).c_str(), amount(v.number(name)));
  set("lblCposplat", amount(overdueTotal(v)));
  const auto lines = overdueBreakdown(v);
  const char* keys[] = {"31", "60", "90", "361", "365"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    set(("lblKe" + std::string(keys[i])).c_str(), amount(lines[i].bucket));
    set(("lblCelk" + std::string(keys[i])).c_str(), amount(lines[i].runningTotal));
  }
  grid_->refresh();
}

void InvoiceBookScreen::headingClicked(int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= fields_.size()) return;
  db::Table& t = session().data().get("soubor");
  const std::string& field = fields_[static_cast<std::size_t>(column)];
  // The two books answer a heading click differently. In the received list only the number column
  // reacts, by looking for a gap in the numbering. In the issued list a heading found in
  // `kIssuedOrders` sets the table's order, where "celkem" sorts by the tag `castkac`.
  if (book_ == Book::Received) {
    if (field != "porci") return;
    findNumberGap(t);
  } else {
    const auto it = kIssuedOrders.find(field);
    if (it == kIssuedOrders.end()) return;
    t.setOrder(it->second);
  }
  grid_->refresh();
  grid_->setFocus();
}

void InvoiceBookScreen::cellClicked(const QModelIndex& index) {
  if (book_ != Book::Issued || !index.isValid() || index.column() != columnOf("zaplozn")) return;
  // The mark is written into the shared issued book: a data-entry right at least.
  if (session().right() < 2) return;
  db::Table& t = session().data().get("soubor");
  // The clicked grid row is turned into a record number first, because the position in the list
  // depends on the current order. If there is no such record, or the table cannot move to it,
  // nothing is changed.
  const std::int64_t recno = grid_->tableModel().recnoAt(index.row());
  if (recno <= 0 || !t.go(recno)) return;
  const MarkOutcome outcome = togglePaidMark(t, session().data().get("odfa"));
  // The toggle also works with `odfa`, so the work table is selected again before any message. The
  // refresh follows on failure too, so the grid shows what the tables really hold.
  session().data().select("soubor");
  if (!outcome.ok) zprava(session(), outcome.message, true);
  refreshShown();
}

void InvoiceBookScreen::print() {
  SharedValues& v = session().values();
  const BookPrint p = bookPrint(book_, whole(v, "qmain"), v.text("Qmena"));
  // The report name goes into the shared values before the print dialog opens, for the plain and
  // the mailed list alike.
  v.set("qnazreport", p.report);
  session().data().select("soubor");
  if (!p.mailed) {
    tiskset dialog(session(), host());
    host().open(dialog);
    refreshShown();
    return;
  }
  // The mailed list: to the invoice prints' folder, PDF off and mail on for
  // this print only.
  const db::Value pdfPath = v.get("QPDFPATH"), pdfOption = v.get("qpdftisk"), mailOption = v.get("qelfakt");
  // Whether the two options existed is noted before they are overwritten, so that PutBack can
  // remove one that was missing instead of leaving it behind with a value.
  const bool hadPdfOption = v.exists("qpdftisk"), hadMailOption = v.exists("qelfakt");
  v.set("QPDFPATH", v.text("QPDFPATHFK"));
  v.set("qmailsubj", std::string(kMailSubject));
  v.set("qmailtext", mailLetter(v.text("QPODPIS")));
  v.set("qpdftisk", false);
  v.set("qelfakt", true);
  // Restoring in a destructor covers an exception from the dialog as well as the normal return.
  // The references point to locals declared earlier, which therefore outlive this object, and the
  // dialog is declared later, so it is gone before the options change back. `qmailtext` is
  // emptied, not restored.
  struct PutBack {
    SharedValues& v;
    const db::Value &pdfPath, &pdfOption, &mailOption;
    bool hadPdf, hadMail;
    ~PutBack() {
      v.set("qmailtext", std::string());
      v.set("QPDFPATH", pdfPath);
      if (hadPdf) v.set("qpdftisk", pdfOption);
      else v.remove("qpdftisk");
      if (hadMail) v.set("qelfakt", mailOption);
      else v.remove("qelfakt");
    }
  } putBack{v, pdfPath, pdfOption, mailOption, hadPdfOption, hadMailOption};
  tiskset dialog(session(), host());
  host().open(dialog);
  refreshShown();
}

void InvoiceBookScreen::compareWithPreviousYear() {
  SharedValues& v = session().values();
  const PreviousYearRun run = runPreviousYearComparison(session().data(), session().data().get("soubor"), book_,
                                                        v.text("qroot"), session().firmFolder(), v.date("datdo"));
  // The comparison may leave another table current, so the work table is selected again whether
  // the run succeeded or not.
  session().data().select("soubor");
  if (!run.ok) {
    // A failed run shows just its error. A successful one reports four counts one after another
    // for the received book and gives no message for the issued book; the figures are refreshed in
    // each case.
    zprava(session(), run.error, true);
  } else if (book_ == Book::Received) {
    zprava(session(), countLine("Počet staré tuzemské nezaplacené :", run.counts.oldDomestic), true);
    zprava(session(), countLine("Počet staré zahraniční nezaplacené :", run.counts.oldForeign), true);
    zprava(session(), countLine("Počet nové tuzemské převedené :", run.counts.newDomestic), true);
    zprava(session(), countLine("Počet nové zahraniční převedené :", run.counts.newForeign), true);
  }
  refreshShown();
}

// The screen lives on the stack for as long as host.open runs, so `soubor` is closed and the
// window size restored before the result reaches the caller. The table must have been computed and
// opened beforehand.
int open_eivyfa1p(Session& s, ScreenHost& host, const ScreenLinks& links) {
  InvoiceBookScreen screen(s, host, Book::Received, links);
  return host.open(screen);
}

// Has the same lifetime and precondition as the received book above; the book passed here switches
// the columns, editing, sorting and texts to the issued list.
int open_eivyfa1v(Session& s, ScreenHost& host, const ScreenLinks& links) {
  InvoiceBookScreen screen(s, host, Book::Issued, links);
  return host.open(screen);
}

}  // namespace obr::ledger::ui
