#pragma once
// The partner detail `eivydhv1`: one partner's documents gathered into
// `soubor1` (by the partner ledger's detail buttons, or by the customer
// ledger of one customer's own computation), with their totals, the detail
// print, reminders I to III with their dates in the issued book, the
// confirmations of liabilities and of the balance, the invoice correction,
// and the reassignment of documents to the row's partner by name. Closing
// erases `soubor1`.

#include <QLabel>
#include <map>
#include <vector>

#include "ledger/partner_invoices.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_links.h"

class QPushButton;

namespace obr::ledger::ui {

inline const QString kPartnerInvoices = QStringLiteral("eisaldod");
inline const QString kPartnerDetail = QStringLiteral("eivydhv1");
// Screens of the ledger spreadsheets and the balance-confirmation dates.
inline const QString kPartnerDetailSheet = QStringLiteral("eifakexs");
inline const QString kBalanceDates = QStringLiteral("eipdmdats");
// The issuing form an invoice is corrected in.
inline const QString kIssuingForm = QStringLiteral("u2vystfa");

class eivydhv1 : public obr::ui::formular {
  Q_OBJECT
 public:
  // `links` carry the issuing form, the spreadsheet and the balance dates.
  eivydhv1(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, QWidget* parent = nullptr);
  ~eivydhv1() override;

  obr::ui::obgrid* grid() const { return grid_; }
  QPushButton* buttonNamed(const QString& name) const;
  QLabel* valueLabel(const QString& name) const;
  bool issued() const { return book_ == Book::Issued; }
  // The list's column of a heading, -1 when it has none.
  int columnOf(const QString& heading) const;

  // The buttons' actions.
  void printList();
  void remind(int k);
  void acknowledge();
  void balance();
  void correctInvoice();
  void reassign();

 protected:
  void init() override;

 private:
  void letter(Letter l);
  QLabel* shown(const char* name, const QString& caption);
  void addButton(QPushButton* b, std::function<void()> action);

  Book book_;
  obr::ui::ScreenLinks links_;
  QString caption_;
  obr::ui::obgrid* grid_ = nullptr;
  std::map<QString, QLabel*> values_;
  std::vector<QPushButton*> buttons_;
};

// The documents of the ledger row's partner into `soubor1` from the book
// `qprivy` names ("P" received, else issued).
int open_eisaldod(Session& s, obr::ui::ScreenHost& host);
// The detail over `soubor1`, as the ledger screens and the customer
// ledger of one customer open it.
int open_eivydhv1(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

}  // namespace obr::ledger::ui
