#pragma once
// Where a partner is used: the records of every firm of every task of the
// installation that refer to the partner number, looked for before the
// partner is deleted.
//
// The firm lists sruser, ucuser and u2user of the installation root name the
// firms of the warehouse, the single-entry and the double-entry task; each
// firm's tables of its task are read, each only when its file exists, opened
// shared and read-only for the moment of the look and closed again. A firm
// folder comes from a table row, so only a folder inside the installation
// root is looked into: a folder given with "..", a drive or as an absolute
// path is passed over like a missing one.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/session.h"

namespace obr::partners {

inline const std::string kChecking = "Provádím kontrolu....";
inline const std::string kCannotDeleteTitle = "Nelze smazat!";
// Uses shown by name in the refusal; the rest are counted.
inline constexpr std::size_t kUsesShown = 10;

// The firm folder that the firm-list value `qdirfir` names under `root`, or
// none when it does not stay inside the root.
std::optional<std::filesystem::path> firmFolderUnder(const std::filesystem::path& root, std::string_view qdirfir);

// The uses of the partner in the order found: per firm list, per firm, per
// table, each table once ("Odb. faktury (ODFA), firma " + the firm's name),
// then "Úkoly (ADREKON)". Deleted rows are no use.
std::vector<std::string> partnerUses(Session& s, long long partner);

// The refusal listing the uses (at most kUsesShown of them, then the count).
std::string usesMessage(const std::vector<std::string>& uses);

}  // namespace obr::partners
