// The detail of one job u2sezakr (plan against actual over its accounts,
// the accounts added, corrected and removed), the journal rows of one of
// its accounts u2sezakde, and the journal rows on accounts their job lacks
// u2sezakdk, with the list of journal rows both show; and the actuals'
// recount u2zakvyp.
#include "journal/screens/job_screens.h"

#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/job_entry.h"
#include "journal/job_maintenance.h"
#include "journal/jobs.h"
#include "journal/journal_reports.h"
#include "journal/screens/job_form_parts.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using namespace obr::ui;
using namespace jobparts;

// ---- u2sezakr --------------------------------------------------------------

u2sezakr::u2sezakr(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2sezakr", parent), zakucty_(data::firmTable(session, "zakucty")) {
  // All three forms of this source file carry this security name, so an element denied under one
  // control name is denied on each of them that has a control of that name.
  setSecurityName("U2DHIMP");
  db::Table& zakazky = data::firmTable(session, "zakazky");
  auto* layout = new QVBoxLayout(this);
  auto* head = new QFormLayout;
  shownRow(this, head, "Get1", "Zakázka číslo:", zakazky, "zcislo");
  shownRow(this, head, "nazev", "Název:", zakazky, "znazev");
  layout->addLayout(head);
  auto* panel = new QGridLayout;
  const char* cols[] = {"Náklady:", "Výnosy:", "Rozdíl:"};
  const char* rows[] = {"Plán:", "Skutečnost:", "Rozdíl:", "Min.plán:", "Min.skutečnost:", "Rozdíl:"};
  for (int c = 0; c < 3; ++c) panel->addWidget(new QLabel(q(cols[c]), this), 0, c + 1);
  // The grid starts filled with null pointers because two of its cells never get a field; total()
  // relies on the null to return an empty text for them.
  totals_.assign(6, std::vector<get*>(3, nullptr));
  SharedValues& v = session.values();
  for (int r = 0; r < 6; ++r) {
    panel->addWidget(new QLabel(q(rows[r]), this), r + 1, 0);
    for (int c = 0; c < 3; ++c) {
      // The two "Rozdíl:" rows have no field in the "Rozdíl:" column, so Pole3_3 and Pole6_3 do
      // not exist.
      if (c == 2 && (r == 2 || r == 5)) continue;
      auto* g = new get(this, QStringLiteral("Pole%1_%2").arg(r + 1).arg(c + 1));
      g->setEnabled(false);
      // The loop counts from 0 and `qpole` from 1: with r = 1 and c = 0 the field is Pole2_1, in
      // row "Skutečnost:" and column "Náklady:", and shows qpole(2, 1). r and c are captured by
      // value because the binding is read long after the loop has ended. The setter does nothing,
      // as these totals come from the shared array and the fields are disabled.
      g->bind(Binding{[&v, r, c] { return v.array("qpole").at(static_cast<std::size_t>(r + 1), static_cast<std::size_t>(c + 1)); },
                      [](const db::Value&) {}, 2});
      totals_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = g;
      panel->addWidget(g, r + 1, c + 1);
    }
  }
  layout->addLayout(panel);
  grid_ = new obgrid(zakucty_, this, "Obgrid1");
  grid_->addColumn(QStringLiteral("Účet"), "zucet");
  grid_->addColumn(QStringLiteral("Plán"), "zplan");
  grid_->addColumn(QStringLiteral("Skutečnost"), "zskut");
  // The difference is worked out when the cell is shown and is not stored: a plan of 100 and an
  // actual of 80 give -20, so a negative figure means the plan was not reached.
  grid_->addColumn(QStringLiteral("Rozdíl"),
                   [](const db::Row& r) { return db::Value(r.get("zskut").number() - r.get("zplan").number()); });
  grid_->addColumn(QStringLiteral("Min.plán"), "zplanm");
  grid_->addColumn(QStringLiteral("Min.skut."), "zskutm");
  grid_->addColumn(QStringLiteral("Min.rozdíl"),
                   [](const db::Row& r) { return db::Value(r.get("zskutm").number() - r.get("zplanm").number()); });
  grid_->addColumn(QStringLiteral("Náklad/výnos"), "nakvyn");
  grid_->addColumn(QStringLiteral("Číslo zakázky"), "zcislo");
  // Only the account column sorts the list; clicks on the other headers are ignored.
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
    if (c != 0) return;
    zakucty_.setOrder("zucet");
    grid_->refresh();
  });
  // A click on the account number opens its journal rows; a click in another column just moves
  // within the list.
  connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) {
    if (i.column() == 0) openRows();
  });
  layout->addWidget(grid_);
  auto* buttons = new QHBoxLayout;
  auto* add = doing(new buttonappend(session, this, "Buttonappend1"), QStringLiteral("&Přidat účet"),
                    [this] { addAccount(); });
  auto* edit = doing(new buttonedit(session, this, "Buttonedit1"), QStringLiteral("&Opravit účet"),
                    [this] { correctAccount(); });
  // removeAccount() finds this button by its object name, so the name here and the one there must
  // stay the same.
  auto* zrus = doing(new buttonzrus(session, this, "Buttonzrus1"), QStringLiteral("&Zrušit účet"),
                    [this] { removeAccount(); });
  auto* tisk = printAllButton(session, this, QStringLiteral("Tisk"), [this] { print(); });
  auto* exp = exportOf(session, this, QStringLiteral("Export"), "zakucty");
  auto* back = new buttonnavrat(session, this, "Buttonnavrat1");
  for (QPushButton* b : std::initializer_list<QPushButton*>{add, edit, zrus, tisk, exp, back}) buttons->addWidget(b);
  layout->addLayout(buttons);
}

