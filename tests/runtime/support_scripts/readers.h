#pragma once
// Independent readers of the files the program writes for other programs:
// Debian's openpyxl (python3-openpyxl) for workbooks and dbfread
// (python3-dbfread) for tables, run through the scripts beside this file
// and in tests/runtime/db/interop/. A reader that is not installed fails
// the test with the Debian package to install.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/shell_command.h"

namespace obr::test {

// Debian's own interpreter: the Debian packages are installed for it, not
// for whatever other python3 comes first on PATH.
inline const char* const kDebianPython = "/usr/bin/python3";

inline std::filesystem::path readerScript(const std::string& name) {
  return std::filesystem::path(OBRATIN_SOURCE_DIR) / name;
}

inline void requirePythonModule(const std::string& module, const std::string& package,
                                const std::filesystem::path& work) {
  ASSERT_TRUE(std::filesystem::exists(kDebianPython))
      << kDebianPython << " is missing: install the Debian packages python3 and " << package << " (scripts/setup)";
  ShellOutcome r = runShell(std::string(kDebianPython) + " -c 'import " + module + "'", work);
  ASSERT_EQ(r.status, 0) << module << " cannot be imported by " << kDebianPython << ": install the Debian package "
                         << package << " (scripts/setup)\n"
                         << r.err;
}

inline void requireOpenpyxl(const std::filesystem::path& work) {
  requirePythonModule("openpyxl", "python3-openpyxl", work);
}
inline void requireDbfread(const std::filesystem::path& work) {
  requirePythonModule("dbfread", "python3-dbfread", work);
}

// What openpyxl sees in the workbook, in read_xlsx.py's line form.
inline std::string readXlsx(const std::filesystem::path& book, const std::filesystem::path& work) {
  ShellOutcome r = runShell(std::string(kDebianPython) + " " +
                                  shellQuoted(readerScript("tests/runtime/support_scripts/read_xlsx.py").string()) +
                                  " " + shellQuoted(book.string()),
                              work);
  EXPECT_EQ(r.status, 0) << "read_xlsx.py failed on " << book << ":\n" << r.err;
  return r.out;
}

// What dbfread sees in the table, in read_dbf.py's line form.
inline std::string readDbf(const std::filesystem::path& table, const std::filesystem::path& work) {
  ShellOutcome r = runShell(std::string(kDebianPython) + " " +
                                  shellQuoted(readerScript("tests/runtime/db/interop/read_dbf.py").string()) + " " +
                                  shellQuoted(table.string()),
                              work);
  EXPECT_EQ(r.status, 0) << "read_dbf.py failed on " << table << ":\n" << r.err;
  return r.out;
}

}  // namespace obr::test
