#pragma once
// Printed reports. A report is a short definition, not drawing code: its
// title, the shared values its header shows, its columns (a field of the
// table or a value computed from the row and the session), its group levels
// with their sums, and its summary band. The print dialog prints a report by
// name over the table that is current when it opens, with that table's
// filter, order and key range; report_layout.h turns a definition and a
// table into pages, and the screens render the pages through Qt.
//
// Every page carries the firm (the shared value qfirma1) and the date of the
// print (the session's clock) at the top, the title and the header values
// below them, the column headings, and the page number ("Strana 2 z 5") at
// the bottom. Numbers print with a decimal comma and blanks between
// thousands ("1 234,50"), dates as dd.mm.yyyy.
//
// Forms (documents, envelopes, label sheets) are the other kind of
// template in the same registry, laid out by report_form.h.
//
// Example, a journal listing grouped by account with sums:
//
//   ReportDefinition d;
//   d.title = "Účetní deník";
//   d.header = {{"Období", period("qdatod", "qdatdo")}};
//   d.columns = {Column::ofField("datum", "Datum", Width::chars(10)),
//                Column::ofField("doklad", "Doklad", Width::chars(10)),
//                Column::ofField("text", "Text", Width::mm(70)),
//                Column::ofField("md", "Má dáti", Width::mm(28)),
//                Column::ofField("dal", "Dal", Width::mm(28))};
//   d.groups = {Group::byField("ucet", "Účet ").sum({"md", "dal"})};
//   d.summary.sums = {"md", "dal"};
//   registry.add("eidenikt", std::move(d));

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/row.h"
#include "runtime/db/value.h"
#include "runtime/session.h"

namespace obr::report {

enum class Orientation { Portrait, Landscape };  // of an A4 sheet
// Auto: numbers to the right, everything else to the left.
enum class Align { Auto, Left, Right, Center };
// "Strana 2 z 5", "Strana 2", or no page number.
enum class PageNumbers { OfTotal, Plain, None };

// A column's width in millimetres, or in characters of the report's font
// (as a field's width is counted), a little room on either side included.
struct Width {
  enum class Unit { Millimetres, Characters };
  Unit unit = Unit::Characters;
  double amount = 10;
  static Width mm(double v) { return {Unit::Millimetres, v}; }
  static Width chars(double n) { return {Unit::Characters, n}; }
};

// A value of the row being printed; the session gives the shared values and
// the other open tables (whose current rows follow the printed table's
// relations).
using RowValue = std::function<db::Value(const db::Row&, Session&)>;
using RowText = std::function<std::string(const db::Row&, Session&)>;
using SessionText = std::function<std::string(Session&)>;

struct Column {
  std::string id;       // what group and summary sums name; a field column's field name, lower-cased
  std::string heading;  // a '\n' in it starts a second heading line
  Width width;
  Align alignment = Align::Auto;
  std::string field;  // the table's field printed, or
  RowValue value;     // the computed value printed
  // Places of a number: -1 for a field's decimals (2 for a computed value).
  int decimalPlaces = -1;
  bool thousandsSeparator = true;
  bool zeroBlank = false;  // a zero prints as nothing

  static Column ofField(std::string field, std::string heading, Width width);
  static Column computed(std::string id, std::string heading, Width width, RowValue value);
  Column& places(int p) {
    decimalPlaces = p;
    return *this;
  }
  Column& aligned(Align a) {
    alignment = a;
    return *this;
  }
  Column& withoutThousands() {
    thousandsSeparator = false;
    return *this;
  }
  Column& blankZero() {
    zeroBlank = true;
    return *this;
  }
};

// One group level: consecutive rows with the same key form a group (the
// table's order brings them together). A group opens with a header line and
// closes with a footer line holding the sums of the named columns.
struct Group {
  RowText key;
  RowText header;  // from the group's first row; no header line when not given
  RowText footer;  // the footer's label, from the first row; "Celkem " + the header when not given
  std::vector<std::string> sums;  // column ids summed in the footer
  bool showFooter = true;
  bool newPage = false;  // each group but the first begins a page

  // Grouped by a field's value; the header is the prefix and the value.
  static Group byField(std::string field, std::string headerPrefix = {});
  Group& sum(std::vector<std::string> ids) {
    sums = std::move(ids);
    return *this;
  }
  Group& footerLabel(RowText label) {
    footer = std::move(label);
    return *this;
  }
  Group& withoutFooter() {
    showFooter = false;
    return *this;
  }
  Group& startsPage() {
    newPage = true;
    return *this;
  }
};

// A labelled value of the print: "Období: 01.01.2025 – 31.03.2025".
struct Line {
  std::string label;
  SessionText value;
};

struct Summary {
  std::string label = "Celkem";
  std::vector<std::string> sums;  // column ids totalled over the whole report
  std::vector<Line> lines;        // printed after the totals
};

struct ReportDefinition {
  std::string title;
  SessionText titleFrom;  // a title that depends on the print; over `title` when given
  Orientation orientation = Orientation::Portrait;
  std::vector<Line> header;  // under the title on every page
  std::vector<Column> columns;
  std::vector<Group> groups;  // outermost first
  Summary summary;            // printed when it has sums or lines
  PageNumbers pageNumbers = PageNumbers::OfTotal;
  double fontPt = 9;  // of the headings and rows
  // False for a cumulated list: the rows are summed into their groups and
  // the summary, only the group lines print.
  bool detailRows = true;
};

// The display text of a value: texts without trailing blanks, numbers with
// a decimal comma and `places` places (-1: as many as the value needs),
// dates dd.mm.yyyy (an empty date prints as nothing), logicals "Ano"/"Ne".
std::string displayText(const db::Value& v, int places = -1, bool thousands = true);

// Header values read from the shared values at the time of the print.
SessionText sharedText(std::string name);
SessionText sharedDate(std::string name);
SessionText sharedNumber(std::string name, int places = 2);
// "01.01.2025 – 31.03.2025" from two shared dates.
SessionText period(std::string from, std::string to);

// What is wrong with a definition, for the registry to refuse it; empty
// when nothing is.
std::string definitionProblem(const ReportDefinition& d);

// "Tisková sestava <name> není k dispozici": what a print of a name that has
// no definition shows instead of an empty page.
std::string missingReportMessage(std::string_view name);

struct FormDefinition;  // report_form.h

// Report definitions by template name: lists (ReportDefinition) and forms
// (FormDefinition, report_form.h). Names are compared without regard to
// case, as the file names they stand for were; "faktura#" keeps its '#'.
class ReportRegistry {
 public:
  // Throws std::invalid_argument for an empty or taken name and for a
  // definition with a problem (definitionProblem, formProblem), so a wrong
  // definition fails when the program starts, not when someone prints.
  void add(std::string name, ReportDefinition definition);
  void add(std::string name, FormDefinition definition);
  // Null when the name has no list definition.
  const ReportDefinition* find(std::string_view name) const;
  // Null when the name has no form definition.
  const FormDefinition* findForm(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr || findForm(name) != nullptr; }
  // Names as added, in case-insensitive order.
  std::vector<std::string> names() const;
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string name;
    ReportDefinition definition;
    std::shared_ptr<const FormDefinition> form;  // set for a form
  };
  void addEntry(std::string name, Entry entry);
  std::map<std::string, Entry> entries_;
};

// The program's reports. The program's start fills it by calling each
// subsystem's registration function (a `void addXxxReports(ReportRegistry&)`
// of the subsystem's logic library, as each area registers its tables in the
// catalogue) before the first screen opens; after that it is only read.
ReportRegistry& programReports();

}  // namespace obr::report
