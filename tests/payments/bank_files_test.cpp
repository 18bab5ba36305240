// Sending the payment order to the bank: the ABO/KPC file read back by a
// parser of its own, the day's file numbers, the archive batch, the
// deletion of the sent rows, the invoices' marks and the proposed names.
#include "payments/bank_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/demo_firm.h"
#include "payments/order_items.h"
#include "payments/payment_firm.h"
#include "runtime/db/os_file.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "support/planted_links.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::payments;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the CR LF pairs as they are on disk. A file that cannot be opened gives an
// empty string, so the comparison in the test fails instead of throwing.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The file's records as the bank's import reads them: tagged lines ended by CR LF.
struct ParsedGroup {
  // Seventeen characters: a six-digit prefix, a dash and a ten-digit number, as in
  // "000000-2000145399".
  std::string account;
  // In hundredths, like the items, so the two can be added up and compared as whole numbers.
  long long total = 0;
  std::vector<long long> items;
};
struct ParsedFile {
  std::string header, fileHeader;
  std::vector<ParsedGroup> groups;
  bool ended = false;
};
// One index walks the lines once: two headers, then groups, each opened by a line starting with "2
// " and closed by "3 +". The checks are EXPECTs because the function returns a value, which rules
// out ASSERT.
ParsedFile parse(const std::vector<std::string>& lines) {
  ParsedFile f;
  std::size_t i = 0;
  EXPECT_GE(lines.size(), 3u);
  f.header = lines[i++];
  EXPECT_EQ(f.header.substr(0, 4), "UHL1");
  f.fileHeader = lines[i++];
  EXPECT_EQ(f.fileHeader.substr(0, 7), "1 1501 ");
  while (i < lines.size() && lines[i].rfind("2 ", 0) == 0) {
    ParsedGroup g;
    const std::string& h = lines[i++];
    g.account = h.substr(2, 17);
    // "2 " and the account take columns 0 to 18 and a space column 19, so the fourteen digits of
    // the total start at 20: "00000000150000" reads as 150000.
    g.total = std::stoll(h.substr(20, 14));
    while (i < lines.size() && lines[i] != "3 +") {
      // This counts bytes and the lines are UTF-8, where an accented letter takes two, so callers
      // keep the item texts short.
      EXPECT_LE(lines[i].size(), 90u);
      // An item has no leading "2 ", so its amount starts two columns earlier than a group's
      // total.
      g.items.push_back(std::stoll(lines[i].substr(18, 14)));
      ++i;
    }
    EXPECT_LT(i, lines.size()) << "a group without its end";
    ++i;
    f.groups.push_back(g);
  }
  // The position is compared first, so lines[i] is not read past the end. Anything after "5 +"
  // also leaves ended false.
  f.ended = i + 1 == lines.size() && lines[i] == "5 +";
  return f;
}
// Splits the raw bytes first and converts each line to UTF-8 afterwards, so the results compare
// directly with the literals here. A tail without CR LF is reported and dropped, which also ends
// the loop.
std::vector<std::string> fileLines(const fs::path& p) {
  const std::string bytes = readBytes(p);
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    if (end == std::string::npos) break;
    out.push_back(text::toUtf8(bytes.substr(at, end - at)));
    at = end + 2;
  }
  return out;
}

