#pragma once
// One running program: its shared values, its open tables, its dialogs and
// its clock. Every procedure and screen gets the session it works for
// explicitly; there are no hidden globals, so tests make as many sessions as
// they like.

#include <filesystem>
#include <string>

#include "runtime/clock.h"
#include "runtime/db/workspace.h"
#include "runtime/dialog_service.h"
#include "runtime/element_security.h"
#include "runtime/shared_values.h"

namespace obr {

struct SessionOptions {
  const Clock* clock = nullptr;           // the system clock when null
  DialogService* dialogs = nullptr;       // required
  db::WorkspaceOptions data;              // lock retry time and the like
};

class Session {
 public:
  explicit Session(SessionOptions options);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  SharedValues& values() { return values_; }
  const SharedValues& values() const { return values_; }
  db::Workspace& data() { return data_; }
  DialogService& dialogs() { return *dialogs_; }
  DeniedElements& denied() { return denied_; }
  const DeniedElements& denied() const { return denied_; }
  const Clock& clock() const { return *clock_; }
  DateTime now() const { return clock_->now(); }
  Date today() const { return clock_->today(); }

  // The installation root (the shared value qroot) as a native folder.
  std::filesystem::path root() const;
  // The current firm folder (qroot + qdirfir), or the root without a firm.
  std::filesystem::path firmFolder() const;
  // The user's right in the current task: the shared value "QPR" + qpuloha
  // (3 full, 2 data entry, 1 view only, 0 none).
  int right() const;
  // The current task code, "U2" in this program.
  std::string task() const;

 private:
  const Clock* clock_;
  DialogService* dialogs_;
  SharedValues values_;
  DeniedElements denied_;
  db::Workspace data_;
};

}  // namespace obr
