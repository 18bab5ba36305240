/*
 * Follows documents from the books of received and issued invoices, dofa and odfa, into the list
 * tables soubor to soubor5, and checks their sums and order. dph17p does the whole run, so the
 * books, filters and chosen block have to be set before it is called. Other tests call single
 * functions: the list builder, the completion of partners' VAT ids, the store that yields to
 * another user, and the search for the period's regular return record.
 */
#include "vat/vat_run.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <tuple>
#include <vector>

#include "runtime/dialogs.h"
#include "vat/records_lists.h"
#include "vat_firm.h"

namespace obr::vat {
namespace {

using test::VatFirm;

// Received documents go to soubor (domestic), soubor2 (block 2) and soubor4 (block U), issued ones
// to soubor1, soubor3 and soubor5 in the same way; block A counts as domestic. Left out are the
// documents marked 999, with or without a trailing blank, and the one dated 1 April.
TEST(VatRecordsLists, SortDocumentsIntoTheSixLists) {
  VatFirm f;
  f.received({{{"blok", "1"}, {"porci", 7}, {"dic", "11111111"}},
              {{"blok", "1"}, {"porci", 3}, {"dic", "11111111"}, {"zpupla", "H"}},
              {{"blok", "1"}, {"porci", 4}, {"dphrozli", "999"}},
              {{"blok", "U"}, {"porci", 1}, {"castka23", 100}, {"cast23jcd", 21}},
              {{"blok", "2"}, {"porci", 2}, {"castka23", 50}},
              {{"blok", "1"}, {"porci", 5}, {"datum", Date::ymd(2024, 4, 1)}}});
  f.issued({{{"blok", "A"}, {"porci", 2}},
            {{"blok", "1"}, {"porci", 9}},
            {{"blok", "1"}, {"porci", 8}, {"dphrozli", "999 "}},
            {{"blok", "2"}, {"porci", 1}, {"castka", 4000}, {"dphrozli", "430"}, {"datjcd", Date::ymd(2024, 3, 20)}},
            {{"blok", "U"}, {"porci", 6}, {"castka", 300}}});
  dph17p(f.s);

  using Numbers = std::vector<Decimal>;
  EXPECT_EQ(f.numbers("soubor", "porci"), (Numbers{3, 7}));
  EXPECT_EQ(f.column("soubor", "zpupla"), (std::vector<std::string>{"Hotovost", "Faktura"}));
  EXPECT_EQ(f.column("soubor1", "blok"), (std::vector<std::string>{"1", "A"}));
  EXPECT_EQ(f.numbers("soubor2", "porci"), (Numbers{2}));
  EXPECT_EQ(f.numbers("soubor4", "porci"), (Numbers{1}));
  EXPECT_EQ(f.numbers("soubor4", "celkem"), (Numbers{121}));
  EXPECT_EQ(f.numbers("soubor4", "dandph23"), (Numbers{21}));
  EXPECT_EQ(f.numbers("soubor5", "porci"), (Numbers{6}));
  // A third-country export without the customs amount.
  db::Table& exports = f.s.data().get("soubor3");
  ASSERT_EQ(exports.countVisible(), 1u);
  exports.goTop();
  // The 4000 appears in celkem but not in castka, and the date comes from datjcd, 20 March, not
  // from the document's own 15 March.
  EXPECT_EQ(exports.number("castka"), Decimal(0));
  EXPECT_EQ(exports.number("celkem"), Decimal(4000));
  EXPECT_EQ(exports.date("datum"), Date::ymd(2024, 3, 20));

  // Work tables under generated names in the firm folder, named in the shared values.
  for (const char* list : {"soubor", "soubor1", "soubor2", "soubor3", "soubor4", "soubor5"}) {
    const std::filesystem::path file = f.s.values().text(list);
    EXPECT_TRUE(std::filesystem::exists(file)) << list;
    EXPECT_EQ(file.parent_path(), f.dir.path()) << list;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(file.filename().string()[0]))) << list;
  }
  EXPECT_EQ(f.s.values().text("qnazblok"), "Všechny");
  EXPECT_EQ(f.s.values().text("qnazsest"), kSalesHeading + "Pokusná firma");
  EXPECT_EQ(f.s.data().selected()->alias(), "dphzdp");
}

