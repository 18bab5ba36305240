#pragma once
// Child processes for tests of tables shared by several processes.
//
// A child is a fork of the test process running one function; it leaves
// through _exit with the function's result as its exit code, so neither the
// test framework's teardown nor the parent's destructors run in it. A
// failure inside the child is reported by a non-zero code (an exception
// gives kChildThrew and its text on stderr). Every wait is bounded: a child
// that hangs shows as a timeout, and a child still running when its handle
// goes away is killed and reaped.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace obr::test {

constexpr int kChildThrew = 100;

// A pipe carrying 32-bit numbers, one write each (atomic, being shorter
// than PIPE_BUF). Each side closes the end it does not use.
class Pipe {
 public:
  enum class Status { Value, Closed, TimedOut };
  struct Received {
    Status status;
    std::uint32_t value = 0;
  };

  Pipe() {
    if (::pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  void closeRead() { closeFd(fds_[0]); }
  void closeWrite() { closeFd(fds_[1]); }

  // False when the reading side is gone.
  bool send(std::uint32_t v) {
    for (;;) {
      ssize_t n = ::write(fds_[1], &v, sizeof v);
      if (n == static_cast<ssize_t>(sizeof v)) return true;
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
  }

  // The next number, or Closed once every writer has closed its end, or
  // TimedOut when nothing came within the timeout.
  Received receive(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    char buf[sizeof(std::uint32_t)];
    std::size_t got = 0;
    while (got < sizeof buf) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() < 0) return {Status::TimedOut};
      pollfd p{fds_[0], POLLIN, 0};
      int r = ::poll(&p, 1, static_cast<int>(left.count()));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) throw std::runtime_error("poll failed");
      if (r == 0) return {Status::TimedOut};
      ssize_t n = ::read(fds_[0], buf + got, sizeof buf - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw std::runtime_error("read failed");
      if (n == 0) return {Status::Closed};
      got += static_cast<std::size_t>(n);
    }
    std::uint32_t v;
    std::memcpy(&v, buf, sizeof v);
    return {Status::Value, v};
  }

 private:
  static void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fds_[2] = {-1, -1};
};

class ChildProcess {
 public:
  // Forks; the child runs body() (returning its exit code) and _exits.
  template <typename Fn>
  explicit ChildProcess(Fn&& body) {
    std::fflush(nullptr);  // nothing buffered may be written twice
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::signal(SIGPIPE, SIG_IGN);
      int code = kChildThrew;
      try {
        code = body();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "child %d: %s\n", static_cast<int>(::getpid()), e.what());
      } catch (...) {
        std::fprintf(stderr, "child %d: unknown exception\n", static_cast<int>(::getpid()));
      }
      ::_exit(code);
    }
  }
  ~ChildProcess() {
    if (!status_) {
      ::kill(pid_, SIGKILL);
      int st;
      while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
      }
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  void kill(int sig = SIGKILL) {
    if (!status_) ::kill(pid_, sig);
  }

  // The wait status once the child has ended, nullopt when it is still
  // running after `timeout`.
  std::optional<int> wait(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    int pfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (pfd >= 0) {
      pollfd p{pfd, POLLIN, 0};
      int r;
      do {
        r = ::poll(&p, 1, static_cast<int>(timeout.count()));
      } while (r < 0 && errno == EINTR);
      ::close(pfd);
      if (r == 0) return std::nullopt;
    } else {
      // Kernels without process descriptors: ask now and then until the deadline.
      auto deadline = std::chrono::steady_clock::now() + timeout;
      for (;;) {
        int st;
        pid_t w = ::waitpid(pid_, &st, WNOHANG);
        if (w == pid_) return status_ = st;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    int st = 0;
    while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
    }
    return status_ = st;
  }

  // "exit 0", "signal 9", for failure messages.
  static std::string describe(std::optional<int> status) {
    if (!status) return "still running";
    if (WIFEXITED(*status)) return "exit " + std::to_string(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status)) return "signal " + std::to_string(WTERMSIG(*status));
    return "status " + std::to_string(*status);
  }
  static bool exitedWith(std::optional<int> status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace obr::test
