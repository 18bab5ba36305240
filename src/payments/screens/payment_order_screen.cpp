/*
 * Runs the payment order screen and the dialogs it opens, working on the tables `hrtipu`,
 * `vprikaz`, `vprikarc` and `bucty` of the session's workspace. Screens hand results to one
 * another through the session's shared values, not through return values: `qnavrat` says whether a
 * template entry was confirmed, `qbucty` holds the payer account and `qaktivp` the page to show.
 * An action fills these values, opens a dialog through the host, reads them back after it and ends
 * by bringing the form up to date, mostly through `activate()`. `recount()` keeps the total and
 * count in line with `vprikaz`, so it has to run after the order's rows change. Rights are tested
 * both when buttons are built and inside the actions that write, because those actions are public.
 */
#include "payments/screens/payment_order_screen.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "payments/order_items.h"
#include "payments/payment_order.h"
#include "payments/screens/order_item_dialogs.h"
#include "payments/screens/payables_screen.h"
#include "runtime/dialogs.h"
#include "runtime/export.h"
#include "runtime/text.h"

namespace obr::payments::ui {

using obr::ui::get;

namespace {

// The length is passed along, so the view needs no terminating zero; the bytes are read as UTF-8,
// which the Czech captions need.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

void tell(Session& s, const std::string& text) {
  s.dialogs().ask(Question{text, kOrderTitle, Icon::Information, {kOk}, 0, 0});
}

// Stores the table's pending rows; a failure is reported and nothing stays pending.
bool store(Session& s, db::Table& t) {
  // The result is held by value, so its message can still be shown after `revert()` has dropped
  // the pending rows.
  const db::CommitResult r = t.commit();
  if (r) return true;
  t.revert();
  tell(s, "Příkaz k úhradě nelze uložit: " + r.message);
  return false;
}

// Whatever field has the focus takes in what was typed into it.
void takeTypedFields(QWidget* form) {
  // `findChildren` searches the whole tree below the form, so fields inside nested containers are
  // reached too. Fields that were not modified get no signal.
  for (get* g : form->findChildren<get*>())
    if (g->isModified()) emit g->editingFinished();
}

// Template columns: 0 the tick, 1 name, 2 amount, 3 account, 4 VS, 5 KS, 6 specific symbol.
constexpr int kTickColumns[] = {1, 2, 3};
// Column 0, the tick cell itself, is not in the list: a click there gives false and is not flipped
// from here. Column 3 (account) gives true, column 4 (VS) false.
bool togglesTick(int column) {
  for (int c : kTickColumns)
    if (c == column) return true;
  return false;
}

// The template values travel in memory variables named like the fields.
constexpr const char* kTemplateFields[] = {"nazev", "doduc", "castka", "vars", "kons", "spec"};

// Enter in a name, amount or account cell toggles the tick, as a click does.
class EnterToggles : public QObject {
 public:
  EnterToggles(prikuhr* screen, QObject* parent) : QObject(parent), screen_(screen) {}
  // Returning true swallows the key, so the grid does not handle Enter as well. With no current
  // cell the column is -1, which toggles nothing, and the event goes on as usual.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
          togglesTick(screen_->templates()->currentIndex().column())) {
        screen_->templateCellClicked(screen_->templates()->currentIndex().column());
        return true;
      }
    }
    return QObject::eventFilter(o, e);
  }

 private:
  // Not owned. The constructor of `prikuhr` passes itself both as screen and as parent, so the
  // filter is destroyed together with the screen it points to.
  prikuhr* screen_;
};

}  // namespace

// The name is cut after decoding, so `left(20)` counts characters of the QString and not UTF-8
// bytes; an accented letter at the edge is not split in half.
QString orderCaption(const SharedValues& v) {
  return QStringLiteral("Příkaz k úhradě = ") + q(v.text("qfirma")).left(20) + QStringLiteral("  ") +
         q(v.text("qqrok"));
}

// ---- prikuhr -------------------------------------------------------------------

