#pragma once
// Printed forms: documents (an invoice, a voucher, a card), envelopes and
// label sheets. A form is a definition, not drawing code, registered in the
// same ReportRegistry as the list reports under its template name, printed
// by the same print dialog over the table current when it opens, and laid
// out into the same pages (report_layout.h) that the screens paint.
//
// A form places fields (texts bound to the printed row, another table's
// current row, a shared value, a running sum or the page number), rules and
// frames in sections, in millimetres. A document is printed from these
// sections, from the top of each page down:
//
//   pageHeader      every page (the title and the document's number)
//   documentHeader  the first page only (the supplier and the customer, dates)
//   columnHeader    every page that has detail rows, just above them
//   carryIn         a page continued from one that ended with carryOut
//   detail          once for each row of the table, flowing over pages
//   carryOut        the foot of the rows of a page the document goes on from
//   closing         once at the end, each section whole (recapitulation,
//                   totals, text in words, signatures)
//   pageFooter      the bottom of every page ("Strana 1 z 2")
//
// The whole table is one document, or each row is one (an envelope, an A4
// letter for a window envelope), or consecutive rows with one key are one
// (a reminder of each partner); each document begins a page and numbers
// its own pages. A label sheet instead puts one row on each label of a grid,
// filled row by row; a row blank in every field leaves its label empty, so a
// caller finishes a partly used sheet by putting that many blank rows first.
//
// Texts never run over a neighbour: a field's text is cut to its box with a
// visible mark ("…"); a wrapping field breaks its text into the lines its
// box holds and marks the last when more is left; a growing field of the
// detail band makes its row as tall as its text needs. A number that does
// not fit prints as asterisks, never as a shortened amount. Numbers print
// in Czech notation ("1 234 567,50"), dates as dd.mm.yyyy. Fields of one
// section may not overlap, which the registry checks when the program starts.
//
// Example, an invoice over its lines (the header from the invoice's row):
//
//   FormDefinition f;
//   f.title = "Faktura";
//   f.pageHeader.height = 12;
//   f.pageHeader.add(at(12, 0, 120, 7), joined({fixed("Faktura č."), tableField("faktury", "cisfak")}))
//       .size(14).bolded();
//   f.columnHeader.height = 6;
//   f.columnHeader.text(at(12, 0, 110, 5), "Označení dodávky").bolded();
//   f.columnHeader.text(at(160, 0, 38, 5), "Celkem").aligned(Align::Right).bolded();
//   f.detail.height = 5;
//   f.detail.add(at(12, 0, 110, 5), field("text")).growing();
//   f.detail.add(at(160, 0, 38, 5), field("celkem"));
//   f.sums = {{"celkem", field("celkem")}};
//   f.carryOut.height = 6;
//   f.carryOut.text(at(12, 1, 100, 5), "Převod na další stranu");
//   f.carryOut.add(at(160, 1, 38, 5), sum("celkem"));
//   f.pageFooter.height = 6;
//   f.pageFooter.add(at(150, 1, 48, 5), pageOfPages()).aligned(Align::Right);
//   registry.add("faktura#", std::move(f));

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/row.h"
#include "runtime/db/table.h"
#include "runtime/db/value.h"
#include "runtime/decimal.h"
#include "runtime/report.h"
#include "runtime/report_layout.h"
#include "runtime/session.h"

namespace obr::report {

// A sheet as it lies in the printer (an envelope with its long side
// across), and the margins the page header and footer keep, in mm.
struct Sheet {
  double width = geometry::kA4Short;
  double height = geometry::kA4Long;
  double marginLeft = 12, marginTop = 10, marginRight = 12, marginBottom = 10;

  static Sheet a4();
  static Sheet a4Landscape();
  static Sheet a5();
  static Sheet c5();  // envelope 162 × 229 mm
  static Sheet c6();  // envelope 114 × 162 mm
  static Sheet dl();  // envelope 110 × 220 mm
  Sheet& margins(double left, double top, double right, double bottom) {
    marginLeft = left;
    marginTop = top;
    marginRight = right;
    marginBottom = bottom;
    return *this;
  }
};

// A rectangle in mm: from the sheet's left edge and the section's top (a
// label's corner on a label sheet).
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};
inline Box at(double x, double y, double width, double height) { return {x, y, width, height}; }

namespace geometry {
// The part of an A4 sheet that the window of a DL envelope (window 90 × 45
// mm, 20 mm from the left edge and 15 mm from the bottom, so 20..110 mm
// across and 50..95 mm down) shows whichever way the sheet, folded in three
// to 210 × 99 mm, slides in the 220 × 110 mm envelope: the recipient's
// address goes inside it.
inline constexpr Box kWindowAddress{22, 50, 76, 34};
}  // namespace geometry

// What a field's value is computed from while it is printed.
struct FormContext {
  Session& session;
  const db::Row* row = nullptr;  // the detail row, the label's or the document's first row; null without
  const std::map<std::string, Decimal>* sums = nullptr;
  int page = 0, pages = 0;  // within the document; 0 in the detail band and on labels

  // A field of the row; a blank value without a row.
  db::Value field(std::string_view name) const;
  Decimal sum(std::string_view id) const;
};
using FormValue = std::function<db::Value(const FormContext&)>;

