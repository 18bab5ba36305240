#pragma once
// What the tests of the entry forms share: a firm with document kinds,
// centres, a chart and a registered pair, journal rows put in as stored
// postings, the forms opened through their openers with a test driving
// them, and the account dialog answered as a user answers it.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "journal/screens/dialog_fixture.h"
#include "journal/screens/entry_forms.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::test {

// A scripted host that fails the test at the first screen opened without a
// handler: a check that asks again until it is answered would otherwise
// ask for ever.
class StrictScreenHost : public ui::ScriptedScreenHost {
 protected:
  int run(ui::formular& form) override {
    const int result = ScriptedScreenHost::run(form);
    if (!unscripted.empty()) {
      ADD_FAILURE() << "unscripted screen " << unscripted.front().toStdString();
      throw std::runtime_error("unscripted screen");
    }
    return result;
  }
};

class EntryFormTest : public DialogTest {
 protected:
  struct Posting {
    std::string kind = "FD";
    std::string number = "1";
    Decimal amount = Decimal(100);
    std::string text = "Nákup";
    std::string centre = "12";
    Date date = Date::ymd(2024, 3, 1);
  };
  // A row as stored, read by an opening of its own.
  struct Stored {
    std::string kind, number, text, md, dal;
    Decimal amount;
    bool operator==(const Stored&) const = default;
  };

  EntryFormTest() {
    firm.add("doklady", {{{"druh", "FD"}, {"nazev", "Faktury došlé"}, {"pmd", "501.00"}, {"pdal", "321.00"}},
                         {{"druh", "FV"}, {"nazev", "Faktury vydané"}, {"pmd", "311.00"}, {"pdal", "602.00"}}});
    firm.add("stredi", {{{"stredisko", "1"}, {"nazev", "Výroba"}}, {{"stredisko", "12"}, {"nazev", "Prodejna"}}});
    firm.chart({"311.00", "321.00", "501.00", "518.00", "602.00"});
    firm.add("souvztah", {{{"smd", "501.00"}, {"sdal", "321.00"}}, {{"smd", "311.00"}, {"sdal", "602.00"}}});
  }

  db::Table& denik() { return firm.table("denik"); }

  void post(const std::vector<Posting>& rows) {
    db::Table& d = denik();
    for (const Posting& p : rows) {
      d.appendBlank();
      d.set("druhdok", p.kind);
      d.set("cisdokl", p.number);
      d.set("castka", p.amount);
      d.set("popis", p.text);
      d.set("stredisko", p.centre);
      d.set("datum", p.date);
      d.set("md", std::string("501.00"));
      d.set("dal", std::string("321.00"));
    }
    ASSERT_TRUE(d.commit());
  }

  std::vector<Stored> onDisk() {
    db::Workspace other;
    db::Table& t = other.open(firm.dir / "denik.dbf", "d");
    std::vector<Stored> out;
    auto trimmed = [&](const char* f) { return std::string(text::trim(t.text(f))); };
    t.scan([&](db::Table&) {
      out.push_back({trimmed("druhdok"), trimmed("cisdokl"), trimmed("popis"), trimmed("md"), trimmed("dal"),
                     t.number("castka")});
    });
    return out;
  }

  // Opens a form through its opener with `drive` as the user; the opener's result.
  template <typename Form>
  int run(int (*opener)(Session&, ui::ScreenHost&), const QString& name, const std::function<void(Form&)>& drive) {
    host.script(name, [&](ui::formular& f) { drive(static_cast<Form&>(f)); });
    const int result = opener(s, host);
    EXPECT_TRUE(host.unscripted.empty()) << host.unscripted.front().toStdString();
    EXPECT_EQ(host.waiting(), 0u);
    return result;
  }
  int journalForm(const std::function<void(journal::ui::u2dezap2&)>& drive) {
    return run<journal::ui::u2dezap2>(journal::ui::open_u2dezap2, "u2dezap2", drive);
  }
  int viewForm(const std::function<void(journal::ui::u2dezapf&)>& drive) {
    return run<journal::ui::u2dezapf>(journal::ui::open_u2dezapf, "u2dezapf", drive);
  }
  int documentForm(const std::function<void(journal::ui::u2dezape&)>& drive) {
    return run<journal::ui::u2dezape>(journal::ui::open_u2dezape, "u2dezape", drive);
  }

  // The account dialog, answered once with `account`.
  void answerAccount(const QString& account) {
    host.script("u2konuce", [account](ui::formular& f) {
      auto& d = static_cast<journal::ui::u2konuce&>(f);
      enter(d.accountField(), account);
      d.backButton()->click();
    });
  }
  // Hides the fixture's host: every form of these tests opens its dialogs here.
  StrictScreenHost host;

  // A message box that waits for OK.
  void expectMessage(const std::string& text) { firm.dialogs.expect(text, Icon::Information, {kOk}, kOk); }

  // Chooses the kind by typing its code into the list and leaving it for the number.
  static void chooseKind(journal::ui::EntryFormBase& f, const QString& kind) {
    focus(f, f.kindList());
    f.kindList()->lineEdit()->setText(kind);
    leaveFor(f, f.numberField());
  }
  // Writes a text (with Czech letters, which the key clicks lack) into the
  // field over what it shows, as typing does.
  static void write(ui::formular& f, QLineEdit* field, const QString& text) {
    focus(f, field);
    field->selectAll();
    field->insert(text);
  }
  // Writes into the field and leaves it for `next`, as a user tabbing on.
  static void typeAndLeave(ui::formular& f, QLineEdit* field, const QString& text, QWidget* next) {
    write(f, field, text);
    leaveFor(f, next);
  }
};

}  // namespace obr::test
