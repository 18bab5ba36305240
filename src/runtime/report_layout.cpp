/*
 * Lays a list report out over a table into pages of texts and lines placed in millimetres. A
 * builder first fixes the column positions, then makes the skeleton that pages start from, turns
 * the rows that pass the condition into horizontal bands with group and summary sums, and finally
 * deals the bands out to pages and numbers them. The steps share the builder's members and each
 * reads what earlier ones left there, so their order matters. Text widths come from the caller's
 * measure or from the built-in estimate. The entry point by name chooses between a list report and
 * a form and returns an unknown name or a lacking table as an error text.
 */
#include "runtime/report_layout.h"

#include <cstdint>
#include <memory>

#include "runtime/report_form.h"
#include "runtime/text.h"

namespace obr::report {

namespace geometry {

namespace {
// An inch is 25.4 mm or 72 points, so 10 pt is about 3.53 mm.
constexpr double kMmPerPt = 25.4 / 72.0;
// An average character of a field's text, as a share of the font size.
constexpr double kCharEm = 0.6;
}  // namespace

// The factor 1.35 leaves room between lines: 10 pt text gets rows of about 4.76 mm.
double lineHeight(double pt) { return pt * kMmPerPt * 1.35; }
double pageWidth(Orientation o) { return o == Orientation::Portrait ? kA4Short : kA4Long; }
double pageHeight(Orientation o) { return o == Orientation::Portrait ? kA4Long : kA4Short; }
double printableWidth(Orientation o) { return pageWidth(o) - kMarginLeft - kMarginRight; }

// A width in millimetres already includes the cell padding; one in characters gets it added. Ten
// characters at 10 pt make 10 × 0.6 × 3.53, about 21.2 mm, plus the padding on both sides.
double columnWidth(const Width& w, double fontPt) {
  if (w.unit == Width::Unit::Millimetres) return w.amount;
  return w.amount * kCharEm * fontPt * kMmPerPt + 2 * kCellPadding;
}

}  // namespace geometry

namespace {

// The next code point of UTF-8 text (malformed bytes count as one each).
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  // The caller guarantees i < s.size(); i moves on by at least one byte, so loops over a text end.
  const auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  // A sequence cut short by the end of the text is read as a single byte, which keeps the loop
  // below inside the text.
  if (i + static_cast<std::size_t>(len) > s.size()) len = 1;
  // The mask strips the length bits of the lead byte. For "č" (C4 8D) the length is 2, C4 & 1F
  // gives 4, and shifting in the low six bits of 8D gives 10D.
  char32_t cp = len == 1 ? b : b & (0x7F >> len);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += static_cast<std::size_t>(len);
  return cp;
}

// Advance widths of DejaVu Sans as shares of the font size: exact for the
// digits, the blank and the separators of numbers, generous for letters.
double advanceEm(char32_t c) {
  if (c >= '0' && c <= '9') return 0.637;
  // Letters much narrower or wider than the average are picked out here, before the ranges below
  // would give them the common width.
  switch (c) {
    case ' ':
    case ',':
    case '.':
    case ':':
    case ';':
    case '!':
    case '|':
    case '\'':
      return 0.34;
    case '-':
      return 0.37;
    case '*':
      return 0.5;
    case 'i':
    case 'l':
    case 'j':
    case 'I':
      return 0.3;
    case 'm':
    case 'w':
      return 0.98;
    case 'M':
    case 'W':
      return 1.0;
    default:
      break;
  }
  if (c >= 'a' && c <= 'z') return 0.62;
  if (c >= 'A' && c <= 'Z') return 0.76;
  return 0.78;  // Czech letters (either case), dashes and the rest
}

}  // namespace

// The measure used when the options bring none. "12,50" at 10 pt is 4 × 0.637 + 0.34 = 2.888 em,
// about 10.2 mm, and about 11.2 mm in bold.
double estimatedWidth(std::string_view utf8, double pt, bool bold) {
  double em = 0;
  for (std::size_t i = 0; i < utf8.size();) em += advanceEm(nextCodePoint(utf8, i));
  return em * pt * (25.4 / 72.0) * (bold ? 1.1 : 1.0);
}

