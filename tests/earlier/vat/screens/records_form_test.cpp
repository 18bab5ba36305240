// The 2016 records screen dph16f and the VAT loop's choice of generation,
// driven as a user would through the scripted screen host and dialogs.
#include "earlier/vat/screens/records_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "earlier/vat/vat_run.h"
#include "earlier/vat/screens/period_run.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "vat/records_screen.h"
#include "vat/sales_list.h"
#include "vat/screens/period_dialog.h"
#include "vat/screens/return_chooser.h"
#include "vat/screens/summary_popup.h"
#include "vat/screens/records_screen_fixture.h"
#include "vat/vat_firm.h"

using namespace obr;
using namespace obr::vat::ui;
using obr::ui::formular;

namespace {

using test::kStartButtons;

// Seeds a template, a regular and a corrective return of March, told apart by i1a 7 and 9, and
// three issued documents: plain domestic 11, reverse charge 12 and EU goods 13. The base fixture
// supplies the firm, session, host and links.
class RecordsForm16 : public test::RecordsScreenTest {
 protected:
  RecordsForm16() {
    firm.add("dph", {{{"obdobi", "00"}, {"ucel", "Vzor"}, {"finurad", "451"}},
                     {{"obdobi", "03"}, {"ucel", "Řádné"}, {"finurad", "451"}, {"i1a", 7}},
                     {{"obdobi", "03"}, {"ucel", "Opravné"}, {"i1a", 9}}});
    firm.issued({{{"porci", 11}, {"castka23", 2000}, {"dandph23", 420}},
                 {{"porci", 12}, {"castka", 300}, {"dphrozli", "428"}},
                 {{"porci", 13}, {"blok", "U"}, {"castka", 400}, {"dphrozli", "410"}}});
  }
  // Runs the 2016 processing as the loop would before the screen. The return table is closed
  // first, so the run opens it anew.
  void compute() {
    s.data().close("dph");
    earlier::vat::dph16p(s);
  }
  // Queues the answer to the question whether the period's stored return is to be overwritten. It
  // follows the start question, so it is called after start.
  void overwrite(const std::string& answer) {
    firm.dialogs.expect(kOverwriteRecord, Icon::Critical, {"Ano", "Ne"}, answer, kStartTitle);
  }
  // Scripts the user's steps and then opens the screen. The steps run inside open_dph16f, so code
  // after run sees the state once the screen has closed.
  void run(std::function<void(dph17f&)> user) {
    host.script("dph16f", [user](formular& f) { user(static_cast<dph17f&>(f)); });
    earlier::vat::ui::open_dph16f(s, host, links);
  }
};

TEST_F(RecordsForm16, ANewReturnTakesItsPeriodAndClosingErasesTheLists) {
  // A single month fills mesic and leaves ctvrtleti empty; October to December does the reverse,
  // with obdobi "10" from its first month and quarter "4".
  struct Case {
    Date from, to;
    const char *obdobi, *mesic, *ctvrtleti;
  };
  for (const Case& c : {Case{Date::ymd(2024, 3, 1), Date::ymd(2024, 3, 31), "03", "3", ""},
                        Case{Date::ymd(2024, 10, 1), Date::ymd(2024, 12, 31), "10", "", "4"}}) {
    SCOPED_TRACE(c.obdobi);
    s.values().set("datod", c.from);
    s.values().set("datdo", c.to);
    compute();
    // The names are taken after the computation has made the files and before the screen closes,
    // so that their removal can be checked afterwards.
    const auto files = listFiles();
    start("Ano");
    overwrite("Ano");  // the processing made the period's regular return
    run([&](dph17f& r) {
      EXPECT_EQ(r.windowTitle(), QStringLiteral("Záznamní daňová povinnost Pokusná firma 24"));
      EXPECT_EQ(text::trim(dph().text("obdobi")), c.obdobi);
      EXPECT_EQ(text::trim(dph().text("mesic")), c.mesic);
      EXPECT_EQ(text::trim(dph().text("ctvrtleti")), c.ctvrtleti);
      EXPECT_EQ(text::trim(dph().text("rok")), "2024");
      EXPECT_EQ(text::trim(dph().text("finurad")), "451");
      // The current transfer filled it from this period's lines.
      EXPECT_EQ(dph().number("i1a"), Decimal(c.obdobi == std::string("03") ? 2000 : 0));
      EXPECT_TRUE(dph().hasChanges());
      // The transferred values are still only in the buffer, so End asks about them; "Ne" lets the
      // second case start without a stored change.
      firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {"Ano", "Ne"}, "Ne", "U2");
      r.endButton()->click();
    });
    EXPECT_TRUE(firm.dialogs.done());
    for (const auto& file : files) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(s.data().isOpen("dph"));
    // End leaves OpakVyber false, which tells the loop not to go round again.
    EXPECT_FALSE(s.values().logical("OpakVyber"));
  }
}

