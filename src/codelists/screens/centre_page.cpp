/*
 * Lists the rows of `stredi` and edits them through a panel bound to the table's current row.
 * Adding or correcting sets `editing_` and opens the panel; saving or cancelling clears the flag
 * and closes it again. Each action selects `stredi` first, because the selected table is shared by
 * the whole session.
 */
#include "codelists/screens/centre_page.h"

#include "codelists/codelist_reports.h"
#include "codelists/screens/codelist_screen.h"
#include "runtime/screens/button_rules.h"
#include "runtime/dialogs.h"
#include "runtime/screens/delete_row.h"

namespace obr::codelists::ui {

using namespace obr::ui;

CentrePage::CentrePage(Session& session, u17cisel& screen, QWidget* parent)
    : PanelPage(session, screen, parent, 2, "stredi", kCentreReport) {
  list()->addColumn(QStringLiteral("Středisko"), "stredisko", 90);
  list()->addColumn(QStringLiteral("Název"), "nazev", 260);
  list()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  export_ = new buttonexport(session, this, QStringLiteral("Buttonexport1"));
  addAction(export_);
  place(label("LBLSTREDISKO1", "Středisko:"), 0, 0);
  code_ = place(field("STREDISKO1", "stredisko", 4), 0, 1);
  place(label("LBLNAZEV1", "Název:"), 1, 0);
  name_ = place(field("NAZEV1", "nazev", 30), 1, 1);

  appendButton()->setAction([this] { add(); });
  editButton()->setAction([this] { correct(); });
  deleteButton()->setAction([this] { remove(); });
  savePair()->ulozit()->setAction([this] { save(); });
  savePair()->storno()->setAction([this] { cancel(); });
  export_->setAction([this] { exportCentres(); });
}

// Only the export button has a rule of its own, taken from the right and the shared values; other
// controls follow PanelPage.
bool CentrePage::mayEnable(QWidget* action) const {
  if (action == export_) return exportVisible(session().right(), session().values());
  return PanelPage::mayEnable(action);
}

void CentrePage::add() {
  if (!mayChange(ButtonKind::Append)) return;
  session().data().select("stredi");
  table().appendBlank();
  editing_ = true;
  openPanel(code_);
}

void CentrePage::correct() {
  if (!mayChange(ButtonKind::Edit)) return;
  session().data().select("stredi");
  if (table().eof()) {
    zprava(session(), kNothingChosen);
    return;
  }
  editing_ = true;
  openPanel(code_);
}

// When the store is refused, `editing_` and the panel stay as they are, so the user can change the
// values and save again or cancel.
bool CentrePage::save() {
  if (!editing_ || !mayChange(ButtonKind::Save)) return false;
  session().data().select("stredi");
  if (!stored(table().commit(db::Scope::All))) return false;
  editing_ = false;
  closePanel();
  return true;
}

void CentrePage::cancel() {
  session().data().select("stredi");
  table().revert(db::Scope::Row);
  editing_ = false;
  closePanel();
}

bool CentrePage::remove() { return deleteWithQuestion(); }

// `stredi` is selected again afterwards, whatever table the export leaves selected.
void CentrePage::exportCentres() {
  session().data().select("stredi");
  export_->defaultAction();
  session().data().select("stredi");
}

}  // namespace obr::codelists::ui
