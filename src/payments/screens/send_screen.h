#pragma once
// The send screen "eizappu1" ("Poslání příkazu do banky:"): the order
// grouped by payer bank code and account (work table `vusoub`), the group
// chosen in the list restricting the order and making its account row
// current, the proposed file name and the due date; "OK" sends the group
// (bank_files.h), "Storno" leaves with `qnaves` 1 and writes nothing. The
// order stays restricted to the group; the order screen lifts it.

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_host.h"

class QCheckBox;

namespace obr::payments::ui {

class eizappu1 : public obr::ui::formular {
  Q_OBJECT
 public:
  eizappu1(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::obcombo* groups() const { return groups_; }
  obr::ui::get* fileName() const { return name_; }
  obr::ui::get* dueDate() const { return due_; }
  QCheckBox* slovakIncoming() const { return slovak_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  // The current row of `vusoub` as the chosen group: the account row, the
  // order's restriction and the proposed name.
  void applyGroup();
  void send();

 protected:
  void init() override;
  void done(int result) override;

 private:
  obr::ui::obcombo* groups_ = nullptr;
  obr::ui::get* name_;
  obr::ui::get* due_;
  QCheckBox* slovak_;
  obr::ui::tlacitko* ok_;
  obr::ui::tlacitko* cancel_;
  std::string unique_;
};

}  // namespace obr::payments::ui