// Goes through the answers at the opening: keep the stored return, choose another one, or leave.
// The computation is repeated before each, because closing the screen erases the lists.
TEST_F(RecordsForm16, TheOpeningQuestionsKeepChooseOrLeave) {
  compute();
  start("Ano");
  overwrite("Ne");
  run([&](dph17f& r) {
    EXPECT_EQ(dph().number("i1a"), Decimal(7)) << "the old values stay";
    EXPECT_FALSE(dph().hasChanges());
    r.backButton()->click();
  });
  // Back sets the flag that sends the loop to another selection, where End would clear it.
  EXPECT_TRUE(s.values().logical("OpakVyber"));

  compute();
  start("Ne");
  host.script("eivyddph", [&](formular& f) {
    auto& c = static_cast<eivyddph&>(f);
    // The chooser offers the regular and the corrective return of March; the template with period
    // "00" is not among them.
    EXPECT_EQ(c.returnList()->count(), 2);
    c.okButton()->click();
  });
  run([&](dph17f& r) {
    EXPECT_EQ(dph().countVisible(), 2u);
    r.endButton()->click();
  });

  compute();
  // Set beforehand, so that the later check proves that "Storno" itself clears it.
  s.values().set("OpakVyber", true);
  start("Storno");
  bool shownForm = false;
  run([&](dph17f&) { shownForm = true; });
  EXPECT_FALSE(shownForm);
  EXPECT_FALSE(s.values().logical("OpakVyber"));
  EXPECT_TRUE(firm.dialogs.done());
}

// With no regular return of the period both buttons give the same notice and open nothing, but the
// screen itself still opens and can be ended.
TEST_F(RecordsForm16, WithoutAReturnTheReturnAndTheStatementAreRefused) {
  bool statementOpened = false;
  links.add(screen::kControlStatement, [&](Session&, obr::ui::ScreenHost&) {
    statementOpened = true;
    return 0;
  });
  compute();
  // No return of the period left to choose.
  {
    db::Table& t = dph();
    // The returns are deleted after the computation, since the run would make a missing regular
    // return again.
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (text::trim(t.text("obdobi")) == "03") t.deleteRow();
    ASSERT_TRUE(t.commit().ok);
  }
  start("Ne");
  host.script("eivyddph", [&](formular& f) {
    auto& c = static_cast<eivyddph&>(f);
    EXPECT_EQ(c.returnList()->count(), 0);
    c.okButton()->click();
  });
  run([&](dph17f& r) {
    firm.dialogs.expect(obr::vat::kNoRegularReturn, Icon::Information, {"OK"}, "OK", kInfoTitle);
    r.tabButton(1, "cmdVykaz")->click();
    firm.dialogs.expect(obr::vat::kNoRegularReturn, Icon::Information, {"OK"}, "OK", kInfoTitle);
    r.tabButton(1, "cmdKontrol")->click();
    r.endButton()->click();
  });
  EXPECT_TRUE(firm.dialogs.done());
  EXPECT_FALSE(statementOpened);
  // The screen is opened first and the chooser from within it, hence this order. Neither the
  // return form nor the statement appears.
  EXPECT_EQ(host.opened, (std::vector<QString>{"dph16f", "eivyddph"}));
}

