// The year transfer's screens: the source folder, the firm choice and the
// options, and the demo firm of 2025 taken into a firm added in 2026.
#include "transfer/screens/year_screens.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "data/demo_firm.h"
#include "data/installation.h"
#include "runtime/db/os_file.h"
#include "runtime/text.h"
#include "shell/firms.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "transfer/year_transfer.h"

using namespace obr;
using namespace obr::transfer;
using namespace obr::transfer::ui;
using obr::ui::formular;
namespace fs = std::filesystem;

namespace {

// Maps each file's path relative to the folder to its whole content, so two equal maps mean that
// no file was added, removed or changed.
std::map<std::string, std::string> files(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    // Folders are passed over, so a new empty folder alone does not make two maps differ.
    if (!e.is_regular_file()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    out[fs::relative(e.path(), folder).string()] = {std::istreambuf_iterator<char>(f), {}};
  }
  return out;
}

// Expected only where a firm is really added; the test whose addFirm just returns false gets no
// such message.
const char* kMaking = "Vytvářím databázi ...";

// Each test starts with a filled demo installation for 2025 and a new installation for 2026 that
// has no firm yet. Scripts are filed by screen name, so all the screens of a run can be prepared
// before the first one opens.
class YearScreens : public ::testing::Test {
 protected:
  YearScreens() {
    data::DemoOptions o;
    o.year = 2025;
    o.months = 12;
    o.journalRows = 300;
    o.partners = 16;
    o.clock = &clock;
    demo = data::makeDemoInstallation(previousRoot, o);
    data::createInstallation(root, 'P', &clock);
    s.values().set("qroot", root.string() + "/");
    // No firm is open at the start. The tests that transfer into the open firm create the folder
    // P1 and set this value themselves.
    s.values().set("qdirfir", std::string());
    s.values().set("qpuloha", std::string("U2"));
    // The new root's list of firms stays open under this alias, and the tests may add a row to it.
    s.data().open(db::findNoCase(root, "U2USER.dbf"), "USER1");
  }

  // Opens a table read-only under an alias of its own, for example test_U2USER, so that the
  // session's USER1 is left alone. A table left open under that alias is closed first, which ends
  // the use of any reference returned for it earlier.
  db::Table& table(const fs::path& folder, const std::string& name) {
    const std::string alias = "test_" + name;
    if (s.data().isOpen(alias)) s.data().close(alias);
    db::Table& t = s.data().open(db::findNoCase(folder, name + ".dbf"), alias, db::OpenMode{.readOnly = true});
    // Without an order the rows come as they are stored and not by an index.
    t.setOrder("");
    return t;
  }
  std::vector<std::string> column(const fs::path& folder, const std::string& name, const std::string& field) {
    db::Table& t = table(folder, name);
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trim(t.text(field)));
    // Closed here, so callers get plain texts and have no table to release.
    s.data().close(t.alias());
    return out;
  }

  // VYBCESTA with the field typed as `source` (nothing: the proposal) and OK pressed.
  void chooseSource(std::optional<std::string> source, const std::function<void(VYBCESTA&)>& after = nullptr) {
    // The script runs inside host.open below, while this function's arguments still exist, so
    // capturing after by reference is enough.
    host.script("VYBCESTA", [&, source](formular& f) {
      auto& d = static_cast<VYBCESTA&>(f);
      if (source) {
        d.sourceField()->setText(QString::fromStdString(*source));
        // In Qt, setting the text from code does not raise editingFinished, so it is raised here
        // as if the user had left the field.
        emit d.sourceField()->editingFinished();
      }
      d.okButton()->click();
      // Called before the closing click below, so a test can still see whether OK left the screen
      // open.
      if (after) after(d);
      if (!f.released()) d.cancelButton()->click();
    });
    // The member is read at this moment, so a test that wants another way of adding a firm has to
    // replace it before the call.
    VYBCESTA form(s, host, addFirm);
    host.open(form);
  }

  test::TempDir dir;
  // The roots are built from dir, and the session takes the addresses of the clock and the
  // dialogs, so the order of these members has to stay.
  fs::path previousRoot = dir / "U2_2025";
  fs::path root = dir / "U2_2026";
  // Today is still in December 2025, although the new root is for 2026.
  FixedClock clock{DateTime(Date::ymd(2025, 12, 20), 9, 0, 0)};
  test::ScriptedDialogs dialogs;
  Session s{{.clock = &clock, .dialogs = &dialogs}};
  obr::ui::ScriptedScreenHost host;
  data::DemoSummary demo;
  // By default the shell's own function adds the firm, and only its success is passed on.
  AddFirm addFirm = [](Session& session, db::Table& list) { return shell::mnuser(session, list).ok; };
};

