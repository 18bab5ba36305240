// The register choice with its password dialog, and the register
// definition, driven as a user drives them, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>

#include "cash/registers.h"
#include "cash/screens/cash_book_screen.h"
#include "cash/screens/register_choice.h"
#include "cash/screens/register_definition.h"
#include "cash/screens/cash_screens.h"
#include "codelists/screens/chart_browser.h"
#include "runtime/password_hash.h"
#include "runtime/screens/table_actions.h"

using namespace obr;
using namespace obr::cash;
using namespace obr::cash::ui;
using obr::ui::formular;

namespace {

// Follows the way a user takes into a cash book: choose the register, answer the password if it
// has one, and land in the book. The helpers queue the scripts for the password dialog and the
// book, so they have to be called before enter(), which opens the choice and sets the chain going.
class RegisterScreens : public test::CashScreens {
 protected:
  db::Table& bpokl() { return firm.table("bpokl"); }

  // Chooses the register of the code in the choice and presses "OK".
  void enter(const std::string& code, CashLinks links = {}) {
    u2poklv choice(s, host, std::move(links));
    host.script("u2poklv", [&](formular& f) {
      auto& c = static_cast<u2poklv&>(f);
      // Moves the table to the wanted register, compared without padding. registerLeft() then has
      // the choice take over that row before "OK" is pressed.
      ASSERT_TRUE(bpokl().locate([&](const db::Row& r) { return text::trim(r.text(0)) == code; }));
      c.registerLeft();
      c.okButton()->click();
    });
    host.open(choice);
    EXPECT_TRUE(choice.released());
  }
  // The password dialog, answered with the entry.
  void answerPassword(const std::string& entry, bool changing = false) {
    // The values are captured by copy, because the script runs only when the dialog opens, after
    // this method has returned. The flag tells the two uses apart: checking a password on entry
    // and changing it from within the book.
    host.script("u2vlhesl", [this, entry, changing](formular& f) {
      auto& d = static_cast<u2vlhesl&>(f);
      EXPECT_EQ(d.changing(), changing);
      EXPECT_EQ(d.windowTitle(), QString::fromStdString((changing ? "Oprava hesla - " : "Kontrola hesla - ") +
                                                        std::string("Pekárna Novák 24")));
      EXPECT_EQ(d.passwordField()->echoMode(), QLineEdit::Password);
      // Text set from code is cut to this length as well, so an entry passed in must not be longer
      // than ten characters.
      EXPECT_EQ(d.passwordField()->maxLength(), 10);
      d.passwordField()->setText(QString::fromStdString(entry));
      d.okButton()->click();
    });
  }
  // Queues one opening of the book. Without a callback it just closes the book again, which is
  // enough for tests that ask only whether it opened.
  void expectBook(std::function<void(u2pokl&)> drive = {}) {
    host.script("u2pokl", [drive](formular& f) {
      auto& b = static_cast<u2pokl&>(f);
      if (drive) drive(b);
      if (!b.released()) b.buttonNamed("cmdKonec")->click();
    });
  }
  // changePassword() leaves the change uncommitted, so the commit has to follow before the
  // password can be found on disk.
  void setPassword(const std::string& password) {
    ASSERT_TRUE(changePassword(bpokl(), password));
    ASSERT_TRUE(bpokl().commit().ok);
  }
  // Reads the value on disk and not the one being edited, so a change that was never committed
  // does not show.
  std::string storedPassword() { return std::string(text::trim(bpokl().diskValue("kody").text())); }
};

// The register is added second and the texts include one tied to P2, so the test would notice the
// wrong register being opened or the wrong texts being shown. A text without a register belongs to
// all of them.
TEST_F(RegisterScreens, ARegisterWithoutPasswordOpensItsBookAtOnce) {
  firm.addRegister("P2", "Druhá");
  firm.addRegister("P1", "Hlavní pokladna");
  firm.add("poktex", {{{"nazev", std::string("Pro všechny")}, {"ucel", Decimal(1)}},
                      {{"nazev", std::string("Jen P2")}, {"nazpok", std::string("P2")}, {"ucel", Decimal(1)}}});
  expectBook([&](u2pokl& b) {
    EXPECT_EQ(b.windowTitle(), QStringLiteral(" Pokladna: Hlavní pokladna") + QString(10, ' ') +
                                   QStringLiteral("Pekárna Novák"));
    EXPECT_EQ(text::trim(s.values().text("qpozn")), "P1");
  });
  enter("P1");
  // No password dialog appears between the choice and the book.
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2poklv", "u2pokl"}));
  EXPECT_EQ(firm.shown("poktex", "nazev"), (std::vector<std::string>{"Pro všechny"}));
}

// An empty entry is refused like a wrong one, with the same status message. The right password
// afterwards shows that failed attempts do not lock the register.
TEST_F(RegisterScreens, AWrongOrEmptyPasswordOpensNoBook) {
  firm.addRegister("P1", "Hlavní");
  setPassword("tajne");
  for (const char* entry : {"tajny", ""}) {
    SCOPED_TRACE(entry);
    host.opened.clear();
    firm.dialogs.statuses.clear();
    answerPassword(entry);
    enter("P1");
    EXPECT_EQ(host.opened, (std::vector<QString>{"u2poklv", "u2vlhesl"}));
    EXPECT_EQ(firm.dialogs.statuses, (std::vector<std::string>{kWrongPassword}));
  }
  answerPassword("tajne");
  expectBook();
  enter("P1");
  EXPECT_EQ(host.opened.back(), "u2pokl");
}

TEST_F(RegisterScreens, ThePasswordChangedInTheBookIsStoredAsADigest) {
  firm.addRegister("P1", "Hlavní");
  expectBook([&](u2pokl& b) {
    // Queued from inside the book's script, because this second use of the dialog is opened by the
    // "cmdHeslo" button pressed just below.
    answerPassword("tajne", true);
    firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kYes);
    b.buttonNamed("cmdHeslo")->click();
  });
  enter("P1");
  // The prefix marks an Argon2id digest, which carries its own salt and parameters. The password
  // is therefore checked with verifyPassword() and never by comparing strings.
  EXPECT_TRUE(storedPassword().starts_with("$argon2id$"));
  EXPECT_TRUE(verifyPassword(storedPassword(), "tajne"));
  // Searches the raw bytes of the table file, so a plain copy left anywhere in it would be found.
  EXPECT_EQ(firm.fileBytes("bpokl").find("tajne"), std::string::npos);

