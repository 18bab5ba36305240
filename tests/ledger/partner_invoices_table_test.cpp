// A partner's documents over the firm's books: the work table `soubor1`
// with its columns in order, and what the detail writes back: reminder
// dates and the reassignment by name, each document committed on its own.

#include <gtest/gtest.h>

#include "ledger/partner_detail_writes.h"
#include "ledger/partner_ledger_table.h"
#include "data/tables.h"
#include "support/firm_folder.h"

namespace obr::ledger {
namespace {

Decimal money(const char* s) { return *Decimal::parse(s); }
// The end of the period, which is also the day the bands are counted from.
const Date R = Date::ymd(2025, 3, 31);

std::vector<std::string> columnNames(const db::Table& t) {
  std::vector<std::string> names;
  for (const auto& d : t.structure().defs()) names.push_back(d.name);
  return names;
}

// A firm folder with its tables created and one partner in the address book. The conditions set no
// start date, select by partner number and take any payment state, so the issue date up to `R` is
// what narrows the list.
class PartnerInvoicesTable : public ::testing::Test {
 protected:
  PartnerInvoicesTable() {
    data::createMissingTables(data::Folder::Root, f.dir.path(), &f.clock);
    SharedValues& v = f.s.values();
    v.set("datod", Date());
    v.set("datdo", R);
    v.set("qciucd", std::string());
    v.set("qdrsuma", 1);
    v.set("qvybvse", 4);
    v.set("Qodb", 1);
    v.set("Qserad", 1);
    f.add("adresys", {{{"dodavatel", Decimal(1)}, {"firma", "NOVÁK s.r.o."}, {"ico", "123"}}});
  }
  // Due the day before `R`, so an unpaid document lands in `ke31`. The key `vazkli` is "K" plus
  // the number, which is how the reminder tests name documents. Duty of 5.00 is stored in both
  // books, to show which totals count it.
  void document(const char* book, int porci, const char* base, Date datvy, const char* zpupla = "U",
                const char* predmet = "NOVÁK s.r.o.") {
    data::SeedRow row{{"dodal", Decimal(1)},       {"porci", Decimal(porci)},
                      {"zpupla", zpupla},          {"blok", "1"},
                      {"predmet", predmet},        {"vazkli", "K" + std::to_string(porci)},
                      {"datvy", datvy},            {"datspl", R.addDays(-1)},
                      {"castka23", money(base)},   {"dclo", money("5.00")}};
    // Rounding is seeded for received documents alone, which therefore total base + 5.00 + 0.40.
    if (std::string_view(book) == "dofa") row["zaokfa"] = money("0.40");
    f.add(book, {row});
  }
  // The ledger row the detail is of: a one-row `soubor` as the ledger leaves it.
  void ledgerRow(const char* firma) {
    db::Table& w = f.s.data().workTable(f.dir.path(), "soubor",
                                        {{"dodal", db::FieldType::Numeric, 5}, {"firma", db::FieldType::Character, 40},
                                         {"ico", db::FieldType::Character, 10}});
    w.appendBlank();
    w.set("dodal", 1);
    w.set("firma", firma);
    // A fatal assertion in a helper leaves the helper, not the test that called it.
    ASSERT_TRUE(w.commit().ok);
    // Makes the row current, since the detail is computed for the ledger row the table stands on.
    w.goTop();
  }
  test::FirmFolder f;
};

TEST_F(PartnerInvoicesTable, ReceivedAndIssuedDocumentsWithTheirColumnsInOrder) {
  ledgerRow("NOVÁK s.r.o.");
  // Stored as 2, 1, 3 so that the expected order by issue date cannot come from the record order.
  document("dofa", 2, "100.00", Date::ymd(2025, 3, 2));
  document("dofa", 1, "200.00", Date::ymd(2025, 3, 1), "H");  // a cash document
  document("dofa", 3, "300.00", Date::ymd(2025, 4, 1));       // after the period
  document("odfa", 4, "50.00", Date::ymd(2025, 3, 1));

  db::Table& w = computePartnerInvoices(f.s, "P");
  const std::vector<std::string> received{
      "dodal", "datvy", "datspl", "blok",  "stredisko", "predmet",   "vazkli", "ico",       "nezapl",
      "celkem", "kednesku", "ke31", "ke90", "ke361",    "pres361",   "datzapl", "vars",     "porci",
      "jizuhr", "mennezapl", "mena", "mencastka", "menjizuhr", "kurz"};
  EXPECT_EQ(columnNames(w), received);
  // The computation leaves its work table selected and puts the stem of that table's file name in
  // the shared value `soubor1`.
  EXPECT_EQ(f.s.data().selected(), &w);
  EXPECT_EQ(f.s.values().text("soubor1"), std::filesystem::path(w.fileName()).stem().string());
  ASSERT_EQ(w.recordCount(), 2u);
  EXPECT_EQ(w.number("porci"), Decimal(1));  // by issue date, the cash document first
  // 200.00 + 5.00 + 0.40, all of it in `ke31` because the document is one day overdue at `R`.
  EXPECT_EQ(w.number("celkem"), money("205.40"));
  EXPECT_EQ(w.number("ke31"), money("205.40"));
  w.skip(1);
  EXPECT_EQ(w.number("nezapl"), money("105.40"));
  // Checked before the second computation, so the list holds the texts of one run.
  EXPECT_EQ(f.dialogs.busyTexts, (std::vector<std::string>{"Čekej prosím počítám .... ", ""}));

  db::Table& issued = computePartnerInvoices(f.s, "V");
  // Issued documents have the same columns as received ones with the three reminder dates added at
  // the end.
  std::vector<std::string> withReminders = received;
  withReminders.insert(withReminders.end(), {"datu1", "datu2", "datu3"});
  EXPECT_EQ(columnNames(issued), withReminders);
  ASSERT_EQ(issued.recordCount(), 1u);
  EXPECT_EQ(issued.number("celkem"), money("50.00"));  // no duty on an issued invoice
}

// Documents 123, 124 and 125 are records 1 to 3 of the issued book. The first already has a second
// reminder date, so it is the one that raises the overwrite question.
class DetailWrites : public PartnerInvoicesTable {
 protected:
  DetailWrites() {
    document("odfa", 123, "1000.00", Date::ymd(2025, 3, 1));
    document("odfa", 124, "200.00", Date::ymd(2025, 3, 2));
    document("odfa", 125, "300.00", Date::ymd(2025, 3, 3));
    db::Table& t = f.table("odfa");
    t.go(1);
    t.set("datu2", Date::ymd(2025, 3, 1));
    // An expectation and not an assertion, because a fatal assertion returns from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(t.commit().ok);
  }
  // Reads through a second, read-only opening, so it shows what is stored in the file and not what
  // our own opening still has pending.
  Date dateOf(int recno, const char* field) {
    db::Workspace other;
    db::Table& t = other.open(f.dir / "odfa.dbf", "odfa_jinde", db::OpenMode{.readOnly = true});
    t.go(recno);
    return t.date(field);
  }
};

TEST_F(DetailWrites, ReminderDatesAskBeforeOverwritingAndNameARefusedDocument) {
  const Date day = Date::ymd(2025, 4, 15);
  db::Table& odfa = f.table("odfa");
  std::vector<std::string> asked;
  // "K124" was removed from the list; "K9" has no document.
  WriteOutcome out = recordReminderDates(odfa, 2, day, {"K123", "K9", "K125"}, [&](const std::string& q) {
    asked.push_back(q);
    // Answers no. The old date must stay, while the remaining keys are still processed.
    return false;
  });
  // Document 125 has no date yet and is written without a question; a key without a document is
  // passed over.
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "Datum 2.upomínky již zapsán 01.03.2025,č.fakt.     123,částka      1000.00, přepsat ?"}));
  EXPECT_EQ(dateOf(1, "datu2"), Date::ymd(2025, 3, 1));
  EXPECT_EQ(dateOf(2, "datu2"), Date());
  EXPECT_EQ(dateOf(3, "datu2"), day);
  // A declined overwrite is not a refusal: `refused` names documents another user changed.
  EXPECT_TRUE(out.refused.empty());
  EXPECT_EQ(out.message(), "");

  // Another user changes 123 while we are asked about it: it stays theirs,
  // is named, and 124 is still dated.
  db::Workspace other;
  db::Table& theirs = other.open(f.dir / "odfa.dbf", "odfa_jinde");
  // The question is asked after our opening has read the row and before it writes, so a commit
  // made inside it falls exactly between the two. Answering yes must still not overwrite the other
  // user's row.
  out = recordReminderDates(odfa, 2, day.addDays(1), {"K123", "K124"}, [&](const std::string&) {
    theirs.go(1);
    theirs.set("predmet", "Změněno");
    EXPECT_TRUE(theirs.commit().ok);
    return true;
  });
  EXPECT_EQ(out.refused, std::vector<std::string>{"123"});
  EXPECT_EQ(out.message(), "Doklad 123 změnil jiný uživatel, zůstal beze změny.");
  EXPECT_EQ(dateOf(1, "datu2"), Date::ymd(2025, 3, 1));
  EXPECT_EQ(dateOf(2, "datu2"), day.addDays(1));
  // The refused change must not linger in our opening, or a later commit could write it after all.
  EXPECT_FALSE(odfa.hasChanges());
}

