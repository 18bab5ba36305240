#include "runtime/mail.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/mail_settings.h"
#include "runtime/text.h"
#include "support/smtp_sink.h"
#include "support/temp_dir.h"

namespace obr::mail {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The header section of a composed message, folded lines joined.
std::vector<std::string> headerLines(const std::string& message) {
  std::vector<std::string> out;
  std::string head = message.substr(0, message.find("\r\n\r\n"));
  std::size_t start = 0;
  while (start <= head.size()) {
    std::size_t end = head.find("\r\n", start);
    std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !out.empty())
      out.back() += line;
    else
      out.push_back(line);
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return out;
}

const FixedClock kClock(DateTime(Date::ymd(2026, 3, 13), 10, 20, 30));

ServerSettings loopback(int port) {
  ServerSettings s;
  s.host = "127.0.0.1";
  s.port = port;
  return s;
}

// A PDF-like file: a PDF header and trailer around bytes of every value.
std::string pdfBytes() {
  std::string s = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  for (int i = 0; i < 20000; ++i) s += static_cast<char>((i * 131 + 7) & 0xFF);
  s += "\r\n.\r\n\nendobj\n%%EOF\n";
  return s;
}

Message invoiceMail(const fs::path& attachment) {
  Message m;
  m.from = {"ucetni@firma.cz", "Účtárna Firmy, s.r.o."};
  m.to = {{"petr.novak@odberatel.cz", "Petr Novák"}, {"jana@odberatel.cz", ""}};
  m.bcc = {{"archiv@firma.cz", "Archiv"}};
  m.subject = "Faktura č. 2024/015 – dodávka pro Žluťoučký kůň, úpěl ďábelské ódy";
  m.body = "Dobrý den,\n\nv příloze zasíláme fakturu č. 2024/015.\n.\nFrom the office \nS pozdravem\r\nÚčtárna\n";
  m.attachments = {attachment};
  return m;
}

class MailServer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error = sink_.start(extraArgs());
    ASSERT_TRUE(error.empty()) << error;
  }
  virtual std::vector<std::string> extraArgs() const { return {}; }

  test::SmtpSink sink_{fs::path(OBRATIN_SOURCE_DIR) / "tests/runtime/support_scripts/smtp_sink.py"};
  test::TempDir files_;
};

