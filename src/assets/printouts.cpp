/*
 * Turns the asset register and its depreciation plan into one temporary table per printout and
 * drives the run around it. Choices are read once from the shared session values into a
 * PrintoutChoice, which then decides the rows, columns, sort order and report name. List printouts
 * copy card fields into a work table, while the two card overviews join cards with their plan rows
 * in a cursor. Rows are gathered in memory first and written after sorting, so the source tables
 * are only read. The run ends by closing the temporary table and selecting the register again, so
 * nothing may hold a reference to that table afterwards.
 */
#include "assets/printouts.h"

#include <algorithm>
#include <map>

#include "assets/asset_cards.h"
#include "runtime/conversions.h"
#include "runtime/db/table.h"
#include "runtime/dialogs.h"
#include "runtime/export.h"
#include "runtime/text.h"

namespace obr::assets {

namespace {

db::Table& cards(Session& s) { return s.data().get("ezakpro"); }

std::string upperTrimmed(std::string_view t) { return text::upper(text::trim(t)); }

// A value that does not convert to a 64-bit integer counts as 0, which the caller then clamps or
// treats as no special customer.
int wholeValue(Session& s, const char* name) {
  return static_cast<int>(s.values().number(name).toInt64().value_or(0));
}

// The order here is the order of the fields in the work table, and writeList pairs names and
// values by position. `pinvci` is no card field: it is computed from `invci`, so code that looks
// columns up on the card must treat it apart.
const std::vector<std::string> kYearly = {"evcis",    "invci",     "pinvci",    "nazev",     "stredisko", "ucet",
                                          "zvyscel",  "zvyscelu",  "porcena",   "porcenap",  "odpsazba",  "oskupina",
                                          "zustcenad", "zustcenau", "rocodpis", "zpusob",    "opravky",   "druhodp",
                                          "rocodpisu", "zvyscena", "opravkyu",  "rokodp"};
// `opravkyu` is computed for this printout instead of being copied from the card; the other
// columns are copied.
const std::vector<std::string> kMonthly = {"evcis",     "invci",    "nazev",    "stredisko", "ucet",
                                           "porcenau",  "zustcenad", "odpsazba", "oskupina", "zustcenau",
                                           "mesodpis",  "zpusob",   "opravky",  "zvyscel",   "zvyscelu",
                                           "zvyscena",  "opravkyu", "zvystz"};
const std::vector<std::string> kGroups = {"evcis",    "invci",    "nazev",    "datporiz", "dataktiv",  "porcena",
                                          "zvyscel",  "zvyscena", "odpsazba", "datvyraz", "zustcenad", "zpvyraz",
                                          "zpusob",   "rocodpis", "ucet",     "oskupina", "stredisko"};
const std::vector<std::string> kInventory = {"evcis",    "invci",    "nazev",     "datporiz", "dataktiv",
                                             "porcena",  "ucet",     "odpsazba",  "datvyraz", "zustcenad",
                                             "zpvyraz",  "zpusob",   "zvyscel",   "zvyscena", "oskupina"};

// A column of a card overview: of the asset or of its plan row.
struct OverviewColumn {
  const char* name;
  // True takes the value from the plan row, so it differs from line to line of one asset; false
  // takes it from the card and repeats it.
  bool fromRow;
};
constexpr OverviewColumn kTaxOverview[] = {
    {"evcis", false},    {"nazev", false},    {"datporiz", false},  {"dataktiv", false}, {"druh", false},
    {"zvyscena", false}, {"ucet", false},     {"invci", false},     {"porcena", false},  {"zustcena", true},
    {"zustcenau", true}, {"zvysc", true},     {"popisodp", true},   {"rocodpis", true},  {"datodpisu", true},
    {"mesodpis", true},  {"oskupina", false}, {"stredisko", false}, {"odpsazba", false}, {"opravky", true},
    {"zvyscel", false}};

// The accounting overview has `porcenau` as one more column at the end. writeOverview builds its
// own column list with the same addition, so a change here has to be made there too.
std::vector<std::string> overviewNames(bool accounting) {
  std::vector<std::string> out;
  for (const OverviewColumn& c : kTaxOverview) out.emplace_back(c.name);
  if (accounting) out.emplace_back("porcenau");
  return out;
}

// The inventory number's value as the tag `invcis` reads it: without the
// field's last three positions.
Decimal tagValue(std::string_view raw) { return numericValue(raw.substr(0, raw.size() > 3 ? raw.size() - 3 : 0)); }

// A sort key part: a field of the card, or the derived numbers.
enum class Key { Field, Pinvci, InvcisTag };
// `name` is read for Key::Field alone; the two derived kinds work from `invci` and leave it empty.
struct KeyPart {
  Key kind;
  const char* name = "";
};

std::vector<KeyPart> fields(std::initializer_list<const char*> names) {
  std::vector<KeyPart> out;
  for (const char* n : names) out.push_back({Key::Field, n});
  return out;
}

// Gives the sort keys from most to least significant. An empty result is valid: the later stable
// sort then changes nothing and the rows stay in the order `invcis`. Orders 5 and 6 mean the same
// for every list printout, so they are settled before the switch.
std::vector<KeyPart> orderOf(const PrintoutChoice& c) {
  const int o = c.order;
  if (o == 5) return fields({"nazev"});
  if (o == 6) return fields({"dataktiv"});
  switch (c.printout) {
    case Printout::Yearly:
      if (o == 1) return {{Key::Pinvci}};
      // The two variants differ within a centre: sorting by the derived number puts 9 before 10,
      // while sorting by the text of `invci` compares characters, so "10" comes before "9".
      if (o == 2)
        return c.customer == kCustomerLomdar ? std::vector<KeyPart>{{Key::Field, "stredisko"}, {Key::Pinvci}}
                                             : fields({"stredisko", "invci"});
      if (o == 3) return fields({"stredisko", "ucet", "invci"});
      if (o == 4) return fields({"oskupina", "invci"});
      break;
    case Printout::Monthly:
      if (o == 1) return fields({"invci"});
      if (o == 2) return fields({"stredisko"});
      if (o == 3) return fields({"stredisko", "ucet", "oskupina"});
      if (o == 4) return fields({"oskupina"});
      break;
    case Printout::Groups:
    case Printout::Inventory:
      if (o == 1) return c.printout == Printout::Groups ? fields({"invci"}) : std::vector<KeyPart>{{Key::InvcisTag}};
      if (o == 2) return fields({"stredisko"});
      if (o == 3) return fields({"ucet"});
      if (o == 4) return fields({"oskupina"});
      break;
    default:
      break;
  }
  return {};
}

// The tag's number needs the raw field with its padding, because it cuts three positions off the
// full width; the trimmed or converted text would lose other characters.
db::Value keyValue(const KeyPart& k, const db::Row& r, const db::Table& t) {
  const int f = t.field(k.kind == Key::Field ? k.name : "invci");
  if (k.kind == Key::Pinvci) return inventoryValue(r.text(f));
  if (k.kind == Key::InvcisTag) return tagValue(r.raw(f));
  return r.get(f);
}

// The type of `a` picks the comparison, so both values must come from the same key part. Logical
// values sort false before true.
bool less(const db::Value& a, const db::Value& b) {
  if (a.isNumber()) return a.number() < b.number();
  if (a.isDate()) return a.date() < b.date();
  if (a.isLogical()) return !a.logical() && b.logical();
  return a.text() < b.text();
}

// One chosen asset held in memory. `keys` runs parallel to the sort key parts and `values` to the
// printout's columns, so both are filled in exactly that order.
struct Picked {
  std::vector<db::Value> keys;
  std::vector<db::Value> values;
};

// Copies type, width and decimals from the source field, so a copied value fits the new table as
// it did the old one.
db::FieldDef defOf(const db::Table& t, const std::string& name) {
  const db::Field& f = t.structure().field(t.field(name));
  return {name, f.type, f.width, f.decimals};
}

// Compares the whole trimmed centre, so "12" does not take "123". The choice must already be
// trimmed, as printoutChoice leaves it.
bool inCentre(const PrintoutChoice& c, const db::Row& r, const db::Table& t) {
  return c.centre.empty() || text::trim(r.text(t.field("stredisko"))) == c.centre;
}

// The chosen assets in the order `invcis`, then stably in the chosen order.
db::Table& writeList(Session& s, const PrintoutChoice& c) {
  db::Table& t = cards(s);
  // Walking in this order matters beyond reading: the stable sort below keeps it among assets
  // whose chosen keys are equal.
  t.setOrder("invcis");
  const std::vector<std::string>& columns = printoutColumns(c.printout);
  const std::vector<KeyPart> order = orderOf(c);
  std::vector<Picked> picked;
  for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip()) {
    const db::Row r = t.row();
    // The centre and the printout's own conditions are tested before any value is copied, so
    // rejected cards cost neither keys nor values.
    if (!inCentre(c, r, t) || !takesAsset(c, r, t)) continue;
    Picked p;
    for (const KeyPart& k : order) p.keys.push_back(keyValue(k, r, t));
    for (const std::string& name : columns) {
      if (name == "pinvci") {
        p.values.emplace_back(inventoryValue(r.text(t.field("invci"))));
      } else if (name == "opravkyu" && c.printout == Printout::Monthly) {
        // The base is `zvyscel` when above 0, otherwise `porcenau`, less what is left in
        // `zustcenau`. With `zvyscel` 0, `porcenau` 1000 and `zustcenau` 400 the column holds 600;
        // with `zvyscel` 1500 it holds 1100.
        const Decimal total = r.number(t.field("zvyscel"));
        const Decimal base = total > Decimal(0) ? total : r.number(t.field("porcenau"));
        p.values.emplace_back(base - r.number(t.field("zustcenau")));
      } else {
        p.values.push_back(r.get(t.field(name)));
      }
    }
    picked.push_back(std::move(p));
  }
  // The first key that differs decides. When all keys are equal, or there are none, neither row is
  // less, which leaves them in the order they were read.
  std::stable_sort(picked.begin(), picked.end(), [](const Picked& a, const Picked& b) {
    for (std::size_t i = 0; i < a.keys.size(); ++i) {
      if (less(a.keys[i], b.keys[i])) return true;
      if (less(b.keys[i], a.keys[i])) return false;
    }
    return false;
  });
  std::vector<db::FieldDef> defs;
  for (const std::string& name : columns)
    defs.push_back(name == "pinvci" ? db::FieldDef{"pinvci", db::FieldType::Numeric, 15, 0} : defOf(t, name));
  // A table left under this alias by an earlier run has to go before a new one is made with the
  // same name.
  s.data().close(kPrintoutTable);
  db::Table& out = s.data().workTable(s.firmFolder(), kPrintoutTable, defs);
  // The shared value receives the bare file name, without folder or extension, taken from the
  // table actually created.
  s.values().set("soubor", std::filesystem::path(out.fileName()).stem().string());
  std::map<std::string, Decimal> totals;
  for (const Picked& p : picked) {
    out.appendBlank();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // Texts, dates and logicals go in by position. Numbers go through setFitted and are also
      // added up by column name; the sum uses the picked value, not what the field holds after
      // fitting.
      if (!p.values[i].isNumber()) {
        out.set(static_cast<int>(i), p.values[i]);
        continue;
      }
      out.setFitted(columns[i], p.values[i].number());
      totals[columns[i]] += p.values[i].number();
    }
  }
  // All six totals are written even when no asset was picked: the lookup then creates a default
  // Decimal, so no total of an earlier run stays behind.
  if (c.printout == Printout::Yearly) {
    const std::pair<const char*, const char*> sums[] = {{"pzvyscel", "zvyscel"},     {"pzvyscelu", "zvyscelu"},
                                                        {"popravky", "opravky"},     {"popravkyu", "opravkyu"},
                                                        {"pzustcenad", "zustcenad"}, {"pzustcenau", "zustcenau"}};
    for (const auto& [value, column] : sums) s.values().set(value, totals[column]);
  }
  out.goTop();
  s.data().select(kPrintoutTable);
  return out;
}

