#pragma once
// The loopback mail server of the tests (tests/runtime/support_scripts/
// smtp_sink.py) on Debian's own Python with python3-aiosmtpd. It stores
// every delivered message in a numbered folder; the server is killed and
// reaped when the sink goes.

#include <filesystem>
#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace obr::test {

class SmtpSink {
 public:
  // `script`: the path of smtp_sink.py.
  explicit SmtpSink(std::filesystem::path script) : server_(std::move(script)) {}

  // Empty on success, otherwise why the server did not start.
  std::string start(std::vector<std::string> extra = {}) {
    out_ = server_.dir() / "mail";
    std::filesystem::create_directories(out_);
    extra.insert(extra.begin(), {"--out", out_.string()});
    return server_.start(extra, "the Debian package python3-aiosmtpd");
  }

  int port() const { return server_.port(); }

  // The delivered messages' folders, in order of delivery.
  std::vector<std::filesystem::path> messages() const {
    std::vector<std::filesystem::path> out;
    for (int n = 1; std::filesystem::is_directory(out_ / std::to_string(n)); ++n) out.push_back(out_ / std::to_string(n));
    return out;
  }

  static std::string read(const std::filesystem::path& p) { return LoopbackServer::read(p); }

 private:
  LoopbackServer server_;
  std::filesystem::path out_;
};

}  // namespace obr::test
