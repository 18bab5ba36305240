#include "transfer/dos_import.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "data/catalogue.h"
#include "data/tables.h"
#include "payments/order_items.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "transfer/carry.h"
#include "transfer/dos_folders.h"
#include "transfer/dos_import_steps.h"
#include "transfer/year_transfer.h"

namespace fs = std::filesystem;

namespace obr::transfer {

using dos::ImportRun;
using dos::setIf;

namespace {

bool yes(Session& s, const std::string& question) { return anone(s, question) == "A"; }

// The target firm's row of the installation's firm list, in a workspace of its own.
struct FirmRow {
  FirmRow(Session& s, const fs::path& target) : ws(s.data().options()) {
    list = &ws.open(data::tableFile(catalogued("U2USER"), s.root()), "firmy", db::OpenMode{.buffered = true});
    list->setOrder("");
    const std::string name = paths::folderName(target.string() + "/");
    for (bool ok = list->goTop(); ok; ok = list->skip(1))
      if (text::equalNoCase(text::trim(list->text("qdirfir")), name)) return;
    list = nullptr;
  }
  db::Workspace ws;
  db::Table* list = nullptr;
};

bool isOpenFirm(Session& s, const fs::path& target) {
  const std::string open(text::trim(s.values().text("qdirfir")));
  return !open.empty() && text::equalNoCase(paths::folderName(target.string() + "/"), open);
}

// The identity the documents carry before the import: the open firm's
// values, or the target firm's row of the firm list.
dos::Identity identityBefore(Session& s, const fs::path& target) {
  dos::Identity id;
  if (isOpenFirm(s, target)) {
    const SharedValues& v = s.values();
    auto t = [&v](const char* name) { return v.exists(name) ? v.text(name) : std::string(); };
    id = {t("qfirma"), t("qjmeno"), t("qico"),  t("qulice"), t("qobec"),
          t("qpsc"),   t("qdico"),  t("qbucty"), t("qbanka"), t("qpoboc")};
    return id;
  }
  FirmRow row(s, target);
  if (!row.list) return id;
  const db::Table& r = *row.list;
  id = {r.text("qfirma1"), r.text("qjmeno"), r.text("qico"),   r.text("qulice"), r.text("qobec"),
        r.text("qpsc"),    r.text("qdico"),  r.text("qbucty"), r.text("qbanka"), r.text("qpoboc")};
  return id;
}

// The MS-DOS firm list's row of the firm: its identity, or nothing.
struct FoundFirm {
  dos::Identity id;
  std::string ucet, dic;
};
// A firm list that cannot be read gives nothing and the message naming it.
std::optional<FoundFirm> findInFirmList(Session& s, const fs::path& folder, std::string& unreadable) {
  const std::optional<dos::Installation> inst = dos::installationOf(folder, "U2");
  std::error_code ec;
  if (!inst || !fs::is_regular_file(inst->firmList, ec)) return std::nullopt;
  if (unreadable = dos::firstUnreadable(s.data().options(), {inst->firmList}); !unreadable.empty())
    return std::nullopt;
  db::Workspace ws(s.data().options());
  db::Table& list = ws.open(inst->firmList, "olduser", db::OpenMode{.readOnly = true});
  list.setOrder("");
  for (bool ok = list.goTop(); ok; ok = list.skip(1)) {
    if (!dos::namesFirm(dos::textOr(list, "dirfir"), inst->firmKey)) continue;
    FoundFirm f;
    auto t = [&list](const char* name) { return dos::textOr(list, name); };
    f.id = {t("nazfir"), {}, t("ico"), t("ulice"), t("obec"), t("psc"), t("daico"), t("ucet"), t("banka"), t("poboc")};
    return f;
  }
  zprava(s, kNotFoundInFirmList);
  return FoundFirm{};  // a firm list without the firm: marked by an empty name
}

// The firm's identity from the MS-DOS firm list into the target row and,
// for the open firm, into its values.
void takeIdentity(Session& s, const fs::path& target, const dos::Identity& found, dos::Identity& id) {
  const std::string jmeno = id.jmeno;
  id = found;
  id.jmeno = jmeno;
  if (isOpenFirm(s, target)) {
    SharedValues& v = s.values();
    v.set("qfirma", id.firma);
    v.set("qico", id.ico);
    v.set("qulice", id.ulice);
    v.set("qobec", id.obec);
    v.set("qpsc", id.psc);
    v.set("qdico", id.dico);
    v.set("qbucty", id.bucty);
    v.set("qbanka", id.banka);
    v.set("qpoboc", id.poboc);
  }
  FirmRow row(s, target);
  if (!row.list) return;
  db::Table& r = *row.list;
  const std::pair<const char*, const std::string*> fields[] = {
      {"qfirma1", &id.firma}, {"qico", &id.ico},     {"qulice", &id.ulice}, {"qobec", &id.obec},
      {"qpsc", &id.psc},      {"qdic", &id.dico},    {"qucet", &id.bucty},  {"qbanka", &id.banka},
      {"qpoboc", &id.poboc}};
  for (const auto& [field, value] : fields) setIf(r, field, *value);
  setIf(r, "qfirma2", std::string(30, ' '));
  storeTable(r);
}

// The first account of the chart beginning with the prefix (leading blanks ignored).
std::string firstAccount(const std::vector<std::string>& chart, const std::string& prefix) {
  for (const std::string& a : chart)
    if (a.starts_with(prefix)) return a;
  return std::string();
}

void defaultAccounts(const std::vector<std::string>& chart, db::Table& kinds) {
  struct Defaults {
    const char* kind;
    const char* pmd;
    const char* pdal;
    const char* pmddph;
    const char* pdaldph;
    const char* pbanka;
  };
  // "=" before an account: that account itself; otherwise the first of the chart beginning so.
  static const Defaults table[] = {
      {"DZ", "504", "321.20", "=343.10", "321.20", "221"}, {"CP", "504", "379", "=343.10", "379", "221"},
      {"FD", "504", "321", "=343.10", "321", "221"},       {"FO", "311", "604", "311", "=343.20", "221"},
      {"HP", "504", "211", "=343.10", "211", ""},          {"HV", "211", "604", "211", "=343.20", ""},
      {"VU", "321", "311", "", "", "221"},
  };
  auto account = [&chart](const char* entry) -> std::string {
    if (!*entry) return std::string();
    if (*entry == '=') return entry + 1;
    return firstAccount(chart, entry);
  };
  for (bool ok = kinds.goTop(); ok; ok = kinds.skip(1)) {
    const std::string kind = text::upper(text::trim(kinds.text("druh")));
    const Defaults* d = nullptr;
    for (const Defaults& row : table)
      if (kind == row.kind) d = &row;
    const char* none = "";
    setIf(kinds, "pmd", account(d ? d->pmd : none));
    setIf(kinds, "pdal", account(d ? d->pdal : none));
    setIf(kinds, "pmddph", account(d ? d->pmddph : none));
    setIf(kinds, "pdaldph", account(d ? d->pdaldph : none));
    setIf(kinds, "pbanka", account(d ? d->pbanka : none));
    setIf(kinds, "ppokladna", std::string());
  }
  storeTable(kinds);
}

// The chart's accounts, left blanks dropped, in account order.
std::vector<std::string> chartAccounts(db::Table& chart) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (bool ok = chart.goTop(); ok; ok = chart.skip(1)) {
    const std::string stored = chart.text("ucet");
    rows.emplace_back(stored, std::string(text::trimLeft(stored)));
  }
  std::stable_sort(rows.begin(), rows.end());
  std::vector<std::string> out;
  for (auto& [stored, trimmed] : rows) out.push_back(std::string(text::trimRight(trimmed)));
  return out;
}

// The characters `from` (0-based) to `from` + n of a text, padded.
std::string characters(const std::string& t, std::size_t from, std::size_t n) {
  const std::string padded = text::padRight(t, from + n);
  return text::left(padded.substr(text::left(padded, from).size()), n);
}

// The keys of the printable documents: an MS-DOS document ties to the first
// imported issued invoice paired with its number (`porcifa`); failing that,
// to the one issued invoice of that number (`porci`), in the document's
// block when it names one; failing that, it keeps a key of its own.
class DocumentKeys {
 public:
  explicit DocumentKeys(db::Table& odfa) {
    for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1)) {
      const Decimal paired = odfa.number("porcifa");
      if (!paired.isZero()) paired_.emplace(paired, odfa.text("vazkli"));
      numbered_.emplace(odfa.number("porci"), Numbered{std::string(text::trim(odfa.text("blok"))), odfa.text("vazkli")});
    }
  }

  std::string of(const db::Table& from) const {
    const Decimal n = from.structure().indexOf("porcislo") >= 0 ? from.number("porcislo") : Decimal(0);
    if (!n.isZero()) {
      if (const auto it = paired_.find(n); it != paired_.end()) return it->second;
      const std::string block(text::trim(dos::textOr(from, "blok")));
      const std::string* key = nullptr;
      int found = 0;
      const auto [first, last] = numbered_.equal_range(n);
      for (auto it = first; it != last; ++it) {
        if (!block.empty() && !text::equalNoCase(it->second.block, block)) continue;
        key = &it->second.key;
        ++found;
      }
      if (found == 1) return *key;
    }
    return dos::rightAligned(from.recno() + 800000, 10);
  }

 private:
  struct Numbered {
    std::string block, key;
  };
  std::map<Decimal, std::string> paired_;
  std::multimap<Decimal, Numbered> numbered_;
};

