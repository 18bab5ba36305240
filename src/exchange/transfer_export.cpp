#include "exchange/transfer_export.h"

#include <filesystem>
#include <optional>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "exchange/import_parts.h"
#include "exchange/transfer_set.h"
#include "runtime/aside_file.h"
#include "runtime/conversions.h"
#include "runtime/db/error.h"
#include "runtime/db/os_file.h"
#include "runtime/db/table_file.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::exchange {

using namespace detail;

namespace {

namespace fs = std::filesystem;

// The structure a new transfer file takes: the firm's work copy as it is on
// disk, or the layout of the catalogue when the firm has none yet.
db::Structure newFileStructure(Session& s) {
  const data::TableSpec* spec = data::Catalogue::instance().find("odfapr1");
  const fs::path file = data::tableFile(*spec, s.firmFolder());
  if (!fs::exists(file)) return db::Structure::fromDefs(spec->fields);
  db::Workspace ws;
  const db::Structure& st = ws.open(file, "odfapr1", db::OpenMode{.readOnly = true}).structure();
  std::vector<db::FieldDef> fields;
  for (int i = 0; i < st.fieldCount(); ++i) {
    const db::Field& f = st.field(i);
    fields.push_back({text::lower(f.name), f.type, f.width, f.decimals});
  }
  return db::Structure::fromDefs(fields);
}

// The memo file beside a table file, by the table's stem.
fs::path memoBeside(const fs::path& table) {
  return db::findNoCase(table.parent_path(), table.stem().string() + (table.extension() == ".DBF" ? ".FPT" : ".fpt"));
}

// The new transfer file written beside the earlier one under a name nobody
// can guess (the engine makes it new there, so nothing planted is written
// through), removed again unless it is put in place.
class AsideTable {
 public:
  explicit AsideTable(const fs::path& target) : target_(target), file_(asideName(target)) {}
  ~AsideTable() {
    if (placed_ || file_.empty()) return;
    std::error_code ec;
    fs::remove(file_, ec);
    fs::remove(memoBeside(file_), ec);
  }
  AsideTable(const AsideTable&) = delete;
  AsideTable& operator=(const AsideTable&) = delete;

  const fs::path& file() const { return file_; }

  // Renames the new file (and its memo file) over the earlier one; empty,
  // or the system's reason.
  std::string place(bool withMemo) {
    std::error_code ec;
    if (withMemo) {
      fs::rename(memoBeside(file_), memoBeside(target_), ec);
      if (ec) return ec.message();
    }
    fs::rename(file_, target_, ec);
    if (ec) return ec.message();
    placed_ = true;
    return {};
  }

 private:
  fs::path target_, file_;
  bool placed_ = false;
};

}  // namespace

TransferExport exportIssuedBook(Session& s, const std::string& folder,
                                const std::function<bool(const std::exception&)>& heldAgain) {
  TransferExport out;
  const fs::path target = db::findNoCase(folder, transferFileName(TransferTable::Rows));
  const std::string file = target.string();
  auto failed = [&](const std::string& why) {
    out.message = "Převodní soubor " + file + " nelze zapsat" + why + ". Export nebyl proveden.";
    return out;
  };
  // The rows go into a new file beside the earlier one, which is held
  // meanwhile and replaced only by the whole new file: a failure leaves it
  // as it was. The tables close before a new file left aside is removed.
  AsideTable aside(target);
  OpenedHere opened{s, {"odfaprex", "odfapraside", "odfaex"}};
  if (aside.file().empty()) return failed(": chybí zdroj náhody");
  try {
    // An earlier file gives the new one its structure.
    db::Structure structure;
    if (fs::exists(target)) {
      db::OpenMode mode;
      mode.exclusive = true;
      mode.buffered = true;
      HeldAgain again;
      if (heldAgain) again = [&heldAgain](const db::DbError& e) { return heldAgain(e); };
      structure = db::writableStructure(openHeld(s, file, "odfaprex", mode, again).structure());
    } else {
      structure = newFileStructure(s);
    }
    const db::WorkspaceOptions& options = s.data().options();
    db::FileOptions created;
    created.exclusive = true;
    created.lockTimeout = options.lockTimeout;
    created.clock = options.clock;
    created.hook = options.hook;
    created.timeTick = options.timeTick;
    db::createTableFile(aside.file(), structure, created);
    db::Table& t = s.data().open(aside.file(), "odfapraside", db::OpenMode{.exclusive = true, .buffered = true});
    // The stored rows of the book, through an opening of its own: neither
    // the register's filter nor anyone's pending changes reach the file.
    db::Table& odfa = data::firmTable(s, "odfa");
    db::Table& book = s.data().open(odfa.fileName(), "odfaex", db::OpenMode{.readOnly = true});
    book.setHideDeleted(true);
    std::vector<std::pair<int, int>> pairs;  // book column, file column
    for (int i = 0; i < t.structure().fieldCount(); ++i) {
      const std::string& name = t.structure().field(i).name;
      if (text::upper(name) == "RECID") continue;
      const int j = book.structure().indexOf(name);
      if (j >= 0) pairs.emplace_back(j, i);
    }
    const int porci = book.field("porci");
    // The rows go into the new file a batch at a time, so that nothing
    // holds the whole book: each row is encoded straight into its record
    // and a batch of records appended at once, or, when a memo column is
    // copied, a batch of buffered rows stored. The file is renamed into
    // place only when whole, so a batch that fails still leaves the
    // earlier file as it was.
    std::optional<RecordBatch> records;
    if (!copiesMemo(t, pairs)) records.emplace(t);
    int inBatch = 0;
    auto storeBatch = [&] {
      inBatch = 0;
      if (records) {
        records->store();
        return true;
      }
      if (t.commit().ok) return true;
      t.revert();
      return false;
    };
    for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
      if (book.isDeleted() || !(book.number(book.structure().field(porci).name) > Decimal())) continue;
      if (records)
        records->add();
      else
        t.appendBlank();
      for (const auto& [j, i] : pairs) {
        try {
          if (records)
            records->set(i, book.get(j));
          else
            t.set(i, book.get(j));
        } catch (const db::DbError&) {
          t.revert();
          return failed(": doklad číslo " + trimmed(numberText(book.number("porci"), 10)) + " bloku " +
                        trimmed(book.text("blok")) + " se nevejde do sloupce " +
                        text::lower(t.structure().field(i).name));
        }
      }
      ++out.rows;
      if (++inBatch == kExportBatch && !storeBatch()) return failed("");
    }
    if (!storeBatch()) return failed("");
    s.data().close("odfapraside");
    if (const std::string why = aside.place(structure.hasMemo()); !why.empty()) return failed(": " + why);
  } catch (const db::DbError& e) {
    return failed(std::string(": ") + e.what());
  }
  out.done = true;
  return out;
}

}  // namespace obr::exchange