namespace {

using geometry::kCellPadding;
using geometry::lineHeight;

// The table's current row again after the print, whatever happened during it.
class PositionGuard {
 public:
  explicit PositionGuard(db::Table& t) : t_(t), recno_(t.recno()) {}
  ~PositionGuard() {
    // A destructor is noexcept by default, so an exception leaving it would end the program.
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

// Decides the alignment of a whole table column from its type, before a row is read; computed
// columns have no type and are decided elsewhere.
bool isNumericField(db::FieldType t) {
  using db::FieldType;
  return t == FieldType::Numeric || t == FieldType::Float || t == FieldType::Integer || t == FieldType::Currency ||
         t == FieldType::Double;
}

struct ResolvedColumn {
  // Points into the report definition, which must outlive the builder.
  const Column* def;
  int field = -1;  // -1 for a computed column
  // Measured from the sheet's left edge; the width includes the cell padding on both sides.
  double x = 0, width = 0;
  Align align = Align::Auto;  // Auto only for a computed column decided cell by cell
  int places = 2;             // of numbers
};

// A horizontal strip of a page, its items placed from its own top.
struct Band {
  double height = 0;
  std::vector<TextItem> texts;
  std::vector<LineItem> lines;
  // Pagination adds the height of the following band to this one's need, and goes on along a chain
  // of such bands.
  bool keepWithNext = false;
  // Has no effect on a band that would be first on its page anyway.
  bool breakBefore = false;
  bool detail = false;
  // The headers of the groups the band is inside, repeated as continued at
  // the top of a page that begins inside them.
  std::shared_ptr<const std::vector<std::string>> inside;
};

// The result has at least one element, even for an empty text, and a trailing '\n' adds an empty
// last line. The heading layout counts on this when it subtracts line counts.
std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '\n')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// Good for one run: the layout is moved out at the end and the bands are emptied into the pages on
// the way.
class Builder {
 public:
  Builder(const ReportDefinition& d, db::Table& t, Session& s, const LayoutOptions& o)
      : d_(d), table_(t), session_(s), measure_(o.measure ? o.measure : TextMeasure(estimatedWidth)),
        condition_(o.condition), pt_(d.fontPt), rowH_(lineHeight(d.fontPt)) {}

  Layout run() {
    resolveColumns();
    // Settled before the skeleton is made, because the title printed on the pages is read from the
    // layout.
    out_.title = d_.titleFrom ? d_.titleFrom(session_) : d_.title;
    out_.orientation = d_.orientation;
    out_.pageWidth = geometry::pageWidth(d_.orientation);
    out_.pageHeight = geometry::pageHeight(d_.orientation);
    out_.rowHeight = rowH_;
    makeSkeleton();
    collectBands();
    paginate();
    // Comes last because "z N" needs the final number of pages.
    numberPages();
    return std::move(out_);
  }

 private:
  double left() const { return geometry::kMarginLeft; }
  // Valid only once run() has set the page width. Column resolving happens earlier, so the heading
  // fit asks geometry for the printable width instead.
  double right() const { return out_.pageWidth - geometry::kMarginRight; }

  // The text cut to the width: texts lose their end, a number that does not
  // fit becomes asterisks (never a cut, and so wrong, amount).
  std::string fit(const std::string& s, double width, double pt, bool bold, bool number) const {
    if (measure_(s, pt, bold) <= width) return s;
    if (number) {
      // As many asterisks as fit, possibly none. With the estimate at 10 pt one takes about 1.76
      // mm, so a 10 mm cell gets five.
      std::string stars;
      while (measure_(stars + "*", pt, bold) <= width) stars += '*';
      return stars;
    }
    // The longest whole-character beginning that fits, found by halving.
    std::vector<std::size_t> ends;
    // Collects the byte offset after each character, so a cut cannot split a multibyte letter:
    // "Účet" gives 2, 4, 5, 6.
    for (std::size_t i = 0; i < s.size();) {
      nextCodePoint(s, i);
      ends.push_back(i);
    }
    std::size_t lo = 0, hi = ends.size();  // ends[0..lo) fit, ends[hi..) do not
    // Relies on a longer beginning being no narrower. With four characters of which two fit, three
    // are tried and fail (hi = 2), then two are tried and fit (lo = 2), and the search ends with
    // lo as the number that fit.
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (measure_(std::string_view(s).substr(0, ends[mid]), pt, bold) <= width)
        lo = mid + 1;
      else
        hi = mid;
    }
    // When not even one character fits the result is empty. Blanks left at the cut are dropped,
    // and no mark shows that the text was shortened.
    return std::string(text::trimRight(std::string_view(s).substr(0, lo == 0 ? 0 : ends[lo - 1])));
  }

