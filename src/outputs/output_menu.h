#pragma once
// What the outputs menu `e17menu` drives: its output loops (conditions,
// message, computation, result screen, named by the screen links), the
// shared values each loop presets once before it and before every
// conditions form; the customer numbers that change a loop are in
// customers.h.

#include <string>
#include <vector>

#include "outputs/customers.h"
#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/session.h"
#include "runtime/shared_values.h"

namespace obr::outputs {

enum class OutputLoop { ReceivedBook, IssuedBook, SupplierLedger, CustomerLedger, CashDocuments };

// The pieces of one loop: the screens and the computation by their names,
// the message shown while it computes, and whether the menu stays shown.
struct LoopPieces {
  std::string conditions;
  std::string message;
  std::string computation;
  std::string result;
  bool menuShown = false;
  // The current table the computation reads ("" leaves it as it is).
  std::string table;
};

LoopPieces loopPieces(OutputLoop loop, int qmain);

// The presets before the loop starts.
void presetLoop(SharedValues& v, OutputLoop loop, int qmain, Date today);
// The presets before each conditions form (the loop flags besides);
// `qprivy` "P" or "V" for the cash documents.
void presetPass(SharedValues& v, OutputLoop loop, int qmain, const std::string& qprivy = "P");

// Before the earlier menu's profit and loss: `qtext` 40 blanks, so that no
// text another output left there narrows it.
void presetEarlierProfitLoss(SharedValues& v);

// The ten sums of the ledgers, set to 0.
void clearLedgerSums(SharedValues& v);

// The menu's caption: "OBRATIN   VÝSTUPY -  " with the firm, in English
// when `qmutace` is "E".
std::string menuCaption(const SharedValues& v);
bool englishMenu(const SharedValues& v);

int qmainOf(const SharedValues& v);

// Before the issued book's screen: `faktury` and `faktury2` in their
// `vazkli` order, moving in `soubor` positions `faktury` and moving in
// `faktury` its lines in `faktury2`. After it the link from `faktury` goes.
void linkIssuedBook(Session& s);
void unlinkIssuedBook(Session& s);

// The sort tags of a partner ledger's work table, in this order: `firmas`
// (name), `castkas` (total), `nezapls` (unpaid), `vespls` (not yet due) and
// `pospls` (the overdue sum), all but the first descending; none in force.
void addLedgerTags(db::Table& soubor);
// The customer ledger of `kestap`: the same tags, the last in force.
void addKestapLedgerTags(db::Table& soubor);

}  // namespace obr::outputs
