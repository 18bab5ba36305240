/*
 * Decides whether deleting the chart's current account would leave a journal posting without an
 * account to rest on, and words the refusal. The check gathers the other chart accounts, reduces
 * them to one flag per prefix length of the doomed account, and binds those flags into a row
 * condition with which the journal is searched. Both tables are read through a guard object that
 * lifts their restrictions and restores them when it goes out of scope. The session variant only
 * obtains the journal and then runs the same check.
 */
#include "codelists/chart_use.h"

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::codelists {

namespace {

bool beginsWith(std::string_view a, std::string_view b) { return a.size() >= b.size() && a.substr(0, b.size()) == b; }

// Lets a check read every row of a table, and puts the table back as it was
// found when the check is done.
class EveryRow {
 public:
  // The state is copied in the initialiser list, before the body clears anything, so the
  // destructor has the values as found.
  explicit EveryRow(db::Table& t)
      : t_(t), filter_(t.filter()), range_(t.keyRange()), relations_(t.relations()), recno_(t.recno()), eof_(t.eof()) {
    t_.clearRelations();
    t_.clearFilter();
    t_.clearKeyRange();
  }
  ~EveryRow() {
    t_.setFilter(filter_);
    t_.setKeyRange(range_);
    // A table found at its end, or whose old row can no longer be reached, is left past its last
    // row. The relations go back last, so these moves run without them.
    if (eof_ || !t_.go(recno_)) {
      t_.goBottom();
      t_.skip(1);
    }
    t_.setRelations(relations_);
  }
  EveryRow(const EveryRow&) = delete;
  EveryRow& operator=(const EveryRow&) = delete;

 private:
  db::Table& t_;
  db::Predicate filter_;
  db::KeyRange range_;
  std::vector<db::Relation> relations_;
  std::int64_t recno_;
  bool eof_;
};

}  // namespace

std::vector<bool> supportedPrefixes(std::string_view account, const std::vector<std::string>& others) {
  const std::string_view a = text::trim(account);
  std::vector<bool> supported(a.size() + 1, false);
  for (const std::string& other : others) {
    const std::string_view o = text::trim(other);
    // For "311.10" against "311.20" the common part is "311.", so elements 0 to 4 become true
    // while 5 and 6 stay false.
    std::size_t common = 0;
    while (common < a.size() && common < o.size() && a[common] == o[common]) ++common;
    for (std::size_t n = 0; n <= common; ++n) supported[n] = true;
  }
  return supported;
}

bool postingUses(std::string_view posted, std::string_view account, const std::vector<bool>& supported) {
  const std::string_view p = text::trim(posted);
  const std::string_view a = text::trim(account);
  if (p.empty() || a.empty()) return false;
  if (beginsWith(p, a)) return true;
  // Here the posting is strictly shorter than the account. With the flags above, "311" keeps its
  // footing on "311.20", but "311.1" does not and counts as a use. A length beyond the vector
  // counts as unsupported.
  return beginsWith(a, p) && !(p.size() < supported.size() && supported[p.size()]);
}

db::Predicate journalUsePredicate(const db::Structure& denik, std::string account, std::vector<bool> supported) {
  const int md = denik.require("md", "denik"), dal = denik.require("dal", "denik");
  return [md, dal, account = std::move(account), supported = std::move(supported)](const db::Row& r) {
    return postingUses(r.raw(md), account, supported) || postingUses(r.raw(dal), account, supported);
  };
}

JournalUse journalUse(db::Table& denik, db::Table& rozvrh) {
  if (rozvrh.eof()) return {};
  // Raw bytes on both sides: the journal's accounts are compared as stored.
  const int ucet = rozvrh.field("ucet");
  const std::string stored(text::trim(rozvrh.row().raw(ucet)));
  if (stored.empty()) return {};

  std::vector<std::string> others;
  {
    const std::int64_t deleted = rozvrh.recno();
    EveryRow all(rozvrh);
    rozvrh.scan([&](db::Table& t) {
      // The row is left out by record number, not by text, so a second row with the same account
      // still supports the shorter prefixes.
      if (t.recno() != deleted) others.emplace_back(text::trim(t.row().raw(ucet)));
    });
  }

  const std::vector<bool> support = supportedPrefixes(stored, others);
  EveryRow all(denik);
  if (!denik.locate(journalUsePredicate(denik.structure(), stored, support))) return {};
  const db::Row row = denik.row();
  std::string_view posted = text::trim(row.raw(denik.field("md")));
  // The row matched the condition, so when the debit is not the account in use, the credit must
  // be.
  if (!postingUses(posted, stored, support)) posted = text::trim(row.raw(denik.field("dal")));
  return {true, text::toUtf8(posted)};
}

JournalUse journalUse(Session& s, db::Table& rozvrh) {
  if (db::Table* denik = s.data().find("denik")) return journalUse(*denik, rozvrh);
  const data::TableSpec* layout = data::Catalogue::instance().find("denik");
  const std::filesystem::path file = data::tableFile(*layout, s.firmFolder());
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  // Its own workspace: the session's selection and work areas stay as they are.
  db::Workspace ws(s.data().options());
  db::Table& denik = ws.open(file, "denik", db::OpenMode{.readOnly = true, .buffered = false});
  return journalUse(denik, rozvrh);
}

std::string accountInUseMessage(std::string_view account) {
  return "Účet " + std::string(text::trim(account)) + " je použit v účetním deníku, nelze ho zrušit";
}

}  // namespace obr::codelists
