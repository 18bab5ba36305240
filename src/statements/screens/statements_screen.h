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
//
// "EIVYKAZM" is the same screen over the earlier layout's line tables
// (working_tables.h), which `eixzt2` opens: its own headings, the formula
// column editable, its sums and result lines 60 and 84, prints page by page,
// its folder dialog "eivzcest" before a fill and before the emptying (which
// asks nothing), and three maintenance tools ("Nacteni", "Ukaž", "Ř84-60")
// shown only to the logins of `QVYKNASTR`.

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

  SumLayout layout() const { return layout_; }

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
  // A page print of the earlier layout.
  void printPage(OlderPrint which);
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
  E17VYKAZ(Session& session, obr::ui::ScreenHost& host, SumLayout layout, QWidget* parent);
  void init() override;
  void done(int result) override;

 private:
  void showPage(int index);
  // The page's table narrowed to the page's lines (a balance-sheet page its side).
  void narrow(Page page);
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

  // Remembered for the comparison refresh: the kind, the table and its line
  // before the last fill, emptying or profit-and-loss edit.
  void rememberForRefresh();
  // Runs the earlier folder dialog; false when it was left by "Storno".
  bool chooseOlderFolder();

  SumLayout layout_ = SumLayout::Current;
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

class EIVYKAZM : public E17VYKAZ {
  Q_OBJECT
 public:
  EIVYKAZM(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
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

// The earlier layout's statements entry: unless `qzrzkrac`, the saved-
// statement choice "vybcestb" (whatever its answer), the earlier line
// tables opened exclusively (a table the firm folder lacks is named in a
// message and nothing opens), the statement year from `qqrok`, the previous
// year's folder proposed in `qqcestam` and `cestapam`, the kept profit and
// loss narrowed to that year, and "EIVYKAZM" shown; its tables are closed
// when it closes. QDialog::Rejected when nothing was shown.
inline const QString kOlderStatementsEntry = QStringLiteral("eixzt2");
inline const std::string kOlderHeading = " Výkaz zisku,ztrát a rozvahy nezkrácený";
int eixzt2(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::statements::ui
