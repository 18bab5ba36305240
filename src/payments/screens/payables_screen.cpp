/*
 * Runs the list of unpaid received invoices and its search dialog. Two grids, one per column
 * layout, look at the same `dofa` table, so its filter, order and current row are the state that
 * every action shares. Actions that open a dialog finish in activate(), which puts the filter and
 * order back, recounts the payment order and redraws the summary. The search dialog leaves its
 * result as the filter of `dofa`, and search() copies that into searched_ so that later
 * activations keep it. Amounts and dates travel between the screens through the session's shared
 * values.
 */
#include "payments/screens/payables_screen.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include "data/open.h"
#include "payments/order_items.h"
#include "payments/payables.h"
#include "payments/screens/order_item_dialogs.h"
#include "runtime/dialogs.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::payments::ui {

using obr::ui::CellStyle;

namespace {

// The length is passed on because a string_view need not end in a zero; the bytes are taken as
// UTF-8, which the Czech captions need.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QString money(const Decimal& d) { return q(d.format(2, true)); }

// Says in which list a column's cells take the due-date colour: in neither, in both, or only in
// the currency list.
enum class Lit { None, Both, CurrencyList };
// Says what the mouse does on a column: Take reacts to a single click in either list, Scan to a
// double click in the CZK list only.
enum class Action { None, Take, Scan };

}  // namespace

// Describes one column for both lists at once. The lists keep pointers to these descriptions, so
// they must live as long as the screen; the static table below ensures that.
struct eivyfpu4::ListColumn {
  const char* caption;
  const char* field;  // empty for the computed ones
  int czk;            // position in the CZK list from 1; 0: not there
  int currency;       // position in the currency list
  Lit lit;
  const char* tag;    // the order its header sets; empty: none
  Action action;
};

// The positions, not the order of these lines, decide where a column stands: "Splatnost" is first
// in the CZK list and fifth in the currency list. Positions must stay unique within a list,
// because std::sort gives equal ones no fixed order. The captions "Celkem" and "Zbývá v měně" also
// select the computed columns in buildList(), so renaming one here alone would send it down the
// plain field path with an empty field name.
static const eivyfpu4::ListColumn kColumns[] = {
    {"Splatnost", "datspl", 1, 5, Lit::Both, "datspl", Action::Take},
    {"Číslo", "porci", 2, 1, Lit::Both, "porci", Action::None},
    {"Přijato", "datvy", 3, 4, Lit::Both, "datvy", Action::None},
    {"Předmět", "predmet", 4, 6, Lit::Both, "predmet", Action::Scan},
    {"Celkem", "", 5, 7, Lit::Both, "castka", Action::Take},
    {"Uhrazeno", "jizuhr", 6, 8, Lit::Both, "", Action::None},
    {"Var.symbol", "vars", 7, 9, Lit::Both, "vars", Action::Take},
    {"Dod.učet", "doduc", 8, 14, Lit::Both, "", Action::Take},
    {"KS", "kons", 9, 15, Lit::None, "", Action::None},
    {"SS", "ss", 10, 16, Lit::None, "", Action::None},
    {"Blok", "blok", 11, 10, Lit::CurrencyList, "", Action::None},
    {"Částka základní", "castka23", 12, 17, Lit::None, "", Action::None},
    {"Částka snížená", "castka5", 13, 18, Lit::None, "", Action::None},
    {"Bez odpočtu", "castka", 14, 19, Lit::None, "", Action::None},
    {"Sazba základní", "dandph23", 15, 20, Lit::None, "", Action::None},
    {"Sazba snížená", "dandph5", 16, 21, Lit::None, "", Action::None},
    {"Datum DPH", "datum", 17, 3, Lit::CurrencyList, "", Action::None},
    {"Zaplacení", "datzapl", 18, 22, Lit::None, "", Action::None},
    {"Středisko", "stredisko", 19, 2, Lit::CurrencyList, "", Action::None},
    {"Druh DPH", "dphrozli", 20, 23, Lit::None, "", Action::None},
    {"Přikaz k ú.", "pu", 21, 24, Lit::None, "", Action::None},
    {"Uvolnit platbu", "datuvol", 22, 26, Lit::None, "", Action::None},
    {"Způsob platby", "zpupla", 23, 25, Lit::None, "", Action::None},
    {"Měna", "mena", 0, 11, Lit::CurrencyList, "", Action::None},
    {"Částka v měně", "mencastka", 0, 12, Lit::CurrencyList, "", Action::None},
    {"Zbývá v měně", "", 0, 13, Lit::CurrencyList, "", Action::None},
    {"Kurz", "kurz", 0, 27, Lit::None, "", Action::None},
};

