// The order files besides ABO/KPC, sent as the send screen sends them and
// read back by readers of their own: the tagged MULTICASH and SWIFT files,
// BEST's fixed records, the comma-separated file of bank 0400 and the
// semicolon file of bank 0800 (read by Python's csv module). Every file
// must decode strictly as Windows-1250.
#include "payments/order_files.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <map>
#include <sstream>

#include "payments/bank_files.h"
#include "payments/order_items.h"
#include "payments/payment_firm.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "support/shell_command.h"

using namespace obr;
using namespace obr::payments;
namespace fs = std::filesystem;

namespace {

// The due date passed to the sends. Some rows carry another day in pdats, which shows which of the
// two a record uses.
const Date kDue = Date::ymd(2024, 3, 5);

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whether every byte is a character of Windows-1250 (its five unassigned
// bytes are not).
bool strictWindows1250(const std::string& bytes) {
  // A missing converter returns false, so the check fails rather than passing without having
  // looked at the bytes.
  iconv_t cd = ::iconv_open("UTF-8", "WINDOWS-1250");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in = bytes;
  // Four bytes for each input byte is more than UTF-8 needs for a Windows-1250 character, so the
  // conversion cannot stop for lack of room and a failure means a bad byte.
  std::string out(in.size() * 4 + 4, '\0');
  char* ip = in.data();
  char* op = out.data();
  std::size_t il = in.size(), ol = out.size();
  const std::size_t r = ::iconv(cd, &ip, &il, &op, &ol);
  ::iconv_close(cd);
  // Both conditions are needed: no error was reported and no input is left over.
  return r != static_cast<std::size_t>(-1) && il == 0;
}

// The file's lines as its reader sees them: each ended by CR LF, in
// Windows-1250.
std::vector<std::string> fileLines(const fs::path& p) {
  // The encoding is checked on the whole file before it is cut up, so a bad byte is reported even
  // in a tail that the loop drops.
  const std::string bytes = readBytes(p);
  EXPECT_TRUE(strictWindows1250(bytes)) << p;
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

// A MULTICASH file as its import reads it: items opened by "HD:", each a
// list of tagged records, then the trailer's records.
struct Tagged {
  // Pairs in a list and not a map, because the order of the records is itself tested and a tag may
  // repeat.
  std::vector<std::vector<std::pair<std::string, std::string>>> items;
  std::vector<std::string> trailer;
};
// Sorts each line into the current item or the trailer by its first three characters. Misplaced
// lines are reported through EXPECT and parsing goes on, so one run shows all of them.
Tagged parseTagged(const std::vector<std::string>& lines) {
  Tagged t;
  for (const std::string& l : lines) {
    EXPECT_LE(l.size(), 70u);
    EXPECT_GE(l.size(), 3u);
    // substr(3) throws on a line shorter than three characters, so such a line is skipped once it
    // has been reported.
    if (l.size() < 3) continue;
    const std::string tag = l.substr(0, 3), value = l.substr(3);
    EXPECT_EQ(tag.back(), ':') << l;
    if (tag == "S1:" || tag == "S3:") {
      t.trailer.push_back(l);
      continue;
    }
    // The trailer closes the file: after the first S1 or S3 record no item record may follow.
    EXPECT_TRUE(t.trailer.empty()) << "an item after the trailer: " << l;
    if (tag == "HD:") t.items.emplace_back();
    EXPECT_FALSE(t.items.empty()) << "a record before the first item: " << l;
    // A record before the first "HD:" has no item to join. It was reported above, and the guard
    // keeps back() from being called on an empty list.
    if (!t.items.empty()) t.items.back().push_back({tag, value});
  }
  return t;
}
std::vector<std::string> tagsOf(const std::vector<std::pair<std::string, std::string>>& item) {
  std::vector<std::string> out;
  for (const auto& [tag, value] : item) out.push_back(tag);
  return out;
}
std::string valueOf(const std::vector<std::pair<std::string, std::string>>& item, const std::string& tag) {
  for (const auto& [t, v] : item)
    if (t == tag) return v;
  return "<none>";
}

// Sets up a firm with a named ordering party and the order, archive and invoice tables. Each test
// adds its own account, because bank, mode and currency choose the writer; it then selects a
// group, queues the dialogs, sends, and reads the result back.
class OrderFiles : public ::testing::Test {
 protected:
  OrderFiles() {
    s.values().set("qpuloha", std::string("U2"));
    // Differs from the account's name OBRATIN SRO, so a file shows which of the two it took. The
    // accent shows whether the writer removed it.
    s.values().set("qfirma", std::string("Obratín s.r.o."));
    firm.table("vprikaz");
    firm.table("vprikarc");
    firm.table("dofa");
  }
  // The folder is relative to the firm's own and may end in a backslash, as in "VYSTUP\\". Left
  // empty, the file lands in the firm's folder.
  static data::SeedRow account(const char* bank, const char* mode, const char* currency,
                               const char* folder = "") {
    return {{"ubucet", std::string("2000145399/") + bank}, {"uvpucet", "2000145399"}, {"uvpbank", bank},
            {"uvpzprac", mode}, {"umena", currency}, {"upucesta", folder}, {"nazev", "OBRATIN SRO"},
            {"cklienta", "0000012345"}, {"oddo", "001850"}, {"kodpob", "180"}, {"kodbanky", bank},
            {"uswift", "TATRSKBX"}, {"ico", test::kFirmIco}};
  }
  static data::SeedRow row(const char* bank, const std::string& payer, Decimal amount, const char* name,
                           data::SeedRow extra = {}) {
    data::SeedRow r{{"pivlbank", bank}, {"pciuc", payer}, {"pbucet", payer + "/" + bank},
                    {"ppredpu", "19"}, {"puc", " 123456789"}, {"pindbank", "0100"},
                    {"doduc", "19-123456789/0100"}, {"castka", amount}, {"pcst", orderAmountText(amount)},
                    {"pvar", "2024001"}, {"vars", "2024001"}, {"pcon", "308"}, {"nazev", name},
                    {"pdats", "240305"}, {"icofirmy", test::kFirmIco}};
    // Fields in extra replace the defaults or join them, so a test names just what matters to it.
    for (const auto& [k, v] : extra) r[k] = v;
    return r;
  }
  db::Table& order() { return firm.table("vprikaz"); }
  db::Table& bucty() { return firm.table("bucty"); }
  // The send screen's group: one payer bank code and account.
  void onGroup(const std::string& bank, const std::string& payer = "2000145399") {
    // The indexes and both strings are copied into the filter, which outlives this call. Several
    // writers lift the filter to reach more rows, so a test that sends twice has to call this
    // again.
    const int fb = order().field("pivlbank"), fa = order().field("pciuc");
    order().setFilter([fb, fa, bank, payer](const db::Row& r) {
      return text::trim(r.text(fb)) == bank && text::trim(r.text(fa)) == payer;
    });
    order().goTop();
    bucty().goTop();
  }
  void expectQuestion(const std::string& text, const std::string& answer) {
    dialogs.expect(text, Icon::Question, {kYes, kNo, kCancel}, answer);
  }
  void expectMessage(const std::string& text) { dialogs.expect(text, Icon::Information, {kOk}, kOk); }
  // Closing first makes the count reflect the stored table and not the session's memory.
  std::size_t onDisk(const std::string& alias) {
    s.data().close(alias);
    return firm.rows(alias);
  }
  std::vector<std::string> namesIn(const fs::path& dir, const std::string& ext) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ext) out.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before anyone compares
    // them.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Must come before s and dialogs, which refer to its members.
  test::PaymentFirm firm;
  Session& s = firm.s;
  test::ScriptedDialogs& dialogs = firm.dialogs;
};

// ---- MULTICASH -----------------------------------------------------------------------

TEST_F(OrderFiles, MulticashInCrownsWritesEachBanksRecords) {
  // The chosen group is the 0300 row, yet the 8040 row goes into the file as well, because the
  // crown file gathers the rows of several banks.
  firm.add("bucty", {account("0300", "", "")});
  firm.add("vprikaz", {row("0300", "2000145399", Decimal(1500), "Nájem březen", {{"ppspec", ""}}),
                       row("8040", "3000145399", Decimal::parse("250.50").value(), "Čistírna",
                           {{"pindbank", "0800"}, {"pvar", "77"}, {"pcon", "1148"}, {"ppspec", "5"}})});
  onGroup("0300");
  expectQuestion("Zrušit? Pozor již nepůjde znovu poslat!", kNo);
  fs::path file;
  ASSERT_EQ(sendGroup(s, "0300", "1ABCDEFG", kDue, &file), SendOutcome::Sent);
  EXPECT_EQ(file, firm.firm() / "1ABCDEFG");
  // The items differ by bank: 0300 has AD and ZD records, 8040 has neither but ends with AV. DI
  // keeps its accents while KI loses them. The trailer counts two items and adds 150000 and 25050
  // to 175050 hundredths.
  EXPECT_EQ(readBytes(file), text::fromUtf8("HD:11 240305 0300 1 0100\r\n"
                                            "KC:150000 000000 CZK\r\n"
                                            "UD: 2000145399\r\n"
                                            "AD:0\r\n"
                                            "DI:Obratín s.r.o.\r\n"
                                            "UK:19 123456789\r\n"
                                            "AK:\r\n"
                                            "KI:Najem brezen\r\n"
                                            "EC:0308\r\n"
                                            "ZD:2024001\r\n"
                                            "ZK:2024001\r\n"
                                            "HD:11 240305 8040 1 0800\r\n"
                                            "KC:25050 000000 CZK\r\n"
                                            "UD: 3000145399\r\n"
                                            "DI:Obratín s.r.o.\r\n"
                                            "UK:19 123456789\r\n"
                                            "AK:5\r\n"
                                            "KI:Cistirna\r\n"
                                            "EC:1148\r\n"
                                            "ZK:77\r\n"
                                            "AV:\r\n"
                                            "S1:000000002 175050\r\n"
                                            "S3:000000000 000\r\n"));
  const Tagged t = parseTagged(fileLines(file));
  ASSERT_EQ(t.items.size(), 2u);
  EXPECT_EQ(tagsOf(t.items[0]),
            (std::vector<std::string>{"HD:", "KC:", "UD:", "AD:", "DI:", "UK:", "AK:", "KI:", "EC:", "ZD:", "ZK:"}));
  EXPECT_EQ(tagsOf(t.items[1]),
            (std::vector<std::string>{"HD:", "KC:", "UD:", "DI:", "UK:", "AK:", "KI:", "EC:", "ZK:", "AV:"}));
  EXPECT_EQ(onDisk("vprikaz"), 2u);  // "N" keeps them
  EXPECT_EQ(onDisk("vprikarc"), 0u);  // MULTICASH neither archives nor counts
  s.data().close("bucty");
  EXPECT_EQ(text::trim(bucty().text("kodpor")), "");
}

TEST_F(OrderFiles, MulticashInCrownsTakesAndDeletesTheRowsOfAllFourBanks) {
  firm.add("bucty", {account("5500", "", "")});
  // Four banks belong in the file and the 0100 row does not. The amounts 1, 2, 3 and 4 crowns make
  // the trailer's total 1000 hundredths.
  firm.add("vprikaz", {row("0300", "1", Decimal(1), "a"), row("5500", "2000145399", Decimal(2), "b"),
                       row("8040", "3", Decimal(3), "c"), row("2700", "4", Decimal(4), "d"),
                       row("0100", "5", Decimal(5), "zůstává")});
  onGroup("5500");
  expectQuestion("Zrušit? Pozor již nepůjde znovu poslat!", kYes);
  fs::path file;
  ASSERT_EQ(sendGroup(s, "5500", "1ABCDEFG", kDue, &file), SendOutcome::Sent);
  const Tagged t = parseTagged(fileLines(file));
  ASSERT_EQ(t.items.size(), 4u);
  std::vector<std::string> banks;
  // In "11 240305 0300 1 0100" the payer's bank follows the type and the date, at position 10.
  for (const auto& item : t.items) banks.push_back(valueOf(item, "HD:").substr(10, 4));
  EXPECT_EQ(banks, (std::vector<std::string>{"0300", "5500", "8040", "2700"}));  // in the order's order
  EXPECT_EQ(t.trailer, (std::vector<std::string>{"S1:000000004 1000", "S3:000000000 000"}));
  EXPECT_TRUE(order().filter() == nullptr);  // the restriction is lifted
  ASSERT_EQ(onDisk("vprikaz"), 1u);
  order().goTop();
  // Deletion follows the rows that were written, not the group that was chosen: the three rows
  // outside the group go too, and the 0100 row stays.
  EXPECT_EQ(text::trimRight(order().text("nazev")), "zůstává");
}

TEST(MulticashRecords, ConstantSymbolsSpecificSymbolAndTheTotalsLimit) {
  // Short symbols are padded to four digits and a blank one becomes 0308. "1148" is kept but
  // "3081" also becomes 0308, so having four digits is not enough to be kept.
  const std::pair<const char*, const char*> constants[] = {
      {"308", "0308"}, {"0308", "0308"}, {"8", "0008"}, {"  ", "0308"}, {"1148", "1148"}, {"3081", "0308"}};
  for (const auto& [given, ks] : constants) EXPECT_EQ(multicashConstant(given), ks) << given;

  OrderRow r;
  r.pivlbank = "8370";
  r.ppredu = "000019";
  r.pciuc = "2000145399";
  r.pindbank = "1100";
  r.puc = "123";
  r.pcst = "        1000";
  r.pvar = "15";
  r.nazev = "Žilina";
  OrderRow second = r, third = r;
  second.pcst = "         250";
  third.pcst = "           5";
  third.ppspec = "44";
  // The euro file numbers its items 1, 2, 3 in the HD record and its trailer adds up 1000, 250 and
  // 5 to 1255. Here the accents disappear from DI as well as from KI.
  const Tagged euro = parseTagged(multicashEuroFile({r, second, third}, "Obratín", kDue).lines);
  ASSERT_EQ(euro.items.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(valueOf(euro.items[i], "HD:"), "11 240305 8370 " + std::to_string(i + 1) + " 1100");
  EXPECT_EQ(valueOf(euro.items[0], "AK:"), "0");   // an empty specific symbol
  EXPECT_EQ(valueOf(euro.items[2], "AK:"), "44");
  EXPECT_EQ(valueOf(euro.items[0], "DI:"), "Obratin");
  EXPECT_EQ(valueOf(euro.items[0], "KI:"), "Zilina");
  EXPECT_EQ(valueOf(euro.items[0], "UD:"), "000019 2000145399");
  EXPECT_EQ(valueOf(euro.items[0], "AV:"), "0");
  EXPECT_EQ(euro.trailer, (std::vector<std::string>{"S1:000000003 1255", "S3:000000000 000"}));
  // The same row in the crown file leaves the empty specific symbol empty, where the euro file
  // writes 0.
  EXPECT_EQ(valueOf(parseTagged(multicashCrownFile({r}, {"Obratín"}, kDue).lines).items[0], "AK:"), "");

  // The full ordering party of the installation that asks for it.
  OrderingParty party{"Krátké", true, "Obratín ", "s.r.o.", "Dlouhá 5", "110 00", "Praha 1"};
  // With the flag set, the short name is not used. The first name part loses its trailing space
  // and the second follows directly, then the address parts come after one space each.
  EXPECT_EQ(valueOf(parseTagged(multicashCrownFile({r}, party, kDue).lines).items[0], "DI:"),
            "Obratíns.r.o. Dlouhá 5 110 00 Praha 1");

  // A total that the trailer cannot hold: nothing to write.
  OrderRow big = r;
  // Ten nines fill the ten digits of the total. Adding 250 gives 10000000249, eleven digits, so
  // both writers must refuse and return no lines.
  big.pcst = "9999999999";
  for (const auto& f : {multicashCrownFile({big, second}, {"x"}, kDue), multicashEuroFile({big, second}, "x", kDue)}) {
    EXPECT_NE(f.error, "");
    EXPECT_TRUE(f.lines.empty());
  }
  EXPECT_EQ(multicashEuroFile({big}, "x", kDue).error, "");  // 9 999 999 999 still fits
}

// ---- SWIFT --------------------------------------------------------------------------------

TEST_F(OrderFiles, SwiftMessagesOneARowClosedByTheNext) {
  firm.add("bucty", {account("8370", "I", "EUR")});
  s.values().set("qober", std::string("SKA"));
  s.values().set("qnazprik", std::string("OBER1.SKA"));
  // The row's own day is 4 March, one before the due date, so the 32A record shows that the
  // message uses pdats.
  data::SeedRow foreign{{"pbic", "SUBASKBX"}, {"doduc", "SK3112000000198742637541"}, {"pdats", "240304"}};
  firm.add("vprikaz", {row("8370", "2000145399", Decimal::parse("12.50").value(), "A}B", foreign),
                       row("8370", "3000145399", Decimal(100), "Košice", foreign)});
  onGroup("8370");
  expectQuestion("Zrušit? Pozor již nepůjde znovu poslat !", kNo);
  fs::path file;
  ASSERT_EQ(sendGroup(s, "8370", "OBER1.SKA", kDue, &file), SendOutcome::Sent);
  const std::vector<std::string> lines = fileLines(file);
  // Six lines of heading, twenty for each message, and one last "-}". A message has no closing
  // line of its own: the first line of the next one closes it.
  ASSERT_EQ(lines.size(), 6u + 2 * 20 + 1);
  // The heading adds up both payer accounts, 12.50 and 100, to 112,50 and counts two messages,
  // although the chosen group held one row.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
            (std::vector<std::string>{":01:", ":02:112,50", ":03:00002", ":04:TATRSKBX", ":05:Obratín s.r.o.",
                                      ":07:OBER1.SKA"}));
  EXPECT_EQ(lines[6], "{1:F018370XXXXAXXX0001000001}{2:I100SUBASKBXAXXXN1}{4:");
  EXPECT_EQ(lines[7], ":20:               .");
  EXPECT_EQ(lines[8], ":32A:240304EUR12,50");
  // The name loses its accent inside a message but keeps it in the heading's :05: record.
  EXPECT_EQ(lines[9], ":50:Obratin s.r.o.");
  EXPECT_EQ(lines[19], ":59:/SK3112000000198742637541");
  EXPECT_EQ(lines[20], "A B");  // a brace would close the block
  EXPECT_EQ(lines[21], ":70:KS0308 VS2024001");
  EXPECT_EQ(lines[24], "");
  // Closes the first message and opens the second on one line. The last digits of the first block
  // count the messages.
  EXPECT_EQ(lines[26], "-}${1:F018370XXXXAXXX0001000002}{2:I100SUBASKBXAXXXN1}{4:");
  EXPECT_EQ(lines[40], "Kosice");
  EXPECT_EQ(lines.back(), "-}");
  // The braces balance: every block opened is closed.
  int depth = 0;
  for (const std::string& l : lines)
    for (char c : l) {
      // Checked after each character, so a closing brace that comes before its opening one fails
      // even when the totals agree.
      depth += c == '{' ? 1 : c == '}' ? -1 : 0;
      EXPECT_GE(depth, 0);
    }
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(onDisk("vprikaz"), 2u);
}

// ---- BEST ----------------------------------------------------------------------------------

class BestFile : public OrderFiles {
 protected:
  // The account has already sent file 1 on 5 March, so the next file is number 2. Its mode is "I",
  // and the foreign currency is what leads to the BEST records.
  BestFile() {
    firm.add("bucty", {account("0600", "I", "USD")});
    bucty().set("kodpor", "  1");
    bucty().set("kdatpor", "050324");
    EXPECT_TRUE(bucty().commit().ok);
  }
  // Row i pays 100 times i and has its own variable symbol, so a swapped or repeated record is
  // noticed. The pbic is longer than the eleven characters the record keeps.
  void addRows(int n) {
    std::vector<data::SeedRow> rows;
    for (int i = 1; i <= n; ++i)
      rows.push_back(row("0600", "2000145399", Decimal(100 * i), "Dodavatel s diakritikou řč",
                         {{"vars", std::to_string(2024000 + i)}, {"pbic", "GIBACZPXXXXLONG"},
                          {"piban", "DE89370400440532013000"}}));
    firm.add("vprikaz", rows);
    onGroup("0600");
  }
};

TEST_F(BestFile, RecordsOfFixedWidthNumberedByTheFileAndItem) {
  addRows(3);
  expectQuestion("Zrušit? Pozor již nepůjde znovu poslat ?", kYes);
  fs::path file;
  ASSERT_EQ(sendGroup(s, "0600", "MO2403052.ZP", kDue, &file), SendOutcome::Sent);
  EXPECT_EQ(file, firm.firm() / "MO2403052.ZP");
  const std::string bytes = readBytes(file);
  // A heading, three items and a trailer. The size is checked in bytes because a record has a
  // fixed width of 882 plus CR LF, which makes a step of 884.
  ASSERT_EQ(bytes.size(), 5u * (kBestRecord + 2));
  const std::vector<std::string> records = fileLines(file);
  ASSERT_EQ(records.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(bytes.substr(i * 884 + 882, 2), "\r\n");
  // A field by its position (from 1) and width, in the file's bytes.
  auto field = [&bytes](std::size_t record, std::size_t pos, std::size_t width) {
    // Cuts the raw bytes and converts afterwards. In Windows-1250 a character is one byte, so
    // positions match the columns; in UTF-8 an accented letter would shift all that follows.
    return text::toUtf8(bytes.substr(record * 884 + pos - 1, width));
  };
  EXPECT_EQ(field(0, 1, 17), "HI         240305");
  EXPECT_EQ(field(0, 18, 865), std::string(865, ' '));
  // Three digits of the file number, 002, then two digits of the item.
  const char* numbers[] = {"00201", "00202", "00203"};
  for (std::size_t i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(field(i, 1, 8), "02      ");
    EXPECT_EQ(field(i, 9, 5), numbers[i - 1]);
    EXPECT_EQ(field(i, 14, 16), "2024030520240305");
    EXPECT_EQ(field(i, 30, 3), "EUR");  // whatever the account's currency
    // Fifteen digits in hundredths: row 2 pays 200, which is 20000 and is written 000000000020000.
    EXPECT_EQ(field(i, 33, 15), "0000000000" + std::to_string(i) + "0000");
    EXPECT_EQ(field(i, 48, 28), "SHA" + std::string(25, ' '));
    EXPECT_EQ(field(i, 76, 25), "1 210" + std::string(20, ' '));
    // The bank code 0600 followed by the account padded to sixteen digits.
    EXPECT_EQ(field(i, 121, 20), "06000000002000145399");
    EXPECT_EQ(field(i, 141, 108), "USD" + std::string(105, ' '));  // the account's currency
    EXPECT_EQ(field(i, 249, 175), "GIBACZPXXXX" + std::string(164, ' '));
    EXPECT_EQ(field(i, 424, 70), text::padRight("Obratín s.r.o.", 35) + "INVOICE NO. " + std::to_string(2024000 + i) +
                                     std::string(16, ' '));
    EXPECT_EQ(field(i, 565, 34), text::padRight("DE89370400440532013000", 34));
    EXPECT_EQ(field(i, 599, 35), text::padRight("Dodavatel s diakritikou řč", 35));
    EXPECT_EQ(field(i, 739, 144), "." + std::string(143, ' '));
  }
  // The day, the item count in six digits and the total in eighteen: 100, 200 and 300 make 600, or
  // 60000 hundredths.
  EXPECT_EQ(field(4, 1, 41), "TI         240305000003000000000000060000");
  EXPECT_EQ(field(4, 42, 841), std::string(841, ' '));
  EXPECT_EQ(onDisk("vprikaz"), 0u);
  EXPECT_EQ(onDisk("vprikarc"), 3u);
  s.data().close("bucty");
  EXPECT_EQ(bucty().text("kodpor"), "  2");
}

TEST_F(BestFile, AHundredItemsAreRefusedBeforeAnythingIsStored) {
  addRows(100);
  // An item number has two digits, so 99 is the most a file can hold. The refusal must come before
  // anything changes: no file, no archive rows, the order intact and the stored number still 1.
  expectMessage("Soubor BEST pojme nejvýše 99 položek, příkaz jich má 100. Rozdělte jej, soubor nelze vytvořit.");
  EXPECT_EQ(sendGroup(s, "0600", "MO2403052.ZP", kDue), SendOutcome::Refused);
  EXPECT_TRUE(namesIn(firm.firm(), ".ZP").empty());
  EXPECT_EQ(onDisk("vprikarc"), 0u);
  EXPECT_EQ(onDisk("vprikaz"), 100u);
  s.data().close("bucty");
  EXPECT_EQ(bucty().text("kodpor"), "  1");
}

// ---- comma-separated (0400) ----------------------------------------------------------------

// A record of the comma-separated file: quoted texts and unquoted numbers,
// the amount an unquoted number with a decimal comma (so it spans two
// comma-separated parts: digits, then two digits).
std::vector<std::string> csvRecord(const std::string& line, std::size_t amountField) {
  // Reads quoted and unquoted parts in turn. amountField is the index of the part that holds the
  // decimals, one past the whole units.
  std::vector<std::string> parts;
  std::size_t i = 0;
  // The comparison includes the end of the line, so a line that ends in a comma still yields its
  // last, empty field.
  while (i <= line.size()) {
    std::string part;
    if (i < line.size() && line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      EXPECT_NE(end, std::string::npos) << line;
      part = "\"" + line.substr(i + 1, end - i - 1) + "\"";
      i = end + 1;
    } else {
      const std::size_t end = std::min(line.find(',', i), line.size());
      part = line.substr(i, end - i);
      i = end;
    }
    parts.push_back(part);
    if (i < line.size()) EXPECT_EQ(line[i], ',') << line;
    ++i;
  }
  // Puts the amount back together: "1500" at index 5 and "00" at index 6 become "1500,00" at index
  // 5, and the fields after it move down by one.
  if (parts.size() > amountField) {
    EXPECT_EQ(parts[amountField].size(), 2u) << "the decimals of the amount";
    parts[amountField - 1] += "," + parts[amountField];
    parts.erase(parts.begin() + static_cast<long>(amountField));
  }
  return parts;
}

TEST_F(OrderFiles, CommaSeparatedFileNeverReplacesAnOlderOne) {
  firm.add("bucty", {account("0400", "", "")});
  firm.add("vprikaz", {row("0400", "2000145399", Decimal(1500), "Nájem", {{"pdats", "240315"}, {"ppspec", ""}})});
  onGroup("0400");
  const std::string entered = "LCY-12345678-20240305-001.txt";
  fs::path first, second;
  ASSERT_EQ(sendGroup(s, "0400", entered, kDue, &first), SendOutcome::Sent);
  // The same name is entered again. The first file exists, so the number at the end of the stem
  // moves on to 002 and the first file is left alone.
  ASSERT_EQ(sendGroup(s, "0400", entered, kDue, &second), SendOutcome::Sent);
  EXPECT_EQ(first, firm.firm() / "LCY-12345678-20240305-001.txt");
  EXPECT_EQ(second, firm.firm() / "LCY-12345678-20240305-002.txt");
  const std::vector<std::string> lines = fileLines(first);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "1,\"001\",\"2000145399\",\"\",\"15032024\",1500,00,\"19\",\"123456789\",\"0100\",\"2024001\","
                      "\"308\",\"\",\"test\"");
  const std::vector<std::string> record = csvRecord(lines[0], 6);
  ASSERT_EQ(record.size(), 13u);
  EXPECT_EQ(record[4], "\"15032024\"");  // day, month, year
  EXPECT_EQ(record[5], "1500,00");
  // The closing record carries the next record number, one more than the count of payments, and
  // then the total.
  EXPECT_EQ(lines[1], "9,\"002\",1500,00");
  EXPECT_EQ(csvRecord(lines[1], 3).size(), 3u);
  EXPECT_EQ(readBytes(second), readBytes(first));
  EXPECT_EQ(onDisk("vprikaz"), 1u);  // no question, the rows stay
  EXPECT_EQ(onDisk("vprikarc"), 0u);

  // Ten files of the stem: the eleventh send is refused and writes nothing.
  for (int n = 3; n <= 10; ++n) std::ofstream(firm.firm() / csvFileName(entered, n)) << "older";
  EXPECT_EQ(csvFileName(entered, 10), "LCY-12345678-20240305-0010.txt");
  // The sends before this one lifted the restriction, so the group is selected again.
  onGroup("0400");
  expectMessage(kCannotWrite + "LCY-12345678-20240305-0010.txt");
  EXPECT_EQ(sendGroup(s, "0400", entered, kDue), SendOutcome::Refused);
  EXPECT_EQ(namesIn(firm.firm(), ".txt").size(), 10u);
  // The refused send must not have touched the file whose name it reported.
  EXPECT_EQ(readBytes(firm.firm() / "LCY-12345678-20240305-0010.txt"), "older");
}

TEST_F(OrderFiles, CommaSeparatedFileTakesEveryRowOfTheBankInTheOrdersOrder) {
  firm.add("bucty", {account("0400", "", "", "VYSTUP\\")});
  fs::create_directories(firm.firm() / "VYSTUP");
  // The group is the second 0400 row, but both 0400 rows are expected, and in the order's
  // sequence: 3000145399 comes first. The smallest amount, 0.05, checks the zero before the
  // decimal comma.
  firm.add("vprikaz", {row("0400", "3000145399", Decimal(20), "b"), row("0100", "2000145399", Decimal(7), "x"),
                       row("0400", "2000145399", Decimal::parse("0.05").value(), "a")});
  onGroup("0400");
  fs::path file;
  ASSERT_EQ(sendGroup(s, "0400", "LCY-12345678-20240305-001.txt", kDue, &file), SendOutcome::Sent);
  EXPECT_EQ(file, firm.firm() / "VYSTUP" / "LCY-12345678-20240305-001.txt");
  const std::vector<std::string> lines = fileLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(csvRecord(lines[0], 6)[2], "\"3000145399\"");
  EXPECT_EQ(csvRecord(lines[1], 6)[1], "\"002\"");
  EXPECT_EQ(csvRecord(lines[1], 6)[5], "0,05");
  EXPECT_EQ(lines[2], "9,\"003\",20,05");
  EXPECT_TRUE(order().filter() == nullptr);
}

// ---- bank 0800 in internet banking ----------------------------------------------------------

// The semicolon file as Python's csv module reads it.
std::vector<std::vector<std::string>> readSemicolons(const fs::path& file, const fs::path& work) {
  // Python decodes cp1250 strictly and fails on an unassigned byte, which shows in the exit
  // status. QUOTE_NONE takes quotation marks as plain text. The fields are printed with the
  // control character 1F between them, so a semicolon left inside a field would stay visible as a
  // split.
  const std::string script =
      "import csv,sys\n"
      "with open(sys.argv[1], encoding='cp1250', newline='') as f:\n"
      "    for r in csv.reader(f, delimiter=';', quoting=csv.QUOTE_NONE):\n"
      "        print('\\x1f'.join(r))\n";
  // The stream is a temporary that is closed at the end of this statement, so the script is
  // complete on disk before Python starts.
  std::ofstream(work / "read.py") << script;
  const test::ShellOutcome r =
      test::runShell("PYTHONIOENCODING=utf-8 /usr/bin/python3 " + test::shellQuoted((work / "read.py").string()) + " " +
                         test::shellQuoted(file.string()),
                     work);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    // Leaves the loop after storing the last piece, so an empty field at the end of a line is
    // kept. The count of 42 relies on that.
    for (;;) {
      const std::size_t cut = line.find('\x1f', at);
      fields.push_back(line.substr(at, cut == std::string::npos ? std::string::npos : cut - at));
      if (cut == std::string::npos) break;
      at = cut + 1;
    }
    rows.push_back(fields);
  }
  return rows;
}

TEST_F(OrderFiles, EuroFileOfBank0800HasFortyOneFieldsAPayment) {
  firm.add("bucty", {account("0800", "I", "EUR", "BANKA\\")});
  fs::create_directories(firm.firm() / "BANKA");
  firm.add("vprikaz",
           {row("0800", "2000145399", Decimal::parse("12.50").value(), "Nájem", {{"mena", "EUR"}}),
            row("0800", "2000145399", Decimal::parse("0.05").value(), "a;b",
                {{"doduc", "DE89370400440532013000"}, {"piban", "DE89370400440532013000"},
                 {"pbic", "COBADEFFXXX"}, {"pvar", ""}, {"ppredu", "19"}, {"mena", "EUR"}})});
  onGroup("0800");
  expectQuestion("Zrušit? Pozor již nepůjdou vytisknout ?", kNo);
  fs::path file;
  ASSERT_EQ(sendGroup(s, "0800", "whatever.KPC", kDue, &file), SendOutcome::Sent);
  // The entered name is ignored here: the name comes from the account's range, which starts at
  // 001.
  EXPECT_EQ(file, firm.firm() / "BANKA" / "KBPRO001.KPC");
  const std::vector<std::string> lines = fileLines(file);
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& l : lines) EXPECT_EQ(std::count(l.begin(), l.end(), ';'), 41) << l;
  const auto rows = readSemicolons(file, firm.firm());
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 42u);  // each of the 41 fields followed by ";"
    EXPECT_EQ(r[41], "");
    EXPECT_EQ(r[5], "0");
    EXPECT_EQ(r[10], "EUR");
    EXPECT_EQ(r[11], "05032024");
    EXPECT_EQ(r[13], "120");
  }
  // Row 1 pays a domestic account, row 2 an IBAN (payer with a prefix).
  EXPECT_EQ(rows[0][0], "0000002000145399");
  // Hundredths without padding: 12.50 is 1250, and 0.05 in the second row is 5.
  EXPECT_EQ(rows[0][7], "1250");
  EXPECT_EQ(rows[0][17], "CZ");
  EXPECT_EQ(rows[0][21], "0000190123456789");
  EXPECT_EQ(rows[0][22], "Nájem");
  EXPECT_EQ(rows[0][30], "");
  EXPECT_EQ(rows[0][34], "2024001");
  EXPECT_EQ(rows[1][0], "0000192000145399");
  EXPECT_EQ(rows[1][7], "5");
  EXPECT_EQ(rows[1][17], "DE");
  EXPECT_EQ(rows[1][21], "DE89370400440532013000");
  // The semicolon in "a;b" became a space, otherwise the row would have one field too many.
  EXPECT_EQ(rows[1][22], "a b");
  EXPECT_EQ(rows[1][30], "COBADEFFXXX");
  // With no variable symbol the field gets this fixed word instead of staying empty.
  EXPECT_EQ(rows[1][34], "UCELUHRADY");
  EXPECT_EQ(onDisk("vprikaz"), 2u);   // "N" keeps them
  EXPECT_EQ(onDisk("vprikarc"), 2u);  // archived all the same
  s.data().close("bucty");
  EXPECT_EQ(bucty().text("kodpor"), "001");
}

