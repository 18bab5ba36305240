/*
 * Gives the shared values their state at program start. u2set walks the table of defaults, turns
 * each entry into a value through startValue, and then lays the system parameters over the result.
 * The order matters: parameters must come after the defaults they replace, and the language
 * fallback and the rate labels after the parameters.
 */
#include "shell/defaults.h"

#include "data/parameters.h"
#include "shell/environment.h"
#include "runtime/text.h"

namespace obr::shell {

namespace {

constexpr std::size_t kEcRows = 80;
constexpr std::size_t kEcCols = 7;

// Rows and columns count from 1; the text cells start as blanks of a set width, not as empty
// texts.
void buildEcSalesRows(SharedValues& v) {
  ValueArray& a = v.array("Qshpole");
  a.resize(kEcRows, kEcCols);
  for (std::size_t r = 1; r <= kEcRows; ++r) {
    a.set(r, 1, static_cast<int>(r));
    a.set(r, 2, std::string(3, ' '));   // country code
    a.set(r, 3, std::string(15, ' '));  // VAT number
    a.set(r, 4, std::string(2, ' '));   // supply code
    a.set(r, 5, 0);                     // number of supplies
    a.set(r, 6, 0);                     // total value
    a.set(r, 7, 0);                     // reserve
  }
}

}  // namespace

db::Value startValue(const SharedDefault& d, const Session& s) {
  switch (d.kind) {
    case StartKind::Text: return d.text;
    case StartKind::Number: return d.number;
    case StartKind::Logical: return d.logical;
    case StartKind::EmptyDate: return obr::Date();
    case StartKind::Today: return s.today();
    case StartKind::TodayDigits: return s.today().toField();
    case StartKind::Date: return d.date;
    case StartKind::Year2: {
      // The year 2005 gives 5 and so "05"; 2000 gives "00".
      std::string y = std::to_string(s.today().year() % 100);
      return y.size() < 2 ? "0" + y : y;
    }
    case StartKind::Root:
    case StartKind::CurrentFolder: {
      // The program starts in its installation root, so the folder it was
      // started in is the root.
      std::string root(text::trimRight(s.values().text("qroot")));
      return root.empty() ? s.root().string() : root;
    }
    case StartKind::Declared:
    case StartKind::Array: return db::Value();
  }
  return db::Value();
}

void u2set(Session& s, db::Table* systemParameters) {
  SharedValues& v = s.values();
  for (const SharedDefault& d : sharedDefaults()) {
    if (d.kind == StartKind::Declared) {
      // Removing the name first keeps an earlier value from surviving when u2set runs again.
      v.remove(d.name);
      v.declare(d.name);
    } else if (d.kind == StartKind::Array) {
      v.remove(d.name);
      v.array(d.name).resize(d.rows, d.cols);
    } else {
      v.set(d.name, startValue(d, s));
    }
  }
  buildEcSalesRows(v);
  if (systemParameters) data::publishParameters(*systemParameters, s.values());
  // Tested after publishing, since a blank parameter row may have replaced the "C" set from the
  // table.
  if (text::trim(v.text("qmutace")).empty()) v.set("qmutace", std::string("C"));
  setRateLabels(s);
}

}  // namespace obr::shell
