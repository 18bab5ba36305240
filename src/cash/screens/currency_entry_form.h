#pragma once
// The entry forms of a foreign-currency register's cash book: receipts
// "u2pokprv" and expenses "u2pokpr2v" ("Zápis do pokladny"), one line each,
// over the current row of `POKLAD` as the book prepared it (`qpridej` true)
// or positioned it for a correction. The rules are cash/currency_entry.h's
// and, for the number and the counter-account, cash/cash_entry.h's.
//
// The rate, the amount in the currency and the crowns are work values of the
// form, put into the row when it is stored. A new receipt is stored when the
// form opens, so it stays in the book with zero amounts when left by
// "Storno"; a new expense is stored first by its save. "Uložit" stores the
// line, asks whether to write it into the journal when the register's
// account is a cash or bank account, and closes; the book's loop goes on.
// "Návrat" on a line without crowns removes it and ends the loop.

#include "cash/currency_entry.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"

namespace obr::cash::ui {

class CurrencyEntryForm : public obr::ui::formular {
  Q_OBJECT
 public:
  CurrencyEntryForm(Session& session, obr::ui::ScreenHost& host, EntryKind kind, QWidget* parent = nullptr);

  EntryKind kind() const { return kind_; }
  const CurrencyAmounts& amounts() const { return amounts_; }

  // ---- the form's actions, as its controls run them ---------------------------
  void save();    // "Uložit"
  void cancel();  // "Storno"
  void back();    // "Návrat"
  void numberLeft();
  void issueDateLeft();
  void amountLeft();
  void crownsLeft();  // the receipt's "Celkem Kč", typed over
  void counterAccountLeft();
  void itemLeft();
  // The per-line receipt losing the focus to another window: the item text
  // takes the partner's text.
  void windowLeft();

  obr::ui::get* numberField() const { return number_; }
  obr::ui::get* issueDateField() const { return issued_; }
  obr::ui::get* vatDateField() const { return vatDate_; }
  obr::ui::saybily* rateDateField() const { return rateDate_; }
  obr::ui::get* partnerField() const { return partner_; }
  obr::ui::get* itemField() const { return item_; }
  obr::ui::get* cashierField() const { return cashier_; }
  obr::ui::get* rateField() const { return rate_; }
  obr::ui::get* amountField() const { return amount_; }
  obr::ui::get* crownsField() const { return crowns_; }
  obr::ui::obcombo* counterAccountList() const { return account_; }
  obr::ui::dotazsave* saveButtons() const { return save_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  // The per-line numbering edition of customer 404 ("u2pokprv1",
  // "u2pokpr2v1", cash/currency_edition.h): a saved new line prepares the
  // next number and the form stays open; nothing is posted.
  CurrencyEntryForm(Session& session, obr::ui::ScreenHost& host, EntryKind kind, bool perLine, QWidget* parent);
  void init() override;
  void changeEvent(QEvent* e) override;

 private:
  void takeFields();
  void lookUpRate();
  bool storeRow();
  std::string currency() const;

  db::Table& poklad_;
  db::Table& bpokl_;
  EntryKind kind_;
  bool perLine_ = false;
  bool adding_ = false;
  CurrencyAmounts amounts_;
  obr::ui::get* number_;
  obr::ui::get* issued_;
  obr::ui::get* vatDate_;
  obr::ui::saybily* rateDate_;
  obr::ui::get* partner_;
  obr::ui::get* item_;
  obr::ui::get* cashier_;
  obr::ui::get* rate_;
  obr::ui::get* amount_;
  obr::ui::get* crowns_;
  obr::ui::obcombo* centre_;
  obr::ui::obcombo* account_;
  obr::ui::dotazsave* save_;
  obr::ui::buttonnavrat* back_;
};

class u2pokprv : public CurrencyEntryForm {
  Q_OBJECT
 public:
  u2pokprv(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr)
      : CurrencyEntryForm(session, host, EntryKind::Receipt, parent) {}
};

class u2pokpr2v : public CurrencyEntryForm {
  Q_OBJECT
 public:
  u2pokpr2v(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr)
      : CurrencyEntryForm(session, host, EntryKind::Expense, parent) {}
};

class u2pokprv1 : public CurrencyEntryForm {
  Q_OBJECT
 public:
  u2pokprv1(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr)
      : CurrencyEntryForm(session, host, EntryKind::Receipt, true, parent) {}
};

class u2pokpr2v1 : public CurrencyEntryForm {
  Q_OBJECT
 public:
  u2pokpr2v1(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr)
      : CurrencyEntryForm(session, host, EntryKind::Expense, true, parent) {}
};

}  // namespace obr::cash::ui
