// The expressions users type over a table's rows: what they compute, the
// text comparison rule, and what is refused and where.

#include "runtime/db/expression.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::db {
namespace {

// Compiles expression texts against a one-row table and checks what they give. Problems that the
// text and the table's structure already show come back from compileExpression as a message and a
// position, while those that depend on the row's values are thrown as ExprError on evaluation. The
// helpers eval and refused wrap the successful and the refused compilation, and many expected
// values below follow from the row filled here.
class ExpressionTest : public ::testing::Test {
 protected:
  ExpressionTest()
      : t(ws.cursor("zdroj", {{"popis", FieldType::Character, 20},
                              {"castka", FieldType::Numeric, 12, 2},
                              {"datum", FieldType::Date},
                              {"hotovo", FieldType::Logical},
                              {"název", FieldType::Character, 10}})) {
    t.appendBlank();
    t.set("popis", Value("Nákup ABC"));
    t.set("castka", Value(Decimal::fromUnits(12550, 2)));
    t.set("datum", Value(Date::ymd(2024, 3, 5)));
    t.set("hotovo", Value(true));
    t.set("název", Value("Novák"));
  }

  Value eval(const std::string& source) {
    CompiledExpression c = compileExpression(source, &t.structure());
    EXPECT_TRUE(c) << source << ": " << c.problem.message << " at " << c.problem.position;
    // EXPECT_TRUE does not end the function, so an empty Value is returned rather than following
    // an expression that was not made.
    if (!c) return {};
    return c.expression->evaluate(t.row());
  }
  ExprProblem refused(const std::string& source, const Structure* fields) {
    CompiledExpression c = compileExpression(source, fields);
    EXPECT_FALSE(c) << source;
    return c.problem;
  }

  // Must stay declared before t: members are initialised in declaration order, and t is bound to a
  // table that ws makes.
  Workspace ws;
  Table& t;
};

TEST_F(ExpressionTest, ComputesOverTheRowsFields) {
  // Texts compared with = match when the left one begins with the right one, so swapping the sides
  // changes the answer: "Novák" = "Nov" holds, "Nov" = "Novák" does not, and an empty right side
  // matches. With == the whole text must agree, though the blanks filling the ten-character field
  // do not count.
  struct Case {
    const char* source;
    Value expected;
  };
  // castka is 125.50, so castka / 4 is 31.375 and castka / 3 rounds to 41.83. % ranks with * and
  // goes left to right: 9 % 5 is 4, where 3 * (3 % 5) would be 9. Text functions count characters,
  // so the A of "Nákup ABC" is the 7th although á takes two bytes, and at + len gives 7 + 9 = 16.
  // The last sum is 300.25 + 1 + 1 + 2 + 1 = 305.25.
  const Case cases[] = {
      {"castka * 2 - 1", Value(Decimal::fromUnits(25000, 2))},
      {"CASTKA / 4", Value(Decimal::fromUnits(31375, 3))},
      {"-castka + 0.5", Value(Decimal::fromUnits(-12500, 2))},
      {"(1 + 2) * 3 % 5", Value(4)},
      {"castka > 100 and \"ABC\" $ popis", Value(true)},
      {"castka > 200 or .not. hotovo", Value(false)},
      {"!hotovo .OR. castka = 125.5", Value(true)},
      {"hotovo.AND.castka > 1", Value(true)},
      {"popis = \"Nákup\"", Value(true)},
      {"\"Nákup\" = popis", Value(false)},
      {"název = \"Nov\"", Value(true)},
      {"\"Nov\" = \"Novák\"", Value(false)},
      {"\"Novák\" = \"Nov\"", Value(true)},
      {"popis = \"\"", Value(true)},
      {"název == \"Nov\"", Value(false)},
      {"název == \"Novák\"", Value(true)},
      {"název <> \"Nov\"", Value(false)},
      {"datum >= {01.03.2024} and datum < {^2024-04-01}", Value(true)},
      {"month(datum) * 100 + day(datum)", Value(305)},
      {"datum - {01.03.2024}", Value(4)},
      {"dtos(datum + 30)", Value("20240404")},
      {"upper(left(název, 3)) + \"-\" + alltrim(str(castka, 8, 1))", Value("NOV-125.5")},
      {"substr(popis, 7, 2) + right(trim(popis), 1)", Value("ABC")},
      {"at('ABC', popis) + len(trim(popis))", Value(16)},
      {"iif(hotovo, round(castka / 3, 2), 0)", Value(Decimal::fromUnits(4183, 2))},
      {"between(castka, 100, 200) and empty(ctod('')) and !empty(datum)", Value(true)},
      {"max(castka, val('300,25')) + min(1, 2) + abs(-1) + int(2.9) + mod(7, 3)", Value(Decimal::fromUnits(30525, 2))},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.source), c.expected) << c.source;
}

