#pragma once
// The payroll task's staging table for the tests of the payroll transfer:
// written into the firm folder by another dBase program (Python's dbf
// module, interop/write_staging.py). Three rows, the second deleted; the columns of the journal with the
// job number, and the payroll task's employee number that the journal lacks.

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/text.h"
#include "support/shell_command.h"

namespace obr::test {

// Replaces the firm's staging table by the payroll task's file; with
// `wideAmount` its third row holds an amount wider than the journal's.
inline void writePayrollStaging(const std::filesystem::path& firmFolder, bool wideAmount = false) {
  for (const auto& e : std::filesystem::directory_iterator(firmFolder))
    if (text::upper(e.path().filename().string()) == "DENPR.DBF") std::filesystem::remove(e.path());
  const std::filesystem::path writer =
      std::filesystem::path(OBRATIN_SOURCE_DIR) / "tests/journal/interop/write_staging.py";
  const ShellOutcome r = runShell("/usr/bin/python3 " + shellQuoted(writer.string()) + " " +
                                      shellQuoted((firmFolder / "DENPR.DBF").string()) + (wideAmount ? " --wide" : ""),
                                  firmFolder);
  ASSERT_EQ(r.status, 0) << "write_staging.py failed (python3-dbf, scripts/setup):\n" << r.err;
}

}  // namespace obr::test
