// The parameter definitions and the parameters as shared values.

#include "data/parameters.h"

#include <gtest/gtest.h>

#include <set>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::data;

namespace {

// Looks a key up without regard to case and returns a reference into the list, not a copy. An
// unknown key throws std::out_of_range, so a misspelt key ends the test with its name instead of
// comparing a wrong definition.
const ParameterDef& definition(std::string_view key) {
  for (const ParameterDef& d : parameterDefinitions())
    if (text::equalNoCase(d.key, key)) return d;
  throw std::out_of_range(std::string(key));
}

// The widths come from the catalogue's USERPAR1 layout, so narrowing qnaz or popis there makes
// this test fail for each definition that no longer fits.
TEST(ParameterDefinitions, EveryDefinitionFitsTheParameterTable) {
  const TableSpec& t = *Catalogue::instance().find("USERPAR1");
  const db::Structure s = db::Structure::fromDefs(t.fields);
  const int keyWidth = s.field(s.require("qnaz")).width;
  const int descriptionWidth = s.field(s.require("popis")).width;
  std::set<std::string> keys;
  for (const ParameterDef& d : parameterDefinitions()) {
    SCOPED_TRACE(d.key);
    EXPECT_LE(static_cast<int>(text::length(d.key)), keyWidth);
    EXPECT_LE(static_cast<int>(text::length(d.description)), descriptionWidth);
    EXPECT_FALSE(text::trim(d.description).empty());
    // Keys are folded to upper case first, so two definitions that differ only in case count as
    // one defined twice; insert reports false for the second.
    EXPECT_TRUE(keys.insert(text::upper(d.key)).second) << "defined twice";
    // The type letter and the kind of the default value have to agree, and a letter outside these
    // four is a failure. The failures are non-fatal, so one run lists every bad definition.
    switch (d.type) {
      case 'D': EXPECT_TRUE(d.value.isDate()); break;
      case 'N': EXPECT_TRUE(d.value.isNumber()); break;
      case 'T': EXPECT_TRUE(d.value.isText()); break;
      case 'L': EXPECT_TRUE(d.value.isLogical()); break;
      default: ADD_FAILURE() << "type " << d.type;
    }
  }
  // The set holds upper-case keys and count compares exactly, so a retired name is matched only if
  // retiredParameters() gives it in upper case.
  for (const std::string& r : retiredParameters()) EXPECT_FALSE(keys.count(r)) << r << " is retired and defined";
}

// The defaults other parts of the program rely on.
TEST(ParameterDefinitions, DefaultsOfTheFirmAndOfTheInstallation) {
  struct Case {
    const char* key;
    db::Value value;
    ParameterTable table;
  };
  const Case cases[] = {
      {"Qdeluc", Decimal(6), ParameterTable::Firm},
      {"Qsazba2", Decimal(21), ParameterTable::Firm},
      {"Qsazba1", Decimal(15), ParameterTable::Firm},
      {"QdphKONDO", Date::ymd(2099, 12, 31), ParameterTable::Firm},
      {"QdphKONOD", Date(), ParameterTable::Firm},
      {"QUCOBDOD", Date::ymd(2005, 1, 1), ParameterTable::Firm},
      {"Qfakt2", true, ParameterTable::Firm},
      {"Qprikzrv", true, ParameterTable::Firm},
      {"QZAOKDOKL", Decimal(0), ParameterTable::Firm},
      {"qdphkoef", Decimal(1), ParameterTable::Firm},
      {"Qsplpocd", Decimal(20), ParameterTable::Firm},
      {"Qblokhp", std::string(), ParameterTable::Firm},
      {"QJENFAK", false, ParameterTable::System},
      {"Qprevod18", true, ParameterTable::System},
      {"QPDFPREV", true, ParameterTable::System},
      {"QMUTACE", std::string("C"), ParameterTable::System},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(definition(c.key).value, c.value);
    EXPECT_EQ(definition(c.key).table, c.table);
  }
}

// Members are destroyed in reverse order, so the workspace goes before the directory its table
// lies in. t points at the table ws opened and is usable only while ws lives.
struct ParameterTableTest : ::testing::Test {
  test::TempDir dir;
  db::Workspace ws;
  db::Table* t = nullptr;

  ParameterTableTest() {
    const TableSpec& layout = *Catalogue::instance().find("USERPAR1");
    createTable(layout, dir.path());
    t = &ws.open(tableFile(layout, dir.path()), "userpar1", {.buffered = true});
  }

  // Appends without committing; the test commits once after its last row. Without a field the
  // value columns stay blank and v is ignored.
  void row(const char* key, const char* type, const char* description, const char* field = nullptr,
           db::Value v = {}) {
    t->appendBlank();
    t->set("qnaz", key);
    t->set("typ", type);
    t->set("popis", description);
    if (field) t->set(field, v);
  }

