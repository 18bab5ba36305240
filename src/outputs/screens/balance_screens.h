#pragma once
// The balance sheet output: its loop `eixr`, the conditions form
// `eipdmroz` and the result screen `eirozvah` over the work table `qpraso`.
//
// Each pass shows the conditions, sums the journal into the chart, stores
// the result of the period on the result account and shows the assets
// beside the liabilities, the result closing the liabilities. "Návrat" runs
// the next pass, "Konec" ends the loop; a Cancel at the question about an
// account missing in the chart shows the conditions again.

#include <QLabel>
#include <vector>

#include "outputs/screens/output_screen_helpers.h"
#include "outputs/screens/two_sided_result.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"

namespace obr::outputs::ui {

class eipdmroz : public obr::ui::formular {
  Q_OBJECT
 public:
  eipdmroz(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::oboptions* mode() const { return mode_; }
  obr::ui::cntdatumovka* dateFrom() const { return from_; }
  obr::ui::cntdatumovka* dateTo() const { return to_; }
  obr::ui::oboptions* listing() const { return listing_; }
  obr::ui::oboptions* nonZero() const { return nonZero_; }
  obr::ui::obcombo* centre() const { return centre_; }
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  void englishCaptions();

  obr::ui::oboptions* mode_;
  obr::ui::cntdatumovka* from_;
  obr::ui::cntdatumovka* to_;
  obr::ui::oboptions* listing_;
  obr::ui::oboptions* nonZero_;
  obr::ui::obcombo* centre_;
  obr::ui::buttonok* ok_;
  obr::ui::buttonnavrat* back_;
  std::string centreName_;
};

class eirozvah : public TwoSidedResult {
  Q_OBJECT
 public:
  eirozvah(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  QLabel* assetsTotal() const { return assets_; }
  QLabel* liabilitiesTotal() const { return liabilities_; }
  void cellClicked(int column) override;
  // The three further "Tisk": the journal rows the pass selected.
  void printJournal();

 protected:
  void init() override;

 private:
  void showTotals();
  void printConsolidation();
  void exportConsolidation();

  QLabel* assets_;
  QLabel* liabilities_;
};

// The loop; the outputs menu's "Rozvaha" runs it.
int open_eixr(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::outputs::ui
