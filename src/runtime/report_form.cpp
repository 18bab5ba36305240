/*
 * Lays out forms, that is documents, envelopes and label sheets, as pages of texts and lines
 * placed in millimetres. The first part makes the value functions and sections of a definition,
 * and formProblem checks a whole one. layoutForm starts a FormBuilder, which reads the table from
 * the top and either fills a label grid or collects documents, rendering each detail row with its
 * running sums. layoutDocument then places these finished rows on pages and defers the other
 * sections until the document's page count is known. One Fitter serves the whole layout, so its
 * remembered character widths are shared.
 */
#include "runtime/report_form.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <unordered_map>

#include "runtime/amount_words.h"
#include "runtime/text.h"

namespace obr::report {

Sheet Sheet::a4() { return {}; }
Sheet Sheet::a4Landscape() { return Sheet{geometry::kA4Long, geometry::kA4Short}; }
Sheet Sheet::a5() { return Sheet{148, 210}; }
// Envelopes are addressed along their long side, so they lie landscape.
Sheet Sheet::c5() { return Sheet{229, 162}.margins(10, 10, 10, 10); }
Sheet Sheet::c6() { return Sheet{162, 114}.margins(8, 8, 8, 8); }
Sheet Sheet::dl() { return Sheet{220, 110}.margins(8, 8, 8, 8); }

// Without a row the field is an empty text, so that a document of an empty table can still print
// its headers.
db::Value FormContext::field(std::string_view name) const {
  if (!row) return db::Value(std::string());
  return row->get(name);
}

// An unknown id counts as 0, and so does every id where the context carries no sums, as on labels
// and while the running sums themselves are computed.
Decimal FormContext::sum(std::string_view id) const {
  if (!sums) return Decimal();
  auto it = sums->find(std::string(id));
  return it == sums->end() ? Decimal() : it->second;
}

FormValue fixed(std::string text) {
  return [t = db::Value(std::move(text))](const FormContext&) { return t; };
}

FormValue field(std::string name) {
  return [name](const FormContext& c) { return c.field(name); };
}

// Reads the row the table stands on when the value is evaluated. For the sections layoutDocument
// defers, that is after the printed table has gone back to the document's first row. A table that
// is not open or stands outside its rows prints as nothing.
FormValue tableField(std::string alias, std::string name) {
  return [alias, name](const FormContext& c) -> db::Value {
    db::Table* t = c.session.data().find(alias);
    if (!t || t->eof() || t->bof()) return db::Value(std::string());
    return t->get(name);
  };
}

// Existence is asked first, so a shared value that was never set prints as nothing.
FormValue shared(std::string name) {
  return [name](const FormContext& c) -> db::Value {
    if (!c.session.values().exists(name)) return db::Value(std::string());
    return c.session.values().get(name);
  };
}

FormValue sum(std::string id) {
  return [id](const FormContext& c) { return db::Value(c.sum(id)); };
}

FormValue printDate() {
  return [](const FormContext& c) { return db::Value(c.session.today()); };
}

// Detail rows and labels are rendered with both numbers 0. Only sections deferred by
// layoutDocument know their page, and they count within their own document.
FormValue pageOfPages() {
  return [](const FormContext& c) {
    return db::Value("Strana " + std::to_string(c.page) + " z " + std::to_string(c.pages));
  };
}

namespace {

// Dropping blank parts here is what keeps join from writing doubled or trailing separators.
std::vector<std::string> partTexts(const std::vector<FormValue>& parts, const FormContext& c) {
  std::vector<std::string> out;
  for (const FormValue& p : parts) {
    std::string s(text::trim(displayText(p(c))));
    if (!s.empty()) out.push_back(std::move(s));
  }
  return out;
}

std::string join(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (const std::string& p : parts) {
    // An empty `out` marks the first part, which holds because partTexts lets no empty part
    // through.
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

}  // namespace

// The parts "110 00", "" and "Praha" with the separator ", " give "110 00, Praha".
FormValue joined(std::vector<FormValue> parts, std::string separator) {
  return [parts = std::move(parts), separator](const FormContext& c) {
    return db::Value(join(partTexts(parts, c), separator));
  };
}

// A blank part leaves no gap between the lines. The field needs an overflow other than Cut, since
// Cut turns line breaks into blanks.
FormValue lines(std::vector<FormValue> parts) { return joined(std::move(parts), "\n"); }

// The label goes away together with an empty value. A number is never empty, so a zero still
// prints with its label, as "0,00" at the default two places.
FormValue labelled(std::string label, FormValue value, int places) {
  return [label, value, places](const FormContext& c) {
    const db::Value v = value(c);
    std::string s(text::trim(v.isNumber() ? v.number().format(places < 0 ? 2 : places) : displayText(v)));
    return db::Value(s.empty() ? s : label + s);
  };
}

// A value that is not a number is worded as zero.
FormValue amountInWords(FormValue amount) {
  return [amount](const FormContext& c) {
    const db::Value v = amount(c);
    return db::Value(std::string(text::trim(u2cslov(v.isNumber() ? v.number() : Decimal()))));
  };
}

// `number` counts from 1, so 0 is refused and the count of rows is still valid. The Czech text
// stands in when `qyxt` is off, the array is absent, the number is out of range, or the entry is
// blank or not a text.
std::string printTextOf(const SharedValues& v, std::size_t number, const std::string& czech) {
  if (!v.logical("qyxt")) return czech;
  const ValueArray* yxt = v.findArray("yxt");
  if (!yxt || number == 0 || number > yxt->rows()) return czech;
  const db::Value& t = yxt->at(number);
  const std::string s = t.isText() ? std::string(text::trim(t.text())) : std::string();
  return s.empty() ? czech : s;
}

FormValue printText(std::size_t number, std::string czech) {
  return [number, czech = std::move(czech)](const FormContext& c) {
    return db::Value(printTextOf(c.session.values(), number, czech));
  };
}

// The value is evaluated only when the condition holds, so it may rely on what the condition has
// tested.
FormValue when(std::function<bool(const FormContext&)> condition, FormValue value) {
  return [condition = std::move(condition), value = std::move(value)](const FormContext& c) {
    return condition(c) ? value(c) : db::Value(std::string());
  };
}

// The reference points into the `fields` vector and is good only until the next add, which may
// move the elements. Set the field's options at once.
FormField& Section::add(Box box, FormValue value) {
  FormField f;
  f.box = box;
  f.value = std::move(value);
  fields.push_back(std::move(f));
  return fields.back();
}

Section& Section::rule(double x1, double y1, double x2, double y2, double thickness) {
  lines.push_back({x1, y1, x2, y2, thickness});
  return *this;
}

Section& Section::frame(Box b, double thickness) {
  rule(b.x, b.y, b.x + b.width, b.y, thickness);
  rule(b.x + b.width, b.y, b.x + b.width, b.y + b.height, thickness);
  rule(b.x, b.y + b.height, b.x + b.width, b.y + b.height, thickness);
  rule(b.x, b.y, b.x, b.y + b.height, thickness);
  return *this;
}

namespace {

// Allowance in millimetres for comparing sums of sizes, so that boxes that just fit or just touch
// are not refused over rounding.
constexpr double kEps = 1e-6;

// The byte offsets where the code points of UTF-8 text end.
std::vector<std::size_t> codePointEnds(std::string_view s) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length: 0xC5 shifted right by 5 is 6, hence two
    // bytes. A byte that starts no sequence counts as one, so the loop moves on whatever the text
    // holds.
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text is taken byte by byte, which keeps the offsets
    // inside it.
    if (i + len > s.size()) len = 1;
    i += len;
    ends.push_back(i);
  }
  return ends;
}

// The longest beginning of `s` (whole code points) for which fits() holds,
// found by halving; its length in bytes.
template <class Fits>
std::size_t longestFitting(std::string_view s, const Fits& fits) {
  // Halving needs fits() to be monotone: if a beginning fits, each shorter one must too. With five
  // characters of which three fit, `mid` is 2 (fits, lo 3), 4 (hi 4) and 3 (hi 3), and the result
  // is ends[2].
  const std::vector<std::size_t> ends = codePointEnds(s);
  std::size_t lo = 0, hi = ends.size();  // ends[0..lo) fit, ends[hi..) do not
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (fits(s.substr(0, ends[mid])))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo == 0 ? 0 : ends[lo - 1];
}

// Whether texts fit widths, asking the measure as little as may be. The
// report font is laid out without kerning, so a text is as wide as the sum
// of its characters (a ligature only makes it narrower); a text whose sum
// is clearly inside or clearly outside the width is decided by the sum, and
// only one near the edge by the measure itself. Widths are remembered for
// the whole layout: measuring a text through Qt costs far more than adding.
class Fitter {
 public:
  explicit Fitter(TextMeasure measure) : measure_(std::move(measure)) {}

