#pragma once
// The payroll transfer screen "denpr" ("Data pro převod") over the staging
// table the journal screen opened, and its row editor "opdenpr".
//
// The screen lists the staging rows in record order, deletes one with the
// standard delete, corrects one in the row editor, prints them (the report
// "DENPR") and takes them over into the journal with "Převod", which only
// the task U2 may do (journal/payroll.h). After a transfer that was stored
// it offers to empty the staging table; after one that was not, the failure
// has been shown and the staging rows are as they were.
//
// Being a plain dialog it never asks about unsaved changes: every change of
// the staging table is stored as it is made.

#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"

namespace obr::journal::ui {

inline const QString kPayrollCaption = QStringLiteral("Data pro převod");

class denpr : public obr::ui::formular {
  Q_OBJECT
 public:
  denpr(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  void transfer();
  void edit();
  void print();
  void remove();

  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::buttonkonec* endButton() const { return end_; }
  obr::ui::buttonzrus* deleteButton() const { return delete_; }
  obr::ui::buttonedit* editButton() const { return edit_; }
  obr::ui::buttontisk* printButton() const { return print_; }
  obr::ui::tlacitko* transferButton() const { return transfer_; }

 protected:
  void init() override;

 private:
  // Whenever the screen is active again: "Převod" by the task, the staging
  // table selected and the list focused.
  void activate();

  db::Table& staging_;
  obr::ui::obgrid* grid_;
  obr::ui::buttonkonec* end_;
  obr::ui::buttonzrus* delete_;
  obr::ui::buttonedit* edit_;
  obr::ui::buttontisk* print_;
  obr::ui::tlacitko* transfer_;
};

class opdenpr : public obr::ui::formular {
  Q_OBJECT
 public:
  opdenpr(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // The entry field of a staging column, or none.
  obr::ui::get* fieldOf(std::string_view column) const;
  obr::ui::buttonok* okButton() const { return ok_; }

 protected:
  void init() override;

 private:
  std::vector<std::pair<std::string, obr::ui::get*>> fields_;
  obr::ui::buttonok* ok_;
};

// The opener by screen name: the staging table `denpr` must be open.
int open_denpr(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::journal::ui
