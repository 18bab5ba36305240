// The demo firm's VAT: the template record of its VAT returns, holding the
// filer's header every new return starts with.
#include <cctype>

#include "data/catalogue.h"
#include "data/demo_parts.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/text.h"

namespace obr::data::demo {

namespace {

// "Husova 1234/5" -> {"Husova", "1234/5"}: the return keeps the street and
// its house numbers apart.
std::pair<std::string, std::string> streetAndNumber(const std::string& street) {
  const std::size_t blank = street.rfind(' ');
  if (blank == std::string::npos || blank + 1 >= street.size() ||
      !std::isdigit(static_cast<unsigned char>(street[blank + 1])))
    return {street, {}};
  return {street.substr(0, blank), street.substr(blank + 1)};
}

// "+420 602 332 170" -> "602 332 170": the return's phone fields take 11
// characters (the filer's) and 15 (the compiler's), and the filing takes
// 14, so a number of the firm's own country is written without its code.
std::string nationalPhone(std::string_view phone) {
  std::string_view p = text::trim(phone);
  if (p.starts_with("+420")) p = text::trim(p.substr(4));
  return std::string(p);
}

std::string digitsOnly(std::string_view s) {
  std::string out;
  for (char c : s)
    if (std::isdigit(static_cast<unsigned char>(c))) out += c;
  return out;
}

}  // namespace

void writeVatFilerTemplate(db::Workspace& ws, const std::filesystem::path& folder, const FirmIdentity& firm) {
  const TableSpec* def = Catalogue::instance().find("DPH11");
  db::Table& t = ws.open(tableFile(*def, folder), "dph", db::OpenMode{.exclusive = true, .buffered = true});
  t.setOrder("");
  if (t.goTop()) {
    ws.close(t.alias());
    return;
  }
  const auto [street, number] = streetAndNumber(firm.street);
  t.appendBlank();
  const std::pair<const char*, std::string> values[] = {
      {"obdobi", "00"},
      {"finurad", firm.taxOffice},
      {"dic", "CZ" + firm.ico},
      {"ico", firm.ico},
      {"obchjmeno", firm.name},
      {"obec", firm.town},
      {"ulice", street},
      {"fax", number},
      {"psc", digitsOnly(firm.psc)},
      {"telef", nationalPhone(firm.phone)},
      {"email", firm.mail},
      {"jstat", "ČESKÁ REPUBLIKA"},
      // A company files through the person who may sign for it.
      {"postaveni", firm.contact + " jednatel"},
      {"sestavil", firm.contact},
      {"telefon", nationalPhone(firm.phone)},
  };
  for (const auto& [field, value] : values) {
    const int f = t.field(field);
    const int width = t.structure().field(f).width;
    t.set(f, db::Value(text::left(value, static_cast<std::size_t>(width))));
  }
  const db::CommitResult r = t.commit();
  if (!r.ok) throw db::DbError(r.error, t.fileName(), r.message, r.sysErrno);
  ws.close(t.alias());
}

}  // namespace obr::data::demo
