/*
 * Runs the bank statement screen: two lists of invoices to pay and a third page with payments from
 * the journal. Each invoice list is filtered by block and centre values shared by both pages and
 * by a search of its own. A payment starts from a clicked amount or a button, publishes hand-off
 * values, opens a line form, and then puts the user's choice back and filters both lists again.
 * The book and journal tables are shared with the screens opened from here, so methods select the
 * table they need and set filters again after such a screen returns.
 */
#include "bank/screens/statement_screen.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "bank/screens/statement_line_form.h"
#include "data/open.h"
#include "journal/allocation.h"
#include "journal/screens/allocation_line.h"
#include "journal/screens/balance_dialogs.h"
#include "journal/screens/document_views.h"
#include "journal/screens/pick_lists.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"

namespace obr::bank::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The customers whose other-payments page lists the whole journal.
constexpr int kCustomerDravoten = 316;
constexpr int kCustomer433 = 433;

// Field takes the value from the named book field; the other three are computed from the whole row
// in shownAmount.
enum class Shown { Field, Total, Rest, ForeignRest };
// The payment a click on the cell starts; None makes the cell display only.
enum class Action { None, Czk, Currency };

}  // namespace

// One entry of the static column tables below. Because those tables last as long as the program,
// columns_ and the grid's lambdas can keep plain pointers to their entries.
struct u17vypuc::Column {
  const char* caption;
  Shown shown;
  const char* field;  // for Shown::Field
  const char* tag;    // the order of a header click; empty for none
  Action action;
};

namespace {

using Column = u17vypuc::Column;

// The position in this table is also the grid's column number, which sortBy and cellClicked use to
// find the entry again. Tag and action are independent: "Zbývá" has no tag, so its header sorts
// nothing, yet a click on its cell starts a CZK payment.
const Column kReceived[] = {
    {"Blok", Shown::Field, "blok", "blok", Action::None},
    {"Číslo", Shown::Field, "porci", "porci", Action::None},
    {"Vystaveno", Shown::Field, "datvy", "datvy", Action::None},
    {"Předmět", Shown::Field, "predmet", "predmet", Action::None},
    {"Celkem", Shown::Total, "", "castka", Action::Czk},
    {"Zbývá", Shown::Rest, "", "", Action::Czk},
    {"Částka v měně", Shown::Field, "mencastka", "", Action::Currency},
    {"Zbývá v měně", Shown::ForeignRest, "", "", Action::Currency},
    {"Var.symbol", Shown::Field, "vars", "vars", Action::None},
    {"Splatnost", Shown::Field, "datspl", "datspl", Action::None},
    {"Částka základní", Shown::Field, "castka23", "", Action::None},
    {"Částka snížená", Shown::Field, "castka5", "", Action::None},
    {"Osvobozeno", Shown::Field, "castka", "", Action::None},
    {"Sazba základní", Shown::Field, "dandph23", "", Action::None},
    {"Sazba snížená", Shown::Field, "dandph5", "", Action::None},
    {"Datum DPH", Shown::Field, "datum", "", Action::None},
    {"Zaplacení", Shown::Field, "datzapl", "", Action::None},
    {"Středisko", Shown::Field, "stredisko", "stredisko", Action::None},
    {"Druh DPH", Shown::Field, "dphrozli", "", Action::None},
    {"Dod.učet", Shown::Field, "doduc", "", Action::None},
    {"Uhrazeno", Shown::Field, "jizuhr", "jizuhr", Action::None},
    {"Kons.symbol", Shown::Field, "kons", "", Action::None},
    {"Přikaz k ú.", Shown::Field, "castkapcu", "", Action::None},  // the amount waiting in payment orders
    {"CLO", Shown::Field, "dclo", "", Action::None},
    {"Kurz", Shown::Field, "kurz", "", Action::None},
    {"Měna", Shown::Field, "mena", "", Action::None},
    {"Již uhr. v měně", Shown::Field, "menjizuhr", "", Action::None},
};

// The order and the tags differ from the received list: "Uhrazeno" and "Středisko" can be sorted
// there but not here. Look a column up by its caption through columnOf, not by a number taken from
// the other page.
const Column kIssued[] = {
    {"Blok", Shown::Field, "blok", "blok", Action::None},
    {"Číslo", Shown::Field, "porci", "porci", Action::None},
    {"Vystaveno", Shown::Field, "datvy", "datvy", Action::None},
    {"Předmět", Shown::Field, "predmet", "predmet", Action::None},
    {"Celkem", Shown::Total, "", "castka", Action::Czk},
    {"Zbývá", Shown::Rest, "", "", Action::Czk},
    {"Částka v měně", Shown::Field, "mencastka", "", Action::Currency},
    {"Zbývá v měně", Shown::ForeignRest, "", "", Action::Currency},
    {"Splatnost", Shown::Field, "datspl", "datspl", Action::None},
    {"Uhrazeno", Shown::Field, "jizuhr", "", Action::None},
    {"Datum DPH", Shown::Field, "datum", "", Action::None},
    {"Var.symbol", Shown::Field, "vars", "vars", Action::None},
    {"Středisko", Shown::Field, "stredisko", "", Action::None},
    {"Částka základní", Shown::Field, "castka23", "", Action::None},
    {"Částka snížená", Shown::Field, "castka5", "", Action::None},
    {"Osvobozeno", Shown::Field, "castka", "", Action::None},
    {"Sazba základní", Shown::Field, "dandph23", "", Action::None},
    {"Sazba snížená", Shown::Field, "dandph5", "", Action::None},
    {"Zaplacení", Shown::Field, "datzapl", "", Action::None},
    {"Druh DPH", Shown::Field, "dphrozli", "", Action::None},
    {"Kurz", Shown::Field, "kurz", "", Action::None},
    {"Měna", Shown::Field, "mena", "", Action::None},
    {"Uhrazeno v měně", Shown::Field, "menjizuhr", "", Action::None},
};

// Whether the book stands on an invoice its list shows (a filter leaves the
// current row where it was, also when the row no longer passes it).
bool onListedRow(const db::Table& b) {
  // Tested before the filter, because at either end of the table there is no row to hand to it.
  // Without a filter, a book standing on a row counts as listed.
  if (b.eof() || b.bof()) return false;
  return !b.filter() || b.filter()(b.row());
}

// Ending of the control names of a page, so the stem "cmdPlatba" becomes "cmdPlatbaP" for received
// and "cmdPlatbaV" for issued invoices. buttonNamed finds the buttons by these full names.
const char* suffix(Page p) { return p == Page::Received ? "P" : (p == Page::Issued ? "V" : "O"); }

// Serves both the computed grid cells and the test in cellClicked, so the amount that decides
// whether a click pays is worked out the same way as the one on display.
Decimal shownAmount(const Column& c, const db::Row& r, const BookFields& f) {
  switch (c.shown) {
    case Shown::Total: return invoiceTotal(r, f);
    case Shown::Rest: return invoiceRest(r, f);
    case Shown::ForeignRest: return foreignRest(r, f);
    case Shown::Field: return r.number(r.structure().require(c.field));
  }
  return Decimal();
}

}  // namespace