TEST_F(YearScreens, TheOptionsGiveTheirValuesAndTheBoxesGoWithTheCompleteTransfer) {
  // Each case opens the screen, picks an option if one is given, leaves by start or cancel, and
  // compares seven session values in the order of the names read below. The cancel case comes last
  // on purpose: the start before it left qrokprj and qnavrat true, so seeing them false shows that
  // cancel clears them.
  struct Case {
    int option;  // 0: as the screen opens
    bool start;
    std::vector<bool> values;  // qrokprk, f, m, j, a, l, qnavrat
  } cases[] = {
      {0, true, {true, false, false, false, true, true, true}},
      {2, true, {false, true, false, false, false, false, true}},
      {3, true, {false, false, true, false, false, false, true}},
      {4, true, {false, false, false, true, false, false, true}},
      {0, false, {false, false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    host.script("U18ROKPR", [&](formular& f) {
      auto& d = static_cast<U18ROKPR&>(f);
      EXPECT_EQ(f.windowTitle(), "Výběr možností pro převod dat z minulého období");
      EXPECT_EQ(d.options()->value(), 1);
      // Zero leaves the screen as it opens, with option 1 chosen and both boxes ticked, which is
      // why the first case has qrokpra and qrokprl true.
      if (c.option) {
        d.options()->option(c.option)->click();
        EXPECT_FALSE(d.addressBox()->isEnabled());
        EXPECT_FALSE(d.addressBox()->isChecked());
        EXPECT_FALSE(d.ratesBox()->isChecked());
      }
      (c.start ? d.startButton() : d.cancelButton())->click();
    });
    U18ROKPR form(s, host);
    host.open(form);
    std::vector<bool> got;
    for (const char* v : {"qrokprk", "qrokprf", "qrokprm", "qrokprj", "qrokpra", "qrokprl", "qnavrat"})
      got.push_back(s.values().logical(v));
    EXPECT_EQ(got, c.values) << c.option;
  }
  // Back to the first option: both boxes ticked again.
  host.script("U18ROKPR", [&](formular& f) {
    auto& d = static_cast<U18ROKPR&>(f);
    // Unticked by hand first, so the ticks found after the return to option 1 come from the option
    // and not from a remembered state.
    d.addressBox()->setChecked(false);
    d.options()->option(3)->click();
    d.options()->option(1)->click();
    EXPECT_TRUE(d.addressBox()->isEnabled());
    EXPECT_TRUE(d.addressBox()->isChecked());
    EXPECT_TRUE(d.ratesBox()->isChecked());
    d.cancelButton()->click();
  });
  U18ROKPR form(s, host);
  host.open(form);
}

TEST_F(YearScreens, TheSourceFolderIsProposedCheckedAndRefusedWhenItIsNoPreviousYear) {
  // Nothing is typed here: the field already proposes the previous year's root, with a slash at
  // its end.
  host.script("VYBCESTA", [&](formular& f) {
    EXPECT_EQ(static_cast<VYBCESTA&>(f).sourceField()->text().toStdString(), previousRoot.string() + "/");
    static_cast<VYBCESTA&>(f).cancelButton()->click();
  });
  VYBCESTA proposal(s, host, addFirm);
  host.open(proposal);

  // An existing folder without any data, for the second refusal.
  fs::create_directories(dir / "jinde");
  const auto before = files(root);
  // Three refusals, each with its own message: nothing typed, a folder without data, and the root
  // of the current year.
  struct Case {
    std::string typed;
    std::string message;
    Icon icon;
    std::string title;
  } cases[] = {
      {"", "Vyberte prosím znovu adresář", Icon::Information, "Výběr adresáře"},
      {(dir / "jinde").string(), "Data nenalezena opakujte vyhledání", Icon::Critical, "Chyba při hledání souborů"},
      {root.string() + "/", "Adresář " + root.string() + "/ je adresář tohoto roku, vyberte adresář předchozího roku",
       Icon::Critical, "Výběr adresáře"},
  };
  for (const Case& c : cases) {
    dialogs.expect(c.message, c.icon, {kOk}, kOk, c.title);
    // The screen must stay open after a refusal so that another folder can be typed; chooseSource
    // then cancels it.
    chooseSource(c.typed, [](VYBCESTA& d) { EXPECT_FALSE(d.released()); });
  }
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("PREVUSW")), 0);
  // Compared inside EXPECT_TRUE, so a failure does not print the contents of every table.
  EXPECT_TRUE(files(root) == before);
}

