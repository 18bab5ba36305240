/*
 * Builds one predicate over a page's book from the shared search values. Each search first stores
 * the upper-case symbol and text beside the typed ones, then lets Parts collect one test per
 * criterion and hands over their conjunction. A preset has to run before its dialog, because it
 * overwrites the values that the dialog edits and the search reads. A zero amount or number, or an
 * empty text or symbol, adds no test.
 */
#include "bank/invoice_search.h"

#include <vector>

#include "runtime/text.h"

namespace obr::bank {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
// substr stops at the end of s, so a text shorter than the prefix compares unequal; an empty
// prefix fits every text.
bool beginsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

void clearValues(SharedValues& v) {
  v.set("qporci", 0);
  v.set("qcastka", 0);
  v.set("qcastka1", 0);
  v.set("qretez", std::string());
  v.set("qvarsy", std::string());
}

// The parts of one search, every one a copy of its values and the fields it reads.
class Parts {
 public:
  // The structure is needed only while tests are added: the closures capture the looked-up fields
  // and wanted values, never this object.
  explicit Parts(const db::Structure& s) : s_(s) {}
  void add(db::Predicate p) { parts_.push_back(std::move(p)); }
  const db::Structure& structure() const { return s_; }

  void dateRange(const char* field, Date from, Date to) {
    add([f = s_.require(field), from, to](const db::Row& r) {
      const Date d = r.date(f);
      return d >= from && d <= to;
    });
  }
  // Only the row's side is upper-cased here, so wanted must come in upper case, as normalise
  // leaves it. "123" is found inside "9912345", but not with atStart.
  void symbol(const std::string& wanted, bool atStart) {
    if (wanted.empty()) return;
    add([f = s_.require("vars"), wanted, atStart](const db::Row& r) {
      const std::string vars = text::upper(r.text(f));
      return atStart ? beginsWith(vars, wanted) : vars.find(wanted) != std::string::npos;
    });
  }
  void subject(const std::string& wanted) {
    if (wanted.empty()) return;
    add([f = s_.require("predmet"), wanted = text::upper(wanted)](const db::Row& r) {
      return text::upper(r.text(f)).find(wanted) != std::string::npos;
    });
  }
  void number(Decimal wanted) {
    if (wanted.isZero()) return;
    add([f = s_.require("porci"), wanted](const db::Row& r) { return r.number(f) == wanted; });
  }
  // The rest in CZK: the band sum (with customs duty when asked) less what is paid.
  void rest(const BookFields& fields, Decimal wanted, bool withDuty) {
    // Zero means not asked for, so fully paid invoices cannot be found by a rest of 0. With bands
    // of 1210, 210 paid and duty of 50, the rest is 1000, or 1050 with duty.
    if (wanted.isZero()) return;
    add([fields, wanted, withDuty](const db::Row& r) {
      Decimal rest = bandSum(r, fields) - r.number(fields.jizuhr);
      if (withDuty) rest += r.number(fields.dclo);
      return rest == wanted;
    });
  }
  void foreignRest(const BookFields& fields, Decimal wanted) {
    if (wanted.isZero()) return;
    add([fields, wanted](const db::Row& r) { return r.number(fields.mencastka) - r.number(fields.menjizuhr) == wanted; });
  }

  // Moves the tests out, so the builder is spent afterwards; hence it can be called only on an
  // rvalue.
  db::Predicate result() && {
    if (parts_.empty()) return nullptr;
    return [parts = std::move(parts_)](const db::Row& r) {
      // Tests run in the order they were added and the first failure ends the row.
      for (const auto& p : parts)
        if (!p(r)) return false;
      return true;
    };
  }

 private:
  const db::Structure& s_;
  std::vector<db::Predicate> parts_;
};

// `qvarsyv` and `qretezv` from what was typed.
void normalise(SharedValues& v) {
  v.set("qvarsyv", text::upper(trimmed(v.text("qvarsy"))));
  v.set("qretezv", text::upper(trimmed(v.text("qretez"))));
}

}  // namespace

