#pragma once
// Runs an external program (no shell) from a test and keeps what it
// writes, for tests that let an independent tool read back our output.

#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

namespace obr::test {

struct ProgramRun {
  int code = -1;  // the exit code; 127 when the program could not be started
  std::string output;
};

enum class Captured {
  StdoutOnly,       // stderr stays the test's own
  StdoutAndStderr,  // both streams, interleaved as written
};

// Runs argv[0] (found on PATH) with the rest as its arguments.
inline ProgramRun runProgram(const std::vector<std::string>& argv, Captured captured = Captured::StdoutOnly) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    if (captured == Captured::StdoutAndStderr) ::dup2(fds[1], 2);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  ProgramRun r;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace obr::test
