/*
 * Checks how documents are sorted into sets by blok, dphrozli and date, and how the run completes
 * their VAT ids from the address book. The sets are tested directly as predicates over the book's
 * rows, the ids through a whole dph16p run.
 */
#include "earlier/vat/document_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "earlier/vat/vat_run.h"
#include "earlier_vat_firm.h"

namespace obr::earlier::vat {
namespace {

using test::Vat16Firm;

TEST(Vat16DocumentSets, EachSetAsAConditionOverTheBook) {
  Vat16Firm f;
  struct Doc {
    const char* blok;
    const char* kind;
    Date datum;
  };
  const Date in = Date::ymd(2024, 3, 31), out = Date::ymd(2024, 4, 1);
  const std::vector<Doc> docs = {
      {"1", "", in},   {"U", "", in},    {"U", "320", in}, {"2", "340", in}, {"21", "", in},
      {"1", "999", in}, {"U", "999", in}, {"2", "999", in}, {"1", "411", in}, {"2", "426", in},
      {"1", "", out},  {"1", "", Date()},
  };
  std::vector<data::SeedRow> rows;
  // porci is the position in docs counted from 1, so the expected lists below point straight at
  // the entries.
  for (std::size_t i = 0; i < docs.size(); ++i)
    rows.push_back({{"porci", static_cast<int>(i + 1)}, {"blok", docs[i].blok}, {"dphrozli", docs[i].kind},
                    {"datum", docs[i].datum}});
  f.add("odfa", rows);
  db::Table& book = f.table("odfa");
  auto numbers = [&](DocumentSet set) {
    std::vector<int> n;
    const db::Predicate p = documentSet(set, book.structure(), Date::ymd(2024, 3, 1), in);
    for (bool ok = book.goTop(); ok; ok = book.skip(1))
      if (p(book.row())) n.push_back(static_cast<int>(*book.number("porci").toInt64()));
    return n;
  };
  // The last day of the period belongs to it; document 11, a day later, and document 12, without a
  // date, are in no set.
  EXPECT_EQ(numbers(DocumentSet::All), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The sets overlap: 3 is also in Eu and 9 also in ExemptForeign. Kind 999 drops out of Domestic
  // for blok 1 and U (6 and 7) but stays in Foreign for blok 2 (8).
  EXPECT_EQ(numbers(DocumentSet::Domestic), (std::vector<int>{1, 2, 3, 9}));
  EXPECT_EQ(numbers(DocumentSet::Foreign), (std::vector<int>{4, 5, 8, 10}));
  EXPECT_EQ(numbers(DocumentSet::Eu), (std::vector<int>{2, 3}));
  EXPECT_EQ(numbers(DocumentSet::ExemptForeign), (std::vector<int>{9, 10}));
}

TEST(Vat16DocumentSets, TheRunCompletesVatIdsWithTheirCountryPrefixOnly) {
  Vat16Firm f;
  f.add("adresys", {{{"dodavatel", 1}, {"dico", "CZ12345678"}}, {{"dodavatel", 2}, {"dico", "12345678"}}});
  f.issued({{{"dodal", 1}}, {{"dodal", 2}, {"kstatu", "SK"}}, {{"dodal", 3}}, {{"dodal", 1}, {"dic", "999"}}});
  dph16p(f.s);
  // Only the first document is completed, CZ12345678 being split into country and number. An id
  // without a prefix fills nothing and the seeded SK ends up empty; an id already present, 999, is
  // kept.
  EXPECT_EQ(f.column("odfa", "dic"), (std::vector<std::string>{"12345678", "", "", "999"}));
  EXPECT_EQ(f.column("odfa", "kstatu"), (std::vector<std::string>{"CZ", "", "", ""}));
}

}  // namespace
}  // namespace obr::earlier::vat
