#pragma once
// The control-account checks `u2porzp` (against the invoices recorded in
// the period), `u2porzp1` (paid in it) and `u2porzp2` (still unpaid, so
// against the closing balance): one screen in three variants. "Pohledávky
// 311" compares the receivables account with the issued book, "Závazky 321"
// the payables account with the received book; for `ivb` the unpaid variant
// also checks "Zálohy nereal. 324" against the issued advances. A run asks
// for the account and the period, shows the account's state and the
// invoices' total with its difference, then the engine's findings. "Blok"
// narrows the run to a block of BLOKY; for `lomdar` "Bez bloku:" names the
// blocks to leave out. The caller has emptied U2TXTCH and left it open.

#include "checks/screens/findings_screen.h"
#include "runtime/screens/obcombo.h"

namespace obr::checks::ui {

class u2porzp : public FindingsScreen {
  Q_OBJECT
 public:
  u2porzp(Session& session, obr::ui::ScreenHost& host, Variant variant, QWidget* parent = nullptr);

  Variant variant() const { return variant_; }
  obr::ui::button* runButton(Ledger l) const;
  obr::ui::obcheck* blockCheck() const { return blockCheck_; }
  obr::ui::obcombo* blockList() const { return blocks_; }
  obr::ui::get* leftOutField() const { return leftOut_; }
  void run(Ledger l);

 protected:
  void init() override;
  // The block list shown and ticked while a block is chosen.
  void activated() override;

 private:

  Variant variant_;
  std::map<Ledger, obr::ui::button*> runs_;
  obr::ui::obcheck* blockCheck_;
  obr::ui::obcombo* blocks_;
  obr::ui::get* leftOut_;
};

// Openers of the three variants by their names.
int open_u2porzp(Session& s, obr::ui::ScreenHost& host);
int open_u2porzp1(Session& s, obr::ui::ScreenHost& host);
int open_u2porzp2(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::checks::ui
