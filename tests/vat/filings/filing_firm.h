#pragma once
// A firm folder for the filing tests: a return record with a full filer
// header, the control-statement and EC sales list tables, and the official
// schemas of the tax portal (found beside the sources, never copied).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/text.h"
#include "support/firm_folder.h"
#include "vat/filings/compose.h"

namespace obr::test {

// The folder of the portal's schemas: the one `OBRATIN_EPO_SCHEMAS` names,
// or shared/formats/epo in a folder above the sources; empty when neither
// holds them (the schemas are published by the tax administration and are
// not part of the sources).
inline std::filesystem::path schemaFolder() {
  if (const char* named = std::getenv("OBRATIN_EPO_SCHEMAS"); named && *named) {
    if (std::filesystem::exists(std::filesystem::path(named) / "dphdp3_epo2.xsd")) return named;
  }
  for (std::filesystem::path p = OBRATIN_SOURCE_DIR; !p.empty() && p != p.root_path(); p = p.parent_path()) {
    const std::filesystem::path epo = p / "shared" / "formats" / "epo";
    if (std::filesystem::exists(epo / "dphdp3_epo2.xsd")) return epo;
  }
  return {};
}

inline const char* const kNoPortalSchemas =
    "the portal's schemas are not here (shared/formats/epo above the sources, or OBRATIN_EPO_SCHEMAS)";

// A filing's bytes valid against the portal's schema, where the schemas are
// at hand; a message may be streamed after it as after EXPECT_EQ.
#define OBR_EXPECT_VALID_FILING(bytes, schema)                                        \
  if (const std::filesystem::path obrSchemas = ::obr::test::schemaFolder(); obrSchemas.empty()) { \
  } else                                                                               \
    EXPECT_EQ(::obr::vat::filings::schemaProblem((bytes), obrSchemas / (schema)), std::nullopt)

// For a test whose point is the validation against the portal's schemas.
#define OBR_NEEDS_PORTAL_SCHEMAS() \
  if (::obr::test::schemaFolder().empty()) GTEST_SKIP() << ::obr::test::kNoPortalSchemas

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class FilingFirm : public FirmFolder {
 public:
  FilingFirm() {
    s.values().set("verze", std::string("24.0"));
    add("dph", {{{"obdobi", "03"},
                 {"ucel", "Řádné"},
                 {"finurad", "451 Praha"},
                 {"pracoviste", "2001"},
                 {"dic", "CZ12345678"},
                 {"ico", "12345678"},
                 {"mesic", "03"},
                 {"rok", "2024"},
                 {"obchjmeno", "Pokusná firma s.r.o."},
                 {"ulice", "Dlouhá"},
                 {"fax", "12/3a"},
                 {"obec", "Praha"},
                 {"psc", "11000"},
                 {"jstat", "Česká republika"},
                 {"telef", "222333444"},
                 {"statist1", "620000"},
                 {"postaveni", "Jan Novák jednatel"},
                 {"sestavil", "Petr Malý"},
                 {"telefon", "603111222"},
                 {"email", "ucetni@example.cz"},
                 {"iddats", "abc1234"},
                 {"i1a", Decimal::fromUnits(123450, 2)},
                 {"i1b", Decimal::fromUnits(-123450, 2)},
                 {"i52a", Decimal::fromUnits(855, 1)},
                 {"i62", 210},
                 {"i64", 210}}});
    dph().goTop();
  }

  db::Table& dph() { return table("dph"); }
  void set(const char* field, const db::Value& v) {
    dph().set(field, v);
    ASSERT_TRUE(dph().commit().ok);
  }
  // The bytes of a filing as text (Windows-1250 decoded), for searching.
  static std::string decoded(const vat::filings::Filing& f) {
    return text::toUtf8(vat::filings::render(f), text::CodePage::Windows1250);
  }
  // The one record of that name.
  static const vat::filings::Record* record(const vat::filings::Filing& f, const std::string& name) {
    for (const auto& r : f.records)
      if (r.name == name) return &r;
    return nullptr;
  }
  // The value of an attribute as written, or nothing when it is left out.
  static std::optional<std::string> value(const vat::filings::Filing& f, const std::string& rec,
                                          const std::string& attr) {
    const auto* r = record(f, rec);
    if (!r) return std::nullopt;
    for (const auto& a : r->attributes)
      if (a.name == attr && !(a.rule.omitEmpty && a.value.empty())) return a.value;
    return std::nullopt;
  }
};

}  // namespace obr::test
