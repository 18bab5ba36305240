/*
 * Builds the row filters for searching jobs and for the jobs overview, and the text naming the
 * margin condition. Each filter reads the shared values and field indexes once and returns a
 * predicate holding copies, so later changes count only when it is built again. A row must pass
 * every criterion in use; blank ones drop out.
 */
#include "journal/job_conditions.h"

#include "runtime/text.h"

namespace obr::journal {

namespace {

// An empty `from` is the beginning; an empty `to` is no end.
bool inRange(Date d, Date from, Date to) {
  // An undated row passes while `from` is empty, even with `to` set. For dated rows both limits
  // belong to the range.
  if (d.isEmpty()) return from.isEmpty();
  return (from.isEmpty() || !(d < from)) && (to.isEmpty() || !(to < d));
}

std::string trimmed(const SharedValues& v, const char* name) { return std::string(text::trim(v.text(name))); }

}  // namespace

db::Predicate jobSearchCondition(const SharedValues& v, const db::Table& zakazky) {
  const db::Structure& st = zakazky.structure();
  const int zdatzah = st.require("zdatzah"), zcislo = st.require("zcislo"), znazev = st.require("znazev"),
            zobjednav = st.require("zobjednav"), znzakaz = st.require("znzakaz");
  const std::size_t width = static_cast<std::size_t>(st.field(zcislo).width);
  const Date from = v.date("datod"), to = v.date("datdo");
  const std::string number = trimmed(v, "qzakazka"), name = trimmed(v, "qnazevz"), order = trimmed(v, "qobjed");
  const std::string customer = text::upper(trimmed(v, "qnazevzak"));
  // Number, name and order must match as a whole, ignoring case, while the customer may be found
  // anywhere in `znzakaz`.
  const std::string numberKey = text::upper(text::padRight(number, width));
  return [=](const db::Row& r) {
    if (!inRange(r.get(zdatzah).date(), from, to)) return false;
    if (!number.empty() && text::upper(text::padRight(r.get(zcislo).text(), width)) != numberKey) return false;
    if (!name.empty() && !text::equalNoCase(r.get(znazev).text(), name)) return false;
    if (!order.empty() && !text::equalNoCase(r.get(zobjednav).text(), order)) return false;
    if (!customer.empty() && text::upper(r.get(znzakaz).text()).find(customer) == std::string::npos) return false;
    return true;
  };
}

Decimal marginValue(std::string_view qpozn) { return Decimal::parse(text::trim(qpozn)).value_or(Decimal()); }

std::string marginConditionText(int qpohl, Decimal value) {
  const char* sign = qpohl == 2 ? ">" : qpohl == 3 ? "=" : "<";
  // Right-aligned in five places: 12.5 becomes " 12.5" and 5 becomes "  5.0".
  std::string number = value.round(1).toString(1);
  if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
  return std::string("marže ") + sign + number;
}

db::Predicate overviewCondition(const SharedValues& v, const db::Table& zakazky, const std::string& centre) {
  const db::Structure& st = zakazky.structure();
  const long kind = v.number("qnenulo").toInt64().value_or(1);
  const int dateField = st.require(kind == 2 ? "zdatuko" : kind == 3 ? "zdatucuk" : "zdatzah");
  const int zdatucuk = st.require("zdatucuk"), zstred = st.require("zstred"), zmarze = st.require("zmarze");
  const Date from = v.date("datod"), to = v.date("datdo");
  const bool openOnly = v.logical("qvistru");
  // `qpozn` only switches the margin test on; the threshold comes from `qcastka`.
  const bool byMargin = !text::trim(v.text("qpozn")).empty();
  const int comparison = static_cast<int>(v.number("qpohl").toInt64().value_or(1));
  const Decimal threshold = v.number("qcastka");
  return [=](const db::Row& r) {
    if (!inRange(r.get(dateField).date(), from, to)) return false;
    if (openOnly && !r.get(zdatucuk).date().isEmpty()) return false;
    // Only the row's side is trimmed, so `centre` must arrive without surrounding blanks.
    if (!centre.empty() && std::string(text::trim(r.get(zstred).text())) != centre) return false;
    if (byMargin) {
      const Decimal m = r.get(zmarze).number();
      // At a threshold of 10 a margin of exactly 10 passes only comparison 3. Values other than 2
      // and 3 mean "less than", as in marginConditionText.
      if (comparison == 2 ? !(threshold < m) : comparison == 3 ? !(m == threshold) : !(m < threshold)) return false;
    }
    return true;
  };
}

}  // namespace obr::journal
