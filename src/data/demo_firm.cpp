// The demo installation put together: the options checked, the shared
// tables of the root and the firm folder made, and the parts written in
// their order (partners, rates and bank accounts into the root; the
// parameters, code lists, depreciation groups, VAT filer's header and
// standing payments into the firm; then the books of the period, the
// account pairs they used and the link-key counter), the firm listed last.
#include "data/demo_firm.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/catalogue.h"
#include "data/demo_batch_table.h"
#include "data/demo_books.h"
#include "data/demo_codelists.h"
#include "data/demo_generators.h"
#include "data/demo_parts.h"
#include "data/installation.h"
#include "data/parameters.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/link_key.h"
#include "runtime/text.h"

namespace obr::data {

namespace demo {
namespace {

using db::Value;

void checkOptions(const DemoOptions& o) {
  if (o.firmFolder.empty() || o.firmFolder.size() > 8 ||
      !std::all_of(o.firmFolder.begin(), o.firmFolder.end(),
                   [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }))
    throw DemoError("Složka firmy musí mít 1 až 8 písmen nebo číslic bez diakritiky: \"" + o.firmFolder + "\"");
  if (text::length(o.firmName) > 40) throw DemoError("Název firmy může mít nejvýše 40 znaků");
  if (o.year < 2024 || o.year > 2099)
    throw DemoError("Rok musí být 2024 až 2099 (doklady mají sazby DPH 21 % a 12 %)");
  if (o.months < 1 || o.months > 12) throw DemoError("Počet měsíců musí být 1 až 12");
  if (o.journalRows < 0 || o.journalRows > 3'000'000)
    throw DemoError("Počet řádků deníku musí být 0 až 3 000 000");
  if (o.partners < kSupplierCount + 5 || o.partners > 500)
    throw DemoError("Počet partnerů musí být " + std::to_string(kSupplierCount + 5) + " až 500");
}

// Refuses a firm folder that the firm list already names or whose journal has rows.
void checkFreeFolder(db::Workspace& ws, const std::filesystem::path& root, const DemoOptions& o) {
  const TableSpec* list = Catalogue::instance().find("U2USER");
  db::Table& firms = ws.open(tableFile(*list, root), "u2user", db::OpenMode{.readOnly = true});
  const int f = firms.field("qdirfir");
  firms.scan([&](db::Table& t) {
    if (text::equalNoCase(text::trim(t.get(f).text()), o.firmFolder))
      throw DemoError("Firma se složkou " + o.firmFolder + " už v seznamu firem je");
  });
  ws.close("u2user");
  const std::filesystem::path journal = tableFile(*Catalogue::instance().find("DENIK"), root / o.firmFolder);
  if (std::filesystem::exists(journal)) {
    db::Table& j = ws.open(journal, "denik", db::OpenMode{.readOnly = true});
    const bool used = j.recordCount() > 0;
    ws.close("denik");
    if (used) throw DemoError("Složka " + o.firmFolder + " už obsahuje účetní deník s řádky");
  }
}

// The firm's parameters that its documents depend on: the accounting period
// of the installation's year, the VAT rates its invoices carry, the form of
// its invoice numbers, and the posting of cash documents into the journal
// (every cash document of the demo has its journal rows); and those its
// menus need: jobs tracked (the jobs register and the job fields open
// only then) and the data checks on (both data-check menus, and the check
// of VAT dates against the range, which its defaults leave open). Every
// other parameter keeps its default, as a firm's first opening gives it.
void writeParameters(db::Workspace& ws, const std::filesystem::path& folder, const DemoOptions& o) {
  static_assert(kBasicRate == 21 && kReducedRate == 12, "the rates of a new year's firm");
  BatchTable batch(ws, folder, "USERPAR1");
  db::Table& t = batch.table();
  applyDefinitions(t, ParameterTable::Firm);
  std::vector<std::pair<std::string, Value>> values = yearParameters(o.year);
  values.emplace_back("Qpokucet", Value(true));
  // Its issued invoices are numbered with their block (Books::printedNumber).
  values.emplace_back("Qcifakbl", Value(1));
  values.emplace_back("Qzakazky", Value(true));
  values.emplace_back("Qdphkpgm", Value(true));
  setParameterValues(t, values);
  batch.commit();
  ws.close(t.alias());
}

void writeFirmList(db::Workspace& ws, const std::filesystem::path& root, const DemoOptions& o, const Firm& f) {
  BatchTable t(ws, root, "U2USER");
  t.append();
  t.set("qdirfir", o.firmFolder);
  t.set("qfirma", f.caption);
  t.set("qfirma1", f.name);
  t.set("qjmeno", f.register_);
  t.set("qulice", f.street);
  t.set("qobec", f.town);
  t.set("qpsc", f.psc);
  t.set("qico", f.ico);
  t.set("qdic", "CZ" + f.ico);
  t.set("qdico", "CZ" + f.ico);
  t.set("qucet", f.account());
  t.set("qbucty", f.account());
  t.set("qbanka", f.bankName);
  t.set("qpoboc", f.branch);
  t.set("qtypuce", "PU");
  t.set("qcentr", false);
  t.commit();
  ws.close(t.table().alias());
}

// The link keys made here are moments of the past; the counter of the
// installation's link keys is moved past the last of them, so that a key
// given later by the program can never meet one of the demo's.
void advanceLinkKeyCounter(const std::filesystem::path& root, std::int64_t last) {
  const std::filesystem::path file = root / kLinkKeyFile;
  std::string stored;
  {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      char buf[9];
      in.read(buf, sizeof buf);
      stored.assign(buf, static_cast<std::size_t>(in.gcount()));
    }
  }
  const std::string ours = keyStem(last);
  // Both are nine base-36 digits in upper case, so text order is number order.
  if (stored.size() == 9 && std::all_of(stored.begin(), stored.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
      }) && stored >= ours)
    return;
  // Written in place, as the program keeps it open and writes it so; a
  // symbolic link at its name in the shared root is refused, never followed.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  bool written = fd >= 0 && ::ftruncate(fd, 0) == 0 &&
                 ::write(fd, ours.data(), ours.size()) == static_cast<ssize_t>(ours.size());
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (!written) throw DemoError("Nelze zapsat čítač vazebních klíčů " + file.string());
}

void makeFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw DemoError("Složku " + folder.string() + " nelze vytvořit (" + ec.message() + ")");
}

