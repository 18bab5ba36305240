#pragma once
// The earlier bank statement screen u2vypuc (" B A N K A "): the current
// statement screen u17vypuc with its pages, lists, filters and searches,
// whose payments open the earlier line forms and hand them over as the
// earlier edition does (earlier/bank/statement_routes.h). No menu opens it;
// the program knows it by name.

#include "bank/screens/statement_screen.h"
#include "earlier/bank/statement_routes.h"

namespace obr::earlier::bank::ui {

using obr::bank::ui::Page;

class u2vypuc : public obr::bank::ui::u17vypuc {
  Q_OBJECT
 public:
  u2vypuc(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links, QWidget* parent = nullptr);

  void cellClicked(Page p, int column) override;

 protected:
  void publishInvoiceHandOff(Page p, obr::bank::Payment payment) override;
  int openInvoiceLine(Page p, obr::bank::Payment payment, bool advanceBlock) override;
  int openOtherLine() override;
  // Page 3 keeps the journal's condition as it was left: the whole journal
  // at dravoten and 433 until the page is left once, the "221" rows after.
  bool conditionOnEntry() const override { return false; }

 private:
  InvoiceAction actionOf(obr::bank::Payment payment) const;
  bool dueClick_ = false;
};

int open_u2vypuc(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

}  // namespace obr::earlier::bank::ui
