#pragma once
// A firm folder for the VAT tests: the firm's tables, the address book of
// the installation root, the rates and the period March 2024 in the shared
// values, and the invoice books open as the firm opening opens them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/text.h"
#include "support/firm_folder.h"
#include "vat/vat_run.h"

namespace obr::test {

class VatFirm : public FirmFolder {
 public:
  VatFirm() {
    data::createTable(*data::Catalogue::instance().find("adresys"), dir.path(), &clock);
    setPeriodValues(s.values());
    for (const char* alias : {"dofa", "odfa", "bloky", "adresys"}) table(alias);
  }

  // The rates, the coefficient, the firm's name, every block and centre and
  // the period March 2024.
  static void setPeriodValues(SharedValues& v) {
    v.set("qsazba1", 12);
    v.set("qsazba2", 21);
    v.set("qsazban", 99);
    v.set("qdphkoef", 1);
    v.set("qfirma", std::string("Pokusná firma"));
    v.set("qblok", std::string(" "));
    v.set("qstredi", std::string(" "));
    v.set("datod", Date::ymd(2024, 3, 1));
    v.set("datdo", Date::ymd(2024, 3, 31));
  }

  // A document of the period (VAT date 15.03.2024, domestic block "1",
  // an invoice) with the given fields over these.
  data::SeedRow doc(data::SeedRow fields) {
    data::SeedRow r{{"blok", "1"}, {"datum", Date::ymd(2024, 3, 15)}, {"datkh", Date::ymd(2024, 3, 15)},
                    {"zpupla", "U"}, {"evidcislo", "F1"}};
    for (auto& [k, val] : fields) r[k] = val;
    return r;
  }
  void received(std::vector<data::SeedRow> rows) {
    for (auto& r : rows) r = doc(r);
    add("dofa", rows);
  }
  void issued(std::vector<data::SeedRow> rows) {
    for (auto& r : rows) r = doc(r);
    add("odfa", rows);
  }

  // The trimmed texts of a field over the visible rows of an open table.
  std::vector<std::string> column(const std::string& alias, const char* field) {
    std::vector<std::string> out;
    s.data().get(alias).scan([&](db::Table& r) { out.emplace_back(text::trim(r.text(field))); });
    return out;
  }
  // The numbers of a field over the visible rows of an open table.
  std::vector<Decimal> numbers(const std::string& alias, const char* field) {
    std::vector<Decimal> out;
    s.data().get(alias).scan([&](db::Table& r) { out.push_back(r.number(field)); });
    return out;
  }
  std::size_t rows(const std::string& alias) { return s.data().get(alias).countVisible(); }
};

}  // namespace obr::test
