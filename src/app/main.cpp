/*
 * Passes the command line to runApplication and exits with its result.
 */
#include "shell/screens/program.h"

int main(int argc, char** argv) { return obr::shell::ui::runApplication(argc, argv); }