// Rows out of order are put in the order of block and number in the list's
// table; documents of one block and number keep the order they came in.
TEST(VatRecordsLists, RowsTakeTheOrderOfBlockAndNumber) {
  VatFirm f;
  std::vector<VatDocument> docs;
  for (const auto& [block, number, evid] : std::vector<std::tuple<const char*, int, const char*>>{
           {"3", 5, "a"}, {"1", 7, "b"}, {"1", 2, "c"}, {"3", 1, "d"}, {"1", 7, "e"}, {"2", 4, "f"}, {"1", 1, "g"}}) {
    VatDocument d;
    d.blok = block;
    d.porci = number;
    d.evidcislo = evid;
    d.inPeriod = d.any = d.domestic = true;
    docs.push_back(d);
  }
  // The list is built straight from the documents above, so their incoming order is known. b and e
  // share block 1 and number 7: b came first and stays first, which an unstable sort would not
  // promise.
  buildRecordsList(f.s, RecordsList::DomesticInput, docs, f.dir.path());
  EXPECT_EQ(f.column("soubor", "evidcislo"), (std::vector<std::string>{"g", "c", "b", "e", "f", "d", "a"}));
  EXPECT_EQ(f.numbers("soubor", "porci"), (std::vector<Decimal>{1, 2, 7, 7, 4, 1, 5}));
}

TEST(VatRecordsLists, InputColumnsAddTheSelfAssessedTax) {
  VatFirm f;
  f.received({{{"castka", 10}, {"castka23", 100}, {"dandph23", 21}, {"castka5", 50}, {"dandph5", 6},
               {"castkan", 40}, {"dandphn", 4}, {"cast23jcd", 1}, {"cast5jcd", 2}, {"castnjcd", 3}}});
  dph17p(f.s);
  db::Table& t = f.s.data().get("soubor");
  t.goTop();
  // Bases 10 + 100 + 50 + 40 = 200, taxes 21 + 6 + 4 = 31 and self-assessed tax 1 + 2 + 3 = 6 make
  // 237. Each self-assessed amount joins the tax of its own rate, giving 22, 8 and 7, and cenadph
  // is their sum, 37.
  EXPECT_EQ(t.number("celkem"), Decimal(237));
  EXPECT_EQ(t.number("cenadph"), Decimal(37));
  EXPECT_EQ(t.number("dandph23"), Decimal(22));
  EXPECT_EQ(t.number("dandph5"), Decimal(8));
  EXPECT_EQ(t.number("dandphn"), Decimal(7));
}

TEST(VatRecordsLists, ABlockChosenInTheDialogListsOnlyItsDocuments) {
  VatFirm f;
  f.add("bloky", {{{"blok", "U"}, {"nazblok", "EU"}}});
  f.received({{{"blok", "1"}, {"porci", 1}}, {{"blok", "U"}, {"porci", 2}}});
  // The trailing blank does not hinder the match with block U, and the run leaves qblok trimmed.
  // The document of block 1 drops out of soubor.
  f.s.values().set("qblok", std::string("U "));
  dph17p(f.s);
  EXPECT_EQ(f.rows("soubor"), 0u);
  EXPECT_EQ(f.rows("soubor4"), 1u);
  EXPECT_EQ(f.s.values().text("qblok"), "U");
  EXPECT_EQ(f.s.values().text("qnazblok"), "U ");
}

