#pragma once
// The loopback mail server of the tests (tests/runtime/support_scripts/
// smtp_sink.py) on Debian's own Python with python3-aiosmtpd. It stores
// every delivered message in a numbered folder; the server is killed and
// reaped when the sink goes.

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

class SmtpSink {
 public:
  // `script`: the path of smtp_sink.py.
  explicit SmtpSink(std::filesystem::path script) : script_(std::move(script)) {}

  // Empty on success, otherwise why the server did not start.
  std::string start(std::vector<std::string> extra = {}) {
    namespace fs = std::filesystem;
    const std::string python = "/usr/bin/python3";
    if (::access(python.c_str(), X_OK) != 0) return "no " + python + ": install the Debian package python3";
    out_ = dir_ / "mail";
    fs::create_directories(out_);
    const fs::path ready = dir_ / "port", log = dir_ / "server.log";
    std::vector<std::string> args = {python, script_.string(), "--out", out_.string(), "--ready", ready.string()};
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
      if (fs::exists(ready)) {
        port_ = std::stoi(read(ready));
        return {};
      }
      if (child_->wait(std::chrono::milliseconds(20))) break;
    }
    return "the SMTP test server did not start (it needs the Debian package python3-aiosmtpd, see "
           "scripts/setup); its output:\n" +
           read(log);
  }

  int port() const { return port_; }

  // The delivered messages' folders, in order of delivery.
  std::vector<std::filesystem::path> messages() const {
    std::vector<std::filesystem::path> out;
    for (int n = 1; std::filesystem::is_directory(out_ / std::to_string(n)); ++n) out.push_back(out_ / std::to_string(n));
    return out;
  }

  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path script_;
  TempDir dir_;
  std::filesystem::path out_;
  int port_ = 0;
  std::unique_ptr<ChildProcess> child_;
};

}  // namespace obr::test
