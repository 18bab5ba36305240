// Opening a new year as a user does it: the new year's root made by the
// obratin-new-year command, the program started in it on its empty firm,
// "Převod dat z minulého roku" of the demo firm, and the carried firm
// opened in the new year.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "data/demo_firm.h"
#include "data/open.h"
#include "data/upgrade.h"
#include "runtime/db/os_file.h"
#include "runtime/text.h"
#include "shell/firms.h"
#include "shell/menu_steps.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "transfer/screens/year_screens.h"
#include "transfer/year_transfer.h"

using namespace obr;
using namespace obr::transfer::ui;
using obr::ui::formular;
namespace fs = std::filesystem;

namespace {

// The command as a user runs it; its exit status.
int newYear(const std::string& arguments) {
  const std::string command = std::string("\"") + OBRATIN_NEW_YEAR + "\" " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

std::string trimmed(const db::Table& t, const char* field) { return std::string(text::trim(t.text(field))); }

TEST(NewYear, TheCommandMakesTheRootIntoWhichTheDemoFirmIsCarriedAndOpened) {
  test::TempDir dir;
  const fs::path previous = dir / "U2_2026", root = dir / "U2_2027";
  FixedClock clock{DateTime(Date::ymd(2027, 1, 4), 8, 0, 0)};
  data::DemoOptions o;
  o.year = 2026;
  o.months = 12;
  o.journalRows = 400;
  o.partners = 16;
  o.clock = &clock;
  const data::DemoSummary demo = data::makeDemoInstallation(previous, o);

  ASSERT_EQ(newYear(quoted(root)), 0);
  // Made once: a second run, and a folder whose name gives no year, are refused.
  EXPECT_EQ(newYear(quoted(root)), 2);
  EXPECT_EQ(newYear(quoted(dir / "novy_rok")), 2);
  EXPECT_FALSE(fs::exists(dir / "novy_rok"));

  test::ScriptedDialogs dialogs;
  Session s{{.clock = &clock, .dialogs = &dialogs}};
  obr::ui::ScriptedScreenHost host;
  s.values().set("qroot", root.string() + "/");
  s.values().set("qpuloha", std::string("U2"));
  // The start-up finds the empty firm, of the new year.
  const shell::FirmResult empty = shell::chooseFirstFirm(s);
  ASSERT_TRUE(empty.ok) << empty.message;
  EXPECT_EQ(empty.folder, "P1");
  data::u2open(s);
  EXPECT_EQ(s.values().date("QUCOBDOD"), Date::ymd(2027, 1, 1));
  EXPECT_EQ(s.values().date("QUCOBDDO"), Date::ymd(2027, 12, 31));
  EXPECT_EQ(trimmed(data::firmTable(s, "denik"), "popis"), "");

  // "Převod dat z minulého roku" into the open firm, the whole transfer.
  shell::prepareYearTransfer(s);
  dialogs.expect("Přepsat název firmy firmou ze staré verze ?", Icon::Question, {kYes, kNo}, kYes, "Převod dat");
  dialogs.expect("Pozor data budou přehrána daty z předchozí verze", Icon::Critical, {kYes, kNo}, kYes, "Převod dat");
  host.script("VYBCESTA", [](formular& f) {
    auto& d = static_cast<VYBCESTA&>(f);
    d.okButton()->click();
    if (!f.released()) d.cancelButton()->click();
  });
  host.script("PREVUSW", [](formular& f) {
    static_cast<PREVUSW&>(f).onlyButton()->click();
    static_cast<PREVUSW&>(f).backButton()->click();
  });
  host.script("U18ROKPR", [](formular& f) { static_cast<U18ROKPR&>(f).startButton()->click(); });
  VYBCESTA form(s, host, [](Session& session, db::Table& list) { return shell::mnuser(session, list).ok; });
  host.open(form);
  shell::finishYearTransfer(s);
  ASSERT_FALSE(dialogs.statuses.empty());
  EXPECT_EQ(dialogs.statuses.back(), transfer::kTransferDone);

  // The carried firm opens in the new year, under the demo firm's name.
  const shell::FirmResult carried = shell::chooseFirm(s, "P1");
  ASSERT_TRUE(carried.ok) << carried.message;
  data::u2open(s);
  EXPECT_EQ(text::trim(s.values().text("qfirma1")), demo.firmName);
  EXPECT_EQ(text::trim(s.values().text("qico")), demo.ico);
  EXPECT_EQ(s.values().date("QUCOBDOD"), Date::ymd(2027, 1, 1));

  // Every block of the carried invoices is in the new year's block list.
  std::set<std::string> blocks;
  data::firmTable(s, "bloky").scan([&](db::Table& b) { blocks.insert(trimmed(b, "blok")); });
  std::set<std::string> used;
  for (const char* book : {"odfa", "dofa"})
    data::firmTable(s, book).scan([&](db::Table& b) { used.insert(trimmed(b, "blok")); });
  EXPECT_TRUE(used.count("M"));
  for (const std::string& b : used) EXPECT_TRUE(blocks.count(b)) << "block " << b;
}

}  // namespace
