#pragma once
// One partner of the address book: a new row with its defaults, its number
// from the installation's counter, the duplicate registration-number check,
// the form of the e-mail address and the store of the edited row.

#include <optional>
#include <string>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::partners {

// The counter of partner numbers in MAXID (open under the alias "maxid").
inline const std::string kPartnerCounter = "adresys-dodavatel";
inline const std::string kCounterAlias = "maxid";

inline const std::string kBlankName = "Pole firma nesmí být prázdné";
inline const std::string kTryLater = "Nyní nelze záznam uložit - zkuste to později";
inline const std::string kIcoExists = "Zadané IČO již existuje u firmy: ";
inline const std::string kIcoExistsMore = "Pokud informace uložíte IČO bude v adresáři vícekrát";
// The message of an e-mail address of the wrong form.
std::string wrongMailMessage();

// The highest partner number of the table, deleted rows counted (0 for an
// empty table). Position, filter and order stay.
long long highestPartnerNumber(db::Table& adresys);

// Appends the new partner's row, made current: number 0, area "NEURČENA",
// usage group "VŠEOBECNÉ", and the category and region of the partner with
// the highest number (blank in an empty book).
void appendNewPartner(db::Table& adresys);

// The next partner number: the counter's next value under its file lock; a
// counter without a row starts after the highest partner number. None when
// the counter table is not open or its lock cannot be had within the lock
// retry time (the caller says "try later"); a program that is drawing a
// number at the same moment is waited for.
std::optional<long long> drawPartnerNumber(Session& s, db::Table& adresys);

// The trimmed name of the first stored partner other than `own` (0: none)
// whose trimmed, upper-cased registration number equals the trimmed,
// upper-cased `ico`; none for a blank `ico`.
std::optional<std::string> partnerWithIco(db::Table& adresys, std::string_view ico, long long own);

struct MailCheck {
  bool ok = true;
  std::string value;  // what the field keeps (a lone at sign: blank)
};
// One e-mail address: one at sign, a point after it that is neither right
// after the at sign nor the last character; blank is fine.
MailCheck checkMail(std::string_view typed);

// Whether the partner has an establishment in ADREPROV (tag `dodavatel`) or
// a contact person in ADREKOS (tag `zakaznik`); the table keeps its order
// and row.
bool hasEstablishment(db::Table& adreprov, const Decimal& partner);
bool hasContactPerson(db::Table& adrekos, const Decimal& partner);

enum class StoreOutcome { Stored, BlankName, NoNumber, NotStored };

// Stores the current partner row: refused with a blank name; a new partner
// (number 0) first gets its number; then the row is committed over other
// users' changes with the usual retries. A commit that fails shows
// "Není možné uložit větu ..." and keeps the row's changes in the buffer,
// so nothing typed is lost and the user may try again.
StoreOutcome storePartner(Session& s, db::Table& adresys);

}  // namespace obr::partners
