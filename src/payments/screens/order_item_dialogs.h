#pragma once
// The item dialogs of a payment: "einacpu1" in CZK and "einacpu2" in the
// invoice's currency (with IBAN and SWIFT). They show the item values a
// preparer loaded (order_items.h), let the user correct them and choose the
// payer account among the firm's bank accounts, and run the row writer on
// "Uložit"; either button closes the dialog. In the installation of the
// customer `kruv` the accounts of every firm can be chosen while the dialog
// is open; the firm's restriction is back when it closes.
//
//   open_eiprespu(session, host);   // the current received invoice, in CZK
//   open_eiprespu2(session, host);  // the same in its currency
//   open_eipresps(session, host);   // the current payment template

#include <memory>

#include "runtime/savesession.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_host.h"

namespace obr::payments::ui {

inline const QString kItemCaption = QStringLiteral(" Načtení nezařazených účtů");

class ItemDialog : public obr::ui::formular {
  Q_OBJECT
 public:
  obr::ui::get* textField() const { return text_; }
  obr::ui::get* accountField() const { return account_; }
  obr::ui::get* amountField() const { return amount_; }
  obr::ui::get* variableField() const { return vars_; }
  obr::ui::get* constantField() const { return kons_; }
  obr::ui::get* specificField() const { return spec_; }
  obr::ui::get* dueField() const { return due_; }
  obr::ui::get* swiftField() const { return swift_; }  // einacpu2 only
  obr::ui::obcombo* payerList() const { return payer_; }
  obr::ui::dotazsave* saveCancel() const { return pair_; }

 protected:
  ItemDialog(Session& session, obr::ui::ScreenHost& host, const QString& name, bool inCurrency, QWidget* parent);
  void init() override;
  void showEvent(QShowEvent* e) override;
  void done(int result) override;

 private:
  void save();

  bool inCurrency_;
  obr::ui::get* text_;
  obr::ui::get* account_;
  obr::ui::get* amount_;
  obr::ui::get* vars_;
  obr::ui::get* kons_;
  obr::ui::get* spec_;
  obr::ui::get* due_;
  obr::ui::get* swift_ = nullptr;
  obr::ui::obcombo* payer_;
  obr::ui::dotazsave* pair_;
  std::unique_ptr<SaveSession> allFirms_;
};

class einacpu1 : public ItemDialog {
  Q_OBJECT
 public:
  einacpu1(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
};

class einacpu2 : public ItemDialog {
  Q_OBJECT
 public:
  einacpu2(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
};

// Preparer and dialog in one: the dialog's result.
int open_eiprespu(Session& s, obr::ui::ScreenHost& host);
int open_eiprespu2(Session& s, obr::ui::ScreenHost& host);
int open_eipresps(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::payments::ui