TEST_F(ExpressionTest, RefusesWhatItDoesNotKnowNamingThePosition) {
  struct Case {
    const char* source;
    // Counted in characters from 1, not in bytes: in název = 'ž' ^ 2 the ^ is the 13th character
    // but the 15th byte.
    std::size_t position;
    const char* message;
  };
  // Operands that do not fit each other are reported at the operator, a wrong argument count at
  // the function's name, an unfinished text at its opening quote, and a missing parenthesis one
  // past the end: 12 for the 11 characters of (castka > 1.
  const Case cases[] = {
      {"castka > 100 and neznam = 1", 18, "Neznámé pole NEZNAM"},
      {"getenv('HOME') = ''", 1, "Neznámá funkce GETENV"},
      {"file('/etc/passwd')", 1, "Neznámá funkce FILE"},
      {"filetostr('x') $ popis", 1, "Neznámá funkce FILETOSTR"},
      {"evaluate('castka') > 1", 1, "Neznámá funkce EVALUATE"},
      {"&makro", 1, "Makro (&) není dovoleno"},
      {"denik.castka > 1", 1, "Odkaz na jinou tabulku není dovolen: denik"},
      {"castka > 1 and denik->md = '5'", 16, "Odkaz na jinou tabulku není dovolen: denik"},
      {"castka > 1; run", 11, "Nedovolený znak ';'"},
      {"(castka > 1", 12, "Chybí pravá závorka"},
      {"popis = 'abc", 9, "Neukončený text"},
      {"castka + popis", 8, "Nelze sečíst číslo a text"},
      {"castka > 'a'", 8, "Nelze porovnat číslo s hodnotou typu text"},
      {"hotovo and castka", 12, "Očekává se logická hodnota, je zde číslo"},
      {"left(popis)", 1, "Chybný počet argumentů funkce LEFT (má mít 2)"},
      {"   ", 1, "Výraz je prázdný"},
      {"castka 1", 8, "Nečekané pokračování výrazu: 1"},
      {"název = 'ž' ^ 2", 13, "Mocnina není dovolena"},
  };
  for (const Case& c : cases) {
    const ExprProblem p = refused(c.source, &t.structure());
    EXPECT_EQ(p.position, c.position) << c.source;
    EXPECT_EQ(p.message, c.message) << c.source;
  }
}

TEST_F(ExpressionTest, WithoutTheTableOnlyTheSyntaxAndFunctionsAreChecked) {
  // With a null structure the field names cannot be looked up, so neznam and jine pass.
  EXPECT_TRUE(compileExpression("neznam > 1 and upper(jine) = 'A'", nullptr));
  EXPECT_EQ(refused("getenv(pole)", nullptr).message, "Neznámá funkce GETENV");
  EXPECT_EQ(refused("pole >", nullptr).message, "Výraz je neúplný");
}

