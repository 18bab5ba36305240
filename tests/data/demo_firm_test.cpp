/*
 * Builds small demo installations in temporary folders and checks, table by table, that what was
 * written agrees with itself and with the returned summary. Most checks share one installation of
 * four months, made once for the suite, and read its tables back into maps from field name to
 * value. Book rows are tied to journal rows through the link key in vazkli, and amounts, VAT and
 * balances are then worked out again from the rows. The later tests make installations of their
 * own to try row counts, seeds, a second firm and options that must be refused.
 */
#include "data/demo_firm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/link_key.h"
#include "runtime/text.h"
#include "runtime/vat.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::data;

namespace {

// Copies the text without its surrounding blanks into a string of its own, so the result can be
// kept as a map key after the value is gone. Where a blank is itself the expected content, the
// tests read text() directly instead.
std::string trimmed(const db::Value& v) { return std::string(text::trim(v.text())); }

// Every row of a catalogued table, field name (lower case) -> value.
using Row = std::map<std::string, db::Value>;

// Finds the table's file through the catalogue, opens it read-only in a workspace of its own and
// collects what the scan visits. Rows come back in scan order, which the tests on bank accounts,
// standing payments and cash lines rely on.
std::vector<Row> rowsOf(const std::filesystem::path& folder, std::string_view table) {
  const TableSpec* def = Catalogue::instance().find(table);
  EXPECT_NE(def, nullptr) << table;
  db::Workspace ws;
  db::Table& t = ws.open(tableFile(*def, folder), "t", db::OpenMode{.readOnly = true});
  std::vector<Row> rows;
  t.scan([&](db::Table& r) {
    Row row;
    // Field names are lowered here, so every lookup with at() has to use lower case, whatever case
    // the table's structure uses. A name the table lacks makes at() throw and so fails the test.
    for (int i = 0; i < r.structure().fieldCount(); ++i)
      row[text::lower(r.structure().field(i).name)] = r.get(i);
    rows.push_back(std::move(row));
  });
  return rows;
}

// The first seven digits are weighted 8 down to 2 and the eighth is the check digit. For
// "00000019" the sum is 1 * 2 = 2, and (11 - 2) % 10 = 9 matches the last digit.
bool validCompanyId(const std::string& ico) {
  if (ico.size() != 8) return false;
  int sum = 0;
  for (int i = 0; i < 7; ++i) sum += (ico[static_cast<std::size_t>(i)] - '0') * (8 - i);
  // The outer % 10 folds the two remainders that would give a two-digit check: remainder 0 gives
  // 11 and so 1, remainder 1 gives 10 and so 0.
  return ico[7] - '0' == (11 - sum % 11) % 10;
}

// The VAT id of a partner in another member state, by its state's check.
bool validForeignVatId(const std::string& id) {
  // The first two characters choose the check and the rest is the number it works on. A state
  // without a branch below is refused, so a demo partner from a further state needs its own branch
  // here.
  const std::string state = id.substr(0, 2), n = id.substr(2);
  auto allDigits = [](const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  auto d = [&](std::size_t i) { return n[i] - '0'; };
  if (state == "DE") {
    if (n.size() != 9 || !allDigits(n)) return false;
    // Each digit is added to the running product modulo 10, a zero sum counts as 10, and the
    // doubled sum is taken modulo 11. The product therefore stays between 1 and 10, and a final
    // product of 1 gives check digit 0.
    int product = 10;
    for (std::size_t i = 0; i < 8; ++i) {
      int sum = (d(i) + product) % 10;
      product = 2 * (sum == 0 ? 10 : sum) % 11;
    }
    return (11 - product) % 10 == d(8);
  }
  if (state == "AT") {
    // The length is tested first, so n[0], substr(1) and the digit positions up to 8 all exist
    // when they are read.
    if (n.size() != 9 || n[0] != 'U' || !allDigits(n.substr(1))) return false;
    int sum = 0;
    // Position 0 is the letter U, so the digits start at 1. Those at odd positions count as they
    // are, those at even positions are doubled and their digits added: 7 becomes 14 and counts as
    // 1 + 4 = 5.
    for (std::size_t i = 1; i < 8; ++i) sum += i % 2 == 1 ? d(i) : (2 * d(i)) / 10 + (2 * d(i)) % 10;
    return (10 - (sum + 4) % 10) % 10 == d(8);
  }
  if (state == "SK")
    return n.size() == 10 && allDigits(n) && n[0] != '0' && std::string("234789").find(n[2]) != std::string::npos &&
           std::stoll(n) % 11 == 0;
  if (state == "IT") {
    if (n.size() != 11 || !allDigits(n)) return false;
    int sum = 0;
    // Every second digit is doubled, less 9 when that exceeds 9, so 7 counts as 14 - 9 = 5. The
    // last digit is part of the sum, which makes the whole number valid when the total ends in 0.
    for (std::size_t i = 0; i < 11; ++i) sum += i % 2 == 0 ? d(i) : (2 * d(i) > 9 ? 2 * d(i) - 9 : 2 * d(i));
    return sum % 10 == 0;
  }
  return false;
}

// The country code and check digits move to the end, letters become two-digit numbers (A is 10, Z
// is 35) and the whole must leave 1 when divided by 97. Blanks and small letters are refused, so
// the account has to be stored without grouping.
bool validIban(const std::string& iban) {
  if (iban.size() < 15) return false;
  const std::string moved = iban.substr(4) + iban.substr(0, 4);
  // The remainder is taken after each character, because the full number would not fit an integer.
  // The largest value on the way is 96 * 100 + 35 = 9635.
  int mod = 0;
  for (char c : moved) {
    if (c >= 'A' && c <= 'Z')
      mod = (mod * 100 + (c - 'A' + 10)) % 97;
    else if (c >= '0' && c <= '9')
      mod = (mod * 10 + (c - '0')) % 97;
    else
      return false;
  }
  return mod == 1;
}

// The document's total as the book states it: four base amounts and three VAT amounts.
// Self-assessed VAT in cast23jcd is left out, because it is not owed to the supplier, and callers
// that need it add it themselves.
Decimal bandsOf(const Row& r) {
  return r.at("castka").number() + r.at("castka23").number() + r.at("castka5").number() +
         r.at("castkan").number() + r.at("dandph23").number() + r.at("dandph5").number() +
         r.at("dandphn").number();
}

// With an empty kind the amount is a base and the VAT comes on top; with "S" the amount already
// includes it. At 21 % a base of 100 and a total of 121 both give 21.
Decimal vat(Decimal amount, std::string_view kind, int rate) { return DPH(amount, kind, Decimal(rate), Decimal(2)); }

// Both the number of rows asked for and the number the journal test expects.
constexpr long long kRows = 3000;

// One demo installation for the checks of its contents.
class DemoInstallation : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The order matters: firm() needs dir_, and the
  // journal can be read only after the installation has been made. The tests share these objects,
  // so none of them may change the journal or the summary.
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    DemoOptions o;
    o.seed = 7;
    o.months = 4;
    o.journalRows = kRows;
    summary_ = new DemoSummary(makeDemoInstallation(dir_->path(), o));
    journal_ = new std::vector<Row>(rowsOf(firm(), "DENIK"));
  }
  static void TearDownTestSuite() {
    delete journal_;
    delete summary_;
    delete dir_;
  }

