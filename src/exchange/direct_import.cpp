// The direct import of one customer edition: another installation's export of
// issued invoices booked into the register's block with the block's import
// accounts, rows above the register's highest number only.
#include "exchange/issued_import.h"
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "exchange/transfer_set.h"
#include "runtime/aside_file.h"
#include "runtime/conversions.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/link_key.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"
#include "exchange/import_parts.h"

namespace obr::exchange {

using namespace detail;

// Works in two phases. The first opens the work copy, checks its columns and gathers the wanted
// rows in memory without touching the books; the second, after the user's consent, books and saves
// one document at a time.
DirectImportResult importDirectTransfer(Session& s) {
  DirectImportResult out;
  SharedValues& v = s.values();
  // Shows the message and returns the result as it stands, including the number of documents
  // already booked when the import breaks off midway.
  auto stop = [&](const std::string& message) {
    out.message = showAndReturn(s, message);
    return out;
  };
  const std::string file = transferFileOf(v, "cdos");
  std::string copy = transferFileOf(v, "cdos1");
  if (file.empty() || !std::filesystem::exists(file)) return stop("Převodní soubor " + file + " nebyl nalezen");
  // Without a name in `cdos1` the work copy is odfapr1.dbf in the transfer file's own folder,
  // looked up without regard to letter case.
  if (copy.empty()) copy = db::findNoCase(std::filesystem::path(file).parent_path(), "odfapr1.dbf").string();
  db::Table& odfa = data::firmTable(s, "odfa");
  db::Table& denik = data::firmTable(s, "denik");

  // The highest invoice number of the register's page, as it shows the book.
  long long highest = 0;
  {
    db::KeepPlace keep(odfa);
    // Only kind "U" rows count, and a number that does not convert counts as 0. With no such row
    // `highest` stays 0 and every positive number in the transfer passes the later test.
    for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1))
      if (trimmed(odfa.text("zpupla")) == "U") highest = std::max(highest, odfa.number("porci").toInt64().value_or(0));
  }
  const std::string block = trimmed(v.text("Qblok"));
  OpenedHere opened{s, {"odfapr1", "odfapr1k"}};
  db::Table* rows = nullptr;
  try {
    openWorkCopy(s);
    s.data().close("odfapr1");
    db::OpenMode mode;
    mode.exclusive = true;
    mode.buffered = true;
    // When both names lead to the same path nothing is copied, and the accounts set below are
    // written into the transfer file itself.
    if (std::filesystem::absolute(copy) != std::filesystem::absolute(file)) {
      // The work copy lies at a known name in a folder others write to: it
      // is made new beside that name and renamed over it, and opened only
      // as the file itself, so nothing planted there is written through.
      const std::string failed = copyAside(file, copy);
      if (!failed.empty()) throw std::runtime_error(failed);
      mode.noFollow = true;
    }
    rows = &s.data().open(copy, "odfapr1k", mode);
  } catch (const std::exception& e) {
    return stop("Převodní soubor " + file + " nelze nahrát: " + e.what());
  }
  // Columns are checked before the first row is read, so a file of another layout is refused
  // before anything is booked.
  for (const char* c : {"porci", "datum", "datvy", "predmet", "castka", "castka23", "castka5", "dandph23", "dandph5",
                        "datspl", "datzapl", "blok", "dodal", "vars", "zpupla", "md", "dal"})
    if (rows->structure().indexOf(c) < 0)
      return stop("Převodní soubor " + file + " nemá sloupec " + c + ". Nic nebylo zaúčtováno.");

  struct Row {
    TransferRow r;
    std::int64_t recno;
  };
  std::vector<Row> selected;
  const std::string pohimp = trimmed(v.text("qpohimp")), vynimp = trimmed(v.text("qvynimp")),
                    pokimp = trimmed(v.text("qpokimp")), dpvimp = trimmed(v.text("qdpvimp"));
  try {
    for (bool ok = rows->goTop(); ok; ok = rows->skip(1)) {
      const std::string kind = trimmed(rows->text("zpupla"));
      // With 120 as the highest number, row 120 is skipped and 121 taken.
      if (rows->number("porci").toInt64().value_or(0) <= highest || (kind != "U" && kind != "H")) continue;
      // This is a prefix test: block "2" takes rows of "2" and also of "2A", and an empty block
      // takes them all.
      if (!trimmed(rows->text("blok")).starts_with(block)) continue;
      // The accounts must be set before readRow, because the journal later takes them from the row
      // read there. Kind "U" is debited to `qpohimp` and "H" to `qpokimp`; the credit account is
      // the same for both.
      setText(*rows, "md", kind == "U" ? pohimp : pokimp);
      setText(*rows, "dal", vynimp);
      selected.push_back({readRow(*rows), rows->recno()});
    }
    // A failed commit does not stop the import: the chosen rows are already in memory, and the
    // work copy is not read again.
    if (!rows->commit().ok) rows->revert();
  } catch (const db::DbError& e) {
    rows->revert();
    return stop("Převodní soubor " + file + " nelze přečíst: " + e.what() + ". Nic nebylo zaúčtováno.");
  }
  // Nothing has been booked up to this question. Any answer but "A" ends the import as completed,
  // not as an error.
  if (anone(s, kDirectQuestion) != "A") {
    out.completed = true;
    return out;
  }
  const std::string centre = trimmed(v.text("qstre"));
  db::KeepPlace keepJournal(denik);
  for (const Row& row : selected) {
    const TransferRow& r = row.r;
    const std::string number = trimmed(numberText(r.porci, 10));
    const std::string b2 = padded2(r.blok);
    // One key, made from block and number together, goes into the register row and its journal
    // rows and ties them to each other.
    const std::string key = VAZKLIC(s, db::Value(trimmed(r.blok) + number));
    odfa.appendBlank();
    odfa.set("porci", r.porci);
    odfa.set("datum", r.datum);
    odfa.set("datvy", r.datvy);
    setText(odfa, "predmet", r.predmet);
    odfa.set("castka", r.castka);
    odfa.set("castka23", r.castka23);
    odfa.set("castka5", r.castka5);
    odfa.set("dandph23", r.dandph23);
    odfa.set("dandph5", r.dandph5);
    odfa.set("datspl", r.datspl);
    odfa.set("datzapl", r.datzapl);
    setText(odfa, "blok", b2);
    odfa.set("dodal", r.dodal);
    setText(odfa, "vars", r.vars);
    // Rows of kind "H" are stored as "U" too, so a later run counts them when it looks for the
    // highest number. Their difference remains only in the journal's debit account.
    setText(odfa, "zpupla", "U");
    setText(odfa, "vazkli", key);
    auto journal = [&](const std::string& dal, const Decimal& amount, const std::string& textOf) {
      denik.appendBlank();
      setText(denik, "druhdok", "FO");
      setText(denik, "cisdokl", number);
      setText(denik, "popis", textOf);
      denik.set("datum", r.datum);
      denik.set("castka", amount);
      setText(denik, "md", r.md);
      setText(denik, "dal", dal);
      setText(denik, "stredisko", centre);
      setText(denik, "vazkli", key);
    };
    // The three bases go into one row and the tax into a second, both with the same debit account.
    // For bases of 100, 1000 and 0 with tax of 210 the rows are 1100 and 210; when the tax adds up
    // to zero, the second is left out.
    journal(r.dal, r.castka + r.castka5 + r.castka23, b2 + "-" + r.predmet);
    if (!(r.dandph23 + r.dandph5).isZero())
      journal(dpvimp, r.dandph23 + r.dandph5, b2 + "-FO" + number + kVatRowText);
    // Register and journal are saved together for each document. On failure both are reverted, so
    // the current document leaves no half behind, while those saved before it stay booked and
    // counted.
    if (!saveTogether(s, {"odfa", "denik"})) {
      odfa.revert();
      denik.revert();
      return stop("Doklad " + number + " nebylo možné uložit, nahrávání bylo ukončeno");
    }
    ++out.documents;
  }
  out.completed = true;
  return out;
}

}  // namespace obr::exchange
