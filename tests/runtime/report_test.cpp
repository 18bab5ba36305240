// The report engine's definitions, registry and layout: what lands on which
// page, in which order, with which sums, without drawing anything.

#include "runtime/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <stdexcept>

#include "runtime/report_layout.h"
#include "runtime/text.h"
#include "support/journal_rows.h"
#include "support/scripted_dialogs.h"

using namespace obr;
using namespace obr::report;

namespace {

// Texts of a page as lines: the items of one height joined left to right
// with " | ".
std::vector<std::string> pageLines(const Page& p) {
  std::map<long, std::vector<const TextItem*>> rows;
  for (const TextItem& t : p.texts) rows[std::lround(t.y * 100)].push_back(&t);
  std::vector<std::string> out;
  for (auto& [y, items] : rows) {
    std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->x < b->x; });
    std::string line;
    for (const TextItem* t : items) {
      if (t->text.empty()) continue;
      if (!line.empty()) line += " | ";
      line += t->text;
    }
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> allLines(const Layout& l) {
  std::vector<std::string> out;
  for (const Page& p : l.pages)
    for (std::string& s : pageLines(p)) out.push_back(std::move(s));
  return out;
}

const TextItem* findText(const Page& p, const std::string& s) {
  for (const TextItem& t : p.texts)
    if (t.text == s) return &t;
  return nullptr;
}

// A journal of eight rows: the filter leaves out the zero amount, the
// deleted row is hidden, the order is by account, date and document while
// the rows were written in another order.
class ReportLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    s.values().set("qfirma1", std::string("Zlatá Koruna s.r.o.   "));
    s.values().set("qdatod", Date::ymd(2025, 1, 1));
    s.values().set("qdatdo", Date::ymd(2025, 1, 31));
    db::Table& t = test::journalCursor(s);
    test::appendJournalRows(t);
    ASSERT_TRUE(t.commit());
    test::orderJournalByAccount(t);
    // A second order, by date and document, for the tests that switch to it.
    const int datum = t.field("datum"), doklad = t.field("doklad");
    t.addTag({"datum", [=](const db::Row& r) { return db::key::field(r, datum) + db::key::field(r, doklad); }});
    table = &t;
  }

  static ReportDefinition journal() {
    ReportDefinition d;
    d.title = "Účetní deník";
    d.header = {{"Období", period("qdatod", "qdatdo")}};
    d.columns = {Column::ofField("doklad", "Doklad", Width::chars(8)),
                 Column::ofField("datum", "Datum", Width::chars(10)),
                 Column::ofField("text", "Text", Width::mm(70)),
                 Column::ofField("castka", "Částka", Width::mm(30))};
    d.groups = {Group::byField("ucet", "Účet ").sum({"castka"})};
    d.summary.sums = {"castka"};
    return d;
  }

  // Detail rows of a layout: the first column's texts of the rows.
  static std::vector<std::string> documents(const Layout& l) {
    std::vector<std::string> out;
    for (const std::string& line : allLines(l)) {
      const std::string first = line.substr(0, line.find(" | "));
      if (first.size() == 5 && (first[0] == 'F' || first[0] == 'B') && line.find(" | ") != std::string::npos)
        out.push_back(first);
    }
    return out;
  }

  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2025, 2, 3), 9, 15, 0)};
  Session s{{.clock = &clock, .dialogs = &dialogs}};
  db::Table* table = nullptr;
};