  static std::filesystem::path root() { return dir_->path(); }
  static std::filesystem::path firm() { return dir_->path() / "P1"; }

  static std::set<std::string> chart() {
    std::set<std::string> accounts;
    for (const Row& r : rowsOf(firm(), "rozvrh")) accounts.insert(trimmed(r.at("ucet")));
    return accounts;
  }

  // The book rows of both books, each with the kind of its journal rows.
  struct BookRow {
    Row row;
    bool issued;
    // The journal's document kind that the book row is expected under. A row with "U" in zpupla is
    // an invoice, FO when issued and FD when received; other rows are cash documents, HV from odfa
    // and HP from dofa.
    std::string kind() const {
      if (trimmed(row.at("zpupla")) == "U") return issued ? "FO" : "FD";
      return issued ? "HV" : "HP";
    }
  };
  static std::vector<BookRow> books() {
    std::vector<BookRow> out;
    // Moving out of the rows is fine because the vector lives only for this loop. Rows of dofa
    // come first and are marked as not issued, then those of odfa.
    for (Row& r : rowsOf(firm(), "dofa")) out.push_back({std::move(r), false});
    for (Row& r : rowsOf(firm(), "odfa")) out.push_back({std::move(r), true});
    return out;
  }
  // Groups the journal by link key. Rows with equal keys keep their journal order, which lets a
  // test take the first as the base and the second as the VAT. The pointers lead into *journal_
  // and are valid until the suite is torn down.
  static std::multimap<std::string, const Row*> journalByKey() {
    std::multimap<std::string, const Row*> m;
    for (const Row& r : *journal_) m.emplace(trimmed(r.at("vazkli")), &r);
    return m;
  }

  static test::TempDir* dir_;
  static DemoSummary* summary_;
  static std::vector<Row>* journal_;
};

test::TempDir* DemoInstallation::dir_ = nullptr;
DemoSummary* DemoInstallation::summary_ = nullptr;
std::vector<Row>* DemoInstallation::journal_ = nullptr;

// Reading every field of every row shows that each stored value can be parsed, and the count shows
// that the scan visits as many rows as the table reports. The single row of U2USER is then
// compared with the summary.
TEST_F(DemoInstallation, EveryTableOfBothFoldersOpensAndReads) {
  for (Folder kind : {Folder::Root, Folder::Firm}) {
    const std::filesystem::path folder = kind == Folder::Root ? root() : firm();
    for (const TableSpec* t : Catalogue::instance().inFolder(kind)) {
      SCOPED_TRACE(t->name);
      ASSERT_TRUE(std::filesystem::exists(tableFile(*t, folder)));
      db::Workspace ws;
      db::Table& table = ws.open(tableFile(*t, folder), "t");
      std::size_t n = 0;
      table.scan([&](db::Table& r) {
        for (int i = 0; i < r.structure().fieldCount(); ++i) r.get(i);  // every stored value parses
        ++n;
      });
      EXPECT_EQ(n, table.recordCount());
    }
  }
  const std::vector<Row> firms = rowsOf(root(), "U2USER");
  ASSERT_EQ(firms.size(), 1u);
  EXPECT_EQ(trimmed(firms[0].at("qdirfir")), "P1");
  EXPECT_EQ(trimmed(firms[0].at("qfirma1")), summary_->firmName);
  EXPECT_EQ(trimmed(firms[0].at("qtypuce")), "PU");
  EXPECT_TRUE(validCompanyId(trimmed(firms[0].at("qico"))));
  EXPECT_EQ(trimmed(firms[0].at("qdic")), "CZ" + trimmed(firms[0].at("qico")));
  EXPECT_NE(trimmed(firms[0].at("qucet")).find('/'), std::string::npos);
}

TEST_F(DemoInstallation, TheFirmsPeriodAndVatRatesAreThoseOfItsDocuments) {
  std::map<std::string, db::Value> parameters;
  for (const Row& r : rowsOf(firm(), "USERPAR1")) {
    const std::string key = text::upper(trimmed(r.at("qnaz")));
    const std::string type = trimmed(r.at("typ"));
    // The typ letter tells which field holds the value: D the date, L the logical, anything else
    // the number. Names are stored in upper case, so the lookups below have to use upper case too.
    parameters[key] = type == "D" ? r.at("valdate") : type == "L" ? r.at("vallog") : r.at("valnum");
  }
  const int year = summary_->from.year();
  EXPECT_EQ(parameters["QUCOBDOD"].date(), Date::ymd(year, 1, 1));
  EXPECT_EQ(parameters["QUCOBDDO"].date(), Date::ymd(year, 12, 31));
  EXPECT_EQ(parameters["QSAZBA2"].number(), Decimal(21));
  EXPECT_EQ(parameters["QSAZBA1"].number(), Decimal(12));
  // Every reduced-rate line of the price list is at the firm's reduced rate.
  for (const Row& r : rowsOf(firm(), "cenik")) {
    const Decimal rate = r.at("sazba").number();
    EXPECT_TRUE(rate == Decimal(21) || rate == Decimal(12) || rate.isZero()) << rate.toString();
  }
  // Its cash documents are posted, and so is "Zápis z pokladny do účetnictví".
  EXPECT_TRUE(parameters["QPOKUCET"].logical());
  // Its invoices are numbered with their block; it tracks jobs and checks its data.
  EXPECT_EQ(parameters["QCIFAKBL"].number(), Decimal(1));
  EXPECT_TRUE(parameters["QZAKAZKY"].logical());
  EXPECT_TRUE(parameters["QDPHKPGM"].logical());
  // The other parameters are there with their defaults.
  EXPECT_EQ(parameters["QSPLPOCD"].number(), Decimal(20));
}

TEST_F(DemoInstallation, TheFirmHasTheTaxDepreciationGroupsAndAccountingPlans) {
  // The code-list page of the rate rows is not there yet: without them in
  // the demo firm no asset card could be given a depreciation method.
  std::map<std::pair<int, std::string>, std::array<Decimal, 3>> tax;
  // Holds the sazba of the rows of kind "U". These state years and not a tax rate, so they are
  // kept apart from the table of tax groups and need only be above zero.
  std::set<Decimal> years, numbers;
  for (const Row& r : rowsOf(firm(), "zpodpis")) {
    // insert() reports whether the number was new, so a repeated row number fails at the row that
    // repeats it.
    EXPECT_TRUE(numbers.insert(r.at("cisloodp").number()).second) << "a row number twice";
    EXPECT_FALSE(trimmed(r.at("priklad")).empty());
    const std::string kind = trimmed(r.at("druhodp"));
    if (kind == "U") {
      years.insert(r.at("sazba").number());
      continue;
    }
    const int group = static_cast<int>(r.at("skup").number().toInt64().value_or(0));
    EXPECT_EQ(trimmed(r.at("oskupina")), std::to_string(group));
    EXPECT_EQ(text::left(trimmed(r.at("druh")), 1), kind == "Z" ? "Z" : "R");
    tax[{group, kind}] = {r.at("sazba").number(), r.at("sazba1").number(), r.at("sazba2").number()};
  }
  // Checked before of() is used, since of() reads through operator[] and would add an empty entry
  // for a missing pair, changing the size.
  ASSERT_EQ(tax.size(), 12u);  // groups 1 to 6, each straight-line and accelerated
  // Builds a decimal from whole units and a number of places: 333 with 1 place is 33.3, and 2225
  // with 2 places is 22.25.
  auto d = [](long long units, int places) { return Decimal::fromUnits(units, places); };
  auto of = [&](int group, const char* kind) { return tax[std::make_pair(group, std::string(kind))]; };
  // First year, later years, after an increase: percent (R) or coefficients (Z).
  EXPECT_EQ(of(1, "R"), (std::array<Decimal, 3>{Decimal(20), Decimal(40), d(333, 1)}));
  EXPECT_EQ(of(2, "R"), (std::array<Decimal, 3>{Decimal(11), d(2225, 2), Decimal(20)}));
  EXPECT_EQ(of(4, "R"), (std::array<Decimal, 3>{d(215, 2), d(515, 2), Decimal(5)}));
  EXPECT_EQ(of(6, "R"), (std::array<Decimal, 3>{d(102, 2), d(202, 2), Decimal(2)}));
  EXPECT_EQ(of(1, "Z"), (std::array<Decimal, 3>{Decimal(3), Decimal(4), Decimal(3)}));
  EXPECT_EQ(of(3, "Z"), (std::array<Decimal, 3>{Decimal(10), Decimal(11), Decimal(10)}));
  EXPECT_EQ(of(6, "Z"), (std::array<Decimal, 3>{Decimal(50), Decimal(51), Decimal(50)}));
  EXPECT_FALSE(years.empty());
  for (const Decimal& y : years) EXPECT_GT(y, Decimal(0));
}

