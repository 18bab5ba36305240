#pragma once
// The conditions dialogs of the older statements: the period, a statement
// kept in the history tables by name and year (chosen or deleted), or the
// full statement kept in two month files. Three variants of one form:
//   eipdmvyk    the oldest history tables (`u2ziskzt`, ...); the period as
//               the opener left `datod`, `datdo`;
//   eipdmvykq   the entry's history tables (`u2ziskztq`, ...); the period
//               from the accounting period;
//   eipdmvykq1  as eipdmvykq without the list, with the month files' name,
//               year and month; OK loads them.
// OK sets `OpakVyber`, "Návrat" (also Esc) `vybernav`; both close.

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_host.h"
#include "statements/kept_statements.h"

namespace obr::statements::ui {

enum class ConditionsVariant { Oldest, Kept, MonthFiles };

class eipdmvyk : public obr::ui::formular {
  Q_OBJECT
 public:
  eipdmvyk(Session& session, obr::ui::ScreenHost& host, ConditionsVariant variant, QWidget* parent = nullptr);

  obr::ui::get* fromField() const { return from_; }
  obr::ui::get* toField() const { return to_; }
  obr::ui::obcombo* keptList() const { return list_; }  // nothing for the month files
  obr::ui::buttonzrus* deleteButton() const { return delete_; }
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::button* backButton() const { return back_; }
  obr::ui::get* nameField() const { return name_; }
  obr::ui::get* yearField() const { return year_; }
  obr::ui::get* monthField() const { return month_; }

 protected:
  void init() override;

 private:
  db::Table* profitLoss() const;
  void confirm();

  ConditionsVariant variant_;
  HistoryTables tables_;
  obr::ui::get* from_;
  obr::ui::get* to_;
  obr::ui::obcombo* list_ = nullptr;
  obr::ui::buttonzrus* delete_ = nullptr;
  obr::ui::buttonok* ok_;
  obr::ui::button* back_;
  obr::ui::get* name_ = nullptr;
  obr::ui::get* year_ = nullptr;
  obr::ui::get* month_ = nullptr;
  obr::ui::textbold* heading_;
};

// Openers by name: each opens the history tables of its variant under the
// aliases it expects from the firm folder (those not open yet), then the form.
int open_eipdmvyk(Session& s, obr::ui::ScreenHost& host);
int open_eipdmvykq(Session& s, obr::ui::ScreenHost& host);
int open_eipdmvykq1(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::statements::ui
