#pragma once
// The statements screen "E17VYKAZ": the full balance sheet on two pages
// (assets, liabilities) and the profit and loss on a third, over the working
// line tables the entry holds open, with the result comparison above them.
// Every amount typed is on disk at once; leaving a cell runs what
// statements/statement_cells.h says. A double-click on a current amount
// opens the journal lines behind the line ("EIVYKADE"); "einackam" adds an
// unassigned account to the remembered cell, chosen in the drop-down of
// unassigned accounts. The commands fill both statements (after the
// previous period's folder is chosen in "E17VYKCEST"), clear them, save them
// as a pair, print each in the full and abbreviated layout, export a page's
// lines and rebuild or print the unassigned-account list.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/zalozky.h"
#include "statements/statement_cells.h"
#include "statements/statement_commands.h"

namespace obr::statements::ui {

inline const QString kJournalLinesScreen = QStringLiteral("EIVYKADE");
inline const QString kUnassignedPopup = QStringLiteral("einackam");

class E17VYKAZ : public obr::ui::formular {
  Q_OBJECT
 public:
  E17VYKAZ(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::zalozky* pages() const { return pages_; }
  obr::ui::obgrid* grid(Page page) const { return grids_[static_cast<std::size_t>(page)]; }
  // The comparison fields: current liabilities 99, current profit and loss
  // 55, then the previous pair.
  obr::ui::saybily* comparison(int i) const { return comparison_[static_cast<std::size_t>(i)]; }
  obr::ui::get* dateField() const { return date_; }
  obr::ui::tlacitko* returnButton() const { return return_; }
  // A command button by its object name ("cmdNaplnit", "cmdTiskRozvZ", ...).
  QPushButton* command(const char* name) const;
  // The drop-down of unassigned accounts over `Qpraso`.
  obr::ui::obcombo* unassignedList() const { return unassigned_; }

  // A print of the page buttons, or of the unassigned accounts ("Účty tisk").
  void print(std::optional<StatementPrint> which);
  // The commands of the hidden buttons: the earlier layout's fill, the
  // entries written twice, the comparison of the earlier result lines.
  void fillOlder();
  void showRepeated();
  void compareOlder();

  // The grid column of an amount cell, -1 when it has none.
  static int columnOf(AmountCell cell);
  // Leaves the cell the grid stands on as the user leaves it.
  void leaveCurrentCell();
  // Opens the journal lines behind the line the page's grid stands on, for
  // the amount column `column`; false when that column has no journal view.
  bool showJournalLines(Page page, int column);
  // The drop-down's choice: the popup for the unassigned account `Qpraso`
  // stands on, the remembered cell then left as the user leaves it and
  // forgotten; nothing when no cell is remembered.
  void addUnassigned();
  // Re-reads and re-colours the result comparison and colours the
  // drop-down of unassigned accounts.
  void compare();

 protected:
  void init() override;
  void done(int result) override;

 private:
  void showPage(int index);
  void entered(Page page, const QModelIndex& index);
  void left(Page page, const QModelIndex& index);
  std::optional<AmountCell> cellAt(Page page, int column) const;
  void fill();
  void clear();
  void saveAs();
  void rebuildUnassigned();
  void colourComparison();
  // The page and the line and column its grid stands on, and back there.
  struct Place {
    int page = 0;
    std::int64_t recno = 0;
    int column = 3;
  };
  Place place() const;
  void restore(const Place& p, bool firstLine = false);
  QPushButton* addCommand(QWidget* parent, const char* name, const QString& caption, const QString& tip = {},
                          bool print = false);

  obr::ui::zalozky* pages_;
  std::array<obr::ui::obgrid*, 3> grids_{};
  std::array<obr::ui::saybily*, 4> comparison_{};
  obr::ui::get* date_;
  obr::ui::tlacitko* return_;
  obr::ui::obcombo* unassigned_ = nullptr;
  QSize mainSize_;
  // The value the current amount cell had when it was entered.
  db::Value enteredValue_;
  bool busy_ = false;  // the screen itself is moving the grid
  bool closed_ = false;
};

// The journal lines behind a line: `qtext`, `qmd`, `qdal`, `qzustatek` and
// the filtered journal `denik`, read only.
class EIVYKADE : public obr::ui::formular {
  Q_OBJECT
 public:
  EIVYKADE(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::tlacitko* endButton() const { return end_; }

 protected:
  void init() override;

 private:
  obr::ui::obgrid* grid_;
  obr::ui::tlacitko* end_;
};

// The unassigned-account popup over the remembered cell and the account
// `Qpraso` stands on.
class einackam : public obr::ui::formular {
  Q_OBJECT
 public:
  einackam(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::saybily* sumField() const { return sum_; }
  obr::ui::saybily* accountField() const { return account_; }
  obr::ui::tlacitko* okButton() const { return ok_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }
  obr::ui::tlacitko* originalButton() const { return original_; }
  // Whether a value was written into the cell.
  bool stored() const { return stored_; }

 protected:
  void init() override;

 private:
  void store(const Decimal& value);
  obr::ui::saybily *line_, *number_, *value_, *original_value_, *account_, *amount_, *sum_;
  obr::ui::text* heading_;
  obr::ui::tlacitko *ok_, *cancel_, *original_;
  Decimal sumValue_;
  bool stored_ = false;
};

// The screen as the statements entry opens it by name.
int open_E17VYKAZ(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::statements::ui
