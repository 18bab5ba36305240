#pragma once
// eish2dph: the EC sales list of the processed period on three pages: the
// filer (bound to the regular return in `dph`), the rows of `u2sh3dph` in a
// grid whose cells can be overwritten, and the declaration with the
// signatory. The tables are not buffered: every edit is stored as it is
// made. "Návrat" saves the header under a changed name, "Zápis do šablony"
// writes the shown header into the template, "Kontrolní tisk" prints the
// pages of twenty rows and "Odeslání hlášení" writes the DPHSHV filing.
// Below the data-entry right nothing takes typing and nothing is stored.
//
// open_eish2dph is the records screen's "Souhrnné hlášení": the
// computation, then this form when it made a list.

#include <map>

#include <QGridLayout>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "vat/sales_list.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/zalozky.h"

namespace obr::vat::ui {

class eish2dph : public obr::ui::formular {
  Q_OBJECT
 public:
  eish2dph(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::zalozky* pages() const { return pages_; }
  obr::ui::get* field(const std::string& name) const;
  obr::ui::get* saveName() const { return saveName_; }
  obr::ui::get* periodField() const { return period_; }
  QString periodCaption() const { return periodCaption_->caption(); }
  obr::ui::obgrid* grid() const { return grid_; }
  QString total() const { return total_->text(); }
  QPushButton* buttonNamed(const QString& name) const;
  // Page 2 as its activation leaves it: the total anew.
  void showRows();

 protected:
  void init() override;

 private:
  QWidget* buildFiler(QWidget* page);
  void buildRows(QWidget* page);
  void buildDeclaration(QWidget* page);
  obr::ui::get* bound(QWidget* page, QGridLayout* grid, int& row, const char* caption, db::Table& table,
                      const char* field);
  void showPeriod();
  void commitTyped();
  void back();
  void toTemplate();
  void controlPrint();
  void printPage(const std::string& report);
  void file();

  obr::ui::zalozky* pages_;
  std::map<std::string, obr::ui::get*> fields_;
  obr::ui::get* saveName_ = nullptr;
  obr::ui::get* period_ = nullptr;
  obr::ui::text* periodCaption_ = nullptr;
  obr::ui::obgridw* grid_ = nullptr;
  obr::ui::saybily* total_ = nullptr;
  bool sameMonth_ = true;
};

int open_eish2dph(Session& s, obr::ui::ScreenHost& host);
// The same with the list of a generation of its own.
int openSalesList(Session& s, obr::ui::ScreenHost& host, const SalesListOptions& options);

}  // namespace obr::vat::ui
