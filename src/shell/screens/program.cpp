/*
 * Takes the program from process start to its exit code. runApplication() builds the long-lived
 * objects and passes them to runProgram(), which goes through start, login, opening of the data
 * and the menu loop. The steps run inside errors.run(), and a false result before the menu ends
 * the program with code 1. The StartState filled by the first step is used by the later ones and
 * finally handed to shutdown().
 */
#include "shell/screens/program.h"

#include <QLabel>
#include <QMainWindow>
#include <optional>

#include "assets/card_reports.h"
#include "bank/screens/statement_file_screens.h"
#include "cash/cash_reports.h"
#include "checks/check_reports.h"
#include "earlier/outputs/earlier_reports.h"
#include "codelists/codelist_reports.h"
#include "data/open.h"
#include "exchange/exchange_reports.h"
#include "exchange/pohoda_reports.h"
#include "logbook/logbook_reports.h"
#include "invoices/issuing/invoice_forms.h"
#include "journal/journal_reports.h"
#include "ledger/ledger_reports.h"
#include "outputs/output_reports.h"
#include "partners/partner_reports.h"
#include "payments/payables.h"
#include "runtime/report.h"
#include "runtime/dialogs.h"
#include "runtime/screens/application.h"
#include "runtime/screens/qt_dialog_service.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/screen_helpers.h"
#include "shell/startup.h"
#include "statements/statement_reports.h"
#include "earlier/vat/statement_report.h"
#include "vat/vat_reports.h"

namespace obr::shell::ui {

int runProgram(Session& s, obr::ui::ScreenHost& host, ProgramErrors& errors, const std::filesystem::path& root,
               const MenuLinks& links, QWidget* window) {
  StartState st;
  // Every return below goes through here, so shutdown() also runs after a start that failed
  // halfway. It captures `st` by reference and so sees whatever the start had filled in by then.
  auto finish = [&](int code) {
    shutdown(s, st);
    return code;
  };
  if (!errors.run([&] { st = beginStart(s, root); })) return finish(1);
  if (!st.ok) {
    zprava(s, st.message, true);
    return finish(1);
  }
  if (window) {
    window->setWindowTitle(qs(st.environment.caption));
    window->resize(st.environment.screenWidth, st.environment.screenHeight);
  }

  // An empty `user` means nobody logged in. `noRight` tells a refusal, which ends with 1, from a
  // login screen left without a user, which ends with 0.
  std::optional<UserRecord> user;
  bool noRight = false;
  const bool loggedIn = errors.run([&] {
    // The user table lives only inside this lambda, and the login screens work on it; the chosen
    // user is therefore copied out to the variable outside.
    UserTable users(s, st.settings);
    // Comes before the handed-over login: without an administrator, the first one must be created
    // whatever else the start found.
    if (st.needsFirstAdministrator) {
      u2prvni first(s, host, users, st.settings, root, st.proposedLogin);
      host.open(first);
      user = first.user();
    } else if (st.loggedUser) {
      user = st.loggedUser;
    } else {
      u2login login(s, host, users, st.proposedLogin);
      host.open(login);
      user = login.user();
      noRight = login.refusedForRight();
    }
  });
  if (!loggedIn || noRight) return finish(1);
  if (!user) return finish(0);

  FinishResult done;
  if (!errors.run([&] { done = finishStart(s, st, *user); })) return finish(1);
  if (!done.ok) {
    zprava(s, done.message, true);
    return finish(1);
  }
  if (!errors.run([&] { data::u2open(s); })) return finish(1);
  // The main window names the program only now: a text behind the login
  // dialog stood beside it where the dialog did not cover it ("…ctví").
  if (window) {
    if (auto* label = window->findChild<QLabel*>(kProgramLabel)) label->setText(kProgramName);
  }

  bool again = false;
  do {
    // A new menu is built on each pass, so after a change of firm nothing of the old menu object
    // is carried over. The trace is updated only when the firm changed and tracing is on. An
    // ending error stops the loop even if another firm was chosen.
    u17menu menu(s, host, errors, st.settings, links);
    host.open(menu);
    again = menu.firmChanged();
    if (again && st.trace) errors.run([&] { st.trace->update(s); });
  } while (again && !errors.ending());
  return finish(errors.ending() ? 1 : 0);
}

void addProgramReports(report::ReportRegistry& registry) {
  codelists::addCodelistReports(registry);
  journal::addJournalReports(registry);
  cash::addCashReports(registry);
  outputs::addOutputReports(registry);
  earlier::outputs::addEarlierOutputReports(registry);
  payments::addPaymentReports(registry);
  bank::ui::addStatementFileReports(registry);
  vat::addVatReports(registry);
  earlier::vat::addEarlierVatReports(registry);
  checks::addCheckReports(registry);
  invoices::addIssuingReports(registry);
  assets::addAssetReports(registry);
  ledger::addLedgerReports(registry);
  statements::addStatementReports(registry);
  partners::addPartnerReports(registry);
  exchange::addExchangeReports(registry);
  exchange::addPohodaReports(registry);
  logbook::addLogbookReports(registry);
}

void setUpMainWindow(QMainWindow& window) {
  auto* label = new QLabel(&window);
  // runProgram() finds the label by this object name to fill in its text, so both places must use
  // the same constant.
  label->setObjectName(kProgramLabel);
  label->setAlignment(Qt::AlignCenter);
  window.setCentralWidget(label);
  window.setWindowTitle(QStringLiteral("Obratin U2"));
}

int runApplication(int argc, char** argv) {
  // Qt needs the application object before any widget is made. The locals are destroyed in reverse
  // order, so the dialog service outlives the session that points to it, and the window outlives
  // the host.
  obr::ui::Application app(argc, argv);
  obr::ui::QtDialogService dialogs;
  Session session({.dialogs = &dialogs, .data = workspaceOptions()});
  addProgramReports(report::programReports());
  QMainWindow window;
  setUpMainWindow(window);
  window.resize(780, 540);
  window.show();

  ProgramHost host(&window);
  ProgramErrors errors(session, host);
  // The host and the error handler need each other: the handler takes the host in its constructor,
  // so the host gets its pointer afterwards, before the first screen opens.
  host.setErrors(&errors);
  app.setErrorHook([&errors](const std::exception& e) { errors.handle(e); });
  return runProgram(session, host, errors, std::filesystem::current_path(), programMenuLinks(), &window);
}

}  // namespace obr::shell::ui
