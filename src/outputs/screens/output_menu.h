#pragma once
// The outputs menu `e17menu`: a main group of eight buttons and six
// submenus beside it (invoices with its received and issued invoices, cash
// documents, accounting, statements), one shown at a time but for the
// invoices' two. Everything it runs of the other screens is opened by name
// through the screen links; a button whose screens are not there yet is
// disabled with "Připravuje se". The menu hides itself while an output
// runs, but for the customer ledger, the jobs register and the import.
//
// runOutputLoop is the loop of the menu's invoice books, partner ledgers
// and cash documents: presets, conditions, message, computation, result
// screen, and again while the result screen asks for the conditions.

#include <QGroupBox>
#include <functional>
#include <map>
#include <vector>

#include "outputs/output_menu.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/screen_links.h"

namespace obr::outputs::ui {

// What the menu opens by name besides the pieces of its loops.
namespace link {
inline const QString kVatLoop = QStringLiteral("dph17");        // the VAT processing loop
inline const QString kProfitLoss = QStringLiteral("eixv");
inline const QString kBalanceSheet = QStringLiteral("eixr");
inline const QString kStatements = QStringLiteral("e17vykaz");  // the financial statements
inline const QString kJournal = QStringLiteral("u2denik");
inline const QString kChart = QStringLiteral("eiuer");          // the chart listing
inline const QString kAccountBook = QStringLiteral("eiuen");
inline const QString kTurnovers = QStringLiteral("eiueb");
inline const QString kAnalysis = QStringLiteral("eiuea");
inline const QString kJobs = QStringLiteral("u2sezak");         // the jobs register
inline const QString kDebtors = QStringLiteral("eipmvdlu");
inline const QString kImport = QStringLiteral("u2odfasr");      // issued invoices from the sales task
// The financial statements of the older layout, the earlier menu's.
inline const QString kOlderStatements = QStringLiteral("eixzt2");
}  // namespace link

inline const QString kNotReady = QStringLiteral("Připravuje se");

// Steps of a loop around its pieces; each may be empty.
struct LoopSteps {
  std::function<void()> once;             // before the loop
  std::function<void()> pass;             // before each conditions form
  std::function<void()> afterConditions;  // after the conditions form, also after "Návrat"
  std::function<void()> afterComputation;
  std::function<void()> beforeResult;
  std::function<void()> afterResult;
};

// Whether the links hold every piece of the loop.
bool loopReady(const obr::ui::ScreenLinks& links, const LoopPieces& pieces);
void runOutputLoop(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links,
                   const LoopPieces& pieces, const LoopSteps& steps);

// The editions of the menu: the current `e17menu` and the earlier
// `eimenuu`, whose statements submenu runs the older layout and offers the
// two income-tax returns without an action.
enum class MenuEdition { Current, Earlier };

class e17menu : public obr::ui::formular {
  Q_OBJECT
 public:
  e17menu(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, QWidget* parent = nullptr);
  e17menu(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, MenuEdition edition,
          QWidget* parent = nullptr);

  // A button by its object name ("cmdFaktury"), or none.
  QPushButton* command(const QString& name) const;
  // A submenu by its object name ("grpFaktury"), or none.
  QGroupBox* submenu(const QString& name) const;

  // ---- the loops and the driver ---------------------------------------------
  void receivedBook();
  void issuedBook();
  void supplierLedger();
  void customerLedger();
  void cashDocuments(const std::string& qprivy);
  void vat();
  void machineCosts();

 protected:
  void init() override;

 private:
  QPushButton* addCommand(QGroupBox* group, const char* name, const char* caption, const char* english,
                          const char* tooltip, std::function<void()> run, const std::vector<QString>& needs,
                          bool ready = true);
  QGroupBox* addSubmenu(const char* name, const char* title);
  void showOnly(QGroupBox* submenu);
  // Runs the step with the menu hidden, and shows the menu again.
  void hidden(const std::function<void()>& step);
  void open(const QString& name);
  void bookLoop(OutputLoop loop);
  void ledgerLoop(OutputLoop loop);

  obr::ui::ScreenLinks links_;
  std::map<QString, QPushButton*> commands_;
  std::map<QString, QGroupBox*> submenus_;
  std::vector<QGroupBox*> order_;
  bool english_ = false;
};

int open_e17menu(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);
// The earlier menu `eimenuu` (object name `vystupy`).
int open_eimenuu(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

}  // namespace obr::outputs::ui