TEST_F(DemoInstallation, JournalHasTheRowsAskedForAndPostsOnlyToChartAccounts) {
  ASSERT_EQ(static_cast<long long>(journal_->size()), kRows);
  EXPECT_EQ(summary_->journalRows, kRows);
  const std::set<std::string> accounts = chart();
  std::set<std::string> kinds, blocks, centres;
  for (const Row& r : rowsOf(firm(), "doklady")) kinds.insert(trimmed(r.at("druh")));
  for (const Row& r : rowsOf(firm(), "bloky")) blocks.insert(trimmed(r.at("blok")));
  for (const Row& r : rowsOf(firm(), "stredi")) centres.insert(trimmed(r.at("stredisko")));
  // The allowed pairs of debit and credit account. A journal row needs its two accounts in the
  // chart and also their combination here, so two valid accounts can still make a wrong posting.
  const std::set<std::pair<std::string, std::string>> pairs = [] {
    std::set<std::pair<std::string, std::string>> p;
    for (const Row& r : rowsOf(firm(), "souvztah")) p.insert({trimmed(r.at("smd")), trimmed(r.at("sdal"))});
    return p;
  }();
  std::map<std::string, int> perKind;
  for (const Row& r : *journal_) {
    const std::string md = trimmed(r.at("md")), dal = trimmed(r.at("dal"));
    SCOPED_TRACE(trimmed(r.at("druhdok")) + " " + trimmed(r.at("cisdokl")) + " " + md + "/" + dal);
    EXPECT_TRUE(accounts.count(md));
    EXPECT_TRUE(accounts.count(dal));
    EXPECT_TRUE(pairs.count({md, dal}));
    EXPECT_TRUE(kinds.count(trimmed(r.at("druhdok"))));
    EXPECT_TRUE(blocks.count(trimmed(r.at("blok"))));
    const std::string centre = trimmed(r.at("stredisko"));
    // A row may go without a centre, but a centre it names must be in the list.
    EXPECT_TRUE(centre.empty() || centres.count(centre));
    EXPECT_GT(r.at("castka").number(), Decimal());
    EXPECT_GE(r.at("datum").date(), summary_->from);
    EXPECT_LE(r.at("datum").date(), summary_->to);
    ++perKind[trimmed(r.at("druhdok"))];
  }
  // A kind that never occurred is created here with 0 and so fails, which shows that the demo
  // covers every kind of document.
  for (const char* k : {"FD", "FO", "HV", "HP", "VU", "ID", "P", "V"}) EXPECT_GT(perKind[k], 0) << k;
}

TEST_F(DemoInstallation, ChartHoldsTheDefaultAccountsWithConsistentKinds) {
  const std::vector<Row> rows = rowsOf(firm(), "rozvrh");
  std::set<std::string> accounts;
  // Opening balances of the accounts outside classes 5, 6 and 7, added up by kind. They have to be
  // equal and above zero, or the demo firm would start with a balance sheet that does not balance.
  Decimal assets, liabilities;
  for (const Row& r : rows) {
    // The kind is read without trimming, because class 7 accounts must hold exactly one blank
    // there.
    const std::string account = trimmed(r.at("ucet")), kind = r.at("druh").text();
    SCOPED_TRACE(account);
    EXPECT_TRUE(accounts.insert(account).second);
    EXPECT_EQ(account.size(), 6u);
    EXPECT_EQ(account[3], '.');
    EXPECT_FALSE(trimmed(r.at("nazev")).empty());
    const std::string statement = r.at("vyslrozv").text(), side = r.at("stranazu").text();
    // The first digit of the account decides what the other fields must hold. For instance 501.00
    // has to be kind N on side M, and 602.00 kind V on side D.
    if (account[0] == '7') {
      EXPECT_EQ(kind, " ");
      EXPECT_EQ(side, " ");
    } else if (account[0] == '5' || account[0] == '6') {
      EXPECT_EQ(kind, account[0] == '5' ? "N" : "V");
      EXPECT_TRUE(statement == "D" || statement == "V");
      EXPECT_EQ(side, account[0] == '5' ? "M" : "D");
    } else {
      EXPECT_TRUE(kind == "A" || kind == "P");
      EXPECT_EQ(statement, "R");
      EXPECT_EQ(side, kind == "A" ? "M" : "D");
      (kind == "A" ? assets : liabilities) += r.at("zustatek").number();
    }
  }
  EXPECT_EQ(assets, liabilities);
  EXPECT_GT(assets, Decimal());
  for (const char* a : {"211.00", "221.00", "311.00", "321.00", "343.10", "343.20", "395.00", "501.00", "504.00",
                        "518.00", "602.00", "604.00", "710.00"})
    EXPECT_TRUE(accounts.count(a)) << a;
  // An empty field passes, since not every kind, block or register uses each of these accounts;
  // one that is filled in must exist in the chart.
  auto inChart = [&](const Row& r, const char* field) {
    const std::string a = trimmed(r.at(field));
    EXPECT_TRUE(a.empty() || accounts.count(a)) << field << " " << a;
  };
  std::set<std::string> kinds;
  for (const Row& r : rowsOf(firm(), "doklady")) {
    kinds.insert(trimmed(r.at("druh")));
    EXPECT_EQ(trimmed(r.at("pucprac")), "395.00");
    for (const char* f : {"pmd", "pdal", "pmddph", "pdaldph", "pbanka", "ppokladna"}) inChart(r, f);
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"FD", "FO", "HV", "HP", "VU", "ID", "P", "V"}));
  for (const Row& r : rowsOf(firm(), "bloky"))
    for (const char* f : {"nakimp", "zavimp", "vynimp", "pohimp", "pokimp", "dpnimp", "dpvimp", "banimp"})
      inChart(r, f);
  for (const Row& r : rowsOf(firm(), "BPOKL"))
    for (const char* f : {"ucet", "md", "dal", "dphzp", "dphzv"}) inChart(r, f);
}

