/*
 * Builds the parts that report definitions are made of, turns values into display text, checks
 * definitions and keeps them by name. Many of the helpers return closures that run only at the
 * print, so field names and shared values are looked up then, not when the definition is written.
 * The registry checks a definition with definitionProblem or formProblem before addEntry stores it
 * under its upper-cased name. Lists and forms share one map, and an entry is a form exactly when
 * its `form` pointer is set.
 */
#include "runtime/report.h"

#include <set>
#include <stdexcept>

#include "runtime/report_form.h"
#include "runtime/report_layout.h"
#include "runtime/text.h"

namespace obr::report {

Column Column::ofField(std::string field, std::string heading, Width width) {
  Column c;
  // Taken while `field` still holds the name; it is moved away below.
  c.id = text::lower(field);
  c.heading = std::move(heading);
  c.width = width;
  c.field = std::move(field);
  return c;
}

// The id stays as given, not lower-cased as in ofField, so sums must name it in the same case.
Column Column::computed(std::string id, std::string heading, Width width, RowValue value) {
  Column c;
  c.id = std::move(id);
  c.heading = std::move(heading);
  c.width = width;
  c.value = std::move(value);
  return c;
}

Group Group::byField(std::string field, std::string headerPrefix) {
  Group g;
  // The stored bytes compare exactly, whatever the field's kind.
  g.key = [field](const db::Row& r, Session&) { return std::string(r.raw(r.structure().require(field))); };
  // A number in the header shows the decimals of its field, not the shortest form.
  g.header = [field, headerPrefix](const db::Row& r, Session&) {
    const int i = r.structure().require(field);
    return headerPrefix + displayText(r.get(i), r.structure().field(i).decimals);
  };
  return g;
}

// `places` and `thousands` matter for numbers only. A value of none of the kinds tested gives an
// empty text.
std::string displayText(const db::Value& v, int places, bool thousands) {
  if (v.isText()) return std::string(text::trimRight(v.text()));
  if (v.isNumber()) return v.number().format(places, thousands);
  if (v.isDate()) return v.date().isEmpty() ? std::string() : v.date().format();
  if (v.isDateTime()) return v.dateTime().isEmpty() ? std::string() : v.dateTime().format();
  if (v.isLogical()) return v.logical() ? "Ano" : "Ne";
  return {};
}

SessionText sharedText(std::string name) {
  return [name](Session& s) { return displayText(s.values().get(name)); };
}

SessionText sharedDate(std::string name) {
  return [name](Session& s) { return displayText(db::Value(s.values().date(name))); };
}

SessionText sharedNumber(std::string name, int places) {
  return [name, places](Session& s) { return s.values().number(name).format(places); };
}

// An empty date leaves its side blank, but the dash still prints.
SessionText period(std::string from, std::string to) {
  return [from, to](Session& s) {
    return displayText(db::Value(s.values().date(from))) + " – " + displayText(db::Value(s.values().date(to)));
  };
}

// Returns the first problem met. The column loop must run before the sums are checked, because it
// fills `ids`, against which they are compared.
std::string definitionProblem(const ReportDefinition& d) {
  if (text::trim(d.title).empty() && !d.titleFrom) return "the report has no title";
  if (d.columns.empty()) return "the report has no columns";
  if (d.fontPt < 5 || d.fontPt > 16) return "the font size is out of 5..16 points";
  std::set<std::string> ids;
  double width = 0;
  for (const Column& c : d.columns) {
    if (c.id.empty()) return "a column has no id";
    if (!ids.insert(c.id).second) return "two columns have the id " + c.id;
    // The two sides are equal when both a field and a value are given or when neither is, and both
    // cases are refused.
    if (c.field.empty() == !c.value) return "column " + c.id + " needs either a field or a value";
    if (c.width.amount <= 0) return "column " + c.id + " has no width";
    if (c.decimalPlaces < -1 || c.decimalPlaces > Decimal::kScale) return "column " + c.id + " has bad places";
    width += geometry::columnWidth(c.width, d.fontPt);
  }
  const double printable = geometry::printableWidth(d.orientation);
  // The small allowance lets columns that fill the page exactly pass in spite of rounding in the
  // sum of their widths.
  if (width > printable + 1e-9)
    return "the columns are " + std::to_string(width) + " mm wide, the page has " + std::to_string(printable) + " mm";
  // Ids compare exactly: a column made by ofField("MD", ...) has the id "md", so a sum naming "MD"
  // is refused.
  auto known = [&](const std::vector<std::string>& sums, const std::string& where) -> std::string {
    for (const std::string& s : sums)
      if (!ids.count(s)) return where + " sums the unknown column " + s;
    return {};
  };
  for (std::size_t i = 0; i < d.groups.size(); ++i) {
    const Group& g = d.groups[i];
    const std::string where = "group level " + std::to_string(i);
    if (!g.key) return where + " has no key";
    if (std::string p = known(g.sums, where); !p.empty()) return p;
  }
  if (std::string p = known(d.summary.sums, "the summary"); !p.empty()) return p;
  for (const Line& l : d.header)
    if (!l.value) return "header line " + l.label + " has no value";
  for (const Line& l : d.summary.lines)
    if (!l.value) return "summary line " + l.label + " has no value";
  return {};
}

std::string missingReportMessage(std::string_view name) {
  return "Tisková sestava " + std::string(name) + " není k dispozici";
}

// As the key ignores case and kind, a list "Faktura" also blocks a form "FAKTURA". The name is
// moved only after the check, whose message still needs it.
void ReportRegistry::addEntry(std::string name, Entry entry) {
  std::string key = text::upper(name);
  if (entries_.count(key)) throw std::invalid_argument("report " + name + " is defined twice");
  entry.name = std::move(name);
  entries_.emplace(std::move(key), std::move(entry));
}

void ReportRegistry::add(std::string name, ReportDefinition definition) {
  if (text::trim(name).empty()) throw std::invalid_argument("a report needs a name");
  if (std::string p = definitionProblem(definition); !p.empty())
    throw std::invalid_argument("report " + name + ": " + p);
  // The entry's own name is left empty here; addEntry fills it in.
  addEntry(std::move(name), Entry{{}, std::move(definition), nullptr});
}

void ReportRegistry::add(std::string name, FormDefinition definition) {
  if (text::trim(name).empty()) throw std::invalid_argument("a report needs a name");
  if (std::string p = formProblem(definition); !p.empty()) throw std::invalid_argument("form " + name + ": " + p);
  // report.h only declares FormDefinition, and a shared_ptr can hold a type that is incomplete
  // there.
  addEntry(std::move(name), Entry{{}, {}, std::make_shared<const FormDefinition>(std::move(definition))});
}

// A form's entry also carries a default-made definition; the test of `form` keeps that from being
// returned as a list.
const ReportDefinition* ReportRegistry::find(std::string_view name) const {
  auto it = entries_.find(text::upper(name));
  return it == entries_.end() || it->second.form ? nullptr : &it->second.definition;
}

const FormDefinition* ReportRegistry::findForm(std::string_view name) const {
  auto it = entries_.find(text::upper(name));
  return it == entries_.end() ? nullptr : it->second.form.get();
}

std::vector<std::string> ReportRegistry::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [key, e] : entries_) out.push_back(e.name);
  return out;
}

// A local static is built at the first call, so registration works however early in the program's
// start it comes.
ReportRegistry& programReports() {
  static ReportRegistry registry;
  return registry;
}

}  // namespace obr::report
