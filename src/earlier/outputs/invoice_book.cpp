/*
 * Computes the earlier list of received or issued invoices and leaves it in the work table
 * `soubor`. The conditions are gathered from the shared values, the book's rows are read into
 * memory, and a calculation that touches no table selects, orders and totals them. The lines refer
 * to the rows by index, so the row vector must stay unchanged until the table is written. eivyfa
 * then copies each line with its book record and puts the totals back into the shared values.
 * Since `qblok` is both read as a condition and overwritten at the end, that order matters.
 */
#include "earlier/outputs/invoice_book.h"

#include <algorithm>

#include "data/open.h"
#include "ledger/book_table.h"
#include "runtime/collation.h"
#include "runtime/dialogs.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/text.h"

namespace obr::earlier::outputs {

namespace fs = std::filesystem;

namespace {

// A shared value that does not exist reads as empty text, which the conditions take as no
// restriction.
std::string trimmedValue(const SharedValues& v, std::string_view name) {
  return v.exists(name) ? std::string(text::trim(v.text(name))) : std::string();
}
// The default serves for a missing value, one that is not a number and one that has no 64-bit
// whole number.
long long wholeValue(const SharedValues& v, std::string_view name, long long dflt) {
  if (!v.exists(name)) return dflt;
  const Value x = v.get(name);
  return x.isNumber() ? x.number().toInt64().value_or(dflt) : dflt;
}
// A number counts as true unless it is zero; other types count as false.
bool logicalValue(const SharedValues& v, std::string_view name) {
  if (!v.exists(name)) return false;
  const Value x = v.get(name);
  return x.isLogical() ? x.logical() : x.isNumber() && !x.number().isZero();
}

// An empty needle would match everything; the callers test for that first.
bool containsNoCase(std::string_view hay, const std::string& needle) {
  return text::upper(hay).find(text::upper(needle)) != std::string::npos;
}

// The choices must stay in step with dateFieldName, whose result tells the caller which column the
// rows were selected by.
Date dateOf(const BookRow& r, int kind) {
  switch (kind) {
    case 2: return r.datum;
    case 3: return r.datzapl;
    case 4: return r.datspl;
    default: return r.datvy;
  }
}

const char* dateFieldName(int kind) {
  switch (kind) {
    case 2: return "datum";
    case 3: return "datzapl";
    case 4: return "datspl";
    default: return "datvy";
  }
}

// With bases 100, 1000 and 200 and taxes 210 and 24 an issued invoice totals 1534; a received one
// with a duty of 50 totals 1584.
Decimal totalOf(const BookRow& r, Book b) {
  Decimal t = r.castka + r.castka23 + r.castka5 + r.dandph23 + r.dandph5;
  if (b == Book::Received) t += r.dclo;
  return t;
}

// Each book has two variants, split by whether the account kind is 1. They differ in how a line is
// judged overdue and in the columns of the work table.
enum class Variant { I, IPrime, R, RPrime };

Variant variantOf(const EarlierBookConditions& c) {
  if (c.book == Book::Issued) return c.accountKind == 1 ? Variant::I : Variant::IPrime;
  return c.accountKind == 1 ? Variant::R : Variant::RPrime;
}

// An invoice paid on 2 April is not yet paid by 31 March, though its payment date is filled in.
bool paidBy(const BookRow& r, Date d) { return !r.datzapl.isEmpty() && r.datzapl <= d; }

// Every condition has to hold; one left empty or zero is passed over. The payment state is judged
// last.
bool rowPasses(const EarlierBookConditions& c, const EarlierBlocks& blocks, const BookRow& r) {
  if (!blocks.passes(r.blok)) return false;
  if (c.book == Book::Issued && c.qmain == 3 && !c.job.empty() && !containsNoCase(r.ciszak, c.job)) return false;
  // Four spaces mean no centre was chosen, which is why the reading pads the value to that width.
  if (c.accountKind != 1 && c.centre != std::string(4, ' ') &&
      text::trim(r.stredisko) != text::trim(c.centre))
    return false;
  const Date d = dateOf(r, c.dateKind);
  // Both limits are inclusive. A row without the chosen date is dropped even when no limits are
  // set, so choosing the payment date (kind 3) lists paid invoices only.
  if (d.isEmpty() || (!c.from.isEmpty() && d < c.from) || (!c.to.isEmpty() && d > c.to)) return false;
  // A row with any other mark than "H" or "U" is in neither list.
  if (text::trim(r.zpupla) != (c.cashDocuments ? "H" : "U")) return false;
  if (c.book == Book::Received && !c.supplierAccount.empty() && !containsNoCase(r.doduc, c.supplierAccount))
    return false;
  if (!c.variableSymbol.empty() && !containsNoCase(r.vars, c.variableSymbol)) return false;
  if (!c.text.empty()) {
    const std::string wanted = text::upper(c.text);
    const std::string subject = text::upper(c.withoutDiacritics ? Q_WINXASC(r.predmet) : r.predmet);
    if (c.textAtStart ? !subject.starts_with(wanted) : subject.find(wanted) == std::string::npos) return false;
  }
  if (c.partner > 0 && r.dodal != c.partner) return false;
  if (c.number != 0 && r.porci != c.number) return false;
  if (!c.currency.empty() && text::upper(text::trim(r.mena)) != text::upper(c.currency)) return false;
  // Take an invoice due 10 May and paid 5 June, with `datdo` 31 May and today 10 June. State 2
  // lists it, being unpaid on 31 May. State 3 lists it as at the date, but not as of today, when
  // it has a payment date. State 4 does the reverse. State 5 keeps paid issued invoices whose
  // `porcifa` is 0.
  switch (c.paymentState) {
    case 2:
      return !paidBy(r, c.to);
    case 3:
      return c.asAtDate ? (!r.datspl.isEmpty() && r.datspl <= c.to && !paidBy(r, c.to))
                        : (!r.datspl.isEmpty() && r.datspl <= c.today && r.datzapl.isEmpty());
    case 4:
      return c.asAtDate ? paidBy(r, c.to) : !r.datzapl.isEmpty();
    case 5:
      return c.book == Book::Issued && !r.datzapl.isEmpty() && r.porcifa == 0;
    default:
      return true;
  }
}

EarlierLine lineOf(const EarlierBookConditions& c, const BookRow& r, std::size_t index) {
  EarlierLine l;
  l.row = index;
  l.celkem = totalOf(r, c.book);
  const bool open = r.datzapl.isEmpty();
  // An open invoice of 1210 with 400 paid shows 400 and 810. Once it has a payment date it shows
  // 1210 and nothing left, whatever `jizuhr` says.
  l.uhra = open ? r.jizuhr : l.celkem;
  l.mauhr = open ? l.celkem - r.jizuhr : Decimal();
  l.cenabez = r.castka + r.castka23 + r.castka5 + (c.book == Book::Received ? r.dclo : Decimal());
  l.cenadph = r.dandph23 + r.dandph5;
  const Decimal restm = r.mencastka - r.menjizuhr;
  // The rest in the currency follows the two amounts alone; a payment date does not clear it.
  l.menmauhr = restm.isZero() ? Decimal() : restm;
  l.menc = Decimal::mulDiv(r.mencastka, r.kurz, Decimal(1), 2);
  l.priku = r.pu;

  bool overdue = false, unpaid = false;
  Date reference = c.to;
  const bool due = !r.datspl.isEmpty();
  // The variants differ in the day they compare with and in whether that day itself counts. For an
  // open invoice due 31 May with `datdo` 31 May, R does not mark it overdue, since it asks for an
  // earlier due date, while RPrime does.
  switch (variantOf(c)) {
    case Variant::I:
      if (c.asAtDate) {
        unpaid = !paidBy(r, c.to);
        overdue = due && r.datspl < c.to && unpaid;
        break;
      }
      // Without the as-at choice an issued invoice is judged against today, just as in IPrime.
      [[fallthrough]];
    case Variant::IPrime:
      unpaid = open;
      overdue = due && r.datspl < c.today && open;
      break;
    case Variant::R:
      unpaid = open;
      overdue = due && r.datspl < c.to && open;
      break;
    case Variant::RPrime:
      unpaid = open;
      overdue = due && r.datspl <= c.to && open;
      // The mark above was decided against `datdo`, but the days late are counted to today.
      reference = c.today;
      break;
  }
  // Two characters: the first marks an overdue line, the second a partly paid one that is still
  // unpaid.
  l.sw = std::string(1, overdue ? '\x10' : ' ') + (unpaid && !r.jizuhr.isZero() ? "%" : " ");
  // Counted apart from the overdue mark, and only for rows with no payment date. The number is set
  // right in ten places: 45 days become eight spaces and "45".
  if (open && due && !reference.isEmpty()) {
    const std::int64_t days = reference.daysSince(r.datspl);
    if (days > 0) {
      const std::string n = std::to_string(days);
      l.pospl = std::string(n.size() < 10 ? 10 - n.size() : 0, ' ') + n;
    }
  }
  return l;
}

Decimal amountOfKind(const EarlierLine& l, int kind) {
  switch (kind) {
    case 2: return l.cenabez;
    case 3: return l.cenadph;
    default: return l.celkem;
  }
}

}  // namespace

// The defaults make a missing shared value behave like the first choice or like no condition.
// Today's date is passed in, so the calculation never asks the clock itself.
EarlierBookConditions readEarlierBookConditions(const SharedValues& v, Book book, std::string_view blockName,
                                                Date today) {
  EarlierBookConditions c;
  c.book = book;
  c.qmain = static_cast<int>(wholeValue(v, "qmain", 0));
  c.blockChoice = static_cast<int>(wholeValue(v, "qdrblok", 1));
  c.block = trimmedValue(v, "qblok");
  c.blockName = std::string(text::trim(blockName));
  c.job = trimmedValue(v, "qzakazkas");
  c.accountKind = static_cast<int>(wholeValue(v, "qdruhuc", 1));
  // Padded to four places because the selection compares it with four spaces to see whether a
  // centre was chosen.
  c.centre = v.exists("qstredi") ? text::padRight(v.text("qstredi"), 4) : std::string(4, ' ');
  c.cashDocuments = obr::ledger::listsCashDocuments(v.exists("qblstrfil") ? v.text("qblstrfil") : std::string());
  c.dateKind = static_cast<int>(wholeValue(v, "qdrdatum", 1));
  c.from = v.exists("datod") ? v.date("datod") : Date();
  c.to = v.exists("datdo") ? v.date("datdo") : Date();
  c.order = static_cast<int>(wholeValue(v, "qseradfp", 1));
  c.amount = v.exists("qcastka") && v.get("qcastka").isNumber() ? v.number("qcastka") : Decimal();
  c.amountKind = static_cast<int>(wholeValue(v, "qdrcast", 1));
  c.supplierAccount = trimmedValue(v, "qciucd");
  c.variableSymbol = trimmedValue(v, "qvarsy");
  c.text = trimmedValue(v, "qretez");
  c.withoutDiacritics = logicalValue(v, "qbezdiakr");
  c.textAtStart = logicalValue(v, "qpozicne");
  c.partner = wholeValue(v, "qodb", 0);
  c.number = wholeValue(v, "qporci", 0);
  c.currency = text::upper(trimmedValue(v, "qmena"));
  c.paymentState = static_cast<int>(wholeValue(v, "qvybvse", 1));
  c.asAtDate = logicalValue(v, "qfandoda");
  c.today = today;
  return c;
}

bool EarlierBlocks::passes(std::string_view blok) const {
  const std::string b(text::trim(blok));
  switch (rule) {
    // A blank block passes NotTwo and NotZero. Block "21" passes BeginsTwo, but not Equals when
    // the block wanted is "2".
    case Rule::NotTwo: return !b.starts_with('2');
    case Rule::BeginsTwo: return b.starts_with('2');
    case Rule::NotZero: return !b.starts_with('0');
    case Rule::Equals: return b == block;
  }
  return false;
}

// Gives the rule for the rows together with the block and caption that eivyfa later writes to
// `qblok` and `qnazblok`. The first three choices ignore the block entered; otherwise block "5"
// named "Sklad" gets the caption "5  Sklad".
EarlierBlocks earlierBlocks(const EarlierBookConditions& c) {
  EarlierBlocks out;
  switch (c.blockChoice) {
    case 1:
      out = {"1", "Tuzemské", EarlierBlocks::Rule::NotTwo};
      break;
    case 2:
      out = {"2", "Zahraniční", EarlierBlocks::Rule::BeginsTwo};
      break;
    case 3:
      out = {"3", "Tuzemské i zahraniční", EarlierBlocks::Rule::NotZero};
      break;
    default:
      if (c.block.empty())
        out = {"", "  Tuzemské bez bloků", EarlierBlocks::Rule::NotTwo};
      else if (c.block == "2")
        out = {"2", "2  Zahraniční bez bloků", EarlierBlocks::Rule::Equals};
      else
        out = {c.block, c.block + "  " + c.blockName, EarlierBlocks::Rule::Equals};
      break;
  }
  return out;
}

// Returns 0 for not yet overdue and 1 to 4 for growing delay. Due 2 March with `datdo` 31 March is
// 29 days and gives 1; due 1 March is 30 days and gives 2. An empty due date counts as due on
// `datdo` itself.
int earlierBucket(Date datspl, Date datdo, bool receivedAsAtDate) {
  const std::int64_t d = datspl.isEmpty() ? 0 : datdo.daysSince(datspl);
  if (d < 0) return 0;
  // Due that very day: not yet overdue; the received book as at the date counts it overdue.
  if (d == 0) return receivedAsAtDate ? 1 : 0;
  if (d < 30) return 1;
  if (d < 90) return 2;
  if (d < 360) return 3;
  return 4;
}

// Selects first, then orders, then adds up, and finally finds the line to stand on. Each line
// holds the index of its row in `rows`, so sorting moves the lines and never the rows.
EarlierBookResult computeEarlierBook(const EarlierBookConditions& c, const std::vector<BookRow>& rows) {
  EarlierBookResult out;
  out.blocks = earlierBlocks(c);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rowPasses(c, out.blocks, rows[i])) out.lines.push_back(lineOf(c, rows[i], i));