prikuhr::prikuhr(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links, QWidget* parent)
    : formular(session, host, "prikuhr", parent), links_(links) {
  setAskOnRelease(true);
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  SharedValues& v = session.values();
  // The default is set just when the value is missing, so a number entered earlier survives
  // reopening the screen. It has to exist before the `txtMaxPrik` binding below reads it.
  if (!v.exists("qmaxprik")) v.set("qmaxprik", 30);
  db::Workspace& ws = session.data();
  auto* layout = new QVBoxLayout(this);
  pages_ = new obr::ui::zalozky(this, "Zalozky");
  layout->addWidget(pages_, 1);

  // Builds a button whose right is tested once, here. The actions that need 2 or 3 test it again
  // themselves, as they can be called without the button; for the archive button, which needs 1,
  // this is the sole test.
  auto plain = [this](QBoxLayout* row, const char* name, const QString& caption, const QString& tip, int right,
                      std::function<void()> action) {
    auto* b = new obr::ui::tlacitko(this, name);
    b->setText(caption);
    b->setToolTip(tip);
    b->setEnabled(allowed(right));
    connect(b, &QPushButton::clicked, this, action);
    row->addWidget(b);
    return b;
  };

  // The templates page.
  templatesPage_ = pages_->addPage("Page1", QStringLiteral("&Samostatný příkaz"));
  auto* tl = new QVBoxLayout(templatesPage_);
  db::Table& hrtipu = ws.get("hrtipu");
  templates_ = new obr::ui::obgridw(hrtipu, templatesPage_, "grdSamostatne");
  // The order of these columns is part of the logic: `kTickColumns` and the tests for 4, 5 and 6
  // in the click handlers go by position, so a column inserted in between must be followed there.
  templates_->addColumn(QString(), "vyber", 24);
  templates_->addColumn(QStringLiteral("název příkazu"), "nazev", 220);
  templates_->addColumn(QStringLiteral("částka"), "castka", 100);
  templates_->addColumn(QStringLiteral("dodavatelský účet"), "doduc", 180);
  templates_->addColumn(QStringLiteral("VS"), "vars", 90);
  templates_->addColumn(QStringLiteral("KS"), "kons", 50);
  templates_->addColumn(QStringLiteral("spec.symbol"), "spec", 90);
  // The bound 7 equals the number of `addColumn` calls above and has to grow with them, or a new
  // last column would stay editable for users with right 1.
  if (!allowed(2))
    for (int c = 0; c < 7; ++c) templates_->setColumnEditable(c, false);
  // Only the column is handed on. The handler works on the current record of `hrtipu`, so it
  // relies on the grid having moved that record to the clicked row.
  connect(templates_, &QTableView::clicked, this, [this](const QModelIndex& i) { templateCellClicked(i.column()); });
  connect(templates_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int c) { templateHeaderClicked(c); });
  templates_->installEventFilter(new EnterToggles(this, this));
  tl->addWidget(templates_, 1);
  const QString intoOrder = QStringLiteral("Zatržené do příkazu");
  tl->addWidget(new obr::ui::textnavod(
      templatesPage_, "lblNavod",
      QStringLiteral("Pro výběr do příkazu zatrhněte příkaz a nakonec stiskněte \"") + intoOrder + "\""));
  auto* tb = new QHBoxLayout;
  plain(tb, "cmdPridej", QStringLiteral("&Přidej"), QStringLiteral("umožní přidat  samostatný příkaz"), 2,
        [this] { addTemplate(); });
  plain(tb, "cmdOprav", QStringLiteral("&Oprav"), QStringLiteral("oprava samostatného příkazu"), 2,
        [this] { editTemplate(); });
  plain(tb, "cmdZrusS", QStringLiteral("&Zruš"), QStringLiteral("zrušení samostatného příkazu"), 3,
        [this] { deleteTemplate(); });
  plain(tb, "cmdDoPrikazu", intoOrder, QStringLiteral("zatržené samostatné příkazy do příkazu k úhradě"), 2,
        [this] { ticksIntoOrder(); });
  auto* printS = plain(tb, "cmdTiskS", QStringLiteral("&Tisk příkazu"), QStringLiteral("tisk příkazu k úhradě pro zvolený účet"),
                       2, [this] { printTemplates(); });
  // Printing templates ends in the one-account print, so the button needs that link in addition to
  // the right.
  if (!links_.has(kPrintOneAccount)) {
    printS->setEnabled(false);
    printS->setToolTip(kNotReady);
  }
  tl->addLayout(tb);

  // The order page.
  orderPage_ = pages_->addPage("Page2", QStringLiteral("příkaz d&O banky"));
  auto* ol = new QVBoxLayout(orderPage_);
  order_ = new obr::ui::obgrid(ws.get("vprikaz"), orderPage_, "grdPrikaz");
  struct Col {
    const char* caption;
    const char* field;
    int width;
  };
  for (const Col& c : {Col{"banka", "pivlbank", 50}, Col{"předčíslí", "ppredu", 60}, Col{"účet", "pciuc", 100},
                       Col{"název platby", "nazev", 200}, Col{"částka", "castka", 100},
                       Col{"dodavatelský účet", "doduc", 160}, Col{"VS", "vars", 90}, Col{"KS", "kons", 50},
                       Col{"Spec.symbol", "spec", 90}, Col{"Splatnost", "dats", 80},
                       Col{"Číslo faktury", "porci", 90}})
    order_->addColumn(q(c.caption), c.field, c.width);
  ol->addWidget(order_, 1);
  auto* rowsLine = new QHBoxLayout;
  rowsLine->addWidget(new obr::ui::text(orderPage_, "lblMaxPrik", QStringLiteral("Počet řádků pro tisk:")));
  maxRows_ = new get(orderPage_, "txtMaxPrik");
  maxRows_->setMaxLength(2);
  obr::ui::Binding rows;
  // `v` is captured by reference, so the session's values have to outlive this screen.
  rows.read = [&v] { return db::Value(v.number("qmaxprik")); };
  // A refused number is reported and not stored, so `qmaxprik` keeps its former value. 0 fails the
  // lower bound, 2.5 fails because rounding changes it, and 30 passes all three tests.
  rows.write = [this, &v](const db::Value& x) {
    const Decimal n = x.number();
    if (n < Decimal(1) || n > Decimal(99) || n != n.round(0)) {
      tell(this->session(), "Počet řádků pro tisk musí být 1 až 99.");
      return;
    }
    v.set("qmaxprik", n);
  };
  rows.decimals = 0;
  maxRows_->bind(rows);
  rowsLine->addWidget(maxRows_);
  rowsLine->addStretch(1);
  ol->addLayout(rowsLine);
  auto* ob = new QHBoxLayout;
  plain(ob, "cmdZrus", QStringLiteral("&Zruš"),
        QStringLiteral("rušení věty na kterou ukazuje kurzor, u faktur navíc ruší označení vystavení PÚ"), 3,
        [this] { deleteOrderRow(); });
  const QString printTip = QStringLiteral("tisk příkazu k úhradě pro zvolený účet");
  ob->addWidget(linkButton("cmdTisk", QStringLiteral("&Tisk příkazu"), printTip, kPrintOneAccount));
  ob->addWidget(linkButton("cmdTiskEur", QStringLiteral("&Tisk přík.v EUR"), printTip, kPrintInEuro));
  ob->addWidget(linkButton("cmdTiskDat", QStringLiteral("tisk příkazu &Dle dat."), printTip, kPrintByDue));
  ob->addWidget(linkButton("cmdPrevod", QStringLiteral("&Převod do banky"),
                           QStringLiteral("převod do příslušného souboru banky a zápis do archivu"), kSendToBank));
  plain(ob, "cmdArchiv", QStringLiteral("&Archiv"),
        QStringLiteral("prohlížení a možnost vrácení dat z archivu do příkazu k úhradě"), 1, [this] { openArchive(); });
  auto* ex = new obr::ui::buttonexport(session, orderPage_, "cmdExport");
  ex->setAction([this] { exportOrder(); });
  ob->addWidget(ex);
  ol->addLayout(ob);

  // Totals and the way back.
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new obr::ui::text(this, "lblCelkem", QStringLiteral("Celkem v příkazu:")));
  total_ = new obr::ui::saybily(this, "sayCelkem");
  obr::ui::Binding totalB;
  // The field shows text made from `qpcelkem` at the moment of reading, so it changes on a refresh
  // after `recount()` has set the value. The empty write makes it display only.
  totalB.read = [&v] { return db::Value(totalsText(v.number("qpcelkem"))); };
  totalB.write = [](const db::Value&) {};
  total_->bind(totalB);
  bottom->addWidget(total_);
  bottom->addWidget(new obr::ui::text(this, "lblPocet", QStringLiteral("Počet příkazů")));
  count_ = new obr::ui::saybily(this, "sayPocet");
  obr::ui::Binding countB;
  // The count lives in the member `counted_` and not in a shared value, hence the capture of
  // `this`.
  countB.read = [this] { return db::Value(countText(counted_)); };
  countB.write = [](const db::Value&) {};
  count_->bind(countB);
  bottom->addWidget(count_);
  bottom->addStretch(1);
  auto* back = new obr::ui::buttonnavrat(session, this, "cmdNavrat");
  back->setToolTip(QStringLiteral("návrat na předchozí formulář bez uložení"));
  bottom->addWidget(back);
  layout->addLayout(bottom);

  // Connected last on purpose: a QTabWidget already signals a change when its first page is added,
  // and the handler reaches `total_` and `count_` through `recount()`, which have no value before
  // the lines above.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    this->session().values().set("qaktivp", index == 0 ? 1 : 2);
    recount();
    (index == 0 ? static_cast<QWidget*>(templates_) : order_)->setFocus();
  });
}

