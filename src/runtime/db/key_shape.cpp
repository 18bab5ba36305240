// The kind and width of a tag's key, from its expression and the declared
// widths of the fields it names: a small reader of the expression language
// as far as tag expressions use it, computing widths instead of values.

#include <cctype>
#include <optional>
#include <string>

#include "runtime/db/error.h"
#include "runtime/db/index.h"
#include "runtime/db/structure.h"

namespace obr::db {

namespace {

// The kinds decide which operators and functions accept a value; keyShape turns them into the
// index's own key kinds at the end.
enum class Type { Text, Number, Date, Logical, DateTime };

// What is known of a value without a row. The constant exists so that a width argument may be
// computed: with NAME 10 wide, LEN(NAME) - 2 carries 8 and can serve as the length in LEFT.
struct Shape {
  Type type = Type::Text;
  std::size_t width = 0;               // of a text
  std::optional<long long> constant;  // of a number known without a row (a literal, LEN(field))
};

// Recursive descent with one method per precedence level: sum calls product, product calls unary,
// unary calls primary, and primary comes back to sum for parentheses and arguments. All of them
// share pos_, which moves forward past what has been read. The expression is held as a view, so
// its text must outlive the reader.
class ShapeReader {
 public:
  ShapeReader(const Structure& s, std::string_view e) : s_(s), e_(e) {}

  Shape whole() {
    Shape v = sum();
    // sum stops at the first character it cannot use, so text left over, as in "A B", has to be
    // refused here.
    if (peek() != '\0') fail("nečekaný znak '" + std::string(1, e_[pos_]) + "'");
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw DbError(ErrorKind::Usage, {}, "Výraz klíče " + std::string(e_) + ": " + why);
  }

  // Skips blanks by moving pos_ itself, so after a call e_[pos_] is the very character returned.
  // Callers rely on this when they then index e_ directly; '\0' means the end, where they must
  // not.
  char peek() {
    while (pos_ < e_.size() && std::isspace(static_cast<unsigned char>(e_[pos_]))) ++pos_;
    return pos_ < e_.size() ? e_[pos_] : '\0';
  }
  void expect(char c) {
    if (peek() != c) fail(std::string("chybí '") + c + "'");
    ++pos_;
  }

  static Shape number(std::optional<long long> c = {}) { return Shape{Type::Number, 0, c}; }
  static Shape text(std::size_t w) { return Shape{Type::Text, w, {}}; }

  Shape sum() {
    Shape v = product();
    // The loop groups from the left: 10 - 2 - 3 is taken as 8 - 3 and gives the constant 5.
    for (char op = peek(); op == '+' || op == '-'; op = peek()) {
      ++pos_;
      const Shape w = product();
      if (v.type == Type::Text && w.type == Type::Text) {
        // Both join the texts; "-" moves the first one's trailing blanks to the end.
        v.width += w.width;
      } else if (v.type == Type::Number && w.type == Type::Number) {
        std::optional<long long> c;
        if (v.constant && w.constant) c = op == '+' ? *v.constant + *w.constant : *v.constant - *w.constant;
        // A sum with a field's value in it has no constant, so it stays a number but cannot serve
        // as a width.
        v = number(c);
      } else if (v.type == Type::Date && w.type == Type::Number) {
        // The date must come first: a number plus a date falls through to the error, as does
        // arithmetic on a DateTime.
        v = Shape{Type::Date};
      } else if (v.type == Type::Date && w.type == Type::Date && op == '-') {
        v = number();
      } else {
        fail(std::string("operace '") + op + "' nad různými druhy hodnot");
      }
    }
    return v;
  }

  Shape product() {
    Shape v = unary();
    for (char op = peek(); op == '*' || op == '/'; op = peek()) {
      ++pos_;
      const Shape w = unary();
      if (v.type != Type::Number || w.type != Type::Number) fail(std::string("operace '") + op + "' nad nečíslem");
      // Division leaves the constant empty, since a quotient need not be whole. LEFT(NAME, 10 / 2)
      // is therefore refused by count, while LEFT(NAME, 5 * 1) passes.
      std::optional<long long> c;
      if (op == '*' && v.constant && w.constant) c = *v.constant * *w.constant;
      v = number(c);
    }
    return v;
  }