// Gives each test a firm with one account at bank 0100 and an order, an archive and an invoice
// table to fill. Tests add order rows, narrow the order with onGroup, call send, then look at the
// file and the stored tables.
class SendingTheOrder : public ::testing::Test {
 protected:
  SendingTheOrder() {
    s.values().set("qpuloha", std::string("U2"));
    firm.add("bucty", {account("2000145399", "816850")});
    firm.table("vprikaz");
    firm.table("vprikarc");
    firm.table("dofa");
  }
  // The first three digits of oddo are the number of the day's first file: "816850" starts at 816
  // and "001850" at 1.
  static data::SeedRow account(const char* number, const char* oddo) {
    return {{"ubucet", std::string(number) + "/0100"}, {"uvpucet", number}, {"uvpbank", "0100"},
            {"uvpzprac", "I"}, {"nazev", "OBRATIN SRO"}, {"cklienta", "0000012345"}, {"oddo", oddo},
            {"kodpob", "180"}, {"kodbanky", "0100"}, {"ico", test::kFirmIco}};
  }
  // The amount is stored twice, as the number castka and as the text pcst in hundredths, so 1500
  // becomes 150000 in the file. gorec is the record number of the paid invoice in dofa, and 0
  // means that the row pays none.
  static data::SeedRow row(const char* payer, int amount, const char* name = "Nájem březen", int gorec = 0) {
    return {{"pivlbank", "0100"}, {"pciuc", payer}, {"pbucet", std::string(payer) + "/0100"},
            {"ppredpu", "19"}, {"puc", " 123456789"}, {"pindbank", "0100"}, {"castka", amount},
            {"pcst", orderAmountText(Decimal(amount))}, {"pvar", "2024001"}, {"vars", "2024001"},
            {"pcon", "308"}, {"nazev", name}, {"gorec", gorec}, {"icofirmy", test::kFirmIco}};
  }
  db::Table& order() { return firm.table("vprikaz"); }
  db::Table& archive() { return firm.table("vprikarc"); }
  db::Table& bucty() { return firm.table("bucty"); }
  // Restricts the order to one payer account, as the send screen's group does.
  void onGroup(const std::string& payer) {
    // The field index is looked up once, and it and the payer are captured by copy because the
    // filter is still called after this function has returned.
    const int f = order().field("pciuc");
    order().setFilter([f, payer](const db::Row& r) { return text::trim(r.text(f)) == payer; });
    order().goTop();
  }
  // Queues the answer to the delete question before the send, because the dialog comes up while
  // sendGroup runs. An empty answer queues nothing. The due date is fixed at 5 March 2024,
  // whatever the clock says.
  SendOutcome send(const std::string& answer, fs::path* file = nullptr) {
    if (!answer.empty()) dialogs.expect(kDeleteSentAbo, Icon::Question, {kYes, kNo, kCancel}, answer);
    return sendGroup(s, "0100", "", Date::ymd(2024, 3, 5), file);
  }
  // Closes the session's table before counting, so the count comes from the stored file and not
  // from what the session holds in memory. Fetch the table again through its accessor afterwards
  // and set any filter anew.
  std::size_t onDisk(const std::string& alias) {
    s.data().close(alias);
    return firm.rows(alias);
  }

  test::PaymentFirm firm;
  // This and dialogs refer to members of firm, so firm must stay declared before them: members are
  // initialised in the order of declaration.
  Session& s = firm.s;
  test::ScriptedDialogs& dialogs = firm.dialogs;
};

TEST_F(SendingTheOrder, TheAboFileHoldsExactlyTheRecordsOfTheOrder) {
  firm.add("vprikaz", {row("2000145399", 1500)});
  onGroup("2000145399");
  fs::path file;
  ASSERT_EQ(send(kYes, &file), SendOutcome::Sent);
  EXPECT_EQ(file, firm.firm() / "KBPRO816.KPC");
  // The header's "816180" is file number 816 followed by the account's kodpob 180. In the item,
  // prefix 19 is padded to six digits and the number to ten, and "0001000308" holds two zeros, the
  // payee's bank 0100 and the constant symbol 308 padded to 0308.
  EXPECT_EQ(readBytes(file), text::fromUtf8("UHL1050324OBRATIN SRO         0000012345816850\r\n"
                                            "1 1501 816180 0100\r\n"
                                            "2 000000-2000145399 00000000150000 050324\r\n"
                                            "000019-0123456789 00000000150000 0002024001 0001000308 0000000000 "
                                            "AV:Nájem březen\r\n"
                                            "3 +\r\n"
                                            "5 +\r\n"));
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
  EXPECT_EQ(onDisk("vprikaz"), 0u);  // "A": the sent rows are gone
  EXPECT_EQ(onDisk("vprikarc"), 1u);
  archive().goTop();
  EXPECT_EQ(archive().number("pcislo"), Decimal(1));  // the first batch of an empty archive
  EXPECT_EQ(text::trimRight(archive().text("nazev")), "Nájem březen");
  // Reopened so that the number and its day are read from the stored row. The two together decide
  // the number of the next file.
  s.data().close("bucty");
  EXPECT_EQ(bucty().text("kodpor"), "816");
  EXPECT_EQ(bucty().text("kdatpor"), "050324");
}