// Makes a button for a screen reached through the links. It starts enabled by right 2, and a
// missing link then disables it and replaces the tip, whatever the right is.
QPushButton* prikuhr::linkButton(const QString& name, const QString& caption, const QString& tip,
                                 const QString& link) {
  auto* b = new obr::ui::tlacitko(orderPage_, name);
  b->setText(caption);
  b->setToolTip(tip);
  b->setEnabled(allowed(2));
  if (!links_.has(link)) {
    b->setEnabled(false);
    b->setToolTip(kNotReady);
  }
  // `link` is copied into the lambda, because the reference parameter is gone by the time of a
  // click.
  connect(b, &QPushButton::clicked, this, [this, link] { openLinked(link); });
  return b;
}

// Gives null when no button below the screen has that object name.
QPushButton* prikuhr::buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

// Rights are ordered numbers: a user with 3 passes the tests for 1 and 2 as well, a user with 2
// fails the one for 3.
bool prikuhr::allowed(int right) const { return session().right() >= right; }

// `showPage(2)` comes before `activate()`, which reads the page from `qaktivp`; a value left there
// by an earlier screen is thus overwritten and the screen opens on the order.
void prikuhr::init() {
  reopenFirmAccounts(session());
  setWindowTitle(orderCaption(session().values()));
  showMaximized();
  showPage(2);
  activate();
}