// The whole page of a grouped journal, line by line: the firm and the
// date, the title, the period, the headings, each account's header, rows and
// sum, the total and the page number, in the table's order and under its
// filter.
TEST_F(ReportLayout, GroupedJournalPage) {
  const Layout l = layoutReport(journal(), *table, s);
  ASSERT_EQ(l.pages.size(), 1u);
  EXPECT_EQ(pageLines(l.pages[0]), (std::vector<std::string>{
                                       "Zlatá Koruna s.r.o. | Datum tisku: 03.02.2025",
                                       "Účetní deník",
                                       "Období: 01.01.2025 – 31.01.2025",
                                       "Doklad | Datum | Text | Částka",
                                       "Účet 221000",
                                       "BV001 | 02.01.2025 | Výpis z účtu | 0,10",
                                       "BV002 | 02.01.2025 | Výpis z účtu | 0,20",
                                       "Celkem Účet 221000 | 0,30",
                                       "Účet 311000",
                                       "FV001 | 05.01.2025 | Faktura Žluťoučký kůň | 1 234,50",
                                       "FV002 | 10.01.2025 | Faktura Šťastný | 100 000,00",
                                       "FV003 | 12.01.2025 | Storno | -250,25",
                                       "Celkem Účet 311000 | 100 984,25",
                                       "Účet 321000",
                                       "FP001 | 03.01.2025 | Přijatá faktura Čedok | 999,99",
                                       "Celkem Účet 321000 | 999,99",
                                       "Celkem | 101 984,54",
                                       "Strana 1 z 1",
                                   }));
  EXPECT_EQ(l.rows, 6u);
  EXPECT_EQ(l.pages[0].rows, 6u);
}

// A cumulated list prints the group lines and the total, no rows.
TEST_F(ReportLayout, ACumulatedListPrintsOnlyItsGroups) {
  ReportDefinition d = journal();
  d.detailRows = false;
  const Layout l = layoutReport(d, *table, s);
  ASSERT_EQ(l.pages.size(), 1u);
  const std::vector<std::string> lines = pageLines(l.pages[0]);
  const std::vector<std::string> body(lines.begin() + 4, lines.end());
  EXPECT_EQ(body, (std::vector<std::string>{"Účet 221000", "Celkem Účet 221000 | 0,30", "Účet 311000",
                                            "Celkem Účet 311000 | 100 984,25", "Účet 321000",
                                            "Celkem Účet 321000 | 999,99", "Celkem | 101 984,54", "Strana 1 z 1"}));
  EXPECT_EQ(l.totals.at("castka"), *Decimal::parse("101984.54"));
}

// The sums are exact decimals of the printed values, per group (inner
// levels closing before outer ones) and in total.
TEST_F(ReportLayout, GroupSumsAndTotalsAreExact) {
  ReportDefinition d = journal();
  // An inner level by month of the date, summing too.
  Group month;
  month.key = [](const db::Row& r, Session&) { return std::to_string(r.get("datum").date().month()); };
  month.footer = [](const db::Row& r, Session&) { return "Měsíc " + std::to_string(r.get("datum").date().month()); };
  month.sums = {"castka"};
  d.groups.push_back(month);
  const Layout l = layoutReport(d, *table, s);
  struct Expected {
    int level;
    std::string key;
    std::string label;
    std::size_t rows;
    const char* sum;
  };
  const Expected expected[] = {
      {1, "1", "Měsíc 1", 2, "0.30"},
      {0, "221000", "Celkem Účet 221000", 2, "0.30"},
      {1, "1", "Měsíc 1", 3, "100984.25"},
      {0, "311000", "Celkem Účet 311000", 3, "100984.25"},
      {1, "1", "Měsíc 1", 1, "999.99"},
      {0, "321000", "Celkem Účet 321000", 1, "999.99"},
  };
  ASSERT_EQ(l.groups.size(), std::size(expected));
  for (std::size_t i = 0; i < l.groups.size(); ++i) {
    const GroupTotal& g = l.groups[i];
    EXPECT_EQ(g.level, expected[i].level) << i;
    EXPECT_EQ(g.key, expected[i].key) << i;
    EXPECT_EQ(g.label, expected[i].label) << i;
    EXPECT_EQ(g.rows, expected[i].rows) << i;
    EXPECT_EQ(g.sums.at("castka"), *Decimal::parse(expected[i].sum)) << i;
  }
  EXPECT_EQ(l.totals.at("castka"), *Decimal::parse("101984.54"));
}

