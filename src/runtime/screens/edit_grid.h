#pragma once
// The edit grid window over any open table: every field and every row of
// the table, each value changed in place and stored as soon as it is
// changed (a buffered table's row is committed at once), and blank rows
// added with "Nová věta". It returns when the user closes it; leaving it
// undoes nothing.
//
//   obbrowse grid(session, host, session.data().get("vybtab"));
//   host.open(grid);

#include "runtime/db/table.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"

namespace obr::ui {

class obbrowse : public formular {
  Q_OBJECT
 public:
  obbrowse(Session& session, ScreenHost& host, db::Table& table, QWidget* parent = nullptr);

  obgridw* grid() const { return grid_; }
  tlacitko* addButton() const { return add_; }
  tlacitko* closeButton() const { return close_; }

 protected:
  void init() override;

 private:
  // Stores the table's changes; a refused store is told and taken back.
  void store();
  void addRow();

  db::Table& table_;
  obgridw* grid_;
  tlacitko* add_;
  tlacitko* close_;
};

}  // namespace obr::ui
