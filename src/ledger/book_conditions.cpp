/*
 * Selects, computes, sums and orders the lines of an invoice book. The shared values are first
 * read into a BookConditions, by the general reader or by the partner-codes one built on it;
 * computeBook then derives the block rule once, filters the rows, computes a line for each that
 * passes, takes the sums, orders the lines and picks the line to stand on. storeResult writes the
 * outcome back to the shared values. A line holds the index of its row and not the row itself, so
 * a result is readable only beside the same unchanged vector of rows.
 */
#include "ledger/book_conditions.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <limits>
#include <numeric>
#include <type_traits>

#include "runtime/collation.h"
#include "runtime/text.h"

namespace obr::ledger {
namespace {

std::string trimmed(const SharedValues& v, std::string_view name) {
  return v.exists(name) ? std::string(text::trim(v.text(name))) : std::string();
}
// The default stands in for a missing value and also for a number that toInt64 cannot give as a
// whole one.
long long whole(const SharedValues& v, std::string_view name, long long dflt) {
  if (!v.exists(name)) return dflt;
  return v.number(name).toInt64().value_or(dflt);
}
Decimal number(const SharedValues& v, std::string_view name) { return v.exists(name) ? v.number(name) : Decimal(); }
Date date(const SharedValues& v, std::string_view name) { return v.exists(name) ? v.date(name) : Date(); }
bool logical(const SharedValues& v, std::string_view name) { return v.exists(name) && v.logical(name); }

// An empty needle is found in any text, so callers test for an empty condition or code before they
// search.
bool contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }
bool containsNoCase(std::string_view hay, std::string_view needle) {
  return contains(text::upper(hay), text::upper(needle));
}
bool beginsNoCase(std::string_view hay, std::string_view needle) {
  return text::upper(hay).starts_with(text::upper(needle));
}
// "EU" and "EUR" agree, and so do an empty text and anything, which is why the block and currency
// tests rule out a blank value first.
bool agreesOverShorter(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  return a.substr(0, n) == b.substr(0, n);
}

// Kind 1 and any unknown kind fall to datvy.
Date chosenDate(const BookRow& r, int kind) {
  switch (kind) {
    case 2: return r.datum;
    case 3: return r.datzapl;
    case 4: return r.datspl;
    default: return r.datvy;
  }
}

// The rows of the block rule: block choice, whether each list is given
// (-1 either), for choice 4 which block is chosen, the rule and the captions.
enum class Caption { Domestic, Foreign, Both, KeepText, LeaveText, BlankBlock, ForeignBlock, BlockName };
enum class Chosen { Any, Blank, Foreign, Other };  // `Qblok` of choice 4
// One row of the decision table that blockRule searches from the top. For choices 1 to 4 exactly
// one row fits each combination, so a new row must not overlap an old one. Example: choice 1 with
// just a leave list fits the third row, whose base is Any, so the list alone decides there.
struct BlockRow {
  int choice;
  int keepGiven, leaveGiven;
  Chosen chosen;
  BlockRule::Base base;
  bool useKeep, useLeave;
  const char* block;  // nullptr: `Qblok` unchanged
  Caption caption;
};
using B = BlockRule::Base;
constexpr std::array<BlockRow, 12> kBlockRows{{
    {1, 0, 0, Chosen::Any, B::Domestic, false, false, "1", Caption::Domestic},
    {1, 1, 0, Chosen::Any, B::Domestic, true, false, "1", Caption::Domestic},
    {1, 0, 1, Chosen::Any, B::Any, false, true, "1", Caption::LeaveText},
    {1, 1, 1, Chosen::Any, B::Any, true, true, "1", Caption::LeaveText},
    {2, -1, -1, Chosen::Any, B::BeginsTwo, false, false, "2", Caption::Foreign},
    {3, 0, 0, Chosen::Any, B::NotZero, false, false, "3", Caption::Both},
    {3, 1, 0, Chosen::Any, B::Any, true, false, "3", Caption::KeepText},
    {3, 0, 1, Chosen::Any, B::Any, false, true, "3", Caption::LeaveText},
    {3, 1, 1, Chosen::Any, B::Any, true, true, "3", Caption::LeaveText},
    {4, -1, -1, Chosen::Blank, B::NotTwo, false, false, nullptr, Caption::BlankBlock},
    {4, -1, -1, Chosen::Foreign, B::EqualsBlock, false, false, nullptr, Caption::ForeignBlock},
    {4, -1, -1, Chosen::Other, B::EqualsBlock, false, false, nullptr, Caption::BlockName},
}};

// Expects a trimmed code. Foreign and Other lead to the same test of the code and differ in the
// caption.
Chosen chosenBlock(std::string_view block) {
  if (block.empty()) return Chosen::Blank;
  return block.starts_with('2') ? Chosen::Foreign : Chosen::Other;
}

}  // namespace

