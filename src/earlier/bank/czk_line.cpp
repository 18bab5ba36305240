/*
 * Opens and saves a crown payment line on top of the current edition's openLine and saveLine.
 * Opening lets those steps make a proposal, then replaces parts of it: the number, the centre and
 * group codes, or the accounts, depending on purpose, customer and variant. A changed proposal has
 * to reach the journal row as well, and for some fields the shared values too, so the same value
 * is often set in several places. Searches for the invoice's journal row move the journal the new
 * line stands in, so its position is put back before anything is written.
 */
#include "earlier/bank/czk_line.h"

#include "data/open.h"
#include "runtime/conversions.h"
#include "runtime/field_text.h"
#include "runtime/text.h"

namespace obr::earlier::bank {

namespace {

using obr::bank::Line;

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The flag may be held as a number or as a logical; a value of another type counts as off.
bool keepFlag(const SharedValues& v) {
  const Value k = v.get("textucel");
  return k.isNumber() ? !k.number().isZero() : k.isLogical() && k.logical();
}

// The group codes of ivb and their journal columns.
constexpr std::pair<const char*, const char*> kGroupCodes[] = {
    {"qare9", "are9"}, {"qco16", "co16"}, {"qpgc28", "pgc28"}, {"qdc8", "dc8"}, {"qdc8dal", "dc8dal"}};

// Runs before the line is opened, so codes of the previous invoice cannot remain when the new one
// has no linked row. The blanks keep a fixed width for each value.
void clearGroupCodes(SharedValues& v) {
  v.set("qdc8", std::string(2, ' '));
  v.set("qdc8a", std::string(2, ' '));
  v.set("qdc8dal", std::string(2, ' '));
  v.set("qare9", std::string(6, ' '));
  v.set("qco16", std::string(2, ' '));
  v.set("qpgc28", std::string(3, ' '));
}

// The first journal row of the link key whose `side` begins with `prefix`,
// the journal standing on it; `currentView` reads only the rows the
// journal's narrowing lets through, in its order.
bool linkedRow(db::Table& denik, const std::string& key, const char* side, std::string_view prefix,
               bool currentView) {
  const std::string k = trimmed(key);
  // An invoice without a link key would otherwise match the first journal row whose key is blank.
  // Returning here also leaves filter and position untouched.
  if (k.empty()) return false;
  const int vazkli = denik.field("vazkli"), account = denik.field(side);
  // The filter stays cleared afterwards, so work that depends on the narrowed journal has to come
  // before this call.
  if (!currentView) denik.clearFilter();
  return denik.locate([&](const db::Row& r) {
    return !r.deleted() && trimmed(r.text(vazkli)) == k && text::trim(r.text(account)).starts_with(prefix);
  });
}

// The number a line without invoice proposes: the highest numeric `cisdokl`
// of its kind among the rows the journal's filter lets through as the line
// opens, which are the rows the caller's page of other payments lists, the
// number handed in counted; the line's own row does not count.
std::string listedNumber(db::Table& denik, std::string_view kind, std::string_view handedIn, std::int64_t own) {
  // The result is the highest number itself, not the next one: "12" handed in with 9 and 15 listed
  // gives "15". It has to run while the journal's filter is still in force, thus before linkedRow
  // clears it.
  const std::string wanted = trimmed(kind);
  const int druhdok = denik.field("druhdok"), cisdokl = denik.field("cisdokl");
  Decimal highest = numericValue(text::trim(handedIn));
  denik.eachVisible([&](const db::Row& r, std::int64_t recno) {
    if (recno == own || r.deleted() || trimmed(r.text(druhdok)) != wanted) return;
    if (const Decimal n = numericValue(text::trim(r.raw(cisdokl))); n > highest) highest = n;
  });
  return trimmed(numberText(highest.round(0), 10, 0));
}

// Pairs of shared value and journal column, copied after a save. openEarlierLine reads the shared
// values back by name, so a new pair needs a matching line there.
constexpr const char* kKept[][2] = {{"ymd", "md"},         {"ydal", "dal"},           {"ydruh", "druhdok"},
                                    {"ydatum", "datum"},   {"ycisdokl", "cisdokl"},   {"yucel", "popis"},
                                    {"ycastka", "castka"}, {"ystredisko", "stredisko"}, {"yvars", "vars"},
                                    {"yblok", "blok"}};

}  // namespace

bool keptLineExists(const SharedValues& v) {
  // Declared at the start of the run, without a value until a line is kept.
  const Value date = v.exists("ydatum") ? v.get("ydatum") : Value();
  // The date alone decides whether a line was kept; a missing value, another type or an empty date
  // all mean none.
  return date.isDate() && !date.date().isEmpty();
}

std::optional<OpenedLine> openEarlierLine(Session& s, Purpose purpose, Variant variant) {
  SharedValues& v = s.values();
  const bool ivb = data::customerNumber(s) == obr::bank::kCustomerIvb && variant == Variant::Plain;
  if (ivb) clearGroupCodes(v);
  // Taken before openLine runs, so that the later steps work with the caller's number whatever the
  // opening does to the shared value.
  const std::string handedIn = trimmed(v.text("qcisdokl"));
  std::optional<OpenedLine> line = obr::bank::openLine(s, purpose, kEarlierRules);
  if (!line) return line;
  db::Table& denik = data::firmTable(s, "denik");
  db::Table* book = obr::bank::invoiceBook(s, purpose);
  if (purpose == Purpose::Other) {
    // Proposal, journal row and shared value must agree on the number, so all three are set; the
    // ivb case below overrides them together.
    line->proposal.number = listedNumber(denik, line->proposal.kind, handedIn, line->row);
    setText(denik, "cisdokl", line->proposal.number);
    v.set("qcisdokl", line->proposal.number);
  }
  // ivb keeps the number it was given; the highest is proposed only without one.
  if (data::customerNumber(s) == obr::bank::kCustomerIvb && !handedIn.empty()) {
    line->proposal.number = handedIn;
    setText(denik, "cisdokl", handedIn);
    v.set("qcisdokl", handedIn);
  }

  if (ivb && book) {
    const bool received = purpose == Purpose::Received;
    const std::int64_t row = denik.recno();
    // Giving the prefix to the search finds the first linked row with such an account, even when
    // linked rows with other accounts come before it.
    if (linkedRow(denik, book->text("vazkli"), received ? "dal" : "md", received ? "321" : "311", false)) {
      v.set("qstre", denik.text("stredisko"));
      for (const auto& [value, field] : kGroupCodes) v.set(value, denik.text(field));
    }
    // Back to the new line before the centre is written, or it would land in the invoice's own
    // journal row. If no linked row was found, the centre is what qstre already held.
    denik.go(row);
    line->proposal.centre = v.text("qstre");
    setText(denik, "stredisko", line->proposal.centre);
  }

  // All three conditions are needed to repeat a line. Otherwise an invoice payment takes the
  // defaults below, and a line without an invoice book keeps the proposal made so far.
  if (variant == Variant::KeptLine && keepFlag(v) && keptLineExists(v)) {
    // The line saved before, repeated; the user changes what differs.
    Line& p = line->proposal;
    p.debit = trimmed(v.text("ymd"));
    p.credit = trimmed(v.text("ydal"));
    p.kind = v.text("ydruh");
    p.date = v.date("ydatum");
    p.number = trimmed(v.text("ycisdokl"));
    p.text = v.text("yucel");
    p.amount = v.number("ycastka");
    p.centre = v.text("ystredisko");
    p.vars = v.text("yvars");
    p.block = v.text("yblok");
    obr::bank::writeLine(s, *line, p);
    setText(denik, "blok", p.block);
    setText(denik, "vars", p.vars);
    // The shared values follow the repeated line, replacing the number and kind set while opening.
    v.set("qstre", p.centre);
    v.set("qdruhdokl", p.kind);
    v.set("qcisdokl", p.number);
  } else if (variant == Variant::KeptLine && book) {
    // The defaults of the invoice's block, then its first journal row.
    Line& p = line->proposal;
    db::Table& bloky = data::firmTable(s, "bloky");
    const std::string block = trimmed(book->text("blok"));
    const bool blockFound =
        bloky.locate([&, f = bloky.field("blok")](const db::Row& r) { return trimmed(r.text(f)) == block; });
    db::Table& doklady = data::firmTable(s, "doklady");
    const std::string kind = trimmed(p.kind);
    const bool kindFound =
        doklady.locate([&, f = doklady.field("druh")](const db::Row& r) { return trimmed(r.text(f)) == kind; });
    const std::int64_t row = denik.recno();
    if (purpose == Purpose::Received) {
      const std::string own = blockFound ? trimmed(bloky.text("zavimp")) : std::string();
      // The block's account goes before the document kind's, and the linked row's account, if it
      // begins with 321, replaces either. With "321100" at the block, "321000" at the kind and
      // "321200" in the row, the debit is "321200".
      p.debit = !own.empty() ? own : kindFound ? trimmed(doklady.text("pmd")) : std::string();
      // The empty prefix accepts any account, so only the first linked row in the journal's
      // present view is tested: if its credit is 343, a later row with 321 is not considered.
      if (linkedRow(denik, book->text("vazkli"), "dal", "", true) && trimmed(denik.text("dal")).starts_with("321"))
        p.debit = trimmed(denik.text("dal"));
    } else {
      const std::string own = blockFound ? trimmed(bloky.text("pohimp")) : std::string();
      p.credit = !own.empty() ? own : kindFound ? trimmed(doklady.text("pdal")) : std::string();
      const bool linked = linkedRow(denik, book->text("vazkli"), "md", "", true) &&
                          trimmed(denik.text("md")).starts_with("311");
      if (linked) p.credit = trimmed(denik.text("md"));
      // Without a linked 311 row vars is emptied, and line and journal then both carry the empty
      // text.
      p.vars = linked ? book->text("vars") : std::string();
    }
    // writeLine and setText below must meet the opened line, not the row the search stopped at.
    denik.go(row);
    obr::bank::writeLine(s, *line, p);
    setText(denik, "vars", p.vars);
  }
  s.data().select("denik");
  return line;
}

void takeDevelopmentCode(Session& s, std::string_view account, bool debit) {
  if (data::customerNumber(s) != obr::bank::kCustomerIvb) return;
  const std::string a = trimmed(account);
  if (a.empty() || a.starts_with('5') || a.starts_with('6')) return;
  db::Table& rozvrh = data::firmTable(s, "rozvrh");
  const int ucet = rozvrh.field("ucet");
  // The account may be given in part: "321" takes the code of the first account beginning with it,
  // such as "321100". Without a match, the code already in the shared value stays.
  if (!rozvrh.locate([&](const db::Row& r) { return text::trim(r.text(ucet)).starts_with(a); })) return;
  s.values().set(debit ? "qdc8" : "qdc8dal", rozvrh.text(debit ? "dc8" : "dc8dal"));
}

SaveOutcome saveEarlierLine(Session& s, OpenedLine& line, Variant variant) {
  SharedValues& v = s.values();
  SaveOutcome out = obr::bank::saveLine(s, line, kEarlierRules);
  if (out.end != obr::bank::SaveEnd::Saved || variant != Variant::KeptLine || !keepFlag(v)) return out;
  db::Table& denik = data::firmTable(s, "denik");
  // Read from the journal's current row, which must still be the saved line when saveLine returns.
  // get keeps the column's type, so ydatum remains a date, as keptLineExists requires.
  for (const auto& [value, field] : kKept) v.set(value, denik.get(field));
  return out;
}

}  // namespace obr::earlier::bank
