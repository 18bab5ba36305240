#pragma once
// A firm folder for the cash documents: both invoice books with cash
// documents added field by field, the code lists they read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::test {

struct CashDocument {
  long long number = 1;
  std::string block = "1";
  std::string centre;
  std::string kind = "H";  // zpupla
  std::string vat;         // dphrozli
  Date issued = Date::ymd(2026, 3, 1);
  std::string subject = "Nákup";
  Decimal base = Decimal(100);      // castka23
  Decimal secondBand = Decimal(0);  // castkan
  Decimal duty = Decimal(0);        // dclo (received book only)
  std::string key;
};

class DocumentsFirm : public FirmFolder {
 public:
  DocumentsFirm() {
    SharedValues& v = s.values();
    v.set("Qfirma", std::string("Pekárna Novák"));
    v.set("qloginjm", std::string("NOVAK"));
    v.set("Qprcifak", 1);
    v.set("QsazbaN", 99);
    for (const char* t : {"dofa", "odfa", "denik", "doklady", "bloky", "stredi", "faktury", "faktury2", "faparam",
                          "dphroz2"})
      table(t);
  }

  void addDocuments(const std::string& alias, const std::vector<CashDocument>& rows) {
    db::Table& t = table(alias);
    for (const CashDocument& d : rows) {
      t.appendBlank();
      t.set("porci", Decimal(d.number));
      t.set("blok", d.block);
      t.set("stredisko", d.centre);
      t.set("zpupla", d.kind);
      t.set("dphrozli", d.vat);
      t.set("datvy", d.issued);
      t.set("datum", d.issued);
      t.set("predmet", d.subject);
      t.set("castka23", d.base);
      t.set("castkan", d.secondBand);
      if (t.structure().indexOf("dclo") >= 0) t.set("dclo", d.duty);
      t.set("vazkli", d.key);
    }
    ASSERT_TRUE(t.commit().ok);
    t.goTop();
  }

  // The numbers (or another field's trimmed text) over the rows a table shows; the table stays where it was.
  std::vector<long long> numbers(const std::string& alias, const char* field = "porci") {
    db::Table& t = table(alias);
    const std::int64_t at = t.recno();
    const bool end = t.eof();
    std::vector<long long> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number(field).toInt64().value_or(-1));
    if (!end) t.go(at);
    return out;
  }
  std::vector<std::string> shown(const std::string& alias, const char* field) {
    db::Table& t = table(alias);
    const std::int64_t at = t.recno();
    const bool end = t.eof();
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trim(t.text(field)));
    if (!end) t.go(at);
    return out;
  }
};

}  // namespace obr::test
