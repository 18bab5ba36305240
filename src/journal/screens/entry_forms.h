#pragma once
// The journal's entry forms, each captioned "Záznam v účetním deníku":
//
//   u2dezap2  the journal screen's form: postings one after another (add
//             mode, each save stores the posting and prefills the next one
//             with its date, centre, kind and number) or one correction;
//   u2dezapf  one row of a document's view or of the VAT data checks;
//   u2dezape  one row of the view of one journal document.
//
// Two editions of u2dezap2 carrying the parent group's reporting codes live
// with the earlier screens (earlier/journal/screens/group_entry_forms.h).
//
// They take no parameters: the caller sets the shared values (`Qpridej`
// true for an add, the last posting `zdatum` ... `zvar`, the proposed kind,
// accounts and centre) and makes the row to fill or correct the journal's
// current row; after the form closes it reads the journal itself. The
// opener's result is QDialog::Accepted when "Uložit" stored a posting.
//
// The fields run the posting checks (journal/validations.h) when the user
// leaves them for another control of the form: the date against the VAT
// control period, the accounts against the chart and the job, the pair
// against the registered pairs (u2dezap2 only). What they compute is in
// journal/entry_rules.h; the forms only show it and move the focus.
//
// Element security knows u2dezap2 as "U2DEZAP2" and both view forms as
// "U2DEZAPF", so an element denied on one view form is denied on the other.

#include <QGroupBox>
#include <optional>
#include <string>

#include "journal/entry_rules.h"
#include "journal/screens/journal_links.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/one_step.h"
#include "runtime/screens/screen_host.h"

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;

namespace obr::journal::ui {

// An entry field of the forms. `left` tells that the user left it for
// another control of the same form, after its value was taken; a dialog or
// a popup taking the focus does not count, nor does going to a cancel
// button ("Storno", "Konec"), which leaves the form without the checks.
class EntryField : public obr::ui::get {
  Q_OBJECT
 public:
  using get::get;

 signals:
  void left();
  void clicked();

 protected:
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
};

// A list of the forms (kinds, centres) that tells when it is left, as
// EntryField, and when the user comes into it (not back from its popup).
class EntryList : public obr::ui::obcombo {
  Q_OBJECT
 public:
  using obcombo::obcombo;

 signals:
  void left();
  void entered();

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
};

// What the three forms share: the fields, the checks run when they are
// left, the check boxes, the panel of the last posting and the save pair.
class EntryFormBase : public obr::ui::formular {
  Q_OBJECT
 public:
  journal::EntryForm form() const { return form_; }
  // Add mode, as `Qpridej` said when the form opened; a check answered on
  // the way does not turn a correction into an add.
  bool addMode() const { return add_; }
  // The current row was stored by the form before the user saved it (the
  // next posting of the add loop, or a row stored with its drawn number).
  bool rowStoredAhead() const { return storedAhead_; }

  // ---- the form's steps, as its controls run them ---------------------------
  void dateLeft();
  void dateClicked();
  void kindLeft();
  void textLeft();
  void debitLeft();
  void creditLeft();
  void centreLeft();
  // "Uložit".
  void save();
  // "Storno".
  void cancel();

  // ---- controls ---------------------------------------------------------------
  EntryField* dateField() const { return date_; }
  EntryList* kindList() const { return kind_; }
  EntryField* numberField() const { return number_; }
  EntryField* textField() const { return text_; }
  EntryField* amountField() const { return amount_; }
  EntryField* debitField() const { return debit_; }
  EntryField* creditField() const { return credit_; }
  EntryList* centreList() const { return centre_; }
  EntryField* blockField() const { return block_; }
  EntryField* symbolField() const { return symbol_; }
  EntryField* jobField() const { return job_; }
  obr::ui::text* jobLabel() const { return jobLabel_; }
  obr::ui::obcheck* keepTextBox() const { return keepText_; }
  obr::ui::obcheck* nextNumberBox() const { return nextNumber_; }
  obr::ui::button* addAccountButton() const { return addAccount_; }
  obr::ui::dotazsave* saveCancel() const { return saveCancel_; }
  QGroupBox* lastPosting() const { return panel_; }

 protected:
  EntryFormBase(Session& session, obr::ui::ScreenHost& host, const QString& name, journal::EntryForm form,
                QWidget* parent);

  // Mode, caption, the journal selected, the form's own opening(), the job
  // field shown when jobs are tracked, the focus on the date.
  void init() override;

  // What the form does when it opens, before its fields are read.
  virtual void opening() = 0;
  // The kind field left: the form's own kind step.
  virtual void kindStep() = 0;
  // After the posting's checks "Uložit" stores the posting; a posting that
  // cannot be stored is reported and the form stays open.
  virtual void store() = 0;
  // "Storno".
  virtual void leave() = 0;
  // After the date check that a click into the date field ran.
  virtual void afterDateClick() {}
  // After an account field's checks, with the account accepted in `Qmd` or `Qdal`.
  virtual void accountTaken(journal::Side) {}
  // The checks of leaving the debit or credit account field (the credit's
  // with the pair check of the journal's forms), without accountTaken.
  void checkDebit();
  void checkCredit();