// The firm's name is cut to 30 and set 10 blanks after the heading, so the 11 characters of the
// heading give a caption of at most 51.
QString statementCaption(const SharedValues& v) {
  return QStringLiteral(" B A N K A ") + QString(10, QLatin1Char(' ')) + q(obr::text::left(v.text("qfirma"), 30));
}

u17vypuc::u17vypuc(Session& session, ScreenHost& host, const ScreenLinks& links, QWidget* parent)
    : u17vypuc(session, host, links, "u17vypuc", parent) {}

u17vypuc::u17vypuc(Session& session, ScreenHost& host, const ScreenLinks& links, const char* name, QWidget* parent)
    : formular(session, host, name, parent),
      links_(links),
      dofa_(session.data().get("dofa")),
      odfa_(session.data().get("odfa")),
      denik_(session.data().get("denik")) {
  auto* layout = new QVBoxLayout(this);
  pages_ = new zalozky(this, "Zalozky");
  QWidget* received = buildInvoicePage(Page::Received);
  QWidget* issued = buildInvoicePage(Page::Issued);
  QWidget* other = buildOtherPage();
  pages_->addTab(received, QStringLiteral("placení &Přijaté faktury"));
  pages_->addTab(issued, QStringLiteral("placení &Vystavené faktury"));
  pages_->addTab(other, QStringLiteral("&Ostatní platby"));
  layout->addWidget(pages_, 1);

  auto* bottom = new QHBoxLayout;
  addButton(this, bottom, "cmdStavUctu", QStringLiteral("&Stav účtu"),
            QStringLiteral("Stav účtu k datumu zvoleného záznamu"), [this] { accountBalance(); });
  bottom->addStretch();
  auto* konec = new buttonkonec(session, this, "cmdKonec");
  bottom->addWidget(konec);
  layout->addLayout(bottom);
  // Connected only after the tabs are in place, since QTabWidget emits currentChanged as soon as
  // it gets its first tab. The cast to Page holds only while the tabs are added in the order of
  // the enum.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) { showPage(Page(index)); });
}

