// The demo firm's journal: every document's rows as its entry posts them,
// numbered and stamped with the moment of its entry and its link key; the
// internal documents (accruals, reclassifications, depreciation) and the
// month's wages with their payments.
#include <set>
#include <string>
#include <utility>

#include "data/demo_books.h"
#include "data/demo_codelists.h"

namespace obr::data::demo {

// Nine characters of a moment in base 36, as the link keys begin.
std::string keyStem(std::int64_t v) {
  // The digits stand in ASCII order, so stems of equal length sort as their moments do. The moment
  // must not be negative, since v % 36 is the index.
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string s(9, '0');
  // Filled from the right, lowest digit first, over a string of nine zeros: 37 gives "000000011".
  // A moment of 36^9 or more would lose its highest digits.
  for (int i = 8; i >= 0; --i) {
    s[static_cast<std::size_t>(i)] = kDigits[v % 36];
    v /= 36;
  }
  return s;
}

namespace {

// The block as stored in its two characters.
std::string storedBlock(const char* block) { return text::padRight(block, 2); }

}  // namespace

// Leaves the number, moment and key out; writeInternal assigns them when the document is written.
Doc internalDoc(Date d, std::vector<Posting> postings) {
  Doc doc;
  doc.date = d;
  doc.kind = DocKind::Internal;
  doc.postings = std::move(postings);
  return doc;
}

// Internal documents of one to three rows: accruals and reclassifications.
Group Books::adjustments(Date day, int rows) {
  struct Template {
    const char* debit;
    const char* credit;
    const char* text;
    long long from, to;
  };
  static constexpr Template kTemplates[] = {
      {"501.00", "112.00", "Spotřeba materiálu ze skladu", 200, 6000},
      {"518.00", "389.00", "Dohad - nevyfakturované služby", 500, 8000},
      {"381.00", "518.10", "Časové rozlišení nájemného", 1000, 9000},
      {"548.00", "379.00", "Členský příspěvek", 500, 3000},
      {"538.00", "345.00", "Silniční daň - záloha", 300, 2500},
      {"563.00", "321.00", "Kurzová ztráta", 10, 900},
      {"321.00", "663.00", "Kurzový zisk", 10, 900},
  };
  std::vector<Posting> postings;
  std::set<std::size_t> used;
  // Draws until enough different templates are found. A repeated one is drawn again, so rows must
  // not exceed the seven templates or the loop would not end.
  while (static_cast<int>(postings.size()) < rows) {
    const std::size_t t = rng_.index(std::size(kTemplates));
    if (!used.insert(t).second) continue;
    const Template& x = kTemplates[t];
    postings.push_back({x.debit, x.credit, amountBetween(rng_, x.from, x.to), x.text, kCentreOffice});
  }
  return Group{{internalDoc(day, std::move(postings))}};
}

// The month's wages, with their payments on the twelfth of the next month.
Group Books::payroll(Date day, int m) {
  Decimal gross, employer, employee, tax;
  for (const Decimal& w : firm_.wages) {
    gross += w;
    // Insurance and tax are rounded for each wage before adding, so the totals are sums of whole
    // amounts. A wage of 40000 gives employer 13520, employee 4640 and tax 6000 - 2570 = 3430.
    employer += (w * Decimal::fromUnits(338, 3)).round(0);
    const Decimal own = (w * Decimal::fromUnits(116, 3)).round(0);
    employee += own;
    const Decimal t = (w * Decimal::fromUnits(15, 2)).round(0) - Decimal(2570);
    // A wage whose tax falls below the deduction adds nothing; a negative result would lower the
    // tax of the others.
    if (t > Decimal()) tax += t;
  }
  const std::string when = monthText(m);
  Group g{{internalDoc(day, {{"521.00", kEmployees, gross, "Hrubé mzdy " + when, kCentreOffice},
                             {"524.00", kInsurance, employer, "Pojištění hrazené zaměstnavatelem",
                              kCentreOffice},
                             {kEmployees, kInsurance, employee, "Pojištění hrazené zaměstnanci", ""},
                             {kEmployees, kWageTax, tax, "Záloha na daň z mezd", ""}})}};
  // Counted from the first of the month: January gives 1 February, then the twelfth, moved on if
  // it is no working day.
  const Date pay = workingDayOnOrAfter(Date::ymd(o_.year, m, 1).addMonths(1).addDays(11));
  // A payment after the period's end is left out and the liabilities stay open. Otherwise the
  // three payments clear them: for the wage of 40000, 40000 - 4640 - 3430 leaves 31930 to pay out.
  if (pay <= periodEnd_)
    g.docs.push_back(bankDoc(pay, {{kEmployees, kBank, gross - employee - tax, "Výplata mezd " + when, ""},
                                   {kInsurance, kBank, employer + employee, "Odvod pojištění " + when, ""},
                                   {kWageTax, kBank, tax, "Odvod daně z mezd " + when, ""}}));
  return g;
}

void Books::journal(const JournalRow& r) {
  denik_.append();
  denik_.set("datum", r.date);
  denik_.set("druhdok", r.kind);
  denik_.set("cisdokl", r.number);
  denik_.set("popis", r.text);
  denik_.set("castka", r.amount);
  denik_.set("md", r.debit);
  denik_.set("dal", r.credit);
  denik_.set("stredisko", r.centre);
  denik_.set("blok", r.block);
  denik_.set("vars", r.symbol);
  denik_.set("jmeno", kUser);
  denik_.set("kdy", Moments::when(r.moment));
  denik_.set("vazkli", r.key);
  // Raised before use and not reset here, so the row numbers run on across documents.
  denik_.set("recid", static_cast<long long>(++recid_));
  pairs_.insert({r.debit, r.credit});
}

// The stem and a block of up to two characters have a fixed width, so the number starts at the
// twelfth character: moment 37, block "AB" and number 12 give "000000011AB12".
std::string Books::key(std::int64_t moment, const char* block, long long number) {
  return keyStem(moment) + storedBlock(block) + std::to_string(number);
}

void Books::writeInternal(const Doc& d) {
  // Number, moment and key are taken once, before the loop, so that all rows of the document share
  // them.
  const long long number = ++internal_;
  const std::int64_t moment = moments_.take(d.date);
  const std::string k = key(moment, kInternalBlock, number);
  for (const Posting& p : d.postings)
    journal({d.date, "ID", std::to_string(number), p.text, p.amount, p.debit, p.credit, p.centre, kInternalBlock,
             "", k, moment});
  ++summary_.internalDocuments;
}

}  // namespace obr::data::demo
