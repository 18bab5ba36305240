/*
 * Turns the text of an expression over a table's fields into a checked tree and computes that
 * tree's value for a row. Control runs one way: the Lexer cuts the text into tokens, ExprCompiler
 * parses them by recursive descent into ExprNode values while working out types, and eval later
 * walks the finished tree with callFunction handling the calls. Types are checked twice, at
 * compile time where they are known and again on the actual values, because a name compiled
 * without a Structure has the type Any. Problems in the expression are raised through fail with a
 * character position; compileExpression catches them and returns them as a value, while evaluation
 * lets them through to its caller. The tree refers to fields by index, so a row must have the
 * field order of the Structure used for compiling.
 */
#include "runtime/db/expression.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "runtime/text.h"

namespace obr::db {

namespace {

// Nesting beyond this is refused: the evaluator recurses over the tree.
constexpr int kMaxDepth = 100;
// Longer texts are refused: a long chain of terms makes a deep tree too.
constexpr std::size_t kMaxLength = 4000;
// The longest text (in characters) an evaluation makes, far above the
// longest field of any table: a join or a padding beyond it fails at once,
// before the text is built, instead of copying megabytes for every row.
constexpr std::size_t kMaxText = 65536;

// Literal and Field have no children in the tree, Neg and Not have one, Call has one per argument,
// and the rest have two, left operand first. eval indexes the children by these counts without
// checking them.
enum class Op {
  Literal, Field, Neg, Not, And, Or, Add, Sub, Mul, Div, Mod,
  Eq, Exact, Ne, Lt, Le, Gt, Ge, Contains, Call,
};

// A new function needs a value here, a row in kFunctions, a case in callFunction and a case in
// typeCall. Without the last one its result type would stay Any and its arguments would go
// unchecked at compile time.
enum class Fn {
  Upper, Lower, Alltrim, Ltrim, Rtrim, Left, Right, Substr, Len, At, Padr, Padl, Str, Val, Empty,
  Abs, Int, Round, Mod, Min, Max, Year, Month, Day, Dtos, Dtoc, Ctod, Iif, Between,
};

// The argument counts are inclusive bounds that parseCall enforces. typeCall and callFunction rely
// on them when they index the arguments.
struct FnInfo {
  const char* name;
  Fn fn;
  int minArgs, maxArgs;
  const char* use;
};

// Names must be in capitals, because the lexer upper-cases names and findFunction compares them
// exactly. Two names may share one Fn, as RTRIM and TRIM do.
constexpr std::array kFunctions{
    FnInfo{"UPPER", Fn::Upper, 1, 1, "UPPER(text): text velkými písmeny"},
    FnInfo{"LOWER", Fn::Lower, 1, 1, "LOWER(text): text malými písmeny"},
    FnInfo{"ALLTRIM", Fn::Alltrim, 1, 1, "ALLTRIM(text): text bez mezer na začátku a na konci"},
    FnInfo{"LTRIM", Fn::Ltrim, 1, 1, "LTRIM(text): text bez mezer na začátku"},
    FnInfo{"RTRIM", Fn::Rtrim, 1, 1, "RTRIM(text): text bez mezer na konci"},
    FnInfo{"TRIM", Fn::Rtrim, 1, 1, "TRIM(text): text bez mezer na konci"},
    FnInfo{"LEFT", Fn::Left, 2, 2, "LEFT(text, n): prvních n znaků"},
    FnInfo{"RIGHT", Fn::Right, 2, 2, "RIGHT(text, n): posledních n znaků"},
    FnInfo{"SUBSTR", Fn::Substr, 2, 3, "SUBSTR(text, od [, délka]): část textu od znaku od"},
    FnInfo{"LEN", Fn::Len, 1, 1, "LEN(text): počet znaků"},
    FnInfo{"AT", Fn::At, 2, 2, "AT(hledaný, text): pozice hledaného textu, 0 když v textu není"},
    FnInfo{"PADR", Fn::Padr, 2, 2, "PADR(text, n): text doplněný mezerami zprava na n znaků"},
    FnInfo{"PADL", Fn::Padl, 2, 2, "PADL(text, n): text doplněný mezerami zleva na n znaků"},
    FnInfo{"STR", Fn::Str, 1, 3, "STR(číslo [, délka [, desetiny]]): číslo jako text"},
    FnInfo{"VAL", Fn::Val, 1, 1, "VAL(text): číslo z textu, 0 když text číslem nezačíná"},
    FnInfo{"EMPTY", Fn::Empty, 1, 1, "EMPTY(hodnota): prázdný text, nula, prázdné datum nebo .F."},
    FnInfo{"ABS", Fn::Abs, 1, 1, "ABS(číslo): absolutní hodnota"},
    FnInfo{"INT", Fn::Int, 1, 1, "INT(číslo): celá část"},
    FnInfo{"ROUND", Fn::Round, 2, 2, "ROUND(číslo, desetiny): zaokrouhlení (0 až 9 desetin)"},
    FnInfo{"MOD", Fn::Mod, 2, 2, "MOD(číslo, dělitel): zbytek po dělení"},
    FnInfo{"MIN", Fn::Min, 2, 2, "MIN(a, b): menší ze dvou hodnot"},
    FnInfo{"MAX", Fn::Max, 2, 2, "MAX(a, b): větší ze dvou hodnot"},
    FnInfo{"YEAR", Fn::Year, 1, 1, "YEAR(datum): rok"},
    FnInfo{"MONTH", Fn::Month, 1, 1, "MONTH(datum): měsíc"},
    FnInfo{"DAY", Fn::Day, 1, 1, "DAY(datum): den"},
    FnInfo{"DTOS", Fn::Dtos, 1, 1, "DTOS(datum): datum jako text rrrrmmdd"},
    FnInfo{"DTOC", Fn::Dtoc, 1, 1, "DTOC(datum): datum jako text dd.mm.rrrr"},
    FnInfo{"CTOD", Fn::Ctod, 1, 1, "CTOD(text): datum z textu dd.mm.rrrr"},
    FnInfo{"IIF", Fn::Iif, 3, 3, "IIF(podmínka, a, b): a když podmínka platí, jinak b"},
    FnInfo{"BETWEEN", Fn::Between, 3, 3, "BETWEEN(hodnota, od, do): hodnota leží mezi od a do včetně"},
};

// Built on the first call and kept in a static, so the span that expressionFunctions hands out
// stays valid after the call.
const std::vector<ExprFunction>& functionList() {
  static const std::vector<ExprFunction> list = [] {
    std::vector<ExprFunction> out;
    for (const FnInfo& f : kFunctions) out.push_back({f.name, f.use});
    return out;
  }();
  return list;
}

// Expects the name already in capitals. Null means an unknown name, which parseCall reports at the
// position of the name.
const FnInfo* findFunction(std::string_view upperName) {
  for (const FnInfo& f : kFunctions)
    if (upperName == f.name) return &f;
  return nullptr;
}

// Positions count characters from 1, as Lexer::charPos makes them; 0 stands for an expression that
// has no tree.
[[noreturn]] void fail(std::size_t pos, std::string message) { throw ExprError({pos, std::move(message)}); }

const char* typeName(ExprType t) {
  switch (t) {
    case ExprType::Text: return "text";
    case ExprType::Number: return "číslo";
    case ExprType::Date: return "datum";
    case ExprType::Logical: return "logická hodnota";
    case ExprType::Any: break;
  }
  return "hodnota";
}

// DateTime counts as a date because eval drops the time of day when it reads such a field. Any
// switches off the compile-time checks for the field.
ExprType typeOfField(FieldType t) {
  switch (t) {
    case FieldType::Character:
    case FieldType::Memo:
    case FieldType::General: return ExprType::Text;
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Currency:
    case FieldType::Double: return ExprType::Number;
    case FieldType::Date:
    case FieldType::DateTime: return ExprType::Date;
    case FieldType::Logical: return ExprType::Logical;
    case FieldType::NullFlags: break;
  }
  return ExprType::Any;
}

// A value that is none of the four kinds, such as null, gives Any, and compare refuses it.
ExprType typeOf(const Value& v) {
  if (v.isText()) return ExprType::Text;
  if (v.isNumber()) return ExprType::Number;
  if (v.isDate() || v.isDateTime()) return ExprType::Date;
  if (v.isLogical()) return ExprType::Logical;
  return ExprType::Any;
}

// Characters (code points) of a UTF-8 text.
std::vector<std::string_view> characters(std::string_view s) {
  // The views point into the caller's text, which must outlive them. The lead byte gives the
  // length: for "áb" the byte C3 yields a piece of two bytes and then "b" a piece of one, so the
  // text has two characters in three bytes.
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = 1;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    // A sequence cut off by the end of the text becomes a shorter piece made of the bytes that are
    // left.
    n = std::min(n, s.size() - i);
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Running past the end is allowed: a start beyond the last character gives an empty text, and a
// count that is too large stops at the end. SUBSTR depends on both.
std::string join(const std::vector<std::string_view>& chars, std::size_t from, std::size_t count) {
  std::string out;
  for (std::size_t i = from; i < chars.size() && i < from + count; ++i) out += chars[i];
  return out;
}

}  // namespace

// One operation of the tree, owning its operands by value. The type is what is known at compile
// time, with Any meaning that it shows only during evaluation; pos is where error messages point.
// A field of -1 marks a name that was compiled without a table.
struct ExprNode {
  Op op = Op::Literal;
  ExprType type = ExprType::Any;
  std::size_t pos = 0;
  Value literal;
  int field = -1;
  Fn fn = Fn::Upper;
  std::vector<ExprNode> args;
};

namespace {

// ---- evaluation ---------------------------------------------------------------

Value eval(const ExprNode& n, const Row& row);

// The result refers into v, so v must stay alive while the text is used. Callers either finish
// with it inside the same full expression or keep the Value in a local first.
const std::string& wantText(const Value& v, std::size_t pos) {
  if (!v.isText()) fail(pos, std::string("Očekává se text, je zde ") + typeName(typeOf(v)));
  return v.text();
}
Decimal wantNumber(const Value& v, std::size_t pos) {
  if (!v.isNumber()) fail(pos, std::string("Očekává se číslo, je zde ") + typeName(typeOf(v)));
  return v.number();
}
// A date with time is accepted and gives its date part.
Date wantDate(const Value& v, std::size_t pos) {
  if (v.isDateTime()) return v.dateTime().date();
  if (!v.isDate()) fail(pos, std::string("Očekává se datum, je zde ") + typeName(typeOf(v)));
  return v.date();
}
bool wantLogical(const Value& v, std::size_t pos) {
  if (!v.isLogical()) fail(pos, std::string("Očekává se logická hodnota, je zde ") + typeName(typeOf(v)));
  return v.logical();
}
// Decimals are cut off, so 2.9 counts as 2. The range check comes before the cast, which therefore
// cannot lose digits, and it leaves negative numbers for the caller to handle.
int wantCount(const Value& v, std::size_t pos) {
  const Decimal d = wantNumber(v, pos);
  const std::optional<long long> i = d.truncate(0).toInt64();
  if (!i || *i < -100000 || *i > 100000) fail(pos, "Číslo mimo dovolený rozsah");
  return static_cast<int>(*i);
}

Value dateValue(Date d) { return Value(d); }

[[noreturn]] void failTooLong(std::size_t pos) {
  fail(pos, "Text je delší než dovolených " + std::to_string(kMaxText) + " znaků");
}
// A text of `characters` characters made at `pos`.
void boundText(std::size_t characters, std::size_t pos) {
  if (characters > kMaxText) failTooLong(pos);
}
// The same for a text made already (no character is longer than 4 bytes,
// so a short text is not counted).
Value bounded(Value v, std::size_t pos) {
  // The byte size is a cheap first test. A text of 40000 two-byte letters has 80000 bytes, so it
  // is counted and then passes with its 40000 characters.
  if (v.isText() && v.text().size() > kMaxText) boundText(text::length(v.text()), pos);
  return v;
}

// -1, 0, 1; both values of one type (checked by the caller).
int compare(const Value& a, const Value& b, std::size_t pos) {
  // Mixed types are an error here, not an order. This is the check that catches operands whose
  // type was Any at compile time.
  const ExprType ta = typeOf(a), tb = typeOf(b);
  if (ta != tb) fail(pos, std::string("Nelze porovnat ") + typeName(ta) + " s hodnotou typu " + typeName(tb));
  switch (ta) {
    case ExprType::Text: {
      // Trailing blanks do not count, so "AB" equals "AB  " as it comes padded from a fixed-width
      // field. The order is that of the bytes, not of a language: "Z" comes before "a".
      const int c = text::trimRight(a.text()).compare(text::trimRight(b.text()));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ExprType::Number: {
      const auto c = a.number() <=> b.number();
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ExprType::Date: {
      const auto c = wantDate(a, pos) <=> wantDate(b, pos);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // False sorts before true. The parser refuses < and > on a left operand known to be logical,
    // but MIN, MAX and BETWEEN come this way too.
    case ExprType::Logical: return static_cast<int>(a.logical()) - static_cast<int>(b.logical());
    case ExprType::Any: break;
  }
  fail(pos, "Hodnoty nelze porovnat");
}

// The == operator passes exact as true, while = and <> pass false, so for texts the two kinds of
// equality follow different rules. The operands go to matchesLeading in the order they were
// written. Values that are not both text are compared the same way in either mode.
bool equalValues(const Value& a, const Value& b, bool exact, std::size_t pos) {
  if (a.isText() && b.isText())
    return exact ? text::equalTrimmed(a.text(), b.text()) : text::matchesLeading(a.text(), b.text());
  return compare(a, b, pos) == 0;
}

// A text of nothing but blanks is empty, and so are zero and false. A value of no known kind, such
// as null, counts as empty too.
bool isEmptyValue(const Value& v) {
  if (v.isText()) return text::trim(v.text()).empty();
  if (v.isNumber()) return v.number().isZero();
  if (v.isDate()) return v.date().isEmpty();
  if (v.isDateTime()) return v.dateTime().isEmpty();
  if (v.isLogical()) return !v.logical();
  return true;
}

// Arguments are evaluated on demand by arg, and again at each call of it, so a case that needs a
// value twice keeps it in a local. The number of arguments is not checked here because parseCall
// has done it.
Value callFunction(const ExprNode& n, const Row& row) {
  const std::size_t pos = n.pos;
  auto arg = [&](std::size_t i) { return eval(n.args[i], row); };
  auto argPos = [&](std::size_t i) { return n.args[i].pos; };
  switch (n.fn) {
    case Fn::Upper: return Value(text::upper(wantText(arg(0), argPos(0))));
    case Fn::Lower: return Value(text::lower(wantText(arg(0), argPos(0))));
    case Fn::Alltrim: return Value(std::string(text::trim(wantText(arg(0), argPos(0)))));
    case Fn::Ltrim: return Value(std::string(text::trimLeft(wantText(arg(0), argPos(0)))));
    case Fn::Rtrim: return Value(std::string(text::trimRight(wantText(arg(0), argPos(0)))));
    case Fn::Left:
    case Fn::Right: {
      const Value s = arg(0);
      const auto chars = characters(wantText(s, argPos(0)));
      // A negative count acts as 0, so LEFT('abc', -1) is an empty text and not an error.
      const int k = std::max(0, wantCount(arg(1), argPos(1)));
      const std::size_t take = std::min(chars.size(), static_cast<std::size_t>(k));
      // RIGHT('abcde', 2) has 5 characters and takes 2, so it starts at index 3 and gives 'de'.
      // The count was capped at the number of characters, which keeps the subtraction from
      // wrapping below zero.
      return Value(n.fn == Fn::Left ? join(chars, 0, take) : join(chars, chars.size() - take, take));
    }
    case Fn::Substr: {
      const Value s = arg(0);
      const auto chars = characters(wantText(s, argPos(0)));
      const int from = wantCount(arg(1), argPos(1));
      // Without a length the count is that of the whole text, and join stops at its end.
      const int count = n.args.size() > 2 ? wantCount(arg(2), argPos(2)) : static_cast<int>(chars.size());
      // The start counts from 1: SUBSTR('abcdef', 2, 3) begins at index 1 and gives 'bcd'. A start
      // of 0 or less gives an empty text; it is not moved up to the first character.
      if (from < 1 || count <= 0) return Value(std::string());
      return Value(join(chars, static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count)));
    }
    case Fn::Len: return Value(static_cast<long long>(text::length(wantText(arg(0), argPos(0)))));
    case Fn::At: {
      // Both values are held in locals because the references taken below point into them.
      const Value needle = arg(0), hay = arg(1);
      const std::string& a = wantText(needle, argPos(0));
      const std::string& b = wantText(hay, argPos(1));
      // Searching for an empty text would succeed at offset 0 and report position 1; here it
      // counts as not found.
      if (a.empty()) return Value(0);
      const std::size_t at = b.find(a);
      // The search yields a byte offset, which is turned into characters. For AT('b', 'áb') it is
      // 2, the part before it is one character long, and the result is 2.
      return Value(at == std::string::npos ? 0LL : static_cast<long long>(text::length(b.substr(0, at)) + 1));
    }
    case Fn::Padr:
    case Fn::Padl: {
      const Value s = arg(0);
      const auto chars = characters(wantText(s, argPos(0)));
      const std::size_t k = static_cast<std::size_t>(std::max(0, wantCount(arg(1), argPos(1))));
      // Checked before the padding is built: wantCount lets numbers up to 100000 through, which is
      // above kMaxText.
      boundText(k, pos);
      // A text that is too long is cut at its end by both functions, so PADL('12345', 3) gives
      // '123'.
      if (chars.size() >= k) return Value(join(chars, 0, k));
      const std::string pad(k - chars.size(), ' ');
      const std::string whole = join(chars, 0, chars.size());
      return Value(n.fn == Fn::Padr ? whole + pad : pad + whole);
    }
    case Fn::Str: {
      const Decimal d = wantNumber(arg(0), argPos(0));
      // The defaults are 10 characters and no decimals. Decimals outside 0 to 9 are moved to the
      // nearest bound here, whereas ROUND refuses them.
      const int width = n.args.size() > 1 ? wantCount(arg(1), argPos(1)) : 10;
      const int places = n.args.size() > 2 ? std::clamp(wantCount(arg(2), argPos(2)), 0, 9) : 0;
      if (width <= 0) return Value(std::string());
      boundText(static_cast<std::size_t>(width), pos);
      std::string digits = d.round(places).toString(places);
      // A number that does not fit is shown as asterisks instead of losing digits: STR(12345, 3)
      // gives '***'. A shorter one is padded from the left, so STR(3.14159, 8, 2) is four blanks
      // and '3.14'.
      if (static_cast<int>(digits.size()) > width) return Value(std::string(static_cast<std::size_t>(width), '*'));
      return Value(std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits);
    }
    case Fn::Val: {
      // Takes the longest start made of an optional sign, digits, points and commas, then reads a
      // comma as the decimal point. '12,5 kg' is cut to '12,5' and gives 12.5. If Decimal::parse
      // refuses what was taken, the result is 0 and not an error.
      const std::string t(text::trim(wantText(arg(0), argPos(0))));
      std::size_t end = 0;
      if (end < t.size() && (t[end] == '-' || t[end] == '+')) ++end;
      while (end < t.size() && (std::isdigit(static_cast<unsigned char>(t[end])) || t[end] == '.' || t[end] == ','))
        ++end;
      std::string number = t.substr(0, end);
      std::replace(number.begin(), number.end(), ',', '.');
      if (const std::optional<Decimal> d = Decimal::parse(number)) return Value(*d);
      return Value(Decimal());
    }
    case Fn::Empty: return Value(isEmptyValue(arg(0)));
    case Fn::Abs: return Value(wantNumber(arg(0), argPos(0)).abs());
    case Fn::Int: return Value(wantNumber(arg(0), argPos(0)).truncate(0));
    case Fn::Round: {
      const Decimal d = wantNumber(arg(0), argPos(0));
      const int places = wantCount(arg(1), argPos(1));
      if (places < 0 || places > 9) fail(argPos(1), "Počet desetin musí být 0 až 9");
      return Value(d.round(places));
    }
    case Fn::Mod: {
      const Decimal a = wantNumber(arg(0), argPos(0)), b = wantNumber(arg(1), argPos(1));
      if (b.isZero()) fail(argPos(1), "Dělení nulou");
      // The quotient loses its decimals before it is multiplied back: MOD(7.5, 2) is 7.5 - 3 * 2 =
      // 1.5. The % operator in eval uses the same formula, and the two should change together.
      return Value(a - (a / b).truncate(0) * b);
    }
    case Fn::Min:
    case Fn::Max: {
      const Value a = arg(0), b = arg(1);
      const int c = compare(a, b, pos);
      // On equal values MIN returns the first and MAX the second. This can be seen with texts that
      // differ only in trailing blanks: MAX('A', 'A ') returns 'A ' with its blank.
      return (n.fn == Fn::Min) == (c <= 0) ? a : b;
    }
    case Fn::Year: return Value(wantDate(arg(0), argPos(0)).year());
    case Fn::Month: return Value(wantDate(arg(0), argPos(0)).month());
    case Fn::Day: return Value(wantDate(arg(0), argPos(0)).day());
    case Fn::Dtos: return Value(wantDate(arg(0), argPos(0)).toField());
    case Fn::Dtoc: return Value(wantDate(arg(0), argPos(0)).format());
    case Fn::Ctod: {
      // A text that is no date gives the empty date, so one bad row does not stop the evaluation.
      // A date literal in braces that does not parse is an error at compile time instead.
      const std::optional<Date> d = Date::parse(text::trim(wantText(arg(0), argPos(0))));
      return dateValue(d ? *d : Date());
    }
    // Only the chosen branch is evaluated, so IIF(n = 0, 0, 10 / n) does not divide when n is
    // zero.
    case Fn::Iif: return wantLogical(arg(0), argPos(0)) ? arg(1) : arg(2);
    case Fn::Between: {
      const Value v = arg(0);
      // The upper bound is evaluated only when the value has reached the lower one.
      return Value(compare(v, arg(1), pos) >= 0 && compare(v, arg(2), pos) <= 0);
    }
  }
  fail(pos, "Neznámá funkce");
}

// Recurses once per level of the tree, which kMaxDepth and kMaxLength keep shallow enough for the
// stack. The operand types are checked again here because a node may have been typed Any.
Value eval(const ExprNode& n, const Row& row) {
  const std::size_t pos = n.pos;
  try {
    switch (n.op) {
      case Op::Literal: return n.literal;
      case Op::Field: {
        // The expression was compiled without a Structure, which checks its form but leaves its
        // names unresolved.
        if (n.field < 0) fail(pos, "Výraz nelze vyhodnotit bez tabulky");
        const Field& f = row.structure().field(n.field);
        // Memo text does not come from get, because the record holds just its block number; the
        // row fetches the text itself.
        if (f.type == FieldType::Memo || f.type == FieldType::General) return Value(row.memo(n.field));
        Value v = row.get(n.field);
        // Dropping the time makes a field with a time equal to a plain date at whatever hour it
        // holds.
        if (v.isDateTime()) return Value(v.dateTime().date());
        // A null turns into the empty value of the field's type, so that it adds as 0, joins as an
        // empty text and satisfies EMPTY, instead of failing the type checks.
        if (v.isNull()) {
          switch (typeOfField(f.type)) {
            case ExprType::Text: return Value(std::string());
            case ExprType::Number: return Value(Decimal());
            case ExprType::Date: return Value(Date());
            case ExprType::Logical: return Value(false);
            case ExprType::Any: break;
          }
        }
        return v;
      }
      case Op::Neg: return Value(-wantNumber(eval(n.args[0], row), n.args[0].pos));
      case Op::Not: return Value(!wantLogical(eval(n.args[0], row), n.args[0].pos));
      case Op::And:
        // The right side is evaluated only if the left one is true, so n <> 0 AND 10 / n > 1 does
        // not divide by zero. OR below likewise stops at a left side that is true.
        return Value(wantLogical(eval(n.args[0], row), n.args[0].pos) &&
                     wantLogical(eval(n.args[1], row), n.args[1].pos));
      case Op::Or:
        return Value(wantLogical(eval(n.args[0], row), n.args[0].pos) ||
                     wantLogical(eval(n.args[1], row), n.args[1].pos));
      case Op::Add:
      case Op::Sub: {
        // Both operands are evaluated first, because their actual types decide whether this is
        // arithmetic, joining of texts or counting of days.
        const Value a = eval(n.args[0], row), b = eval(n.args[1], row);
        const bool add = n.op == Op::Add;
        if (a.isNumber() && b.isNumber()) return Value(add ? a.number() + b.number() : a.number() - b.number());
        if (add && a.isText() && b.isText()) {
          if (a.text().size() + b.text().size() > kMaxText) boundText(text::length(a.text()) + text::length(b.text()), pos);
          return Value(a.text() + b.text());
        }
        const bool da = a.isDate() || a.isDateTime(), db = b.isDate() || b.isDateTime();
        if (da && b.isNumber()) {
          const std::optional<long long> days = b.number().truncate(0).toInt64();
          const Date d = wantDate(a, pos);
          // An empty date stays empty whatever is added, and this is decided before the number of
          // days is looked at.
          if (d.isEmpty()) return Value(Date());
          // The bound of three million days, some 8200 years, also keeps the negation for a
          // subtraction from overflowing.
          if (!days || *days < -3'000'000 || *days > 3'000'000) fail(pos, "Počet dní mimo dovolený rozsah");
          return Value(d.addDays(add ? *days : -*days));
        }
        // A number may stand before the date only in a sum; a number minus a date falls through to
        // the error below.
        if (add && a.isNumber() && db) {
          const std::optional<long long> days = a.number().truncate(0).toInt64();
          const Date d = wantDate(b, pos);
          if (d.isEmpty()) return Value(Date());
          if (!days || *days < -3'000'000 || *days > 3'000'000) fail(pos, "Počet dní mimo dovolený rozsah");
          return Value(d.addDays(*days));
        }
        if (!add && da && db) return Value(static_cast<long long>(wantDate(a, pos).daysSince(wantDate(b, pos))));
        fail(pos, std::string("Nelze ") + (add ? "sečíst " : "odečíst ") + typeName(typeOf(a)) + " a " +
                      typeName(typeOf(b)));
      }
      case Op::Mul:
      case Op::Div:
      case Op::Mod: {
        const Decimal a = wantNumber(eval(n.args[0], row), n.args[0].pos);
        const Decimal b = wantNumber(eval(n.args[1], row), n.args[1].pos);
        if (n.op == Op::Mul) return Value(a * b);
        if (b.isZero()) fail(pos, "Dělení nulou");
        if (n.op == Op::Div) return Value(a / b);
        return Value(a - (a / b).truncate(0) * b);
      }
      case Op::Eq:
      case Op::Exact:
      case Op::Ne: {
        const Value a = eval(n.args[0], row), b = eval(n.args[1], row);
        // The <> operator is the exact opposite of =, not of ==, because exact is set for ==
        // alone.
        const bool eq = equalValues(a, b, n.op == Op::Exact, pos);
        return Value(n.op == Op::Ne ? !eq : eq);
      }
      case Op::Lt:
      case Op::Le:
      case Op::Gt:
      case Op::Ge: {
        const int c = compare(eval(n.args[0], row), eval(n.args[1], row), pos);
        switch (n.op) {
          case Op::Lt: return Value(c < 0);
          case Op::Le: return Value(c <= 0);
          case Op::Gt: return Value(c > 0);
          // Ge is the one operator left of the four that lead here.
          default: return Value(c >= 0);
        }
      }
      case Op::Contains: {
        // The values stay in locals because needle and hay refer into them.
        const Value a = eval(n.args[0], row), b = eval(n.args[1], row);
        const std::string& needle = wantText(a, n.args[0].pos);
        const std::string& hay = wantText(b, n.args[1].pos);
        // Capitals and blanks matter, since the bytes are searched as they stand. An empty text is
        // found in any text, which differs from AT, where it gives 0.
        return Value(hay.find(needle) != std::string::npos);
      }
      // Whatever text a function makes stays within the bound too.
      case Op::Call: return bounded(callFunction(n, row), pos);
    }
  } catch (const std::overflow_error&) {
    // The arithmetic reports an overflow by an exception. The innermost eval that sees it catches
    // it, so the message points at the operation that failed and not at the whole expression.
    fail(pos, "Přetečení čísla");
  } catch (const std::invalid_argument&) {
    fail(pos, "Chybná hodnota");
  }
  fail(pos, "Výraz nelze vyhodnotit");
}

// ---- lexing -------------------------------------------------------------------

enum class Tok { End, Number, Text, Date, Logical, Name, Op, LParen, RParen, Comma };

// Literals come without their quotes or braces, so kind is what tells the text 'AND' from the
// operator AND. The end token has an empty text.
struct Token {
  Tok kind = Tok::End;
  std::string text;  // the name (upper-case), the operator, the literal's text
  std::size_t pos = 0;
};

// Bytes from 0x80 up are accepted so that names may hold accented letters in UTF-8. The parameter
// is unsigned because isalpha is undefined for negative values.
bool nameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool namePart(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

// Works over a view, so the source must outlive the Lexer; the tokens own copies of their text and
// may outlive both.
class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) {}

  // 1-based character position of a byte offset.
  std::size_t charPos(std::size_t byte) const { return text::length(s_.substr(0, byte)) + 1; }

  // The list ends with one End token, even for a source of blanks, and the parser relies on it to
  // stop. The first unreadable character throws. Positions are counted from the start of the
  // source for each token, which stays cheap because compileExpression has limited the length.
  std::vector<Token> run() {
    std::vector<Token> out;
    std::size_t i = 0;
    while (true) {
      while (i < s_.size() && (s_[i] == ' ' || s_[i] == '\t')) ++i;
      const std::size_t pos = charPos(i);
      if (i >= s_.size()) {
        out.push_back({Tok::End, "", pos});
        return out;
      }
      const auto c = static_cast<unsigned char>(s_[i]);
      if (std::isdigit(c) || (c == '.' && i + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i + 1])))) {
        std::size_t j = i;
        while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j;
        // A point belongs to the number only when a digit follows. In x = 5.AND.y = 1 the number
        // ends at 5 and the point opens .AND.
        if (j < s_.size() && s_[j] == '.' && j + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j + 1]))) {
          ++j;
          while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j;
        }
        // Without this check 12ab would split into a number and a name, and the message would be
        // about something else.
        if (j < s_.size() && nameStart(static_cast<unsigned char>(s_[j]))) fail(charPos(j), "Chybné číslo");
        out.push_back({Tok::Number, std::string(s_.substr(i, j - i)), pos});
        i = j;
        continue;
      }
      if (c == '\'' || c == '"' || c == '[') {
        // A text ends at the first closing mark; there is no escape for it. A text containing one
        // kind of quote has to be written in another, as in "it's".
        const char close = c == '[' ? ']' : static_cast<char>(c);
        const std::size_t end = s_.find(close, i + 1);
        if (end == std::string_view::npos) fail(pos, "Neukončený text");
        out.push_back({Tok::Text, std::string(s_.substr(i + 1, end - i - 1)), pos});
        i = end + 1;
        continue;
      }
      if (c == '{') {
        const std::size_t end = s_.find('}', i + 1);
        if (end == std::string_view::npos) fail(pos, "Neukončené datum");
        std::string inside(text::trim(s_.substr(i + 1, end - i - 1)));
        // The caret of {^2024-05-01} is dropped here; parsePrimary sorts out the forms of the
        // date. Empty braces are kept as an empty text and become the empty date.
        if (!inside.empty() && inside[0] == '^') inside.erase(0, 1);
        out.push_back({Tok::Date, inside, pos});
        i = end + 1;
        continue;
      }
      if (c == '.') {
        // .T. .F. .AND. .OR. .NOT.
        const std::size_t end = s_.find('.', i + 1);
        // With no closing point the word stays empty and ends in the error below, so the step past
        // end is taken only when end was found.
        const std::string word = end == std::string_view::npos ? std::string() : text::upper(s_.substr(i + 1, end - i - 1));
        if (word == "T" || word == "F" || word == "Y" || word == "N") {
          out.push_back({Tok::Logical, word == "T" || word == "Y" ? "T" : "F", pos});
        } else if (word == "AND" || word == "OR" || word == "NOT") {
          out.push_back({Tok::Op, word, pos});
        } else {
          fail(pos, "Nedovolený znak '.'");
        }
        i = end + 1;
        continue;
      }
      if (nameStart(c)) {
        std::size_t j = i;
        while (j < s_.size() && namePart(static_cast<unsigned char>(s_[j]))) ++j;
        // Names, function names and word operators are compared in capitals from here on, so their
        // case in the source does not matter.
        const std::string name = text::upper(s_.substr(i, j - i));
        // "alias.field" or "alias->field": another table's field. A point
        // right after a name may also open .AND., .OR., .NOT., .T. or .F.
        std::size_t k = j;
        while (k < s_.size() && s_[k] == ' ') ++k;
        // Blanks may stand before an arrow, but a point must follow the name directly.
        const bool arrow = k + 1 < s_.size() && s_[k] == '-' && s_[k + 1] == '>';
        const bool point = j < s_.size() && s_[j] == '.' && !dotWordAt(j);
        if (arrow || point) {
          std::size_t m = arrow ? k + 2 : j + 1;
          while (m < s_.size() && s_[m] == ' ') ++m;
          if (m < s_.size() && nameStart(static_cast<unsigned char>(s_[m])))
            fail(pos, "Odkaz na jinou tabulku není dovolen: " + std::string(s_.substr(i, j - i)));
        }
        // AND, OR and NOT work without points as well, which means that a field with such a name
        // cannot be used in an expression.
        if (name == "AND" || name == "OR" || name == "NOT")
          out.push_back({Tok::Op, name, pos});
        else
          out.push_back({Tok::Name, name, pos});
        i = j;
        continue;
      }
      // Tried before the single characters, otherwise <= would come out as < and =. The ** sign
      // becomes ^, so that parseProduct can refuse both spellings of a power with one message.
      static constexpr std::array<std::string_view, 6> two{"==", "<>", "!=", "<=", ">=", "**"};
      bool matched = false;
      for (std::string_view t : two)
        if (s_.substr(i, 2) == t) {
          out.push_back({Tok::Op, std::string(t == "**" ? "^" : t), pos});
          i += 2;
          matched = true;
          break;
        }
      if (matched) continue;
      switch (c) {
        case '(': out.push_back({Tok::LParen, "(", pos}); break;
        case ')': out.push_back({Tok::RParen, ")", pos}); break;
        case ',': out.push_back({Tok::Comma, ",", pos}); break;
        case '+': case '-': case '*': case '/': case '%': case '^': case '=': case '<': case '>': case '#':
        case '$': case '!':
          out.push_back({Tok::Op, std::string(1, static_cast<char>(c)), pos});
          break;
        case '&': fail(pos, "Makro (&) není dovoleno");
        default: {
          // The message quotes the whole character; its first byte alone would be broken UTF-8.
          const auto chars = characters(s_.substr(i));
          fail(pos, "Nedovolený znak '" + std::string(chars.empty() ? std::string_view() : chars[0]) + "'");
        }
      }
      // Only the tokens of one character get here; the others have moved i themselves.
      ++i;
    }
  }

 private:
  // Whether a logical word in points (".AND.", ".T.") begins at `at`.
  bool dotWordAt(std::size_t at) const {
    // Both points are needed: in a.t there is no second one, so the point is taken for a reference
    // to another table.
    const std::size_t end = s_.find('.', at + 1);
    if (end == std::string_view::npos) return false;
    const std::string word = text::upper(s_.substr(at + 1, end - at - 1));
    return word == "T" || word == "F" || word == "Y" || word == "N" || word == "AND" || word == "OR" || word == "NOT";
  }

  std::string_view s_;
};

}  // namespace

