/*
 * Appends lines to the item table and works out its VAT recapitulation. insertSnippet takes a
 * stored text by name, has snippetLines break it to the width of the text field and appends one
 * text line per piece. The appending functions do not refresh the sums, so a caller that needs
 * them current runs recapitulateLines afterwards.
 */
#include "invoices/issuing/item_lines.h"

#include <algorithm>

#include "codelists/price_list.h"
#include "runtime/text.h"

namespace obr::invoices {

void appendEmptyLine(db::Table& fsoub, const std::string& unit, const std::string& vazkli, Decimal rate) {
  fsoub.appendBlank();
  fsoub.set("porcislo", Decimal(0));
  fsoub.set("text", std::string(90, ' '));
  fsoub.set("mj", unit);
  fsoub.set("vazkli", vazkli);
  fsoub.set("sazba", rate);
}

std::vector<std::string> snippetLines(std::string_view all, std::size_t width) {
  std::vector<std::string> out;
  // With no width the wrapping loop below would never shorten the rest.
  if (width == 0) return out;
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string rest(text::trimRight(line));
    // Empty lines are kept as spacing, so an empty text gives one empty line.
    if (rest.empty()) out.emplace_back();
    while (!rest.empty()) {
      if (text::length(rest) <= width) {
        out.push_back(rest);
        break;
      }
      std::string head = text::left(rest, width);
      // Break at the last blank that fits, when the break falls inside a word.
      const std::size_t blank = head.rfind(' ');
      // With width 8, "alpha beta gamma" is first cut to "alpha be", inside a word, and goes back
      // to "alpha". A word longer than the width is cut where it stands.
      const bool insideWord = rest.size() > head.size() && rest[head.size()] != ' ';
      if (insideWord && blank != std::string::npos && blank > 0) head.erase(blank);
      out.emplace_back(text::trimRight(head));
      rest = std::string(text::trimLeft(std::string_view(rest).substr(head.size())));
    }
    if (end == all.size()) break;
    start = end + 1;
  }
  // A text ending in a line end has no empty line after it.
  if (!all.empty() && all.back() == '\n' && !out.empty() && out.back().empty()) out.pop_back();
  return out;
}

int insertSnippet(Session& s, db::Table& fsoub, std::string_view name, const std::string& vazkli) {
  db::Table& zkmem = s.data().get("zkmem");
  const std::string wanted(text::trim(name));
  if (wanted.empty()) return 0;
  const int f = zkmem.field("nazev");
  const std::int64_t at = zkmem.recno();
  const bool end = zkmem.eof();
  const bool found = zkmem.locate([f, wanted](const db::Row& r) { return text::trim(r.text(f)) == wanted; });
  // Read before the cursor returns to its old row.
  std::string memo = found ? zkmem.memo("mmemo") : std::string();
  if (end)
    zkmem.go(zkmem.recordCount() + 1);
  else
    zkmem.go(at);
  if (!found) return 0;
  const int fText = fsoub.field("text");
  // The field's own width limits the pieces too, so a line is not cut when stored.
  const std::size_t width = std::min<std::size_t>(100, static_cast<std::size_t>(fsoub.structure().field(fText).width));
  int appended = 0;
  for (const std::string& line : snippetLines(memo, width)) {
    fsoub.appendBlank();
    fsoub.set("text", line);
    fsoub.set("typ", std::string("T"));
    fsoub.set("vazkli", vazkli);
    fsoub.set("porcislo", Decimal(0));
    fsoub.set("mj", std::string());
    // Zero amounts keep text lines out of the sums.
    for (const char* amount : {"mnozstvi", "cenamj", "cenaposl", "cena", "celkem", "sazba", "sleva"})
      fsoub.set(amount, Decimal(0));
    ++appended;
  }
  return appended;
}

void recapitulateLines(Session& s, db::Table& fsoub) {
  // The rules come from the shared values, and the results go back there for the printed forms.
  codelists::publishRecapitulation(s.values(), codelists::bandSums(fsoub, codelists::RecapRules::of(s.values())));
}

}  // namespace obr::invoices
