#pragma once
// The register choice "u2poklv" (the main menu's "Pokladna") and the
// register password dialog "u2vlhesl".
//
// The choice lists the firm's registers (`bpokl`: name, code, account,
// currency); "OK" asks the password of a register that has one, makes the
// register the current one (cash/registers.h openRegister) and opens its
// book, the CZK book u2pokl or, for a foreign-currency register, the book
// u2poklval by name; it closes in every case, also after a refused
// password.
//
// The password dialog works in the mode `qnavrat` holds when it opens:
// false checks the entry against the register and leaves the verdict in
// `qnavrat`; true sets the password (an empty entry removes it) and closes
// through the question "Chceš uložit změny ? ", whose "Ne" keeps the old
// one. The entry is masked, at most 10 characters, and never shown.

#include "cash/screens/cash_links.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"

class QLineEdit;

namespace obr::cash::ui {

class u2vlhesl : public obr::ui::formular {
  Q_OBJECT
 public:
  u2vlhesl(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  bool changing() const { return changing_; }
  QLineEdit* passwordField() const { return field_; }
  obr::ui::button* okButton() const { return ok_; }
  // "OK": the check or the change, then the dialog closes.
  void confirm();

 protected:
  void init() override;

 private:
  bool changing_ = false;
  QLineEdit* field_;
  obr::ui::button* ok_;
};

class u2poklv : public obr::ui::formular {
  Q_OBJECT
 public:
  u2poklv(Session& session, obr::ui::ScreenHost& host, CashLinks links = programCashLinks(),
          QWidget* parent = nullptr);

  obr::ui::obcombo* registerList() const { return list_; }
  obr::ui::button* okButton() const { return ok_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }
  // "OK": the password, the register, its book; then the choice closes.
  void enter();
  // The register list left: `qpozn` and `qnazpok` of the current register.
  void registerLeft();

 protected:
  void init() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CashLinks links_;
  db::Table& bpokl_;
  obr::ui::obcombo* list_;
  obr::ui::button* ok_;
  obr::ui::buttonnavrat* back_;
};

}  // namespace obr::cash::ui