// ---- parsing and type checking ---------------------------------------------------

struct ExprCompiler {
  // Must be filled by Lexer::run before parsing starts, since peek and next expect at least the
  // End token.
  std::vector<Token> toks;
  std::size_t at = 0;
  // Null is allowed: names are then accepted unresolved with the type Any, and evaluating such a
  // field fails.
  const Structure* fields = nullptr;
  // Counts the open NOTs, signs, brackets and calls, the places where the grammar enters itself
  // again.
  int depth = 0;

  const Token& peek() const { return toks[at]; }
  bool isOp(const char* op) const { return peek().kind == Tok::Op && peek().text == op; }
  // Does not move past the last token, so reading at the end returns End again and peek stays
  // within the list.
  Token next() { return toks[at == toks.size() - 1 ? at : at++]; }

  // Raises the depth for the life of a local, so every way out of a parse method lowers it again.
  // If the constructor throws, the count is not lowered, which does not matter because compiling
  // stops there. Chains such as a + b + c deepen the tree without passing through it; kMaxLength
  // bounds those.
  struct Depth {
    ExprCompiler& c;
    explicit Depth(ExprCompiler& c, std::size_t pos) : c(c) {
      if (++c.depth > kMaxDepth) fail(pos, "Výraz je příliš složitý");
    }
    ~Depth() { --c.depth; }
  };