// Anything but the listed letters and digits gives no book, and the caller has to decide what
// happens then.
std::optional<Book> bookFromParameter(std::string_view p) {
  const std::string_view t = text::trim(p);
  if (t == "P" || t == "p" || t == "1") return Book::Received;
  if (t == "V" || t == "v" || t == "2") return Book::Issued;
  return std::nullopt;
}

// The ninth character of the filter decides; a shorter filter means no cash documents.
bool listsCashDocuments(std::string_view listFilter) { return listFilter.size() >= 9 && listFilter[8] == 'H'; }

// A mask has exactly one star among two characters: "5*" and "*5" are kept, while "**", "55" and
// "5" give an empty rule, and rowPasses then compares the centre by its beginning.
std::string centreRuleOf(std::string_view centreText) {
  const std::string_view t = text::trim(centreText);
  if (t.size() != 2) return {};
  if ((t[0] == '*') == (t[1] == '*')) return {};
  return std::string(t);
}

// Missing values get defaults that mostly mean no condition. The number range is an exception:
// without `qporciod` and `qporcido` it is 1 to 999999 and rowPasses applies it to each row.
BookConditions readBookConditions(const SharedValues& v, Book book, int qmain, std::string_view listFilter,
                                  std::string_view chosenBlockName) {
  BookConditions c;
  c.book = book;
  c.qmain = qmain;
  c.cashDocuments = listsCashDocuments(listFilter);
  c.blockChoice = static_cast<int>(whole(v, "qdrblok", 1));
  c.block = trimmed(v, "Qblok");
  c.blockName = std::string(text::trim(chosenBlockName));
  c.keepBlocks = trimmed(v, "Qviceblok");
  c.leaveBlocks = trimmed(v, "Qmimoblok");
  c.dateKind = static_cast<int>(whole(v, "Qdrdatum", 1));
  c.from = date(v, "datod");
  c.to = date(v, "datdo");
  c.order = static_cast<int>(whole(v, "Qseradfp", 1));
  c.paymentState = static_cast<int>(whole(v, "Qvybvse", 1));
  c.amountKind = static_cast<int>(whole(v, "Qdrcast", 1));
  c.amount = number(v, "Qcastka");
  c.number = whole(v, "Qporci", 0);
  c.numberFrom = whole(v, "qporciod", 1);
  c.numberTo = whole(v, "qporcido", 999999);
  c.text = trimmed(v, "Qretez");
  c.withoutDiacritics = logical(v, "Qbezdiakr");
  c.textAtStart = logical(v, "Qpozicne");
  c.variableSymbol = trimmed(v, "Qvarsy");
  c.symbolAtStart = logical(v, "Qpozicne1");
  c.supplierAccount = trimmed(v, "Qciucd");
  c.partner = whole(v, "Qodb", 0);
  c.centre = trimmed(v, "Qstre");
  // The mask comes from `Qstrefil` but takes effect only when `Qstre` is filled too, because
  // rowPasses looks at it inside the test for a given centre.
  c.centreRule = centreRuleOf(trimmed(v, "Qstrefil"));
  c.currency = trimmed(v, "Qmena");
  c.vatKind = trimmed(v, "qdphroz");
  c.job = trimmed(v, "Qzakazkas");
  return c;
}

