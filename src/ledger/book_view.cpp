/*
 * Works on an already computed list `soubor` and on the shared values, and turns them into
 * colours, totals, print choices, paid marks and a year comparison. The small decisions are pure
 * functions of their arguments; the others move the tables' current rows. The paid mark travels
 * from the list to the issued book and returns to the list after the book's commit. The year
 * comparison runs from locating the folder and file, through opening the old book under a second
 * alias, to marking rows, and then gives the workspace its former selection back.
 */
#include "ledger/book_view.h"

#include <map>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/os_file.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace obr::ledger {

namespace {

// A payment after the period end still counts as unpaid: with a period to 31.12., a row paid on
// 5.1. stays in the list.
bool unpaidAtEnd(Date paid, Date periodEnd) { return paid.isEmpty() || paid > periodEnd; }
bool foreignBlock(std::string_view blok) { return text::trim(blok) == "2"; }

// The remainder the comparison weighs: the taxed and exempt bases and their
// VAT of the two main bands less what was paid.
Decimal remainderOf(const db::Row& r) {
  // A column the table lacks adds nothing, so the sum works over either book. With `castka23`
  // 1000, `dandph23` 230 and `jizuhr` 230, the remainder is 1000.
  const db::Structure& s = r.structure();
  Decimal sum;
  for (const char* f : {"castka", "castka5", "castka23", "dandph5", "dandph23"})
    if (const int i = s.indexOf(f); i >= 0) sum += r.number(i);
  if (const int i = s.indexOf("jizuhr"); i >= 0) sum -= r.number(i);
  return sum;
}

}  // namespace

// The payment date is tested first and is not held against the period end, so a row paid after it
// is Settled here although `unpaidAtEnd` treats it as unpaid.
RowShade rowShade(Date paid, Date due, Date periodEnd) {
  if (!paid.isEmpty()) return RowShade::Settled;
  return due.isEmpty() || due <= periodEnd ? RowShade::Overdue : RowShade::Pending;
}

// A shared value that does not exist counts as zero. Buckets 100, 0, 50, 0, 0 give running totals
// 100, 100, 150, 150, 150. The number of names must match the array's size, since `i` is not
// checked.
std::array<OverdueLine, 5> overdueBreakdown(const SharedValues& v) {
  std::array<OverdueLine, 5> out;
  Decimal running;
  std::size_t i = 0;
  for (const char* name : {"cke31", "cke60", "cke90", "cke361", "cpres361"}) {
    const Decimal bucket = v.exists(name) ? v.number(name) : Decimal();
    running += bucket;
    out[i++] = {bucket, running};
  }
  return out;
}

Decimal overdueTotal(const SharedValues& v) { return overdueBreakdown(v).back().runningTotal; }

// The search begins at the current row once the order is set, and the list keeps that order
// afterwards. Numbers 5, 6, 8 stop it on 8; a repeated number stops it too, as 6 after 6 is not 7.
void findNumberGap(db::Table& soubor) {
  soubor.setOrder("porci");
  if (soubor.eof()) return;
  Decimal before = soubor.number("porci");
  while (soubor.skip(1)) {
    const Decimal n = soubor.number("porci");
    if (n != before + Decimal(1)) return;
    before = n;
  }
}

// Currency is decided before the customer, so a `lomdar` print with a currency is not mailed.
// Without one, its issued book takes the currency template and is mailed; the received book is not
// mailed for any customer.
BookPrint bookPrint(Book book, int qmain, std::string_view currency) {
  const bool inCurrency = qmain == kCustomerDravoten || !text::trim(currency).empty();
  if (book == Book::Received) return {inCurrency ? kReceivedBookCurrencyReport : kReceivedBookReport, false};
  if (inCurrency) return {kIssuedBookCurrencyReport, false};
  if (qmain == kCustomerLomdar) return {kIssuedBookCurrencyReport, true};
  return {kIssuedBookReport, false};
}

