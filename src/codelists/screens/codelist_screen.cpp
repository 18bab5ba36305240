/*
 * Builds the eight tabs of the screen and moves them together between browsing and editing. The
 * pages share the flag `qvistru`: vispAll has the pages redraw themselves from it, so code here
 * sets the flag first and calls vispAll after. A tab change runs through pageChosen, which ends
 * the editing state and activates the new page. init records the main window's size and the
 * caller's selected table, and done puts both back, so the two belong together.
 */
#include "codelists/screens/codelist_screen.h"

#include <QEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "codelists/screens/bank_account_page.h"
#include "codelists/screens/block_page.h"
#include "codelists/screens/centre_page.h"
#include "codelists/screens/chart_page.h"
#include "codelists/screens/depreciation_page.h"
#include "codelists/screens/kind_page.h"
#include "codelists/screens/rate_page.h"
#include "codelists/screens/register_page.h"
#include "data/open.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::codelists::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

struct PageInfo {
  const char* caption;  // '&' before the access key
};

// The tabs in their order; page 1 is the chart of accounts.
constexpr PageInfo kPageInfo[u17cisel::kPages] = {
    {"účtový &Rozvrh"}, {"střed&iska"}, {"&Bloky"},           {"&Doklady"},
    {"b&ankovní účty"}, {"pok&ladny"},  {"kurzo&vní lístek"}, {"odpis&y"},
};

// Rounds the shared value to a whole number; one that does not fit an integer becomes 0, which
// init takes as no size given.
int windowSize(const SharedValues& v, const char* name) {
  return static_cast<int>(v.number(name).round(0).toInt64().value_or(0));
}

}  // namespace

