#pragma once
// The Qt application object of the program and its main window.

namespace obr::ui {

// Runs the program's event loop with the installation root being the current
// folder; returns the process exit code.
int runApplication(int argc, char** argv);

}  // namespace obr::ui
