#pragma once
// A firm folder for the bank-statement tests: the books, the journal, the
// kinds, blocks, centres and cash registers open as the firm opening opens
// them, invoices added field by field, and the statement values set as the
// main menu and the statement screen leave them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::test {

inline Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

struct Invoice {
  std::string block = "1";
  long long number = 1;
  std::string subject = "Nákup";
  std::string zpupla = "U";
  Decimal base23 = money(100000);
  Decimal vat23 = money(21000);
  Decimal exempt;
  Decimal duty;      // dclo (received)
  Decimal rounding;  // zaokfa (received)
  Decimal paid;      // jizuhr
  Date paidOn;       // datzapl
  std::string centre;
  std::string link;  // vazkli; "K" + block + number when empty
  std::string jcd;   // jcdozn
  std::string derozlis;
  std::string currency;
  Decimal rate;      // kurz
  Decimal foreign;   // mencastka
  std::string vars = "2024015";
};

class BankFirm : public FirmFolder {
 public:
  BankFirm() {
    SharedValues& v = s.values();
    v.set("qfirma", std::string("Pekárna Novák"));
    v.set("qfirma1", std::string("Pekárna Novák"));
    v.set("Qqrok", std::string("24"));
    v.set("qtypuce", std::string("PU"));
    v.set("Qucetpok", false);
    v.set("qdatum", Date::ymd(2024, 3, 10));
    v.set("qdruhdokl", std::string("VU  "));
    v.set("qcisdokl", std::string("      "));
    v.set("qstre", std::string(" "));
    v.set("qblok", std::string(" "));
    v.set("textucel", 0);
    for (const char* t : {"dofa", "odfa", "denik", "doklady", "bloky", "stredi", "bpokl", "poklad", "rozvrh"})
      table(t);
    add("doklady", {{{"druh", "VU"}, {"nazev", "Výpis z účtu"}, {"pmd", "221.00"}, {"pdal", "221.00"},
                     {"pbanka", "221.10"}},
                    {{"druh", "VUB"}, {"nazev", "Výpis druhé banky"}, {"pmd", "221.20"}, {"pdal", "221.20"},
                     {"pbanka", "221.20"}},
                    {{"druh", "ID"}, {"nazev", "Interní doklad"}, {"pmd", "518.00"}, {"pdal", "325.00"},
                     {"pbanka", "221.30"}}});
    chart({"211.00", "211.10", "221.10", "221.20", "311.00", "321.00", "321.10", "343.10", "343.20", "379.20", "602.00",
           "518.00"});
  }

  void chart(const std::vector<std::string>& accounts) {
    std::vector<data::SeedRow> rows;
    for (const std::string& a : accounts) rows.push_back({{"ucet", a}});
    add("rozvrh", rows);
  }

  // Adds an invoice to "dofa" or "odfa"; the book stands on it.
  void addInvoice(const std::string& book, const Invoice& i) {
    db::Table& t = table(book);
    t.appendBlank();
    t.set("blok", i.block);
    t.set("porci", Decimal(i.number));
    t.set("predmet", i.subject);
    t.set("zpupla", i.zpupla);
    t.set("castka23", i.base23);
    t.set("dandph23", i.vat23);
    t.set("castka", i.exempt);
    if (book == "dofa") {
      t.set("dclo", i.duty);
      t.set("zaokfa", i.rounding);
      t.set("jcdozn", i.jcd);
    }
    t.set("jizuhr", i.paid);
    t.set("datzapl", i.paidOn);
    t.set("stredisko", i.centre);
    t.set("vazkli", i.link.empty() ? "K" + i.block + std::to_string(i.number) : i.link);
    t.set("derozlis", i.derozlis);
    t.set("mena", i.currency);
    t.set("kurz", i.rate);
    t.set("mencastka", i.foreign);
    t.set("vars", i.vars);
    t.set("datvy", Date::ymd(2024, 2, 1));
    ASSERT_TRUE(t.commit().ok);
    t.goBottom();
  }

  void addRegister(const std::string& code, const std::string& account) {
    add("bpokl", {{{"upok", code}, {"unazev", "Pokladna " + code}, {"ucet", account}, {"md", "501.00"},
                   {"dal", "602.00"}}});
  }

  // The journal as stored, row by row: kind, number, text, amount, debit, credit (trimmed).
  struct Posting {
    std::string kind, number, text;
    Decimal amount;
    std::string md, dal;
    bool operator==(const Posting&) const = default;
  };
  std::vector<Posting> journal() {
    db::Workspace other;
    db::Table& d = other.open(table("denik").fileName(), "d");
    std::vector<Posting> out;
    for (bool ok = d.goTop(); ok; ok = d.skip(1))
      out.push_back({std::string(text::trim(d.text("druhdok"))), std::string(text::trim(d.text("cisdokl"))),
                     std::string(text::trim(d.text("popis"))), d.number("castka"),
                     std::string(text::trim(d.text("md"))), std::string(text::trim(d.text("dal")))});
    return out;
  }

  // A field of a book's row as another user reads it from the file.
  db::Value stored(const std::string& book, std::int64_t recno, const char* field) {
    db::Workspace other;
    db::Table& t = other.open(table(book).fileName(), "t");
    t.go(recno);
    return t.get(field);
  }
};

inline std::ostream& operator<<(std::ostream& o, const BankFirm::Posting& p) {
  return o << p.kind << "/" << p.number << " '" << p.text << "' " << p.amount.format(2, false) << " " << p.md << "/"
           << p.dal;
}

}  // namespace obr::test
