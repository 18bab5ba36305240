/*
 * Declares three condition forms, each built over a Session and a ScreenHost, with one open
 * function apiece. The session is where a form's choices outlive it, so callers read the results
 * there and not from the controls. The two date forms prepare themselves in init(), while the
 * search form declares no init() and has a public apply() instead. The control pointers have no
 * initialisers here, so each constructor must set them before an accessor is used.
 */
#pragma once
// The jobs register's conditions dialogs: the job search u2zakpdm, the
// overview's conditions u2datkoz and the date type and range dialog
// u2datkou. Each writes shared values; the search also sets the jobs'
// filter (journal/job_conditions.h).

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"

namespace obr::journal::ui {

class u2zakpdm : public obr::ui::formular {
  Q_OBJECT
 public:
  u2zakpdm(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* field(const char* name) const;
  QPushButton* okButton() const { return ok_; }
  void apply();

 private:
  // The one control this form keeps as a member; its input fields are asked for by name through
  // field() instead of through accessors of their own.
  QPushButton* ok_;
};

class u2datkoz : public obr::ui::formular {
  Q_OBJECT
 public:
  u2datkoz(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::oboptions* dateKind() const { return kind_; }
  obr::ui::oboptions* comparison() const { return comparison_; }
  obr::ui::obcheck* openOnly() const { return open_; }
  obr::ui::get* marginField() const { return margin_; }
  QPushButton* backButton() const { return back_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  obr::ui::oboptions* kind_;
  obr::ui::oboptions* comparison_;
  obr::ui::obcheck* open_;
  obr::ui::get* margin_;
  QPushButton* back_;
  QPushButton* cancel_;
};

class u2datkou : public obr::ui::formular {
  Q_OBJECT
 public:
  u2datkou(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::oboptions* dateKind() const { return kind_; }
  QPushButton* backButton() const { return back_; }

 protected:
  void init() override;
  void showEvent(QShowEvent* e) override;

 private:
  obr::ui::oboptions* kind_;
  QPushButton* back_;
};

int open_u2zakpdm(Session& s, obr::ui::ScreenHost& host);
int open_u2datkoz(Session& s, obr::ui::ScreenHost& host);
int open_u2datkou(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::journal::ui