// Values of fields.
FormValue fixed(std::string text);
FormValue field(std::string name);                          // of the printed row
FormValue tableField(std::string alias, std::string name);  // of another open table's current row; blank at its end
FormValue shared(std::string name);                         // a shared value
FormValue sum(std::string id);                              // a running sum of the form (FormDefinition::sums)
FormValue printDate();                                      // the session's date
FormValue pageOfPages();                                    // "Strana 2 z 5"
// The display texts of the parts that are not blank, separated by `separator`
// ("110 00" and "Praha 1" give "110 00 Praha 1").
FormValue joined(std::vector<FormValue> parts, std::string separator = " ");
// The same, one part a line: an address block that skips a missing street.
FormValue lines(std::vector<FormValue> parts);
// "IČO: 12345678", or nothing when the value is blank.
FormValue labelled(std::string label, FormValue value, int places = -1);
// An amount in Czech words, as the vouchers print it (amount_words.h).
FormValue amountInWords(FormValue amount);

// Documents printed in the customer's language (invoices, vouchers,
// reminders) take their fixed texts by number from the print texts the
// print loaded into the shared array `yxt` (from the installation's
// translation table MUTACE, `qyxt` true when it has one): the text of that
// number, or `czech` when the table is missing or has no such text.
FormValue printText(std::size_t number, std::string czech);
std::string printTextOf(const SharedValues& v, std::size_t number, const std::string& czech);
// The value while the condition holds, blank otherwise (a line of a
// document that only some documents carry).
FormValue when(std::function<bool(const FormContext&)> condition, FormValue value);

// How a text that is wider than its box is printed.
enum class Overflow {
  Cut,   // one line, cut with "…"
  Wrap,  // as many lines as the box holds, the last cut with "…" when more is left
  Grow,  // (detail band) as many lines as the text needs; the row grows
};

struct FormField {
  Box box;
  FormValue value;
  Align align = Align::Auto;  // Auto: numbers to the right, the rest to the left
  double pt = 9;
  bool bold = false;
  Overflow overflow = Overflow::Cut;
  int decimalPlaces = -1;  // of a number: 2 unless given
  bool thousands = true;
  bool zeroBlank = false;

  FormField& aligned(Align a) {
    align = a;
    return *this;
  }
  FormField& size(double points) {
    pt = points;
    return *this;
  }
  FormField& bolded() {
    bold = true;
    return *this;
  }
  FormField& wrapped() {
    overflow = Overflow::Wrap;
    return *this;
  }
  FormField& growing() {
    overflow = Overflow::Grow;
    return *this;
  }
  FormField& places(int p) {
    decimalPlaces = p;
    return *this;
  }
  FormField& withoutThousands() {
    thousands = false;
    return *this;
  }
  FormField& blankZero() {
    zeroBlank = true;
    return *this;
  }
};

// A horizontal strip of the page with its fields, rules and frames placed
// from its top. A section of height 0 is not printed.
struct Section {
  double height = 0;
  std::vector<FormField> fields;
  std::vector<LineItem> lines;  // y from the section's top
  // Printed only when it holds (a closing section such as a VAT band's line).
  std::function<bool(const FormContext&)> printIf;

  FormField& add(Box box, FormValue value);
  FormField& text(Box box, std::string fixedText) { return add(box, fixed(std::move(fixedText))); }
  Section& rule(double x1, double y1, double x2, double y2, double thickness = 0.2);
  Section& frame(Box box, double thickness = 0.3);
};

// A running sum of the detail rows, exact: what sum(id) shows.
struct RunningSum {
  std::string id;
  FormValue value;  // of the detail row; a value that is not a number adds nothing
};

// Equal labels in rows and columns on a sheet, in mm from its corner.
struct LabelGrid {
  int rows = 7, columns = 3;
  double width = 70, height = 42.3;  // of a label
  double left = 0, top = 0.45;       // the first label's corner
  double gapX = 0, gapY = 0;         // between labels
  static LabelGrid a4_7x3() { return {}; }
  int perSheet() const { return rows * columns; }
};

struct FormDefinition {
  std::string title;  // the print's name (the PDF's title); required
  Sheet sheet;
  // Documents: the whole table is one unless each row is one or a key
  // groups consecutive rows into one.
  bool documentPerRow = false;
  RowText documentKey;
  Section pageHeader, documentHeader, columnHeader, carryIn, detail, carryOut, pageFooter;
  std::vector<Section> closing;
  std::vector<RunningSum> sums;
  // A label sheet: one row a label, laid out by `label`; no other section.
  std::optional<LabelGrid> labels;
  Section label;
};

// What is wrong with a form, for the registry to refuse it; empty when
// nothing is.
std::string formProblem(const FormDefinition& f);

// Lays the form out over the table's visible rows in its order, narrowed by
// the options' condition; the table's current row is the same afterwards.
Layout layoutForm(const FormDefinition& form, db::Table& table, Session& session, const LayoutOptions& options = {});

// The text as the lines of a box `width` mm wide, at most `maxLines` of them
// (0: no limit): broken between words, a word longer than the box between
// its characters; the last line ends with "…" when text is left over. A
// '\n' in the text starts a line.
std::vector<std::string> wrapText(std::string_view text, double width, double pt, bool bold,
                                  const TextMeasure& measure, std::size_t maxLines = 0);
// The text cut to the width with "…" at its end when it does not fit.
std::string cutText(std::string_view text, double width, double pt, bool bold, const TextMeasure& measure);
inline const std::string kCutMark = "…";

}  // namespace obr::report
