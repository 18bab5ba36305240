#pragma once
// A firm folder for the issuing form's tests, prepared as the register
// prepares a new printable invoice: the book row of invoice 17 in block
// "1 " with a fresh link key, its header, the work table of lines `fsoub`,
// the print defaults in Czech and English, the rate list (EUR 25.125, HUF
// 6.35 for 100), two partners (the first with an establishment and 14 due
// days), the band rates 21, 12 and 99, and a session with scripted dialogs,
// a fixed clock and the full right.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codelists/price_list.h"
#include "data/tables.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::test {

inline Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

class IssuingFirm : public FirmFolder {
 public:
  explicit IssuingFirm(bool newDocument = true) {
    data::createMissingTables(data::Folder::Root, dir.path(), &clock);
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("quloha", std::string("Podvojné účetnictví"));
    v.set("qfirma", std::string("Pokusná firma s.r.o."));
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 12);
    v.set("QsazbaN", 99);
    v.set("Qsazba0", 0);
    v.set("qzaokc", 2);
    v.set("qzaokdokl", 2);
    v.set("Qtfbezd", true);
    v.set("QBEZD", false);
    v.set("Qzaokfakt", false);
    v.set("Qcifakbl", 2);
    v.set("Qsave", newDocument);
    v.set("Qblok", std::string("1"));
    add("kurz", {{{"mena", "EUR"}, {"jednotka", 1}, {"kurz", Decimal::fromUnits(25125, 3)},
                  {"datum", Date::ymd(2024, 3, 1)}},
                 {{"mena", "HUF"}, {"jednotka", 100}, {"kurz", money(635)}, {"datum", Date::ymd(2024, 3, 1)}}});
    add("adresys", {{{"dodavatel", 7}, {"firma", "Odběratel a.s."}, {"jmeno", "Jan Novák"}, {"ulice", "Dlouhá 1"},
                     {"obec", "Brno"}, {"psc", "60200"}, {"ico", "12345678"}, {"dico", "CZ12345678"},
                     {"sulice", "Sídelní 2"}, {"sobec", "Praha"}, {"spsc", "11000"}, {"splat", 14},
                     {"konst", "0308"}, {"cdodav", "D-77"}},
                    {{"dodavatel", 8}, {"firma", "Bez provozovny"}, {"splat", 0}}});
    add("adreprov", {{{"dodavatel", 7}, {"firma", "Sklad Odběratele"}, {"jmeno", "p. Dvořák"},
                      {"ulice", "Skladová 5"}, {"obec", "Kuřim"}, {"psc", "66434"}}});
    add("faparam", {{{"jazyk", "C"}, {"pmksmbl", "0008"}, {"pmforma", "Příkazem"}, {"pmobjedn1", "tel."},
                     {"pmpodminky", "Ze skladu"}, {"pmzp_dopr1", "Kurýr"}, {"pmzp_dopr2", "PPL"},
                     {"pmzakazka", "Z1"}, {"pmmj", "ks"}},
                    {{"jazyk", "E"}, {"pmksmbl", "0001"}, {"pmforma", "Transfer"}, {"pmobjedn1", "mail"},
                     {"pmpodminky", "EXW"}, {"pmzp_dopr1", "Courier"}, {"pmzp_dopr2", "DHL"},
                     {"pmzakazka", "J1"}, {"pmmj", "pcs"}}});
    add("zkmem", {{{"nazev", "TRI"}, {"mmemo", "první řádek\r\ndruhý řádek\r\ntřetí řádek"}}});
    add("bloky", {{{"blok", "1"}, {"nazblok", "Tuzemské"}}, {{"blok", "2"}, {"nazblok", "Zahraniční"}}});
    add("odfa", {{{"porci", 17}, {"blok", "1"}, {"zpupla", "U"}, {"datvy", Date::ymd(2024, 3, 15)},
                  {"datum", Date::ymd(2024, 3, 15)}, {"vazkli", "K00000001 17"}}});
    add("faktury", {{{"porcislo", 17}, {"vazkli", "K00000001 17"}, {"cisfak", "    17/24"},
                     {"datvy", Date::ymd(2024, 3, 15)}, {"datum", Date::ymd(2024, 3, 15)},
                     {"formau", "Příkazem"}}});
    for (const char* alias : {"cenik", "denik", "stredi", "doklady", "rozvrh", "bucty"}) table(alias);
    table("faparam").goTop();
    codelists::makeLineTable(s);
  }

  db::Table& lines() { return s.data().get("fsoub"); }
  db::Table& book() { return table("odfa"); }
  db::Table& header() { return table("faktury"); }

  // A line of the document, as the line dialog leaves one.
  void addLine(const char* text, Decimal cena, Decimal celkem, Decimal sazba) {
    db::Table& l = lines();
    l.appendBlank();
    l.set("text", text);
    l.set("mnozstvi", 1);
    l.set("cenamj", cena);
    l.set("cenaposl", cena);
    l.set("cena", cena);
    l.set("celkem", celkem);
    l.set("sazba", sazba);
    l.set("typ", "P");
  }

  // The trimmed values of a field over the visible lines.
  std::vector<std::string> column(const char* field) {
    std::vector<std::string> out;
    lines().scan([&](db::Table& r) { out.emplace_back(text::trim(r.text(field))); });
    return out;
  }

  Decimal value(const char* name) { return s.values().number(name); }
};

}  // namespace obr::test
