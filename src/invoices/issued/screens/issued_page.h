#pragma once
// The issued-invoice page of the invoice register (tab 2, "Vystavené
// faktury tuzemské + EU"): the list of the issued book's invoices under the
// frame's filter, with its 35 columns, header orders and the "Číslo" gap
// search, the in-place edits of the reporting columns, and its buttons:
// recording and correcting domestic and EU invoices (the recording forms by
// name), deleting with the printable document and the journal question,
// the search, the invoice-book loop, the journal rows, the starts of
// printable invoices ("Vystavení faktury", "oprava faktury", "Kopie z
// vybrané"), the account balance, the exports and imports. Screens that do
// not exist yet are opened by name and their buttons wait disabled with
// "Připravuje se". Everything the books depend on is invoices/issued.
//
//   RegisterPages pages = issuedRegisterPages(received::ui::programRegisterPages());
//   a17fakt register(session, host, links, pages);

#include "invoices/issued/screens/recording_form.h"
#include "invoices/received/screens/invoice_register.h"

namespace obr::invoices::issued::ui {

using received::ui::a17fakt;
using received::ui::RegisterLinks;
using received::ui::RegisterPage;
using received::ui::RegisterPages;

// The screens the issued page opens by name (besides the recording form
// "a17fav" and the correction "au2favo").
namespace screen {
inline const QString kInternal = QStringLiteral("u2favni");       // internal invoices (lomdar)
inline const QString kIssuing = QStringLiteral("u18vystfa");      // the issuing form
inline const QString kIssuingEdi = QStringLiteral("u21vystfa");   // the issuing form with the EDI export
inline const QString kPreviousYear = QStringLiteral("akopfak");   // copy from the previous year
// The issued book's loop: its conditions "eipdmfap", the computation and
// the book screen "eivyfa1v", again while the book asks for new conditions.
inline const QString kIssuedBook = QStringLiteral("eivyfa1v");
inline const QString kTransfer = QStringLiteral("vybcest1");      // invoice transfer between installations
inline const QString kTextImport = QStringLiteral("vybcestf");    // the invoice text import (zitar)
inline const QString kDmsImport = QStringLiteral("vybcest7");     // the dealer-system import (kestap)
inline const QString kRevaluation = QStringLiteral("u2pdmku");    // revaluation at an entered rate
inline const QString kConditions = QStringLiteral("u2pdmfap");
inline const QString kBalance = QStringLiteral("u2ucdat");
}  // namespace screen

// The pages with the issued page on tab 2 and the foreign issued page on tab 4.
RegisterPages issuedRegisterPages(RegisterPages pages);

// What the issued tabs (2 and 4) share over the issued book:
// the list after a change (the book selected, the frame's filter applied,
// the grid redrawn) and "Zrušit" (the chosen invoice with its printable
// document after the question, then the offer to delete its journal rows).
void rebuildIssuedList(RegisterPage& page);
void removeIssuedInvoice(RegisterPage& page);

class IssuedPage : public RegisterPage {
  Q_OBJECT
 public:
  IssuedPage(a17fakt& frame, QWidget* parent);

  // The page's actions, as its controls run them.
  void addDomestic();
  void addEu();
  void correctDomestic();
  void correctEu();
  void remove();
  void search();
  void invoiceBook();
  void journalRows();
  void newPrintable();
  void correctPrintable();
  void copyPrintable();
  void accountBalance();
  void printCoverSheet();
  void copyRecorded();
  // A click on a column heading (from 0).
  void headingClicked(int column);

  void activated() override;

  const std::vector<std::string>& columnFields() const { return fields_; }

 private:
  // After the issuing form: the work table erased, the centre shown, the list rebuilt.
  void afterIssuing(bool newDocument);
  void openIssuing(const std::string& form);
  void rebuild();

  std::vector<std::string> fields_;
};

}  // namespace obr::invoices::issued::ui
