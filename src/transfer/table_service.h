#pragma once
// The table service tools: the rows of one table file appended to another
// (fields matched by name), and an address list kept in a table merged into
// the installation's address book.

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::transfer {

inline const std::string kAppendTableQuestion = " Chceš přidat tento soubor k vybranému? ";
inline const std::string kAddRowQuestion = " Chceš přidat větu? ";
inline const std::string kMergeListQuestion = " Chceš přidat tento vybraný adresář? ";
// The usage group of a merged partner.
inline const std::string kGeneralGroup = "VŠEOBECNÉ";

// Closes every table file the session holds open; cursors stay.
void closeTableFiles(Session& s);

// Appends every row of the table file `second` to the table file `chosen`,
// which is opened exclusively for it; fields by name, memo texts included,
// `recid` a new one. Both are closed again. Returns the rows appended.
// Throws db::DbError when a table cannot be had or a batch stored.
std::size_t appendTableFile(Session& s, const std::filesystem::path& chosen, const std::filesystem::path& second);

struct MergeResult {
  int added = 0;
  std::string message;  // Czech, when the merge stopped before the end
};

// Appends each row of the address list (its visible rows in record order)
// to the address book `adresys`: the fields whose names the book has but
// `recid`, then a new partner number from the counter (whatever number the
// list gives), `oblast` the area without leading blanks, `uzivatel`
// kGeneralGroup and `rozhoduje` the row's `kontakto`. Each partner is
// stored at once; a number that cannot be drawn or a refused store stops
// the merge, keeping the partners stored before.
MergeResult mergeAddressList(Session& s, db::Table& list, db::Table& adresys, std::string_view area);

}  // namespace obr::transfer