// Compares each book row with the journal rows of its key and kind. A domestic invoice with a base
// of 1000 at 21 % has journal rows of 1000 and 210, together the 1210 of its bands.
TEST_F(DemoInstallation, EveryBookRowHasJournalRowsOfItsBasesAndVat) {
  const auto byKey = journalByKey();
  int reduced = 0, basic = 0, books = 0;
  for (const BookRow& b : DemoInstallation::books()) {
    const Row& r = b.row;
    const std::string key = trimmed(r.at("vazkli"));
    SCOPED_TRACE(key);
    ++books;
    Decimal posted;
    std::vector<Decimal> amounts;
    // The kind has to be compared as well as the key, because the bank rows that pay an invoice
    // carry the invoice's key and would be added to its total.
    auto [from, to] = byKey.equal_range(key);
    for (auto it = from; it != to; ++it)
      if (trimmed(it->second->at("druhdok")) == b.kind()) {
        posted += it->second->at("castka").number();
        amounts.push_back(it->second->at("castka").number());
      }
    // An acquisition from the EU posts the VAT it assesses itself beside its base.
    const Decimal selfAssessed = b.issued ? Decimal() : r.at("cast23jcd").number();
    EXPECT_EQ(posted, bandsOf(r) + selfAssessed);
    const Decimal vatTotal = r.at("dandph23").number() + r.at("dandph5").number() + selfAssessed;
    // A document without VAT has one journal row, any other has two: all its bases in one, all its
    // VAT in the other. The size has to be certain before amounts is indexed below.
    ASSERT_EQ(amounts.size(), vatTotal.isZero() ? 1u : 2u);
    EXPECT_EQ(amounts[0], r.at("castka").number() + r.at("castka23").number() + r.at("castka5").number());
    if (amounts.size() == 2) {
      EXPECT_EQ(amounts[1], vatTotal);
    }
    // Invoices state their bases, cash documents their amounts with VAT;
    // the EU documents carry no VAT of their supplier's.
    if (trimmed(r.at("blok")) == "U") {
      EXPECT_EQ(r.at("dandph23").number() + r.at("dandph5").number(), Decimal(0));
      EXPECT_EQ(selfAssessed, b.issued ? Decimal(0) : vat(r.at("castka23").number(), "", 21));
    } else if (trimmed(r.at("zpupla")) == "U") {
      EXPECT_EQ(r.at("dandph23").number(), vat(r.at("castka23").number(), "", 21));
      EXPECT_EQ(r.at("dandph5").number(), vat(r.at("castka5").number(), "", 12));
    } else {
      // Base and VAT are added back to the amount paid and the VAT is taken out of that. For 100
      // and 21 this asks for the VAT contained in 121, which is 21.
      EXPECT_EQ(r.at("dandph23").number(), vat(r.at("castka23").number() + r.at("dandph23").number(), "S", 21));
      EXPECT_EQ(r.at("dandph5").number(), vat(r.at("castka5").number() + r.at("dandph5").number(), "S", 12));
    }
    // The comparison adds 1 or 0, so these count the documents that use each rate. A run without
    // one of them would leave that rate's checks with nothing but zeros.
    basic += !r.at("castka23").number().isZero();
    reduced += !r.at("castka5").number().isZero();
  }
  EXPECT_EQ(books, summary_->receivedInvoices + summary_->issuedInvoices + summary_->cashDocuments);
  EXPECT_GT(basic, 0);
  EXPECT_GT(reduced, 0);
}

// Adds up the bank rows under each invoice's key and compares them with jizuhr. For an invoice of
// 1210, banked 1210 counts as paid, 500 as partly paid and 0 as open, and the demo must hold all
// three.
TEST_F(DemoInstallation, PaidInvoicesHaveTheirBankRows) {
  const auto byKey = journalByKey();
  int paid = 0, partly = 0, open = 0;
  for (const BookRow& b : books()) {
    const Row& r = b.row;
    if (trimmed(r.at("zpupla")) != "U") continue;
    SCOPED_TRACE(trimmed(r.at("vazkli")));
    Decimal banked;
    Date last;
    auto [from, to] = byKey.equal_range(trimmed(r.at("vazkli")));
    for (auto it = from; it != to; ++it) {
      const Row& j = *it->second;
      if (trimmed(j.at("druhdok")) != "VU") continue;
      banked += j.at("castka").number();
      // Keeps the latest bank date, because an invoice paid in several parts is settled on the day
      // of the last one. Only a fully paid invoice carries that date in datzapl; the others leave
      // it empty.
      last = std::max(last, j.at("datum").date());
      EXPECT_GT(j.at("datum").date(), r.at("datvy").date());
      // Money for an issued invoice goes to the bank and clears the receivable (221.00 against
      // 311.00); paying a received one clears the payable from the bank (321.00 against 221.00).
      EXPECT_EQ(trimmed(j.at("md")), b.issued ? "221.00" : "321.00");
      EXPECT_EQ(trimmed(j.at("dal")), b.issued ? "311.00" : "221.00");
    }
    const Decimal paidSoFar = r.at("jizuhr").number();
    EXPECT_EQ(banked, paidSoFar);
    if (paidSoFar == bandsOf(r)) {
      EXPECT_EQ(r.at("datzapl").date(), last);
      ++paid;
    } else {
      EXPECT_TRUE(r.at("datzapl").date().isEmpty());
      ++(paidSoFar.isZero() ? open : partly);
    }
  }
  EXPECT_GT(paid, 0);
  EXPECT_GT(partly, 0);
  EXPECT_GT(open, 0);
}

// A key is nine digits or capital letters, then the block in its two stored characters, then the
// number. Block "1" and number 25 end the key with "1 25", so the block must not be trimmed before
// it is compared.
TEST_F(DemoInstallation, LinkKeysAreUniqueAndMadeOfBlockAndNumber) {
  std::set<std::string> keys;
  for (const BookRow& b : books()) {
    const std::string key = trimmed(b.row.at("vazkli"));
    EXPECT_TRUE(keys.insert(key).second) << key;
    // Nine characters and two of the block leave at least one for the number. This must hold
    // before the key is cut up below.
    ASSERT_GT(key.size(), 11u);
    for (char c : key.substr(0, 9)) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << key;
    const std::string block = b.row.at("blok").text();  // as stored, two characters
    const std::string number = std::to_string(*b.row.at("porci").number().toInt64());
    EXPECT_EQ(key.substr(9), block + number);
  }
  // Apart from the statement rows that pay an invoice, a key belongs to one document.
  std::map<std::string, std::set<std::string>> documentsOfKey;
  for (const Row& j : *journal_) {
    const std::string key = trimmed(j.at("vazkli"));
    const std::string kind = trimmed(j.at("druhdok"));
    // Only the euro register's rows are tied to no document.
    EXPECT_EQ(key.empty(), kind == "P" || kind == "V") << kind << " " << trimmed(j.at("cisdokl"));
    if (key.empty()) continue;
    // A statement row that pays an invoice carries the invoice's key beside its own number, so
    // counting it would give that key a second document.
    if (kind == "VU" && keys.count(key)) continue;
    // Several rows of one document add the same entry to the set, so only a different kind or
    // number makes it grow past one.
    documentsOfKey[key].insert(kind + "/" + trimmed(j.at("cisdokl")));
  }
  for (const auto& [key, docs] : documentsOfKey) EXPECT_EQ(docs.size(), 1u) << key;
}

