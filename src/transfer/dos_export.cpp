#include "transfer/dos_export.h"

#include <map>
#include <memory>
#include <vector>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/dialog_service.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/text.h"
#include "transfer/carry.h"
#include "transfer/dos_folders.h"
#include "transfer/dos_tables.h"

namespace fs = std::filesystem;

namespace obr::transfer {

namespace {

struct ExportTable {
  const char* firm;  // catalogued name
  const char* dos;   // file of the MS-DOS folder
  const char* note;  // name in the wait note
};

const ExportTable kExport[] = {
    {"rozvrh", "rozvrh.dbf", "rozvrh"},       {"odfa", "odfa.dbf", "ODFA"},         {"dofa", "dofa.dbf", "DOFA"},
    {"stredi", "STREDI.dbf", "stredi"},       {"cenik", "CENIK.dbf", "CENIK"},      {"doklady", "doklady.dbf", "doklady"},
    {"denik", "denik.dbf", "denik"},          {"bloky", "bloky.dbf", "bloky"},      {"faktury", "FAKTURY.dbf", "faktury"},
    {"faktury2", "FAKTURY2.dbf", "faktury2"}, {"bpokl", "bpokl.dbf", "bpokl"},      {"hrtipu", "hrtipu.dbf", "hrtipu"},
};

struct CopyTable {
  const char* firm;
  const char* file;
  bool numbered;  // only rows whose `porci` is above 0
  bool memos;
};

const CopyTable kCopy[] = {
    {"dofa", "dofa.dbf", true, true},    {"odfa", "odfa.dbf", true, true},  {"rozvrh", "rozvrh.dbf", false, true},
    {"denik", "denik.dbf", false, false}, {"bloky", "BLOKY.dbf", false, true}, {"doklady", "doklady.dbf", false, true},
};

fs::path firmTable(const fs::path& folder, const char* name) { return data::tableFile(catalogued(name), folder); }

using dos::setIf;

// The block of each issued invoice by its link key, for the printable
// documents tied to them.
using BlocksByKey = std::map<std::string, std::string>;
BlocksByKey blocksByKey(db::Table& odfa) {
  BlocksByKey out;
  for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1)) {
    const std::string key(text::trim(odfa.text("vazkli")));
    if (!key.empty()) out.emplace(key, std::string(text::trim(odfa.text("blok"))));
  }
  return out;
}

// What the export writes beyond the copy rule.
void exportExtras(const std::string& table, const BlocksByKey& blocks, const db::Table& from, db::Table& to) {
  if (table == "cenik") {
    setIf(to, "cenabez", from.get("cenamjc"));
    setIf(to, "cenasdph", from.get("cenamjp"));
    setIf(to, "dph", from.get("sazba"));
  } else if (table == "denik") {
    // Fixed places: the kind in the first two characters, the number from the third.
    setIf(to, "doklad", text::padRight(text::left(from.text("druhdok"), 2), 2) + from.text("cisdokl"));
  } else if (table == "bloky") {
    setIf(to, "blok", std::string(text::trim(from.text("blok"))));
  } else if (table == "faktury") {
    // The MS-DOS header keeps the issue date in `datum` and the VAT date in
    // `datpln`, as the import reads them back.
    setIf(to, "datpln", from.get("datum"));
    setIf(to, "datum", from.get("datvy"));
    setIf(to, "forma", from.get("formau"));
    // A document number repeats across blocks: an MS-DOS header that keeps
    // a block is told its book row's, by which the import ties it again.
    if (const auto it = blocks.find(std::string(text::trim(from.text("vazkli")))); it != blocks.end())
      setIf(to, "blok", it->second);
  } else if (table == "faktury2") {
    setIf(to, "text", text::padRight(text::left(from.text("text"), 66), 66) + from.text("mj"));
  }
}

// The journal's document as a layout of `doklad` would have it whole: at
// fixed places (kind in two characters, the number after them), or the
// kind and number trimmed and joined.
std::string wholeDocument(const db::Table& row, bool fixed) {
  const std::string kind = row.text("druhdok"), number = row.text("cisdokl");
  if (fixed) return text::padRight(text::trimRight(kind), 2) + std::string(text::trimRight(number));
  return std::string(text::trim(kind)) + std::string(text::trim(number));
}