// Both results are stored before the fields are refreshed, since the bindings read them back from
// `qpcelkem` and `counted_`.
void prikuhr::recount() {
  const OrderTotals t = orderTotals(session().data().get("vprikaz"));
  session().values().set("qpcelkem", t.total);
  counted_ = t.count;
  total_->refreshFromSource();
  count_->refreshFromSource();
}

// A page other than 1 means the order. `recount()` is called here too, because `currentChanged` is
// not emitted when the wanted page is already the current one.
void prikuhr::showPage(int page) {
  session().values().set("qaktivp", page == 1 ? 1 : 2);
  pages_->setCurrentWidget(page == 1 ? templatesPage_ : orderPage_);
  recount();
}

void prikuhr::activate() {
  // A value that does not convert to an integer counts as 2, the order page.
  const int page = static_cast<int>(session().values().number("qaktivp").toInt64().value_or(2));
  // The archive and the prints leave 3, which names no page: their work is in the order.
  showPage(page == 1 ? 1 : 2);
  setWindowTitle(orderCaption(session().values()));
  refreshForm();
  recount();
}

// Acts on the current template: columns 1 to 3 flip its tick, 4 and 5 open the symbols' screen and
// bring this one up to date afterwards. Columns 0 and 6 do nothing here, and neither does a click
// in an empty list.
void prikuhr::templateCellClicked(int column) {
  if (!allowed(2)) return;
  db::Table& hrtipu = session().data().get("hrtipu");
  if (hrtipu.eof()) return;
  if (togglesTick(column)) {
    hrtipu.set("vyber", !hrtipu.logical("vyber"));
    templates_->refresh();
  } else if (column == 4 || column == 5) {
    open_eipresps(session(), host());
    activate();
  }
}

