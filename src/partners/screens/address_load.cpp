// "tsaktu": the question, the load of ADRAKT (earlier_address_book.h) and
// what it added and replaced, or why it failed.

#include "partners/screens/address_load.h"

#include <QDialog>
#include <string>

#include "partners/earlier_address_book.h"
#include "runtime/dialogs.h"

namespace obr::partners::ui {

using namespace obr::ui;

int open_tsaktu(Session& s, ScreenHost&) {
  if (anone(s, kLoadQuestion) != "A") return QDialog::Rejected;
  const LoadResult r = loadAddresses(s, s.data().get("adresys"));
  if (!r.ok) {
    zprava(s, r.message, true);
    return QDialog::Rejected;
  }
  zprava(s, "Nahráno nových adres: " + std::to_string(r.added) + ", přepsáno: " + std::to_string(r.replaced) + ".",
         true);
  return QDialog::Accepted;
}

}  // namespace obr::partners::ui
