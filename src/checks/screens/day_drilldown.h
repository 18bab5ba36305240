#pragma once
// The day drill-down `u2porzp4` and its twin `u2porzp6` (the same without
// the invoice list's "Celkem"): the journal rows of one day in K1DENIK and
// the invoices of that day in K1ODFA, both editable in place. "Zrušení
// souhlasných" strikes out the agreeing pairs on the side `Qvyhko` names; a
// click in a journal row's "Datum" shows the rows of its link key in the
// book the invoices were copied from, a click in an invoice's "Porci" the
// journal view of its link key. The day screen has filled both work tables
// and closes them when this screen returns.

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"

namespace obr::checks::ui {

class u2porzp4 : public obr::ui::formular {
  Q_OBJECT
 public:
  // `book`: the alias of the book the invoices were copied from.
  u2porzp4(Session& session, obr::ui::ScreenHost& host, std::string book, bool withTotal, QWidget* parent = nullptr);

  obr::ui::obgridw* journalGrid() const { return journal_; }
  obr::ui::obgridw* invoiceGrid() const { return invoices_; }
  obr::ui::button* searchButton() const { return search_; }
  obr::ui::button* strikeButton() const { return strike_; }
  obr::ui::buttonkonec* endButton() const { return end_; }

  // The clicks on the current rows of the lists.
  void journalDateClicked();
  void invoiceNumberClicked();
  void strikeOut();

 protected:
  void init() override;

 private:
  void redraw();

  std::string book_;
  obr::ui::obgridw* journal_;
  obr::ui::obgridw* invoices_;
  obr::ui::button* search_;
  obr::ui::button* strike_;
  obr::ui::buttonkonec* end_;
};

// The read-only window of the book rows of one link key.
class BookRowsWindow : public obr::ui::formular {
  Q_OBJECT
 public:
  BookRowsWindow(Session& session, obr::ui::ScreenHost& host, db::Table& book, QWidget* parent = nullptr);
  obr::ui::obgrid* grid() const { return grid_; }

 private:
  obr::ui::obgrid* grid_;
};

int open_u2porzp4(Session& s, obr::ui::ScreenHost& host, const std::string& book = "odfa");
int open_u2porzp6(Session& s, obr::ui::ScreenHost& host, const std::string& book = "odfa");

}  // namespace obr::checks::ui