// A PDF goes to two recipients and one blind copy: the server gets all
// three as envelope recipients, the blind copy appears nowhere in the
// message, and Python's own mail parser reads back the Czech subject, the
// names, the text and the attachment's exact bytes and name.
TEST_F(MailServer, DeliversAttachmentToRecipientsAndBlindCopyOnlyInEnvelope) {
  const fs::path pdf = files_ / "Faktura č. 2024-015 pro odběratele Žluťoučký kůň s.r.o.pdf";
  writeFile(pdf, pdfBytes());
  const Message m = invoiceMail(pdf);

  Result r = send(loopback(sink_.port()), m, kClock);
  ASSERT_TRUE(r) << r.error;

  auto delivered = sink_.messages();
  ASSERT_EQ(delivered.size(), 1u);
  const fs::path& d = delivered[0];
  EXPECT_EQ(readFile(d / "mail_from.txt"), "ucetni@firma.cz");
  EXPECT_EQ(lines(readFile(d / "rcpt_tos.txt")),
            (std::vector<std::string>{"petr.novak@odberatel.cz", "jana@odberatel.cz", "archiv@firma.cz"}));

  const std::string raw = readFile(d / "data.eml");
  EXPECT_EQ(raw.find("archiv@firma.cz"), std::string::npos);
  for (const auto& h : lines(readFile(d / "headers.txt"))) EXPECT_NE(text::lower(h), "bcc") << h;
  EXPECT_EQ(readFile(d / "subject.txt"), m.subject);
  EXPECT_EQ(readFile(d / "from.txt"), "\"Účtárna Firmy, s.r.o.\" <ucetni@firma.cz>");
  EXPECT_EQ(readFile(d / "to.txt"), "Petr Novák <petr.novak@odberatel.cz>, jana@odberatel.cz");
  EXPECT_EQ(readFile(d / "cc.txt"), "");
  // The text as sent: every line end CRLF, blanks at line ends kept.
  EXPECT_EQ(readFile(d / "body.txt"),
            "Dobrý den,\r\n\r\nv příloze zasíláme fakturu č. 2024/015.\r\n.\r\nFrom the office \r\nS pozdravem\r\n"
            "Účtárna\r\n");
  EXPECT_EQ(lines(readFile(d / "attachments.txt")), std::vector<std::string>{pdf.filename().string()});
  EXPECT_EQ(readFile(d / "attachment_1.bin"), pdfBytes());

  // Date from the session's clock, a Message-ID of the sender's domain,
  // and a header section in plain ASCII.
  const std::string head = raw.substr(0, raw.find("\r\n\r\n"));
  EXPECT_NE(head.find("Date: Fri, 13 Mar 2026 10:20:30 "), std::string::npos) << head;
  EXPECT_NE(head.find("Message-ID: <20260313102030."), std::string::npos) << head;
  EXPECT_NE(head.find("@firma.cz>"), std::string::npos) << head;
  EXPECT_TRUE(std::all_of(head.begin(), head.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

// The copy list goes into a Cc header and the envelope; an address listed
// twice (in another case) is one envelope recipient.
TEST_F(MailServer, CopiesAreHeadersAndEachAddressIsOneRecipient) {
  Message m;
  m.from = {"ucetni@firma.cz", ""};
  m.to = {{"a@odberatel.cz", ""}};
  m.cc = {{"b@odberatel.cz", "Bára Č."}, {"A@Odberatel.cz", ""}};
  m.subject = "Upomínka";
  m.body = "Text";
  Result r = send(loopback(sink_.port()), m, kClock);
  ASSERT_TRUE(r) << r.error;
  auto delivered = sink_.messages();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(lines(readFile(delivered[0] / "rcpt_tos.txt")),
            (std::vector<std::string>{"a@odberatel.cz", "b@odberatel.cz"}));
  EXPECT_EQ(readFile(delivered[0] / "cc.txt"), "\"Bára Č.\" <b@odberatel.cz>, A@Odberatel.cz");
}

// STARTTLS demanded from a server that does not offer it: the message is
// not sent in the clear, and the failure says so.
TEST_F(MailServer, StartTlsDemandedButNotOfferedFails) {
  const fs::path pdf = files_ / "f.pdf";
  writeFile(pdf, pdfBytes());
  ServerSettings s = loopback(sink_.port());
  s.security = Security::StartTls;
  Result r = send(s, invoiceMail(pdf), kClock);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error.rfind("Odeslání e-mailu se nezdařilo: ", 0), 0u) << r.error;
  EXPECT_TRUE(sink_.messages().empty());
}

class MailServerRefusingOne : public MailServer {
 protected:
  std::vector<std::string> extraArgs() const override { return {"--reject", "zruseny@odberatel.cz"}; }
};

// One refused recipient, even a blind copy in a batch, fails the whole
// send: the message is not delivered to the others and no success is
// claimed.
TEST_F(MailServerRefusingOne, RefusedRecipientFailsTheSend) {
  const fs::path pdf = files_ / "f.pdf";
  writeFile(pdf, pdfBytes());
  Message m = invoiceMail(pdf);
  m.bcc.push_back({"zruseny@odberatel.cz", ""});
  Result r = send(loopback(sink_.port()), m, kClock);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error.rfind("Odeslání e-mailu se nezdařilo: ", 0), 0u) << r.error;
  EXPECT_NE(r.error.find("550"), std::string::npos) << r.error;
  EXPECT_TRUE(sink_.messages().empty());
}

class MailServerWithLogin : public MailServer {
 protected:
  std::vector<std::string> extraArgs() const override {
    return {"--user", "ucetni", "--password", "tajne heslo 42"};
  }
};

// A server that wants a login gets the user and password of the settings;
// a wrong or missing password fails, and the error never shows it.
TEST_F(MailServerWithLogin, LogsInWithTheSettingsPassword) {
  struct Case {
    const char* user;
    const char* password;
    bool delivered;
  };
  const Case cases[] = {
      {"", "", false},
      {"ucetni", "spatne heslo 42", false},
      {"ucetni", "tajne heslo 42", true},
  };
  const fs::path pdf = files_ / "f.pdf";
  writeFile(pdf, pdfBytes());
  std::size_t expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.password);
    ServerSettings s = loopback(sink_.port());
    s.user = c.user;
    s.password = c.password;
    Result r = send(s, invoiceMail(pdf), kClock);
    EXPECT_EQ(static_cast<bool>(r), c.delivered) << r.error;
    if (c.delivered) ++expected;
    if (!c.delivered) {
      EXPECT_EQ(r.error.rfind("Odeslání e-mailu se nezdařilo: ", 0), 0u) << r.error;
      EXPECT_GT(r.error.size(), std::string("Odeslání e-mailu se nezdařilo: ").size());
      EXPECT_EQ(r.error.find("heslo"), std::string::npos) << r.error;
    }
    EXPECT_EQ(sink_.messages().size(), expected);
  }
}