// The plan rows of their kind with an amount above 0 of the chosen assets,
// whatever their retirement, by register number.
db::Table& writeOverview(Session& s, const PrintoutChoice& c) {
  const bool tax = c.printout == Printout::TaxCards;
  db::Table& t = cards(s);
  db::Table& plans = s.data().get("zakpro");
  // Holds the card part of each line once, ready to be copied for each plan row. A second card
  // with the same `evcis` is ignored, since emplace keeps the first.
  std::map<Decimal, std::vector<db::Value>> assets;  // by `evcis`
  std::vector<OverviewColumn> columns(std::begin(kTaxOverview), std::end(kTaxOverview));
  if (!tax) columns.push_back({"porcenau", false});
  for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip()) {
    const db::Row r = t.row();
    if (!inCentre(c, r, t)) continue;
    std::vector<db::Value> v;
    // Plan columns get an empty placeholder, which keeps positions equal to those in `columns`
    // until the plan row fills them in.
    for (const OverviewColumn& col : columns) v.push_back(col.fromRow ? db::Value() : r.get(t.field(col.name)));
    assets.emplace(r.number(t.field("evcis")), std::move(v));
  }
  std::vector<db::FieldDef> defs;
  for (const OverviewColumn& col : columns) defs.push_back(defOf(col.fromRow ? plans : t, col.name));
  s.data().close(kCardCursor);
  db::Table& out = s.data().cursor(kCardCursor, defs);
  struct Line {
    Decimal evcis;
    Date datum;
    std::vector<db::Value> values;
  };
  std::vector<Line> lines;
  const std::string kind = tax ? "D" : "U";
  const char* amount = tax ? "rocodpis" : "mesodpis";
  // The scan moves the plan table's position, so the record is remembered here and restored after
  // it.
  const std::int64_t at = plans.recno();
  const bool atEnd = plans.eof();
  plans.scan([&](db::Table& p) {
    const auto a = assets.find(p.number("evcis"));
    // A plan row is dropped when its asset was not chosen, when it is of the other kind, or when
    // its amount is 0 or negative.
    if (a == assets.end() || text::trim(p.text("druhud")) != kind || !(p.number(amount) > Decimal(0))) return;
    // Copies the card's values, because an asset with twelve matching plan rows needs twelve
    // separate lines.
    Line line{a->first, p.date("datodpisu"), a->second};
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (columns[i].fromRow) line.values[i] = p.get(columns[i].name);
    lines.push_back(std::move(line));
  });
  // Falls back to the first row when the table stood at its end before, or when the remembered
  // record cannot be reached.
  if (atEnd || !plans.go(at)) plans.goTop();
  // Lines of one asset follow each other by date; lines with equal number and date stay in the
  // order of the scan.
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    return a.evcis != b.evcis ? a.evcis < b.evcis : a.datum < b.datum;
  });
  for (const Line& line : lines) {
    out.appendBlank();
    for (std::size_t i = 0; i < columns.size(); ++i) out.set(static_cast<int>(i), line.values[i]);
  }
  out.goTop();
  // Tells the two overviews apart in the shared values: 1 for tax, 2 for accounting. Only the tax
  // overview clears `zpusob`.
  s.values().set("qdan", tax ? 1 : 2);
  if (tax) s.values().set("zpusob", std::string());
  s.data().select(kCardCursor);
  return out;
}

}  // namespace

