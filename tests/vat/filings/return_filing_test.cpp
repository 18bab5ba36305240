/*
 * Composes VAT returns from a fixture firm's record, renders them and checks single attributes,
 * the exact envelope text, the filer's own messages and the schema verdict. Each test changes
 * fields of a FilingFirm first and calls returnFiling afterwards, since the filing takes its
 * values from the record passed in. The filing is then read through value() for an attribute,
 * render() for the bytes and problem() for the message that names a bad field. A std::nullopt from
 * value() means the attribute is left out.
 */
#include <gtest/gtest.h>

#include "filing_firm.h"
#include "support/temp_dir.h"
#include "vat/filings/compose.h"

namespace obr::vat::filings {
namespace {

using test::FilingFirm;

// Passed in as the filing day, so d_poddp comes out as 20.04.2024 whatever day the tests run.
const Date kToday = Date::ymd(2024, 4, 20);

// Leaves out only attributes that are both empty and under an omitEmpty rule; an empty value whose
// rule keeps it still counts. The filing must have the record rec, because the result is
// dereferenced at once.
std::size_t count(const Filing& f, const char* rec) {
  std::size_t n = 0;
  for (const auto& a : FilingFirm::record(f, rec)->attributes)
    if (!(a.rule.omitEmpty && a.value.empty())) ++n;
  return n;
}

TEST(VatReturnFiling, WritesTheEnvelopeAndTheLines) {
  FilingFirm firm;
  const Filing f = returnFiling(firm.dph(), {.today = kToday});
  const std::string bytes = render(f);
  // Searching backwards from position 0 can match only at the very start, so 0 means the bytes
  // begin with this text.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"WINDOWS-1250\"?>\r\n<Pisemnost>\r\n<DPHDP3>\r\n<VetaD\r\n", 0),
            0u);
  EXPECT_TRUE(bytes.ends_with("/>\r\n</DPHDP3>\r\n</Pisemnost>\r\n"));
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);  // CR LF only
  // In Windows-1250 the letter á is the single byte E1, where UTF-8 would take two. The blank
  // after the escape also ends it.
  EXPECT_NE(bytes.find("zkrobchjm=\"Pokusn\xE1 firma s.r.o.\""), std::string::npos);  // Windows-1250

  EXPECT_EQ(FilingFirm::value(f, "Veta1", "obrat23"), "1235");
  EXPECT_EQ(FilingFirm::value(f, "Veta1", "dan23"), "-1235");
  EXPECT_EQ(FilingFirm::value(f, "Veta1", "p_zb23"), "0");
  EXPECT_EQ(FilingFirm::value(f, "Veta5", "koef_p20_nov"), "86");
  EXPECT_EQ(count(f, "Veta5"), 5u);
  EXPECT_EQ(count(f, "Veta6"), 6u);
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "mesic"), "03");
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "ctvrt"), std::nullopt);
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "d_poddp"), "20.04.2024");
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "c_okec"), "620000");
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "dapdph_forma"), "B");
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "trans"), "A");
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "d_zjist"), std::nullopt);
  EXPECT_EQ(FilingFirm::value(f, "VetaP", "c_ufo"), "451");
  EXPECT_EQ(FilingFirm::value(f, "VetaP", "dic"), "12345678");
  EXPECT_EQ(FilingFirm::value(f, "VetaP", "c_pop"), "12");
  EXPECT_EQ(FilingFirm::value(f, "VetaP", "c_orient"), "3a");
  // The blank at the end is part of the expected value here and in the names below, so trimming
  // them would fail.
  EXPECT_EQ(FilingFirm::value(f, "VetaP", "opr_jmeno"), "Jan ");
  EXPECT_EQ(FilingFirm::value(f, "VetaP", "opr_prijmeni"), "Novák ");
  EXPECT_EQ(FilingFirm::value(f, "VetaP", "opr_postaveni"), "jednatel ");
  EXPECT_EQ(FilingFirm::value(f, "VetaP", "sest_prijmeni"), "Malý ");
  EXPECT_EQ(FilingFirm::value(f, "VetaP", "id_dats"), std::nullopt);
  EXPECT_EQ(FilingFirm::value(f, "VetaP", "zast_ic"), std::nullopt);
  EXPECT_EQ(FilingFirm::value(f, "VetaP", "c_pracufo"), "2001");
  EXPECT_FALSE(problem(f));
  OBR_EXPECT_VALID_FILING(bytes, "dphdp3_epo2.xsd");
}

