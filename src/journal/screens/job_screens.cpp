/*
 * Runs the screens for jobs: the register, the entry of a job, its detail with accounts, the
 * journal rows behind an account, the account template, the overview and the small dialogs. They
 * pass work on through the session: shared values such as qpridej and qmd carry choices, and the
 * current record of zakazky, zakucty or vzakucty is what a child screen works on. A parent
 * therefore sets values and position first, opens the child, then selects its own table again and
 * refreshes. The openers at the end run a form or a maintenance step and return a dialog result.
 */
#include "journal/screens/job_screens.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

#include "data/editions.h"
#include "data/open.h"
#include "journal/entry_rules.h"
#include "journal/job_conditions.h"
#include "journal/job_entry.h"
#include "journal/job_maintenance.h"
#include "journal/job_template.h"
#include "journal/jobs.h"
#include "journal/journal_reports.h"
#include "journal/screens/journal_links.h"
#include "journal/screens/small_dialogs.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/db/error.h"
#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using namespace obr::ui;

namespace {

// The bytes are read as UTF-8 with an explicit length, so Czech letters survive and the view needs
// no closing zero.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Returns the button in its own type, so a call can wrap the new expression directly. An empty tip
// leaves the tooltip the button already has.
template <typename B>
B* named(B* b, const QString& caption, const QString& tip = {}) {
  b->setText(caption);
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

// A standard button under its caption doing `action` instead of its own.
template <typename B>
B* doing(B* b, const QString& caption, std::function<void()> action) {
  b->setText(caption);
  b->setAction(std::move(action));
  return b;
}

// The register's columns: header, field (or the margin in crowns) and the
// order a click on the header sorts by.
struct ListColumn {
  const char* header;
  // Null marks the computed margin. Code that compares field names has to test for that first.
  const char* field;
  // Null means the column has no order of its own, and a click on its header changes nothing.
  const char* tag;
};

// These entries are addressed by position as well as by name: the editable close date is number 8,
// counted from zero.
const ListColumn kStandard[] = {
    {"Číslo zakázky", "zcislo", "zcislo"}, {"marže", "zmarze", "zmarze"},     {"Název", "znazev", "znazev"},
    {"Objednavka", "zobjednav", "zobjednav"}, {"Zákazník", "znzakaz", "znzakaz"}, {"Č. zákazníka", "zczakaz", nullptr},
    {"Datum zahájení", "zdatzah", nullptr}, {"Datum ukon.", "zdatuko", nullptr}, {"Datum úč.ukon.", "zdatucuk", nullptr},
    {"Středisko", "zstred", nullptr},      {"Poznámka", "zpoznamka", nullptr}};

// The same kinds of entries in another sequence: a click on column 3 sorts by zvyno here but by
// zobjednav in kStandard. A column number therefore means something only together with its own
// array.
const ListColumn kMargins[] = {
    {"Číslo zakázky", "zcislo", "zcislo"},  {"Marže Kč", nullptr, "zrozdi"},        {"Marže %", "zmarze", "zmarze"},
    {"Fakturováno", "zvyno", "zvyno"},      {"Zákazník", "znzakaz", "znzakaz"},     {"Objednavka", "zobjednav", "zobjednav"},
    {"Datum zahájení", "zdatzah", "zdatzah"}, {"Název", "znazev", "znazev"},        {"Datum ukon.", "zdatuko", nullptr},
    {"Datum úč.ukon.", "zdatucuk", nullptr}, {"Středisko", "zstred", nullptr},      {"Poznámka", "zpoznamka", nullptr},
    {"Č. zákazníka", "zczakaz", nullptr}};

// Taking the array by reference with its size lets one function serve both lists, though their
// lengths differ. The index itself is not checked.
template <std::size_t N>
const ListColumn& columnOf(const ListColumn (&cols)[N], int i) {
  return cols[static_cast<std::size_t>(i)];
}

// The report engine's print dialog over what is selected now.
void openPrint(Session& s, ScreenHost& host) {
  tiskset dialog(s, host);
  host.open(dialog);
}

// The print of `report` (named in `var`) over `alias`, selected before the
// dialog and again after it, since the dialog may select another table.
void printOver(Session& s, ScreenHost& host, const char* var, const std::string& report, const char* alias) {
  s.values().set(var, report);
  s.data().select(alias);
  openPrint(s, host);
  s.data().select(alias);
}

// "Uložit"/"Storno" and the way back (which cancels) under an entry form.
dotazsave* saveRow(Session& s, QWidget* parent, QBoxLayout* layout, const std::function<void()>& save,
                   const std::function<void()>& cancel) {
  auto* buttons = new QHBoxLayout;
  auto* pair = new dotazsave(s, parent, "Dotazsave1");
  pair->ulozit()->setAction(save);
  pair->storno()->setAction(cancel);
  auto* back = new buttonnavrat(s, parent, "Buttonnavrat1");
  back->setAction(cancel);
  buttons->addWidget(pair);
  buttons->addWidget(back);
  layout->addLayout(buttons);
  return pair;
}

// The account typed into `qmd`, watched by the form for its checks.
get* accountRow(QWidget* form, SharedValues& v, QFormLayout* rows) {
  auto* account = new get(form, "Get7");
  account->setInputMask(q(accountMask(9)));
  // The account is held in the shared value qmd and not in a record field: templateChosen can fill
  // it, and the checks read it from there.
  account->bind(bindValue(v, "qmd"));
  // JobAccountForm::eventFilter waits for this field to lose the focus; without the filter
  // installed the account would not be checked on leaving.
  account->installEventFilter(form);
  rows->addRow(QStringLiteral("Účet:"), account);
  return account;
}

// What the account books for a job, in `qnenulo`.
oboptions* kindRow(QWidget* form, SharedValues& v, QFormLayout* rows) {
  auto* kinds = new oboptions(form, "Oboptions2",
                              {QStringLiteral("Náklady"), QStringLiteral("Výnosy"), QStringLiteral("Nedokončená výroba"),
                               QStringLiteral("Ukončená nedok. výroba")});
  // Bound to a shared value, so that choosing a template row can set the kind along with the
  // account.
  kinds->bind(bindValue(v, "qnenulo"));
  rows->addRow(QString(), kinds);
  return kinds;
}

// A field shown and not edited.
void shownRow(QWidget* form, QFormLayout* rows, const char* name, const char* caption, db::Table& t, const char* field) {
  auto* g = new get(form, name);
  g->setEnabled(false);
  g->bind(bindField(t, field));
  rows->addRow(q(caption), g);
}

// The register's search fields, blank at their widths: nothing sought.
void clearJobSearch(SharedValues& v) {
  // checkAccounts blanks Qzakazka on its own with the same 15 spaces; a change of width has to be
  // made in both places.
  v.set("Qzakazka", std::string(15, ' '));
  v.set("Qnazevz", std::string(25, ' '));
  v.set("Qnazevzak", std::string(30, ' '));
  v.set("Qobjed", std::string(20, ' '));
}

// The centres to choose from, by number and name.
obcombo* centreChoice(Session& s, QWidget* form, const char* name) {
  // The combo works on the shared stredi table. Its users read the chosen centre from the current
  // record of table(), which may stand at the end when there is none.
  auto* centres = new obcombo(data::firmTable(s, "stredi"), form, name);
  centres->addColumn("stredisko");
  centres->addColumn("nazev");
  return centres;
}

// The print of every selected record.
buttontisk* printAllButton(Session& s, QWidget* parent, const QString& caption, std::function<void()> action) {
  auto* tisk = doing(new buttontisk(s, parent, "Buttontisk1"), caption, std::move(action));
  tisk->setToolTip(QStringLiteral("Tisk všech vybraných záznamů"));
  return tisk;
}

// The export of `alias`, selected around it so that the export takes that
// table whatever the screen had selected.
buttonexport* exportOf(Session& s, QWidget* parent, const QString& caption, const char* alias) {
  auto* exp = new buttonexport(s, parent, "Buttonexport1");
  exp->setText(caption);
  // defaultAction is the button's own export; click() would come back into this lambda. The alias
  // is kept as a bare pointer, so callers have to pass text that outlives the button, such as a
  // literal.
  exp->setAction([&s, exp, alias] {
    s.data().select(alias);
    exp->defaultAction();
    s.data().select(alias);
  });
  return exp;
}

// The detail of the current job over its actuals counted now; `recount`
// counts them again for what the detail changed. The list comes back to
// the job it left.
void openJobDetail(formular& f, db::Table& zakazky, bool recount) {
  // At the end of the list there is no job to show, so nothing is counted or opened.
  if (zakazky.eof()) return;
  Session& s = f.session();
  // The record number is taken before the counting and the detail, either of which may leave the
  // table on another job.
  const std::int64_t job = zakazky.recno();
  computeJobActuals(s);
  {
    u2sezakr detail(s, f.host());
    f.host().open(detail);
  }
  // The register asks for this second count and the overview does not. It comes after the detail
  // is destroyed and before the list goes back to its job.
  if (recount) computeJobActuals(s);
  zakazky.go(job);
  s.data().select("zakazky");
  f.refreshForm();
}

}  // namespace

// ---- u2sezak ---------------------------------------------------------------

u2sezak::u2sezak(Session& session, ScreenHost& host, ScreenLinks links, JobRights rights, QWidget* parent)
    : formular(session, host, "u2sezak", parent),
      links_(std::move(links)),
      rights_(rights),
      zakazky_(data::firmTable(session, "zakazky")) {
  setSecurityName("U2DHIM");
  // One comparison at construction picks the view. The grids share their table and differ in
  // columns, so init needs only to show one and hide the other.
  marginList_ = data::customerNumber(session) == data::customer::maker;
  auto* layout = new QVBoxLayout(this);
  grid_ = makeList("Obgrid1", false);
  marginGrid_ = makeList("Obgrid2", true);
  layout->addWidget(grid_);
  layout->addWidget(marginGrid_);

  auto* centreRow = new QHBoxLayout;
  centreBox_ = new QCheckBox(QStringLiteral("Středisko"), this);
  centreBox_->setObjectName("Check1");
  centres_ = centreChoice(session, this, "Strediska1");
  centres_->installEventFilter(this);
  centreRow->addWidget(centreBox_);
  centreRow->addWidget(centres_);
  centreRow->addStretch();
  layout->addLayout(centreRow);
  connect(centreBox_, &QCheckBox::toggled, this, &u2sezak::centreToggled);
  connect(centres_, &obcombo::chosen, this, &u2sezak::centreChosen);

  auto* row1 = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;
  // The lambda returns the button so that needsScreen can switch it off afterwards. It captures by
  // reference and is used just within the constructor, while the actions handed to it capture this
  // and live on with the buttons.
  auto add = [&](QPushButton* b, QHBoxLayout* row, std::function<void()> action) {
    buttons_.push_back(b);
    row->addWidget(b);
    // The action is passed to setAction only when there is one; setting an empty action would
    // replace what Buttonexport1 and Buttonkonec1 do by themselves.
    if (auto* sb = qobject_cast<StandardButton*>(b); sb && action)
      sb->setAction(std::move(action));
    else if (action)
      connect(b, &QPushButton::clicked, this, std::move(action));
    return b;
  };
  add(named(new buttonappend(session, this, "Buttonappend1"), QStringLiteral("&Přidat zakázku")), row1,
      [this] { addJob(); });
  add(named(new buttonedit(session, this, "Buttonedit1"), QStringLiteral("&Opravit zakázku")), row1,
      [this] { correctJob(); });
  add(named(new buttonzrus(session, this, "Buttonzrus1"), QStringLiteral("&Zrušit zakázku")), row1,
      [this] { removeJob(); });
  auto* search = add(named(new buttonappend(session, this, "Buttonappend3"), QStringLiteral("&Hledat zakázku"),
                           QStringLiteral("Hledání záznamu")),
                     row1, [this] {
                       links_.open(jobscreen::kSearch, this->session(), this->host());
                       refreshForm();
                     });
  needsScreen(search, jobscreen::kSearch);
  add(named(new buttonappend(session, this, "Buttonappend2"), QStringLiteral("&Všechno"),
            QStringLiteral("Zrušení filtru hledání, zobrazení všeho")),
      row1, [this] { showAll(); });
  auto* check = add(named(new buttonappend(session, this, "Buttonappend4"), QStringLiteral("&Kontrola na účty")),
                    row1, [this] { checkAccounts(); });
  needsScreen(check, jobscreen::kUnmatched);
  auto* templ = add(named(new buttonappend(session, this, "Buttonappend5"), QStringLiteral("&Tabulka účtů")), row1,
                    [this] {
                      // The empty row is dropped here after the template closes, whichever way the
                      // user left it.
                      db::Table& vzakucty = data::firmTable(this->session(), "vzakucty");
                      vzakucty.setOrder("vucet");
                      this->session().data().select("vzakucty");
                      links_.open(jobscreen::kTemplate, this->session(), this->host());
                      dropEmptyTemplateRow(this->session());
                      this->session().data().select("zakazky");
                      refreshForm();
                    });
  needsScreen(templ, jobscreen::kTemplate);
  auto* overview = add(named(new buttonappend(session, this, "Buttonappend9"), QStringLiteral("&Přehled zakázek ")),
                       row2, [this] { overviewWithConditions(); });
  needsScreen(overview, jobscreen::kConditions);
  add(named(new buttonappend(session, this, "Buttonappend6"), QStringLiteral("&Akt. zakázek")), row2,
      [this] { refreshActuals(); });
  // The object names are also the keys by which init finds these buttons to show or hide them, so
  // a renamed button would escape the check of rights.
  const std::pair<const char*, std::pair<QString, const QString*>> maintenance[] = {
      {"Buttonappend8", {QStringLiteral("&Dopln.zak.do deniku"), &jobscreen::kFillFromJournal}},
      {"Buttonappend11", {QStringLiteral("&Setřídění zak."), &jobscreen::kRebuildOrders}},
      {"Buttonappend12", {QStringLiteral("&Rušení duplicit"), &jobscreen::kDuplicates}},
      {"Buttonappend7", {QStringLiteral("přeVod zakázek"), &jobscreen::kYearTransfer}}};
  for (const auto& [name, what] : maintenance) {
    const QString screenName = *what.second;
    auto* b = add(named(new buttonappend(session, this, name), what.first), row2, [this, screenName] {
      links_.open(screenName, this->session(), this->host());
      // The rebuild has closed the job tables under the register and opened
      // them anew: the register goes with its old openings.
      if (screenName == jobscreen::kRebuildOrders) {
        // Returns at once after release: refreshForm would read the table openings the rebuild has
        // replaced.
        release(QDialog::Accepted);
        return;
      }
      refreshForm();
    });
    needsScreen(b, screenName);
  }
  add(named(new buttonexport(session, this, "Buttonexport1"), QStringLiteral("E&xport"),
            QStringLiteral("export také do EXCELU")),
      row2, {});
  add(named(new buttonkonec(session, this, "Buttonkonec1"), QStringLiteral("&Konec")), row2, {});
  layout->addLayout(row1);
  layout->addLayout(row2);
}

// Fills a grid from one of the two column arrays and wires sorting, the detail and the note. The
// lambdas keep a pointer into the array, which is sound because both arrays are static and outlive
// the grid.
obgrid* u2sezak::makeList(const QString& name, bool margins) {
  auto* g = new obgrid(zakazky_, this, name);
  const ListColumn* cols = margins ? kMargins : kStandard;
  const std::size_t n = margins ? std::size(kMargins) : std::size(kStandard);
  for (std::size_t i = 0; i < n; ++i) {
    // Computed from the row at display time, so it follows the current zvyno and znakl: 500
    // invoiced against 650 of costs shows -150.
    if (cols[i].field)
      g->addColumn(q(cols[i].header), cols[i].field);
    else
      g->addColumn(q(cols[i].header),
                   [](const db::Row& r) { return db::Value(r.get("zvyno").number() - r.get("znakl").number()); });
  }
  connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, &u2sezak::sortBy);
  connect(g, &QTableView::clicked, this, [this, cols, n](const QModelIndex& i) {
    // The range is tested before the array is read. The header is compared by its text, so the
    // test holds for both arrays without a fixed column number.
    if (i.column() >= 0 && static_cast<std::size_t>(i.column()) < n && std::string_view(cols[i.column()].header) == "Číslo zakázky")
      openDetail();
  });
  connect(g, &QTableView::doubleClicked, this, [this, cols, n](const QModelIndex& i) {
    // The note opens on a double click in the zpoznamka column, wherever the array in use has it,
    // and only if a note screen is linked. The four tests run from left to right, and the later
    // ones rely on the earlier.
    if (i.column() >= 0 && static_cast<std::size_t>(i.column()) < n && cols[i.column()].field &&
        std::string_view(cols[i.column()].field) == "zpoznamka" && links_.has(jobscreen::kNote)) {
      links_.open(jobscreen::kNote, session(), host());
      refreshForm();
    }
  });
  return g;
}