TEST_F(RecordsForm16, TheDomesticOutputNarrowsToReverseChargeAndTheOtherTabsDoNot) {
  compute();
  start("Ano");
  overwrite("Ne");
  run([&](dph17f& r) {
    r.showTab(3);
    EXPECT_EQ(s.values().text("qnazsest"), "Záznamní povinnost DPH - VÝSTUP tuzemsko");
    EXPECT_EQ(shown(r, 3, "porci"), (std::vector<Decimal>{11, 12}));
    r.kindOptions(3)->option(2)->click();
    // Option 2 leaves out the reverse-charge document, although qdphroz holds 428; option 3 shows
    // that document alone.
    EXPECT_EQ(shown(r, 3, "porci"), (std::vector<Decimal>{11}));
    EXPECT_EQ(s.values().text("qdphroz"), "428");
    r.kindOptions(3)->option(3)->click();
    EXPECT_EQ(shown(r, 3, "porci"), (std::vector<Decimal>{12}));
    EXPECT_EQ(r.klic(), "428");
    host.script("eisumdph", [&](formular& f) {
      EXPECT_EQ(s.values().text("qtext"), "TUZEMSKO VÝSTUP");
      // The 300 of document 12 is in castka and goes to qzaklad1, while qzaklad3 takes castka23
      // and is 0 for this selection.
      EXPECT_EQ(s.values().number("qzaklad1"), Decimal(300));
      EXPECT_EQ(s.values().number("qzaklad3"), Decimal());
      static_cast<eisumdph&>(f).backButton()->click();
    });
    r.tabButton(3, "cmdSumar")->click();
    // A kind taken from "Druh DPH:" narrows the list; the sums wait for "Sumář DPH".
    focus(r.kindList(3));
    // Moving the focus to the grid makes the chosen kind take effect. The list changes to document
    // 11, yet qzaklad1 keeps the 300 of the last summary.
    focus(r.grid(3));
    EXPECT_EQ(shown(r, 3, "porci"), (std::vector<Decimal>{11}));
    EXPECT_EQ(s.values().number("qzaklad1"), Decimal(300));
    host.script("eisumdph", [&](formular& f) {
      EXPECT_EQ(s.values().number("qzaklad1"), Decimal());
      EXPECT_EQ(s.values().number("qzaklad3"), Decimal(2000));
      static_cast<eisumdph&>(f).backButton()->click();
    });
    r.tabButton(3, "cmdSumar")->click();
    // No kind filter on the EU tabs, no export anywhere.
    for (int tab = 4; tab <= 7; ++tab) {
      EXPECT_EQ(r.kindList(tab), nullptr) << tab;
      EXPECT_EQ(r.tabButton(tab, "cmdVse"), nullptr) << tab;
    }
    for (int tab = 2; tab <= 7; ++tab) EXPECT_EQ(r.tabButton(tab, "cmdExport"), nullptr) << tab;
    r.showTab(5);
    // Document 13 is an EU supply, so it shows here and is missing from the domestic list of tab
    // 3.
    EXPECT_EQ(shown(r, 5, "porci"), (std::vector<Decimal>{13}));
    r.endButton()->click();
  });
}

// The sales list works on the stored returns, so a pending return has to be settled first. The
// test answers "Ano" and then cancels the list; the return must be stored all the same.
TEST_F(RecordsForm16, APendingReturnIsOfferedBeforeTheSalesListReopensTheReturns) {
  compute();
  start("Ano");
  overwrite("Ano");
  run([&](dph17f& r) {
    ASSERT_TRUE(dph().hasChanges());
    firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {"Ano", "Ne"}, "Ano", "U2");
    // The order of these two expectations is the point: first the question about saving, then the
    // one about a new list.
    firm.dialogs.expect(obr::vat::kNewSalesList, Icon::Question, kStartButtons, "Storno", obr::vat::kSalesTitle);
    r.tabButton(1, "cmdSouhrn")->click();
    r.endButton()->click();
  });
  EXPECT_TRUE(firm.dialogs.done());
  db::Table& stored = dph();
  ASSERT_TRUE(obr::vat::findRegularReturn(stored, "03"));
  // Reads the value from the disk and not from the buffer, so 2000 proves that the record was
  // written.
  EXPECT_EQ(stored.diskValue("i1a").number(), Decimal(2000));
}