TEST_F(DemoInstallation, IssuedInvoicesHaveTheirPrintableHeaderAndLines) {
  std::map<std::string, Row> headers;
  // The key is read before the row is moved: std::move only marks the row, and its content leaves
  // when emplace builds the entry.
  for (Row& h : rowsOf(firm(), "faktury")) headers.emplace(trimmed(h.at("vazkli")), std::move(h));
  std::map<std::string, std::pair<Decimal, Decimal>> lineBases;  // key -> bases at 21 % and 12 %
  for (const Row& l : rowsOf(firm(), "faktury2")) {
    // The line price is quantity times unit price, rounded to two places before VAT is added: 3
    // pieces at 19.99 make 59.97.
    EXPECT_EQ(l.at("cena").number(), (l.at("mnozstvi").number() * l.at("cenamj").number()).round(2));
    const int rate = static_cast<int>(*l.at("sazba").number().toInt64());
    EXPECT_EQ(l.at("celkem").number(), l.at("cena").number() + vat(l.at("cena").number(), "", rate));
    // Bases at 21 % go to the first sum and those at any other rate to the second, which is
    // compared with the invoice's castka5 further down.
    auto& b = lineBases[trimmed(l.at("vazkli"))];
    (rate == 21 ? b.first : b.second) += l.at("cena").number();
  }
  int invoices = 0, eu = 0;
  for (const Row& r : rowsOf(firm(), "odfa")) {
    if (trimmed(r.at("zpupla")) != "U") continue;
    const std::string key = trimmed(r.at("vazkli"));
    SCOPED_TRACE(key);
    // The supplies into the EU are recorded in the book only, as "Přidat EU" records them.
    if (trimmed(r.at("blok")) == "U") {
      ++eu;
      EXPECT_FALSE(headers.count(key));
      continue;
    }
    ++invoices;
    ASSERT_TRUE(headers.count(key));
    const Row& h = headers.at(key);
    // In block "1", on which the register's issued page starts: a new printable
    // invoice goes there, numbered after them.
    EXPECT_EQ(trimmed(r.at("blok")), "1");
    EXPECT_EQ(h.at("porcislo").number(), r.at("porci").number());
    EXPECT_EQ(trimmed(h.at("cisfak")), trimmed(r.at("vars")));
    EXPECT_EQ(trimmed(h.at("o_ico")), trimmed(r.at("ico")));
    EXPECT_EQ(h.at("datspl").date(), r.at("datspl").date());
    EXPECT_EQ(lineBases[key].first, r.at("castka23").number());
    EXPECT_EQ(lineBases[key].second, r.at("castka5").number());
  }
  EXPECT_EQ(invoices + eu, summary_->issuedInvoices);
  EXPECT_GT(eu, 0);
  // Every domestic invoice was found among the headers above, so equal counts mean that no header
  // is left without an invoice.
  EXPECT_EQ(headers.size(), static_cast<std::size_t>(invoices));
}

// Partner numbers must be unique and as many as the summary states, and the counter in MAXID must
// hold the highest one. Each invoice then has to name a known partner and carry that partner's VAT
// id.
TEST_F(DemoInstallation, PartnersAreNumberedCountedAndUsedByTheBooks) {
  std::set<long long> numbers;
  std::set<std::string> states;
  for (const Row& p : rowsOf(root(), "ADRETE")) {
    SCOPED_TRACE(trimmed(p.at("firma")));
    EXPECT_TRUE(numbers.insert(*p.at("dodavatel").number().toInt64()).second);
    const std::string dico = trimmed(p.at("dico"));
    if (trimmed(p.at("zeme")) == "Česká republika") {
      EXPECT_TRUE(validCompanyId(trimmed(p.at("ico"))));
      EXPECT_EQ(dico, "CZ" + trimmed(p.at("ico")));
    } else {
      // A partner abroad has the VAT id of its own state and an IBAN.
      EXPECT_EQ(trimmed(p.at("ico")), "");
      EXPECT_TRUE(validForeignVatId(dico)) << dico;
      states.insert(dico.substr(0, 2));
      EXPECT_TRUE(validIban(trimmed(p.at("bucet")))) << trimmed(p.at("bucet"));
      // The IBAN has to come from the same state as the VAT id, so both start with the same two
      // letters.
      EXPECT_EQ(trimmed(p.at("bucet")).substr(0, 2), dico.substr(0, 2));
    }
    EXPECT_FALSE(trimmed(p.at("obec")).empty());
    EXPECT_FALSE(trimmed(p.at("bucet")).empty());
  }
  EXPECT_EQ(states, (std::set<std::string>{"AT", "DE", "IT", "SK"}));
  ASSERT_EQ(numbers.size(), static_cast<std::size_t>(summary_->partners));
  const std::vector<Row> counters = rowsOf(root(), "MAXID");
  ASSERT_EQ(counters.size(), 1u);
  EXPECT_EQ(trimmed(counters[0].at("promenna")), "ADRESYS-DODAVATEL");
  EXPECT_EQ(*counters[0].at("hodnota").number().toInt64(), *numbers.rbegin());
  // Maps partner number to VAT id. The books store the id in two parts, the state in kstatu and
  // the rest in dic, so they are joined before the comparison.
  std::map<long long, std::string> vatIds;
  for (const Row& p : rowsOf(root(), "ADRETE")) vatIds[*p.at("dodavatel").number().toInt64()] = trimmed(p.at("dico"));
  for (const BookRow& b : books()) {
    if (trimmed(b.row.at("zpupla")) == "U") {
      const long long partner = *b.row.at("dodal").number().toInt64();
      EXPECT_TRUE(numbers.count(partner)) << trimmed(b.row.at("vazkli"));
      // The document's VAT id is its partner's.
      EXPECT_EQ(trimmed(b.row.at("kstatu")) + trimmed(b.row.at("dic")), vatIds[partner]);
    }
  }
  // The main account first (the one its invoices name), then the one its
  // payment orders go from, at a bank whose order file the program writes.
  const std::vector<Row> accounts = rowsOf(root(), "BUCTY");
  ASSERT_EQ(accounts.size(), 2u);
  const std::set<std::string> chartAccounts = chart();
  for (const Row& a : accounts) {
    EXPECT_EQ(trimmed(a.at("ico")), summary_->ico);
    EXPECT_EQ(trimmed(a.at("uvpzprac")), "I");
    EXPECT_EQ(trimmed(a.at("umena")), "CZK");
    EXPECT_TRUE(chartAccounts.count(trimmed(a.at("uvpbanka"))));
    // The full account number is the account, a slash and the bank code. The firm's own qucet has
    // the same form and is compared with the first account below.
    EXPECT_EQ(trimmed(a.at("ubucet")), trimmed(a.at("uvpucet")) + "/" + trimmed(a.at("uvpbank")));
  }
  EXPECT_EQ(trimmed(accounts[0].at("uvpbanka")), "221.00");
  EXPECT_EQ(trimmed(accounts[0].at("ubucet")), trimmed(rowsOf(root(), "U2USER").at(0).at("qucet")));
  const std::string orders = trimmed(accounts[1].at("uvpbank"));
  EXPECT_TRUE(orders == "0100" || orders == "0600") << orders;
  EXPECT_NE(orders, trimmed(accounts[0].at("uvpbank")));
}

