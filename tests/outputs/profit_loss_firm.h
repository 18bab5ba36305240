/*
 * Builds small ledgers for tests: the constructor empties the chart, account() and posting()
 * append rows to the chart and the journal, and the two lookups read the chart's file through a
 * second opening. A test enters its rows first, then runs the calculation, then reads back. The
 * second opening shows what has been committed, not what is still pending in the session's buffer.
 */
#pragma once
// A firm folder with a chart and a journal of the test's own, for the
// outputs' tests.

#include <gtest/gtest.h>

#include <string>

#include "support/firm_folder.h"

namespace obr::test {

class ProfitLossFirm : public FirmFolder {
 public:
  ProfitLossFirm() {
    db::Table& chart = table("rozvrh");
    for (bool ok = chart.goTop(); ok; ok = chart.skip(1)) chart.deleteRow();
    EXPECT_TRUE(chart.commit().ok);
    table("denik");
  }

  // An empty name becomes "Účet " and the number. The default tax flag "D" passes a tax-only
  // selection, "V" does not.
  void account(const std::string& ucet, const std::string& kind, const std::string& name = {},
               Decimal opening = Decimal(), const std::string& tax = "D", const std::string& group = {}) {
    add("rozvrh", {{{"ucet", ucet},
                    {"druh", kind},
                    {"nazev", name.empty() ? "Účet " + ucet : name},
                    {"zustatek", opening},
                    {"vyslrozv", tax},
                    {"sa7", group}}});
  }

  void posting(Decimal amount, const std::string& debit, const std::string& credit,
               Date date = Date::ymd(2024, 2, 10), const std::string& centre = {}, const std::string& text = {}) {
    add("denik", {{{"datum", date},
                   {"castka", amount},
                   {"md", debit},
                   {"dal", credit},
                   {"stredisko", centre},
                   {"popis", text}}});
  }

  // A chart row's stored values, read by an opening of its own.
  Decimal stored(const std::string& ucet, const std::string& field) {
    db::Workspace other;
    db::Table& t = other.open(dir / "rozvrh.dbf", "rozvrh_jinde", db::OpenMode{.readOnly = true});
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (text::trim(t.text("ucet")) == ucet) return t.number(field);
    // Marks the test failed without stopping it, so the 0 returned below cannot pass for a stored
    // zero.
    ADD_FAILURE() << "no chart row " << ucet;
    return Decimal();
  }
  bool storedExists(const std::string& ucet) {
    db::Workspace other;
    db::Table& t = other.open(dir / "rozvrh.dbf", "rozvrh_jinde", db::OpenMode{.readOnly = true});
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (text::trim(t.text("ucet")) == ucet) return true;
    return false;
  }
};

}  // namespace obr::test