// Column 6 reacts to a click on its heading, unlike columns 4 and 5, which react to their cells.
void prikuhr::templateHeaderClicked(int column) {
  if (column != 6 || !allowed(2)) return;
  if (session().data().get("hrtipu").eof()) return;
  open_eipresps(session(), host());
  activate();
}

// The new row is appended after the dialog was confirmed, so a cancelled entry leaves `hrtipu`
// untouched.
void prikuhr::addTemplate() {
  if (!allowed(2)) return;
  Session& s = session();
  SharedValues& v = s.values();
  for (const char* f : kTemplateFields) v.set(f, std::string());
  // The loop has just put an empty text into `castka` too; the amount must be a number for its
  // field, so it is set again.
  v.set("castka", Decimal(0));
  // Cleared before opening, so that leaving the dialog by any way that does not set it counts as a
  // cancel, even if an earlier entry had left it true.
  v.set("qnavrat", false);
  eizappu5 form(s, host());
  host().open(form);
  if (v.logical("qnavrat")) {
    db::Table& hrtipu = s.data().get("hrtipu");
    hrtipu.appendBlank();
    for (const char* f : kTemplateFields) hrtipu.set(f, v.get(f));
    hrtipu.set("vyber", false);
    store(s, hrtipu);
  }
  activate();
}

// Takes the same way as adding, but fills the values from the current row first and writes them
// back into it. The row must still be current after the dialog, as no key is kept to find it
// again.
void prikuhr::editTemplate() {
  if (!allowed(2)) return;
  Session& s = session();
  db::Table& hrtipu = s.data().get("hrtipu");
  if (hrtipu.eof()) {
    tell(s, kNoItem);
    return;
  }
  SharedValues& v = s.values();
  for (const char* f : kTemplateFields) v.set(f, hrtipu.get(f));
  v.set("qnavrat", false);
  eizappu5 form(s, host());
  host().open(form);
  if (v.logical("qnavrat")) {
    for (const char* f : kTemplateFields) hrtipu.set(f, v.get(f));
    // A corrected template loses its tick and has to be ticked again before it goes into the
    // order.
    hrtipu.set("vyber", false);
    store(s, hrtipu);
  }
  activate();
}

void prikuhr::deleteTemplate() {
  if (!allowed(3)) return;
  Session& s = session();
  db::Table& hrtipu = s.data().get("hrtipu");
  if (hrtipu.eof()) {
    tell(s, kNoItem);
    return;
  }
  // Any answer but "A" leaves the row alone.
  if (anone(s, "Opravdu zrušit příkaz:" + hrtipu.text("nazev") + " ?") != "A") return;
  hrtipu.deleteRow();
  store(s, hrtipu);
  // The record pointer may still stand on the deleted row, so it moves to the next one, and back
  // to the last row if that ran past the end. After a failed store the delete has been reverted
  // and the pointer need not move.
  if (hrtipu.eof() || hrtipu.isDeleted()) hrtipu.skip(1);
  if (hrtipu.eof()) hrtipu.goBottom();
  refreshForm();
}

void prikuhr::chooseAccount() {
  eizappu6 form(session(), host());
  host().open(form);  // both of its buttons go on with the account then current
}

void prikuhr::ticksIntoOrder() {
  if (!allowed(2)) return;
  // Set before the work, so that `activate()` at the end turns to the order page. The account is
  // chosen before the ticked templates are put into the order.
  session().values().set("qaktivp", 2);
  chooseAccount();
  putTickedTemplates(session());
  activate();
}

void prikuhr::printTemplates() {
  if (!allowed(2) || !links_.has(kPrintOneAccount)) return;
  Session& s = session();
  s.values().set("qstrstart", 1);
  s.values().set("qaktivp", 2);
  chooseAccount();
  // The lambda is run by `printTickedTemplates`. It recounts first, so `qpcelkem` matches the rows
  // standing in `vprikaz` at that moment, and sets `qstrstart` back to 1 ahead of the print, in
  // case an earlier run changed it.
  printTickedTemplates(s, [this, &s] {
    recount();
    s.values().set("qstrstart", 1);
    links_.open(kPrintOneAccount, s, host());
  });
  activate();
}