  // The tree is const from here on, so evaluation cannot change it.
  static Expression make(ExprNode root) {
    Expression e;
    e.root_ = std::make_shared<const ExprNode>(std::move(root));
    return e;
  }

  // Leaves the type at Any; the caller sets it. The operands are taken by value, which is why the
  // parse loops can move left in and assign the result back to left.
  static ExprNode binary(Op op, ExprNode a, ExprNode b, std::size_t pos) {
    ExprNode n;
    n.op = op;
    n.pos = pos;
    n.args.push_back(std::move(a));
    n.args.push_back(std::move(b));
    return n;
  }

  // Any passes, because the value's real type is checked by the want functions during evaluation.
  static void want(const ExprNode& n, ExprType t) {
    if (n.type != ExprType::Any && n.type != t)
      fail(n.pos, std::string("Očekává se ") + typeName(t) + ", je zde " + typeName(n.type));
  }

  // The entry to the grammar, used for a whole expression, for brackets and for each argument. The
  // methods call one another from the loosest binding to the tightest: OR, AND, NOT, comparison,
  // sum, product, sign, single operand. Each loop folds to the left, so a OR b OR c becomes (a OR
  // b) OR c.
  ExprNode parseOr() {
    ExprNode left = parseAnd();
    while (isOp("OR")) {
      const std::size_t pos = next().pos;
      ExprNode right = parseAnd();
      want(left, ExprType::Logical);
      want(right, ExprType::Logical);
      left = binary(Op::Or, std::move(left), std::move(right), pos);
      left.type = ExprType::Logical;
    }
    return left;
  }

