#pragma once
// The environment every table operation and screen of the program runs in,
// set once at start before anything else (`vornset`): dates as dd.mm.yyyy
// with the century, rows marked deleted hidden, tables opened shared with
// several record locks allowed, a lock tried for 25 seconds before it is
// given up, the main window 780 by 540 with the installation root in its
// caption, the VAT bands with their captions and rates, and the customer
// numbers that screens compare with the installation's `qmain`.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/workspace.h"
#include "runtime/session.h"

namespace obr::shell {

// The release string; screens compare VAL(verze) with 17, 18 and 19 to
// choose between generations of screens.
inline constexpr std::string_view kVerze = "24.0";

// A customer edition of the product: the name screens compare `qmain` with
// and its customer number.
struct CustomerConstant {
  std::string_view name;
  int number;
};
// Every customer constant the screens use, each published as a number
// value under its name. `vorn` is the maker's own installation.
const std::vector<CustomerConstant>& customerConstants();

struct Environment {
  std::string dateFormat = "dd.mm.yyyy";
  bool hideDeleted = true;
  // A plain equality a = b of texts holds when a begins with b (the
  // comparison goes as far as the right-hand text reaches).
  bool leadingTextCompare = true;
  bool exclusiveOpen = false;    // tables are opened shared
  bool multipleLocks = true;     // a program may hold several record locks
  std::chrono::milliseconds lockRetry{25000};
  int screenWidth = 780;
  int screenHeight = 540;
  std::string caption;           // of the main window
};

// The table environment a session of the program is made with: deleted
// rows hidden and the 25-second lock retry.
db::WorkspaceOptions workspaceOptions();

// The caption of the main window: the product, the release and the root.
std::string mainCaption(std::string_view root);

// Sets the environment on the session: the release `verze`, the
// workspace's lock timeout, the VAT band rates (`Qsazba2` 21, `Qsazba1` 12,
// `QsazbaN` 99 = band not used, `Qsazba0` 0) with their labels and captions
// `qnazsazbyz`, `qnazsazbys`, `qnazsazbyn`, `qnazsazby0`, the rate field
// format `formdph`, and the customer constants. The root must be set
// (`qroot`) for the caption. Returns what the screens take from it.
Environment vornset(Session& s);

// The labels of the basic and the reduced rate (`qprocdph1`, `qprocdph2`,
// such as "21%") from the rates `Qsazba2` and `Qsazba1` as they are now;
// again after the parameters may have changed the rates.
void setRateLabels(Session& s);

}  // namespace obr::shell