// A button whose screen is not linked stays in place but is disabled, with the reason in its
// tooltip. This is apart from the rights: init changes the visibility and does not enable it.
void u2sezak::needsScreen(QPushButton* b, const QString& name) {
  if (links_.has(name)) return;
  b->setEnabled(false);
  b->setToolTip(kNotReady);
}

// Looks only among the buttons added by the constructor and returns null for an unknown name, so
// callers test the result.
QPushButton* u2sezak::button(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// Filter, centre and search values are cleared together, since a leftover in one of them would
// disagree with the full list shown.
void u2sezak::init() {
  SharedValues& v = session().values();
  setWindowTitle(QStringLiteral(" ZAKAZKY "));
  zakazky_.clearFilter();
  centre_.clear();
  centreBox_->setChecked(false);
  centres_->setVisible(false);
  // An administrator counts as a maintainer too, so the four buttons below appear with either
  // right. The transfer between years, Buttonappend7, asks for the administrator's right itself.
  const bool maintainer = rights_.maintainer || rights_.administrator;
  for (const char* name : {"Buttonappend6", "Buttonappend8", "Buttonappend11", "Buttonappend12"})
    if (QPushButton* b = button(name)) b->setVisible(maintainer);
  if (QPushButton* b = button("Buttonappend7")) b->setVisible(rights_.administrator);
  grid_->setColumnEditable(8, maintainer);
  grid_->setVisible(!marginList_);
  marginGrid_->setVisible(marginList_);
  clearJobSearch(v);
  v.set("Qzakfiltr", std::string());
  // The table goes to its first job before the list is refreshed, so the grid is drawn from there.
  zakazky_.goTop();
  session().data().select("zakazky");
  list()->refresh();
  list()->setFocus();
}

// centre_ is the single source of the filter: empty shows the jobs of every centre, otherwise
// those whose zstred equals it. The position starts again at the top, because the former job may
// not pass the new filter.
void u2sezak::filterByCentre() {
  if (centre_.empty()) {
    zakazky_.clearFilter();
  } else {
    const std::string centre = centre_;
    // The field number is looked up once, and the filter then reads each row by number.
    const int zstred = zakazky_.field("zstred");
    // Padding is trimmed off the stored value, so "12  " matches the centre "12". centre_ has to
    // come in trimmed, as centreChosen and openEntry leave it.
    zakazky_.setFilter([centre, zstred](const db::Row& r) { return text::trim(r.get(zstred).text()) == centre; });
  }
  zakazky_.goTop();
  session().data().select("zakazky");
  refreshForm();
}

// Showing the centre list does not filter by itself. On switching off, centre_ is cleared first,
// because filterByCentre decides by it.
void u2sezak::centreToggled(bool on) {
  centres_->setVisible(on);
  centres_->setEnabled(on);
  if (!on) {
    centre_.clear();
    filterByCentre();
  }
}

// A choice that arrives while the box is not ticked is ignored, so the filter cannot come on
// without its mark on the screen.
void u2sezak::centreChosen() {
  if (!centreBox_->isChecked()) return;
  db::Table& stredi = centres_->table();
  centre_ = stredi.eof() ? std::string() : std::string(text::trim(stredi.text("stredisko")));
  filterByCentre();
}

// The visible grid and the array read here are chosen by the same flag, marginList_, so the
// clicked number is looked up in the right list.
void u2sezak::sortBy(int column) {
  const ListColumn& c = marginList_ ? columnOf(kMargins, column) : columnOf(kStandard, column);
  if (!c.tag) return;
  zakazky_.setOrder(c.tag);
  list()->refresh();
  list()->setFocus();
}

void u2sezak::addJob() { openEntry(true); }

void u2sezak::correctJob() {
  // There is no job to correct at the end of the table. Adding has no such test, because it works
  // on an empty list as well.
  if (zakazky_.eof()) return;
  openEntry(false);
}

// The entry learns through the shared value whether it adds or corrects, so that is set before the
// form is built and opened.
void u2sezak::openEntry(bool adding) {
  session().values().set("Qpridej", adding);
  session().data().select("zakazky");
  {
    u2sezakp entry(session(), host(), links_);
    host().open(entry);
  }
  // The list filtered by a centre goes on by the centre the new job took.
  if (adding && !centre_.empty()) centre_ = std::string(text::trim(session().values().text("qstre")));
  session().data().select("zakazky");
  refreshForm();
}

// The deletion and its conditions are in deleteJob. Whatever it decided, zakazky is selected again
// and the list redrawn.
void u2sezak::removeJob() {
  deleteJob(session());
  session().data().select("zakazky");
  refreshForm();
}

// The search values are blanked along with the filter, so they do not go on naming something that
// is no longer sought.
void u2sezak::showAll() {
  SharedValues& v = session().values();
  clearJobSearch(v);
  zakazky_.clearFilter();
  zakazky_.goTop();
  refreshForm();
}

void u2sezak::openDetail() { openJobDetail(*this, zakazky_, true); }

// Qzakazka is blanked first, so the check does not start with a job number left by an earlier
// search.
void u2sezak::checkAccounts() {
  session().values().set("Qzakazka", std::string(15, ' '));
  zakazky_.goTop();
  buildAccountCheck(session());
  session().data().select("pdenik");
  links_.open(jobscreen::kUnmatched, session(), host());
  // Called once the screen is closed, since its list still reads pdenik while it is open.
  closeAccountCheck(session());
  session().data().select("zakazky");
  refreshForm();
}

// Lends zakazky to the overview for a while: it sets a filter from the conditions and the
// register's centre, shows the result, then restores its own view.
void u2sezak::overviewWithConditions() {
  SharedValues& v = session().values();
  v.set("Qstorno", false);
  links_.open(jobscreen::kConditions, session(), host());
  if (!v.logical("Qstorno")) {
    zakazky_.setFilter(overviewCondition(v, zakazky_, centre_));
    // The text is stored for the overview, whose init shows Qzakfiltr under the list. value_or(1)
    // covers a Qpohl that does not convert to a whole number.
    v.set("Qzakfiltr", marginConditionText(static_cast<int>(v.number("Qpohl").toInt64().value_or(1)), v.number("Qcastka")));
    zakazky_.goTop();
    session().data().select("zakazky");
    if (links_.has(jobscreen::kOverview)) links_.open(jobscreen::kOverview, session(), host());
  }
  filterByCentre();
}

// Puts today into datdo, lets the u2datko dialog run and then refreshes the jobs. The overview
// opens only after a successful refresh and only if it is linked.
void u2sezak::refreshActuals() {
  SharedValues& v = session().values();
  v.set("datdo", Value(session().today()));
  open_u2datko(session(), host());
  // A refresh that stopped (its log held by another user) opens nothing.
  if (refreshJobs(session()) && links_.has(jobscreen::kOverview)) {
    session().data().select("zakazky");
    links_.open(jobscreen::kOverview, session(), host());
  }
  zakazky_.setOrder("zcislo");
  filterByCentre();
}

// ---- u2sezakp --------------------------------------------------------------

u2sezakp::u2sezakp(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : formular(session, host, "u2sezakp", parent),
      links_(std::move(links)),
      zakazky_(data::firmTable(session, "zakazky")) {
  setSecurityName("U2DHIMP");
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  number_ = new get(this, "Get2");
  number_->setMaxLength(15);
  // Bound to a shared value and not to zcislo, so typing a number does not by itself change the
  // record.
  number_->bind(bindValue(v, "qzakazka"));
  form->addRow(QStringLiteral("Zápis zakázky číslo"), number_);
  name_ = new get(this, "nazev");
  name_->setMaxLength(25);
  name_->bind(bindField(zakazky_, "znazev"));
  // Entering the name is the moment when the typed number is checked for a duplicate; eventFilter
  // sees it through this.
  name_->installEventFilter(this);
  form->addRow(QStringLiteral("Název:"), name_);
  auto* order = new get(this, "Get3");
  order->setMaxLength(20);
  order->bind(bindField(zakazky_, "zobjednav"));
  form->addRow(QStringLiteral("Objednávka:"), order);
  customer_ = new get(this, "Get1");
  customer_->setMaxLength(30);
  customer_->bind(bindField(zakazky_, "znzakaz"));
  form->addRow(QStringLiteral("Název odběratele:"), customer_);
  auto* customerRow = new QHBoxLayout;
  customerNumber_ = new get(this, "Get4");
  // Not for typing: pickCustomer writes the number and the name together, so the two come from the
  // same partner. The name can still be edited afterwards.
  customerNumber_->setEnabled(false);
  customerNumber_->bind(bindField(zakazky_, "zczakaz"));
  pick_ = new obr::ui::button(this, "Button1", QStringLiteral("&Odběratel"));
  connect(pick_, &QPushButton::clicked, this, &u2sezakp::pickCustomer);
  if (!links_.has(jobscreen::kPartnerPicker)) {
    pick_->setEnabled(false);
    pick_->setToolTip(kNotReady);
  }
  customerRow->addWidget(customerNumber_);
  customerRow->addWidget(pick_);
  form->addRow(QString(), customerRow);
  for (const auto& [name, caption, field] :
       {std::tuple{"DATVY", "Datum zahájení:", "zdatzah"}, std::tuple{"Get5", "Datum ukončení:", "zdatuko"},
        std::tuple{"Get6", "Datum úč.ukončení:", "zdatucuk"}}) {
    auto* d = new get(this, name);
    d->bind(bindField(zakazky_, field));
    form->addRow(q(caption), d);
  }
  centres_ = centreChoice(session, this, "strediska1");
  centres_->bind(bindValue(v, "qstre"));
  connect(centres_, &obcombo::chosen, this, &u2sezakp::centreLeft);
  form->addRow(QStringLiteral("Středisko:"), centres_);
  auto* note = new editace(this, "Edit1");
  note->bind(bindField(zakazky_, "zpoznamka"));
  form->addRow(QStringLiteral("Poznámka:"), note);
  layout->addLayout(form);
  save_ = saveRow(session, this, layout, [this] { save(); }, [this] { cancel(); });
}

// startJobEntry comes before the caption and the refresh, which both show the values it prepares.
// The number can be typed only for a new job, so the focus goes to the name when correcting.
void u2sezakp::init() {
  adding_ = session().values().logical("qpridej");
  startJobEntry(session(), adding_);
  setWindowTitle(q(jobEntryCaption(session().values(), adding_)));
  number_->setEnabled(adding_);
  session().data().select("zakazky");
  setAskOnRelease(false);
  refreshForm();
  (adding_ ? number_ : name_)->setFocus();
}

// Watches the name field while adding, when the number has just been typed. The event is passed on
// to the base class in either case and so keeps its normal effect.
bool u2sezakp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == name_ && adding_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)) {
    const bool clicked = event->type() == QEvent::MouseButtonPress;
    // Queued, so the check runs after Qt has finished the focus change; moving the focus from
    // inside the event would interfere with it. A call still waiting when the form is destroyed is
    // dropped.
    QMetaObject::invokeMethod(this, [this, clicked] { nameEntered(clicked); }, Qt::QueuedConnection);
  }
  return formular::eventFilter(watched, event);
}

