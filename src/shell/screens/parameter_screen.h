#pragma once
// The editors of the parameters: the system parameters of the installation
// (USERPAR in the root) and the user parameters of the open firm (USERPAR1
// in its folder). Each row is a shared value named by its key, typed by its
// type (T text, N number, D date, L logical, O picture) and holding its
// value; the editor lists the rows, adds, corrects and removes them, and
// every stored change is published into the shared values at once.

#include <QComboBox>
#include <optional>

#include "data/parameters.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

namespace obr::shell::ui {

inline const std::string kKeyMissing = "Klíč parametru musí být vyplněn";
inline const std::string kKeyTooLong = "Klíč parametru může mít nejvýše 10 znaků";
inline const std::string kValueOfOtherType = "Hodnota neodpovídá typu parametru";

// The parameter table of a kind in the session: USERPAR of the root, or
// USERPAR1 of the open firm.
db::Table& parameterTable(Session& s, data::ParameterTable which);

class u2param : public obr::ui::formular {
  Q_OBJECT
 public:
  u2param(Session& session, obr::ui::ScreenHost& host, data::ParameterTable which, QWidget* parent = nullptr);

  void add();
  void correct();
  void remove();

  obr::ui::obgrid* grid() const { return grid_; }
  db::Table& table() const { return table_; }

 protected:
  void init() override;

 private:
  void edit(bool adding);

  data::ParameterTable which_;
  db::Table& table_;
  obr::ui::obgrid* grid_;
};

// One parameter row: a new one, or the table's current row.
class u2parpol : public obr::ui::formular {
  Q_OBJECT
 public:
  u2parpol(Session& session, obr::ui::ScreenHost& host, db::Table& table, bool adding, QWidget* parent = nullptr);

  // "Uložit": checks the row, stores it and publishes it.
  void save();

  obr::ui::get* keyField() const { return key_; }
  QComboBox* typeBox() const { return type_; }
  obr::ui::get* descriptionField() const { return description_; }
  obr::ui::get* valueField() const { return value_; }
  QPushButton* saveButton() const { return save_; }

 protected:
  void init() override;

 private:
  // Why the row cannot be stored, or empty.
  std::string problem(const std::string& key, char type, std::optional<db::Value>& value) const;

  db::Table& table_;
  bool adding_;
  obr::ui::get* key_;
  QComboBox* type_;
  obr::ui::get* description_;
  obr::ui::get* value_;
  QPushButton* save_;
};

}  // namespace obr::shell::ui
