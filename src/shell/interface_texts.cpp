/*
 * Loads the numbered texts of one language from two root tables into two shared arrays. Each table
 * is scanned once into a map by number together with a row count, and the map is then laid out in
 * an array. The two arrays are sized differently: one by the highest number, the other by the row
 * count.
 */
#include "shell/interface_texts.h"

#include <map>

#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "shell/installation_tables.h"

namespace obr::shell {

namespace {

// The texts of one language by number, and how many rows it has.
struct LanguageTexts {
  std::map<std::size_t, std::string> byNumber;
  std::size_t rows = 0;
};

LanguageTexts readLanguage(Session& s, std::string_view table, const std::string& language) {
  LanguageTexts out;
  // A workspace of its own: the tables are read once and closed, and the
  // session's work areas and selection stay as they are.
  db::Workspace ws(db::WorkspaceOptions{.lockTimeout = s.data().options().lockTimeout});
  db::Table& t = ws.open(rootTableFile(s, table), "texts", db::OpenMode{.readOnly = true});
  const int fLang = t.field("mutace"), fNo = t.field("cistex"), fText = t.field("text");
  t.scan([&](db::Table& r) {
    db::Row row = r.row();
    if (text::upper(text::trim(row.text(fLang))) != language) return;
    // Counted before the number is checked, so rows with an unusable or repeated number still add
    // to the size of `yxt`. Of repeated numbers, the row scanned last wins.
    ++out.rows;
    auto n = row.number(fNo).toInt64();
    if (!n || *n < 1) return;
    out.byNumber[static_cast<std::size_t>(*n)] = std::string(text::trim(row.text(fText)));
  });
  return out;
}

void fill(ValueArray& a, std::size_t size, const std::map<std::size_t, std::string>& texts) {
  // Shrinking to nothing first drops the texts of the language loaded before.
  a.resize(0);
  a.resize(size == 0 ? 1 : size);
  a.fill(std::string());
  for (const auto& [n, t] : texts)
    if (n <= a.rows()) a.set(n, t);
}

}  // namespace

LoadedTexts loadInterfaceTexts(Session& s) {
  LoadedTexts loaded;
  SharedValues& v = s.values();
  std::string language = text::upper(text::trim(v.text("qmutace")));
  if (language.empty()) language.assign(1, 'C');

  LanguageTexts screen;
  if (rootTableExists(s, "MUTACEU")) screen = readLanguage(s, "MUTACEU", language);
  // A map is ordered by key, so its last entry has the highest number: texts 1 and 5 give five
  // elements, with 2 to 4 empty.
  fill(v.array("yxm"), screen.byNumber.empty() ? 1 : screen.byNumber.rbegin()->first, screen.byNumber);
  loaded.screenTexts = screen.byNumber.size();

  const bool hasPrintTexts = rootTableExists(s, "MUTACE");
  v.set("qyxt", hasPrintTexts);
  LanguageTexts print;
  if (hasPrintTexts) print = readLanguage(s, "MUTACE", language);
  v.set("qdelpole", static_cast<long long>(print.rows == 0 ? 1 : print.rows));
  fill(v.array("yxt"), print.rows, print.byNumber);
  // Counts only the texts that fit: three rows numbered 1, 2 and 5 give three elements, and text 5
  // is left out.
  for (const auto& [n, t] : print.byNumber)
    if (n <= print.rows) ++loaded.printTexts;
  return loaded;
}

}  // namespace obr::shell
