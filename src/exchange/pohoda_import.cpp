// The recording of the invoices the POHODA text put into the firm's ODFAPR.
#include <set>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "exchange/import_parts.h"
#include "exchange/pohoda_text.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/link_key.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::exchange {

using namespace detail;
namespace fs = std::filesystem;

namespace {

// Joins block, variable symbol and kind with a bar, so that neighbouring parts cannot run together
// into the same key. The book's rows and the incoming rows must both get their keys here: a
// difference in padding or trimming between the two sides would make an invoice already booked
// look new.
std::string bookKey(std::string_view block, std::string_view vars, std::string_view kind) {
  return padded2(block) + "|" + trimmed(vars) + "|" + trimmed(kind);
}

// The book's invoices by block, variable symbol and kind, with what the duplicate message shows of them.
struct Booked {
  std::string block, vars;
  Decimal total;
  Date datum;
};

std::map<std::string, Booked> bookedInvoices(db::Table& odfa) {
  std::map<std::string, Booked> out;
  db::KeepPlace keep(odfa);
  keep.whole();
  for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1)) {
    // The sum of the exempt base, the two taxed bases and their VAT: 100 + 1000 + 0 + 210 + 0
    // gives 1310. It only serves the duplicate message and takes no part in the comparison.
    const Decimal total = odfa.number("castka") + odfa.number("castka23") + odfa.number("castka5") +
                          odfa.number("dandph23") + odfa.number("dandph5");
    // When several booked rows share a key, the first one read stays in the map and is the one the
    // message describes.
    out.try_emplace(bookKey(odfa.text("blok"), odfa.text("vars"), odfa.text("zpupla")),
                    Booked{trimmed(odfa.text("blok")), trimmed(odfa.text("vars")), total, odfa.date("datum")});
  }
  return out;
}

}  // namespace

