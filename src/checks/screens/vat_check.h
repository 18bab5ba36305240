#pragma once
// The VAT accounts check `u2pordph` "Kontrola dat - porovnání DPH": input
// VAT on 343.10 against the received documents and output VAT on 343.20
// against the issued ones. "DPH na vstupu" and "DPH na výstupu" each ask for
// the account and the period, show the account's state, the documents' VAT
// with its difference from the debit (input) or credit (output) turnover,
// and list the postings without their document and the documents without
// their posting (engine modes 1 and 2). The findings whose document kind
// occurs in "Možnost vynechání druhu dokladu:" (`Qvyhdrdok`, read at the
// run) are hidden. The caller has emptied U2TXTCH and left it open.

#include "checks/screens/findings_screen.h"

namespace obr::checks::ui {

class u2pordph : public FindingsScreen {
  Q_OBJECT
 public:
  u2pordph(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* omittedKinds() const { return omitted_; }
  obr::ui::button* inputButton() const { return input_; }
  obr::ui::button* outputButton() const { return output_; }
  void run(bool input);

 protected:
  void init() override;

 private:
  obr::ui::get* omitted_;
  obr::ui::button* input_;
  obr::ui::button* output_;
};

int open_u2pordph(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::checks::ui
