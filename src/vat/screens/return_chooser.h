#pragma once
// eivyddph: one of the period's saved returns, chosen by its name and
// period from the records of `dph` under the caller's filter; choosing a
// line makes its record current, which is what the caller reads. "OK"
// (also Esc) sets `VyberNav` and `OpakVyber` and closes.

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/obcombo.h"

namespace obr::vat::ui {

class eivyddph : public obr::ui::formular {
  Q_OBJECT
 public:
  eivyddph(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::obcombo* returnList() const { return list_; }
  obr::ui::buttonok* okButton() const { return ok_; }

 protected:
  void init() override;

 private:
  obr::ui::obcombo* list_;
  obr::ui::buttonok* ok_;
};

int open_eivyddph(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::vat::ui