TEST_F(ExpressionTest, FailuresOnARowAreReportedWithTheirPosition) {
  // The divisor is zero only because this row holds 125.50, so compiling succeeds and the failure
  // must come from evaluate.
  CompiledExpression c = compileExpression("castka / (castka - 125.5)", &t.structure());
  ASSERT_TRUE(c);
  try {
    c.expression->evaluate(t.row());
    FAIL() << "division by zero went through";
  } catch (const ExprError& e) {
    EXPECT_EQ(e.problem().message, "Dělení nulou");
    EXPECT_EQ(e.problem().position, 8u);  // the division
  }
  // Compiling does not demand a result type: the same kind of expression is refused by holds,
  // which wants a logical value, and accepted by amount.
  CompiledExpression logical = compileExpression("castka", &t.structure());
  ASSERT_TRUE(logical);
  EXPECT_THROW(logical.expression->holds(t.row()), ExprError);
  EXPECT_EQ(logical.expression->amount(t.row()), Decimal::fromUnits(12550, 2));
}

TEST_F(ExpressionTest, TextsAreBoundedAndALongerOneFailsAtOnceNamingThePosition) {
  const std::string tooLong = "Text je delší než dovolených 65536 znaků";
  // 219 paddings of 99,999 characters joined: within the length of an
  // expression, it would copy megabytes for every row.
  std::string joined = "PADR(popis,99999)";
  for (int i = 1; i < 219; ++i) joined += "+PADR(popis,99999)";
  // The source is 17 + 218 * 18 = 3,941 characters long.
  ASSERT_LT(joined.size(), 4000u);

  struct Case {
    std::string source;
    std::size_t position;  // 0: evaluates, to a text of `length` characters
    std::size_t length;
  };
  // The bound is inclusive and applies to intermediate texts too: 30000 + 35536 = 65536 passes,
  // 40000 + 30000 fails at the +, and len() does not help a join that is already too long.
  const Case cases[] = {
      {joined, 1, 0},
      {"padl(popis, 65537)", 1, 0},
      {"'x' + padr(popis, 70000)", 7, 0},
      {"padr(popis, 40000) + padr(popis, 30000)", 20, 0},
      {"len(padr(popis, 65536) + 'x') > 0", 24, 0},
      {"str(castka, 65537)", 1, 0},
      {"upper(padr(název, 65536)) + ''", 0, 65536},
      {"padr(popis, 65536)", 0, 65536},
      {"padl('čččč', 65536)", 0, 65536},  // more bytes than the bound, as many characters
      {"padr(popis, 30000) + padr(popis, 35536)", 0, 65536},
      {"str(castka, 65536)", 0, 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 60));
    CompiledExpression e = compileExpression(c.source, &t.structure());
    ASSERT_TRUE(e) << e.problem.message;
    // Real positions start at 1, which leaves 0 free to mark the cases that succeed.
    if (c.position == 0) {
      const Value v = e.expression->evaluate(t.row());
      ASSERT_TRUE(v.isText());
      // The size in bytes would not do: four č among 65536 characters make 65540 bytes.
      EXPECT_EQ(text::length(v.text()), c.length);
      continue;
    }
    try {
      e.expression->evaluate(t.row());
      ADD_FAILURE() << "a text beyond the bound was made";
    } catch (const ExprError& err) {
      EXPECT_EQ(err.problem().message, tooLong);
      EXPECT_EQ(err.problem().position, c.position);
    }
  }
}

TEST_F(ExpressionTest, DeepNestingIsRefusedNotOverflowingTheStack) {
  const std::string deep = std::string(500, '(') + "1" + std::string(500, ')');
  EXPECT_EQ(refused(deep, &t.structure()).message, "Výraz je příliš složitý");
  // A run of minus signs nests without any parenthesis, so it needs the limit as well.
  const std::string negations(500, '-');
  EXPECT_EQ(refused(negations + "1", &t.structure()).message, "Výraz je příliš složitý");
}

}  // namespace
}  // namespace obr::db
