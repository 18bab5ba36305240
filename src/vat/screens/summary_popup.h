#pragma once
// eisumdph: the VAT summary of the documents a caller shows, by band: the
// exempt base, each taxed band's base, tax and total, and the totals row
// (the second reduced band always counted, its row shown only when
// `qsazban` is not 99). The caller leaves the band totals in the shared
// values qzaklad1..3, qzakladn, qdph2, qdph3, qdphn (records_screen.h's
// BandTotals) and the heading in `qtext`; the figures are read once, when
// the popup opens. "Tisk" prints the report eisumdph over the table current
// when it opened, "Stav účtu" opens the account balance.

#include <QLabel>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "vat/records_screen.h"
#include "vat/screens/vat_links.h"

namespace obr::vat::ui {

class eisumdph : public obr::ui::formular {
  Q_OBJECT
 public:
  eisumdph(Session& session, obr::ui::ScreenHost& host, VatLinks links, QWidget* parent = nullptr);

  // The amount shown in a row ("Osvobozeno", "Sazba 1", "Sazba 2", "Sazba n",
  // "Celkem": 0 to 4) and a column (base, tax, total: 0 to 2); empty where
  // the row has none.
  QString shown(int row, int column) const;
  bool secondBandShown() const;
  QString period() const;
  obr::ui::buttonkonec* backButton() const { return back_; }
  obr::ui::buttontisk* printButton() const { return print_; }
  obr::ui::button* balanceButton() const { return balance_; }

 protected:
  void init() override;

 private:
  void print();
  void balance();

  VatLinks links_;
  QLabel* cells_[5][3] = {};
  QLabel* rateLabels_[3] = {};
  QLabel* period_ = nullptr;
  obr::ui::buttonkonec* back_;
  obr::ui::buttontisk* print_;
  obr::ui::button* balance_;
};

// Amounts as the popup shows them, as every screen shows money: blanks
// between the thousands, a decimal comma and two places ("4 138,19").
QString summaryAmount(const Decimal& d);

}  // namespace obr::vat::ui