  // "Ne" to the closing question keeps the old password.
  const std::string before = storedPassword();
  answerPassword("jine");
  expectBook([&](u2pokl& b) {
    answerPassword("jine", true);
    firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kNo);
    b.buttonNamed("cmdHeslo")->click();
  });
  answerPassword("tajne");
  enter("P1");
  EXPECT_EQ(storedPassword(), before);
}

// The fourth argument stores the password as plain text. The first successful entry replaces it
// with a digest, and the second entry proves that the same password still opens the book against
// that digest.
TEST_F(RegisterScreens, APlainPasswordOfEarlierDataOpensOnceAndIsADigestAfterwards) {
  firm.addRegister("P1", "Stará", Decimal(0), "abc");
  answerPassword("abc");
  expectBook();
  enter("P1");
  EXPECT_EQ(host.opened.back(), "u2pokl");
  EXPECT_TRUE(isPasswordHash(storedPassword()));
  answerPassword("abc");
  expectBook();
  enter("P1");
  EXPECT_EQ(host.opened.back(), "u2pokl");
}

TEST_F(RegisterScreens, AForeignCurrencyRegisterOpensItsOwnBook) {
  firm.addRegister("E1", "Eurová");
  bpokl().set("valuty", true);
  ASSERT_TRUE(bpokl().commit().ok);
  int opened = 0;
  CashLinks links;
  // The stub stands in for the currency book, so the list of opened forms holds just the choice.
  // The register code must already be in qpozn when the link is called.
  links.add(screen::kCurrencyBook, [&](Session& session, obr::ui::ScreenHost&) {
    ++opened;
    EXPECT_EQ(text::trim(session.values().text("qpozn")), "E1");
    return 0;
  });
  enter("E1", links);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2poklv"}));
}

