// Forms of the report engine laid out without drawing: which section lands
// on which page, where, with which sums, and that no text is painted over
// another.

#include "runtime/report_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "runtime/report_layout.h"
#include "runtime/text.h"
#include "support/layout_checks.h"
#include "support/sample_forms.h"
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
      if (!line.empty()) line += " | ";
      line += t->text;
    }
    out.push_back(line);
  }
  return out;
}

bool has(const std::vector<std::string>& lines, const std::string& s) {
  return std::find(lines.begin(), lines.end(), s) != lines.end();
}

std::ptrdiff_t indexOf(const std::vector<std::string>& lines, const std::string& s) {
  auto it = std::find(lines.begin(), lines.end(), s);
  return it == lines.end() ? -1 : it - lines.begin();
}

const TextItem* findText(const Page& p, const std::string& s) {
  for (const TextItem& t : p.texts)
    if (t.text == s) return &t;
  return nullptr;
}

// One millimetre a character: wrapping that can be worked out by hand.
double oneMmPerChar(std::string_view s, double, bool) {
  double n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

class ReportForm : public ::testing::Test {
 protected:
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2025, 3, 14), 10, 0, 0)};
  Session s{{.clock = &clock, .dialogs = &dialogs}};
};

// 45 lines of an invoice over two A4 pages: the page header and the column
// headings on both, the document header on the first only, the lines in
// their order, the total of page 1 carried from its foot to the top of
// page 2, the recapitulation, the total and the signatures only at the end,
// "Strana k z 2", and nothing painted over anything.
TEST_F(ReportForm, InvoiceFlowsOverPagesWithACarriedTotal) {
  db::Table& t = test::invoiceTables(s, 45);
  const Layout l = layoutForm(test::sampleInvoice(), t, s);
  ASSERT_EQ(l.pages.size(), 2u);
  EXPECT_EQ(l.rows, 45u);
  EXPECT_EQ(l.pages[0].rows + l.pages[1].rows, 45u);
  ASSERT_GT(l.pages[1].rows, 0u);
  EXPECT_DOUBLE_EQ(l.pageWidth, 210);
  EXPECT_DOUBLE_EQ(l.pageHeight, 297);

  // The exact sum of the lines on page 1, from the table itself.
  Decimal page1, all;
  std::vector<std::string> texts;
  std::size_t n = 0;
  for (bool ok = t.goTop(); ok; ok = t.skip(1), ++n) {
    if (n < l.pages[0].rows) page1 += t.number("zaklad");
    all += t.number("zaklad");
    texts.push_back(std::string(text::trimRight(t.text("text"))));
  }
  EXPECT_EQ(l.totals.at("zaklad"), all);
  const std::string carried = page1.format(2);

  std::vector<std::string> order;
  for (std::size_t k = 0; k < 2; ++k) {
    const auto lines = pageLines(l.pages[k]);
    const std::string page = "page " + std::to_string(k + 1);
    EXPECT_EQ(lines.front(), "Faktura – daňový doklad | č. 2025017") << page;
    EXPECT_EQ(lines.back(), "Strana " + std::to_string(k + 1) + " z 2") << page;
    const auto headings = indexOf(lines, "Označení dodávky | Množství | Cena | DPH % | Základ");
    EXPECT_GT(headings, 0) << page;
    EXPECT_EQ(has(lines, "Dodavatel: | Odběratel:"), k == 0) << page;
    EXPECT_EQ(has(lines, "Převod na další stranu | " + carried), k == 0) << page;
    EXPECT_EQ(has(lines, "Převod z předchozí strany | " + carried), k == 1) << page;
    EXPECT_EQ(has(lines, "Rekapitulace DPH"), k == 1) << page;
    EXPECT_EQ(has(lines, "Vystavil: Jiřina Šťastná"), k == 1) << page;
    for (const std::string& line : lines)
      for (const std::string& x : texts)
        if (line.rfind(x + " | ", 0) == 0) order.push_back(x);
    EXPECT_EQ(test::paintingFaults(l.pages[k], estimatedWidth), std::vector<std::string>{}) << page;
  }
  EXPECT_EQ(order, texts);

  // The carried total sits under the last line of page 1, above the footer.
  const Page& p1 = l.pages[0];
  const TextItem* out = findText(p1, "Převod na další stranu");
  ASSERT_NE(out, nullptr);
  for (const TextItem& x : p1.texts)
    if (x.text.rfind("Položka", 0) == 0) {
      EXPECT_LT(x.y, out->y);
    }
  EXPECT_LT(out->y, findText(p1, "Strana 1 z 2")->y);

  // The recapitulation by rate: 21 % and 12 % lines and the exempt one.
  const auto last = pageLines(l.pages[1]);
  const auto money = [](const Decimal& d) { return d.format(2); };
  EXPECT_TRUE(has(last, "21 % | " + money(l.totals.at("zaklad21")) + " | " + money(l.totals.at("dph21"))));
  EXPECT_TRUE(has(last, "12 % | " + money(l.totals.at("zaklad12")) + " | " + money(l.totals.at("dph12"))));
  EXPECT_TRUE(has(last, "0 % | -0,01"));
  EXPECT_TRUE(has(last, "Celkem k úhradě | " + money(l.totals.at("zaklad") + l.totals.at("dph"))));
  EXPECT_EQ(l.totals.at("zaklad21") + l.totals.at("zaklad12") + l.totals.at("zaklad0"), all);
}

