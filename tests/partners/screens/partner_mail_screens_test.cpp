// Bulk e-mail from the partner list, driven offscreen: the settings checks,
// the recipient screen, the mail screen's question about partners without
// a usable address, its attachments and its sends to the loopback server.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "partners/partner_book.h"
#include "partners/screens/partner_list.h"
#include "partners/screens/partner_mail_screens.h"
#include "runtime/mail_settings.h"
#include "runtime/screens/screen_host.h"
#include "support/smtp_sink.h"

using namespace obr;
using namespace obr::partners;
using namespace obr::partners::ui;
using obr::ui::formular;

namespace {

namespace fs = std::filesystem;

// Sends bulk e-mail from the partner list through its three screens, list, recipients and mail, to
// a small server on the loopback address, and checks the messages that arrive there. A test first
// fills the book with partners(), starts the server if something is to be sent, announces the
// message boxes, and then calls mailFromList(). The port of the server reaches the mail screen
// through a settings file in the test's folder. Results are read from the files the server writes
// for each message.
class PartnerMailScreens : public ::testing::Test, public test::PartnerBook {
 protected:
  PartnerMailScreens() {
    s.values().set("qmailserv", std::string("127.0.0.1"));
    s.values().set("qmailadr", std::string("obchod@nasefirma.cz"));
    s.values().set("qmailjm", std::string("Obchod"));
  }
  // Partners "Firma 01" ... with the addresses given (blank: none).
  void partners(const std::vector<std::string>& mails) {
    std::vector<test::Partner> list;
    for (std::size_t i = 0; i < mails.size(); ++i) {
      // Padded to two digits so that the order by name is also the order by number: Firma 02 comes
      // before Firma 10.
      const std::string no = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
      list.push_back({static_cast<long long>(i + 1), "Firma " + no});
    }
    add(list);
    db::Table& t = adresys();
    for (std::size_t i = 0; i < mails.size(); ++i) {
      goTo(static_cast<long long>(i + 1));
      t.set("mail1", mails[i]);
    }
    // One commit stores the addresses of all rows, and the first partner is made current
    // afterwards.
    ASSERT_TRUE(t.commit().ok);
    t.goTop();
  }
  // The list's mail button with the range answered; `mail` drives the mail screen.
  void mailFromList(int range, std::function<void(crmmail&)> mail = nullptr) {
    // Without `mail` no script is queued for the mail screen, which suits the tests where it must
    // not open.
    host.script(screen::kList, [](formular& f) {
      auto& list = static_cast<crm1&>(f);
      list.buttonNamed("cmdMail")->click();
      list.buttonNamed("cmdNavrat")->click();
    });
    host.script(kRecipientsScreen, [range](formular& f) {
      auto& r = static_cast<crmtpeml&>(f);
      EXPECT_EQ(r.windowTitle(), "E-mail");
      r.range()->setValue(range);
      r.chooseButton()->click();
    });
    if (mail)
      host.script(kMailScreen, [this, mail](formular& f) {
        auto& m = static_cast<crmmail&>(f);
        // Set before the test's own steps, so that a send goes to the port saved by startServer().
        m.setSettingsFile(settings);
        mail(m);
      });
    open_crm1(s, host);
  }
  void startServer(std::vector<std::string> extra = {}) {
    // The port is known only once the server runs, so the settings are saved after the start.
    // `extra` is handed to the server as further arguments.
    ASSERT_EQ(sink.start(std::move(extra)), "");
    mail::ServerSettings server;
    server.host = "127.0.0.1";
    server.port = sink.port();
    ASSERT_TRUE(mail::saveSettings(settings, server));
  }
  static std::string read(const fs::path& p) { return test::SmtpSink::read(p); }

  obr::ui::ScriptedScreenHost host;
  test::SmtpSink sink{fs::path(OBRATIN_SOURCE_DIR) / "tests/runtime/support_scripts/smtp_sink.py"};
  fs::path settings = dir.path() / "mail.conf";
};

TEST_F(PartnerMailScreens, MissingSettingsStopBeforeTheRecipientsAreAsked) {
  partners({"a@alfa.cz"});
  s.values().remove("qmailserv");
  dialogs.expect(kNoServer + "\n" + kAskAdmin, Icon::Information, {kOk}, kOk);
  // Scripted here without mailFromList(), which would also queue an answer for the recipients
  // screen that must not open.
  host.script(screen::kList, [](formular& f) {
    static_cast<crm1&>(f).buttonNamed("cmdMail")->click();
    static_cast<crm1&>(f).buttonNamed("cmdNavrat")->click();
  });
  open_crm1(s, host);
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), kRecipientsScreen), 0);
}

TEST_F(PartnerMailScreens, TheCurrentPartnerWithoutAnAddressOpensNoMailScreen) {
  partners({"", "b@beta.cz"});
  dialogs.expect(kNoRecipient, Icon::Information, {kOk}, kOk);
  // Range 3 takes the current partner, Firma 01, whose address is blank. The address of Firma 02
  // does not help.
  mailFromList(3);
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), kMailScreen), 0);
}

