#pragma once
// "akopfak": the previous year's issued invoices of the register's block,
// from which "Kopírovat" starts a new invoice of this year as the copy of
// the chosen one (invoices/issued/previous_year.h); "Storno" (also Esc)
// returns without creating anything. `Qnavrat` says which it was; after
// "Kopírovat" the caller opens the issuing form on the copy.
//
//   links.open("akopfak", session, host);
//
// A missing previous year's folder or table is said before the form opens,
// and the form does not open.

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"

namespace obr::invoices::issued::ui {

class akopfak : public obr::ui::formular {
  Q_OBJECT
 public:
  akopfak(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  ~akopfak() override;

  void copy();    // "Kopírovat"
  void cancel();  // "Storno"

  obr::ui::obgrid* list() const { return list_; }
  obr::ui::button* copyButton() const { return copy_; }
  obr::ui::button* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  obr::ui::obgrid* list_ = nullptr;
  obr::ui::button* copy_ = nullptr;
  obr::ui::button* cancel_ = nullptr;
};

// Opens the list, or says why there is none (`Qnavrat` false).
int open_akopfak(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::invoices::issued::ui
