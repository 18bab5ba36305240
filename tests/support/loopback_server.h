#pragma once
// A test server on loopback: a script of Debian's own Python that listens
// on a free port of 127.0.0.1 and writes the port to the file named by its
// --ready argument once it accepts connections. The server is killed and
// reaped when this object goes.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace obr::test {

class LoopbackServer {
 public:
  explicit LoopbackServer(std::filesystem::path script) : script_(std::move(script)) {}

  // Empty on success, otherwise why the server did not start (`needs`
  // names what it needs beyond python3, for the message).
  std::string start(const std::vector<std::string>& extra, const std::string& needs) {
    namespace fs = std::filesystem;
    const std::string python = "/usr/bin/python3";
    if (::access(python.c_str(), X_OK) != 0) return "no " + python + ": install the Debian package python3";
    const fs::path ready = dir_ / "port", log = dir_ / "server.log";
    std::vector<std::string> args = {python, script_.string(), "--ready", ready.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    child_ = std::make_unique<ChildProcess>([&] {
      int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
      }
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      return 127;
    });
    // Bounded wait for the server to report its port.
    for (int i = 0; i < 1500; ++i) {
      if (fs::exists(ready) && !read(ready).empty()) {
        port_ = std::stoi(read(ready));
        return {};
      }
      if (child_->wait(std::chrono::milliseconds(20))) break;
    }
    return "the test server " + script_.filename().string() + " did not start" +
           (needs.empty() ? std::string() : " (it needs " + needs + ", see scripts/setup)") + "; its output:\n" +
           read(log);
  }

  int port() const { return port_; }
  // A folder of the server's own, gone with it.
  const TempDir& dir() const { return dir_; }

  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path script_;
  TempDir dir_;
  int port_ = 0;
  std::unique_ptr<ChildProcess> child_;
};

}  // namespace obr::test