void presetFindPayment(SharedValues& v, Book which, Date today) {
  clearValues(v);
  if (which == Book::Issued) {
    v.set("datod", Date());
    v.set("datdo", today);
  }
}

void presetConditions(SharedValues& v, Date today) {
  clearValues(v);
  v.set("datod", Date());
  v.set("datdo", today);
  v.set("qf3", std::string());
}

db::Predicate findPaymentSearch(SharedValues& v, const db::Structure& book, Book which, int customer) {
  normalise(v);
  const BookFields fields(book, which);
  Parts p(book);
  // The received page too restricts the issue date, as the issued page does.
  p.dateRange("datvy", v.date("datod"), v.date("datdo"));
  // The symbol is looked for inside the invoice's symbol on both pages.
  p.symbol(v.text("qvarsyv"), which == Book::Issued && customer == kCustomer438);
  p.rest(fields, v.number("qcastka"), which == Book::Received);
  p.foreignRest(fields, v.number("qcastka1"));
  p.number(v.number("qporci"));
  p.subject(trimmed(v.text("qretez")));
  return std::move(p).result();
}

db::Predicate conditionsSearch(SharedValues& v, const db::Structure& book, Book which, int customer) {
  normalise(v);
  const BookFields fields(book, which);
  Parts p(book);
  static const char* const dates[] = {"datvy", "datum", "datzapl", "datspl"};
  const int kind = static_cast<int>(v.number("qdrdatum").toInt64().value_or(1));
  // Kind 3 picks dates[2], "datzapl"; a kind outside 1 to 4, or one that gives no integer, falls
  // back to "datvy".
  p.dateRange(dates[kind >= 1 && kind <= 4 ? kind - 1 : 0], v.date("datod"), v.date("datdo"));
  p.symbol(v.text("qvarsyv"), which == Book::Issued && customer == kCustomer438);
  p.foreignRest(fields, v.number("qcastka1"));
  p.subject(v.text("qretezv"));
  p.number(v.number("qporci"));
  p.rest(fields, v.number("qcastka"), false);
  // The end of the date range is also the day at which states 2 and 3 judge payment. With 30 June,
  // an invoice paid on 5 July passes 2 and fails 3. Being the lowest date, an empty one lets every
  // row through 2 and none through 3. State 4 ignores it and wants no payment date at all.
  const Date to = v.date("datdo");
  const int paid = static_cast<int>(v.number("qvybvse").toInt64().value_or(1));
  if (paid == 2) {
    p.add([f = fields.datzapl, to](const db::Row& r) {
      const Date d = r.date(f);
      return d.isEmpty() || d > to;
    });
  } else if (paid == 3) {
    p.add([f = fields.datzapl, to](const db::Row& r) {
      const Date d = r.date(f);
      return !d.isEmpty() && d <= to;
    });
  } else if (paid == 4) {
    if (which == Book::Received) {
      p.add([f = fields.datzapl, pu = book.require("pu")](const db::Row& r) {
        return r.date(f).isEmpty() && !r.get(pu).logical();
      });
    } else {
      p.add([f = fields.datzapl, rez = book.require("rezerva")](const db::Row& r) {
        // The test goes by position, the third byte of the stored field; a shorter field counts as
        // blank there.
        const std::string_view reserve = r.raw(rez);
        return r.date(f).isEmpty() && (reserve.size() < 3 || reserve[2] == ' ');
      });
    }
  }
  return std::move(p).result();
}

// Reads the typed values, so it does not depend on a search having run. The foreign amount and the
// dates do not count: a search by qcastka1 alone gives false.
bool searchNarrows(const SharedValues& v) {
  return !v.number("qporci").isZero() || !v.number("qcastka").isZero() || !trimmed(v.text("qretez")).empty() ||
         !trimmed(v.text("qvarsy")).empty();
}

}  // namespace obr::bank
