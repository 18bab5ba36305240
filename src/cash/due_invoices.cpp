/*
 * Selects the unpaid invoices behind a forecast figure, adds up what is still owed on them and
 * hands them to the print. The two predicates can serve as the book's filter; dueTotals,
 * dueListCaption and dueListPrintTable then work on whatever rows the book shows at that moment,
 * so the filter has to be set first. The totals and the print's settings also travel through the
 * session's shared values.
 */
#include "cash/due_invoices.h"

#include <vector>

#include "payments/payables.h"
#include "runtime/text.h"

namespace obr::cash {

namespace {

// invoiceTotal and dueTotals both read this one list, so an amount field added here reaches both
// sums.
const char* const kAmountFields[] = {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"};

// Field positions looked up once by name. The predicates copy them, so testing a row needs neither
// a name lookup nor the table itself.
struct Fields {
  explicit Fields(const db::Table& t)
      : kind(t.field("zpupla")), paid(t.field("datzapl")), due(t.field("datspl")) {}
  int kind, paid, due;
};

}  // namespace

std::string dueBookAlias(DueBook book) { return book == DueBook::Issued ? "odfa" : "dofa"; }

db::Predicate dueOn(const db::Table& book, Date day) {
  const Fields f(book);
  return [f, day](const db::Row& r) {
    return text::trim(r.text(f.kind)) == "U" && r.date(f.paid).isEmpty() && r.date(f.due) == day;
  };
}

db::Predicate overdueUpTo(const db::Table& book, Date periodStart, Date today) {
  const Fields f(book);
  // With a period starting 1 January 2023 the window opens on 1 January 2022; both that day and
  // today still count.
  const Date from = periodStart.addDays(-365);
  return [f, from, today](const db::Row& r) {
    if (text::trim(r.text(f.kind)) != "U" || !r.date(f.paid).isEmpty()) return false;
    const Date due = r.date(f.due);
    return !due.isEmpty() && due >= from && due <= today;
  };
}

Decimal invoiceTotal(const db::Table& book) {
  Decimal total;
  for (const char* f : kAmountFields) total += book.number(f);
  return total;
}

DueTotals dueTotals(Session& s, db::Table& book) {
  DueTotals t;
  const std::int64_t at = book.recno();
  const bool atEnd = book.eof();
  std::vector<int> amounts;
  for (const char* f : kAmountFields) amounts.push_back(book.field(f));
  const int fPaidSoFar = book.field("jizuhr"), fFlag = book.field("nedobytne");
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    const db::Row r = book.row();
    Decimal rest;
    for (int a : amounts) rest += r.get(a).number();
    // Bases of 1000 and VAT of 210 with 500 already paid leave 710. A row with any mark in
    // nedobytne adds its 710 to all but not to collectible.
    rest -= r.get(fPaidSoFar).number();
    t.all += rest;
    if (text::trim(r.text(fFlag)).empty()) t.collectible += rest;
  }
  // A book that stood past its last row, or whose old record can't be reached, is moved past the
  // end again. An empty book is there already, so skip is left out.
  if (atEnd || !book.go(at)) {
    book.goBottom();
    if (!book.eof()) book.skip(1);
  }
  s.values().set("qcastkanezm", t.all);
  s.values().set("qcastkazb", t.collectible);
  return t;
}

std::string dueListCaption(DueBook kind, db::Table& book) {
  const std::string head =
      kind == DueBook::Issued ? "Vystavené faktury splatné dne " : "Přijaté faktury splatné dne ";
  const std::int64_t at = book.recno();
  const bool atEnd = book.eof();
  const int fDue = book.field("datspl");
  std::optional<Date> first;
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    const Date due = book.row().date(fDue);
    if (!first || due < *first) first = due;
  }
  if (atEnd || !book.go(at)) {
    book.goBottom();
    if (!book.eof()) book.skip(1);
  }
  return head + (first ? *first : Date()).format();
}

std::optional<std::string> toggleUncollectible(db::Table& book) {
  if (book.eof()) return std::nullopt;
  const bool flagged = text::trim(book.text("nedobytne")) == kUncollectible;
  book.set("nedobytne", flagged ? std::string() : kUncollectible);
  if (!book.buffered()) return std::nullopt;
  const db::CommitResult r = book.commit(db::Scope::Row);
  if (r) return std::nullopt;
  // Without the revert the refused change would stay pending in the buffer and could go out with a
  // later commit.
  book.revert(db::Scope::Row);
  return "Příznak nedobytné faktury nelze uložit: " + r.message;
}

db::Table& dueListPrintTable(Session& s, DueBook kind, db::Table& book) {
  SharedValues& v = s.values();
  payments::OverviewOrder order = payments::OverviewOrder::DueDate;
  if (kind == DueBook::Issued) {
    // A missing qveta, or one that toInt64 can't convert, counts as 0 and ends in the due-date
    // order.
    switch (v.exists("qveta") ? v.number("qveta").toInt64().value_or(0) : 0) {
      case 2:
        order = payments::OverviewOrder::Number;
        break;
      case 3:
        order = payments::OverviewOrder::Subject;
        break;
      case 4:
        order = payments::OverviewOrder::Total;
        break;
      default:
        break;
    }
  }
  v.set("datdo", v.date("qdatum"));
  db::Table& work = payments::overviewTable(s, book, order);
  v.set("qnazreport", kDueListReport);
  return work;
}

shell::OpenRules scanRules(const std::filesystem::path& firmFolder) {
  shell::OpenRules rules;
  rules.base = firmFolder;
  rules.allowedRoots = {firmFolder, firmFolder / "PDFJPG"};
  rules.allowedExtensions = shell::documentExtensions();
  return rules;
}

std::optional<shell::OpenDecision> dueInvoiceScan(const Session& s, const db::Table& dofa) {
  if (!s.values().logical("Qfppdf") || dofa.eof()) return std::nullopt;
  const std::string path(text::trim(dofa.text("cestapj")));
  if (path.empty()) return std::nullopt;
  return shell::checkOpen(path, shell::Origin::TableData, scanRules(s.firmFolder()));
}

}  // namespace obr::cash