QString payablesCaption(const SharedValues& v) {
  return QStringLiteral("Závazky (faktury přijaté)  -  ") + q(v.text("qfirma")) + QStringLiteral(" ") +
         q(v.text("qqrok"));
}

QColor dueColour() { return QColor(254, 233, 235); }

// Tips belong to whole columns, so the position under the mouse is turned into a column first.
// Outside the cells, or on a column with no tip, a tip still showing is hidden. Returning true
// ends the event here, before the base grid can handle it.
bool PayablesGrid::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const QModelIndex at = indexAt(help->pos());
    const QString tip = at.isValid() ? columnToolTip(at.column()) : QString();
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, this);
    return true;
  }
  return obgrid::viewportEvent(e);
}

// ---- eivyfpu4 -------------------------------------------------------------------

eivyfpu4::eivyfpu4(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links, QWidget* parent)
    : formular(session, host, "eivyfpu4", parent), links_(links), dofa_(session.data().get("dofa")) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  // Both grids are built whichever customer is running; init() shows just one. As they share
  // `dofa`, moving or filtering the table affects both.
  czk_ = new PayablesGrid(dofa_, this, "grdFaktury");
  currency_ = new PayablesGrid(dofa_, this, "grdFakturyMena");
  buildList(czk_, false);
  buildList(currency_, true);
  layout->addWidget(czk_, 1);
  layout->addWidget(currency_, 1);

  // The summary panel.
  auto* panel = new QGridLayout;
  int col = 0;
  // Puts a caption at the current `col` and its value field one column to the right, and files the
  // field in summary_ under the value's name. `col` is captured by reference, so assigning it
  // below starts the next block: with col = 2 the caption goes to column 2 and the value to column
  // 3.
  auto shown = [&](const char* label, const QString& caption, const QString& value, int row) {
    panel->addWidget(new obr::ui::text(this, label, caption), row, col);
    auto* f = new obr::ui::saybily(this, QStringLiteral("say") + value);
    summary_[value] = f;
    panel->addWidget(f, row, col + 1);
  };
  shown("lblPocet", QStringLiteral("Počet plateb v příkazu"), "pocet", 0);
  shown("lblCelkemPrikaz", QStringLiteral("Celkem v příkazu"), "qpcelkem", 1);
  shown("lblOd", QStringLiteral("Od datumu"), "datod", 2);
  shown("lblDo", QStringLiteral("Do datumu"), "datdo", 3);
  // Kept apart because init() hides this field together with its label when there is no end date.
  toDate_ = summary_["datdo"];
  col = 2;
  shown("lblNemaPU", QStringLiteral("Nemá PÚ"), "celkfa", 0);
  shown("lblNezaplaceno", QStringLiteral("Nezaplaceno"), "dluzi", 1);
  panel->addWidget(new obr::ui::text(this, "lblZtoho", QStringLiteral("z toho")), 2, col);
  panel->addWidget(new obr::ui::textbold(this, "lblPoSplatnosti", QStringLiteral("Po splatnosti")), 3, col);
  col = 4;
  shown("lblVeSplatnosti", QStringLiteral("Ve splatnosti"), "kednesku", 0);
  shown("lblDo30", QStringLiteral("Do 30 dní"), "ke31", 1);
  shown("lbl31", QStringLiteral("31-90 dní"), "ke90", 2);
  shown("lbl91", QStringLiteral("91-360 dní"), "ke365", 3);
  shown("lblPres360", QStringLiteral("Přes 360 dní"), "pres365", 4);
  col = 6;
  // This caption has two fields: the date of the balance in column 7 and the amount in column 8,
  // which is therefore added by hand.
  shown("lblStav", QStringLiteral("Stav účtu k"), "stavdatum", 0);
  summary_["stav"] = new obr::ui::saybily(this, "saystav");
  panel->addWidget(summary_["stav"], 0, col + 2);
  layout->addLayout(panel);
  layout->addWidget(
      new obr::ui::textnavod(this, "lblNavod1", QStringLiteral("Pro výběr do příkazu nalistuj fakturu a  buď klikni myší na ")));
  layout->addWidget(new obr::ui::textnavod(
      this, "lblNavod2", QStringLiteral("\"Splatnost\" či \"Celkem\" nebo stiskni tl. \"Vyber\"")));

  // The buttons.
  auto* buttons = new QHBoxLayout;
  // Makes a button that needs no class of its own. The lambda borrows local variables by
  // reference, which is fine as it is called only within this constructor; the action itself is
  // copied into the connection.
  auto plain = [&](const char* name, const QString& caption, const QString& tip, std::function<void()> action) {
    auto* b = new obr::ui::tlacitko(this, name);
    b->setText(caption);
    b->setToolTip(tip);
    connect(b, &QPushButton::clicked, this, action);
    buttons->addWidget(b);
    return b;
  };
  const QString takeTip = QStringLiteral("výběr zvolené faktury do příkazu k úhradě");
  plain("cmdVyber", QStringLiteral("Vyber"), takeTip, [this] { take(false); });
  plain("cmdVyberMena", QStringLiteral("Vyber v měně"), takeTip, [this] { take(true); });
  auto* orders = plain("cmdPrikazy", QStringLiteral("Příkazy"),
                       QStringLiteral("vybrané p. - tisk, vyběr samostatných p., tisk vybraných, převod do banky, archiv"),
                       [this] { openOrders(); });
  // Without a registered order screen the button stays visible but disabled, and its tip says why.
  if (!links_.has(kOrderScreen)) {
    orders->setEnabled(false);
    orders->setToolTip(kNotReady);
  }
  auto* hledat = new obr::ui::buttonhledej(session, this, "cmdHledat");
  hledat->setToolTip(QStringLiteral("hledání faktury, možnost výběru"));
  hledat->setAction([this] { search(); });
  buttons->addWidget(hledat);
  auto* tisk = new obr::ui::buttontisk(session, this, "cmdTisk");
  tisk->setToolTip(QStringLiteral("Tisk přehledu nezaplacených faktur"));
  tisk->setAction([this] { print(); });
  buttons->addWidget(tisk);
  auto* release = new obr::ui::buttonappend(session, this, "cmdUvolnit");
  release->setText(QStringLiteral("Uvolnit platbu"));
  release->setAction([this] { toggleRelease(); });
  buttons->addWidget(release);
  auto* konec = new obr::ui::buttonkonec(session, this, "cmdKonec");
  konec->setToolTip(QStringLiteral("Konec práce na tomto formuláři"));
  buttons->addWidget(konec);
  layout->addLayout(buttons);

  // The default viewer hands the file to the desktop; setViewer() can replace it, and an empty
  // function makes showScan() open nothing.
  viewer_ = [](const std::filesystem::path& file) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
  };
}

