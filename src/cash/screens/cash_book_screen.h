#pragma once
// The CZK cash book "u2pokl": the rows of the current register in `POKLAD`
// as the register choice narrowed it (no copy), its opening balance and
// the balance of the rows shown, and the buttons that add receipts and
// expenses, correct and delete entries, open the conditions and prints
// (u2pdmpok), bring back the whole register, print the current voucher,
// export the book, change the register's password and, for customer 296
// and the privileged cashier login, keep the cash texts and transfer the
// entries into accounting.
//
// "Příjem" and "Výdej" draw the voucher's number and store the prepared row
// at once (cash_book.h), then open the entry form by name, again while the
// form leaves `qnavrat` true; a prepared row the form left empty is removed.
// Buttons whose screen the program lacks are disabled with "Připravuje se".

#include <string>
#include <vector>

#include "cash/screens/cash_links.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

namespace obr::cash::ui {

class u2pokl : public obr::ui::formular {
  Q_OBJECT
 public:
  u2pokl(Session& session, obr::ui::ScreenHost& host, CashLinks links = programCashLinks(),
         QWidget* parent = nullptr);

  // ---- the screen's actions, as its controls run them -----------------------
  void addEntries(char kind);  // "Příjem" ('P'), "Výdej" ('V')
  void correct();
  void remove();
  void search(bool forPrint);  // "Hledat", "Tisk"
  void showAll();              // "Vše"
  void printVoucher();         // "Tisk dokladu"
  void exportBook();           // "Excel"
  void changePassword();       // "změna hesla"
  void openTexts();            // "Nový kód"
  void transfer();             // "Do účetnictví"
  // A click on the heading of a grid column (from 0).
  void sortByColumn(int column);

  // After a dialog or an entry form: the book selected, the balance
  // recomputed over the rows shown and the list in date order.
  void activate();

  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::saybily* openingField() const { return opening_; }
  obr::ui::saybily* balanceField() const { return balance_; }
  // The currency book's opening balance and balance in the currency.
  obr::ui::saybily* currencyOpeningField() const { return openingV_; }
  obr::ui::saybily* currencyBalanceField() const { return balanceV_; }
  bool currency() const { return currency_; }
  QPushButton* buttonNamed(const QString& name) const;
  const std::vector<std::string>& columnFields() const { return fields_; }

 protected:
  // The book of a foreign-currency register ("u2poklval"): amounts and
  // balances in crowns and in the currency, the currency entry forms, the
  // export in mode "Z"; no password, texts or transfer.
  u2pokl(Session& session, obr::ui::ScreenHost& host, CashLinks links, bool currency, QWidget* parent);
  void init() override;

 private:
  QPushButton* addButton(QPushButton* b, const QString& tooltip = {});
  // Disables the button while the program lacks the screen.
  void needsScreen(QPushButton* b, const QString& screenName);
  QString entryForm(char kind) const;

  CashLinks links_;
  db::Table& poklad_;
  db::Table& bpokl_;
  std::vector<std::string> fields_;
  obr::ui::obgrid* grid_;
  obr::ui::saybily* opening_;
  obr::ui::saybily* balance_;
  obr::ui::saybily* openingV_ = nullptr;
  obr::ui::saybily* balanceV_ = nullptr;
  bool currency_ = false;
  std::vector<QPushButton*> buttons_;
};

class u2poklval : public u2pokl {
  Q_OBJECT
 public:
  u2poklval(Session& session, obr::ui::ScreenHost& host, CashLinks links = programCashLinks(),
            QWidget* parent = nullptr)
      : u2pokl(session, host, std::move(links), true, parent) {}
};

}  // namespace obr::cash::ui
