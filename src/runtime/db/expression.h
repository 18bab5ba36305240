#pragma once
// Conditions and amounts that users type over the rows of a table, in the
// syntax in which the data layer's own filters are written, compiled by a
// whitelist parser into an evaluator over a row. Nothing of the text is ever
// run as code: what the parser does not know is refused, so an expression can
// read the fields of the one row it is given and nothing else (no other
// table, no file, no environment, no clock).
//
// The language:
//   - field names of the table (letter case ignored), plain: an alias before
//     a field ("a.pole", "a->pole") is refused;
//   - literals: numbers (12, 12.50), texts in '', "" or [], dates {dd.mm.yyyy},
//     logicals .T. and .F.;
//   - arithmetic + - * / % on numbers; a text + a text joins them; a date +
//     or - a number of days; a date - a date gives the days between;
//   - comparisons = == <> != # < <= > >=; on texts "=" compares only as far
//     as the right-hand text reaches ("Novák" = "Nov" holds, "Nov" = "Novák"
//     does not, an empty right-hand text matches everything) and "==" compares
//     whole texts, trailing blanks left out; <, > and the like compare texts
//     without their trailing blanks, character codes deciding;
//   - `a $ b`: text a is contained in text b;
//   - AND, OR, NOT (also .AND., .OR., .NOT., !) and parentheses;
//   - the pure functions of expressionFunctions(), and nothing else.
// No text an evaluation makes (a join, a padding, what a function returns)
// is longer than 65,536 characters: one beyond fails at once, before it is
// built. Every problem is given with the 1-based character position where
// it lies.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/db/row.h"
#include "runtime/db/structure.h"
#include "runtime/db/value.h"

namespace obr::db {

enum class ExprType { Any, Text, Number, Date, Logical };

// Where and why an expression was refused or failed, in Czech.
struct ExprProblem {
  std::size_t position = 0;  // 1-based character of the expression
  std::string message;
};

// An evaluation that failed on a row (a division by zero, an overflow, values
// of types that do not go together).
class ExprError : public std::runtime_error {
 public:
  explicit ExprError(ExprProblem p) : std::runtime_error(p.message), problem_(std::move(p)) {}
  const ExprProblem& problem() const { return problem_; }

 private:
  ExprProblem problem_;
};

struct ExprNode;

class Expression {
 public:
  // What the expression yields; Any when fields of unknown type decide it.
  ExprType type() const;
  // The value over a row of the table it was compiled for. Throws ExprError.
  Value evaluate(const Row& row) const;
  // The value as a logical / a number; another type throws ExprError.
  bool holds(const Row& row) const;
  Decimal amount(const Row& row) const;

 private:
  friend struct ExprCompiler;
  std::shared_ptr<const ExprNode> root_;
};

struct CompiledExpression {
  std::optional<Expression> expression;  // none: refused
  ExprProblem problem;
  explicit operator bool() const { return expression.has_value(); }
};

// Compiles the text against the fields of a table. Without `fields` only the
// syntax, the functions and their numbers of arguments are checked (every
// name counts as a field of unknown type); such an expression cannot be
// evaluated. An empty (all blank) text is refused.
CompiledExpression compileExpression(std::string_view source, const Structure* fields);

// The functions the language knows, upper-case, each with its use, as the
// screens list them for the user.
struct ExprFunction {
  const char* name;
  const char* use;  // Czech
};
std::span<const ExprFunction> expressionFunctions();

}  // namespace obr::db