// The MS-DOS text of an item line with its unit in characters 67 to 69.
constexpr std::size_t kLineText = 66;

void importDocuments(ImportRun& r) {
  const DocumentKeys keys(r.into("odfa"));
  // The key each MS-DOS document key came to, for the lines that share it
  // (an MS-DOS key that two documents carry names neither).
  std::map<std::string, std::optional<std::string>> documents;
  const dos::Identity& id = r.id;
  dos::importTable(r, "FAKTURY.dbf", "faktury", "faktury", nullptr, [&](const db::Table& from, db::Table& to) {
    const std::string key = keys.of(from);
    setIf(to, "vazkli", key);
    const std::string dosKey(text::trim(dos::textOr(from, "vazkli")));
    if (!dosKey.empty()) {
      const auto [it, added] = documents.emplace(dosKey, key);
      if (!added) it->second.reset();
    }
    const std::pair<const char*, const std::string*> own[] = {
        {"u_firma1", &id.firma}, {"u_firma2", &id.jmeno}, {"u_ico", &id.ico},     {"u_ulice", &id.ulice},
        {"u_obec", &id.obec},    {"u_dico", &id.dico},    {"u_psc", &id.psc},     {"u_bucty", &id.bucty},
        {"u_banka", &id.banka},  {"u_poboc", &id.poboc}};
    for (const auto& [field, value] : own) setIf(to, field, *value);
    if (from.structure().indexOf("forma") >= 0) setIf(to, "formau", from.get("forma"));
    setIf(to, "datum", from.structure().indexOf("datpln") >= 0 ? from.get("datpln") : db::Value(Date()));
    if (from.structure().indexOf("datum") >= 0) setIf(to, "datvy", from.get("datum"));
  });
  dos::importTable(r, "FAKTURY2.dbf", "faktury2", "faktury2", nullptr, [&](const db::Table& from, db::Table& to) {
    // A line lies in the document whose MS-DOS key it carries; the number
    // of a line need not be its document's.
    const auto header = documents.find(std::string(text::trim(dos::textOr(from, "vazkli"))));
    setIf(to, "vazkli", header != documents.end() && header->second ? *header->second : keys.of(from));
    if (text::equalNoCase(text::trim(to.text("typ")), "P")) {
      const Decimal price = to.number("cena");
      to.set("cenaposl", price);
      const Decimal quantity = to.number("mnozstvi");
      if (!quantity.isZero()) to.setFitted("cenamj", (price / quantity).round(2));
    } else {
      for (const char* f : {"cenaposl", "cena", "cenamj", "mnozstvi", "celkem", "sazba"})
        to.set(f, db::Value(Decimal(0)));
    }
    const std::string line = dos::textOr(from, "text");
    const std::string unit = characters(line, kLineText, 3);
    setIf(to, "mj", unit);
    // The unit stands in the text only to be carried; it is not printed twice.
    if (!text::trim(unit).empty()) setIf(to, "text", text::left(line, kLineText));
  });
}

