#pragma once
// Opening a firm's data: every table of the firm folder in the session's
// workspace under its alias, the installation-root tables the firm works
// with, the parameters of the installation and of the firm as shared values,
// and the values derived from them.
//
// Tables are opened shared with optimistic table buffering, except those
// that are written row by row without a save (the account kinds, the
// monthly analysis and its control rows, the statement-file import tables).
// Every tag of the catalogue is added to the opened table, built against the
// structure of the file as it is, so a table of an earlier release opens
// with the orders its columns allow until the upgrade adds the rest.

#include <initializer_list>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::data {

struct OpenOptions {
  // When the statement tables need the structure upgrade, ask whether to run
  // it now. The upgrade opens the firm with this off.
  bool offerUpgrade = true;
};

// Whether the table is one of the named ones (file names, case ignored).
bool isOneOf(const TableSpec& t, std::initializer_list<const char*> names);

// The customer number of the installation (the shared value `qmain`).
int customerNumber(const Session& s);

// Adds to an open table the catalogue's tags of the installation's edition
// that its structure allows, and keeps its index file when the catalogue or
// the table's header says it has one (the table may then be read-only: see
// db::Table::indexFileProblem); returns the names of the tags it does not allow.
std::vector<std::string> addCatalogueTags(db::Table& t, const TableSpec& layout, int qmain);

// A firm table under its catalogue alias. When it is not open it is opened
// from the firm folder with its tags, as the firm opening opens it; the
// selected table stays selected either way.
db::Table& firmTable(Session& s, std::string_view alias);

// The root tables that stay open for the whole run (the firm list U2USER,
// USERPAR, TISKY, TAG1, SECUR, DENY, the address book ADRETE as `adresys` in
// the order `firma`, MAXID): opens those that are not open, after creating
// every missing root table from the catalogue, and publishes the system
// parameters (their definitions applied). Throws db::DbError when a table
// cannot be opened.
void openInstallation(Session& s);

// Opens the chosen firm (the folder qroot + qdirfir, which must exist):
// creates its missing tables (a missing statement table is copied from the
// template folder first), opens the installation tables that are not open,
// opens every firm table afresh with the orders and clean-ups the screens
// rely on, applies the parameter definitions to USERPAR and USERPAR1 and
// publishes both, and sets the values derived from them. When the statement
// tables need the upgrade and `offerUpgrade` is on, asks "Potřebuji provést
// setřídění dat. Žádný jiný uživatel nesmí pracovat v programu. Mohu
// pokračovat?" and on yes runs u2rein instead, which ends by opening the
// firm. Throws db::DbError when a table cannot be opened.
void u2open(Session& s, const OpenOptions& options = {});

// Firm tables that u2open leaves closed: the log-book tables (opened by the
// log book itself), the statement tables (checked, then closed), the data
// checks' findings and day tables (emptied or created, then closed).
bool openedByU2open(const TableSpec& layout);
// Firm tables opened without buffering.
bool openedUnbuffered(const TableSpec& layout);

inline const std::string kUpgradeQuestion =
    "Potřebuji provést setřídění dat. Žádný jiný uživatel nesmí pracovat v programu. Mohu pokračovat?";

}  // namespace obr::data
