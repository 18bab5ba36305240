// The earlier EU entry's own rules: the journal number of other kinds, the
// accounts of "Doklad", the duplicate test, and the group-reporting codes
// its save writes at ivb.
#include "earlier/received/eu_entry.h"

#include <gtest/gtest.h>

#include "earlier/received/earlier_entry.h"
#include "invoices/received/document_save.h"
#include "invoices/received/eu_entry.h"
#include "invoices/received/new_invoice.h"
#include "invoices/received/received_firm.h"

namespace obr::earlier::received {
namespace {

namespace rec = invoices::received;

class EarlierEuEntry : public ::testing::Test {
 protected:
  EarlierEuEntry() {
    firm.entrySettings();
    v().set("Qprcifak", 1);
    firm.add("doklady", {{{"druh", "FD  "}, {"pmd", "501.00"}, {"pdal", "321.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "321.00"}},
                         {{"druh", "IDX "}, {"pmd", "518.00"}, {"pdal", "325.00"}, {"pmddph", "343.11"},
                          {"pdaldph", "325.00"}}});
    firm.add("bloky", {{{"blok", "U"}, {"dpnimp", "343.15"}, {"dpvimp", "343.25"}},
                       {{"blok", "Y"}, {"zavimp", "321.70"}, {"dpnimp", "343.16"}, {"dpvimp", "343.26"}}});
  }

  SharedValues& v() { return s.values(); }
  db::Table& dofa() { return firm.table("dofa"); }
  rec::NewInvoice prepare(const std::string& block) {
    v().set("Qblok", block);
    const rec::NewInvoice n = rec::appendEuInvoice(s, dofa(), {});
    openDocument(s, dofa(), firm.table("doklady"), firm.table("bloky"));
    return n;
  }

  test::ReceivedFirm firm;
  Session& s = firm.s;
};

TEST_F(EarlierEuEntry, DokladTakesTheBlocksSelfAssessmentPairAndNumbersOverTheKindsLeadingParts) {
  firm.add("denik", {{{"druhdok", "ID  "}, {"cisdokl", "7"}, {"blok", "U"}},
                     {{"druhdok", "IDX "}, {"cisdokl", "4"}, {"blok", "U"}},
                     {{"druhdok", ""}, {"cisdokl", "9"}, {"blok", "U"}},
                     {{"druhdok", "IDY "}, {"cisdokl", "30"}, {"blok", "U"}},
                     {{"druhdok", "IDX "}, {"cisdokl", "50"}, {"blok", "Y"}}});
  EXPECT_EQ(euJournalNumber(firm.table("denik"), "IDX", "U"), "10");
  EXPECT_EQ(euJournalNumber(firm.table("denik"), "IDX", "Y"), "51");
  struct Case {
    const char* block;
    const char* kind;
    const char* gmd;
    const char* gdal;
    const char* dal;
    const char* number;
  };
  const Case cases[] = {{"U", "FD", "343.15", "343.25", "321.00", "1"},
                        {"U", "IDX", "343.15", "343.25", "325.00", "10"},
                        {"Y", "FD", "343.10", "321.70", "321.70", "1"}};
  v().set("qmain", 14);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.block) + " " + c.kind);
    prepare(c.block);
    euJournalKindLeft(s, dofa(), firm.table("doklady"), firm.table("bloky"), firm.table("denik"), c.kind);
    EXPECT_EQ(text::trim(v().text("Qgmd")), c.gmd);
    EXPECT_EQ(text::trim(v().text("Qgdal")), c.gdal);
    EXPECT_EQ(text::trim(v().text("Qdal")), c.dal);
    EXPECT_EQ(text::trim(v().text("Qcisdokl")), c.number);
    dofa().revert();
  }
}

TEST_F(EarlierEuEntry, TheSymbolIsNumericAtLomdarAnd433) {
  firm.addInvoices({{.number = 3, .block = "U", .base = Decimal(1000)}});
  dofa().goTop();
  dofa().set("vars", std::string("12345"));
  dofa().set("doduc", std::string("DE123"));
  ASSERT_TRUE(dofa().commit().ok);
  db::OpenMode unbuffered;
  unbuffered.buffered = false;
  db::Table& view =
      s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.dir.path()), "dofa1", unbuffered);
  for (int qmain : {91, 433, 0}) {
    SCOPED_TRACE(qmain);
    v().set("qmain", qmain);
    prepare("U");
    const std::optional<std::string> q = euSymbolLeft(s, dofa(), view, "0012345");
    EXPECT_EQ(q.has_value(), qmain != 0);
    EXPECT_EQ(text::trim(dofa().text("evidcislo")), "0012345");
    dofa().revert();
  }
}

TEST_F(EarlierEuEntry, AtIvbTheSaveWritesTheSuppliersAndTheAccountsReportingCodesOnBothRows) {
  firm.add("adresys", {{{"dodavatel", Decimal(7)}, {"are9", "ARE001"}, {"co16", "C1"}, {"pgc28", "P28"}}});
  for (int qmain : {14, 0}) {
    SCOPED_TRACE(qmain);
    v().set("qmain", qmain);
    prepare(qmain == 14 ? "Y" : "U");
    dofa().set("dodal", Decimal(7));
    dofa().set("stredisko", std::string("12"));
    dofa().set("castka23", Decimal(1000));
    dofa().set("cast23jcd", Decimal(210));
    v().set("Qdc8", std::string("D8"));
    v().set("Qdc8dal", std::string("K8"));
    rec::EntryState e = rec::selfAssessedEntry();
    rec::selfAssessedAmounts(v(), dofa(), e);
    rec::SaveInput in{.entry = e, .reportingCodes = true};
    const std::size_t from = firm.shown("denik", "md").size();
    ASSERT_TRUE(rec::saveImportDocument(s, dofa(), in, {}, rec::kEuVatKind).ok);
    dofa().revert();
    auto since = [&](const char* field) {
      const std::vector<std::string> all = firm.shown("denik", field);
      return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    };
    const std::string code = qmain == 14 ? "ARE001" : "";
    EXPECT_EQ(since("are9"), (std::vector<std::string>{code, code}));
    EXPECT_EQ(since("pgc28"), (std::vector<std::string>(2, qmain == 14 ? "P28" : "")));
    EXPECT_EQ(since("dc8dal"), (std::vector<std::string>(2, qmain == 14 ? "K8" : "")));
    // The VAT row's centre is the document's at ivb only.
    EXPECT_EQ(since("stredisko"), (std::vector<std::string>{"12", qmain == 14 ? "12" : ""}));
  }
}

}  // namespace
}  // namespace obr::earlier::received