// Fills one grid from kColumns: keeps the columns that have a position in this list, sorts them by
// it, and adds them in that order. The position in `order` therefore equals the grid's column
// number, and the click, sort and colour code all index by it.
void eivyfpu4::buildList(PayablesGrid* grid, bool currency) {
  std::vector<const ListColumn*> order;
  for (const ListColumn& c : kColumns)
    if ((currency ? c.currency : c.czk) > 0) order.push_back(&c);
  std::sort(order.begin(), order.end(), [currency](const ListColumn* a, const ListColumn* b) {
    return (currency ? a->currency : a->czk) < (currency ? b->currency : b->czk);
  });
  // Field numbers are looked up once here and captured by value, so that drawing a cell needs no
  // lookup by name.
  const int fMen = dofa_.field("mencastka"), fMenPaid = dofa_.field("menjizuhr"), fPaid = dofa_.field("datzapl"),
            fDue = dofa_.field("datspl");
  // "Celkem" is not stored but added up from these seven fields: 1000 in castka23, 210 in dandph23
  // and 100 in castka give 1310 when the others are zero.
  std::vector<int> totals;
  for (const char* n : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
    totals.push_back(dofa_.field(n));
  std::vector<bool> lit;
  for (const ListColumn* c : order) {
    const QString caption = q(c->caption);
    int index;
    if (std::string_view(c->caption) == "Celkem") {
      index = grid->addColumn(caption, [totals](const db::Row& r) {
        Decimal t;
        for (int f : totals) t += r.get(f).number();
        return db::Value(t.format(2, false));
      });
    } else if (std::string_view(c->caption) == "Zbývá v měně") {
      index = grid->addColumn(caption, [fMen, fMenPaid, fPaid](const db::Row& r) {
        // What remains is the amount in currency less the part already paid, as long as there is
        // no payment date: 500 with 200 paid leaves 300. Once datzapl is filled the cell shows
        // zero, whatever the two amounts say.
        const Decimal rest = r.date(fPaid).isEmpty() ? r.get(fMen).number() - r.get(fMenPaid).number() : Decimal();
        return db::Value(rest.format(2, false));
      });
    } else {
      index = grid->addColumn(caption, c->field);
    }
    // One flag per column, added in column order, because the styler below looks it up by column
    // number.
    lit.push_back(c->lit == Lit::Both || (currency && c->lit == Lit::CurrencyList));
    if (c->action == Action::Take) grid->setColumnToolTip(index, kTakeTip);
    // The tip is left out of the currency list, where a double click does nothing.
    if (c->action == Action::Scan && !currency) grid->setColumnToolTip(index, kScanTip);
  }
  Session& s = session();
  // Runs for each cell drawn and holds the session by reference, so the session must outlive the
  // grid. Columns outside the list or not marked as lit are plain white.
  grid->tableModel().setStyler([lit, fDue, &s](const db::Row& r, int column) {
    CellStyle style;
    if (column < 0 || column >= static_cast<int>(lit.size()) || !lit[static_cast<std::size_t>(column)]) {
      style.background = QColor(255, 255, 255);
      return style;
    }
    // Read anew for each cell, so a changed number of days shows at the next redraw; a value that
    // does not fit an integer counts as 0.
    const int days = static_cast<int>(s.values().number("QPOCPRAC").toInt64().value_or(0));
    style.background = dueSoon(r.date(fDue), s.today(), days) ? dueColour() : QColor(255, 255, 255);
    return style;
  });
  (currency ? currencyColumns_ : czkColumns_) = order;
  connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { sortBy(column); });
  // A double click begins with a single click. No column has both actions, so opening a scan does
  // not also take the invoice.
  connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { cellClicked(i.column()); });
  connect(grid, &QAbstractItemView::doubleClicked, this, [this, currency](const QModelIndex& i) {
    const auto& cols = currency ? currencyColumns_ : czkColumns_;
    if (!currency && i.column() >= 0 && i.column() < static_cast<int>(cols.size()) &&
        cols[static_cast<std::size_t>(i.column())]->action == Action::Scan)
      showScan();
  });
}

