#pragma once
// What the ledger screens open by name besides their forms: telvac's aged
// sheet of the ledger `eisaletv` (over the current `soubor`), the partner
// detail's sheet `eifakexs` (over the current `soubor1`), and the dialog of
// the balance confirmation's two dates `eipdmdats`.

#include "runtime/screens/formular.h"
#include "runtime/screens/sheet_view.h"

namespace obr::ledger::ui {

inline const QString kBalanceDatesForm = QStringLiteral("eipdmdats");

// The sheet written into the export folder and shown in the spreadsheet
// program by `viewer`, then the message that waits for the user; a failed
// write is told instead. The aged ledger's message is always Czech, the
// invoices' English with `qmutace` "E".
int open_eisaletv(Session& s, obr::ui::ScreenHost& host, const obr::ui::WorkbookViewer& viewer = obr::ui::openInDesktop);
int open_eifakexs(Session& s, obr::ui::ScreenHost& host, const obr::ui::WorkbookViewer& viewer = obr::ui::openInDesktop);

// "Datum uzávěrky:" (`Qdatod`) and "Datum odsouhlasení:" (`Qdatdo`), edited
// in place; "OK" sets `OpakVyber` and closes, "Návrat" closes.
class eipdmdats : public obr::ui::formular {
  Q_OBJECT
 public:
  eipdmdats(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

 protected:
  void init() override;
};

int open_eipdmdats(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::ledger::ui
