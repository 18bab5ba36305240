#pragma once
// What the partner ledger's conditions form "eipmdhv1" does to the shared
// values besides its controls: each pass opens with no block filter and
// every centre, "OK" takes the whole firm and the typed blocks upper-cased,
// "Návrat" ends the caller's loop without a computation.

#include <string>
#include <string_view>

#include "runtime/shared_values.h"

namespace obr::ledger {

void ledgerConditionsOpened(SharedValues& v);
// The form's captions in the user's language: Czech in, Czech out unless
// `qmutace` is "E" and the text has an English one.
std::string ledgerConditionsText(const SharedValues& v, std::string_view czech);
void ledgerConditionsAccepted(SharedValues& v);
void ledgerConditionsReturned(SharedValues& v);

}  // namespace obr::ledger