TEST_F(OrderFiles, Bank0800MarksInvoicesInTheRowsCurrency) {
  s.values().set("qmain", 99);
  s.values().set("qprikdz", true);
  firm.add("bucty", {account("0800", "I", "EUR")});
  // 1: open 100.00 EUR (2 500 CZK); 2: open 100.00 CZK but 4.00 EUR; 3: another firm's.
  firm.add("dofa", {{{"castka", 2500}, {"mencastka", 100}, {"kurz", 25}},
                    {{"castka", 100}, {"mencastka", 4}, {"kurz", 25}},
                    {{"castka", 100}, {"mencastka", 100}, {"kurz", 1}}});
  firm.add("vprikaz", {row("0800", "2000145399", Decimal(100), "celá", {{"gorec", 1}, {"mena", "EUR"}}),
                       row("0800", "2000145399", Decimal(100), "zbytek v Kč", {{"gorec", 2}, {"mena", "EUR"}}),
                       row("0800", "2000145399", Decimal(100), "cizí", {{"gorec", 3}, {"mena", "EUR"},
                                                                       {"icofirmy", "87654321"}}),
                       row("0100", "2000145399", Decimal(100), "jiná skupina", {{"gorec", 3}})});
  onGroup("0800");
  expectQuestion("Zrušit? Pozor již nepůjdou vytisknout ?", kYes);
  ASSERT_EQ(sendGroup(s, "0800", "", kDue), SendOutcome::Sent);
  s.data().close("dofa");
  db::Table& d = firm.table("dofa");
  // Reads the invoices by record number, the same number that gorec holds in the order rows.
  d.go(1);
  EXPECT_EQ(d.date("datzapl"), kDue);
  EXPECT_EQ(d.date("datpu"), kDue);
  d.go(2);
  EXPECT_TRUE(d.date("datzapl").isEmpty());
  EXPECT_EQ(d.date("datpu"), kDue);
  d.go(3);
  EXPECT_TRUE(d.date("datzapl").isEmpty());
  EXPECT_TRUE(d.date("datpu").isEmpty());
  // Only the sent group left the order and went into the archive.
  ASSERT_EQ(onDisk("vprikaz"), 1u);
  order().goTop();
  EXPECT_EQ(text::trimRight(order().text("nazev")), "jiná skupina");
  // The row with the other firm's number was sent and archived like the rest; just the marking of
  // its invoice was left out.
  EXPECT_EQ(onDisk("vprikarc"), 3u);
}