// The rows follow the table's present order, filter and key range, and the
// print's own condition; the table's current row is the same afterwards.
TEST_F(ReportLayout, RowsFollowTheWorkArea) {
  ReportDefinition d = journal();
  d.groups.clear();
  struct Case {
    const char* name;
    std::string order;
    bool descending;
    db::KeyRange range;
    bool keepFilter;
    std::function<bool(const db::Row&)> condition;
    std::vector<std::string> documents;
  };
  const Case cases[] = {
      {"by account", "ucet", false, {}, true, nullptr, {"BV001", "BV002", "FV001", "FV002", "FV003", "FP001"}},
      {"by date, descending", "datum", true, {}, true, nullptr,
       {"FV003", "FV002", "FV001", "FP001", "BV002", "BV001"}},
      {"natural order", "", false, {}, true, nullptr, {"FP001", "FV002", "BV002", "FV001", "BV001", "FV003"}},
      {"without the filter", "ucet", false, {}, false, nullptr,
       {"BV001", "BV002", "FV001", "FV002", "FV003", "FP001", "FP002"}},
      {"key range of one account", "ucet", false, {db::key::text("311000"), db::key::text("311000")}, true, nullptr,
       {"FV001", "FV002", "FV003"}},
      {"the print's condition", "ucet", false, {}, true,
       [](const db::Row& r) { return r.number(4) > Decimal(500); }, {"FV001", "FV002", "FP001"}},
  };
  const db::Predicate filter = table->filter();
  for (const Case& c : cases) {
    table->setOrder(c.order, c.descending);
    table->setKeyRange(c.range);
    table->setFilter(c.keepFilter ? filter : nullptr);
    ASSERT_TRUE(table->goTop());
    ASSERT_TRUE(table->skip(1));
    const std::int64_t before = table->recno();
    const Layout l = layoutReport(d, *table, s, {.condition = c.condition});
    EXPECT_EQ(documents(l), c.documents) << c.name;
    EXPECT_EQ(l.rows, c.documents.size()) << c.name;
    EXPECT_EQ(table->recno(), before) << c.name;
    EXPECT_FALSE(table->eof()) << c.name;
  }
}

// A column is as wide as its heading; what that adds is taken from the
// widest text column, and columns that cannot fit the page with their
// headings are refused.
TEST_F(ReportLayout, ColumnsTakeTheirHeadingsWidthOrTheDefinitionIsRefused) {
  const std::string longHeading = "Částka v korunách po zaokrouhlení";
  auto number = [](const std::string& id, const std::string& heading, double mm) {
    return Column::computed(id, heading, Width::mm(mm), [](const db::Row&, Session&) { return db::Value(Decimal(1)); });
  };
  ReportDefinition d;
  d.title = "Šířky";
  d.pageNumbers = PageNumbers::None;
  d.columns = {number("a", longHeading, 10), Column::ofField("ucet", "Účet", Width::mm(150))};
  const Layout l = layoutReport(d, *table, s);
  const std::vector<TextItem>& texts = l.pages[0].texts;
  ASSERT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const TextItem& t) { return t.text == longHeading; }));
  // The text column gave way: the row still ends at the right margin.
  double end = 0;
  for (const TextItem& t : texts) end = std::max(end, t.x + t.width);
  EXPECT_LE(end, geometry::pageWidth(Orientation::Portrait) - geometry::kMarginRight + 1e-6);

  d.columns = {number("a", longHeading, 60), number("b", longHeading, 60), number("c", longHeading, 60)};
  EXPECT_THROW(layoutReport(d, *table, s), db::DbError);
}