TEST_F(RegisterScreens, TheChoiceIsWideEnoughForItsWholeTitle) {
  // The choice is a small fixed dialog: its title, with the firm's name at
  // its longest, is not cut in the title bar.
  for (const char* firm : {"Pekárna Novák 24", "Pekárna a cukrárna Novák, s.r.o"}) {
    SCOPED_TRACE(firm);
    s.values().set("qfirma", std::string(firm));
    u2poklv choice(s, host);
    host.script("u2poklv", [&](formular& f) {
      QApplication::processEvents();
      // The second name has 31 characters, and the title is expected to end with its first 30.
      EXPECT_TRUE(f.windowTitle().endsWith(QString::fromUtf8(firm).left(30)));
      // The title bar may be drawn in either font, so the dialog has to be wide enough for both.
      for (const QFont& font : {QApplication::font("QMdiSubWindowTitleBar"), QApplication::font()})
        EXPECT_GE(f.width(), QFontMetrics(font).horizontalAdvance(f.windowTitle()));
      EXPECT_EQ(f.minimumSize(), f.maximumSize());  // still fixed to its controls
      f.release();
    });
    host.open(choice);
  }
}

// ---- the definition -------------------------------------------------------------------

class RegisterDefinition : public RegisterScreens {
 protected:
  // Opens the definition on a new empty row, as the code-list page adds one.
  void define(std::function<void(u2cipokl&)> drive, bool adding = true) {
    // With adding set to false the screen edits the row the table already stands on, so the caller
    // must have placed it there, for example by adding a register.
    if (adding) bpokl().appendBlank();
    s.data().select("bpokl");
    u2cipokl screen(s, host);
    host.script("u2cipokl", [&](formular& f) { drive(static_cast<u2cipokl&>(f)); });
    host.open(screen);
    // Nothing here closes the form, so a callback has to end with a successful save or with
    // "Storno".
    EXPECT_TRUE(screen.released());
  }
  std::vector<std::string> storedCodes() {
    // A separate workspace shows the codes written to the file, without a row that is still being
    // added.
    db::Workspace other;
    db::Table& t = other.open(bpokl().fileName(), "b");
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trim(t.text("upok")));
    return out;
  }
};

TEST_F(RegisterDefinition, TheCodeHasTwoCharactersInCapitals) {
  define([&](u2cipokl& d) {
    // One stop message is expected and it belongs to the single character. The second attempt,
    // "a1", has to pass without one and is turned into capitals.
    expectStop(kTwoCharacters);
    type(d.codeField(), "A");
    EXPECT_FALSE(d.leaveCode());
    EXPECT_EQ(d.focusWidget(), d.codeField());
    type(d.codeField(), "a1");
    EXPECT_TRUE(d.leaveCode());
    EXPECT_EQ(d.codeField()->text(), "A1");
    type(d.nameField(), "Hlavní");
    EXPECT_TRUE(d.save());
  });
  EXPECT_EQ(storedCodes(), (std::vector<std::string>{"A1"}));
  EXPECT_EQ(s.values().text("qpozn"), "A1");
}

TEST_F(RegisterDefinition, AccountsTheChartLacksAreAskedAbout) {
  // The question repeats the typed account padded to the width of its field, 10 characters for md
  // and dal but 9 for dphsvm, so the widths are part of the expected text.
  auto question = [](const std::string& typed, std::size_t width) {
    return "Tento účet:" + text::padRight(typed, width) + " neexistuje, přidat nebo vybrat účet z úč.rozvrhu?";
  };
  define([&](u2cipokl& d) {
    type(d.codeField(), "P1");
    d.leaveCode();
    // A leading part of a chart account asks nothing and stays as typed.
    type(d.accountField("ucet"), "211");
    d.leaveAccount("ucet");
    EXPECT_EQ(text::trim(bpokl().text("ucet")), "211");
    // "Ne" keeps what was typed.
    firm.dialogs.expect(question("999.99", 10), Icon::Question, {kYes, kNo, kCancel}, kNo);
    type(d.accountField("md"), "999.99");
    d.leaveAccount("md");
    EXPECT_EQ(text::trim(bpokl().text("md")), "999.99");
    // "Ano" takes the account the chart browser is left on.
    firm.dialogs.expect(question("999.99", 9), Icon::Question, {kYes, kNo, kCancel}, kYes);
    host.script("U2ROZVRH", [&](formular& f) {
      // The browser returns the account it stands on when it is closed, so the script moves to
      // 343.10 before pressing the end button.
      ASSERT_TRUE(firm.table("rozvrh").locate([](const db::Row& r) { return text::trim(r.text(0)) == "343.10"; }));
      static_cast<codelists::ui::u2rozvrh&>(f).endButton()->click();
    });
    type(d.accountField("dphsvm"), "999.99");
    d.leaveAccount("dphsvm");
    EXPECT_EQ(text::trim(bpokl().text("dphsvm")), "343.10");
    EXPECT_EQ(d.accountField("dphsvm")->text(), "343.10");
    EXPECT_EQ(text::trim(bpokl().text("dphspm")), "");  // the other second reduced account is its own
    // An empty field asks too.
    firm.dialogs.expect(question("", 10), Icon::Question, {kYes, kNo, kCancel}, kNo);
    d.leaveAccount("dal");
    EXPECT_TRUE(d.save());
  });
  EXPECT_EQ(storedCodes(), (std::vector<std::string>{"P1"}));
}

