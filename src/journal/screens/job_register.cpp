// The jobs register u2sezak: the list of jobs (with the margins for the
// maker's own installation), the centre filter, the sorts by a header,
// and the buttons to the job entry, the detail, the search, the account
// check, the template, the overview and the maintenance functions.
#include "journal/screens/job_screens.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <functional>

#include "data/editions.h"
#include "data/open.h"
#include "journal/job_conditions.h"
#include "journal/job_entry.h"
#include "journal/job_maintenance.h"
#include "journal/job_template.h"
#include "journal/jobs.h"
#include "journal/screens/job_form_parts.h"
#include "journal/screens/journal_links.h"
#include "journal/screens/small_dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;
using namespace jobparts;

namespace {

// The register's columns: header, field (or the margin in crowns) and the
// order a click on the header sorts by.
struct ListColumn {
  // Both grids also use the header to recognise a click on the job number, so this text is more
  // than a caption.
  const char* header;
  // Null for the margin in crowns, which is not read from one field: makeList computes it from
  // zvyno and znakl.
  const char* field;
  // Null where a click on the header leaves the order as it is; sortBy then returns before it
  // touches the table.
  const char* tag;
};

// The place in this array is the column number in the grid. init makes column 8, zdatucuk,
// editable by that number, so an entry put in before it would move the right to edit to another
// field.
const ListColumn kStandard[] = {
    {"Číslo zakázky", "zcislo", "zcislo"}, {"marže", "zmarze", "zmarze"},     {"Název", "znazev", "znazev"},
    {"Objednavka", "zobjednav", "zobjednav"}, {"Zákazník", "znzakaz", "znzakaz"}, {"Č. zákazníka", "zczakaz", nullptr},
    {"Datum zahájení", "zdatzah", nullptr}, {"Datum ukon.", "zdatuko", nullptr}, {"Datum úč.ukon.", "zdatucuk", nullptr},
    {"Středisko", "zstred", nullptr},      {"Poznámka", "zpoznamka", nullptr}};

// The list shown when marginList_ is set. Marže Kč has an order, zrozdi, but no field, so a null
// field does not mean that the column cannot be sorted.
const ListColumn kMargins[] = {
    {"Číslo zakázky", "zcislo", "zcislo"},  {"Marže Kč", nullptr, "zrozdi"},        {"Marže %", "zmarze", "zmarze"},
    {"Fakturováno", "zvyno", "zvyno"},      {"Zákazník", "znzakaz", "znzakaz"},     {"Objednavka", "zobjednav", "zobjednav"},
    {"Datum zahájení", "zdatzah", "zdatzah"}, {"Název", "znazev", "znazev"},        {"Datum ukon.", "zdatuko", nullptr},
    {"Datum úč.ukon.", "zdatucuk", nullptr}, {"Středisko", "zstred", nullptr},      {"Poznámka", "zpoznamka", nullptr},
    {"Č. zákazníka", "zczakaz", nullptr}};

// The index is not checked here. It comes from the header of a grid that makeList filled from the
// same array, so it fits as long as the two stay in step.
template <std::size_t N>
const ListColumn& columnOf(const ListColumn (&cols)[N], int i) {
  return cols[static_cast<std::size_t>(i)];
}


}  // namespace

// ---- u2sezak ---------------------------------------------------------------