// A page's place in `ready_` is set as its tab is added, and pdovol later unlocks ready tabs only.
// The change signal is connected last, so tab changes during building do not reach pageChosen
// before the pages exist.
u17cisel::u17cisel(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : formular(session, host, QStringLiteral("U17CISEL"), parent), links_(std::move(links)), ready_(kPages, false) {
  auto* layout = new QVBoxLayout(this);
  tabs_ = new zalozky(this, QStringLiteral("Zalozky1"));
  chart_ = new ChartPage(session, *this, tabs_);
  tabs_->addTab(chart_, QString::fromUtf8(kPageInfo[0].caption));
  ready_[0] = true;
  centres_ = new CentrePage(session, *this, tabs_);
  blocks_ = new BlockPage(session, *this, tabs_);
  kinds_ = new KindPage(session, *this, tabs_);
  accounts_ = new BankAccountPage(session, *this, tabs_);
  panelPages_ = {centres_, blocks_, kinds_, accounts_};
  // Entry i of panelPages_ sits on tab i + 1, because the chart holds tab 0: the blocks are entry
  // 1, tab 2, page 3. visp, pageChosen and done count on this offset.
  for (std::size_t i = 0; i < panelPages_.size(); ++i) {
    tabs_->addTab(panelPages_[i], QString::fromUtf8(kPageInfo[i + 1].caption));
    ready_[i + 1] = true;
  }
  registers_ = new RegisterPage(session, *this, tabs_);
  rates_ = new RatePage(session, *this, tabs_);
  depreciation_ = new DepreciationPage(session, *this, tabs_);
  for (QWidget* p : std::initializer_list<QWidget*>{registers_, rates_, depreciation_}) {
    // The count is read before the tab is added, so it equals the index the new tab will get: 5
    // for the registers, then 6 and 7.
    const int i = tabs_->addTab(p, QString::fromUtf8(kPageInfo[tabs_->count()].caption));
    ready_[static_cast<std::size_t>(i)] = true;
  }
  layout->addWidget(tabs_);
  end_ = new buttonkonec(session, this, QStringLiteral("Buttonkonec1"));
  layout->addWidget(end_, 0, Qt::AlignRight);
  connect(tabs_, &QTabWidget::currentChanged, this, &u17cisel::pageChosen);
}

QWidget* u17cisel::page(int n) const { return n >= 1 && n <= kPages ? tabs_->widget(n - 1) : nullptr; }

bool u17cisel::pageReady(int n) const { return n >= 1 && n <= kPages && ready_[static_cast<std::size_t>(n - 1)]; }

bool u17cisel::editing() const { return session().values().logical("qvistru"); }

void u17cisel::init() {
  // The old size has to be read before the resize, or done would restore the screen's own size.
  // The window is resized only when both wanted sizes are above zero.
  if (QWidget* main = host().base()) {
    vyska_ = main->height();
    sirka_ = main->width();
    const int h = windowSize(session().values(), "QVyskaOknaC"), w = windowSize(session().values(), "QSirkaOknaC");
    if (h > 0 && w > 0) main->resize(w, h);
  }
  setWindowTitle(QStringLiteral("Údržba číselníků") + QString(10, QLatin1Char(' ')) +
                 QString::fromStdString(text::left(session().values().text("qfirma"), 30)));
  // Taken before a page is activated, since activation can select another table. An empty name
  // means nothing was selected, and done then restores nothing.
  callerSelected_ = session().data().selected() ? session().data().selected()->alias() : std::string();
  session().values().set("qvistru", false);
  vispAll();
  tabs_->setCurrentIndex(0);
  current_ = 0;
  // Called directly because pageChosen ignores an index equal to `current_`, so a first opening on
  // tab 0 would not activate the chart.
  chart_->activated();
}

bool u17cisel::event(QEvent* e) {
  // Back from the print dialog or another screen: the pages as the state says.
  if (e->type() == QEvent::WindowActivate && started() && !closing_) vispAll();
  return formular::event(e);
}

void u17cisel::visp1tru() { chart_->visp(); }

// Page 2 is entry 0 and page 5 entry 3; other numbers do nothing.
void u17cisel::visp(int n) {
  if (n >= 2 && n <= 5) panelPages_[static_cast<std::size_t>(n - 2)]->visp();
}

void u17cisel::vispAll() {
  visp1tru();
  for (PanelPage* p : panelPages_) p->visp();
  registers_->visp();
  rates_->visp();
  depreciation_->visp();
}

void u17cisel::pzakaz() {
  for (int i = 0; i < tabs_->count(); ++i)
    if (i != tabs_->currentIndex()) tabs_->setTabEnabled(i, false);
}

void u17cisel::pdovol() {
  for (int i = 0; i < tabs_->count(); ++i) {
    QWidget* p = tabs_->widget(i);
    // A denied tab is passed over rather than disabled here, so it keeps the state it had.
    if (!ready_[static_cast<std::size_t>(i)] || guard().denial(p)) continue;
    tabs_->setTabEnabled(i, true);
  }
}

// The flag is cleared before the redraw, so the pages come up browsing. The chart is told it was
// left before the new page is activated, which lets the new page have the last word on the
// selected table.
void u17cisel::pageChosen(int index) {
  if (index == current_) return;
  const int previous = current_;
  current_ = index;
  session().values().set("qvistru", false);
  vispAll();
  if (previous == 0) chart_->left();
  if (index == 0) chart_->activated();
  if (index >= 1 && index <= static_cast<int>(panelPages_.size())) panelPages_[static_cast<std::size_t>(index - 1)]->activated();
  if (index == 5) registers_->activated();
  if (index == 6) rates_->activated();
  if (index == 7) depreciation_->activated();
}

void u17cisel::done(int result) {
  // The closing question can bring a second call or a window activation while this one runs; the
  // flag turns the first away and keeps event from redrawing.
  if (closing_) return;
  closing_ = true;
  // The closing question is about the current page's table.
  if (current_ == 0 && session().data().isOpen("rozvrh")) session().data().select("rozvrh");
  // Activation is used here to select the page's table before the base class asks its question.
  if (current_ >= 1 && current_ <= static_cast<int>(panelPages_.size())) panelPages_[static_cast<std::size_t>(current_ - 1)]->activated();
  if (current_ == 7) session().data().select("zpodpis");
  formular::done(result);
  session().values().set("qvistru", false);
  vispAll();
  if (db::Table* chart = session().data().find("rozvrh")) (void)chart->commit(db::Scope::All);
  // Sizes of -1 mean that init found no main window to remember, so nothing is resized.
  if (QWidget* main = host().base(); main && vyska_ >= 0 && sirka_ >= 0) main->resize(sirka_, vyska_);
  // The caller's own save and cancel act on its table again.
  if (!callerSelected_.empty() && session().data().isOpen(callerSelected_)) session().data().select(callerSelected_);
  // Cleared so that the same screen object can be opened and closed again.
  closing_ = false;
}

// The tables are opened before the screen is built, because the page constructors already fetch
// them and bind fields and pickers to them.
int openCodeLists(Session& session, ScreenHost& host, ScreenLinks links) {
  data::u2open(session);
  u17cisel screen(session, host, std::move(links));
  return host.open(screen);
}

}  // namespace obr::codelists::ui