  // For a width of 50 a sum of 49.9 fits at once and one of 51.5 is refused at once; 50.4 lies
  // between 49.95 and 51 and is really measured.
  bool fits(std::string_view s, double width, double pt, bool bold) {
    const double sum = characterSum(s, pt, bold);
    if (sum <= width - kSure) return true;
    if (sum > width + kSlack) return false;
    return measure_(s, pt, bold) <= width + kEps;
  }

  // `line` shortened until it and the mark fit the width, then the mark.
  std::string withMark(std::string_view line, double width, double pt, bool bold) {
    // Where not even the mark fits, the result is empty.
    if (!fits(kCutMark, width, pt, bold)) return {};
    // The trial text is trimmed in the same way as the result below, so what was tested is what is
    // returned, and the mark follows a letter and not a blank.
    const std::size_t n = longestFitting(
        line, [&](std::string_view p) { return fits(std::string(text::trimRight(p)) + kCutMark, width, pt, bold); });
    return std::string(text::trimRight(line.substr(0, n))) + kCutMark;
  }

  std::string cut(std::string_view s, double width, double pt, bool bold) {
    if (fits(s, width, pt, bold)) return std::string(s);
    return withMark(s, width, pt, bold);
  }

  std::vector<std::string> wrap(std::string_view s, double width, double pt, bool bold, std::size_t maxLines);

