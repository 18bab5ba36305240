#pragma once
// The partners' registration numbers in an invoice book: each invoice takes
// the `ico` its partner `dodal` has in the address book (`adresys`, partner
// number `dodavatel`). The outputs menu runs it around both invoice books.
//
// Only an invoice whose number differs is written, and never over another
// user: a row another user saved (or holds) since it was read keeps that
// user's change and waits for the next pass, without a question. An
// invoice whose partner the address book lacks keeps its number. Users
// below the data-entry right (2) change nothing.

#include <cstddef>
#include <string>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::outputs {

struct PartnerNumberCopy {
  bool allowed = true;       // the user's right let the copy run
  std::size_t written = 0;   // invoices stored with their partner's number
  std::size_t left = 0;      // invoices another user had changed or held meanwhile
};

// Over every row of `book` (its filter, range, order and row put back);
// throws DbError when a save fails for another reason than another user.
PartnerNumberCopy copyPartnerNumbers(Session& s, db::Table& book, db::Table& partners);
// The same over the firm's book `dofa` or `odfa` and the installation's
// address book (opened when it is not), the book made current afterwards.
PartnerNumberCopy copyPartnerNumbers(Session& s, const std::string& bookAlias);

// The installation's address book `adresys`, opened with its tags when it is
// not open; the selected table stays selected.
db::Table& addressBook(Session& s);

}  // namespace obr::outputs
