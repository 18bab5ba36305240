/*
 * Prepares the firm's accounts for POHODA in two separate runs that share the six-digit account
 * form. One compares the chart of accounts with `OSNOVA` and stores each missing account as it
 * goes, so that later accounts are compared with the rows just added. The other gathers the
 * account pairs of the journal in a map, writes them to a new table, and after a review gives them
 * codes and numbers from that map. The exclusive, buffered tables are stored through
 * storeWorkTable, which throws when a commit fails.
 */
#include "exchange/pohoda_chart.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "data/open.h"
#include "runtime/db/index.h"
#include "runtime/db/os_file.h"
#include "runtime/text.h"

namespace fs = std::filesystem;

namespace obr::exchange {

namespace {

std::string trimmed(const db::Table& t, std::string_view field) { return std::string(text::trim(t.text(field))); }

}  // namespace

// Shorter accounts give shorter results: "311.1" becomes "31110" and "311" becomes "3110". The
// form must be applied only once, because the fourth character is skipped as the point: "311100"
// would turn into "311000".
std::string sixDigitAccount(std::string_view account) {
  const std::string a(text::trim(account));
  std::string out = a.substr(0, 3);
  if (a.size() > 4) out += a.substr(4, 2);
  return out + "0";
}

int u2expohodos(Session& s, const PohodaReview& review) {
  db::KeepSelection keep(s.data());
  const fs::path file = db::findNoCase(s.firmFolder(), "OSNOVA.dbf");
  s.data().close("osnova");
  db::Table& osnova = s.data().open(file, "osnova", db::OpenMode{.exclusive = true, .buffered = true});
  // Without an index order the table runs by record, which the search for the last `id` below
  // relies on.
  osnova.setOrder("");
  db::Table& chart = data::firmTable(s, "rozvrh");
  const std::int64_t at = chart.eof() ? 0 : chart.recno();
  int added = 0, count = 0;
  for (bool ok = chart.goTop(); ok; ok = chart.skip(1)) {
    s.dialogs().status(std::to_string(++count));
    const std::string six = sixDigitAccount(chart.text("ucet"));
    const int uf = osnova.field("ucet");
    // Rows added earlier in this run are found too: "311.101" and "311.102" both give "311100", so
    // the first adds a row and the second is passed over.
    if (osnova.locate([&](const db::Row& r) { return std::string(text::trim(r.text(uf))).starts_with(six); })) continue;
    Decimal id(1);
    // The next `id` follows that of the last record, which presumes that ids rise with the
    // records; an empty table starts at 1.
    if (osnova.goBottom()) id = osnova.number("id") + Decimal(1);
    std::vector<db::Value> model;
    const std::string synthetic = six.substr(0, 3);
    if (osnova.locate([&](const db::Row& r) { return std::string(text::trim(r.text(uf))).substr(0, 3) == synthetic; }))
      for (int i = 0; i < osnova.structure().fieldCount(); ++i) model.push_back(osnova.get(i));
    osnova.appendBlank();
    for (std::size_t i = 0; i < model.size(); ++i) osnova.set(static_cast<int>(i), model[i]);
    // Set after the model's values, so that name, account and `id` replace the copied ones.
    osnova.set("nazev", db::Value(chart.text("nazev")));
    osnova.set("ucet", db::Value(six));
    osnova.set("id", db::Value(id));
    storeWorkTable(osnova);
    ++added;
  }
  if (at > 0) chart.go(at);
  osnova.goTop();
  if (review) review(osnova);
  s.data().close("osnova");
  return added;
}

std::string pairKindCode(std::string_view kind) {
  const std::string k(text::trim(kind));
  // "F1" and "F2" share the code "F" and thus one run of numbers, while "FP" keeps both letters.
  if (k.size() >= 2 && k[1] >= '0' && k[1] <= '9') return k.substr(0, 1);
  return k.substr(0, 2);
}

int u2expohodapr(Session& s, const PohodaReview& review) {
  db::Table& denik = data::firmTable(s, "denik");
  // The first row of each pair in document-kind order (by record within a kind).
  std::vector<std::pair<std::string, std::int64_t>> rows;
  const std::int64_t at = denik.eof() ? 0 : denik.recno();
  const std::string order = denik.order();
  // Read by record, so that among rows of the same kind the earliest one is met first. The
  // journal's order and position are put back after the loop.
  denik.setOrder("");
  std::map<std::pair<std::string, std::string>, std::pair<std::string, std::int64_t>> first;
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
    const auto key = std::make_pair(denik.text("md"), denik.text("dal"));
    const std::string kind = denik.text("druhdok");
    auto it = first.find(key);
    // Only a strictly smaller kind replaces the one held: a pair met with "V1", then "F2", then
    // "F1" ends with "F1", and a second "F1" changes nothing.
    if (it == first.end() || kind < it->second.first) first[key] = {kind, denik.recno()};
  }
  denik.setOrder(order);
  if (at > 0) denik.go(at);