TEST_F(YearScreens, TheDemoFirmOf2025GoesWholeIntoAFirmAddedIn2026) {
  dialogs.expect(kMaking, Icon::Information, {kOk}, kOk);
  host.script("PREVUSW", [&](formular& f) {
    auto& d = static_cast<PREVUSW&>(f);
    EXPECT_EQ(f.windowTitle(), "Převody");
    d.addButton()->click();
    d.backButton()->click();
  });
  // Started as the screen opens, which means option 1 with both boxes ticked.
  host.script("U18ROKPR", [](formular& f) { static_cast<U18ROKPR&>(f).startButton()->click(); });
  // No value means that the proposed folder is accepted as it stands.
  chooseSource(std::nullopt);

  db::Table& list = table(root, "U2USER");
  ASSERT_TRUE(list.goTop());
  EXPECT_EQ(text::trim(list.text("qdirfir")), "P1");
  // The untrimmed text is as long as the field, so the demo firm's name is cut to the length that
  // could be stored.
  EXPECT_EQ(text::trim(list.text("qfirma1")), demo.firmName.substr(0, list.text("qfirma1").size()));
  EXPECT_EQ(text::trim(list.text("qico")), demo.ico);
  s.data().close(list.alias());

  const fs::path firm = root / "P1";
  // These two tables have to start the new year empty.
  EXPECT_TRUE(column(firm, "denik", "popis").empty());
  EXPECT_TRUE(column(firm, "POKLAD", "druh").empty());
  db::Table& chart = table(firm, "rozvrh");
  EXPECT_GT(chart.countVisible(), 0u);
  // The accounts come across, but each of them with a zero balance.
  for (bool ok = chart.goTop(); ok; ok = chart.skip(1)) EXPECT_EQ(chart.number("zustatek"), Decimal(0));
  s.data().close(chart.alias());

  db::Table& blocks = table(firm, "bloky");
  // Counts the blocks really compared, so the loop cannot pass by skipping all of them.
  int moved = 0;
  for (bool ok = blocks.goTop(); ok; ok = blocks.skip(1)) {
    const std::string blok(text::trim(blocks.text("blok")));
    // Blocks with an empty vblok and those beginning with M are left out of the year check.
    if (text::trim(blocks.text("vblok")).empty() || blok.starts_with("M")) continue;
    // The year is that of the new root, 2026, and not that of the clock, which stands in 2025.
    EXPECT_EQ(text::trim(blocks.text("vrok")), "26") << blok;
    ++moved;
  }
  EXPECT_GT(moved, 0);
  s.data().close(blocks.alias());

  const std::vector<std::string> issued = column(firm, "odfa", "blok");
  const std::vector<std::string> received = column(firm, "dofa", "blok");
  EXPECT_FALSE(issued.empty());
  EXPECT_FALSE(received.empty());
  // An issued invoice has either the block M or one beginning with 2, while each received one
  // below has M.
  for (const std::string& b : issued) EXPECT_TRUE(b == "M" || b.starts_with("2")) << b;
  for (const std::string& b : received) EXPECT_EQ(b, "M");
  // Stops the test if there is no status, because back() on an empty vector is undefined.
  ASSERT_FALSE(dialogs.statuses.empty());
  EXPECT_EQ(dialogs.statuses.back(), kTransferDone);
  EXPECT_EQ(s.values().text("qqcestam"), (previousRoot / "P1").string() + "/");
}

TEST_F(YearScreens, NoFirmAddedOrAStornoOnTheOptionsTransfersNothing) {
  const auto before = files(root);
  // Stands for a user who leaves without adding a firm.
  addFirm = [](Session&, db::Table&) { return false; };
  host.script("PREVUSW", [&](formular& f) {
    static_cast<PREVUSW&>(f).addButton()->click();
    static_cast<PREVUSW&>(f).backButton()->click();
  });
  chooseSource(std::nullopt);
  EXPECT_TRUE(files(root) == before);
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("U18ROKPR")), 0);

  // Into the folder of the open firm, after both questions: Storno on the options.
  ASSERT_TRUE(data::createFirmFolder(root, "P1"));
  s.values().set("qdirfir", std::string("P1"));
  // A second snapshot is needed because creating P1 has itself changed the root.
  const auto firm = files(root);
  // The questions come in this order: No keeps the firm's name, and Yes to the warning leads on to
  // the options, where the script cancels.
  dialogs.expect("Přepsat název firmy firmou ze staré verze ?", Icon::Question, {kYes, kNo}, kNo, "Převod dat");
  dialogs.expect("Pozor data budou přehrána daty z předchozí verze", Icon::Critical, {kYes, kNo}, kYes, "Převod dat");
  host.script("PREVUSW", [&](formular& f) {
    static_cast<PREVUSW&>(f).onlyButton()->click();
    static_cast<PREVUSW&>(f).backButton()->click();
  });
  host.script("U18ROKPR", [](formular& f) { static_cast<U18ROKPR&>(f).cancelButton()->click(); });
  chooseSource(std::nullopt);
  EXPECT_TRUE(files(root) == firm);
}