  TextItem cell(const std::string& s, double x, double y, double width, double height, Align align, double pt,
                bool bold, bool number) const {
    // The padding is taken off both sides here, so callers that want text flush with the margins
    // pass a box moved out by the padding.
    const double inner = width - 2 * kCellPadding;
    return TextItem{fit(s, inner, pt, bold, number), x + kCellPadding, y, inner, height, align, pt, bold};
  }

  void resolveColumns() {
    // Tells whether any group or the summary sums the column.
    auto summed = [&](const std::string& id) {
      for (const Group& g : d_.groups)
        for (const std::string& s : g.sums)
          if (s == id) return true;
      for (const std::string& s : d_.summary.sums)
        if (s == id) return true;
      return false;
    };
    double declared = 0;
    for (const Column& c : d_.columns) {
      ResolvedColumn r{&c};
      r.width = geometry::columnWidth(c.width, pt_);
      // The sum of widths before the headings widen them lets the heading fit tell whether the
      // headings caused an overflow.
      declared += r.width;
      // A column is at least as wide as its heading: a cut heading names nothing.
      for (const std::string& line : splitLines(c.heading))
        r.width = std::max(r.width, measure_(line, pt_, true) + 2 * geometry::kCellPadding);
      r.align = c.alignment;
      if (!c.field.empty()) {
        // The name is looked up once; the rows are then read by this index.
        r.field = table_.field(c.field);
        const db::Field& f = table_.structure().field(r.field);
        r.places = c.decimalPlaces >= 0 ? c.decimalPlaces : f.decimals;
        if (r.align == Align::Auto) r.align = isNumericField(f.type) ? Align::Right : Align::Left;
      } else {
        r.places = c.decimalPlaces >= 0 ? c.decimalPlaces : 2;
        // Given decimal places or a sum mark a computed column as numeric. Otherwise it stays Auto
        // and each cell is aligned by its own value.
        if (r.align == Align::Auto && (c.decimalPlaces >= 0 || summed(c.id))) r.align = Align::Right;
      }
      columns_.push_back(r);
    }
    fitHeadings(declared);
    // Positions are assigned after the heading fit, which may still narrow a column.
    double x = left();
    for (ResolvedColumn& r : columns_) {
      r.x = x;
      x += r.width;
    }
    // The sums bands look ids up here with at(), so an id listed for summing has to name a column.
    byId_.clear();
    for (std::size_t i = 0; i < columns_.size(); ++i) byId_[columns_[i].def->id] = i;
  }

  // What the headings added to the declared widths is taken from the widest
  // text column (texts lose their end; headings and numbers do not), as far
  // as the page needs. A definition whose columns fit the page but not with
  // their headings is refused.
  void fitHeadings(double declared) {
    // The hundredth of a millimetre absorbs rounding in the added widths.
    const double printable = geometry::printableWidth(d_.orientation) + 0.01;
    double total = 0;
    for (const ResolvedColumn& r : columns_) total += r.width;
    // Nothing is adjusted when the columns fit, or when the declared widths alone already exceed
    // the page.
    if (total <= printable || declared > printable) return;
    ResolvedColumn* text = nullptr;
    // Only columns read from character fields can give up width; of equally wide ones the first is
    // taken.
    for (ResolvedColumn& r : columns_)
      if (r.field >= 0 && table_.structure().field(r.field).type == db::FieldType::Character &&
          (!text || r.width > text->width))
        text = &r;
    if (text) {
      double least = 2 * geometry::kCellPadding;
      for (const std::string& line : splitLines(text->def->heading))
        least = std::max(least, measure_(line, pt_, true) + 2 * geometry::kCellPadding);
      // The column gives what is missing but keeps room for its own heading. With 190 mm of
      // columns on 180 mm, a 60 mm column whose heading needs 55 gives 5; the total of 185 is
      // still too wide and the report is refused.
      const double take = std::min(total - printable, text->width - least);
      if (take > 0) {
        text->width -= take;
        total -= take;
      }
    }
    if (total > printable)
      throw db::DbError(db::ErrorKind::Usage, {},
                        "Sloupce sestavy \"" + d_.title + "\" se i s nadpisy nevejdou na šířku stránky");
  }

