// The statement file launcher and its review, driven as a user drives them:
// the account and the file chosen, a refused file, the review's header and
// notes, "Spáruj " with the file question, and the print of the unpaired.
#include "bank/screens/statement_file_screens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bank/bank_firm.h"
#include "bank/gpc.h"
#include "bank/gpc_file.h"
#include "data/tables.h"
#include "runtime/screens/tiskset.h"

using namespace obr;
using namespace obr::bank;
using namespace obr::bank::ui;
using namespace obr::test::gpc;
using obr::ui::formular;
using test::money;
namespace fs = std::filesystem;

namespace {

// Each test drives open_eixfbb against a firm in a folder of its own and checks the stored tables,
// the shared values and the files afterwards. The statement file is written with write() and its
// path queued in firm.dialogs, the handlers for the screens are queued in host, and only then is
// the launcher called, because the whole session with its nested screens and questions runs inside
// that one call. The handlers and the assertions use the same Session, so what a screen changes is
// seen at once.
class StatementFileScreens : public ::testing::Test {
 protected:
  StatementFileScreens() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("qqrok", std::string("26"));
    const data::TableSpec& layout = *data::Catalogue::instance().find("BUCTY");
    data::createTable(layout, firm.dir.path(), &firm.clock);
    // The file has to be created before it can be opened. The alias "bucty" given here is the one
    // under which a test later fetches the table again to change the account's bank.
    db::Table& bucty = s.data().open(data::tableFile(layout, firm.dir.path()), "bucty");
    bucty.appendBlank();
    bucty.set("ubucet", std::string("19-4711/0100"));
    bucty.set("umznk", std::string("Běžný účet"));
    // This folder becomes the start folder of the file question, which the pairing test checks
    // through fileStartDirs. The folder itself is created further down, before write() puts a file
    // in it.
    bucty.set("uvpcesta", (firm.dir.path() / "vypisy").string());
    bucty.set("uvpbanka", std::string("221.10"));
    bucty.set("uvpmadat", std::string("321.00"));
    bucty.set("uvpdal", std::string("311.00"));
    bucty.set("uvpucet", std::string("194711"));
    bucty.set("uvpbank", std::string("0100"));
    EXPECT_TRUE(bucty.commit().ok);
    bucty.goTop();
    for (const char* t : {"vu0000", "vup0000", "hrtipu"}) firm.table(t);
    fs::create_directories(firm.dir.path() / "vypisy");
    // A link that returns 1 at once takes the place of the account choice, so the launcher goes on
    // to the file question and no test has to script that screen.
    links.add(screen::kStatementAccount, [](Session&, obr::ui::ScreenHost&) { return 1; });
    // The report registry is not a member of the fixture, so the items report may already be there
    // from an earlier test. It is added only when absent.
    if (!report::programReports().contains(kItemsReport)) addStatementFileReports(report::programReports());
  }
  std::string write(const std::string& bytes, const char* name) {
    const fs::path path = firm.dir.path() / "vypisy" / name;
    // Binary mode keeps the line ends of the statement exactly as given. The stream is a
    // temporary, closed at the end of this statement, so the file is complete before the launcher
    // reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  test::BankFirm firm;
  // A reference into firm, so firm must stay declared before it: members are initialised in the
  // order of their declaration.
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  obr::ui::ScreenLinks links;
};

TEST_F(StatementFileScreens, TheReviewPairsAndOffersToDeleteTheFile) {
  // The amounts are in hundredths: 100.00 and 21.00 VAT make 121.00, which is the first item's
  // "000000012100", and vars "1526" is its symbol without the leading zeros. The second item
  // matches no invoice, so the review counts two items and one of them paired.
  firm.addInvoice("odfa", {.number = 15, .subject = "Prodej", .base23 = money(10000), .vat23 = money(2100),
                           .vars = "1526"});
  const std::string path =
      write(fileOf({header(), item({.amount = "000000012100", .vs = "0000001526"}),
                    item({.amount = "000000000100", .code = "1", .vs = "0000000001"})}),
            "VYPIS07.GPC");
  firm.dialogs.fileAnswers = {path};
  firm.dialogs.expect(kDeleteFileQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  // This handler runs nested inside the one for "eivuparo", when the print button is clicked
  // there. Releasing the form lets that click return.
  host.script("frmTiskset", [&](formular& f) {
    // After pairing the unpaired print has the paired items too.
    EXPECT_EQ(s.data().selected()->countVisible(), 2u);
    EXPECT_EQ(s.values().text("qpartext"), "Výpis z účtu - jen nespárované");
    f.release();
  });
  host.script("eivuparo", [&](formular& f) {
    auto& review = static_cast<eivuparo&>(f);
    EXPECT_EQ(review.windowTitle(), QStringLiteral("Prohlížení výpisu z účtu  -  Pekárna Novák 26"));
    EXPECT_EQ(review.headerField("qmpcv")->text(), "007");
    EXPECT_EQ(review.headerField("qmucet1")->text(), "194711");
    EXPECT_EQ(review.headerField("qmznk")->text(), "Běžný účet");
    EXPECT_EQ(review.headerField("qmsz1")->text(), "-1 500,00");
    EXPECT_EQ(review.headerField("qvucel")->text(), "2");
    EXPECT_EQ(review.headerField("qvuok")->text(), "1");
    EXPECT_FALSE(review.buttonNamed("cmdUctyStav")->isEnabled());
    // The same cell is read before and after "cmdSparuj": first it offers the pair, then it
    // reports it as paired.
    EXPECT_EQ(review.list()->model()->data(review.list()->model()->index(0, 1)).toString(), QString::fromStdString(kPairIssued));
    review.buttonNamed("cmdSparuj")->click();
    EXPECT_EQ(review.list()->model()->data(review.list()->model()->index(0, 1)).toString(),
              QString::fromStdString(kPairedIssued));
    review.buttonNamed("cmdTiskNesparovanych")->click();
    review.buttonNamed("cmdKonec")->click();
  });
  open_eixfbb(s, host, links);
  // Nothing left waiting proves that both scripted screens really opened; otherwise the checks
  // inside their handlers could be skipped unnoticed.
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_EQ(firm.dialogs.fileStartDirs, (std::vector<std::string>{(firm.dir.path() / "vypisy").string()}));
  EXPECT_EQ(s.values().text("qvpcesta"), path);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(firm.stored("odfa", 1, "jizuhr").number(), money(12100));
  EXPECT_EQ(firm.journal().size(), 1u);
}

TEST_F(StatementFileScreens, ARefusedFileOpensNoReviewAndNoChoiceOpensNothing) {
  // The launcher is called twice and takes one answer each time: first a cancelled file question,
  // then a text that is no statement. The message is queued only after the first call, since
  // cancelling should say nothing.
  firm.dialogs.fileAnswers = {std::nullopt, write("Dopis, ne výpis.\r\n", "dopis.gpc")};
  EXPECT_EQ(open_eixfbb(s, host, links), 0);
  firm.dialogs.expect(kNoHeader, Icon::Information, {kOk}, kOk);
  EXPECT_EQ(open_eixfbb(s, host, links), 0);
  EXPECT_TRUE(std::find(host.opened.begin(), host.opened.end(), QStringLiteral("eivuparo")) == host.opened.end());
  EXPECT_TRUE(fs::exists(firm.dir.path() / "vypisy" / "dopis.gpc"));
  EXPECT_FALSE(deleteStatementFile((firm.dir.path() / "vypisy").string()));  // a folder is never deleted

  // A plain GPC file for an account of bank 5500, whose statements are tagged,
  // is refused with what was expected, and nothing of it is stored.
  db::Table& bucty = s.data().get("bucty");
  // The account is changed, not the kind of file: a file built the same way was accepted in the
  // pairing test while the account's bank was 0100.
  bucty.goTop();
  bucty.set("uvpbank", std::string("5500"));
  ASSERT_TRUE(bucty.commit().ok);
  firm.dialogs.fileAnswers = {write(fileOf({header(), item({.amount = "000000012100", .vs = "0000001526"})}),
                                    "VYPIS07.GPC")};
  firm.dialogs.expect(
      "Soubor není výpis banky 5500 ve formátu se značkami: neobsahuje řádek :61 s položkami výpisu (075) účtu "
      "194711. Nic nebylo načteno.",
      Icon::Information, {kOk}, kOk);
  EXPECT_EQ(open_eixfbb(s, host, links), 0);
  EXPECT_TRUE(std::find(host.opened.begin(), host.opened.end(), QStringLiteral("eivuparo")) == host.opened.end());
  EXPECT_EQ(firm.table("vu0000").countVisible(), 0u);
  EXPECT_EQ(firm.table("vup0000").countVisible(), 0u);
}

TEST_F(StatementFileScreens, Customer235ChoosesWhetherIssuedPaymentsGoIntoTheJournal) {
  // This customer value brings the additional journal question, which is queued ahead of the one
  // about deleting the file.
  s.values().set("qmain", kCustomerTelvac);
  firm.addInvoice("odfa", {.number = 15, .base23 = money(10000), .vat23 = money(2100), .vars = "1526"});
  firm.addInvoice("dofa", {.number = 3, .subject = "Materiál", .base23 = money(20000), .vat23 = money(0),
                           .vars = "333"});
  const std::string path = write(fileOf({header(), item({.amount = "000000012100", .vs = "0000001526"}),
                                         item({.amount = "000000020000", .code = "1", .vs = "0000000333"})}),
                                 "vypis.gpc");
  firm.dialogs.fileAnswers = {path};
  firm.dialogs.expect(kIssuedJournalQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  firm.dialogs.expect(kDeleteFileQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  host.script("frmTiskset", [&](formular& f) {
    EXPECT_EQ(s.data().selected()->countVisible(), 2u);
    EXPECT_EQ(s.values().text("qpartext"), "Výpis z účtu - všechny");
    f.release();
  });
  host.script("eivuparo", [&](formular& f) {
    auto& review = static_cast<eivuparo&>(f);
    review.buttonNamed("cmdSparuj")->click();
    review.buttonNamed("cmdTiskVsech")->click();
    review.buttonNamed("cmdNavrat")->click();
  });
  open_eixfbb(s, host, links);
  EXPECT_TRUE(fs::exists(path));  // "Ne" keeps the file
  EXPECT_EQ(firm.stored("odfa", 1, "jizuhr").number(), money(12100));
  // The issued invoice is paid without a journal row; the received one has its row.
  EXPECT_EQ(firm.journal(), (std::vector<test::BankFirm::Posting>{
                                {"VU", "007", "FD3 Materiál", money(20000), "321.00", "221.10"}}));
}

}  // namespace