void prikuhr::deleteOrderRow() {
  if (!allowed(3)) return;
  if (session().data().get("vprikaz").eof()) return;
  // The namespace is needed: inside the class the plain name finds this member, which takes no
  // argument and hides the free function.
  payments::deleteOrderRow(session());
  refreshForm();
  recount();
}

// Shared way to the prints and the send dialog. Just the prints start with `qstrstart` at 1; after
// sending, the filter on the order is lifted before `goTop()`, so the first of all remaining rows
// becomes current and not the first of a filtered set.
void prikuhr::openLinked(const QString& name) {
  if (!allowed(2) || !links_.has(name)) return;
  Session& s = session();
  if (name != kSendToBank) s.values().set("qstrstart", 1);
  links_.open(name, s, host());
  if (name == kSendToBank) s.data().get("vprikaz").clearFilter();
  s.data().get("vprikaz").goTop();
  activate();
}

// The dialog sets `qaktivp` to 3 in its `init()`, which `activate()` turns into page 2, so the
// user comes back to the order even when the archive changed nothing.
void prikuhr::openArchive() {
  eizappu3 form(session(), host());
  host().open(form);
  session().data().get("vprikaz").goTop();
  activate();
}

void prikuhr::exportOrder() {
  Session& s = session();
  db::Workspace& ws = s.data();
  // The alias is copied as text, because the selection changes below. It is empty when no table
  // was selected, and then nothing is selected again at the end.
  const std::string was = ws.selected() ? ws.selected()->alias() : std::string();
  buildExportCursor(s);
  // The export takes the selected table, so the cursor has to be selected before it and may be
  // closed only after it.
  ws.select("hpuxls");
  exportSelectedTable(s, exportHeadings());
  ws.close("hpuxls");
  if (!was.empty() && ws.isOpen(was)) ws.select(was);
}

// The base class goes first, since `released()` tells whether the form really let go; a refused
// close leaves the batch list open.
void prikuhr::done(int result) {
  formular::done(result);
  if (released()) closeBatchList(session());
}

// ---- eizappu5 -----------------------------------------------------------------

eizappu5::eizappu5(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, "eizappu5", parent) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  db::Table& hrtipu = session.data().get("hrtipu");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::textbold(this, "lblNadpis", QStringLiteral("Samostatný příkaz")), 0,
                    Qt::AlignHCenter);
  auto* grid = new QGridLayout;
  struct F {
    const char* value;
    const char* label;
  };
  int row = 0;
  // The first name of a pair serves three times: as shared value, as field of `hrtipu` and, behind
  // "txt", as the widget's name, so "castka" gives "txtcastka". A renamed field has to change in
  // `kTemplateFields` too.
  for (const F& f : {F{"nazev", "Text"}, F{"doduc", "Na účet"}, F{"castka", "Částka"},
                     F{"vars", "Variabilní symbol"}, F{"kons", "Konstantní symbol"},
                     F{"spec", "Specifický symbol"}}) {
    grid->addWidget(new obr::ui::text(this, QStringLiteral("lbl") + f.value, q(f.label)), row, 0);
    auto* g = new get(this, QStringLiteral("txt") + f.value);
    // The limits come from the table's structure: text fields accept no more characters than the
    // column holds, the others get the column's decimals. `hrtipu` must therefore be open before
    // the dialog is built.
    const db::Field& d = hrtipu.structure().field(hrtipu.field(f.value));
    obr::ui::Binding b = obr::ui::bindValue(v, f.value);
    if (d.type == db::FieldType::Character)
      g->setMaxLength(d.width);
    else
      b.decimals = d.decimals;
    g->bind(b);
    grid->addWidget(g, row++, 1);
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  ok_ = new obr::ui::tlacitko(this, "cmdOK", QStringLiteral("O&K"));
  ok_->setToolTip(QStringLiteral(
      "připíše nebo opraví v seznamu položek příkazu k úhradě a vrátí se do předchozího formuláře"));
  connect(ok_, &QPushButton::clicked, this, [this] {
    // Alt+K presses the button without moving the focus, so the field being typed in has not
    // finished editing. Its text is taken before the form is released, or the caller would copy
    // the old value.
    takeTypedFields(this);
    this->session().values().set("qnavrat", true);
    this->session().values().set("OpakVyber", false);
    release(QDialog::Accepted);
  });
  cancel_ = new obr::ui::tlacitko(this, "cmdStorno", QStringLiteral("&Storno"));
  cancel_->setToolTip(QStringLiteral("návrat zpět do předchozího formuláře"));
  cancel_->setProperty(obr::ui::kCancelProperty, true);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    // The marks are cleared so that typed text no longer counts as waiting to be taken. Values
    // written earlier may stay in the shared values, but callers copy them into the table just
    // when `qnavrat` is true.
    for (get* g : findChildren<get*>()) g->setModified(false);
    this->session().values().set("qnavrat", false);
    release(QDialog::Rejected);
  });
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
}