  // What every page has: the firm and the date, the title, the header
  // values and the column headings.
  void makeSkeleton() {
    using namespace geometry;
    const double width = right() - left();
    double y = kMarginTop;
    const double hh = lineHeight(kHeaderPt);
    const std::string firm(text::trim(session_.values().text("qfirma1")));
    // The firm gets 65 % of the width and the print date the remaining 35 %, so a long firm name
    // is cut before it reaches the date.
    skeleton_.texts.push_back(cell(firm, left() - kCellPadding, y, width * 0.65, hh, Align::Left, kHeaderPt, false,
                                   false));
    skeleton_.texts.push_back(cell("Datum tisku: " + session_.today().format(), right() - width * 0.35 + kCellPadding,
                                   y, width * 0.35, hh, Align::Right, kHeaderPt, false, false));
    y += hh + 0.5;
    skeleton_.lines.push_back({left(), y, right(), y, 0.2});
    y += 1.5;
    const double th = lineHeight(kTitlePt);
    skeleton_.texts.push_back(cell(out_.title, left() - kCellPadding, y, width + 2 * kCellPadding, th, Align::Center,
                                   kTitlePt, true, false));
    y += th + 0.5;
    for (const Line& l : d_.header) {
      std::string v = l.value(session_);
      std::string s = l.label.empty() ? v : l.label + ": " + v;
      skeleton_.texts.push_back(
          cell(s, left() - kCellPadding, y, width + 2 * kCellPadding, rowH_, Align::Left, pt_, false, false));
      y += rowH_;
    }
    y += 2;
    std::size_t headingLines = 1;
    for (const ResolvedColumn& c : columns_) headingLines = std::max(headingLines, splitLines(c.def->heading).size());
    for (const ResolvedColumn& c : columns_) {
      const auto lines = splitLines(c.def->heading);
      // Headings sit on the bottom line, as the numbers under them do.
      const std::size_t skip = headingLines - lines.size();
      const Align a = c.align == Align::Auto ? Align::Left : c.align;
      for (std::size_t k = 0; k < lines.size(); ++k)
        skeleton_.texts.push_back(
            cell(lines[k], c.x, y + static_cast<double>(skip + k) * rowH_, c.width, rowH_, a, pt_, true, false));
    }
    y += static_cast<double>(headingLines) * rowH_ + 0.4;
    skeleton_.lines.push_back({left(), y, right(), y, 0.3});
    y += 1.2;
    // Every page copies the same skeleton, so the space for bands is equal on all of them.
    out_.bodyTop = y;
    const double bottom = out_.pageHeight - kMarginBottom;
    // Counted up from the bottom margin: the page number's line, a rule 0.8 mm above it, and the
    // end of the body 0.7 mm above that rule.
    out_.bodyBottom = bottom - hh - 1.5;
    footerY_ = bottom - hh;
    skeleton_.lines.push_back({left(), footerY_ - 0.8, right(), footerY_ - 0.8, 0.2});
  }

  std::string cellText(const ResolvedColumn& c, const db::Value& v) const {
    if (v.isNumber()) {
      // The test sees the value itself, before it is formatted to the column's places.
      if (c.def->zeroBlank && v.number().isZero()) return {};
      return v.number().format(c.places, c.def->thousandsSeparator);
    }
    return displayText(v);
  }

