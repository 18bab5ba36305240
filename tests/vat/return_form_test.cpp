// The return form's logic: the filing kind, the recomputed lines, the save
// under a name and the template save.
#include "vat/return_form.h"

#include <gtest/gtest.h>

#include "vat/records_screen.h"
#include "vat_firm.h"

namespace obr::vat {
namespace {

using test::VatFirm;

// Blanks around the name are ignored and accented capitals fold as well, so "  DODATEČNÉ " still
// gives 3. The abbreviation "Opr" is not enough for kind 2: it gives 1, as the empty name does.
TEST(VatReturnKind, FollowsTheNameInAnyLetterCase) {
  const std::pair<const char*, int> cases[] = {{"Dodatečné", 3}, {"  DODATEČNÉ ", 3}, {"dodatečné", 3},
                                               {"Opravné", 2},   {"opravné", 2},       {"Řádné", 1},
                                               {"Opr", 1},       {"", 1}};
  for (const auto& [name, kind] : cases) EXPECT_EQ(returnKindOf(name), kind) << name;
}

// Each test starts on record 2, the regular return of period 03, with records 1 to 4 seeded and
// changes buffered. Edits therefore stay apart from the stored values until a save.
class VatReturnForm : public ::testing::Test {
 protected:
  VatReturnForm() {
    // With QPRU2 at 3 saving is allowed; ViewOnlyStoresNothing lowers it to 1 and every save is
    // refused.
    s.values().set("qpuloha", std::string("U2"));
    s.values().set("QPRU2", 3);
    s.values().set("quloha", std::string("U2"));
    // Record 1, of period "00", is the one the template save writes to. Records 2 and 3 share a
    // period but not a name, and record 4 has the name "Opr" in another period, so a match on only
    // one of the two would pick a wrong record.
    f.add("dph", {{{"obdobi", "00"}, {"ucel", "Řádné"}, {"finurad", "451"}, {"datnarzast", "01.01.1970"}},
                  {{"obdobi", "03"}, {"ucel", "Řádné"}, {"i1b", 100}},
                  {{"obdobi", "03"}, {"ucel", "Opravné"}, {"i1b", 7}},
                  {{"obdobi", "04"}, {"ucel", "Opr"}}});
    openReturnsBuffered(s);
    dph().go(2);
  }
  db::Table& dph() { return s.data().get("dph"); }
  std::size_t records() { return dph().recordCount(); }
  // Reads the value on disk, not the buffered one, and goes back to the record the caller was on,
  // so checks between two saves do not change which return is saved next.
  Decimal stored(std::int64_t recno, const char* field) {
    const std::int64_t at = dph().recno();
    dph().go(recno);
    const Decimal v = dph().diskValue(field).number();
    dph().go(at);
    return v;
  }

