#pragma once
// The dialog "u2pdmku" ("Přepočet dle kurzu" of every register tab): the
// unpaid invoices of one currency in the book the calling tab lists (the
// received or the issued one, the table selected when it opens) revalued at
// an entered rate, see foreign_invoice.h. Element security knows the form
// as "EIPMVDLU". The revaluation needs right 3.

#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"

namespace obr::invoices::received::ui {

class u2pdmku : public obr::ui::formular {
  Q_OBJECT
 public:
  u2pdmku(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* field(const char* name) const;
  obr::ui::obcombo* currencyList() const { return currency_; }
  obr::ui::obcombo* blockList() const { return blocks_; }
  QPushButton* okButton() const { return ok_; }

  // Leaving "Označení měny": the rate for one unit of the chosen currency.
  void currencyLeft();
  void blockLeft();
  // OK: the revaluation and its message; the dialog closes (a refusal keeps it open).
  void revalueAndClose();

 protected:
  void init() override;

 private:
  db::Table* book_ = nullptr;
  obr::ui::get* from_;
  obr::ui::get* to_;
  obr::ui::get* rate_;
  obr::ui::obcombo* currency_;
  obr::ui::obcombo* blocks_;
  QPushButton* ok_;
};

int open_u2pdmku(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::invoices::received::ui