  Align cellAlign(const ResolvedColumn& c, const db::Value& v) const {
    if (c.align != Align::Auto) return c.align;
    return v.isNumber() ? Align::Right : Align::Left;
  }

  // A band with a bold label and the sums of the named columns under them.
  Band sumsBand(const std::string& label, const std::vector<std::string>& ids, const std::map<std::string, Decimal>& sums,
                double ruleThickness) {
    Band b;
    // Without any ids this stays at the right margin and the label gets the full width.
    double firstSum = right();
    for (const std::string& id : ids) firstSum = std::min(firstSum, columns_[byId_.at(id)].x);
    // With no room before the first sum the label takes a line of its own.
    const bool ownLine = firstSum - left() < 15 && !label.empty();
    const double top = 0.6;
    const double sumsY = top + (ownLine ? rowH_ : 0);
    b.texts.push_back(cell(label, left(), top, (ownLine ? right() : firstSum) - left(), rowH_, Align::Left, pt_, true,
                           false));
    for (const std::string& id : ids) {
      const ResolvedColumn& c = columns_[byId_.at(id)];
      b.lines.push_back({c.x + kCellPadding, 0.3, c.x + c.width - kCellPadding, 0.3, ruleThickness});
      const Align a = c.align == Align::Auto ? Align::Right : c.align;
      // Passed as a number, so a sum too wide for its column becomes asterisks rather than a
      // shortened amount.
      b.texts.push_back(cell(sums.at(id).format(c.places, c.def->thousandsSeparator), c.x, sumsY, c.width, rowH_, a,
                             pt_, true, true));
    }
    b.height = sumsY + rowH_ + 0.9;
    return b;
  }

  struct OpenGroup {
    std::string key;
    std::string header;
    // Made from the group's first row when it opens, since the table has moved past the group by
    // the time the footer is printed.
    std::string label;
    std::size_t rows = 0;
    // Holds an entry for just the ids the group sums; the row loop adds a value only where it
    // finds one.
    std::map<std::string, Decimal> sums;
  };

  // Closes the innermost groups first until downTo levels stay open.
  void closeGroups(std::vector<OpenGroup>& open, std::size_t downTo) {
    while (open.size() > downTo) {
      const int level = static_cast<int>(open.size()) - 1;
      OpenGroup& g = open.back();
      const Group& def = d_.groups[static_cast<std::size_t>(level)];
      if (def.showFooter) {
        // A group's sums never begin a page alone: its last line goes with them.
        if (!bands_.empty()) bands_.back().keepWithNext = true;
        bands_.push_back(sumsBand(g.label, def.sums, g.sums, 0.2));
        // The group is still open here, so its own header is among those repeated if its footer
        // begins a page.
        bands_.back().inside = inside(open);
      }
      // Recorded even when the footer is not printed, inner groups before the group around them.
      out_.groups.push_back(GroupTotal{level, g.key, g.label, g.rows, g.sums});
      open.pop_back();
    }
  }

  // The headers of the open groups, shared by the bands printed inside them.
  std::shared_ptr<const std::vector<std::string>> inside(const std::vector<OpenGroup>& open) {
    std::vector<std::string> headers;
    for (const OpenGroup& g : open)
      if (!g.header.empty()) headers.push_back(g.header);
    // Neighbouring bands with equal headers share one list. A change makes a new list, because
    // earlier bands still hold the old one.
    if (!inside_ || *inside_ != headers) inside_ = std::make_shared<const std::vector<std::string>>(std::move(headers));
    return inside_;
  }

