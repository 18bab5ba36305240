// The payables list's rules: ageing, the due-date highlight, the release,
// the search conditions, the bank balance, the overview's work table and
// the scanned copy.
#include "payments/payables.h"

#include <gtest/gtest.h>

#include <fstream>

#include "payments/payment_firm.h"

using namespace obr;
using namespace obr::payments;
namespace fs = std::filesystem;

namespace {

const Date kAsOf = Date::ymd(2024, 3, 31);

class Payables : public ::testing::Test {
 protected:
  // Invoices of 100 each (base 100 in `castka`), with the given fields.
  void invoices(const std::vector<data::SeedRow>& rows) {
    // The given fields are laid over the defaults key by key, so a test names only what matters to
    // it and may replace a default, as with `datvy` or `blok`.
    std::vector<data::SeedRow> full;
    for (const data::SeedRow& r : rows) {
      data::SeedRow row{{"castka", 100}, {"datvy", Date::ymd(2024, 1, 2)}, {"zpupla", "U"}, {"blok", "10"}};
      for (const auto& [k, v] : r) row[k] = v;
      full.push_back(row);
    }
    firm.add("dofa", full);
  }
  db::Table& dofa() { return firm.table("dofa"); }
  // The numbers (`porci`) the filter of `dofa` admits.
  std::vector<int> listed() {
    std::vector<int> n;
    // The scan goes through the rows the current filter admits, so the result shows both the
    // filter and the order of the table.
    dofa().scan([&](db::Table& t) { n.push_back(static_cast<int>(t.number("porci").toInt64().value_or(0))); });
    return n;
  }