void importCash(ImportRun& r, const std::vector<std::pair<fs::path, std::string>>& books) {
  dos::importTable(r, "bpokl.dbf", "bpokl", "bpokl");
  db::Table& cash = r.into("POKLAD");
  dos::deleteAll(cash);
  for (const auto& [file, code] : books) {
    db::Table& from = r.held->read(file);
    const FieldCopy copy(from.structure(), cash.structure(), false);
    const bool valut = from.structure().indexOf("valut") >= 0;
    for (bool ok = from.goTop(); ok; ok = from.skip(1)) {
      cash.appendBlank();
      copy(from, cash);
      Decimal total = invoiceSum(cash);
      Decimal foreign = valut ? from.number("valut") : Decimal(0);
      if (text::equalNoCase(text::trim(cash.text("druh")), "V")) {
        total = Decimal(0) - total;
        foreign = Decimal(0) - foreign;
      }
      cash.setFitted("celkem", total);
      cash.setFitted("celkemv", foreign);
      setIf(cash, "oznaceni", code);
    }
  }
  dos::storeAndPack(cash);
}

// The target firm's payment orders leave VPRIKAZ; other firms' stay.
void removeOrders(ImportRun& r, bool openFirm) {
  db::Table& orders = r.into("VPRIKAZ");
  const std::string ico(text::trim(r.ico));
  for (bool ok = orders.goTop(); ok; ok = orders.skip(1)) {
    const bool stamped = !text::trim(orders.text("icofirmy")).empty();
    // A row without the stamp is the open firm's.
    if (stamped ? payments::orderRowOfFirm(orders, ico) && !ico.empty() : openFirm) orders.deleteRow();
  }
  storeTable(orders);
}

