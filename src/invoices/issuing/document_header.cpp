/*
 * Keeps the book row `odfa` and the printable header `faktury` in step while the number, customer,
 * print language or currency of an issued document is entered. Number entry reduces the typed text
 * to its digits and gives both tables the same book number and, for a new document, the same link
 * key. The customer step copies address book fields, and the language step copies defaults from
 * `faparam`. The currency steps change no table: they leave their results in the shared values.
 * Only the number step has a row stored at once; the others just set fields.
 */
#include "invoices/issuing/document_header.h"

#include <algorithm>
#include <cctype>

#include "codelists/row_store.h"
#include "runtime/link_key.h"
#include "runtime/rates.h"
#include "runtime/text.h"

namespace obr::invoices {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up count as letters, so an accented letter made of several UTF-8 bytes is
// skipped whole.
bool isLetter(unsigned char c) { return std::isalpha(c) || c >= 0x80; }

Decimal numberOf(const SharedValues& v, std::string_view name, Decimal fallback) {
  const Value& x = v.get(name);
  return x.isNumber() ? x.number() : fallback;
}

// The digits the number part begins with, as they stand (none: empty).
std::string leadingDigits(std::string_view text, int qcifakbl) {
  std::string t(text::trim(text));
  // Cut before any digits are looked for, so what follows the slash never counts: "/24" gives no
  // digits, not 24.
  if (auto slash = t.find('/'); slash != std::string::npos) t.erase(slash);
  std::size_t at = 0;
  // A number with the block inside begins with the block's letters.
  if (qcifakbl == 1)
    while (at < t.size() && isLetter(static_cast<unsigned char>(t[at]))) ++at;
  // With `Qcifakbl` other than 1 no letters were skipped, so a text such as "A24000042" yields an
  // empty run here.
  std::size_t end = at;
  while (end < t.size() && isDigit(t[end])) ++end;
  return t.substr(at, end - at);
}

// A text field of a row, as stored, or blank at the end of the table.
std::string fieldOf(const db::Table& t, const char* field) { return t.eof() ? std::string() : t.text(field); }

// The row of the language in `faparam`, or none; the table's row is put back.
template <typename Fn>
bool withLanguageRow(db::Table& faparam, const std::string& language, Fn&& fn) {
  // The position has to be read before `locate` moves the table.
  const bool end = faparam.eof();
  const std::int64_t at = faparam.recno();
  const int f = faparam.field("jazyk");
  const bool found = faparam.locate([f, language](const db::Row& r) { return text::trim(r.text(f)) == language; });
  if (found) fn(faparam);
  // A table at its end has no current record to return to, so it is sent one past its last record.
  if (end)
    faparam.go(faparam.recordCount() + 1);
  else
    faparam.go(at);
  return found;
}

}  // namespace

long long printedNumber(std::string_view text, int qcifakbl) {
  const std::string digits = leadingDigits(text, qcifakbl);
  if (digits.empty()) return 0;
  // Only the last six digits count; longer texts never overflow.
  const std::string tail = digits.size() > 6 ? digits.substr(digits.size() - 6) : digits;
  return std::stoll(tail);
}

bool takePrintedNumber(Session& s, db::Table& odfa, db::Table& faktury, std::string_view typed, bool newDocument) {
  const int qcifakbl = static_cast<int>(numberOf(s.values(), "Qcifakbl", Decimal()).toInt64().value_or(0));
  const long long porci = printedNumber(typed, qcifakbl);
  odfa.set("porci", Decimal(porci));
  bool stored = true;
  if (newDocument) {
    // The key uses the full run of digits where `porci` uses the last six. With `Qcifakbl` 1,
    // "A24000042" gives 24000042 here and 42 there, so two numbers that share their last six
    // digits still differ in the key.
    std::string full = leadingDigits(typed, qcifakbl);
    // For zeros only, or no digits, the search returns npos and the minimum turns that into the
    // whole length. The text is emptied and the next line makes it "0".
    full.erase(0, std::min(full.find_first_not_of('0'), full.size()));
    if (full.empty()) full = "0";
    const std::string key = VAZKLIC(s, Value(odfa.text("blok") + full));
    odfa.set("vazkli", key);
    // Stored only after both `porci` and the key are set, so the row goes out with the two
    // together. The header gets the same key even when the store fails.
    stored = codelists::storeCurrentRow(s, odfa);
    faktury.set("vazkli", key);
  }
  faktury.set("cisfak", std::string(text::trim(typed)));
  faktury.set("porcislo", Decimal(porci));
  return stored;
}