void u2sezakp::nameEntered(bool clicked) {
  // True sends the user back to the number, and the name cannot be reached in comfort until the
  // number is changed.
  if (duplicateJobNumber(session(), clicked)) number_->setFocus();
}

// Takes the chosen centre over into qstre; with no current centre the old value stays. For one
// customer number qsr is then derived from it, so qstre has to be set first.
void u2sezakp::centreLeft() {
  SharedValues& v = session().values();
  db::Table& stredi = centres_->table();
  if (!stredi.eof()) v.set("qstre", stredi.text("stredisko"));
  if (data::customerNumber(session()) == data::customer::ivb) v.set("qsr", businessCaseFolder(v.text("qstre")));
  refreshForm();
}

// Lets the user pick a partner and copies its number and name into the job. The picker leaves its
// choice in Qodb, which is looked up in adresys afterwards.
void u2sezakp::pickCustomer() {
  Session& s = session();
  db::Table& adresys = data::firmTable(s, "adresys");
  adresys.setOrder("firma");
  links_.open(jobscreen::kPartnerPicker, s, host());
  // The picker lists partners by firma, but Qodb is looked up as a partner number, so the order is
  // switched before the seek.
  adresys.setOrder("dodavatel");
  const bool found = adresys.seek(s.values().get("Qodb"), true);
  // A partner that is not found writes zero here and an empty name below, so the number and the
  // name do not end up from different partners.
  zakazky_.set("zczakaz", Value(found ? adresys.number("dodavatel") : Decimal()));
  // Cut to 30 characters, the length customer_ accepts: a name of 42 loses its last 12.
  zakazky_.set("znzakaz", Value(found ? text::left(adresys.text("firma"), 30) : std::string()));
  s.data().select("zakazky");
  refreshForm();
  customer_->setFocus();
}

