#pragma once
// The new asset card "u2himp" on the current row of `ezakpro`, in add mode
// (`qpridej` true: a row its caller appended) or edit mode: the fields by
// group, the fields that follow the user's entries, the tax group list over
// every rate row and the accounting plan list over the rows of kind "U"
// (leaving either stores the row), "Uložit" and "Storno".

#include <QComboBox>
#include <map>

#include "assets/asset_card.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"

class QLabel;
class QFormLayout;

namespace obr::assets::ui {

class u2himp : public obr::ui::formular {
  Q_OBJECT
 public:
  u2himp(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // The field bound to an `ezakpro` field, by the field's name.
  obr::ui::get* field(const std::string& name) const;
  QLabel* label(const std::string& name) const;
  QComboBox* taxList() const { return taxList_; }
  QComboBox* accountingList() const { return accountingList_; }
  QComboBox* accountList() const { return accountList_; }
  obr::ui::dotazsave* saveGroup() const { return save_; }
  const CardState& state() const { return state_; }

  // The steps as the user runs them: a field left, a list moved and left.
  void fieldLeft(const std::string& name);
  void taxRowChosen(int index);
  void accountChosen(const QString& account);
  void taxListLeft();
  void accountingListLeft();

 protected:
  void init() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  obr::ui::get* addField(QWidget* box, QFormLayout* form, const char* caption, const char* name,
                         bool display = false);

  CardState state_;
  std::map<std::string, obr::ui::get*> fields_;
  std::map<std::string, QLabel*> labels_;
  std::vector<std::int64_t> taxRows_;  // the rate row of each line of the tax list
  QComboBox* taxList_ = nullptr;
  QComboBox* accountingList_ = nullptr;
  QComboBox* accountList_ = nullptr;
  obr::ui::dotazsave* save_ = nullptr;
};

int open_u2himp(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::assets::ui
