#pragma once
// "U18RUFAKT": cancelling and restoring old invoices of both books. Its
// pages follow the invoice register's (received and issued, domestic and
// foreign) with the register's block and centre filter, but every grid
// starts with a deletion-mark cell: a click cancels the invoice (the cell
// turns black) or restores it. Deleted rows are shown program-wide while
// the screen is open. A change is stored by the commit of a reporting cell
// on its row, or by the one closing question over both books.
//
//   u18rufakt screen(session, host);   // the journal viewer through its links
//   host.open(screen);

#include <memory>

#include "invoices/issued/old_invoices.h"
#include "invoices/received/screens/invoice_register.h"

namespace obr::invoices::issued::ui {

inline const QString kOldInvoicesScreen = QStringLiteral("u18rufakt");

class OldInvoicesPage;

class u18rufakt : public received::ui::a17fakt {
  Q_OBJECT
 public:
  u18rufakt(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  ~u18rufakt() override;

  OldInvoicesPage* oldPage(int tab) const;
  // "Konec" and Esc: deleted rows hidden again, the changes of both books
  // settled by one question.
  void finish() override;

 protected:
  void init() override;

 private:
  std::unique_ptr<DeletedRowsShown> shown_;
};

class OldInvoicesPage : public received::ui::RegisterPage {
  Q_OBJECT
 public:
  OldInvoicesPage(received::ui::a17fakt& frame, int tab, QWidget* parent);

  // A click on the mark cell of a list row (from 0): cancels or restores it.
  void markClicked(int row);
  void headingClicked(int column);
  void journalRows();

  // The grid column of the first book column (after the mark cell).
  static constexpr int kFirstColumn = 1;
  const std::vector<std::string>& columnFields() const { return fields_; }

 private:
  std::vector<std::string> fields_;
  std::vector<const char*> orders_;
};

int open_u18rufakt(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::invoices::issued::ui
