#pragma once
// A firm with its statement tables open for filling and summing, and rows
// put into its chart and journal (or the previous year's) by the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "statement_firm.h"
#include "statements/statement_fill.h"
#include "statements/working_tables.h"

namespace obr::statements {

namespace fs = std::filesystem;
using test::StatementFirm;

struct Posting {
  Date date;
  const char* debit;
  const char* credit;
  Decimal amount;
  bool deleted = false;
};

struct Account {
  const char* account;
  const char* kind;
  Decimal opening;
};

// Rows into a table file of the catalogue in the folder.
inline void addAccounts(const fs::path& folder, const std::vector<Account>& accounts) {
  db::Workspace ws;
  db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find("rozvrh"), folder), "rozvrh");
  for (const Account& a : accounts) {
    t.appendBlank();
    t.set("ucet", db::Value(a.account));
    t.set("druh", db::Value(a.kind));
    t.set("zustatek", db::Value(a.opening));
  }
  ASSERT_TRUE(t.commit().ok);
}

inline void addPostings(const fs::path& folder, const std::vector<Posting>& postings) {
  db::Workspace ws;
  db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find("denik"), folder), "denik");
  for (const Posting& p : postings) {
    t.appendBlank();
    t.set("datum", db::Value(p.date));
    t.set("md", db::Value(p.debit));
    t.set("dal", db::Value(p.credit));
    t.set("castka", db::Value(p.amount));
    if (p.deleted) t.deleteRow();
  }
  ASSERT_TRUE(t.commit().ok);
}

// The firm of 1 July 2024 to 30 June 2025 with its statement tables open
// and the previous year's folder beside it (its chart and journal made by
// `previousYear`).
class FillFirm : public StatementFirm {
 public:
  FillFirm() {
    const HeldHandler nobody = [](const db::DbError& e, const std::string&) {
      ADD_FAILURE() << e.what();
      return false;
    };
    EXPECT_TRUE(openWorkingTables(s, nobody));
    setStatementPeriod(s.values());
    s.values().set("qqcestam", std::string());
    s.values().set("centralni", false);
    openUnassignedList(s);
  }

  void previousYear(bool withJournal = true) {
    fs::create_directories(previous);
    data::createTable(*data::Catalogue::instance().find("rozvrh"), previous);
    if (withJournal) data::createTable(*data::Catalogue::instance().find("denik"), previous);
    s.values().set("qqcestam", previous.string());
  }

  FillOutcome run(int kind, bool older = false) {
    s.values().set("qdrvyka", kind);
    return older ? eivyknapq(s) : e17vyknapl(s);
  }

  Decimal value(const char* alias, const char* line, const char* field) {
    db::Table& t = s.data().get(alias);
    const int f = t.field("cradku");
    EXPECT_TRUE(t.locate([&](const db::Row& r) { return text::trim(r.text(f)) == text::trim(line); })) << line;
    return t.number(field);
  }
  Decimal profitLoss(const char* line, const char* field) { return value(kProfitAndLossAlias, line, field); }
  Decimal balance(const char* line, const char* field) { return value(kBalanceSheetAlias, line, field); }

  std::vector<Unassigned> unassigned() {
    std::vector<Unassigned> rows;
    s.data().get(kUnassignedAlias).scan([&](db::Table& t) {
      rows.push_back({std::string(text::trim(t.text("uctyn"))), t.number("pocetn")});
    });
    return rows;
  }

  fs::path previous = dir / "U2_2023" / "P1";
};

}  // namespace obr::statements