 private:
  // Inside by more than any rounding of the measure, outside by more than
  // any run of ligatures makes up.
  static constexpr double kSure = 0.05, kSlack = 1.0;

  double characterSum(std::string_view s, double pt, bool bold) {
    // The size in thousandths of a point with bold in the lowest bit: 9 points bold is 9000 × 2 +
    // 1 = 18001.
    const std::uint64_t size = static_cast<std::uint64_t>(std::llround(pt * 1000)) << 1 | (bold ? 1 : 0);
    double sum = 0;
    std::size_t i = 0;
    for (std::size_t end : codePointEnds(s)) {
      const std::string_view c = s.substr(i, end - i);
      std::uint64_t cp = 0;
      // The character's bytes, at most four, are packed as they stand. They go above the 24 bits
      // of the size, which hold sizes up to some 8388 points, so keys of different characters or
      // fonts cannot meet.
      for (unsigned char b : c) cp = cp << 8 | b;
      const std::uint64_t key = cp << 24 | size;
      auto it = chars_.find(key);
      if (it == chars_.end()) it = chars_.emplace(key, measure_(c, pt, bold)).first;
      sum += it->second;
      i = end;
    }
    return sum;
  }

  TextMeasure measure_;
  std::unordered_map<std::uint64_t, double> chars_;
};

// Fills lines word by word, paragraph by paragraph; `maxLines` 0 means no limit. Once a line is
// refused for want of room, `left` ends all the loops and the last line kept gets the cut mark.
std::vector<std::string> Fitter::wrap(std::string_view s, double width, double pt, bool bold, std::size_t maxLines) {
  std::vector<std::string> out;
  if (text::trim(s).empty()) return out;
  auto fitting = [&](std::string_view t) { return fits(t, width, pt, bold); };
  const std::size_t limit = maxLines == 0 ? SIZE_MAX : maxLines;
  bool left = false;  // text that did not get a line
  std::string line;
  // Puts the current line out, or drops it and sets `left` when the limit is reached; each caller
  // must look at `left` before going on.
  auto flush = [&] {
    if (out.size() >= limit) {
      left = true;
      return;
    }
    out.push_back(std::move(line));
    line.clear();
  };
  std::size_t start = 0;
  while (start <= s.size() && !left) {
    std::size_t nl = s.find('\n', start);
    if (nl == std::string_view::npos) nl = s.size();
    const std::string_view para = s.substr(start, nl - start);
    start = nl + 1;
    line.clear();
    bool any = false;
    for (std::size_t i = 0; i < para.size() && !left;) {
      // Blanks only separate words: a run of them becomes one, and those at the start of a
      // paragraph are lost.
      if (para[i] == ' ') {
        ++i;
        continue;
      }
      std::size_t j = para.find(' ', i);
      if (j == std::string_view::npos) j = para.size();
      std::string_view word = para.substr(i, j - i);
      i = j;
      any = true;
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (fitting(candidate)) {
        line = std::move(candidate);
        continue;
      }
      if (!line.empty()) flush();
      // A word wider than the box breaks between its characters.
      while (!left && !fitting(word)) {
        std::size_t n = longestFitting(word, fitting);
        if (n == 0) n = codePointEnds(word).front();  // a box narrower than one letter still moves on
        line = std::string(word.substr(0, n));
        word.remove_prefix(n);
        flush();
      }
      // The rest of a broken word, or a word that did not fit the line before, opens a new line
      // that later words may join.
      if (!left) line = std::string(word);
    }
    if (left) break;
    // An empty paragraph keeps its blank line, while one made only of blanks gives no line.
    if (any || !line.empty() || para.empty()) flush();
    if (nl == s.size()) break;
  }
  // Blank lines at the end carry nothing.
  while (!out.empty() && text::trim(out.back()).empty()) out.pop_back();
  if (left && !out.empty()) out.back() = withMark(out.back() + " ", width, pt, bold);
  return out;
}

}  // namespace

// Each call starts with an empty Fitter, so characters are measured anew; FormBuilder keeps one
// for its whole layout instead.
std::string cutText(std::string_view s, double width, double pt, bool bold, const TextMeasure& measure) {
  return Fitter(measure).cut(s, width, pt, bold);
}

std::vector<std::string> wrapText(std::string_view s, double width, double pt, bool bold, const TextMeasure& measure,
                                  std::size_t maxLines) {
  return Fitter(measure).wrap(s, width, pt, bold, maxLines);
}

namespace {

// Boxes that share only an edge do not overlap: one from 10 to 40 mm and one from 40 to 60 mm may
// stand side by side.
bool overlaps(const Box& a, const Box& b) {
  return a.x < b.x + b.width - kEps && b.x < a.x + a.width - kEps && a.y < b.y + b.height - kEps &&
         b.y < a.y + a.height - kEps;
}

bool sectionEmpty(const Section& s) { return s.height <= 0 && s.fields.empty() && s.lines.empty(); }

// Two decimals at most, without trailing zeros: 4.5 goes through "4.500000" to "4.5", and 100
// through "100." to "100", because the point stops the stripping.
std::string str(double v) {
  std::string s = std::to_string(std::round(v * 100) / 100);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// What is wrong with a section whose fields must lie within `width` mm.
std::string sectionProblem(const Section& s, const std::string& name, double width, bool detail) {
  if (s.height < 0) return name + " has a negative height";
  if (s.height == 0 && !s.fields.empty()) return name + " has fields but no height";
  for (std::size_t i = 0; i < s.fields.size(); ++i) {
    const FormField& f = s.fields[i];
    const std::string where = name + " field " + std::to_string(i + 1);
    const Box& b = f.box;
    if (!f.value) return where + " has no value";
    if (f.pt < 5 || f.pt > 28) return where + " has a font size out of 5..28 points";
    if (b.width <= 0) return where + " has no width";
    if (b.height + kEps < geometry::lineHeight(f.pt))
      return where + " is " + str(b.height) + " mm high, its text needs " + str(geometry::lineHeight(f.pt));
    if (b.x < -kEps || b.y < -kEps || b.x + b.width > width + kEps || b.y + b.height > s.height + kEps)
      return where + " lies outside its section";
    // layoutDocument reserves the fixed height of the other sections before they are rendered;
    // only detail rows are rendered first and placed by the height they came to.
    if (f.overflow == Overflow::Grow && !detail) return where + " grows outside the detail band";
    if (f.decimalPlaces < -1 || f.decimalPlaces > Decimal::kScale) return where + " has bad places";
  }
  // A growing field reaches down to the bottom of its row, whatever it grows to.
  auto reach = [&](const FormField& f) {
    Box b = f.box;
    // The added length is beyond any sheet, so a field below a growing one in the same columns is
    // refused even if it lies lower in the section.
    if (f.overflow == Overflow::Grow) b.height = s.height - b.y + 1e6;
    return b;
  };
  for (std::size_t i = 0; i < s.fields.size(); ++i)
    for (std::size_t j = i + 1; j < s.fields.size(); ++j)
      if (overlaps(reach(s.fields[i]), reach(s.fields[j])))
        return name + " fields " + std::to_string(i + 1) + " and " + std::to_string(j + 1) + " overlap";
  return {};
}

}  // namespace

// Returns the first problem met. A label sheet is judged in its own branch and returns there, so
// the checks of page height further down concern documents only.
std::string formProblem(const FormDefinition& f) {
  if (text::trim(f.title).empty()) return "the form has no title";
  const Sheet& sh = f.sheet;
  if (sh.width <= 0 || sh.height <= 0 || sh.width > 1000 || sh.height > 1000) return "the sheet has no usable size";
  if (sh.marginLeft < 0 || sh.marginRight < 0 || sh.marginTop < 0 || sh.marginBottom < 0 ||
      sh.marginLeft + sh.marginRight >= sh.width || sh.marginTop + sh.marginBottom >= sh.height)
    return "the sheet's margins leave no room";
  std::set<std::string> ids;
  for (const RunningSum& s : f.sums) {
    if (s.id.empty()) return "a sum has no id";
    if (!ids.insert(s.id).second) return "two sums have the id " + s.id;
    if (!s.value) return "sum " + s.id + " has no value";
  }
  // Each name begins with "the ", which the label branch cuts off with substr(4); a new entry must
  // keep to that.
  const std::vector<std::pair<const Section*, std::string>> documentSections = {
      {&f.pageHeader, "the page header"}, {&f.documentHeader, "the document header"},
      {&f.columnHeader, "the column header"}, {&f.carryIn, "the carried-in band"},
      {&f.detail, "the detail band"},     {&f.carryOut, "the carried-out band"},
      {&f.pageFooter, "the page footer"}};
  if (f.labels) {
    const LabelGrid& g = *f.labels;
    if (g.rows < 1 || g.columns < 1) return "the label sheet has no labels";
    if (g.width <= 0 || g.height <= 0 || g.gapX < 0 || g.gapY < 0 || g.left < 0 || g.top < 0)
      return "the labels have no usable size";
    // There is one gap fewer than labels in each direction: three columns of 60 mm with gaps of 5
    // mm take 190 mm from `left`.
    if (g.left + g.columns * g.width + (g.columns - 1) * g.gapX > sh.width + kEps ||
        g.top + g.rows * g.height + (g.rows - 1) * g.gapY > sh.height + kEps)
      return "the labels do not fit the sheet";
    if (f.documentPerRow || f.documentKey) return "a label sheet has no documents";
    for (const auto& [s, name] : documentSections)
      if (!sectionEmpty(*s)) return "a label sheet has no " + name.substr(4);
    if (!f.closing.empty()) return "a label sheet has no closing sections";
    if (f.label.height > g.height + kEps) return "the label section is higher than a label";
    return sectionProblem(f.label, "the label", g.width, false);
  }
  if (!sectionEmpty(f.label)) return "the label section needs a label sheet";
  if (f.documentPerRow && f.documentKey) return "documents are either one a row or one a key";
  // The detail band is known by its address, and it alone may hold growing fields.
  for (const auto& [s, name] : documentSections)
    if (std::string p = sectionProblem(*s, name, sh.width, s == &f.detail); !p.empty()) return p;
  for (std::size_t i = 0; i < f.closing.size(); ++i)
    if (std::string p = sectionProblem(f.closing[i], "closing section " + std::to_string(i + 1), sh.width, false);
        !p.empty())
      return p;
  const double body = sh.height - sh.marginTop - sh.marginBottom - f.pageHeader.height - f.pageFooter.height;
  if (f.documentHeader.height > body + kEps) return "the document header does not fit a page";
  // The fullest page a single row can need, continued at both ends. If that did not fit, no page
  // break could make room for the row.
  if (f.columnHeader.height + f.carryIn.height + f.detail.height + f.carryOut.height > body + kEps)
    return "a detail row does not fit a page with its headers";
  for (std::size_t i = 0; i < f.closing.size(); ++i)
    if (f.closing[i].height + f.carryIn.height > body + kEps)
      return "closing section " + std::to_string(i + 1) + " does not fit a page";
  return {};
}

namespace {

using Sums = std::map<std::string, Decimal>;

// The table's current row again after the print, whatever happened during it.
class PositionGuard {
 public:
  explicit PositionGuard(db::Table& t) : t_(t), recno_(t.recno()) {}
  ~PositionGuard() {
    try {
      t_.go(recno_);
    } catch (...) {  // a failure to reposition must not hide the print's own error
    }
  }
  PositionGuard(const PositionGuard&) = delete;
  PositionGuard& operator=(const PositionGuard&) = delete;