// Nothing listens on the port (it is held bound but never listened on): the
// send fails with curl's reason after the Czech prefix.
TEST(MailSend, RefusedConnectionGivesTheErrorText) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const int port = ntohs(addr.sin_port);

  test::TempDir dir;
  writeFile(dir / "f.pdf", pdfBytes());
  Result r = send(loopback(port), invoiceMail(dir / "f.pdf"), kClock);
  ::close(fd);
  EXPECT_FALSE(r);
  const std::string prefix = "Odeslání e-mailu se nezdařilo: ";
  EXPECT_EQ(r.error.rfind(prefix, 0), 0u) << r.error;
  EXPECT_NE(r.error.find("onnect"), std::string::npos) << r.error;  // curl: "Failed to connect ..."
}

// What cannot be sent is refused before any connection: a bad address in
// any role (named in the error), no recipient, a missing attachment, a
// server name that would change the URL.
TEST(MailSend, RefusesBeforeConnecting) {
  test::TempDir dir;
  writeFile(dir / "f.pdf", "x");
  const Message good = invoiceMail(dir / "f.pdf");
  struct Case {
    const char* what;
    Message message;
    std::string host;
    std::string expected;
  };
  std::vector<Case> cases;
  {
    Message m = good;
    m.from.address = "ucetni(at)firma.cz";
    cases.push_back({"bad sender", m, "127.0.0.1", "Neplatná e-mailová adresa odesílatele: \"ucetni(at)firma.cz\""});
  }
  {
    Message m = good;
    m.to.push_back({"petr@firma", ""});
    cases.push_back({"bad recipient", m, "127.0.0.1", "Neplatná e-mailová adresa příjemce: \"petr@firma\""});
  }
  {
    Message m = good;
    m.cc.push_back({"a..b@firma.cz", ""});
    cases.push_back({"bad copy", m, "127.0.0.1", "Neplatná e-mailová adresa v kopii: \"a..b@firma.cz\""});
  }
  {
    Message m = good;
    m.bcc.push_back({"x@firma.cz\r\nRCPT TO:<y@z.cz>", ""});
    cases.push_back(
        {"bad blind copy", m, "127.0.0.1", "Neplatná e-mailová adresa ve skryté kopii: \"x@firma.czRCPT TO:<y@z.cz>\""});
  }
  {
    Message m = good;
    m.to.clear();
    m.bcc.clear();
    cases.push_back({"no recipient", m, "127.0.0.1", "E-mail nemá žádného adresáta"});
  }
  {
    Message m = good;
    m.attachments.push_back(dir / "chybí.pdf");
    cases.push_back({"missing attachment", m, "127.0.0.1", "Příloha e-mailu nenalezena: " + (dir / "chybí.pdf").string()});
  }
  cases.push_back({"host with a path", good, "evil.cz/x?y", "Neplatný název serveru"});
  cases.push_back({"host with a user", good, "u@evil.cz", "Neplatný název serveru"});
  for (const auto& c : cases) {
    ServerSettings s;
    s.host = c.host;
    s.port = 1;  // would be refused, with curl's text, if it were tried
    Result r = send(s, c.message, kClock);
    EXPECT_FALSE(r) << c.what;
    EXPECT_EQ(r.error.rfind(c.expected, 0), 0u) << c.what << ": " << r.error;
  }
}