// Decided from the customer number at each call. The column lookups by caption, click and header
// all go through it, so they use the same layout as the grid on show.
PayablesGrid* eivyfpu4::list() const { return data::customerNumber(session()) == kCustomerKruv ? currency_ : czk_; }

int eivyfpu4::columnOf(const QString& caption) const {
  const auto& cols = list() == currency_ ? currencyColumns_ : czkColumns_;
  for (std::size_t i = 0; i < cols.size(); ++i)
    if (q(cols[i]->caption) == caption) return static_cast<int>(i);
  return -1;
}

// Returns null when the screen has no button of that name, as labelNamed() does for labels and
// summary() for fields.
obr::ui::button* eivyfpu4::buttonNamed(const QString& name) const { return findChild<obr::ui::button*>(name); }
obr::ui::saybily* eivyfpu4::summary(const QString& name) const { return summary_.value(name); }
QLabel* eivyfpu4::labelNamed(const QString& name) const { return findChild<QLabel*>(name); }

// Sets up what holds for the whole stay on the screen and leaves the rest to activate(). The first
// row by due date is made current beforehand, because activate() tries to keep the current row.
void eivyfpu4::init() {
  SharedValues& v = session().values();
  // The program's window takes the screen's size while it is open.
  const int w = static_cast<int>(v.number("qsirkaoknap").toInt64().value_or(0));
  const int h = static_cast<int>(v.number("qvyskaoknap").toInt64().value_or(0));
  // The old size is saved before the resize so that done() can put it back. A missing or zero
  // width or height leaves the window as it is, and done() then has nothing to restore.
  if (QWidget* base = host().base(); base && w > 0 && h > 0) {
    resizedWindow_ = base;
    savedWindowSize_ = base->size();
    base->resize(w, h);
  }
  if (w > 0 && h > 0) resize(w, h);
  setWindowTitle(payablesCaption(v));
  dofa_.setOrder("datspl");
  dofa_.goTop();
  buttonNamed("cmdUvolnit")->setVisible(v.logical("Quvolkplat"));
  const bool inCurrency = list() == currency_;
  czk_->setVisible(!inCurrency);
  currency_->setVisible(inCurrency);
  labelNamed("lblDo")->setVisible(!v.date("datdo").isEmpty());
  toDate_->setVisible(!v.date("datdo").isEmpty());

  // The balance of the bank accounts, once.
  db::Workspace& ws = session().data();
  // The balance needs both tables; if either is not open, the two fields stay as they were built.
  // It is worked out here and not in activate(), so returning from a dialog does not change it.
  if (ws.isOpen("rozvrh") && ws.isOpen("denik")) {
    const BankBalance b = bankBalance(session(), ws.get("rozvrh"), ws.get("denik"));
    summary_["stav"]->setText(money(b.amount));
    summary_["stavdatum"]->setText(q(b.date.format()));
  }
  // Comes last, when the right grid is already visible and can be given the focus.
  activate();
}

