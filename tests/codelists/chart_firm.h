#pragma once
// A firm folder for the code-list tests: every firm table created (the
// account kinds with the rows a new firm folder has); the
// chart, the account kinds, the centres, blocks, document kinds, bank
// accounts and the journal open as the firm
// opening opens them (shared, buffered but the account kinds, with their
// tags, the chart in account order); a session with scripted dialogs, a
// fixed clock and the full right in the task.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>

#include "codelists/chart_rules.h"
#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::test {

class ChartFirm : public FirmFolder {
 public:
  ChartFirm() {
    data::createMissingTables(data::Folder::Root, dir.path(), &clock);
    s.values().set("qico", std::string("12345678"));
    s.values().set("qpuloha", std::string("U2"));
    s.values().set("QPRU2", 3);
    s.values().set("qmutace", std::string("C"));
    s.values().set("quloha", std::string("Podvojné účetnictví"));
    s.values().set("qloginjm", std::string("NOVAK"));
    s.values().set("qfirma", std::string("Pokusná firma s.r.o."));
    s.values().set("qqrok", std::string("2024"));
    s.values().set("qstre", std::string());
    s.values().set("QEXPORT", true);
    for (const char* alias : {"rozvrh", "druhu", "stredi", "denik", "bloky", "doklady", "bucty", "bpokl", "poklad", "zpodpis"})
      table(alias);
    table("bloky").setOrder("blok");
    table("doklady").setOrder("druh");
    rates();
    ownAccounts("12345678");
    add("stredi", {{{"stredisko", "10"}, {"nazev", "Výroba"}}, {{"stredisko", "20"}, {"nazev", "Správa"}}});
  }

  // The bank accounts limited to a firm's identification number, as the
  // firm opening limits them.
  void ownAccounts(const std::string& ico) {
    db::Table& t = table("bucty");
    const int f = t.field("ico");
    t.setFilter([f, ico](const db::Row& r) { return text::trim(r.text(f)) == ico; });
    t.goTop();
  }

  // Chart rows with these accounts, and the kind given after a colon with
  // its statement and side ("501.00:N").
  void chart(const std::vector<std::string>& accounts) {
    std::vector<data::SeedRow> rows;
    for (const std::string& a : accounts) {
      const auto colon = a.find(':');
      data::SeedRow row{{"ucet", a.substr(0, colon)}};
      if (colon != std::string::npos) {
        const codelists::KindEntry kind = codelists::kindEntry(a.substr(colon + 1));
        row["druh"] = kind.druh;
        if (kind.vyslrozv) row["vyslrozv"] = *kind.vyslrozv;
        if (kind.stranazu) row["stranazu"] = *kind.stranazu;
      }
      rows.push_back(row);
    }
    add("rozvrh", rows);
  }

  // Journal rows with these debit and credit accounts.
  void journal(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<data::SeedRow> rows;
    for (const auto& [md, dal] : pairs) rows.push_back({{"md", md}, {"dal", dal}, {"castka", 100}});
    add("denik", rows);
  }

  // Moves the chart to the account (trimmed comparison); false when it has none.
  bool at(const std::string& account) {
    db::Table& t = table("rozvrh");
    return t.locate([&t, account](const db::Row& r) { return text::trim(r.text(t.field("ucet"))) == account; });
  }

  // The trimmed values of a field over the visible rows of a table.
  std::vector<std::string> column(const std::string& alias, const char* field) {
    std::vector<std::string> out;
    db::Table& t = table(alias);
    const std::int64_t at = t.recno();
    const bool end = t.eof();
    t.scan([&](db::Table& r) { out.emplace_back(text::trim(r.text(field))); });
    if (!end) t.go(at);
    return out;
  }

  // The accounts stored on disk, read by an opening of their own, sorted.
  std::vector<std::string> storedAccounts() {
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find("rozvrh"), dir.path()), "r");
    std::vector<std::string> out;
    t.scan([&](db::Table& r) { out.emplace_back(text::trim(r.text("ucet"))); });
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace obr::test