TEST(MailAddress, PlausibleSyntax) {
  const char* good[] = {"petr.novak@firma.cz",      "p+faktury@sub.firma.co.uk", "x_y-z@a1.cz",
                        "o'brien@firma.ie",         "1234@123.cz",               "A@B.CZ",
                        "info@xn--hkyrky-ptac70bc.cz"};
  const char* bad[] = {"",
                       "petr",
                       "petr@",
                       "@firma.cz",
                       "petr@firma",
                       "petr..novak@firma.cz",
                       ".petr@firma.cz",
                       "petr.@firma.cz",
                       "petr@-firma.cz",
                       "petr@firma-.cz",
                       "petr@firma..cz",
                       "petr@.firma.cz",
                       "petr novák@firma.cz",
                       "petr@firma.cz ",
                       "petr@firma.cz\r\n",
                       "čeněk@firma.cz",
                       "petr@čeněk.cz",
                       "petr@firma.123",
                       "pe<tr@firma.cz",
                       "\"petr\"@firma.cz",
                       "petr@[127.0.0.1]",
                       "a@b@firma.cz"};
  for (const char* a : good) EXPECT_TRUE(isPlausibleAddress(a)) << a;
  for (const char* a : bad) EXPECT_FALSE(isPlausibleAddress(a)) << a;
  EXPECT_FALSE(isPlausibleAddress(std::string(65, 'a') + "@firma.cz"));
  EXPECT_TRUE(isPlausibleAddress(std::string(64, 'a') + "@firma.cz"));
  EXPECT_FALSE(isPlausibleAddress("a@" + std::string(64, 'b') + ".cz"));
}

TEST(MailAddress, SplitsScreenLists) {
  EXPECT_EQ(splitAddressList(" a@firma.cz, b@firma.cz;c@firma.cz ,, \t"),
            (std::vector<std::string>{"a@firma.cz", "b@firma.cz", "c@firma.cz"}));
  EXPECT_TRUE(splitAddressList("  ").empty());
}

// Line breaks in a subject, a name or a file name are dropped, so no header
// can be added through them; long and Czech texts are folded and encoded.
TEST(MailCompose, HeaderValuesCannotAddHeaders) {
  test::TempDir dir;
  writeFile(dir / "a\r\nX-Soubor: 1.pdf", "x");
  Message m;
  m.from = {"ucetni@firma.cz", "Účtárna\r\nBcc: tajny@firma.cz"};
  m.to = {{"petr@odberatel.cz", "Petr\nX-Jmeno: 1"}};
  m.subject = "Faktura\r\nBcc: tajny@firma.cz\nX-Predmet: 1";
  m.body = "Text";
  m.attachments = {dir / "a\r\nX-Soubor: 1.pdf"};
  Composed c = composeMessage(m, kClock.now(), 60);
  ASSERT_TRUE(c.result) << c.result.error;
  EXPECT_EQ(c.data.rfind("Date: Fri, 13 Mar 2026 10:20:30 +0100\r\n", 0), 0u) << c.data.substr(0, 80);
  for (const auto& h : headerLines(c.data)) {
    std::string name = h.substr(0, h.find(':'));
    EXPECT_TRUE(name == "Date" || name == "From" || name == "To" || name == "Subject" || name == "Message-ID" ||
                name == "MIME-Version" || name == "Content-Type")
        << h;
  }
  for (const auto& line : lines(c.data)) {
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\r') << "bare line feed before: " << line;
    EXPECT_LE(line.size(), 999u);
  }
  const auto headers = headerLines(c.data);
  EXPECT_NE(std::find(headers.begin(), headers.end(), "Subject: FakturaBcc: tajny@firma.czX-Predmet: 1"), headers.end());
  // The attachment's own header lines: no line starts with the smuggled name.
  for (const auto& line : lines(c.data)) {
    EXPECT_NE(line.rfind("X-Soubor", 0), 0u) << line;
    EXPECT_NE(line.rfind("X-Jmeno", 0), 0u) << line;
    EXPECT_NE(line.rfind("X-Predmet", 0), 0u) << line;
    EXPECT_NE(line.rfind("Bcc", 0), 0u) << line;
  }
}

