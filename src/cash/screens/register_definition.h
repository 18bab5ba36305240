#pragma once
// The register definition "u2cipokl": one row of `BPOKL` (the current one,
// or a new empty row the caller appended) with its code, name, accounts,
// opening balances, currency, the flag of a foreign-currency register, the
// VAT accounts, the block and the password.
//
// Leaving the code refuses other than two characters ("Musíte zadat dva
// znaky!", the focus stays) and keeps it in capitals. Leaving an account
// field whose text no chart account begins with (or an empty one) asks
// whether to pick or add one in the chart browser; "Ne" keeps the text.
// The password field is masked, empty when the screen opens and never
// shows the stored digest; a typed password replaces the stored one at
// saving, the check box "Bez hesla" removes it. "Uložit" refuses a code
// another register has (nothing is stored, the focus goes to the code),
// else stores the row and puts its code into `qpozn`; "Storno" drops the
// changes, a register being added with them.

#include <QString>
#include <vector>

#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"

class QComboBox;
class QLineEdit;

namespace obr::cash::ui {

inline const QString kNoPassword = QStringLiteral("Bez hesla");

class u2cipokl : public obr::ui::formular {
  Q_OBJECT
 public:
  u2cipokl(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // The account fields in their order on the screen, by their BPOKL field.
  static const std::vector<const char*>& accountFields();

  // ---- the screen's actions, as its controls run them -----------------------
  // Leaving the code: false when it was refused (the focus is back on it).
  bool leaveCode();
  // Leaving the account field of the BPOKL field.
  void leaveAccount(const char* field);
  void currencyChosen();
  void blockChosen();
  bool save();    // "Uložit": false when refused
  void cancel();  // "Storno"

  obr::ui::get* codeField() const { return code_; }
  obr::ui::get* nameField() const { return name_; }
  obr::ui::get* accountField(const char* field) const;
  QComboBox* currencyList() const { return currency_; }
  obr::ui::obcombo* blockList() const { return block_; }
  obr::ui::obcheck* currencyCheck() const { return valuty_; }
  QLineEdit* passwordField() const { return password_; }
  obr::ui::obcheck* noPasswordCheck() const { return noPassword_; }
  obr::ui::dotazsave* saveButtons() const { return save_; }

 protected:
  void init() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  db::Table& bpokl_;
  obr::ui::get* code_;
  obr::ui::get* name_;
  std::vector<std::pair<const char*, obr::ui::get*>> accounts_;
  QComboBox* currency_;
  obr::ui::obcombo* block_;
  obr::ui::obcheck* valuty_;
  QLineEdit* password_;
  obr::ui::obcheck* noPassword_;
  obr::ui::dotazsave* save_;
  bool asking_ = false;  // a question or the chart browser is open for a field
};

}  // namespace obr::cash::ui