// A whole-table document without rows still prints its headers and zero
// totals; documents of a key print one after another, each with its own
// sums and page numbers; the print's condition leaves rows out.
TEST_F(ReportForm, DocumentsOfAKeyAndAnEmptyTable) {
  db::Table& t = s.data().cursor("upom", {{"partner", db::FieldType::Character, 20},
                                          {"doklad", db::FieldType::Character, 10},
                                          {"castka", db::FieldType::Numeric, 12, 2}});
  FormDefinition f;
  f.title = "Upomínka";
  f.documentKey = [](const db::Row& r, Session&) { return r.text(0); };
  f.documentHeader.height = 6;
  f.documentHeader.add(at(12, 0, 100, 5), joined({fixed("Upomínka pro"), field("partner")}));
  f.detail.height = 5;
  f.detail.add(at(12, 0, 40, 5), field("doklad"));
  f.detail.add(at(60, 0, 40, 5), field("castka"));
  f.sums = {{"castka", field("castka")}};
  Section total;
  total.height = 5;
  total.add(at(12, 0, 40, 5), fixed("Celkem"));
  total.add(at(60, 0, 40, 5), sum("castka"));
  f.closing.push_back(total);
  f.pageFooter.height = 5;
  f.pageFooter.add(at(150, 0, 48, 5), pageOfPages());

  const Layout empty = layoutForm(f, t, s);
  EXPECT_EQ(empty.pages.size(), 0u) << "documents of a key need rows";
  FormDefinition whole = f;
  whole.documentKey = nullptr;
  const Layout one = layoutForm(whole, t, s);
  ASSERT_EQ(one.pages.size(), 1u);
  EXPECT_EQ(pageLines(one.pages[0]), (std::vector<std::string>{"Upomínka pro", "Celkem | 0,00", "Strana 1 z 1"}));

  const char* rows[][3] = {{"Alfa", "FV1", "100.10"}, {"Alfa", "FV2", "0.20"}, {"Beta", "FV3", "5"},
                           {"Beta", "FV4", "7"}};
  for (auto& r : rows) {
    t.appendBlank();
    t.set("partner", r[0]);
    t.set("doklad", r[1]);
    t.set("castka", *Decimal::parse(r[2]));
  }
  ASSERT_TRUE(t.commit());
  t.goTop();
  t.skip(2);
  const std::int64_t before = t.recno();
  LayoutOptions o;
  o.condition = [](const db::Row& r) { return text::trimRight(r.text(1)) != "FV4"; };
  const Layout l = layoutForm(f, t, s, o);
  EXPECT_EQ(t.recno(), before);
  ASSERT_EQ(l.pages.size(), 2u);
  EXPECT_EQ(pageLines(l.pages[0]), (std::vector<std::string>{"Upomínka pro Alfa", "FV1 | 100,10", "FV2 | 0,20",
                                                             "Celkem | 100,30", "Strana 1 z 1"}));
  EXPECT_EQ(pageLines(l.pages[1]),
            (std::vector<std::string>{"Upomínka pro Beta", "FV3 | 5,00", "Celkem | 5,00", "Strana 1 z 1"}));
}