button* u17vypuc::addButton(QWidget* parent, QLayout* layout, const char* name, const QString& caption,
                            const QString& tip, std::function<void()> action, const QString& needs) {
  auto* b = new tlacitko(parent, name);
  b->setText(caption);
  b->setToolTip(tip);
  connect(b, &QPushButton::clicked, this, std::move(action));
  layout->addWidget(b);
  // A button that depends on a linked screen stays visible but disabled when the link is absent,
  // with the reason as its tip. Leave `needs` empty for actions that must stay enabled regardless
  // of the links.
  if (!needs.isEmpty() && !links_.has(needs)) {
    b->setEnabled(false);
    b->setToolTip(kNotReady);
  }
  return b;
}

QWidget* u17vypuc::buildInvoicePage(Page p) {
  Session& s = session();
  SharedValues& v = s.values();
  // Index into the per-page arrays of date, block and centre controls, which hold the two invoice
  // pages only.
  const int i = int(p);
  db::Table& b = book(p);
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("Page") + QString::number(i + 1));
  auto* layout = new QVBoxLayout(page);

  auto* top = new QHBoxLayout;
  top->addWidget(new obr::ui::text(page, QStringLiteral("lblDatum") + suffix(p), QStringLiteral("Datum výpisu")));
  date_[i] = new cntdatumovka(s, page, QStringLiteral("cntDatum") + suffix(p));
  // Both invoice pages bind their date field to the same shared value, so there is one statement
  // date, not one for each page.
  date_[i]->bind(bindValue(v, "qdatum"));
  top->addWidget(date_[i]);
  blockBox_[i] = new obcheck(page, QStringLiteral("chkBlok") + suffix(p), QStringLiteral("Blok"));
  top->addWidget(blockBox_[i]);
  db::Table& bloky = journal::ui::listTable(s, "bloky", "blok");
  blockList_[i] = new obcombo(bloky, page, QStringLiteral("cboBlok") + suffix(p));
  blockList_[i]->addColumn("blok");
  blockList_[i]->addColumn("nazblok");
  blockList_[i]->addColumn("stredisko");
  top->addWidget(blockList_[i]);
  centreBox_[i] = new obcheck(page, QStringLiteral("chkStredisko") + suffix(p), QStringLiteral("Středisko"));
  top->addWidget(centreBox_[i]);
  db::Table& stredi = journal::ui::listTable(s, "stredi", "stredisko");
  centreList_[i] = new obcombo(stredi, page, QStringLiteral("cboStredisko") + suffix(p));
  centreList_[i]->addColumn("stredisko");
  centreList_[i]->addColumn("nazev");
  top->addWidget(centreList_[i]);
  top->addStretch();
  layout->addLayout(top);
  connect(blockBox_[i], &QCheckBox::toggled, this, [this, p](bool on) { blockTicked(p, on); });
  connect(blockList_[i], &obcombo::chosen, this, [this, p] { blockPicked(p); });
  connect(centreBox_[i], &QCheckBox::toggled, this, [this, p](bool on) { centreTicked(p, on); });
  connect(centreList_[i], &obcombo::chosen, this, [this, p] { centrePicked(p); });

  layout->addWidget(new textnavod(page, QStringLiteral("lblNavod") + suffix(p),
                                  QStringLiteral("Kliknout nebo Enter na částku pro výběr platby")));
  auto* grid = new obgrid(b, page, QStringLiteral("grdFaktury") + suffix(p));
  lists_[i] = grid;
  // Copied into the lambdas of the computed columns below, which go on running long after this
  // function has returned; capturing it by reference would leave them with a dead local.
  const BookFields f(b.structure(), which(p));
  const bool received = p == Page::Received;
  const Column* begin = received ? std::begin(kReceived) : std::begin(kIssued);
  const Column* end = received ? std::end(kReceived) : std::end(kIssued);
  // columns_ and the grid are filled in the same step, which keeps their indexes equal. Adding a
  // grid column outside this loop would shift the clicks and header sorts to the wrong entry.
  for (const Column* c = begin; c != end; ++c) {
    columns_[i].push_back(c);
    if (c->shown == Shown::Field) {
      grid->addColumn(QString::fromUtf8(c->caption), c->field);
    } else {
      grid->addColumn(QString::fromUtf8(c->caption), [c, f](const db::Row& r) {
        return db::Value(shownAmount(*c, r, f).format(2, false));
      });
    }
  }
  connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, p](int column) { sortBy(p, column); });
  connect(grid, &QAbstractItemView::clicked, this, [this, p](const QModelIndex& m) { cellClicked(p, m.column()); });
  connect(grid, &QAbstractItemView::activated, this, [this, p](const QModelIndex& m) { cellClicked(p, m.column()); });
  layout->addWidget(grid, 1);

  auto* buttons = new QHBoxLayout;
  const QString sfx = QString::fromLatin1(suffix(p));
  // Returns a temporary byte array. It lives until the end of the addButton statement that uses
  // it, so its constData pointer must not be kept in a variable.
  auto name = [&sfx](const char* stem) { return (QString::fromLatin1(stem) + sfx).toLatin1(); };
  addButton(page, buttons, name("cmdHledat").constData(), QStringLiteral("&Hledat"),
            QStringLiteral("Vyhledání faktury podle různých kriterií"), [this, p] { searchConditions(p); },
            screen::kConditions);
  addButton(page, buttons, name("cmdHledatPlatbu").constData(), QStringLiteral("Hl&edat platbu"),
            QStringLiteral("Vyhledání faktury podle částky, symbolu nebo čísla"), [this, p] { findPayment(p); },
            screen::kFindPayment);
  addButton(page, buttons, name("cmdHledatPodrobne").constData(), QStringLiteral("H&ledat podrobně"),
            received ? QStringLiteral("Kniha přijatých faktur") : QStringLiteral("Kniha vydaných faktur"),
            [this, p] { invoiceBook(p); }, screen::kBook);
  if (!received)
    addButton(page, buttons, "cmdRozuctovatV", QStringLiteral("&Rozúčtovat"),
              QStringLiteral("Rozúčtování naposledy zapsaného řádku výpisu"), [this] { allocate(); });
  addButton(page, buttons, name("cmdDenik").constData(), QStringLiteral("&Deník"),
            QStringLiteral("Ukáže z deníku všechny zápisy o faktuře"), [this, p] { showJournal(p); });
  addButton(page, buttons, name("cmdPlatba").constData(), QStringLiteral("Pl&atba v CZK"),
            QStringLiteral("Zápis platby faktury v CZK"), [this, p] { pay(p, Payment::Czk); });
  addButton(page, buttons, name("cmdPlatbaMena").constData(), QStringLiteral("Platba v jiné &měně"),
            QStringLiteral("Zápis platby faktury v měně faktury"), [this, p] { pay(p, Payment::Currency); },
            screen::kCurrencyLine);
  if (!received)
    addButton(page, buttons, "cmdPlatbaZalohV", QStringLiteral("Platba i záloh"),
              QStringLiteral("Zápis platby faktury, u zálohové faktury s daňovým dokladem"),
              [this] { pay(Page::Issued, Payment::WithAdvance); });
  layout->addLayout(buttons);
  return page;
}

