/*
 * Turns a row of the work table into a LedgerLine and answers from such lines what the ledger
 * screens show, print and ask. ledgerLineOf fills the line once; the amount, text, delay and print
 * functions then just read it. The column list, ledgerColumnAmount and ledgerColumnText are tied
 * together by column position alone, so a change to one has to be carried through the others. The
 * remaining functions choose by side, by the installation number in `qmain` or by the login in the
 * shared values, which they read and do not change.
 */
#include "ledger/partner_ledger_view.h"

#include "runtime/text.h"

namespace obr::ledger {

std::string sideLetter(LedgerSide side) { return side == LedgerSide::Customers ? "V" : "P"; }

LedgerLine ledgerLineOf(const db::Row& r) {
  const db::Structure& st = r.structure();
  // A field that the row's structure lacks reads as zero, or as empty text below, so a table with
  // fewer fields goes through the same reader.
  auto n = [&](const char* f) { return st.has(f) ? r.number(st.indexOf(f)) : Decimal(); };
  auto t = [&](const char* f) { return st.has(f) ? r.text(st.indexOf(f)) : std::string(); };
  LedgerLine l;
  // A partner number that does not convert to a 64-bit integer becomes 0, the same as a missing
  // field.
  l.dodal = n("dodal").toInt64().value_or(0);
  l.blok = t("blok");
  l.firma = t("firma");
  l.celkem = n("celkem");
  l.nezapl = n("nezapl");
  l.kednesku = n("kednesku");
  l.kpospl = n("kpospl");
  l.ke31 = n("ke31");
  l.ke60 = n("ke60");
  l.ke90 = n("ke90");
  l.ke361 = n("ke361");
  l.pres361 = n("pres361");
  l.odchp = n("odchp");
  l.pocodch = n("pocodch");
  l.odchf = n("odchf");
  l.pocodchf = n("pocodchf");
  return l;
}

namespace {

Decimal ratio(const Decimal& sum, const Decimal& count, int places) {
  if (count.isZero()) return Decimal();
  // Multiplying by 1 leaves the sum as it is, so mulDiv serves as a plain division to `places`: 45
  // days over 4 invoices give 11.25 at 2 places. The test above keeps a zero count from reaching
  // it as divisor.
  return Decimal::mulDiv(sum, Decimal(1), count, places);
}

}  // namespace

Decimal simpleDelay(const LedgerLine& l, int places) { return ratio(l.odchp, l.pocodch, places); }
Decimal weightedDelay(const LedgerLine& l, int places) { return ratio(l.odchf, l.pocodchf, places); }

const std::vector<LedgerColumn>& ledgerColumns() {
  // The position, counted from 0, is what ledgerColumnAmount matches: "celkem" is 2 and "hodn.f."
  // is 19. Inserting or moving an entry means renumbering the cases there and the two checks in
  // ledgerColumnText.
  static const std::vector<LedgerColumn> columns = {
      {"Blok", "book", nullptr, nullptr, ColumnKind::Text, "blok"},
      {"firma", "firm", "firmas", nullptr, ColumnKind::Text, "firma"},
      {"celkem", "total", "castkas", nullptr, ColumnKind::Amount, "celkem"},
      {"nezaplaceno", "not yet paid", "nezapls", nullptr, ColumnKind::Amount, "nezapl"},
      {"ve splatnosti", "befor due date", "vespls", nullptr, ColumnKind::Amount, "kednesku"},
      {"po splatnosti", "after due date", "pospls", nullptr, ColumnKind::Amount, nullptr},
      {"do 30 dní", "in 30 days", nullptr, nullptr, ColumnKind::Amount, "ke31"},
      {"31-60 dní", "31 - 60 days", nullptr, nullptr, ColumnKind::Amount, "ke60"},
      {"celk.1-60", nullptr, nullptr, nullptr, ColumnKind::Amount, nullptr},
      {"61-90 dní", nullptr, nullptr, nullptr, ColumnKind::Amount, "ke90"},
      {"celk..1-90", nullptr, nullptr, nullptr, ColumnKind::Amount, nullptr},
      {"91-365 dní", nullptr, nullptr, nullptr, ColumnKind::Amount, "ke361"},
      {"celk..1-365", nullptr, nullptr, nullptr, ColumnKind::Amount, nullptr},
      {"přes 365 dní ", "After 365 days", nullptr, nullptr, ColumnKind::Amount, "pres361"},
      {"odch. prostá", nullptr, nullptr, "suma dní po spl. u fak.zapl. / počtem fak.", ColumnKind::Delay, nullptr},
      {"odch.vážená ", nullptr, nullptr, "suma(dní po spl. u fak.zapl. x  hodn.fak.) / suma hodn.faktur",
       ColumnKind::Delay, nullptr},
      {"dni po spl.", nullptr, nullptr, nullptr, ColumnKind::Amount, "odchp"},
      {"fakt. po spl.", nullptr, nullptr, nullptr, ColumnKind::Amount, "pocodch"},
      {"hodn.f.xdny", nullptr, nullptr, nullptr, ColumnKind::Amount, "odchf"},
      {"hodn.f.", nullptr, nullptr, nullptr, ColumnKind::Amount, "pocodchf"},
  };
  return columns;
}

Decimal ledgerColumnAmount(int column, const LedgerLine& l) {
  switch (column) {
    case 2: return l.celkem;
    case 3: return l.nezapl;
    case 4: return l.kednesku;
    // Takes in pres361 as well, so it exceeds column 12 by the band over 365 days.
    case 5: return l.overdue();
    case 6: return l.ke31;
    case 7: return l.ke60;
    // The sums run from the first band: with 100 in ke31, 50 in ke60 and 25 in ke90, this column
    // gives 150 and column 10 gives 175.
    case 8: return l.ke31 + l.ke60;
    case 9: return l.ke90;
    case 10: return l.ke31 + l.ke60 + l.ke90;
    case 11: return l.ke361;
    case 12: return l.ke31 + l.ke60 + l.ke90 + l.ke361;
    case 13: return l.pres361;
    case 14: return simpleDelay(l, 3);
    case 15: return weightedDelay(l, 2);
    case 16: return l.odchp;
    case 17: return l.pocodch;
    case 18: return l.odchf;
    case 19: return l.pocodchf;
    // The two text columns and any position outside the list give zero.
    default: return Decimal();
  }
}

std::string ledgerColumnText(int column, const LedgerLine& l) {
  if (column == 0) return l.blok;
  if (column == 1) return std::string(text::trimRight(l.firma));
  return {};
}

LedgerPrint ledgerPrint(int qsetrid, int qmain) {
  if (qmain == kLedgerTelvac) return {"eisalstv", PrintedLines::Unpaid};
  return {"eisals", qsetrid == 3 ? PrintedLines::Overdue : PrintedLines::All};
}

bool linePrinted(PrintedLines lines, const LedgerLine& l) {
  switch (lines) {
    // Goes by the stored `kpospl`, not by the sum of the bands, and needs it above zero. Unpaid
    // below tests for non-zero instead, so a line with -20 in `nezapl` is still printed there.
    case PrintedLines::Overdue: return l.kpospl > Decimal();
    case PrintedLines::Unpaid: return !l.nezapl.isZero();
    case PrintedLines::All: break;
  }
  return true;
}

LedgerSheet ledgerSheet(LedgerSide side, int qmain) {
  if (qmain == kLedgerTelvac) return LedgerSheet::TelvacVariant;
  if (side == LedgerSide::Customers && qmain == kLedgerMaker) return LedgerSheet::OverdueOnly;
  return LedgerSheet::AllLines;
}

int detailOrder(DetailView view) {
  switch (view) {
    case DetailView::All: return 1;
    case DetailView::Paid:
    case DetailView::Unpaid: return 2;
    case DetailView::Overdue:
    case DetailView::NotDue: break;
  }
  return 4;
}

bool inDetailView(DetailView view, Date datzapl, Date datspl, Date datdo) {
  switch (view) {
    case DetailView::All: return true;
    case DetailView::Paid: return !datzapl.isEmpty();
    case DetailView::Unpaid: return datzapl.isEmpty();
    // The strict comparison puts the boundary day on the other side: with `datdo` on the 31st, an
    // unpaid document due on the 30th is overdue and one due on the 31st is not. The last return
    // negates the same test, so each unpaid document falls in exactly one of the two views.
    case DetailView::Overdue: return datzapl.isEmpty() && datspl < datdo;
    case DetailView::NotDue: break;
  }
  return datzapl.isEmpty() && !(datspl < datdo);
}

std::string ledgerCaption(LedgerSide side, bool english, std::string_view firm, std::string_view year) {
  const bool customers = side == LedgerSide::Customers;
  const char* head = english ? (customers ? "ISSUED INVOICES - " : "RECEIVED INVOICES BALANCE - ")
                             : (customers ? "Faktury vystavené saldo - " : "Faktury přijaté saldo - ");
  return std::string(head) + std::string(text::trimRight(firm)) + " " + std::string(text::trim(year));
}

// Compares the login with each whole entry between commas, ignoring case and surrounding blanks:
// "eva" matches the list "JAN, EVA", but "ev" does not.
bool reassignmentLogin(const SharedValues& v) {
  const std::string who = text::upper(text::trim(v.exists("qloginjm") ? v.text("qloginjm") : std::string()));
  // An empty login has to stop here, because an empty list or a doubled comma yields an empty
  // entry that would equal it.
  if (who.empty()) return false;
  const std::string list = v.exists("QPREPISFIR") ? v.text("QPREPISFIR") : std::string();
  std::size_t start = 0;
  // After a trailing comma `start` equals the list's size, where substr is still valid and gives
  // an empty entry.
  while (start <= list.size()) {
    const std::size_t comma = list.find(',', start);
    // For the last entry `comma` is npos; the length then runs past the end and substr cuts it to
    // what remains.
    if (text::upper(text::trim(std::string_view(list).substr(start, comma - start))) == who) return true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return false;
}

bool ledgerAddressBookShown(const SharedValues& v, int qdrsuma, int qmain) {
  return qdrsuma == 2 && (qmain == kLedgerTelvac || reassignmentLogin(v));
}

bool blockReassignmentAllowed(const SharedValues& v, int right) { return right >= 3 && reassignmentLogin(v); }

namespace {

// Both questions name the partner through this: "Alfa  " and 12 become "Alfa 12".
std::string partnerNamed(std::string_view name, long long partner) {
  return std::string(text::trim(name)) + " " + std::to_string(partner);
}

}  // namespace

std::string changePartnerQuestion(LedgerSide side, std::string_view name, long long partner) {
  return std::string(side == LedgerSide::Customers ? "Nastavena firma na " : "Nastavena firmu na ") +
         partnerNamed(name, partner) + " změnit?";
}

std::string reassignPartnerQuestion(std::string_view name, long long partner) {
  return "Přepsat firmu na " + partnerNamed(name, partner) + " ?";
}

}  // namespace obr::ledger