 private:
  db::Table& t_;
  std::int64_t recno_;
};

// Zero numbers and false logicals count as blank, just like empty texts and dates; runLabels
// leaves the place of such a row empty.
bool blankRow(const db::Row& row) {
  const int n = row.structure().fieldCount();
  for (int i = 0; i < n; ++i) {
    const db::Value v = row.get(i);
    const bool blank = v.isNumber() ? v.number().isZero() : v.isLogical() ? !v.logical() : displayText(v).empty();
    if (!blank) return false;
  }
  return true;
}

// A section rendered: its items from its own top, and its height.
struct Band {
  double height = 0;
  std::vector<TextItem> texts;
  std::vector<LineItem> lines;
};

// Moves the band down only; the shift to the right was already made in render.
void place(Band&& b, Page& p, double dy) {
  for (TextItem& t : b.texts) {
    t.y += dy;
    p.texts.push_back(std::move(t));
  }
  for (LineItem& l : b.lines) {
    l.y1 += dy;
    l.y2 += dy;
    p.lines.push_back(l);
  }
}

// Good for one run, which moves the result out. It keeps references to the form, the table and the
// session, so they must outlive it.
class FormBuilder {
 public:
  FormBuilder(const FormDefinition& f, db::Table& t, Session& s, const LayoutOptions& o)
      : f_(f), table_(t), session_(s), fitter_(o.measure ? o.measure : TextMeasure(estimatedWidth)),
        condition_(o.condition) {}

