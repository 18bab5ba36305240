#pragma once
// The long-term asset register "u2him": the cards of `ezakpro` in a grid of
// 30 columns edited in place, header orders, the selection dialog
// "u2himfil", adding through the new asset card "u2himp" and the tax plan,
// deleting with the plan rows, retirement, the period refresh and the
// deletion of depreciation followed by the recomputation of the year.
// The tax and accounting cards, the retirement dialog and the print menu
// are opened by name.

#include <QPushButton>
#include <vector>

#include "assets/asset_cards.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_links.h"

namespace obr::assets::ui {

inline const QString kNotReady = QStringLiteral("Připravuje se");

namespace screen {
inline const QString kTaxCard = QStringLiteral("u2himkar");
inline const QString kAccountingCard = QStringLiteral("u2himkaru");
inline const QString kRetirement = QStringLiteral("u2dvyraz");
inline const QString kPrintouts = QStringLiteral("u2himtis");
inline const QString kNewCard = QStringLiteral("u2himp");
}  // namespace screen

// What the register opens by name: the new asset card, the tax and
// accounting cards, the retirement dialog and the print menu.
obr::ui::ScreenLinks programAssetLinks();

class u2him : public obr::ui::formular {
  Q_OBJECT
 public:
  u2him(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = programAssetLinks(),
        QWidget* parent = nullptr);

  obr::ui::obgridw* grid() const { return grid_; }
  QPushButton* command(const QString& name) const;

  void add();
  void edit();
  void remove();
  void search();
  void all();
  void retire();
  // A card over the current asset, the tables narrowed for it meanwhile.
  void openCard(PlanKind kind);
  void refreshPlans();
  void deletePlans();
  void finish();
  void headingClicked(int column);

 protected:
  void init() override;

 private:
  QPushButton* addCommand(QPushButton* b, const QString& caption, const QString& tooltip = {});
  void needsScreen(QPushButton* b, const QString& name);

  obr::ui::ScreenLinks links_;
  obr::ui::obgridw* grid_ = nullptr;
  std::vector<QPushButton*> commands_;
};

// The selection dialog: its fields on the shared values; "Výběr na
// obrazovku" applies the selection and closes.
class u2himfil : public obr::ui::formular {
  Q_OBJECT
 public:
  u2himfil(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* field(const QString& name) const;
  obr::ui::oboptions* which() const { return which_; }
  QPushButton* selectButton() const { return select_; }
  obr::ui::buttonnavrat* returnButton() const { return back_; }

 protected:
  void init() override;

 private:
  std::vector<obr::ui::get*> fields_;
  obr::ui::oboptions* which_ = nullptr;
  QPushButton* select_ = nullptr;
  obr::ui::buttonnavrat* back_ = nullptr;
};

int open_u2him(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::assets::ui
