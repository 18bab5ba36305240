#pragma once
// The allocation line "u2depr" ("Rozúčtování v účetním deníku"): the form
// that edits one line of an allocation, and allocate(), the allocation of
// the journal's current row with this form for each line (the loop, the
// clearing account and the remainder are journal/allocation.h's).
//
// The line is the journal's current row, appended and prefilled by the
// caller and still pending. The form edits its date, text and block
// directly and writes its centre when the centre field is left; the
// amount, accounts, kind, number, job and machine number travel in the
// shared values (Qcastka, Qmd, Qdal, Qdruhdokl, Qcisdokl, Qzakazka,
// Qcstroje), which the caller writes into the line afterwards.
//
// "Uložit" stamps the line with the login and the time and stores the
// journal's pending rows through the retrying save; a line that cannot be
// stored is reported by the save and taken back, and the form then ends
// as a cancel does (`Qstorno` true), so that no caller goes on with a line
// that is not there. "Storno" (also Esc) discards the line's pending
// changes and sets `Qstorno` true.
//
// Without a prepared line (the journal not selected, or its current row a
// stored posting rather than a pending new line) the form changes and
// stores nothing: open_u2depr says so and ends as a cancel, and a form made
// directly shows its fields disabled and can only be cancelled.

#include <QString>

#include "journal/allocation.h"
#include "journal/screens/journal_links.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_host.h"
#include "runtime/session.h"

namespace obr::journal::ui {

// "Rozúčtování v účetním deníku" + ten blanks + the first 30 characters of `qfirma`.
QString allocationLineCaption(const SharedValues& v);

// The message of an opening without a prepared journal line.
inline const std::string kNoAllocationLine = "Rozúčtovat lze jen připravený nový řádek účetního deníku.";

// Whether the session holds what the form edits: the journal open and
// selected, on a new row that is not stored yet.
bool allocationLinePrepared(Session& s);

class u2depr : public obr::ui::formular {
  Q_OBJECT
 public:
  // `links`: the code lists its "Přidat účet" opens.
  u2depr(Session& session, obr::ui::ScreenHost& host, JournalLinks links = programJournalLinks(),
         QWidget* parent = nullptr);

  // ---- the form's actions, as its controls run them --------------------------
  void textLeft();
  void debitLeft();
  void creditLeft();
  void centreLeft();
  void blockLeft();
  void machineLeft();
  void addAccount();
  void save();
  void cancel();

  // ---- controls ---------------------------------------------------------------
  obr::ui::cntdatumovka* dateField() const { return date_; }
  obr::ui::obcombo* kindField() const { return kind_; }
  obr::ui::get* numberField() const { return number_; }
  obr::ui::get* textField() const { return text_; }
  obr::ui::get* amountField() const { return amount_; }
  obr::ui::get* debitField() const { return debit_; }
  obr::ui::get* creditField() const { return credit_; }
  obr::ui::obcombo* centreField() const { return centre_; }
  obr::ui::get* blockField() const { return block_; }
  obr::ui::get* jobField() const { return job_; }
  obr::ui::text* jobLabel() const { return jobLabel_; }
  obr::ui::get* machineField() const { return machine_; }
  obr::ui::text* machineLabel() const { return machineLabel_; }
  obr::ui::obcheck* keepTextBox() const { return keepText_; }
  obr::ui::obcheck* nextNumberBox() const { return nextNumber_; }
  obr::ui::button* addAccountButton() const { return addAccount_; }
  obr::ui::StandardButton* saveButton() const { return buttons_->ulozit(); }
  obr::ui::StandardButton* cancelButton() const { return buttons_->storno(); }

  // Whether the form opened on a prepared line (otherwise it is inert).
  bool hasLine() const { return hasLine_; }

  // A caller that stores the line together with the rest of its document
  // (the received-invoice save) has "Uložit" only hand back the line's
  // values, its row left pending for the caller.
  void setStoresLine(bool stores) { storesLine_ = stores; }

 protected:
  void init() override;

 private:
  // The account field left: the checks, the accepted account, the group code.
  std::string checkAccountField(obr::ui::get* field, const char* side);
  // What was typed into the focused field and not yet written counts.
  void flushFocusedField();

  JournalLinks links_;
  db::Table* denik_;
  bool hasLine_;
  bool dravoten_;
  bool checking_ = false;
  bool storesLine_ = true;
  obr::ui::cntdatumovka* date_;
  obr::ui::obcombo* kind_;
  obr::ui::get* number_;
  obr::ui::get* text_;
  obr::ui::get* amount_;
  obr::ui::get* debit_;
  obr::ui::get* credit_;
  obr::ui::obcombo* centre_;
  obr::ui::get* block_;
  obr::ui::text* jobLabel_;
  obr::ui::get* job_;
  obr::ui::text* machineLabel_;
  obr::ui::get* machine_;
  obr::ui::obcheck* keepText_;
  obr::ui::obcheck* nextNumber_;
  obr::ui::button* addAccount_;
  obr::ui::dotazsave* buttons_;
};

// Opens the allocation line on the journal's current row; QDialog::Accepted
// when "Uložit" stored it, QDialog::Rejected otherwise (`Qstorno` true).
int open_u2depr(Session& s, obr::ui::ScreenHost& host);
// The same for a caller that stores the line itself (setStoresLine).
int open_u2depr_unstored(Session& s, obr::ui::ScreenHost& host);
// The same with the links of the form's "Přidat účet".
int open_u2depr(Session& s, obr::ui::ScreenHost& host, JournalLinks links);
int open_u2depr_unstored(Session& s, obr::ui::ScreenHost& host, JournalLinks links);

// The allocation of the current journal row with u2depr for each line,
// the form opened with `links`.
journal::AllocationResult allocate(Session& s, obr::ui::ScreenHost& host, journal::AllocationStyle style,
                                   const JournalLinks& links = programJournalLinks());

}  // namespace obr::journal::ui