// Wrapping and cutting by hand-countable widths (one millimetre a letter).
TEST(FormText, WrapsBetweenWordsAndMarksWhatIsLeft) {
  struct Case {
    std::string text;
    double width;
    std::size_t maxLines;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Praha 1", 10, 0, {"Praha 1"}},
      {"Řeznická 12 Praha", 12, 0, {"Řeznická 12", "Praha"}},
      {"abcdefghij", 4, 0, {"abcd", "efgh", "ij"}},
      {"a\nb  c", 10, 0, {"a", "b c"}},
      {"jedna dva tři čtyři", 9, 2, {"jedna dva", "tři čtyři"}},
      {"jedna dva tři čtyři", 9, 1, {"jedna dv…"}},
      {"abcdefghij", 4, 2, {"abcd", "efg…"}},
      {"   ", 10, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wrapText(c.text, c.width, 9, false, oneMmPerChar, c.maxLines), c.lines) << c.text;
  EXPECT_EQ(cutText("Dlouhý název", 8, 9, false, oneMmPerChar), "Dlouhý…");
  EXPECT_EQ(cutText("Krátký", 8, 9, false, oneMmPerChar), "Krátký");
}

// Texts longer than their boxes stay inside them: a wrapping field breaks
// into the lines its box holds and marks the rest, a cut field is marked, a
// number too wide becomes asterisks, a growing detail field makes its row
// taller and pushes the next rows down; no run is painted over another.
TEST_F(ReportForm, LongTextsStayInTheirBoxes) {
  db::Table& t = s.data().cursor("pol", {{"text", db::FieldType::Character, 200},
                                         {"castka", db::FieldType::Numeric, 16, 2}});
  const std::string longText =
      "Oprava střechy budovy skladu včetně dodávky materiálu, lešení, odvozu suti a úklidu staveniště po "
      "skončení všech prací, jak bylo dohodnuto ve smlouvě o dílo";
  for (const char* a : {"1", "2"}) {
    t.appendBlank();
    t.set("text", longText);
    t.set("castka", *Decimal::parse(a));
  }
  t.appendBlank();
  t.set("text", "Krátká");
  t.set("castka", *Decimal::parse("99999999999.99"));
  ASSERT_TRUE(t.commit());

  FormDefinition f;
  f.title = "Zkouška";
  Section& h = f.documentHeader;
  h.height = 20;
  h.add(at(12, 0, 60, 9), field("text")).wrapped();            // room for two lines
  h.add(at(72, 0, 50, 4.5), field("text"));                     // cut on one line
  h.add(at(12, 9, 60, 4.5), fixed("Pod zalomeným textem"));     // the neighbour below
  h.add(at(122, 0, 20, 4.5), fixed("Vedle"));                   // the neighbour beside
  f.detail.height = 4.5;
  f.detail.add(at(12, 0, 60, 4.5), field("text")).growing();
  f.detail.add(at(72, 0, 20, 4.5), field("castka"));
  const Layout l = layoutForm(f, t, s);
  ASSERT_EQ(l.pages.size(), 1u);
  const Page& p = l.pages[0];
  EXPECT_EQ(test::paintingFaults(p, estimatedWidth), std::vector<std::string>{});

  const double top = f.sheet.marginTop;
  std::vector<const TextItem*> wrapped;
  for (const TextItem& x : p.texts)
    if (x.x == 12 && x.y < top + 9 - 1e-9) wrapped.push_back(&x);
  ASSERT_EQ(wrapped.size(), 2u) << "the box holds two lines";
  EXPECT_EQ(wrapped[0]->text.rfind("Oprava střechy", 0), 0u);
  EXPECT_TRUE(wrapped[1]->text.ends_with(kCutMark)) << wrapped[1]->text;
  for (const TextItem* x : wrapped) EXPECT_LE(x->y + x->height, top + 9 + 1e-9);
  const TextItem* cut = nullptr;
  for (const TextItem& x : p.texts)
    if (x.x == 72 && x.y == top) cut = &x;
  ASSERT_NE(cut, nullptr);
  EXPECT_TRUE(cut->text.ends_with(kCutMark)) << cut->text;
  EXPECT_NE(findText(p, "Pod zalomeným textem"), nullptr);

  // The detail rows: the long texts take several lines each, the amounts
  // stand on their rows' first lines, the last amount is too wide.
  std::vector<double> amountsY;
  for (const TextItem& x : p.texts)
    if (x.x == 72 && x.y >= top + 20) amountsY.push_back(x.y);
  ASSERT_EQ(amountsY.size(), 3u);
  const double lh = geometry::lineHeight(9);
  std::size_t linesOfFirst = 0;
  std::string joinedText;
  for (const TextItem& x : p.texts)
    if (x.x == 12 && x.y >= amountsY[0] && x.y < amountsY[1]) {
      ++linesOfFirst;
      joinedText += (joinedText.empty() ? "" : " ") + x.text;
    }
  EXPECT_GE(linesOfFirst, 3u);
  EXPECT_EQ(joinedText, longText) << "a growing field keeps all of its text";
  EXPECT_NEAR(amountsY[1] - amountsY[0], static_cast<double>(linesOfFirst) * lh, 1e-6);
  const TextItem* tooWide = nullptr;
  for (const TextItem& x : p.texts)
    if (x.x == 72 && x.y == amountsY[2]) tooWide = &x;
  ASSERT_NE(tooWide, nullptr);
  EXPECT_EQ(tooWide->text.find_first_not_of('*'), std::string::npos) << tooWide->text;
  EXPECT_FALSE(tooWide->text.empty());
}

// Sheets of their own sizes; the A4 letter puts each partner's address in
// the envelope window on a page of its own, the DL envelope lies landscape.
TEST_F(ReportForm, EnvelopesAndWindowLetters) {
  const std::map<std::string, std::pair<double, double>> sizes = {
      {"A4", {210, 297}}, {"A5", {148, 210}}, {"C5", {229, 162}}, {"C6", {162, 114}}, {"DL", {220, 110}}};
  const std::map<std::string, Sheet> sheets = {
      {"A4", Sheet::a4()}, {"A5", Sheet::a5()}, {"C5", Sheet::c5()}, {"C6", Sheet::c6()}, {"DL", Sheet::dl()}};
  for (const auto& [name, sheet] : sheets) {
    EXPECT_DOUBLE_EQ(sheet.width, sizes.at(name).first) << name;
    EXPECT_DOUBLE_EQ(sheet.height, sizes.at(name).second) << name;
  }

  s.values().set("qfirma1", std::string("Zlatá Koruna s.r.o."));
  db::Table& t = test::addressList(s, 0, 3);
  const Layout l = layoutForm(test::windowLetter(), t, s);
  ASSERT_EQ(l.pages.size(), 3u);
  const Box w = geometry::kWindowAddress;
  for (std::size_t k = 0; k < 3; ++k) {
    const Page& p = l.pages[k];
    const std::string partner = "Partner 0" + std::to_string(k + 1);
    std::vector<std::string> address;
    for (const TextItem& x : p.texts) {
      if (x.text == "Zlatá Koruna s.r.o.") continue;
      address.push_back(x.text);
      const test::Run r = test::runOf(x, estimatedWidth);
      EXPECT_GE(r.x0, w.x) << x.text;
      EXPECT_LE(r.x1, w.x + w.width) << x.text;
      EXPECT_GE(r.y0, w.y) << x.text;
      EXPECT_LE(r.y1, w.y + w.height) << x.text;
    }
    EXPECT_EQ(address, (std::vector<std::string>{partner, "Řeznická " + std::to_string(k + 1), "11000 Praha 1"}));
  }
  // The window (20..110 mm across, 50..95 mm down the envelope) over the
  // sheet folded to 210 × 99 mm, which has 10 mm of play across and 11 mm
  // down in the 220 × 110 mm envelope: the area stays in it either way.
  for (double playX : {0.0, 10.0})
    for (double playY : {0.0, 11.0}) {
      EXPECT_GE(w.x + playX, 20);
      EXPECT_LE(w.x + w.width + playX, 110);
      EXPECT_GE(w.y + playY, 50);
      EXPECT_LE(w.y + w.height + playY, 95);
    }

  const Layout dl = layoutForm(test::dlEnvelope(), t, s);
  EXPECT_EQ(dl.pages.size(), 3u);
  EXPECT_DOUBLE_EQ(dl.pageWidth, 220);
  EXPECT_DOUBLE_EQ(dl.pageHeight, 110);
  EXPECT_EQ(dl.orientation, Orientation::Landscape);
  for (const Page& p : dl.pages) EXPECT_EQ(test::paintingFaults(p, estimatedWidth), std::vector<std::string>{});
}

// A 7×3 sheet fed 4 blank rows and 25 addresses: labels 1 to 4 stay blank,
// the first address is on row 2, column 2, the sheet fills row by row, and
// the 29 labels take two sheets.
TEST_F(ReportForm, LabelSheetFinishesAPartlyUsedSheet) {
  s.values().set("qfirma1", std::string("Zlatá Koruna s.r.o."));
  db::Table& t = test::addressList(s, 4, 25);
  const FormDefinition f = test::labelSheet();
  const Layout l = layoutForm(f, t, s);
  ASSERT_EQ(l.pages.size(), 2u);
  EXPECT_EQ(l.pages[0].rows, 17u);
  EXPECT_EQ(l.pages[1].rows, 8u);
  const LabelGrid g = *f.labels;
  // The label (1..21) a text lies on.
  auto labelOf = [&](const TextItem& x) {
    const int col = static_cast<int>((x.x - g.left) / g.width);
    const int row = static_cast<int>((x.y - g.top) / g.height);
    return row * g.columns + col + 1;
  };
  std::map<std::string, std::pair<std::size_t, int>> where;  // partner: sheet, label
  for (std::size_t k = 0; k < l.pages.size(); ++k)
    for (const TextItem& x : l.pages[k].texts) {
      EXPECT_GT(labelOf(x), k == 0 ? 4 : 0) << x.text;
      if (x.text.rfind("Partner", 0) == 0) where[x.text] = {k, labelOf(x)};
    }
  ASSERT_EQ(where.size(), 25u);
  std::size_t senders = 0;
  for (const Page& p : l.pages)
    for (const TextItem& x : p.texts) senders += x.text == "Odesílatel: Zlatá Koruna s.r.o." ? 1 : 0;
  EXPECT_EQ(senders, 25u) << "a blank row's label stays empty";
  EXPECT_EQ(where["Partner 01"], (std::pair<std::size_t, int>{0, 5}));  // row 2, column 2
  EXPECT_EQ(where["Partner 02"], (std::pair<std::size_t, int>{0, 6}));
  EXPECT_EQ(where["Partner 03"], (std::pair<std::size_t, int>{0, 7}));  // row 3, column 1
  EXPECT_EQ(where["Partner 17"], (std::pair<std::size_t, int>{0, 21}));
  EXPECT_EQ(where["Partner 18"], (std::pair<std::size_t, int>{1, 1}));
  EXPECT_EQ(where["Partner 25"], (std::pair<std::size_t, int>{1, 8}));
  for (const Page& p : l.pages) {
    EXPECT_EQ(test::paintingFaults(p, estimatedWidth), std::vector<std::string>{});
    for (const TextItem& x : p.texts) {
      const int n = labelOf(x) - 1;
      const double left = g.left + (n % g.columns) * g.width, top = g.top + (n / g.columns) * g.height;
      EXPECT_GE(x.x, left);
      EXPECT_LE(x.x + x.width, left + g.width + 1e-9);
      EXPECT_LE(x.y + x.height, top + g.height + 1e-9) << x.text;
    }
  }
}

// Forms live in the list reports' registry by name, and the name that has
// neither gives the usual message.
TEST_F(ReportForm, RegistryHoldsFormsBesideLists) {
  ReportRegistry r;
  ReportDefinition list;
  list.title = "Seznam adres";
  list.columns = {Column::ofField("firma", "Firma", Width::mm(60))};
  r.add("crmadrsys", list);
  r.add("crmlbl37", test::labelSheet());
  EXPECT_NE(r.find("CRMADRSYS"), nullptr);
  EXPECT_EQ(r.findForm("crmadrsys"), nullptr);
  EXPECT_NE(r.findForm("CrmLbl37"), nullptr);
  EXPECT_EQ(r.find("crmlbl37"), nullptr);
  EXPECT_TRUE(r.contains("crmlbl37"));
  EXPECT_EQ(r.names(), (std::vector<std::string>{"crmadrsys", "crmlbl37"}));
  EXPECT_THROW(r.add("CRMLBL37", test::windowLetter()), std::invalid_argument);
  EXPECT_THROW(r.add("crmadrsys", test::windowLetter()), std::invalid_argument);
  EXPECT_THROW(r.add(" ", test::windowLetter()), std::invalid_argument);

  db::Table& t = test::addressList(s, 0, 2);
  NamedLayout form = layoutNamedReport(r, "crmlbl37", &t, s);
  ASSERT_TRUE(form) << form.error;
  EXPECT_EQ(form.layout->title, "Štítky 7x3");
  EXPECT_EQ(form.layout->rows, 2u);
  NamedLayout listed = layoutNamedReport(r, "crmadrsys", &t, s);
  ASSERT_TRUE(listed) << listed.error;
  EXPECT_EQ(listed.layout->title, "Seznam adres");
  NamedLayout missing = layoutNamedReport(r, "crmobc5", &t, s);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error, "Tisková sestava crmobc5 není k dispozici");
  EXPECT_EQ(layoutNamedReport(r, "crmlbl37", nullptr, s).error, kNoTableToPrint);
}

