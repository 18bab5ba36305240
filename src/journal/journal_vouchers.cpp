/*
 * Builds the work table for printing cash vouchers from the journal. collectVouchers() first
 * copies the matching rows into memory while a guard object holds the screen's view of the
 * journal, then sorts them by number and writes them out with the amount in words. The journal is
 * back in its earlier state before the work table is touched.
 */
#include "journal/journal_vouchers.h"

#include <algorithm>

#include "runtime/amount_words.h"
#include "runtime/conversions.h"
#include "runtime/text.h"

namespace obr::journal {

std::vector<db::FieldDef> voucherFields() {
  using db::FieldType;
  return {{"datvy", FieldType::Date},           {"porci", FieldType::Numeric, 10},
          {"predmet", FieldType::Character, 30}, {"castkas", FieldType::Numeric, 12, 2},
          {"md", FieldType::Character, 10},      {"dal", FieldType::Character, 10},
          {"slov", FieldType::Character, 60}};
}

// Trailing blanks do not count, so "PD  " gives "P", while "HP" gives an empty string.
std::string voucherKindOf(std::string_view journalKind) {
  const std::string_view k = text::trimRight(journalKind);
  if (k == "P" || k == "PD") return "P";
  if (k == "V" || k == "VD") return "V";
  return {};
}

namespace {

// Keeps the journal as the screen has it while the vouchers read all of it.
class KeepNarrowing {
 public:
  // At the end of the table there is no row to return to by number, so that case is remembered
  // separately.
  explicit KeepNarrowing(db::Table& t)
      : t_(t),
        filter_(t.filter()),
        order_(t.order()),
        descending_(t.orderDescending()),
        range_(t.keyRange()),
        hideDeleted_(t.hideDeleted()),
        recno_(t.recno()),
        atEnd_(t.eof()) {}
  // The order is set before the key range, whose bounds are keys of that order, and the position
  // comes last because the steps before it may move the pointer.
  ~KeepNarrowing() {
    t_.setHideDeleted(hideDeleted_);
    t_.setOrder(order_, descending_);
    t_.setKeyRange(range_);
    t_.setFilter(filter_);
    if (atEnd_) {
      // Steps past the last visible row to stand at the end again; if no row is visible,
      // goBottom() is already there and no step is needed.
      t_.goBottom();
      if (!t_.eof()) t_.skip(1);
    } else {
      t_.go(recno_);
    }
  }
  // A second copy would restore the journal twice, the later time over whatever was done in
  // between.
  KeepNarrowing(const KeepNarrowing&) = delete;
  KeepNarrowing& operator=(const KeepNarrowing&) = delete;

 private:
  db::Table& t_;
  db::Predicate filter_;
  std::string order_;
  bool descending_;
  db::KeyRange range_;
  bool hideDeleted_;
  std::int64_t recno_;
  bool atEnd_;
};

// Holds its own copies of the fields, so it stays valid when the journal moves on.
struct Voucher {
  Decimal number;
  Date date;
  std::string text, debit, credit;
  Decimal amount;
};

}  // namespace

std::size_t collectVouchers(db::Table& denik, std::string_view kind, Decimal from, Decimal to, db::Table& work) {
  std::vector<Voucher> found;
  const std::string_view wanted = text::trimRight(kind);
  {
    // Restores the journal when this block ends, also when reading throws.
    KeepNarrowing keep(denik);
    denik.clearFilter();
    denik.clearKeyRange();
    denik.setOrder("");
    denik.setHideDeleted(true);
    const int fKind = denik.field("druhdok"), fNumber = denik.field("cisdokl"), fDate = denik.field("datum"),
              fText = denik.field("popis"), fAmount = denik.field("castka"), fDebit = denik.field("md"),
              fCredit = denik.field("dal");
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
      const db::Row r = denik.row();
      // The stored kind is padded to its width; a kind given without the
      // blanks ("HP") is the same kind and must find its rows.
      if (text::trimRight(r.text(fKind)) != wanted) continue;
      // Compared as a number, both ends included: from 5 to 10 takes "10" as well as "5", and a
      // `from` above `to` finds nothing.
      const Decimal number = numericValue(r.text(fNumber));
      if (number < from || number > to) continue;
      found.push_back({number, r.date(fDate), r.text(fText), r.text(fDebit), r.text(fCredit), r.number(fAmount)});
    }
  }
  // By number; rows of one document stay in the journal's natural order.
  std::stable_sort(found.begin(), found.end(), [](const Voucher& a, const Voucher& b) { return a.number < b.number; });
  for (const Voucher& v : found) {
    work.appendBlank();
    work.set("datvy", v.date);
    work.set("porci", v.number.round(0));
    work.set("predmet", v.text);
    work.set("castkas", v.amount);
    work.set("md", v.debit);
    work.set("dal", v.credit);
    work.set("slov", u2cslov(v.amount));
  }
  // Writes out a row still pending before goTop() leaves it; with nothing found there may be none.
  if (work.buffered()) work.commit();
  work.goTop();
  return found.size();
}

}  // namespace obr::journal
