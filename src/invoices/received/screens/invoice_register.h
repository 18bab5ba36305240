#pragma once
// The invoice register "a17fakt": a page frame of received and issued
// invoices. The frame owns what every tab shares: the block remembered per
// tab, the filter controls that each tab carries under the same names
// (obcheck1, bloky1, obcheck2, strediska1, obcheck3, obcombo2), the filter
// composed from them (filtr()), the tab switching and the end button.
//
// The pages come from makers handed to the frame by tab number, so the
// issued pages join it without changing it; a tab without a maker waits
// disabled with "Připravuje se". Tabs 3 and 4 exist only with `Qfakt2`.
//
// The received-invoice page (tab 1) lists `dofa` under the frame's filter
// with its 39 columns, header orders and the "Číslo" gap search, and its
// buttons: adding and correcting domestic and EU invoices (the entry forms
// by name), deleting with the journal question, the search through the
// conditions dialog, the journal views, the copy into the next month, the
// account balance, the scan viewer and the exports.

#include <QPushButton>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/shell_open.h"
#include "runtime/screens/zalozky.h"

class QHBoxLayout;
class QVBoxLayout;

namespace obr::invoices::received::ui {

inline const QString kNotReady = QStringLiteral("Připravuje se");

// The screens the register opens by name.
namespace screen {
inline const QString kConditions = QStringLiteral("u2pdmfap");   // the document-list conditions
inline const QString kEntry = QStringLiteral("a17fap");          // a domestic received invoice
inline const QString kCorrection = QStringLiteral("au2fapo");    // its correction
inline const QString kEuEntry = QStringLiteral("a17fape");       // an EU received invoice
inline const QString kEuCorrection = QStringLiteral("a17fapeo"); // its correction
inline const QString kForeignEntry = QStringLiteral("a17fapz");      // a foreign received invoice
inline const QString kForeignCorrection = QStringLiteral("au2fapz"); // its correction
inline const QString kEarlierForeignEntry = QStringLiteral("au2fapvyz");  // the earlier edition's entry and edit
inline const QString kRevaluation = QStringLiteral("u2pdmku");   // revaluation at an entered rate
inline const QString kCustomsOfInvoice = QStringLiteral("u2vyjcd");    // the customs records of an invoice
inline const QString kInvoicesOfCustoms = QStringLiteral("u2vyjcdp");  // the invoices of a customs record
inline const QString kJournalEntry = QStringLiteral("u2dezap2");       // a posting in the journal's entry form
inline const QString kBook = QStringLiteral("eipdmfap");         // the invoice book's conditions
inline const QString kTransfer = QStringLiteral("vybcest1");     // transfer files between installations
inline const QString kBalance = QStringLiteral("u2ucdat");       // an account's balance at a date
inline const QString kAssetCard = QStringLiteral("u2himp");      // the new asset card of an asset invoice
inline const QString kReverseCharge = QStringLiteral("pdp");     // the reverse-charge details of a document
inline const QString kJournal = QStringLiteral("u2denik");       // the journal ("Deník")
inline const QString kCodeLists = QStringLiteral("u17cisel");    // the code lists ("Přidat účet")
}  // namespace screen

using RegisterLinks = obr::ui::ScreenLinks;
// What the register can open now: the conditions dialog and the account
// balance, the entry and correction forms and what they open. `codeLists`
// opens the code lists of "Přidat účet", also from the journal the forms
// open: only the program has the screens those open by name, so it hands
// the opener in; without one the code lists open without links.
RegisterLinks programRegisterLinks(obr::ui::ScreenLinks::Opener codeLists = {});

class a17fakt;

// A column of a register page's list: a field of the book, or (field
// nullptr) an amount the page computes from the row.
enum class RegisterCell { ReadOnly, Editable, Stamped };
struct RegisterColumn {
  const char* caption;
  const char* field;
  int width;
  RegisterCell cell = RegisterCell::ReadOnly;
  const char* order = nullptr;  // the tag a click on the heading orders by
};

// Sum of the named amounts of a book row (fields the layout lacks count 0).
Decimal sumOf(const db::Row& r, std::initializer_list<const char*> names);
// An amount as a register page's computed column shows it.
db::Value registerMoney(const Decimal& d);

// The columns of the received-invoice page (tab 1), which the old-invoice
// cancelling screen lists on its first page as well.
std::span<const RegisterColumn> receivedColumns();

// The amount a computed column of tab `tab`'s list shows, by its caption:
// "Celkem" the bases and VAT of the bands (with the rounding on tab 1 and
// the duty on tab 3), "Zbývá" what of it is unpaid, "Celk.v měně" (or
// "Celk. v měně") the amount in the currency and "Zbývá v měně" what of that
// is unpaid. A paid domestic invoice leaves the remainders blank, a paid
// foreign one shows 0; tab 1 leaves the remainder in the currency blank
// without an amount in a currency. Any other caption is blank.
obr::ui::TableModel::Expression registerAmount(std::string_view caption, int tab);

// Adds the page's columns to its grid: the second reduced band's columns
// carry its name and are hidden while the firm has no such band; a cell is
// editable with the right to edit unless its column is read-only; `computed`
// gives the expression of a column without a field, by its caption. Gives
// back the field of each column ("" for a computed one).
std::vector<std::string> addRegisterColumns(
    obr::ui::obgrid& grid, std::span<const RegisterColumn> columns, const SharedValues& v, bool editable,
    const std::function<obr::ui::TableModel::Expression(std::string_view caption)>& computed);

// What the frame keeps in line on every page.
class RegisterPage : public QWidget {
  Q_OBJECT
 public:
  RegisterPage(a17fakt& frame, int tab, db::Table& table, QWidget* parent);

