#pragma once
// The internal-invoice form "u2favni" ("Evidence vystavených
// vnitropodnikových faktur - " + firm) of the installation lomdar: a series
// of internal invoices of the register's block, each saved as a book row
// without VAT and two journal rows through "395.00", the next number then
// prepared. The register has prepared the first row of `odfa`.
//
//   links.open("u2favni", session, host);
//
// Everything computed is invoices::InternalInvoices; the form shows it and
// runs the checks of the accounts and of the issue date. The journal
// "u2denik" is opened by name through the links given; its button waits
// disabled with "Připravuje se" until it is linked.

#include <memory>

#include "invoices/issued/internal_invoice.h"
#include "invoices/issued/screens/journal_part_form.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/labels.h"

namespace obr::invoices::issued::ui {

class u2favni : public JournalPartForm {
  Q_OBJECT
 public:
  u2favni(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);

  InternalInvoices& invoices() { return *invoices_; }

  // ---- the form's steps, as its controls run them --------------------------------
  void numberLeft();
  void kindLeft();
  void issueDateClicked();
  void amountLeft();
  void creditLeft();
  void issuingCentreLeft();
  void receivingCentreLeft();
  void partner();  // "Odběratel"
  void save();     // "Uložit"
  void cancel();   // "Storno"
  void finish();   // "Konec"

  // ---- controls -------------------------------------------------------------------
  obr::ui::text* heading() const { return heading_; }
  obr::journal::ui::EntryList* kindList() const { return kind_; }
  obr::journal::ui::EntryList* issuingCentreList() const { return issuing_; }
  obr::journal::ui::EntryList* receivingCentreList() const { return receiving_; }
  obr::ui::dotazsave* saveCancel() const { return saveCancel_; }

 protected:
  void init() override;

 private:
  std::unique_ptr<InternalInvoices> invoices_;
  obr::ui::text* heading_ = nullptr;
  obr::journal::ui::EntryList* kind_ = nullptr;
  obr::journal::ui::EntryList* issuing_ = nullptr;
  obr::journal::ui::EntryList* receiving_ = nullptr;
  obr::ui::dotazsave* saveCancel_ = nullptr;
};

int open_u2favni(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {});

}  // namespace obr::invoices::issued::ui
