#pragma once
// Tab 4 of the invoice register, "Vystavené fakt. zahraniční ": the issued
// invoices of block "2" under the frame's filter, in crowns and in the
// currency, with 25 read-only columns and header orders. Its block is
// fixed; it adds and corrects foreign invoices in the entry form
// "a17favz", deletes with the printable document and the journal question,
// searches with the amount still owed in the currency, runs the issued
// book's loop, shows the journal rows and an account balance, starts and
// corrects printable foreign invoices in "u18vystfa", imports transfer
// files, revalues at a rate and exports the list. Screens that do not
// exist yet wait disabled with "Připravuje se".

#include "invoices/issued/screens/issued_page.h"

namespace obr::invoices::issued::ui {

class ForeignIssuedPage : public RegisterPage {
  Q_OBJECT
 public:
  ForeignIssuedPage(a17fakt& frame, QWidget* parent);

  // The page's actions, as its controls run them.
  void add();
  void correct();
  void remove();
  void search();
  void invoiceBook();
  void journalRows();
  void newPrintable();
  void correctPrintable();
  // A click on a column heading (from 0).
  void headingClicked(int column);

  const std::vector<std::string>& columnFields() const { return fields_; }

 private:
  void rebuild();
  void afterIssuing();

  std::vector<std::string> fields_;
};

}  // namespace obr::invoices::issued::ui
