#pragma once
// The firm list U2USER of the installation root: one row per firm, whose
// field names are also the names of the shared values that hold the chosen
// firm's identity (`qdirfir`, `qfirma`, `qfirma1`, `qfirma2`, `qjmeno`,
// `qulice`, `qobec`, `qpsc`, `qico`, `qdic`, `qdico`, `qbucty`, `qbanka`,
// `qpoboc`, `qtypuce`, `qoznfir`, `qcentr`).
//
// Choosing a firm copies its row into those values (all but the bank
// account `qucet`, whose name is the journal's account under check
// `Qucet`), makes its folder the
// current firm folder (`qdirfir`, with `qdata` the folder itself) and
// builds the element security for it again. Opening the firm's tables is
// u2open's (data/open.h), which the caller runs next.

#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::shell {

inline const std::string kNoFirms = "Soubory nenalezeny založte nejprve firmu ke zpracování !";
inline const std::string kMakingFirm = "Vytvářím databázi ...";

struct FirmResult {
  bool ok = false;
  std::string message;  // Czech, when not ok
  std::string folder;   // the firm folder's name ("P1")
};

// The firm list, opened when it is not open.
db::Table& firmList(Session& s);
bool hasFirms(Session& s);

// Chooses the firm of the firm list's current row. Refused, changing
// nothing, at the end of the list and when the firm folder does not exist
// or holds no journal table.
FirmResult chooseFirm(Session& s);
// The firm whose folder is `folder` ("P2"); refused when the list has none.
FirmResult chooseFirm(Session& s, std::string_view folder);
// The first firm of the list, as the program does at start; kNoFirms when
// the list is empty (the program then ends).
FirmResult chooseFirstFirm(Session& s);

// Adds a firm to the list `list` (the firm list, or another year's list
// opened by the year transfer): the letter of the first row's folder ("P"
// when the list is empty), the lowest number from 1 whose folder the root
// does not hold, the folder made as a copy of every file of the letter's
// template folder ("P0") after the message kMakingFirm, and a new row with
// that folder, which becomes the list's current row. A folder that exists
// already gives "Adresář <name> již existuje" and the list's last row.
// The new firm is not chosen; its reindex and opening are the caller's.
FirmResult mnuser(Session& s, db::Table& list);

}  // namespace obr::shell
