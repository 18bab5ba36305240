// The partner list's customer screens: branches, rates and credit, driven
// offscreen from the partner list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "data/editions.h"
#include "data/tables.h"
#include "partners/customer_views.h"
#include "partners/customers.h"
#include "partners/partner_book.h"
#include "partners/screens/customer_screens.h"
#include "partners/screens/partner_list.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"

using namespace obr;
using namespace obr::partners;
using namespace obr::partners::ui;
using obr::ui::formular;
using db::FieldType;
using db::Value;

namespace {

// Each test starts with two partners and the cursor on the first, then calls customer() to choose
// the edition whose buttons the list shows. The screens are scripted on the host before fromList()
// opens the list.
class CustomerScreens : public ::testing::Test, public test::PartnerBook {
 protected:
  CustomerScreens() {
    add({{1, "Firma A", "Brno"}, {2, "Beta", "Olomouc"}});
    goTo(1);
  }
  void customer(int qmain) {
    s.values().set("qmain", qmain);
    // The book with the edition's columns, as the structure upgrade leaves it.
    const data::TableSpec* layout = data::Catalogue::instance().find("adresys");
    // Changing the structure needs the table opened exclusively, which can't be had while the
    // session still holds it.
    s.data().close("adresys");
    {
      // The workspace lives only in this block, so the exclusive opening ends before the session
      // uses the table again.
      db::Workspace ws;
      db::Table& t = ws.open(data::tableFile(*layout, dir.path()), "kniha", db::OpenMode{.exclusive = true});
      t.alter(data::editionFields(*layout, qmain));
    }
    // The table was closed in between, so its order and its current row have to be set anew.
    adresys().setOrder("firma");
    goTo(1);
  }
  // Creates the branch table, which the book doesn't have by itself. A test that doesn't call this
  // sees an installation without branches.
  db::Table& branches() {
    s.data().create(dir.path() / "TVSTRED.dbf",
                    {{"dodavatel", FieldType::Numeric, 5}, {"idstred", FieldType::Numeric, 8},
                     {"stred", FieldType::Character, 30}, {"cstr", FieldType::Character, 10},
                     {"jmeno", FieldType::Character, 30}, {"kontakt", FieldType::Character, 30},
                     {"sleva", FieldType::Numeric, 6, 2}, {"obj", FieldType::Character, 20},
                     {"objc", FieldType::Numeric, 12, 2}},
                    kBranchAlias);
    return s.data().get(kBranchAlias);
  }
  // From the list: the button, then whatever the screen's handlers do.
  void fromList(const QString& button) {
    // The click runs the whole inner screen and comes back when that is closed, after which the
    // list is left too.
    host.script(screen::kList, [button](formular& f) {
      auto& list = static_cast<crm1&>(f);
      QPushButton* b = list.buttonNamed(button);
      EXPECT_TRUE(b->isVisible());
      EXPECT_TRUE(b->isEnabled());
      b->click();
      list.buttonNamed("cmdNavrat")->click();
    });
    open_crm1(s, host);
  }
  // Imitates typing: in Qt, setText clears the modified flag and doesn't send editingFinished, so
  // both are supplied by hand for handlers that wait for them.
  static void enter(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
  }
  // Adds a branch through the editor; `number` blank first gives the message.
  void addBranch(tarvstr1& list, const QString& number) {
    // Queued before list.add() opens the editor. Without a number the save is refused, the editor
    // stays open and is then cancelled; with one, the save closes it.
    host.script(kBranchEditor, [this, number](formular& f) {
      auto& e = static_cast<tarvstred&>(f);
      enter(e.entry("txtStred"), "Pobočka " + number);
      if (number.isEmpty()) {
        dialogs.expect(kBlankBranchNumber, Icon::Information, {kOk}, kOk);
        e.saveCancel()->ulozit()->click();
        EXPECT_FALSE(e.released());
        e.saveCancel()->storno()->click();
        return;
      }
      enter(e.entry("txtCstr"), number);
      e.saveCancel()->ulozit()->click();
      EXPECT_TRUE(e.released());
    });
    list.add();
  }