// Each line, the blank one included, is closed by a carriage return, so the signer follows on a
// line of its own with nothing after it.
std::string mailLetter(std::string_view signer) {
  std::string out;
  for (const std::string_view line :
       {std::string_view("Vážený zákazníku,"),
        std::string_view("v příloze  Vám zasíláme seznam vystavených faktur, které mají DUZP v předešlém měsíci."),
        std::string_view("Vzhledem k tomu, že faktury zasíláme pouze v elektronické podobě, prosíme o kontrolu, zda "
                         "máte všechny naše vystavené faktury ve Vaší evidenci."),
        std::string_view("Děkuji za spolupráci. "), std::string_view(), std::string_view("S pozdravem")}) {
    out.append(line);
    out.push_back('\r');
  }
  out.append(text::trim(signer));
  return out;
}

MarkOutcome togglePaidMark(db::Table& soubor, db::Table& odfa) {
  // With no current row there is nothing to switch, and the default outcome counts as ok.
  if (soubor.eof() || soubor.bof()) return {};
  const std::string wanted = text::trim(soubor.text("zaplozn")) == "*" ? " " : "*";
  // A number that does not convert becomes 0, which the check below refuses together with a
  // missing row.
  const std::int64_t source = soubor.number("gorec").toInt64().value_or(0);
  const std::string key(text::trim(soubor.text("vazkli")));
  // The record number holds while the book is open shared (a pack needs it
  // alone); the link key tells a row that is no longer the document.
  if (source <= 0 || !odfa.go(source) || odfa.isDeleted() || text::trim(odfa.text("vazkli")) != key)
    return {false, "Doklad číslo " + soubor.number("porci").toString(0) + " už v knize vystavených faktur není"};
  // The mark the list shows is the one the book had: a mark another user
  // set or took away since is theirs to keep.
  if (text::trim(odfa.text("zaplozn")) != text::trim(soubor.text("zaplozn")))
    return {false, "Doklad číslo " + soubor.number("porci").toString(0) +
                       " byl mezitím změněn jiným uživatelem, označení zaplacení nebylo uloženo"};
  // The book is written first, and the list follows after a successful commit, so a refusal leaves
  // the list's mark unchanged.
  odfa.set("zaplozn", wanted);
  if (odfa.buffered()) {
    const db::CommitResult r = odfa.commit(db::Scope::Row);
    if (!r) {
      // Drops the refused change from the buffer; otherwise it would stay pending on the row and
      // could go out with a later commit.
      odfa.revert(db::Scope::Row);
      return {false, "Označení zaplacení nelze uložit: " + r.message};
    }
  }
  soubor.set("zaplozn", wanted);
  if (soubor.buffered()) (void)soubor.commit(db::Scope::Row);
  return {};
}

std::optional<std::filesystem::path> previousYearFirmFolder(std::string_view root,
                                                            const std::filesystem::path& firmFolder) {
  const std::optional<std::string> previous = paths::previousYearRoot(root);
  if (!previous) return std::nullopt;
  return std::filesystem::path(*previous) / paths::folderName(firmFolder.string());
}