// The columns here are given to the grid directly and have no entry in columns_. Code that walks
// columns_ therefore leaves this page out, and columnOf reads its captions from the grid's model
// instead.
QWidget* u17vypuc::buildOtherPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName("Page3");
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new textnavod(page, "lblNavodO", QStringLiteral("Již zaplacené platby (pohyby na účtech)")));
  auto* grid = new obgrid(denik_, page, "grdDenik");
  grid->addColumn(QStringLiteral("Datum"), "datum");
  grid->addColumn(QStringLiteral("Doklad"), "druhdok");
  grid->addColumn(QStringLiteral("Číslo"), "cisdokl");
  grid->addColumn(QStringLiteral("Účel"), "popis");
  grid->addColumn(QStringLiteral("Částka"), "castka");
  grid->addColumn(QStringLiteral("MD"), "md");
  grid->addColumn(QStringLiteral("DAL"), "dal");
  grid->addColumn(QStringLiteral("Středisko"), "stredisko");
  lists_[int(Page::Other)] = grid;
  connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { sortOther(column); });
  layout->addWidget(grid, 1);
  auto* buttons = new QHBoxLayout;
  addButton(page, buttons, "cmdPlatbaO", QStringLiteral("Pl&atba v CZK"), QStringLiteral("Zápis jiné platby v CZK"),
            [this] { payOther(); });
  addButton(page, buttons, "cmdPlatbaMenaO", QStringLiteral("Platba v jiné &měně"),
            QStringLiteral("Zápis jiné platby v cizí měně"), [this] { payOtherCurrency(); }, screen::kOtherCurrency);
  addButton(page, buttons, "cmdHledatO", QStringLiteral("&Hledat"), QStringLiteral("Vyhledání záznamů podle různých kriterií"),
            [this] { searchJournal(); });
  buttons->addStretch();
  layout->addLayout(buttons);
  return page;
}

