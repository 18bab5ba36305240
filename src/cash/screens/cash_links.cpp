/*
 * Fills a table that maps screen names to openers, so a screen can be opened by its name alone. An
 * opener for a form class builds the form on the stack, hands it to host.open and passes back the
 * result, so the form is gone once the call returns.
 */
#include "cash/screens/cash_links.h"

#include "cash/screens/cash_book_screen.h"
#include "cash/screens/cash_entry_form.h"
#include "cash/screens/cash_texts_screen.h"
#include "cash/screens/cash_transfer_screen.h"
#include "cash/screens/currency_entry_form.h"

namespace obr::cash::ui {

// Returns a new table on each call. A name from the header that is not added here, such as kBook,
// gets no opener from it.
CashLinks programCashLinks() {
  CashLinks links;
  links.add(screen::kReceipt, [](Session& s, obr::ui::ScreenHost& host) {
    u2pokpr form(s, host);
    return host.open(form);
  });
  links.add(screen::kExpense, [](Session& s, obr::ui::ScreenHost& host) {
    u2pokpr2 form(s, host);
    return host.open(form);
  });
  links.add(screen::kCurrencyBook, [](Session& s, obr::ui::ScreenHost& host) {
    u2poklval book(s, host);
    return host.open(book);
  });
  links.add(screen::kCurrencyReceipt, [](Session& s, obr::ui::ScreenHost& host) {
    u2pokprv form(s, host);
    return host.open(form);
  });
  links.add(screen::kCurrencyExpense, [](Session& s, obr::ui::ScreenHost& host) {
    u2pokpr2v form(s, host);
    return host.open(form);
  });
  // The 404 pair has names of its own, so whoever looks up the name decides which variant opens.
  links.add(screen::kCurrencyReceipt404, [](Session& s, obr::ui::ScreenHost& host) {
    u2pokprv1 form(s, host);
    return host.open(form);
  });
  links.add(screen::kCurrencyExpense404, [](Session& s, obr::ui::ScreenHost& host) {
    u2pokpr2v1 form(s, host);
    return host.open(form);
  });
  links.add(screen::kCashierReceipt, [](Session& s, obr::ui::ScreenHost& host) {
    u2pokpb form(s, host);
    return host.open(form);
  });
  links.add(screen::kCashierExpense, [](Session& s, obr::ui::ScreenHost& host) {
    u2pokpb2 form(s, host);
    return host.open(form);
  });
  links.add(screen::kTexts, [](Session& s, obr::ui::ScreenHost& host) {
    u2poktex texts(s, host);
    return host.open(texts);
  });
  // Registered directly, since it already takes a session and a host and returns an int.
  links.add(screen::kTransfer, open_u2pokprevod);
  // The export of the CZK book.
  links.add(screen::kExport, [](Session& s, obr::ui::ScreenHost& host) { return open_eipokexv(s, host, false); });
  return links;
}

}  // namespace obr::cash::ui