// Starts from the general reading and then overrides what differs. Today is handed in by the
// caller, so one result uses a single day throughout.
BookConditions readPartnerCodesConditions(const SharedValues& v, Book book, int qmain, std::string_view listFilter,
                                          std::string_view chosenBlockName, Date today) {
  BookConditions c = readBookConditions(v, book, qmain, listFilter, chosenBlockName);
  c.variant = BookVariant::PartnerCodes;
  c.asAtDate = logical(v, "QFANDODA");
  c.today = today;
  c.are9 = trimmed(v, "qare9");
  c.co16 = trimmed(v, "qco16");
  c.kategorie = trimmed(v, "qkategorie");
  // The full range of the type makes the closing number test of rowPasses true for any document,
  // including number 0.
  c.numberFrom = std::numeric_limits<long long>::min();
  c.numberTo = std::numeric_limits<long long>::max();
  // Its conditions form has no job field.
  c.job.clear();
  return c;
}

// Three of the bases return at once and never reach the lists; Domestic, NotZero and Any go on to
// them. The lists are searched as plain text, so a code 1 is also found in a list that holds 12.
bool BlockRule::passes(std::string_view code) const {
  const std::string_view t = text::trim(code);
  switch (base) {
    case Base::Domestic:
      if (t.starts_with('2') || t.starts_with(otherForeign)) return false;
      break;
    case Base::BeginsTwo: return t.starts_with('2');
    case Base::NotZero:
      if (t.starts_with('0')) return false;
      break;
    case Base::NotTwo: return !t.starts_with('2');
    // A blank code is no block's, though it agrees with any over no characters.
    case Base::EqualsBlock: return !t.empty() && agreesOverShorter(t, chosen);
    case Base::Any: break;
  }
  // A blank code is in neither list.
  if (useKeep && (t.empty() || !contains(text::upper(keep), t))) return false;
  if (useLeave && !t.empty() && containsNoCase(leave, t)) return false;
  return true;
}

// The keep and leave lists count only for choices 1 and 3; the rows of the other two accept them
// given or not and do not use them.
BlockRule blockRule(const BookConditions& c) {
  BlockRule rule;
  rule.keep = c.keepBlocks;
  rule.leave = c.leaveBlocks;
  rule.block = c.block;
  // The typed block is kept apart from rule.block, which the table row may replace with the number
  // of the choice.
  rule.chosen = c.block;
  rule.otherForeign = c.partnerCodes() ? 'Y' : 'U';
  const int keep = c.keepBlocks.empty() ? 0 : 1, leave = c.leaveBlocks.empty() ? 0 : 1;
  // Outside choice 4 this must stay Any, since the rows of the other choices carry Any and would
  // not match otherwise.
  const Chosen chosen = c.blockChoice == 4 ? chosenBlock(c.block) : Chosen::Any;
  for (const BlockRow& row : kBlockRows) {
    if (row.choice != c.blockChoice || row.chosen != chosen) continue;
    if (row.keepGiven >= 0 && row.keepGiven != keep) continue;
    if (row.leaveGiven >= 0 && row.leaveGiven != leave) continue;
    rule.base = row.base;
    rule.useKeep = row.useKeep;
    rule.useLeave = row.useLeave;
    if (row.block) rule.block = row.block;
    switch (row.caption) {
      case Caption::Domestic: rule.caption = "Tuzemské"; break;
      case Caption::Foreign: rule.caption = "Zahraniční"; break;
      case Caption::Both: rule.caption = "Tuzemské i zahraniční"; break;
      case Caption::KeepText: rule.caption = c.keepBlocks; break;
      case Caption::LeaveText: rule.caption = c.leaveBlocks; break;
      case Caption::BlankBlock: rule.caption = c.block + "  Tuzemské bez bloků"; break;
      case Caption::ForeignBlock: rule.caption = c.block + "  Zahraniční bez bloků"; break;
      case Caption::BlockName: rule.caption = c.block + "  " + c.blockName; break;
    }
    return rule;
  }
  // A choice outside 1-4 keeps every block.
  return rule;
}

// A payment on `datdo` itself counts as paid; one a day later still counts as unpaid at that date.
bool unpaidAt(const BookRow& r, Date datdo) { return r.datzapl.isEmpty() || r.datzapl > datdo; }

