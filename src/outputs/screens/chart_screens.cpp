/*
 * Shows the chart of accounts and the cash-flow statement, each as a grid over its firm table with
 * a row of buttons below. The two screens treat their tables differently: the listing borrows the
 * chart, widens its view and gives the earlier one back on closing, while the cash-flow view
 * closes its table in its destructor. Printing follows one pattern in both: the report's name goes
 * into Qnazreport and the table is selected before the print dialog is built.
 */
#include "outputs/screens/chart_screens.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "outputs/chart_listing.h"
#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/mntskset.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::outputs::ui {

using namespace obr::ui;

// ---- the chart listing -------------------------------------------------------------

eirozvrh::eirozvrh(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "eirozvrh", parent), viewer_(openInDesktop) {
  setAskOnRelease(false);
  db::Table& rozvrh = data::firmTable(session, "rozvrh");
  // A turnovers run over some classes leaves the chart narrowed; the
  // listing shows every account and gives the view back when it closes.
  kept_ = std::make_unique<db::KeepPlace>(rozvrh);
  // The filter and the key range may be cleared only after kept_ has been made; the other way
  // round it would record the widened view and have nothing to give back.
  rozvrh.clearFilter();
  rozvrh.clearKeyRange();
  // A chart without this tag keeps the order it has.
  if (rozvrh.hasTag("urzvhv")) rozvrh.setOrder("urzvhv");

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new obr::ui::text(this, "lblObdobi", QString::fromUtf8("Účetní období")));
  year_ = new textmodry(this, "lblRok");
  top->addWidget(year_);
  top->addStretch();
  layout->addLayout(top);

  grid_ = new obgrid(rozvrh, this, "grdRozvrh");
  grid_->setShowGrid(true);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid_->addColumn(QString::fromUtf8("Účet"), "ucet");
  grid_->addColumn(QString::fromUtf8("Název"), "nazev");
  grid_->addColumn(QString::fromUtf8("Druh"), "druh");
  // The index is looked up once for all rows and is negative when the chart has no such field; the
  // column then shows a single blank instead of reading the row.
  const int fTax = rozvrh.structure().indexOf("vyslrozv");
  grid_->addColumn(QString::fromUtf8("Daňový"), [fTax](const db::Row& r) {
    return db::Value(fTax < 0 ? std::string(" ") : taxMark(r.text(fTax)));
  });
  grid_->addColumn(QString::fromUtf8("Počáteční zůstatek"), "zustatek");
  layout->addWidget(grid_, 1);

  auto* row = new QHBoxLayout;
  // The captures by reference hold only while the constructor runs, which is enough because keep
  // is not stored. The button actions run later and therefore capture this.
  auto keep = [&](QPushButton* b) {
    buttons_.push_back(b);
    row->addWidget(b);
  };
  auto* tisk = new buttontisk(session, this, "cmdTisk");
  tisk->setAction([this] {
    Session& s = this->session();
    // Set again at every print although init has set it, since the shared name may have been
    // changed in the meantime.
    s.values().set("Qnazreport", std::string(kChartListingReport));
    db::Table& chart = s.data().get("rozvrh");
    // Printing starts at the first account. This moves the record under the grid, hence the
    // refresh at the end.
    chart.goTop();
    s.data().select("rozvrh");
    mntskset dialog(s, this->host());
    this->host().open(dialog);
    s.data().select("rozvrh");
    grid_->refresh();
  });
  keep(tisk);
  auto* excel = new buttonexcel(session, this, "cmdExcel");
  excel->setAction([this] {
    Session& s = this->session();
    // The waiting message stays up while the file is being written and is cleared before showSheet
    // deals with the result.
    zprava(s, "Vytvářím tabulku ve formátu excel, čekejte ...");
    const WriteResult written = writeChartSheet(s.data().get("rozvrh"), sheetFile(s, "rozvrh.xlsx"));
    zprava(s, std::string());
    showSheet(s, written, viewer_);
    grid_->refresh();
  });
  keep(excel);
  auto* exportB = new buttonexport(session, this, "cmdExport");
  exportB->setAction([this, exportB] {
    // The default export gets no table from here, so the chart must be the selected one.
    this->session().data().select("rozvrh");
    exportB->defaultAction();
  });
  keep(exportB);
  keep(new buttonkonec(session, this, "cmdKonec"));
  row->addStretch();
  layout->addLayout(row);
}

