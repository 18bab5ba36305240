#pragma once
// dph16kh: the control statement of the processed period over the current
// record of `dph` (DPH11, buffered), on three pages: the filer header with
// the kind of the statement, the section totals beside the return's lines,
// and the seven sections with their prints and exports. "Návrat" saves the
// header under the chosen kind (statement_form.h of the logic); "Odeslání
// hlášení" writes the DPHKH1 filing. Below the data-entry right nothing
// takes typing and nothing is stored.

#include <map>

#include <QLabel>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/zalozky.h"

namespace obr::vat::ui {

inline const std::string kChooseStatementKind = "Zvolte druh kontrolního hlášení (řádné, následné, opravné).";

class dph16kh : public obr::ui::formular {
  Q_OBJECT
 public:
  dph16kh(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::zalozky* pages() const { return pages_; }
  obr::ui::oboptions* kindOptions() const { return kinds_; }
  obr::ui::get* field(const std::string& name) const;
  QString periodLabel() const { return periodLabel_->caption(); }
  QString periodShown() const { return period_->text(); }
  // The comparison page's values of a row (0 to 7): the statement's, the return's.
  QString compared(int row, int column) const { return compared_[row][column]->text(); }
  QPushButton* buttonNamed(const QString& name) const;
  // The print and export buttons of a section table ("kha1").
  QPushButton* printButton(const std::string& table) const;
  QPushButton* exportButton(const std::string& table) const;

 protected:
  void init() override;

 private:
  void buildHeader(QWidget* page);
  void buildComparison(QWidget* page);
  void buildSections(QWidget* page);
  void showPeriod();
  void commitTyped();
  void back();
  void file();
  void printSection(const std::string& table, const std::string& report);
  void exportSection(const std::string& table);

  obr::ui::zalozky* pages_;
  obr::ui::oboptions* kinds_ = nullptr;
  std::map<std::string, obr::ui::get*> fields_;
  obr::ui::text* periodLabel_ = nullptr;
  obr::ui::saybily* period_ = nullptr;
  QLabel* compared_[8][2] = {};
  std::map<std::string, std::pair<QPushButton*, QPushButton*>> sectionButtons_;
};

int open_dph16kh(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::vat::ui