// The files of one import: the MS-DOS tables it marks with code page 895,
// every file it reads, the tables it writes. The address book (`book`,
// none when empty) is read and written when it is wanted.
struct ImportFiles {
  std::vector<fs::path> marked, sources, targets;
};
ImportFiles filesOf(const ImportRun& r, const std::vector<std::string>& marked,
                    const std::vector<std::string>& unmarked, const std::vector<std::string>& targets,
                    const fs::path& book) {
  ImportFiles f;
  for (const std::string& file : marked) f.marked.push_back(r.theirs(file));
  if (!book.empty()) f.marked.push_back(book);
  f.sources = f.marked;
  for (const std::string& file : unmarked) f.sources.push_back(r.theirs(file));
  for (const std::string& t : targets) f.targets.push_back(r.own(t));
  if (!book.empty()) f.targets.push_back(r.own("ADRETE"));
  return f;
}

// Marks the files (the targets 1250, but the address book and the plans,
// which the import empties whatever their mark), then takes the targets.
std::unique_ptr<HeldTables> markAndHold(ImportRun& r, const ImportFiles& f, const Retry& retry) {
  dos::markAll(f.marked, 895);
  for (const fs::path& file : f.targets)
    if (file != r.own("zakpro") && file != r.own("ADRETE")) Q_CPDBF(file, 1250);
  return holdTables(r.s, f.targets, true, retry);
}

// Every table the run reads, read whole before the first change (those of
// steps behind a question too), the MS-DOS ones through their marks: the
// message naming one that cannot be read.
std::string readAll(ImportRun& r, const ImportFiles& f, const std::vector<fs::path>& cashBooks) {
  dos::markAll(f.marked, 895);
  dos::markAll(cashBooks, 895);
  std::vector<fs::path> files = f.sources;
  files.insert(files.end(), cashBooks.begin(), cashBooks.end());
  std::error_code ec;
  if (const fs::path accounts = r.theirs("bucty.dbf"); fs::is_regular_file(accounts, ec)) files.push_back(accounts);
  // The target side's tables the steps read: the rates of the assets, the chart of the kinds.
  files.push_back(r.own("zpodpis"));
  files.push_back(r.own("rozvrh"));
  return dos::firstUnreadable(r.s.data().options(), files);
}

std::string registerMissing(const std::vector<std::pair<fs::path, std::string>>& books) {
  for (const auto& [file, code] : books)
    if (file.empty())
      return "Pokladna " + std::string(text::trim(code)) + " nemá platné označení, převod nebyl proveden";
  std::vector<fs::path> files;
  for (const auto& b : books) files.push_back(b.first);
  return dos::firstMissing(files);
}

}  // namespace