Decimal inventoryValue(std::string_view invci) { return numericValue(invci); }

PrintoutChoice printoutChoice(Session& s, Printout printout) {
  PrintoutChoice c;
  c.printout = printout;
  // Keeps the order within 1 to 6: an unset value of 0 becomes 1 and 9 becomes 6.
  c.order = std::clamp(wholeValue(s, "qsetrid"), 1, 6);
  c.centre = std::string(text::trim(s.values().text("qstre")));
  c.group = upperTrimmed(s.values().text("qskupina"));
  c.datum = s.values().date("qdatum");
  c.customer = wholeValue(s, "qmain");
  return c;
}

bool takesAsset(const PrintoutChoice& c, const db::Row& r, const db::Table& t) {
  const Date retired = r.date(t.field("datvyraz"));
  const bool inUse = retired.isEmpty();
  switch (c.printout) {
    case Printout::Yearly: {
      // The whole year of retirement is excluded. With a period ending in 2024, an asset retired
      // in December 2024 is left out and one retired in January 2025 is kept.
      if (!inUse && retired.year() <= c.datum.year()) return false;
      if (c.group.empty()) return true;
      const std::string group = upperTrimmed(r.text(t.field("oskupina")));
      return !group.empty() && group == c.group;
    }
    case Printout::Monthly:
      // The boundary is the day: an asset retired on the last day of the period is out, one
      // retired the day after is still in.
      return inUse || c.datum < retired;
    case Printout::Groups: {
      if (!inUse && !(c.datum < retired)) return false;
      const std::string group(text::trim(r.text(t.field("oskupina"))));
      return group == "1" || group == "2" || group == "3" || group == "1A";
    }
    case Printout::Inventory:
      if (c.customer == kCustomerSelmar) return inUse;
      // Unlike the yearly printout, this keeps assets retired in the period's year: with a 2024
      // period, March 2024 is listed and December 2023 is not.
      return inUse || retired.year() >= c.datum.year();
    case Printout::TaxCards:
    case Printout::AccountingCards:
      return true;
  }
  return false;
}