  // Sits below parseOr, so a OR b AND c means a OR (b AND c).
  ExprNode parseAnd() {
    ExprNode left = parseNot();
    while (isOp("AND")) {
      const std::size_t pos = next().pos;
      ExprNode right = parseNot();
      want(left, ExprType::Logical);
      want(right, ExprType::Logical);
      left = binary(Op::And, std::move(left), std::move(right), pos);
      left.type = ExprType::Logical;
    }
    return left;
  }

  // Binds looser than a comparison: NOT a = b negates the result of a = b. It calls itself, so NOT
  // NOT x is accepted.
  ExprNode parseNot() {
    if (isOp("NOT") || isOp("!")) {
      const std::size_t pos = next().pos;
      Depth d(*this, pos);
      ExprNode inner = parseNot();
      want(inner, ExprType::Logical);
      ExprNode n;
      n.op = Op::Not;
      n.pos = pos;
      n.type = ExprType::Logical;
      n.args.push_back(std::move(inner));
      return n;
    }
    return parseComparison();
  }

  ExprNode parseComparison() {
    ExprNode left = parseSum();
    static constexpr std::array<std::pair<const char*, Op>, 11> ops{{{"=", Op::Eq},
                                                                     {"==", Op::Exact},
                                                                     {"<>", Op::Ne},
                                                                     {"!=", Op::Ne},
                                                                     {"#", Op::Ne},
                                                                     {"<", Op::Lt},
                                                                     {"<=", Op::Le},
                                                                     {">", Op::Gt},
                                                                     {">=", Op::Ge},
                                                                     {"$", Op::Contains},
                                                                     {"", Op::Eq}}};
    for (const auto& [text, op] : ops) {
      // The last row of the table has an empty text and is passed over.
      if (*text == 0 || !isOp(text)) continue;
      const std::size_t pos = next().pos;
      ExprNode right = parseSum();
      if (op == Op::Contains) {
        // Contains needs text on both sides, so it has its own check; for the other operators
        // equal types are enough. Where a type is Any, compare decides during evaluation.
        want(left, ExprType::Text);
        want(right, ExprType::Text);
      } else if (left.type != ExprType::Any && right.type != ExprType::Any && left.type != right.type) {
        fail(pos, std::string("Nelze porovnat ") + typeName(left.type) + " s hodnotou typu " + typeName(right.type));
      } else if (left.type == ExprType::Logical && op != Op::Eq && op != Op::Exact && op != Op::Ne) {
        fail(pos, "Logické hodnoty lze jen porovnat na rovnost");
      }
      ExprNode n = binary(op, std::move(left), std::move(right), pos);
      n.type = ExprType::Logical;
      // Reports a = b = c with a hint instead of as unexpected text. With brackets, as in (a = b)
      // = .T., it is allowed, because the brackets are parsed as one operand.
      if (peek().kind == Tok::Op && (peek().text == "=" || peek().text == "==" || peek().text == "<>" ||
                                     peek().text == "!=" || peek().text == "#" || peek().text == "<" ||
                                     peek().text == "<=" || peek().text == ">" || peek().text == ">=" ||
                                     peek().text == "$"))
        fail(peek().pos, "Dvě porovnání za sebou, chybí AND nebo OR");
      return n;
    }
    return left;
  }