  int tab() const { return tab_; }
  db::Table& table() const { return table_; }
  a17fakt& frame() const { return frame_; }
  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::obcheck* blockBox() const { return blockBox_; }
  obr::ui::obcombo* blockList() const { return blockList_; }
  obr::ui::obcheck* centreBox() const { return centreBox_; }
  obr::ui::obcombo* centreList() const { return centreList_; }
  obr::ui::obcheck* vatBox() const { return vatBox_; }
  obr::ui::obcombo* vatList() const { return vatList_; }
  QPushButton* buttonNamed(const QString& name) const;

  // The tab's own steps at its activation and deactivation, after the frame's.
  virtual void activated() {}
  virtual void deactivated() {}

  // The filter controls' handlers, as the user runs them.
  void blockBoxToggled(bool on);
  void blockLeft();
  void centreBoxToggled(bool on);
  void centreLeft();
  void vatBoxToggled(bool on);
  void vatLeft();

 protected:
  // The grid (made by the page) goes below the filter controls.
  void setGrid(obr::ui::obgrid* grid);
  QHBoxLayout* buttonRow(int n) const { return n == 0 ? row1_ : row2_; }
  template <typename B>
  B* addButton(B* b, int row, const QString& caption = {}, const QString& tooltip = {}) {
    placeButton(b, row, caption, tooltip);
    return b;
  }
  // A click on a heading of the list of `columns` (from 0): the list in the
  // column's order, and on "Číslo" (every page's second column) at the
  // first gap in the numbers.
  void orderByHeading(std::span<const RegisterColumn> columns, int column);
  // Disables the button while the register cannot open the screen.
  void needsScreen(QPushButton* b, const QString& screenName);
  Session& session() const;
  // "Zrušit": the current row after the question, then the offer to delete its journal rows.
  void removeWithJournalRows();
  // "Přepočet dle kurzu": the revaluation of the book the page lists.
  void revalueAtRate();
  // "Export faktur" (`exportIssued`: `Qexport` on, the issued book current
  // at its first row) and "Import faktur"/"Import" (`Qexport` off, the
  // work copies of a transfer file closed, the received book current):
  // the transfer screen, then the page lists the book afresh.
  void openTransfer(bool exportIssued);
  // The journal rows of the chosen invoice of the book `alias`; the page
  // comes back to the invoice in its order afterwards.
  void showJournalRows(const char* alias);
  // A cell left changed in a field `stamped` admits stamps the row with the
  // login and the time, and the row of the book `alias` is stored at once.
  void stampEditedCells(obr::ui::obgrid* grid, const char* alias, std::function<bool(int field)> stamped);