// Values print the Czech way: decimal comma, blanks between thousands, the
// column's places, dates dd.mm.yyyy; a number too wide for its column
// prints as asterisks, never cut; a text too wide is cut.
TEST_F(ReportLayout, CellTexts) {
  struct Case {
    db::Value value;
    std::function<Column(Column)> configure;
    Width width;
    std::string text;
    Align align;
  };
  auto same = [](Column c) { return c; };
  const Case cases[] = {
      {Decimal::fromUnits(123456789, 2), same, Width::mm(30), "1 234 567,89", Align::Right},
      {Decimal::fromUnits(-123456789, 2), same, Width::mm(30), "-1 234 567,89", Align::Right},
      {Decimal::fromUnits(5, 1), same, Width::mm(30), "0,50", Align::Right},
      {Decimal::fromUnits(12345, 3), [](Column c) { return c.places(3); }, Width::mm(30), "12,345", Align::Right},
      {Decimal::fromUnits(12345, 3), [](Column c) { return c.places(0); }, Width::mm(30), "12", Align::Right},
      {Decimal(1234567), [](Column c) { return c.withoutThousands(); }, Width::mm(30), "1234567,00", Align::Right},
      {Decimal(0), [](Column c) { return c.blankZero(); }, Width::mm(30), "", Align::Right},
      {Decimal(0), same, Width::mm(30), "0,00", Align::Right},
      {Decimal(123456789), same, Width::mm(12), "******", Align::Right},
      {Date::ymd(2025, 3, 7), same, Width::mm(30), "07.03.2025", Align::Left},
      {Date(), same, Width::mm(30), "", Align::Left},
      {DateTime(Date::ymd(2025, 3, 7), 8, 5, 9), same, Width::mm(40), "07.03.2025 08:05:09", Align::Left},
      {true, same, Width::mm(30), "Ano", Align::Left},
      {false, same, Width::mm(30), "Ne", Align::Left},
      {std::string("Čeština   "), same, Width::mm(30), "Čeština", Align::Left},
      {std::string("Příliš žluťoučký kůň"), same, Width::mm(16), "Příliš", Align::Left},
      {std::string("vpravo"), [](Column c) { return c.aligned(Align::Right); }, Width::mm(30), "vpravo", Align::Right},
      {db::Value(), same, Width::mm(30), "", Align::Left},
  };
  for (const Case& c : cases) {
    ReportDefinition d;
    d.title = "Hodnoty";
    d.pageNumbers = PageNumbers::None;
    db::Value v = c.value;
    // A heading narrower than every width here: the columns stay as declared.
    d.columns = {c.configure(Column::computed("hodnota", "H", c.width,
                                              [v](const db::Row&, Session&) { return v; }))};
    ReportRegistry r;
    ASSERT_NO_THROW(r.add("hodnoty", d));
    table->setFilter(nullptr);
    table->setKeyRange({db::key::text("221000"), db::key::text("221000")});
    const Layout l = layoutReport(d, *table, s);
    ASSERT_EQ(l.rows, 2u);
    // The first row's cell: the first item of the band area.
    const TextItem* cell = nullptr;
    for (const TextItem& t : l.pages[0].texts)
      if (t.y >= l.bodyTop - 1e-9 && t.y < l.bodyBottom && (!cell || t.y < cell->y)) cell = &t;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text, c.text);
    EXPECT_EQ(cell->align, c.align) << c.text;
    EXPECT_LE(estimatedWidth(cell->text, cell->pt, cell->bold), cell->width) << c.text;
  }
}