// Nothing is done by hand: destroying kept_ puts the chart's filter, key range and place back.
eirozvrh::~eirozvrh() = default;

QPushButton* eirozvrh::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

void eirozvrh::init() {
  Session& s = session();
  setWindowTitle(outputCaption(s.values(), "Prohlížení rozvrhu  -  ", "Prohlížení rozvrhu  -  "));
  // The journal is looked up with find because the listing can do without it; when it is not there
  // the year shows as 0.
  const db::Table* denik = s.data().find("denik");
  year_->setText(QString::number(denik ? chartListingYear(*denik) : 0));
  // The print dialog prints the chart.
  s.values().set("Qnazreport", std::string(kChartListingReport));
  s.data().select("rozvrh");
  grid_->refresh();
  grid_->setFocus();
}

bool eirozvrh::event(QEvent* e) {
  // A window can be activated before init has run, so the grid is left alone until the form has
  // started. The event goes on to the base class in either case.
  if (e->type() == QEvent::WindowActivate && started()) {
    grid_->refresh();
    grid_->setFocus();
  }
  return formular::event(e);
}

int open_eiuer(Session& s, ScreenHost& host) {
  s.values().set("Qretez", std::string(30, ' '));
  eirozvrh screen(s, host);
  return host.open(screen);
}

// ---- the cash-flow view --------------------------------------------------------------

eicash::eicash(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "eicash", parent) {
  setAskOnRelease(false);
  // The table is obtained in the constructor because the grid needs it at once; from then on this
  // screen is responsible for closing it.
  db::Table& table = data::firmTable(session, "u2casfw");
  table.goTop();
  auto* layout = new QVBoxLayout(this);
  period_ = new textmodry(this, "lblObdobi");
  layout->addWidget(period_);
  grid_ = new obgrid(table, this, "grdCashflow");
  grid_->addColumn(QString::fromUtf8("Označ"), "oznac");
  grid_->addColumn(QString::fromUtf8("Položka výkazu"), "text");
  grid_->addColumn(QString::fromUtf8("V tisících Kč"), "sledo");
  layout->addWidget(grid_, 1);
  auto* row = new QHBoxLayout;
  auto keep = [&](QPushButton* b) {
    buttons_.push_back(b);
    row->addWidget(b);
  };
  auto* tisk = new buttontisk(session, this, "cmdTisk");
  tisk->setAction([this] {
    Session& s = this->session();
    s.values().set("Qnazreport", std::string(kCashFlowReport));
    s.data().select("u2casfw");
    mntskset dialog(s, this->host());
    this->host().open(dialog);
    grid_->refresh();
  });
  keep(tisk);
  keep(new buttonnavrat(session, this, "cmdNavrat"));
  keep(new buttonkonec(session, this, "cmdKonec"));
  row->addStretch();
  layout->addLayout(row);
}

eicash::~eicash() {
  // Tested first, as the table may have been closed already by the time the screen goes.
  if (session().data().isOpen("u2casfw")) session().data().close("u2casfw");
}

QPushButton* eicash::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

void eicash::init() {
  const SharedValues& v = session().values();
  setWindowTitle(outputCaption(v, "Cash flow -  ", "Cash flow -  "));
  // A value that does not exist or holds an empty date becomes an empty text, and the existence
  // test comes first so that date is not asked for an unknown name. With neither date set the line
  // reads "Období od:   do: ".
  auto date = [&v](const char* name) {
    return !v.exists(name) || v.date(name).isEmpty() ? std::string() : v.date(name).format();
  };
  period_->setText(q("Období od: " + date("datod") + "  do: " + date("datdo")));
  session().data().select("u2casfw");
  grid_->refresh();
}

int open_eicash(Session& s, ScreenHost& host) {
  eicash screen(s, host);
  return host.open(screen);
}

}  // namespace obr::outputs::ui