  // Mirrors the cases of Add and Sub in eval, and the two must agree. Texts can be joined but not
  // subtracted, a date plus or minus a number is a date, and two dates subtract to a number of
  // days. With one side Any the result is open, unless the other is logical, which fits no case.
  static ExprType sumType(Op op, ExprType a, ExprType b, std::size_t pos) {
    if (a == ExprType::Any || b == ExprType::Any) {
      if (a == ExprType::Logical || b == ExprType::Logical) fail(pos, "Logické hodnoty nelze sčítat ani odečítat");
      return ExprType::Any;
    }
    if (a == ExprType::Number && b == ExprType::Number) return ExprType::Number;
    if (op == Op::Add && a == ExprType::Text && b == ExprType::Text) return ExprType::Text;
    if (a == ExprType::Date && b == ExprType::Number) return ExprType::Date;
    if (op == Op::Add && a == ExprType::Number && b == ExprType::Date) return ExprType::Date;
    if (op == Op::Sub && a == ExprType::Date && b == ExprType::Date) return ExprType::Number;
    fail(pos, std::string("Nelze ") + (op == Op::Add ? "sečíst " : "odečíst ") + typeName(a) + " a " + typeName(b));
  }

  ExprNode parseSum() {
    ExprNode left = parseProduct();
    while (isOp("+") || isOp("-")) {
      const Token t = next();
      const Op op = t.text == "+" ? Op::Add : Op::Sub;
      ExprNode right = parseProduct();
      // Worked out before left is moved into the new node. The folding to the left makes 10 - 3 -
      // 2 equal to 5.
      const ExprType type = sumType(op, left.type, right.type, t.pos);
      left = binary(op, std::move(left), std::move(right), t.pos);
      left.type = type;
    }
    return left;
  }

