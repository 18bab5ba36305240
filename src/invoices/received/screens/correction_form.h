#pragma once
// The correction "au2fapo" of one received document in place: header,
// partner, dates, amounts per band, VAT kind, payment state and scan. It
// stores only the `dofa` row; the document's journal rows are corrected in
// its journal view. EU documents (block "U") are refused.

#include <QPushButton>
#include <map>

#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"

namespace obr::invoices::received::ui {

inline const std::string kNoEuCorrection = "Nelze opravovat EU faktury";

class au2fapo : public obr::ui::formular {
  Q_OBJECT
 public:
  au2fapo(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* field(const QString& name) const;
  obr::ui::obcombo* centreList() const { return centres_; }
  QPushButton* buttonNamed(const QString& name) const;

  // The centre left: written and the document stored at once.
  void centreLeft();
  void pickPartner();
  void save();
  void cancel();

 protected:
  void init() override;

 private:
  db::Table& dofa_;
  std::map<QString, obr::ui::get*> fields_;
  std::vector<QPushButton*> buttons_;
  obr::ui::obcombo* centres_;
};

int open_au2fapo(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::invoices::received::ui
