/*
 * Turns the received invoice book into the figures and rows that choosing payments needs: ageing
 * sums, a search filter, a release date, a bank balance, a sorted work table and its printed
 * report. Routines that walk a table remember its record number and return to it, so a caller's
 * current row survives. Selections arrive as shared values, and several results go back the same
 * way. The ageing, the search and the overview's sort by total add up one list of amount fields,
 * and one unpaid test serves both the base filter and the search. The overview table must be built
 * before its report runs.
 */
#include "payments/payables.h"

#include <algorithm>
#include <vector>

#include "payments/order_items.h"
#include "payments/order_print.h"
#include "runtime/collation.h"
#include "runtime/savesession.h"
#include "runtime/text.h"
#include "runtime/workdays.h"

namespace obr::payments {

namespace {

// When the conversion gives nothing the answer is 0. In `payablesSearch` that matches none of the
// numbered block choices and picks the due date as the date to test.
int intValue(const SharedValues& v, const char* name) {
  return static_cast<int>(v.number(name).toInt64().value_or(0));
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool containsNoCase(std::string_view haystack, const std::string& upperNeedle) {
  return text::upper(haystack).find(upperNeedle) != std::string::npos;
}

// Takes field numbers rather than names, so a scan looks the names up once and not again for each
// row.
Decimal rowTotal(const db::Row& r, const std::vector<int>& fields) {
  Decimal t;
  for (int f : fields) t += r.get(f).number();
  return t;
}

// The bases and VAT amounts that make up an invoice's total. `dclo` is left out: the amount search
// adds it separately, so the ageing sums do not contain it.
std::vector<int> totalFields(const db::Table& dofa) {
  std::vector<int> f;
  for (const char* n : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
    f.push_back(dofa.field(n));
  return f;
}

// The field numbers are looked up here and captured by value, so the condition does not hold on to
// `dofa` itself. It fits only rows with the same field layout.
db::Predicate unpaid(const db::Table& dofa) {
  const int paid = dofa.field("datzapl"), inOrders = dofa.field("pu");
  return [paid, inOrders](const db::Row& r) { return r.date(paid).isEmpty() && !r.logical(inOrders); };
}

}  // namespace

void restrictToUnpaid(db::Table& dofa) { dofa.setFilter(unpaid(dofa)); }

// Makes one pass over the rows. Each adds its full total to `total`, then those still open on `d`
// add their open amount to exactly one bucket, so `owed` can be smaller than `total`.
PayablesAgeing payablesAgeing(db::Table& dofa, Date d) {
  PayablesAgeing a;
  const std::int64_t at = dofa.recno();
  const std::vector<int> amounts = totalFields(dofa);
  const int fIssued = dofa.field("datvy"), fPaid = dofa.field("datzapl"), fDue = dofa.field("datspl"),
            fPaidSoFar = dofa.field("jizuhr");
  // The sums need no order: the rows in the file's order read fastest.
  const std::string order = dofa.order();
  // The direction is kept beside the order's name because both are needed to put the caller's
  // order back after the scan.
  const bool descending = dofa.orderDescending();
  dofa.setOrder("");
  dofa.scan([&](db::Table& t) {
    const db::Row r = t.row();
    const Decimal total = rowTotal(r, amounts);
    a.total += total;
    const Date issued = r.date(fIssued), paid = r.date(fPaid), due = r.date(fDue);
    // An invoice issued after `d`, or paid by then, was no debt on that day. It has already been
    // counted in `total` above, so only the buckets skip it.
    if (issued > d || (!paid.isEmpty() && paid <= d)) return;
    // With a total of 1000 and `jizuhr` 400, an invoice without a payment date is open for 600.
    // One paid only after `d` counts as open for the whole 1000.
    const Decimal open = paid.isEmpty() ? total - r.get(fPaidSoFar).number() : total;
    // The comparisons run from the newest due date to the oldest, so each test relies on the ones
    // before it. For `d` 31 March, a due date of 2 March (29 days late) goes to `upTo30`, while 1
    // March (30 days late) already goes to `upTo90`.
    if (due >= d)
      a.due += open;
    else if (due > d.addDays(-30))
      a.upTo30 += open;
    else if (due > d.addDays(-90))
      a.upTo90 += open;
    else if (due > d.addDays(-360))
      a.upTo360 += open;
    else
      a.over360 += open;
  });
  a.owed = a.due + a.upTo30 + a.upTo90 + a.upTo360 + a.over360;
  dofa.setOrder(order, descending);
  dofa.go(at);
  return a;
}

// `payablesSearch` zeroes the five bucket values but leaves `celkfa` and `dluzi`. After a new
// search the ageing has to be computed and published again before the seven agree.
void publishAgeing(SharedValues& v, const PayablesAgeing& a) {
  v.set("celkfa", a.total);
  v.set("kednesku", a.due);
  v.set("ke31", a.upTo30);
  v.set("ke90", a.upTo90);
  v.set("ke365", a.upTo360);
  v.set("pres365", a.over360);
  v.set("dluzi", a.owed);
}

// The limit day itself counts: when `PDEN` gives 14 May, an invoice due on 14 May is highlighted
// and one due on 15 May is not.
bool dueSoon(Date due, Date today, int workdays) { return PDEN(today, workdays) >= due; }

// Past the last row the answer is false, which does not mean an invoice may be taken; the caller
// has to know separately that there is a current row.
bool releaseMissing(const Session& s, const db::Table& dofa) {
  return s.values().logical("Quvolkplat") && !dofa.eof() && dofa.date("datuvol").isEmpty();
}

// An empty answer means no error, and it also comes back when there was no current row and nothing
// was changed.
std::optional<std::string> toggleRelease(Session& s, db::Table& dofa) {
  if (dofa.eof()) return std::nullopt;
  dofa.set("datuvol", dofa.date("datuvol").isEmpty() ? s.today() : Date());
  // Without buffering there is no pending change to commit, so the work ends with the `set` above.
  if (!dofa.buffered()) return std::nullopt;
  const db::CommitResult r = dofa.commit();
  if (r) return std::nullopt;
  dofa.revert();
  return "Uvolnění platby nelze uložit: " + r.message;
}

// Collects one condition for each selection that is filled in and joins them with a logical and. A
// selection left empty or zero adds none, apart from the block and the dates, which always add
// theirs.
db::Predicate payablesSearch(Session& s, const db::Table& dofa, const db::Table* bloky) {
  SharedValues& v = s.values();
  const int fBlock = dofa.field("blok"), fCentre = dofa.field("stredisko"), fIssued = dofa.field("datvy"),
            fDue = dofa.field("datspl"), fKind = dofa.field("zpupla"), fAccount = dofa.field("doduc"),
            fVars = dofa.field("vars"), fSubject = dofa.field("predmet"), fNumber = dofa.field("porci"),
            fDuty = dofa.field("dclo");
  const std::vector<int> amounts = totalFields(dofa);
  std::vector<db::Predicate> all;

  // The blocks.
  const int byBlock = intValue(v, "qdrblok");
  const std::string chosen = v.text("qblok");
  // The prefix is taken by value because the condition outlives this call.
  auto notBeginning = [fBlock](std::string p) {
    return db::Predicate([fBlock, p](const db::Row& r) { return !startsWith(r.text(fBlock), p); });
  };
  // Domestic means every block that does not begin with "2", so rows with a blank block are
  // admitted too.
  if (byBlock == 1) {
    v.set("qblok", "1"), v.set("qnazblok", "Tuzemské");
    all.push_back(notBeginning("2"));
  } else if (byBlock == 2) {
    v.set("qblok", "2"), v.set("qnazblok", "Zahraniční");
    all.push_back([fBlock](const db::Row& r) { return startsWith(r.text(fBlock), "2"); });
  } else if (byBlock == 3) {
    v.set("qblok", "3"), v.set("qnazblok", "Tuzemské i zahraniční");
    all.push_back(notBeginning("0"));
  } else if (text::trim(chosen).empty()) {
    v.set("qnazblok", chosen + "  Tuzemské bez bloků");
    all.push_back(notBeginning("2"));
  } else {
    // A chosen block beginning with "2" gets the fixed name whatever `bloky` holds. Otherwise the
    // name comes from the row `bloky` stands on, and stays empty when there is no table or no row.
    const std::string name = startsWith(chosen, "2")       ? std::string("Zahraniční bez bloků")
                             : bloky && !bloky->eof()       ? bloky->text("nazblok")
                                                            : std::string();
    v.set("qnazblok", chosen + "  " + name);
    const std::string block(text::trimRight(chosen));
    // Trailing blanks are cut on both sides, so the padding of the field does not matter. The
    // whole block must match: "1" does not admit "12".
    all.push_back([fBlock, block](const db::Row& r) { return text::trimRight(r.text(fBlock)) == block; });
  }

  // The cost centre.
  if (const std::string centre = v.text("qstredi"); centre != "    " && !centre.empty()) {
    const std::string c(text::trimRight(centre));
    all.push_back([fCentre, c](const db::Row& r) { return text::trimRight(r.text(fCentre)) == c; });
  }

  // The dates, invoices only.
  {
    // Only the value 1 selects the issue date; any other tests the due date.
    const int field = intValue(v, "qdrdatum") == 1 ? fIssued : fDue;
    const Date from = v.date("datod"), to = v.date("datdo");
    // An empty `datdo` leaves the range open at its end, while a filled one is itself included.
    // The kind must be exactly "U" once blanks are trimmed.
    all.push_back([field, fKind, from, to](const db::Row& r) {
      const Date d = r.date(field);
      return d >= from && (to.isEmpty() || d <= to) && text::trim(r.text(fKind)) == "U";
    });
  }

  // The texts, contained, letter case ignored.
  auto containing = [&](int field, const char* value, const char* upperValue) {
    const std::string wanted = text::upper(text::trim(v.text(value)));
    v.set(upperValue, wanted);
    if (!wanted.empty())
      all.push_back([field, wanted](const db::Row& r) { return containsNoCase(r.text(field), wanted); });
  };
  containing(fAccount, "qciucd", "qciucdv");
  containing(fVars, "qvars", "qvars");
  containing(fSubject, "qretez", "qretezv");

  // Zero stands for "not asked", here and for the amount below.
  if (const Decimal number = v.number("qporci"); !number.isZero())
    all.push_back([fNumber, number](const db::Row& r) { return r.get(fNumber).number() == number; });
  if (const Decimal amount = v.number("qcastka"); !amount.isZero())
    all.push_back([amounts, fDuty, amount](const db::Row& r) {
      // The amount must match exactly, customs duty included: 1000 of base, 210 of VAT and 50 in
      // `dclo` are found by 1260, not by 1210.
      return rowTotal(r, amounts) + r.get(fDuty).number() == amount;
    });
  all.push_back(unpaid(dofa));

  for (const char* bucket : {"kednesku", "ke31", "ke90", "ke365", "pres365"}) v.set(bucket, 0);
  // The list of conditions is copied into the result, so the filter keeps working after this call
  // has returned.
  return [all](const db::Row& r) {
    for (const db::Predicate& p : all)
      if (!p(r)) return false;
    return true;
  };
}

// Sums the chart's opening balances, then splits the journal's movements into those before the
// period and those within it. The account kind decides which side increases the balance.
BankBalance bankBalance(Session& s, db::Table& rozvrh, db::Table& denik) {
  SharedValues& v = s.values();
  v.set("qucet1", "221");
  const std::string prefix = "221";
  const Date from = v.date("QUCOBDOD"), to = v.date("QUCOBDDO");
  std::string kind;
  bool kindFound = false;
  Decimal opening;
  {
    const std::int64_t at = rozvrh.recno();
    rozvrh.scan([&](db::Table& t) {
      if (!startsWith(text::trimLeft(t.text("ucet")), prefix)) return;
      // The kind of the first matching account decides the sign for all of them; the opening
      // balances are added up over every match.
      if (!kindFound) kind = text::upper(text::trim(t.text("druh"))), kindFound = true;
      opening += t.number("zustatek");
    });
    rozvrh.go(at);
  }
  Decimal debitBefore, creditBefore, debit, credit;
  BankBalance b;
  {
    const std::int64_t at = denik.recno();
    SaveSession keep(s, denik.alias(), true);  // the whole journal; its filter back afterwards
    const int fMd = denik.field("md"), fDal = denik.field("dal"), fAmount = denik.field("castka"),
              fDate = denik.field("datum");
    Date last;
    bool any = false;
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
      const db::Row r = denik.row();
      const bool isDebit = startsWith(text::trim(r.text(fMd)), prefix);
      const bool isCredit = startsWith(text::trim(r.text(fDal)), prefix);
      // A transfer between two "221" accounts matches on both sides. It is then added to debit and
      // credit alike and cancels out in the balance.
      if (!isDebit && !isCredit) continue;
      const Date d = r.date(fDate);
      // The journal need not be in date order, so the greatest date seen is kept. Rows after the
      // period count here, though their amounts do not.
      if (!any || d >= last) last = d, any = true;
      const Decimal amount = r.get(fAmount).number();
      if (d < from) {
        if (isDebit) debitBefore += amount;
        if (isCredit) creditBefore += amount;
      } else if (d <= to) {
        if (isDebit) debit += amount;
        if (isCredit) credit += amount;
      }
    }
    // The saved state comes back before the record number is used, so the caller's row is set
    // under the caller's own filter.
    keep.release();
    denik.go(at);
    b.date = any ? last : from;
  }
  // With an opening 1000, earlier debit 200 and credit 50, and debit 300 and credit 100 in the
  // period, this branch gives 1350 and the next 650. Any other kind, or no matching account,
  // leaves the amount at its initial value.
  if (kind == "A" || kind == "1" || kind == "N")
    b.amount = opening + debitBefore - creditBefore + debit - credit;
  else if (kind == "V" || kind == "2" || kind == "P")
    b.amount = opening + creditBefore - debitBefore - debit + credit;
  v.set("qstav", b.amount);
  return b;
}

// Works in two passes: the first gathers sort keys and record numbers, the second visits the
// invoices in sorted order and writes one work row for each.
db::Table& overviewTable(Session& s, db::Table& dofa, OverviewOrder order) {
  SharedValues& v = s.values();
  const Date asOf = v.date("datdo");
  static const char* const kCopied[] = {"BLOK",    "PORCI",    "PREDMET",  "JIZUHR",  "DATVY",    "DATSPL",
                                        "DATZAPL", "VARS",     "VAZKLI",   "ciszak",  "CASTKA",   "CASTKA5",
                                        "DANDPH5", "CASTKAN",  "DANDPHN",  "CASTKA23", "DANDPH23", "DATUM",
                                        "STREDISKO", "DODAL",  "ZPUPLA"};
  std::vector<db::FieldDef> fields;
  // Type, width and decimals come from the invoice book itself, so the copied values fit whichever
  // book is passed in.
  for (const char* name : kCopied) {
    const db::Field& f = dofa.structure().field(dofa.field(name));
    fields.push_back({name, f.type, f.width, f.decimals});
  }
  for (db::FieldDef f : std::vector<db::FieldDef>{{"sw", db::FieldType::Character, 2},
                                                  {"Celkem", db::FieldType::Numeric, 14, 2},
                                                  {"uhra", db::FieldType::Numeric, 14, 2},
                                                  {"mauhr", db::FieldType::Numeric, 14, 2},
                                                  {"pospl", db::FieldType::Character, 4},
                                                  {"Cenabez", db::FieldType::Numeric, 14, 2},
                                                  {"cenadph", db::FieldType::Numeric, 14, 2}})
    fields.push_back(f);

  // The admitted rows in the order asked (the current order and row stay).
  const std::int64_t at = dofa.recno();
  // Only the keys the chosen order needs are filled; the others stay empty and are not compared.
  struct Item {
    Date due;
    std::string text;  // block and number, or subject
    Decimal number;    // the number within the block, or the total
    std::int64_t recno;
  };
  std::vector<Item> items;
  const int fDue = dofa.field("datspl"), fBlock = dofa.field("blok"), fNumber = dofa.field("porci"),
            fSubject = dofa.field("predmet");
  const std::vector<int> amounts = totalFields(dofa);
  dofa.scan([&](db::Table& t) {
    const db::Row r = t.row();
    Item item{r.date(fDue), {}, {}, t.recno()};
    if (order == OverviewOrder::Number) {
      item.text = std::string(text::trim(r.text(fBlock)));
      item.number = r.get(fNumber).number();
    } else if (order == OverviewOrder::Subject) {
      item.text = csx(text::upper(r.text(fSubject)), 1);
    } else if (order == OverviewOrder::Total) {
      item.number = rowTotal(r, amounts);
    }
    items.push_back(std::move(item));
  });
  // Rows with equal keys stay in the order the scan met them. Within a block the numbers compare
  // as numbers, so 2 comes before 10.
  std::stable_sort(items.begin(), items.end(), [order](const Item& a, const Item& b) {
    switch (order) {
      case OverviewOrder::Number:
        return a.text != b.text ? a.text < b.text : a.number < b.number;
      case OverviewOrder::Subject:
        return a.text < b.text;
      case OverviewOrder::Total:
        return a.number < b.number;
      case OverviewOrder::DueDate:
        break;
    }
    return a.due < b.due;
  });

  // The alias is fixed, so a table left from an earlier print is closed before a new one takes its
  // name.
  s.data().close("soubor");
  db::Table& work = s.data().workTable(s.firmFolder(), "soubor", fields);
  v.set("soubor", work.fileName());
  Decimal sum;
  for (const Item& item : items) {
    dofa.go(item.recno);
    work.appendBlank();
    for (const char* name : kCopied) work.set(name, dofa.get(name));
    const Decimal total = invoiceTotal(dofa), paidSoFar = dofa.number("jizuhr");
    const Date paid = dofa.date("datzapl"), due = dofa.date("datspl");
    const bool unpaidThen = paid.isEmpty() || paid > asOf;
    std::string sw;
    // Two positions that the report's first column reads separately: overdue, then partly paid. An
    // unpaid invoice due 1 May with 300 paid so far, as of 10 May, gets both marks; an invoice due
    // on `datdo` itself is not overdue.
    sw += due < asOf && unpaidThen ? '\x10' : ' ';
    sw += unpaidThen && !paidSoFar.isZero() ? '%' : ' ';
    work.set("sw", sw);
    work.set("Celkem", total);
    work.set("uhra", paid.isEmpty() ? paidSoFar : total);
    work.set("mauhr", paid.isEmpty() ? total - paidSoFar : Decimal());
    // Days are counted only when both dates are filled. Due 1 May as of 10 May gives 9; zero or
    // less prints as blanks.
    const std::int64_t late = asOf.isEmpty() || due.isEmpty() ? 0 : asOf.daysSince(due);
    work.set("pospl", paid.isEmpty() && late > 0 ? std::to_string(late) : std::string(4, ' '));
    work.set("Cenabez", dofa.number("castka") + dofa.number("castka23") + dofa.number("castka5") +
                            dofa.number("castkan"));
    work.set("cenadph", dofa.number("dandph23") + dofa.number("dandph5") + dofa.number("dandphn"));
    sum += total;
  }
  // The second pass moved the invoice book from record to record, so the caller's row is restored
  // only here.
  dofa.go(at);
  v.set("qcelkem", sum);
  work.goTop();
  s.data().select("soubor");
  return work;
}

// The definition holds names of shared values, not their contents: `datdo` and `qcelkem` must be
// set before the report runs, and `overviewTable` sets the latter.
void addPaymentReports(report::ReportRegistry& registry) {
  using report::Column;
  using report::Width;
  report::ReportDefinition d;
  d.title = "Přehled nezaplacených faktur";
  d.orientation = report::Orientation::Landscape;
  d.header = {{"K datumu", report::sharedDate("datdo")}};
  d.columns = {Column::computed("sw", "", Width::chars(2),
                                [](const db::Row& r, Session&) {
                                  // The overdue mark prints as an arrow.
                                  const std::string sw = r.text(r.structure().require("sw"));
                                  // Only the first position is translated; the second passes
                                  // through as stored. An empty text prints as a single blank.
                                  return db::Value(std::string(!sw.empty() && sw[0] == '\x10' ? "►" : " ") +
                                                   (sw.size() > 1 ? sw.substr(1, 1) : std::string()));
                                }),
               Column::ofField("blok", "Blok", Width::chars(4)),
               Column::ofField("porci", "Číslo", Width::chars(7)),
               Column::ofField("predmet", "Předmět", Width::chars(28)),
               Column::ofField("datvy", "Přijato", Width::chars(10)),
               Column::ofField("datspl", "Splatnost", Width::chars(10)),
               Column::ofField("pospl", "Po spl.", Width::chars(6)),
               Column::ofField("vars", "Var.symbol", Width::chars(10)),
               Column::ofField("celkem", "Celkem", Width::chars(13)),
               Column::ofField("uhra", "Uhrazeno", Width::chars(13)),
               Column::ofField("mauhr", "Zbývá", Width::chars(13))};
  d.summary.label = "Celkem";
  d.summary.sums = {"celkem", "uhra", "mauhr"};
  d.summary.lines = {{"Celkem faktur", report::sharedNumber("qcelkem")}};
  registry.add(kOverviewReport, std::move(d));
  addOrderPrintForms(registry);
}

// An empty result means there is nothing to show. A decision can still be a refusal, so the caller
// has to look at it before opening the file.
std::optional<shell::OpenDecision> scannedCopy(const Session& s, const db::Table& dofa) {
  if (!s.values().logical("Qfppdf") || dofa.eof()) return std::nullopt;
  const std::string path(text::trim(dofa.text("cestapj")));
  if (path.empty()) return std::nullopt;
  shell::OpenRules rules;
  rules.base = s.firmFolder();
  rules.allowedRoots = {s.firmFolder(), s.firmFolder() / "PDFJPG"};
  rules.allowedExtensions = shell::documentExtensions();
  return shell::checkOpen(path, shell::Origin::TableData, rules);
}

}  // namespace obr::payments
