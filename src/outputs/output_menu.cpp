/*
 * Prepares the shared values and work tables for the loops of the outputs menu: two invoice books,
 * two ledgers and the cash documents. loopPieces gives the names a loop works with, presetLoop
 * sets what is to last through the whole loop, and presetPass sets what each pass starts with
 * again. The remaining functions tie the issued book to its invoices and give the ledger's work
 * table its sort orders. Since the loops share one set of values, a value left out of a preset
 * keeps whatever an earlier output wrote.
 */
#include "outputs/output_menu.h"

#include "data/open.h"
#include "runtime/db/index.h"
#include "runtime/text.h"

namespace obr::outputs {

namespace {

// The value gets the full width in blanks, not an empty string; readers that test for "nothing
// entered" have to trim it.
void blanks(SharedValues& v, const char* name, std::size_t n) { v.set(name, std::string(n, ' ')); }

// What both invoice books preset before their loop. The partner condition
// starts at its start-up value too: `Qtext`, which the conditions form shows
// as the partner's name, is written by other outputs with texts of their
// own (the statements leave their file's path there), and while it is not
// empty the form keeps `Qodb`, the partner chosen in any earlier picker,
// as an unseen condition.
void presetBook(SharedValues& v, Date today) {
  v.set("Qblstrfil", std::string());
  v.set("Qodb", 0);
  blanks(v, "Qtext", 30);
  blanks(v, "Qvarsy", 10);
  blanks(v, "Qretez", 30);
  blanks(v, "Qciucd", 10);
  // An empty start with today as the end: the book opens without a lower limit, which
  // startAfterEnd accepts.
  v.set("datod", Date());
  v.set("datdo", today);
  v.set("Qvybvse", 1);
  v.set("Qcastka", 0);
  clearLedgerSums(v);
}

}  // namespace

// 0 stands both for a missing `qmain` and for one that does not convert to a whole number, so no
// customer variant is chosen by accident of a failed conversion.
int qmainOf(const SharedValues& v) {
  return v.exists("qmain") ? static_cast<int>(v.number("qmain").toInt64().value_or(0)) : 0;
}

LoopPieces loopPieces(OutputLoop loop, int qmain) {
  const std::string bookConditions = qmain == kCustomerIvb ? "eipdmfape" : "eipdmfap";
  switch (loop) {
    case OutputLoop::ReceivedBook:
      return {bookConditions, "Čekej prosím počítám... ", "eivyfa1", "eivyfa1p", false, "dofa"};
    case OutputLoop::IssuedBook:
      return {bookConditions, "Čekej prosím počítám... ", "eivyfa1", "eivyfa1v", false, "odfa"};
    case OutputLoop::SupplierLedger: return {"eipmdhv1", " Počítám... ", "eivydh1", "eivydhp", false, ""};
    case OutputLoop::CustomerLedger:
      // One customer has its own pair of names for this ledger; the other pieces are the same as
      // in the general case below.
      if (qmain == kCustomerKestap) return {"eipmdhv1", " Počítám... ", "eivydh5", "eivydhve", true, ""};
      return {"eipmdhv1", " Počítám... ", "eivydh1", "eivydhv", true, ""};
    case OutputLoop::CashDocuments: return {"eipdmdhp", " Počítám... ", "eivydhh", "eivydhdp", false, ""};
  }
  return {};
}

void presetEarlierProfitLoss(SharedValues& v) { blanks(v, "qtext", 40); }

// These sums are shared by both ledgers and reset by the invoice books too, so a figure from the
// previous output does not stay behind.
void clearLedgerSums(SharedValues& v) {
  for (const char* name : {"cnezapl", "cnzapl", "cdluzi", "ckednesku", "cke31", "cke60", "cke90", "cke361",
                           "cpres361", "cnjizuhr"})
    v.set(name, 0);
}

void presetLoop(SharedValues& v, OutputLoop loop, int /*qmain*/, Date today) {
  switch (loop) {
    case OutputLoop::ReceivedBook:
      // The centre is blanked once before the loop, so a choice made in the received book lasts
      // from pass to pass; the issued book does this in presetPass instead.
      blanks(v, "Qstre", 4);
      blanks(v, "Qstredi", 4);
      blanks(v, "Qkategorie", 2);
      blanks(v, "QARE9", 6);
      blanks(v, "QCO16", 2);
      presetBook(v, today);
      break;
    case OutputLoop::IssuedBook: presetBook(v, today); break;
    case OutputLoop::CustomerLedger:
      // Set here and not in presetPass, so an end date changed during the loop is kept for the
      // next pass, while the conditions in presetPass start over.
      v.set("datdo", today);
      v.set("Qdrdatum", 1);
      break;
    case OutputLoop::SupplierLedger:
    case OutputLoop::CashDocuments: break;
  }
}

// The parameter `qprivy` is used for the cash documents only; the two ledgers write their own
// fixed letter, "P" or "V", into the shared value.
void presetPass(SharedValues& v, OutputLoop loop, int qmain, const std::string& qprivy) {
  switch (loop) {
    case OutputLoop::ReceivedBook: break;
    case OutputLoop::IssuedBook:
      // The cost centre is chosen anew in every pass of the issued book.
      blanks(v, "Qstre", 4);
      blanks(v, "Qstredi", 4);
      break;
    case OutputLoop::SupplierLedger:
      clearLedgerSums(v);
      v.set("qprivy", std::string("P"));
      v.set("Qdrsuma", qmain == kCustomerLomdar ? 2 : 1);
      v.set("qsetrid", 3);
      // The ledger's conditions neither show nor reset the paid state an
      // invoice book left; each pass starts with every invoice, as the
      // customers' ledger does.
      v.set("Qvybvse", 4);
      break;
    case OutputLoop::CustomerLedger:
      clearLedgerSums(v);
      v.set("qprivy", std::string("V"));
      v.set("qdrsuma", 1);
      v.set("qsetrid", 3);
      blanks(v, "Qblok", 1);
      v.set("Qucty", std::string());
      blanks(v, "Qvarsy", 10);
      blanks(v, "Qretez", 30);
      v.set("Qcastka", 0);
      v.set("Qporci", 0);
      v.set("Qdrblok", 4);
      v.set("Qvybvse", 4);
      v.set("Qf3", std::string());
      break;
    case OutputLoop::CashDocuments: v.set("qprivy", qprivy); break;
  }
}

bool englishMenu(const SharedValues& v) {
  return v.exists("qmutace") && text::trim(v.text("qmutace")) == "E";
}

std::string menuCaption(const SharedValues& v) {
  const std::string firm = v.exists("qfirma") ? v.text("qfirma") : std::string();
  return (englishMenu(v) ? "OBRATIN   OUTPUTS -  " : "OBRATIN   VÝSTUPY -  ") + firm;
}

// Builds a chain on `vazkli`: a row of `soubor` leads to its header in `faktury`, and the header
// to its lines in `faktury2`. Both lower tables are put in `vazkli` order first, to match the keys
// the relations supply. `soubor` must already be open.
void linkIssuedBook(Session& s) {
  db::Table& headers = data::firmTable(s, "faktury");
  db::Table& lines = data::firmTable(s, "faktury2");
  headers.setOrder("vazkli");
  lines.setOrder("vazkli");
  const int fHeader = headers.field("vazkli");
  // Drops links left on the headers by an earlier call, so the lines are not attached twice.
  headers.clearRelations();
  headers.addRelation(lines, [fHeader](const db::Row& r) { return db::key::field(r, fHeader); });
  db::Table& book = s.data().get("soubor");
  const int fBook = book.field("vazkli");
  book.addRelation(headers, [fBook](const db::Row& r) { return db::key::field(r, fBook); });
}

void unlinkIssuedBook(Session& s) {
  // Uses find, not get, so nothing happens when the headers are not open. Only the link from
  // headers to lines is removed here.
  if (db::Table* headers = s.data().find("faktury")) headers->clearRelations();
}

void addLedgerTags(db::Table& soubor) {
  auto number = [&soubor](const char* name) {
    const int f = soubor.field(name);
    // Captures the field number by value, so the stored key function does not depend on the local
    // `soubor` reference.
    return [f](const db::Row& r) { return db::key::number(r.number(f)); };
  };
  soubor.addTag(db::TagDef::onField(soubor.structure(), "firmas", "firma"));
  soubor.addTag({.name = "castkas", .key = number("celkem"), .descending = true});
  soubor.addTag({.name = "nezapls", .key = number("nezapl"), .descending = true});
  soubor.addTag({.name = "vespls", .key = number("kednesku"), .descending = true});
  std::vector<int> overdue;
  for (const char* name : {"ke31", "ke60", "ke90", "ke361", "pres361"}) overdue.push_back(soubor.field(name));
  // Orders by the five overdue columns together, largest first: a row with 100 in `ke31` and 50 in
  // `ke90` has key 150 and comes before one with 120 in a single column.
  soubor.addTag({.name = "pospls",
                 .key =
                     [overdue](const db::Row& r) {
                       Decimal sum;
                       for (int f : overdue) sum += r.number(f);
                       return db::key::number(sum);
                     },
                 .descending = true});
  // Leaves none of the new tags in force; the caller picks an order afterwards.
  soubor.setOrder("");
}

void addKestapLedgerTags(db::Table& soubor) {
  addLedgerTags(soubor);
  // Must come after addLedgerTags, which creates `pospls` and ends by clearing the order.
  soubor.setOrder("pospls");
}

}  // namespace obr::outputs