// A VAT return starts with the firm's own data: the template record holds
// its VAT id, name, seat and tax office.
TEST_F(DemoInstallation, TheVatReturnsTemplateHoldsTheFilersHeader) {
  // Period "00" marks the template record, and it has to be the only row of a fresh installation's
  // DPH11.
  const std::vector<Row> returns = rowsOf(firm(), "DPH11");
  ASSERT_EQ(returns.size(), 1u);
  const Row& t = returns[0];
  const Row firmRow = rowsOf(root(), "U2USER").at(0);
  EXPECT_EQ(trimmed(t.at("obdobi")), "00");
  EXPECT_EQ(trimmed(t.at("dic")), "CZ" + summary_->ico);
  EXPECT_EQ(trimmed(t.at("ico")), summary_->ico);
  EXPECT_EQ(trimmed(t.at("obchjmeno")), summary_->firmName);
  EXPECT_EQ(trimmed(t.at("obec")), trimmed(firmRow.at("qobec")));
  // "Husova 1234/5": the street, and its house numbers in their own field.
  EXPECT_EQ(trimmed(t.at("ulice")) + " " + trimmed(t.at("fax")), trimmed(firmRow.at("qulice")));
  EXPECT_NE(trimmed(t.at("fax")), "");
  // The firm's row may hold the postal code with a blank while the return holds it without one, so
  // "123 45" is compared as "12345".
  std::string psc;
  for (char c : trimmed(firmRow.at("qpsc"))) if (c != ' ') psc += c;
  EXPECT_EQ(trimmed(t.at("psc")), psc);
  EXPECT_EQ(trimmed(t.at("jstat")), "ČESKÁ REPUBLIKA");
  EXPECT_TRUE(std::set<std::string>({"451", "454", "461", "463"}).count(trimmed(t.at("finurad"))));
  EXPECT_NE(trimmed(t.at("postaveni")), "");
  // The phones whole within their fields (11 and 15 characters) and the
  // filing's 14: the firm's number without the country code.
  const std::string phone = trimmed(t.at("telef"));
  EXPECT_EQ(phone.size(), 11u) << phone;
  EXPECT_EQ(phone.find('+'), std::string::npos) << phone;
  EXPECT_EQ(trimmed(t.at("telefon")), phone);
}

// The documents of the partners abroad: in block "U", whose row holds the
// accounts of both books; supplies into the EU (kind 410) and acquisitions
// of goods from the EU (320) whose VAT the firm assesses itself, in euros
// at the day's rate.
TEST_F(DemoInstallation, TheEuDocumentsAreInTheEuBlockInEurosAtTheDaysRate) {
  bool blockRow = false;
  for (const Row& b : rowsOf(firm(), "bloky"))
    if (trimmed(b.at("blok")) == "U") {
      blockRow = true;
      EXPECT_EQ(trimmed(b.at("vblok")), "U");
      for (const char* f : {"nakimp", "zavimp", "vynimp", "pohimp", "dpnimp", "dpvimp"})
        EXPECT_NE(trimmed(b.at(f)), "") << f;
    }
  EXPECT_TRUE(blockRow);
  // EUR rates in date order, which the search for the rate valid on a document's day depends on.
  std::map<Date, Decimal> euro;
  for (const Row& k : rowsOf(root(), "KURZ"))
    if (trimmed(k.at("mena")) == "EUR") euro[k.at("datum").date()] = k.at("kurz").number();
  std::set<int> supplyMonths;
  int acquisitions = 0;
  for (const BookRow& b : books()) {
    const Row& r = b.row;
    if (trimmed(r.at("blok")) != "U") continue;
    SCOPED_TRACE(trimmed(r.at("vazkli")));
    EXPECT_EQ(trimmed(r.at("dphrozli")), b.issued ? "410" : "320");
    EXPECT_NE(trimmed(r.at("kstatu")), "CZ");
    EXPECT_EQ(trimmed(r.at("mena")), "EUR");
    const Date vatDate = r.at("datum").date();
    // Takes the last rate listed on or before the VAT date. With rates on Friday the 5th and
    // Monday the 8th, a document of Sunday the 7th finds the 8th first and steps back to the 5th.
    // A rate must therefore exist no later than the earliest document.
    const auto rate = std::prev(euro.upper_bound(vatDate));
    EXPECT_EQ(r.at("kurz").number(), rate->second);
    const Decimal crowns = (r.at("mencastka").number() * r.at("kurz").number()).round(2);
    EXPECT_EQ(bandsOf(r), crowns);
    // The whole amount sits in one field, castka for a supply and castka23 for an acquisition. As
    // the bands add up to the same figure, the other fields together come to zero. An amount of
    // 100 euros at 25.125 is 2512.50 crowns.
    EXPECT_EQ(r.at(b.issued ? "castka" : "castka23").number(), crowns);
    EXPECT_EQ(r.at("datkh").date().isEmpty(), b.issued);
    if (b.issued)
      supplyMonths.insert(vatDate.month());
    else
      ++acquisitions;
  }
  // Each of the four months asked for in the suite's options needs a supply, so these months have
  // to follow that setting.
  EXPECT_EQ(supplyMonths, (std::set<int>{1, 2, 3, 4}));
  EXPECT_GT(acquisitions, 0);
}

// The forecast's standing payments: monthly ones and one tax advance, the
// payments out negative.
TEST_F(DemoInstallation, TheFirmHasItsStandingPayments) {
  // The rows are checked by position, the rent first and the tax advance last, so the order in
  // which they are written is part of the expectation.
  const std::vector<Row> standing = rowsOf(firm(), "CASHSP");
  ASSERT_EQ(standing.size(), 4u);
  EXPECT_EQ(trimmed(standing[0].at("predmet")), "Nájem provozovny");
  EXPECT_EQ(trimmed(standing[0].at("druh")), "");
  EXPECT_EQ(standing[0].at("castka1").number(), Decimal(-18000));
  EXPECT_EQ(trimmed(standing[3].at("druh")), "J");
  EXPECT_EQ(standing[3].at("datum").date(), Date::ymd(summary_->from.year(), 6, 15));
}