// Long reports: every page but the last is full (as many rows as the band
// area takes), the headings repeat at the same place on each page, and the
// pages are numbered "Strana k z n" (or "Strana k").
TEST_F(ReportLayout, PageBreaksRepeatHeadingsAndNumberPages) {
  db::Table& t = s.data().cursor("dlouha", {{"cislo", db::FieldType::Numeric, 6},
                                            {"castka", db::FieldType::Numeric, 12, 2}});
  for (int i = 1; i <= 1000; ++i) {
    t.appendBlank();
    t.set("cislo", i);
    t.set("castka", Decimal::fromUnits(i, 2));
  }
  ASSERT_TRUE(t.commit());
  struct Case {
    Orientation orientation;
    PageNumbers numbers;
    double fontPt;
  };
  const Case cases[] = {{Orientation::Portrait, PageNumbers::OfTotal, 9},
                        {Orientation::Landscape, PageNumbers::Plain, 9},
                        {Orientation::Portrait, PageNumbers::OfTotal, 11}};
  for (const Case& c : cases) {
    ReportDefinition d;
    d.title = "Dlouhý seznam";
    d.orientation = c.orientation;
    d.pageNumbers = c.numbers;
    d.fontPt = c.fontPt;
    d.columns = {Column::ofField("cislo", "Číslo", Width::chars(8)).withoutThousands(),
                 Column::ofField("castka", "Částka", Width::mm(30))};
    d.summary.sums = {"castka"};
    const Layout l = layoutReport(d, t, s);
    const auto perPage = static_cast<std::size_t>(std::floor((l.bodyBottom - l.bodyTop) / l.rowHeight + 1e-9));
    ASSERT_GT(perPage, 10u);
    // The summary band needs more than a row's height.
    const std::size_t lastRows = 1000 % perPage == 0 ? perPage : 1000 % perPage;
    const double summaryAt = l.bodyTop + static_cast<double>(lastRows) * l.rowHeight;
    const bool summaryFits = summaryAt + l.rowHeight + 1.5 <= l.bodyBottom;
    const std::size_t pages = (1000 + perPage - 1) / perPage + (summaryFits ? 0 : 1);
    ASSERT_EQ(l.pages.size(), pages);
    EXPECT_EQ(l.pageWidth, c.orientation == Orientation::Portrait ? 210 : 297);
    EXPECT_EQ(l.pageHeight, c.orientation == Orientation::Portrait ? 297 : 210);
    const TextItem* firstHeading = findText(l.pages[0], "Částka");
    ASSERT_NE(firstHeading, nullptr);
    int next = 1;
    for (std::size_t k = 0; k < l.pages.size(); ++k) {
      const Page& p = l.pages[k];
      if (k + 1 < (1000 + perPage - 1) / perPage) {
        EXPECT_EQ(p.rows, perPage) << k;
      }
      const TextItem* h = findText(p, "Částka");
      ASSERT_NE(h, nullptr) << k;
      EXPECT_EQ(h->y, firstHeading->y);
      EXPECT_NE(findText(p, "Dlouhý seznam"), nullptr) << k;
      std::string number = "Strana " + std::to_string(k + 1);
      if (c.numbers == PageNumbers::OfTotal) number += " z " + std::to_string(l.pages.size());
      EXPECT_NE(findText(p, number), nullptr) << number;
      for (const TextItem& item : p.texts) {
        EXPECT_LE(item.x + item.width, l.pageWidth - geometry::kMarginRight + 1e-9);
        EXPECT_LE(item.y + item.height, l.pageHeight - geometry::kMarginBottom + 1e-9);
      }
      // The rows continue where the last page ended.
      for (const std::string& line : pageLines(p)) {
        const auto bar = line.find(" | ");
        if (bar == std::string::npos || line.rfind("Číslo", 0) == 0 || line.rfind("Zlatá", 0) == 0) continue;
        if (line.rfind("Celkem", 0) == 0) continue;
        EXPECT_EQ(line.substr(0, bar), std::to_string(next)) << k;
        ++next;
      }
    }
    EXPECT_EQ(next, 1001);
    EXPECT_EQ(l.totals.at("castka"), *Decimal::parse("5005.00"));
    EXPECT_NE(findText(l.pages.back(), "5 005,00"), nullptr);
  }
}

