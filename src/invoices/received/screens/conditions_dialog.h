#pragma once
// The document-list conditions "u2pdmfap": document number, date range and
// the kind of date, paid state, variable symbol, a text of the subject,
// amounts in CZK and in another currency, and a centre. Every field is
// bound to its shared value, so the dialog shows what the caller left
// there; the caller turns the values into conditions of its own list.
// Opened by the invoice register's tabs and by the cash, bank and earlier
// screens by name.

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"

namespace obr::invoices::received::ui {

class u2pdmfap : public obr::ui::formular {
  Q_OBJECT
 public:
  u2pdmfap(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* field(const QString& name) const;
  obr::ui::obcombo* centreList() const { return centres_; }
  obr::ui::oboptions* dateKind() const { return dateKind_; }
  obr::ui::oboptions* paidState() const { return paid_; }
  obr::ui::StandardButton* okButton() const { return ok_; }
  obr::ui::StandardButton* returnButton() const { return back_; }

  // "OK" and "Návrat", as their buttons run them.
  void accepted();
  void returned();

 protected:
  void init() override;

 private:
  obr::ui::obcombo* centres_;
  obr::ui::oboptions* dateKind_;
  obr::ui::oboptions* paid_;
  obr::ui::StandardButton* ok_;
  obr::ui::StandardButton* back_;
};

int open_u2pdmfap(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::invoices::received::ui