u2sezak::u2sezak(Session& session, ScreenHost& host, ScreenLinks links, JobRights rights, QWidget* parent)
    : formular(session, host, "u2sezak", parent),
      links_(std::move(links)),
      rights_(rights),
      zakazky_(data::firmTable(session, "zakazky")) {
  setSecurityName("U2DHIM");
  // Both grids are built whatever this says. The flag decides which of them init shows and which
  // column table sortBy reads.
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
  // Puts the button in buttons_, where button() later finds it by object name, and wires its
  // action. A StandardButton takes the action through setAction, another button through clicked.
  // With an empty action, as for Buttonexport1 and Buttonkonec1, nothing is wired and the button
  // keeps its own behaviour.
  auto add = [&](QPushButton* b, QHBoxLayout* row, std::function<void()> action) {
    buttons_.push_back(b);
    row->addWidget(b);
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
                       // Inside the constructor the bare name session means the parameter, which
                       // this lambda does not capture; this->session() reaches the form's own
                       // accessor.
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
                      // The order and the selection are set before the template opens. Once it has
                      // closed, the empty row is dropped while vzakucty is still in use, and
                      // zakazky is selected again before the register refreshes.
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
  const std::pair<const char*, std::pair<QString, const QString*>> maintenance[] = {
      {"Buttonappend8", {QStringLiteral("&Dopln.zak.do deniku"), &jobscreen::kFillFromJournal}},
      {"Buttonappend11", {QStringLiteral("&Setřídění zak."), &jobscreen::kRebuildOrders}},
      {"Buttonappend12", {QStringLiteral("&Rušení duplicit"), &jobscreen::kDuplicates}},
      {"Buttonappend7", {QStringLiteral("přeVod zakázek"), &jobscreen::kYearTransfer}}};
  for (const auto& [name, what] : maintenance) {
    // The name is copied for the lambda, because the array it is read through is gone when the
    // constructor returns.
    const QString screenName = *what.second;
    auto* b = add(named(new buttonappend(session, this, name), what.first), row2, [this, screenName] {
      links_.open(screenName, this->session(), this->host());
      // The rebuild has closed the job tables under the register and opened
      // them anew: the register goes with its old openings.
      if (screenName == jobscreen::kRebuildOrders) {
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

// Builds one of the two lists. Both stand on the one zakazky table, so filter, order and current
// job are common to them, and the click handlers work from the column array the grid was filled
// from.
obgrid* u2sezak::makeList(const QString& name, bool margins) {
  auto* g = new obgrid(zakazky_, this, name);
  const ListColumn* cols = margins ? kMargins : kStandard;
  const std::size_t n = margins ? std::size(kMargins) : std::size(kStandard);
  for (std::size_t i = 0; i < n; ++i) {
    // A null field means the margin in crowns, worked out for the row being shown: zvyno 1000 and
    // znakl 800 give 200.
    if (cols[i].field)
      g->addColumn(q(cols[i].header), cols[i].field);
    else
      g->addColumn(q(cols[i].header),
                   [](const db::Row& r) { return db::Value(r.get("zvyno").number() - r.get("znakl").number()); });
  }
  connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, &u2sezak::sortBy);
  connect(g, &QTableView::clicked, this, [this, cols, n](const QModelIndex& i) {
    if (i.column() >= 0 && static_cast<std::size_t>(i.column()) < n && std::string_view(cols[i.column()].header) == "Číslo zakázky")
      openDetail();
  });
  connect(g, &QTableView::doubleClicked, this, [this, cols, n](const QModelIndex& i) {
    // The null check has to come before the comparison: the margin column has no field, and a
    // string_view must not be made from a null pointer.
    if (i.column() >= 0 && static_cast<std::size_t>(i.column()) < n && cols[i.column()].field &&
        std::string_view(cols[i.column()].field) == "zpoznamka" && links_.has(jobscreen::kNote)) {
      links_.open(jobscreen::kNote, session(), host());
      refreshForm();
    }
  });
  return g;
}

void u2sezak::needsScreen(QPushButton* b, const QString& name) {
  if (links_.has(name)) return;
  b->setEnabled(false);
  b->setToolTip(kNotReady);
}

QPushButton* u2sezak::button(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// Brings the register to its starting state: no filter, no centre, empty search values and the
// first job. The rights decide here which maintenance buttons can be seen.
void u2sezak::init() {
  SharedValues& v = session().values();
  setWindowTitle(QStringLiteral(" ZAKAZKY "));
  zakazky_.clearFilter();
  centre_.clear();
  // Qt emits toggled only when the state changes, so the centre list is hidden explicitly below
  // and not left to centreToggled.
  centreBox_->setChecked(false);
  centres_->setVisible(false);
  const bool maintainer = rights_.maintainer || rights_.administrator;
  for (const char* name : {"Buttonappend6", "Buttonappend8", "Buttonappend11", "Buttonappend12"})
    if (QPushButton* b = button(name)) b->setVisible(maintainer);
  if (QPushButton* b = button("Buttonappend7")) b->setVisible(rights_.administrator);
  // Column 8 of kStandard is zdatucuk, the accounting close date; it can be edited in the list
  // with maintainer or administrator rights.
  grid_->setColumnEditable(8, maintainer);
  grid_->setVisible(!marginList_);
  marginGrid_->setVisible(marginList_);
  clearJobSearch(v);
  v.set("Qzakfiltr", std::string());
  zakazky_.goTop();
  session().data().select("zakazky");
  list()->refresh();
  list()->setFocus();
}

// Sets the filter from centre_ alone, replacing whatever filter the table had. Other methods call
// it to bring the register's own view back after they have filtered zakazky for something else.
void u2sezak::filterByCentre() {
  if (centre_.empty()) {
    zakazky_.clearFilter();
  } else {
    // The filter keeps its own copy of the centre, so a later change of centre_ has no effect
    // until this method runs again.
    const std::string centre = centre_;
    const int zstred = zakazky_.field("zstred");
    zakazky_.setFilter([centre, zstred](const db::Row& r) { return text::trim(r.get(zstred).text()) == centre; });
  }
  zakazky_.goTop();
  session().data().select("zakazky");
  refreshForm();
}

// Ticking the box just offers the centres; the jobs are filtered once one is chosen. Clearing it
// drops the centre and the filter at once.
void u2sezak::centreToggled(bool on) {
  centres_->setVisible(on);
  centres_->setEnabled(on);
  if (!on) {
    centre_.clear();
    filterByCentre();
  }
}

void u2sezak::centreChosen() {
  if (!centreBox_->isChecked()) return;
  db::Table& stredi = centres_->table();
  // Trimmed, because the filter compares it with the trimmed zstred. With no current centre the
  // text is empty, which filterByCentre takes as no filter.
  centre_ = stredi.eof() ? std::string() : std::string(text::trim(stredi.text("stredisko")));
  filterByCentre();
}

void u2sezak::sortBy(int column) {
  const ListColumn& c = marginList_ ? columnOf(kMargins, column) : columnOf(kStandard, column);
  if (!c.tag) return;
  zakazky_.setOrder(c.tag);
  list()->refresh();
  list()->setFocus();
}

void u2sezak::addJob() { openEntry(true); }

void u2sezak::correctJob() {
  if (zakazky_.eof()) return;
  openEntry(false);
}

void u2sezak::openEntry(bool adding) {
  session().values().set("Qpridej", adding);
  session().data().select("zakazky");
  {
    // The inner block destroys the entry form before zakazky is selected again and the list
    // refreshed.
    u2sezakp entry(session(), host(), links_);
    host().open(entry);
  }
  // The list filtered by a centre goes on by the centre the new job took.
  if (adding && !centre_.empty()) centre_ = std::string(text::trim(session().values().text("qstre")));
  session().data().select("zakazky");
  refreshForm();
}

void u2sezak::removeJob() {
  deleteJob(session());
  session().data().select("zakazky");
  refreshForm();
}

void u2sezak::showAll() {
  SharedValues& v = session().values();
  clearJobSearch(v);
  zakazky_.clearFilter();
  zakazky_.goTop();
  refreshForm();
}

void u2sezak::openDetail() { openJobDetail(*this, zakazky_, true); }

// The steps depend on their order: buildAccountCheck runs before pdenik is selected and shown, and
// closeAccountCheck waits until the screen over it has closed.
void u2sezak::checkAccounts() {
  session().values().set("Qzakazka", std::string(15, ' '));
  zakazky_.goTop();
  buildAccountCheck(session());
  session().data().select("pdenik");
  links_.open(jobscreen::kUnmatched, session(), host());
  closeAccountCheck(session());
  session().data().select("zakazky");
  refreshForm();
}

void u2sezak::overviewWithConditions() {
  SharedValues& v = session().values();
  v.set("Qstorno", false);
  links_.open(jobscreen::kConditions, session(), host());
  // With Qstorno set the conditions were cancelled: no filter is built and no overview opens.
  // Qstorno is reset to false before the dialog, so an old cancel does not count.
  if (!v.logical("Qstorno")) {
    zakazky_.setFilter(overviewCondition(v, zakazky_, centre_));
    v.set("Qzakfiltr", marginConditionText(static_cast<int>(v.number("Qpohl").toInt64().value_or(1)), v.number("Qcastka")));
    zakazky_.goTop();
    session().data().select("zakazky");
    if (links_.has(jobscreen::kOverview)) links_.open(jobscreen::kOverview, session(), host());
  }
  // Runs after a cancel too and replaces the overview's filter with the centre's, or with none.
  filterByCentre();
}

void u2sezak::refreshActuals() {
  SharedValues& v = session().values();
  v.set("datdo", Value(session().today()));
  open_u2datko(session(), host());
  // A refresh that stopped (its log held by another user) opens nothing.
  if (refreshJobs(session()) && links_.has(jobscreen::kOverview)) {
    session().data().select("zakazky");
    links_.open(jobscreen::kOverview, session(), host());
  }
  // Done whether or not the refresh went through, so the register returns in the order of job
  // numbers.
  zakazky_.setOrder("zcislo");
  filterByCentre();
}

int open_u2sezak(Session& s, ScreenHost& host, ScreenLinks links, JobRights rights) {
  // The form lives on the stack and is destroyed when host.open has returned its result.
  u2sezak form(s, host, std::move(links), rights);
  return host.open(form);
}

}  // namespace obr::journal::ui
