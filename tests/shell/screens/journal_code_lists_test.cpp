// The code lists reached from the journal as a user reaches them: the main
// menu's "Deník", a document's rows, a new row and its "Přidat účet". They
// open with the program's screens, as from the main menu: the banking
// settings of a bank account and the definition of a cash register.
#include <QPushButton>

#include "cash/screens/register_definition.h"
#include "codelists/screens/bank_account_page.h"
#include "codelists/screens/codelist_screen.h"
#include "codelists/screens/register_page.h"
#include "journal/screens/document_views.h"
#include "journal/screens/entry_forms.h"
#include "journal/screens/journal_screen.h"
#include "program_fixture.h"
#include "runtime/text.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/program.h"

using namespace obr;
using namespace obr::shell::ui;
using obr::ui::formular;

namespace {

// Reaches the code lists from the journal and checks that two of their buttons open real screens.
// The constructor writes a journal row, a bank account and a cash register to the files before the
// program starts, as the screens need rows to work on. Scripts then nest from the menu through the
// journal, the document and the new row to the code lists. The stored cash registers are read
// before and after the run to show that a cancelled definition leaves nothing behind.
class CodeListsFromTheJournal : public test::ProgramTest {
 protected:
  CodeListsFromTheJournal() {
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}, {"qico", "12345678"}});
    addUsers();
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
    db::Workspace ws;
    auto open = [&](const char* alias, const std::filesystem::path& folder) -> db::Table& {
      // The folder decides where a table lives: the bank accounts are opened in the root, the
      // journal and the cash registers in the folder of P1.
      return ws.open(data::tableFile(*data::Catalogue::instance().find(alias), folder), alias);
    };
    db::Table& denik = open("denik", root / "P1");
    denik.appendBlank();
    denik.set("datum", Date::ymd(2026, 3, 2));
    denik.set("druhdok", std::string("ID"));
    denik.set("cisdokl", std::string("7"));
    denik.set("md", std::string("501.00"));
    denik.set("dal", std::string("211.00"));
    denik.set("castka", Decimal(100));
    EXPECT_TRUE(denik.commit().ok);
    db::Table& accounts = open("bucty", root);
    accounts.appendBlank();
    // The same number as the firm's qico above. The account list is later expected to show exactly
    // this one row.
    accounts.set("ico", std::string("12345678"));
    accounts.set("ubanka", std::string("KB"));
    accounts.set("uvpucet", std::string("19123"));
    accounts.set("uvpbank", std::string("0300"));
    accounts.set("uvpzprac", std::string("I"));
    EXPECT_TRUE(accounts.commit().ok);
    db::Table& registers = open("bpokl", root / "P1");
    registers.appendBlank();
    registers.set("upok", std::string("P1"));
    registers.set("unazev", std::string("Hlavní"));
    EXPECT_TRUE(registers.commit().ok);
  }

  // The cash registers as stored, by their designations.
  std::vector<std::string> storedRegisters() {
    // Its own workspace reads the state on disk, independent of the tables the program has open,
    // so a row that was only begun would not appear.
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find("bpokl"), root / "P1"), "other");
    std::vector<std::string> out;
    t.scan([&](db::Table& r) { out.emplace_back(text::trim(r.text("upok"))); });
    return out;
  }
};

TEST_F(CodeListsFromTheJournal, OpenTheBankingSettingsAndTheCashRegistersForm) {
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    click(menu.command("cmdDenik"));
    menu.end();
  });
  host.script("u2denik", [&](formular& f) {
    auto& journal = dynamic_cast<journal::ui::u2denik&>(f);
    // cmdDoklad needs a current journal row; at the end of the table there would be no document to
    // open.
    ASSERT_FALSE(s().data().get("denik").eof());
    click(journal.buttonNamed("cmdDoklad"));
    f.release();
  });
  host.script("u2vyde4", [&](formular& f) {
    auto& view = dynamic_cast<journal::ui::u2vyde4&>(f);
    click(view.buttonNamed("cmdPridat"));
    f.release();
  });
  host.script("u2dezape", [&](formular& f) {
    auto& entry = dynamic_cast<journal::ui::u2dezape&>(f);
    // The code lists run to their end within this click. The new journal row is then cancelled, so
    // the visit does not store one.
    click(entry.addAccountButton());
    entry.cancel();
  });
  bool settingsOpened = false;
  // The flag proves that the button led here; the screen itself is left at once.
  host.script("kbparie", [&](formular& f) {
    settingsOpened = true;
    f.release();
  });
  const std::vector<std::string> registersBefore = storedRegisters();
  bool definitionOpened = false;
  host.script("u2cipokl", [&](formular& f) {
    definitionOpened = true;
    auto& definition = dynamic_cast<cash::ui::u2cipokl&>(f);
    // A new row, not the register that was current.
    EXPECT_TRUE(definition.codeField()->text().trimmed().isEmpty());
    EXPECT_TRUE(definition.nameField()->text().trimmed().isEmpty());
    // Abandons the new register. The later checks rely on it: no pending changes in bpokl and the
    // same stored list as before.
    definition.saveButtons()->storno()->click();
  });
  host.script("u17cisel", [&](formular& f) {
    auto& lists = dynamic_cast<codelists::ui::u17cisel&>(f);
    EXPECT_EQ(s().right(), 3);
    // Tab indexes count from 0: 4 holds the bank accounts and 5 the cash registers.
    lists.tabs()->setCurrentIndex(4);
    codelists::ui::BankAccountPage* accounts = lists.bankAccountPage();
    obr::ui::TableModel& rows = accounts->list()->tableModel();
    // Stops the script if the list is empty or has further rows, because the next line selects row
    // 0.
    ASSERT_EQ(rows.rowCount(), 1);
    accounts->list()->setCurrentIndex(rows.index(0, 0));
    // The text means "in preparation". The button must not carry it, and the click after it must
    // open kbparie.
    EXPECT_NE(accounts->bankingButton()->toolTip(), QStringLiteral("Připravuje se"));
    click(accounts->bankingButton());
    lists.tabs()->setCurrentIndex(5);
    codelists::ui::RegisterPage* registers = lists.registerPage();
    EXPECT_TRUE(registers->editButton()->isEnabled());
    click(registers->appendButton());
    // Checked while the code lists are still open, so a blank row left waiting to be written would
    // be noticed here.
    EXPECT_FALSE(s().data().get("bpokl").hasChanges());
    lists.endButton()->click();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_TRUE(settingsOpened);
  EXPECT_TRUE(definitionOpened);
  EXPECT_EQ(registersBefore, std::vector<std::string>{"P1"});
  EXPECT_EQ(storedRegisters(), registersBefore);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(host.unscripted.empty()) << host.unscripted.front().toStdString();
  // The comparison is case-sensitive and host.opened keeps the program's spelling, hence
  // "U17CISEL" here although its script was registered in lower case. The order of the screens is
  // not checked.
  for (const char* screen : {"u2denik", "u2vyde4", "u2dezape", "U17CISEL", "kbparie", "u2cipokl"})
    EXPECT_NE(std::find(host.opened.begin(), host.opened.end(), QString::fromLatin1(screen)), host.opened.end())
        << screen;
}

}  // namespace
