// The direct import's work copy, made at its known name in the transfer
// folder that others write to: a symbolic link planted at that name is
// replaced by a copy of the import's own, never written through.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "exchange/issued_import.h"
#include "exchange_fixture.h"
#include "support/temp_dir.h"

namespace obr::exchange::tests {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class WorkCopy : public TransferFixture {};

TEST_F(WorkCopy, ALinkPlantedAtItsNameLeavesTheLinksTargetAndTheImportRuns) {
  s.values().set("qmain", kCustomerKestap);
  s.values().set("qpohimp", std::string("311.00"));
  s.values().set("qvynimp", std::string("602.00"));
  s.values().set("qpokimp", std::string("211.00"));
  s.values().set("qdpvimp", std::string("343.20"));
  write({{{"porci", Decimal(11)}, {"blok", std::string("1")}, {"zpupla", std::string("U")},
          {"vars", std::string("11")}, {"datum", Date::ymd(2024, 3, 15)}, {"predmet", std::string("Prodej")},
          {"castka23", Decimal(1000)}, {"dandph23", Decimal(210)}}});
  // Another user's table, somewhere the import has no business in.
  test::TempDir elsewhere;
  const fs::path victim = elsewhere / "cizi.dbf";
  {
    db::Workspace ws;
    db::Table& t = ws.create(victim, transferFields(TransferTable::RowsCopy), "cizi");
    t.appendBlank();
    t.set("predmet", std::string("Cizí doklad"));
    ASSERT_TRUE(t.commit().ok);
  }
  const std::string before = bytesOf(victim);
  const fs::path workCopy = transferPath(TransferTable::RowsCopy, folder);
  fs::create_symlink(victim, workCopy);

  expectQuestion(kDirectQuestion, kYes);
  const DirectImportResult r = importDirectTransfer(s);
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.documents, 1);
  EXPECT_EQ(journal().size(), 2u);
  EXPECT_TRUE(bytesOf(victim) == before) << "the link's target is not written through";
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(workCopy)));
  std::size_t inFolder = 0;
  for (const auto& e : fs::directory_iterator(elsewhere.path())) inFolder += e.path() != victim;
  EXPECT_EQ(inFolder, 0u) << "nothing made beside the target";
}

}  // namespace
}  // namespace obr::exchange::tests
