/*
 * Builds a day-by-day forecast of cash from unpaid invoices, standing items and the bank balance.
 * loadForecast gathers the amounts in memory, one DaySum per day, writes them as rows of `cashfl`
 * and lets recomputeForecast run the balances through those rows. The balances can be recomputed
 * on their own afterwards, because the day amounts stay in the table. Further helpers word and
 * shade the results, and two others find the folder where a search for bank statements starts.
 */
#include "cash/cash_flow.h"

#include <sys/stat.h>

#include "payments/payables.h"
#include "runtime/db/keep_place.h"
#include "runtime/text.h"

namespace obr::cash {

namespace {

// Matches the 30 characters of `predmetp` in forecastDayFields; the two must change together.
constexpr std::size_t kNoteWidth = 30;
constexpr int kAmountWidth = 13;

// Both readBook and invoiceRest add up this list, so the forecast and the rest of a single invoice
// rest on the same amounts.
const char* const kAmountFields[] = {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"};

// One day of the forecast, at index 0 for tomorrow. `standing` keeps its sign and is added to the
// balance, whereas `out` is subtracted.
struct DaySum {
  Decimal in, out, standing;
  std::string note;
};

// The fields of an invoice book the load reads, looked up once.
struct BookFields {
  explicit BookFields(const db::Table& t)
      : kind(t.field("zpupla")), paid(t.field("datzapl")), due(t.field("datspl")), paidSoFar(t.field("jizuhr")),
        uncollectible(t.field("nedobytne")) {
    for (const char* f : kAmountFields) amounts.push_back(t.field(f));
  }
  int kind, paid, due, paidSoFar, uncollectible;
  std::vector<int> amounts;
};

// One pass over a book: each unpaid invoice's rest into its due day within
// the forecast, and the collectible overdue ones into `overdue`.
void readBook(Session& s, const std::string& alias, Date firstDay, Date overdueFrom, Date today,
              std::vector<DaySum>& days, bool incoming, Decimal& overdue) {
  db::Table& book = s.data().get(alias);
  db::KeepPlace keep(book);
  keep.whole();
  const BookFields f(book);
  // The vector's size sets the window: with 3 days starting on the 10th, the last day is the 12th.
  const Date lastDay = firstDay.addDays(static_cast<std::int64_t>(days.size()) - 1);
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    const db::Row r = book.row();
    // Rows of another kind, such as the "H" cash documents that postLine writes, are passed over,
    // and so are invoices with a payment date.
    if (text::trim(r.text(f.kind)) != "U" || !r.date(f.paid).isEmpty()) continue;
    const Date due = r.date(f.due);
    if (due.isEmpty()) continue;
    const bool inDays = due >= firstDay && due <= lastDay;
    // The "*" mark keeps an invoice out of the overdue sum only; one falling due within the
    // forecast is still counted on its day.
    const bool overdueNow = due >= overdueFrom && due <= today && text::trim(r.text(f.uncollectible)) != "*";
    if (!inDays && !overdueNow) continue;
    Decimal rest;
    for (int a : f.amounts) rest += r.get(a).number();
    // Amounts of 1000 and 210 with 500 already paid leave 710. The subtraction comes before
    // rounding, so the rest is rounded once.
    rest = (rest - r.get(f.paidSoFar).number()).round(2);
    if (inDays) {
      // `inDays` guarantees an index inside the vector: an invoice due on `firstDay` goes to 0,
      // one due on the last day to size - 1.
      DaySum& d = days[static_cast<std::size_t>(due.daysSince(firstDay))];
      (incoming ? d.in : d.out) += rest;
    }
    if (overdueNow) overdue += rest;
  }
}

std::string amountText(Decimal amount) {
  const std::string a = amount.format(2, false);
  // A seven-character amount gets six blanks in front; one of 13 characters or more is returned
  // whole, never cut.
  return a.size() >= kAmountWidth ? a : std::string(kAmountWidth - a.size(), ' ') + a;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<db::FieldDef>& forecastDayFields() {
  using db::FieldType;
  static const std::vector<db::FieldDef> fields = {{"datum", FieldType::Date},
                                                   {"castkap", FieldType::Numeric, 13, 2},
                                                   {"castkav", FieldType::Numeric, 13, 2},
                                                   {"castkazs", FieldType::Numeric, 13, 2},
                                                   {"castkaz", FieldType::Numeric, 13, 2},
                                                   {"castkar", FieldType::Numeric, 13, 2},
                                                   {"castkau", FieldType::Numeric, 13, 2},
                                                   {"druhp", FieldType::Character, 3},
                                                   {"porcip", FieldType::Numeric, 6},
                                                   {"predmetp", FieldType::Character, 30},
                                                   {"druhv", FieldType::Character, 3},
                                                   {"porciv", FieldType::Numeric, 6},
                                                   {"predmetv", FieldType::Character, 20}};
  return fields;
}

// Overwrites the shared `datod`, `datdo` and `qstav`, so a caller that keeps a date range of its
// own there must save it first.
BankState forecastBankBalance(Session& s) {
  SharedValues& v = s.values();
  v.set("datod", v.date("QUCOBDOD"));
  v.set("datdo", v.date("QUCOBDDO"));
  const payments::BankBalance b = payments::bankBalance(s, s.data().get("rozvrh"), s.data().get("denik"));
  v.set("qstav", b.amount);
  return {b.amount, b.date};
}

// Works on the current row and must keep the same formula as readBook, or the rest shown for an
// invoice would differ from its share of the forecast.
Decimal invoiceRest(const db::Table& book) {
  Decimal total;
  for (const char* f : kAmountFields) total += book.number(f);
  return (total - book.number("jizuhr")).round(2);
}

// Kind "J" falls once, on its exact date. Every other kind repeats on the same day of each month:
// a date of 31 January matches 31 March but no day in April. The month and year of `datum` play no
// part then, so days before it match too.
bool standingFallsOn(std::string_view druh, Date datum, Date day) {
  if (datum.isEmpty() || day.isEmpty()) return false;
  if (druh == "J") return day == datum;
  return day.day() == datum.day();
}

ForecastTotals loadForecast(Session& s, db::Table& cashfl, db::Table& cashsp) {
  ForecastTotals t;
  t.bank = forecastBankBalance(s);
  SharedValues& v = s.values();
  t.today = s.today();
  v.set("qdatum", t.today);
  const Date firstDay = t.today.addDays(1);
  // Overdue invoices are sought from before the start of the period, so old debts within that
  // reach are still counted.
  const Date overdueFrom = v.date("QUCOBDOD").addDays(-kOverdueReachDays);

  std::vector<DaySum> days(kForecastDays);
  readBook(s, "odfa", firstDay, overdueFrom, t.today, days, true, t.receivables);
  readBook(s, "dofa", firstDay, overdueFrom, t.today, days, false, t.payables);

  {
    db::KeepPlace keep(cashsp);
    keep.whole();
    const int fDate = cashsp.field("datum"), fKind = cashsp.field("druh"), fOne = cashsp.field("castka1"),
              fTwo = cashsp.field("castka2"), fSubject = cashsp.field("predmet");
    for (bool ok = cashsp.goTop(); ok; ok = cashsp.skip(1)) {
      const db::Row r = cashsp.row();
      const Date datum = r.date(fDate);
      const std::string kind = r.text(fKind);
      const Decimal amount = r.get(fOne).number() + r.get(fTwo).number();
      const std::string subject(text::trim(r.text(fSubject)));
      // Each standing item is tried against every day, so a monthly one is added once for each
      // month in which the window holds its day.
      for (int i = 0; i < kForecastDays; ++i) {
        if (!standingFallsOn(kind, datum, firstDay.addDays(i))) continue;
        DaySum& d = days[static_cast<std::size_t>(i)];
        d.standing += amount;
        // The subjects of one day side by side, as far as the column holds them.
        const std::string joined = d.note.empty() ? subject : d.note + " " + subject;
        // The text is cut first and trimmed after, so a cut just behind a blank leaves none at the
        // end. Once the width is used up, later subjects of the day no longer show, though their
        // amounts still count.
        d.note = std::string(text::trim(text::left(joined, kNoteWidth)));
      }
    }
  }

  cashfl.clearFilter();
  // The old forecast is emptied only after all sources have been read; the filter is cleared first
  // so that it cannot hide the new rows.
  cashfl.zap();
  const int fDate = cashfl.field("datum"), fIn = cashfl.field("castkap"), fOut = cashfl.field("castkav"),
            fStanding = cashfl.field("castkau"), fNote = cashfl.field("predmetp");
  for (int i = 0; i < kForecastDays; ++i) {
    const DaySum& d = days[static_cast<std::size_t>(i)];
    cashfl.appendBlank();
    cashfl.set(fDate, firstDay.addDays(i));
    cashfl.set(fIn, d.in);
    cashfl.set(fOut, d.out);
    cashfl.set(fStanding, d.standing);
    cashfl.set(fNote, d.note);
  }
  if (cashfl.buffered()) cashfl.commit();
  cashfl.goTop();
  // Must follow the filling of the rows, since the balances are computed from the day amounts
  // stored in them.
  recomputeForecast(cashfl, t.bank.balance, t.inTransit());
  cashfl.goTop();
  return t;
}

void recomputeForecast(db::Table& cashfl, Decimal bank, Decimal inTransit) {
  const std::int64_t at = cashfl.recno();
  const bool atEnd = cashfl.eof();
  const int fIn = cashfl.field("castkap"), fOut = cashfl.field("castkav"), fStanding = cashfl.field("castkau"),
            fWith = cashfl.field("castkaz"), fActual = cashfl.field("castkazs"), fDiff = cashfl.field("castkar");
  // Two balances run side by side. With 1000 in the bank, 200 in transit and a day of 300 in, 100
  // out and -50 standing, `castkaz` becomes 1350 and `castkazs` 1150. `castkar` becomes 200, as it
  // leaves the standing items out.
  Decimal withTransit = bank + inTransit, actual = bank;
  for (bool ok = cashfl.goTop(); ok; ok = cashfl.skip(1)) {
    const db::Row r = cashfl.row();
    const Decimal in = r.get(fIn).number(), out = r.get(fOut).number(), standing = r.get(fStanding).number();
    withTransit += in - out + standing;
    actual += in - out + standing;
    cashfl.set(fWith, withTransit);
    cashfl.set(fActual, actual);
    cashfl.set(fDiff, in - out);
  }
  if (cashfl.buffered()) cashfl.commit();
  // The caller's row is found again by its number; if there was none, or it cannot be reached, the
  // first row becomes current.
  if (atEnd || !cashfl.go(at)) cashfl.goTop();
}

void appendForecastDays(db::Table& cashfl, Date today) {
  const int fDate = cashfl.field("datum");
  for (int i = 0; i < kForecastDays; ++i) {
    cashfl.appendBlank();
    // The first row is `today` itself, unlike loadForecast, whose rows start a day later. Rows are
    // added to those already there, with amounts and balances at 0.
    cashfl.set(fDate, today.addDays(i));
    for (const char* f : {"castkap", "castkav", "castkazs", "castkaz", "castkau", "castkar"})
      cashfl.set(f, Decimal());
  }
  if (cashfl.buffered()) cashfl.commit();
}

std::string receivablesCaption(Date tomorrow, Decimal amount) {
  return "Pohledávky před" + std::string(4, ' ') + tomorrow.format() + " " + amountText(amount);
}

std::string payablesCaption(Date tomorrow, Decimal amount) {
  return "Závazky před" + std::string(8, ' ') + tomorrow.format() + " " + amountText(amount);
}

DayShade dayShade(Decimal balance) {
  // A balance of exactly 0 already counts as short, and one of exactly `kAmpleBalance` as ample.
  if (balance <= Decimal()) return DayShade::Short;
  if (balance < kAmpleBalance) return DayShade::Low;
  return DayShade::Ample;
}

std::filesystem::path fileSystemRoot(const std::filesystem::path& folder) {
  std::error_code ec;
  // Symbolic links are resolved first, so that the climb below goes through the real parent
  // folders and not those of a link.
  std::filesystem::path at = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
  if (ec || at.empty()) return folder.root_path();
  struct stat st {};
  // A folder that does not exist has no device to compare, so the root of its path is the answer.
  if (::stat(at.c_str(), &st) != 0) return at.root_path();
  const dev_t device = st.st_dev;
  // Up the folders as long as the parent lies on the same file system.
  while (at.has_parent_path() && at.parent_path() != at) {
    struct stat up {};
    // A different device number means that the parent lies outside the mount: from
    // /media/usb/docs, with a disk mounted at /media/usb, the climb stops at /media/usb. A parent
    // that cannot be read ends it as well.
    if (::stat(at.parent_path().c_str(), &up) != 0 || up.st_dev != device) break;
    at = at.parent_path();
  }
  return at;
}

std::filesystem::path statementStartFolder(const std::filesystem::path& root) {
  std::error_code ec;
  const std::filesystem::path folder = root / kStatementFolder;
  // The error-code form does not throw: a missing or unreadable folder counts as no folder and
  // gives the root.
  return std::filesystem::is_directory(folder, ec) ? folder : root;
}

}  // namespace obr::cash