void u2sezakp::save() {
  // The form closes only when saveJob succeeds; otherwise it stays open with what was typed.
  if (saveJob(session(), adding_)) release(QDialog::Accepted);
}

void u2sezakp::cancel() {
  // The record is cancelled before the form is released, while it is still the one being edited.
  cancelRow(zakazky_);
  release(QDialog::Rejected);
}

// ---- account entries -------------------------------------------------------

JobAccountForm::JobAccountForm(Session& session, ScreenHost& host, const QString& name, QWidget* parent)
    : formular(session, host, name, parent) {}

// Starts the account check when the account field loses the focus. A check already running is not
// started again, and queuing lets the focus change finish before messages appear.
bool JobAccountForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == account_ && event->type() == QEvent::FocusOut && !checking_)
    QMetaObject::invokeMethod(this, [this] { accountLeft(); }, Qt::QueuedConnection);
  return formular::eventFilter(watched, event);
}

// Run once: the checks' messages take the focus from the field again, and
// a form already closed checks nothing.
void JobAccountForm::accountLeft() {
  if (checking_ || released()) return;
  // Stays set until the focus has been moved at the end, so the FocusOut events caused by messages
  // and by setFocus do not queue another check.
  checking_ = true;
  ValidationScreens dialogs(session(), host());
  // Each account form supplies its own check here, while the guard, the refresh and the move of
  // the focus are common.
  checkAccount(dialogs);
  refreshForm();
  afterAccount()->setFocus();
  checking_ = false;
}