db::Table& u17vypuc::book(Page p) const { return p == Page::Received ? dofa_ : odfa_; }

// Gives the grid index of a caption, or -1 when the page has no such column. The same caption can
// sit elsewhere on another page: "Číslo" is 1 on the received page and 2 on the journal page.
int u17vypuc::columnOf(Page p, const QString& caption) const {
  if (p == Page::Other) {
    const QAbstractItemModel* m = lists_[2]->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString() == caption) return c;
    return -1;
  }
  const auto& cols = columns_[int(p)];
  for (std::size_t i = 0; i < cols.size(); ++i)
    if (QString::fromUtf8(cols[i]->caption) == caption) return static_cast<int>(i);
  return -1;
}

button* u17vypuc::buttonNamed(const QString& name) const { return findChild<button*>(name); }

void u17vypuc::init() {
  Session& s = session();
  SharedValues& v = s.values();
  // The program's window takes the bank screens' size while the screen is open.
  const int w = static_cast<int>(v.number("qsirkaoknapl").toInt64().value_or(0));
  const int h = static_cast<int>(v.number("qvyskaoknapl").toInt64().value_or(0));
  if (QWidget* base = host().base(); base && w > 0 && h > 0) {
    resizedWindow_ = base;
    // The old size has to be taken before the resize; done gives it back when the screen closes.
    savedWindowSize_ = base->size();
    base->resize(w, h);
  }
  setWindowTitle(statementCaption(v));
  v.set("qf3", std::string());
  v.set("qvybvse", 2);
  // The block and centre choices are reset before the first call of filter, which works from the
  // shared values; otherwise the lists could open with a choice left from earlier use.
  v.set("qblok", std::string(" "));
  v.set("qstre", std::string(" "));
  v.set("datod", Date());
  v.set("datdo", s.today());
  // Each filter is set before its goBottom, so the book looks for its last row with the condition
  // already in place. The issued book is prepared here too, because showPage does not filter the
  // page it enters.
  filter(Page::Issued);
  odfa_.goBottom();
  filter(Page::Received);
  dofa_.goBottom();
  v.set("qdruhdokl", std::string("VU  "));
  denik_.setOrder("datum");
  otherCondition(true);
  denik_.goTop();
  s.data().select("dofa");
  refreshForm();
  lists_[0]->setFocus();
}

// resizedWindow_ also marks that init changed the window. It is cleared after the size is
// restored, so a second call does not resize the window again.
void u17vypuc::done(int result) {
  formular::done(result);
  if (resizedWindow_) resizedWindow_->resize(savedWindowSize_);
  resizedWindow_ = nullptr;
}

// ---- pages and the filter -------------------------------------------------------------

void u17vypuc::showPage(Page p) {
  const int index = int(p);
  // Switching the tab emits currentChanged, which calls this method again with the index already
  // current. The nested call does the whole change, and the outer one must return or the work
  // would be done twice.
  if (pages_->currentIndex() != index) {
    pages_->setCurrentIndex(index);  // comes back here through the page frame
    return;
  }
  // A repeated call for the page already shown stops here, so it does not drop that page's search.
  if (current_ == index) return;
  const Page left = Page(current_);
  current_ = index;
  if (left == Page::Other) {
    // Passing false sets the 221 condition for every customer number, including the two for which
    // the page itself lists the whole journal.
    otherCondition(false);
  } else {
    // Leaving an invoice page drops its search; block and centre stay.
    search_[int(left)] = nullptr;
    session().values().set("qf3", std::string());
    filter(left);
  }
  if (p == Page::Other) {
    session().data().select("denik");
    if (conditionOnEntry()) otherCondition(true);
    refreshForm();
    buttonNamed("cmdPlatbaO")->setFocus();
    return;
  }
  session().data().select(book(p).alias());
  refreshForm();
  lists_[index]->setFocus();
}