void eivyfpu4::done(int result) {
  formular::done(result);
  if (resizedWindow_) resizedWindow_->resize(savedWindowSize_);
  // Cleared so that a second call does not resize the window again.
  resizedWindow_ = nullptr;
}

// Copies shared values into the fields and calculates nothing itself: the ageing must have been
// published and qpcelkem set before. The field names double as the names of the shared values. An
// empty date is shown as blank text.
void eivyfpu4::refreshSummary() {
  SharedValues& v = session().values();
  for (const char* name : {"celkfa", "dluzi", "kednesku", "ke31", "ke90", "ke365", "pres365", "qpcelkem"})
    summary_[name]->setText(money(v.number(name)));
  summary_["datod"]->setText(q(v.date("datod").isEmpty() ? std::string() : v.date("datod").format()));
  summary_["datdo"]->setText(q(v.date("datdo").isEmpty() ? std::string() : v.date("datdo").format()));
}

void eivyfpu4::activate() {
  SharedValues& v = session().values();
  db::Workspace& ws = session().data();
  // When the order table is not open, the count and total keep their last values.
  if (db::Table* order = ws.find("vprikaz")) {
    Decimal total;
    std::size_t count = 0;
    // The scan moves through the table, so its current row is noted here and put back afterwards.
    const std::int64_t at = order->recno();
    const int f = order->field("castka");
    order->scan([&](db::Table& t) {
      total += t.row().get(f).number();
      ++count;
    });
    order->go(at);
    v.set("qpcelkem", total);
    summary_["pocet"]->setText(QString::number(static_cast<qulonglong>(count)));
  }
  // Noted before the filter and order change, so that the user can be returned to the same
  // invoice.
  const std::int64_t at = dofa_.recno();
  if (searched_)
    dofa_.setFilter(searched_);
  else
    restrictToUnpaid(dofa_);
  // An order chosen by clicking a header lasts only until the next activation, which goes back to
  // number or due date according to QPUsetci.
  dofa_.setOrder(v.logical("QPUsetci") ? "porci" : "datspl");
  // Going to the row is not proof enough that it is still listed, so the new filter is also asked
  // directly.
  if (!dofa_.go(at) || !dofa_.filter()(dofa_.row())) {
    // The invoice left the list: the one after it.
    dofa_.goTop();
  }
  refreshSummary();
  list()->refresh();
  list()->setFocus();
  // Leaves `dofa` as the selected table, whatever a dialog had selected in the meantime.
  ws.select("dofa");
}

