#pragma once
// "u2sumuc", the account state shown while a bank statement is paired: for
// the current row of the firm's bank accounts `bucty`, the pairing debit
// account `uvpmadat`, the pairing credit account `uvpdal` and the bank's
// ledger account `uvpbanka`, each with 20 characters of its chart name and
// the balance `pzustatek`, then the open receivables `qpohl` and payables
// `qzava` of the invoice books. The caller (the statement review's "Učty
// stav") computes every value first; the screen only shows them, and
// "Návrat" (Esc) closes it.

#include <array>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"

namespace obr::journal::ui {

inline const QString kSummaryHeading = QStringLiteral("Stavy účtů, pohledávek a závazků z deníku a faktur:");

class u2sumuc : public obr::ui::formular {
  Q_OBJECT
 public:
  u2sumuc(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // Row n (0 to 2): the account code, its name and its balance as shown.
  obr::ui::text* accountLabel(int n) const { return accounts_[static_cast<std::size_t>(n)]; }
  obr::ui::text* nameLabel(int n) const { return names_[static_cast<std::size_t>(n)]; }
  obr::ui::text* balanceLabel(int n) const { return balances_[static_cast<std::size_t>(n)]; }
  obr::ui::text* receivablesLabel() const { return receivables_; }
  obr::ui::text* payablesLabel() const { return payables_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  std::array<obr::ui::text*, 3> accounts_{};
  std::array<obr::ui::text*, 3> names_{};
  std::array<obr::ui::text*, 3> balances_{};
  obr::ui::text* receivables_;
  obr::ui::text* payables_;
  obr::ui::buttonnavrat* back_;
};

int open_u2sumuc(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::journal::ui