// Definitions that could not print as designed are refused when registered.
TEST(FormRegistry, RefusesBrokenForms) {
  struct Case {
    const char* what;
    std::function<void(FormDefinition&)> change;
    const char* problem;
  };
  auto base = [] {
    FormDefinition f;
    f.title = "Doklad";
    f.documentHeader.height = 10;
    f.documentHeader.add(at(12, 0, 50, 5), fixed("Dodavatel"));
    f.detail.height = 5;
    f.detail.add(at(12, 0, 50, 5), field("text")).growing();
    f.detail.add(at(70, 0, 30, 5), field("castka"));
    return f;
  };
  const Case cases[] = {
      {"no title", [](FormDefinition& f) { f.title = " "; }, "no title"},
      {"overlapping fields",
       [](FormDefinition& f) { f.documentHeader.add(at(40, 2, 30, 5), fixed("Přes")); }, "overlap"},
      {"a field under a growing one",
       [](FormDefinition& f) {
         f.detail.height = 10;
         f.detail.add(at(20, 5, 20, 5), fixed("Pod"));
       },
       "overlap"},
      {"a field outside its section",
       [](FormDefinition& f) { f.documentHeader.add(at(100, 8, 30, 5), fixed("Dole")); }, "outside"},
      {"a field past the sheet's edge",
       [](FormDefinition& f) { f.documentHeader.add(at(190, 0, 30, 5), fixed("Vpravo")); }, "outside"},
      {"a box lower than its text",
       [](FormDefinition& f) { f.documentHeader.add(at(100, 0, 30, 3), fixed("Malé")); }, "mm high"},
      {"growing outside the detail band",
       [](FormDefinition& f) { f.documentHeader.add(at(100, 0, 30, 5), fixed("Roste")).growing(); }, "grows"},
      {"a field without a value",
       [](FormDefinition& f) { f.documentHeader.add(at(100, 0, 30, 5), nullptr); }, "no value"},
      {"fields without height", [](FormDefinition& f) { f.pageFooter.add(at(12, 0, 30, 5), pageOfPages()); },
       "no height"},
      {"a detail row taller than a page", [](FormDefinition& f) { f.columnHeader.height = 280; }, "does not fit"},
      {"a closing section taller than a page",
       [](FormDefinition& f) { f.closing.push_back(Section{.height = 300}); }, "does not fit"},
      {"two sums of one id",
       [](FormDefinition& f) { f.sums = {{"castka", field("castka")}, {"castka", field("castka")}}; }, "two sums"},
      {"labels that do not fit the sheet",
       [](FormDefinition& f) {
         f = test::labelSheet();
         f.labels->rows = 8;
       },
       "do not fit"},
      {"a label sheet with a page header",
       [](FormDefinition& f) {
         f = test::labelSheet();
         f.pageHeader.height = 5;
       },
       "no page header"},
      {"a label section without a label sheet", [](FormDefinition& f) { f.label.height = 5; }, "label sheet"},
      {"documents both a row and a key",
       [](FormDefinition& f) {
         f.documentPerRow = true;
         f.documentKey = [](const db::Row&, Session&) { return std::string(); };
       },
       "either"},
  };
  EXPECT_EQ(formProblem(base()), "");
  EXPECT_EQ(formProblem(test::sampleInvoice()), "");
  EXPECT_EQ(formProblem(test::windowLetter()), "");
  EXPECT_EQ(formProblem(test::dlEnvelope()), "");
  EXPECT_EQ(formProblem(test::labelSheet()), "");
  for (const Case& c : cases) {
    FormDefinition f = base();
    c.change(f);
    const std::string p = formProblem(f);
    EXPECT_NE(p.find(c.problem), std::string::npos) << c.what << ": " << p;
    ReportRegistry r;
    EXPECT_THROW(r.add("doklad", std::move(f)), std::invalid_argument) << c.what;
  }
}

}  // namespace