 private:
  void placeButton(QPushButton* b, int row, const QString& caption, const QString& tooltip);

  a17fakt& frame_;
  int tab_;
  db::Table& table_;
  obr::ui::obgrid* grid_ = nullptr;
  obr::ui::obcheck* blockBox_;
  obr::ui::obcombo* blockList_;
  obr::ui::obcheck* centreBox_;
  obr::ui::obcombo* centreList_;
  obr::ui::obcheck* vatBox_;
  obr::ui::obcombo* vatList_;
  QVBoxLayout* layout_;
  QHBoxLayout* row1_;
  QHBoxLayout* row2_;
  std::vector<QPushButton*> buttons_;
};

// Makes the page of a tab.
using PageMaker = std::function<RegisterPage*(a17fakt& frame, int tab, QWidget* parent)>;
using RegisterPages = std::map<int, PageMaker>;
// The pages the program has: the received-invoice page on tab 1, the foreign one on tab 3.
RegisterPages programRegisterPages();

// How the register shows a stored scan; the program's is the desktop's viewer.
using ScanViewer = std::function<obr::screens::ShellOpenResult(const std::filesystem::path&, shell::Origin,
                                                                const shell::OpenRules&)>;

class a17fakt : public obr::ui::formular {
  Q_OBJECT
 public:
  a17fakt(Session& session, obr::ui::ScreenHost& host, RegisterLinks links = programRegisterLinks(),
          RegisterPages pages = programRegisterPages(), QWidget* parent = nullptr);

  obr::ui::zalozky* frameTabs() const { return tabs_; }
  // The page of a tab (1 to 4), null when the tab has none.
  RegisterPage* page(int tab) const;
  int activeTab() const { return active_; }
  const RegisterLinks& links() const { return links_; }

  // Switches to a tab: the old one's deactivation, then the new one's activation.
  void showTab(int tab);
  // Composes the filter of the active tab, applies it and brings every
  // tab's filter controls into line.
  void filtr();
  // The end button.
  virtual void finish();

  // The block remembered for a tab.
  std::string& rememberedBlock(int tab) { return blocks_[tab]; }
  // The control of a tab's filter: hidden and disabled, or shown and enabled.
  void showBlockLists(bool on);
  void showCentreLists(bool on, bool allTabs);
  void showVatLists(bool on);

  void setScanViewer(ScanViewer viewer) { viewer_ = std::move(viewer); }
  const ScanViewer& scanViewer() const { return viewer_; }

 protected:
  // A screen built on the frame under its own name.
  a17fakt(Session& session, obr::ui::ScreenHost& host, const QString& name, RegisterLinks links, RegisterPages pages,
          QWidget* parent = nullptr);
  void init() override;

 private:
  void activate(int tab);
  void deactivate(int tab);

  RegisterLinks links_;
  obr::ui::zalozky* tabs_;
  std::map<int, RegisterPage*> pages_;
  std::map<int, int> indexOfTab_;
  std::map<int, std::string> blocks_;
  int active_ = 0;
  bool switching_ = false;
  ScanViewer viewer_;
};

// Opens the register with the program's pages and links.
int open_a17fakt(Session& s, obr::ui::ScreenHost& host);

// ---- the received-invoice page -------------------------------------------------------

class ReceivedPage : public RegisterPage {
  Q_OBJECT
 public:
  ReceivedPage(a17fakt& frame, QWidget* parent);

  // The page's actions, as its controls run them.
  void addDomestic();
  void correctDomestic();
  void addEu();
  void correctEu();
  void remove();
  void search();
  void journalRows();
  void copyIntoNextMonth();
  void accountBalance();
  void showScan();
  // A click on a column heading (from 0) and a double click on a cell.
  void headingClicked(int column);
  void cellDoubleClicked(int column);

  const std::vector<std::string>& columnFields() const { return fields_; }

 private:
  // The register's filter as the frame applied it last.
  void openScan();
  bool domesticBlock() const;
  bool euBlock() const;

  std::vector<std::string> fields_;  // the field of each column ("" for a computed one)
};

}  // namespace obr::invoices::received::ui
