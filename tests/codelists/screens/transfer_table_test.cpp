// The transfer table u2druza and its row dialog, as the import of
// dealer-system sales relies on them.

#include "codelists/screens/transfer_table.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <cerrno>
#include <functional>

#include "codelists/price_firm.h"
#include "runtime/dialogs.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/support_scripts/readers.h"

using namespace obr;
using namespace obr::codelists::ui;
using obr::ui::formular;

namespace {

// Fixture with one stored transfer row, "FA". The tests open the screen through run() and queue a
// script with row() for each row dialog it is going to open.
class TransferTable : public ::testing::Test {
 protected:
  TransferTable() {
    db::Table& t = firm.table("u2druza");
    t.appendBlank();
    t.set("druh12", "FA");
    t.set("md", "311.00");
    t.set("dal", "604.00");
    t.set("popis", "Faktury vozů");
    EXPECT_TRUE(t.commit().ok);
    // The screen opens the table itself when it is not open.
    firm.s.data().close("u2druza");
  }

  // setText() alone clears the modified mark and emits no editingFinished, so both are added to
  // imitate typing.
  static void enter(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
  }

  int run(const std::function<void(u2druza&)>& drive) {
    host.script("U2DRUZA", [drive](formular& f) { drive(static_cast<u2druza&>(f)); });
    const int result = open_u2druza(firm.s, host);
    // No screen may have opened without a script, and no queued script may be left over. A dialog
    // that failed to open therefore fails the test, although its own checks never ran.
    EXPECT_TRUE(host.unscripted.empty());
    EXPECT_EQ(host.waiting(), 0u);
    return result;
  }
  // Call this before the add() or correct() that opens the dialog. The function is copied into the
  // script, since the lambda passed in is a temporary.
  void row(std::function<void(u2druzao&)> drive) {
    host.script("U2DRUZAO", [drive](formular& f) { drive(static_cast<u2druzao&>(f)); });
  }

  test::PriceFirm firm;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(TransferTable, AddingThenNavratLeavesTheTableAndBothModesShareTheHeading) {
  run([&](u2druza& screen) {
    EXPECT_EQ(screen.windowTitle(), "Tabulka pro převod faktur do účetnictví");
    EXPECT_EQ(screen.list()->tableModel().columnCount(), 8);
    row([&](u2druzao& d) {
      EXPECT_EQ(d.windowTitle(), "Oprava tabulky pro převod faktur do účetnictví");
      EXPECT_EQ(d.fieldOf("druh12")->text(), "");
      enter(d.fieldOf("druh12"), "ZZ");
      d.backButton()->click();
    });
    screen.add();
    // Leaving with the back button drops the new row together with the typed "ZZ"; hasChanges()
    // also shows that nothing waits for a later commit.
    EXPECT_EQ(firm.column(firm.s.data().get("u2druza"), "druh12"), (std::vector<std::string>{"FA"}));
    EXPECT_FALSE(firm.s.data().get("u2druza").hasChanges());
    row([&](u2druzao& d) {
      EXPECT_EQ(d.windowTitle(), "Oprava tabulky pro převod faktur do účetnictví");
      EXPECT_EQ(d.fieldOf("popis")->text(), "Faktury vozů");
      d.backButton()->click();
    });
    screen.correct();
    screen.backButton()->click();
  });
  EXPECT_EQ(firm.stored("u2druza", "druh12"), (std::vector<std::string>{"FA"}));
}

TEST_F(TransferTable, TheImportsAccountsAreTypedAndStoredForOtherReaders) {
  const int result = run([&](u2druza& screen) {
    row([&](u2druzao& d) {
      enter(d.fieldOf("druh12"), "12");
      enter(d.fieldOf("druh34"), "34");
      enter(d.fieldOf("md"), "311.10");
      enter(d.fieldOf("pc700"), "548.10");
      enter(d.fieldOf("pc111"), "324.00");
      enter(d.fieldOf("hotove"), "211.00");
      enter(d.fieldOf("terminal"), "T1");
      // A store that fails keeps the dialog and what was typed.
      firm.failWrites = db::DbError(db::ErrorKind::Io, "", "Zápis selhal", EIO);
      // The expected message must be queued before ok() is called, because the failed store shows
      // it during that call.
      firm.dialogs.expect("Není možné uložit větu -1, U2DRUZA, 1002, Zápis selhal", Icon::Information, {kOk}, kOk);
      EXPECT_FALSE(d.ok());
      EXPECT_FALSE(d.released());
      EXPECT_EQ(d.fieldOf("pc700")->text(), "548.10");
      // With the failure lifted, the same dialog is confirmed again without retyping, so the
      // values read back below are the ones that survived the failed attempt.
      firm.failWrites.reset();
      d.okButton()->click();
    });
    screen.add();
    screen.endButton()->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  test::requireDbfread(firm.dir.path());
  // Reads the file on disk rather than the open table, which shows what another program would find
  // there.
  const std::string seen = test::readDbf(data::tableFile(*data::Catalogue::instance().find("u2druza"), firm.dir.path()),
                                         firm.dir.path());
  // The fields are matched as one run separated by tabs, so their order in the file is checked
  // along with the values.
  EXPECT_NE(seen.find("DRUH12=\"12\"\tDRUH34=\"34\"\tMD=\"311.10\""), std::string::npos) << seen;
  EXPECT_NE(seen.find("PC700=\"548.10\"\tPC111=\"324.00\"\tHOTOVE=\"211.00\""), std::string::npos) << seen;
}

TEST_F(TransferTable, DeletingAsksAndStores) {
  run([&](u2druza& screen) {
    // Answering no must leave the row in place, or the second remove() would have nothing to
    // delete. After yes the table is empty, as "FA" was its one row.
    firm.dialogs.expect(obr::ui::kReallyDelete, Icon::Information, {kYes, kNo}, kNo, obr::ui::kDeleteTitle);
    EXPECT_FALSE(screen.remove());
    firm.dialogs.expect(obr::ui::kReallyDelete, Icon::Information, {kYes, kNo}, kYes, obr::ui::kDeleteTitle);
    EXPECT_TRUE(screen.remove());
    screen.backButton()->click();
  });
  EXPECT_TRUE(firm.stored("u2druza", "druh12").empty());
}

}  // namespace
