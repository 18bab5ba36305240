#pragma once
// pdp: "Podklady pro evidenci PDP", the reverse-charge details of the
// invoice on which the caller's selected book (`dofa` or `odfa`) stands:
// the VAT number without the country, the commodity code (shown only) and
// the extent of the supply with the code's unit. The edits stay pending in
// the caller's row, which the caller's save stores; "OK" closes without
// asking about them. Below the data-entry right nothing takes typing.

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"

namespace obr::vat::ui {

class pdp : public obr::ui::formular {
  Q_OBJECT
 public:
  pdp(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* vatNumber() const { return dic_; }
  obr::ui::get* code() const { return code_; }
  obr::ui::get* extent() const { return extent_; }
  QString unit() const;
  obr::ui::button* okButton() const { return ok_; }

 protected:
  void init() override;

 private:
  obr::ui::get* dic_;
  obr::ui::get* code_;
  obr::ui::get* extent_;
  obr::ui::text* unit_;
  obr::ui::button* ok_;
};

int open_pdp(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::vat::ui
