#pragma once
// The chart browser "u2rozvrh": the firm's chart of accounts `rozvrh` in a
// list, with an edit panel for the account, its name, its kind and its
// opening balance, and the print of the chart. It is also the account
// picker of the program: a screen that finds an account missing from the
// chart opens it, the user moves to an account (or adds one) and leaves
// with "Konec", and the caller takes the account of the chart row that is
// current then:
//
//   codelists::ui::u2rozvrh picker(session, host);
//   host.open(picker);
//   std::string account = picker.chosenAccount();     // blank at the end of the chart
//   // or from the chart itself, which is left on that row:
//   session.data().get("rozvrh").text("ucet");
//
//   // the same in one call:
//   std::string account = codelists::ui::pickAccount(session, host);
//
// The browser works on the shared `rozvrh` as the firm opening leaves it
// (buffered, ordered by account) and keeps the caller's order and filter:
// the list shows them, and it neither sets nor removes them. It reads no
// shared value but the caption's `qfirma` and `qqrok`. While it is open the
// chart is the selected table, so its closing question ("Chceš uložit
// změny ? ") is about the chart alone; when it closes the table the caller
// had selected is selected again, and nothing of the caller's is stored or
// dropped.
//
// Changes to the chart need the user's right in the task: adding and saving
// a new account the entry right (2), correcting, typing opening balances
// into the list and deleting the full right (3). "Zrušit" refuses an
// account the journal uses and asks before it deletes any other.

#include <string>

#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obgrid.h"

namespace obr::codelists::ui {

class u2rozvrh : public obr::ui::formular {
  Q_OBJECT
 public:
  u2rozvrh(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // ---- the result for the caller -----------------------------------------
  // The account of the chart row current now (while open, or after the
  // browser has closed), without trailing blanks; blank at the end of the
  // chart. Not cut to the firm's account length: a caller that masks
  // accounts cuts it itself.
  std::string chosenAccount() const;

  // ---- the screen's actions, as its controls run them ---------------------
  void add();       // "Přidat"
  void correct();   // "Oprava"
  bool save();      // "Uložit": false when the kind is refused
  void cancel();    // "Storno"
  bool remove();    // "Zrušit": true when an account was deleted
  void print();     // "Tisk"
  // Leaving the kind field: the typed kind turned into kind, statement and side.
  void kindLeft();

  // Whether the edit panel is shown (`qvistru`).
  bool editing() const;

  obr::ui::obgrid* list() const { return grid_; }
  obr::ui::buttonappend* appendButton() const { return append_; }
  obr::ui::buttonedit* editButton() const { return edit_; }
  obr::ui::buttonzrus* deleteButton() const { return delete_; }
  obr::ui::button* balancesButton() const { return balances_; }
  obr::ui::button* printButton() const { return print_; }
  obr::ui::buttonkonec* endButton() const { return end_; }
  obr::ui::get* accountField() const { return ucet_; }
  obr::ui::get* nameField() const { return nazev_; }
  obr::ui::get* kindField() const { return druh_; }
  obr::ui::get* balanceField() const { return zustatek_; }
  obr::ui::dotazsave* savePair() const { return pair_; }

 protected:
  // `withList` false makes the companion form: the same caption, panel and
  // buttons without the account list.
  u2rozvrh(Session& session, obr::ui::ScreenHost& host, bool withList, QWidget* parent);
  void init() override;
  bool event(QEvent* e) override;
  void done(int result) override;

 private:
  enum class Mode { None, Add, Correct };
  void build(bool withList);
  void showPanel();
  db::Table& chart() const;

  Mode mode_ = Mode::None;
  std::string callerSelected_;

  obr::ui::obgrid* grid_ = nullptr;
  obr::ui::buttonappend* append_ = nullptr;
  obr::ui::buttonedit* edit_ = nullptr;
  obr::ui::buttonzrus* delete_ = nullptr;
  obr::ui::button* balances_ = nullptr;
  obr::ui::button* print_ = nullptr;
  obr::ui::buttonkonec* end_ = nullptr;
  obr::ui::text* ucetLabel_ = nullptr;
  obr::ui::text* nazevLabel_ = nullptr;
  obr::ui::text* druhLabel_ = nullptr;
  obr::ui::text* zustatekLabel_ = nullptr;
  obr::ui::get* ucet_ = nullptr;
  obr::ui::get* nazev_ = nullptr;
  obr::ui::get* druh_ = nullptr;
  obr::ui::get* zustatek_ = nullptr;
  obr::ui::dotazsave* pair_ = nullptr;
};

// The companion form "u2pohyby" of the browser: its caption, panel and
// buttons without the list. Nothing in the program opens it.
class u2pohyby : public u2rozvrh {
  Q_OBJECT
 public:
  u2pohyby(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
};

// Opens the browser as the account picker and returns the account of the
// chart row current when it closed (chosenAccount()).
std::string pickAccount(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::codelists::ui
