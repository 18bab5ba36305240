#pragma once
// The two dialogs of the asset register over the depreciation plans: the
// period refresh "u2vyodp" ("Převod vypočítaných odpisů do přehledu"),
// which recomputes the plans and copies their current year into the cards,
// and the deletion "u2rusodp", which deletes plan rows so that the cards
// can build the plans again. Both work on the current asset of `ezakpro`
// or on every asset of the register's selection (its row filter); the
// deletion's commands for all assets act on every plan row whatever the
// selection. The register opens them (the deletion for the login "MISTR"
// only):
//
//   assets::ui::u2vyodp refresh(session, host);
//   host.open(refresh);

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"

namespace obr::assets::ui {

class u2vyodp : public obr::ui::formular {
  Q_OBJECT
 public:
  u2vyodp(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // The commands, by group (1 recomputation and copy, 2 copy alone) and
  // scope; each asks its question, runs on yes and closes the dialog.
  void taxOne(int group);
  void accountingOne(int group);
  void taxAll(int group);
  void accountingAll(int group);

  // Group 1 or 2, in the order "Vybraný daňový", "Vybraný  účetní",
  // "Všechny daňové", "Všechny účetní".
  obr::ui::button* command(int group, int n) const { return commands_[group - 1][n]; }
  obr::ui::buttonkonec* endButton() const { return end_; }

 protected:
  void init() override;

 private:
  obr::ui::button* commands_[2][4] = {};
  obr::ui::buttonkonec* end_ = nullptr;
};

class u2rusodp : public obr::ui::formular {
  Q_OBJECT
 public:
  u2rusodp(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // "Vybraný daňový ", "vYbraný  účetní", "Daňové všechny", "Učetní všechny",
  // "Všechny", "Storno".
  obr::ui::button* command(int n) const { return commands_[n]; }

 protected:
  void init() override;

 private:
  obr::ui::button* commands_[6] = {};
};

int open_u2vyodp(Session& session, obr::ui::ScreenHost& host);
int open_u2rusodp(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::assets::ui
