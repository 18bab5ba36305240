#pragma once
// The result screens of the invoice books: `eivyfa1p` (received) and
// `eivyfa1v` (issued), one class with the books' differences as data. They
// show the work table `soubor` with its totals and ageing, print it, write
// its sheet, show the VAT summary, a document's journal rows and an account
// balance, and compare the list with the previous year's book. The issued
// list is editable in the work table, sorts by its headings and writes the
// paid mark into the issued book. Closing erases the work table and gives
// the main window its size back.

#include <QLabel>
#include <QSize>
#include <map>
#include <vector>

#include "ledger/book_conditions.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/sheet_view.h"

namespace obr::ledger::ui {

inline const QString kVatSummary = QStringLiteral("eisumdph");

class InvoiceBookScreen : public obr::ui::formular {
  Q_OBJECT
 public:
  // `links` carry the VAT summary.
  InvoiceBookScreen(Session& session, obr::ui::ScreenHost& host, Book book, obr::ui::ScreenLinks links,
                    QWidget* parent = nullptr);
  ~InvoiceBookScreen() override;

  Book book() const { return book_; }
  obr::ui::obgrid* grid() const { return grid_; }
  QPushButton* buttonNamed(const QString& name) const;
  // A shown value by its name ("lblCdluzi", "lblCelk31", ...).
  QLabel* valueLabel(const QString& name) const;
  void setViewer(obr::ui::WorkbookViewer viewer) { viewer_ = std::move(viewer); }
  // The list's column of a field, -1 when it has none.
  int columnOf(const char* field) const;

  void headingClicked(int column);
  // A click into a cell: the paid mark in the issued list's "zapl.".
  void cellClicked(const QModelIndex& index);
  // Reads the shared values and the list anew.
  void refreshShown();

 protected:
  void init() override;
  bool event(QEvent* e) override;

 private:
  void addButton(QPushButton* b);
  QLabel* shown(QWidget* parent, const char* name);
  void print();
  void compareWithPreviousYear();

  Book book_;
  obr::ui::ScreenLinks links_;
  obr::ui::obgrid* grid_ = nullptr;
  std::map<QString, QLabel*> values_;
  std::vector<QPushButton*> buttons_;
  std::vector<std::string> fields_;  // of the list's columns, empty for a column without data
  obr::ui::WorkbookViewer viewer_;
  QSize mainSize_;
};

int open_eivyfa1p(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);
int open_eivyfa1v(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

}  // namespace obr::ledger::ui