// Setting qblok, qstre or search_ does not touch the table by itself, so call this after changing
// one of them. It applies the condition to the book, then brings the tick boxes into line with the
// shared values, and redraws the list last.
void u17vypuc::filter(Page p) {
  if (p == Page::Other) return;
  applyListFilter(session().values(), book(p), which(p), search_[int(p)]);
  syncChoiceControls();
  lists_[int(p)]->refresh();
}

void u17vypuc::setSearch(Page p, db::Predicate s) {
  if (p == Page::Other) return;
  search_[int(p)] = std::move(s);
  filter(p);
  // The filter leaves the current row where it was, even if that row does not match, so the book
  // is moved to the first hit. An empty predicate drops the search and likewise starts at the top.
  book(p).goTop();
  lists_[int(p)]->refresh();
}

void u17vypuc::syncChoiceControls() {
  const ChoiceControls c = choiceControls(session().values());
  const auto show = [](obcheck* box, obcombo* list, bool ticked) {
    {
      // Without the blocker, setChecked would emit toggled and run conditionTicked. Clearing a box
      // from here would then wipe the shared value and filter again, coming back into this method.
      const QSignalBlocker quiet(box);
      box->setChecked(ticked);
    }
    list->setVisible(ticked);
    list->setEnabled(ticked);
  };
  for (int i = 0; i < 2; ++i) {
    show(blockBox_[i], blockList_[i], c.blockTicked);
    show(centreBox_[i], centreList_[i], c.centreTicked);
  }
}

// Ticking and unticking are not symmetrical. Unticking clears the shared value and filters at
// once; ticking only reveals the lists, and the filter waits until blockPicked or centrePicked has
// stored a value.
void u17vypuc::conditionTicked(Page p, bool on, const char* value, obcombo* const (&lists)[2]) {
  if (!on) {
    session().values().set(value, std::string());
    filter(p);
    return;
  }
  // Shown on both invoice pages, because the value they choose is shared by both.
  for (obcombo* list : lists) {
    list->setVisible(true);
    list->setEnabled(true);
  }
}

void u17vypuc::blockTicked(Page p, bool on) { conditionTicked(p, on, "qblok", blockList_); }

void u17vypuc::blockPicked(Page p) {
  session().values().set("qblok", blockList_[int(p)]->value().trimmed().toStdString());
  filter(p);
}

void u17vypuc::centreTicked(Page p, bool on) { conditionTicked(p, on, "qstre", centreList_); }

void u17vypuc::centrePicked(Page p) {
  db::Table& stredi = centreList_[int(p)]->table();
  // The centre is read from the current row of the list's table, not from the control's text as in
  // blockPicked. At the end of the table there is no row, and the earlier condition stays in
  // force.
  if (stredi.eof()) return;
  session().values().set("qstre", stredi.text("stredisko"));
  filter(p);
}

// `own` means the condition is for showing the journal page itself; only then can the customer
// number lift it.
void u17vypuc::otherCondition(bool own) {
  const int customer = data::customerNumber(session());
  if (own && (customer == kCustomerDravoten || customer == kCustomer433)) {
    denik_.clearFilter();
    return;
  }
  const int md = denik_.field("md"), dal = denik_.field("dal");
  // A row passes when either side of the entry starts with 221: md 221100 against dal 321000 is
  // listed, md 518000 against dal 321000 is not. The field positions are captured by value because
  // the table keeps the filter after this method returns.
  denik_.setFilter([md, dal](const db::Row& r) {
    return r.raw(md).substr(0, 3) == "221" || r.raw(dal).substr(0, 3) == "221";
  });
}

// ---- the list ---------------------------------------------------------------------------

void u17vypuc::cellClicked(Page p, int column) {
  if (p == Page::Other) return;
  const auto& cols = columns_[int(p)];
  // Checked against the column table, so a click without a valid column, reported by Qt as -1, is
  // ignored.
  if (column < 0 || column >= static_cast<int>(cols.size())) return;
  const Column& c = *cols[static_cast<std::size_t>(column)];
  db::Table& b = book(p);
  // A click on "Číslo" ends here, as its action is None. On "Zbývá" a rest of 1500.00 goes on to a
  // CZK payment, while a rest of 0 is stopped by the amount test below.
  if (c.action == Action::None || !onListedRow(b)) return;
  // A credit note (or a paid rest) of 0 or below starts nothing.
  if (shownAmount(c, b.row(), BookFields(b.structure(), which(p))) <= Decimal()) return;
  // A cell cannot be disabled the way its button is, so a click on a currency amount does nothing
  // while that screen is not linked.
  if (c.action == Action::Currency && !links_.has(screen::kCurrencyLine)) return;
  pay(p, c.action == Action::Czk ? Payment::Czk : Payment::Currency);
}

