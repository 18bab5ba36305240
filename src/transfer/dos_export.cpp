#include "transfer/dos_export.h"

#include <map>
#include <memory>
#include <optional>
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

// A field of the table read, found once for a pass over its rows. Read by
// its name where the table lacks it, so that the read fails as it would.
class Source {
 public:
  Source(const db::Table& t, std::string_view name) : index_(t.structure().indexOf(name)), name_(name) {}
  db::Value get(const db::Table& t) const { return index_ >= 0 ? t.get(index_) : t.get(name_); }
  std::string text(const db::Table& t) const { return get(t).text(); }

 private:
  int index_;
  std::string_view name_;
};

// The block of each issued invoice by its link key, for the printable
// documents tied to them.
using BlocksByKey = std::map<std::string, std::string>;
BlocksByKey blocksByKey(db::Table& odfa) {
  BlocksByKey out;
  const Source link(odfa, "vazkli"), block(odfa, "blok");
  for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1)) {
    const std::string key(text::trim(link.text(odfa)));
    if (!key.empty()) out.emplace(key, std::string(text::trim(block.text(odfa))));
  }
  return out;
}

// A field of the MS-DOS table written, found once, by its first row: set
// as dos::setIf sets it (left out when the table lacks it, a text cut to
// the field's width).
class Target {
 public:
  explicit Target(std::string_view name) : name_(name) {}
  void set(dos::NewRow& r, const db::Value& v) const {
    if (!index_) index_ = r.structure().indexOf(name_);
    const int i = *index_;
    if (i < 0) return;
    if (v.isText())
      r.set(i, db::Value(text::padRight(v.text(), static_cast<std::size_t>(r.structure().field(i).width))));
    else
      r.set(i, v);
  }

 private:
  std::string_view name_;
  mutable std::optional<int> index_;
};

// What the export writes beyond the copy rule, its fields found once for
// the table.
class Extras {
 public:
  Extras(std::string table, const BlocksByKey& blocks, const db::Table& from)
      : table_(std::move(table)), blocks_(blocks), cenamjc_(from, "cenamjc"), cenamjp_(from, "cenamjp"),
        sazba_(from, "sazba"), druhdok_(from, "druhdok"), cisdokl_(from, "cisdokl"), blok_(from, "blok"),
        datum_(from, "datum"), datvy_(from, "datvy"), formau_(from, "formau"), vazkli_(from, "vazkli"),
        text_(from, "text"), mj_(from, "mj"), cenabez_("cenabez"), cenasdph_("cenasdph"), dph_("dph"),
        doklad_("doklad"), toBlok_("blok"), datpln_("datpln"), toDatum_("datum"), forma_("forma"),
        toText_("text") {}

  void operator()(const db::Table& from, dos::NewRow& to) const {
    if (table_ == "cenik") {
      cenabez_.set(to, cenamjc_.get(from));
      cenasdph_.set(to, cenamjp_.get(from));
      dph_.set(to, sazba_.get(from));
    } else if (table_ == "denik") {
      // Fixed places: the kind in the first two characters, the number from the third.
      doklad_.set(to, text::padRight(text::left(druhdok_.text(from), 2), 2) + cisdokl_.text(from));
    } else if (table_ == "bloky") {
      toBlok_.set(to, std::string(text::trim(blok_.text(from))));
    } else if (table_ == "faktury") {
      // The MS-DOS header keeps the issue date in `datum` and the VAT date in
      // `datpln`, as the import reads them back.
      datpln_.set(to, datum_.get(from));
      toDatum_.set(to, datvy_.get(from));
      forma_.set(to, formau_.get(from));
      // A document number repeats across blocks: an MS-DOS header that keeps
      // a block is told its book row's, by which the import ties it again.
      if (const auto it = blocks_.find(std::string(text::trim(vazkli_.text(from)))); it != blocks_.end())
        toBlok_.set(to, it->second);
    } else if (table_ == "faktury2") {
      toText_.set(to, text::padRight(text::left(text_.text(from), 66), 66) + mj_.text(from));
    }
  }

 private:
  std::string table_;
  const BlocksByKey& blocks_;
  Source cenamjc_, cenamjp_, sazba_, druhdok_, cisdokl_, blok_, datum_, datvy_, formau_, vazkli_, text_, mj_;
  Target cenabez_, cenasdph_, dph_, doklad_, toBlok_, datpln_, toDatum_, forma_, toText_;
};

// The journal's document as a layout of `doklad` would have it whole: at
// fixed places (kind in two characters, the number after them), or the
// kind and number trimmed and joined.
std::string wholeDocument(const std::string& kind, const std::string& number, bool fixed) {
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
  const Source kind(journal, "druhdok"), number(journal, "cisdokl");
  std::string list;
  int count = 0;
  for (bool ok = journal.goTop(); ok; ok = journal.skip(1)) {
    const std::string whole(text::trimRight(wholeDocument(kind.text(journal), number.text(journal), fixed)));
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
  const Source name(from, "firma");
  dos::replaceAside(s.data().options(), from, book,
                    [&](const db::Table& r) { return !text::trim(name.text(r)).empty(); });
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
    const Extras extras(name, blocks, from);
    dos::replaceAside(s.data().options(), from, theirs[i], nullptr,
                      [&](const db::Table& f, dos::NewRow& t) { extras(f, t); });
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
