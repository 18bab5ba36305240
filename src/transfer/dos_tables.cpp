#include "transfer/dos_tables.h"

#include "runtime/files.h"
#include "runtime/text.h"
#include "transfer/year_tables.h"
#include "transfer/year_transfer.h"

namespace fs = std::filesystem;

namespace obr::transfer::dos {

std::string firstMissing(const std::vector<fs::path>& files, const std::vector<fs::path>& more,
                         const std::vector<fs::path>& last) {
  for (const std::vector<fs::path>* list : {&files, &more, &last})
    for (const fs::path& f : *list) {
      std::error_code ec;
      if (!fs::is_regular_file(f, ec)) return missingTableText(f);
    }
  return std::string();
}

std::string ownFolderRefusal(const fs::path& dosFolder, const fs::path& firmFolder) {
  std::error_code ec;
  if (!fs::equivalent(dosFolder, firmFolder, ec)) return std::string();
  return "Složka " + dosFolder.string() + " je složka firmy samotné, převod nebyl proveden";
}

void markAll(const std::vector<fs::path>& files, int codePage) {
  for (const fs::path& f : files) Q_CPDBF(f, codePage);
}

int replaceRows(db::Table& source, db::Table& to, bool memos, const RowCheck& keep, const RowChange& change) {
  to.zap();
  const FieldCopy copy(source.structure(), to.structure(), memos);
  int n = 0;
  for (bool ok = source.goTop(); ok; ok = source.skip(1)) {
    if (keep && !keep(source)) continue;
    to.appendBlank();
    copy(source, to);
    if (change) change(source, to);
    ++n;
  }
  storeTable(to);
  return n;
}

void setIf(db::Table& t, std::string_view field, const db::Value& v) {
  const int i = t.structure().indexOf(field);
  if (i < 0) return;
  if (v.isText())
    t.set(i, db::Value(text::padRight(v.text(), static_cast<std::size_t>(t.structure().field(i).width))));
  else
    t.set(i, v);
}

std::string textOr(const db::Table& t, std::string_view field) {
  return t.structure().indexOf(field) >= 0 ? t.text(field) : std::string();
}

}  // namespace obr::transfer::dos