// Works in two stages. Until the rows are selected, this function sets no field of the book and a
// return leaves `posted` false. After that each invoice is saved on its own, so a stop halfway
// keeps the invoices saved before it.
IssuedImportResult importPohodaInvoices(Session& s, const IssuedImportSteps& steps) {
  IssuedImportResult out;
  SharedValues& v = s.values();
  // Returns the result as it stands, with the counts reached so far and `completed` still false.
  auto stop = [&](const std::string& message) {
    out.message = showAndReturn(s, message);
    return out;
  };
  OpenedHere opened{s, {"odfapr", "odfapr1", kPostingJournal}};
  JournalIndexInStep journalIndex{s};
  const std::string vatCredit = kindAccount(s, "FO", "pdaldph");
  const data::TableSpec* spec = data::Catalogue::instance().find("odfapr");
  const fs::path file = data::tableFile(*spec, s.firmFolder());
  {
    // A transfer table without rows ends the import without a word.
    if (s.data().isOpen("odfapr")) s.data().close("odfapr");
    // A missing file is treated like a table without rows: the import counts as completed.
    if (!fs::exists(file)) {
      out.completed = true;
      return out;
    }
    // The workspace lives only in this block, so it is gone before the same file is loaded as a
    // work copy below.
    db::Workspace ws;
    if (ws.open(file, "t", db::OpenMode{.readOnly = true}).recordCount() == 0) {
      out.completed = true;
      return out;
    }
  }
  LoadedCopy copy = loadWorkCopy(s, file.string(), {});
  if (!copy.work) return stop(copy.error);
  db::Table& work = *copy.work;
  db::Table& denik = data::firmTable(s, "denik");
  out.batch = pohodaBatchNumber(denik);
  setFileDateRange(v, work, copy.bad);
  // Every row, in number order.
  selectRows(work, ImportSelection{Decimal(-999999999), Decimal(999999999), Date(), Date(), ""});
  if (const std::string m = unreadableMessage(copy.bad, file.string()); !m.empty()) return stop(m);
  // A review that is not confirmed is a normal end: `completed` is true while `posted` stays
  // false.
  if (!reviewed(s, work, steps.preview, steps.print)) {
    out.completed = true;
    return out;
  }
  std::string unread;
  const std::optional<std::vector<TransferRow>> rows = selectedRows(work, unread);
  if (!rows) return stop(unread);

  // Set before the first row is written, so a stop inside the loop reports `posted` true and
  // `completed` false.
  out.posted = true;
  db::Table& odfa = data::firmTable(s, "odfa");
  db::KeepPlace keepBook(odfa);
  db::KeepPlace keepJournal(denik);
  db::Table& journal = postingJournal(s);
  std::map<std::string, Booked> booked = bookedInvoices(odfa);
  const std::string block = trimmed(v.text("qblok"));
  const bool showDuplicates = v.logical("qdupl");
  try {
    for (const TransferRow& r : *rows) {
      const long long number = r.porci.toInt64().value_or(0);
      const std::string numberText = std::to_string(number);
      const std::string key = bookKey(r.blok, r.vars, r.zpupla);
      // The map also holds the invoices saved earlier in this run, so a repeat within the transfer
      // table is caught as well.
      if (const auto found = booked.find(key); found != booked.end()) {
        const Booked& b = found->second;
        if (showDuplicates)
          zprava(s,
                 kPohodaDuplicate + b.block + " var.symbol=" + b.vars + " částka=" + money(b.total) +
                     " dat.DPH=" + b.datum.format(),
                 true);
        ++out.duplicates;
        continue;
      }
      // The same link goes into the book row and into its journal rows, which ties them together.
      const std::string link = VAZKLIC(s, db::Value(block + numberText));
      odfa.appendBlank();
      odfa.set("porci", Decimal(number));
      odfa.set("datum", r.datum);
      odfa.set("datkh", r.datum);
      odfa.set("datvy", r.datvy);
      setText(odfa, "predmet", r.predmet);
      setText(odfa, "zpupla", "U");
      // An MD account that begins with 378, such as 378100, gives "H"; other accounts leave the
      // field empty.
      setText(odfa, "druhvyd", r.md.starts_with("378") ? "H" : "");
      odfa.set("castka", r.castka);
      odfa.set("castka23", r.castka23);
      odfa.set("castka5", r.castka5);
      odfa.set("dandph23", r.dandph23);
      odfa.set("dandph5", r.dandph5);
      odfa.set("datspl", r.datspl);
      setText(odfa, "blok", padded2(r.blok));
      setText(odfa, "vars", r.vars);
      setText(odfa, "evidcislo", r.ciszak);
      setText(odfa, "stredisko", r.stredisko);
      odfa.set("dodal", r.dodal);
      odfa.set("kurz", r.kurz);
      setText(odfa, "mena", r.mena);
      // The tax number is divided between two fields: the first two characters go to `kstatu`, the
      // part from the third character on to `dic`.
      setText(odfa, "kstatu", chars(r.dic, 0, 2));
      setText(odfa, "dic", chars(r.dic, 2, 11));
      setText(odfa, "vazkli", link);
      // Base and VAT are posted as separate journal rows, because the VAT is credited to
      // `vatCredit` and the base to the row's own `dal`. A zero amount gets no row.
      const Decimal base = r.castka + r.castka23 + r.castka5, vat = r.dandph23 + r.dandph5;
      if (!base.isZero())
        appendJournalRow(journal, r, {"FO", numberText, r.predmet, r.md, r.dal, link, base, out.batch, false});
      if (!vat.isZero())
        appendJournalRow(journal, r,
                         {"FO", numberText, padded2(r.blok) + "-FO" + numberText + kVatRowText, r.md, vatCredit, link,
                          vat, out.batch, true});
      // The book row and its journal rows are stored as one step. When that fails both tables are
      // reverted, so that no half of the invoice stays pending.
      if (!saveTogether(s, {"odfa", kPostingJournal})) {
        odfa.revert();
        journal.revert();
        return stop("Doklad " + numberText + " bloku " + trimmed(r.blok) + " nebylo možné uložit, nahrávání bylo ukončeno");
      }
      ++out.documents;
      // Counted only after the save succeeded: a base of 1000 with VAT of 210 adds 2, the same
      // base without VAT adds 1.
      out.journalRows += (base.isZero() ? 0 : 1) + (vat.isZero() ? 0 : 1);
      booked.try_emplace(key, Booked{trimmed(r.blok), r.vars, r.total(), r.datum});
    }
  } catch (const db::DbError& e) {
    odfa.revert();
    journal.revert();
    return stop(std::string("Nahrávání faktur bylo ukončeno: ") + e.what());
  }
  v.set("qzakazka", std::string());
  s.data().select("odfa");
  out.completed = true;
  return out;
}

}  // namespace obr::exchange