TEST_F(PartnerMailScreens, OneRecipientGoesDirectlyAndTheSameFileIsAddedOnce) {
  partners({"info@alfa.cz"});
  startServer();
  const fs::path file = dir.path() / "Cenik.PDF";
  std::ofstream(file) << "ceník";
  // The same path is chosen twice; the second choice brings the message and adds nothing.
  dialogs.fileAnswers = {file.string(), file.string()};
  dialogs.expect(kAttachmentTwice, Icon::Information, {kOk}, kOk);
  dialogs.expect(kMessageSent, Icon::Information, {kOk}, kOk, kMailServerTitle);
  mailFromList(1, [&](crmmail& m) {
    EXPECT_EQ(m.recipients()->topLevelItemCount(), 1);
    m.addButton()->click();
    m.addButton()->click();
    ASSERT_EQ(m.attachmentList()->count(), 1);
    // The list shows the name in small letters, while the message carries it as the file is
    // written, Cenik.PDF.
    EXPECT_EQ(m.attachmentList()->item(0)->text(), "cenik.pdf");
    // The line break is dropped on the way, so the rest arrives as part of the subject. It does
    // not become a header, and the server sees one recipient only.
    m.subject()->setText("Ceník\nBcc: podvrh@jinde.cz");
    m.body()->setPlainText("Dobrý den, posíláme ceník.");
    m.sendButton()->click();
    EXPECT_TRUE(m.released());
  });
  const auto got = sink.messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(read(got[0] / "rcpt_tos.txt"), "info@alfa.cz\n");
  EXPECT_EQ(read(got[0] / "subject.txt"), "CeníkBcc: podvrh@jinde.cz");
  EXPECT_EQ(read(got[0] / "attachments.txt"), "Cenik.PDF\n");
}

TEST_F(PartnerMailScreens, BadAndMissingAddressesAreNamedAndNeverReachTheServer) {
  std::vector<std::string> mails(19, "");  // Firma 01 .. 19 without an address
  // Firma 20 has a line break with a mail command in its address and Firma 21 has two addresses in
  // one field. Both count as unusable, which leaves two usable partners out of 23.
  mails.push_back("x@y.cz\r\nRCPT TO:<z@z.cz>");
  mails.push_back("a@alfa.cz, b@beta.cz");
  mails.push_back("dobra@firma.cz");
  mails.push_back("jina@firma.cz");
  partners(mails);
  startServer();
  std::string question = "Tito adresáti nemají vyplněnou e-mailovou adresu\r\n         a proto jim nemůže být zaslán "
                         "e-mail:\r\n\r\n";
  // Of the 21 partners without a usable address the question names the first 18 and then says that
  // the list goes on.
  for (int i = 1; i <= 18; ++i) question += "-  Firma " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  question += "...seznam pokračuje dále\r\n\r\nMají se ostatní e-maily odeslat?";
  // The same question comes at each send; it is answered with no the first time and with yes the
  // second.
  dialogs.expect(question, Icon::Information, {kYes, kNo}, kNo, kBadMailsTitle);
  dialogs.expect(question, Icon::Information, {kYes, kNo}, kYes, kBadMailsTitle);
  dialogs.expect(kMessageSent, Icon::Information, {kOk}, kOk, kMailServerTitle);
  mailFromList(1, [&](crmmail& m) {
    EXPECT_EQ(m.recipients()->topLevelItemCount(), 2);
    m.subject()->setText("Nabídka");
    m.sendButton()->click();  // "Ne": nothing goes, the screen stays
    EXPECT_FALSE(m.released());
    EXPECT_TRUE(sink.messages().empty());
    m.sendButton()->click();
    EXPECT_TRUE(m.released());
  });
  const auto got = sink.messages();
  ASSERT_EQ(got.size(), 1u);
  // With several recipients the sender's own address comes first and the partners follow. They are
  // in the envelope only: neither the message text nor its To line shows one partner the address
  // of another.
  EXPECT_EQ(read(got[0] / "rcpt_tos.txt"), "obchod@nasefirma.cz\ndobra@firma.cz\njina@firma.cz\n");
  EXPECT_EQ(read(got[0] / "data.eml").find("dobra@firma.cz"), std::string::npos);
  EXPECT_EQ(read(got[0] / "data.eml").find("z@z.cz"), std::string::npos);
  EXPECT_EQ(read(got[0] / "to.txt").find("jina@firma.cz"), std::string::npos);
}

TEST_F(PartnerMailScreens, ARefusedBatchIsShownAndTheScreenKeepsWhatWasEntered) {
  std::vector<std::string> mails;
  for (int i = 1; i <= 30; ++i) {
    std::string local = "partner" + std::to_string(i) + "-";
    // Each address comes to exactly 50 characters. For partner 1, "partner1-" has 9, "@firma.cz"
    // has 9, and 50 - 9 - 9 = 32 letters x fill the gap. Thirty of them are enough to need two
    // batches.
    mails.push_back(local + std::string(50 - local.size() - 9, 'x') + "@firma.cz");
  }
  partners(mails);
  // The server refuses the last address, which falls into the second batch.
  startServer({"--reject", mails.back()});
  // Only the beginning of the message is compared, so what follows it is left open.
  dialogs.expectStarting(kSendFailed, Icon::Information, {kOk}, kOk, kMailServerTitle);
  mailFromList(1, [&](crmmail& m) {
    m.subject()->setText("Nabídka");
    m.body()->setPlainText("Text nabídky");
    m.sendButton()->click();
    EXPECT_FALSE(m.released());
    EXPECT_EQ(m.subject()->text(), "Nabídka");
    EXPECT_EQ(m.body()->toPlainText(), "Text nabídky");
    EXPECT_EQ(m.recipients()->topLevelItemCount(), 30);
  });
  EXPECT_EQ(sink.messages().size(), 1u);  // the first batch went, the second was refused
}

}  // namespace
