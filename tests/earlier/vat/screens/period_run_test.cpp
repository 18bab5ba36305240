/*
 * Checks how the period run reacts when a table it needs is held by another workspace. The failure
 * goes to the host's errorAction, whose answer decides: true repeats the run, false ends it as
 * Rejected.
 */
#include "earlier/vat/screens/period_run.h"

#include <gtest/gtest.h>

#include <QDialog>

#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/screens/screen_host.h"
#include "vat/vat_firm.h"

namespace obr::earlier::vat::ui {
namespace {

TEST(Vat16PeriodRun, AHeldTableGoesToTheErrorHandlerAndTheRunIsRepeated) {
  test::VatFirm f;
  // With a VAT id and 20000, over the limit, the document gives the single kha4 row checked after
  // the repeated run.
  f.issued({{{"dic", "11111111"}, {"castka23", 20000}}});
  obr::ui::ScriptedScreenHost host;
  auto other = std::make_unique<db::Workspace>();
  other->open(f.dir.path() / "KHA2.dbf", "jinde");
  std::vector<std::string> asked;
  host.errorAction = [&](const std::exception& e, const std::string& alias, bool opening) {
    asked.push_back(alias);
    EXPECT_TRUE(opening);
    EXPECT_EQ(dynamic_cast<const db::DbError&>(e).kind(), db::ErrorKind::InUse);
    // Dropping the workspace frees the table before the retry, so the handler is asked once only.
    other.reset();  // the other user lets go, the user retries
    return true;
  };
  EXPECT_EQ(open_dph16p(f.s, host), QDialog::Accepted);
  EXPECT_EQ(asked, (std::vector<std::string>{"kha2"}));
  EXPECT_EQ(f.rows("kha4"), 1u);

  // Given up: nothing more is run.
  other = std::make_unique<db::Workspace>();
  other->open(f.dir.path() / "KHA2.dbf", "jinde");
  host.errorAction = [&](const std::exception&, const std::string&, bool) { return false; };
  EXPECT_EQ(open_dph16p(f.s, host), QDialog::Rejected);
}

}  // namespace
}  // namespace obr::earlier::vat::ui