// The order folder is shared: a link planted at KBPRO816.KPC.tmp, the name
// the writer once used, or at another guessed name, would have received
// the order and then taken the order file's place.
TEST_F(SendingTheOrder, ALinkPlantedAtATemporaryNameIsLeftAlone) {
  firm.add("vprikaz", {row("2000145399", 1500)});
  onGroup("2000145399");
  test::TempDir outside;
  // The links have to exist before the send, and they point into a second directory so that
  // anything written through them could be noticed there.
  const test::PlantedLinks links(firm.firm(), outside.path(),
                                 test::PlantedLinks::guessedNames(firm.firm() / "KBPRO816.KPC"));
  fs::path file;
  ASSERT_EQ(send(kYes, &file), SendOutcome::Sent);
  // symlink_status looks at the name itself and does not follow it, so a link standing in the
  // file's place would fail here, even one leading to a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
  EXPECT_EQ(readBytes(file).substr(0, 6), "UHL105");
  links.expectUntouched();
}

TEST(AboFile, GroupsOfNinetyFiveItemsAddUpToTheOrder) {
  AboAccount acc{"OBRATIN SRO", "0000012345", "816850", "180", "0100", "0100"};
  std::vector<AboItem> items;
  long long sum = 0;
  for (int i = 1; i <= 200; ++i) {
    // Amount i is i and i hundredths, so item 3 is 3.03 and counts as 303. The amounts all differ,
    // which makes a lost or doubled item show up in the sums.
    AboItem it{"", "2000145399", "19", "123456789", "0100", orderAmountText(Decimal(i) + Decimal(i) / Decimal(100)),
               std::to_string(i), "0308", "", "Platba"};
    sum += (i * 100 + i);
    items.push_back(it);
  }
  const AboFile f = aboFile(items, acc, Date::ymd(2024, 3, 5), "816");
  ASSERT_EQ(f.error, "");
  const ParsedFile p = parse(f.lines);
  // ASSERT, because the loop below indexes three groups. 200 items split into 95, 95 and 10.
  ASSERT_EQ(p.groups.size(), 3u);
  long long all = 0;
  const std::size_t sizes[] = {95, 95, 10};
  for (std::size_t g = 0; g < 3; ++g) {
    EXPECT_EQ(p.groups[g].items.size(), sizes[g]);
    EXPECT_EQ(p.groups[g].account, "000000-2000145399");
    long long items = 0;
    for (long long x : p.groups[g].items) items += x;
    // Each group's header must carry the sum of its own items. The sum over the groups is then
    // held against the order, 101 times 20100, or 2030100 hundredths.
    EXPECT_EQ(items, p.groups[g].total);
    all += items;
  }
  EXPECT_EQ(all, sum);
  EXPECT_TRUE(p.ended);

  // No items: the header, the file header and the file end.
  EXPECT_EQ(aboFile({}, acc, Date::ymd(2024, 3, 5), "816").lines,
            (std::vector<std::string>{"UHL1050324OBRATIN SRO         0000012345816850", "1 1501 816180 0100", "5 +"}));
}