DosRun importFromDos(Session& s, const fs::path& target, const std::string& dosFolder, const Retry& retry) {
  DosRun run;
  if (text::trim(dosFolder).empty()) return run;
  const fs::path folder = dos::folderPath(dosFolder);
  if (run.message = dos::ownFolderRefusal(folder, target); !run.message.empty()) return run;
  ImportRun r{s, target, folder};
  r.id = identityBefore(s, target);
  r.ico = r.id.ico;
  const bool openFirm = isOpenFirm(s, target);

  // The questions that choose tables outside the firm come first.
  std::optional<FoundFirm> found;
  if (yes(s, "Chceš nahrát adresu klienta ?")) {
    found = findInFirmList(s, folder, run.message);
    if (!run.message.empty()) return run;
  }
  const bool book = yes(s, "Chceš nahrát adresář ?");
  fs::path bookFile;
  if (book) {
    const std::optional<dos::Installation> inst = dos::installationOf(folder, "U2");
    bookFile = inst ? inst->addressBook : folder.parent_path().parent_path() / "TS" / "adrete.dbf";
  }

  // Every table first.
  const ImportFiles files = filesOf(r,
                                    {"odfa.dbf", "dofa.dbf", "STREDI.dbf", "CENIK.dbf", "zakpro.dbf", "doklady.dbf",
                                     "denik.dbf", "bloky.dbf", "FAKTURY.dbf", "FAKTURY2.dbf", "bpokl.dbf"},
                                    {"rozvrh.dbf", "hrtipu.dbf"},
                                    {"odfa", "dofa", "STREDI", "CENIK", "ezakpro", "zakpro", "doklady", "denik", "bloky",
                                     "faktury", "faktury2", "BPOKL", "POKLAD", "rozvrh", "HRTIPU", "VPRIKAZ", "BUCTY"},
                                    bookFile);
  if (run.message = dos::firstMissing(files.sources, files.targets, {r.own("zpodpis")}); !run.message.empty())
    return run;
  if (run.message = dos::firstUnreadable(s.data().options(), {r.theirs("bpokl.dbf")}); !run.message.empty())
    return run;
  const auto books = dos::cashBooks(s, folder);
  if (run.message = registerMissing(books); !run.message.empty()) return run;
  for (const auto& b : books) Q_CPDBF(b.first, 895);
  std::vector<fs::path> cash;
  for (const auto& b : books) cash.push_back(b.first);
  if (run.message = readAll(r, files, cash); !run.message.empty()) return run;
  std::unique_ptr<HeldTables> held = markAndHold(r, files, retry);
  if (!held) return run;
  r.held = held.get();

  if (found && !found->id.firma.empty()) takeIdentity(s, target, found->id, r.id);
  if (book) dos::importAddressBook(r, bookFile);
  const bool unpaidOnly = yes(s, "Chceš nahrát jen nezaplacené faktury ?");
  dos::importInvoices(r, "odfa", "ODFA", dos::InvoiceKeys::Kept, unpaidOnly);
  dos::importInvoices(r, "dofa", "DOFA", dos::InvoiceKeys::Kept, unpaidOnly);
  dos::importTable(r, "STREDI.dbf", "STREDI", "stredi");
  dos::importTable(r, "CENIK.dbf", "CENIK", "CENIK");
  dos::importAssets(r);
  if (yes(s, "Chceš nahrát soubor DOKLADY,DENIK ?")) {
    dos::importTable(r, "doklady.dbf", "doklady", "doklady");
    defaultAccounts(chartAccounts(r.into("rozvrh")), r.into("doklady"));
    dos::importTable(r, "denik.dbf", "denik", "denik", nullptr, [](const db::Table& from, db::Table& to) {
      const std::string doklad = dos::textOr(from, "doklad");
      setIf(to, "druhdok", characters(doklad, 0, 2));
      setIf(to, "cisdokl", characters(doklad, 2, 6));
      const std::string key(text::trim(dos::textOr(from, "vazkli")));
      setIf(to, "vazkli", key.empty() ? dos::rightAligned(from.recno(), 20) : dos::textOr(from, "vazkli"));
    });
  }
  dos::importBlocks(r);
  importDocuments(r);
  importCash(r, books);
  dos::importBankAccounts(r);
  if (yes(s, "Chceš nahrát soubor rozvrh ?")) dos::importTable(r, "rozvrh.dbf", "rozvrh", "rozvrh");
  dos::importTable(r, "hrtipu.dbf", "HRTIPU", "hrtipu");
  removeOrders(r, openFirm);
  held.reset();
  addCarriedBlock(s, target);
  run.done = true;
  return run;
}