// Offers the current invoice to one of two dialogs, in CZK or in its currency. An invoice still
// lacking its release for payment is turned away with a message before any dialog opens. The
// activation afterwards refreshes the order's count and total and filters the list again.
void eivyfpu4::take(bool inCurrency) {
  if (dofa_.eof()) return;  // an empty list: nothing to take
  if (releaseMissing(session(), dofa_)) {
    zprava(session(), kNotReleased);
    return;
  }
  session().data().select("dofa");
  if (inCurrency)
    open_eiprespu2(session(), host());
  else
    open_eiprespu(session(), host());
  activate();
}

void eivyfpu4::cellClicked(int column) {
  const auto& cols = list() == currency_ ? currencyColumns_ : czkColumns_;
  if (column < 0 || column >= static_cast<int>(cols.size())) return;
  // A click does the same as the "Vyber" button, in the currency list too; taking in currency is
  // left to "Vyber v měně".
  if (cols[static_cast<std::size_t>(column)]->action == Action::Take) take(false);
}

void eivyfpu4::sortBy(int column) {
  const auto& cols = list() == currency_ ? currencyColumns_ : czkColumns_;
  if (column < 0 || column >= static_cast<int>(cols.size())) return;
  const ListColumn& c = *cols[static_cast<std::size_t>(column)];
  // An empty tag marks a column that cannot be sorted by, and the click is ignored.
  if (!*c.tag) return;
  dofa_.setOrder(c.tag);
  // Sorting by due date or number also jumps to the first invoice; the other orders have no such
  // jump.
  if (std::string_view(c.tag) == "datspl" || std::string_view(c.tag) == "porci") dofa_.goTop();
  list()->refresh();
}

void eivyfpu4::search() {
  SharedValues& v = session().values();
  v.set("OpakVyber", true);
  // The previous search is forgotten before the dialog opens, so a new one starts from all unpaid
  // invoices. Leaving the dialog without "OK" therefore shows the full unpaid list, not the
  // earlier result.
  searched_ = nullptr;
  restrictToUnpaid(dofa_);
  // The amount does not carry over from the last search, while the other conditions are not
  // cleared here.
  v.set("qcastka", 0);
  session().data().select("dofa");
  {
    eipdmfpx dialog(session(), host());
    host().open(dialog);
    // The filter the dialog set on `dofa` is kept, since activate() would otherwise replace it
    // with the plain unpaid one.
    if (dialog.applied()) searched_ = dofa_.filter();
  }
  // Must come before activate(), which displays the sums published here.
  publishAgeing(v, payablesAgeing(dofa_, v.date("datdo")));
  dofa_.goBottom();
  activate();
  // Repeated because activate() may change the order, and the last row of the old order need not
  // be the last of the new one.
  dofa_.goBottom();
  list()->refresh();
}

