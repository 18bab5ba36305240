#pragma once
// The reverse-charge records statement's screens, which no menu opens:
// the selection dialog `dphevd` (the tax office `qufo`, the kind of person
// `qtypds`, customer or supplier `qtypv`) and the statement form
// `dphevdti` over the return record `dph`, the current header of `dphevd`
// and its rows in `dphevd_e`: the header page with the editable tax office,
// the rows page with the grid (edits stored as made) and its sum, the
// print "Tisk výpisu" and the filing "Odeslání hlášení".

#include <QString>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/zalozky.h"

namespace obr::earlier::vat::ui {

// The settings of the addresses the screens name: the tax portal, and the
// pages where a tax office's number can be looked up.
inline const char* const kPortalSetting = "QEPOADRESA";
inline const char* const kOfficesSetting = "QEPOUFOADRESA";

class dphevd : public obr::ui::formular {
  Q_OBJECT
 public:
  dphevd(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* office() const { return office_; }
  obr::ui::oboptions* person() const { return person_; }
  obr::ui::oboptions* side() const { return side_; }
  obr::ui::buttonok* okButton() const { return ok_; }

 protected:
  void init() override;

 private:
  obr::ui::get* office_;
  obr::ui::oboptions* person_;
  obr::ui::oboptions* side_;
  obr::ui::buttonok* ok_;
};

class dphevdti : public obr::ui::formular {
  Q_OBJECT
 public:
  dphevdti(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::zalozky* pages() const { return pages_; }
  obr::ui::get* office() const { return office_; }
  QString periodLabel() const { return periodLabel_->text(); }
  QString periodShown() const { return period_->text(); }
  obr::ui::obgrid* grid() const { return grid_; }
  QString total() const { return total_->text(); }
  QPushButton* buttonNamed(const QString& name) const;

 protected:
  void init() override;

 private:
  void buildHeader(QWidget* page);
  void buildRows(QWidget* page);
  void showRows();
  void print();

  obr::ui::zalozky* pages_;
  obr::ui::get* office_ = nullptr;
  QLabel* periodLabel_ = nullptr;
  obr::ui::saybily* period_ = nullptr;
  obr::ui::obgrid* grid_ = nullptr;
  obr::ui::saybily* total_ = nullptr;
};

int open_dphevd(Session& s, obr::ui::ScreenHost& host);
int open_dphevdti(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::earlier::vat::ui
