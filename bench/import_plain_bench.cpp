// Speed of the imports of transferred invoices on disk beside a plain pass:
// a transfer file of 1 000 documents (a header row and three posting rows
// each: two on one account pair, merged into one journal row, one on
// another, and their VAT merged into one row) booked into a firm whose
// journal holds 10 000 rows. The plain C++ reference does the same work
// with none of the engine: it reads the journal (its merge keys and the
// highest batch), the book (its documents), and the transfer file, writes
// the transfer rows into the work copy and flushes it, converts
// every text between the tables' code page and UTF-8, makes the same book
// row and journal rows of each document, merges the journal rows by key,
// and appends the records to the book and the journal, writing the new
// record count and flushing both files once a group of `kGroupDocuments`
// documents, the project's group. The counter `ratio` is the project's
// best time over the reference's in the same run.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <unordered_set>

#include "bench_firm.h"
#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "exchange/import_parts.h"
#include "exchange/issued_import.h"
#include "exchange/received_import.h"
#include "exchange/transfer_set.h"
#include "plain_files.h"
#include "runtime/db/workspace.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;
namespace plain = obr::bench::plain;

constexpr int kJournal = 10'000;
constexpr int kDocuments = 1'000;
constexpr std::size_t kGroupDocuments = obr::exchange::detail::kImportGroupDocuments;

fs::path tableFile(const fs::path& folder, const char* alias) {
  return obr::data::tableFile(*obr::data::Catalogue::instance().find(alias), folder);
}

void writeJournal(const fs::path& folder) {
  obr::db::Workspace ws;
  obr::db::Table& t = ws.open(tableFile(folder, "denik"), "denik", obr::db::OpenMode{.exclusive = true, .buffered = true});
  for (int i = 0; i < kJournal; ++i) {
    obr::bench::appendJournalRowBeforeImport(t, i);
  }
  if (!t.commit()) std::abort();
}

// Issued documents (zpupla U) or received ones (zpupla P).
void writeTransfer(const fs::path& dir, bool received) {
  obr::exchange::createTransferTable(obr::exchange::TransferTable::Rows, dir);
  obr::db::Workspace ws;
  obr::db::Table& t = ws.open(obr::exchange::transferPath(obr::exchange::TransferTable::Rows, dir), "odfapr",
                              obr::db::OpenMode{.exclusive = true, .buffered = true});
  for (int d = 0; d < kDocuments; ++d) {
    const Date date = Date::ymd(2024, 1 + d % 12, 1 + d % 28);
    for (int r = 0; r < 4; ++r) {
      t.appendBlank();
      t.set("porci", d + 1);
      t.set("blok", std::string("1"));
      t.set("zpupla", std::string(received ? "P" : "U"));
      t.set("druhvyd", std::string(r == 0 ? "S" : "Z"));
      t.set("vars", std::to_string(2024000000LL + d));
      t.set("datum", date);
      t.set("datvy", date);
      t.set("datspl", date);
      t.set("predmet", std::string(r == 0 ? "Odběratel s.r.o." : "Tržba za zboží"));
      t.set("md", std::string(received ? "501.00" : "311.00"));
      t.set("dal", std::string(r == 0 ? "" : r == 3 ? (received ? "325.00" : "604.00") : (received ? "321.00" : "602.00")));
      t.set("stredisko", std::string("S1"));
      t.set("vazkli", std::string("PR") + std::to_string(d));
      t.set("dodal", Decimal(7));
      t.set("castka23", Decimal::fromUnits(r == 0 ? 300'000 : 100'000, 2));
      t.set("dandph23", Decimal::fromUnits(r == 0 ? 63'000 : 21'000, 2));
    }
  }
  if (!t.commit()) std::abort();
}

// ---- the plain reference ------------------------------------------------------------------

// Records of one table made in memory and appended to its file.
class PlainAppender {
 public:
  PlainAppender(const std::string& path, const plain::CodePage& cp) : path_(path), table_(path), cp_(cp) {
    blank_.assign(table_.recordLength, ' ');
    for (const auto& [name, f] : table_.fields)
      if (f.type == 'L') blank_[static_cast<std::size_t>(f.offset)] = 'F';
      else if (f.type == 'I' || f.type == 'M' || f.type == 'G' || f.type == 'B') std::fill_n(&blank_[f.offset], f.width, '\0');
    fd_ = ::open(path.c_str(), O_RDWR);
    if (fd_ < 0) std::abort();
  }
  ~PlainAppender() { ::close(fd_); }
  const plain::Dbf& table() const { return table_; }