TEST(VatRecordsLists, WarnsOfDomesticInputOverTheLimitWithoutAVatId) {
  for (const char* total : {"10000.00", "10000.01"}) {
    VatFirm f;
    f.received({{{"castka", *Decimal::parse(total)}}});
    // A total of exactly 10000.00 does not warn, 0.01 more does. The dialog is prepared only for
    // the second case, and before the run, which shows it while working.
    const bool warns = std::string(total) == "10000.01";
    if (warns) f.dialogs.expect(kIncompleteInput, Icon::Information, {"OK"}, "OK", kInfoTitle);
    dph17p(f.s);
    EXPECT_TRUE(f.dialogs.done()) << total;
  }
}

TEST(VatRecordsLists, APeriodWithoutDocumentsGivesEmptyListsAndSections) {
  VatFirm f;
  // Dated one day before the period, so it must not reach a list or a total.
  f.received({{{"castka23", 500}, {"datum", Date::ymd(2024, 2, 29)}}});
  dph17p(f.s);
  for (const char* t : {"soubor", "soubor1", "soubor2", "soubor3", "soubor4", "soubor5", "kha1", "kha2", "kha4",
                        "kha5", "khb1", "khb2", "khb3"})
    EXPECT_EQ(f.rows(t), 0u) << t;
  for (const char* total :
       {"pln_rez_pren", "celk_zd_a2", "c_obrat23", "c_obrat5", "rez_pren23", "rez_pren5", "pln23", "pln5"}) {
    // Existence is checked as well, because a total that was not set could also read as 0.
    EXPECT_TRUE(f.s.values().exists(total)) << total;
    EXPECT_EQ(f.s.values().number(total), Decimal(0)) << total;
  }
}

TEST(VatIds, ArePartnersIdsWithoutTheCountryPrefix) {
  VatFirm f;
  f.add("adresys", {{{"dodavatel", 1}, {"dico", "CZ12345678"}},
                    {{"dodavatel", 2}, {"dico", "12345678"}},
                    {{"dodavatel", 3}, {"dico", "SK2020123456"}},
                    {{"dodavatel", 4}}});
  // Any period: the ids are completed in the whole book. A row without a
  // usable id of its partner (no prefix, no id, no partner) keeps no country.
  f.issued({{{"dodal", 1}, {"datum", Date::ymd(2023, 1, 1)}},
            {{"dodal", 2}, {"kstatu", "SK"}},
            {{"dodal", 9}, {"kstatu", "DE"}},
            {{"dodal", 1}, {"dic", "99999999"}, {"kstatu", "DE"}},
            {{"dodal", 4}, {"kstatu", "CZ"}}});
  f.received({{{"dodal", 3}}});
  // Two rows are completed, the first of odfa and the one of dofa. Rows whose country is merely
  // cleared are not counted, and the row with its own id 99999999 keeps both id and country.
  EXPECT_EQ(completeVatIds(f.s), 2u);
  EXPECT_EQ(f.column("odfa", "dic"), (std::vector<std::string>{"12345678", "", "", "99999999", ""}));
  EXPECT_EQ(f.column("odfa", "kstatu"), (std::vector<std::string>{"CZ", "", "", "DE", ""}));
  EXPECT_EQ(f.column("dofa", "dic"), (std::vector<std::string>{"2020123456"}));
  EXPECT_EQ(f.column("dofa", "kstatu"), (std::vector<std::string>{"SK"}));
  // Stored, not only buffered.
  EXPECT_FALSE(f.table("odfa").hasChanges());
  f.table("odfa").goTop();
  EXPECT_EQ(text::trim(f.table("odfa").diskValue("dic").text()), "12345678");
}

