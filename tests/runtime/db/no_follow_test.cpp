// An opening that must not follow a symbolic link at the table's name (a
// work copy at a known name in a folder others write to) refuses the link,
// whatever it points at, and leaves that file as it was; a plain file at
// the name opens as ever.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(NoFollow, ALinkAtTheNameIsRefusedAndItsTargetStaysAsItWas) {
  test::TempDir dir;
  const fs::path target = dir / "cizi.dbf";
  {
    Workspace ws;
    Table& t = ws.create(target, {{"text", FieldType::Character, 10}}, "t");
    t.appendBlank();
    t.set("text", std::string("cizí"));
    ASSERT_TRUE(t.commit().ok);
  }
  const std::string before = bytesOf(target);
  fs::create_symlink(target, dir / "prace.dbf");
  for (bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive);
    Workspace ws;
    EXPECT_THROW(ws.open(dir / "prace.dbf", "w", OpenMode{.exclusive = exclusive, .noFollow = true}), DbError);
    EXPECT_FALSE(ws.isOpen("w"));
    Table& plain = ws.open(target, "t", OpenMode{.exclusive = exclusive, .noFollow = true});
    EXPECT_EQ(plain.recordCount(), 1u);
  }
  EXPECT_TRUE(bytesOf(target) == before);
  // Without the demand a link is followed, as a shared installation's links are.
  Workspace ws;
  EXPECT_EQ(ws.open(dir / "prace.dbf", "w").recordCount(), 1u);
}

}  // namespace
