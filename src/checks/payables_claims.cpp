#include "checks/payables_claims.h"

#include <unordered_map>
#include <vector>

#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::checks {

namespace fs = std::filesystem;

namespace {

bool on321(std::string_view account) { return account.substr(0, 3) == "321"; }

// Writes the visible rows of `source` for which `keep` holds into the file
// (replacing it), and opens that exclusively under `alias`.
db::Table& copyOf(Session& s, db::Table& source, const db::Predicate& keep, const fs::path& file,
                  const std::string& alias) {
  s.data().close(alias);
  {
    db::KeepPlace place(source);
    place.whole();
    source.setFilter(keep);
    // The copy of the last run, with its memo file.
    std::error_code ec;
    for (const char* ext : {".dbf", ".fpt"}) fs::remove(fs::path(file).replace_extension(ext), ec);
    db::Workspace::writeOut(source, file, &s.clock());
  }
  return s.data().open(file, alias, db::OpenMode{.exclusive = true});
}

std::string vazkliOf(const db::Row& r, int f) { return std::string(text::trimRight(r.text(f))); }

}  // namespace

ClaimCounts claimPayables(Session& s, const fs::path& firm) {
  db::KeepSelection selection(s.data());
  db::Table& denik = s.data().get("denik");
  db::Table& dofa = s.data().get("dofa");
  const int md = denik.field("md"), dal = denik.field("dal");
  db::Table& journal = copyOf(
      s, denik, [md, dal](const db::Row& r) { return on321(r.text(md)) || on321(r.text(dal)); },
      firm / (kJournalCopy + ".dbf"), kJournalCopy);
  const int zpupla = dofa.field("zpupla");
  db::Table& book = copyOf(
      s, dofa, [zpupla](const db::Row& r) { return text::trim(r.text(zpupla)) == "U"; }, firm / (kBookCopy + ".dbf"),
      kBookCopy);

  const int blok = book.field("blok"), porci = book.field("porci");
  db::TagDef blokpor;
  blokpor.name = "blokpor";
  blokpor.expression = "BLOK+STR(PORCI,6)";
  blokpor.key = [blok, porci](const db::Row& r) {
    std::string n = r.number(porci).toString(0);
    if (n.size() < 6) n.insert(0, 6 - n.size(), ' ');
    return db::key::field(r, blok) + n;
  };
  book.addTag(std::move(blokpor));
  book.setOrder("blokpor");

  // The journal rows of each link key, in record order.
  const int jmd = journal.field("md"), jdal = journal.field("dal"), jvazkli = journal.field("vazkli"),
            jcastka = journal.field("castka");
  struct Posting {
    std::int64_t recno;
    Decimal amount;
    bool debit, credit;
  };
  std::unordered_map<std::string, std::vector<Posting>> byKey;
  for (bool ok = journal.goTop(); ok; ok = journal.skip(1)) {
    const db::Row r = journal.row();
    byKey[vazkliOf(r, jvazkli)].push_back(
        {journal.recno(), r.number(jcastka), on321(r.text(jmd)), on321(r.text(jdal))});
  }

  const int bvazkli = book.field("vazkli"), debitField = book.field("cast23jcd"), creditField = book.field("cast5jcd");
  ClaimCounts counts;
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    Decimal debit, credit;
    if (auto it = byKey.find(vazkliOf(book.row(), bvazkli)); it != byKey.end()) {
      for (const Posting& p : it->second) {
        if (p.debit) debit += p.amount;
        if (p.credit) credit += p.amount;
        journal.go(p.recno);
        journal.deleteRow();
      }
      byKey.erase(it);
    }
    if (debit == credit) debit = credit = Decimal();
    if (book.get(debitField).number() != debit) book.set(debitField, db::Value(debit));
    if (book.get(creditField).number() != credit) book.set(creditField, db::Value(credit));
    if (!(debit + credit).isZero()) ++counts.listed;
  }
  book.setFilter([debitField, creditField](const db::Row& r) {
    return !(r.number(debitField) + r.number(creditField)).isZero();
  });
  book.goTop();
  counts.unclaimed = journal.countVisible();
  journal.goTop();
  return counts;
}

void closePayablesCopies(Session& s) {
  s.data().close(kBookCopy);
  s.data().close(kJournalCopy);
}

}  // namespace obr::checks
