#pragma once
// A firm folder for the cash tests: the registers, the cash book and the
// cash texts open as the firm opening opens them, registers and cash-book
// lines added field by field, and what the book's file holds on disk.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::test {

struct CashLine {
  std::string reg = "P1";
  std::string kind = "P";
  std::string number = "1";
  Decimal total = Decimal(0);
  Date date = Date::ymd(2024, 3, 1);
  std::string item = "Tržba";
  std::string partner;
  std::string md = "211.00";
  std::string dal = "602.00";
  std::string centre;
  std::string cashier;
  long long sequence = 0;  // porci; 0: the number
  Decimal currency = Decimal(0);  // celkemv, of a currency register
  Decimal rate = Decimal(0);      // vakurz
};

class CashFirm : public FirmFolder {
 public:
  CashFirm() {
    s.values().set("Qfirma", std::string("Pekárna Novák"));
    s.values().set("qfirma1", std::string("Pekárna Novák"));
    s.values().set("Qqrok", std::string("24"));
    s.values().set("qloginjm", std::string("NOVAK"));
    s.values().set("QKORB", std::string("KORB"));
    for (const char* t : {"bpokl", "poklad", "poktex"}) table(t);
  }

  // The chart rows with these accounts.
  void chart(const std::vector<std::string>& accounts) {
    std::vector<data::SeedRow> rows;
    for (const std::string& a : accounts) rows.push_back({{"ucet", a}});
    add("rozvrh", rows);
  }

  // A register; it stays the current row of `bpokl`.
  void addRegister(const std::string& code, const std::string& name, Decimal opening = Decimal(0),
                   const std::string& password = {}) {
    db::Table& b = table("bpokl");
    b.appendBlank();
    b.set("upok", code);
    b.set("unazev", name);
    b.set("ucet", std::string("211.00"));
    b.set("md", std::string("501.00"));
    b.set("dal", std::string("602.00"));
    b.set("upocz", opening);
    b.set("kody", password);
    ASSERT_TRUE(b.commit().ok);
  }

  void addLines(const std::vector<CashLine>& lines) {
    db::Table& p = table("poklad");
    for (const CashLine& l : lines) {
      p.appendBlank();
      p.set("oznaceni", l.reg);
      p.set("druh", l.kind);
      p.set("cislo", text::padRight("", 6 - l.number.size()) + l.number);
      p.set("porci", Decimal(l.sequence ? l.sequence : std::stoll(l.number)));
      p.set("celkem", l.total);
      p.set("celkemv", l.currency);
      p.set("vakurz", l.rate);
      p.set("datvy", l.date);
      p.set("datum", l.date);
      p.set("polozka", l.item);
      p.set("firma", l.partner);
      p.set("md", l.md);
      p.set("dal", l.dal);
      p.set("stredisko", l.centre);
      p.set("pokladnik", l.cashier);
    }
    ASSERT_TRUE(p.commit().ok);
    p.goTop();
  }

  // The bytes of a catalogued table's file.
  std::string fileBytes(const std::string& alias) {
    std::ifstream in(data::tableFile(*data::Catalogue::instance().find(alias), dir.path()), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // The trimmed values of a field over the rows a table shows; the table stays where it was.
  std::vector<std::string> shown(const std::string& alias, const char* field) {
    db::Table& t = table(alias);
    const std::int64_t at = t.recno();
    const bool end = t.eof();
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trim(t.text(field)));
    if (!end) t.go(at);
    return out;
  }

  std::vector<Decimal> numbers(const std::string& alias, const char* field) {
    db::Table& t = table(alias);
    const std::int64_t at = t.recno();
    const bool end = t.eof();
    std::vector<Decimal> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number(field));
    if (!end) t.go(at);
    return out;
  }
};

}  // namespace obr::test
