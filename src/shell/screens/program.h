#pragma once
// The program from its start to its end, in this order: the tables closed,
// the release, the error handler (production), the environment, the
// defaults and the system parameters, the installation's settings and this
// run's login tracing (shell/startup.h); then the first administrator's
// screen of an installation without users, the automatic login handed over
// by another task, or the login screen; then the login in the shared
// values, the element security, the firm list, the interface texts and the
// first firm with its tables; then the main menu, again after every change
// of firm; and at the end the tracing row and lock file removed, every
// table closed and the installation root current.
//
// The installation root is the folder the program was started in; the
// program reads nothing from its command line beyond what Qt takes.

#include <QMainWindow>
#include <QWidget>
#include <filesystem>

#include "runtime/report.h"
#include "runtime/screens/screen_host.h"
#include "runtime/session.h"
#include "shell/screens/menu_links.h"
#include "shell/screens/program_errors.h"

namespace obr::shell::ui {

// Runs the program on the installation `root` with the session's dialogs
// and the host's screens; `window` is the main window (may be none). Returns
// the exit code: 0 when the user ended it, 1 when it could not start, the
// login refused the user or an error ended it.
int runProgram(Session& s, obr::ui::ScreenHost& host, ProgramErrors& errors, const std::filesystem::path& root,
               const MenuLinks& links = programMenuLinks(), QWidget* window = nullptr);

// Every subsystem's report definitions, by which the print dialog finds
// them by name.
void addProgramReports(report::ReportRegistry& registry);

// The main window's label that names the program once a user is logged in.
inline const QString kProgramLabel = QStringLiteral("lblProgram");
inline const QString kProgramName = QStringLiteral("Obratin U2 – podvojné účetnictví");
// The main window before the program runs: the title and, in the middle,
// the label of the program's name, empty until the login is done.
void setUpMainWindow(QMainWindow& window);

// The program's main(): the Qt application, the dialog service, the
// session, the main window, the error handler, and runProgram() on the
// current folder.
int runApplication(int argc, char** argv);

}  // namespace obr::shell::ui
