#pragma once
// The price list "u2cenik" ("Ceník") over the firm's `cenik`, opened while
// an issued invoice is composed, with its dialogs: the search "u2cenikh",
// the correction "u2ceniko" and the addition "u2cenikp" of an item, and the
// item dialog "u2cenikr" that writes an item with a quantity as a new
// priced line of the invoice.
//
// What the caller provides: the firm's `cenik` open (buffered); the line
// work table `fsoub` (codelists::makeLineTable) open on the line that
// "Konec" fills; `odfa` on the invoice being composed, whose link key the
// new lines carry; `faparam` on the row whose default unit a new item gets.
// What it reads back: the current row of `cenik`, the changed `fsoub` and,
// after a line was written, the recapitulation values (price_list.h).
//
//   codelists::ui::open_u2cenik(session, host);
//   session.data().select("fsoub");
//
// Items change only through the two item dialogs, which store or drop the
// row before they close (a store that fails keeps the dialog open with what
// was typed), and through "Zrušit". The item dialog never changes the
// price list: what is typed there goes into the new line only.

#include <string>

#include "runtime/decimal.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obgrid.h"

namespace obr::codelists::ui {

class u2cenik : public obr::ui::formular {
  Q_OBJECT
 public:
  u2cenik(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // ---- the screen's actions, as its controls run them -----------------------
  void finish();            // "Konec": the item into the current line
  void back();              // "Návrat"
  void add();               // "Přidat"
  void correct();           // "Oprava"
  bool remove();            // "Zrušit"
  void search();            // "Hledat"
  void writeFound();        // "zApiš vyhledaný": a new line through the item dialog
  void writeFromName();     // double-click on an item's name: the same
  void print();             // "Tisk"
  // A click on a column header orders the list (column "Číslo" or "Název").
  void headerClicked(int column);
  // A double-click on a cell.
  void cellDoubleClicked(int column);

  obr::ui::obgrid* list() const { return grid_; }
  obr::ui::buttonappend* appendButton() const { return append_; }
  obr::ui::buttonedit* editButton() const { return edit_; }
  obr::ui::buttonzrus* deleteButton() const { return delete_; }
  obr::ui::buttonhledej* searchButton() const { return search_; }
  obr::ui::buttonhledej* writeButton() const { return write_; }
  obr::ui::buttontisk* printButton() const { return print_; }
  obr::ui::buttonok* endButton() const { return end_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

  // Columns of the list.
  enum Column { Cislo, Nazev, Material, Mj, CenaBez, Sazba, CenaS, Projekt };

 protected:
  void init() override;

 private:
  db::Table& items() const;
  void writeItem(bool fromName);
  void showList();

  obr::ui::obgrid* grid_ = nullptr;
  obr::ui::buttonappend* append_ = nullptr;
  obr::ui::buttonedit* edit_ = nullptr;
  obr::ui::buttonzrus* delete_ = nullptr;
  obr::ui::buttonhledej* search_ = nullptr;
  obr::ui::buttonhledej* write_ = nullptr;
  obr::ui::buttontisk* print_ = nullptr;
  obr::ui::buttonok* end_ = nullptr;
  obr::ui::buttonnavrat* back_ = nullptr;
};

// "Vyhledání položky": the four search values, the filter of `cenik` on "OK".
class u2cenikh : public obr::ui::formular {
  Q_OBJECT
 public:
  u2cenikh(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* numberField() const { return number_; }
  obr::ui::get* projectField() const { return project_; }
  obr::ui::get* nameField() const { return name_; }
  obr::ui::get* materialField() const { return material_; }
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  obr::ui::get* number_ = nullptr;
  obr::ui::get* project_ = nullptr;
  obr::ui::get* name_ = nullptr;
  obr::ui::get* material_ = nullptr;
  obr::ui::buttonok* ok_ = nullptr;
  obr::ui::buttonnavrat* back_ = nullptr;
  std::string kept_[4];
};

// "Oprava položky v ceníku" over the current item of `cenik`.
class u2ceniko : public obr::ui::formular {
  Q_OBJECT
 public:
  u2ceniko(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // "OK": stores the item; false (the dialog stays open) when its rate is
  // no band's or the store failed.
  bool ok();
  // "Návrat": drops the item's changes (a new item goes).
  void back();
  // Leaving the VAT rate: a band's rate gives the price with VAT; any other
  // is refused and the focus stays.
  bool rateLeft();

  obr::ui::get* nameField() const { return nazev_; }
  obr::ui::get* numberField() const { return cislo_; }
  obr::ui::get* unitField() const { return mj_; }
  obr::ui::get* priceField() const { return cenamjc_; }
  obr::ui::get* grossPriceField() const { return cenamjp_; }
  obr::ui::get* rateField() const { return sazba_; }
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  u2ceniko(Session& session, obr::ui::ScreenHost& host, const QString& name, const QString& caption, QWidget* parent);
  void init() override;

 private:
  db::Table& items() const;

  QString caption_;
  obr::ui::get* nazev_ = nullptr;
  obr::ui::get* cislo_ = nullptr;
  obr::ui::get* mj_ = nullptr;
  obr::ui::get* cenamjc_ = nullptr;
  obr::ui::get* cenamjp_ = nullptr;
  obr::ui::get* sazba_ = nullptr;
  obr::ui::buttonok* ok_ = nullptr;
  obr::ui::buttonnavrat* back_ = nullptr;
};

// "Přidání položky do ceníku" over a blank row just appended to `cenik`: the
// correction dialog that starts the item with the default unit `pmmj` of
// the current `faparam` row.
class u2cenikp : public u2ceniko {
  Q_OBJECT
 public:
  u2cenikp(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

 protected:
  void init() override;
};

// "Zápis položky do faktury": the current item of `cenik` with a quantity
// (`qmnoz`, from 1) and its total without VAT (`qcastka`); "Zapsat" appends
// the priced line to `fsoub`. Closing leaves `fsoub` selected, on the new
// line after "Zapsat".
class u2cenikr : public obr::ui::formular {
  Q_OBJECT
 public:
  u2cenikr(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // "Zapsat": false (the dialog stays open) when the rate is no band's or
  // the line cannot be written.
  bool write();
  void back();  // "Návrat"
  // Leaving the rate: false, the focus kept, for a rate of no band.
  bool rateLeft();
  // Leaving the quantity (or the unit or the price): the shown total.
  void totalInputsLeft();

  obr::ui::get* numberField() const { return cislo_; }
  obr::ui::get* nameField() const { return nazev_; }
  obr::ui::get* materialField() const { return material_; }
  obr::ui::get* projectField() const { return projekt_; }
  obr::ui::get* unitField() const { return mj_; }
  obr::ui::get* priceField() const { return cenamjc_; }
  obr::ui::get* rateField() const { return sazba_; }
  obr::ui::get* quantityField() const { return qmnoz_; }
  obr::ui::get* totalField() const { return total_; }
  obr::ui::buttonok* writeButton() const { return ok_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  // The item as the dialog edits it; the price-list row stays as stored.
  struct Item {
    std::string number, name, material, project, unit;
    Decimal price, rate;
    std::string storedNumber;
  };
  Item item_;

  obr::ui::get* cislo_ = nullptr;
  obr::ui::get* nazev_ = nullptr;
  obr::ui::get* material_ = nullptr;
  obr::ui::get* projekt_ = nullptr;
  obr::ui::get* mj_ = nullptr;
  obr::ui::get* cenamjc_ = nullptr;
  obr::ui::get* sazba_ = nullptr;
  obr::ui::get* qmnoz_ = nullptr;
  obr::ui::get* total_ = nullptr;
  obr::ui::buttonok* ok_ = nullptr;
  obr::ui::buttonnavrat* back_ = nullptr;
};

// Openers, as other screens reach them by name.
int open_u2cenik(Session& session, obr::ui::ScreenHost& host);
int open_u2cenikr(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::codelists::ui
