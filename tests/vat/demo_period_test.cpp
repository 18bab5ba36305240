// The demo firm's VAT period of April as a new user meets it: its return
// files as the demo leaves its filer header.
#include <gtest/gtest.h>

#include <string>

#include "data/demo_firm.h"
#include "data/open.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "vat/filings/compose.h"
#include "vat/filings/envelope.h"
#include "vat/filings/filing_firm.h"
#include "vat/records_screen.h"
#include "vat/vat_run.h"

using namespace obr;

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

class DemoApril : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    data::DemoOptions o;
    o.months = 4;
    o.journalRows = 2400;
    o.clock = &clock_;
    data::makeDemoInstallation(dir_->path() / "U2_2024", o);
  }
  static void TearDownTestSuite() { delete dir_; }

  DemoApril() {
    s.values().set("qroot", (dir_->path() / "U2_2024").string() + "/");
    s.values().set("qdirfir", std::string("P1"));
    s.values().set("qmain", 0);
    data::u2open(s);
    SharedValues& v = s.values();
    v.set("datod", Date::ymd(2024, 4, 1));
    v.set("datdo", Date::ymd(2024, 4, 30));
    v.set("qblok", std::string(" "));
    v.set("qstredi", std::string(" "));
    vat::dph17p(s);
  }

  static test::TempDir* dir_;
  static FixedClock clock_;
  test::ScriptedDialogs dialogs;
  Session s{{.clock = &clock_, .dialogs = &dialogs}};
};

test::TempDir* DemoApril::dir_ = nullptr;
FixedClock DemoApril::clock_{DateTime(Date::ymd(2024, 5, 10), 9, 0, 0)};

TEST_F(DemoApril, TheReturnFilesWithTheDemosFilerHeaderAsItStands) {
  // As the records screen starts with "Ano": the period's record from the
  // template's header with the period's lines.
  db::Table& dph = vat::openReturnsBuffered(s);
  ASSERT_TRUE(vat::findRegularReturn(dph, "04"));
  vat::prepareRegularReturn(s, false);
  ASSERT_EQ(trimmed(dph.text("obdobi")), "04");
  const vat::filings::Filing f = vat::filings::returnFiling(dph, {.today = s.today()});
  EXPECT_EQ(vat::filings::problem(f), std::nullopt);
  OBR_NEEDS_PORTAL_SCHEMAS();
  EXPECT_EQ(vat::filings::schemaProblem(vat::filings::render(f), test::schemaFolder() / "dphdp3_epo2.xsd"),
            std::nullopt);
}

}  // namespace
