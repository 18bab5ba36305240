#pragma once
// "kurlist", the installation's exchange-rate list, and "newkur", its rate
// entry dialog. The list has two pages: the current rate of each currency
// (the work cursor `aktual`, rebuilt from the stored rows each time the page
// is shown) and the whole history `kurz` in date order with a filter by
// currency. Every change passes through the modal entry dialog, which edits
// the current row of `kurz` in place and ends either stored or discarded.
// The rules themselves live in codelists/rate_list.h.
//
//   kurlist list(session, host);
//   host.open(list);            // "Oprava kurzovního lístku" of the code lists

#include <QComboBox>
#include <string>
#include <vector>

#include "codelists/rate_list.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/zalozky.h"

namespace obr::codelists::ui {

// The entry dialog's modes: correct the current row, add a rate of an
// existing currency, add a currency.
inline const std::string kRateCorrect = "O";
inline const std::string kRateOfCurrency = "PK";
inline const std::string kRateNewCurrency = "PM";

class newkur : public obr::ui::formular {
  Q_OBJECT
 public:
  newkur(Session& session, obr::ui::ScreenHost& host, std::string mode, std::string currency = {},
         QWidget* parent = nullptr);

  QComboBox* currencyList() const { return cboMena_; }
  obr::ui::get* currencyField() const { return mena_; }
  obr::ui::get* countryField() const { return stat_; }
  obr::ui::get* unitField() const { return jednotka_; }
  obr::ui::get* rateField() const { return kurz_; }
  obr::ui::get* dateField() const { return datum_; }
  obr::ui::obcheck* allRowsCheck() const { return all_; }
  obr::ui::buttonok* saveButton() const { return save_; }
  obr::ui::buttonnavrat* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  db::Table& table() const;
  void pick(int index);    // a currency picked in mode "PK"
  void allRowsToggled();   // unit, rate and date only for a single row
  void refuse(const std::string& text);
  void save();
  void cancel();
  void refreshFields();

  std::string mode_;
  std::string currency_;
  std::vector<RateRow> choices_;
  QComboBox* cboMena_;
  obr::ui::get* mena_;
  obr::ui::get* stat_;
  obr::ui::get* jednotka_;
  obr::ui::get* kurz_;
  obr::ui::get* datum_;
  obr::ui::obcheck* all_;
  obr::ui::text* allNote_;
  obr::ui::buttonok* save_;
  obr::ui::buttonnavrat* cancel_;
};

class kurlist : public obr::ui::formular {
  Q_OBJECT
 public:
  kurlist(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  ~kurlist() override;

  obr::ui::zalozky* pages() const { return pages_; }
  obr::ui::obgrid* currentList() const { return current_; }
  obr::ui::obgrid* historyList() const { return history_; }
  QComboBox* filter() const { return filter_; }
  obr::ui::buttonappend* addCurrencyButton() const { return addCurrency_; }
  obr::ui::buttonappend* addRateButton() const { return addRate_; }
  obr::ui::buttonedit* editButton() const { return edit_; }
  obr::ui::buttonzrus* deleteButton() const { return delete_; }
  obr::ui::buttonkonec* endButton() const { return end_; }

  void showCurrent();  // page 1
  void showHistory();  // page 2

 protected:
  void init() override;

 private:
  db::Table& kurz() const;
  bool onHistory() const;
  void showActive();
  void choose(const QString& choice);
  void applyFilter();
  bool findCurrentRow();  // the row of `kurz` the active list points at
  void addCurrency();
  void addRate();
  void correct();
  void remove();
  void finish();

  std::string choice_;
  bool rebuilding_ = false;
  obr::ui::zalozky* pages_;
  obr::ui::obgrid* current_ = nullptr;
  obr::ui::obgrid* history_;
  QComboBox* filter_;
  obr::ui::buttonappend* addCurrency_;
  obr::ui::buttonappend* addRate_;
  obr::ui::buttonedit* edit_;
  obr::ui::buttonzrus* delete_;
  obr::ui::buttonkonec* end_;
};

}  // namespace obr::codelists::ui