// ---- u2zakucp --------------------------------------------------------------

u2zakucp::u2zakucp(Session& session, ScreenHost& host, QWidget* parent)
    : JobAccountForm(session, host, "u2zakucp", parent), zakucty_(data::firmTable(session, "zakucty")) {
  setSecurityName("U2DHIMP");
  SharedValues& v = session.values();
  db::Table& zakazky = data::firmTable(session, "zakazky");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // This row and the next show the current record of zakazky, so the caller has to stand on the
  // right job when it opens the form.
  shownRow(this, form, "Get1", "Zakázka číslo:", zakazky, "zcislo");
  shownRow(this, form, "nazev", "Název:", zakazky, "znazev");
  account_ = accountRow(this, v, form);
  // The combo offers template accounts as a shortcut; templateChosen copies the choice into the
  // values behind the account and kind fields.
  template_ = new obcombo(data::firmTable(session, "vzakucty"), this, "strediska1");
  template_->addColumn("ucet");
  template_->addColumn("nazev");
  connect(template_, &obcombo::chosen, this, &u2zakucp::templateChosen);
  form->addRow(QStringLiteral("Výběr účtu:"), template_);
  kinds_ = kindRow(this, v, form);
  auto* periods = new QGridLayout;
  periods->addWidget(new QLabel(QStringLiteral("Stávající období"), this), 0, 1);
  periods->addWidget(new QLabel(QStringLiteral("Minulé období"), this), 0, 2);
  periods->addWidget(new QLabel(QStringLiteral("Plán:"), this), 1, 0);
  periods->addWidget(new QLabel(QStringLiteral("Skutečnost:"), this), 2, 0);
  // Name, field, row and column in the grid, and whether it can be typed into. Of the four amounts
  // zskut alone is locked; the two plans and the past actual are entered by hand.
  const std::tuple<const char*, const char*, int, int, bool> cells[] = {{"Get3", "zplan", 1, 1, true},
                                                                         {"Get4", "zskut", 2, 1, false},
                                                                         {"Get5", "zplanm", 1, 2, true},
                                                                         {"Get6", "zskutm", 2, 2, true}};
  for (const auto& [n, field, row, col, editable] : cells) {
    auto* g = new get(this, n);
    g->bind(bindField(zakucty_, field));
    g->setEnabled(editable);
    periods->addWidget(g, row, col);
    // The plan field is kept in a member; the other amount fields are not needed after they are
    // placed.
    if (std::string_view(n) == "Get3") plan_ = g;
  }
  layout->addLayout(form);
  layout->addLayout(periods);
  save_ = saveRow(session, this, layout, [this] { save(); }, [this] { cancel(); });
}

void u2zakucp::init() {
  const bool adding = session().values().logical("qpridej");
  // Prepares the entry before the caption is made and the bound fields are refreshed from it.
  startJobAccountEntry(session(), adding);
  setWindowTitle(q(jobAccountCaption(session().values(), adding)));
  session().data().select("zakucty");
  setAskOnRelease(false);
  refreshForm();
  account_->setFocus();
}

void u2zakucp::checkAccount(ValidationScreens& dialogs) {
  checkJobAccountEntry(session(), session().values().text("qmd"), dialogs);
}

// Fills account and kind from the template row. kindOption turns the row's nakvyn into the option
// number that kindRow is bound to. With no current row the typed values stay.
void u2zakucp::templateChosen() {
  db::Table& t = template_->table();
  if (t.eof()) return;
  session().values().set("qmd", t.text("ucet"));
  session().values().set("qnenulo", kindOption(t.text("nakvyn")));
  // Choosing worked with vzakucty, so the table the entry is about is selected again.
  session().data().select("zakucty");
  refreshForm();
}

void u2zakucp::save() {
  if (saveJobAccount(session())) release(QDialog::Accepted);
}

void u2zakucp::cancel() {
  // When adding, the current row is the blank one that u2sezakr::addAccount appended before it
  // opened this form.
  cancelRow(zakucty_);
  release(QDialog::Rejected);
}

// ---- u2sezakr --------------------------------------------------------------

u2sezakr::u2sezakr(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2sezakr", parent), zakucty_(data::firmTable(session, "zakucty")) {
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
  // Starts with nulls, so the two places that get no field can be told apart in total().
  totals_.assign(6, std::vector<get*>(3, nullptr));
  SharedValues& v = session.values();
  for (int r = 0; r < 6; ++r) {
    panel->addWidget(new QLabel(q(rows[r]), this), r + 1, 0);
    for (int c = 0; c < 3; ++c) {
      // No field is made for the third column of both difference rows, that is for (3,3) and (6,3)
      // counted from one.
      if (c == 2 && (r == 2 || r == 5)) continue;
      auto* g = new get(this, QStringLiteral("Pole%1_%2").arg(r + 1).arg(c + 1));
      g->setEnabled(false);
      // The cell reads qpole at each refresh, so new totals appear without binding again. The
      // array counts from one: r 0 and c 0 read element (1,1). The setter does nothing, because
      // totals are not typed.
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
  // Actual less plan: a plan of 100 and an actual of 120 give 20, a minus sign means less than
  // planned. The column for the past period is computed the same way.
  grid_->addColumn(QStringLiteral("Rozdíl"),
                   [](const db::Row& r) { return db::Value(r.get("zskut").number() - r.get("zplan").number()); });
  grid_->addColumn(QStringLiteral("Min.plán"), "zplanm");
  grid_->addColumn(QStringLiteral("Min.skut."), "zskutm");
  grid_->addColumn(QStringLiteral("Min.rozdíl"),
                   [](const db::Row& r) { return db::Value(r.get("zskutm").number() - r.get("zplanm").number()); });
  grid_->addColumn(QStringLiteral("Náklad/výnos"), "nakvyn");
  grid_->addColumn(QStringLiteral("Číslo zakázky"), "zcislo");
  // Just the account column has an order; clicks on the other headers are ignored.
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
    if (c != 0) return;
    zakucty_.setOrder("zucet");
    grid_->refresh();
  });
  connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) {
    if (i.column() == 0) openRows();
  });
  layout->addWidget(grid_);
  auto* buttons = new QHBoxLayout;
  auto* add = doing(new buttonappend(session, this, "Buttonappend1"), QStringLiteral("&Přidat účet"),
                    [this] { addAccount(); });
  auto* edit = doing(new buttonedit(session, this, "Buttonedit1"), QStringLiteral("&Opravit účet"),
                    [this] { correctAccount(); });
  auto* zrus = doing(new buttonzrus(session, this, "Buttonzrus1"), QStringLiteral("&Zrušit účet"),
                    [this] { removeAccount(); });
  auto* tisk = printAllButton(session, this, QStringLiteral("Tisk"), [this] { print(); });
  auto* exp = exportOf(session, this, QStringLiteral("Export"), "zakucty");
  auto* back = new buttonnavrat(session, this, "Buttonnavrat1");
  for (QPushButton* b : std::initializer_list<QPushButton*>{add, edit, zrus, tisk, exp, back}) buttons->addWidget(b);
  layout->addLayout(buttons);
}

// Row and column count from one, as in qpole, and have to lie within 6 and 3. The places without a
// field give an empty text.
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

// Called after changes to the accounts. Counting may leave another table selected, so zakucty is
// selected again before the totals and the list are redrawn.
void u2sezakr::recompute() {
  computeJobActuals(session());
  session().data().select("zakucty");
  refreshForm();
}

