// obratin-new-year: makes the empty installation of an accounting year, into
// which the year transfer carries a firm from the year before.
//
//   obratin-new-year <kořenová složka roku> [--firm SLOŽKA] [--name NÁZEV]
//
// The folder's name ends in the year ("U2_2027"). It gets the shared tables,
// the template firm folder and one empty firm made from the template.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "data/installation.h"

namespace {

constexpr const char* kUsage =
    "Použití: obratin-new-year <kořenová složka roku> [--firm SLOŽKA] [--name NÁZEV]\n"
    "  Složka se jmenuje podle roku, např. U2_2027, a nesmí ještě obsahovat instalaci.\n"
    "  --firm X     složka prázdné firmy (výchozí P1)\n"
    "  --name X     název prázdné firmy v seznamu firem (výchozí \"Nová firma\")\n";

int usage(const std::string& problem) {
  std::fprintf(stderr, "Chyba: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  obr::data::NewRootOptions o;
  std::string root;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a.starts_with("--")) {
      if (i + 1 >= argc) return usage("u volby " + std::string(a) + " chybí hodnota");
      const std::string_view v = argv[++i];
      if (a == "--firm")
        o.firmFolder = std::string(v);
      else if (a == "--name")
        o.firmName = std::string(v);
      else
        return usage("neznámá volba " + std::string(a));
      continue;
    }
    if (!root.empty()) return usage("kořenová složka je zadána dvakrát");
    root = std::string(a);
  }
  if (root.empty()) return usage("chybí kořenová složka instalace");

  try {
    const obr::data::NewRoot made = obr::data::makeNewRoot(root, o);
    std::printf("Instalace roku %d vytvořena ve složce %s\n", made.year, root.c_str());
    std::printf("  Prázdná firma \"%s\" ve složce %s\n", o.firmName.c_str(), made.firmFolder.string().c_str());
    std::printf("Spusťte program v této složce, přihlaste se a zvolte \"Převod dat z minulého roku\".\n");
    return 0;
  } catch (const obr::data::InstallationError& e) {
    std::fprintf(stderr, "Chyba: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Chyba: instalaci nelze vytvořit: %s\n", e.what());
    return 1;
  }
}