  obr::ui::ScriptedScreenHost host;
};

// The key idstred goes up by one for each stored branch, and the partner's number comes from the
// list's current row.
TEST_F(CustomerScreens, BranchesAreKeyedAboveEveryKeyAndNeedANumber) {
  customer(kCustomerTarv);
  db::Table& b = branches();
  host.script(QStringLiteral("tarvstr1"), [&](formular& f) {
    auto& list = static_cast<tarvstr1&>(f);
    EXPECT_TRUE(list.onlyLimited()->isChecked());
    addBranch(list, QString());  // refused, then cancelled: no row
    // The cancelled branch has left no row behind, so the next one gets key 1.
    EXPECT_EQ(b.recordCount(), 0u);
    addBranch(list, "10");
    EXPECT_EQ(b.diskValue("idstred").number(), Decimal(1));
    addBranch(list, "20");
    EXPECT_EQ(b.diskValue("idstred").number(), Decimal(2));
    EXPECT_EQ(b.diskValue("dodavatel").number(), Decimal(1));
    EXPECT_EQ(list.grid()->model()->rowCount(), 2);
    // The highest goes; the next key is still above it.
    dialogs.expect(obr::ui::kReallyDelete, Icon::Information, {kYes, kNo}, kYes, obr::ui::kDeleteTitle);
    list.buttonNamed("cmdZrusit")->click();
    EXPECT_EQ(list.grid()->model()->rowCount(), 1);
    addBranch(list, "30");
    // Only key 1 is left among the visible rows, and counting from it would give 2 again. The
    // deleted row must still count.
    EXPECT_EQ(b.diskValue("idstred").number(), Decimal(3));
    // With no cases in the installation nothing is printed.
    list.printLimits();
    list.buttonNamed("cmdKonec")->click();
  });
  fromList("cmdStred");
  // No screen was opened without a script, so the print of limits didn't reach the print dialog.
  EXPECT_EQ(host.unscripted, std::vector<QString>{});
  // The screen narrows the branch table while it is open and has to take the filter off on
  // leaving, and to select the address book again.
  EXPECT_FALSE(static_cast<bool>(b.filter()));
  EXPECT_EQ(s.data().selected()->alias(), "adresys");
}

TEST_F(CustomerScreens, WithoutTheBranchTableTheButtonSaysSo) {
  customer(kCustomerTarv);
  dialogs.expect(kNoBranchTable, Icon::Information, {kOk}, kOk);
  fromList("cmdStred");
  // Only the list was opened: the button ends at the message.
  EXPECT_EQ(host.opened, std::vector<QString>{screen::kList});
}

TEST_F(CustomerScreens, TheLimitPrintLeavesOutBranchesWithoutALimit) {
  customer(kCustomerTarv);
  db::Table& b = branches();
  // The two branches differ in the limit alone, 0 against 300. Both get a case with an item of 50
  // below, so nothing else can explain why one is missing from the print.
  for (auto [key, limit] : {std::pair{1, 0}, std::pair{2, 300}}) {
    b.appendBlank();
    b.set("dodavatel", Value(1));
    b.set("idstred", Value(key));
    b.set("cstr", Value(std::to_string(key)));
    b.set("objc", Value(limit));
  }
  ASSERT_TRUE(b.commit().ok);
  s.data().create(dir.path() / "pripady.dbf",
                  {{"zakaznik", FieldType::Numeric, 5}, {"idstred", FieldType::Numeric, 8},
                   {"intob", FieldType::Character, 10}, {"extob", FieldType::Character, 20}},
                  kCasesAlias);
  db::Table& cases = s.data().get(kCasesAlias);
  s.data().create(dir.path() / "polozky.dbf",
                  {{"intob", FieldType::Character, 10}, {"celkem", FieldType::Numeric, 12, 2},
                   {"zakstav", FieldType::Character, 2}},
                  kItemsAlias);
  db::Table& items = s.data().get(kItemsAlias);
  // A case belongs to a branch by the partner's number and idstred, and its items are joined to it
  // by intob.
  for (auto [branch, in] : {std::pair{1, "Z1"}, std::pair{2, "Z2"}}) {
    cases.appendBlank();
    cases.set("zakaznik", Value(1));
    cases.set("idstred", Value(branch));
    cases.set("intob", Value(in));
    items.appendBlank();
    items.set("intob", Value(in));
    items.set("celkem", Value(50));
    items.set("zakstav", Value("DO"));
  }
  ASSERT_TRUE(cases.commit().ok);
  ASSERT_TRUE(items.commit().ok);
  std::vector<std::string> printed;
  host.script("frmTiskset", [&](formular& f) {
    EXPECT_EQ(s.values().text("qnazreport"), "tarvlmt");
    // The cursor exists only while the print is under way, so its rows are copied here and
    // compared after the screens have closed.
    db::Table& c = s.data().get(kLimitCursor);
    for (bool ok = c.goTop(); ok; ok = c.skip(1)) printed.emplace_back(obr::text::trim(c.text("cstr")));
    static_cast<obr::ui::tiskset&>(f).backButton()->click();
  });
  host.script(QStringLiteral("tarvstr1"), [](formular& f) {
    auto& list = static_cast<tarvstr1&>(f);
    list.printLimits();
    list.buttonNamed("cmdKonec")->click();
  });
  fromList("cmdStred");
  EXPECT_EQ(printed, std::vector<std::string>{"2"});
  // Going back from the print dialog must clear the cursor away just as a finished print does.
  EXPECT_FALSE(s.data().isOpen(kLimitCursor));
}

TEST_F(CustomerScreens, TheRatesAreStoredOnlyForAUserWhoMayEnterData) {
  customer(kCustomerTarv);
  // The lower right has to come first: after the round that stores 150.50, the disk would no
  // longer show 0.00.
  for (int right : {1, 2}) {
    s.values().set("QPRU2", right);
    host.script(QStringLiteral("tarvaz"), [right](formular& f) {
      auto& r = static_cast<tarvaz&>(f);
      EXPECT_EQ(r.entry("txtSazba1")->isEnabled() && !r.entry("txtSazba1")->isReadOnly(), right >= 2);
      // Setting the text from code works on a locked field too, so the first round also shows that
      // the screen itself doesn't store for such a user. The amount is typed with a decimal comma.
      enter(r.entry("txtSazba1"), "150,50");
      r.backButton()->click();
      EXPECT_TRUE(r.released());
    });
    host.script(screen::kList, [](formular& f) {
      auto& list = static_cast<crm1&>(f);
      list.buttonNamed("cmdSazby")->click();
      list.buttonNamed("cmdNavrat")->click();
    });
    open_crm1(s, host);
    goTo(1);
    // diskValue reads what was stored and not the edited row, and the check after it makes sure
    // that no change is left pending.
    EXPECT_EQ(adresys().diskValue("sazba1").number().toString(2), right >= 2 ? "150.50" : "0.00") << right;
    EXPECT_FALSE(adresys().hasChanges());
  }
}

// Only invoices past their due date count as unpaid, here 100 and not the 80 due in two weeks. A
// credit of 500 leaves 400 available; a credit of 100 is just reached, and equality is enough for
// the warning.
TEST_F(CustomerScreens, TheCreditViewWarnsWhenTheUnpaidAmountReachesTheCredit) {
  customer(kCustomerIpra);
  data::createTable(*data::Catalogue::instance().find("odfa"), dir.path(), &clock);
  db::Table& odfa = table("odfa");
  const Date today = s.today();
  for (auto [number, amount, due] : {std::tuple{1, 100, today.addDays(-1)}, std::tuple{2, 80, today.addDays(14)}}) {
    odfa.appendBlank();
    odfa.set("dodal", Value(1));
    odfa.set("porci", Value(number));
    odfa.set("castka", Value(amount));
    odfa.set("datvy", Value(today.addDays(-20)));
    odfa.set("datspl", Value(due));
  }
  ASSERT_TRUE(odfa.commit().ok);
  // The title the caller had set. The credit screen puts its own in place, the print of invoices
  // another, and each must restore the one it found.
  s.values().set("qwindtyt", std::string("Účetnictví"));
  struct Case {
    int credit;
    bool warned;
    QString available;
  };
  for (const Case& c : {Case{500, false, "400,00"}, Case{100, true, ""}}) {
    goTo(1);
    adresys().set("kredit", Value(c.credit));
    ASSERT_TRUE(adresys().commit().ok);
    host.script(QStringLiteral("dluh"), [&](formular& f) {
      auto& d = static_cast<dluh&>(f);
      EXPECT_EQ(d.windowTitle(), "Kredit zákazníka Firma A");
      EXPECT_EQ(s.values().text("qwindtyt"), "Kredit zákazníka");
      EXPECT_EQ(d.unpaid()->text(), "100,00");
      // The warning and the available amount exclude each other, so the amount is compared only
      // when it is shown.
      EXPECT_EQ(d.warning()->isVisible(), c.warned);
      EXPECT_EQ(d.available()->isVisible(), !c.warned);
      if (!c.warned) EXPECT_EQ(d.available()->text(), c.available);
      if (!c.warned) {
        // The invoice not yet due is listed with the unpaid ones.
        host.script(kPartnerInvoices, [&](formular& v) {
          auto& list = static_cast<dluhfak&>(v);
          // The list opens with choice 1, which shows both invoices, so its row count doesn't
          // follow the unpaid sum of the screen before.
          EXPECT_EQ(list.choice()->value(), 1);
          EXPECT_EQ(list.grid()->model()->rowCount(), 2);
          // Queued inside the running script, just before print() opens the dialog. The title is
          // checked while the dialog is open and again after it closes.
          host.script("frmTiskset", [&](formular& p) {
            EXPECT_EQ(s.values().text("qnazreport"), "DLUHFAK");
            EXPECT_EQ(s.values().text("qwindtyt"), "Přehled vystavených faktur");
            static_cast<obr::ui::tiskset&>(p).backButton()->click();
          });
          list.print();
          EXPECT_EQ(s.values().text("qwindtyt"), "Kredit zákazníka");
          list.buttonNamed("cmdNavrat")->click();
        });
        // Opened only in the round without a warning, the one that queued a script for the invoice
        // list.
        d.detailButton()->click();
      }
      d.findChild<QPushButton*>("cmdOk")->click();
    });
    fromList("cmdSaldo");
    EXPECT_EQ(s.values().text("qwindtyt"), "Účetnictví");
  }
  EXPECT_FALSE(s.data().isOpen(kInvoiceCursor));
  // No script is left over, so each expected screen did open.
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace
