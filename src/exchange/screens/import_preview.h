#pragma once
// The preview "u2denahr" of the rows an import of a transfer file is about
// to book: the work copy `odfapr1` in an editable grid of 30 columns (what
// is typed is written into the work copy and booked as it stands), the
// centre choice, "Tisk" of the rows of the import range, the export of
// lists and "Konec". And the opener of the issued import as the transfer
// screen runs it, with this preview and the print of "u2tif5".
//
//   u2denahr preview(session, host, work);
//   host.open(preview);
//   open_u2nahrf5(session, host);   // cdos, cdos2, cdos3 and the selection set

#include "exchange/issued_import.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace obr::exchange::ui {

class u2denahr : public obr::ui::formular {
  Q_OBJECT
 public:
  u2denahr(Session& session, obr::ui::ScreenHost& host, db::Table& work, QWidget* parent = nullptr);

  obr::ui::obgridw* grid() const { return grid_; }
  QCheckBox* centreCheck() const { return centreCheck_; }
  QComboBox* centreChoice() const { return centreChoice_; }
  QPushButton* printButton() const { return print_; }

  // "Tisk": the rows of the import's numbers and block whose VAT date lies
  // in the import range `qdatumod`..`qdatumdo`, printed with "u2tif5"; the
  // list keeps that selection.
  void printRange();

 protected:
  void init() override;
  void showEvent(QShowEvent* e) override;

 private:
  void centreTicked(bool on);
  void centreLeft();

  db::Table& work_;
  obr::ui::obgridw* grid_;
  QCheckBox* centreCheck_;
  QComboBox* centreChoice_;
  QPushButton* print_;
  bool opened_ = false;
};

// Prints the selected rows of the work copy with the list report ("u2tif5",
// or "u2tif6" of the received import) through the print dialog.
void printImportList(Session& s, obr::ui::ScreenHost& host, db::Table& work,
                     const std::string& report = kImportListReport);

// The program's error handler as the imports ask it while another user
// holds a transfer file (none when the host has no handler).
std::function<bool(const std::exception&)> heldAgain(obr::ui::ScreenHost& host, const std::string& alias);

// The issued import with its preview and print.
IssuedImportResult open_u2nahrf5(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::exchange::ui
