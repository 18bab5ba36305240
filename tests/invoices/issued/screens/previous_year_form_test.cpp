// "akopfak", the previous year's invoices to copy from, driven as a user
// drives it.
#include "invoices/issued/screens/previous_year_form.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <filesystem>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "invoices/issued/previous_year.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace obr::invoices::issued::ui {
namespace {

namespace fs = std::filesystem;
using obr::ui::formular;

// Two folders of one firm lie side by side, the previous year filled and the current one empty, so
// a row found in the current year can only come from the copying under test. The clock is fixed,
// which makes the copied dates predictable.
class PreviousYearForm : public ::testing::Test {
 protected:
  PreviousYearForm() {
    // The folders and their tables must exist before seed() and table() open files in them.
    fs::create_directories(current);
    fs::create_directories(previous);
    data::createMissingTables(data::Folder::Firm, current, &clock);
    data::createMissingTables(data::Folder::Firm, previous, &clock);
    SharedValues& v = s.values();
    // The year is part of the root's name, and the previous folder is expected at U2_2023 with the
    // same qdirfir.
    v.set("qroot", (base.path() / "U2_2024").string() + "/");
    v.set("qdirfir", std::string("P1"));
    v.set("qqrok", std::string("24"));
    v.set("qblok", std::string("1"));
    v.set("Qcifakbl", 2);
    v.set("Qsplpocd", 10);
    // Block "1" has numbers 3 and 8, which the form should list. Number 4 is in block "2" and must
    // not appear.
    seed(previous, "odfa",
         {{{"porci", 3}, {"blok", "1"}, {"zpupla", "U"}, {"predmet", "Servis"}, {"vazkli", "OLD13"}},
          {{"porci", 8}, {"blok", "1"}, {"zpupla", "U"}, {"predmet", "Revize"}, {"vazkli", "OLD18"}},
          {{"porci", 4}, {"blok", "2"}, {"zpupla", "U"}, {"predmet", "Jiný blok"}}});
    seed(previous, "faktury2", {{{"vazkli", "OLD18"}, {"text", "revize kotle"}}});
    for (const char* t : {"odfa", "faktury", "faktury2", "bloky"}) table(t);
  }

  // Opens a table of the current year on first use and afterwards returns the one already open, so
  // tests can ask for it at any time.
  db::Table& table(const std::string& alias) {
    if (db::Table* t = s.data().find(alias)) return *t;
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    db::Table& t = s.data().open(data::tableFile(*layout, current), alias, {});
    data::addCatalogueTags(t, *layout, 0);
    t.goTop();
    return t;
  }
  void seed(const fs::path& folder, const std::string& name, const std::vector<data::SeedRow>& rows) {
    // The rows are written through a workspace of their own, which ends with this call, so the
    // session does not hold the previous year's files open.
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find(name), folder));
    for (const data::SeedRow& row : rows) {
      t.appendBlank();
      for (const auto& [f, v] : row) t.set(f, v);
    }
    ASSERT_TRUE(t.commit().ok);
  }

  test::TempDir base;
  // The two paths are built from `base`, and the session takes the addresses of `dialogs` and
  // `clock`, so these must be declared before their users.
  fs::path current = base.path() / "U2_2024" / "P1";
  fs::path previous = base.path() / "U2_2023" / "P1";
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
  Session s{{.clock = &clock, .dialogs = &dialogs}};
  obr::ui::ScriptedScreenHost host;
};

TEST_F(PreviousYearForm, StornoLeavesThisYearUntouched) {
  host.script("akopfak", [&](formular& f) {
    auto& form = dynamic_cast<akopfak&>(f);
    QAbstractItemModel* model = form.list()->model();
    ASSERT_EQ(model->rowCount(), 2);
    const QStringList expected{"Blok", "Číslo", "Vystaveno", "Předmět", "Celkem", "Celk. v měně", "Splatnost",
                               "Zaplacení", "Var.symbol"};
    for (int c = 0; c < expected.size(); ++c)
      EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), expected[c]);
    EXPECT_EQ(form.copyButton()->text(), "&Kopírovat");
    EXPECT_EQ(form.cancelButton()->text(), "&Storno");
    form.cancelButton()->click();
  });
  open_akopfak(s, host);
  EXPECT_FALSE(s.values().logical("Qnavrat"));
  EXPECT_EQ(table("odfa").recordCount(), 0u);
  EXPECT_EQ(table("faktury").recordCount(), 0u);
  // Neither the work table nor the list of the previous year may stay open after Storno.
  EXPECT_FALSE(s.data().isOpen("fsoub"));
  EXPECT_FALSE(s.data().isOpen(kPreviousYearList));
}

TEST_F(PreviousYearForm, KopirovatCopiesTheChosenRow) {
  host.script("akopfak", [&](formular& f) {
    auto& form = dynamic_cast<akopfak&>(f);
    // Row 1 is the second one, number 8. Choosing it in the list must move the table's pointer
    // too, as the copy is made from the current row.
    form.list()->setCurrentIndex(form.list()->model()->index(1, 0));
    EXPECT_EQ(form.list()->table().number("porci"), Decimal(8));
    form.copyButton()->click();
  });
  open_akopfak(s, host);
  EXPECT_TRUE(s.values().logical("Qnavrat"));
  EXPECT_EQ(host.opened, (std::vector<QString>{"akopfak"}));
  db::Table& odfa = table("odfa");
  EXPECT_EQ(odfa.recordCount(), 1u);
  EXPECT_EQ(text::trim(odfa.text("predmet")), "Revize");
  // The due date is worked out anew: 15 March 2024 from the clock plus the 10 days of Qsplpocd.
  EXPECT_EQ(odfa.date("datspl"), Date::ymd(2024, 3, 25));
  // The chosen invoice has a single text row under "OLD18", so one row is expected in the work
  // table.
  EXPECT_EQ(s.data().get("fsoub").recordCount(), 1u);
  // After a copy faktury is left selected and fsoub stays open, unlike after Storno.
  EXPECT_EQ(s.data().selected(), &table("faktury"));
  EXPECT_FALSE(s.data().isOpen(kPreviousYearList));
}

TEST_F(PreviousYearForm, AnEmptyListCopiesNothingAndAMissingYearOpensNoForm) {
  // No seeded invoice lies in block "9", so the list is empty.
  s.values().set("qblok", std::string("9"));
  host.script("akopfak", [&](formular& f) {
    auto& form = dynamic_cast<akopfak&>(f);
    EXPECT_EQ(form.list()->model()->rowCount(), 0);
    form.copyButton()->click();
    // With no row to copy the button leaves the form open, and the test has to close it by Storno.
    EXPECT_FALSE(form.released());
    form.cancelButton()->click();
  });
  open_akopfak(s, host);
  EXPECT_EQ(table("odfa").recordCount(), 0u);

  fs::remove_all(previous);
  dialogs.expect("Složka minulého roku " + previous.string() + " neexistuje", Icon::Information, {kOk}, kOk);
  open_akopfak(s, host);
  // The single entry comes from the first opening. Without the folder there is a message and no
  // form.
  EXPECT_EQ(host.opened, (std::vector<QString>{"akopfak"}));
  EXPECT_FALSE(s.values().logical("Qnavrat"));
  EXPECT_EQ(table("faktury").recordCount(), 0u);
}

}  // namespace
}  // namespace obr::invoices::issued::ui
