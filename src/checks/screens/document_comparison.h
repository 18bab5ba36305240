#pragma once
// The receivables and payables checks by document, one screen in two
// twins: `u2porvyn1` the issued invoices against 311, `u2porvyn2` the
// received invoices against 321 (checks/document_checks.h). The user edits
// the period, the blocks and the accounts on the screen, compares (adding
// to the list, the five totals shown), lists the settlement-account rows
// without invoice, saves and restores the list, and follows a row to its
// invoice or journal rows. A heading click on either amount orders the
// list by its absolute value. On the payables screen each invoice without
// journal rows is shown in a message that waits for the user.

#include <map>

#include "checks/document_checks.h"
#include "checks/screens/document_check.h"

namespace obr::checks::ui {

// Everything in which the twins' screens differ.
struct ComparisonTwin {
  Settlement side;
  QString name;
  QString compare, compareTip;  // "Porovnat FO/deník"
  QString extra;                // "denik 311 navic"
  QString allTip, differencesTip;
  QString documentsLabel, balanceLabel;
  DocumentBook book;
};
const ComparisonTwin &twinOf(Settlement side);

class DocumentComparison : public DocumentCheckScreen {
  Q_OBJECT
 public:
  DocumentComparison(Session &session, obr::ui::ScreenHost &host, Settlement side, obr::ui::ScreenLinks links,
                     QWidget *parent = nullptr);

  // "txtDatod", "txtDatdo", "txtBloky", "txtUcty".
  obr::ui::get *field(const QString &name) const;
  // The totals: "txtPocet", "txtFaktury", "txtNezaplacene", "txtZustatek",
  // "txtRozdil".
  obr::ui::saybily *total(const QString &name) const;

  void compare();
  void journalWithoutInvoice();
  void save();
  void restore();
  void headingClicked(int column) override;

 private:
  void showTotals(const DocumentTotals &t);

  const ComparisonTwin &twin_;
  std::map<QString, obr::ui::get *> fields_;
  std::map<QString, obr::ui::saybily *> totals_;
};

inline const std::string kNothingSaved = "Žádný výpis není uchován, výpis zůstává beze změny.";

int open_u2porvyn1(Session &s, obr::ui::ScreenHost &host, const obr::ui::ScreenLinks &links);
int open_u2porvyn2(Session &s, obr::ui::ScreenHost &host, const obr::ui::ScreenLinks &links);

}  // namespace obr::checks::ui
