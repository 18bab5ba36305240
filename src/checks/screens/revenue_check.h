#pragma once
// The revenue postings check of the issued documents (checks/findings_runs.h,
// runRevenueCheck): `u2porvyn` over the findings list with the 26 columns,
// its views, "Pack", export and print, and the double clicks ("Částka FO"
// the correction form, "Popis " and "Částka Dn" the document's journal
// rows); `u2cash` the same check without a list, with the work table
// U2CASH current, whose results only the print shows, and which leaves a
// document with an exempt base unmarked. Both are opened by name only.

#include <map>

#include "checks/screens/document_check.h"

namespace obr::checks::ui {

class RevenueCheck : public DocumentCheckScreen {
  Q_OBJECT
 public:
  RevenueCheck(Session &session, obr::ui::ScreenHost &host, obr::ui::ScreenLinks links, QWidget *parent = nullptr);

  // "txtDatod", "txtDatdo", "txtVyhdrdok", and the displays left empty
  // "txtDoklady", "txtKonec", "txtRozdil".
  obr::ui::get *field(const QString &name) const;
  void check();
  void doubleClicked(int column) override;

 private:
  std::map<QString, obr::ui::get *> fields_;
};

class u2cash : public obr::ui::formular {
  Q_OBJECT
 public:
  u2cash(Session &session, obr::ui::ScreenHost &host, QWidget *parent = nullptr);

  QPushButton *command(const QString &name) const;
  obr::ui::get *field(const QString &name) const;
  void check();

 protected:
  void init() override;
  void showEvent(QShowEvent *e) override;
  bool event(QEvent *e) override;

 private:
  void activate();
  void view(bool differences);
  void pack();

  std::map<QString, QPushButton *> commands_;
  std::map<QString, obr::ui::get *> fields_;
};

int open_u2porvyn(Session &s, obr::ui::ScreenHost &host, const obr::ui::ScreenLinks &links);
// Prepares U2CASH (made, emptied, one blank row) as its caller does and opens the screen.
int open_u2cash(Session &s, obr::ui::ScreenHost &host);

}  // namespace obr::checks::ui
