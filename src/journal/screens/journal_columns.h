#pragma once
// The columns the grids over the journal `denik` show: the journal screen
// and the document views take the same fields with the same headings and
// widths, each in its own order.

#include <QString>
#include <span>
#include <string>
#include <vector>

#include "runtime/screens/obgrid.h"

namespace obr::journal::ui {

struct JournalColumn {
  const char* header;
  const char* field;
  int width;

  // The same column under another heading.
  constexpr JournalColumn headed(const char* other) const { return {other, field, width}; }
};

namespace column {
inline constexpr JournalColumn kDate{"Datum", "datum", 80};
inline constexpr JournalColumn kKind{"Doklad", "druhdok", 50};
inline constexpr JournalColumn kNumber{"Číslo", "cisdokl", 70};
inline constexpr JournalColumn kText{"Účel", "popis", 200};
inline constexpr JournalColumn kAmount{"Částka", "castka", 90};
inline constexpr JournalColumn kDebit{"MD", "md", 70};
inline constexpr JournalColumn kCredit{"DAL", "dal", 70};
inline constexpr JournalColumn kCentre{"Středisko", "stredisko", 60};
inline constexpr JournalColumn kBlock{"Blok", "blok", 40};
inline constexpr JournalColumn kVariableSymbol{"Var.symbol", "vars", 80};
inline constexpr JournalColumn kJob{"Č.zakázky", "ciszak", 90};
inline constexpr JournalColumn kMachine{"Č.stroje", "cstroje", 60};
inline constexpr JournalColumn kChangedBy{"Posl.změna-JMÉNO", "jmeno", 110};
inline constexpr JournalColumn kChangedAt{" a ČAS", "kdy", 130};
}  // namespace column

// Adds `columns` to `grid` in their order; `fields` gets the field of each.
inline void addJournalColumns(obr::ui::obgrid& grid, std::span<const JournalColumn> columns,
                              std::vector<std::string>& fields) {
  for (const JournalColumn& c : columns) {
    grid.addColumn(QString::fromUtf8(c.header), c.field, c.width);
    fields.emplace_back(c.field);
  }
}

}  // namespace obr::journal::ui