void u17vypuc::sortBy(Page p, int column) {
  if (p == Page::Other) return;
  const auto& cols = columns_[int(p)];
  if (column < 0 || column >= static_cast<int>(cols.size())) return;
  const Column& c = *cols[static_cast<std::size_t>(column)];
  // An empty tag means the column has no order; a click on the header of "Zbývá" leaves the list
  // as it is.
  if (!*c.tag) return;
  db::Table& b = book(p);
  // The position is noted before the order changes, so the user's invoice stays current in the new
  // order. If the book was at its end, or the record cannot be reached again, the list starts from
  // the top.
  const bool atEnd = b.eof();
  const std::int64_t at = b.recno();
  b.setOrder(c.tag);
  if (atEnd || !b.go(at)) b.goTop();
  lists_[int(p)]->refresh();
}

// ---- payments -------------------------------------------------------------------------

void u17vypuc::pay(Page p, Payment payment) {
  Session& s = session();
  SharedValues& v = s.values();
  if (p == Page::Other) return;
  db::Table& b = book(p);
  s.data().select(b.alias());
  // A CZK or advance payment without a listed current invoice falls back to the first one in the
  // list. A currency payment does not, and ends with the message below.
  if (payment != Payment::Currency && !onListedRow(b)) b.goTop();
  if (!onListedRow(b)) {
    zprava(s, kNoInvoice);
    return;
  }
  // The hand-off puts the invoice's block into `qblok`; the lists keep the user's choice.
  const std::string block = v.text("qblok"), centre = v.text("qstre");
  publishInvoiceHandOff(p, payment);
  db::Table& bloky = journal::ui::listTable(s, "bloky", "blok");
  const std::string code(obr::text::trim(b.text("blok")));
  // A filter left on the block list could hide the invoice's block, and its zaloha mark would then
  // go unnoticed.
  bloky.clearFilter();
  const bool blockRow =
      bloky.locate([code, f = bloky.field("blok")](const db::Row& r) { return obr::text::trim(r.text(f)) == code; });
  // zaloha is read only when the block was found; otherwise the table would not be standing on
  // this invoice's block and the mark would belong to something else.
  const int result = openInvoiceLine(p, payment, blockRow && bloky.logical("zaloha"));
  // The journal's current record is taken as the line just written, so nothing may move the
  // journal between the form's return and this point. allocate later goes back to this record.
  if (result == QDialog::Accepted && !denik_.eof()) lastWritten_ = denik_.recno();
  // Runs after a cancelled payment as well, since the hand-off has changed the shared values in
  // either case.
  afterPayment(p, block, centre);
}

void u17vypuc::publishInvoiceHandOff(Page p, Payment payment) {
  // The hand-off is read from the book's current row, so the book has to be placed on the invoice
  // first, as pay does.
  publishHandOff(session().values(), invoiceHandOff(book(p), which(p), payment), payment);
}

int u17vypuc::openInvoiceLine(Page p, Payment payment, bool advanceBlock) {
  Session& s = session();
  if (payment == Payment::Currency) return links_.open(screen::kCurrencyLine, s, host());
  // Both conditions are needed: "Platba i záloh" on an invoice whose block is not marked zaloha
  // goes on to the ordinary CZK line. The link is checked here because that button stays enabled
  // without it.
  if (payment == Payment::WithAdvance && advanceBlock) {
    if (!links_.has(screen::kAdvanceLine)) {
      zprava(s, "Platba zálohové faktury: " + kNotReady.toStdString(), true);
      return QDialog::Rejected;
    }
    return links_.open(screen::kAdvanceLine, s, host());
  }
  return open_u17vuzap2(s, host(), which(p) == Book::Received ? Purpose::Received : Purpose::Issued);
}

int u17vypuc::openOtherLine() { return open_u17vuzap2(session(), host(), Purpose::Other); }

