#pragma once
// The order of partner names in the partner ledger and the debtors: the
// order a tag on `firma` gives the stored names, that is of their
// Windows-1250 bytes, trailing blanks aside. Both lists sort through here,
// so one partner stands in the same place in each.

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace obr::ledger {

// The key a name sorts by.
std::string nameOrderKey(std::string_view name);

// Sorts the rows stably by the name `nameOf` gives of each.
template <class Row, class NameOf>
void sortByName(std::vector<Row>& rows, NameOf nameOf) {
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) keys.emplace_back(nameOrderKey(nameOf(rows[i])), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Row> sorted;
  sorted.reserve(rows.size());
  for (const auto& k : keys) sorted.push_back(std::move(rows[k.second]));
  rows = std::move(sorted);
}

}  // namespace obr::ledger
