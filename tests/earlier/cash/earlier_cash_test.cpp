// The earlier cash-documents screen's own rules: the centre pattern, the
// new documents it hands to the earlier entries, the documents it hands to
// the earlier issuing form.
#include "earlier/cash/earlier_cash.h"

#include <gtest/gtest.h>

#include "cash/documents/documents_firm.h"
#include "codelists/price_list.h"
#include "invoices/issued/printable.h"

namespace obr::earlier::cash {
namespace {

using test::CashDocument;

// These tests call the functions that prepare a cash document before its entry or issuing form
// opens. Each function works from the shared values and the rows the tables stand on, and leaves
// its result in the same places: `v`, a row of dofa or odfa, and the printable header in faktury.
// A prepared row may still be pending when the call returns, so a test reads it and then reverts
// it before the next preparation. The fixture supplies the kinds, blocks and currency parameters
// they read.
std::string trimmed(std::string_view t) { return std::string(text::trim(t)); }

class EarlierCash : public ::testing::Test {
 protected:
  EarlierCash() {
    v.set("qpuloha", std::string("U2"));
    // HP and HV carry different accounts, so an expected account shows which kind's row was read.
    firm.add("doklady", {{{"druh", "HP  "}, {"pmd", "501.00"}, {"pdal", "211.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "211.00"}, {"pucprac", "395.10"}},
                         {{"druh", "HV  "}, {"pmd", "211.00"}, {"pdal", "602.00"}, {"pmddph", "211.00"},
                          {"pdaldph", "343.20"}}});
    firm.add("bloky", {{{"blok", "1"}, {"nakimp", "504.00"}, {"zavimp", "321.50"}, {"dpnimp", "343.15"}},
                       {{"blok", "A"}, {"vblok", "A"}, {"vrok", "24"}},
                       {{"blok", "M"}}});
    // Both languages start with EUR; the issuing test later expects "Kč" in the "C" row, which
    // therefore cannot come from this setup.
    firm.add("faparam", {{{"jazyk", "E"}, {"pmmena", "EUR"}}, {{"jazyk", "C"}, {"pmmena", "EUR"}}});
  }

  // "Vystavení dokladu" in the block, the header left as the issuing form would drop it.
  obr::cash::IssueStart issue(const std::string& block) {
    // The block is given twice, as the shared value and as the current row of bloky. The stored
    // field is trimmed before the comparison because it may be padded.
    v.set("qblok", block);
    db::Table& bloky = firm.table("bloky");
    const int f = bloky.field("blok");
    bloky.locate([&](const db::Row& r) { return text::trim(r.raw(f)) == block; });
    return startIssue(s);
  }

  // Order matters here: `s` refers into `firm` and `v` into `s`, and members are initialised in
  // the order they are declared.
  test::DocumentsFirm firm;
  Session& s = firm.s;
  SharedValues& v = s.values();
};

// Asterisks mixed with fixed characters come back unchanged; asterisks alone, and the short "12",
// come back as a single blank.
TEST_F(EarlierCash, APatternOfAsterisksAloneComparesNoPosition) {
  EXPECT_EQ(centrePattern("1**4"), "1**4");
  EXPECT_EQ(centrePattern("****"), " ");
  EXPECT_EQ(centrePattern("**"), " ");
  EXPECT_EQ(centrePattern("12"), " ");
}

TEST_F(EarlierCash, TheNewReceivedDocumentTakesTheKindsOwnAccountsOverTheWholeBlock) {
  // The next number is 8: it follows 7 although that document belongs to centre 30 and centre 20
  // is in force, and the 9 is passed over because its kind is "U".
  firm.addDocuments("dofa", {{.number = 3, .centre = "20"}, {.number = 7, .centre = "30"}, {.number = 9, .kind = "U"}});
  for (bool invoicingOnly : {false, true}) {
    v.set("qblok", std::string("1"));
    v.set("qstre", std::string("20"));
    v.set("QJENFAK", invoicingOnly);
    prepareNewDocument(s, CashPage::Received);
    db::Table& dofa = firm.table("dofa");
    EXPECT_EQ(dofa.number("porci"), Decimal(8));
    EXPECT_EQ(trimmed(dofa.text("stredisko")), "20");
    EXPECT_EQ(trimmed(dofa.text("zpupla")), "H");
    EXPECT_EQ(trimmed(v.text("qdruhdokl")), "HP");
    EXPECT_EQ(v.text("qucel1"), "DPH na vstupu");
    EXPECT_EQ(trimmed(v.text("qmd")), "501.00");
    EXPECT_EQ(trimmed(v.text("qdal")), "211.00");
    EXPECT_EQ(trimmed(v.text("qgmd")), "343.10");
    EXPECT_EQ(trimmed(v.text("qgdal")), "211.00");
    EXPECT_EQ(trimmed(v.text("qpracuc")), "395.10");
    // Of the values checked, this is the one that QJENFAK changes; the number and the accounts are
    // the same in both passes.
    EXPECT_EQ(v.number("Qnenulo"), Decimal(invoicingOnly ? 2 : 1));
    EXPECT_EQ(v.text("qcisdokl"), "     8");
    // The new row is still uncommitted; dropping it lets the second pass start from the same three
    // documents and arrive at 8 again.
    dofa.revert();
  }
  v.set("QJENFAK", false);
  prepareNewDocument(s, CashPage::Issued);
  EXPECT_EQ(trimmed(v.text("qdruhdokl")), "HV");
  EXPECT_EQ(v.text("qucel1"), "DPH na výstupu");
  // odfa holds no documents yet, so numbering starts at 1.
  EXPECT_EQ(firm.table("odfa").number("porci"), Decimal(1));
  firm.table("odfa").revert();
}

TEST_F(EarlierCash, IssuingNumbersInTheBlockPrintsTheNumberAndHandsTheKeyToTheIssuingForm) {
  firm.clock.set(DateTime(Date::ymd(2024, 5, 4), 9, 0, 0));
  firm.addDocuments("odfa", {{.number = 16, .block = "A"}});
  struct Case {
    int variant;
    const char* printed;
  };
  // All three variants print number 17, the one after the stored 16: zero-filled behind block and
  // year, or right-aligned in six places before the year, the third with the block letter added.
  const Case cases[] = {{1, "A24000017"}, {2, "    17/24"}, {3, "    17/24A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    v.set("Qcifakbl", c.variant);
    const obr::cash::IssueStart started = issue("A");
    ASSERT_TRUE(started.ok) << started.message;
    EXPECT_EQ(started.number, 17);
    EXPECT_EQ(trimmed(firm.table("faktury").text("cisfak")), trimmed(c.printed));
    // The trimmed comparison above ignores leading blanks, so the first nine characters are
    // compared as they stand. The third variant has ten, and its closing "A" is covered by the
    // trimmed one.
    EXPECT_EQ(firm.table("faktury").text("cisfak").substr(0, 9), std::string(c.printed).substr(0, 9));
    // The issuing form finds the header and the stored book row by the key.
    EXPECT_EQ(trimmed(v.text("Qvazkli")), trimmed(started.linkKey));
    EXPECT_FALSE(firm.table("odfa").hasChanges());
    EXPECT_TRUE(invoices::prepareEarlierIssuing(s));
    EXPECT_EQ(firm.table("odfa").number("porci"), Decimal(17));
    firm.table("faktury").revert();
    // Starting the issue has already stored row 17 in odfa, so reverting the header is not enough.
    // The row is deleted as well, or the next variant would get 18.
    db::Table& odfa = firm.table("odfa");
    odfa.goBottom();
    odfa.deleteRow();
    ASSERT_TRUE(odfa.commit().ok);
  }
  db::Table& faparam = firm.table("faparam");
  const int f = faparam.field("jazyk");
  ASSERT_TRUE(faparam.locate([&](const db::Row& r) { return text::trim(r.raw(f)) == "C"; }));
  // The value is read from disk, which shows that the currency was written and is not just pending
  // in the row.
  EXPECT_EQ(trimmed(faparam.diskValue("pmmena").text()), "Kč");
  EXPECT_EQ(trimmed(faparam.diskValue("pmmj").text()), "Kč");
}

TEST_F(EarlierCash, IssuedNumbersFollowTheLastEnteredOrPassTheHeldOnesOfBlockM) {
  // The order of entry matters: in block A number 10 was entered before 5, and the next number is
  // 6, not 11. In block M, where 1 to 3 are taken, it is 4.
  firm.addDocuments("odfa", {{.number = 10, .block = "A"}, {.number = 5, .block = "A"},
                             {.number = 1, .block = "M"}, {.number = 2, .block = "M"}, {.number = 3, .block = "M"}});
  v.set("Qprcifak", 1);
  EXPECT_EQ(issue("A").number, 6);
  firm.table("faktury").revert();
  v.set("Qprcifak", 2);
  EXPECT_EQ(issue("M").number, 4);
  firm.table("faktury").revert();
}

TEST_F(EarlierCash, TheCorrectionOfBasicRateLinesSumsOnlyTheBasicBand) {
  v.set("Qsazba2", 21);
  v.set("Qsazba1", 12);
  v.set("Qsazba0", 0);
  firm.addDocuments("odfa", {{.number = 3, .block = "A", .key = "K3"}});
  firm.add("faktury", {{{"vazkli", "K3"}, {"porcislo", Decimal(3)}}});
  // Both lines carry the rate set in Qsazba2, so their totals add up to 121 + 12.10 = 133.10 and
  // the sums of the other bands stay at zero.
  firm.add("faktury2", {{{"vazkli", "K3"}, {"sazba", Decimal(21)}, {"cena", Decimal(100)}, {"celkem", Decimal(121)}},
                        {{"vazkli", "K3"}, {"sazba", Decimal(21)}, {"cena", Decimal(10)}, {"celkem", Decimal::fromUnits(1210, 2)}}});
  // The correction starts from the current odfa row, whose key K3 leads to the header and its
  // lines.
  firm.table("odfa").goTop();
  prepareReissue(s);
  EXPECT_EQ(trimmed(v.text("Qvazkli")), "K3");
  EXPECT_FALSE(v.logical("Qsave"));
  EXPECT_EQ(v.number("qcelkem22"), Decimal::fromUnits(13310, 2));
  EXPECT_EQ(v.number("qcelkemc"), v.number("qcelkem22"));
  for (const char* zero : {"qzabdph5", "qdph5", "qcelkem5", "qzabdphn", "qdphn", "qcelkemn", "qzabdph0", "qcelkem0"})
    EXPECT_EQ(v.number(zero), Decimal(0)) << zero;
  EXPECT_TRUE(invoices::prepareEarlierIssuing(s));
}

}  // namespace
}  // namespace obr::earlier::cash
