// libFuzzer target: arbitrary text as a user's condition or amount, compiled
// against a small table and, when it compiles, evaluated on its one row.
// Whatever the text, compiling and evaluating end in a value or a refusal
// with a position inside the text, never in a crash.
// Build: CXX=clang++ cmake -S . -B build-fuzz -DOBRATIN_FUZZ=ON -DOBRATIN_BUILD_TESTS=OFF
//        -DOBRATIN_BUILD_BENCH=OFF && cmake --build build-fuzz --target expression_fuzz
// Run:   build-fuzz/fuzz/expression_fuzz -max_total_time=60 fuzz/corpus_expression

#include <cstdint>
#include <string_view>

#include "runtime/db/expression.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace {

obr::db::Table& sample(obr::db::Workspace& ws) {
  using obr::db::FieldType;
  obr::db::Table& t = ws.cursor("zdroj", {{"popis", FieldType::Character, 20},
                                          {"castka", FieldType::Numeric, 12, 2},
                                          {"datum", FieldType::Date},
                                          {"hotovo", FieldType::Logical},
                                          {"poznamka", FieldType::Memo}});
  t.appendBlank();
  t.set("popis", obr::db::Value("Nákup ABC"));
  t.set("castka", obr::db::Value(obr::Decimal::fromUnits(12550, 2)));
  t.set("datum", obr::db::Value(obr::Date::ymd(2024, 3, 5)));
  t.set("hotovo", obr::db::Value(true));
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static obr::db::Workspace ws;
  static obr::db::Table& t = sample(ws);
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const std::size_t characters = obr::text::length(source);
  for (const obr::db::Structure* fields : {&t.structure(), static_cast<const obr::db::Structure*>(nullptr)}) {
    const obr::db::CompiledExpression c = obr::db::compileExpression(source, fields);
    if (!c) {
      if (c.problem.message.empty() || c.problem.position < 1 || c.problem.position > characters + 1)
        __builtin_trap();
      continue;
    }
    if (!fields) continue;
    try {
      c.expression->evaluate(t.row());
    } catch (const obr::db::ExprError& e) {
      if (e.problem().message.empty() || e.problem().position > characters + 1) __builtin_trap();
    }
  }
  return 0;
}