DosRun importSingleEntryFirm(Session& s, const fs::path& target, const std::string& dosFolder, const Retry& retry) {
  DosRun run;
  const std::string odkud = s.values().exists("odkud") ? s.values().text("odkud") : std::string();
  struct PutBack {
    Session& s;
    std::string value;
    ~PutBack() { s.values().set("odkud", value); }
  } putBack{s, odkud};
  if (text::trim(dosFolder).empty()) return run;
  const fs::path folder = dos::folderPath(dosFolder);
  if (run.message = dos::ownFolderRefusal(folder, target); !run.message.empty()) return run;
  ImportRun r{s, target, folder};
  r.id = identityBefore(s, target);
  r.ico = r.id.ico;

  const bool book = yes(s, "Chceš nahrát adresář ?");
  fs::path bookFile;
  if (book) {
    const std::optional<dos::Installation> inst = dos::installationOf(folder, "UC");
    if (inst) {
      bookFile = inst->addressBook;
    } else {
      // Only a folder of the single-entry task has the address book beside it.
      zprava(s, "Adresář firem edice MS-DOS ke složce " + folder.string() + " nebyl nalezen, adresář nebyl převeden",
             true);
    }
  }
  const ImportFiles files =
      filesOf(r, {"odfa.dbf", "dofa.dbf", "ucinvkn.dbf", "CENIK.dbf", "zakpro.dbf", "bloky.dbf"}, {"hrtipu.dbf"},
              {"rozvrh", "odfa", "dofa", "ucinvkn", "CENIK", "ezakpro", "zakpro", "bloky", "HRTIPU", "BUCTY"}, bookFile);
  if (run.message = dos::firstMissing(files.sources, files.targets, {r.own("zpodpis")}); !run.message.empty())
    return run;
  if (run.message = readAll(r, files, {}); !run.message.empty()) return run;
  std::unique_ptr<HeldTables> held = markAndHold(r, files, retry);
  if (!held) return run;
  r.held = held.get();

  if (!bookFile.empty()) dos::importAddressBook(r, bookFile);
  {
    zprava(s, readingNote("rozvrh"));
    db::Table& chart = r.into("rozvrh");
    dos::deleteAll(chart);
    chart.appendBlank();
    chart.set("ucet", std::string("211.00"));
    chart.set("nazev", std::string("Pokladna"));
    chart.set("vyslrozv", std::string("R"));
    chart.set("druh", std::string("A"));
    chart.set("stranazu", std::string("M"));
    dos::storeAndPack(chart);
  }
  dos::importInvoices(r, "odfa", "ODFA", dos::InvoiceKeys::Numbered, false);
  dos::importInvoices(r, "dofa", "DOFA", dos::InvoiceKeys::Numbered, false);
  dos::importTable(r, "ucinvkn.dbf", "ucinvkn", "ucinvkn");
  dos::importTable(r, "CENIK.dbf", "CENIK", "CENIK", nullptr, [](const db::Table& from, db::Table& to) {
    auto has = [&from](const char* f) { return from.structure().indexOf(f) >= 0; };
    if (has("cenabez")) setIf(to, "cenamjc", from.get("cenabez"));
    if (has("cenasdph")) setIf(to, "cenamjp", from.get("cenasdph"));
    const Decimal rate = has("dph") ? from.number("dph") : Decimal(0);
    if (has("dph")) setIf(to, "sazba", rate);
    setIf(to, "qsazba", db::Value(Decimal(rate.isZero() ? 3 : rate < Decimal(16) ? 2 : 1)));
  });
  dos::importAssets(r);
  dos::importBlocks(r);
  dos::importBankAccounts(r);
  dos::importTable(r, "hrtipu.dbf", "HRTIPU", "hrtipu");
  run.done = true;
  return run;
}

}  // namespace obr::transfer