const std::vector<std::string>& printoutColumns(Printout printout) {
  // Callers receive a reference, so the built lists must outlive the call; as statics they are
  // made once and stay valid.
  static const std::vector<std::string> tax = overviewNames(false), accounting = overviewNames(true);
  switch (printout) {
    case Printout::Yearly:
      return kYearly;
    case Printout::Monthly:
      return kMonthly;
    case Printout::Groups:
      return kGroups;
    case Printout::Inventory:
      return kInventory;
    case Printout::TaxCards:
      return tax;
    case Printout::AccountingCards:
      return accounting;
  }
  return kYearly;
}

// Also used by printoutReport, so the question asked and the reports it chooses between stay in
// step.
bool asksDetail(const PrintoutChoice& c) {
  if (c.printout == Printout::Yearly) return c.order == 3;
  return c.printout == Printout::Monthly && c.customer == kCustomerDravoten && (c.order == 3 || c.order == 4);
}

std::string printoutReport(const PrintoutChoice& c, bool detail) {
  const bool lomdar = c.customer == kCustomerLomdar;
  switch (c.printout) {
    case Printout::Yearly:
      if (c.order == 1) return lomdar ? "himrokove" : "himroko";
      if (c.order == 2) return lomdar ? "himrokost" : "himroko2";
      // Detail and cumulated reports print the same work table with the same rows; only the report
      // name depends on the answer.
      if (c.order == 3) return detail ? "himroko" : "himroko8";
      if (c.order == 4) return "himrokovs";
      return "himroko";
    case Printout::Monthly:
      if (asksDetail(c) && c.order == 3) return detail ? "himmesuc" : "himmeuc1";
      // Order 3 is handled above, so a printout that still asks for detail here has order 4.
      if (asksDetail(c)) return detail ? "himmesak" : "himmeak1";
      return "himmes";
    case Printout::Groups:
      return "himskup";
    case Printout::Inventory:
      return "himsezna";
    case Printout::TaxCards:
      return kTaxCardReport;
    case Printout::AccountingCards:
      return kAccountingCardReport;
  }
  return {};
}

