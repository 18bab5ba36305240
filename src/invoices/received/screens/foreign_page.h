#pragma once
// Tab 3 of the invoice register: the foreign received invoices of block
// "2" under the frame's filter, with the customs-declaration records kept
// beside them. Its block is fixed; it adds and corrects foreign invoices
// (the entry and correction by name), deletes with the journal question,
// searches with the amount still owed in the currency, shows the journal
// rows of an invoice or of the invoice a customs record belongs to, the
// allocation view, the account balance and the revaluation at a rate.

#include "invoices/received/screens/invoice_register.h"

namespace obr::invoices::received::ui {

class ForeignPage : public RegisterPage {
  Q_OBJECT
 public:
  ForeignPage(a17fakt& frame, QWidget* parent);

  // The page's actions, as its controls run them.
  void addForeign();
  void correctForeign();
  // The earlier edition's "Přidat " and "Oprava ", hidden and disabled:
  // the earlier foreign entry on a new invoice or on the current one.
  void addEarlierForeign();
  void correctEarlierForeign();
  void search();
  void detailedSearch();
  void journalRows();
  void allocationRows();
  void headingClicked(int column);

  const std::vector<std::string>& columnFields() const { return fields_; }

 private:
  std::vector<std::string> fields_;
};

}  // namespace obr::invoices::received::ui