TEST_F(RegisterDefinition, StornoAfterAddingLeavesNoRegister) {
  firm.addRegister("P1", "Hlavní");
  define([&](u2cipokl& d) {
    type(d.codeField(), "P2");
    d.leaveCode();
    d.saveButtons()->storno()->click();
  });
  EXPECT_EQ(storedCodes(), (std::vector<std::string>{"P1"}));
  // Besides the file, the table itself must hold no pending change, or a later commit could still
  // write the abandoned row.
  EXPECT_FALSE(bpokl().hasChanges());
}

TEST_F(RegisterDefinition, ASecondRegisterOfOneCodeIsRefused) {
  firm.addRegister("A1", "První");
  // Kept to compare byte for byte at the end: the refused register must leave no trace in the
  // file.
  const std::string before = firm.fileBytes("bpokl");
  define([&](u2cipokl& d) {
    type(d.codeField(), "a1");
    d.leaveCode();
    type(d.nameField(), "Druhá");
    // The stop is expected from save(), not from leaving the field, where "a1" is accepted and
    // capitalised to the taken "A1". The form then stays open with the focus back on the code.
    expectStop(kCodeTaken);
    EXPECT_FALSE(d.save());
    EXPECT_FALSE(d.released());
    EXPECT_EQ(d.focusWidget(), d.codeField());
    d.saveButtons()->storno()->click();
  });
  EXPECT_EQ(firm.fileBytes("bpokl"), before);
}

// An empty password field means no change, so removing a password needs its own check box. The
// three openings work on the same row and build on each other: keep, replace, remove.
TEST_F(RegisterDefinition, ThePasswordIsNeverShownAndCanBeRemoved) {
  firm.addRegister("P1", "Hlavní");
  setPassword("stare");
  const std::string old = storedPassword();
  define(
      [&](u2cipokl& d) {
        EXPECT_TRUE(d.passwordField()->text().isEmpty());
        EXPECT_EQ(d.passwordField()->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(d.save());  // left empty: the password stays
      },
      false);
  EXPECT_EQ(storedPassword(), old);
  define(
      [&](u2cipokl& d) {
        d.passwordField()->setText("nove");
        EXPECT_TRUE(d.save());
      },
      false);
  EXPECT_TRUE(verifyPassword(storedPassword(), "nove"));
  define(
      [&](u2cipokl& d) {
        d.noPasswordCheck()->setChecked(true);
        EXPECT_TRUE(d.save());
      },
      false);
  EXPECT_EQ(storedPassword(), "");
}

TEST_F(RegisterDefinition, TheCurrencyAndTheBlockComeFromTheirLists) {
  firm.add("bloky", {{{"blok", std::string("1")}, {"nazblok", std::string("Hotovost")}},
                     {{"blok", std::string("2")}, {"nazblok", std::string("Valuty")}}});
  firm.addRegister("E1", "Eurová");
  bpokl().set("mena", std::string("EUR"));
  ASSERT_TRUE(bpokl().commit().ok);
  define(
      [&](u2cipokl& d) {
        EXPECT_EQ(d.currencyList()->currentText(), "EUR");
        // The block is picked by its code and not by its name. blockChosen() is called directly,
        // in place of the user's choice from the list.
        ASSERT_TRUE(d.blockList()->setValue("2"));
        d.blockChosen();
        EXPECT_TRUE(d.save());
      },
      false);
  EXPECT_EQ(text::trim(bpokl().diskValue("mena").text()), "EUR");
  EXPECT_EQ(text::trim(bpokl().diskValue("blok").text()), "2");
  // The chosen block reaches the session value as well as the stored row.
  EXPECT_EQ(text::trim(s.values().text("qblok")), "2");
}

}  // namespace