// Row and column count from 1, as in `qpole`: total(2, 1) reads totals_[1][0]. The caller must
// keep to rows 1 to 6 and columns 1 to 3, since the indexes are not checked; total(3, 3) and
// total(6, 3) are empty.
QString u2sezakr::total(int row, int col) const {
  get* g = totals_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
  return g ? g->text() : QString();
}

void u2sezakr::init() {
  setWindowTitle(q(jobDetailCaption(session().values())));
  setAskOnRelease(false);
  zakucty_.goTop();
  session().data().select("zakucty");
  refreshForm();
  grid_->setFocus();
}

// Runs after each step that may have changed the accounts or their rows. `zakucty` is selected
// again whatever table the recount left selected, and the form is refreshed whether or not the
// recount succeeded. The recount may leave the table on another row, so callers that want to stay
// on theirs note the record number first.
void u2sezakr::recompute() {
  computeJobActuals(session());
  session().data().select("zakucty");
  refreshForm();
}

// The row is appended and tied to the job before the dialog opens, because the dialog works on the
// current row and `qpridej` tells it that this is an add. The job number comes from the current
// row of `zakazky`, which must still be the job shown in the head.
void u2sezakr::addAccount() {
  Session& s = session();
  db::Table& zakazky = data::firmTable(s, "zakazky");
  s.values().set("qpridej", true);
  zakucty_.appendBlank();
  zakucty_.set("zcislo", zakazky.text("zcislo"));
  open_u2zakucp(s, host());
  recompute();
}

void u2sezakr::correctAccount() {
  if (zakucty_.eof() || zakucty_.bof()) {
    zprava(session(), "Není vybrán žádný účet zakázky.", true);
    return;
  }
  // The record number is kept across the dialog and the recount so the list ends on the corrected
  // account; the second refresh is needed because recompute() refreshed before the row was
  // restored.
  const std::int64_t at = zakucty_.recno();
  session().values().set("qpridej", false);
  open_u2zakucp(session(), host());
  recompute();
  zakucty_.go(at);
  refreshForm();
}

void u2sezakr::removeAccount() {
  session().data().select("zakucty");
  // defaultAction() is called instead of click(): a click runs this very method, so it would call
  // itself again.
  if (auto* zrus = findChild<buttonzrus*>("Buttonzrus1")) zrus->defaultAction();
  recompute();
}

void u2sezakr::openRows() {
  if (zakucty_.eof() || zakucty_.bof()) return;
  const std::int64_t at = zakucty_.recno();
  // The rows are built before the form is made, because the constructor of u2sezakde takes the
  // work table `pdenik` as it finds it. The account they belong to is the current row of
  // `zakucty`, which the form's head shows too.
  buildJobAccountRows(session());
  {
    u2sezakde rows(session(), host());
    host().open(rows);
  }
  // The block above has already destroyed the rows form, so no list is still attached to `pdenik`
  // during the recount.
  recompute();
  zakucty_.go(at);
  refreshForm();
}

void u2sezakr::print() {
  printOver(session(), host(), "qnazreport", kJobAccountsReport, "zakucty");
  refreshForm();
}

namespace {

// The list of journal rows of a work table of the journal's layout, ordered
// by a click on one of its first eight headers.
obgrid* journalRowsList(QWidget* parent, db::Table& pdenik) {
  auto* grid = new obgrid(pdenik, parent, "Obgrid1");
  const std::pair<const char*, const char*> cols[] = {
      {"Datum", "datum"}, {"Doklad", "druhdok"},      {"Číslo", "cisdokl"}, {"Účel", "popis"},
      {"Částka", "castka"}, {"MD", "md"},             {"DAL", "dal"},       {"Středisko", "stredisko"},
      {"Blok", "blok"},   {"Var.symbol", "vars"},     {"Č.zakázky", "ciszak"}};
  for (const auto& [h, f] : cols) grid->addColumn(q(h), f);
  // Each column before "blok" gets a tag named after its field, which makes the eight orders the
  // header clicks choose from. The comparison goes through string_view because comparing two char
  // pointers would compare addresses.
  for (const auto& [h, f] : cols) {
    if (std::string_view(f) == "blok") break;
    pdenik.addTag(db::TagDef::onField(pdenik.structure(), f, f));
  }
  // The names follow the first eight columns in order, so a click on "Částka", column 4 counted
  // from 0, orders by castka. A column added or moved before "blok" must be changed here and in
  // the limit of 8 as well. The grid is the context of the connection, which therefore ends with
  // it; the table must outlive the grid.
  QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid, [grid, &pdenik](int c) {
    static const char* const kOrders[] = {"datum", "druhdok", "cisdokl", "popis", "castka", "md", "dal", "stredisko"};
    if (c < 0 || c >= 8) return;
    pdenik.setOrder(kOrders[c]);
    grid->refresh();
    grid->setFocus();
  });
  return grid;
}

}  // namespace