  Layout run() {
    const Sheet& sh = f_.sheet;
    out_.title = f_.title;
    out_.pageWidth = sh.width;
    out_.pageHeight = sh.height;
    out_.orientation = sh.width > sh.height ? Orientation::Landscape : Orientation::Portrait;
    out_.rowHeight = f_.labels ? f_.labels->height : f_.detail.height;
    // Made before either walk, so the table's row is also put back when a value function or the
    // table throws.
    PositionGuard guard(table_);
    if (f_.labels)
      runLabels();
    else
      runDocuments();
    return std::move(out_);
  }

 private:
  // The section's items for the context, `dx` mm to the right; a growing
  // field may make it up to `maxHeight` high.
  Band render(const Section& s, const FormContext& ctx, double dx, double maxHeight) const {
    Band b;
    b.height = s.height;
    // A growing field may raise the band's height here. The section's lines keep their positions
    // and do not stretch with it.
    for (const FormField& fd : s.fields) renderField(fd, s, ctx, dx, maxHeight, b);
    for (LineItem l : s.lines) {
      l.x1 += dx;
      l.x2 += dx;
      b.lines.push_back(l);
    }
    return b;
  }

  void renderField(const FormField& fd, const Section& s, const FormContext& ctx, double dx, double maxHeight,
                   Band& b) const {
    const db::Value v = fd.value(ctx);
    const bool number = v.isNumber();
    std::string txt;
    if (number) {
      if (!(fd.zeroBlank && v.number().isZero()))
        txt = v.number().format(fd.decimalPlaces < 0 ? 2 : fd.decimalPlaces, fd.thousands);
    } else {
      txt = displayText(v);
      // A memo's lines end as the desktop ends them.
      txt.erase(std::remove(txt.begin(), txt.end(), '\r'), txt.end());
    }
    // A blank growing field returns before the height is touched, so the row keeps the height of
    // its section.
    if (text::trim(txt).empty()) return;
    const Align align = fd.align != Align::Auto ? fd.align : number ? Align::Right : Align::Left;
    const Box& box = fd.box;
    const double x = box.x + dx;
    if (number || fd.overflow == Overflow::Cut) {
      if (number) {
        // A number is not shortened, since its first digits would read as another number. The box
        // is filled with stars instead, and stays empty if not even one fits.
        if (!fitter_.fits(txt, box.width, fd.pt, fd.bold)) {
          std::string stars;
          while (fitter_.fits(stars + "*", box.width, fd.pt, fd.bold)) stars += '*';
          txt = stars;
        }
      } else {
        std::replace(txt.begin(), txt.end(), '\n', ' ');
        txt = fitter_.cut(txt, box.width, fd.pt, fd.bold);
      }
      b.texts.push_back(TextItem{std::move(txt), x, box.y, box.width, box.height, align, fd.pt, fd.bold});
      return;
    }
    const double lh = geometry::lineHeight(fd.pt);
    // A growing field gets the row's limit less what the section holds besides its box. With a
    // section of 6 mm, a box of 4 mm and a limit of 100 mm that is 98 mm, or 24 lines of 4 mm.
    const double room = fd.overflow == Overflow::Grow ? maxHeight - (s.height - box.height) : box.height;
    const auto maxLines = static_cast<std::size_t>(std::max(1.0, std::floor((room + kEps) / lh)));
    std::vector<std::string> ls = fitter_.wrap(txt, box.width, fd.pt, fd.bold, maxLines);
    for (std::size_t k = 0; k < ls.size(); ++k)
      b.texts.push_back(
          TextItem{std::move(ls[k]), x, box.y + static_cast<double>(k) * lh, box.width, lh, align, fd.pt, fd.bold});
    // Several growing fields share the row, so the tallest decides. In the same section ten lines
    // of 4 mm give 6 − 4 + 40 = 42 mm.
    if (fd.overflow == Overflow::Grow)
      b.height = std::max(b.height, s.height - box.height + static_cast<double>(ls.size()) * lh);
  }

