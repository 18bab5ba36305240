#pragma once
// The journal's entry form in the two editions that carry the parent
// group's reporting codes, both captioned "Záznam v účetním deníku" and
// known to element security as "U2DEZAP2", as the journal's own form:
//
//   u2dezap3  the codes typed by the user; postings one after another, each
//             save stores the posting and prefills the next row of the same
//             document (date, kind, number, centre), the codes kept;
//   u2dezap5  the codes taken from the chart rows of the posting's accounts;
//             one posting, after which every code starts blank again.
//
// No menu opens them: the caller prepares the journal's current row and the
// shared values as the journal screen does for its own entry form (an added
// blank row with `Qpridej` true, or the row to correct). The codes are used
// as they stand when the form opens; the forms show "MD Velmont" and
// "DAL Velmont", the group's accounts of the debit and the credit account.

#include "journal/screens/entry_forms.h"

namespace obr::earlier::journal::ui {

using obr::journal::ui::EntryField;

// What the two editions share: the codes, the group's accounts, the
// machine number at the installation dravoten, the codes written at save.
class GroupEntryForm : public obr::journal::ui::u2dezap2 {
  Q_OBJECT
 public:
  // A code's field by its shared value ("qpc6" ... "qpgc28").
  EntryField* codeField(const char* value) const;
  EntryField* groupDebitField() const { return groupDebit_; }
  EntryField* groupCreditField() const { return groupCredit_; }
  EntryField* machineField() const { return machine_; }
  obr::ui::text* machineLabel() const { return machineLabel_; }

 protected:
  GroupEntryForm(Session& session, obr::ui::ScreenHost& host, const QString& name, obr::journal::EntryForm form,
                 QWidget* parent);
  void opening() override;
  void kindStep() override;
  // The codes, the centre and the machine number into the row, before the
  // journal's save stores it.
  void writeGroupFields();
  bool dravoten() const;

  EntryField* groupDebit_;
  EntryField* groupCredit_;

 private:
  std::vector<std::pair<const char*, EntryField*>> codes_;
  obr::ui::text* machineLabel_;
  EntryField* machine_;
};

class u2dezap3 : public GroupEntryForm {
  Q_OBJECT
 public:
  u2dezap3(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

 protected:
  void store() override;
};

class u2dezap5 : public GroupEntryForm {
  Q_OBJECT
 public:
  u2dezap5(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

 protected:
  void opening() override;
  void accountTaken(obr::journal::Side side) override;
  void store() override;
};

int open_u2dezap3(Session& session, obr::ui::ScreenHost& host);
int open_u2dezap5(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::earlier::journal::ui