void u17vypuc::payOther() {
  Session& s = session();
  SharedValues& v = s.values();
  s.data().select("denik");
  // Kept because the hand-off may overwrite both values; they are put back below whether the line
  // was saved or cancelled.
  const std::string block = v.text("qblok"), centre = v.text("qstre");
  publishHandOff(v, otherHandOff(v, denik_), Payment::Czk);
  if (openOtherLine() == QDialog::Accepted && !denik_.eof()) lastWritten_ = denik_.recno();
  // These hand-off values are reset even after a cancel, so a later payment does not start from
  // them.
  v.set("qmauhr", 0);
  v.set("qporci", 1);
  v.set("qvazkli", std::string(15, ' '));
  v.set("qblok", block);
  v.set("qstre", centre);
  s.data().select("denik");
  lists_[int(Page::Other)]->refresh();
  buttonNamed("cmdPlatbaO")->setFocus();
}

void u17vypuc::afterPayment(Page p, const std::string& block, const std::string& centre) {
  Session& s = session();
  SharedValues& v = s.values();
  v.set("qblok", block);
  v.set("qstre", centre);
  clearSearchValues(v, s.today());
  v.set("qf3", std::string());
  // Searches are dropped on both pages, while block and centre were restored above. This has to
  // come before the two filter calls, which would otherwise apply the old searches again.
  search_[0] = search_[1] = nullptr;
  // Both lists anew: an invoice paid in full leaves its list.
  filter(Page::Issued);
  filter(Page::Received);
  // Selected after both lists are filtered, so the book of the page that paid is the current table
  // when the form is refreshed.
  s.data().select(book(p).alias());
  refreshForm();
  lists_[int(p)]->setFocus();
}

// ---- the journal, the balance, the books -------------------------------------------------

void u17vypuc::showJournal(Page p) {
  Session& s = session();
  db::Table& b = book(p);
  if (!onListedRow(b)) {
    zprava(s, kNoInvoice);
    return;
  }
  // Key and number are taken before the journal view opens, so they belong to the invoice chosen
  // here whatever the view does with the tables.
  const std::string key = b.text("vazkli");
  const long long number = b.number("porci").round(0).toInt64().value_or(0);
  journal::ui::open_u2vyde1(s, host(), key, number, std::string(obr::text::trimRight(b.text("predmet"))),
                            journal::ui::journalLinksOf(links_));
  // The journal comes back without a key range or filter and in date order, whatever the view used
  // for its own list.
  denik_.clearKeyRange();
  denik_.clearFilter();
  denik_.setOrder("datum");
  s.data().select(b.alias());
  refreshForm();
}

void u17vypuc::allocate() {
  Session& s = session();
  // 0 stands for no line written yet. The order of the tests matters: the deleted mark can be read
  // only after go has placed the journal on the record. When a test fails, the number is forgotten
  // and the message shown.
  if (lastWritten_ == 0 || !denik_.go(lastWritten_) || denik_.isDeleted()) {
    lastWritten_ = 0;
    zprava(s, kNoInvoice);
    return;
  }
  s.data().select("denik");
  journal::ui::allocate(s, host(), journal::AllocationStyle::Register);
  // book knows only the two invoice tables, so the journal page is mapped to the issued one:
  // current_ 0 selects dofa, while 1 and 2 select odfa.
  s.data().select(book(Page(current_ == 2 ? 1 : current_)).alias());
  refreshForm();
}

void u17vypuc::accountBalance() {
  journal::ui::open_u2ucdat(session(), host());
  refreshForm();
}

void u17vypuc::invoiceBook(Page p) {
  Session& s = session();
  SharedValues& v = s.values();
  // The shared totals are zeroed before the book opens, so amounts left by an earlier use are not
  // carried into it.
  for (const char* total : {"celkfa", "dluzi", "kednesku", "ke31", "ke90", "ke365", "pres365", "cnezapl"})
    v.set(total, 0);
  v.set("datod", Date());
  v.set("datdo", s.today());
  if (p == Page::Issued) {
    v.set("qvybvse", 1);
    v.set("qcastka", 0);
  }
  s.data().select(book(p).alias());
  links_.open(screen::kBook, s, host());
  if (p == Page::Issued) v.set("qtext", std::string(30, ' '));
  // The book's screens leave the book as they like it: the page's list again.
  s.data().select(book(p).alias());
  filter(p);
  refreshForm();
}

int open_u17vypuc(Session& s, ScreenHost& host, const ScreenLinks& links) {
  u17vypuc form(s, host, links);
  // The form is a local object, so host.open has to run it until it closes; its result is passed
  // on to the caller.
  return host.open(form);
}

}  // namespace obr::bank::ui
