// Lines appended to the document: empty ones of the adding loop and stored texts.

#include "invoices/issuing/item_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "invoices/issuing/issuing_firm.h"

using namespace obr;
using namespace obr::invoices;

namespace {

TEST(SnippetLines, LineEndsAndWordWrap) {
  using L = std::vector<std::string>;
  EXPECT_EQ(snippetLines("a\r\nb\r\n\r\nc", 10), (L{"a", "b", "", "c"}));
  // The width counts characters, not bytes: "tři čtyři" has 9 characters but 12 bytes in UTF-8 and
  // still fits into 10.
  EXPECT_EQ(snippetLines("jedna dva tři čtyři", 10), (L{"jedna dva", "tři čtyři"}));
  // A word longer than the width is cut hard, here 19 characters into 8, 8 and 3. Below, a final
  // line end adds no empty line, while an empty text still gives one.
  EXPECT_EQ(snippetLines("dlouhéslovobezmezer", 8), (L{"dlouhésl", "ovobezme", "zer"}));
  EXPECT_EQ(snippetLines("konec\n", 10), (L{"konec"}));
  EXPECT_EQ(snippetLines("", 10), (L{""}));
}

TEST(ItemLines, AStoredTextGoesAfterEveryLineAsTextLines) {
  test::IssuingFirm firm;
  firm.addLine("první položka", test::money(10000), test::money(12100), 21);
  // The result is the number of lines added. The padded name finds TRI, and an unknown name adds
  // nothing and returns 0.
  EXPECT_EQ(insertSnippet(firm.s, firm.lines(), "TRI ", "K00000001 17"), 3);
  EXPECT_EQ(firm.column("text"),
            (std::vector<std::string>{"první položka", "první řádek", "druhý řádek", "třetí řádek"}));
  EXPECT_EQ(firm.column("typ"), (std::vector<std::string>{"P", "T", "T", "T"}));
  EXPECT_EQ(insertSnippet(firm.s, firm.lines(), "NENÍ", "K00000001 17"), 0);
  EXPECT_EQ(firm.column("text").size(), 4u);
  // Text lines change no sum.
  recapitulateLines(firm.s, firm.lines());
  EXPECT_EQ(firm.value("qcelkemc"), test::money(12100));
}

}  // namespace