  void start() { rows_.append(blank_); }
  // A field of the pending record `row` (the last one made by default).
  char* at(const char* field, int& width, std::size_t row = SIZE_MAX) {
    const auto f = table_.fields.find(field);
    if (f == table_.fields.end()) return nullptr;
    width = f->second.width;
    if (row == SIZE_MAX) row = pending() - 1;
    return &rows_[row * table_.recordLength + static_cast<std::size_t>(f->second.offset)];
  }
  void text(const char* field, std::string_view utf8) {
    int width = 0;
    char* p = at(field, width);
    if (!p) return;
    const std::string bytes = cp_.fromUtf8(utf8);
    std::memset(p, ' ', static_cast<std::size_t>(width));
    std::memcpy(p, bytes.data(), std::min(bytes.size(), static_cast<std::size_t>(width)));
  }
  void number(const char* field, long long cents, std::size_t row = SIZE_MAX) {
    int width = 0;
    char* p = at(field, width, row);
    if (!p) return;
    const int decimals = table_.fields.at(field).decimals;
    char out[48];
    const long long a = cents < 0 ? -cents : cents;
    if (decimals == 0)
      std::snprintf(out, sizeof out, "%*lld", width, cents / 100);
    else
      std::snprintf(out, sizeof out, "%*s", width,
                    ((cents < 0 ? "-" : "") + std::to_string(a / 100) + "." +
                     std::string(decimals > 2 ? std::to_string(a % 100 + 100).substr(1) + std::string(decimals - 2, '0')
                                              : std::to_string(a % 100 + 100).substr(1, static_cast<std::size_t>(decimals))))
                        .c_str());
    std::memcpy(p, out, static_cast<std::size_t>(width));
  }
  void date(const char* field, std::string_view yyyymmdd) {
    int width = 0;
    if (char* p = at(field, width)) std::memcpy(p, yyyymmdd.data(), 8);
  }
  void logical(const char* field, bool v) {
    int width = 0;
    if (char* p = at(field, width)) *p = v ? 'T' : 'F';
  }
  std::size_t pending() const { return rows_.size() / table_.recordLength; }

  // The records made so far appended, the record count written, the file flushed.
  void flush() {
    if (rows_.empty()) return;
    const std::size_t n = pending();
    rows_ += '\x1A';
    const off_t end = static_cast<off_t>(table_.headerLength) + off_t(count_) * table_.recordLength;
    if (::pwrite(fd_, rows_.data(), rows_.size(), end) != static_cast<ssize_t>(rows_.size())) std::abort();
    count_ += static_cast<std::uint32_t>(n);
    char c[4];
    plain::putLe32(c, count_);
    if (::pwrite(fd_, c, 4, 4) != 4 || ::fdatasync(fd_) != 0) std::abort();
    rows_.clear();
  }

 private:
  std::string path_;
  plain::Dbf table_;
  const plain::CodePage& cp_;
  std::string blank_, rows_;
  int fd_ = -1;
  std::uint32_t count_ = table_.count;
};

