// libFuzzer target: arbitrary bytes as a table and its memo file.
// Build: CXX=clang++ cmake -S . -B build-fuzz -DOBRATIN_FUZZ=ON -DOBRATIN_BUILD_TESTS=OFF
//        -DOBRATIN_BUILD_BENCH=OFF && cmake --build build-fuzz --target dbf_open_fuzz
// Run:   build-fuzz/fuzz/dbf_open_fuzz -max_total_time=60
// The first two bytes give the length of the table part; the rest is the memo file.

#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "support/dbf_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("obratin-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  if (size < 2) return 0;
  std::size_t tableLen = std::min<std::size_t>(size - 2, static_cast<std::size_t>(data[0] | (data[1] << 8)));
  std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  obr::test::writeFile(dir / "t.dbf", bytes.substr(0, tableLen));
  obr::test::writeFile(dir / "t.fpt", bytes.substr(tableLen));
  obr::test::exerciseTable(dir / "t.dbf");
  return 0;
}
