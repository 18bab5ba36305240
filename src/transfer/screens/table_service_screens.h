#pragma once
// The table service screens, for repairs no other screen offers:
// - "vybcest2" ("Přístup k souborům"): any table shown and edited in the
//   edit grid, a new table made in the table designer, the rows of one
//   table appended to the table chosen before, blank rows added to a table.
// - "vybcest3": an address list kept in a table merged into the
//   installation's address book, its partners marked with the area typed
//   in "Oblast:" and numbered from the partner counter.
// Both work on table files directly and open the firm's data again when
// left by OK. "Přidat soubor" and "Přidat k základnímu adresáři" do nothing
// until a table was chosen through "Vyhledat adresář" in the screen. Only
// an administrator opens them (their openers by name see to it).

#include <filesystem>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/table_choice.h"

namespace obr::transfer::ui {

class TableService : public obr::ui::formular {
  Q_OBJECT
 public:
  obr::ui::get* folderField() const { return folder_; }
  obr::ui::tlacitko* findButton() const { return find_; }
  obr::ui::tlacitko* okButton() const { return ok_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  TableService(Session& session, obr::ui::ScreenHost& host, const QString& name);
  void init() override;
  // "Vyhledat adresář": the table dialog; a new name goes to the designer,
  // an existing table is shown in the edit grid and remembered (`pamcesta`).
  void findTable();
  // The dialog for a step: the designer for a new name, the edit grid for
  // an existing table. The table chosen or made; None when there is none.
  TableChoice chooseAndShow();
  // Shows an open table in the edit grid.
  void showGrid(db::Table& t);
  // Runs a step that opens tables: a table that cannot be had goes to the
  // program's error handler, which may have it tried again.
  bool reported(const std::function<void()>& step);
  // The firm's data opened again, then the screen closed.
  void finish(int result, bool reopen);

  QWidget* body_;
  obr::ui::get* folder_;
  obr::ui::tlacitko* find_;
  obr::ui::tlacitko* ok_;
  obr::ui::tlacitko* cancel_;
  bool chosen_ = false;  // a table was chosen through "Vyhledat adresář"
  bool closed_ = false;  // a button closed the open tables
  bool closeFirst_ = true;  // "Vyhledat adresář" closes the open tables first
};

class vybcest2 : public TableService {
  Q_OBJECT
 public:
  vybcest2(Session& session, obr::ui::ScreenHost& host);
  obr::ui::tlacitko* appendTableButton() const { return appendTable_; }
  obr::ui::tlacitko* addRowButton() const { return addRow_; }

 private:
  void appendTable();
  void addRows();

  obr::ui::tlacitko* appendTable_;
  obr::ui::tlacitko* addRow_;
};

class vybcest3 : public TableService {
  Q_OBJECT
 public:
  vybcest3(Session& session, obr::ui::ScreenHost& host);
  obr::ui::get* areaField() const { return area_; }
  obr::ui::tlacitko* mergeButton() const { return merge_; }

 private:
  void merge();

  obr::ui::get* area_;
  obr::ui::tlacitko* merge_;
};

int open_vybcest2(Session& s, obr::ui::ScreenHost& host);
int open_vybcest3(Session& s, obr::ui::ScreenHost& host);

namespace screen {
inline const QString kTableAccess = QStringLiteral("vybcest2");  // the table service
inline const QString kListMerge = QStringLiteral("vybcest3");    // the address-list merge
}  // namespace screen

}  // namespace obr::transfer::ui
