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

#include <map>
#include <memory>

#include "invoices/issued/internal_invoice.h"
#include "journal/screens/entry_forms.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_links.h"

namespace obr::invoices::issued::ui {

class u2favni : public obr::ui::formular {
  Q_OBJECT
 public:
  u2favni(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);

  InternalInvoices& invoices() { return *invoices_; }

  // ---- the form's steps, as its controls run them --------------------------------
  void numberLeft();
  void kindLeft();
  void issueDateClicked();
  void amountLeft();
  void debitLeft();
  void creditLeft();
  void issuingCentreLeft();
  void receivingCentreLeft();
  void partner();  // "Odběratel"
  void journal();  // "Deník"
  void save();     // "Uložit"
  void cancel();   // "Storno"
  void finish();   // "Konec"

  // ---- controls -------------------------------------------------------------------
  obr::ui::text* heading() const { return heading_; }
  obr::journal::ui::EntryField* field(const char* name) const;
  obr::journal::ui::EntryList* kindList() const { return kind_; }
  obr::journal::ui::EntryList* issuingCentreList() const { return issuing_; }
  obr::journal::ui::EntryList* receivingCentreList() const { return receiving_; }
  obr::ui::dotazsave* saveCancel() const { return saveCancel_; }

 protected:
  void init() override;

 private:
  db::Table& book() const;
  obr::journal::ui::EntryField* addField(const char* name, obr::ui::Binding b);
  template <typename F>
  void step(F&& what) {
    if (busy_) return;
    busy_ = true;
    struct Done {
      bool& busy;
      ~Done() { busy = false; }
    } done{busy_};
    what();
  }

  bool busy_ = false;
  obr::ui::ScreenLinks links_;
  std::unique_ptr<InternalInvoices> invoices_;
  std::map<std::string, obr::journal::ui::EntryField*> fields_;
  obr::ui::text* heading_ = nullptr;
  obr::journal::ui::EntryList* kind_ = nullptr;
  obr::journal::ui::EntryList* issuing_ = nullptr;
  obr::journal::ui::EntryList* receiving_ = nullptr;
  obr::ui::dotazsave* saveCancel_ = nullptr;
};

int open_u2favni(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {});

}  // namespace obr::invoices::issued::ui
