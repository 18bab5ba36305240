#pragma once
// What the check screens by document share: the caption, the list U2TXTCH
// in a read-only grid of its 26 columns, the views of all rows and of the
// differences (rows whose kind begins with "XX"), emptying, export, print
// "u2kondph" over the list as filtered and sorted, "Konec", and the double
// clicks that follow a row's link key:
//
//   column 5 (the document's amount)  the book narrowed to the invoice and
//                                     its correction form, by name
//   column 2 "Popis "                 the invoice's journal rows (u2vyde1)
//   column 6 (the journal's amount)   the journal narrowed to the key and
//                                     the data checks' view of it (u2vyde5)
//
// A row whose link key is no invoice of the screen's book opens nothing
// and says so. A screen builds its fields and buttons into body() and
// buttonRow(), then calls finishButtons() for export, print and "Konec".

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <map>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/screen_links.h"

namespace obr::checks::ui {

// What a screen's book is and how its grid names the three columns that
// differ between the checks.
struct DocumentBook {
  const char *alias;        // "odfa", "dofa"
  const char *kind;         // `Qdruhdokl` for the correction: "FO", "FD"
  QString correction;       // the correction form's screen name
  std::string notFound;     // said when a row's key is no invoice of the book
  QString dateHeading;      // over `dndatum`
  QString documentHeading;  // over `dncastka`
  QString journalHeading;   // over `docastka`
};

// The 26 columns of the findings grids in their order; three headings are
// the screen's.
void addFindingColumns(obr::ui::obgrid *grid, const QString &dateHeading, const QString &documentHeading,
                       const QString &journalHeading);
// The book narrowed to the invoices of the link key, on the first; false,
// the book as it was, when none has it (an empty key is no invoice's).
bool narrowToInvoice(db::Table &book, const std::string &key);

// Runs a step that takes a table for this program alone; while another
// user holds it the program's error handler (ScreenHost::errorAction)
// decides whether to try again. False when given up.
bool whenTaken(obr::ui::ScreenHost &host, const std::string &alias, const std::function<void()> &step);

// The print dialog with the findings report over U2TXTCH from its first row.
void printFindings(Session &s, obr::ui::ScreenHost &host);

class DocumentCheckScreen : public obr::ui::formular {
  Q_OBJECT
 public:
  static constexpr int kDescription = 2, kDocumentAmount = 5, kJournalAmount = 6;

  obr::ui::obgrid *grid() const { return grid_; }
  // A button by its object name, or none.
  QPushButton *command(const QString &name) const;
  // A double click on the current row in the grid's column (from 0).
  virtual void doubleClicked(int column);
  // A click on the heading of the grid's column.
  virtual void headingClicked(int column) { (void)column; }

 protected:
  DocumentCheckScreen(Session &session, obr::ui::ScreenHost &host, const QString &name, obr::ui::ScreenLinks links,
                      DocumentBook book, QWidget *parent);

  void init() override;
  void showEvent(QShowEvent *e) override;
  // U2TXTCH current, the grid read anew and focused.
  void activate();

  QVBoxLayout *body() const { return body_; }
  QHBoxLayout *buttonRow() const { return buttons_; }
  const DocumentBook &book() const { return book_; }
  db::Table &list() const;
  QPushButton *addCommand(const char *name, const QString &caption, const QString &tooltip,
                          std::function<void()> action);
  // Export, print and "Konec" at the end of the button row.
  void finishButtons();

  // The views: every row, or the differences only; from the first row.
  void showAll();
  void showDifferences();
  // Empties the list; its view filter and sort order go with it.
  void clearList();
  // The list sorted by a tag of U2TXTCH (the absolute amounts).
  void sortBy(const char *tag);
  void print();

  // The double clicks, each on the current row's link key.
  void openCorrection();
  void openInvoiceJournal();
  void openKeyJournal();

 private:
  // The key of the current row, and the book narrowed to its invoice; an
  // empty text, the book as it was, after saying so when there is none.
  std::string invoiceOfRow();

  obr::ui::ScreenLinks links_;
  DocumentBook book_;
  QVBoxLayout *body_;
  QHBoxLayout *buttons_;
  obr::ui::obgrid *grid_;
  std::map<QString, QPushButton *> commands_;
};

}  // namespace obr::checks::ui