  void runLabels() {
    const LabelGrid& g = *f_.labels;
    const std::size_t per = static_cast<std::size_t>(g.perSheet());
    std::size_t k = 0;
    for (bool ok = table_.goTop(); ok; ok = table_.skip(1)) {
      const db::Row row = table_.row();
      if (condition_ && !condition_(row)) continue;
      // A sheet is opened only when a row needs its first place, so a full last sheet is not
      // followed by an empty one.
      if (k % per == 0) out_.pages.emplace_back();
      const std::size_t pos = k % per;
      ++k;
      ++out_.rows;
      // The place is already counted, so a blank row skips one label on the sheet; it counts in
      // the layout's rows but not in the page's.
      if (blankRow(row)) continue;
      // Labels fill row by row: with three columns, position 4 is the second label of the second
      // row.
      const double x = g.left + static_cast<double>(pos % static_cast<std::size_t>(g.columns)) * (g.width + g.gapX);
      const double y = g.top + static_cast<double>(pos / static_cast<std::size_t>(g.columns)) * (g.height + g.gapY);
      const FormContext ctx{session_, &row, nullptr, 0, 0};
      Page& p = out_.pages.back();
      place(render(f_.label, ctx, x, f_.label.height), p, y);
      ++p.rows;
    }
  }

  // One document between the walk over the table and its layout. `rows` and `running` grow
  // together, so an index means the same row in both. layoutDocument keeps pointers into `running`
  // and to `totals`, which must not change while it works.
  struct Document {
    std::int64_t firstRecno = -1;  // -1: a document of no row
    std::vector<Band> rows;
    std::vector<Sums> running;  // after each row
    Sums totals;
  };

