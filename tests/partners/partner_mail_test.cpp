// Bulk mail to partners: the recipients taken from the address book, the
// question about partners without a usable address, the batches of blind
// copies and attachments, and the sends against the loopback mail server.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "partner_book.h"
#include "partners/partner_mail.h"
#include "support/smtp_sink.h"

namespace obr::partners {
namespace {

namespace fs = std::filesystem;

// composeMailLists splits the partners chosen by its second argument: 1 takes the whole book, 2
// the marked partners, 3 the current one. A partner with a usable address goes to recipients, the
// others are named in withoutMail.
TEST(PartnerMail, OnlyUsableAddressesBecomeRecipientsTheOthersAreNamed) {
  test::PartnerBook book;
  // The seventh value marks a partner, so Žabka and Čáp are the two that choice 2 finds.
  book.add({{1, "Žabka", "", "", "", false, true}, {2, "Alfa"}, {3, "Čáp", "", "", "", false, true},
            {4, "Beta"}, {5, "Dvě adresy"}, {6, "Zlom"}, {7, "Smazaná"}});
  db::Table& a = book.adresys();
  // Each refused address fails in its own way: Čáp has none, beta@beta has no dot after the @, Dvě
  // adresy holds two, and Zlom has a line break, which would start a new line in the SMTP
  // dialogue.
  const std::map<long long, std::string> mails = {{1, "info@zabka.cz"}, {2, "alfa@alfa.cz"},
                                                  {3, ""},              {4, "beta@beta"},
                                                  {5, "a@b.cz, c@d.cz"}, {6, "x@y.cz\r\nRCPT TO:<z@z.cz>"},
                                                  {7, "smazana@firma.cz"}};
  for (const auto& [n, m] : mails) {
    book.goTo(n);
    a.set("mail1", m.substr(0, 50));
    // Smazaná has a good address, so only the deletion can keep it out of both lists.
    if (n == 7) a.deleteRow();
  }
  ASSERT_TRUE(a.commit().ok);
  a.setHideDeleted(true);
  book.goTo(2);
  const MailLists all = composeMailLists(a, 1);
  ASSERT_EQ(all.recipients.size(), 2u);
  EXPECT_EQ(all.recipients[0].name, "Alfa");
  EXPECT_EQ(all.recipients[1].address, "info@zabka.cz");
  // The names come sorted in alphabetical order. Plain byte order would put Čáp last, because the
  // UTF-8 bytes of Č are higher than those of Z.
  EXPECT_EQ(all.withoutMail, (std::vector<std::string>{"Beta", "Čáp", "Dvě adresy", "Zlom"}));
  const MailLists marked = composeMailLists(a, 2);
  ASSERT_EQ(marked.recipients.size(), 1u);
  EXPECT_EQ(marked.withoutMail, (std::vector<std::string>{"Čáp"}));
  // Composing walks through the book, so it has to put the cursor back on the partner chosen
  // before, here Alfa.
  EXPECT_EQ(book.current(), "Alfa");
  book.goTo(3);
  const MailLists current = composeMailLists(a, 3);
  EXPECT_TRUE(current.recipients.empty());
  // Čáp has no address, yet with choice 3 he isn't named either: both lists stay empty.
  EXPECT_TRUE(current.withoutMail.empty());
}

// The server is looked at first, and a missing sender is reported only once the server setting has
// passed. Each message ends with the line kAskAdmin.
TEST(PartnerMail, TheSettingsAreCheckedBeforeTheRecipientsAreAsked) {
  SharedValues v;
  EXPECT_EQ(mailSettingsProblem(v), kNoServer + "\n" + kAskAdmin);
  v.set("qmailserv", std::string(""));
  EXPECT_EQ(mailSettingsProblem(v), kNoSender + "\n" + kAskAdmin);
  v.set("qmailadr2", std::string("obchod@firma.cz"));
  EXPECT_EQ(mailSettingsProblem(v), "");
}

TEST(PartnerMail, TheQuestionListsEighteenNames) {
  std::vector<std::string> names;
  // Nineteen names are one more than the question shows, so the last one must give way to the line
  // that says the list goes on.
  for (int i = 1; i <= 19; ++i) names.push_back("Firma " + std::to_string(i));
  const std::string q = missingMailQuestion(names);
  EXPECT_TRUE(q.starts_with("Tito adresáti nemají vyplněnou e-mailovou adresu\r\n         a proto jim nemůže být "
                            "zaslán e-mail:\r\n\r\n-  Firma 1\r\n"));
  EXPECT_NE(q.find("-  Firma 18\r\n...seznam pokračuje dále\r\n\r\nMají se ostatní e-maily odeslat?"), std::string::npos);
  EXPECT_EQ(q.find("Firma 19"), std::string::npos);
  // With exactly eighteen names all of them fit, and the line about more names must not appear.
  names.resize(18);
  EXPECT_EQ(missingMailQuestion(names).find("pokračuje"), std::string::npos);
}

// Builds distinct addresses of exactly the given length. For number 0 and length 30, "p0-" takes 3
// characters, the filling 18 and the domain 9. The length must leave room for the prefix and the
// domain, since the unsigned subtraction would wrap below zero.
std::vector<Recipient> recipients(int count, std::size_t length) {
  std::vector<Recipient> out;
  for (int i = 0; i < count; ++i) {
    std::string local = "p" + std::to_string(i) + "-";
    local += std::string(length - local.size() - 9, 'x');  // "@firma.cz" is 9
    out.push_back({"Firma " + std::to_string(i), local + "@firma.cz"});
  }
  return out;
}

// Measures a list as one comma-separated text, separators included: three items of 50 characters
// give 152. The joined text is returned too and serves as the identity of a batch.
std::string joinedLength(const std::vector<std::string>& items, std::size_t& length) {
  std::string s;
  for (const auto& i : items) s += (s.empty() ? "" : ",") + i;
  length = s.size();
  return s;
}

TEST(PartnerMail, BatchesStayBelowTheirLimitsAndReachEveryoneOnce) {
  const std::string me = "obchod@nasefirma.cz";
  {
    // A single recipient is addressed directly. From two on, the sender stands in the To field and
    // the recipients are blind copies.
    const auto one = planSends(me, recipients(1, 30), {});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].to, recipients(1, 30)[0].address);
    EXPECT_TRUE(one[0].bcc.empty());
  }
  {
    const auto two = planSends(me, recipients(2, 30), {"/tmp/a.pdf"});
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].to, me);
    EXPECT_EQ(two[0].bcc.size(), 2u);
    EXPECT_EQ(two[0].attachments, (std::vector<std::string>{"/tmp/a.pdf"}));
  }
  // 60 addresses of 50 characters (3000 in all) and 6 paths of 300 (1800).
  const auto people = recipients(60, 50);
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) files.push_back("/data/" + std::to_string(i) + std::string(300 - 7, 'f'));
  const auto sends = planSends(me, people, files);
  // A multiset keeps repeated files, so a file sent twice to the same recipient would show in the
  // comparison below.
  std::map<std::string, std::multiset<std::string>> got;  // recipient -> files
  // A batch goes out once for each part of the files, and the set folds those repeats into one
  // entry.
  std::set<std::string> batches;
  for (const auto& s : sends) {
    std::size_t length = 0;
    batches.insert(joinedLength(s.bcc, length));
    EXPECT_LT(length, kAddressBatch);
    joinedLength(s.attachments, length);
    EXPECT_LT(length, kAttachmentBatch);
    EXPECT_EQ(s.to, me);
    for (const auto& r : s.bcc)
      for (const auto& f : s.attachments) got[r].insert(f);
  }
  // Sixty addresses in three batches mean that at least one batch holds twenty, which is 1019
  // characters with the commas.
  EXPECT_EQ(batches.size(), 3u);
  EXPECT_EQ(sends.size(), 6u);  // three batches, each once for each of two parts of the files
  ASSERT_EQ(got.size(), people.size());
  for (const auto& [r, f] : got) EXPECT_EQ(f, std::multiset<std::string>(files.begin(), files.end())) << r;
  // The line break is dropped and the outer blanks are trimmed, so "Bcc:" stays part of the
  // subject text and can't begin a header line of its own.
  EXPECT_EQ(cleanSubject(" Nabídka\r\nBcc: x@y.cz "), "NabídkaBcc: x@y.cz");
}