// Reads the previous book into a map by link key, then walks the list once against it, so neither
// table is searched row by row. The list ends on its first row, for the received book under the
// new filter.
YearComparison compareWithPreviousYear(db::Table& soubor, db::Table& previous, Book book, Date datdo) {
  YearComparison out;
  struct Earlier {
    bool paid;
    Decimal remainder;
  };
  std::map<std::string, Earlier> byKey;
  const int pKey = previous.field("vazkli"), pPaid = previous.field("datzapl"), pBlock = previous.field("blok");
  for (bool ok = previous.goTop(); ok; ok = previous.skip(1)) {
    const db::Row r = previous.row();
    const bool paid = !r.date(pPaid).isEmpty();
    // The first row of a repeated key is the one compared, but the counters below still count each
    // unpaid row. Rows with a blank key share one entry.
    byKey.try_emplace(std::string(text::trim(r.text(pKey))), Earlier{paid, remainderOf(r)});
    if (!paid) ++(foreignBlock(r.text(pBlock)) ? out.oldForeign : out.oldDomestic);
  }

  for (bool ok = soubor.goTop(); ok; ok = soubor.skip(1)) {
    const db::Row r = soubor.row();
    const auto found = byKey.find(std::string(text::trim(r.text(r.structure().require("vazkli")))));
    const bool paidNow = !soubor.date("datzapl").isEmpty();
    // Remainders matter just while both years are unpaid: 1210 then and 1000 now marks the row,
    // 1210 in both does not. A row unpaid then and paid now stays unmarked.
    const bool marked = found == byKey.end() || found->second.paid ||
                        (!paidNow && found->second.remainder != remainderOf(r));
    if (marked) soubor.set("predmet", "##" + text::left(soubor.text("predmet"), 28));
  }

  if (book == Book::Received) {
    const int fPaid = soubor.field("datzapl");
    // The filter remains on the list after this function returns, so it captures the field index
    // and the date by value. It is set after the marking, which therefore also reaches rows that
    // it hides.
    soubor.setFilter([fPaid, datdo](const db::Row& r) { return unpaidAtEnd(r.date(fPaid), datdo); });
    for (bool ok = soubor.goTop(); ok; ok = soubor.skip(1))
      ++(foreignBlock(soubor.text("blok")) ? out.newForeign : out.newDomestic);
  }
  soubor.goTop();
  return out;
}

// A count of 42 gets eight spaces before it; a number longer than ten characters is kept whole.
std::string countLine(std::string_view caption, int count) {
  std::string n = std::to_string(count);
  if (n.size() < 10) n.insert(0, 10 - n.size(), ' ');
  return std::string(caption) + n;
}

PreviousYearRun runPreviousYearComparison(db::Workspace& ws, db::Table& soubor, Book book, std::string_view root,
                                          const std::filesystem::path& firmFolder, Date datdo) {
  PreviousYearRun out;
  const std::optional<std::filesystem::path> folder = previousYearFirmFolder(root, firmFolder);
  std::error_code ec;
  // The `error_code` overload does not throw, so a folder that cannot be examined is reported like
  // a missing one.
  if (!folder || !std::filesystem::is_directory(*folder, ec)) {
    out.error = folder ? "Složka minulého roku " + folder->string() + " neexistuje"
                       : "Ke složce " + std::string(root) + " nelze určit složku minulého roku";
    return out;
  }
  const char* name = book == Book::Issued ? "odfa" : "dofa";
  const std::filesystem::path file = data::tableFile(*data::Catalogue::instance().find(name), *folder);
  if (!std::filesystem::is_regular_file(db::resolveNoCase(file), ec)) {
    out.error = "Kniha minulého roku " + file.string() + " neexistuje";
    return out;
  }
  const std::string alias = std::string(name) + "_minuly";
  if (ws.isOpen(alias)) ws.close(alias);
  // Taken after the old alias is closed, so the name to return to cannot be that of the table just
  // closed.
  const std::string current = ws.selected() ? ws.selected()->alias() : std::string();
  db::OpenMode mode;
  mode.readOnly = true;
  mode.buffered = false;
  try {
    db::Table& previous = ws.open(db::resolveNoCase(file), alias, mode);
    // Created after the open succeeds, it closes the book on normal exit and also when the
    // comparison throws, before the handler runs. It holds references, so `alias` must outlive it.
    struct Closer {
      db::Workspace& ws;
      const std::string& alias;
      ~Closer() {
        if (ws.isOpen(alias)) ws.close(alias);
      }
    } closer{ws, alias};
    out.counts = compareWithPreviousYear(soubor, previous, book, datdo);
    out.ok = true;
  } catch (const std::exception& e) {
    out.error = "Knihu minulého roku " + file.string() + " nelze otevřít: " + e.what();
  }
  // Reached after success and after a caught failure alike; the check covers a table no longer
  // open.
  if (!current.empty() && ws.isOpen(current)) ws.select(current);
  return out;
}

}  // namespace obr::ledger