// The import as a plain pass: `received` books into dofa under numbers of
// the block, else into odfa under the transferred ones.
void plainImport(const fs::path& folder, const std::string& transfer, bool received) {
  plain::CodePage cp;
  // The journal's merge keys and its highest batch; the book's documents.
  std::unordered_set<std::string> journalKeys;
  long long batch = 0;
  {
    const plain::Dbf j(tableFile(folder, "denik").string());
    const auto &vazkli = j.field("vazkli"), &md = j.field("md"), &dal = j.field("dal"), &st = j.field("stredisko"),
               &obdobi = j.field("obdobi");
    for (std::uint32_t r = 0; r < j.count; ++r) {
      journalKeys.insert(std::string(plain::trim(cp.toUtf8(j.raw(r, vazkli)))) + std::string(plain::trim(j.raw(r, md))) +
                         std::string(plain::trim(j.raw(r, dal))) + std::string(plain::trim(j.raw(r, st))));
      batch = std::max(batch, plain::cents(j.raw(r, obdobi)) / 100);
    }
  }
  batch = received ? batch + 1 : (batch >= 98 ? 0 : batch + 2);
  PlainAppender book(tableFile(folder, received ? "dofa" : "odfa").string(), cp);
  PlainAppender journal(tableFile(folder, "denik").string(), cp);
  std::set<std::string> documents;
  long long highest = 0;
  {
    const plain::Dbf& b = book.table();
    for (std::uint32_t r = 0; r < b.count; ++r) {
      documents.insert(std::string(plain::trim(b.raw(r, b.field("blok")))) + "|" +
                       std::string(plain::trim(cp.toUtf8(b.raw(r, b.field("vars"))))));
      highest = std::max(highest, plain::cents(b.raw(r, b.field("porci"))) / 100);
    }
  }
  const plain::Dbf rows(transfer);
  // The work copy the preview shows: the transfer rows copied in by column name, flushed.
  {
    const std::string workFile = tableFile(folder, "odfapr1").string();
    const plain::Dbf work(workFile);
    std::vector<std::pair<const plain::Dbf::Field*, const plain::Dbf::Field*>> pairs;  // from, to
    for (const std::string& name : work.order)
      if (name != "recid")
        if (const auto f = rows.fields.find(name); f != rows.fields.end()) pairs.emplace_back(&f->second, &work.field(name));
    std::string out(work.bytes, 0, work.headerLength);
    std::string record(work.recordLength, ' ');
    for (std::uint32_t r = 0; r < rows.count; ++r) {
      std::fill(record.begin(), record.end(), ' ');
      for (const auto& [from, to] : pairs) {
        std::string value(rows.raw(r, *from));
        if (from->type == 'C') value = cp.fromUtf8(cp.toUtf8(value));
        value.resize(static_cast<std::size_t>(to->width), ' ');
        std::memcpy(&record[static_cast<std::size_t>(to->offset)], value.data(), value.size());
      }
      out += record;
    }
    out += '\x1A';
    plain::putLe32(&out[4], rows.count);
    const int fd = ::open(workFile.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || ::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size()) || ::fdatasync(fd) != 0)
      std::abort();
    ::close(fd);
  }
  auto text = [&](std::uint32_t r, const char* f) { return cp.toUtf8(rows.raw(r, rows.field(f))); };
  auto trimmed = [&](std::uint32_t r, const char* f) { return std::string(plain::trim(text(r, f))); };
  auto amount = [&](std::uint32_t r, const char* f) { return plain::cents(rows.raw(r, rows.field(f))); };
  auto date = [&](std::uint32_t r, const char* f) { return rows.raw(r, rows.field(f)); };
  std::size_t inGroup = 0;
  std::string key, number;
  // The document's journal rows by key: their pending record and amount.
  std::unordered_map<std::string, std::pair<std::size_t, long long>> merged;
  auto store = [&] {
    if (++inGroup < kGroupDocuments) return;
    book.flush();
    journal.flush();
    inGroup = 0;
  };
  bool open = false;
  for (std::uint32_t r = 0; r < rows.count; ++r) {
    const std::string kind = trimmed(r, "druhvyd");
    if (kind == "S") {
      if (open) store();
      open = false;
      const std::string doc = std::string(plain::trim(rows.raw(r, rows.field("blok")))) + "|" + trimmed(r, "vars");
      if (documents.count(doc)) continue;
      documents.insert(doc);
      open = true;
      merged.clear();
      number = std::to_string(received ? ++highest : amount(r, "porci") / 100 % 1'000'000);
      key = received ? "K" + trimmed(r, "blok") + number : trimmed(r, "vazkli");
      book.start();
      book.number("porci", std::stoll(number) * 100);
      for (const char* f : {"datum", "datvy", "datspl"}) book.date(f, date(r, f));
      if (!received) book.date("datkh", date(r, "datum"));
      book.text("predmet", text(r, "predmet"));
      for (const char* f : {"castka", "castka5", "castka23", "castkan", "dandph5", "dandph23", "dandphn", "kurz",
                            "mencastka", "dodal", "plneni"})
        book.number(f, amount(r, f));
      book.text("zpupla", "U");
      book.text("blok", trimmed(r, "blok"));
      book.text("vars", trimmed(r, "vars"));
      book.text("evidcislo", trimmed(r, "vars"));
      book.text("stredisko", trimmed(r, "stredisko"));
      book.text("mena", text(r, "mena"));
      book.text("vazkli", key);
      book.text("dphrozli", text(r, "dphrozli"));
      book.text("kstatu", trimmed(r, "dic").substr(0, std::min<std::size_t>(2, trimmed(r, "dic").size())));
      continue;
    }
    if (!open || kind == "P") continue;
    const long long base = amount(r, "castka") + amount(r, "castka5") + amount(r, "castka23") + amount(r, "castkan");
    const long long vat = amount(r, "dandph5") + amount(r, "dandph23") + amount(r, "dandphn");
    const std::string centre = trimmed(r, "stredisko");
    auto post = [&](const std::string& md, const std::string& dal, long long value, const std::string& popis, bool vatRow) {
      const std::string k = key + md + dal + centre;
      if (const auto m = merged.find(k); m != merged.end()) {
        m->second.second += value;
        journal.number("castka", m->second.second, m->second.first);
        return;
      }
      journalKeys.insert(k);
      journal.start();
      merged.emplace(k, std::make_pair(journal.pending() - 1, value));
      journal.number("castka", value);
      journal.text("druhdok", received ? "FD" : "FO");
      journal.text("cisdokl", number);
      journal.text("popis", popis);
      journal.date("datum", date(r, "datum"));
      journal.text("md", md);
      journal.text("dal", dal);
      journal.text("stredisko", centre);
      journal.number("obdobi", batch * 100);
      journal.text("blok", trimmed(r, "blok"));
      journal.text("vars", trimmed(r, "vars"));
      journal.text("vazkli", key);
      if (vatRow) {
        journal.logical("dodph", true);
        journal.text("tuzzah", "T");
      }
    };
    if (base != 0) post(trimmed(r, "md"), trimmed(r, "dal"), base, text(r, "predmet"), false);
    if (vat != 0)
      post(received ? "343.11" : trimmed(r, "md"), received ? trimmed(r, "dal") : "343.21", vat,
           "1 -F" + number + " - DPH", true);
  }
  if (open) store();
  book.flush();
  journal.flush();
}

