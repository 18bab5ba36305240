/*
 * Each function passes the work to the current cash module and adds only what the earlier forms
 * read from the shared values.
 */
#include "earlier/cash/earlier_cash.h"

#include "data/open.h"
#include "invoices/issued/document_entry.h"
#include "runtime/text.h"

namespace obr::earlier::cash {

std::string centrePattern(std::string_view entry) {
  const std::string pattern = obr::cash::centrePattern(entry);
  // An empty pattern also has no character other than an asterisk, so it too becomes the single
  // space.
  return pattern.find_first_not_of('*') == std::string::npos ? std::string(" ") : pattern;
}

void prepareNewDocument(Session& s, CashPage page) {
  if (page == CashPage::Issued) {
    invoices::prepareEarlierCashDocument(s, data::firmTable(s, "odfa"), data::firmTable(s, "doklady"));
    return;
  }
  obr::cash::appendCashDocument(s, page, false);
  s.values().set("Qnenulo", s.values().logical("QJENFAK") ? 2 : 1);
}

obr::cash::IssueStart startIssue(Session& s) {
  const obr::cash::IssueStart started = obr::cash::startIssuedCashDocument(s);
  // A failed start leaves the key of the previous document in place.
  if (started.ok) s.values().set("Qvazkli", started.linkKey);
  return started;
}

void prepareReissue(Session& s) {
  db::Table& odfa = data::firmTable(s, "odfa");
  // Past the end of the book the key is emptied.
  s.values().set("Qvazkli", odfa.eof() ? std::string() : std::string(text::trim(odfa.text("vazkli"))));
  obr::cash::prepareCashReissue(s);
}

}  // namespace obr::earlier::cash