  // Moves to the row of the key (compared as the definitions compare keys).
  bool locate(std::string_view key) {
    const std::string k = text::upper(key);
    // Reads the key by position, so it relies on qnaz being the column at index 0. When a row is
    // found the table stays on it, and the caller reads its fields from there.
    return t->locate([&](const db::Row& r) { return text::upper(text::trim(r.text(0))) == k; });
  }
};

TEST_F(ParameterTableTest, DefinitionsAddRefreshAndRemove) {
  row("QDELUC", "N", "Délka účtu ve znacích (standardně 6)", "valnum", Decimal(8));  // as defined, own value
  row("Qsazba2", "N", "stará sazba", "valnum", Decimal(20));                     // old description
  row("Qfakt2", "N", "Zahraniční faktury v knize faktur", "valnum", Decimal(1));  // old type
  row("QsazbaN", "N", "Sazba DPH 2. snížená", "valnum", Decimal(10));             // retired
  row("QZAOKC", "N", "Zaokrouhlení DPH", "valnum", Decimal(1));                   // retired
  row("QVLASTNI", "T", "vlastní parametr instalace", "valchar", std::string("x"));
  ASSERT_TRUE(t->commit());

  DefinitionChanges c = applyDefinitions(*t, ParameterTable::Firm);
  ASSERT_TRUE(t->commit());
  EXPECT_EQ(c.removed, (std::vector<std::string>{"QSAZBAN", "QZAOKC"}));
  // Whole vectors are compared, so order counts, and keys come back in upper case: the row Qsazba2
  // is reported as QSAZBA2. QDELUC is in no list, since its type and description already match and
  // its own value 8 is no reason to refresh it.
  EXPECT_EQ(c.refreshed, (std::vector<std::string>{"QSAZBA2", "QFAKT2"}));
  // Every firm parameter not in the table was added, and no system parameter.
  std::size_t firmDefs = 0;
  for (const ParameterDef& d : parameterDefinitions()) firmDefs += d.table == ParameterTable::Firm;
  // Three firm definitions, QDELUC, Qsazba2 and Qfakt2, had rows already, so only the others can
  // be added.
  EXPECT_EQ(c.added.size(), firmDefs - 3);
  EXPECT_FALSE(locate("QJENFAK"));

  struct Expect {
    const char* key;
    const char* type;
    const char* description;
    const char* field;
    db::Value value;
  };
  // A refresh keeps the value while the type is unchanged: Qsazba2 gets its new description but
  // stays at 20, though the default is 21. Qfakt2 goes from N to L, so it takes the default true
  // rather than its old number 1.
  const Expect rows[] = {
      {"QDELUC", "N", "Délka účtu ve znacích (standardně 6)", "valnum", Decimal(8)},
      {"Qsazba2", "N", "Sazba DPH základní", "valnum", Decimal(20)},
      {"Qfakt2", "L", "Zahraniční faktury v knize faktur", "vallog", true},  // the default of its new type
      {"QVLASTNI", "T", "vlastní parametr instalace", "valchar", std::string("x")},
      {"Qsplpocd", "N", "Počet dnů splatnosti", "valnum", Decimal(20)},  // added
      {"QdphKONDO", "D", "Kontrola datumů dokladů do", "valdate", Date::ymd(2099, 12, 31)},
  };
  for (const Expect& e : rows) {
    SCOPED_TRACE(e.key);
    // Fatal, because the checks below read whatever row the table stands on.
    ASSERT_TRUE(locate(e.key));
    EXPECT_EQ(text::trim(t->text("typ")), e.type);
    EXPECT_EQ(text::trimRight(t->text("popis")), e.description);
    db::Value v = t->get(e.field);
    // Text is trimmed on the right so that the field's padding does not count as a difference; the
    // trimmed part is copied into a new string before v is overwritten.
    if (v.isText()) v = std::string(text::trimRight(v.text()));
    EXPECT_EQ(v, e.value);
  }
  for (const char* gone : {"QSAZBAN", "QZAOKC"}) EXPECT_FALSE(locate(gone)) << gone;

  // A second run finds nothing to do.
  EXPECT_FALSE(applyDefinitions(*t, ParameterTable::Firm).any());
  // The commit above left nothing pending, so a pending change here could only come from the
  // second run.
  EXPECT_FALSE(t->hasChanges());
}

TEST_F(ParameterTableTest, RowsBecomeSharedValuesOfTheirType) {
  row("QDATUM", "D", "datum", "valdate", Date::ymd(2026, 1, 1));
  row("QCISLO", "N", "číslo", "valnum", Decimal::parse("1.2500").value());
  row("QTEXT", "T", "text", "valchar", std::string("P1\\PDF   "));
  row("QANO", "L", "ano", "vallog", true);
  row("QOBR", "O", "obrázek", "valobj", std::string("GIF89a"));
  row("QNEZNAMY", "X", "neznámý typ", "valchar", std::string("x"));
  row("", "T", "bez klíče", "valchar", std::string("x"));
  row("QCISLO", "N", "číslo znovu", "valnum", Decimal(3));  // a later row of a key wins
  ASSERT_TRUE(t->commit());
  SharedValues v;
  publishParameters(*t, v);
  EXPECT_TRUE(v.get("qdatum").isDate());
  EXPECT_EQ(v.get("qdatum"), db::Value(Date::ymd(2026, 1, 1)));
  EXPECT_EQ(v.get("QCISLO"), db::Value(Decimal(3)));
  EXPECT_EQ(v.get("qtext"), db::Value("P1\\PDF"));
  EXPECT_EQ(v.get("qano"), db::Value(true));
  EXPECT_EQ(v.get("qobr"), db::Value("GIF89a"));
  EXPECT_FALSE(v.exists("QNEZNAMY"));
  // Eight rows give five names: QCISLO appears twice but is one name, and the row of unknown type
  // and the row without a key publish nothing.
  EXPECT_EQ(v.names().size(), 5u);
}

}  // namespace