  // Must stay declared before s, which is bound to a member of it.
  VatFirm f;
  Session& s = f.s;
};

TEST_F(VatReturnForm, RecomputesTheLinesThatFollowFromOthers) {
  struct Case {
    std::vector<std::pair<const char*, Decimal>> typed;
    std::vector<std::pair<const char*, Decimal>> expected;
  };
  const Case cases[] = {
      {{{"i46c", 1004}, {"i40c", 1004}, {"i52a", 85}}, {{"i46c", 1004}, {"i52b", 854}}},
      {{{"i40c", -1001}, {"i52a", 85}}, {{"i52b", -850}}},
      {{{"i40c", 1000}, {"i52a", 0}}, {{"i52b", 0}}},
      {{{"i40c", 1000}, {"i52a", 85}}, {{"i52b", 850}}},
      // A typed sum is replaced.
      {{{"i43a", 5000}, {"i3a", 100}, {"i12a", 20}}, {{"i43a", 120}}},
      // The reduced deduction is not deducted twice.
      {{{"i3b", 210}, {"i43c", 210}}, {{"i43b", 0}, {"i46b", 0}, {"i46c", 210}}},
      {{{"i4b", 50}, {"i44c", 20}, {"i6b", 10}}, {{"i44b", 40}, {"i46b", 40}, {"i46c", 20}}},
      // Lines 62 to 65.
      {{{"i1b", 500}, {"i61", 100}, {"i40b", 150}, {"i60", 50}}, {{"i62", 400}, {"i63", 200}, {"i64", 200}, {"i65", 0}}},
      {{{"i1b", 100}, {"i40b", 300}}, {{"i62", 100}, {"i63", 300}, {"i64", 0}, {"i65", 200}}},
      {{{"i1b", 300}, {"i40b", 300}}, {{"i64", 0}, {"i65", 0}}},
  };
  const db::Structure& st = dph().structure();
  for (const Case& c : cases) {
    // All cases share one buffered record, so every numeric field is cleared first; otherwise
    // amounts of the previous case would enter the sums.
    for (int i = 0; i < st.fieldCount(); ++i)
      if (st.field(i).type == db::FieldType::Numeric) dph().set(i, Decimal());
    for (const auto& [field, v] : c.typed) dph().set(field, v);
    recomputeReturn(dph());
    for (const auto& [field, v] : c.expected) EXPECT_EQ(dph().number(field), v) << field;
  }
}

TEST_F(VatReturnForm, AnUnchangedNameStoresTheReturnItself) {
  dph().set("i1b", Decimal(333));
  EXPECT_EQ(saveReturn(s, "Řádné   "), SaveOutcome::Stored);
  EXPECT_EQ(stored(2, "i1b"), Decimal(333));
  EXPECT_FALSE(dph().hasChanges());
}

// The steps build on each other: the 55 typed into record 2 stays pending through the first two
// saves and is what finally lands in record 3.
TEST_F(VatReturnForm, ANewNameAsksAndAddsOrReplacesOnlyTheRecordOfThatWholeName) {
  // "Opr" of the period adds a record, though "Opravné" begins with it.
  dph().set("i1b", Decimal(55));
  // Record 4 is also named "Opr" but belongs to period 04, so this save adds a fifth record
  // instead of asking to overwrite.
  f.dialogs.expect(saveAsQuestion("Opr"), Icon::Question, {"Ano", "Ne", "Storno"}, "Ano");
  EXPECT_EQ(saveReturn(s, "Opr"), SaveOutcome::SavedAs);
  EXPECT_EQ(records(), 5u);
  EXPECT_EQ(dph().recno(), 5);
  EXPECT_EQ(text::trim(dph().diskValue("ucel").text()), "Opr");
  EXPECT_EQ(text::trim(dph().diskValue("obdobi").text()), "03");
  EXPECT_EQ(dph().diskValue("i1b").number(), Decimal(55));
  EXPECT_EQ(stored(3, "i1b"), Decimal(7));
  // The opened return keeps its edit in the buffer.
  dph().go(2);
  EXPECT_EQ(dph().number("i1b"), Decimal(55));
  EXPECT_EQ(stored(2, "i1b"), Decimal(100));

  // "Opravné": asked before it is replaced; No writes nothing.
  f.dialogs.expect(saveAsQuestion("Opravné"), Icon::Question, {"Ano", "Ne", "Storno"}, "Ano");
  f.dialogs.expect(kOverwriteReturn, Icon::Critical, {"Ano", "Ne"}, "Ne", kOverwriteTitle);
  EXPECT_EQ(saveReturn(s, "Opravné"), SaveOutcome::NotOverwritten);
  EXPECT_EQ(records(), 5u);
  EXPECT_EQ(stored(3, "i1b"), Decimal(7));
  EXPECT_EQ(dph().recno(), 2);

  // The refusal left the pointer on record 2, so the same pending edit can be saved again; after
  // the overwrite the pointer stands on the replaced record.
  f.dialogs.expect(saveAsQuestion("Opravné"), Icon::Question, {"Ano", "Ne", "Storno"}, "Ano");
  f.dialogs.expect(kOverwriteReturn, Icon::Critical, {"Ano", "Ne"}, "Ano", kOverwriteTitle);
  EXPECT_EQ(saveReturn(s, "Opravné"), SaveOutcome::Overwritten);
  EXPECT_EQ(dph().recno(), 3);
  EXPECT_EQ(stored(3, "i1b"), Decimal(55));
  EXPECT_EQ(records(), 5u);
}

TEST_F(VatReturnForm, ARefusedOrModelNameDropsEveryPendingChange) {
  struct Case {
    const char* name;
    const char* answer;
  };
  // VZOR1 is discarded even though the question is answered with Yes; the other name is discarded
  // because of the answer.
  for (const Case& c : {Case{"VZOR1", "Ano"}, Case{"Jiné", "Ne"}, Case{"Jiné", "Storno"}}) {
    dph().go(2);
    dph().set("i1b", Decimal(999));
    f.dialogs.expect(saveAsQuestion(c.name), Icon::Question, {"Ano", "Ne", "Storno"}, c.answer);
    EXPECT_EQ(saveReturn(s, c.name), SaveOutcome::Discarded) << c.name;
    EXPECT_FALSE(dph().hasChanges());
    EXPECT_EQ(records(), 4u);
    EXPECT_EQ(stored(2, "i1b"), Decimal(100));
  }
}

TEST_F(VatReturnForm, TheTemplateSaveWritesTheHeaderIntoTheFirstRecordWhateverTheFilter) {
  // The filter hides record 1, whose period is "00", yet the template save must still reach it and
  // then return to record 3.
  restrictToPeriod(dph(), "03");
  ASSERT_TRUE(dph().locate([this](const db::Row& r) { return text::trim(r.text(dph().field("ucel"))) == "Opravné"; }));
  dph().set("finurad", std::string("452"));
  dph().set("sestavil", std::string("Jan Novák"));
  dph().set("datnarzast", std::string("02.02.1980"));
  dph().set("i1b", Decimal(1));
  ASSERT_TRUE(saveTemplate(s));
  EXPECT_EQ(dph().recno(), 3);
  dph().go(1);
  // Only the header is carried over: finurad and sestavil change, while datnarzast, the period and
  // the amounts of record 1 keep their stored values.
  EXPECT_EQ(text::trim(dph().diskValue("finurad").text()), "452");
  EXPECT_EQ(text::trim(dph().diskValue("sestavil").text()), "Jan Novák");
  EXPECT_EQ(text::trim(dph().diskValue("datnarzast").text()), "01.01.1970");
  EXPECT_EQ(text::trim(dph().diskValue("obdobi").text()), "00");
  EXPECT_EQ(dph().diskValue("i1b").number(), Decimal(0));
  // The return on screen keeps its edits, still pending.
  dph().go(3);
  EXPECT_TRUE(dph().rowChanged());
}

TEST_F(VatReturnForm, ViewOnlyStoresNothing) {
  s.values().set("QPRU2", 1);
  dph().set("finurad", std::string("999"));
  EXPECT_FALSE(saveTemplate(s));
  EXPECT_EQ(saveReturn(s, "Řádné"), SaveOutcome::ViewOnly);
  EXPECT_FALSE(dph().hasChanges());
  dph().go(1);
  EXPECT_EQ(text::trim(dph().diskValue("finurad").text()), "451");
}

TEST_F(VatReturnForm, ThePagesPrintTheRecordsOfThePeriodAndName) {
  // The predicate is made while record 2 is current and keeps its period and name while the scan
  // moves on. Record 1 shares only the name and record 3 only the period, so neither is taken.
  const db::Predicate same = samePeriodAndName(dph());
  std::vector<std::int64_t> taken;
  dph().scan([&](db::Table& t) {
    if (same(t.row())) taken.push_back(t.recno());
  });
  EXPECT_EQ(taken, (std::vector<std::int64_t>{2}));
}

}  // namespace
}  // namespace obr::vat