// Long subjects are folded into lines of at most 78 characters, plain
// ASCII at blanks and Czech text as encoded-words, and unfold to the text.
TEST(MailCompose, LongSubjectsAreFolded) {
  Message m;
  m.from = {"ucetni@firma.cz", ""};
  m.to = {{"petr@odberatel.cz", ""}};
  std::string plain, czech;
  for (int i = 0; i < 30; ++i) {
    plain += (i ? " " : "") + std::string("faktura") + std::to_string(i);
    czech += (i ? " " : "") + std::string("žluťoučký") + std::to_string(i);
  }
  for (const std::string& subject : {plain, czech}) {
    m.subject = subject;
    Composed c = composeMessage(m, kClock.now(), 60);
    ASSERT_TRUE(c.result) << c.result.error;
    const std::string head = c.data.substr(0, c.data.find("\r\n\r\n") + 2);
    std::size_t at = head.find("Subject:");
    ASSERT_NE(at, std::string::npos);
    std::size_t end = at;
    int count = 0;
    do {
      std::size_t eol = head.find("\r\n", end);
      EXPECT_LE(eol - end, 78u) << head.substr(end, eol - end);
      end = eol + 2;
      ++count;
    } while (head[end] == ' ');
    EXPECT_GT(count, 1);
    if (subject == plain) {
      std::string unfolded = head.substr(at, end - at - 2);
      unfolded.erase(std::remove(unfolded.begin(), unfolded.end(), '\r'), unfolded.end());
      std::replace(unfolded.begin(), unfolded.end(), '\n', '\x01');
      std::string joined;
      for (std::size_t i = 0; i < unfolded.size(); ++i)
        if (unfolded[i] != '\x01') joined += unfolded[i];
      EXPECT_EQ(joined, "Subject: " + plain);
    }
  }
}

// Text that is not UTF-8 (a table's Windows-1250 bytes passed by mistake)
// is refused instead of being sent garbled.
TEST(MailCompose, RefusesTextThatIsNotUtf8) {
  Message m;
  m.from = {"ucetni@firma.cz", ""};
  m.to = {{"petr@odberatel.cz", ""}};
  m.subject = "Faktura \xE8. 15";  // "č" in Windows-1250
  Composed c = composeMessage(m, kClock.now(), 60);
  EXPECT_FALSE(c.result);
  EXPECT_NE(c.result.error.find("UTF-8"), std::string::npos) << c.result.error;
  m.subject = "Faktura č. 15";
  m.body = "\xC3";
  EXPECT_FALSE(composeMessage(m, kClock.now(), 60).result);
}

// The settings file: written for its owner only, read back whole; refused
// when others may read it, when it is a link, or when it is missing a
// value's end of line.
class MailSettingsFile : public ::testing::Test {
 protected:
  ServerSettings sample() const {
    ServerSettings s;
    s.host = "smtp.firma.cz";
    s.port = 587;
    s.security = Security::StartTls;
    s.user = "ucetni@firma.cz";
    s.password = " tajné = heslo # 42 ";
    return s;
  }
  test::TempDir dir_;
};