// Index into the six buckets. Due on 1 March and asked at 30 March is 29 days and gives 1; at 31
// March it is 30 days and gives 2. A document due on the day itself gives 0, and one without a due
// date joins the oldest bucket.
int ageingBucket(Date datspl, Date datdo) {
  if (datspl.isEmpty()) return 5;
  const auto days = datdo.julianDay() - datspl.julianDay();
  if (days <= 0) return 0;
  if (days < 30) return 1;
  if (days < 60) return 2;
  if (days < 90) return 3;
  if (days < 365) return 4;
  return 5;
}

// Works on one row without looking at whether it passes the filter. The index is stored so that
// the line finds its row again after ordering.
BookLine computeLine(const BookConditions& c, const BookRow& r, std::size_t index) {
  BookLine l;
  l.row = index;
  const bool received = c.book == Book::Received;
  l.cenabez = r.castka + r.castka23 + r.castka5 + r.castkan;
  if (received) l.cenabez += r.dclo + r.zaokfa;
  l.cenadph = r.dandph23 + r.dandph5 + r.dandphn;
  l.celkem = l.cenabez + l.cenadph;
  // Paid and remaining amounts look at whether any payment date exists, not at `datdo`. An open
  // document of 1000 with 300 paid shows 300 and 700; once it has a payment date, even one after
  // `datdo`, it shows 1000 and 0, though the marks of the general edition can still treat it as
  // unpaid.
  const bool open = r.datzapl.isEmpty();
  l.uhra = open ? r.jizuhr : l.celkem;
  l.mauhr = open ? l.celkem - r.jizuhr : Decimal();
  const bool unpaid = unpaidAt(r, c.to);
  if (c.partnerCodes() && (c.book == Book::Received || !c.asAtDate)) {
    // The received book's marks, and the issued ones without `QFANDODA`,
    // count only documents with no payment date; the issued ones are then
    // overdue as at today, the received ones as at `datdo`.
    const Date day = c.book == Book::Issued ? c.today : c.to;
    l.sw[0] = open && r.datspl < day ? '\x10' : ' ';
    l.sw[1] = open && !r.jizuhr.isZero() ? '%' : ' ';
  } else {
    l.sw[0] = unpaid && r.datspl < c.to ? '\x10' : ' ';
    l.sw[1] = unpaid && !r.jizuhr.isZero() ? '%' : ' ';
  }
  // A row without a due date has no count of days to show.
  if (open && !r.datspl.isEmpty()) {
    const auto days = c.to.julianDay() - r.datspl.julianDay();
    if (days > 0) {
      std::string n = std::to_string(days);
      // Padded on the left to ten characters, so 45 becomes eight blanks and 45. The size test
      // keeps the unsigned subtraction from wrapping on a longer number.
      l.pospl = std::string(n.size() < 10 ? 10 - n.size() : 0, ' ') + n;
    }
  }
  if (received) l.priku = r.pu ? "P" : " ";
  l.menmauhr = r.mencastka - r.menjizuhr;
  // The currency amount at the document's rate, to two places: 33.33 at 24.505 is 816.75165 and
  // gives 816.75.
  if (!r.mencastka.isZero()) l.menc = (r.mencastka * r.kurz).round(2);
  return l;
}

bool partnerCodesPass(const BookConditions& c, const std::optional<PartnerCodes>& partner) {
  // A typed code selects every stored one that begins with it; a document
  // whose partner has no row fails every given code.
  auto passes = [&](const std::string& wanted, std::string PartnerCodes::*code) {
    // The comparison respects case, unlike the text conditions of rowPasses.
    return wanted.empty() || (partner && std::string_view((*partner).*code).starts_with(wanted));
  };
  return passes(c.are9, &PartnerCodes::are9) && passes(c.co16, &PartnerCodes::co16) &&
         passes(c.kategorie, &PartnerCodes::kategorie);
}

