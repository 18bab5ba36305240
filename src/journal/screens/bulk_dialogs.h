#pragma once
// The three bulk corrections the journal screen opens on its current row:
// u2pdmzmuc replaces an account, u2pdmprec renumbers the documents of a
// kind, u2pdmpredo changes a kind. They take no parameters: they work on the
// journal's current row and on the filter the journal screen keeps on it,
// through the logic of journal/bulk_corrections.h.
//
// Each has the save and cancel pair: "Uložit" (right 2) asks its question
// and corrects only on "Ano", then closes whatever the answer; "Storno"
// drops the journal's pending changes and closes. The account fields go
// through the account check of the posting checks as they are left.

#include <QString>
#include <string>

class QGridLayout;

#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"

namespace obr::journal::ui {

inline const std::string kReplaceAccountQuestion =
    "Opravdu mám přepsat všechny následující zápisy s původním účtem číslem nového účtu?";
inline const std::string kRenumberQuestion = "Opravdu mám přečíslovat všechny doklady do konce?";
inline const std::string kChangeKindQuestion = "Opravdu mám změnit všechny doklady do konce?";

// What the three share: the caption, the heading and the note, the save and
// cancel pair over the journal.
class BulkCorrection : public obr::ui::formular {
  Q_OBJECT
 public:
  obr::ui::dotazsave* saveCancel() const { return saveCancel_; }
  obr::ui::StandardButton* saveButton() const { return saveCancel_->ulozit(); }
  obr::ui::StandardButton* cancelButton() const { return saveCancel_->storno(); }

 protected:
  BulkCorrection(Session& session, obr::ui::ScreenHost& host, const QString& name, const QString& heading,
                 const QString& note, std::string question, QWidget* parent);
  void init() override;
  // Adds a labelled control below the ones before it.
  void addRow(const char* labelName, const QString& label, QWidget* control);
  // The correction after "Ano"; then closeAfterSave() runs.
  virtual void correct() = 0;
  virtual void closeAfterSave() {}
  db::Table& journal() const { return denik_; }

 private:
  void save();

  db::Table& denik_;
  QGridLayout* rows_;
  obr::ui::dotazsave* saveCancel_;
  std::string question_;
};

class u2pdmzmuc : public BulkCorrection {
  Q_OBJECT
 public:
  u2pdmzmuc(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::oboptions* sides() const { return sides_; }
  obr::ui::get* formerField() const { return former_; }
  obr::ui::get* newField() const { return new_; }

 protected:
  void init() override;
  void correct() override;

 private:
  void sideChosen(int option);
  // The account check of a field that is left; the field and its shared value take the account accepted.
  void accountLeft(obr::ui::get* field, const char* value);

  obr::ui::oboptions* sides_;
  obr::ui::get* former_;
  obr::ui::get* new_;
  bool checking_ = false;
};

class u2pdmprec : public BulkCorrection {
  Q_OBJECT
 public:
  u2pdmprec(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* kindField() const { return kind_; }
  obr::ui::get* numberField() const { return number_; }
  obr::ui::get* newNumberField() const { return newNumber_; }

 protected:
  void init() override;
  void correct() override;
  void closeAfterSave() override;

 private:
  obr::ui::saybily* kind_;
  obr::ui::saybily* number_;
  obr::ui::get* newNumber_;
};

class u2pdmpredo : public BulkCorrection {
  Q_OBJECT
 public:
  u2pdmpredo(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* kindField() const { return kind_; }
  obr::ui::get* newKindField() const { return newKind_; }

 protected:
  void init() override;
  void correct() override;
  void closeAfterSave() override;

 private:
  obr::ui::saybily* kind_;
  obr::ui::get* newKind_;
};

// Openers by screen name, for the journal links.
int open_u2pdmzmuc(Session& s, obr::ui::ScreenHost& host);
int open_u2pdmprec(Session& s, obr::ui::ScreenHost& host);
int open_u2pdmpredo(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::journal::ui
