// The jobs overview u2sezakt (plan against actual and the margin of the
// listed jobs, their prints, the close date toggled by a double click) and
// the dialog of the close date to stamp u2pdmduk.
#include "journal/screens/job_screens.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/job_conditions.h"
#include "journal/job_entry.h"
#include "journal/jobs.h"
#include "journal/journal_reports.h"
#include "journal/screens/job_form_parts.h"
#include "journal/screens/small_dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;
using namespace jobparts;

// ---- u2sezakt --------------------------------------------------------------

namespace {

// One grid column. A null field marks a column computed from the row, and a null tag one whose
// header doesn't sort.
struct OverviewColumn {
  const char* header;
  const char* field;
  const char* tag;
};

// The order is significant: kNumberColumn and kCloseColumn are positions in this table, and a
// clicked header's position is looked up here as well. Counting from 0, zdatucuk stands at 17. A
// new column put before it shifts that to 18 and the constant must follow.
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
        // A job counts as closed once it has an accounting close date, zdatucuk; the planned or
        // actual end date isn't consulted.
        return db::Value(std::string(r.get("zdatucuk").date().isEmpty() ? "otevřená" : "ukončená"));
      });
  }
  // Stops the build when the close date's column moves without its constant. kNumberColumn has no
  // such check and must be kept in step by hand.
  static_assert(std::string_view(kOverviewColumns[kCloseColumn].field) == "zdatucuk");
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &u2sezakt::sortBy);
  // A double click also delivers a single click first. The two handlers answer to different
  // columns, so toggling the close date doesn't open the detail as well.
  connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) {
    if (i.column() == kNumberColumn) openDetail();
  });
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

void u2sezakt::init() {
  SharedValues& v = session().values();
  setWindowTitle(QStringLiteral(" ZAKAZKY "));
  clearJobSearch(v);
  condition_->setText(q(v.text("Qzakfiltr")));
  // The text comes from Qzakfiltr, but whether it is seen depends on Qpozn being more than blanks.
  condition_->setVisible(!text::trim(v.text("Qpozn")).empty());
  zakazky_.goTop();
  session().data().select("zakazky");
  grid_->refresh();
  // Set after the refresh, so that the index belongs to the rows now listed, with the number
  // column current.
  grid_->setCurrentIndex(grid_->model()->index(0, kNumberColumn));
  grid_->setFocus();
}

void u2sezakt::toggleClose() {
  // Outside the rows there is no job to toggle, and skipping on from there would be pointless.
  if (zakazky_.eof() || zakazky_.bof()) return;
  toggleCloseDate(session());
  // The next listed job; one the list's filter no longer admits has left it.
  zakazky_.skip(1);
  session().data().select("zakazky");
  grid_->refresh();
  grid_->setFocus();
}

// No recount afterwards: the actuals are counted once, before the detail opens.
void u2sezakt::openDetail() { openJobDetail(*this, zakazky_, false); }

// Orders the jobs by the clicked header's tag. Column 10, the name, has the tag znazev and sorts
// by it; column 1, the planned costs, has none and the click is ignored. The range test comes
// first because the position indexes the table directly.
void u2sezakt::sortBy(int column) {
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

// Prints the current job with its accounts. The report runs over zakucty, so the job's own fields
// are handed to it as shared values, and zakucty is narrowed to this job for the time of the
// print.
void u2sezakt::printOne() {
  if (zakazky_.eof() || zakazky_.bof()) return;
  Session& s = session();
  const db::Structure& st = zakazky_.structure();
  // Each field goes out under the common prefix and its lower-case name, so zcislo becomes the
  // prefix followed by "zcislo". System fields are left out. The values stay in the session after
  // the print.
  for (int f = 0; f < st.fieldCount(); ++f)
    if (!st.field(f).system) s.values().set(kJobValuePrefix + text::lower(st.field(f).name), zakazky_.get(f));
  // The job's accounts, as the detail lists them.
  db::Table& zakucty = data::firmTable(s, "zakucty");
  // Kept so that the filter found here can be put back after the print; without that, other
  // screens would go on seeing this job's accounts alone.
  const db::Predicate former = zakucty.filter();
  const std::string job = zakazky_.text("zcislo");
  const int zcislo = zakucty.field("zcislo");
  const std::size_t width = static_cast<std::size_t>(zakazky_.structure().field(zakazky_.field("zcislo")).width);
  // The lambda holds its own copies of the number, field position and width. It therefore stays
  // valid, and keeps to the same job, even if zakazky moves while the dialog is open.
  zakucty.setFilter([job, zcislo, width](const db::Row& r) { return jobNumberMatches(r.get(zcislo).text(), job, width); });
  // The position may be on a row the new filter excludes, so the print starts from the first one
  // it admits.
  zakucty.goTop();
  s.values().set("Qnazreport", kJobOverviewReport);
  s.data().select("zakucty");
  openPrint(s, host());
  zakucty.setFilter(former);
  s.data().select("zakazky");
  refreshForm();
}

// Sets the date without stamping a job; that is left to toggleClose(). The dialog's result is
// ignored, since the date itself stays in Qmaxdat.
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
  // Replaces the button's own action, so defaultAction() has to be called explicitly. The typed
  // text is taken first, so that Qmaxdat is up to date before the form is left.
  ok->setAction([this, ok] {
    takeTypedFields(this);
    ok->defaultAction();
  });
  auto* back = new buttonnavrat(session, this, "Buttonnavrat1");
  // Going back takes the typed date as well, so this button doesn't discard a change.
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
  // A date chosen earlier in the session is offered again; today's date is filled in just when
  // there is none. This has to precede refreshForm(), which shows the value.
  if (v.date("Qmaxdat").isEmpty()) session().values().set("Qmaxdat", session().today());
  refreshForm();
  date_->setFocus();
}

int open_u2sezakt(Session& s, ScreenHost& host) { return openForm<u2sezakt>(s, host); }

int open_u2pdmduk(Session& s, ScreenHost& host) { return openForm<u2pdmduk>(s, host); }

}  // namespace obr::journal::ui