  void collectBands() {
    std::vector<OpenGroup> open;
    // Starting from zero gives the summary something to print when no row passes, and the entries
    // select which columns are totalled.
    for (const std::string& id : d_.summary.sums) out_.totals[id] = Decimal();
    const std::size_t levels = d_.groups.size();
    PositionGuard guard(table_);
    bool breakNext = false;
    for (bool ok = table_.goTop(); ok; ok = table_.skip(1)) {
      const db::Row row = table_.row();
      // Skipped before grouping, so a row left out opens no group and counts nowhere.
      if (condition_ && !condition_(row)) continue;
      std::vector<std::string> keys;
      keys.reserve(levels);
      for (const Group& g : d_.groups) keys.push_back(g.key(row, session_));
      // Finds the outermost level whose key differs; that level and those inside it close and
      // reopen. After (A,1), a row (A,2) gives 1, and (B,1) gives 0 although the inner key is
      // equal. Only neighbouring rows are compared, so the table's order must keep a group
      // together.
      std::size_t changed = 0;
      while (changed < open.size() && open[changed].key == keys[changed]) ++changed;
      if (changed < levels) {
        closeGroups(open, changed);
        for (std::size_t lev = changed; lev < levels; ++lev) {
          const Group& g = d_.groups[lev];
          OpenGroup og;
          og.key = keys[lev];
          for (const std::string& id : g.sums) og.sums[id] = Decimal();
          const std::string header = g.header ? g.header(row, session_) : std::string();
          og.label = g.footer ? g.footer(row, session_) : (header.empty() ? "Celkem" : "Celkem " + header);
          og.header = header;
          // The break waits for the next band made, an inner header or the row itself, because a
          // group without a header has no band to carry it.
          if (g.newPage) breakNext = true;
          if (g.header) {
            Band b;
            b.height = rowH_ + 1.0;
            b.texts.push_back(
                cell(header, left(), 0.6, right() - left(), rowH_, Align::Left, pt_, true, false));
            b.keepWithNext = true;
            b.breakBefore = breakNext;
            // Taken before this group is pushed, so a header that begins a page is preceded only
            // by those of the outer groups.
            b.inside = inside(open);
            breakNext = false;
            bands_.push_back(std::move(b));
          }
          open.push_back(std::move(og));
        }
      }
      Band b;
      b.height = rowH_;
      b.detail = true;
      b.breakBefore = breakNext;
      breakNext = false;
      for (const ResolvedColumn& c : columns_) {
        const db::Value v = c.field >= 0 ? row.get(c.field) : c.def->value(row, session_);
        const bool number = v.isNumber();
        b.texts.push_back(cell(cellText(c, v), c.x, 0, c.width, rowH_, cellAlign(c, v), pt_, false, number));
        // Sums add the unrounded values: three rows of 1.004 print as 1.00 each and total 3.01 at
        // two places.
        if (number) {
          for (OpenGroup& g : open)
            if (auto it = g.sums.find(c.def->id); it != g.sums.end()) it->second += v.number();
          if (auto it = out_.totals.find(c.def->id); it != out_.totals.end()) it->second += v.number();
        }
      }
      for (OpenGroup& g : open) ++g.rows;
      ++out_.rows;
      b.inside = inside(open);
      // Without detail rows the band is still built and then dropped, since building it is what
      // feeds the sums and counts.
      if (d_.detailRows) bands_.push_back(std::move(b));
    }
    // No further row will bring a key change, so the groups still open are closed here.
    closeGroups(open, 0);
    // The summary bands carry no group headers, so a page that begins with one repeats none.
    if (!d_.summary.sums.empty()) {
      Band b = sumsBand(d_.summary.label, d_.summary.sums, out_.totals, 0.4);
      b.lines.push_back({left(), 0.1, right(), 0.1, 0.4});
      bands_.push_back(std::move(b));
    } else if (!d_.summary.lines.empty()) {
      Band b;
      b.height = 1.0;
      b.lines.push_back({left(), 0.3, right(), 0.3, 0.4});
      bands_.push_back(std::move(b));
    }
    for (const Line& l : d_.summary.lines) {
      Band b;
      b.height = rowH_;
      const std::string v = l.value(session_);
      b.texts.push_back(cell(l.label.empty() ? v : l.label + ": " + v, left() - kCellPadding, 0,
                             right() - left() + 2 * kCellPadding, rowH_, Align::Left, pt_, false, false));
      bands_.push_back(std::move(b));
    }
  }

