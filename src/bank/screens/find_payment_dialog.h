#pragma once
// "Hledat platbu" of the statement screen's invoice pages: the dialog
// "u2nacvu1" edits the search values in place (invoice number, variable
// symbol, dates, amounts in CZK and in another currency, text); the page
// builds its search from them whichever button closed it.

#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"

namespace obr::bank::ui {

class u2nacvu1 : public obr::ui::formular {
  Q_OBJECT
 public:
  u2nacvu1(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* numberField() const { return number_; }
  obr::ui::get* varsField() const { return vars_; }
  obr::ui::cntdatumovka* dateFrom() const { return from_; }
  obr::ui::cntdatumovka* dateTo() const { return to_; }
  obr::ui::get* czkField() const { return czk_; }
  obr::ui::get* foreignField() const { return foreign_; }
  obr::ui::get* textField() const { return text_; }
  obr::ui::StandardButton* okButton() const { return ok_; }
  obr::ui::StandardButton* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  obr::ui::get* number_;
  obr::ui::get* vars_;
  obr::ui::cntdatumovka* from_;
  obr::ui::cntdatumovka* to_;
  obr::ui::get* czk_;
  obr::ui::get* foreign_;
  obr::ui::get* text_;
  obr::ui::StandardButton* ok_;
  obr::ui::StandardButton* back_;
};

int open_u2nacvu1(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::bank::ui
