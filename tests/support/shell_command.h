#pragma once
// Runs a shell command line from a test (the independent readers and
// writers in Python and Perl), keeping its standard output and error.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace obr::test {

// `s` as one single-quoted shell word.
inline std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct ShellOutcome {
  int status = -1;  // as pclose reports it
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs a shell command, its standard error kept in a file of `work`.
inline ShellOutcome runShell(const std::string& command, const std::filesystem::path& work) {
  ShellOutcome r;
  const std::filesystem::path errFile = work / "command-stderr.txt";
  FILE* p = ::popen((command + " 2>" + shellQuoted(errFile.string())).c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  r.status = ::pclose(p);
  std::ifstream in(errFile, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  r.err = ss.str();
  return r;
}

}  // namespace obr::test