  // Calls itself so that signs can be stacked, and binds tighter than * and /. A negative constant
  // is kept, since a later sum may bring it back above zero; count refuses it if it does not.
  Shape unary() {
    if (peek() == '-' || peek() == '+') {
      const char op = e_[pos_++];
      Shape v = unary();
      if (v.type != Type::Number) fail("znaménko u nečísla");
      if (op == '-' && v.constant) v.constant = -*v.constant;
      return v;
    }
    return primary();
  }

  Shape primary() {
    const char c = peek();
    if (c == '(') {
      ++pos_;
      Shape v = sum();
      expect(')');
      return v;
    }
    if (c == '"' || c == '\'' ) {
      // The text ends at the next quote of the same kind, so the other kind may stand inside. The
      // quotes are not counted: for 'abc' at position 0, end is 4 and the width 3.
      const std::size_t end = e_.find(c, pos_ + 1);
      if (end == std::string_view::npos) fail("neukončený text");
      const std::size_t w = end - pos_ - 1;
      pos_ = end + 1;
      return text(w);
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      long long whole = 0;
      bool fraction = false;
      while (pos_ < e_.size() && (std::isdigit(static_cast<unsigned char>(e_[pos_])) || e_[pos_] == '.')) {
        // Digits after the point are passed over and the constant dropped: 2.5 is a number, but no
        // width can be made of it.
        if (e_[pos_] == '.') fraction = true;
        else if (!fraction) whole = whole * 10 + (e_[pos_] - '0');
        ++pos_;
      }
      return fraction ? number() : number(whole);
    }
    std::string name;
    // Field names may hold letters beyond ASCII (UTF-8 inside the program).
    auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); };
    while (pos_ < e_.size() && nameChar(e_[pos_])) name += e_[pos_++];
    if (name.empty()) fail("chybí název pole nebo funkce");
    // peek skips blanks, so "LEFT (" is still a call; a name with no parenthesis after it is a
    // field.
    if (peek() != '(') return field(name);
    ++pos_;
    std::vector<Shape> args;
    if (peek() != ')') {
      args.push_back(sum());
      while (peek() == ',') {
        ++pos_;
        args.push_back(sum());
      }
    }
    expect(')');
    // call compares with upper-case spellings exactly, so the name goes through fieldKey first.
    return call(fieldKey(name), args);
  }

  // Number fields carry no constant because their value differs from row to row. Types not listed
  // here end in an error, so a tag cannot be built on them.
  Shape field(const std::string& name) {
    const int i = s_.indexOf(name);
    if (i < 0) fail("tabulka nemá pole " + name);
    const Field& f = s_.field(i);
    switch (f.type) {
      case FieldType::Character: return text(static_cast<std::size_t>(f.width));
      case FieldType::Date: return Shape{Type::Date};
      case FieldType::Logical: return Shape{Type::Logical, 1};
      case FieldType::DateTime: return Shape{Type::DateTime};
      case FieldType::Numeric:
      case FieldType::Float:
      case FieldType::Integer:
      case FieldType::Currency:
      case FieldType::Double: return number();
      default: fail("podle pole " + name + " nelze třídit");
    }
  }

  // A whole number known without a row, as a function's width argument.
  std::size_t count(const Shape& v, const std::string& fn) const {
    // The key must be equally wide in each row, so LEFT(NAME, QTY) with a field QTY is refused.
    // Zero is allowed. The check also keeps a negative number from turning into a huge size_t.
    if (v.type != Type::Number || !v.constant || *v.constant < 0) fail(fn + " potřebuje pevnou délku");
    return static_cast<std::size_t>(*v.constant);
  }

