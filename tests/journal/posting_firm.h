#pragma once
// A firm folder for the tests of the posting checks and the balances: every
// firm table created, the chart, journal, pairs and job tables open as the
// firm opening opens them (shared, buffered, with their tags, the chart in
// account order), a session with scripted dialogs and a fixed clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::test {

class PostingFirm : public FirmFolder {
 public:
  explicit PostingFirm(std::vector<std::string> open = {"rozvrh", "denik", "souvztah", "zakazky", "zakucty",
                                                        "vzakucty"}) {
    s.values().set("Qdeluc", 6);
    s.values().set("Qfirma", std::string("Pokusná firma s.r.o.  "));
    s.values().set("Qqrok", std::string("24"));
    for (const std::string& alias : open) table(alias);
  }

  // The chart rows with these accounts.
  void chart(const std::vector<std::string>& accounts) {
    std::vector<data::SeedRow> rows;
    for (const std::string& a : accounts) rows.push_back({{"ucet", a}});
    add("rozvrh", rows);
  }

  // The trimmed values of a field over the visible rows of a table.
  std::vector<std::string> column(const std::string& alias, const char* field) {
    std::vector<std::string> out;
    db::Table& t = table(alias);
    const std::int64_t at = t.recno();
    t.scan([&](db::Table& r) { out.emplace_back(text::trim(r.text(field))); });
    t.go(at);
    return out;
  }
};

}  // namespace obr::test
