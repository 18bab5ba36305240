#pragma once
// The dealer-system import as the issued page's "Import z DMS" runs it: the
// file choice opened by name, then the import (invoices/issued/dms_import.h)
// on the file chosen in this run, with the date-range dialog and the
// transfer table's editable view "u2dmsview".

#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_links.h"

namespace obr::invoices::issued::ui {

// The transfer table in an editable grid, until "Konec"; what was typed is
// stored when it closes.
class u2dmsview : public obr::ui::formular {
  Q_OBJECT
 public:
  u2dmsview(Session& session, obr::ui::ScreenHost& host, db::Table& transfer, QWidget* parent = nullptr);
  obr::ui::obgridw* grid() const { return grid_; }

 private:
  db::Table& transfer_;
  obr::ui::obgridw* grid_;
};

// Opens the file choice `fileChoice` (with `Qexport` false); when it has set
// `cdos` in this run the import runs on that file, otherwise the import says
// that no file was chosen. Afterwards `bloky` stands on the block `Qblok`.
void runDmsImport(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links, const QString& fileChoice);

}  // namespace obr::invoices::issued::ui