// A group header never stays alone at the foot of a page, and a level that
// starts pages begins each group on a page of its own.
TEST_F(ReportLayout, GroupHeadersKeepWithTheirRows) {
  db::Table& t = s.data().cursor("skupiny", {{"skupina", db::FieldType::Numeric, 4},
                                             {"castka", db::FieldType::Numeric, 12, 2}});
  // Groups of 1 to 9 rows, so headers land at every height of the page.
  int group = 0;
  for (int n = 0; n < 300;) {
    ++group;
    for (int k = 0; k <= group % 9 && n < 300; ++k, ++n) {
      t.appendBlank();
      t.set("skupina", group);
      t.set("castka", 1);
    }
  }
  ASSERT_TRUE(t.commit());
  for (bool startsPage : {false, true}) {
    ReportDefinition d;
    d.title = "Skupiny";
    d.columns = {Column::ofField("skupina", "Skupina", Width::mm(45)),
                 Column::ofField("castka", "Částka", Width::mm(30))};
    Group g = Group::byField("skupina", "Skupina ").sum({"castka"});
    if (startsPage) g.startsPage();
    d.groups = {g};
    const Layout l = layoutReport(d, t, s);
    ASSERT_EQ(l.groups.size(), static_cast<std::size_t>(group));
    if (startsPage) {
      EXPECT_EQ(l.pages.size(), static_cast<std::size_t>(group));
    }
    std::size_t rows = 0, continued = 0;
    static const std::regex header(R"(Skupina (\d+)( \(pokračování\))?)");
    for (const Page& p : l.pages) {
      const auto lines = pageLines(p);
      const auto headings = std::find(lines.begin(), lines.end(), "Skupina | Částka");
      ASSERT_NE(headings, lines.end());
      // The band area: from under the headings to the page number.
      const std::vector<std::string> body(headings + 1, lines.end() - 1);
      ASSERT_FALSE(body.empty());
      // Every page begins with a group's header, or its header again as
      // continued; a header is followed on its page by a row of its group.
      std::smatch m;
      EXPECT_TRUE(std::regex_match(body[0], m, header)) << body[0];
      for (std::size_t i = 0; i < body.size(); ++i) {
        if (!std::regex_match(body[i], m, header)) continue;
        if (m[2].matched) {
          EXPECT_EQ(i, 0u) << body[i];
          ++continued;
        }
        ASSERT_LT(i + 1, body.size()) << body[i];
        EXPECT_EQ(body[i + 1].substr(0, body[i + 1].find(" | ")), m[1]) << body[i];
      }
      // A group's sum line follows a line of its group on the same page.
      for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i].rfind("Celkem Skupina ", 0) != 0) continue;
        ASSERT_GT(i, 0u) << body[i];
        const std::string n = body[i].substr(15, body[i].find(" | ") - 15);
        EXPECT_EQ(body[i - 1].substr(0, body[i - 1].find(" | ")), n) << body[i];
      }
      if (startsPage) {
        EXPECT_EQ(std::count_if(body.begin(), body.end(), [](const std::string& s) { return std::regex_match(s, header); }),
                  1);
      }
      rows += p.rows;
    }
    if (startsPage) {
      EXPECT_EQ(continued, 0u);
    } else {
      EXPECT_GT(continued, 0u);
    }
    EXPECT_EQ(rows, 300u);
    for (const GroupTotal& g : l.groups) EXPECT_EQ(g.sums.at("castka"), Decimal(static_cast<int>(g.rows)));
  }
}

// A title and values taken from the session at the time of the print, the
// summary's lines, a label that gets a line of its own when the first
// column is summed, and the print of an empty table (headings and a zero
// total, never a blank sheet).
TEST_F(ReportLayout, SharedValuesAndEmptyTable) {
  s.values().set("qpartext", std::string("Přehled pohledávek"));
  s.values().set("qzaklad3", Decimal::fromUnits(1234567, 2));
  ReportDefinition d;
  d.titleFrom = sharedText("qpartext");
  d.header = {{"K datu", sharedDate("qdatdo")}, {"", sharedText("qfirma1")}};
  d.columns = {Column::ofField("castka", "Částka", Width::mm(30)), Column::ofField("text", "Text", Width::mm(60))};
  d.summary.sums = {"castka"};
  d.summary.lines = {{"Základ 21 %", sharedNumber("qzaklad3")}};
  table->setKeyRange({db::key::text("999"), db::key::text("999")});
  const Layout l = layoutReport(d, *table, s);
  ASSERT_EQ(l.pages.size(), 1u);
  EXPECT_EQ(l.title, "Přehled pohledávek");
  EXPECT_EQ(pageLines(l.pages[0]), (std::vector<std::string>{"Zlatá Koruna s.r.o. | Datum tisku: 03.02.2025",
                                                             "Přehled pohledávek", "K datu: 31.01.2025",
                                                             "Zlatá Koruna s.r.o.", "Částka | Text", "Celkem",
                                                             "0,00", "Základ 21 %: 12 345,67", "Strana 1 z 1"}));
  EXPECT_EQ(l.rows, 0u);
}

