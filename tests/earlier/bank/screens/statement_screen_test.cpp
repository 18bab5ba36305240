// The earlier statement screen driven as a user drives it: a payment from
// page 1 through u2vuzap2 with the statement number carried to the next
// line, the forms each action opens, and page 3's sequences.

#include "earlier/bank/screens/statement_screen.h"

#include <gtest/gtest.h>

#include "bank/bank_firm.h"
#include "earlier/bank/screens/czk_line_forms.h"
#include "earlier/bank/screens/foreign_line_form.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::earlier::bank;
using namespace obr::earlier::bank::ui;
using obr::ui::formular;
using test::money;

namespace {

class EarlierStatementScreen : public ::testing::Test {
 protected:
  EarlierStatementScreen() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    firm.add("bloky", {{{"blok", "1"}, {"nazblok", "Tuzemské"}}, {{"blok", "7"}, {"nazblok", "Zálohy"}, {"zaloha", true}},
                       {{"blok", "2"}, {"nazblok", "Zahraniční"}}});
    links.add(obr::bank::ui::screen::kAdvanceLine, [this](Session&, obr::ui::ScreenHost&) {
      opened.push_back("u2vuzap4");
      return int(QDialog::Rejected);
    });
  }
  void run(const std::function<void(u2vypuc&)>& steps) {
    host.script("u2vypuc", [&](formular& f) {
      auto& screen = static_cast<u2vypuc&>(f);
      steps(screen);
      screen.buttonNamed("cmdKonec")->click();
    });
    u2vypuc screen(s, host, links);
    host.open(screen);
    EXPECT_EQ(host.waiting(), 0u);
  }
  // The line forms answer with Storno and note that they opened.
  void stornoIn(const char* name) {
    host.script(name, [this, name](formular& f) {
      opened.push_back(name);
      static_cast<EarlierLineForm&>(f).cancelButton()->click();
    });
  }
  static void clickCell(u2vypuc& screen, Page p, const QString& caption, int row) {
    const QModelIndex i = screen.list(p)->model()->index(row, screen.columnOf(p, caption));
    screen.list(p)->setCurrentIndex(i);
    screen.cellClicked(p, i.column());
  }

  test::BankFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  obr::ui::ScreenLinks links;
  std::vector<std::string> opened;
};

TEST_F(EarlierStatementScreen, APaymentFromPage1IsSavedAndTheNumberCarriesToTheNextLine) {
  firm.addInvoice("dofa", {.number = 15});
  firm.add("denik", {{{"druhdok", "VU"}, {"cisdokl", "31"}, {"md", "221.10"}, {"dal", "518.00"}}});
  host.script("u2vuzap2", [&](formular& f) {
    auto& form = static_cast<EarlierLineForm&>(f);
    EXPECT_EQ(form.numberField()->text(), "31");
    EXPECT_EQ(form.proposalField("popis")->text(), "FD15-Nákup");
    form.saveButton()->click();
  });
  run([&](u2vypuc& screen) {
    EXPECT_EQ(screen.windowTitle().left(11), QStringLiteral(" B A N K A "));
    screen.pay(Page::Received, obr::bank::Payment::Czk);
    EXPECT_EQ(screen.list(Page::Received)->model()->rowCount(), 0);  // paid in full, off the list
    EXPECT_EQ(text::trim(s.values().text("qcisdokl")), "31");
  });
  EXPECT_FALSE(firm.stored("dofa", 1, "datzapl").date().isEmpty());
}

TEST_F(EarlierStatementScreen, EachPaymentOpensItsForm) {
  s.values().set("qmain", kCustomer440);
  firm.addInvoice("odfa", {.block = "2", .number = 3, .currency = "EUR", .rate = Decimal(25), .foreign = money(4840)});
  firm.addInvoice("odfa", {.block = "7", .number = 4});
  stornoIn("u2vuzap2");
  stornoIn("u2vuzap2");
  host.script("u2vuzapk", [this](formular& f) {
    opened.push_back("u2vuzapk");
    static_cast<obr::bank::ui::u18vuzapk&>(f).cancelButton()->click();
  });
  run([&](u2vypuc& screen) {
    screen.showPage(Page::Issued);
    db::Table& odfa = firm.table("odfa");
    odfa.goTop();
    screen.pay(Page::Issued, obr::bank::Payment::Czk);        // a currency invoice at 440
    odfa.goTop();
    screen.pay(Page::Issued, obr::bank::Payment::WithAdvance);  // 440 pays its advance in CZK
    odfa.goBottom();
    screen.pay(Page::Issued, obr::bank::Payment::WithAdvance);  // a CZK invoice of an advance block
    clickCell(screen, Page::Issued, "Splatnost", 1);
  });
  EXPECT_EQ(opened, (std::vector<std::string>{"u2vuzapk", "u2vuzap2", "u2vuzap4", "u2vuzap2"}));
}

