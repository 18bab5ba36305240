// The installation's settings file: made once with a random key, readable by
// its owner only, and refused when anybody else could have read or changed it.
#include "shell/installation_settings.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::shell;
namespace fs = std::filesystem;

namespace {

// Takes the settings through a full circle: make or load the file, change the values in memory,
// save, load again and, for some, publish them into a session. Each test works in a temporary
// folder of its own, so no key or list carries over to another. Saving reports success as an empty
// text, and values that would upset the layout of the file must be refused. Optional lists have
// three states that must survive the file: unset, which means the default, set but empty, and
// filled.
TEST(InstallationSettings, MadeOnceWithARandomKeyThatOnlyItsOwnerMayRead) {
  test::TempDir a, b;
  SettingsResult first = loadOrCreateSettings(a.path());
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_TRUE(first.created);
  EXPECT_EQ(first.settings.key.size(), 64u);
  struct stat st {};
  ASSERT_EQ(::stat(settingsFile(a.path()).c_str(), &st), 0);
  // The mask drops the file type bits, leaving read and write for the owner and nothing for group
  // or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The second call must find the file and keep its key; a new key here would replace the one
  // already in use.
  SettingsResult again = loadOrCreateSettings(a.path());
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.settings.key, first.settings.key);

  // A second installation gets another key, which rules out a constant built into the program.
  SettingsResult other = loadOrCreateSettings(b.path());
  ASSERT_TRUE(other.ok);
  EXPECT_NE(other.settings.key, first.settings.key);
}

TEST(InstallationSettings, ListsAndCustomerNumberSurviveSaving) {
  test::TempDir d;
  SettingsResult r = loadOrCreateSettings(d.path());
  ASSERT_TRUE(r.ok);
  r.settings.customer = 99;
  r.settings.administrators = {"SPRAVCE", "karel"};
  r.settings.jobMaintainers = {"zakazky"};
  EXPECT_EQ(r.settings.cashierLogin, "KORB");  // a new installation starts with it
  r.settings.cashierLogin = "POKLADNI";
  ASSERT_EQ(saveSettings(d.path(), r.settings), "");
  SettingsResult back = loadSettings(d.path());
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.settings.key, r.settings.key);
  EXPECT_EQ(back.settings.customer, 99);
  EXPECT_EQ(back.settings.administrators, (std::vector<std::string>{"SPRAVCE", "karel"}));
  EXPECT_EQ(back.settings.jobMaintainers, (std::vector<std::string>{"zakazky"}));
  EXPECT_EQ(back.settings.cashierLogin, "POKLADNI");
  // Names are compared without regard to letter case or surrounding blanks, so " Karel " finds
  // "karel". The whole name has to match, and an empty name is not a member.
  EXPECT_TRUE(listed(back.settings.administrators, " Karel "));
  EXPECT_FALSE(listed(back.settings.administrators, "karl"));
  EXPECT_FALSE(listed(back.settings.administrators, ""));

  r.settings.cashierLogin = "";  // an empty setting is kept empty: it grants nothing
  ASSERT_EQ(saveSettings(d.path(), r.settings), "");
  EXPECT_EQ(loadSettings(d.path()).settings.cashierLogin, "");
  // The file holds one name=value pair to a line. Written as it is, this login would end at KORB
  // and the rest would stand as a customer number line of its own, so saving has to fail.
  r.settings.cashierLogin = "KORB\nzakaznik=296";
  EXPECT_NE(saveSettings(d.path(), r.settings), "");

  // The login is put back to a valid value first, so that the next refusal can only come from the
  // list. A comma separates list entries: "a,b" would be read back as two administrators.
  r.settings.cashierLogin = "KORB";
  r.settings.administrators = {"a,b"};
  EXPECT_NE(saveSettings(d.path(), r.settings), "");
}

