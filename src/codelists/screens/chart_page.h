#pragma once
// Page 1 of the code-list screen, "účtový Rozvrh": the chart of accounts
// `rozvrh` in a list, with the panel that adds and corrects an account
// (account, names in three languages, kind with its statement and side,
// centre, opening balance), the opening balances typed straight into the
// list, the delete, the print of the chart and its export.
//
// Its element names are `U17CISEL.Zalozky1.Page1.` + the control's name.
// The centre picker shares `qstre` with the rest of the program. Every
// action makes the chart the selected table first, whatever another page or
// a closed child screen selected. Changes need the user's right in the
// task: adding (and saving the new account) 2; correcting, typing opening
// balances and deleting 3.

#include <QWidget>

#include "codelists/screens/chart_fields.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"

namespace obr::codelists::ui {

class u17cisel;

class ChartPage : public QWidget {
  Q_OBJECT
 public:
  ChartPage(Session& session, u17cisel& screen, QWidget* parent);

  // The list's column of the opening balance.
  static constexpr int kBalanceColumn = kListBalanceColumn;

  // ---- the page's actions, as its controls run them -------------------------
  void add();             // "Přidat"
  void correct();         // "Oprava"
  bool save();            // "Uložit": false when the kind is refused
  void cancel();          // "Storno"
  bool remove();          // "Zrušit": true when an account was deleted
  bool openBalances();    // "Počáteční zůstatky": false when the right does not allow it
  void print();           // "Tisk"
  void exportChart();     // "Export"
  void kindChosen();      // leaving the kind picker
  void centreChosen();    // leaving the centre picker

  // The page's share of the screen's methods.
  void visp();            // visp1tru
  void activated();       // the page was chosen
  void left();            // another page was chosen

  bool balancesOpen() const { return balancesOpen_; }

  obr::ui::obgrid* list() const { return grid_; }
  obr::ui::buttonappend* appendButton() const { return append_; }
  obr::ui::buttonedit* editButton() const { return edit_; }
  obr::ui::buttonzrus* deleteButton() const { return delete_; }
  obr::ui::button* balancesButton() const { return balances_; }
  obr::ui::button* printButton() const { return print_; }
  obr::ui::buttonexport* exportButton() const { return export_; }
  obr::ui::get* accountField() const { return ucet_; }
  obr::ui::get* nameField() const { return nazev_; }
  obr::ui::obcombo* kindPicker() const { return druh_; }
  obr::ui::get* balanceField() const { return zustatek_; }
  obr::ui::get* englishNameField() const { return nazeve_; }
  obr::ui::get* germanNameField() const { return nazevd_; }
  obr::ui::obcombo* centrePicker() const { return stredisko_; }
  obr::ui::dotazsave* savePair() const { return pair_; }
  obr::ui::ramecekbily* frame() const { return frame_; }

 private:
  enum class Mode { None, Add, Correct };
  db::Table& chart() const;
  void closePanel();
  bool mayEnable(QWidget* action) const;

  Session& session_;
  u17cisel& screen_;
  Mode mode_ = Mode::None;
  bool balancesOpen_ = false;

  obr::ui::obgrid* grid_;
  obr::ui::buttonappend* append_;
  obr::ui::buttonedit* edit_;
  obr::ui::buttonzrus* delete_;
  obr::ui::button* balances_;
  obr::ui::button* print_;
  obr::ui::buttonexport* export_;
  obr::ui::get* ucet_;
  obr::ui::get* nazev_;
  obr::ui::obcombo* druh_;
  obr::ui::get* zustatek_;
  obr::ui::get* nazeve_;
  obr::ui::get* nazevd_;
  obr::ui::obcombo* stredisko_;
  obr::ui::dotazsave* pair_;
  obr::ui::ramecekbily* frame_;
  std::vector<QWidget*> panel_;
};

}  // namespace obr::codelists::ui
