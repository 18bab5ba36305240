#pragma once
// Three tables a document is stored into (a book row, its lines, its journal
// rows), for the tests of commits spanning several tables: writing a
// document and telling whether every document on disk is whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "runtime/db/commit_group.h"
#include "runtime/db/workspace.h"

namespace obr::test {

inline const char* const kDocumentTables[] = {"doklady", "polozky", "zaznamy"};

inline void createDocumentTables(const std::filesystem::path& dir) {
  db::Workspace ws;
  ws.create(dir / "doklady.dbf", {{"cislo", db::FieldType::Numeric, 8},
                                  {"popis", db::FieldType::Character, 30},
                                  {"castka", db::FieldType::Numeric, 12, 2},
                                  {"radku", db::FieldType::Numeric, 4},
                                  {"pozn", db::FieldType::Memo}});
  ws.create(dir / "polozky.dbf", {{"cislo", db::FieldType::Numeric, 8},
                                  {"radek", db::FieldType::Numeric, 4},
                                  {"castka", db::FieldType::Numeric, 12, 2}});
  ws.create(dir / "zaznamy.dbf", {{"cislo", db::FieldType::Numeric, 8},
                                  {"radek", db::FieldType::Numeric, 4},
                                  {"ucet", db::FieldType::Character, 6},
                                  {"castka", db::FieldType::Numeric, 12, 2}});
}

// The three tables opened in one workspace, grouped.
struct DocumentTables {
  db::Table* book;
  db::Table* lines;
  db::Table* postings;
  db::CommitGroup group;

  DocumentTables(db::Workspace& ws, const std::filesystem::path& dir)
      : book(&ws.open(dir / "doklady.dbf")), lines(&ws.open(dir / "polozky.dbf")), postings(&ws.open(dir / "zaznamy.dbf")) {
    group = db::CommitGroup{*book, *lines, *postings};
  }

  // Buffers document `number`: its book row, `lineCount` lines and two journal rows a line.
  void add(long long number, int lineCount) {
    book->appendBlank();
    book->set("cislo", db::Value(number));
    book->set("popis", "Doklad " + std::to_string(number));
    book->set("castka", db::Value(number * lineCount));
    book->set("radku", lineCount);
    book->set("pozn", "Poznámka k dokladu " + std::to_string(number) + std::string(static_cast<std::size_t>(number % 90), '.'));
    for (int i = 1; i <= lineCount; ++i) {
      lines->appendBlank();
      lines->set("cislo", db::Value(number));
      lines->set("radek", i);
      lines->set("castka", db::Value(number));
      for (const char* account : {"311000", "604000"}) {
        postings->appendBlank();
        postings->set("cislo", db::Value(number));
        postings->set("radek", i);
        postings->set("ucet", account);
        postings->set("castka", db::Value(number));
      }
    }
  }
};

// The documents on disk: number -> rows in each of the three tables.
struct Census {
  std::map<long long, int> book, lines, postings;
  std::map<long long, std::string> memos;
  std::map<long long, int> lineCounts;  // as the book row says
};

inline Census census(const std::filesystem::path& dir) {
  db::Workspace ws;
  Census c;
  auto count = [&](const char* name, std::map<long long, int>& into) {
    db::Table& t = ws.open(dir / (std::string(name) + ".dbf"));
    t.scan([&](db::Table& r) { ++into[r.number("cislo").toInt64().value()]; });
  };
  count("doklady", c.book);
  count("polozky", c.lines);
  count("zaznamy", c.postings);
  ws.get("doklady").scan([&](db::Table& r) {
    const long long number = r.number("cislo").toInt64().value();
    c.memos[number] = r.memo("pozn");
    c.lineCounts[number] = static_cast<int>(r.number("radku").toInt64().value());
  });
  return c;
}

// Every document on disk is whole: one book row, as many lines as it says
// and twice as many journal rows, its memo intact, and no line or journal
// row without its book row.
inline ::testing::AssertionResult everyDocumentWhole(const Census& c) {
  for (const auto& [number, n] : c.book) {
    const int lineCount = c.lineCounts.at(number);
    if (n != 1) return ::testing::AssertionFailure() << "document " << number << " has " << n << " book rows";
    auto lines = c.lines.find(number);
    auto postings = c.postings.find(number);
    if (lines == c.lines.end() || lines->second != lineCount)
      return ::testing::AssertionFailure() << "document " << number << " has "
                                           << (lines == c.lines.end() ? 0 : lines->second) << " lines";
    if (postings == c.postings.end() || postings->second != 2 * lineCount)
      return ::testing::AssertionFailure() << "document " << number << " has "
                                           << (postings == c.postings.end() ? 0 : postings->second) << " journal rows";
    const std::string memo = "Poznámka k dokladu " + std::to_string(number) + std::string(static_cast<std::size_t>(number % 90), '.');
    if (c.memos.at(number) != memo) return ::testing::AssertionFailure() << "document " << number << " memo damaged";
  }
  for (const auto* rows : {&c.lines, &c.postings})
    for (const auto& [number, n] : *rows)
      if (!c.book.count(number)) return ::testing::AssertionFailure() << "rows of document " << number << " without its book row";
  return ::testing::AssertionSuccess();
}

}  // namespace obr::test