TEST_F(YearScreens, IntoTheOpenFirmWithItsNameAndQuestionByQuestion) {
  ASSERT_TRUE(data::createFirmFolder(root, "P1"));
  {
    // The open firm needs its row in the list, with an old name that the transfer can replace. The
    // block ends the use of this reference before the same file is opened again below.
    db::Table& list = s.data().get("USER1");
    list.appendBlank();
    list.set("qdirfir", std::string("P1"));
    list.set("qfirma1", std::string("Stará firma"));
    ASSERT_TRUE(list.commit().ok);
  }
  s.values().set("qdirfir", std::string("P1"));
  // With this value false the transfer asks about each part in turn, and the options screen must
  // not open.
  s.values().set("Qprevod18", false);
  dialogs.expect("Přepsat název firmy firmou ze staré verze ?", Icon::Question, {kYes, kNo}, kYes, "Převod dat");
  dialogs.expect("Pozor data budou přehrána daty z předchozí verze", Icon::Critical, {kYes, kNo}, kYes, "Převod dat");
  // Fourteen questions in the order they are asked, each answered No, so only the firm's own
  // details are checked afterwards.
  for (const char* q : {"Mám převést jen nezaplacené faktury ?", "Mám vynulovat nové vystavené faktury?",
                        "Mám převádět vystavené faktury?", "Mám vynulovat nové přijaté faktury?",
                        "Mám převádět přijaté faktury?", "Mám převádět knihu jízd?",
                        "Mám převádět hmotný majetek (případné nové zápisy smažu)?", "Převést BLOKY a POKLADNY ?",
                        "Mám vynulovat pokladnu?", "Mám převést účtovou osnovu, bankovní účty a příkazy k úhradě?",
                        "Mám převést adresář firem?", "Převést kurzový lístek ?",
                        "Převést uživatelské nastavení pro tuto firmu?",
                        "Mám převést seznam uživatelů včetně jejich práv a osobních dat?"})
    dialogs.expect(q, Icon::Question, {kYes, kNo, kCancel}, kNo);
  host.script("PREVUSW", [&](formular& f) {
    static_cast<PREVUSW&>(f).onlyButton()->click();
    // The number of the previous year's firm is already shown on the screen before it is left.
    EXPECT_EQ(f.findChild<obr::ui::get*>("txtqico")->text().toStdString(), demo.ico);
    static_cast<PREVUSW&>(f).backButton()->click();
  });
  chooseSource(std::nullopt);
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("U18ROKPR")), 0);
  db::Table& list = table(root, "U2USER");
  ASSERT_TRUE(list.goTop());
  EXPECT_EQ(text::trim(list.text("qdirfir")), "P1");
  EXPECT_EQ(text::trim(list.text("qico")), demo.ico);
  EXPECT_NE(text::trim(list.text("qfirma1")), "Stará firma");
  s.data().close(list.alias());
  // The transfer still reports that it is done, although every part was declined.
  EXPECT_EQ(dialogs.statuses.back(), kTransferDone);
}

TEST_F(YearScreens, AFirmFolderOfTheCurrentRootIsRefusedBeforeAnyChange) {
  ASSERT_TRUE(data::createFirmFolder(root, "P1"));
  const auto before = files(root);
  const std::string text = "Data předchozího roku nelze převzít ze složky " + (root / "P1").string() +
                           ": je to složka nového roku, převod nebyl proveden";
  dialogs.expect(text, Icon::Critical, {kOk}, kOk, "Převod dat");
  // Called directly, past the checks of the source screen. The source is the target folder itself,
  // and the transfer has to refuse it on its own.
  EXPECT_FALSE(u2rokpr(s, host, (root / "P1").string() + "/", root / "P1"));
  EXPECT_TRUE(files(root) == before);
  EXPECT_TRUE(host.opened.empty());
}

}  // namespace
