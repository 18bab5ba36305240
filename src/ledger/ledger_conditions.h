#pragma once
// What the partner ledger's conditions form "eipmdhv1" does to the shared
// values besides its controls: each pass opens with no block filter and
// every centre, "OK" takes the whole firm and the typed blocks upper-cased,
// "Návrat" ends the caller's loop without a computation.

#include <string>
#include <string_view>

#include "runtime/date.h"
#include "runtime/shared_values.h"

namespace obr::ledger {

void ledgerConditionsOpened(SharedValues& v);
// The form's captions in the user's language: Czech in, Czech out unless
// `qmutace` is "E" and the text has an English one.
std::string ledgerConditionsText(const SharedValues& v, std::string_view czech);
void ledgerConditionsAccepted(SharedValues& v);
void ledgerConditionsReturned(SharedValues& v);

// The ledger's two older conditions dialogs "eipmdhv" and "eipmdhv2", which
// stand beside "eipmdhv1" with no screen opening them. They set neither the
// summing, the centre, the chosen blocks nor the date kind.
enum class OlderConditions { First, Second };
// Opening: the end date today; the first dialog takes cash documents in.
void olderConditionsOpened(SharedValues& v, OlderConditions which, Date today);
// The option of `qdrblok` that lets the user choose a block: the third.
bool olderBlockChosen(int qdrblok);
// "OK": `vybernav` false, `qBLOK` the chosen block `Qblok` trimmed when one
// is chosen, `celfir` whether each firm is one line; the second dialog
// always orders by turnover (`qpodlec`).
void olderConditionsAccepted(SharedValues& v, OlderConditions which, bool summedByFirm);

}  // namespace obr::ledger