TEST_F(MailSettingsFile, SavedForTheOwnerOnlyAndReadBack) {
  const fs::path file = dir_ / "cfg" / "obratin" / "posta.conf";
  Result saved = saveSettings(file, sample());
  ASSERT_TRUE(saved) << saved.error;
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  LoadedSettings loaded = loadSettings(file);
  ASSERT_TRUE(loaded.result) << loaded.result.error;
  EXPECT_TRUE(loaded.found);
  const ServerSettings want = sample();
  EXPECT_EQ(loaded.settings.host, want.host);
  EXPECT_EQ(loaded.settings.port, want.port);
  EXPECT_EQ(loaded.settings.security, want.security);
  EXPECT_EQ(loaded.settings.user, want.user);
  EXPECT_EQ(loaded.settings.password, want.password);

  // Saving again replaces the file and keeps its mode.
  ServerSettings other = want;
  other.security = Security::Tls;
  other.password = "jine";
  ASSERT_TRUE(saveSettings(file, other));
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(loadSettings(file).settings.password, "jine");
  EXPECT_EQ(loadSettings(file).settings.security, Security::Tls);
}

TEST_F(MailSettingsFile, RefusedWhenOthersMayReadIt) {
  const fs::path file = dir_ / "posta.conf";
  ASSERT_TRUE(saveSettings(file, sample()));
  struct Case {
    mode_t mode;
    bool readable;
  };
  const Case cases[] = {{0600, true}, {0400, true}, {0640, false}, {0604, false},
                        {0644, false}, {0660, false}, {0606, false}, {0610, false}};
  for (const auto& c : cases) {
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    LoadedSettings loaded = loadSettings(file);
    EXPECT_EQ(static_cast<bool>(loaded.result), c.readable) << std::oct << c.mode << ": " << loaded.result.error;
    if (!c.readable) {
      EXPECT_NE(loaded.result.error.find("nebude načteno"), std::string::npos) << loaded.result.error;
      EXPECT_TRUE(loaded.settings.password.empty());
      EXPECT_TRUE(loaded.settings.host.empty());
    } else {
      EXPECT_EQ(loaded.settings.password, sample().password);
    }
  }
}

TEST_F(MailSettingsFile, LinksRefusedMissingFileIsNoSettings) {
  const fs::path real = dir_ / "real.conf";
  ASSERT_TRUE(saveSettings(real, sample()));
  fs::create_symlink(real, dir_ / "posta.conf");
  LoadedSettings linked = loadSettings(dir_ / "posta.conf");
  EXPECT_FALSE(linked.result);
  EXPECT_TRUE(linked.settings.password.empty());

  LoadedSettings missing = loadSettings(dir_ / "none.conf");
  EXPECT_TRUE(missing.result) << missing.result.error;
  EXPECT_FALSE(missing.found);

  ServerSettings broken = sample();
  broken.password = "a\nserver=evil.cz";
  EXPECT_FALSE(saveSettings(dir_ / "b.conf", broken));
  EXPECT_FALSE(fs::exists(dir_ / "b.conf"));

  writeFile(dir_ / "bad.conf", "server=x\nport=abc\n");
  ::chmod((dir_ / "bad.conf").c_str(), 0600);
  EXPECT_FALSE(loadSettings(dir_ / "bad.conf").result);
}

// The file lives in the user's configuration folder: XDG_CONFIG_HOME when
// it is an absolute path, else ~/.config.
TEST_F(MailSettingsFile, LivesInTheUsersConfigFolder) {
  struct Env {
    const char* name;
    std::optional<std::string> saved;
    explicit Env(const char* n) : name(n) {
      if (const char* v = std::getenv(n)) saved = v;
    }
    ~Env() {
      if (saved)
        ::setenv(name, saved->c_str(), 1);
      else
        ::unsetenv(name);
    }
  } xdg("XDG_CONFIG_HOME"), home("HOME");

  ::setenv("HOME", (dir_ / "home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir_ / "xdg").c_str(), 1);
  EXPECT_EQ(settingsFile(), dir_ / "xdg" / "obratin" / "posta.conf");
  ::setenv("XDG_CONFIG_HOME", "relative/dir", 1);
  EXPECT_EQ(settingsFile(), dir_ / "home" / ".config" / "obratin" / "posta.conf");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(settingsFile(), dir_ / "home" / ".config" / "obratin" / "posta.conf");

  ASSERT_TRUE(saveSettings(sample()));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "home" / ".config" / "obratin" / "posta.conf"));
  EXPECT_EQ(loadSettings().settings.user, sample().user);
}

}  // namespace
}  // namespace obr::mail