  test::PaymentFirm firm;
  Session& s = firm.s;
};

// The due dates sit on the edges of the buckets. From 1 March to 31 March are 30 days, which
// already falls in `upTo90`; 7 April 2023 is 359 days back and 6 April is 360, the first day of
// `over360`.
TEST_F(Payables, AgeingByTheDueDate) {
  invoices({{{"porci", 1}, {"datspl", kAsOf}},
            {{"porci", 2}, {"datspl", Date::ymd(2024, 3, 1)}},
            {{"porci", 3}, {"datspl", Date::ymd(2023, 4, 6)}},
            {{"porci", 4}, {"datspl", Date::ymd(2023, 4, 7)}},
            {{"porci", 5}},
            {{"porci", 6}, {"datspl", Date::ymd(2024, 3, 20)}, {"jizuhr", 30}},
            {{"porci", 7}, {"datvy", Date::ymd(2024, 4, 1)}, {"datspl", Date::ymd(2024, 4, 30)}},
            {{"porci", 8}, {"datspl", kAsOf}, {"datzapl", Date::ymd(2024, 3, 2)}},
            {{"porci", 9}, {"datspl", kAsOf}, {"pu", true}}});
  // The restriction is set as the table's filter, and payablesAgeing then works on what is left.
  // Invoice 8 has a payment date and 9 has `pu` set, so both drop out.
  restrictToUnpaid(dofa());
  EXPECT_EQ(listed(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  const PayablesAgeing a = payablesAgeing(dofa(), kAsOf);
  // Seven invoices of 100, with the 30 already paid on invoice 6 not taken off. `owed` is the sum
  // of the buckets: 100 + 70 + 100 + 100 + 200 = 570.
  EXPECT_EQ(a.total, Decimal(700));
  EXPECT_EQ(a.due, Decimal(100));      // due on the day
  EXPECT_EQ(a.upTo30, Decimal(70));    // less what was paid
  EXPECT_EQ(a.upTo90, Decimal(100));   // due 30 days before
  EXPECT_EQ(a.upTo360, Decimal(100));  // 359 days before
  EXPECT_EQ(a.over360, Decimal(200));  // 360 days before, and no due date
  EXPECT_EQ(a.owed, Decimal(570));     // the one received after the day counts in no bucket
  publishAgeing(s.values(), a);
  EXPECT_EQ(s.values().number("dluzi"), Decimal(570));
  EXPECT_EQ(s.values().number("celkfa"), Decimal(700));
}

TEST(DueHighlight, CountsWorkingDaysAhead) {
  const Date friday = Date::ymd(2024, 3, 8);
  struct Case {
    Date today;
    int workdays;
    Date due;
    bool lit;
  };
  // 8 March 2024 is a Friday, so one working day ahead is Monday the 11th, not Saturday. An
  // invoice with no due date is lit, and so is one long overdue.
  const Case cases[] = {
      {friday, 0, friday, true},
      {friday, 0, friday.addDays(1), false},
      {friday, 1, Date::ymd(2024, 3, 11), true},
      {friday, 1, Date::ymd(2024, 3, 12), false},
      {friday, 0, Date(), true},
      {friday, 0, Date::ymd(2024, 1, 1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.due.format());
    EXPECT_EQ(dueSoon(c.due, c.today, c.workdays), c.lit);
  }
}

TEST_F(Payables, ReleaseIsToggledAndStoredAtOnce) {
  invoices({{{"porci", 1}}});
  s.values().set("Quvolkplat", true);
  EXPECT_TRUE(releaseMissing(s, dofa()));
  EXPECT_EQ(toggleRelease(s, dofa()), std::nullopt);
  // diskValue() reads the stored value, so a release that was only pending in the table would not
  // pass.
  EXPECT_EQ(dofa().diskValue("datuvol").date(), Date::ymd(2024, 3, 5));
  EXPECT_FALSE(releaseMissing(s, dofa()));
  EXPECT_EQ(toggleRelease(s, dofa()), std::nullopt);
  EXPECT_TRUE(dofa().diskValue("datuvol").date().isEmpty());
  s.values().set("Quvolkplat", false);
  // The release date is empty again at this point, so only the parameter being off can make the
  // answer false.
  EXPECT_FALSE(releaseMissing(s, dofa()));

  // Another user changed the invoice meanwhile: reported, nothing stays pending.
  db::Table& other = s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.firm()), "dofa2");
  other.goTop();
  (void)dofa().date("datuvol");
  // The first handle has already read the row when this change is stored, so its own store then
  // meets a row that differs from what it read.
  other.set("predmet", "jinak");
  ASSERT_TRUE(other.commit());
  const std::optional<std::string> failed = toggleRelease(s, dofa());
  ASSERT_TRUE(failed.has_value());
  // A prefix test: rfind from position 0 can only match at the start of the text.
  EXPECT_EQ(failed->rfind("Uvolnění platby nelze uložit: ", 0), 0u);
  // The refused date must be dropped as well, or a later commit of the table would try to store
  // it.
  EXPECT_FALSE(dofa().hasChanges());
}

TEST_F(Payables, SearchConditions) {
  // Each invoice fails one thing: 3 has a block beginning with 0, 4 has another `zpupla`, and 5 is
  // due after `kAsOf`. An invoice without a due date passes the date condition.
  invoices({{{"porci", 1}, {"blok", "10"}, {"vars", "20120"}, {"doduc", "19-123/0100"}, {"predmet", "Nájem"}},
            {{"porci", 2}, {"blok", "21"}, {"vars", "555"}, {"castka", 1200}, {"dclo", 10}},
            {{"porci", 3}, {"blok", "05"}, {"predmet", "Oprava střechy"}},
            {{"porci", 4}, {"blok", "10"}, {"zpupla", "H"}},
            {{"porci", 5}, {"blok", "10"}, {"datspl", Date::ymd(2024, 5, 1)}}});
  SharedValues& v = s.values();
  // Puts each condition back to its empty state, with text fields blank-filled. The conditions are
  // shared values, so without it one case would narrow the next.
  auto reset = [&] {
    v.set("qdrblok", 3);
    v.set("qblok", std::string(" "));
    v.set("qstredi", std::string(4, ' '));
    v.set("qdrdatum", 2);
    v.set("datod", Date());
    v.set("datdo", kAsOf);
    v.set("qciucd", std::string());
    v.set("qvars", std::string(10, ' '));
    v.set("qretez", std::string(30, ' '));
    v.set("qporci", 0);
    v.set("qcastka", 0);
  };
  struct Case {
    const char* what;
    std::function<void()> set;
    std::vector<int> found;
  };
  // `qdrblok` picks the block condition, and 4 without a chosen block gives the same result as
  // domestic. Texts match anywhere in the field: "12" in "20120", and " 123/01 " trimmed in
  // "19-123/0100". The quoted text is compared as plain text and finds nothing. The amount
  // includes the duty, so 1200 + 10 is found by 1210 and not by 1200. `qdrdatum` 1 tests the day
  // received instead of the due day.
  const Case cases[] = {
      {"all blocks but those beginning with 0", [] {}, {1, 2}},
      {"domestic", [&] { v.set("qdrblok", 1); }, {1, 3}},
      {"foreign", [&] { v.set("qdrblok", 2); }, {2}},
      {"one block", [&] { v.set("qdrblok", 4), v.set("qblok", std::string("05")); }, {3}},
      {"no block chosen", [&] { v.set("qdrblok", 4); }, {1, 3}},
      {"part of the variable symbol", [&] { v.set("qvars", std::string("12")); }, {1}},
      {"the account, any case", [&] { v.set("qciucd", std::string(" 123/01 ")); }, {1}},
      {"the subject, any case", [&] { v.set("qretez", std::string("náj")); }, {1}},
      {"a text that is no filter", [&] { v.set("qretez", std::string("\" OR .T. OR \"")); }, {}},
      {"the number", [&] { v.set("qporci", 2); }, {2}},
      {"the amount with the customs duty", [&] { v.set("qcastka", 1210); }, {2}},
      {"the amount without it", [&] { v.set("qcastka", 1200); }, {}},
      {"due up to a later day", [&] { v.set("datdo", Date::ymd(2024, 6, 30)); }, {1, 2, 5}},
      {"received from a later day", [&] { v.set("qdrdatum", 1), v.set("datod", Date::ymd(2024, 2, 1)); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    c.set();
    // payablesSearch only returns the condition; the caller sets it on the table.
    dofa().setFilter(payablesSearch(s, dofa(), nullptr));
    EXPECT_EQ(listed(), c.found);
  }
  reset();
  v.set("qdrblok", 2);
  v.set("ke31", 5);
  // Called here for what it writes to the shared values besides the filter: the name of the block
  // choice, the block itself, a zeroed `ke31` and the search text trimmed and in capitals.
  payablesSearch(s, dofa(), nullptr);
  EXPECT_EQ(v.text("qnazblok"), "Zahraniční");
  EXPECT_EQ(v.text("qblok"), "2");
  EXPECT_EQ(v.number("ke31"), Decimal(0));
  v.set("qdrblok", 4);
  v.set("qblok", std::string("21"));
  v.set("qretez", std::string(" oprava "));
  payablesSearch(s, dofa(), nullptr);
  EXPECT_EQ(v.text("qnazblok"), "21  Zahraniční bez bloků");
  EXPECT_EQ(v.text("qretezv"), "OPRAVA");
}

TEST_F(Payables, BankBalanceByTheKindOfTheAccount) {
  s.values().set("QUCOBDOD", Date::ymd(2024, 1, 1));
  s.values().set("QUCOBDDO", Date::ymd(2024, 12, 31));
  // The 999 of the first account would show up in the balance if the wrong row of `rozvrh` were
  // read.
  firm.add("rozvrh", {{{"ucet", "211.00"}, {"druh", "A"}, {"zustatek", 999}},
                      {{"ucet", "221.01"}, {"druh", "A"}, {"zustatek", 10000}}});
  // For kind A the debits are added: 10000 + 2000 - 500 + 3000 - 1200 = 13300. For P and 2 the
  // signs turn round: 10000 - 1500 - 1800 = 6700. The entries of 2023 lie before the accounting
  // period and count all the same.
  firm.add("denik", {{{"md", "221.01"}, {"dal", "602.00"}, {"castka", 2000}, {"datum", Date::ymd(2023, 12, 1)}},
                     {{"md", "321.00"}, {"dal", "221.01"}, {"castka", 500}, {"datum", Date::ymd(2023, 12, 2)}},
                     {{"md", "221.01"}, {"dal", "602.00"}, {"castka", 3000}, {"datum", Date::ymd(2024, 2, 10)}},
                     {{"md", "321.00"}, {"dal", "221.01"}, {"castka", 1200}, {"datum", Date::ymd(2024, 2, 20)}},
                     {{"md", "501.00"}, {"dal", "211.00"}, {"castka", 77}, {"datum", Date::ymd(2024, 3, 1)}}});
  db::Table& denik = firm.table("denik");
  const int f = denik.field("castka");
  // This filter admits only the entry of 77, which does not touch the account, so a balance
  // computed through it would miss every movement.
  denik.setFilter([f](const db::Row& r) { return r.get(f).number() == Decimal(77); });  // the user's filter
  struct Case {
    const char* kind;
    int balance;
  };
  for (const Case& c : {Case{"A", 13300}, Case{"P", 6700}, Case{"2", 6700}, Case{"X", 0}}) {
    SCOPED_TRACE(c.kind);
    db::Table& rozvrh = firm.table("rozvrh");
    rozvrh.goTop();
    rozvrh.skip(1);
    rozvrh.set("druh", c.kind);
    ASSERT_TRUE(rozvrh.commit());
    const BankBalance b = bankBalance(s, rozvrh, denik);
    EXPECT_EQ(b.amount, Decimal(c.balance));
    // The day of the last entry on this account; the entry of 1 March belongs to 211.00.
    EXPECT_EQ(b.date, Date::ymd(2024, 2, 20));
    EXPECT_EQ(s.values().number("qstav"), Decimal(c.balance));
    EXPECT_EQ(denik.countVisible(), 1u);  // its filter is back
  }
}

TEST_F(Payables, TheOverviewTableHoldsTheComputedColumns) {
  s.values().set("datdo", kAsOf);
  // For invoice 1 the total is 100 + 1000 + 210 = 1310, of which 10 is paid and 1300 remains;
  // without VAT it is 1100. It is 5 days overdue on 31 March. Invoice 3 has `pu` set and is left
  // out, so `qcelkem` is 1310 + 100 = 1410.
  invoices({{{"porci", 1}, {"datspl", Date::ymd(2024, 3, 26)}, {"castka23", 1000}, {"dandph23", 210}, {"jizuhr", 10}},
            {{"porci", 2}, {"datspl", Date::ymd(2024, 4, 10)}},
            {{"porci", 3}, {"datspl", Date::ymd(2024, 1, 10)}, {"pu", true}}});
  restrictToUnpaid(dofa());
  dofa().setOrder("porci");
  // Starts from the last row, so that filling the work table, which has to walk through the
  // invoices, shows if it does not return to the old position.
  dofa().goBottom();
  const std::int64_t at = dofa().recno();
  db::Table& work = overviewTable(s, dofa());
  EXPECT_EQ(dofa().recno(), at);
  EXPECT_TRUE(fs::exists(work.fileName()));
  EXPECT_EQ(fs::path(work.fileName()).parent_path(), firm.firm());
  EXPECT_EQ(s.values().text("soubor"), work.fileName());
  EXPECT_EQ(work.countVisible(), 2u);
  work.goTop();
  EXPECT_EQ(work.number("porci"), Decimal(1));
  EXPECT_EQ(work.text("sw"), "\x10%");
  EXPECT_EQ(work.number("Celkem"), Decimal(1310));
  EXPECT_EQ(work.number("uhra"), Decimal(10));
  EXPECT_EQ(work.number("mauhr"), Decimal(1300));
  // The days are text padded to four characters, and an invoice not yet due has four blanks
  // instead of a 0.
  EXPECT_EQ(work.text("pospl"), "5   ");
  EXPECT_EQ(work.number("Cenabez"), Decimal(1100));
  EXPECT_EQ(work.number("cenadph"), Decimal(210));
  work.skip(1);
  EXPECT_EQ(work.text("sw"), "  ");
  EXPECT_EQ(work.text("pospl"), "    ");
  EXPECT_EQ(s.values().number("qcelkem"), Decimal(1410));
  s.data().close("soubor");
}

TEST_F(Payables, TheScannedCopyOpensOnlyFromTheFirmsFolders) {
  fs::create_directories(firm.firm() / "PDFJPG");
  // The file with the wrong extension and the one in the root really exist, so their refusal
  // cannot come from a missing file. Only chybi.pdf is absent.
  for (const char* f : {"PDFJPG/fa1.pdf", "PDFJPG/fa1.exe"}) std::ofstream(firm.firm() / f) << "x";
  std::ofstream(firm.root() / "x.pdf") << "x";
  invoices({{{"porci", 1}, {"cestapj", "PDFJPG\\fa1.pdf"}}});
  s.values().set("Qfppdf", true);
  struct Case {
    const char* path;
    bool allowed;
  };
  for (const Case& c : {Case{"PDFJPG\\fa1.pdf", true}, Case{"..\\..\\x.pdf", false}, Case{"..\\x.pdf", false},
                        Case{"PDFJPG\\fa1.exe", false}, Case{"PDFJPG\\chybi.pdf", false}}) {
    SCOPED_TRACE(c.path);
    dofa().set("cestapj", c.path);
    const std::optional<shell::OpenDecision> d = scannedCopy(s, dofa());
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->allowed, c.allowed);
    // A refusal has to give its reason, and an allowed copy has none.
    EXPECT_EQ(d->reason.empty(), c.allowed);
    if (c.allowed) {
      // The stored path has backslashes; the decision carries the canonical path of the file it
      // found.
      EXPECT_EQ(d->resolved, fs::canonical(firm.firm() / "PDFJPG/fa1.pdf"));
    }
  }
  // No path, or the parameter off, gives no decision at all, which differs from a refusal.
  dofa().set("cestapj", "");
  EXPECT_FALSE(scannedCopy(s, dofa()).has_value());
  dofa().set("cestapj", "PDFJPG\\fa1.pdf");
  s.values().set("Qfppdf", false);
  EXPECT_FALSE(scannedCopy(s, dofa()).has_value());
}

}  // namespace