TEST(AboFile, ItemFieldsAndWhatCannotBeWritten) {
  AboAccount acc{"OBRATIN SRO", "0000012345", "816850", "180", "0100", "0100"};
  // The payee's prefix and both the constant and variable symbols are blank, the specific symbol
  // has eleven digits, one too many, and the name is longer than the line can take.
  AboItem it{"", "2000145399", "", "2000145399", "0800", "         100", "", "", "12345678901",
             "Velmi dlouhý název platby\tse zalomením"};
  std::vector<std::string> lines = aboFile({it}, acc, Date::ymd(2024, 3, 5), "1").lines;
  ASSERT_EQ(lines.size(), 6u);
  // Blank symbols become zeros, the specific symbol keeps its first ten digits, and "0008000000"
  // is bank 0800 with a constant symbol of 0000. The fixed part with "AV:" takes 69 columns, which
  // leaves 21 for the text.
  EXPECT_EQ(lines[3], "000000-2000145399 00000000000100 0000000000 0008000000 1234567890 AV:Velmi dlouhý název pl");
  // text::length counts characters. The line's size in bytes is 92, because two of its letters are
  // accented.
  EXPECT_EQ(text::length(lines[3]), 90u);  // cut at column 90
  acc.uvpbank = "0800";  // the variant without the text, amount in twelve digits
  lines = aboFile({it}, acc, Date::ymd(2024, 3, 5), "1").lines;
  EXPECT_EQ(lines[3], "000000-2000145399 000000000100 0000000000 0008000000 1234567890");

  struct Refused {
    const char* name;
    std::vector<AboItem> items;
    const char* kodpor;
  };
  std::vector<AboItem> manyAccounts;
  // A different payer account each time, so each item needs a group of its own and 101 items make
  // 101 groups.
  for (int i = 0; i < 101; ++i) manyAccounts.push_back({"", std::to_string(1000 + i), "", "1", "0100", "1", "", "", "", "x"});
  const Refused refused[] = {
      {"a number above 999", {it}, "1000"},
      {"more than 100 groups", manyAccounts, "1"},
      {"a group total of ten digits", {{"", "1", "", "1", "0100", "99999999999", "", "", "", "x"}}, "1"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    const AboFile f = aboFile(r.items, acc, Date::ymd(2024, 3, 5), r.kodpor);
    // A refusal has to come back with a message and without lines, so that a caller cannot write
    // part of an order.
    EXPECT_NE(f.error, "");
    EXPECT_TRUE(f.lines.empty());
  }
}

// The demo firm pays its suppliers by order file: one of its accounts is at
// a bank whose ABO/KPC file the program writes, and the file is made.
TEST(AboFile, TheDemoFirmHasAnAccountWhoseOrderFileIsWritten) {
  test::TempDir dir;
  data::DemoOptions o;
  o.journalRows = 200;
  o.months = 1;
  o.partners = 20;
  // Several seeds, since the generated accounts depend on the seed and one lucky draw would prove
  // little.
  for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(seed);
    o.seed = seed;
    o.firmFolder = "P" + std::to_string(seed);
    const data::DemoSummary demo = data::makeDemoInstallation(dir.path(), o);
    db::Workspace ws;
    db::Table& bucty = ws.open(db::findNoCase(dir.path(), "BUCTY.dbf"), "bucty", db::OpenMode{.readOnly = true});
    int written = 0;
    for (bool ok = bucty.goTop(); ok; ok = bucty.skip(1)) {
      // Accounts that belong to another firm are passed over by comparing the identification
      // number with that of the firm just made.
      if (std::string(text::trim(bucty.text("ico"))) != demo.ico) continue;
      if (layoutOf(bucty.text("uvpbank"), writerMode(bucty), "") != Layout::Abo) continue;
      ++written;
      const std::string number(text::trim(bucty.text("uvpucet")));
      const AboItem it{"", number, "", "2000145399", "0800", "         100", "12", "", "", "Nájem"};
      const AboFile f = aboFile({it}, aboAccount(bucty), Date::ymd(2024, 1, 15), "1");
      EXPECT_EQ(f.error, "");
      ASSERT_EQ(f.lines.size(), 6u);
      // The third line is the group header. It pads the number with zeros, so the leading zeros
      // are cut off before the search to make the match independent of the padding.
      EXPECT_NE(f.lines[2].find(number.substr(number.find_first_not_of('0'))), std::string::npos) << f.lines[2];
    }
    EXPECT_GE(written, 1);
  }
}

