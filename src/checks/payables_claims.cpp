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

std::string vazkliOf(const db::Row& r, int f) { return std::string(text::trimRight(r.text(f))); }

// The last run's copy is replaced only when no other user holds it: taking
// it exclusively throws db::DbError (InUse) otherwise.
void takeLastCopy(Session& s, const fs::path& file, const std::string& alias) {
  s.data().close(alias);
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  s.data().open(file, alias, db::OpenMode{.exclusive = true});
  s.data().close(alias);
}

// Writes a cursor's visible rows into the file (with its memo file, both
// replaced), closes the cursor and opens the file exclusively under `alias`.
db::Table& writeCopy(Session& s, db::Table& cursor, const fs::path& file, const std::string& alias) {
  std::error_code ec;
  for (const char* ext : {".dbf", ".fpt"}) fs::remove(fs::path(file).replace_extension(ext), ec);
  db::Workspace::writeOut(cursor, file, &s.clock());
  s.data().close(cursor.alias());
  return s.data().open(file, alias, db::OpenMode{.exclusive = true});
}

db::TagDef blockAndNumber(const db::Structure& st) {
  const int blok = st.require("blok"), porci = st.require("porci");
  db::TagDef t;
  t.name = "blokpor";
  t.expression = "BLOK+STR(PORCI,6)";
  t.key = [blok, porci](const db::Row& r) {
    std::string n = r.number(porci).toString(0);
    if (n.size() < 6) n.insert(0, 6 - n.size(), ' ');
    return db::key::field(r, blok) + n;
  };
  return t;
}

}  // namespace

ClaimCounts claimPayables(Session& s, const fs::path& firm) {
  db::KeepSelection selection(s.data());
  db::Table& denik = s.data().get("denik");
  db::Table& dofa = s.data().get("dofa");
  const fs::path journalFile = firm / (kJournalCopy + ".dbf"), bookFile = firm / (kBookCopy + ".dbf");
  takeLastCopy(s, journalFile, kJournalCopy);
  takeLastCopy(s, bookFile, kBookCopy);

  // The rows the check keeps, in memory: the journal's rows on 321 and the invoices.
  const std::string journalWork = "w" + db::Workspace::uniqueName(), bookWork = "w" + db::Workspace::uniqueName();
  db::Table* journal = nullptr;
  db::Table* book = nullptr;
  try {
    {
      db::KeepPlace place(denik);
      place.whole();
      const int md = denik.field("md"), dal = denik.field("dal");
      journal = &s.data().query(journalWork, denik,
                                [md, dal](const db::Row& r) { return on321(r.text(md)) || on321(r.text(dal)); });
    }
    {
      db::KeepPlace place(dofa);
      place.whole();
      const int zpupla = dofa.field("zpupla");
      book = &s.data().query(bookWork, dofa,
                             [zpupla](const db::Row& r) { return text::trim(r.text(zpupla)) == "U"; });
    }

    // The journal rows of each link key.
    const int jmd = journal->field("md"), jdal = journal->field("dal"), jvazkli = journal->field("vazkli"),
              jcastka = journal->field("castka");
    struct Posting {
      std::int64_t recno;
      Decimal amount;
      bool debit, credit;
    };
    std::unordered_map<std::string, std::vector<Posting>> byKey;
    for (bool ok = journal->goTop(); ok; ok = journal->skip(1)) {
      const db::Row r = journal->row();
      byKey[vazkliOf(r, jvazkli)].push_back(
          {journal->recno(), r.number(jcastka), on321(r.text(jmd)), on321(r.text(jdal))});
    }

    // Each invoice in block and number order claims the rows of its key.
    book->addTag(blockAndNumber(book->structure()));
    book->setOrder("blokpor");
    const int bvazkli = book->field("vazkli"), debitField = book->field("cast23jcd"),
              creditField = book->field("cast5jcd");
    for (bool ok = book->goTop(); ok; ok = book->skip(1)) {
      Decimal debit, credit;
      if (auto it = byKey.find(vazkliOf(book->row(), bvazkli)); it != byKey.end()) {
        for (const Posting& p : it->second) {
          if (p.debit) debit += p.amount;
          if (p.credit) credit += p.amount;
          journal->go(p.recno);
          journal->deleteRow();
        }
        byKey.erase(it);
      }
      if (debit == credit) debit = credit = Decimal();
      book->set(debitField, db::Value(debit));
      book->set(creditField, db::Value(credit));
    }
    book->setOrder("");
  } catch (...) {
    for (const std::string& alias : {journalWork, bookWork}) s.data().close(alias);
    throw;
  }

  db::Table& rest = writeCopy(s, *journal, journalFile, kJournalCopy);
  db::Table& invoices = writeCopy(s, *book, bookFile, kBookCopy);
  invoices.addTag(blockAndNumber(invoices.structure()));
  invoices.setOrder("blokpor");
  const int debitField = invoices.field("cast23jcd"), creditField = invoices.field("cast5jcd");
  invoices.setFilter([debitField, creditField](const db::Row& r) {
    return !(r.number(debitField) + r.number(creditField)).isZero();
  });
  ClaimCounts counts;
  counts.listed = invoices.countVisible();
  counts.unclaimed = rest.countVisible();
  invoices.goTop();
  rest.goTop();
  return counts;
}

void closePayablesCopies(Session& s) {
  s.data().close(kBookCopy);
  s.data().close(kJournalCopy);
}

}  // namespace obr::checks