// Both registers' books: a CZK line holds its bands, a euro line its euros
// at the day's listed rate and its journal row of kind "P" or "V" numbered
// by the cashier field; neither register goes below nothing, in crowns or
// in euros.
TEST_F(DemoInstallation, CashBooksMatchTheirDocumentsAndNeverGoBelowNothing) {
  std::map<std::string, Row> registers;
  for (Row& r : rowsOf(firm(), "BPOKL")) registers[trimmed(r.at("upok"))] = std::move(r);
  ASSERT_EQ(registers.size(), 2u);
  EXPECT_FALSE(registers.at("01").at("valuty").logical());
  EXPECT_TRUE(registers.at("02").at("valuty").logical());
  EXPECT_EQ(trimmed(registers.at("02").at("mena")), "EUR");
  EXPECT_EQ(trimmed(registers.at("02").at("ucet")), "211.10");
  std::map<Date, Decimal> euroRates;
  for (const Row& k : rowsOf(root(), "KURZ"))
    if (trimmed(k.at("mena")) == "EUR") euroRates[k.at("datum").date()] = k.at("kurz").number();
  // A multiset keeps equal entries apart, so two journal rows of the same kind, number and amount
  // are noticed: the count of 1 asked for below would be 2.
  std::multiset<std::string> posted;  // kind/number/crowns of the journal rows of the euro register
  for (const Row& j : *journal_) {
    const std::string kind = trimmed(j.at("druhdok"));
    if (kind == "P" || kind == "V") {
      posted.insert(kind + "/" + trimmed(j.at("cisdokl")) + "/" + j.at("castka").number().toString(2));
      EXPECT_EQ(trimmed(j.at(kind == "P" ? "md" : "dal")), "211.10");
    }
  }
  // Running balances that start from each register's opening amounts. They are checked after every
  // line, so the lines must be stored in an order in which no payment comes before the money for
  // it.
  std::map<std::string, Decimal> crowns, euros;
  for (const auto& [code, r] : registers) {
    crowns[code] = r.at("upocz").number();
    euros[code] = r.at("upoczv").number();
  }
  long long lines = 0, currencyLines = 0;
  for (const Row& c : rowsOf(firm(), "POKLAD")) {
    const std::string code = trimmed(c.at("oznaceni")), kind = trimmed(c.at("druh"));
    SCOPED_TRACE(code + " " + kind + trimmed(c.at("cislo")));
    ASSERT_TRUE(registers.count(code));
    const bool receipt = kind == "P";
    const Decimal celkem = c.at("celkem").number(), celkemv = c.at("celkemv").number();
    if (code == "01") {
      ++lines;
      const Decimal total = c.at("castka").number() + c.at("castka23").number() + c.at("castka5").number() +
                            c.at("dandph23").number() + c.at("dandph5").number();
      // The bands are stored without a sign, while celkem is negative for a payment. This lets the
      // balance below simply add celkem up.
      EXPECT_EQ(celkem, receipt ? total : -total);
    } else {
      ++currencyLines;
      ASSERT_TRUE(euroRates.count(c.at("datvy").date()));
      EXPECT_EQ(c.at("vakurz").number(), euroRates.at(c.at("datvy").date()));
      const Decimal amount = c.at("castka").number();
      // The crown amount comes from the euros without their sign: a payment of 40 euros at 25.00
      // has celkemv -40, castka 1000 and celkem -1000.
      EXPECT_EQ(amount, (celkemv.abs() * c.at("vakurz").number()).round(2));
      EXPECT_EQ(celkem, receipt ? amount : -amount);
      EXPECT_EQ(celkemv > Decimal(), receipt);
      EXPECT_EQ(posted.count(kind + "/" + trimmed(c.at("pokladnik")) + "/" + amount.toString(2)), 1u);
      euros[code] += celkemv;
      EXPECT_GE(euros[code], Decimal());
    }
    crowns[code] += celkem;
    EXPECT_GE(crowns[code], Decimal());
  }
  EXPECT_EQ(lines, summary_->cashDocuments);
  EXPECT_EQ(currencyLines, summary_->currencyCashLines);
  // Each euro line was matched with exactly one journal row, so equal counts mean that the journal
  // has no row of the euro register beyond those lines.
  EXPECT_EQ(static_cast<long long>(posted.size()), currencyLines);
  EXPECT_GT(currencyLines, 0);
}

// As an accountant believes it: the bank and the cash never below nothing at
// a month's end, goods bought as they are sold, input VAT below output VAT,
// a short name that is not a cut full name.
TEST_F(DemoInstallation, BankAndCashStayAboveNothingAndPurchasesFollowTheSales) {
  std::map<std::string, Decimal> opening;
  for (const Row& r : rowsOf(firm(), "rozvrh")) opening[trimmed(r.at("ucet"))] = r.at("zustatek").number();
  std::map<std::string, Decimal> turnover;
  for (int m = 1; m <= 4; ++m) {
    // The month ends are taken in 2024, so the demo's year has to be 2024 for the balances to
    // follow its months.
    const Date end = Date::ymd(2024, m, 1).lastOfMonth();
    for (const char* account : {"221.00", "211.00", "211.10"}) {
      // The balance at a month's end is the opening balance plus all debits and less all credits
      // up to that day. It is worked out anew for every month and account.
      Decimal balance = opening[account];
      for (const Row& r : *journal_) {
        if (r.at("datum").date() > end) continue;
        if (trimmed(r.at("md")) == account) balance += r.at("castka").number();
        if (trimmed(r.at("dal")) == account) balance -= r.at("castka").number();
      }
      EXPECT_GE(balance, Decimal()) << account << " at " << end.format();
    }
  }
  for (const Row& r : *journal_) {
    turnover["md " + trimmed(r.at("md"))] += r.at("castka").number();
    turnover["dal " + trimmed(r.at("dal"))] += r.at("castka").number();
  }
  const Decimal goodsBought = turnover["md 504.00"], goodsSold = turnover["dal 604.00"];
  EXPECT_GT(goodsSold, Decimal());
  EXPECT_LT(goodsBought, goodsSold);
  // Purchases must come to more than 0.4 of the sales of goods and stay below them: with 100000
  // sold, between 40000 and 100000 bought.
  EXPECT_GT(goodsBought, goodsSold * Decimal::fromUnits(4, 1));
  EXPECT_LT(turnover["md 343.10"], turnover["dal 343.20"]);  // input VAT below output VAT
  // Some invoices paid in part, some not at all.
  int partly = 0, open = 0;
  for (const BookRow& b : books()) {
    const Decimal paid = b.row.at("jizuhr").number();
    Decimal total;
    for (const char* f : {"castka", "castka23", "castka5", "dandph23", "dandph5"}) total += b.row.at(f).number();
    if (paid.isZero()) ++open;
    else if (paid < total) ++partly;
  }
  EXPECT_GT(partly, 0);
  EXPECT_GT(open, 0);
  const std::vector<Row> firms = rowsOf(root(), "U2USER");
  ASSERT_FALSE(firms.empty());
  const std::string shortName = trimmed(firms[0].at("qfirma")), name = trimmed(firms[0].at("qfirma1"));
  EXPECT_LE(text::length(shortName), 20u);
  // If the full name begins with the short one, a blank must follow, so the short name ends at a
  // whole word. For "Alfa Trade" the short name "Alfa" passes and "Alfa Tr" does not.
  EXPECT_FALSE(name.size() > shortName.size() && name.starts_with(shortName) && !name.starts_with(shortName + " "))
      << shortName << " / " << name;
}