// The blank row is appended and tied to the job first, because the entry form works on the current
// record of zakucty and does not choose the job itself.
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
  // Without a current account there is nothing to correct; the user is told and no form opens.
  if (zakucty_.eof() || zakucty_.bof()) {
    zprava(session(), "Není vybrán žádný účet zakázky.", true);
    return;
  }
  const std::int64_t at = zakucty_.recno();
  session().values().set("qpridej", false);
  open_u2zakucp(session(), host());
  recompute();
  // Recounting may move the table, so the corrected account is found again by its record number
  // and the list drawn once more.
  zakucty_.go(at);
  refreshForm();
}

void u2sezakr::removeAccount() {
  session().data().select("zakucty");
  // removeAccount is itself the action of this button, so the button's own deletion has to be
  // called through defaultAction; click() would start this method again. It works on the selected
  // table, hence the select before it.
  if (auto* zrus = findChild<buttonzrus*>("Buttonzrus1")) zrus->defaultAction();
  recompute();
}

// Shows the journal rows behind the current account. buildJobAccountRows must run first, because
// u2sezakde takes pdenik from the session in its constructor.
void u2sezakr::openRows() {
  if (zakucty_.eof() || zakucty_.bof()) return;
  const std::int64_t at = zakucty_.recno();
  buildJobAccountRows(session());
  {
    u2sezakde rows(session(), host());
    host().open(rows);
  }
  // The totals are counted again after the rows close, and the list then returns to the account it
  // was opened from.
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
  for (const auto& [h, f] : cols) {
    // The fields before blok, eight in number, get an order named after the field. The later ones
    // are shown without one.
    if (std::string_view(f) == "blok") break;
    pdenik.addTag(db::TagDef::onField(pdenik.structure(), f, f));
  }
  QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid, [grid, &pdenik](int c) {
    // Has to follow the first eight columns above, since it is indexed by the column clicked: 4 is
    // Částka and gives castka. An order listed here without a tag made above would not exist.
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
  // The rows are a work table taken from the session by name, so they have to be built before this
  // form is.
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
  // The export does not take the rows shown: it filters the journal and exports denik itself.
  // Afterwards pdenik is selected again for the list and the print.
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
  // click() and not defaultAction(), so that the action above runs with its filter and selection.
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

// The caller may leave pdenik anywhere, so the list starts from the first row.
void u2sezakdk::init() {
  pdenik_.goTop();
  session().data().select("pdenik");
  grid_->refresh();
  grid_->setFocus();
}

void u2sezakdk::print() {
  // The print covers the whole work table, so a filter on the list is removed first. It is not put
  // back afterwards.
  pdenik_.clearFilter();
  pdenik_.goTop();
  printOver(session(), host(), "qnazreport", kUnmatchedRowsReport, "pdenik");
  refreshForm();
}

// ---- u2sezakta -------------------------------------------------------------

u2sezakta::u2sezakta(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2sezakta", parent), vzakucty_(data::firmTable(session, "vzakucty")) {
  setSecurityName("U2DHIMP");
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(vzakucty_, this, "Obgrid1");
  for (const auto& [h, f] : {std::pair{"Ucet", "ucet"}, std::pair{"Nazev", "nazev"}, std::pair{"Nakvyn", "nakvyn"},
                             std::pair{"Stred", "stred"}})
    grid_->addColumn(q(h), f);
  layout->addWidget(grid_);
  auto* buttons = new QHBoxLayout;
  auto* add = doing(new buttonappend(session, this, "Buttonappend5"), QStringLiteral("&Přidat účet do tabulky"),
                    [this] { addRow(); });
  auto* zrus = doing(new buttonzrus(session, this, "Buttonzrus1"), QStringLiteral("&Zrušit "),
                    [this] { removeRow(); });
  auto* tisk = printAllButton(session, this, QStringLiteral("Tisk"), [this] { printTemplate(); });
  auto* jobs = doing(new buttontisk(session, this, "Buttontisk2"), QStringLiteral("&Zakázky na účtu"),
                    [this] { jobsOnAccount(false); });
  // Exports the template itself, while Buttonexport2 below exports the jobs found on the chosen
  // account.
  auto* exp = exportOf(session, this, QStringLiteral("Export"), "vzakucty");
  auto* expJobs = doing(new buttonexport(session, this, "Buttonexport2"), QStringLiteral("E&xport zak.na účtu "),
                    [this] { jobsOnAccount(true); });
  auto* back = new buttonnavrat(session, this, "Buttonnavrat1");
  // eraseTemplateRows has to run before the button's own action, which leaves the form.
  back->setAction([this, back] {
    eraseTemplateRows(this->session());
    back->defaultAction();
  });
  for (QPushButton* b : std::initializer_list<QPushButton*>{add, zrus, tisk, jobs, exp, expJobs, back}) buttons->addWidget(b);
  layout->addLayout(buttons);
}

void u2sezakta::init() {
  session().data().select("vzakucty");
  grid_->refresh();
  grid_->setFocus();
}

// Appends a blank row for u2zakucpt to fill in. If the entry ends without an account,
// dropEmptyTemplateRow takes care of the row that would be left over.
void u2sezakta::addRow() {
  Session& s = session();
  s.values().set("qpridej", true);
  vzakucty_.appendBlank();
  s.data().select("vzakucty");
  {
    u2zakucpt entry(s, host());
    host().open(entry);
  }
  dropEmptyTemplateRow(s);
  s.data().select("vzakucty");
  refreshForm();
}

void u2sezakta::removeRow() {
  deleteTemplateRow(session());
  session().data().select("vzakucty");
  refreshForm();
}

void u2sezakta::printTemplate() {
  // The filter goes first, so that the print has the whole template; the list stays unfiltered
  // after it.
  vzakucty_.clearFilter();
  vzakucty_.goTop();
  printOver(session(), host(), "qnazreport", kTemplateReport, "vzakucty");
  refreshForm();
}

// Finds the jobs that have an amount on the current template account, then exports or prints them.
// jobsOnTemplateAccount leaves the amount in znaklz, and the filter picks the jobs by it.
void u2sezakta::jobsOnAccount(bool exportThem) {
  Session& s = session();
  db::Table& zakazky = data::firmTable(s, "zakazky");
  jobsOnTemplateAccount(s, exportThem);
  // Read after the amounts are computed and put back at the end, so the filter set here lasts only
  // for the export or print.
  const db::Predicate former = zakazky.filter();
  const int znaklz = zakazky.field("znaklz");
  // Adds to the filter in force and does not replace it: a job must pass the former one, if there
  // is one, and have a znaklz other than zero. An amount of -50 counts, 0 does not.
  zakazky.setFilter([former, znaklz](const db::Row& r) { return (!former || former(r)) && !r.get(znaklz).number().isZero(); });
  zakazky.goTop();
  s.data().select("zakazky");
  if (exportThem) {
    // Runs the button's own export over the selected zakazky. The button's action is this method,
    // so a click here would call it without end.
    if (auto* exp = findChild<buttonexport*>("Buttonexport2")) exp->defaultAction();
  } else {
    s.values().set("qnazreport", kJobsOnAccountReport);
    openPrint(s, host());
  }
  zakazky.setFilter(former);
  zakazky.goTop();
  s.data().select("vzakucty");
  refreshForm();
}

// ---- u2zakucpt -------------------------------------------------------------

u2zakucpt::u2zakucpt(Session& session, ScreenHost& host, QWidget* parent)
    : JobAccountForm(session, host, "u2zakucpt", parent) {
  setSecurityName("U2DHIMP");
  SharedValues& v = session.values();
  db::Table& vzakucty = data::firmTable(session, "vzakucty");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  account_ = accountRow(this, v, form);
  kinds_ = kindRow(this, v, form);
  description_ = new get(this, "Get1");
  description_->setMaxLength(20);
  // The description is set once from the row and not bound to it; save passes the typed text on.
  // Trailing spaces are trimmed, so they do not use up the 20 characters.
  description_->setText(q(text::trimRight(vzakucty.eof() ? std::string() : vzakucty.text("nazev"))));
  form->addRow(QStringLiteral("Popis:"), description_);
  layout->addLayout(form);
  save_ = saveRow(session, this, layout, [this] { save(); }, [this] { cancel(); });
}

void u2zakucpt::init() {
  // Comes before the caption and the refresh, since both show the shared values of the entry.
  startTemplateEntry(session());
  setWindowTitle(q(templateEntryCaption(session().values())));
  session().data().select("vzakucty");
  setAskOnRelease(false);
  refreshForm();
  account_->setFocus();
}

void u2zakucpt::checkAccount(ValidationScreens& dialogs) {
  checkTemplateEntry(session(), session().values().text("qmd"), dialogs);
}

void u2zakucpt::save() {
  // toStdString gives UTF-8, matching q(), which reads the stored text as UTF-8. A refused row
  // leaves the form open.
  if (saveTemplateRow(session(), description_->text().toStdString())) release(QDialog::Accepted);
}

void u2zakucpt::cancel() {
  cancelRow(data::firmTable(session(), "vzakucty"));
  release(QDialog::Rejected);
}

// ---- plain view ------------------------------------------------------------

JobTableView::JobTableView(Session& session, ScreenHost& host, db::Table& table, QWidget* parent)
    : formular(session, host, "u2sezakv", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(table, this, "Obgrid1");
  // Columns come from the table itself, headed by field names, so the view fits a work table of
  // unknown layout. System fields are left out.
  for (const db::Field& f : table.structure().fields())
    if (!f.system) grid_->addColumn(q(f.name), f.name);
  layout->addWidget(grid_);
  auto* end = new buttonkonec(session, this, "Buttonkonec1");
  end->setText(QStringLiteral("&Konec"));
  layout->addWidget(end, 0, Qt::AlignHCenter);
}

// ---- u2sezakt --------------------------------------------------------------

namespace {

struct OverviewColumn {
  const char* header;
  // Null for the last column, whose text is made from the close date.
  const char* field;
  const char* tag;
};

// Positions matter here as well: kNumberColumn and kCloseColumn refer to them, and sortBy looks up
// the order by the clicked number.
constexpr OverviewColumn kOverviewColumns[] = {
    {"Číslo zakázky", "zcislo", "zcislo"},   {"Nákl. plán", "znaklp", nullptr},
    {"Nákl. skut.", "znakl", nullptr},       {"Z toho mzdy", "znaklmz", nullptr},
    {"Výnosy plán", "zvynop", nullptr},      {"Výnosy skut.", "zvyno", nullptr},
    {"Nedok.výroba", "znvyr", nullptr},      {"Min.nedok.výroba", "znvyrm", nullptr},
    {"Minulé mzdy", "znvyrmm", nullptr},     {"Ukon.nedok.výroba", "zunvy", nullptr},
    {"Název", "znazev", "znazev"},           {"Objednavka", "zobjednav", "zobjednav"},
    {"Zákazník", "znzakaz", "znzakaz"},      {"Č. zákazníka", "zczakaz", nullptr},
    {"Datum zahájení", "zdatzah", nullptr},  {"Stredisko", "zstred", nullptr},
    {"Marže", "zmarze", nullptr},            {"Datum úč. ukončení", "zdatucuk", nullptr},
    {"Zakázka", nullptr, nullptr}};

}  // namespace

u2sezakt::u2sezakt(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2sezakt", parent), zakazky_(data::firmTable(session, "zakazky")) {
  // Denials recorded for the register hold here too.
  setSecurityName("U2DHIM");
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(zakazky_, this, "Obgrid1");
  for (const OverviewColumn& c : kOverviewColumns) {
    if (c.field)
      grid_->addColumn(q(c.header), c.field);
    else  // what the job stands at in accounting
      grid_->addColumn(q(c.header), [](const db::Row& r) {
        return db::Value(std::string(r.get("zdatucuk").date().isEmpty() ? "otevřená" : "ukončená"));
      });
  }
  // Stops the build if a column is moved without kCloseColumn, since a double click would
  // otherwise close jobs from the wrong column.
  static_assert(std::string_view(kOverviewColumns[kCloseColumn].field) == "zdatucuk");
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &u2sezakt::sortBy);
  connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) {
    if (i.column() == kNumberColumn) openDetail();
  });
  // A double click on the close date sets or clears it; a single click on the job number opens the
  // detail.
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.column() == kCloseColumn) toggleClose();
  });
  layout->addWidget(grid_);
  condition_ = new QLabel(this);
  condition_->setObjectName("Saybily1");
  layout->addWidget(condition_);
  auto* buttons = new QHBoxLayout;
  auto* all = printAllButton(session, this, QStringLiteral("&Tisk všech"), [this] { printAll(); });
  auto* one = doing(new buttontisk(session, this, "Buttontisk2"), QStringLiteral("&Tisk jedné"),
                    [this] { printOne(); });
  auto* close = new obr::ui::button(this, "Buttontisk3", QStringLiteral("Ú&četní ukončení zak."));
  connect(close, &QPushButton::clicked, this, &u2sezakt::closeDateDialog);
  auto* exp = exportOf(session, this, QStringLiteral("E&xport"), "zakazky");
  exp->setToolTip(QStringLiteral("export také do EXCELU"));
  auto* end = new buttonkonec(session, this, "Buttonkonec1");
  end->setText(QStringLiteral("&Konec"));
  for (QPushButton* b : std::initializer_list<QPushButton*>{all, one, close, exp, end}) buttons->addWidget(b);
  layout->addLayout(buttons);
}

