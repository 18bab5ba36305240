#pragma once
// The asset's tax card "u2himkar" and accounting card "u2himkaru" over
// the current row of `ezakpro` and its plan rows, which the register
// narrows before it opens them (assets/asset_cards.h), and their small
// screens: the row editors "u2himka2" (save and cancel) and "u2himka2u"
// (the accounting card's new row), the price-increase dialog "u2dzvysc"
// and the retirement dialog "u2dvyraz", which the register's "Vyřadit"
// opens too.
//
// What changes the plan (the build, "Přepočet", the price increase,
// retirement and the grid's cells) needs the full right; a viewer sees.

#include <QPushButton>
#include <map>
#include <vector>

#include "assets/asset_cards.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

class QFormLayout;

namespace obr::assets::ui {

// The card of either plan.
class PlanCard : public obr::ui::formular {
  Q_OBJECT
 public:
  PlanCard(Session& session, obr::ui::ScreenHost& host, PlanKind kind, QWidget* parent = nullptr);

  PlanKind kind() const { return kind_; }
  obr::ui::obgridw* grid() const { return grid_; }
  // A command by its object name or caption (without the access key's '&').
  QPushButton* command(const QString& name) const;
  // A header field by the `ezakpro` field it shows.
  obr::ui::get* field(const std::string& name) const;
  QWidget* increasedCheck() const { return increased_; }

  void add();
  void edit();
  void remove();
  void removeFrom();
  void build();
  void recompute();
  void increase();
  void retire();
  void print();
  void finish();

 protected:
  void init() override;

 private:
  QPushButton* place(QPushButton* b, const char* caption, const char* tooltip = "");
  obr::ui::get* headerField(QFormLayout* form, const char* caption, const char* name);

  PlanKind kind_;
  obr::ui::obgridw* grid_ = nullptr;
  std::vector<QPushButton*> commands_;
  std::map<std::string, obr::ui::get*> fields_;
  QWidget* increased_ = nullptr;
};

class u2himkar : public PlanCard {
  Q_OBJECT
 public:
  u2himkar(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr)
      : PlanCard(session, host, PlanKind::Tax, parent) {}
};

class u2himkaru : public PlanCard {
  Q_OBJECT
 public:
  u2himkaru(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr)
      : PlanCard(session, host, PlanKind::Accounting, parent) {}
};

// The row editor over the current row of `zakpro`: "u2himka2" with "Uložit"
// and "Storno", or the accounting card's "u2himka2u" with "Návrat" and
// "Zrušit". The residual shown is the row's of the card's kind.
class PlanRowEditor : public obr::ui::formular {
  Q_OBJECT
 public:
  enum class Variant { Save, Accounting };
  PlanRowEditor(Session& session, obr::ui::ScreenHost& host, Variant variant, PlanKind kind,
                QWidget* parent = nullptr);

  obr::ui::get* field(const std::string& name) const;
  obr::ui::dotazsave* saveGroup() const { return save_; }
  QPushButton* backButton() const { return back_; }
  QPushButton* deleteButton() const { return delete_; }

 protected:
  void init() override;

 private:
  std::map<std::string, obr::ui::get*> fields_;
  obr::ui::dotazsave* save_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* delete_ = nullptr;
};

// "Vložení ceny navýšení": the amount `qmzvysc` of the row dated `qdatu`;
// "OK" `qnaves` 0, "Storno" 1.
class u2dzvysc : public obr::ui::formular {
  Q_OBJECT
 public:
  u2dzvysc(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* amount() const { return amount_; }
  obr::ui::get* date() const { return date_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  obr::ui::get* amount_ = nullptr;
  obr::ui::get* date_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The retirement date and reason of the current asset.
class u2dvyraz : public obr::ui::formular {
  Q_OBJECT
 public:
  u2dvyraz(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* date() const { return date_; }
  obr::ui::get* reason() const { return reason_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  obr::ui::get* date_ = nullptr;
  obr::ui::get* reason_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The openers by name. The cards expect the tables as the register
// prepares them (prepareCardTables).
int open_u2himkar(Session& session, obr::ui::ScreenHost& host);
int open_u2himkaru(Session& session, obr::ui::ScreenHost& host);
int open_u2dvyraz(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::assets::ui