  // The order; a searched amount orders by its kind, the paid state by the due date.
  int order = c.order;
  // Amount kinds 1, 2 and 3 become orders 11, 12 and 13. An order the user chose other than 1 is
  // kept.
  if (!c.amount.isZero() && order == 1) order = 10 + c.amountKind;
  // Paid invoices go by due date even over a chosen order, unless an amount is searched.
  if (c.paymentState == 4 && c.amount.isZero()) order = 20;
  auto row = [&](const EarlierLine& l) -> const BookRow& { return rows[l.row]; };
  auto by = [&](auto key) {
    // The sort is stable: lines with equal keys stay in the order they were read, and an order
    // without a case keeps that order for the whole list.
    std::stable_sort(out.lines.begin(), out.lines.end(),
                     [&](const EarlierLine& a, const EarlierLine& b) { return key(a) < key(b); });
  };
  switch (order) {
    case 2: by([&](const EarlierLine& l) { return row(l).porci; }); break;
    case 3: by([&](const EarlierLine& l) { return text::upper(row(l).predmet); }); break;
    case 4: case 11: by([](const EarlierLine& l) { return l.celkem; }); break;
    case 5: by([&](const EarlierLine& l) { return dateOf(row(l), c.dateKind); }); break;
    case 6: by([&](const EarlierLine& l) { return row(l).dodal; }); break;
    case 12: by([](const EarlierLine& l) { return l.cenabez; }); break;
    case 13: by([](const EarlierLine& l) { return l.cenadph; }); break;
    case 20: by([&](const EarlierLine& l) { return row(l).datspl; }); break;
    default: break;
  }

