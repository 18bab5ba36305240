#pragma once
// The journal screen "u2denik": the postings of the open firm in a grid,
// filtered by the shared selection values (journal_filter.h), with the
// search dialog, the centre box, the sort by column heading, the print of
// the journal and of cash vouchers, the spreadsheet export and the buttons
// that open the entry form, the document view, the balance dialog, the bulk
// corrections and the payroll transfer.
//
// `Qpracden` true is the full mode; false is the view mode, which hides
// "Stav účtu", "Doklad", "Přidat", "Účtovat mzdy", "Zrušit" and "Oprava".
// The screen works on the shared journal `denik` directly and leaves it
// selected whenever it is active; its filter and order stay on the journal
// when it closes.
//
// Screens of other parts of the program are opened by name through the
// journal links (journal_links.h); a button whose screen the program does
// not have yet is disabled with the tooltip "Připravuje se".

#include <QPointer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "journal/screens/journal_links.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"

namespace obr::journal::ui {

// The message shown while the exported workbook is open.
inline const std::string kSpreadsheetShown = "Po stisku klávesy se ukončí excel a program bude pokračovat.";
// The shade of the text cell of a row that has a note.
inline constexpr int kNoteShade = 240;

class u2denik : public obr::ui::formular {
  Q_OBJECT
 public:
  // Shows a written workbook to the user (the desktop's spreadsheet program).
  using WorkbookViewer = std::function<void(Session&, const std::filesystem::path&)>;

  u2denik(Session& session, obr::ui::ScreenHost& host, JournalLinks links = programJournalLinks(),
          QWidget* parent = nullptr);

  // ---- the screen's actions, as its controls run them -----------------------
  void search();
  void add();
  void correct();
  void remove();
  void print();
  void printVouchers();
  void exportToSpreadsheet();
  void showBalance();
  void showDocument();
  void postPayroll();
  void openBulk(const QString& screenName);
  void openNote();
  // Splits the current row over several accounts through the clearing account.
  void allocateRow();
  // A click on the heading of a grid column (from 0).
  void sortByColumn(int column);
  // A click on a cell of a grid column: the account of the balance button.
  void cellClicked(int column);
  // The centre check box ticked or unticked.
  void centreTicked(bool on);
  // The centre box left with the text it shows.
  void centreLeft();

  // Rebuilds the filter from the shared values and refreshes.
  void buildFilter();

  void setWorkbookViewer(WorkbookViewer viewer) { viewer_ = std::move(viewer); }
  // The folder the spreadsheet goes to: QDIREXPORT when it names a folder, else the firm folder.
  std::filesystem::path workbookFile() const;

  // ---- controls ---------------------------------------------------------------
  obr::ui::obgrid* grid() const { return grid_; }
  // The journal field each grid column shows, from 0.
  const std::vector<std::string>& columnFields() const { return fields_; }
  int columnOf(std::string_view field) const;
  obr::ui::obcheck* centreCheck() const { return centreCheck_; }
  obr::ui::obcombo* centreBox() const { return centreBox_; }
  obr::ui::textmodry* rowCount() const { return count_; }
  QPushButton* buttonNamed(const QString& name) const;

 protected:
  void init() override;
  void done(int result) override;

 private:
  template <typename B>
  B* addButton(B* b, const QString& tooltip = {});
  QPushButton* plainButton(const QString& name, const QString& caption, const QString& tooltip);
  // A button that opens a screen of the links: disabled while the program lacks it.
  void needsScreen(QPushButton* b, const QString& screenName, int minRight = 0);
  // After a dialog: the journal selected and the grid focused.
  void activate();
  void focusFirstColumn();
  void showCentreBox(bool shown);
  db::Table& journal() const { return denik_; }

  JournalLinks links_;
  db::Table& denik_;
  std::vector<std::string> fields_;
  std::optional<std::string> typedCentre_;
  WorkbookViewer viewer_;
  QPointer<QWidget> resizedWindow_;
  QSize savedWindowSize_;

  obr::ui::obgrid* grid_;
  obr::ui::text* countLabel_;
  obr::ui::textmodry* count_;
  obr::ui::obcheck* centreCheck_;
  obr::ui::obcombo* centreBox_;
  std::vector<QPushButton*> buttons_;
  // The buttons the view mode hides.
  std::vector<QPushButton*> fullModeOnly_;
};

}  // namespace obr::journal::ui