TEST(InstallationSettings, OutputLoginListsHaveTheirDefaultsUntilSet) {
  test::TempDir d;
  SettingsResult r = loadOrCreateSettings(d.path());
  ASSERT_TRUE(r.ok);
  test::ScriptedDialogs dialogs;
  Session s{{.dialogs = &dialogs}};
  publishSettings(s, r.settings);
  EXPECT_EQ(s.values().text("QKONSOLID"), "MISTR,KTELMUSAR");
  EXPECT_EQ(s.values().text("QDENNIPOC"), "PRESKAN");
  EXPECT_EQ(s.values().text("QVYKNASTR"), "=MISTR,KTELMUSAR");
  EXPECT_EQ(s.values().text("QPREPISFIR"), "MISTR,PRESKANJ,KTELMUSAR");
  // The default consolidation list depends on the customer number: 14 adds two logins to the usual
  // two. Publishing again replaces the value set before.
  r.settings.customer = 14;
  publishSettings(s, r.settings);
  EXPECT_EQ(s.values().text("QKONSOLID"), "MISTR,KTELMUSAR,TUMENOSK,KVOTELA");

  r.settings.consolidationLogins = std::vector<std::string>{"UCETNI"};
  // Empty is not the same as unset. The file must record the empty list, or loading would bring
  // back PRESKAN instead of an empty text.
  r.settings.dailyOpeningLogins = std::vector<std::string>{};
  // The equals sign belongs to the first entry and must survive a file that itself uses equals
  // signs between names and values.
  r.settings.statementToolLogins = std::vector<std::string>{"=SPRAVCE", "revizor"};
  r.settings.reassignmentLogins = std::vector<std::string>{"NOVAKOVA", "MISTR"};
  ASSERT_EQ(saveSettings(d.path(), r.settings), "");
  SettingsResult back = loadSettings(d.path());
  ASSERT_TRUE(back.ok) << back.error;
  // The loaded settings are published, not those in memory, so these checks cover the file as
  // well. The customer is still 14, yet the list that was set wins over that customer's default.
  publishSettings(s, back.settings);
  EXPECT_EQ(s.values().text("QKONSOLID"), "UCETNI");
  EXPECT_EQ(s.values().text("QDENNIPOC"), "");
  EXPECT_EQ(s.values().text("QVYKNASTR"), "=SPRAVCE,revizor");
  EXPECT_EQ(s.values().text("QPREPISFIR"), "NOVAKOVA,MISTR");
  EXPECT_EQ(s.values().text("QPODPIS"), "");  // nobody signs until set

  r.settings.signer = "Jana Malá";
  ASSERT_EQ(saveSettings(d.path(), r.settings), "");
  publishSettings(s, loadSettings(d.path()).settings);
  EXPECT_EQ(s.values().text("QPODPIS"), "Jana Malá");
  r.settings.signer = "Jana\nzakaznik=91";
  EXPECT_NE(saveSettings(d.path(), r.settings), "");
}

TEST(InstallationSettings, ImportFoldersHaveTheirWindowsDefaultsUntilSet) {
  test::TempDir d;
  SettingsResult r = loadOrCreateSettings(d.path());
  ASSERT_TRUE(r.ok);
  test::ScriptedDialogs dialogs;
  Session s{{.dialogs = &dialogs}};
  publishSettings(s, r.settings);
  EXPECT_EQ(s.values().text("QDMSCESTA"), "c:\\_dms\\out\\");
  EXPECT_EQ(s.values().text("QIPRACESTA"), "C:\\DATA\\IPRA\\");
  EXPECT_EQ(s.values().text("QPOBOCKA"), "POBOCKA");
  r.settings.dmsFolder = "/srv/dms/out/";
  // Only two of the three folders are set; the third must keep its default, which shows that each
  // falls back on its own.
  r.settings.branchFolder = "/srv/pobocka";
  ASSERT_EQ(saveSettings(d.path(), r.settings), "");
  publishSettings(s, loadSettings(d.path()).settings);
  EXPECT_EQ(s.values().text("QDMSCESTA"), "/srv/dms/out/");
  EXPECT_EQ(s.values().text("QIPRACESTA"), "C:\\DATA\\IPRA\\");
  EXPECT_EQ(s.values().text("QPOBOCKA"), "/srv/pobocka");
  r.settings.ipraFolder = "C:\\DATA\nzakaznik=91";
  EXPECT_NE(saveSettings(d.path(), r.settings), "");
}