// All conditions must hold, and one left empty or zero is skipped; the block, date, document kind
// and number range tests run for each row that gets so far. The block rule has to come from
// blockRule for the same conditions.
bool rowPasses(const BookConditions& c, const BlockRule& blocks, const BookRow& r) {
  if (!blocks.passes(r.blok)) return false;
  if (c.book == Book::Issued && c.qmain == 3 && !c.job.empty() && !containsNoCase(r.ciszak, c.job)) return false;
  if (!c.centre.empty()) {
    // The partner-codes edition knows the mask on the received book only.
    if (!c.centreRule.empty() && (!c.partnerCodes() || c.book == Book::Received)) {
      const std::string_view centre = text::trim(r.stredisko);
      // The star's place is free and the other character must match at its own place: "*5" accepts
      // centre 15 and refuses 51, "5*" does the reverse. A centre too short to have that place
      // fails.
      const bool second = c.centreRule[0] == '*';
      const std::size_t pos = second ? 1 : 0;
      const char wanted = second ? c.centreRule[1] : c.centreRule[0];
      if (centre.size() <= pos || centre[pos] == ' ' || centre[pos] != wanted) return false;
    } else if (!std::string_view(r.stredisko).starts_with(c.centre)) {
      return false;
    }
  }
  const Date d = chosenDate(r, c.dateKind);
  // Both ends of the period belong to it.
  if (d < c.from || d > c.to) return false;
  if (text::trim(r.zpupla) != (c.cashDocuments ? "H" : "U")) return false;
  if (c.book == Book::Received && !c.supplierAccount.empty() && !containsNoCase(r.doduc, c.supplierAccount))
    return false;
  if (!c.variableSymbol.empty()) {
    const bool ok =
        c.symbolAtStart ? beginsNoCase(r.vars, c.variableSymbol) : containsNoCase(r.vars, c.variableSymbol);
    if (!ok) return false;
  }
  // The partner-codes edition compares texts over the shorter of the two.
  auto same = [&](std::string_view a, std::string_view b) {
    return c.partnerCodes() ? agreesOverShorter(text::upper(a), text::upper(b)) : text::equalNoCase(a, b);
  };
  if (!c.currency.empty()) {
    const std::string_view m = text::trim(r.mena);
    // A row without a currency fails any given currency, in both editions.
    if (m.empty() || !same(m, c.currency)) return false;
  }
  if (!c.vatKind.empty() && !same(text::trim(r.dphrozli), c.vatKind)) return false;
  if (!c.text.empty()) {
    // The conversion is applied to the subject alone; the searched text is used as typed.
    const std::string subject = c.withoutDiacritics ? Q_WINXASC(r.predmet) : r.predmet;
    const bool ok = c.textAtStart ? beginsNoCase(subject, c.text) : containsNoCase(subject, c.text);
    if (!ok) return false;
  }
  if (c.partner > 0 && r.dodal != c.partner) return false;
  if (c.number != 0 && r.porci != c.number) return false;
  if (c.partnerCodes() && !partnerCodesPass(c, r.partner)) return false;
  const bool unpaid = unpaidAt(r, c.to);
  // Without `QFANDODA` the partner-codes edition's overdue is of today and
  // its paid is any payment date.
  const bool ofToday = c.partnerCodes() && !c.asAtDate;
  // A document due on `datdo` itself passes state 3 and also state 7, because both compare
  // inclusively, while the overdue mark of computeLine needs a due date strictly earlier. State 5
  // restricts just the issued book, and an unknown state restricts nothing.
  switch (c.paymentState) {
    case 2:
      if (!unpaid) return false;
      break;
    case 3:
      if (ofToday ? !r.datzapl.isEmpty() || r.datspl > c.today : !unpaid || r.datspl > c.to) return false;
      break;
    case 4:
      if (r.datzapl.isEmpty() || (!ofToday && r.datzapl > c.to)) return false;
      break;
    case 5:
      if (c.book == Book::Issued && (r.datzapl.isEmpty() || r.porcifa != 0)) return false;
      break;
    case 6:
      // The partner-codes edition keeps every document paid after `datdo`,
      // whether its remainder is in a payment order or not.
      if (c.partnerCodes() ? !((r.datzapl.isEmpty() && !r.pu) || r.datzapl > c.to) : (r.pu || !unpaid)) return false;
      break;
    case 7:
      if (!unpaid || r.datspl < c.to) return false;
      break;
    default: break;
  }
  return r.porci >= c.numberFrom && r.porci <= c.numberTo;
}