db::Table& writePrintout(Session& s, const PrintoutChoice& c) {
  if (c.printout == Printout::TaxCards || c.printout == Printout::AccountingCards) return writeOverview(s, c);
  return writeList(s, c);
}

PrintoutRun runPrintout(Session& s, Printout printout, const std::function<void()>& print) {
  const PrintoutChoice c = printoutChoice(s, printout);
  PrintoutRun run;
  bool detail = true;
  if (asksDetail(c)) {
    const std::string answer = anone(s, kDetailQuestion);
    // Any answer but yes or no leaves before a table is made, with the end Cancelled and the
    // report name empty.
    if (answer != "A" && answer != "N") return run;
    detail = answer == "A";
  }
  run.report = printoutReport(c, detail);
  db::Table& table = writePrintout(s, c);
  run.rows = table.countVisible();
  // Copied now because the alias is still needed to close the table, when the reference can no
  // longer be relied on.
  const std::string alias = table.alias();
  s.values().set("qnazreport", run.report);
  const bool offersExport =
      c.customer == kCustomerDravoten && (printout == Printout::Yearly || printout == Printout::Monthly);
  // Where no export is offered the choice is fixed to printing. Another answer than "T" or "E"
  // leaves the end Cancelled, though the report name and row count are already filled in.
  const std::string choice = offersExport ? DOTAZ(s, kPrintOrExport, "Tisk", "Export") : std::string("T");
  if (choice == "T") {
    s.data().select(alias);
    print();
    run.end = PrintoutEnd::Printed;
  } else if (choice == "E") {
    s.data().select(alias);
    exportSelectedTable(s);
    run.end = PrintoutEnd::Exported;
  }
  // Reached for printing, export and cancelling alike, so the temporary table does not outlive the
  // run and the register is selected again in its usual order.
  s.data().close(alias);
  cards(s).setOrder("invcis");
  s.data().select("ezakpro");
  return run;
}

}  // namespace obr::assets