TEST(InstallationSettings, CashFlowLoginsAreTheirOwnListWithTheirOwnDefault) {
  test::TempDir d;
  SettingsResult r = loadOrCreateSettings(d.path());
  ASSERT_TRUE(r.ok);
  // Unset: MISTR and KTELMUSAR, whatever the consolidation list of the customer holds.
  for (long long customer : {0LL, 14LL}) {
    // Customer 14 is the telling case: its consolidation default includes TUMENOSK, who must still
    // get no cash flow privilege.
    r.settings.customer = customer;
    ASSERT_EQ(saveSettings(d.path(), r.settings), "");
    const SettingsResult back = loadSettings(d.path());
    ASSERT_TRUE(back.ok) << back.error;
    // Saving must not write the default out as if it had been chosen, so the list is still unset
    // after loading.
    EXPECT_FALSE(back.settings.cashFlowLogins.has_value());
    EXPECT_TRUE(cashFlowPrivileged(back.settings, " MISTR "));
    EXPECT_TRUE(cashFlowPrivileged(back.settings, "KTELMUSAR"));
    EXPECT_FALSE(cashFlowPrivileged(back.settings, "NOVAK"));
    EXPECT_FALSE(cashFlowPrivileged(back.settings, "TUMENOSK")) << customer;
    EXPECT_FALSE(cashFlowPrivileged(back.settings, ""));
  }
  // An empty list grants nothing; a list of its own replaces the default.
  r.settings.cashFlowLogins = std::vector<std::string>{};
  ASSERT_EQ(saveSettings(d.path(), r.settings), "");
  SettingsResult back = loadSettings(d.path());
  ASSERT_TRUE(back.ok);
  // The list has to come back as present and empty. Were it lost in the file, MISTR would regain
  // the privilege through the default.
  ASSERT_TRUE(back.settings.cashFlowLogins.has_value());
  EXPECT_FALSE(cashFlowPrivileged(back.settings, "MISTR"));
  r.settings.cashFlowLogins = std::vector<std::string>{"NOVAKOVA"};
  ASSERT_EQ(saveSettings(d.path(), r.settings), "");
  back = loadSettings(d.path());
  EXPECT_TRUE(cashFlowPrivileged(back.settings, "novakova "));
  EXPECT_FALSE(cashFlowPrivileged(back.settings, "MISTR"));
  r.settings.cashFlowLogins = std::vector<std::string>{"a,b"};
  EXPECT_NE(saveSettings(d.path(), r.settings), "");
}

// Starts each case from a valid file and spoils it in one way, so the refusal can be traced to
// that change alone. Both ways in, loading and load-or-create, must refuse it.
TEST(InstallationSettings, AFileOthersCouldReadOrChangeIsRefused) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> spoil;
  };
  // The permission cases keep the owner's read and write bits and add a single bit for somebody
  // else: 0640, 0604 and 0620 against the accepted 0600.
  const std::vector<Case> cases = {
      {"group may read", [](const fs::path& f) { fs::permissions(f, fs::perms(0640)); }},
      {"others may read", [](const fs::path& f) { fs::permissions(f, fs::perms(0604)); }},
      {"group may write", [](const fs::path& f) { fs::permissions(f, fs::perms(0620)); }},
      {"a symbolic link", [](const fs::path& f) {
         // Renaming keeps the mode and content of the real file, so it is the link itself that has
         // to be refused.
         fs::path real = f.parent_path() / "elsewhere.conf";
         fs::rename(f, real);
         fs::create_symlink(real, f);
       }},
      {"no valid key", [](const fs::path& f) {
         // Truncating leaves the permissions as they were; only the key is wrong, with 4
         // characters where a made key has 64.
         std::ofstream(f, std::ios::trunc) << "klic=1234\n";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir d;
    ASSERT_TRUE(loadOrCreateSettings(d.path()).ok);
    c.spoil(settingsFile(d.path()));
    SettingsResult r = loadSettings(d.path());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    // Nor is a new key made over it.
    EXPECT_FALSE(loadOrCreateSettings(d.path()).ok);
  }
}

}  // namespace

TEST(InstallationSettings, TheUpdateDownloadersServerListAndProxyLoginAreKeptForTheOwner) {
  test::TempDir d;
  SettingsResult r = loadOrCreateSettings(d.path());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.settings.updateServer, "");
  r.settings.updateServer = "aktualizace.example/soubory/";
  r.settings.updateList = "aktualizace.example/seznam.dbf";
  r.settings.updateProxyUser = "novak";
  r.settings.updateProxyPassword = "Heslo 12";
  ASSERT_EQ(saveSettings(d.path(), r.settings), "");
  const SettingsResult back = loadSettings(d.path());
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.settings.updateServer, "aktualizace.example/soubory/");
  EXPECT_EQ(back.settings.updateList, "aktualizace.example/seznam.dbf");
  EXPECT_EQ(back.settings.updateProxyUser, "novak");
  EXPECT_EQ(back.settings.updateProxyPassword, "Heslo 12");
  // Checked after a save, since rewriting the file could loosen the mode it was created with, and
  // it now holds a password.
  EXPECT_EQ(std::filesystem::status(settingsFile(d.path())).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The text after the line break would stand as a key line of its own in the file.
  r.settings.updateProxyPassword = "a\nklic=00";
  EXPECT_NE(saveSettings(d.path(), r.settings), "");
}
