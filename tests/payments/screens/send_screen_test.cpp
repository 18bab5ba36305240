// The send screen, driven as a user drives it: the groups of the order, the
// proposed name, "OK" sending the chosen group and "Storno" sending nothing.
#include "payments/screens/send_screen.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <fstream>

#include "payments/bank_files.h"
#include "payments/order_items.h"
#include "payments/screens/payment_order_screen.h"
#include "payments/screens/payment_screens.h"
#include "runtime/dialogs.h"

using namespace obr;
using namespace obr::payments;
using namespace obr::payments::ui;
using obr::ui::formular;
namespace fs = std::filesystem;

namespace {

// Two accounts and two order rows, one row per payer, give the screen two groups. The row of
// 3000145399 is added first, yet group 0 is that of 2000145399, so the tests notice if groups came
// in the order of entry.
class SendScreen : public test::PaymentScreenTest {
 protected:
  SendScreen() {
    firm.add("bucty", {account("2000145399"), account("3000145399")});
    firm.add("vprikaz", {row("3000145399", 20, "druhý"), row("2000145399", 10, "první")});
    firm.table("vprikarc");
    firm.table("dofa");
  }
  // The same number goes in bare as uvpucet and with its bank as ubucet. row() fills pciuc and
  // pbucet in the same two forms, so for 2000145399 both sides hold "2000145399" and
  // "2000145399/0100". Change the two helpers together.
  static data::SeedRow account(const char* number) {
    return {{"ubucet", std::string(number) + "/0100"}, {"uvpucet", number}, {"uvpbank", "0100"},
            {"uvpzprac", "I"}, {"nazev", "OBRATIN SRO"}, {"cklienta", "0000012345"}, {"oddo", "816850"},
            {"kodpob", "180"}, {"kodbanky", "0100"}, {"ico", test::kFirmIco}};
  }
  // The amount is stored twice, as the number castka and as the text pcst, both made from one
  // argument so that they cannot disagree.
  static data::SeedRow row(const char* payer, int amount, const char* name) {
    return {{"pivlbank", "0100"}, {"pciuc", payer}, {"pbucet", std::string(payer) + "/0100"},
            {"puc", " 123456789"}, {"pindbank", "0100"}, {"castka", amount},
            {"pcst", orderAmountText(Decimal(amount))}, {"nazev", name}};
  }
  // The alias is closed before counting, so that a table the session still has open, perhaps
  // restricted to one group, does not stand in for the stored rows.
  std::size_t onDisk(const std::string& alias) {
    s.data().close(alias);
    return firm.rows(alias);
  }
  // The script must be queued before open(), which plays it. The steps have to end by clicking a
  // button that closes the screen. Nothing waiting afterwards proves that they really ran, and
  // vusoub must not stay open whichever way the screen was left.
  void run(const std::function<void(eizappu1&)>& steps) {
    host.script("eizappu1", [&](formular& f) { steps(static_cast<eizappu1&>(f)); });
    eizappu1 screen(s, host);
    host.open(screen);
    EXPECT_EQ(host.waiting(), 0u);
    EXPECT_FALSE(s.data().isOpen("vusoub"));
  }
};

TEST_F(SendScreen, OkAtOnceSendsTheFirstGroupAlone) {
  // The answer is queued before the screen opens. Yes removes the rows just sent, No in the next
  // test keeps them.
  dialogs.expect(kDeleteSentAbo, Icon::Question, {kYes, kNo, kCancel}, kYes);
  run([&](eizappu1& screen) {
    EXPECT_EQ(screen.windowTitle(), "PODMÍNKY VÝBĚRU  -  Pokusná firma s.r.o.  24");
    EXPECT_EQ(screen.groups()->count(), 2);
    EXPECT_FALSE(screen.slovakIncoming()->isVisibleTo(&screen));
    EXPECT_EQ(screen.fileName()->text(), "KBPRO816.KPC");
    EXPECT_EQ(s.values().number("qaktivp"), Decimal(3));
    EXPECT_EQ(firm.table("vprikaz").countVisible(), 1u);  // restricted to the first group
    screen.okButton()->click();
  });
  ASSERT_TRUE(fs::exists(firm.firm() / "KBPRO816.KPC"));
  // Of two rows the sent one is gone. The one left is "druhý", paid from 3000145399, so group 0
  // was the other account.
  ASSERT_EQ(onDisk("vprikaz"), 1u);
  // onDisk() closed the table, so it is asked for again and placed on its first row before the
  // name is read.
  firm.table("vprikaz").goTop();
  EXPECT_EQ(text::trimRight(firm.table("vprikaz").text("nazev")), "druhý");
}

TEST_F(SendScreen, AnotherGroupAndDueDateCanBeChosen) {
  dialogs.expect(kDeleteSentAbo, Icon::Question, {kYes, kNo, kCancel}, kNo);
  run([&](eizappu1& screen) {
    screen.groups()->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it by hand.
    emit screen.groups()->activated(1);
    type(screen, screen.dueDate(), "12.03.2024");
    screen.okButton()->click();
  });
  const std::string bytes = [&] {
    std::ifstream in(firm.firm() / "KBPRO816.KPC", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  // The amount 20 is written in hundredths as 00000000002000, and the typed date 12.03.2024 as
  // 120324.
  EXPECT_NE(bytes.find("2 000000-3000145399 00000000002000 120324"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("2000145399 0"), std::string::npos);
  EXPECT_EQ(onDisk("vprikaz"), 2u);
  // The sent row is entered in vprikarc even though the answer No leaves both rows in vprikaz.
  EXPECT_EQ(onDisk("vprikarc"), 1u);
}

TEST_F(SendScreen, StornoWritesNothing) {
  run([&](eizappu1& screen) { screen.cancelButton()->click(); });
  EXPECT_EQ(s.values().number("qnaves"), Decimal(1));
  EXPECT_FALSE(fs::exists(firm.firm() / "KBPRO816.KPC"));
  EXPECT_EQ(onDisk("vprikarc"), 0u);
  EXPECT_EQ(onDisk("vprikaz"), 2u);
}

TEST_F(SendScreen, TheOrderScreenOpensItAndLiftsTheRestriction) {
  obr::ui::ScreenLinks links;
  links.add(kSendToBank, [](Session& s, obr::ui::ScreenHost& h) {
    eizappu1 form(s, h);
    return h.open(form);
  });
  firm.table("hrtipu");
  // Scripts are matched by screen name: this one is queued first although its screen opens second.
  host.script("eizappu1", [](formular& f) { static_cast<eizappu1&>(f).cancelButton()->click(); });
  host.script("prikuhr", [](formular& f) {
    auto& screen = static_cast<prikuhr&>(f);
    ASSERT_TRUE(screen.buttonNamed("cmdPrevod")->isEnabled());
    screen.buttonNamed("cmdPrevod")->click();
    // The click returns only after the send screen has closed. While open it restricts vprikaz to
    // one group, so a count of 2 shows that all rows are visible again.
    EXPECT_EQ(screen.count()->text(), "2");
    screen.buttonNamed("cmdNavrat")->click();
  });
  prikuhr screen(s, host, links);
  host.open(screen);
  EXPECT_EQ(host.opened, (std::vector<QString>{"prikuhr", "eizappu1"}));
}

TEST_F(SendScreen, TheSlovakBanksGroupShowsItsFileNameAndSendsMulticash) {
  firm.add("bucty", {{{"ubucet", "4000145399/8370"}, {"uvpucet", "4000145399"}, {"uvpbank", "8370"},
                      {"uvpzprac", "I"}, {"umena", "EUR"}, {"ico", test::kFirmIco}}});
  firm.add("vprikaz", {{{"pivlbank", "8370"}, {"pciuc", "4000145399"}, {"pbucet", "4000145399/8370"},
                        {"puc", "123"}, {"pindbank", "1100"}, {"castka", 5}, {"pcst", orderAmountText(Decimal(5))},
                        {"nazev", "Žilina"}}});
  dialogs.expect("OBER1.SKI", Icon::Information, {kOk}, kOk, kInfoTitle);
  dialogs.expect("Zrušit? Pozor již nepůjde znovu poslat ?", Icon::Question, {kYes, kNo, kCancel}, kYes);
  run([&](eizappu1& screen) {
    // The two groups of the fixture and the new one of bank 8370, which comes last, at index 2.
    ASSERT_EQ(screen.groups()->count(), 3);
    screen.groups()->setCurrentIndex(2);
    emit screen.groups()->activated(2);
    EXPECT_EQ(screen.fileName()->text(), "OBER1.SKI");
    EXPECT_FALSE(screen.slovakIncoming()->isVisibleTo(&screen));  // only the maker of the Slovak edition sees it
    screen.okButton()->click();
  });
  const std::string bytes = [&] {
    std::ifstream in(firm.firm() / "OBER1.SKI", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  EXPECT_TRUE(bytes.starts_with("HD:11 240305 8370 1 1100\r\n")) << bytes;
  // The name stored as "Žilina" is written without its diacritics.
  EXPECT_NE(bytes.find("KI:Zilina\r\n"), std::string::npos) << bytes;
  EXPECT_EQ(onDisk("vprikaz"), 2u);  // the 8370 row went, the two of 0100 stay
}

}  // namespace