// Keeps the filter it finds on zakazky, because the caller has set it to choose the jobs for the
// overview, and just goes to the first of them.
void u2sezakt::init() {
  SharedValues& v = session().values();
  setWindowTitle(QStringLiteral(" ZAKAZKY "));
  clearJobSearch(v);
  condition_->setText(q(v.text("Qzakfiltr")));
  // The condition text comes from Qzakfiltr, but whether it is shown depends on Qpozn not being
  // blank.
  condition_->setVisible(!text::trim(v.text("Qpozn")).empty());
  zakazky_.goTop();
  session().data().select("zakazky");
  grid_->refresh();
  grid_->setCurrentIndex(grid_->model()->index(0, kNumberColumn));
  grid_->setFocus();
}

// Works on the current job and then moves one on, so repeated double clicks can go down the list.
void u2sezakt::toggleClose() {
  if (zakazky_.eof() || zakazky_.bof()) return;
  toggleCloseDate(session());
  // The next listed job; one the list's filter no longer admits has left it.
  zakazky_.skip(1);
  session().data().select("zakazky");
  grid_->refresh();
  grid_->setFocus();
}

// False leaves out the count after the detail, which the register does ask for.
void u2sezakt::openDetail() { openJobDetail(*this, zakazky_, false); }

void u2sezakt::sortBy(int column) {
  // The column number is checked before it is used as an index, so an unknown one leaves the order
  // alone.
  if (column < 0 || column >= static_cast<int>(std::size(kOverviewColumns))) return;
  const char* tag = kOverviewColumns[column].tag;
  if (!tag) return;
  zakazky_.setOrder(tag);
  grid_->refresh();
  grid_->setFocus();
}

void u2sezakt::printAll() {
  printOver(session(), host(), "Qnazreport", kJobsOverviewReport, "zakazky");
  refreshForm();
}

