#pragma once
// The cash-flow forecast "u2cash2" over the day cursor `CASHFL` the main
// menu prepared, the due-invoice lists it opens ("u2vydecf" issued,
// "u2vydecfd" received) over the invoice book narrowed to the invoices
// behind a figure, and the standing payments "u2cashsp" with their entry
// "u2cashspp". The computations are cash_flow.h's and due_invoices.h's.
//
// "Stav účtu" opens the account-balance dialog by name; until the program
// has it the button is disabled with "Připravuje se". "Datumy" and "Banka"
// are for the privileged logins the caller names (installation settings).

#include <QString>
#include <filesystem>
#include <functional>

#include "cash/cash_flow.h"
#include "cash/due_invoices.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/screen_links.h"

namespace obr::cash::ui {

namespace screen {
inline const QString kCashFlow = QStringLiteral("u2cash2");
inline const QString kIssuedDue = QStringLiteral("u2vydecf");
inline const QString kReceivedDue = QStringLiteral("u2vydecfd");
inline const QString kStanding = QStringLiteral("u2cashsp");
inline const QString kStandingEntry = QStringLiteral("u2cashspp");
inline const QString kAccountBalance = QStringLiteral("u2ucdat");  // the account-balance dialog
}  // namespace screen

// What opens a document in its viewer: the desktop's (shellOpen) unless a
// test says; the reason when it was refused or failed, empty when it opened.
using DocumentViewer =
    std::function<std::string(const std::filesystem::path&, shell::Origin, const shell::OpenRules&)>;

struct CashFlowOptions {
  bool privileged = false;               // "Datumy" and "Banka" shown
  std::filesystem::path statementRoot;   // where "BANKA - výpisy" is looked for; empty: the firm's drive
  DocumentViewer viewer;                 // empty: the desktop's
};

// "CASH FLOW " + 10 blanks + the first 30 characters of `qfirma`.
QString cashFlowCaption(const SharedValues& v);
// The colour of a "Datum" cell.
QColor shadeColour(DayShade shade);

class u2cash2 : public obr::ui::formular {
  Q_OBJECT
 public:
  u2cash2(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, CashFlowOptions options = {},
          QWidget* parent = nullptr);

  obr::ui::obgrid* grid() const { return grid_; }
  QPushButton* buttonNamed(const QString& name) const;
  obr::ui::saybily* bankDateField() const { return bankDate_; }
  obr::ui::saybily* bankField() const { return bank_; }
  obr::ui::saybily* transitField() const { return transit_; }
  obr::ui::saybily* bankLessPayablesField() const { return bankLessPayables_; }
  const ForecastTotals& totals() const { return totals_; }

  // The actions, as the buttons and cells run them.
  void load();            // "Načíst"
  void recompute();       // "Přepočet"
  void showBank();        // "Banka"
  void appendDays();      // "Datumy"
  void overdue(DueBook kind);  // "Pohledávky před", "Závazky před"
  void dayList(DueBook kind);  // a double-click on "Příjem do banky" or "Výdaj z banky"
  void standing();        // "Stálé platby"
  void accountBalance();  // "Stav účtu"
  void statement();       // "Výpis banka"
  void exportDays();      // "Export"

 protected:
  void init() override;
  void done(int result) override;

 private:
  void showHeader();
  void openDueList(DueBook kind, const std::function<db::Predicate(const db::Table&)>& narrowing);

  obr::ui::ScreenLinks links_;
  CashFlowOptions options_;
  db::Table& cashfl_;
  ForecastTotals totals_;
  obr::ui::obgrid* grid_;
  obr::ui::saybily* bankDate_;
  obr::ui::saybily* bank_;
  obr::ui::saybily* transit_;
  obr::ui::saybily* bankLessPayables_;
  QPushButton* receivables_;
  QPushButton* payables_;
  obr::ui::buttonexport* export_;
};

// A due-invoice list over the book the caller narrowed; "u2vydecf" and
// "u2vydecfd" below.
class DueInvoiceList : public obr::ui::formular {
  Q_OBJECT
 public:
  DueInvoiceList(Session& session, obr::ui::ScreenHost& host, DueBook kind, DocumentViewer viewer = {},
                 QWidget* parent = nullptr);

  obr::ui::obgrid* grid() const { return grid_; }
  int columnOf(const QString& caption) const;
  obr::ui::saybily* allField() const { return all_; }
  obr::ui::saybily* collectibleField() const { return collectible_; }
  QPushButton* buttonNamed(const QString& name) const;

  // The actions, as the cells, headers and buttons run them.
  void cellDoubleClicked(int column);
  void headerClicked(int column);
  void toggle();
  void showScan();
  void print();
  // When the list becomes active: the totals and the first row.
  void activate();

 protected:
  void init() override;

 private:
  void showTotals();

  DueBook kind_;
  DocumentViewer viewer_;
  db::Table& book_;
  obr::ui::obgrid* grid_;
  std::vector<QString> captions_;
  obr::ui::saybily* all_;
  obr::ui::saybily* collectible_;
};

class u2vydecf : public DueInvoiceList {
  Q_OBJECT
 public:
  u2vydecf(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr)
      : DueInvoiceList(session, host, DueBook::Issued, {}, parent) {}
};

class u2vydecfd : public DueInvoiceList {
  Q_OBJECT
 public:
  u2vydecfd(Session& session, obr::ui::ScreenHost& host, DocumentViewer viewer = {}, QWidget* parent = nullptr)
      : DueInvoiceList(session, host, DueBook::Received, std::move(viewer), parent) {}
};

// The standing payments over `cashsp` in table order.
class u2cashsp : public obr::ui::formular {
  Q_OBJECT
 public:
  u2cashsp(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::obgrid* grid() const { return grid_; }
  QPushButton* buttonNamed(const QString& name) const;

  void add();      // "Přidat"
  void correct();  // "Oprava"

 private:
  void openEntry(bool adding);

  db::Table& cashsp_;
  obr::ui::obgrid* grid_;
};

// The entry of one standing payment, bound to the current row of `cashsp`.
class u2cashspp : public obr::ui::formular {
  Q_OBJECT
 public:
  u2cashspp(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* field(const char* name) const;  // "predmet", "datum", "druh", "castka1"
  obr::ui::dotazsave* savePair() const { return pair_; }
  QPushButton* endButton() const { return end_; }
  QString heading() const;

  // "Konec": stores what was typed and closes.
  void finish();

 protected:
  void init() override;

 private:
  db::Table& cashsp_;
  obr::ui::textbold* heading_;
  std::map<std::string, obr::ui::get*> fields_;
  obr::ui::dotazsave* pair_;
  QPushButton* end_;
};

// The forecast's opener; the caller has prepared `CASHFL` and `cashsp`.
int open_u2cash2(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links, CashFlowOptions options);

}  // namespace obr::cash::ui