// The journal rows whose document does not fit the MS-DOS `doklad`, listed
// (ten of them and their count) with the question whether to go on with
// them cut. True to go on, also when every one fits.
bool journalFits(Session& s, db::Table& journal, const db::Table& dos, bool fixed) {
  const int field = dos.structure().indexOf("doklad");
  if (field < 0) return true;
  const auto width = static_cast<std::size_t>(dos.structure().field(field).width);
  std::string list;
  int count = 0;
  for (bool ok = journal.goTop(); ok; ok = journal.skip(1)) {
    const std::string whole(text::trimRight(wholeDocument(journal, fixed)));
    if (text::length(whole) <= width) continue;
    if (++count <= 10)
      list += "řádek " + std::to_string(journal.recno()) + ": " + whole + " → " + text::left(whole, width) + "\n";
  }
  if (!count) return true;
  if (count > 10) list += "…\n";
  const std::string text = "Doklad těchto řádků deníku se nevejde do pole doklad deníku MS-DOS (" +
                           std::to_string(width) + " znaků):\n" + list + "Celkem řádků: " + std::to_string(count) +
                           "\n\nPřerušit převod, nebo pokračovat se zkrácenými doklady?";
  const std::vector<std::string> buttons = {"Přerušit", "Pokračovat"};
  return s.dialogs().ask(Question{text, "Doklad deníku", Icon::Warning, buttons, 0, 0}) == 1;
}

// This installation's address book into the MS-DOS installation's.
void exportAddressBook(Session& s, const std::string& dosFolder, const Retry& retry) {
  const std::optional<dos::Installation> inst = dos::installationOf(dos::folderPath(dosFolder), "U2");
  const fs::path book = inst ? inst->addressBook : dos::folderPath(dosFolder).parent_path().parent_path() / "TS" / "adrete.dbf";
  if (const std::string missing = dos::firstMissing({book}); !missing.empty()) {
    zprava(s, missing, true);
    return;
  }
  const fs::path own = data::tableFile(catalogued("ADRETE"), s.root());
  Q_CPDBF(book, 895);
  std::unique_ptr<HeldTables> held = holdTables(s, {book}, true, retry);
  if (!held) return;
  zprava(s, readingNote("adrete"));
  db::Table& from = held->read(own);
  dos::replaceAside(s.data().options(), from, book,
                    [](const db::Table& r) { return !text::trim(r.text("firma")).empty(); });
}

}  // namespace

std::string readingNote(const std::string& name) { return "Čekej prosím, načítám soubor " + name + "  ...."; }

DosRun exportForDos(Session& s, const fs::path& firmFolder, const std::string& dosFolder, const Retry& retry) {
  DosRun run;
  if (text::trim(dosFolder).empty()) return run;
  const fs::path folder = dos::folderPath(dosFolder);
  std::vector<fs::path> own, theirs;
  for (const ExportTable& t : kExport) {
    own.push_back(firmTable(firmFolder, t.firm));
    theirs.push_back(dos::tableIn(folder, t.dos));
  }
  if (run.message = dos::ownFolderRefusal(folder, firmFolder); !run.message.empty()) return run;
  if (run.message = dos::firstMissing(own, theirs); !run.message.empty()) return run;
  dos::markAll(own, 1250);
  dos::markAll(theirs, 895);
  std::unique_ptr<HeldTables> held = holdTables(s, theirs, true, retry);
  if (!held) return run;
  if (!journalFits(s, held->read(firmTable(firmFolder, "denik")), (*held)[dos::tableIn(folder, "denik.dbf")], true))
    return run;
  const BlocksByKey blocks = blocksByKey(held->read(firmTable(firmFolder, "odfa")));
  for (std::size_t i = 0; i < std::size(kExport); ++i) {
    const std::string name = kExport[i].firm;
    zprava(s, readingNote(kExport[i].note));
    db::Table& from = held->read(own[i]);
    // Held meanwhile, so that nobody opens the table being replaced.
    dos::replaceAside(s.data().options(), from, theirs[i], nullptr,
                      [&](const db::Table& f, db::Table& t) { exportExtras(name, blocks, f, t); });
  }
  held.reset();
  if (anone(s, "Chceš nahrát adresář ?") == "A") exportAddressBook(s, dosFolder, retry);
  run.done = true;
  return run;
}