// ---- u2sezakde -------------------------------------------------------------

u2sezakde::u2sezakde(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2sezakde", parent) {
  setSecurityName("U2DHIMP");
  setAskOnRelease(false);
  db::Table& zakazky = data::firmTable(session, "zakazky");
  db::Table& zakucty = data::firmTable(session, "zakucty");
  db::Table& pdenik = session.data().get("pdenik");
  auto* layout = new QVBoxLayout(this);
  auto* head = new QFormLayout;
  shownRow(this, head, "Get1", "Zakázka číslo", zakazky, "zcislo");
  shownRow(this, head, "nazev", "Název:", zakazky, "znazev");
  shownRow(this, head, "Get2", "Účet:", zakucty, "zucet");
  layout->addLayout(head);
  grid_ = journalRowsList(this, pdenik);
  layout->addWidget(grid_);
  auto* buttons = new QHBoxLayout;
  auto* tisk = printAllButton(session, this, QStringLiteral("Tisk"), [this] { print(); });
  auto* exp = new buttonexport(session, this, "Buttonexport1");
  exp->setText(QStringLiteral("Export"));
  // The export takes the journal `denik` itself, narrowed by a filter, and not the work table on
  // the screen. `pdenik` is selected again afterwards, as the form works over it.
  exp->setAction([this, exp] {
    filterJournalForExport(this->session());
    this->session().data().select("denik");
    exp->defaultAction();
    this->session().data().select("pdenik");
  });
  auto* back = new buttonnavrat(session, this, "Buttonnavrat1");
  buttons->addWidget(tisk);
  buttons->addWidget(exp);
  buttons->addWidget(back);
  layout->addLayout(buttons);
}

void u2sezakde::exportRows() {
  // Going through the button's click keeps one path for the export; as with any Qt button, a
  // disabled one does nothing.
  if (auto* exp = findChild<buttonexport*>("Buttonexport1")) exp->click();
}

void u2sezakde::print() { printOver(session(), host(), "qnazreport", kJobRowsReport, "pdenik"); }

// ---- u2sezakdk -------------------------------------------------------------

u2sezakdk::u2sezakdk(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2sezakdk", parent), pdenik_(session.data().get("pdenik")) {
  setSecurityName("U2DHIMP");
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  grid_ = journalRowsList(this, pdenik_);
  layout->addWidget(grid_);
  auto* buttons = new QHBoxLayout;
  auto* tisk = printAllButton(session, this, QStringLiteral("Tisk"), [this] { print(); });
  auto* exp = new buttonexport(session, this, "Buttonexport1");
  exp->setText(QStringLiteral("Export"));
  // Here the work table itself is exported, unlike in u2sezakde, which turns to the journal.
  exp->setAction([this, exp] {
    this->session().data().select("pdenik");
    exp->defaultAction();
  });
  auto* back = new buttonnavrat(session, this, "Buttonnavrat1");
  buttons->addWidget(tisk);
  buttons->addWidget(exp);
  buttons->addWidget(back);
  layout->addLayout(buttons);
}

void u2sezakdk::init() {
  pdenik_.goTop();
  session().data().select("pdenik");
  grid_->refresh();
  grid_->setFocus();
}

void u2sezakdk::print() {
  // Clearing the filter makes the report cover every row of the work table; the filter is not put
  // back, so the list shows them all afterwards too.
  pdenik_.clearFilter();
  pdenik_.goTop();
  printOver(session(), host(), "qnazreport", kUnmatchedRowsReport, "pdenik");
  refreshForm();
}

// Nothing is built here: `pdenik` must already hold the unmatched rows when this is called, since
// the constructor fetches it at once.
int open_u2sezakdk(Session& s, ScreenHost& host) { return openForm<u2sezakdk>(s, host); }

// No form opens. The recount's success is turned into a dialog result so that callers can treat it
// like the other openers, which is also why the unused host stays in the signature.
int open_u2zakvyp(Session& s, ScreenHost&) {
  return computeJobActuals(s) ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

}  // namespace obr::journal::ui
