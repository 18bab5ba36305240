#include "runtime/screens/application.h"

int main(int argc, char** argv) { return obr::ui::runApplication(argc, argv); }
