#pragma once
// The code-list screen "u17cisel" ("Údržba číselníků"): one tab frame
// `Zalozky1` with a page per code table of the firm, `Page1` to `Page8`.
// Page 1 is the chart of accounts (chart_page.h), pages 2 to 5 the cost
// centres, blocks, document kinds and bank accounts (centre_page.h,
// block_page.h, kind_page.h, bank_account_page.h), page 6 the cash
// registers (register_page.h), page 7 the exchange rates (rate_page.h),
// page 8 the depreciation groups and rates (depreciation_page.h).
//
// Screens of other subsystems (the banking settings "kbparie") are opened
// by name through the screen links the caller gives; a name without an
// opener leaves its button disabled with "Připravuje se".
//
// The pages work on the firm's shared tables directly, as the firm opening
// leaves them. Two states, held in `qvistru`: browsing, and editing on one
// page with its panel shown, its list and action buttons disabled and the
// other tabs locked (pzakaz) until the panel is saved or cancelled
// (pdovol). The action buttons enable themselves only as far as the
// user's right in the task allows, in both states; element security comes
// last and wins over both.
//
// Opening remembers the main window's size (`vyska`, `sirka`, -1 without a
// main window) and gives it `QVyskaOknaC` by `QSirkaOknaC`; "Konec" asks
// about the selected table's unsaved row, ends the editing state, stores
// every pending row of the chart, gives the main window its size back and
// selects again the table the caller had selected, whose pending rows it
// has not touched.
//
//   u17cisel screen(session, host, links);
//   host.open(screen);
//   // or from the main menu, which opens the firm's tables afresh first:
//   openCodeLists(session, host, links);

#include <QString>
#include <string>
#include <vector>

#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/zalozky.h"

namespace obr::codelists::ui {

class ChartPage;
class CentrePage;
class BlockPage;
class KindPage;
class BankAccountPage;
class RatePage;
class RegisterPage;
class DepreciationPage;
class PanelPage;

inline const QString kNotReady = QStringLiteral("Připravuje se");

namespace screen {
inline const QString kBankingSettings = QStringLiteral("kbparie");  // a bank account's banking settings
inline const QString kCashRegister = QStringLiteral("u2cipokl");    // a cash register's definition
}

class u17cisel : public obr::ui::formular {
  Q_OBJECT
 public:
  u17cisel(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, QWidget* parent = nullptr);

  static constexpr int kPages = 8;

  // ---- the screen's methods, as the pages call them -------------------------
  // Brings page 1 into line with `qvistru`.
  void visp1tru();
  // Brings page n (2 to 5) into line with `qvistru`.
  void visp(int n);
  // Brings every page that has a panel into line with `qvistru`.
  void vispAll();
  // Locks every tab but the current page's, while a panel is open.
  void pzakaz();
  // Unlocks the tabs again, except those that are denied or not ready.
  void pdovol();
  // The editing state.
  bool editing() const;

  obr::ui::zalozky* tabs() const { return tabs_; }
  // Page n (1 to 8).
  QWidget* page(int n) const;
  // Whether page n is a working page (false for those still to come).
  bool pageReady(int n) const;
  ChartPage* chartPage() const { return chart_; }
  CentrePage* centrePage() const { return centres_; }
  BlockPage* blockPage() const { return blocks_; }
  KindPage* kindPage() const { return kinds_; }
  BankAccountPage* bankAccountPage() const { return accounts_; }
  RatePage* ratePage() const { return rates_; }
  RegisterPage* registerPage() const { return registers_; }
  DepreciationPage* depreciationPage() const { return depreciation_; }
  const obr::ui::ScreenLinks& links() const { return links_; }
  obr::ui::buttonkonec* endButton() const { return end_; }

  // The main window's size as it was before the screen resized it.
  int rememberedHeight() const { return vyska_; }
  int rememberedWidth() const { return sirka_; }

 protected:
  void init() override;
  bool event(QEvent* e) override;
  void done(int result) override;

 private:
  void pageChosen(int index);

  obr::ui::ScreenLinks links_;
  obr::ui::zalozky* tabs_;
  ChartPage* chart_;
  CentrePage* centres_;
  BlockPage* blocks_;
  KindPage* kinds_;
  BankAccountPage* accounts_;
  RatePage* rates_ = nullptr;
  RegisterPage* registers_ = nullptr;
  DepreciationPage* depreciation_ = nullptr;
  std::vector<PanelPage*> panelPages_;  // pages 2 to 5
  obr::ui::buttonkonec* end_;
  std::vector<bool> ready_;
  int current_ = 0;
  std::string callerSelected_;
  int vyska_ = -1;
  int sirka_ = -1;
  bool closing_ = false;
};

// The main menu's code-list button: opens the firm's tables afresh
// (data::u2open) and then the screen; returns the screen's result.
int openCodeLists(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links);

}  // namespace obr::codelists::ui