// Prepares the overview and names its report before the print dialog opens. The inner block ends
// the dialog before the table "soubor" is closed, and activate() then selects `dofa` again.
void eivyfpu4::print() {
  Session& s = session();
  overviewTable(s, dofa_);
  s.values().set("qnazreport", kOverviewReport);
  {
    obr::ui::tiskset dialog(s, host());
    host().open(dialog);
  }
  s.data().close("soubor");
  activate();
}

void eivyfpu4::toggleRelease() {
  if (dofa_.eof()) return;
  // The qualification is needed: inside this method the plain name means the method itself. A
  // returned text is the reason for failure; no text means success.
  if (const std::optional<std::string> failed = payments::toggleRelease(session(), dofa_)) {
    zprava(session(), *failed, true);
    list()->setFocus();
    return;  // the list stays on the invoice
  }
  // Moving on after a success lets the user go down the list by pressing the button repeatedly;
  // after the last invoice the position stays on it.
  dofa_.skip(1);
  if (dofa_.eof()) dofa_.goBottom();
  list()->refresh();
  list()->setFocus();
}

void eivyfpu4::openOrders() {
  session().values().set("OpakVyber", true);
  links_.open(kOrderScreen, session(), host());
  activate();
}

void eivyfpu4::showScan() {
  // No decision at all means there is nothing to show, and the call ends silently. A refusal is
  // explained to the user, and only an allowed file reaches the viewer, by its resolved path.
  const std::optional<shell::OpenDecision> d = scannedCopy(session(), dofa_);
  if (!d) return;
  if (!d->allowed) {
    zprava(session(), d->reason, true);
    return;
  }
  zprava(session(), kShowingScan);
  if (viewer_) viewer_(d->resolved);
}

// ---- eipdmfpx -----------------------------------------------------------------

eipdmfpx::eipdmfpx(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, "eipdmfpx", parent) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::textbold(this, "lblVyber", QStringLiteral("Výběr podle")));
  blocks_ = new obr::ui::oboptions(this, "optBloky",
                                   {QStringLiteral("Tuzemské"), QStringLiteral("Zahraniční"), QStringLiteral("Všechny"),
                                    QStringLiteral("Blok")},
                                   QStringLiteral("Dle bloků"));
  // The choice is kept in a shared value and not in the dialog, so it is still there when the
  // dialog is opened again.
  blocks_->bind(obr::ui::bindValue(v, "qdrblok"));
  layout->addWidget(blocks_);
  auto* grid = new QGridLayout;
  int row = 0;
  grid->addWidget(new obr::ui::text(this, "lblBlok", QStringLiteral("Blok")), row, 0);
  blockList_ = new obr::ui::obcombo(data::firmTable(session, "bloky"), this, "cboBlok");
  blockList_->addColumn("blok");
  blockList_->addColumn("nazblok");
  blockList_->setToolTip(QStringLiteral("výběr bloku, funguje pouze když je zvolen výber blok "));
  blockList_->bind(obr::ui::bindValue(v, "qblok"));
  grid->addWidget(blockList_, row++, 1);
  grid->addWidget(new obr::ui::text(this, "lblStredisko", QStringLiteral("Středisko")), row, 0);
  centreList_ = new obr::ui::obcombo(data::firmTable(session, "stredi"), this, "cboStredisko");
  centreList_->addColumn("stredisko");
  centreList_->setToolTip(QStringLiteral("vyber středisko"));
  grid->addWidget(centreList_, row++, 1);
  dateKind_ = new obr::ui::oboptions(this, "optDruhDatumu",
                                     {QStringLiteral("Datum přijetí"), QStringLiteral("Datum splatnosti")},
                                     QStringLiteral("Druh datumu"));
  dateKind_->bind(obr::ui::bindValue(v, "qdrdatum"));
  grid->addWidget(dateKind_, row++, 0, 1, 2);
  // One condition line of the form. `value` names the shared value and, with "txt" before it, the
  // input box, which is how field() finds it. `width` limits the number of characters, and an
  // empty `tip` sets none.
  struct Field {
    const char* label;
    const char* caption;
    const char* value;
    const char* tip;
    int width;
  };
  const Field fields[] = {
      {"lblOd", "Od datumu", "datod", "", 10},
      {"lblDo", "Do datumu", "datdo", "", 10},
      {"lblUcet", "Číslo účtu dodavatele", "qciucd", "vyhledá kombinaci vložených znaků v čísle účtu", 35},
      {"lblVars", "Variabilní symbol", "qvars", "vyhledá kombinaci vložených čísel ve variabilním symbolu ", 10},
      {"lblText", "Hledaný text", "qretez", "vyhledá v textu kombinaci vložených znaků", 30},
      {"lblCislo", "Číslo dokladu", "qporci", "vyhledá věty jen s tímto číslem dokladu", 6},
      {"lblCastka", "Částka", "qcastka", "", 12},
  };
  for (const Field& f : fields) {
    grid->addWidget(new obr::ui::text(this, f.label, q(f.caption)), row, 0);
    auto* g = new obr::ui::get(this, QStringLiteral("txt") + QString::fromLatin1(f.value));
    g->setMaxLength(f.width);
    if (*f.tip) g->setToolTip(q(f.tip));
    obr::ui::Binding b = obr::ui::bindValue(v, f.value);
    // The amount is edited with two decimals and the document number with none; the other fields
    // keep the binding's defaults.
    if (std::string_view(f.value) == "qcastka") b.decimals = 2;
    if (std::string_view(f.value) == "qporci") b.decimals = 0;
    g->bind(b);
    grid->addWidget(g, row++, 1);
  }
  layout->addLayout(grid);
  // Options count from 1, so 4 is "Blok", the only choice for which a particular block matters.
  connect(blocks_, &obr::ui::oboptions::chosen, this, [this](int option) { blockList_->setEnabled(option == 4); });

  auto* buttons = new QHBoxLayout;
  ok_ = new obr::ui::buttonok(session, this, "cmdOK");
  // Replaces the plain press of the button, so apply() has to run the default action itself when
  // it is done.
  ok_->setAction([this] { apply(); });
  back_ = new obr::ui::buttonnavrat(session, this, "cmdNavrat");
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);
}

