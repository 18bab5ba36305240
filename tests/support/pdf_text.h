#pragma once
// The text of a PDF file as poppler's pdftotext (Debian poppler-utils) reads
// it, laid out as on the page.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace obr::test {

inline std::string pdfText(const std::string& file) {
  const std::string command = "pdftotext -layout -enc UTF-8 '" + file + "' - 2>/dev/null";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0) << "pdftotext failed: install poppler-utils (scripts/setup)";
  }
  return out;
}

}  // namespace obr::test
