/*
 * Drives the invoice book in passes: the conditions form, the computation, then the book screen
 * over the work table `soubor`, repeated while `OpakVyber` is true afterwards. The steps talk
 * mainly through the shared values and the currently selected table, so the selects and flag
 * resets between them have to keep their order. The other entry points wrap one computation each
 * in the form a screen link can call, and ledgerLinks registers them by name beside the screens.
 */
#include "ledger/screens/book_loop.h"

#include <QDialog>

#include "ledger/book_table.h"
#include "ledger/conditions_rules.h"
#include "ledger/partner_ledger_table.h"
#include "ledger/screens/book_conditions_form.h"
#include "ledger/screens/book_screen.h"
#include "ledger/screens/cash_documents_screens.h"
#include "ledger/screens/debtors_form.h"
#include "ledger/screens/kestap_ledger_screen.h"
#include "ledger/screens/ledger_conditions_form.h"
#include "ledger/screens/ledger_sheet_screens.h"
#include "ledger/screens/older_conditions_form.h"
#include "ledger/screens/partner_detail_screen.h"
#include "ledger/screens/partner_ledger_screen.h"
#include "runtime/dialogs.h"
#include "outputs/output_menu.h"
#include "outputs/partner_numbers.h"
#include "runtime/text.h"

namespace obr::ledger::ui {

namespace {

// A missing `qmain`, or one without an integer value, counts as 0; existence is tested first, so
// the number is read only when the value is there.
int qmainOf(const SharedValues& v) {
  return v.exists("qmain") ? static_cast<int>(v.number("qmain").toInt64().value_or(0)) : 0;
}
const char* alias(Book b) { return b == Book::Issued ? "odfa" : "dofa"; }

// An empty book whose partner condition alone empties it says so: the
// condition may stand from an earlier choice the conditions form no longer
// shows as such.
void tellEmptiedByPartner(Session& s, const std::string& note) {
  if (!note.empty()) zprava(s, note, true);
}

}  // namespace

int open_eivyfa1(Session& s, obr::ui::ScreenHost&) {
  const db::Table* current = s.data().selected();
  // Anything but `odfa`, even no selected table, is computed as the received book, so the issued
  // book must be selected before the call.
  const bool issued = current && text::equalNoCase(current->alias(), "odfa");
  std::string note;
  const bool done =
      computeInvoiceBook(s.data(), s.firmFolder(), s.values(), issued ? "V" : "P", qmainOf(s.values()), &note);
  tellEmptiedByPartner(s, note);
  return done ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

int open_eivyfa1e(Session& s, obr::ui::ScreenHost&) {
  const db::Table* current = s.data().selected();
  const bool issued = current && text::equalNoCase(current->alias(), "odfa");
  // The book is settled before the address book is fetched, because opening that may move the
  // selection; the name kept here selects the book again afterwards.
  const std::string book = issued ? "odfa" : "dofa";
  db::Table& adresys = outputs::addressBook(s);
  s.data().select(book);
  zprava(s, "Čekej prosím počítám ....");
  std::string note;
  const bool done = computePartnerCodesBook(s.data(), s.firmFolder(), s.values(), issued ? "V" : "P",
                                            qmainOf(s.values()), s.today(), &adresys, &note);
  tellEmptiedByPartner(s, note);
  return done ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

int open_eivydh1(Session& s, obr::ui::ScreenHost&) {
  const std::string kind = s.values().exists("qprivy") ? s.values().text("qprivy") : std::string();
  // " P " trims to "P" and picks the received book, while "p", an empty text or a missing value
  // gives "V".
  computePartnerLedger(s, text::trim(kind) == "P" ? "P" : "V");
  return int(QDialog::Accepted);
}

int open_eivydh5(Session& s, obr::ui::ScreenHost&) {
  computePartnerLedger(s, "V", LedgerVariant::AgedToRunDate);
  return int(QDialog::Accepted);
}

int open_eisaldode(Session& s, obr::ui::ScreenHost&) {
  computePartnerDetail(s);
  return int(QDialog::Accepted);
}

int runInvoiceBook(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links, Book book,
                   BookCaller caller) {
  SharedValues& v = s.values();
  const QString screen = book == Book::Issued ? kIssuedBookScreen : kReceivedBookScreen;
  const bool partnerCodes =
      caller == BookCaller::IssuedRegisterPage && book == Book::Issued && qmainOf(v) == outputs::kCustomerIvb;
  // Runs once ahead of the loop, so a repeated pass does not preset the search over what the user
  // has entered; presetPartnerCodesPass inside the loop runs for each pass.
  if (partnerCodes) presetPartnerCodesSearch(v, s.today());
  do {
    // Both flags live in the shared values and may still hold what an earlier pass left. A stale
    // `VyberNav` would end the loop right after the conditions form.
    v.set("OpakVyber", false);
    v.set("VyberNav", false);
    s.data().select(alias(book));
    if (partnerCodes) {
      presetPartnerCodesPass(v);
      open_eipdmfape(s, host, links);
    } else {
      open_eipdmfap(s, host, links);
    }
    // Leaving here skips the computation, the book screen and the loop test, but still reaches the
    // final select, so the book's table is current on both ways out.
    if (v.logical("VyberNav")) break;
    s.data().select(alias(book));
    std::string note;
    computeInvoiceBook(s.data(), s.firmFolder(), v, book == Book::Issued ? "V" : "P", qmainOf(v), &note);
    tellEmptiedByPartner(s, note);
    // Cleared a second time so that a true left by the conditions form cannot repeat the loop;
    // from here on the book screen decides.
    v.set("OpakVyber", false);
    // The book screen the links name (a caller's own), else the ledger's.
    if (links.has(screen)) links.open(screen, s, host);
    else if (book == Book::Issued) open_eivyfa1v(s, host, links);
    else open_eivyfa1p(s, host, links);
    // The ledger's own book screen closes `soubor` in its destructor, so this catches a linked
    // screen that left it open. The next pass then starts without the old work table.
    if (s.data().isOpen("soubor")) s.data().close("soubor");
  } while (v.logical("OpakVyber"));
  s.data().select(alias(book));
  return int(QDialog::Accepted);
}

obr::ui::ScreenLinks ledgerLinks(const obr::ui::ScreenLinks& others) {
  // The lambdas below capture copies, because the links outlive this call. Those that capture
  // `others` give their screen the caller's links alone, without the entries added here.
  obr::ui::ScreenLinks links = others;
  links.add(kConditionsScreen, [others](Session& s, obr::ui::ScreenHost& host) { return open_eipdmfap(s, host, others); });
  links.add(kPartnerCodesConditionsScreen,
            [others](Session& s, obr::ui::ScreenHost& host) { return open_eipdmfape(s, host, others); });
  links.add(kComputation, open_eivyfa1);
  links.add(kPartnerCodesComputation, open_eivyfa1e);
  // A book screen `others` name (a test's stand-in) stays theirs.
  if (!others.has(kReceivedBookScreen))
    links.add(kReceivedBookScreen, [others](Session& s, obr::ui::ScreenHost& host) { return open_eivyfa1p(s, host, others); });
  if (!others.has(kIssuedBookScreen))
    links.add(kIssuedBookScreen, [others](Session& s, obr::ui::ScreenHost& host) { return open_eivyfa1v(s, host, others); });
  links.add(kLedgerConditionsScreen, open_eipmdhv1);
  links.add(kOlderLedgerConditions, open_eipmdhv);
  links.add(kOlderLedgerConditions2, open_eipmdhv2);
  links.add(kLedgerComputation, open_eivydh1);
  links.add(kAgedLedgerComputation, open_eivydh5);
  links.add(kAgedPartnerDetail, open_eisaldode);
  links.add(kPartnerInvoices, open_eisaldod);
  links.add(kCashConditions, open_eipdmdhp);
  links.add(kCashComputation, open_eivydhh);
  links.add(kCashList, [others](Session& s, obr::ui::ScreenHost& host) { return open_eivydhdp(s, host, others); });
  // The detail's sheet and balance dates, unless `others` bring their own.
  obr::ui::ScreenLinks forDetail = others;
  // These fallbacks go into the detail's own set, not into `links`, so the partner detail finds
  // them without their being registered for the caller.
  if (!others.has(kPartnerDetailSheet))
    forDetail.add(kPartnerDetailSheet, [](Session& s, obr::ui::ScreenHost& host) { return open_eifakexs(s, host); });
  if (!others.has(kBalanceDates)) forDetail.add(kBalanceDates, open_eipdmdats);
  links.add(kPartnerDetail, [forDetail](Session& s, obr::ui::ScreenHost& host) { return open_eivydhv1(s, host, forDetail); });
  links.add(kBlockReassignment, open_eiopdod);
  if (!others.has(kTelvacLedgerSheet))
    links.add(kTelvacLedgerSheet, [](Session& s, obr::ui::ScreenHost& host) { return open_eisaletv(s, host); });
  links.add(kDebtors, open_eipmvdlu);
  links.add(kRemindersSelection, open_eipmvdlw);
  // The ledger screens open the partner's documents and the detail above.
  const obr::ui::ScreenLinks detail = links;
  // `detail` was copied after the entries above and before these three, so the ledger screens
  // reach the documents and the detail but gain no links to one another here. An entry they need
  // must be added before that copy.
  links.add(kCustomerLedgerScreen, [detail](Session& s, obr::ui::ScreenHost& host) { return open_eivydhv(s, host, detail); });
  links.add(kSupplierLedgerScreen, [detail](Session& s, obr::ui::ScreenHost& host) { return open_eivydhp(s, host, detail); });
  links.add(kKestapLedgerScreen, [detail](Session& s, obr::ui::ScreenHost& host) { return open_eivydhve(s, host, detail); });
  return links;
}

}  // namespace obr::ledger::ui
