// libFuzzer target: arbitrary bytes as a bank statement file, read in the
// GPC layout and in the tagged layout; the first byte chooses the layout.
// Build: CXX=clang++ cmake -S . -B build-fuzz -DOBRATIN_FUZZ=ON -DOBRATIN_BUILD_TESTS=OFF
//        -DOBRATIN_BUILD_BENCH=OFF && cmake --build build-fuzz --target gpc_read_fuzz
// Run:   build-fuzz/fuzz/gpc_read_fuzz -max_total_time=60

#include <cstdint>
#include <string_view>

#include "bank/gpc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const char* const kCodes[] = {"0100", "5500", "0300", "0400"};
  const char* code = kCodes[data[0] % 4];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const obr::bank::Statement st = obr::bank::readStatement(bytes, code, "194711", data[0] & 0x80 ? 296 : 0);
  for (const obr::bank::StatementItem& i : st.items) {
    if (i.type != "075") __builtin_trap();  // only item records are taken
  }
  return 0;
}