TEST(VatReturnFiling, QuarterKindsAndOptionalLines) {
  FilingFirm firm;
  firm.set("mesic", std::string());
  firm.set("ctvrtleti", std::string("1"));
  firm.set("i53a", 85);
  // This is -4.5, expected below as -5: a half is rounded away from zero.
  firm.set("i53b", Decimal::fromUnits(-45, 1));
  firm.set("i60", 7);
  firm.set("datdod", Date::ymd(2024, 4, 2));
  firm.set("statist1", std::string());
  const Filing f = returnFiling(firm.dph(), {.today = kToday, .kind = returnKind("Opravné", 1), .payer = 2,
                                             .noSectionC = true});
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "mesic"), std::nullopt);
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "ctvrt"), "1");
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "dapdph_forma"), "O");
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "typ_platce"), "I");
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "trans"), "N");
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "d_zjist"), "02.04.2024");
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "c_okec"), std::nullopt);
  EXPECT_EQ(FilingFirm::value(f, "Veta5", "koef_p20_vypor"), "85.00");
  EXPECT_EQ(FilingFirm::value(f, "Veta5", "vypor_odp"), "-5");
  EXPECT_EQ(FilingFirm::value(f, "Veta6", "uprav_odp"), "7");
  OBR_EXPECT_VALID_FILING(render(f), "dphdp3_epo2.xsd");
  // The purpose text decides when it is known, so Dodatečné gives 3 despite the 1. An unknown text
  // such as Moje falls back to the second argument.
  EXPECT_EQ(returnKind("Dodatečné", 1), 3);
  EXPECT_EQ(returnKind("Moje", 2), 2);
}

TEST(VatReturnFiling, RepresentativesOfEachKindValidate) {
  OBR_NEEDS_PORTAL_SCHEMAS();
  struct Case {
    const char* typzast;
    std::vector<const char*> present, absent;
  };
  const Case cases[] = {
      {"F",
       {"zast_jmeno", "zast_prijmeni", "zast_dat_nar", "zast_ev_cislo"},
       {"zast_nazev", "zast_ic", "opr_jmeno", "opr_prijmeni", "opr_postaveni"}},
      {"P", {"zast_nazev", "zast_ic", "opr_jmeno"}, {"zast_jmeno", "zast_dat_nar"}},
      {"", {"zast_ev_cislo", "opr_jmeno"}, {"zast_jmeno", "zast_nazev", "zast_ic", "zast_dat_nar"}},
  };
  for (const Case& c : cases) {
    FilingFirm firm;
    firm.set("typzast", std::string(c.typzast));
    // For the empty kind the first character is the terminator, so kodzast is emptied together
    // with typzast.
    firm.set("kodzast", std::string(c.typzast[0] ? "1" : ""));
    // The comparison goes through std::string because two const char pointers would be compared by
    // address.
    firm.set("prijmeni1", std::string(c.typzast == std::string("P") ? "Daně & spol." : "Eva Dvořáková"));
    firm.set("identzast", std::string(c.typzast == std::string("P") ? "87654321" : "EV-12"));
    firm.set("datnarzast", std::string("01.02.1970"));
    firm.set("obchjmeno", std::string("A & B <x> \"y\""));
    const Filing f = returnFiling(firm.dph(), {.today = kToday});
    for (const char* a : c.present) EXPECT_TRUE(FilingFirm::value(f, "VetaP", a)) << c.typzast << " " << a;
    for (const char* a : c.absent) EXPECT_FALSE(FilingFirm::value(f, "VetaP", a)) << c.typzast << " " << a;
    const std::string bytes = render(f);
    // The ampersand, the less-than sign and the quote must be escaped inside a quoted attribute;
    // XML allows the greater-than sign there as it is.
    EXPECT_NE(bytes.find("zkrobchjm=\"A &amp; B &lt;x> &quot;y&quot;\""), std::string::npos);
    EXPECT_FALSE(problem(f)) << c.typzast;
    OBR_EXPECT_VALID_FILING(bytes, "dphdp3_epo2.xsd") << c.typzast;
  }
}

TEST(VatReturnFiling, TheFilersOwnChecksNameTheFormField) {
  struct Case {
    const char* field;
    db::Value value;
    const char* says;
  };
  // Each case spoils one field of a firm that otherwise has no problem. The fax cases show the
  // split at the slash: 12/34567 is blamed on c_orient, the part after it, while 1234567/8 and
  // A12/3 are blamed on c_pop, the part before it.
  const Case cases[] = {
      {"finurad", std::string(), "c_ufo (\"Číslo Fin.úřadu\") není vyplněn"},
      {"dic", std::string("CZ"), "údaj dic (\"DIČ\") není vyplněn"},
      {"fax", std::string("12/34567"), "c_orient"},
      {"fax", std::string("1234567/8"), "c_pop"},
      {"fax", std::string("A12/3"), "c_pop"},
      {"telefon", std::string("+420 603 111 222"), "sest_telef"},
      {"sestavil", std::string("Maxmilián-Ferdinandek Novák"), "sest_jmeno"},
      {"rok", std::string(), "údaj rok (\"Rok\") není vyplněn"},
      {"ulice", std::string("Dlouhá\x01"), "údaj ulice (\"Ulice\") obsahuje řídicí znak"},
  };
  for (const Case& c : cases) {
    FilingFirm firm;
    firm.set(c.field, c.value);
    const auto p = problem(returnFiling(firm.dph(), {.today = kToday}));
    // Stops the test here, since the next line dereferences p.
    ASSERT_TRUE(p) << c.field;
    EXPECT_NE(p->find(c.says), std::string::npos) << *p;
  }
  // A VAT number without its prefix stays whole.
  FilingFirm firm;
  firm.set("dic", std::string("12345678"));
  EXPECT_EQ(FilingFirm::value(returnFiling(firm.dph(), {.today = kToday}), "VetaP", "dic"), "12345678");
}

}  // namespace
}  // namespace obr::vat::filings
