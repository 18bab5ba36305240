#pragma once
// The account book's conditions `eioddouc`, its list `eiknihaf` and its
// loop `eiuen`; the machine-costs book's conditions `eioddous` and screen
// `eiknihas`. Both lists erase their work table when they close.

#include <QLabel>
#include <vector>

#include "outputs/screens/output_screen_helpers.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"

namespace obr::outputs::ui {

class eioddouc : public obr::ui::formular {
  Q_OBJECT
 public:
  eioddouc(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::cntdatumovka* dateFrom() const { return from_; }
  obr::ui::cntdatumovka* dateTo() const { return to_; }
  obr::ui::obcombo* account() const { return account_; }
  obr::ui::obcombo* centre() const { return centre_; }
  obr::ui::get* searchText() const { return text_; }
  obr::ui::obcheck* euro() const { return euro_; }
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }
  void centreLeft();

 protected:
  void init() override;

 private:
  obr::ui::cntdatumovka* from_;
  obr::ui::cntdatumovka* to_;
  obr::ui::obcombo* account_;
  obr::ui::obcombo* centre_;
  obr::ui::get* text_;
  obr::ui::obcheck* euro_;
  obr::ui::buttonok* ok_;
  obr::ui::buttonnavrat* back_;
};

// The list of one book (`machine` false) or of the machine-costs book.
class BookList : public obr::ui::formular {
  Q_OBJECT
 public:
  BookList(Session& session, obr::ui::ScreenHost& host, bool machine, QWidget* parent = nullptr);
  ~BookList() override;
  obr::ui::obgrid* grid() const { return grid_; }
  QLabel* openingLabel() const { return openingLabel_; }
  QPushButton* buttonNamed(const QString& name) const;
  void setViewer(WorkbookViewer viewer) { viewer_ = std::move(viewer); }
  // A click on a column heading: the date or document order, or the gap search.
  void headingClicked(int column);

 protected:
  void init() override;

 private:
  bool machine_;
  obr::ui::obgrid* grid_;
  QLabel* openingLabel_;
  std::vector<QPushButton*> buttons_;
  WorkbookViewer viewer_;
};

class eioddous : public obr::ui::formular {
  Q_OBJECT
 public:
  eioddous(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* machine() const { return machine_; }
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  obr::ui::get* machine_;
  obr::ui::buttonok* ok_;
  obr::ui::buttonnavrat* back_;
};

// The account book's loop; the outputs menu's "Účetní kniha" runs it.
int open_eiuen(Session& s, obr::ui::ScreenHost& host);
// The machine-costs book once: conditions, the period's postings, the
// screen over the values the outputs menu's driver has set.
int open_eiknihas(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::outputs::ui