DosRun copyForDos(Session& s, const fs::path& firmFolder, const std::string& target, const Retry& retry) {
  DosRun run;
  if (text::trim(target).empty()) return run;
  const fs::path folder = dos::folderPath(target);
  std::vector<fs::path> own, theirs;
  for (const CopyTable& t : kCopy) {
    own.push_back(firmTable(firmFolder, t.firm));
    theirs.push_back(dos::tableIn(folder, t.file));
  }
  if (run.message = dos::ownFolderRefusal(folder, firmFolder); !run.message.empty()) return run;
  if (run.message = dos::firstMissing(own, theirs); !run.message.empty()) return run;
  std::unique_ptr<HeldTables> held = holdTables(s, theirs, true, retry);
  if (!held) return run;
  if (!journalFits(s, held->read(firmTable(firmFolder, "denik")), (*held)[dos::tableIn(folder, "denik.dbf")], false))
    return run;
  for (std::size_t i = 0; i < std::size(kCopy); ++i) {
    const CopyTable& t = kCopy[i];
    db::Table& from = held->read(own[i]);
    dos::RowCheck keep;
    if (t.numbered) keep = [](const db::Table& r) { return r.number("porci") > Decimal(0); };
    dos::RowChange change;
    if (std::string_view(t.firm) == "denik")
      change = [](const db::Table& f, db::Table& to) {
        setIf(to, "doklad", std::string(text::trim(f.text("druhdok"))) + std::string(text::trim(f.text("cisdokl"))));
      };
    dos::replaceRows(from, (*held)[theirs[i]], t.memos, keep, change);
  }
  run.done = true;
  return run;
}

PaymentsTaken takePaymentsFromDos(Session& s, const fs::path& firmFolder, const std::string& dosFolder,
                                  const Retry& retry) {
  PaymentsTaken out;
  if (text::trim(dosFolder).empty()) return out;
  const fs::path folder = dos::folderPath(dosFolder);
  const std::pair<const char*, const char*> books[] = {{"odfa", "ODFA"}, {"dofa", "dofa"}};
  std::vector<fs::path> own, theirs;
  for (const auto& [book, note] : books) {
    own.push_back(firmTable(firmFolder, book));
    theirs.push_back(dos::tableIn(folder, std::string(book) + ".dbf"));
  }
  if (out.run.message = dos::ownFolderRefusal(folder, firmFolder); !out.run.message.empty()) return out;
  if (out.run.message = dos::firstMissing(own, theirs); !out.run.message.empty()) return out;
  dos::markAll(own, 1250);
  std::unique_ptr<HeldTables> held = holdTables(s, own, true, retry);
  if (!held) return out;
  for (std::size_t i = 0; i < own.size(); ++i) {
    zprava(s, readingNote(books[i].second));
    // The MS-DOS invoices by number, in record order.
    struct Paid {
      Decimal total;
      db::Value date, amount;
    };
    std::multimap<Decimal, Paid> dosRows;
    db::Table& from = held->read(theirs[i]);
    for (bool ok = from.goTop(); ok; ok = from.skip(1))
      dosRows.emplace(from.number("porci"), Paid{invoiceSum(from), from.get("datzapl"), from.get("jizuhr")});
    db::Table& book = (*held)[own[i]];
    for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
      if (!text::equalNoCase(text::trim(book.text("blok")), "M") || !book.date("datzapl").isEmpty()) continue;
      const Decimal total = invoiceSum(book);
      const auto [first, last] = dosRows.equal_range(book.number("porci"));
      for (auto it = first; it != last; ++it) {
        if (it->second.total != total) continue;
        book.set("datzapl", it->second.date);
        book.set("jizuhr", it->second.amount);
        ++out.paid;
        break;
      }
    }
    storeTable(book);
  }
  out.run.done = true;
  return out;
}

}  // namespace obr::transfer