TEST_F(DetailWrites, ReassignmentBySubjectWhateverTheDateOrBlock) {
  f.add("adresys", {{{"dodavatel", Decimal(2)}, {"firma", "NOVÁK s.r.o."}, {"ico", "123"}}});
  document("odfa", 200, "10.00", Date::ymd(2019, 1, 1), "U", "NOVÁK s.r.o.");  // outside any period
  document("odfa", 201, "10.00", Date::ymd(2025, 3, 1), "U", "NOVÁK s.r.o. Praha");
  db::Table& odfa = f.table("odfa");
  // A filter that hides all rows: the reassignment has to reach them regardless and put the filter
  // back.
  odfa.setFilter([](const db::Row&) { return false; });
  const WriteOutcome out = reassignBySubject(odfa, "NOVÁK s.r.o.                            ", 2);
  // Documents 123, 124, 125 and 200. Number 201 has a longer name and keeps partner 1.
  EXPECT_EQ(out.written, 4);
  EXPECT_TRUE(out.refused.empty());
  EXPECT_TRUE(odfa.eof());  // the filter the book had is back
  odfa.clearFilter();
  std::vector<long long> partners;
  for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1)) partners.push_back(odfa.number("dodal").toInt64().value_or(0));
  EXPECT_EQ(partners, (std::vector<long long>{2, 2, 2, 2, 1}));
}

