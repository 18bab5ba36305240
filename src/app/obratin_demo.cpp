// obratin-demo: makes a demo installation with one firm full of documents.
//
//   obratin-demo <kořenová složka> [--seed N] [--rows N] [--months N] [--year N] [--firm SLOŽKA] [--name NÁZEV]
//
// The same options always make the same rows. --rows 1000000 makes a
// journal large enough for benchmarks.

#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "data/demo_firm.h"

namespace {

// Printed to stdout for --help and to stderr after an error. The defaults quoted here are plain
// text, not read from DemoOptions, so a changed default has to be changed here as well.
constexpr const char* kUsage =
    "Použití: obratin-demo <kořenová složka> [--seed N] [--rows N] [--months N] [--year N] [--firm SLOŽKA]\n"
    "                      [--name NÁZEV]\n"
    "  --seed N     počáteční číslo náhody; stejné číslo dá stejná data (výchozí 1)\n"
    "  --rows N     počet řádků účetního deníku (výchozí 2000)\n"
    "  --months N   počet měsíců od ledna (výchozí 3)\n"
    "  --year N     účetní rok (výchozí 2024)\n"
    "  --firm X     složka firmy v kořenové složce (výchozí P1)\n"
    "  --name X     název firmy (výchozí je vymyšlený podle počátečního čísla)\n";

// Accepts the text only when all of it is one number that fits T: "2000" gives 2000, while "",
// "12x", "+5" and an overflowing value give nullopt. No range is checked, so "-3" passes for an
// int.
template <typename T>
std::optional<T> number(std::string_view s) {
  T v{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Returns 2 so that callers can end main with it directly; a failed generation returns 1, which
// lets scripts tell the two apart.
int usage(const std::string& problem) {
  std::fprintf(stderr, "Chyba: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

// The whole command line is read before anything is created, so a mistake in the last argument
// still leaves the disk untouched.
int main(int argc, char** argv) {
  obr::data::DemoOptions o;
  std::string root;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a.starts_with("--")) {
      // Must come before the ++i below: argv[argc] is null, and a string_view cannot be built from
      // it. An unknown option in last place is therefore reported as lacking a value.
      if (i + 1 >= argc) return usage("u volby " + std::string(a) + " chybí hodnota");
      const std::string_view v = argv[++i];
      bool ok = true;
      if (a == "--seed") {
        // Parsed as unsigned, so "-1" is refused rather than wrapped to a huge seed.
        const auto n = number<unsigned long long>(v);
        ok = n.has_value();
        if (ok) o.seed = *n;
      } else if (a == "--rows") {
        const auto n = number<long long>(v);
        ok = n.has_value();
        if (ok) o.journalRows = *n;
      } else if (a == "--months") {
        const auto n = number<int>(v);
        ok = n.has_value();
        if (ok) o.months = *n;
      } else if (a == "--year") {
        const auto n = number<int>(v);
        ok = n.has_value();
        if (ok) o.year = *n;
      } else if (a == "--firm") {
        o.firmFolder = std::string(v);
      } else if (a == "--name") {
        o.firmName = std::string(v);
      } else {
        return usage("neznámá volba " + std::string(a));
      }
      // One check serves the four numeric options; --firm and --name leave ok true.
      if (!ok) return usage("volba " + std::string(a) + " potřebuje celé číslo, ne \"" + std::string(v) + "\"");
      continue;
    }
    // A repeated option silently takes its last value, but a second root is refused.
    if (!root.empty()) return usage("kořenová složka je zadána dvakrát");
    root = std::string(a);
  }
  // Also catches a root given as an empty argument.
  if (root.empty()) return usage("chybí kořenová složka instalace");

  try {
    // The figures printed below come from the returned summary, not from the requested options.
    const obr::data::DemoSummary s = obr::data::makeDemoInstallation(root, o);
    std::printf("Demo data vytvořena v instalaci %s\n", root.c_str());
    std::printf("  Firma: %s, IČO %s, složka %s\n", s.firmName.c_str(), s.ico.c_str(), s.firmFolder.string().c_str());
    std::printf("  Období dokladů: %s až %s\n", s.from.format().c_str(), s.to.format().c_str());
    std::printf("  Účtový rozvrh: %d účtů, druhy dokladů: %d, bloky: %d, střediska: %d, ceník: %d položek\n",
                s.accounts, s.documentKinds, s.blocks, s.centres, s.priceItems);
    std::printf("  Adresář: %d partnerů, kurzovní lístek: %d kurzů\n", s.partners, s.rates);
    std::printf("  Účetní deník: %lld řádků\n", s.journalRows);
    std::printf("  Přijaté faktury: %lld, vydané faktury: %lld (%lld řádků faktur)\n", s.receivedInvoices,
                s.issuedInvoices, s.issuedLines);
    std::printf("  Pokladní doklady: %lld, bankovní výpisy: %lld (%lld úhrad faktur), interní doklady: %lld\n",
                s.cashDocuments, s.bankStatements, s.invoicePayments, s.internalDocuments);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Chyba: demo data nelze vytvořit: %s\n", e.what());
    return 1;
  }
}