TEST_F(OrderFiles, Bank0800InCrownsWritesTheAboFileWithoutAsking) {
  firm.add("bucty", {account("0800", "I", "CZK", "BANKA\\")});
  fs::create_directories(firm.firm() / "BANKA");
  // The value of qmain decides the name: UCET.KPC for 0, a numbered name for 368. The second pass
  // gets 2 from a range that starts at 1, so the first pass counted its file although the name
  // does not show it.
  for (int customer : {0, 368}) {
    SCOPED_TRACE(customer);
    s.values().set("qmain", customer);
    firm.add("vprikaz", {row("0800", "2000145399", Decimal(1500), "Nájem"), row("0100", "1", Decimal(1), "jiná")});
    onGroup("0800");
    fs::path file;
    ASSERT_EQ(sendGroup(s, "0800", "KBPRO001.KPC", kDue, &file), SendOutcome::Sent);  // no question
    EXPECT_EQ(file, firm.firm() / "BANKA" / (customer == 0 ? "UCET.KPC" : "KBPRO2.KPC"));
    const std::vector<std::string> lines = fileLines(file);
    ASSERT_EQ(lines.size(), 6u);
    // The form for bank 0800: twelve digits for the amount and no text at the end.
    EXPECT_EQ(lines[3], "000019-0123456789 000000150000 0002024001 0001000308 0000000000");
    EXPECT_EQ(lines[5], "5 +");
    // The filter has to go before counting, so that rows outside the chosen group are looked at
    // too. The 0800 rows are removed although nobody was asked.
    order().clearFilter();
    int left = 0;
    for (bool ok = order().goTop(); ok; ok = order().skip(1)) left += text::trim(order().text("pivlbank")) == "0800";
    EXPECT_EQ(left, 0);
  }
}

}  // namespace
