#pragma once
// A dialog service for forked children, where a test assertion cannot
// report: it only counts what it is asked to show, so the child can hand
// the count back through its exit code.

#include <optional>
#include <string>
#include <vector>

#include "runtime/dialog_service.h"

namespace obr::test {

class CountingDialogs final : public DialogService {
 public:
  int ask(const Question&) override { return ++shown, 0; }
  void status(const std::string&) override { ++shown; }
  void busy(const std::string&) override {}
  std::optional<Date> calendar(Date, int, int) override { return std::nullopt; }
  std::optional<std::string> openFile(const std::string&, const std::vector<FileFilter>&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> saveFile(const std::string&, const std::vector<FileFilter>&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
  int shown = 0;
};

}  // namespace obr::test