  // A label and its control in the next row of the field grid.
  obr::ui::text* place(const QString& labelName, const QString& caption, QWidget* w);
  // A field bound to the journal row, as wide as the journal's field.
  EntryField* rowField(const QString& name, const char* column);
  // One step at a time: one that moves the focus runs none of the fields it passes.
  obr::ui::OneStep step;
  // Shows what a number draw could not do; notes a row it stored.
  void tookNumber(const journal::KindStep& k);
  // Takes in what the focused field holds, as leaving it would.
  void takeFocusedField();
  // Runs the account checks of a debit or credit account the chart lacks
  // (a field never left, or left by a keyboard shortcut).
  void checkUncheckedAccounts();
  journal::PostingFields postingFields() const;
  void reselectJournal();

  db::Table& denik_;
  journal::EntryForm form_;
  bool add_ = false;
  bool storedAhead_ = false;
  std::optional<Date> checkedDate_;

  QGridLayout* grid_;
  QHBoxLayout* buttonRow_;
  int nextRow_ = 0;
  EntryField* date_;
  EntryList* kind_;
  EntryField* number_;
  EntryField* text_;
  EntryField* amount_;
  EntryField* debit_;
  EntryField* credit_;
  EntryList* centre_;
  EntryField* block_;
  EntryField* symbol_;
  obr::ui::text* jobLabel_;
  EntryField* job_;
  obr::ui::obcheck* keepText_;
  obr::ui::obcheck* nextNumber_;
  obr::ui::button* addAccount_;
  obr::ui::dotazsave* saveCancel_;
  QGroupBox* panel_;

 private:
  void addLastPostingPanel(QBoxLayout* layout);
};

// The journal screen's entry form.
class u2dezap2 : public EntryFormBase {
  Q_OBJECT
 public:
  u2dezap2(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // The amount field left: "Celkem:" shows the amount and `Qcastkazb`.
  void amountLeft();
  // "Konec": ends the add loop.
  void end();

  obr::ui::saybily* totalField() const { return totalField_; }
  obr::ui::buttonnavrat* endButton() const { return end_; }
  // Some posting was stored while the form was open.
  bool savedAny() const { return savedAny_; }

 protected:
  // An edition of the form under its own name (the group-code forms).
  u2dezap2(Session& session, obr::ui::ScreenHost& host, const QString& name, journal::EntryForm form,
           QWidget* parent);
  void opening() override;
  void changeEvent(QEvent* e) override;
  void kindStep() override;
  void store() override;
  void leave() override;

  Decimal total_;
  bool savedAny_ = false;

 private:
  void finish(journal::Leave how);

  obr::ui::saybily* totalField_;
  obr::ui::buttonnavrat* end_;
};

// What u2dezapf and u2dezape share: one row per opening, no total and no
// "Konec", "Přidat účet" opening the code lists.
class ViewEntryForm : public EntryFormBase {
  Q_OBJECT
 public:
  // The number field left: `Qcisdokl` becomes the number.
  void numberLeft();
  // "Přidat účet": the code-list screen u17cisel of the links over the
  // tables as they are.
  void addAccount();

 protected:
  ViewEntryForm(Session& session, obr::ui::ScreenHost& host, const QString& name, journal::EntryForm form,
                JournalLinks links, QWidget* parent);
  void opening() override;
  void kindStep() override;
  void store() override;
  void leave() override;
  void afterDateClick() override;
  // The view's key range of the journal, lifted while the form needs every row.
  void liftKeyRange();
  void restoreKeyRange();

 private:
  JournalLinks links_;
  bool kindStepDone_ = false;
  std::optional<db::KeyRange> viewRange_;
};

class u2dezapf : public ViewEntryForm {
  Q_OBJECT
 public:
  u2dezapf(Session& session, obr::ui::ScreenHost& host, JournalLinks links = programJournalLinks(),
           QWidget* parent = nullptr);

  // "Č.stroje:", shown at the installation dravoten.
  EntryField* machineField() const { return machine_; }
  obr::ui::text* machineLabel() const { return machineLabel_; }

 protected:
  void opening() override;

 private:
  obr::ui::text* machineLabel_;
  EntryField* machine_;
};

class u2dezape : public ViewEntryForm {
  Q_OBJECT
 public:
  u2dezape(Session& session, obr::ui::ScreenHost& host, JournalLinks links = programJournalLinks(),
           QWidget* parent = nullptr);

 protected:
  void opening() override;
  void done(int result) override;
};

int open_u2dezap2(Session& session, obr::ui::ScreenHost& host);
int open_u2dezapf(Session& session, obr::ui::ScreenHost& host);
int open_u2dezape(Session& session, obr::ui::ScreenHost& host);
// The same with the links their "Přidat účet" opens the code lists of.
int open_u2dezapf(Session& session, obr::ui::ScreenHost& host, JournalLinks links);
int open_u2dezape(Session& session, obr::ui::ScreenHost& host, JournalLinks links);

}  // namespace obr::journal::ui
