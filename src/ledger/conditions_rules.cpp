/*
 * Turns events of the invoice conditions form into writes on the shared values, which carry all
 * state between these calls. Opening clears the centre rule, leaving a field stores what it
 * showed, and accepting or returning sets the flags and, for a return, the defaults. Captions are
 * found by their Czech text. Two functions also move through a database table: a successful
 * partner choice leaves the table on the partner's row, while the latest-date scan puts the
 * caller's view back.
 */
#include "ledger/conditions_rules.h"

#include <array>
#include <utility>

#include "runtime/print_rules.h"
#include "runtime/text.h"

namespace obr::ledger {
namespace {

// A missing value counts as false; the existence test comes first so that only a value that exists
// is read.
bool flag(const SharedValues& v, std::string_view name) { return v.exists(name) && v.logical(name); }
std::string textOf(const SharedValues& v, std::string_view name) {
  return v.exists(name) ? v.text(name) : std::string();
}
// Trimmed, so a padded "E " still means English; a missing `qmutace` reads as empty and means
// Czech.
bool english(const SharedValues& v) { return text::trim(textOf(v, "qmutace")) == "E"; }

// The Czech side is matched exactly, so a caption reworded on the form must be reworded here too
// or it stays Czech. The 42 is the number of pairs: raise it with each pair added, since a larger
// number than there are pairs would leave empty ones at the end.
constexpr std::array<std::pair<std::string_view, std::string_view>, 42> kEnglish{{
    {"Výběr dod./odb.", "Supplier/Customer"},
    {"Tuzemské", "Domestic"},
    {"Zahraniční", "Abroad"},
    {"Všechny", "All"},
    {"Blok", "Book"},
    {"Datum přijetí", "Income date"},
    {"Datum DPH", "Date of VAT"},
    {"Datum zaplacení", "Date of payment"},
    {"Datum splatnosti", "Due date"},
    {"Podle pořadí zápisu", "sequence entry"},
    {"Podle čísla dokladu", "number of document"},
    {"Podle názvu", "name"},
    {"Podle částky", "amount"},
    {"Podle datumu", "date"},
    {"Podle dodavatele", "suplier"},
    {"Podle datumu splatnosti", "due date"},
    {"Nezaplacené", "Not paid"},
    {"Po splatnosti", "After due date"},
    {"Zaplacené", "Paid"},
    {"Dle bloků", "Follow books"},
    {"Dle zaplacení", "Follow paying"},
    {"Výběr podle", "According to"},
    {"Druh DPH", "Type of VAT"},
    {"Druh datumu", "Type of date"},
    {"Seřazení", "Sorted by"},
    {"Středisko", "Centre"},
    {"Druh částky", "Type of amount"},
    {"Označení měny", "Name of currency"},
    {"Jen vybrané bloky", "Only choosed book"},
    {"K datumu", "To the date"},
    {"Číslo dokladu", "Number of the bill"},
    {"Od datumu", "Since the date"},
    {"Do datumu", "Till the date"},
    {"Číslo účtu dodavatele", "Number of suplier account"},
    {"Částka", "Amount"},
    {"Pozičně hledaný text", "Position of searched text"},
    {"Pozičně var.symbol", "Position of var. symbol"},
    {"Bez diakritiky", "Without grafic accent"},
    {"Celkem", "Total"},
    {"Částka bez DPH", "without VAT"},
    {"Částka jen DPH", "only VAT"},
    {"Návrat", "Return"},
}};

}  // namespace

ConditionsLayout conditionsLayout(const SharedValues& v, Book book, int qmain) {
  ConditionsLayout l;
  l.unrealised = flag(v, "qfokoza");
  l.withoutOrders = book == Book::Received;
  l.job = book == Book::Issued && qmain == 3;
  l.asAt = flag(v, "qfandoda");
  l.centreRows = qmain == kCustomerKruv ? 20 : 37;
  l.english = english(v);
  return l;
}

void conditionsOpened(SharedValues& v, Date today) {
  v.set("Qstrefil", std::string());
  // Without the flag `Qdatum` is not written and keeps what it held.
  if (flag(v, "qfandoda")) v.set("Qdatum", today);
}

std::string conditionsCaption(const SharedValues& v) {
  const std::string firm = textOf(v, "qfirma"), year = textOf(v, "qqrok");
  if (english(v)) return "CONDITION OF THE SELECTION - " + firm + " " + year;
  return "PODMÍNKY VÝBĚRU  -  " + firm + " " + year;
}

std::string conditionsText(const SharedValues& v, std::string_view czech) {
  if (english(v))
    for (const auto& [cz, en] : kEnglish)
      if (cz == czech) return std::string(en);
  // Reached for Czech users and for a caption with no pair, so an untranslated text shows in Czech
  // and not blank.
  return std::string(czech);
}

void partnerNameLeft(SharedValues& v, std::string_view shownName) {
  // Only blank text writes here; any other text leaves the number in `Qodb` as it was.
  if (text::trim(shownName).empty()) v.set("Qodb", 0);
}

void partnerChosen(SharedValues& v, db::Table& adresys, MailAddress mail) {
  const Decimal wanted = v.exists("Qodb") ? v.number("Qodb") : Decimal();
  const int fNumber = adresys.field("dodavatel");
  // Zero stands for no partner, so the table is not searched then and a row numbered 0 can't be
  // picked up.
  const bool found = !wanted.isZero() && adresys.locate([&](const db::Row& r) { return r.get(fNumber).number() == wanted; });
  if (found) {
    v.set("Qtext", std::string(text::trim(adresys.text("firma"))));
    if (mail == MailAddress::Taken) v.set(print::kMailRecipient, std::string(text::trim(adresys.text("mail1"))));
  } else {
    // Written even when nothing is found, so that the name and recipient of an earlier partner
    // don't linger.
    v.set("Qtext", std::string());
    if (mail == MailAddress::Taken) v.set(print::kMailRecipient, std::string());
  }
}

// The row code is stored as it comes, blanks included, while the shown text is trimmed first, and
// the rule is worked out from the trimmed text.
void centreLeft(SharedValues& v, std::string_view rowCode, std::string_view shownText) {
  v.set("qstredi", std::string(rowCode));
  const std::string shown(text::trim(shownText));
  v.set("Qstre", shown);
  v.set("Qstrefil", centreRuleOf(shown));
}

void currencyLeft(SharedValues& v, std::string_view shownText) {
  const std::string_view t = text::trim(shownText);
  // An emptied field becomes four blanks, the same value `presetPartnerCodesSearch` starts from; a
  // code is stored trimmed, so "EUR " becomes "EUR".
  v.set("Qmena", t.empty() ? std::string(4, ' ') : std::string(t));
}

void vatKindLeft(SharedValues& v, const std::optional<std::string>& chosen) {
  if (chosen) v.set("qdphroz", std::string(text::trim(*chosen)));
}

void conditionsAccepted(SharedValues& v) { v.set("OpakVyber", true); }

bool startAfterEnd(const SharedValues& v) {
  const Date from = v.date("datod"), to = v.date("datdo");
  // An empty date leaves its side open and never counts as wrong. The same day on both sides
  // passes: 5 March to 5 March gives false, 6 March to 5 March gives true.
  return !from.isEmpty() && !to.isEmpty() && from > to;
}

void conditionsReturned(SharedValues& v, db::Table& dofa) {
  v.set("VyberNav", true);
  v.set("OpakVyber", true);
  v.set("Qvarsy", std::string(10, ' '));
  v.set("Qretez", std::string(30, ' '));
  v.set("Qciucd", std::string(10, ' '));
  v.set("datod", Date());
  v.set("Qdatum", Date());
  // Reads the whole table once; with no rows the end date becomes empty, which `startAfterEnd`
  // accepts.
  v.set("datdo", latestIssueDate(dofa));
  v.set("Qvybvse", 1);
  v.set("Qcastka", 0);
}

void presetPartnerCodesSearch(SharedValues& v, Date today) {
  auto blanks = [&v](const char* name, std::size_t n) { v.set(name, std::string(n, ' ')); };
  // The centre values are reset here as well as before each pass; the conditions set below are not
  // touched by a pass and so hold for the whole loop.
  presetPartnerCodesPass(v);
  blanks("qkategorie", 2);
  blanks("qare9", 6);
  blanks("qco16", 2);
  blanks("Qvarsy", 10);
  blanks("Qretez", 30);
  blanks("Qciucd", 10);
  blanks("Qmena", 4);
  blanks("Qviceblok", 10);
  v.set("datod", Date());
  v.set("datdo", today);
  v.set("Qvybvse", 1);
  v.set("Qcastka", 0);
  v.set("Qporci", 0);
}

void presetPartnerCodesPass(SharedValues& v) {
  v.set("Qstre", std::string(4, ' '));
  v.set("Qstredi", std::string(4, ' '));
}

// The view is saved, opened to all rows for the scan and then put back, so a caller in the middle
// of browsing keeps its filter, range, order and row.
Date latestIssueDate(db::Table& book) {
  const db::Predicate filter = book.filter();
  const db::KeyRange range = book.keyRange();
  const std::string order = book.order();
  const bool descending = book.orderDescending();
  const std::int64_t at = book.recno();
  book.clearFilter();
  book.clearKeyRange();
  book.setOrder("");
  Date latest;
  const int f = book.field("datvy");
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    const Date d = book.row().get(f).date();
    // Rows come in no useful date order, so each is compared: 3 May, 9 May and 7 May leave 9 May.
    if (d > latest) latest = d;
  }
  book.setOrder(order, descending);
  book.setKeyRange(range);
  book.setFilter(filter);
  // The row is sought last, under the restored view; if it can't be reached there, the table goes
  // to its first row.
  if (at > 0 && !book.go(at)) book.goTop();
  return latest;
}

}  // namespace obr::ledger
