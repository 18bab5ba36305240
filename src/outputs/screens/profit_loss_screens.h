#pragma once
// The profit and loss output: its loop `eixv`, the conditions form
// `eipdmvys` and the result screen `eivysled` over the work table `qpraso`.
//
// Each pass shows the conditions, sums the journal into the chart, computes
// profit and loss and shows it; "Návrat" on the result runs the next pass
// with the conditions kept, "Konec" ends the loop. A Cancel at the question
// about an account missing in the chart computes and stores nothing and
// shows the conditions again. The result screen erases its work tables when
// it closes.

#include <QString>
#include <filesystem>
#include <functional>

#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_links.h"
#include "outputs/screens/two_sided_result.h"

namespace obr::outputs::ui {

class eipdmvys : public obr::ui::formular {
  Q_OBJECT
 public:
  eipdmvys(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::oboptions* mode() const { return mode_; }
  obr::ui::cntdatumovka* dateFrom() const { return from_; }
  obr::ui::cntdatumovka* dateTo() const { return to_; }
  obr::ui::oboptions* listing() const { return listing_; }
  obr::ui::oboptions* nonZero() const { return nonZero_; }
  obr::ui::get* mask() const { return mask_; }
  obr::ui::obcombo* centre() const { return centre_; }
  obr::ui::obcheck* consolidation() const { return consolidation_; }
  obr::ui::get* searchText() const { return text_; }
  obr::ui::obcheck* unmarkedCentre() const { return unmarked_; }
  obr::ui::oboptions* tax() const { return tax_; }
  obr::ui::oboptions* part() const { return part_; }
  obr::ui::obcheck* intraCompany() const { return intra_; }
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }
  // Leaving the centre field.
  void centreLeft();

 protected:
  void init() override;

 private:
  void englishCaptions();

  obr::ui::oboptions* mode_;
  obr::ui::cntdatumovka* from_;
  obr::ui::cntdatumovka* to_;
  obr::ui::oboptions* listing_;
  obr::ui::oboptions* nonZero_;
  obr::ui::get* mask_;
  obr::ui::obcombo* centre_;
  obr::ui::obcheck* consolidation_;
  obr::ui::get* text_;
  obr::ui::obcheck* unmarked_;
  obr::ui::oboptions* tax_;
  obr::ui::oboptions* part_;
  obr::ui::obcheck* intra_;
  obr::ui::buttonok* ok_;
  obr::ui::buttonnavrat* back_;
  std::string centreName_;
};

class eivysled : public TwoSidedResult {
  Q_OBJECT
 public:
  eivysled(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {},
           QWidget* parent = nullptr);

  QLabel* resultLabel() const { return resultLabel_; }
  QLabel* resultAmount() const { return resultAmount_; }
  void cellClicked(int column) override;

 protected:
  void init() override;

 private:
  void print();
  void exportToSpreadsheet();
  void printConsolidation();
  void exportConsolidation();

  obr::ui::ScreenLinks links_;
  QLabel* resultLabel_;
  QLabel* resultAmount_;
};

// The loop; the outputs menu's "Výsledovka" runs it. `links` reach the
// screens of other subsystems that the details open (the issuing form).
int open_eixv(Session& s, obr::ui::ScreenHost& host);
int open_eixv(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

}  // namespace obr::outputs::ui