TEST_F(SendingTheOrder, TheDaysFileNumbersStartAtTheRangeEachDay) {
  s.data().close("bucty");
  s.data().close("bucty");
  bucty().goTop();
  bucty().set("oddo", "001850");
  ASSERT_TRUE(bucty().commit().ok);
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) {
    // Only the clock moves to 6 March; the due date given by send stays 5 March. The numbers start
    // again all the same, so they follow the day of sending.
    if (i == 3) firm.clock.set(DateTime(Date::ymd(2024, 3, 6), 9, 0, 0));
    firm.add("vprikaz", {row("2000145399", 100 + i)});
    onGroup("2000145399");
    fs::path file;
    ASSERT_EQ(send(kYes, &file), SendOutcome::Sent);
    names.push_back(file.filename().string());
    if (i == 0) {
      // The name has 001 but the record has the number padded with blanks: "  1" followed by 180.
      EXPECT_EQ(fileLines(file)[1], "1 1501   1180 0100");
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"KBPRO001.KPC", "KBPRO2.KPC", "KBPRO3.KPC", "KBPRO001.KPC"}));
  // Every file is a batch of its own.
  std::vector<Decimal> batches;
  // Unlike the file numbers, the batch numbers run on over the change of day.
  db::Table& a = archive();
  for (bool ok = a.goTop(); ok; ok = a.skip(1)) batches.push_back(a.number("pcislo"));
  EXPECT_EQ(batches, (std::vector<Decimal>{Decimal(1), Decimal(2), Decimal(3), Decimal(4)}));
}

TEST_F(SendingTheOrder, OnlyTheChosenAccountsRowsAreSentArchivedAndDeleted) {
  firm.add("bucty", {account("3000145399", "816850")});
  // Gives the order rows numbers of their own, 1 and 2, to show that the archive replaces them:
  // its highest number is 4, so both sent rows get 5.
  auto numbered = [](data::SeedRow r, int n) {
    r["pcislo"] = n;
    return r;
  };
  firm.add("vprikaz", {numbered(row("2000145399", 10, "první"), 1), numbered(row("3000145399", 20, "druhý"), 2),
                       numbered(row("2000145399", 30, "třetí"), 2)});
  firm.add("vprikarc", {{{"nazev", "dříve"}, {"pcislo", 4}}});
  onGroup("2000145399");
  bucty().goTop();
  fs::path file;
  ASSERT_EQ(send(kNo, &file), SendOutcome::Sent);
  EXPECT_EQ(onDisk("vprikaz"), 3u);  // "N" keeps them
  ASSERT_EQ(parse(fileLines(file)).groups.size(), 1u);
  EXPECT_EQ(parse(fileLines(file)).groups[0].items.size(), 2u);
  std::vector<std::string> archived;
  for (bool ok = archive().goTop(); ok; ok = archive().skip(1)) {
    if (archive().number("pcislo") == Decimal(4)) continue;
    archived.push_back(std::string(text::trimRight(archive().text("nazev"))));
    EXPECT_EQ(archive().number("pcislo"), Decimal(5));  // the highest + 1, whatever the print numbered
  }
  EXPECT_EQ(archived, (std::vector<std::string>{"první", "třetí"}));

  // The order was closed by onDisk, so the group has to be chosen again before the second send.
  onGroup("2000145399");
  bucty().goTop();
  ASSERT_EQ(send(kYes), SendOutcome::Sent);
  // The filter would hide the row of the other account, the one that must have survived.
  order().clearFilter();
  ASSERT_EQ(onDisk("vprikaz"), 1u);
  order().goTop();
  EXPECT_EQ(text::trimRight(order().text("nazev")), "druhý");
}

TEST_F(SendingTheOrder, AFileThatCannotBeWrittenChangesNothing) {
  const fs::path blocker = firm.firm() / "soubor";
  std::ofstream(blocker) << "x";
  bucty().goTop();
  // The output folder is set to a path that is a regular file, so nothing can be created below it.
  bucty().set("upucesta", blocker.string() + "/");
  ASSERT_TRUE(bucty().commit().ok);
  firm.add("vprikaz", {row("2000145399", 1500)});
  onGroup("2000145399");
  dialogs.expect(kCannotWrite + blocker.string() + "/KBPRO816.KPC", Icon::Information, {kOk}, kOk);
  // Called directly because the delete question must not come up: the refusal happens before it.
  // Afterwards the row is still in the order, the archive is empty and no file number has been
  // taken.
  EXPECT_EQ(sendGroup(s, "0100", "", Date::ymd(2024, 3, 5)), SendOutcome::Refused);
  EXPECT_EQ(onDisk("vprikaz"), 1u);
  EXPECT_EQ(onDisk("vprikarc"), 0u);
  s.data().close("bucty");
  EXPECT_EQ(text::trim(bucty().text("kodpor")), "");
}