// Definitions with a problem are refused when they are registered.
TEST(ReportRegistry, RefusesBrokenDefinitions) {
  auto valid = [] {
    ReportDefinition d;
    d.title = "Seznam";
    d.columns = {Column::ofField("castka", "Částka", Width::mm(30))};
    return d;
  };
  struct Case {
    const char* what;
    std::function<void(ReportDefinition&)> spoil;
  };
  const Case cases[] = {
      {"no title", [](ReportDefinition& d) { d.title = "  "; }},
      {"no columns", [](ReportDefinition& d) { d.columns.clear(); }},
      {"two columns of one id",
       [](ReportDefinition& d) { d.columns.push_back(Column::ofField("CASTKA", "Znovu", Width::mm(20))); }},
      {"neither field nor value", [](ReportDefinition& d) { d.columns[0].field.clear(); }},
      {"both field and value",
       [](ReportDefinition& d) { d.columns[0].value = [](const db::Row&, Session&) { return db::Value(1); }; }},
      {"no width", [](ReportDefinition& d) { d.columns[0].width = Width::mm(0); }},
      {"wider than portrait",
       [](ReportDefinition& d) { d.columns.push_back(Column::ofField("text", "Text", Width::mm(157))); }},
      {"unknown group sum", [](ReportDefinition& d) { d.groups = {Group::byField("ucet").sum({"md"})}; }},
      {"group without key", [](ReportDefinition& d) { d.groups = {Group{}}; }},
      {"unknown summary sum", [](ReportDefinition& d) { d.summary.sums = {"dal"}; }},
      {"header line without value", [](ReportDefinition& d) { d.header = {{"Období", nullptr}}; }},
  };
  for (const Case& c : cases) {
    ReportDefinition d = valid();
    c.spoil(d);
    EXPECT_FALSE(definitionProblem(d).empty()) << c.what;
    ReportRegistry r;
    EXPECT_THROW(r.add("sestava", d), std::invalid_argument) << c.what;
    EXPECT_EQ(r.size(), 0u) << c.what;
  }
  // As wide as the page is still right, and landscape takes more.
  ReportDefinition wide = valid();
  wide.columns.push_back(Column::ofField("text", "Text", Width::mm(156)));
  EXPECT_EQ(definitionProblem(wide), "");
  wide.columns.push_back(Column::ofField("dalsi", "Další", Width::mm(87)));
  EXPECT_NE(definitionProblem(wide), "");
  wide.orientation = Orientation::Landscape;
  EXPECT_EQ(definitionProblem(wide), "");
}

// Names are found without regard to case, '#' included; a name is taken
// once; a print of an unknown name is refused with its message.
TEST_F(ReportLayout, RegistryByName) {
  ReportRegistry r;
  r.add("faktura#", journal());
  r.add("EIdenikt", journal());
  r.add("pokldok6D", journal());
  EXPECT_NE(r.find("FAKTURA#"), nullptr);
  EXPECT_NE(r.find("eidenikt"), nullptr);
  EXPECT_EQ(r.find("faktura"), nullptr);
  EXPECT_EQ(r.names(), (std::vector<std::string>{"EIdenikt", "faktura#", "pokldok6D"}));
  EXPECT_THROW(r.add("Faktura#", journal()), std::invalid_argument);
  EXPECT_THROW(r.add(" ", journal()), std::invalid_argument);
  EXPECT_EQ(r.size(), 3u);

  NamedLayout ok = layoutNamedReport(r, "POKLDOK6d", table, s);
  ASSERT_TRUE(ok) << ok.error;
  EXPECT_EQ(ok.layout->rows, 6u);
  NamedLayout missing = layoutNamedReport(r, "tiskmen   ", table, s);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error, "Tisková sestava tiskmen není k dispozici");
  NamedLayout noTable = layoutNamedReport(r, "faktura#", nullptr, s);
  EXPECT_FALSE(noTable);
  EXPECT_EQ(noTable.error, kNoTableToPrint);
  // A field the table lacks is the table's error.
  ReportDefinition other = journal();
  other.columns.push_back(Column::ofField("mena", "Měna", Width::mm(10)));
  EXPECT_THROW(layoutReport(other, *table, s), db::DbError);
}

}  // namespace