  void paginate() {
    // Keeps rounding in the added heights from pushing out a band that exactly fits.
    constexpr double kEps = 1e-6;
    auto newPage = [&] { out_.pages.push_back(skeleton_); };
    // One page exists even when there are no bands, so an empty table still prints its headings.
    newPage();
    double y = out_.bodyTop;
    // A break needs a band already on the page. This prevents blank pages, and a band taller than
    // the body is placed and overruns instead of asking for new pages endlessly.
    bool pageHasBands = false;
    for (std::size_t i = 0; i < bands_.size(); ++i) {
      Band& b = bands_[i];
      // With 10 mm left, a header of 5.8 mm followed by a row of 4.8 mm needs 10.6 mm, so both go
      // to the next page.
      double need = b.height;
      // A header goes with what follows it (the next header, the first row).
      for (std::size_t j = i; j + 1 < bands_.size() && bands_[j].keepWithNext; ++j) need += bands_[j + 1].height;
      if (pageHasBands && (b.breakBefore || y + need > out_.bodyBottom + kEps)) {
        newPage();
        y = out_.bodyTop;
        pageHasBands = false;
        if (b.inside)
          for (const std::string& h : *b.inside) {
            out_.pages.back().texts.push_back(cell(h + " (pokračování)", left(), y + 0.6, right() - left(), rowH_,
                                                   Align::Left, pt_, true, false));
            // The repeated headers take body space, so the band and those after it start below
            // them.
            y += rowH_ + 1.0;
          }
      }
      Page& p = out_.pages.back();
      // Positions change from the band's top to the page's, and the texts are moved out, leaving
      // the band used up.
      for (TextItem& t : b.texts) {
        t.y += y;
        p.texts.push_back(std::move(t));
      }
      for (LineItem& l : b.lines) {
        l.y1 += y;
        l.y2 += y;
        p.lines.push_back(l);
      }
      if (b.detail) ++p.rows;
      y += b.height;
      pageHasBands = true;
    }
  }

  // Runs after pagination and writes into the finished pages, at the footer position the skeleton
  // step reserved.
  void numberPages() {
    if (d_.pageNumbers == PageNumbers::None) return;
    const std::size_t n = out_.pages.size();
    const double hh = lineHeight(geometry::kHeaderPt);
    for (std::size_t k = 0; k < n; ++k) {
      std::string s = "Strana " + std::to_string(k + 1);
      if (d_.pageNumbers == PageNumbers::OfTotal) s += " z " + std::to_string(n);
      out_.pages[k].texts.push_back(cell(s, left() - kCellPadding, footerY_, right() - left() + 2 * kCellPadding, hh,
                                         Align::Right, geometry::kHeaderPt, false, false));
    }
  }

  const ReportDefinition& d_;
  db::Table& table_;
  Session& session_;
  TextMeasure measure_;
  std::function<bool(const db::Row&)> condition_;
  double pt_;
  double rowH_;
  std::vector<ResolvedColumn> columns_;
  std::map<std::string, std::size_t> byId_;
  Page skeleton_;
  double footerY_ = 0;
  std::vector<Band> bands_;
  std::shared_ptr<const std::vector<std::string>> inside_;
  Layout out_;
};

}  // namespace

Layout layoutReport(const ReportDefinition& definition, db::Table& table, Session& session,
                    const LayoutOptions& options) {
  // The builder keeps references to its arguments, which is sound because it lives only for this
  // expression.
  return Builder(definition, table, session, options).run();
}

NamedLayout layoutNamedReport(const ReportRegistry& registry, std::string_view name, db::Table* table,
                              Session& session, const LayoutOptions& options) {
  NamedLayout r;
  const ReportDefinition* d = registry.find(name);
  // A list report takes precedence; forms are searched only when no report has the name.
  const FormDefinition* f = d ? nullptr : registry.findForm(name);
  if (!d && !f) {
    r.error = missingReportMessage(text::trim(name));
    return r;
  }
  // Checked after the name, so an unknown name is the error reported even when there is no table
  // either.
  if (!table) {
    r.error = kNoTableToPrint;
    return r;
  }
  // Exceptions thrown while laying out, such as the refusal of columns too wide for the page, pass
  // through to the caller and are not turned into the error text.
  r.layout = d ? layoutReport(*d, *table, session, options) : layoutForm(*f, *table, session, options);
  return r;
}

}  // namespace obr::report
