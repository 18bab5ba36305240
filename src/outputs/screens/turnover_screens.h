#pragma once
// The account turnovers: the loop `eiueb`, its conditions form `eipdmobr`
// and the result screen `eivyukm1` over the work table `qpraso`.
//
// Each pass shows the conditions, sums the journal, lists the turnovers and
// shows them; "Návrat" on the result runs the next pass with the conditions
// kept, "Konec" ends the loop. A Cancel at the question about an account
// missing in the chart lists and stores nothing and shows the conditions
// again. The loop closes and erases the work table after each pass.

#include <QLabel>
#include <string>
#include <vector>

#include "outputs/screens/output_screen_helpers.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"

namespace obr::outputs::ui {

class eipdmobr : public obr::ui::formular {
  Q_OBJECT
 public:
  eipdmobr(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::cntdatumovka* dateFrom() const { return from_; }
  obr::ui::cntdatumovka* dateTo() const { return to_; }
  obr::ui::get* searchText() const { return text_; }
  obr::ui::obcombo* centre() const { return centre_; }
  obr::ui::oboptions* listing() const { return listing_; }
  obr::ui::oboptions* nonZero() const { return nonZero_; }
  obr::ui::oboptions* detail() const { return detail_; }
  obr::ui::oboptions* classes() const { return classes_; }
  obr::ui::get* analyticCode() const { return code_; }
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  void confirm();
  void englishCaptions();

  obr::ui::cntdatumovka* from_;
  obr::ui::cntdatumovka* to_;
  obr::ui::get* text_;
  obr::ui::obcombo* centre_;
  obr::ui::oboptions* listing_;
  obr::ui::oboptions* nonZero_;
  obr::ui::oboptions* detail_;
  obr::ui::oboptions* classes_;
  obr::ui::get* code_;
  obr::ui::buttonok* ok_;
  obr::ui::buttonnavrat* back_;
};

class eivyukm1 : public obr::ui::formular {
  Q_OBJECT
 public:
  eivyukm1(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::obgrid* grid() const { return grid_; }
  QPushButton* buttonNamed(const QString& name) const;
  QLabel* valueLabel(const QString& name) const;
  // How a written workbook is shown (the desktop's spreadsheet program).
  void setViewer(WorkbookViewer viewer) { viewer_ = std::move(viewer); }

 protected:
  void init() override;

 private:
  void print();
  void sheet(bool withTotals);
  // Back on the list after another screen or box.
  void activate();

  obr::ui::obgrid* grid_;
  std::vector<QPushButton*> buttons_;
  WorkbookViewer viewer_;
};

// The loop; the outputs menu's "Obraty účtů" runs it.
int open_eiueb(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::outputs::ui
