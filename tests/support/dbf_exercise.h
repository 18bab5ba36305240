#pragma once
// Opens a table made of arbitrary bytes and reads everything in it, as a
// screen would: every row, every field (each also set again to what it
// holds, into the buffer, which is then taken back: nothing is written), an
// index over the first field. Damage must come out as DbError; anything
// else (a crash, another exception) is a fault. Shared by the mutation test
// and the fuzz target.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "runtime/db/workspace.h"

namespace obr::test {

inline void writeFile(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Returns true when the table opened and was read whole, false when the
// engine refused it with a DbError.
inline bool exerciseTable(const std::filesystem::path& dbf) {
  try {
    db::WorkspaceOptions o;
    o.lockTimeout = std::chrono::milliseconds(100);
    db::Workspace ws(o);
    db::Table& t = ws.open(dbf, "t", db::OpenMode{.buffered = true});
    t.setHideDeleted(false);
    const db::Structure& s = t.structure();
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      for (int i = 0; i < s.fieldCount(); ++i) {
        if (s.field(i).system) continue;
        const db::Value v = t.get(i);
        t.set(i, v);
      }
      t.revert(db::Scope::Row);
    }
    if (s.fieldCount() > 0 && s.field(0).type != db::FieldType::Memo && s.field(0).type != db::FieldType::General &&
        !s.field(0).system) {
      t.addTag(db::TagDef::onField(s, "f0", s.field(0).name));
      t.setOrder("f0");
      for (bool ok = t.goBottom(); ok; ok = t.skip(-1)) (void)t.currentKey();
    }
    return true;
  } catch (const db::DbError&) {
    return false;
  }
}

}  // namespace obr::test
