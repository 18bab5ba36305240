#pragma once
// A firm folder with the tables the check screens read open, a scripted
// screen host, and helpers to drive the screens.

#include <QAbstractButton>
#include <QLineEdit>

#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::test {

class CheckScreens : public ::testing::Test {
 protected:
  CheckScreens() {
    for (const char* alias : {"rozvrh", "denik", "dofa", "odfa", "bloky", "u2txtch"}) firm.table(alias);
    SharedValues& v = firm.s.values();
    v.set("qfirma", "Alfa stavební společnost s ručením omezeným");
    v.set("Qqrok", "24");
    v.set("Qvyhdrdok", std::string(14, ' '));
    v.set("Qblok", "");
    v.set("Qretez", std::string(30, ' '));
  }

  static Decimal dec(const char* s) { return *Decimal::parse(s); }
  static Date day(int d, int m = 3) { return Date::ymd(2024, m, d); }

  // The conditions dialog of a run, left with the period typed.
  void conditions(Date from, Date to) {
    host.script("u2ucdau", [this, from, to](ui::formular& f) {
      firm.s.values().set("datod", from);
      firm.s.values().set("datdo", to);
      f.release();
    });
  }

  static void click(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    b->click();
  }

  static void type(QLineEdit* field, const std::string& text) {
    field->setText(QString::fromStdString(text));
    field->setModified(true);
    emit field->editingFinished();
  }

  // The trimmed texts of a field over the visible rows of a table.
  static std::vector<std::string> column(db::Table& t, const char* field) {
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trim(t.text(field)));
    return out;
  }

  FirmFolder firm;
  ui::ScriptedScreenHost host;
};

}  // namespace obr::test