  const bool receivedAsAt = c.book == Book::Received && c.asAtDate;
  for (const EarlierLine& l : out.lines) {
    const BookRow& r = row(l);
    out.celkfa += l.celkem;
    if (!c.currency.empty()) out.celkfamen += l.menc;
    out.qzaklad1 += r.castka;
    out.qzaklad2 += r.castka5;
    out.qdph2 += r.dandph5;
    out.qzaklad3 += r.castka23;
    out.qdph3 += r.dandph23;
    // Placed after the sums above, so a paid invoice counts in the totals but not in the ageing.
    if (paidBy(r, c.to)) continue;  // ageing as at `datdo`
    const int bucket = earlierBucket(r.datspl, c.to, receivedAsAt);
    const bool open = r.datzapl.isEmpty();
    // An invoice that has a payment date and still gets here was paid after `datdo`, so its whole
    // total was owed then: 1210 paid 5 June counts as 1210 on 31 May.
    out.buckets[bucket] += open ? l.celkem - r.jizuhr : l.celkem;
    // Added only under a currency condition, so amounts of different currencies never mix in one
    // sum.
    if (!c.currency.empty()) out.bucketsm[bucket] += open ? r.mencastka - r.menjizuhr : r.mencastka;
  }
  for (int b = 0; b < 5; ++b) {
    out.dluzi += out.buckets[b];
    out.dluzimen += out.bucketsm[b];
  }
  // With no amount searched the list opens on its last line.
  if (c.amount.isZero()) {
    out.position = out.lines.empty() ? 0 : out.lines.size() - 1;
  } else {
    // Starts past the end, which stands for not found. Otherwise it is the first line, in the
    // order of the list, whose amount reaches the one searched: 500 among 300, 450 and 700 stops
    // at 700.
    out.position = out.lines.size();
    for (std::size_t i = 0; i < out.lines.size(); ++i)
      if (amountOfKind(out.lines[i], c.amountKind) >= c.amount) {
        out.position = i;
        break;
      }
  }
  return out;
}

