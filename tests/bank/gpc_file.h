#pragma once
// Statement files for the tests, written from the GPC layout: records of
// 128 columns with each field at its columns, in Windows-1250.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/text.h"

namespace obr::test::gpc {

// A record of 128 columns with the fields placed at their columns (counted from 1), in Windows-1250.
class Record {
 public:
  Record() : bytes_(128, ' ') {}
  Record& at(std::size_t column, std::string_view utf8) {
    const std::string b = text::fromUtf8(utf8);
    bytes_.replace(column - 1, b.size(), b);
    return *this;
  }
  std::string bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

inline const char* kAccount = "1710000004000019";  // 19-4711

inline std::string header() {
  return Record()
      .at(1, "074")
      .at(4, kAccount)
      .at(20, "PEKARNA NOVAK")
      .at(40, "010326")
      .at(46, "00000000150000")
      .at(60, "-")
      .at(61, "00000000200000")
      .at(75, "+")
      .at(76, "00000000050000")
      .at(90, "0")
      .at(91, "00000000100000")
      .at(105, "0")
      .at(106, "007")
      .at(109, "150326")
      .bytes();
}

struct Item {
  std::string account = kAccount;
  std::string counter = "1230000000000000";
  std::string amount = "000000012100";
  std::string code = "2";
  std::string vs = "0000001526";
  std::string bank = "0300";
  std::string text = "Platba";
};
inline std::string item(const Item& i) {
  return Record()
      .at(1, "075")
      .at(4, i.account)
      .at(20, i.counter)
      .at(36, "0000000000001")
      .at(49, i.amount)
      .at(61, i.code)
      .at(62, i.vs)
      .at(74, i.bank)
      .at(78, "0308")
      .at(82, "0000000000")
      .at(92, "140326")
      .at(98, i.text)
      .at(123, "140326")
      .bytes();
}

inline std::string fileOf(const std::vector<std::string>& lines, const char* eol = "\r\n") {
  std::string out;
  for (const std::string& l : lines) out += l + eol;
  return out;
}

}  // namespace obr::test::gpc
