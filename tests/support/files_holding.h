#pragma once
// Which files under a folder hold some bytes: for the tests that a secret
// (a clear password, a former hash or key) is nowhere on the disk, the
// engine's hidden files (change logs, journals) included.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace obr::test {

// The paths (relative to `folder`, sorted) of every file under it, hidden
// ones and those of subfolders included, whose bytes contain `bytes`.
inline std::vector<std::string> filesHolding(const std::filesystem::path& folder, std::string_view bytes) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (content.find(bytes) != std::string::npos) out.push_back(std::filesystem::relative(e.path(), folder).string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Whether record `recno` of the table file crosses a 4 KiB page boundary
// (its rewrite in place then goes through the rollback journal).
inline bool recordAcrossPages(const std::filesystem::path& table, std::int64_t recno) {
  std::ifstream in(table, std::ios::binary);
  unsigned char h[12] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  const std::uint64_t headerLength = h[8] | (h[9] << 8), recordLength = h[10] | (h[11] << 8);
  const std::uint64_t at = headerLength + static_cast<std::uint64_t>(recno - 1) * recordLength;
  return at / 4096 != (at + recordLength - 1) / 4096;
}

}  // namespace obr::test
