#pragma once
// The firm list of the installation (U2USER) as the main menu offers it:
// choosing a firm (its identity into the shared values, its folder the
// current one, its tables opened, element security built for it), adding a
// firm (a new data folder made from the template folder, its identity
// entered, the new firm reindexed and opened) and correcting a firm's
// identity.

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"
#include "shell/screens/program_errors.h"

namespace obr::shell::ui {

class u2firmy : public obr::ui::formular {
  Q_OBJECT
 public:
  u2firmy(Session& session, obr::ui::ScreenHost& host, ProgramErrors& errors, QWidget* parent = nullptr);

  // "Vybrat": the firm of the grid's row becomes the open firm.
  void choose();
  // "Přidat firmu".
  void addFirm();
  // "Oprava": the identity of the grid's row.
  void correct();

  // Another firm (or a new one) is now open.
  bool firmChanged() const { return changed_; }

  obr::ui::obgrid* grid() const { return grid_; }

 protected:
  void init() override;

 private:
  // Opens the firm whose row is current in the firm list; false when refused.
  bool openCurrent(bool reindex);

  ProgramErrors& errors_;
  db::Table& list_;
  obr::ui::obgrid* grid_;
  bool changed_ = false;
};

// The identity of the firm list's current row.
class u2firma : public obr::ui::formular {
  Q_OBJECT
 public:
  u2firma(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // The entry field of a field of the firm list ("qfirma1"), or none.
  obr::ui::get* field(const QString& name) const;
  QPushButton* saveButton() const;

 protected:
  void init() override;

 private:
  db::Table& list_;
  QPushButton* save_;
};

}  // namespace obr::shell::ui
