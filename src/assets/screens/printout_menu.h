#pragma once
// The print menu "u2himtis" of the long-term asset register: the centre
// `qstre` (empty: all centres), the order `qsetrid` and the six printouts
// (assets/printouts.h), each through the print dialog.

#include <QPushButton>
#include <vector>

#include "assets/printouts.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"

namespace obr::assets::ui {

class u2himtis : public obr::ui::formular {
  Q_OBJECT
 public:
  u2himtis(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::obcheck* centreCheck() const { return centreCheck_; }
  obr::ui::obcombo* centreList() const { return centres_; }
  obr::ui::oboptions* order() const { return order_; }
  // The printout buttons in the order of `Printout`, and the hidden overview.
  QPushButton* printoutButton(Printout p) const { return buttons_[static_cast<std::size_t>(p)]; }
  QPushButton* overviewButton() const { return overview_; }
  QPushButton* backButton() const { return back_; }

  void centreTicked(bool on);
  void print(Printout p);

 protected:
  void init() override;

 private:
  obr::ui::obcheck* centreCheck_ = nullptr;
  obr::ui::obcombo* centres_ = nullptr;
  obr::ui::oboptions* order_ = nullptr;
  std::vector<QPushButton*> buttons_;
  QPushButton* overview_ = nullptr;
  QPushButton* back_ = nullptr;
};

int open_u2himtis(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::assets::ui
