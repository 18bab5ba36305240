#pragma once
// The correction "au2fapz" of one stored foreign received invoice (block
// "2"): header, partner, dates, payment, currency and the crowns derived
// from it, the VAT kind of third countries and the number of the customs
// declaration it belongs to. "Celkem Kč" is the invoice's four bases; a new
// amount in the currency changes them by the difference (foreign_invoice.h).
// "Uložit" stores the one row and closes; the journal rows are corrected in
// the document's journal view. Another block is refused.

#include <QPushButton>

class QFormLayout;
#include <map>

#include "invoices/received/screens/entry_form.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_links.h"

namespace obr::invoices::received::ui {

class au2fapz : public obr::ui::formular {
  Q_OBJECT
 public:
  au2fapz(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);
  ~au2fapz() override;

  obr::ui::get* field(const QString& name) const;
  QPushButton* buttonNamed(const QString& name) const;
  obr::ui::obcombo* vatKindList() const { return kinds_; }
  obr::ui::obcombo* currencyList() const { return currency_; }
  obr::ui::obcombo* centreList() const { return centres_; }

  // The screen's actions, as its controls run them.
  void numberLeft();
  void vatDateLeft();
  void subjectLeft();
  void symbolClicked();
  void symbolLeft();
  void centreLeft();
  void currencyLeft();
  void currencyAmountLeft();
  void totalLeft();
  void kindLeft();
  void pickPartner();
  void journalRows();
  void save();
  void cancel();

 protected:
  void init() override;

 private:
  obr::ui::get* add(const char* name, const char* caption, obr::ui::Binding b);

  db::Table& dofa_;
  obr::ui::ScreenLinks links_;
  std::map<QString, obr::ui::get*> fields_;
  std::vector<QPushButton*> buttons_;
  VatKindList* kinds_;
  obr::ui::obcombo* currency_;
  obr::ui::obcombo* centres_;
  QFormLayout* form_;
};

int open_au2fapz(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::invoices::received::ui
