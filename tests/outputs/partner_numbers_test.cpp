// The partners' registration numbers copied into an invoice book.

#include "outputs/partner_numbers.h"

#include <gtest/gtest.h>

#include "data/tables.h"
#include "support/firm_folder.h"

namespace obr::outputs {
namespace {

class PartnerNumbers : public ::testing::Test {
 protected:
  PartnerNumbers() {
    data::createMissingTables(data::Folder::Root, f.dir.path(), &f.clock);
    f.s.values().set("qpuloha", std::string("U2"));
    f.s.values().set("QPRU2", 2);
    partner(1, "11111111");
    partner(3, "33333333");
    partner(4, "44444444");
    invoice(1, "00000000");  // the partner's number changed since
    invoice(2, "22222222");  // a partner the address book lacks
    invoice(3, "33333333");  // already right
    invoice(4, "");          // another user saves it meanwhile
  }

  void partner(int number, const char* ico) {
    db::Table& t = f.table("adresys");
    t.appendBlank();
    t.set("dodavatel", Decimal(number));
    t.set("ico", ico);
    ASSERT_TRUE(t.commit().ok);
  }
  void invoice(int partnerNumber, const char* ico) {
    db::Table& t = f.table("dofa");
    t.appendBlank();
    t.set("porci", Decimal(partnerNumber));
    t.set("dodal", Decimal(partnerNumber));
    t.set("ico", ico);
    ASSERT_TRUE(t.commit().ok);
  }
  // The book's rows as stored, read by an opening of their own.
  std::vector<std::string> stored(const char* field) {
    db::Workspace other;
    db::Table& t = other.open(f.dir / "dofa.dbf", "dofa_jinde", db::OpenMode{.readOnly = true});
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trim(t.text(field)));
    return out;
  }

  test::FirmFolder f;
};

TEST_F(PartnerNumbers, OnlyChangedNumbersAreWrittenAndAnotherUsersRowStaysTheirs) {
  db::Table& book = f.table("dofa");
  book.setFilter([&book](const db::Row& r) { return r.number(book.field("porci")) == Decimal(3); });
  book.goTop();
  // Another user corrects invoice 3 (whose number is right) and holds
  // invoice 4 while editing it.
  db::Workspace other;
  db::Table& theirs = other.open(f.dir / "dofa.dbf", "dofa_jinde");
  theirs.go(3);
  theirs.set("predmet", "Oprava jiného uživatele");
  ASSERT_TRUE(theirs.commit().ok);
  theirs.go(4);
  ASSERT_TRUE(theirs.lockRecord());
  theirs.set("predmet", "Rozpracováno");

  const PartnerNumberCopy r = copyPartnerNumbers(f.s, "dofa");
  EXPECT_TRUE(r.allowed);
  EXPECT_EQ(stored("ico"), (std::vector<std::string>{"11111111", "22222222", "33333333", ""}));
  EXPECT_EQ(stored("predmet")[2], "Oprava jiného uživatele");
  EXPECT_EQ(r.written, 1u);
  EXPECT_EQ(r.left, 1u);
  EXPECT_TRUE(f.dialogs.asked.empty());
  EXPECT_FALSE(book.hasChanges());
  // The book's view is as it was, and it is current.
  EXPECT_EQ(book.countVisible(), 1u);
  EXPECT_EQ(f.s.data().selected(), &book);

  // The other user saves; the next pass brings the number to that invoice
  // and keeps their correction.
  ASSERT_TRUE(theirs.commit().ok);
  theirs.unlockRecord();
  EXPECT_EQ(copyPartnerNumbers(f.s, "dofa").written, 1u);
  EXPECT_EQ(stored("ico")[3], "44444444");
  EXPECT_EQ(stored("predmet")[3], "Rozpracováno");
  EXPECT_EQ(copyPartnerNumbers(f.s, "dofa").written, 0u);
}

TEST_F(PartnerNumbers, BelowTheDataEntryRightNothingIsCopied) {
  f.s.values().set("QPRU2", 1);
  const PartnerNumberCopy r = copyPartnerNumbers(f.s, "dofa");
  EXPECT_FALSE(r.allowed);
  EXPECT_EQ(stored("ico"), (std::vector<std::string>{"00000000", "22222222", "33333333", ""}));
}

}  // namespace
}  // namespace obr::outputs