TEST_F(EarlierStatementScreen, AtLomdarAndTheMakerEveryLineOfPage3StartsFromTheSequencesKindAndNumber) {
  struct Case {
    int qmain;
    const char* form;
    std::vector<std::string> kinds;  // shown to the three lines
    const char* numberAfter;         // `qcisdokl` after the sequence
  };
  // 99 is the maker's installation; 433 another one, which carries on as any other.
  const Case cases[] = {{obr::bank::kCustomerLomdar, "u2vuzap6", {"VU", "VU", "VU"}, "5"},
                        {99, "u2vuzap6", {"VU", "VU", "VU"}, "5"},
                        {0, "u2vuzap2", {"VU", "VUB", "VUB"}, "108"},
                        {433, "u2vuzap2", {"VU", "VUB", "VUB"}, "108"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qmain);
    s.values().set("qmain", c.qmain);
    s.values().set("qcisdokl", std::string("5"));
    s.values().set("qdruhdokl", std::string("VU  "));
    std::vector<std::string> kinds;
    int number = 5;
    const std::function<void(formular&)> line = [&](formular& f) {
      auto& form = static_cast<EarlierLineForm&>(f);
      kinds.emplace_back(text::trim(form.kindField()->value().toStdString()));
      // The user picks the other statement kind and numbers the line himself.
      form.kindField()->setValue("VUB");
      form.kindLeft();
      form.numberField()->setText(QString::number(++number + 100));
      form.numberField()->setModified(true);
      emit form.numberField()->editingFinished();
      form.saveButton()->click();
    };
    for (int i = 0; i < 3; ++i) host.script(c.form, line);
    run([&](u2vypuc& screen) {
      screen.showPage(Page::Other);
      for (int i = 0; i < 3; ++i) screen.payOther();
    });
    EXPECT_EQ(kinds, c.kinds);
    // The sequence's own number, or that of the line saved last.
    EXPECT_EQ(text::trim(s.values().text("qcisdokl")), c.numberAfter);
  }
}

}  // namespace

namespace {

// A line of page 3 is numbered over the rows page 3 lists as it stands: the
// whole journal at dravoten and 433 until page 3 has been left once, the
// "221" rows after that and at every other installation.
TEST_F(EarlierStatementScreen, Page3NumbersItsLineOverTheRowsItLists) {
  firm.add("denik", {{{"druhdok", "VU"}, {"cisdokl", "7"}, {"md", "221.10"}, {"dal", "518.00"}},
                     {{"druhdok", "VU"}, {"cisdokl", "12"}, {"md", "518.00"}, {"dal", "311.00"}}});
  struct Case {
    int qmain;
    const char* first;  // before page 3 has been left
    const char* again;  // after it was left once
  };
  const Case cases[] = {{316, "12", "7"}, {433, "12", "7"}, {0, "7", "7"}, {99, "7", "7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qmain);
    s.values().set("qmain", c.qmain);
    std::vector<std::string> numbers;
    const std::function<void(formular&)> line = [&](formular& f) {
      auto& form = static_cast<EarlierLineForm&>(f);
      numbers.push_back(form.numberField()->text().toStdString());
      form.cancelButton()->click();
    };
    const char* form = c.qmain == 99 ? "u2vuzap6" : "u2vuzap2";
    for (const bool leftOnce : {false, true}) {
      // No number carried in from an earlier line.
      s.values().set("qcisdokl", std::string(6, ' '));
      host.script(form, line);
      run([&](u2vypuc& screen) {
        screen.showPage(Page::Other);
        if (leftOnce) {
          screen.showPage(Page::Received);
          screen.showPage(Page::Other);
        }
        screen.payOther();
      });
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{c.first, c.again}));
  }
}

}  // namespace