TEST_F(SendingTheOrder, AGroupWithoutAFileSaysSo) {
  firm.add("vprikaz", {row("2000145399", 1500)});
  onGroup("2000145399");
  bucty().goTop();
  // Not committed on purpose: the change lives in the open row and revert takes it back before the
  // second case, which hides all the accounts with a filter.
  bucty().set("uvpzprac", "X");
  dialogs.expect("Účet banky 0100 nemá režim zpracování, pro který se soubor příkazů vytváří (I).",
                 Icon::Information, {kOk}, kOk);
  EXPECT_EQ(sendGroup(s, "0100", "", Date::ymd(2024, 3, 5)), SendOutcome::NoFile);
  bucty().revert();
  bucty().setFilter([](const db::Row&) { return false; });
  bucty().goTop();
  dialogs.expect("Pro účet skupiny není v bankovních účtech firmy žádný řádek, soubor nelze vytvořit.",
                 Icon::Information, {kOk}, kOk);
  EXPECT_EQ(sendGroup(s, "0100", "", Date::ymd(2024, 3, 5)), SendOutcome::NoFile);
  EXPECT_EQ(onDisk("vprikarc"), 0u);
  EXPECT_EQ(onDisk("vprikaz"), 1u);
}

TEST_F(SendingTheOrder, TwoUsersSendingFromOneAccountGetTheirOwnNumbers) {
  test::ScriptedDialogs otherDialogs;
  // A second session over the same files, with the first one's clock but its own dialogs, so the
  // answers of the two users cannot mix.
  Session other{{.clock = &firm.clock, .dialogs = &otherDialogs}};
  other.values().set("qroot", firm.root().string() + "/");
  other.values().set("qdirfir", std::string("F1/"));
  other.values().set("qico", test::kFirmIco);
  other.values().set("qmain", 0);
  other.values().set("qpuloha", std::string("U2"));
  for (const char* alias : {"bucty", "vprikaz", "vprikarc"}) {
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    const bool inRoot = layout->folder == data::Folder::Root;
    other.data().open(data::tableFile(*layout, inRoot ? firm.root() : firm.firm()), layout->alias);
  }
  other.data().get("bucty").goTop();
  // Both rows have the same payer account and are told apart by name, so the two sends compete for
  // the same numbers.
  firm.add("vprikaz", {row("2000145399", 10, "moje"), row("2000145399", 20, "jeho")});
  order().goTop();
  const int f = order().field("nazev");
  order().setFilter([f](const db::Row& r) { return text::trimRight(r.text(f)) == "moje"; });
  db::Table& theirs = other.data().get("vprikaz");
  theirs.setFilter([f](const db::Row& r) { return text::trimRight(r.text(f)) == "jeho"; });
  theirs.goTop();

  // While one send holds the archive, the other one waits and gives up.
  archive().lockFile();
  // The lock is held for the whole attempt, so the short timeout merely keeps the test from
  // waiting long.
  other.data().get("vprikarc").setLockTimeout(std::chrono::milliseconds(50));
  otherDialogs.expect("Archiv příkazů právě používá jiný uživatel, zkuste to znovu.", Icon::Information, {kOk}, kOk);
  EXPECT_EQ(sendGroup(other, "0100", "", Date::ymd(2024, 3, 5)), SendOutcome::Refused);
  archive().unlockFile();

  fs::path mine, his;
  ASSERT_EQ(send(kNo, &mine), SendOutcome::Sent);
  otherDialogs.expect(kDeleteSentAbo, Icon::Question, {kYes, kNo, kCancel}, kNo);
  ASSERT_EQ(sendGroup(other, "0100", "", Date::ymd(2024, 3, 5), &his), SendOutcome::Sent);
  // The refused attempt used up no number, so the first file is still 816. The other session stood
  // on its account row before that send and must still see the new number, or it would write 816
  // again.
  EXPECT_EQ(mine.filename(), "KBPRO816.KPC");
  EXPECT_EQ(his.filename(), "KBPRO817.KPC");
  std::vector<Decimal> batches;
  for (bool ok = archive().goTop(); ok; ok = archive().skip(1)) batches.push_back(archive().number("pcislo"));
  EXPECT_EQ(batches, (std::vector<Decimal>{Decimal(1), Decimal(2)}));
}