// Our opening read the document before another user changed it: asked,
// yes writes our partner over their row and keeps their other change.
TEST_F(DetailWrites, ReassignmentAsksBeforeWritingOverAnotherUsersChange) {
  document("odfa", 300, "10.00", Date::ymd(2025, 3, 1), "U", "ALFA");
  db::Table& odfa = f.table("odfa");
  // The document just added is the last record, so the count is its record number.
  const std::int64_t row = static_cast<std::int64_t>(odfa.recordCount());
  ASSERT_TRUE(odfa.go(row));
  // Left uncommitted on purpose: our opening now holds a pending change based on the row as it was
  // before the other user's commit.
  odfa.set("dodal", Decimal(99));
  db::Workspace other;
  db::Table& theirs = other.open(f.dir / "odfa.dbf", "odfa_jinde");
  ASSERT_TRUE(theirs.go(row));
  theirs.set("castka", Decimal(11));
  ASSERT_TRUE(theirs.commit().ok);
  int asked = 0;
  // Counts the questions and answers yes, as the count is above 0 from the first one on.
  const WriteOutcome out = reassignBySubject(odfa, "ALFA", 7, [&] { return ++asked > 0; });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(out.written, 1);
  EXPECT_TRUE(out.refused.empty());
  EXPECT_FALSE(odfa.hasChanges());
  db::Workspace check;
  db::Table& stored = check.open(f.dir / "odfa.dbf", "kontrola", db::OpenMode{.readOnly = true});
  ASSERT_TRUE(stored.go(row));
  // The partner passed to the reassignment is stored, not the pending 99, and the other user's
  // amount survives beside it.
  EXPECT_EQ(stored.number("dodal"), Decimal(7));
  EXPECT_EQ(stored.number("castka"), Decimal(11));
}

}  // namespace
}  // namespace obr::ledger