  ExprNode parseProduct() {
    ExprNode left = parseUnary();
    while (isOp("*") || isOp("/") || isOp("%")) {
      const Token t = next();
      const Op op = t.text == "*" ? Op::Mul : (t.text == "/" ? Op::Div : Op::Mod);
      ExprNode right = parseUnary();
      want(left, ExprType::Number);
      want(right, ExprType::Number);
      left = binary(op, std::move(left), std::move(right), t.pos);
      left.type = ExprType::Number;
    }
    // The lexer lets ^ and ** through so that they can be refused here by name.
    if (isOp("^")) fail(peek().pos, "Mocnina není dovolena");
    return left;
  }

  // A sign binds tighter than multiplication, so -a * b is (-a) * b. A plus leaves no node behind
  // once its operand has passed the check for a number.
  ExprNode parseUnary() {
    if (isOp("-") || isOp("+")) {
      const Token t = next();
      Depth d(*this, t.pos);
      ExprNode inner = parseUnary();
      want(inner, ExprType::Number);
      if (t.text == "+") return inner;
      ExprNode n;
      n.op = Op::Neg;
      n.pos = t.pos;
      n.type = ExprType::Number;
      n.args.push_back(std::move(inner));
      return n;
    }
    return parsePrimary();
  }

  // Reads one operand. The node starts as a Literal, so the cases for constants set just the value
  // and the type. Numbers arrive without a sign; a minus has become a Neg node above them.
  ExprNode parsePrimary() {
    const Token t = next();
    ExprNode n;
    n.pos = t.pos;
    switch (t.kind) {
      case Tok::Number: {
        const std::optional<Decimal> d = Decimal::parse(t.text);
        if (!d) fail(t.pos, "Chybné číslo");
        n.literal = Value(*d);
        n.type = ExprType::Number;
        return n;
      }
      case Tok::Text:
        n.literal = Value(t.text);
        n.type = ExprType::Text;
        return n;
      case Tok::Date: {
        // An unfilled date mask such as {  .  .    } is trimmed to '.  .' by the lexer and means
        // the empty date.
        if (t.text.empty() || t.text == "/" || t.text == ".  .") {
          n.literal = Value(Date());
        } else {
          std::optional<Date> d = Date::parse(t.text);
          // The form with the year first is turned round for Date::parse: 2024-05-01 becomes
          // 01.05.2024.
          if (!d && t.text.size() == 10 && t.text[4] == '-' && t.text[7] == '-')
            d = Date::parse(t.text.substr(8, 2) + "." + t.text.substr(5, 2) + "." + t.text.substr(0, 4));
          if (!d) fail(t.pos, "Chybné datum {" + t.text + "}");
          n.literal = Value(*d);
        }
        n.type = ExprType::Date;
        return n;
      }
      case Tok::Logical:
        n.literal = Value(t.text == "T");
        n.type = ExprType::Logical;
        return n;
      case Tok::LParen: {
        // Brackets leave no node of their own; the inner one is returned, so they cost depth while
        // parsing but none in the tree.
        Depth d(*this, t.pos);
        ExprNode inner = parseOr();
        if (peek().kind != Tok::RParen) fail(peek().pos, "Chybí pravá závorka");
        next();
        return inner;
      }
      case Tok::Name: {
        // The bracket decides: a field named like a function can still be used when no bracket
        // follows it.
        if (peek().kind == Tok::LParen) return parseCall(t);
        n.op = Op::Field;
        if (fields) {
          const int f = fields->indexOf(t.text);
          // System fields are reported as unknown, the same as names the table does not have.
          if (f < 0 || fields->field(f).system) fail(t.pos, "Neznámé pole " + t.text);
          n.field = f;
          n.type = typeOfField(fields->field(f).type);
        }
        return n;
      }
      case Tok::End: fail(t.pos, "Výraz je neúplný");
      case Tok::RParen: fail(t.pos, "Nadbytečná pravá závorka");
      case Tok::Comma: fail(t.pos, "Nečekaná čárka");
      case Tok::Op: fail(t.pos, "Nečekaný operátor " + t.text);
    }
    fail(t.pos, "Chybný výraz");
  }