  Sums zeroSums() const {
    Sums s;
    for (const RunningSum& r : f_.sums) s[r.id] = Decimal();
    return s;
  }

  void runDocuments() {
    const Sheet& sh = f_.sheet;
    top_ = sh.marginTop;
    bottom_ = sh.height - sh.marginBottom - f_.pageFooter.height;
    out_.bodyTop = top_ + f_.pageHeader.height;
    out_.bodyBottom = bottom_;
    // The tallest a detail row may grow: what a continued page holds.
    maxRow_ = bottom_ - out_.bodyTop - f_.columnHeader.height - f_.carryIn.height - f_.carryOut.height;
    std::vector<Document> docs;
    std::string key;
    for (bool ok = table_.goTop(); ok; ok = table_.skip(1)) {
      const db::Row row = table_.row();
      if (condition_ && !condition_(row)) continue;
      bool starts = docs.empty() || f_.documentPerRow;
      // Only neighbouring rows are joined: the keys A, A, B, A make three documents, so the
      // table's order has to bring equal keys together.
      if (f_.documentKey) {
        std::string k = f_.documentKey(row, session_);
        starts = starts || k != key;
        key = std::move(k);
      }
      if (starts) {
        docs.emplace_back();
        docs.back().firstRecno = table_.recno();
        docs.back().totals = zeroSums();
      }
      Document& d = docs.back();
      {
        const FormContext ctx{session_, &row, nullptr, 0, 0};
        // Added before the row is rendered, so a sum shown in a detail row includes that row. A
        // value that is not a number adds nothing.
        for (const RunningSum& r : f_.sums)
          if (db::Value v = r.value(ctx); v.isNumber()) d.totals[r.id] += v.number();
      }
      ++out_.rows;
      // Without a detail band the rows still count into the totals, and the document consists of
      // its headers and closing sections.
      if (f_.detail.height > 0) {
        const FormContext ctx{session_, &row, &d.totals, 0, 0};
        d.rows.push_back(render(f_.detail, ctx, 0, maxRow_));
        d.running.push_back(d.totals);
      }
    }
    // A whole-table document prints its headers and totals even without rows.
    if (docs.empty() && !f_.documentPerRow && !f_.documentKey) {
      docs.emplace_back();
      docs.back().totals = zeroSums();
    }
    // Done after the walk, because layoutDocument moves the table to the document's first row and
    // would upset the skipping above.
    for (Document& d : docs) layoutDocument(d);
    // With several documents these are the totals of the last one, not of all.
    if (!docs.empty()) out_.totals = docs.back().totals;
  }

  // A section to render once the document's pages are counted.
  struct Deferred {
    const Section* section;
    std::size_t page;
    double y;
    const Sums* sums;  // null: the sums at the end of the page
  };

