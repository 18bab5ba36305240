#pragma once
// Two small screens over the current row of the firm's bank accounts
// `BUCTY`:
// - "kbparie", the banking settings of one account (the header values and
//   the numbering of its order files). The bank-accounts page prepares the
//   row (prepareBankingSettings) and opens it. "Uložit" stores the row over
//   other users' changes; "Storno" (Esc) drops what was typed. The private
//   key part is shown masked and kept through the installation's
//   reversible transform with the key the caller gives.
// - "eizappu4", the choice of the account a bank statement file belongs
//   to: the chosen row is current when "OK" closes it; there is no cancel.

#include <string>

#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_host.h"

namespace obr::payments::ui {

// "Bankovní účty - " followed by `qfirma` and `qqrok`.
QString bankingCaption(const SharedValues& v);

class kbparie : public obr::ui::formular {
  Q_OBJECT
 public:
  kbparie(Session& session, obr::ui::ScreenHost& host, std::string key, QWidget* parent = nullptr);

  // The entry field of a column ("ucet", "klics" ...).
  obr::ui::get* field(const char* column) const;
  obr::ui::dotazsave* saveCancel() const { return pair_; }

 protected:
  void init() override;

 private:
  void save();

  std::string key_;
  obr::ui::dotazsave* pair_;
};

class eizappu4 : public obr::ui::formular {
  Q_OBJECT
 public:
  eizappu4(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::obcombo* accountList() const { return list_; }
  obr::ui::buttonok* okButton() const { return ok_; }

 protected:
  void init() override;
  void showEvent(QShowEvent* e) override;

 private:
  obr::ui::obcombo* list_;
  obr::ui::buttonok* ok_;
};

}  // namespace obr::payments::ui
