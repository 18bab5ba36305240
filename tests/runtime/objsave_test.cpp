// Saved settings of an object: which rows assign which properties, and the
// rows that are cleared away.

#include "runtime/objsave.h"

#include <gtest/gtest.h>

#include "runtime/db/workspace.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;

namespace {

// One row of the settings table in comparable form. Equality covers precision too, while the
// printed form leaves it out, so two rows that differ only there look alike in a failure message.
struct SavedRow {
  std::string identifier, identtyp, property, typ, content;
  int precision = 0;
  friend bool operator==(const SavedRow&, const SavedRow&) = default;
};

std::ostream& operator<<(std::ostream& os, const SavedRow& r) {
  return os << "{" << r.identifier << "," << r.identtyp << "," << r.property << "," << r.typ << "," << r.content << "}";
}

// SetUp only names the file and creates nothing, so a test that needs the table has to call
// write() and open the file in the session itself.
struct ObjsaveTest : ::testing::Test {
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  Session s{{.dialogs = &dialogs}};
  fs::path file;

  void SetUp() override { file = dir / "objsave.dbf"; }

  // Builds the table in a workspace of its own, which is gone before the session opens the same
  // file. A failed assertion here ends only this helper, not the test that called it.
  void write(const std::vector<SavedRow>& rows) {
    Workspace ws;
    Table& t = ws.create(file, objsaveFields());
    for (const SavedRow& r : rows) {
      t.appendBlank();
      t.set("identifier", r.identifier);
      t.set("identtyp", r.identtyp);
      t.set("property", r.property);
      t.set("typ", r.typ);
      t.set("content", r.content);
      t.set("precision", r.precision);
    }
    ASSERT_TRUE(t.commit());
  }

  // Reads the file through a fresh workspace, so it shows what reached the disk rather than what
  // the session holds. The fixed-width texts are trimmed, but content is taken as it stands, since
  // blanks there belong to the value.
  std::vector<SavedRow> stored() {
    Workspace ws;
    std::vector<SavedRow> out;
    ws.open(file).scan([&](Table& t) {
      auto trimmed = [&](const char* f) { return std::string(text::trimRight(t.text(f))); };
      out.push_back({trimmed("identifier"), trimmed("identtyp"), trimmed("property"), trimmed("typ"), t.memo("content"),
                     static_cast<int>(t.number("precision").toInt64().value())});
    });
    return out;
  }
};

TEST_F(ObjsaveTest, AssignsTheSavedPropertiesAndClearsTheRest) {
  // These rows survive the load. Identifier, identtyp and property match whatever their case, and
  // the last two, of another identtyp or identifier, are neither applied nor cleared, so
  // mcProxyUser keeps its value.
  const std::vector<SavedRow> kept = {
      {"httpclass", "C", "mlUseProxy", "L", "T"},
      {"HTTPClass", "C", "MCPROXY", "C", " proxy.firma.cz "},
      {"HTTPClass", "c", "mcProxyPort", "N", "8080.46", 1},
      {"HTTPClass", "C", "mdPosledni", "D", "05.03.2024"},
      {"HTTPClass", "C", "mtPosledni", "T", "05.03.2024 07:08:09"},
      {"HTTPClass", "C", "mlIEProxy", "L", "F"},
      {"HTTPClass", "F", "mcProxyUser", "C", "jiný druh identifikátoru"},
      {"Jina", "C", "mcProxyUser", "C", "jiná třída"},
  };
  const std::vector<SavedRow> cleared = {
      {"HTTPClass", "C", "mcProxyUser", "N", "12"},           // another type than the property's
      {"HTTPClass", "C", "mcStara", "C", "už se neukládá"},   // not among the saved ones
      {"HTTPClass", "C", "mlUseProxyAuth", "L", "X"},         // does not read as its type
      {"HTTPClass", "C", "mcProxy", "C", "druhý řádek"},      // a second row of one property
      {"HTTPClass", "C", "mcProxyPass", "C", "tajné"},        // a property the object does not have
      {"HTTPClass", "C", "mdChybne", "D", "31.02.2024"},      // no such day
  };
  std::vector<SavedRow> all = kept;
  // The cleared rows go in after the first mcProxy row, so that row wins over the second one, and
  // valid rows still follow the bad ones and must be applied.
  all.insert(all.begin() + 2, cleared.begin(), cleared.end());
  write(all);
  s.data().open(file, "objsave");

  // The starting values differ from the saved ones, so an assignment shows, and so does a refused
  // row that changed something after all.
  ObjectProperties props = {
      {"mlUseProxy", Value(false)},   {"mlIEProxy", Value(true)},          {"mcProxy", Value("")},
      {"mcProxyPort", Value(80)},     {"mlUseProxyAuth", Value(true)},     {"mcProxyUser", Value("uživatel")},
      {"mdPosledni", Value(Date())},  {"mtPosledni", Value(DateTime())},  {"mdChybne", Value(Date::ymd(2020, 1, 1))},
      {"mcStara", Value("stará")},
  };
  SettingsObject obj{"HTTPClass",
                     {"mlUseProxy", "mlIEProxy", "mcProxy", "mcProxyPort", "mlUseProxyAuth", "mcProxyUser",
                      "mcProxyPass", "mdPosledni", "mtPosledni", "mdChybne"},
                     props};
  ASSERT_TRUE(LoadObjVars(s, obj));

  // The port shows the row's precision at work: 8080.46 with precision 1 becomes 8080.5. The
  // blanks around the proxy name are kept.
  const ObjectProperties want = {
      {"mlUseProxy", Value(true)},
      {"mlIEProxy", Value(false)},
      {"mcProxy", Value(" proxy.firma.cz ")},
      {"mcProxyPort", Value(*Decimal::parse("8080.5"))},
      {"mlUseProxyAuth", Value(true)},
      {"mcProxyUser", Value("uživatel")},
      {"mdPosledni", Value(Date::ymd(2024, 3, 5))},
      {"mtPosledni", Value(DateTime(Date::ymd(2024, 3, 5), 7, 8, 9))},
      {"mdChybne", Value(Date::ymd(2020, 1, 1))},
      {"mcStara", Value("stará")},
  };
  EXPECT_EQ(props, want);
  EXPECT_EQ(stored(), kept);
}

// Without an open table the load reports false and leaves the properties alone. The lookup by
// MCPROXY also relies on property keys ignoring case.
TEST_F(ObjsaveTest, NothingWithoutTheTable) {
  ObjectProperties props = {{"mcProxy", Value("x")}};
  SettingsObject obj{"HTTPClass", {"mcProxy"}, props};
  EXPECT_FALSE(LoadObjVars(s, obj));
  EXPECT_EQ(props.at("MCPROXY"), Value("x"));
}

}  // namespace