// Rates may fall on Monday to Friday only, and the buying rate must lie below the selling rate.
// Rates from another year are checked in the same way but not counted towards the months covered.
TEST_F(DemoInstallation, RatesOfBothCurrenciesCoverEveryMonth) {
  std::map<std::string, std::set<int>> months;
  for (const Row& r : rowsOf(root(), "KURZ")) {
    const Date d = r.at("datum").date();
    EXPECT_LE(d.isoWeekday(), 5);
    EXPECT_GT(r.at("kurz").number(), Decimal(15));
    EXPECT_LT(r.at("nakup").number(), r.at("prodej").number());
    if (d.year() == summary_->from.year()) months[trimmed(r.at("mena"))].insert(d.month());
  }
  EXPECT_EQ(months["EUR"], (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(months["USD"], (std::set<int>{1, 2, 3, 4}));
}

// ---------------------------------------------------------------------------

struct RowsCase {
  long long rows;
  int months;
};

class DemoRows : public ::testing::TestWithParam<RowsCase> {};

// The number of rows is exact even when it is too small for a full set of documents, and no row is
// dated after the end of the period.
TEST_P(DemoRows, JournalGetsExactlyTheRowsAskedFor) {
  test::TempDir dir;
  DemoOptions o;
  o.seed = 3;
  o.journalRows = GetParam().rows;
  o.months = GetParam().months;
  const DemoSummary s = makeDemoInstallation(dir.path(), o);
  const std::vector<Row> journal = rowsOf(dir.path() / "P1", "DENIK");
  EXPECT_EQ(static_cast<long long>(journal.size()), GetParam().rows);
  EXPECT_EQ(s.journalRows, GetParam().rows);
  for (const Row& j : journal) EXPECT_LE(j.at("datum").date(), s.to);
}

// From an empty journal and a single row to fewer rows than a month's business would need, over
// periods from one month up to twelve.
INSTANTIATE_TEST_SUITE_P(DemoSizes, DemoRows,
                         ::testing::Values(RowsCase{0, 1}, RowsCase{1, 1}, RowsCase{5, 3}, RowsCase{37, 12},
                                           RowsCase{800, 2}));

// The rows of every table file of a folder: the bytes after the header,
// which alone holds the date of the last change.
std::map<std::string, std::string> tableRows(const std::filesystem::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().extension() != ".dbf") continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Bytes 8 and 9 of a DBF file give the length of its header, low byte first: 0x41 and 0x01
    // make 0x0141, or 321. The casts keep a byte of 0x80 or more from turning negative and
    // spoiling the result.
    const std::size_t header = static_cast<unsigned char>(bytes.at(8)) | static_cast<unsigned char>(bytes.at(9)) << 8;
    out[e.path().filename().string()] = bytes.substr(header);
  }
  return out;
}

// Two installations with seed 11 must agree in every table of both folders. One with seed 12 need
// only differ in the journal, the two books and the partners, because code lists and the like may
// be the same for every seed.
TEST(DemoSeed, TheSameSeedGivesTheSameRowsAnotherSeedOthers) {
  auto make = [](const test::TempDir& dir, std::uint64_t seed) {
    DemoOptions o;
    o.seed = seed;
    o.journalRows = 600;
    o.months = 2;
    makeDemoInstallation(dir.path(), o);
  };
  test::TempDir a, b, c;
  make(a, 11);
  make(b, 11);
  make(c, 12);
  for (const std::string folder : {"", "P1"}) {
    SCOPED_TRACE(folder);
    const auto ra = tableRows(a.path() / folder), rb = tableRows(b.path() / folder);
    ASSERT_FALSE(ra.empty());
    EXPECT_EQ(ra, rb);
  }
  const auto ra = tableRows(a.path() / "P1"), rc = tableRows(c.path() / "P1");
  for (const char* t : {"DENIK.dbf", "dofa.dbf", "odfa.dbf"}) EXPECT_NE(ra.at(t), rc.at(t)) << t;
  EXPECT_NE(tableRows(a.path()).at("ADRETE.dbf"), tableRows(c.path()).at("ADRETE.dbf"));
}

// The first firm takes partner numbers 1 to 20 and the second continues with 21 to 40 in the
// shared ADRETE, so the counter ends at 40. Asking again for a folder that is already in use has
// to throw.
TEST(DemoFolders, ASecondFirmJoinsTheInstallationAndATakenFolderIsRefused) {
  test::TempDir dir;
  DemoOptions o;
  o.journalRows = 200;
  o.months = 1;
  o.partners = 20;
  makeDemoInstallation(dir.path(), o);
  EXPECT_THROW(makeDemoInstallation(dir.path(), o), DemoError);

  o.firmFolder = "P2";
  o.seed = 2;
  const DemoSummary second = makeDemoInstallation(dir.path(), o);
  EXPECT_EQ(rowsOf(dir.path(), "U2USER").size(), 2u);
  std::set<long long> numbers;
  for (const Row& p : rowsOf(dir.path(), "ADRETE")) numbers.insert(*p.at("dodavatel").number().toInt64());
  EXPECT_EQ(numbers, [] {
    std::set<long long> all;
    for (long long n = 1; n <= 40; ++n) all.insert(n);
    return all;
  }());
  EXPECT_EQ(*rowsOf(dir.path(), "MAXID").at(0).at("hodnota").number().toInt64(), 40);
  // The second firm's invoices name its own partners, numbered after the first firm's.
  for (const Row& r : rowsOf(dir.path() / "P2", "odfa")) {
    if (trimmed(r.at("zpupla")) == "U") {
      EXPECT_GT(*r.at("dodal").number().toInt64(), 20);
    }
  }
  // Each rate of a day is listed once, whichever firm brought it.
  std::set<std::pair<std::string, long long>> rates;
  for (const Row& r : rowsOf(dir.path(), "KURZ"))
    EXPECT_TRUE(rates.insert({trimmed(r.at("mena")), r.at("datum").date().julianDay()}).second);
  // Both firms are made with the same period, so every rate the second one needs is already listed
  // and it adds none.
  EXPECT_EQ(second.rates, 0);
}

TEST(DemoFolders, ALinkPlantedAtTheLinkKeyCounterIsNeverWrittenThrough) {
  test::TempDir dir, outside;
  const std::filesystem::path victim = outside / "cizi.txt";
  // The temporary stream is closed at the end of this statement, so the content is on disk before
  // the installation is attempted.
  std::ofstream(victim, std::ios::binary) << "cizí soubor";
  std::filesystem::create_symlink(victim, dir / kLinkKeyFile);
  DemoOptions o;
  o.journalRows = 20;
  o.months = 1;
  o.partners = 20;
  EXPECT_THROW(makeDemoInstallation(dir.path(), o), DemoError);
  std::ifstream in(victim, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "cizí soubor");
  // symlink_status looks at the link itself, where status would follow it to the file. The link
  // has to be still in place, neither replaced nor removed.
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(dir / kLinkKeyFile)));
}

// The text in what becomes the name of the test case, so it has to differ from case to case.
struct BadOptions {
  const char* what;
  DemoOptions options;
};

class DemoRefusal : public ::testing::TestWithParam<BadOptions> {};

// The empty folder afterwards shows that the options are checked before the first file is written,
// so a refused call leaves nothing to clear up.
TEST_P(DemoRefusal, OptionsOutOfRangeAreRefusedBeforeAnythingIsMade) {
  test::TempDir dir;
  EXPECT_THROW(makeDemoInstallation(dir.path(), GetParam().options), DemoError);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    DemoCases, DemoRefusal,
    ::testing::Values(BadOptions{"no months", {.months = 0}}, BadOptions{"thirteen months", {.months = 13}},
                      BadOptions{"negative rows", {.journalRows = -1}},
                      BadOptions{"year before the rates", {.year = 2023}},
                      BadOptions{"folder with a blank", {.firmFolder = "P 1"}},
                      BadOptions{"folder too long", {.firmFolder = "FIRMA1234"}},
                      BadOptions{"too few partners", {.partners = 3}}),
    [](const ::testing::TestParamInfo<BadOptions>& i) {
      std::string n;
      // GoogleTest allows only letters, digits and underscores in these names, so "thirteen
      // months" becomes "thirteen_months".
      for (char c : std::string(i.param.what)) n += (c == ' ') ? '_' : c;
      return n;
    });

}  // namespace