  Shape call(const std::string& fn, const std::vector<Shape>& a) {
    // Must run before textArg, numberArg or a[i], which index the arguments without a check of
    // their own.
    auto want = [&](std::size_t from, std::size_t to) {
      if (a.size() < from || a.size() > to) fail(fn + " má jiný počet argumentů");
    };
    auto textArg = [&](std::size_t i) {
      if (a[i].type != Type::Text) fail(fn + " potřebuje text");
      return a[i].width;
    };
    auto numberArg = [&](std::size_t i) {
      if (a[i].type != Type::Number) fail(fn + " potřebuje číslo");
    };
    if (fn == "ALLTRIM" || fn == "LTRIM" || fn == "RTRIM" || fn == "TRIM" || fn == "UPPER" || fn == "LOWER") {
      // At most as wide as the text: the key is padded to that width.
      want(1, 1);
      return text(textArg(0));
    }
    if (fn == "STR") {
      want(1, 3);
      numberArg(0);
      // Without a length argument STR gives 10 characters.
      return text(a.size() > 1 ? count(a[1], fn) : 10);
    }
    if (fn == "DTOS") {
      want(1, 1);
      if (a[0].type != Type::Date && a[0].type != Type::DateTime) fail(fn + " potřebuje datum");
      // The date is written as YYYYMMDD.
      return text(8);
    }
    if (fn == "LEFT" || fn == "RIGHT") {
      want(2, 2);
      // Asking for more than there is does not widen the key: LEFT of a 10-wide text with 20 stays
      // 10.
      return text(std::min(textArg(0), count(a[1], fn)));
    }
    if (fn == "SUBSTR") {
      want(2, 3);
      const std::size_t w = textArg(0), from = count(a[1], fn);
      // Positions count from 1. With a width of 10, starting at 4 leaves 10 - 4 + 1 = 7, and a
      // third argument of 3 cuts that to 3. A start of 0 or past the end leaves 0; without the
      // test the unsigned subtraction could wrap.
      const std::size_t rest = from >= 1 && from <= w ? w - from + 1 : 0;
      return text(a.size() > 2 ? std::min(rest, count(a[2], fn)) : rest);
    }
    if (fn == "PADL" || fn == "PADR" || fn == "PADC") {
      want(2, 3);
      // The result has the asked width whether the text is shorter or longer, so the first
      // argument's width plays no part.
      return text(count(a[1], fn));
    }
    if (fn == "LEN") {
      want(1, 1);
      // The declared width, not the length of one row's trimmed text, which is why it is known
      // without a row.
      return number(static_cast<long long>(textArg(0)));
    }
    if (fn == "VAL") {
      want(1, 1);
      // Called for its check alone; the width it returns is not needed.
      textArg(0);
      return number();
    }
    if (fn == "ABS" || fn == "INT" || fn == "ROUND") {
      want(1, fn == "ROUND" ? 2 : 1);
      numberArg(0);
      return number();
    }
    fail("neznámá funkce " + fn);
  }

  const Structure& s_;
  std::string_view e_;
  std::size_t pos_ = 0;
};

}  // namespace

// Numbers and dates get a fixed width of 8 here, whatever the Shape's own width says, which stays
// 0 for them. A text keeps the width computed by the reader, and a logical value becomes a text of
// one character. Errors in the expression come out as DbError of kind Usage.
KeyShape keyShape(const Structure& s, std::string_view expression) {
  const Shape v = ShapeReader(s, expression).whole();
  switch (v.type) {
    case Type::Number: return {IndexKeyKind::Number, 8};
    case Type::Date: return {IndexKeyKind::Date, 8};
    case Type::Logical: return {IndexKeyKind::Text, 1};
    // The engine's own key of a date and time: the date and the milliseconds of the day.
    case Type::DateTime: return {IndexKeyKind::Text, 16};
    default: return {IndexKeyKind::Text, v.width};
  }
}

}  // namespace obr::db