  // Places the rows and reserves room for all other sections while the pages are being made, then
  // renders those sections once the count is final. Their row is the document's first one; without
  // it their fields are empty.
  void layoutDocument(Document& d) {
    const db::Row* row = nullptr;
    std::optional<db::Row> current;
    if (d.firstRecno >= 0 && table_.go(d.firstRecno)) {
      current.emplace(table_.row());
      row = &*current;
    }
    const std::size_t firstPage = out_.pages.size();
    std::vector<Deferred> deferred;
    std::vector<const Sums*> pageSums;  // the sums at the end of each page of the document
    const Sums zero = zeroSums();
    // The sums after the last row placed, used by both carry bands; zero until the first row is
    // down.
    const Sums* carried = &zero;
    double y = 0;
    bool detailsOnPage = false, pendingCarryIn = false;
    // Fixes the page and the height position now and moves `y` on, but renders nothing yet.
    // Sections without height take no part.
    auto defer = [&](const Section& s, const Sums* sums) {
      if (s.height <= 0) return;
      deferred.push_back({&s, out_.pages.size() - 1, y, sums});
      y += s.height;
    };
    auto startPage = [&](bool first) {
      out_.pages.emplace_back();
      // A page that gets no rows keeps the sums carried onto it; each row placed later overwrites
      // this entry.
      pageSums.push_back(carried);
      y = top_;
      defer(f_.pageHeader, nullptr);
      if (first) defer(f_.documentHeader, &d.totals);
      // Makes the column header print again before the first row of the new page.
      detailsOnPage = false;
    };
    auto breakPage = [&] {
      // Sums are carried out only from a page that shows rows. The matching carried-in band waits
      // until something is really put on the next page.
      const bool carry = detailsOnPage && f_.carryOut.height > 0;
      if (carry) defer(f_.carryOut, carried);
      pendingCarryIn = carry && f_.carryIn.height > 0;
      startPage(false);
    };
    startPage(true);
    // Anything but the headers on the page: a band that does not fit an
    // otherwise empty page is not pushed on forever.
    bool bodyOnPage = f_.documentHeader.height > 0;
    for (std::size_t i = 0; i < d.rows.size(); ++i) {
      Band& b = d.rows[i];
      // Room for the carried-out band is always kept under the row, since the next row may break
      // the page. With 20 mm left, a row of 15 mm and a band of 6 mm go to a new page, although
      // the row alone would fit.
      auto need = [&] {
        return b.height + f_.carryOut.height + (detailsOnPage ? 0 : f_.columnHeader.height) +
               (pendingCarryIn ? f_.carryIn.height : 0);
      };
      if (bodyOnPage && y + need() > bottom_ + kEps) {
        breakPage();
        bodyOnPage = false;
      }
      if (!detailsOnPage) {
        defer(f_.columnHeader, &d.running[i]);
        detailsOnPage = true;
      }
      if (pendingCarryIn) {
        defer(f_.carryIn, carried);
        pendingCarryIn = false;
      }
      const double h = b.height;
      place(std::move(b), out_.pages.back(), y);
      y += h;
      ++out_.pages.back().rows;
      carried = &d.running[i];
      pageSums.back() = carried;
      bodyOnPage = true;
    }
    for (const Section& c : f_.closing) {
      // Asked before the page is chosen, so the condition sees the document's totals but page
      // numbers of 0. A section left out takes no room.
      if (c.printIf && !c.printIf(FormContext{session_, row, &d.totals, 0, 0})) continue;
      const double need = c.height + (pendingCarryIn ? f_.carryIn.height : 0);
      if (bodyOnPage && y + need > bottom_ + kEps) {
        breakPage();
        bodyOnPage = false;
      }
      if (pendingCarryIn) {
        defer(f_.carryIn, carried);
        pendingCarryIn = false;
      }
      defer(c, &d.totals);
      bodyOnPage = true;
    }
    const std::size_t pages = out_.pages.size() - firstPage;
    for (std::size_t k = firstPage; k < out_.pages.size(); ++k) {
      y = bottom_;
      const std::size_t before = deferred.size();
      defer(f_.pageFooter, nullptr);
      // defer notes the last page, so the footer's own page is put in afterwards. The size is
      // compared because a footer without height adds no entry.
      if (deferred.size() > before) deferred.back().page = k;
    }
    for (const Deferred& df : deferred) {
      // Page headers and footers pass no sums and get those at the end of their page, so even a
      // header at the top shows the sums including the page's last row.
      const Sums* sums = df.sums ? df.sums : pageSums[df.page - firstPage];
      // Pages count from the document's first: if it began at index 3, index 4 is page 2.
      const FormContext ctx{session_, row, sums, static_cast<int>(df.page - firstPage + 1), static_cast<int>(pages)};
      place(render(*df.section, ctx, 0, df.section->height), out_.pages[df.page], df.y);
    }
  }

  const FormDefinition& f_;
  db::Table& table_;
  Session& session_;
  mutable Fitter fitter_;  // its caches fill while rendering
  std::function<bool(const db::Row&)> condition_;
  double top_ = 0, bottom_ = 0, maxRow_ = 0;
  Layout out_;
};

}  // namespace

// Expects a form that formProblem accepts, because the layout does not check it again; a label
// grid without places, for one, would divide by zero.
Layout layoutForm(const FormDefinition& form, db::Table& table, Session& session, const LayoutOptions& options) {
  return FormBuilder(form, table, session, options).run();
}

}  // namespace obr::report
