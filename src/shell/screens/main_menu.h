#pragma once
// The main menu `u17menu`, the bottom of the stack of screens. Its commands
// open the screens of the other subsystems, each with what it
// sets before and puts back after (shell/menu_steps.h); the menu hides
// itself while such a screen is open. "Banka" shows the bank commands and
// "Ostatní funkce" the other functions with the data commands. A command
// whose screen the program does not have yet is disabled with the tooltip
// "Připravuje se".
//
// Choosing another firm ends this menu with firmChanged(): the program then
// shows a new one, so that the element security of the new firm holds from
// the start of the menu as it does for every screen.

#include <QStackedWidget>
#include <functional>
#include <map>
#include <vector>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/labels.h"
#include "shell/installation_settings.h"
#include "shell/screens/menu_links.h"
#include "shell/screens/program_errors.h"

namespace obr::shell::ui {

class u17menu : public obr::ui::formular {
  Q_OBJECT
 public:
  u17menu(Session& session, obr::ui::ScreenHost& host, ProgramErrors& errors, const InstallationSettings& settings,
          MenuLinks links = programMenuLinks(), QWidget* parent = nullptr);

  // A command button by its object name ("cmdDenik"), or none.
  QPushButton* command(const QString& name) const;
  // The page of the bank commands and of the other functions.
  QWidget* bankPage() const { return bank_; }
  QWidget* otherPage() const { return other_; }
  QStackedWidget* pages() const { return pages_; }

  bool firmChanged() const { return firmChanged_; }

  // ---- the commands ---------------------------------------------------------
  void journal();
  void invoices();
  void cashDocuments();
  void cashRegisters();
  void bank();
  void statements();
  void statementFiles();
  void paymentOrders();
  void cashFlow();
  void assets();
  void smallAssets();
  void codeLists();
  void outputs();
  void otherFunctions();
  void systemParameters();
  void firmParameters();
  void userSettings();
  void accessRights();
  void addressBook();
  void oldInvoices();
  void logBook();
  // The POHODA tools of the maker's staff (a button hidden and disabled in every installation).
  void pohoda();
  void reindex();
  void backup();
  void restore();
  void dosExport();
  void consolidation();
  void yearTransfer();
  void dataChecks();
  void dataChecks2();
  void chooseFirm();
  void end();

 protected:
  void init() override;

 private:
  QPushButton* addCommand(QWidget* parent, const QString& name, const QString& caption, const QString& tooltip,
                          void (u17menu::*run)(), const std::vector<QString>& needs = {});
  // Hidden while the step runs (the screens it opens are in front).
  void hidden(const std::function<void()>& step);
  int openLink(const QString& name);
  void reopenFirm();
  void showHeader();

  ProgramErrors& errors_;
  InstallationSettings settings_;
  MenuLinks links_;
  bool firmChanged_ = false;
  std::map<QString, QPushButton*> commands_;
  QStackedWidget* pages_;
  QWidget* bank_;
  QWidget* other_;
  obr::ui::textbold* firm_;
  obr::ui::textmodry* where_;
};

}  // namespace obr::shell::ui