// Release 16.0 must run the linked 2016 computation and screen, and 24.0 the current ones. The
// linked handlers note their names, so an empty list means that neither was called.
TEST_F(RecordsForm16, TheLoopTakesTheGenerationOfTheRelease) {
  for (const char* release : {"16.0", "24.0"}) {
    SCOPED_TRACE(release);
    s.values().set("verze", std::string(release));
    std::vector<std::string> ran;
    VatLinks loopLinks;
    loopLinks.add(screen::kComputation2016, [&](Session&, obr::ui::ScreenHost&) {
      ran.push_back("dph16p");
      return 1;
    });
    loopLinks.add(screen::kRecords2016, [&](Session& session, obr::ui::ScreenHost&) {
      ran.push_back("dph16f");
      // Without this the flag could still ask for another round, and the loop would go on.
      session.values().set("OpakVyber", false);  // its End
      return 1;
    });
    host.script("eipddph17", [](formular& f) { static_cast<eipddph17&>(f).okButton()->click(); });
    const bool earlier = std::string(release) == "16.0";
    // The host keeps its list of opened screens over both releases, so it is emptied for each.
    host.opened.clear();
    if (!earlier) {
      // The current screen over the current computation.
      start("Ano");
      // Keeping the stored return leaves nothing pending, so End closes the screen without a
      // question.
      overwrite("Ne");
      host.script("dph17f", [](formular& f) { static_cast<dph17f&>(f).endButton()->click(); });
    }
    runVatLoop(s, host, loopLinks);
    EXPECT_EQ(ran, earlier ? (std::vector<std::string>{"dph16p", "dph16f"}) : std::vector<std::string>{});
    EXPECT_EQ(host.opened, earlier ? (std::vector<QString>{"eipddph17"}) : (std::vector<QString>{"eipddph17", "dph17f"}));
    EXPECT_TRUE(firm.dialogs.done());
  }
}

TEST_F(RecordsForm16, DecliningTheRetryOfAHeldTableEndsTheLoop) {
  s.values().set("verze", std::string("16.0"));
  s.data().close("dph");
  // Taken after the return table is closed, so this is the exact set that must still be open at
  // the end.
  const std::vector<std::string> before = s.data().aliases();
  bool records = false;
  VatLinks loopLinks;
  loopLinks.add(screen::kComputation2016, earlier::vat::ui::open_dph16p);
  loopLinks.add(screen::kRecords2016, [&](Session&, obr::ui::ScreenHost&) {
    records = true;
    return 1;
  });
  db::Workspace other;
  // A second workspace holds KHA2, so the run stops partway, with tables of its own already open.
  other.open(firm.dir.path() / "KHA2.dbf", "jinde");
  int asked = 0;
  host.errorAction = [&](const std::exception&, const std::string& alias, bool) {
    ++asked;
    EXPECT_EQ(alias, "kha2");
    return false;
  };
  host.script("eipddph17", [](formular& f) { static_cast<eipddph17&>(f).okButton()->click(); });
  host.opened.clear();
  runVatLoop(s, host, loopLinks);
  // The handler refers to the local counter, while the host belongs to the fixture and lives
  // longer, so it is taken off before the test ends.
  host.errorAction = nullptr;
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(records) << "the records screen is not opened";
  EXPECT_EQ(host.opened, (std::vector<QString>{"eipddph17"}));
  // The grid is closed as at the loop's end, nothing of the given-up run is
  // left open, and what was open before (the books among it) still is.
  for (const std::string& alias : before) EXPECT_TRUE(s.data().isOpen(alias)) << alias;
  for (const char* alias : {"dofa", "odfa"}) EXPECT_TRUE(s.data().isOpen(alias)) << alias;
  for (const char* alias : {"dphzdp", "dph", "dphevd", "dphevd_e", "kha1", "kha2", "kha4", "kha5", "khb1", "khb2",
                            "khb3", "soubor", "soubor1", "soubor2", "soubor3", "soubor4", "soubor5"})
    EXPECT_FALSE(s.data().isOpen(alias)) << alias;
  EXPECT_TRUE(firm.dialogs.done());
}

}  // namespace
