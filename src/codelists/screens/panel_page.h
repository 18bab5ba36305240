#pragma once
// What the pages of the code-list screen with an edit panel share (the
// cost centres, blocks, document kinds and bank accounts): the list of the
// page's table, "Přidat", "Oprava", "Zrušit" and "Tisk", the panel with its
// save/cancel pair and white frame under the list, and the two states of
// `qvistru`. Every action makes the page's own table the selected one
// first. The action buttons enable themselves only as far as the user's
// right in the task allows, in both states.
//
// A store the engine refuses (another user changed the row) is reported in
// Czech, and the panel stays open with what was typed, so that nothing the
// user took for saved is lost.

#include <QGridLayout>
#include <QWidget>
#include <string>
#include <vector>

#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"

namespace obr::codelists::ui {

class u17cisel;

// What a refused store of a code-list row says before the engine's reason.
inline const std::string kRowNotStored = "Záznam nelze uložit: ";
inline const std::string kRowChangedMeanwhile = "záznam mezitím změnil jiný uživatel.";

class PanelPage : public QWidget {
  Q_OBJECT
 public:
  // Page `number` of the screen over the table `alias`, printed as `report`
  // (no report: "Tisk" does nothing), its list named `listName`.
  PanelPage(Session& session, u17cisel& screen, QWidget* parent, int number, std::string alias, std::string report,
            const QString& listName = QStringLiteral("Grid1"));

  // The page's share of the screen's methods.
  void visp();              // visp<n>tru
  virtual void activated();  // the page was chosen

  void print();  // "Tisk"

  obr::ui::obgrid* list() const { return grid_; }
  obr::ui::buttonappend* appendButton() const { return append_; }
  obr::ui::buttonedit* editButton() const { return edit_; }
  obr::ui::buttonzrus* deleteButton() const { return delete_; }
  obr::ui::button* printButton() const { return print_; }
  obr::ui::dotazsave* savePair() const { return pair_; }
  obr::ui::ramecekbily* frame() const { return frame_; }

 protected:
  db::Table& table() const;
  Session& session() const { return session_; }
  u17cisel& screen() const { return screen_; }

  // Controls of the panel: shown only while it is open.
  obr::ui::text* label(const char* name, const char* caption);
  // A text field over a column of the page's table, `width` characters.
  obr::ui::get* field(const char* name, const char* column, int width);
  // An account picker over the chart, showing and setting a shared value.
  obr::ui::obcombo* accountPicker(const char* name, const char* value);
  // A picker over the cost centres, showing `qstre`.
  obr::ui::obcombo* centrePicker(const char* name);
  // Adds a control to the panel at a place of its grid; one not `withPanel`
  // is shown in both states.
  template <class W>
  W* place(W* w, int row, int column, bool withPanel = true) {
    panelGrid_->addWidget(w, row, column);
    if (withPanel) panel_.push_back(w);
    return w;
  }
  // A control beside the action buttons, disabled while the panel is open.
  void addAction(QWidget* action);
  // Called when the page's own action buttons' enabling is decided; the
  // standard buttons follow the user's right in the task.
  virtual bool mayEnable(QWidget* action) const;

  // The page's actions share these steps.
  bool mayChange(obr::ui::ButtonKind kind) const;
  void openPanel(QWidget* focus);  // editing state, other tabs locked
  void closePanel();               // browsing state, tabs unlocked
  // Reports a refused store; true when it went through.
  bool stored(const db::CommitResult& r);
  // The delete button's own behaviour on the page's table.
  bool deleteWithQuestion();

  std::vector<QWidget*> panel_;

 private:
  Session& session_;
  u17cisel& screen_;
  int number_;
  std::string alias_;
  std::string report_;
  QGridLayout* panelGrid_;
  obr::ui::obgrid* grid_;
  obr::ui::buttonappend* append_;
  obr::ui::buttonedit* edit_;
  obr::ui::buttonzrus* delete_;
  obr::ui::button* print_;
  obr::ui::dotazsave* pair_;
  obr::ui::ramecekbily* frame_;
  QLayout* actions_;
  std::vector<QWidget*> actionButtons_;
};

}  // namespace obr::codelists::ui
