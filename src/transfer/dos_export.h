#pragma once
// The way back to the MS-DOS edition: the export of a firm's books into the
// tables of its MS-DOS folder (`u2exp`), the direct copy of six tables into
// a chosen folder (`vybcest4`) and the takeover of later payments of carried
// invoices from the MS-DOS invoice books (`u2doszap`).
//
// Each run first finds every table it reads or writes and takes the ones it
// writes for exclusive use: a missing one is named and nothing is changed; a
// held one is offered to `retry` (the program's error handler), and giving up
// changes nothing. After that every table is written whole, one after
// another; a run that stops keeps the tables written before.

#include <filesystem>
#include <string>

#include "runtime/session.h"
#include "transfer/year_tables.h"

namespace obr::transfer {

// How a run ended: `done` false with `message` naming what was missing
// (empty: nothing to do, or the user gave up on a held table).
struct DosRun {
  bool done = false;
  std::string message;
};

// The wait note of a table step: "Čekej prosím, načítám soubor " + name + "  ....".
std::string readingNote(const std::string& name);

// `u2exp`: the twelve tables of the firm folder into the MS-DOS folder, each
// emptied first, texts converted into code page 895; then "Chceš nahrát
// adresář ?" and on yes this installation's address book into the MS-DOS
// installation's (MN/TS/adrete.dbf), rows without a name left out. An empty
// MS-DOS folder changes nothing. Journal rows whose kind and number do not
// fit the MS-DOS `doklad` are listed first, and the export stops unless the
// user goes on with them cut.
DosRun exportForDos(Session& s, const std::filesystem::path& firmFolder, const std::string& dosFolder,
                    const Retry& retry = nullptr);

// `vybcest4`: six tables of the firm folder into the tables of the same
// names in `folder`, without conversion; invoices without a number (`porci`
// 0) are left out. Journal documents too long for the target's `doklad`
// are asked about as by the export.
DosRun copyForDos(Session& s, const std::filesystem::path& firmFolder, const std::string& folder,
                  const Retry& retry = nullptr);

// `u2doszap`: every unpaid invoice of block "M" of both books takes the
// payment date and the amount paid of the first MS-DOS invoice of its
// number and total. Returns how many were paid.
struct PaymentsTaken {
  DosRun run;
  int paid = 0;
};
PaymentsTaken takePaymentsFromDos(Session& s, const std::filesystem::path& firmFolder, const std::string& dosFolder,
                                  const Retry& retry = nullptr);

}  // namespace obr::transfer