// Each import runs kRuns times, the project's and the reference's each on a
// fresh copy of one firm, and the best time of each counts: one flush of
// the device can take several times another.
constexpr int kRuns = 3;

void BM_TransferImportOnDiskBesideAPlainPass(benchmark::State& state) {
  const bool received = state.range(0) == 1;
  const obr::DateTime now(Date::ymd(2024, 12, 10), 8, 0, 0);
  obr::bench::BenchFolder firm(received ? "inimport" : "outimport", now);
  obr::data::createMissingTables(obr::data::Folder::Firm, firm.dir(), &firm.clock());
  obr::data::createMissingTables(obr::data::Folder::Root, firm.dir(), &firm.clock());
  writeJournal(firm.dir());
  {
    auto s = firm.session();
    obr::db::Table& doklady = obr::data::firmTable(*s, "doklady");
    doklady.appendBlank();
    doklady.set("druh", std::string("FO"));
    doklady.set("pdaldph", std::string("343.21"));
    doklady.appendBlank();
    doklady.set("druh", std::string("FD"));
    doklady.set("pmddph", std::string("343.11"));
    if (!doklady.commit()) std::abort();
  }
  fs::create_directories(firm.dir() / "prenos");
  writeTransfer(firm.dir() / "prenos", received);
  auto transferOf = [](const fs::path& dir) {
    return obr::exchange::transferPath(obr::exchange::TransferTable::Rows, dir / "prenos").string();
  };
  double project = 1e9, plainTime = 1e9;
  bool sameRows = true;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      obr::bench::BenchFolder copy(received ? "inimportrun" : "outimportrun", now);
      obr::bench::BenchFolder reference(received ? "inimportref" : "outimportref", now);
      for (const fs::path& dir : {copy.dir(), reference.dir()})
        fs::copy(firm.dir(), dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      {
        auto s = copy.session();
        obr::SharedValues& v = s->values();
        v.set("cdos", transferOf(copy.dir()));
        v.set("Qporci1", Decimal(0));
        v.set("Qporci2", Decimal(999999));
        v.set("qdatod", Date());
        v.set("qdatdo", Date::ymd(2024, 12, 31));
        v.set("qdatumod", Date::ymd(2024, 1, 1));
        v.set("qdatumdo", Date::ymd(2024, 12, 31));
        v.set("Qvars", std::string());
        v.set("Qblok", std::string("1"));
        v.set("qdupl", false);
        v.set("QZAKAZKY", false);
        v.set("QdphKONOD", Date::ymd(2024, 1, 1));
        v.set("QdphKONDO", Date::ymd(2024, 12, 31));
        obr::bench::restartPeak();
        const double began = plain::now();
        const obr::exchange::IssuedImportResult r =
            received ? obr::exchange::importReceivedTransfer(*s, {}) : obr::exchange::importIssuedTransfer(*s, {});
        project = std::min(project, plain::now() - began);
        if (!r.completed || r.documents != kDocuments) state.SkipWithError("the import did not run through");
        state.counters["peak_MB"] = obr::bench::statusMegabytes("VmHWM");
        state.counters["journal_rows"] = r.journalRows;
      }
      const double began = plain::now();
      plainImport(reference.dir(), transferOf(reference.dir()), received);
      plainTime = std::min(plainTime, plain::now() - began);
      // Both booked as many rows.
      for (const char* t : {received ? "dofa" : "odfa", "denik"})
        sameRows = sameRows && plain::Dbf(tableFile(copy.dir(), t).string()).count ==
                                   plain::Dbf(tableFile(reference.dir(), t).string()).count;
    }
  }
  state.counters["same_rows"] = sameRows ? 1 : 0;
  state.counters["documents"] = kDocuments;
  state.counters["group"] = static_cast<double>(kGroupDocuments);
  state.counters["project_ms"] = project * 1000;
  state.counters["reference_ms"] = plainTime * 1000;
  state.counters["ratio"] = plainTime > 0 ? project / plainTime : 0;
}
BENCHMARK(BM_TransferImportOnDiskBesideAPlainPass)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