// Runs the whole computation and returns the work table, standing on the line found. The table
// belongs to the workspace, and the next call closes it, so the reference must not be kept beyond
// that.
db::Table& eivyfa(Session& s, std::string_view kind, const fs::path& folder) {
  zprava(s, "Čekej prosím počítám .... ");
  SharedValues& v = s.values();
  // Anything other than "P" or "1" means the issued book.
  const Book which = kind == "P" || kind == "1" ? Book::Received : Book::Issued;
  db::Table& book = data::firmTable(s, which == Book::Received ? "dofa" : "odfa");
  db::Table& bloky = data::firmTable(s, "bloky");
  const EarlierBookConditions c =
      readEarlierBookConditions(v, which, bloky.eof() ? std::string() : bloky.text("nazblok"), s.today());
  // Remembered before the book is read, to be put back on the received book at the end.
  const db::Predicate listFilter = book.filter();
  // Only the book is set here; the user's conditions are applied later, in memory.
  obr::ledger::BookConditions read;
  read.book = which;
  const obr::ledger::BookRecords records = obr::ledger::readBookRows(book, read);
  const EarlierBookResult r = computeEarlierBook(c, records.rows);

  // The work table: the book's own columns, then the computed ones.
  const db::Structure& bs = book.structure();
  const Variant variant = variantOf(c);
  const bool issued = which == Book::Issued;
  std::vector<std::string> copied{"blok",  "porci",    "predmet", "jizuhr",   "datvy",    "datspl", "datzapl",
                                  "vars",  "vazkli",   "ciszak",  "castka",   "castka5",  "dandph5", "castka23",
                                  "dandph23", "datum", "stredisko", "dodal", "zpupla", "mena", "kurz"};
  if (issued) copied.push_back("porcifa");
  if (!issued)
    for (const char* f : {"dclo", "doduc", "kons"}) copied.push_back(f);
  // The column `priku` below and its filling in the loop hang on this same test. All three must
  // agree, or a value would be set in a column the table lacks.
  if (variant != Variant::I) copied.push_back("pu");
  std::vector<db::FieldDef> fields;
  std::vector<std::string> present;
  for (const std::string& name : copied) {
    const int i = bs.indexOf(name);
    // A column this book does not have is left out. `present` remembers the ones taken, so the
    // copying loop asks only for those.
    if (i < 0) continue;
    const db::Field& f = bs.field(i);
    fields.push_back({name, f.type, f.width, f.decimals});
    present.push_back(name);
  }
  using db::FieldType;
  for (const db::FieldDef& f : std::vector<db::FieldDef>{{"mencast", FieldType::Numeric, 14, 2},
                                                         {"sw", FieldType::Character, 2},
                                                         {"celkem", FieldType::Numeric, 14, 2},
                                                         {"uhra", FieldType::Numeric, 14, 2},
                                                         {"mauhr", FieldType::Numeric, 14, 2},
                                                         {"pospl", FieldType::Character, 10}})
    fields.push_back(f);
  if (variant != Variant::I) fields.push_back({"priku", FieldType::Character, 1});
  for (const db::FieldDef& f : std::vector<db::FieldDef>{{"cenabez", FieldType::Numeric, 14, 2},
                                                         {"cenadph", FieldType::Numeric, 14, 2},
                                                         {"gorec", FieldType::Numeric, 10, 0},
                                                         {"menmauhr", FieldType::Numeric, 14, 2},
                                                         {"menc", FieldType::Numeric, 14, 2}})
    fields.push_back(f);

  db::Workspace& ws = s.data();
  // The alias may still be open from an earlier run and has to be free before the table is made
  // again.
  if (ws.isOpen("soubor")) ws.close("soubor");
  db::Table& out = ws.workTable(folder, "soubor", fields);
  {
    // The loop moves the book from record to record. The inner block ends this guard before the
    // filter is set below.
    db::KeepPlace keep(book);
    keep.whole();
    for (const EarlierLine& l : r.lines) {
      const BookRow& row = records.rows[l.row];
      // The lines are in list order, so the book is addressed by record number and not stepped
      // through.
      book.go(static_cast<std::int64_t>(row.recno));
      out.appendBlank();
      for (const std::string& name : present) out.set(name, book.get(name));
      out.set("mencast", row.mencastka);
      out.set("sw", l.sw);
      out.set("celkem", l.celkem);
      out.set("uhra", l.uhra);
      out.set("mauhr", l.mauhr);
      out.set("pospl", l.pospl);
      if (variant != Variant::I) out.set("priku", std::string(l.priku ? "P" : " "));
      out.set("cenabez", l.cenabez);
      out.set("cenadph", l.cenadph);
      // Keeps the book's record number, so a line can be traced back to its invoice.
      out.set("gorec", Decimal(static_cast<long long>(row.recno)));
      out.set("menmauhr", l.menmauhr);
      out.set("menc", l.menc);
    }
  }
  // Thrown before any shared value is written, so after a failed save the totals and `qblok` are
  // still the previous ones.
  if (const db::CommitResult stored = out.commit(); !stored.ok)
    throw db::DbError(stored.error, out.fileName(), stored.message, stored.sysErrno);
  // The received book keeps a list's filter; the issued one is left without.
  if (issued)
    book.clearFilter();
  else
    book.setFilter(listFilter);

  // From here `qblok` holds the block of the choice, for example "3" for domestic and foreign
  // together, and no longer what was entered.
  v.set("qblok", r.blocks.block);
  v.set("qnazblok", r.blocks.caption);
  v.set("soubor", out.storage().name());
  v.set("dapo", std::string(dateFieldName(c.dateKind)));
  v.set("celkfa", r.celkfa);
  // Without a currency condition the currency sums are not written and keep their earlier values.
  if (!c.currency.empty()) v.set("celkfamen", r.celkfamen);
  // Both lists of names follow the bucket numbers of earlierBucket, 0 to 4.
  const char* buckets[] = {"kednesku", "ke31", "ke90", "ke365", "pres365"};
  const char* bucketsm[] = {"kedneskum", "ke31m", "ke90m", "ke365m", "pres365m"};
  for (int b = 0; b < 5; ++b) v.set(buckets[b], r.buckets[b]);
  v.set("dluzi", r.dluzi);
  if (!c.currency.empty()) {
    for (int b = 0; b < 5; ++b) v.set(bucketsm[b], r.bucketsm[b]);
    v.set("dluzimen", r.dluzimen);
  }
  for (const char* z : {"cnezapl", "cke31", "cke60", "cke90", "cke361", "cpres361"}) v.set(z, Decimal());
  v.set("cdluzi", r.celkfa);
  v.set("qzaklad1", r.qzaklad1);
  v.set("qzaklad2", r.qzaklad2);
  v.set("qdph2", r.qdph2);
  v.set("qzaklad3", r.qzaklad3);
  v.set("qdph3", r.qdph3);

  ws.select("soubor");
  // Covers an amount not found as well as an empty list, where position 0 is not below the size 0.
  // The table is then left past its last record.
  if (r.position >= r.lines.size()) {
    out.goBottom();
    out.skip(1);
  } else {
    // Positions count from 0, records from 1.
    out.go(static_cast<std::int64_t>(r.position) + 1);
  }
  return out;
}

}  // namespace obr::earlier::outputs