TEST_F(SendingTheOrder, TheMakersInstallationMarksThePaidInvoices) {
  s.values().set("qmain", 99);
  s.values().set("qprikdz", true);
  // The rows pay 1500 of 1500 and 400 of 900, so both invoices get datpu but the first one alone
  // gets datzapl. The third order row has gorec 0 and touches no invoice.
  firm.add("dofa", {{{"porci", 1}, {"castka", 1500}}, {{"porci", 2}, {"castka", 900}}});
  firm.add("vprikaz", {row("2000145399", 1500, "celá", 1), row("2000145399", 400, "část", 2),
                       row("2000145399", 77, "šablona", 0)});
  onGroup("2000145399");
  ASSERT_EQ(send(kYes), SendOutcome::Sent);
  s.data().close("dofa");
  db::Table& d = firm.table("dofa");
  d.goTop();
  EXPECT_EQ(d.date("datpu"), Date::ymd(2024, 3, 5));
  EXPECT_EQ(d.date("datzapl"), Date::ymd(2024, 3, 5));  // the whole unpaid amount
  d.skip(1);
  EXPECT_EQ(d.date("datpu"), Date::ymd(2024, 3, 5));
  EXPECT_TRUE(d.date("datzapl").isEmpty());
  EXPECT_EQ(onDisk("vprikaz"), 0u);
}

TEST(ProposedNames, ByTheBankCode) {
  // An empty kodpor takes the first number of the range, 816, or 1 for the OBER names. "  3"
  // stored on the same day gives 4. The 8040 case stores an earlier day and still gives 4, so that
  // number does not start again daily.
  struct Case {
    const char* bank;
    const char* currency;
    const char* kodpor;
    const char* kdatpor;
    bool ska;
    const char* name;
  };
  const Case cases[] = {
      {"0100", "", "", "", false, "P:\\KBPRO816.KPC"},
      {"0800", "CZK", "  3", "050324", false, "P:\\KBPRO4.KPC"},
      {"0600", "CZK", "", "", false, "P:\\MO240305816.GPC"},
      {"0600", "EUR", "  3", "050324", false, "P:\\MO2403054.ZP"},
      {"0400", "", "", "", false, "LCY-12345678-20240305-001.txt"},
      {"8040", "", "  3", "010324", false, "P:\\OBER4.CFD"},
      {"8370", "EUR", "", "", false, "P:\\OBER1.SKI"},
      {"8370", "EUR", "", "", true, "P:\\OBER1.SKA"},
      {"0300", "", "", "", false, "P:\\1ABCDEFG"},
      {"2010", "", "", "", false, "P:\\UCET.KPC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NameParts p{c.bank, c.currency, "P:\\", "816850", c.kodpor, c.kdatpor, Date::ymd(2024, 3, 5), "12345678",
                c.ska, "1ABCDEFG"};
    EXPECT_EQ(proposedFileName(p), c.name);
  }
}

// The bank code alone does not settle the layout: 0600 gives Best or Abo by mode, 8370 depends on
// the third argument, and 0100 without a mode has no file, while 0400 needs none.
TEST(BankFiles, LayoutsByBankCodeAndMode) {
  struct Case {
    const char* bank;
    const char* mode;
    const char* ober;
    Layout layout;
  };
  const Case cases[] = {
      {"8370", "I", "SKI", Layout::MulticashEuro}, {"8370", "I", "SKA", Layout::Swift},
      {"5500", "I", "", Layout::MulticashCrown},   {"0600", "B", "", Layout::Best},
      {"0600", "I", "", Layout::Abo},              {"0100", "I", "", Layout::Abo},
      {"0100", "", "", Layout::None},              {"0400", "", "", Layout::Csv},
      {"2010", "I", "", Layout::None},
  };
  for (const Case& c : cases) EXPECT_EQ(layoutOf(c.bank, c.mode, c.ober), c.layout) << c.bank << c.mode;
  // The blanks are trimmed before padding. In the next check tab, CR and LF turn into one space
  // each, so the text keeps its length.
  EXPECT_EQ(zeroPadded(" 308 ", 4), "0308");
  EXPECT_EQ(recordText("a\tb\r\nc"), "a b  c");
}

}  // namespace