// Takes the value's name without "txt", for example "nazev"; an unknown name gives null.
get* eizappu5::field(const char* value) const { return findChild<get*>(QStringLiteral("txt") + value); }

void eizappu5::init() {
  setWindowTitle(QStringLiteral("Samostatné příkazy k úhradě"));
  field("nazev")->setFocus();
}

// ---- eizappu6 -----------------------------------------------------------------

eizappu6::eizappu6(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, "eizappu6", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::textbold(this, "lblNadpis", QStringLiteral("VÝBĚR BANKY A ÚČTU")), 0,
                    Qt::AlignHCenter);
  auto* line = new QHBoxLayout;
  line->addWidget(new obr::ui::text(this, "lblUcet", QStringLiteral("Účet:")));
  list_ = new obr::ui::obcombo(session.data().get("bucty"), this, "cboUcet");
  list_->addColumn("ubucet");
  list_->addColumn("ubanka");
  // Reads the account from the current row of `bucty`, so the list must have moved that row before
  // it signals. With no current row `qbucty` keeps what it had.
  connect(list_, &obr::ui::obcombo::chosen, this, [this] {
    db::Table& bucty = this->session().data().get("bucty");
    if (!bucty.eof()) this->session().values().set("qbucty", bucty.text("ubucet"));
  });
  line->addWidget(list_);
  layout->addLayout(line);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new obr::ui::buttonok(session, this, "cmdOK"));
  buttons->addWidget(new obr::ui::buttonkonec(session, this, "cmdKonec"));
  layout->addLayout(buttons);
}

void eizappu6::init() {
  setWindowTitle(QStringLiteral("Výběr účtu"));
  db::Table& bucty = session().data().get("bucty");
  const std::string first = bucty.eof() ? std::string() : bucty.text("ubucet");
  // Preset from the current row, so closing without a choice still leaves an account in `qbucty`.
  // With an empty table the value is not touched.
  if (!bucty.eof()) session().values().set("qbucty", first);
  obr::ui::Binding b;
  // The binding returns a copy of the account current at opening; it does not follow later
  // choices.
  b.read = [first] { return db::Value(first); };
  b.write = [](const db::Value&) {};  // choosing a line makes its row current
  list_->bind(b);
  list_->setFocus();
}

// ---- eizappu3 -----------------------------------------------------------------