  // Entered with the opening bracket as the next token. An empty list is read as no arguments and
  // then fails the count, so the message can say how many are needed.
  ExprNode parseCall(const Token& name) {
    const FnInfo* info = findFunction(name.text);
    if (!info) fail(name.pos, "Neznámá funkce " + name.text);
    next();  // "("
    Depth d(*this, name.pos);
    ExprNode n;
    n.op = Op::Call;
    n.fn = info->fn;
    n.pos = name.pos;
    if (peek().kind != Tok::RParen) {
      while (true) {
        n.args.push_back(parseOr());
        if (peek().kind == Tok::Comma) {
          next();
          continue;
        }
        break;
      }
    }
    if (peek().kind != Tok::RParen) fail(peek().pos, "Chybí pravá závorka");
    next();
    const int count = static_cast<int>(n.args.size());
    // Must come before typeCall, which indexes the arguments without looking at their number.
    if (count < info->minArgs || count > info->maxArgs)
      fail(name.pos, std::string("Chybný počet argumentů funkce ") + info->name + " (má mít " +
                         (info->minArgs == info->maxArgs ? std::to_string(info->minArgs)
                                                         : std::to_string(info->minArgs) + " až " +
                                                               std::to_string(info->maxArgs)) +
                         ")");
    typeCall(n);
    return n;
  }