namespace {

// Shared by the ordering and by the search for the position, so that both look at the same amount.
Decimal amountOfKind(const BookLine& l, int kind) {
  return kind == 2 ? l.cenabez : kind == 3 ? l.cenadph : l.celkem;
}

// Expects the lines still in the order of the book, as ties are settled by their present index.
void orderLines(const BookConditions& c, const std::vector<BookRow>& rows, std::vector<BookLine>& lines) {
  int order = c.order;
  const bool amountSearched = !c.amount.isZero();
  if (amountSearched && order == 1) order = 0;  // by the searched kind of amount
  // Paid documents are ordered by due date whatever order was chosen, unless an amount is
  // searched.
  if (c.paymentState == 4 && !amountSearched) order = 7;
  // Each row's key is taken once and the lines are put in order through
  // their indexes, so a comparison moves neither keys nor lines.
  auto by = [&](auto key) {
    using Key = std::decay_t<decltype(key(lines.front()))>;
    std::vector<Key> keys;
    keys.reserve(lines.size());
    for (const BookLine& l : lines) keys.push_back(key(l));
    std::vector<std::uint32_t> at(lines.size());
    std::iota(at.begin(), at.end(), 0u);
    // Equal keys keep the order of entry.
    std::sort(at.begin(), at.end(), [&](std::uint32_t a, std::uint32_t b) {
      if (const auto o = keys[a] <=> keys[b]; o != 0) return o < 0;
      return a < b;
    });
    std::vector<BookLine> sorted;
    sorted.reserve(lines.size());
    // Each index occurs once in the list, so no line is moved from twice, and the keys were copied
    // out before.
    for (std::uint32_t i : at) sorted.push_back(std::move(lines[i]));
    lines = std::move(sorted);
  };
  if (lines.empty()) return;
  auto row = [&](const BookLine& l) -> const BookRow& { return rows[l.row]; };
  switch (order) {
    case 0: by([&](const BookLine& l) { return amountOfKind(l, c.amountKind); }); break;
    case 2: by([&](const BookLine& l) { return row(l).porci; }); break;
    case 3: by([&](const BookLine& l) { return text::upper(Q_WINXASC(row(l).predmet)); }); break;
    case 4: by([&](const BookLine& l) { return l.celkem; }); break;
    case 5: by([&](const BookLine& l) { return chosenDate(row(l), c.dateKind); }); break;
    case 6: by([&](const BookLine& l) { return row(l).dodal; }); break;
    case 7: by([&](const BookLine& l) { return row(l).datspl; }); break;
    default: break;  // order of entry
  }
}

}  // namespace