// The seed mixed with the firm's folder, so that two firms of one seed in
// one installation are two different firms.
std::uint64_t firmSeed(const DemoOptions& o) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : text::upper(o.firmFolder)) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return o.seed ^ h;
}

}  // namespace
}  // namespace demo

DemoSummary makeDemoInstallation(const std::filesystem::path& root, const DemoOptions& options) {
  using namespace demo;
  checkOptions(options);
  DemoOptions o = options;
  o.seed = firmSeed(options);
  const std::filesystem::path folder = root / o.firmFolder;
  makeFolder(root);
  createInstallation(root, o.firmFolder.empty() ? 'P' : o.firmFolder[0], o.clock);
  db::Workspace ws(db::WorkspaceOptions{.clock = o.clock});
  checkFreeFolder(ws, root, o);
  if (!std::filesystem::exists(folder)) createFirmFolder(root, o.firmFolder);
  createMissingTables(Folder::Firm, folder, o.clock);

  Firm firm = makeFirm(o);
  DemoSummary summary;
  summary.firmFolder = folder;
  summary.firmName = firm.name;
  summary.ico = firm.ico;
  summary.from = Date::ymd(o.year, 1, 1);
  summary.to = Date::ymd(o.year, o.months, 1).lastOfMonth();

  std::vector<Partner> partners = makePartners(o, highestPartner(ws, root) + 1, o.year);
  writePartners(ws, root, partners);
  summary.partners = static_cast<int>(partners.size());
  summary.rates = writeRates(ws, root, o, summary.to);
  writeBankAccounts(ws, root, firm);

  writeParameters(ws, folder, o);
  summary.accounts = writeChart(ws, folder, firm);
  summary.priceItems = writeCodeLists(ws, folder, o, summary);
  writeDepreciationRates(ws, folder);
  writeVatFilerTemplate(ws, folder, {firm.name, firm.ico, firm.street, firm.town, firm.psc, firm.phone,
                        firm.mail, firm.contact, firm.taxOffice});
  writeStandingPayments(ws, folder, o.year);

  Books books(o, folder, firm, partners, summary);
  books.run();
  writePairs(ws, folder, books.pairs());
  advanceLinkKeyCounter(root, books.lastMoment());
  // Listed last: a firm in the firm list is complete.
  writeFirmList(ws, root, o, firm);
  return summary;
}

}  // namespace obr::data