obr::ui::get* eipdmfpx::field(const char* value) const {
  return findChild<obr::ui::get*>(QStringLiteral("txt") + QString::fromLatin1(value));
}

void eipdmfpx::init() {
  SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(v.text("qfirma")) + QStringLiteral(" ") +
                 q(v.text("qqrok")));
  // Each opening starts from the due date, the second option, whatever was chosen last time.
  v.set("qdrdatum", 2);
  v.set("qstredi", std::string(4, ' '));
  // Numbers, whatever the values held before.
  if (!v.get("qdrblok").isNumber()) v.set("qdrblok", 4);
  if (!v.get("qporci").isNumber()) v.set("qporci", 0);
  if (!v.get("qcastka").isNumber()) v.set("qcastka", 0);
  if (!v.get("datod").isDate()) v.set("datod", Date());
  if (!v.get("datdo").isDate()) v.set("datdo", Date());
  blockList_->setEnabled(false);
  centreList_->setEnabled(false);
  centreList_->setCurrentIndex(-1);
  // Done after the values are settled, so that the bound controls show them.
  refreshForm();
}

void eipdmfpx::apply() {
  // Edits still pending in the boxes are announced first, because the filter is built from the
  // shared values.
  for (obr::ui::get* g : findChildren<obr::ui::get*>())
    if (g->isModified()) emit g->editingFinished();
  Session& s = session();
  zprava(s, kSearching);
  db::Table& dofa = s.data().get("dofa");
  // Looked up with find(), so the search receives a null pointer when the block table is not open.
  const db::Table* bloky = s.data().find("bloky");
  dofa.setFilter(payablesSearch(s, dofa, bloky));
  dofa.goTop();
  // Set before the default action below, as search() reads it once the dialog has closed.
  applied_ = true;
  ok_->defaultAction();
}

}  // namespace obr::payments::ui
