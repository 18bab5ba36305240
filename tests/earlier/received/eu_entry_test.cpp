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

// Drives the earlier EU entry without its screen, over the tables of a test firm. prepare() puts
// the block into the shared values, appends an invoice to dofa and opens it; a test then leaves a
// field or saves, and reads the outcome from the shared values, from dofa and from the journal
// denik. The appended row stays pending until a save or a revert, so the loops revert dofa before
// their next pass. EarlierEuSave adds a save with given bases and a reader of the journal rows of
// one document.
class EarlierEuEntry : public ::testing::Test {
 protected:
  EarlierEuEntry() {
    firm.entrySettings();
    // Rule 1 numbers on from the invoice added last, rule 2 from the highest number; the last test
    // with this fixture runs both.
    v().set("Qprcifak", 1);
    firm.add("doklady", {{{"druh", "FD  "}, {"pmd", "501.00"}, {"pdal", "321.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "321.00"}},
                         {{"druh", "IDX "}, {"pmd", "518.00"}, {"pdal", "325.00"}, {"pmddph", "343.11"},
                          {"pdaldph", "325.00"}}});
    // Block U has a VAT debit and credit but no zavimp, block Y has all three. All of them differ
    // from the kinds' accounts, so a result shows where it was taken from.
    firm.add("bloky", {{{"blok", "U"}, {"dpnimp", "343.15"}, {"dpvimp", "343.25"}},
                       {{"blok", "Y"}, {"zavimp", "321.70"}, {"dpnimp", "343.16"}, {"dpvimp", "343.26"}}});
  }

  SharedValues& v() { return s.values(); }
  db::Table& dofa() { return firm.table("dofa"); }
  rec::NewInvoice prepare(const std::string& block) {
    // Neither of the next two calls gets the block as an argument, so it has to stand in the
    // shared values before them.
    v().set("Qblok", block);
    const rec::NewInvoice n = rec::appendEuInvoice(s, dofa(), {});
    openDocument(s, dofa(), firm.table("doklady"), firm.table("bloky"));
    return n;
  }

  test::ReceivedFirm firm;
  Session& s = firm.s;
};

TEST_F(EarlierEuEntry, DokladTakesTheBlocksSelfAssessmentPairAndNumbersOverTheKindsLeadingParts) {
  // For IDX the kinds ID, IDX and the empty one count, being leading parts of it: the highest of
  // 7, 4 and 9 gives 10. IDY with its 30 is no leading part. The 50 stands in block Y, which
  // numbers by itself and gives 51.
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
  // Block U puts dpnimp and dpvimp on the self-assessed VAT and leaves the credit to the kind,
  // 321.00 or 325.00. Block Y keeps the kind's VAT debit 343.10 and puts zavimp 321.70 on both
  // credits. FD in block U shows 1 where the journal rule would give 10, because of the empty
  // kind's 9, so that rule serves the other kinds.
  const Case cases[] = {{"U", "FD", "343.15", "343.25", "321.00", "1"},
                        {"U", "IDX", "343.15", "343.25", "325.00", "10"},
                        {"Y", "FD", "343.10", "321.70", "321.70", "1"}};
  // Customer 14 is ivb, which block Y needs; the rows of block U run under it as well.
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
  // The duplicate is looked for through a second table on the same file, so the older invoice has
  // to be committed; a change left in dofa's buffer would not show there.
  ASSERT_TRUE(dofa().commit().ok);
  db::OpenMode unbuffered;
  unbuffered.buffered = false;
  // The alias dofa1 has a row position of its own, so searching it leaves dofa on the invoice
  // being entered.
  db::Table& view =
      s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.dir.path()), "dofa1", unbuffered);
  for (int qmain : {91, 433, 0}) {
    SCOPED_TRACE(qmain);
    v().set("qmain", qmain);
    prepare("U");
    // The stored symbol is 12345 and the typed one 0012345: equal as numbers, different as text.
    // So a question comes back at 91 and 433, and none at customer 0.
    const std::optional<std::string> q = euSymbolLeft(s, dofa(), view, "0012345");
    EXPECT_EQ(q.has_value(), qmain != 0);
    // Whichever way the symbols are compared, the document keeps the typed one with its leading
    // zeros.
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
    // This number ties the document to the address row above, which holds the supplier's codes;
    // the accounts' codes wait in the shared values instead.
    dofa().set("dodal", Decimal(7));
    dofa().set("stredisko", std::string("12"));
    dofa().set("castka23", Decimal(1000));
    dofa().set("cast23jcd", Decimal(210));
    v().set("Qdc8", std::string("D8"));
    v().set("Qdc8dal", std::string("K8"));
    rec::EntryState e = rec::selfAssessedEntry();
    rec::selfAssessedAmounts(v(), dofa(), e);
    // The switch is on in both passes, so it is not what leaves the codes blank at customer 0.
    rec::SaveInput in{.entry = e, .reportingCodes = true};
    // The journal keeps the rows of the first pass. Its length before the save lets since() return
    // only the two rows this save appends, the base row and the VAT row.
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

// The save the earlier EU entry runs, on a document its opening prepared.
class EarlierEuSave : public EarlierEuEntry {
 protected:
  EarlierEuSave() { firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", Decimal(1)}, {"kurz", Decimal(25)}}}); }
  // The bases and VATs have to be in dofa before selfAssessedAmounts, which works the amounts of
  // the entry out from that row.
  rec::SaveResult save(const rec::NewInvoice& n, Decimal basic, Decimal reduced, const rec::ImportSaveDialogs& d) {
    dofa().set("castka23", basic);
    dofa().set("castka5", reduced);
    // The product counts hundredths, so rounding it to a whole number before the division gives
    // VAT with two decimals: 1000 * 21 / 100 = 210.00 and 150 * 15 / 100 = 22.50.
    dofa().set("cast23jcd", (basic * Decimal(21)).round(0) / Decimal(100));
    dofa().set("cast5jcd", (reduced * Decimal(15)).round(0) / Decimal(100));
    dofa().set("vars", std::string("2024001"));
    rec::EntryState e = rec::selfAssessedEntry();
    rec::selfAssessedAmounts(v(), dofa(), e);
    return rec::saveImportDocument(s, dofa(), {.entry = e, .proposedNumber = n.number, .reportingCodes = true}, d,
                                   rec::kEuVatKind);
  }
  // A journal field over the document's rows.
  std::vector<std::string> rowsOf(const std::string& key, const char* field) {
    // The stored key is trimmed and the one asked for is not, so a key passed with outer blanks
    // matches nothing. An empty journal gives an empty list. Amounts come out with a decimal
    // comma, as 1150,00.
    std::vector<std::string> out;
    db::Table& denik = firm.table("denik");
    for (bool more = denik.goTop(); more && !denik.eof(); more = denik.skip(1))
      if (text::trim(denik.text("vazkli")) == key)
        out.emplace_back(field == std::string("castka") ? denik.number(field).format(2, false)
                                                         : std::string(text::trim(denik.text(field))));
    return out;
  }
};

TEST_F(EarlierEuSave, OneBaseAndOneVatRowThenTheSplitOnTheBaseRowsDebit) {
  struct Case {
    std::vector<Decimal> parts;
    std::vector<Decimal> proposed;
  };
  // The bases make 1150. A part of 700 leaves 450 to propose; a part of 1200 overshoots and leaves
  // -50, which is proposed and booked with its sign.
  const Case cases[] = {{{Decimal(700), Decimal(450)}, {Decimal(1150), Decimal(450)}},
                        {{Decimal(1200), Decimal(-50)}, {Decimal(1150), Decimal(-50)}}};
  for (const Case& c : cases) {
    const rec::NewInvoice n = prepare("U");
    euJournalKindLeft(s, dofa(), firm.table("doklady"), firm.table("bloky"), firm.table("denik"), "FD");
    rec::ImportSaveDialogs d;
    d.ask = [](const std::string& q) { return q == rec::kAllocateQuestion; };
    std::vector<Decimal> proposed;
    // Each call finds the rest still to be split in Qcastka and replaces it with the part wanted.
    // The splitting has to end once the rest is zero: a third call would index past the two parts.
    d.allocationLine = [&] {
      proposed.push_back(v().number("Qcastka"));
      v().set("Qcastka", c.parts[proposed.size() - 1]);
      v().set("Qmd", std::string("518.00"));
    };
    const rec::SaveResult r = save(n, Decimal(1000), Decimal(150), d);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(proposed, c.proposed);
    EXPECT_EQ(rowsOf(r.linkKey, "castka"),
              (std::vector<std::string>{"1150,00", "232,50", c.parts[0].format(2, false), c.parts[1].format(2, false)}));
    // The split moves the base off its first account: 501.00 stands on the credit of both parts
    // and 518.00 on their debit, so 501.00 ends at zero. The VAT row is not split.
    EXPECT_EQ(rowsOf(r.linkKey, "md"), (std::vector<std::string>{"501.00", "343.15", "518.00", "518.00"}));
    EXPECT_EQ(rowsOf(r.linkKey, "dal"), (std::vector<std::string>{"321.00", "343.25", "501.00", "501.00"}));
    for (const char* same : {"datum", "druhdok", "cisdokl", "vars"}) {
      const std::vector<std::string> rows = rowsOf(r.linkKey, same);
      EXPECT_EQ(rows[1], rows[0]) << same;
    }
    EXPECT_EQ(rowsOf(r.linkKey, "stredisko")[1], "");
    dofa().revert();
  }
}

TEST_F(EarlierEuSave, AnAssetAccountAsksForTheCardOfTheBases) {
  firm.add("ezakpro", {{{"evcis", Decimal(7)}}});
  firm.addInvoices({{.number = 11, .block = "U"}});
  // Accounts of 022 and 013 bring the question; 019 and 042 do not, although they begin with 0 as
  // well.
  for (auto [account, asked] : {std::pair{"022.100", true}, std::pair{"013.000", true}, std::pair{"019.000", false},
                                std::pair{"042.000", false}, std::pair{"501.100", false}}) {
    SCOPED_TRACE(account);
    const rec::NewInvoice n = prepare("U");
    // Set after prepare(), because the opening works on the accounts in the shared values and
    // could replace it.
    v().set("Qmd", std::string(account));
    std::vector<std::string> questions;
    rec::ImportSaveDialogs d;
    d.ask = [&](const std::string& q) {
      questions.push_back(q);
      return q == rec::kImportAssetQuestion;
    };
    d.assetCardScreen = true;
    const rec::SaveResult r = save(n, Decimal(1000), Decimal(150), d);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.assetCard, asked);
    EXPECT_EQ(std::count(questions.begin(), questions.end(), rec::kImportAssetQuestion), asked ? 1 : 0);
    // Only the first pass gets number 12, after the 11 added above. Its card follows card 7 and is
    // valued at the bases alone, 1000 + 150, without the VAT.
    if (r.number == 12) {
      db::Table& cards = firm.table("ezakpro");
      ASSERT_TRUE(cards.goBottom());
      EXPECT_EQ(cards.number("evcis"), Decimal(8));
      EXPECT_EQ(text::trim(cards.text("invci")), "IC8");
      EXPECT_EQ(text::trim(cards.text("cisucdok")), "FD12");
      EXPECT_EQ(cards.number("zustcenad"), Decimal(1150));
    }
    dofa().revert();
  }
}

TEST_F(EarlierEuSave, ACashDocumentPaysTheBasesAndTheNextNumberFollowsTheFirmsRule) {
  firm.add("bpokl", {{{"upok", "P1"}, {"unazev", "Hlavní"}}});
  firm.add("poklad", {{{"oznaceni", "P1"}, {"porci", Decimal(3)}, {"druh", "V"}, {"cislo", "    41"}}});
  firm.table("bpokl").goTop();
  v().set("Qucetpok", true);
  v().set("Qblok", std::string("U"));
  v().set("Qdruhdokl", std::string("HP  "));
  const rec::NewInvoice n = {rec::appendCashDocument(s, dofa())};
  openDocument(s, dofa(), firm.table("doklady"), firm.table("bloky"));
  rec::ImportSaveDialogs d;
  d.ask = [](const std::string& q) { return q == rec::kCashQuestion; };
  ASSERT_TRUE(save(n, Decimal(1000), Decimal(150), d).cashRow);
  db::Table& poklad = firm.table("poklad");
  ASSERT_TRUE(poklad.goBottom());
  // The cash number goes on from 41, still padded to six places. The payment is negative, being
  // paid out, and leaves out the self-assessed VAT.
  EXPECT_EQ(poklad.text("cislo"), "    42");
  EXPECT_EQ(poklad.number("celkem"), Decimal(-1150));
  dofa().revert();

  // The order matters: 17 is added last while 20 is the highest, so the two numbering rules give
  // different results.
  firm.addInvoices({{.number = 20, .block = "U"}, {.number = 17, .block = "U"}});
  v().set("Qdruhdokl", std::string("FD  "));
  // Rule 1 gives 17 + 1 = 18. Rule 2 gives 20 + 1 = 21, as the 18 saved in the first pass does not
  // raise the highest number.
  for (auto [numbering, expected] : {std::pair{1, 18LL}, std::pair{2, 21LL}}) {
    SCOPED_TRACE(numbering);
    v().set("Qprcifak", numbering);
    const rec::NewInvoice next = prepare("U");
    const rec::SaveResult r = save(next, Decimal(100), Decimal(0), {});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.number, expected);
    EXPECT_EQ(r.nextNumber, expected + 1);
    dofa().revert();
  }
}

}  // namespace
}  // namespace obr::earlier::received
