#pragma once
// The POHODA address-book pack `ADRETE.xml` (`u2expohodaz`): the address
// book's partners with a name and a town, one per name, reviewed in the
// work tables `ADRESYb` and `adresya` of the firm folder, written as one
// data pack of address-book items. The item format serves the invoices'
// partner pack too (pohoda_invoices.h), with its differences.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "exchange/pohoda_pack.h"
#include "runtime/db/structure.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::exchange {

// Shows a work table for review; the user may change its values and the
// run goes on with the table as left.
using PohodaReview = std::function<void(db::Table&)>;

inline const std::string kAddressPackFile = "ADRETE.xml";
inline constexpr std::size_t kAddressPackCap = 1700;

// One address-book item, every value as it goes into the pack (trimmed).
struct AddressItem {
  std::string company, division, name, city, street, zip, ico, dic;
  std::string shipCity, shipStreet;
  std::string phone, fax, email, web, maturity = "0", message;
  std::string account, bankCode;
};

// The root of an address pack: the declaration and `dat:dataPack` of the
// address-book namespaces.
void startAddressPack(PohodaWriter& w, const std::string& ico);
void writeAddressItem(PohodaWriter& w, const AddressItem& a);

// The 71 columns of the work tables of the address pack.
const std::vector<db::FieldDef>& addressWorkFields();

// A work table of the firm folder made afresh (one of that name, in any
// case, goes first) and opened exclusively and buffered under its name;
// storeWorkTable commits what was written into it (throws db::DbError).
db::Table& freshWorkTable(Session& s, const std::string& name, const std::vector<db::FieldDef>& fields);
void storeWorkTable(db::Table& t);

struct PackOutcome {
  std::filesystem::path file;
  std::size_t written = 0;  // items
  std::size_t left = 0;     // left out past the cap
};

// The closing message of a pack, with the items a cap left out
// ("Nezapsáno adres: 1") when there were any.
std::string closingMessage(const std::string& text, const std::string& leftLabel, std::size_t left);

// `u2expohodaz`. The work tables stay in the firm folder. Throws
// db::DbError or std::runtime_error for a table or a file that cannot be had.
PackOutcome u2expohodaz(Session& s, const PohodaSettings& settings, const PohodaReview& review);

}  // namespace obr::exchange