  // Checks the argument types and sets the type of the result. It must agree with what
  // callFunction returns, since the operators around the call are checked against this type.
  static void typeCall(ExprNode& n) {
    auto& a = n.args;
    switch (n.fn) {
      case Fn::Upper: case Fn::Lower: case Fn::Alltrim: case Fn::Ltrim: case Fn::Rtrim:
        want(a[0], ExprType::Text);
        n.type = ExprType::Text;
        break;
      case Fn::Left: case Fn::Right: case Fn::Padr: case Fn::Padl:
        want(a[0], ExprType::Text);
        want(a[1], ExprType::Number);
        n.type = ExprType::Text;
        break;
      case Fn::Substr:
        want(a[0], ExprType::Text);
        for (std::size_t i = 1; i < a.size(); ++i) want(a[i], ExprType::Number);
        n.type = ExprType::Text;
        break;
      case Fn::Len:
        want(a[0], ExprType::Text);
        n.type = ExprType::Number;
        break;
      case Fn::At:
        want(a[0], ExprType::Text);
        want(a[1], ExprType::Text);
        n.type = ExprType::Number;
        break;
      case Fn::Str:
        for (const ExprNode& x : a) want(x, ExprType::Number);
        n.type = ExprType::Text;
        break;
      case Fn::Val:
        want(a[0], ExprType::Text);
        n.type = ExprType::Number;
        break;
      // EMPTY takes a value of any type, so nothing is checked.
      case Fn::Empty: n.type = ExprType::Logical; break;
      case Fn::Abs: case Fn::Int: case Fn::Round: case Fn::Mod:
        for (const ExprNode& x : a) want(x, ExprType::Number);
        n.type = ExprType::Number;
        break;
      case Fn::Min: case Fn::Max:
        if (a[0].type != ExprType::Any && a[1].type != ExprType::Any && a[0].type != a[1].type)
          fail(n.pos, "Hodnoty nelze porovnat");
        // One known type is enough, because compare fails during evaluation unless both values
        // have the same type.
        n.type = a[0].type != ExprType::Any ? a[0].type : a[1].type;
        break;
      case Fn::Year: case Fn::Month: case Fn::Day:
        want(a[0], ExprType::Date);
        n.type = ExprType::Number;
        break;
      case Fn::Dtos: case Fn::Dtoc:
        want(a[0], ExprType::Date);
        n.type = ExprType::Text;
        break;
      case Fn::Ctod:
        want(a[0], ExprType::Text);
        n.type = ExprType::Date;
        break;
      case Fn::Iif:
        want(a[0], ExprType::Logical);
        if (a[1].type != ExprType::Any && a[2].type != ExprType::Any && a[1].type != a[2].type)
          fail(n.pos, "Obě větve IIF musí mít stejný typ");
        // With one branch unknown the result stays Any: the branches are not compared with each
        // other, so either type may come out.
        n.type = a[1].type == a[2].type ? a[1].type : ExprType::Any;
        break;
      case Fn::Between:
        // Compares the value with each bound, and the error points at the bound that does not fit.
        for (std::size_t i = 1; i < 3; ++i)
          if (a[0].type != ExprType::Any && a[i].type != ExprType::Any && a[0].type != a[i].type)
            fail(a[i].pos, "Hodnoty nelze porovnat");
        n.type = ExprType::Logical;
        break;
    }
  }
};

// Any means either that there is no tree or that the type shows only during evaluation.
ExprType Expression::type() const { return root_ ? root_->type : ExprType::Any; }

// Throws ExprError when the row's values do not suit the expression, for instance on division by
// zero, and also when there is no tree.
Value Expression::evaluate(const Row& row) const {
  if (!root_) fail(0, "Prázdný výraz");
  return eval(*root_, row);
}

// For use as a condition. An expression of another type fails here, not when it is compiled.
bool Expression::holds(const Row& row) const { return wantLogical(evaluate(row), root_ ? root_->pos : 0); }

Decimal Expression::amount(const Row& row) const { return wantNumber(evaluate(row), root_ ? root_->pos : 0); }

// Errors in the expression come back in problem and are not thrown; expression is then left
// without a tree. Neither the source nor the Structure is needed after the call, since the tokens
// copy the text and the tree keeps field indexes.
CompiledExpression compileExpression(std::string_view source, const Structure* fields) {
  CompiledExpression out;
  try {
    if (text::trim(source).empty()) fail(1, "Výraz je prázdný");
    // The limit counts bytes and is tested before lexing, so an oversized text costs no further
    // work.
    if (source.size() > kMaxLength) fail(1, "Výraz je příliš dlouhý");
    ExprCompiler c;
    c.toks = Lexer(source).run();
    c.fields = fields;
    ExprNode root = c.parseOr();
    // parseOr stops at the first token it cannot use, so in "a b" it returns a and leaves b.
    // Without this check the rest would be ignored silently.
    if (c.peek().kind != Tok::End) {
      const Token& t = c.peek();
      if (t.kind == Tok::RParen) fail(t.pos, "Nadbytečná pravá závorka");
      fail(t.pos, "Nečekané pokračování výrazu: " + (t.kind == Tok::Text ? "'" + t.text + "'" : t.text));
    }
    out.expression = ExprCompiler::make(std::move(root));
  } catch (const ExprError& e) {
    out.problem = e.problem();
  }
  return out;
}

// The span refers to the static list, so callers need not copy it.
std::span<const ExprFunction> expressionFunctions() { return functionList(); }

}  // namespace obr::db
