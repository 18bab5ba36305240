/*
 * Builds what two result screens share: the list over `qpraso`, the row of buttons under it and
 * the way back to the list. A derived screen calls addList with its captions, then passes its
 * handlers to the button methods, which only connect them. Each button goes through keep, so the
 * layout and the vector searched by buttonNamed hold the same ones. addList must run before
 * activate can be reached, because activate focuses the grid that addList creates.
 */
#include "outputs/screens/two_sided_result.h"

#include "outputs/profit_loss.h"
#include "runtime/screens/buttons.h"

namespace obr::outputs::ui {

using namespace obr::ui;

TwoSidedResult::TwoSidedResult(Session& session, ScreenHost& host, const QString& name, QWidget* parent)
    : formular(session, host, name, parent), viewer_(openInDesktop) {}

TwoSidedResult::~TwoSidedResult() {
  // Either table may not be open when the screen goes, so each is tested before it is closed.
  for (const char* alias : {"qpraso1", "qpraso"})
    if (session().data().isOpen(alias)) session().data().close(alias);
}

QPushButton* TwoSidedResult::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

obgrid* TwoSidedResult::addList(const char* name, const Side& left, const Side& right) {
  const bool en = english(session().values());
  grid_ = new obgrid(session().data().get("qpraso"), this, name);
  // Makes a column's getter. The lambda holds the bare pointer `field`, so callers must pass a
  // string that outlives the grid, such as the literals below.
  auto amount = [](const char* field) {
    return [field](const db::Row& r) { return db::Value(amountText(r.number(r.structure().require(field)))); };
  };
  grid_->addColumn(en ? "Account" : QStringLiteral("Účet"), "uctn", 80);
  grid_->addColumn(en ? left.english : left.czech, "nazn", 220);
  grid_->addColumn(en ? "Balance" : QStringLiteral("Konečný zůstatek"), amount("nakl"), 130);
  grid_->addColumn(en ? "Account" : QStringLiteral("Účet"), "uctv", 80);
  grid_->addColumn(en ? right.english : right.czech, "nazv", 220);
  grid_->addColumn(en ? "Balance" : QStringLiteral("Konečný zůstatek"), amount("vyko"), 130);
  connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { cellClicked(i.column()); });
  return grid_;
}

void TwoSidedResult::keep(QHBoxLayout* row, QPushButton* b) {
  buttons_.push_back(b);
  row->addWidget(b);
}

void TwoSidedResult::addButtons(QHBoxLayout* row, std::function<void()> toSheet, std::function<void()> print) {
  Session& s = session();
  keep(row, new buttonkonec(s, this, "cmdKonec"));
  keep(row, new buttonnavrat(s, this, "cmdNavrat"));
  auto* excel = new buttonexcel(s, this, "cmdExcel");
  excel->setAction(std::move(toSheet));
  keep(row, excel);
  auto* exportB = new buttonexport(s, this, "cmdExport");
  // The export works with `qpraso` selected, and activate then selects it again and gives the list
  // the focus back.
  exportB->setAction([this, exportB] {
    this->session().data().select("qpraso");
    exportB->defaultAction();
    activate();
  });
  keep(row, exportB);
  auto* tisk = new buttontisk(s, this, "cmdTisk");
  tisk->setAction(std::move(print));
  keep(row, tisk);
}

void TwoSidedResult::addConsolidationButtons(QHBoxLayout* row, std::function<void()> print,
                                             std::function<void()> exportIt) {
  // Read once, while the buttons are made. Both buttons are kept even when hidden, so buttonNamed
  // finds them either way.
  const bool privileged = mayPrintConsolidation(session().values());
  auto* velmont = new obr::ui::button(this, "cmdVelmontTisk", QStringLiteral("Velmont tisk"));
  connect(velmont, &QPushButton::clicked, this, std::move(print));
  velmont->setVisible(privileged);
  keep(row, velmont);
  auto* velmontExport = new obr::ui::button(this, "cmdVelmontExport", QStringLiteral("I - export velmont"));
  connect(velmontExport, &QPushButton::clicked, this, std::move(exportIt));
  velmontExport->setVisible(privileged);
  keep(row, velmontExport);
}

void TwoSidedResult::activate() {
  session().data().select("qpraso");
  grid_->setFocus();
}

}  // namespace obr::outputs::ui
