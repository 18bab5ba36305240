#pragma once
// Journal rows of documents for the tests of the document views: a posting
// with its link key, stored at once, and the texts of the rows the journal
// shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/text.h"

namespace obr::test {

struct LinkedPosting {
  std::string key;
  std::string text;
  Decimal amount = Decimal(100);
  std::string kind = "FD";
  std::string number = "1";
  std::string md = "501.00";
  std::string dal = "321.00";
  std::string centre;
  Date date = Date::ymd(2024, 3, 1);
};

// Appends and stores the posting; its record number.
inline std::int64_t postLinked(db::Table& denik, const LinkedPosting& p) {
  denik.appendBlank();
  denik.set("vazkli", p.key);
  denik.set("popis", p.text);
  denik.set("castka", p.amount);
  denik.set("druhdok", p.kind);
  denik.set("cisdokl", p.number);
  denik.set("md", p.md);
  denik.set("dal", p.dal);
  denik.set("stredisko", p.centre);
  denik.set("datum", p.date);
  EXPECT_TRUE(denik.commit().ok);
  return denik.recno();
}

// The texts of the rows the journal shows, in its order; the pointer stays
// (past the end too).
inline std::vector<std::string> shownTexts(db::Table& denik) {
  const std::int64_t at = denik.recno();
  const bool end = denik.eof();
  std::vector<std::string> out;
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) out.emplace_back(text::trim(denik.text("popis")));
  if (end) {
    if (denik.goBottom()) denik.skip(1);
  } else {
    denik.go(at);
  }
  return out;
}

}  // namespace obr::test