class PartnerMailServer : public ::testing::Test {
 protected:
  // Must run before anything is sent, because the port is taken from the running sink. The extra
  // arguments go to its script.
  void start(std::vector<std::string> extra = {}) {
    ASSERT_EQ(sink.start(std::move(extra)), "");
    server.host = "127.0.0.1";
    server.port = sink.port();
  }
  test::SmtpSink sink{fs::path(OBRATIN_SOURCE_DIR) / "tests/runtime/support_scripts/smtp_sink.py"};
  mail::ServerSettings server;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
  const mail::Address from{"obchod@nasefirma.cz", "Obchod"};
};

TEST_F(PartnerMailServer, OneRecipientDirectlyTwoInTheEnvelopeOnly) {
  start();
  MailOutcome r = sendPlanned(server, from, "Nabídka", "Dobrý den", planSends(from.address, {{"Alfa", "info@alfa.cz"}}, {}),
                              clock);
  ASSERT_TRUE(r.ok) << r.error;
  r = sendPlanned(server, from, "Nabídka", "Dobrý den",
                  planSends(from.address, {{"Alfa", "info@alfa.cz"}, {"Beta", "beta@beta.cz"}}, {}), clock);
  ASSERT_TRUE(r.ok) << r.error;
  const auto got = sink.messages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(test::SmtpSink::read(got[0] / "rcpt_tos.txt"), "info@alfa.cz\n");
  // The sender comes first in the envelope as the visible recipient, followed by the blind copies.
  EXPECT_EQ(test::SmtpSink::read(got[1] / "rcpt_tos.txt"), "obchod@nasefirma.cz\ninfo@alfa.cz\nbeta@beta.cz\n");
  const std::string headers = test::SmtpSink::read(got[1] / "data.eml");
  EXPECT_NE(test::SmtpSink::read(got[1] / "to.txt").find("obchod@nasefirma.cz"), std::string::npos);
  // The whole stored message is searched, so a blind-copied address may appear neither in the
  // headers nor in the body.
  EXPECT_EQ(headers.find("info@alfa.cz"), std::string::npos);
  EXPECT_EQ(headers.find("beta@beta.cz"), std::string::npos);
}

TEST_F(PartnerMailServer, EveryFileReachesEveryoneAndARefusedBatchStopsTheSending) {
  const auto people = recipients(30, 50);  // two batches
  // The refused address is the last one, so it falls into the second batch and the first can still
  // be delivered.
  start({"--reject", people.back().address});
  // The process number keeps test runs at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("partner-mail-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<std::string> files;
  for (const char* name : {"cenik.pdf", "katalog.pdf"}) {
    std::ofstream(dir / name) << "obsah " << name;
    files.push_back((dir / name).string());
  }
  const auto sends = planSends(from.address, people, files);
  // Both paths fit into one part, so there is one send for each batch.
  ASSERT_EQ(sends.size(), 2u);
  const MailOutcome r = sendPlanned(server, from, "Ceník", "Posíláme ceník.", sends, clock);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  // The first send stays counted although the whole outcome is a failure. A caller can tell from
  // it how far the sending got.
  EXPECT_EQ(r.sent, 1u);
  const auto got = sink.messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(test::SmtpSink::read(got[0] / "attachments.txt"), "cenik.pdf\nkatalog.pdf\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace obr::partners
