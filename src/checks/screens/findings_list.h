#pragma once
// The findings list `u2kon321`: U2TXTCH with two runs of its own ("výstup"
// over the issued documents, "vstup" over the received invoices, both
// adding to what the table holds), the switch between all findings and the
// marked differences, "Pack", export and print. A double-click in "Popis "
// opens the journal view of an issued document's link key, in "Částka Dn"
// that of a received one, in "Částka FD" the correction of the received
// invoice. Element security knows it as U2PORDPH, the VAT accounts check.

#include <map>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/screen_links.h"

namespace obr::checks::ui {

inline const std::string kIssuedNotFound = "Doklad tohoto nálezu není v knize vydaných faktur";
inline const std::string kReceivedNotFound = "Doklad tohoto nálezu není v knize přijatých faktur";

class u2kon321 : public obr::ui::formular {
  Q_OBJECT
 public:
  u2kon321(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, QWidget* parent = nullptr);

  obr::ui::obgrid* grid() const { return grid_; }
  // "cmdVystup", "cmdVstup", "cmdVse", "cmdRozdil", "cmdPack", "cmdExport", "cmdTisk", "cmdKonec".
  QPushButton* command(const QString& name) const;
  // "txtDatod", "txtDatdo", "txtDoklady", "txtKonec", "txtRozdil", "txtVyhdrdok".
  obr::ui::get* field(const QString& name) const;
  // A double-click on the current finding in the grid's column (from 0).
  void doubleClicked(int column);

 protected:
  void init() override;
  void showEvent(QShowEvent* e) override;

 private:
  void activate();
  void run(bool issued);
  void showAll(bool marked);
  void pack();
  void openJournal(const char* book);
  void openCorrection();

  obr::ui::ScreenLinks links_;
  obr::ui::obgrid* grid_;
  std::map<QString, QPushButton*> commands_;
  std::map<QString, obr::ui::get*> fields_;
};

int open_u2kon321(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

}  // namespace obr::checks::ui
