#include "exchange/transfer_export.h"

#include <filesystem>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "exchange/import_parts.h"
#include "exchange/transfer_set.h"
#include "runtime/conversions.h"
#include "runtime/db/error.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::exchange {

using namespace detail;

namespace {

// The structure a new transfer file takes: the firm's work copy as it is on
// disk, or the layout of the catalogue when the firm has none yet.
std::vector<db::FieldDef> newFileFields(Session& s) {
  const data::TableSpec* spec = data::Catalogue::instance().find("odfapr1");
  const std::filesystem::path file = data::tableFile(*spec, s.firmFolder());
  if (!std::filesystem::exists(file)) return spec->fields;
  db::Workspace ws;
  const db::Structure& st = ws.open(file, "odfapr1", db::OpenMode{.readOnly = true}).structure();
  std::vector<db::FieldDef> fields;
  for (int i = 0; i < st.fieldCount(); ++i) {
    const db::Field& f = st.field(i);
    fields.push_back({text::lower(f.name), f.type, f.width, f.decimals});
  }
  return fields;
}

}  // namespace

TransferExport exportIssuedBook(Session& s, const std::string& folder,
                                const std::function<bool(const std::exception&)>& heldAgain) {
  TransferExport out;
  const std::string file = db::findNoCase(folder, transferFileName(TransferTable::Rows)).string();
  OpenedHere opened{s, {"odfaprex", "odfaex"}};
  try {
    if (!std::filesystem::exists(file)) {
      db::Workspace ws;
      ws.create(file, newFileFields(s), "odfapr", db::OpenMode{.exclusive = true});
    }
    // The stored rows of the book, through an opening of its own: neither
    // the register's filter nor anyone's pending changes reach the file.
    db::Table& odfa = data::firmTable(s, "odfa");
    db::Table& book = s.data().open(odfa.fileName(), "odfaex", db::OpenMode{.readOnly = true});
    book.setHideDeleted(true);
    db::OpenMode mode;
    mode.exclusive = true;
    mode.buffered = true;
    HeldAgain again;
    if (heldAgain) again = [&heldAgain](const db::DbError& e) { return heldAgain(e); };
    db::Table& t = openHeld(s, file, "odfaprex", mode, again);
    t.zap();
    std::vector<std::pair<int, int>> pairs;  // book column, file column
    for (int i = 0; i < t.structure().fieldCount(); ++i) {
      const std::string& name = t.structure().field(i).name;
      if (text::upper(name) == "RECID") continue;
      const int j = book.structure().indexOf(name);
      if (j >= 0) pairs.emplace_back(j, i);
    }
    const int porci = book.field("porci");
    for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
      if (book.isDeleted() || !(book.number(book.structure().field(porci).name) > Decimal())) continue;
      t.appendBlank();
      for (const auto& [j, i] : pairs) {
        try {
          t.set(i, book.get(j));
        } catch (const db::DbError&) {
          t.revert();
          out.message = "Převodní soubor " + file + " nelze zapsat: doklad číslo " +
                        trimmed(numberText(book.number("porci"), 10)) + " bloku " + trimmed(book.text("blok")) +
                        " se nevejde do sloupce " + text::lower(t.structure().field(i).name) + ". Export nebyl proveden.";
          return out;
        }
      }
      ++out.rows;
    }
    if (!t.commit().ok) {
      t.revert();
      out.message = "Převodní soubor " + file + " nelze zapsat. Export nebyl proveden.";
      return out;
    }
  } catch (const db::DbError& e) {
    out.message = "Převodní soubor " + file + " nelze zapsat: " + e.what() + ". Export nebyl proveden.";
    return out;
  }
  out.done = true;
  return out;
}

}  // namespace obr::exchange