eizappu3::eizappu3(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, "eizappu3", parent) {
  setAskOnRelease(false);
  // The list is built before the combo that shows it and is closed again in `done()`. The key of
  // its current row becomes the first choice, or an empty key when there are no batches.
  db::Table& list = buildBatchList(session);
  chosen_ = list.eof() ? std::string() : std::string(text::trimRight(list.text("pbucet1")));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::textbold(this, "lblNadpis", QStringLiteral("Archiv :")));
  auto* line = new QHBoxLayout;
  line->addWidget(new obr::ui::text(this, "lblDavka", QStringLiteral("Výběr dávky:")));
  list_ = new obr::ui::obcombo(list, this, "cboDavka");
  for (const char* f : {"pivlbank", "pcislo", "pbucet", "dats", "cast"}) list_->addColumn(f);
  list_->setToolTip(QStringLiteral("Výběr dávky z archivu příkazů"));
  connect(list_, &obr::ui::obcombo::chosen, this, [this] {
    // `find` gives a pointer that can be tested, so a signal arriving with the list closed leaves
    // `chosen_` as it was. Trailing blanks are cut because the key is later compared whole.
    db::Table* t = this->session().data().find("soubor6");
    if (t && !t->eof()) chosen_ = std::string(text::trimRight(t->text("pbucet1")));
  });
  line->addWidget(list_);
  layout->addLayout(line);
  auto* buttons = new QHBoxLayout;
  // Capturing by reference is fine here, as the helper is called just within the constructor; the
  // action itself is handed to `connect` by value.
  auto plain = [&](const char* name, const QString& caption, const QString& tip, bool enabled,
                   std::function<void()> action) {
    auto* b = new obr::ui::tlacitko(this, name, caption);
    b->setToolTip(tip);
    b->setEnabled(enabled);
    connect(b, &QPushButton::clicked, this, action);
    buttons->addWidget(b);
  };
  plain("cmdDetail", QStringLiteral("&Detail"), QStringLiteral("zobrazení jednotlivých příkazů ze zvolených dat"), true,
        [this] { detail(); });
  plain("cmdVraceni", QStringLiteral("&Vrácení dat"), QStringLiteral("vrácení zvolené dávky do příkazů k úhradě"),
        session.right() >= 2, [this] { giveBack(); });
  auto* back = new obr::ui::buttonnavrat(session, this, "cmdNavrat");
  back->setToolTip(QStringLiteral("návrat zpět"));
  buttons->addWidget(back);
  layout->addLayout(buttons);
}

eizappu3::~eizappu3() = default;

QPushButton* eizappu3::buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

void eizappu3::init() {
  setWindowTitle(QStringLiteral("Archiv"));
  session().values().set("qaktivp", 3);
  obr::ui::Binding b;
  // An empty key is no problem: `substr` from position 0 gives an empty string and does not throw.
  const std::string first = chosen_.substr(0, 4);
  b.read = [first] { return db::Value(first); };
  b.write = [](const db::Value&) {};
  list_->bind(b);
}

// Narrows the shared archive table to the chosen batch, shows it, and then closes this dialog as
// well, so the user returns to the order and not to the list of batches.
void eizappu3::detail() {
  Session& s = session();
  db::Table& archive = s.data().get("vprikarc");
  const int fBank = archive.field("pivlbank"), fNo = archive.field("pcislo");
  const std::string key = chosen_;
  // Everything the filter needs is captured by value, because the table keeps it after this
  // statement. The field positions are looked up once, not for each row, and a number that does
  // not convert counts as 0 in the key.
  archive.setFilter([fBank, fNo, key](const db::Row& r) {
    return batchKey(r.text(fBank), r.number(fNo).toInt64().value_or(0)) == key;
  });
  archive.goTop();
  {
    // The inner block destroys the view before the filter is lifted, so its grid is gone when the
    // other batches' rows come back.
    eizappu3d view(s, host());
    host().open(view);
  }
  // The table belongs to the workspace, so a filter left on would hide the other batches from
  // whatever uses it next.
  archive.clearFilter();
  archive.goTop();
  release(QDialog::Accepted);
}

void eizappu3::giveBack() {
  // Tested again although the button is disabled below right 2, since this method is public.
  if (session().right() < 2) return;
  returnBatch(session(), chosen_);
  release(QDialog::Accepted);
}

void eizappu3::done(int result) {
  formular::done(result);
  // The list is closed after a real release only; while the form stays open, its combo still shows
  // `soubor6`.
  if (released()) closeBatchList(session());
}

eizappu3d::eizappu3d(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, "eizappu3d", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  // The grid shows the archive as it is filtered at the time; narrowing it to one batch is up to
  // the caller, as `detail()` does.
  grid_ = new obr::ui::obgrid(session.data().get("vprikarc"), this, "grdArchiv");  // every column
  layout->addWidget(grid_, 1);
  auto* back = new obr::ui::buttonnavrat(session, this, "cmdNavrat");
  layout->addWidget(back, 0, Qt::AlignRight);
}

}  // namespace obr::payments::ui