bool takeCustomer(Session& s, long long partner, db::Table& odfa, db::Table& faktury) {
  db::Table& adresys = s.data().get("adresys");
  const int fNumber = adresys.field("dodavatel");
  const Decimal wanted(partner);
  // Partner 0 means no customer and is never searched for, even if the address book has a row
  // numbered 0.
  const bool found =
      partner != 0 && adresys.locate([fNumber, wanted](const db::Row& r) { return r.number(fNumber) == wanted; });
  struct Copy {
    const char* header;
    const char* partner;
  };
  static constexpr Copy kCustomer[] = {{"cdodav", "cdodav"}, {"o_nazev", "firma"}, {"o_jmeno", "jmeno"},
                                       {"o_ulice", "ulice"},  {"o_mesto", "obec"},  {"o_dico", "dico"},
                                       {"o_ico", "ico"},      {"o_psc", "psc"},     {"s_ulice", "sulice"},
                                       {"s_mesto", "sobec"},  {"s_psc", "spsc"}};
  // This also runs when no partner was found and then writes blanks, so nothing of the previous
  // customer stays in the header.
  for (const Copy& c : kCustomer) faktury.set(c.header, found ? adresys.text(c.partner) : std::string());

  static constexpr Copy kDelivery[] = {{"prijemce1", "firma"},
                                       {"prijemce2", "jmeno"},
                                       {"prijem_ul", "ulice"},
                                       {"prijem_mes", "obec"},
                                       {"prijem_psc", "psc"}};
  bool establishment = false;
  db::Table* adreprov = s.data().find("adreprov");
  const bool ivb = numberOf(s.values(), "qmain", Decimal()) == Decimal(14);
  if (found && adreprov && !ivb) {
    const int f = adreprov->field("dodavatel");
    establishment = adreprov->locate([f, wanted](const db::Row& r) { return r.number(f) == wanted; });
  }
  for (const Copy& c : kDelivery)
    faktury.set(c.header, establishment ? adreprov->text(c.partner) : std::string());

  odfa.set("dodal", found ? wanted : Decimal());
  const std::string konst = found ? std::string(text::trim(adresys.text("konst"))) : std::string();
  if (!konst.empty()) {
    // The header takes at most the first four characters of the partner's symbol.
    faktury.set("kons", konst.substr(0, 4));
  } else {
    db::Table* faparam = s.data().find("faparam");
    faktury.set("kons", faparam ? fieldOf(*faparam, "pmksmbl") : std::string());
  }
  if (found) {
    // From the issue date on the form: the book row keeps the day the invoice
    // was started until it is saved, and counting from it gave an invoice
    // issued in March a due date in the next year.
    const Decimal days = adresys.number("splat");
    const Date issued = faktury.date("datvy").isEmpty() ? odfa.date("datvy") : faktury.date("datvy");
    // Without due days or an issue date `datspl` keeps the value it had. An issue date of 20 March
    // with 14 days gives 3 April.
    if (!days.isZero() && !issued.isEmpty())
      faktury.set("datspl", issued.addDays(static_cast<int>(days.toInt64().value_or(0))));
  }
  return found;
}

void takeLanguage(Session& s, const std::string& language, bool newDocument) {
  s.values().set("QJAZYK", language);
  // A correction changes only the shared language; the texts already in its header stay.
  if (!newDocument) return;
  db::Table& faktury = s.data().get("faktury");
  db::Table& faparam = s.data().get("faparam");
  const bool found = withLanguageRow(faparam, language, [&](db::Table& row) {
    for (const LanguageDefault& d : kLanguageDefaults) faktury.set(d.header, row.text(d.faparam));
  });
  if (!found)
    for (const LanguageDefault& d : kLanguageDefaults) faktury.set(d.header, std::string());
}

bool openCurrency(Session& s, const db::Table& odfa, const db::Table& faktury) {
  SharedValues& v = s.values();
  std::string mena(text::trim(fieldOf(odfa, "mena")));
  if (mena.empty()) mena = "CZK";
  v.set("Qmena", mena);
  const Decimal kurz = odfa.eof() ? Decimal() : odfa.number("kurz");
  // The rate kept with the document wins over the listed one. With 24.5 in the book row and 25
  // listed, `Qkurzh` is 24.5, and the listed rate below only decides `QFAKVKC` (2 here).
  v.set("Qkurzh", kurz.isZero() ? Decimal(1) : kurz);
  const Decimal rate = rateForOneUnit(s, Value(mena), faktury.eof() ? Value(Date()) : Value(faktury.date("datum")));
  v.set("QFAKVKC", rate == Decimal(1) ? 1 : 2);
  return rate != Decimal(1);
}

bool rateAtVatDate(Session& s, const db::Table& faktury) {
  SharedValues& v = s.values();
  std::string mena(text::trim(v.text("Qmena")));
  if (mena.empty()) mena = "CZK";
  const Decimal rate = rateForOneUnit(s, Value(mena), faktury.eof() ? Value(Date()) : Value(faktury.date("datum")));
  // Unlike `openCurrency`, this replaces `Qkurzh` with the listed rate, so a rate taken from the
  // book row is lost from the shared values.
  v.set("Qkurzh", rate);
  v.set("QFAKVKC", rate == Decimal(1) ? 1 : 2);
  return rate != Decimal(1);
}

}  // namespace obr::invoices
