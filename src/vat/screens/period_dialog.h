#pragma once
// eipddph17: the conditions of one VAT period (how it is counted, which
// period, its first and last day, one block and one cost centre, the
// coefficient of the restricted deduction), left in the shared values
// `qplatce`, `qobdob`, `datod`, `datdo`, `qdatum`, `qdrblok`, `qblok`,
// `qstredi`, `qdphkoef` and `qdrdatum` for the period computation.
//
// The dates are rebuilt whenever a kind button, the period number or a date
// box is left (vat/period.h). "OK" refuses a missing date or a start after
// the end with a message and stays open; otherwise it sets `OpakVyber`.
// "Návrat" sets `VyberNav` and `OpakVyber`. "Všechny" disables the block
// list and forgets the block chosen in it.

#include <QSpinBox>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_host.h"
#include "vat/period.h"

namespace obr::vat::ui {

inline const QString kPeriodTitle = QStringLiteral(" Podmínky pro Přiznání k DPH nebo Kontrolní hlášení ");

class eipddph17 : public obr::ui::formular {
  Q_OBJECT
 public:
  eipddph17(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::oboptions* kindOptions() const { return kind_; }
  QSpinBox* numberBox() const { return number_; }
  obr::ui::get* fromField() const { return from_; }
  obr::ui::get* toField() const { return to_; }
  obr::ui::oboptions* blockOptions() const { return blocks_; }
  obr::ui::obcombo* blockList() const { return block_; }
  obr::ui::obcombo* centreList() const { return centre_; }
  obr::ui::get* coefficientField() const { return coefficient_; }
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }
  const PeriodChoice& choice() const { return choice_; }

 protected:
  void init() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void left(PeriodControl control);
  void show();
  void confirm();

  PeriodChoice choice_;
  bool showing_ = false;
  obr::ui::oboptions* kind_;
  QSpinBox* number_;
  obr::ui::get* from_;
  obr::ui::get* to_;
  obr::ui::oboptions* blocks_;
  obr::ui::obcombo* block_;
  obr::ui::obcombo* centre_;
  obr::ui::get* coefficient_;
  obr::ui::buttonok* ok_;
  obr::ui::buttonnavrat* back_;
};

// Openers by screen name: the dialog, and the period computation after it.
int open_eipddph17(Session& s, obr::ui::ScreenHost& host);
int open_dph17p(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::vat::ui