TEST(VatIds, ARowAnotherUserChangedKeepsThatUsersValues) {
  VatFirm f;
  f.issued({{{"porci", 1}}, {{"porci", 2}}});
  db::Table& mine = f.table("odfa");
  mine.goTop();
  mine.set("dic", std::string("12345678"));
  // Moving on does not store the first row; both edits stay in the buffer until
  // storeKeepingOthers.
  mine.skip(1);
  mine.set("dic", std::string("12345678"));

  // Another user stores the first row meanwhile.
  test::ScriptedDialogs otherDialogs;
  // A second session with its own view of the same table file stands for the other user. Its
  // commit makes the buffered edit of the first row outdated.
  Session other({.clock = &f.clock, .dialogs = &otherDialogs});
  db::Table& theirs =
      other.data().open(data::tableFile(*data::Catalogue::instance().find("odfa"), f.dir.path()), "odfa");
  theirs.goTop();
  theirs.set("dic", std::string("87654321"));
  ASSERT_TRUE(theirs.commit().ok);

  // The conflict is settled row by row: row 1 keeps 87654321 from the other user, row 2 gets
  // 12345678 from this one.
  storeKeepingOthers(f.s, mine);
  EXPECT_FALSE(mine.hasChanges());
  theirs.refresh();
  std::vector<std::string> dics;
  theirs.scan([&](db::Table& t) { dics.emplace_back(text::trim(t.text("dic"))); });
  EXPECT_EQ(dics, (std::vector<std::string>{"87654321", "12345678"}));
}

TEST(VatReturnRecord, ANewRegularRecordCopiesTheTemplateHeaderWithZeroValues) {
  VatFirm f;
  // The record of period 00 is the template: its header is copied, its i1a of 5 is not. The March
  // record has another finurad, so copying from the wrong record would show.
  f.add("dph", {{{"obdobi", "00"}, {"ucel", "Řádné"}, {"finurad", "Praha 1"}, {"dic", "12345678"}, {"i1a", 5}},
                {{"obdobi", "03"}, {"ucel", "Řádné"}, {"finurad", "Jiný"}, {"i1a", 777}, {"i64", 99}}});
  f.s.values().set("datod", Date::ymd(2024, 4, 1));
  f.s.values().set("datdo", Date::ymd(2024, 6, 30));
  db::Table& dph = regularReturnRecord(f.s);
  EXPECT_FALSE(dph.buffered());
  EXPECT_EQ(dph.recordCount(), 3u);
  EXPECT_EQ(dph.recno(), 3);
  EXPECT_EQ(text::trim(dph.text("obdobi")), "04");
  EXPECT_EQ(text::trim(dph.text("ucel")), "Řádné");
  EXPECT_EQ(text::trim(dph.text("finurad")), "Praha 1");
  EXPECT_EQ(text::trim(dph.text("dic")), "12345678");
  EXPECT_EQ(dph.number("i1a"), Decimal(0));
  EXPECT_EQ(dph.number("i64"), Decimal(0));

  // Month 4 after quarter 2 finds the quarter's record.
  f.s.values().set("datdo", Date::ymd(2024, 4, 30));
  db::Table& again = regularReturnRecord(f.s);
  EXPECT_EQ(again.recordCount(), 3u);
  EXPECT_EQ(again.recno(), 3);
}

TEST(VatReturnRecord, AnEmptyTableGetsABareRegularRecord) {
  VatFirm f;
  // With no template to copy from, the new record still gets its period and kind.
  db::Table& dph = regularReturnRecord(f.s);
  EXPECT_EQ(dph.recordCount(), 1u);
  EXPECT_EQ(text::trim(dph.text("obdobi")), "03");
  EXPECT_EQ(text::trim(dph.text("ucel")), "Řádné");
}

TEST(VatRun, PutsTheBooksFiltersBack) {
  VatFirm f;
  f.received({{{"porci", 1}}, {{"porci", 2}}});
  db::Table& dofa = f.table("dofa");
  const int porci = dofa.field("porci");
  // The filter hides document 1. The run has to see both, so soubor gets 2 rows, and afterwards
  // the filter is back with 1 row visible.
  dofa.setFilter([porci](const db::Row& r) { return r.number(porci) == Decimal(2); });
  dph17p(f.s);
  EXPECT_EQ(dofa.countVisible(), 1u);
  EXPECT_EQ(f.rows("soubor"), 2u);
}

}  // namespace
}  // namespace obr::vat
