#pragma once
// Page 5 of the code-list screen, "bankovní účty": the firm's own bank
// accounts in the installation's `BUCTY` (open as "bucty", limited to the
// rows of the firm's identification number `qico`), with the panel that adds
// and corrects an account and its electronic-banking settings, and
// "Nastavení Banking", which prepares the row's home-banking fields
// (payments::prepareBankingSettings) and opens the banking settings
// "kbparie" by name.
//
// A new account belongs to `qico`. The folder fields take the folder chosen
// without its drive and with its trailing separator; a cancelled chooser
// shows "Nebyla vložena cesta." and takes the program's current folder
// (the firm folder) without its drive. The "Používat Banking" box is not
// bound: "Oprava" ticks it for mode "I" only, "Přidat" leaves it as it
// was, "Uložit" stores "I" or a blank. No value is tested. "Nastavení
// Banking" needs the full right (3), as it stores the row over other
// users' changes.
//
// Element names: `U17CISEL.Zalozky1.Page5.` + the control's name.

#include "codelists/screens/panel_page.h"
#include "runtime/screens/screen_links.h"

namespace obr::codelists::ui {

inline const std::string kNoFolder = "Nebyla vložena cesta.";

class BankAccountPage : public PanelPage {
  Q_OBJECT
 public:
  BankAccountPage(Session& session, u17cisel& screen, QWidget* parent);

  void add();      // "Přidat"
  void correct();  // "Oprava"
  bool save();     // "Uložit": false when the store was refused
  void cancel();   // "Storno"
  bool remove();   // "Zrušit"
  // "Nastavení Banking": true when the settings were opened.
  bool bankingSettings();
  // What the focus on a folder field runs: the chooser, then the column.
  void chooseFolder(obr::ui::get* field);

  obr::ui::button* bankingButton() const { return banking_; }
  obr::ui::obcheck* bankingBox() const { return useBanking_; }
  obr::ui::get* bankField() const { return bank_; }
  obr::ui::get* statementFolder() const { return statements_; }
  obr::ui::get* orderFolder() const { return orders_; }
  obr::ui::obcombo* debitPicker() const { return debit_; }
  obr::ui::obcombo* creditPicker() const { return credit_; }

 protected:
  bool mayEnable(QWidget* action) const override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool editing_ = false;
  bool choosing_ = false;
  obr::ui::button* banking_;
  obr::ui::obcheck* useBanking_;
  obr::ui::get* bank_;
  obr::ui::get* statements_;
  obr::ui::get* orders_;
  obr::ui::obcombo* debit_;
  obr::ui::obcombo* credit_;
};

}  // namespace obr::codelists::ui