// Prints the current job with its accounts. The job's fields go to the report as shared values,
// because the selected table during the print is zakucty.
void u2sezakt::printOne() {
  if (zakazky_.eof() || zakazky_.bof()) return;
  Session& s = session();
  const db::Structure& st = zakazky_.structure();
  // Each field that is not a system one is stored under the prefix and its name in lower case, so
  // ZCISLO becomes the prefix followed by zcislo.
  for (int f = 0; f < st.fieldCount(); ++f)
    if (!st.field(f).system) s.values().set(kJobValuePrefix + text::lower(st.field(f).name), zakazky_.get(f));
  // The job's accounts, as the detail lists them.
  db::Table& zakucty = data::firmTable(s, "zakucty");
  // Kept to be restored after the print; zakucty is shared with the detail and should not stay
  // narrowed to this job.
  const db::Predicate former = zakucty.filter();
  const std::string job = zakazky_.text("zcislo");
  const int zcislo = zakucty.field("zcislo");
  // The width of the job number in zakazky is passed to the comparison, so both numbers are
  // matched by the length of that field.
  const std::size_t width = static_cast<std::size_t>(zakazky_.structure().field(zakazky_.field("zcislo")).width);
  zakucty.setFilter([job, zcislo, width](const db::Row& r) { return jobNumberMatches(r.get(zcislo).text(), job, width); });
  zakucty.goTop();
  s.values().set("Qnazreport", kJobOverviewReport);
  s.data().select("zakucty");
  openPrint(s, host());
  // Restored after the print dialog has closed, since the report reads the filtered accounts until
  // then.
  zakucty.setFilter(former);
  s.data().select("zakazky");
  refreshForm();
}

void u2sezakt::closeDateDialog() {
  open_u2pdmduk(session(), host());
  session().data().select("zakazky");
  refreshForm();
}

// ---- u2pdmduk --------------------------------------------------------------

u2pdmduk::u2pdmduk(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2pdmduk", parent) {
  setSecurityName("u2pdmdat");
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::text(this, "Say1", QStringLiteral("Vlož datum účetního ukončení :")));
  auto* row = new QHBoxLayout;
  row->addWidget(new obr::ui::text(this, "Say2", QStringLiteral("Období do:")));
  date_ = new get(this, "Get1");
  date_->setMaxLength(10);
  date_->bind(dateOf(session.values(), "Qmaxdat"));
  row->addWidget(date_);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  auto* ok = new buttonok(session, this, "Buttonok1");
  // The typed fields are taken over before the form closes, so a date still being typed is not
  // lost. The way back below does the same, and its date stays in Qmaxdat too.
  ok->setAction([this, ok] {
    takeTypedFields(this);
    ok->defaultAction();
  });
  auto* back = new buttonnavrat(session, this, "Buttonnavrat1");
  back->setAction([this, back] {
    takeTypedFields(this);
    back->defaultAction();
  });
  ok_ = ok;
  back_ = back;
  buttons->addWidget(ok);
  buttons->addWidget(back);
  layout->addLayout(buttons);
}

void u2pdmduk::init() {
  const SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(text::trim(v.text("Qfirma"))) + QStringLiteral(" ") +
                 q(v.text("Qqrok")));
  // Today is offered only when no date is set, so one entered earlier comes back. The write goes
  // through session(), because v is a constant reference.
  if (v.date("Qmaxdat").isEmpty()) session().values().set("Qmaxdat", session().today());
  refreshForm();
  date_->setFocus();
}

// ---- u2sezpozn -------------------------------------------------------------

u2sezpozn::u2sezpozn(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "u2sezpozn", parent) {
  setSecurityName("U2RUDE1");
  db::Table& zakazky = data::firmTable(session, "zakazky");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::text(this, "Say1", QStringLiteral("Poznámka:")));
  note_ = new editace(this, "Edit1");
  // Bound straight to the current job of zakazky, so the caller's position decides whose note is
  // edited.
  note_->bind(bindField(zakazky, "zpoznamka"));
  layout->addWidget(note_);
  auto* end = new buttonkonec(session, this, "Buttonkonec1");
  end->setText(QStringLiteral("&Konec"));
  end_ = end;
  layout->addWidget(end, 0, Qt::AlignHCenter);
}

void u2sezpozn::init() {
  session().data().select("zakazky");
  refreshForm();
  note_->setFocus();
}

// ---- openers ---------------------------------------------------------------

namespace {

// For forms that need just the session and the host. The form is on the stack and lives until
// host.open returns.
template <typename Form>
int openForm(Session& s, ScreenHost& host) {
  Form form(s, host);
  return host.open(form);
}

}  // namespace

// Written out separately, because the register also needs its links and rights.
int open_u2sezak(Session& s, ScreenHost& host, ScreenLinks links, JobRights rights) {
  u2sezak form(s, host, std::move(links), rights);
  return host.open(form);
}

int open_u2zakucp(Session& s, ScreenHost& host) { return openForm<u2zakucp>(s, host); }

int open_u2sezakdk(Session& s, ScreenHost& host) { return openForm<u2sezakdk>(s, host); }

int open_u2sezakta(Session& s, ScreenHost& host) { return openForm<u2sezakta>(s, host); }

// Has no form of its own: it runs the fill, selects zakazky again in both outcomes and turns
// success into a dialog result.
int open_jobFill(Session& s, ScreenHost&) {
  const bool done = fillJobsFromJournal(s);
  s.data().select("zakazky");
  return done ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

int open_jobDuplicates(Session& s, ScreenHost& host) {
  // False ends here without a view, and there is then no work table to close.
  if (!findDuplicateJobs(s)) return int(QDialog::Rejected);
  db::Table& found = s.data().get(std::string(kDuplicatesTable));
  {
    JobTableView view(s, host, found);
    host.open(view);
  }
  // The view is already destroyed by the block above, so no grid is still reading the table when
  // it is closed.
  s.data().close(std::string(kDuplicatesTable));
  s.data().select("zakazky");
  return int(QDialog::Accepted);
}

namespace {

// A step that opens tables another user may hold or that may be missing:
// the program's error handler reports the failure and says whether to try
// again; without one the error goes on.
bool runReported(ScreenHost& host, const std::function<void()>& step) {
  // Repeats the step from its beginning until it succeeds or is given up, so the step must bear
  // being run again after it stopped halfway.
  for (;;) {
    try {
      step();
      return true;
    } catch (const db::DbError& e) {
      // The bare throw passes on the same error, with its type and file intact.
      if (!host.errorAction) throw;
      // The handler gets the alias made from the file name: data/ZAKAZKY.DBF gives zakazky.
      const std::string alias = text::lower(std::filesystem::path(e.file()).stem().string());
      if (!host.errorAction(e, alias, true)) return false;
    }
  }
}

}  // namespace

int open_jobRebuild(Session& s, ScreenHost& host) {
  const bool done = runReported(host, [&] { rebuildJobOrders(s); });
  // Tested first, because a rebuild given up after an error may have left the table closed.
  if (s.data().isOpen("zakazky")) s.data().select("zakazky");
  return done ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

int open_jobTransfer(Session& s, ScreenHost& host) {
  // If the transfer is given up, neither the view nor finishJobTransfer runs.
  if (!runReported(host, [&] { carryJobsOver(s); })) return int(QDialog::Rejected);
  {
    JobTableView view(s, host, data::firmTable(s, "zakazky"));
    host.open(view);
  }
  // Waits until the user has looked through the transferred jobs and the view is gone.
  finishJobTransfer(s);
  s.data().select("zakazky");
  return int(QDialog::Accepted);
}

int open_u2sezakt(Session& s, ScreenHost& host) { return openForm<u2sezakt>(s, host); }

int open_u2pdmduk(Session& s, ScreenHost& host) { return openForm<u2pdmduk>(s, host); }

int open_u2sezpozn(Session& s, ScreenHost& host) { return openForm<u2sezpozn>(s, host); }

// Counts the actuals of the current job without showing anything; the host is there only to give
// the function the same form as the other openers.
int open_u2zakvyp(Session& s, ScreenHost&) {
  return computeJobActuals(s) ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

}  // namespace obr::journal::ui
