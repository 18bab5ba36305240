#pragma once
// The carry-over checks, one screen in two twins: `u2porvyn3` the issued
// invoices (receivables), `u2porvyn4` the received ones (payables), each
// comparing the previous year's unpaid invoices with the invoices carried
// into this year (checks/carry_over.h). The check asks for the period
// (shown, not used), adds its rows to the list and shows the five totals;
// "Doklady převedené navic" lists the carried invoices of the last run
// without a counterpart. The double clicks: "Stará FO" the correction form
// over the previous year's book standing in for this year's, "Nová FO"
// the correction over this year's book, "Popis " the invoice's journal
// rows. Heading clicks do not sort.

#include <map>
#include <optional>

#include "checks/carry_over.h"
#include "checks/screens/document_check.h"

namespace obr::checks::ui {

class CarryOverCheck : public DocumentCheckScreen {
  Q_OBJECT
 public:
  CarryOverCheck(Session &session, obr::ui::ScreenHost &host, Settlement side, obr::ui::ScreenLinks links,
                 QWidget *parent = nullptr);

  // "txtDatod", "txtDatdo", "txtBloky" (receivables only).
  obr::ui::get *field(const QString &name) const;
  // "txtStare", "txtPrevedene", "txtNezapStare", "txtNezapNove", "txtRozdil".
  obr::ui::saybily *total(const QString &name) const;

  void check();
  void carriedExtra();
  void doubleClicked(int column) override;

 private:
  void openOldCorrection();

  Settlement side_;
  std::map<QString, obr::ui::get *> fields_;
  std::map<QString, obr::ui::saybily *> totals_;
  std::optional<CarryOverSets> sets_;  // of the last run on this screen
};

inline const std::string kCheckFirst = "Doklady převedené navíc lze ukázat až po kontrole: spusťte nejdříve kontrolu.";

int open_u2porvyn3(Session &s, obr::ui::ScreenHost &host, const obr::ui::ScreenLinks &links);
int open_u2porvyn4(Session &s, obr::ui::ScreenHost &host, const obr::ui::ScreenLinks &links);

}  // namespace obr::checks::ui
