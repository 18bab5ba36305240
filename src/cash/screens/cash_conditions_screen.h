#pragma once
// The conditions dialog of the cash books "u2pdmpok": the conditions of
// cash/cash_selection.h, edited in place in their shared values, and the
// buttons that narrow the book to them ("Výběr na obrazovku", which
// closes) or print: the vouchers of the selected documents, the list of
// cash documents (the book narrowed too), the total of the book as it
// stands, and the prints by accounts, by items and by cumulated items,
// each over a work table of a unique name erased after its print. Only
// "Výběr na obrazovku" and "Návrat" close it.

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"

namespace obr::cash::ui {

class u2pdmpok : public obr::ui::formular {
  Q_OBJECT
 public:
  u2pdmpok(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // ---- the buttons ------------------------------------------------------------
  void narrow();           // "Výběr na obrazovku"
  void printVouchers();    // "Tisk vybraných dokladů"
  void printList();        // "Tisk seznamu pokladních dokladů"
  void printTotal();       // "Součet celkem"
  void printByAccounts();  // "Tisk dle účtů"
  void printByItems();     // "Tisk dle položek"
  void printCumulated();   // "Tisk dle kumul. položek"

  obr::ui::get* field(const QString& name) const;
  obr::ui::oboptions* dateKind() const { return dateKind_; }
  obr::ui::oboptions* documentKind() const { return documentKind_; }
  obr::ui::obcombo* centreList() const { return centre_; }
  obr::ui::obcombo* debitList() const { return debit_; }
  obr::ui::obcombo* creditList() const { return credit_; }
  QPushButton* buttonNamed(const QString& name) const;

 protected:
  void init() override;

 private:
  // Every field's typed text taken in, as leaving it would.
  void takeFields();
  bool currencyRegister() const;
  // Prints the template over the table under the alias, then closes it.
  void print(const std::string& report, const std::string& alias, bool workTable);

  db::Table& poklad_;
  obr::ui::oboptions* dateKind_;
  obr::ui::oboptions* documentKind_;
  obr::ui::obcombo* centre_;
  obr::ui::obcombo* debit_;
  obr::ui::obcombo* credit_;
  std::vector<QPushButton*> buttons_;
};

}  // namespace obr::cash::ui