// Row numbers in the lines are positions in the given vector. The steps are tied together: the
// position at the end is valid only for the final order.
BookResult computeBook(const BookConditions& c, const std::vector<BookRow>& rows) {
  BookResult res;
  res.blocks = blockRule(c);
  res.lines.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rowPasses(c, res.blocks, rows[i])) res.lines.push_back(computeLine(c, rows[i], i));

  // The sums do not depend on the order: they are taken while the lines
  // still follow the book.
  BookSums& s = res.sums;
  const bool received = c.book == Book::Received;
  for (const BookLine& l : res.lines) {
    const BookRow& r = rows[l.row];
    s.cdluzi += l.celkem;
    s.celkfamen += l.menc;
    s.cdluzim += r.mencastka;
    if (!r.datzapl.isEmpty() && r.datzapl <= c.to) s.cnzapl += l.celkem;
    // Part payments are gathered from documents without a payment date; the correction after the
    // loop relies on this.
    if (r.datzapl.isEmpty()) {
      s.cnjizuhr += r.jizuhr;
      s.cnjizuhrm += r.menjizuhr;
    }
    if (unpaidAt(r, c.to)) {
      // The editions differ for a document paid after `datdo`. With a total of 1000 and 200 in
      // jizuhr the general one counts 1000 and the partner-codes one 800. For an open document
      // both end at 800, the general one through the subtraction after the loop.
      s.cnezapl += c.partnerCodes() ? l.celkem - r.jizuhr : l.celkem;
      s.cnezaplm += r.mencastka - r.menjizuhr;
      const int b = ageingBucket(r.datspl, c.to);
      // Part payments are taken off for open documents alone, so in the general edition the six
      // buckets add up to cnezapl.
      s.buckets[b] += r.datzapl.isEmpty() ? l.celkem - r.jizuhr : l.celkem;
      s.bucketsm[b] += r.datzapl.isEmpty() ? r.mencastka - r.menjizuhr : r.mencastka;
    }
    // The rounding of a received document is added to this base.
    s.qzaklad1 += received ? r.castka + r.zaokfa : r.castka;
    s.qzaklad2 += r.castka5;
    s.qdph2 += r.dandph5;
    s.qzaklad3 += r.castka23;
    s.qdph3 += r.dandph23;
    s.qzakladn += r.castkan;
    s.qdphn += r.dandphn;
  }
  // An open document is always unpaid, so whatever is subtracted here belongs to a document whose
  // full total was added above.
  if (!c.partnerCodes()) s.cnezapl -= s.cnjizuhr;

  orderLines(c, rows, res.lines);

  // Without a searched amount the last line is chosen, or 0 for an empty result, so the caller
  // must check for lines before using the position.
  if (c.amount.isZero()) {
    res.position = res.lines.empty() ? 0 : res.lines.size() - 1;
  } else {
    // The first line that reaches the amount wins: over 100, 250 and 400 a search for 200 gives
    // position 1. A search for 500 finds none and leaves 3, one past the last line.
    res.position = res.lines.size();
    for (std::size_t i = 0; i < res.lines.size(); ++i)
      if (amountOfKind(res.lines[i], c.amountKind) >= c.amount) {
        res.position = i;
        break;
      }
  }
  return res;
}

void storeResult(SharedValues& v, const BookConditions& c, const BookResult& r) {
  // The names follow the numbers returned by ageingBucket, from not yet due to the oldest.
  static constexpr const char* kBuckets[6] = {"ckednesku", "cke31", "cke60", "cke90", "cke361", "cpres361"};
  const BookSums& s = r.sums;
  // A blank block is stored as one blank, not as an empty text.
  v.set("Qblok", r.blocks.block.empty() ? std::string(" ") : r.blocks.block);
  v.set("qnazblok", r.blocks.caption);
  v.set("celkfa", s.cdluzi);
  v.set("cdluzi", s.cdluzi);
  v.set("cnzapl", s.cnzapl);
  v.set("cnjizuhr", s.cnjizuhr);
  v.set("cnezapl", s.cnezapl);
  for (int i = 0; i < 6; ++i) v.set(kBuckets[i], s.buckets[i]);
  // Without a chosen currency these shared values are not touched and keep whatever they held
  // before.
  if (!c.currency.empty()) {
    v.set("celkfamen", s.celkfamen);
    v.set("cdluzim", s.cdluzim);
    v.set("cnezaplm", s.cnezaplm);
    v.set("cnjizuhrm", s.cnjizuhrm);
    for (int i = 0; i < 6; ++i) v.set(std::string(kBuckets[i]) + "m", s.bucketsm[i]);
  }
  v.set("qzaklad1", s.qzaklad1);
  v.set("qzaklad2", s.qzaklad2);
  v.set("qdph2", s.qdph2);
  v.set("qzaklad3", s.qzaklad3);
  v.set("qdph3", s.qdph3);
  v.set("qzakladn", s.qzakladn);
  v.set("qdphn", s.qdphn);
}

// Runs the whole computation again with the partner condition lifted, on a copy of the conditions.
// The early return limits that cost to an empty result with a partner given. True means that the
// partner alone shut out documents that meet the rest.
bool emptiedByPartner(const BookConditions& c, const BookResult& r, const std::vector<BookRow>& rows) {
  if (!r.lines.empty() || c.partner <= 0) return false;
  BookConditions anyPartner = c;
  anyPartner.partner = 0;
  return !computeBook(anyPartner, rows).lines.empty();
}

std::string emptiedByPartnerMessage(long long partner) {
  return "Podmínkám nevyhovuje žádný doklad dod./odb. č. " + std::to_string(partner) +
         " (Výběr dod./odb.), doklady ostatních by vyhovovaly.";
}

}  // namespace obr::ledger