  s.data().close("predkont");
  const fs::path folder = s.firmFolder();
  std::error_code ec;
  for (const char* ext : {".dbf", ".cdx", ".idx"}) fs::remove(db::findNoCase(folder, std::string("predkont") + ext), ec);
  db::Table& p = s.data().create(folder / "predkont.dbf",
                                 {{"md", db::FieldType::Character, 10},
                                  {"dal", db::FieldType::Character, 10},
                                  {"druhdok", db::FieldType::Character, 4},
                                  {"cisdok", db::FieldType::Character, 3}},
                                 "predkont", db::OpenMode{.exclusive = true, .buffered = true});
  for (const auto& [pair, kind] : first) {
    p.appendBlank();
    p.set("md", db::Value(pair.first));
    p.set("dal", db::Value(pair.second));
  }
  storeWorkTable(p);
  p.goTop();
  if (review) review(p);

  // The map is ordered by the pair, as the table is.
  std::map<std::string, int> numbers;
  for (bool ok = p.goTop(); ok; ok = p.skip(1)) {
    // The map's keys are the accounts as the journal has them, so the lookup must come before they
    // are shortened below. A row whose pair is not found keeps its accounts unshortened and gets
    // no code or number.
    auto it = first.find({p.text("md"), p.text("dal")});
    if (it == first.end()) continue;  // a pair the review changed
    const std::string code = pairKindCode(it->second.first);
    p.set("druhdok", db::Value(code));
    // Each code counts from 1 in the order of the table: kinds "F1", "B1", "F2" give F 1, B 1, F
    // 2. The column has three characters, room for numbers up to 999.
    p.set("cisdok", db::Value(std::to_string(++numbers[code])));
    p.set("md", db::Value(sixDigitAccount(p.text("md"))));
    p.set("dal", db::Value(sixDigitAccount(p.text("dal"))));
  }
  storeWorkTable(p);
  const db::Structure& st = p.structure();
  const int kindField = st.indexOf("druhdok"), numberField = st.indexOf("cisdok");
  // By kind code, then by number as a number ("2" before "10").
  db::TagDef byKind;
  byKind.name = "druhdok1";
  byKind.key = [kindField, numberField](const db::Row& r) {
    const std::string n(text::trim(r.text(numberField)));
    // The number is padded on the left to three characters, and a space sorts before a digit: "
    // 2" comes before " 10". The min keeps the unsigned subtraction from wrapping round.
    return db::key::field(r, kindField) + std::string(3 - std::min<std::size_t>(3, n.size()), ' ') + n;
  };
  p.addTag(byKind);
  p.setOrder("druhdok1");
  p.goTop();
  if (review) review(p);
  // Counts the pairs found in the journal, whatever the reviews did to the table's rows.
  return static_cast<int>(first.size());
}

}  // namespace obr::exchange
