#pragma once
// The journal's conditions dialog "u2pdmud": every field edits one of the
// shared selection values directly, so a value is in force as soon as its
// field is left; the caller builds its own filter from them afterwards.
// Its only logic is the centre: "OK" puts the trimmed centre into `Qstre`
// and turns the centre flag `Qstr` on (off with no centre); "Návrat" keeps
// the centre as shown and leaves the flag alone.
//
// Drop-downs whose value is picked from a list write the value as the list
// stores it, blanks included, so a picked kind, account or block selects
// that one only; a shorter typed value selects every value that begins
// with it.

#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"

namespace obr::journal::ui {

class u2pdmud : public obr::ui::formular {
  Q_OBJECT
 public:
  u2pdmud(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::cntdatumovka* dateFrom() const { return from_; }
  obr::ui::cntdatumovka* dateTo() const { return to_; }
  obr::ui::obcombo* kind() const { return kind_; }
  obr::ui::get* number() const { return number_; }
  obr::ui::get* searchText() const { return text_; }
  obr::ui::obcheck* withoutDiacritics() const { return plain_; }
  obr::ui::obcheck* atStart() const { return atStart_; }
  obr::ui::obcombo* debit() const { return debit_; }
  obr::ui::obcombo* credit() const { return credit_; }
  obr::ui::get* amount() const { return amount_; }
  obr::ui::obcombo* centre() const { return centre_; }
  obr::ui::obcombo* block() const { return block_; }
  obr::ui::get* job() const { return job_; }
  obr::ui::text* jobLabel() const { return jobLabel_; }
  obr::ui::oboptions* order() const { return order_; }
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  obr::ui::cntdatumovka* from_;
  obr::ui::cntdatumovka* to_;
  obr::ui::obcombo* kind_;
  obr::ui::get* number_;
  obr::ui::get* text_;
  obr::ui::obcheck* plain_;
  obr::ui::obcheck* atStart_;
  obr::ui::obcombo* debit_;
  obr::ui::obcombo* credit_;
  obr::ui::get* amount_;
  obr::ui::obcombo* centre_;
  obr::ui::obcombo* block_;
  obr::ui::text* jobLabel_;
  obr::ui::get* job_;
  obr::ui::oboptions* order_;
  obr::ui::buttonok* ok_;
  obr::ui::buttonnavrat* back_;
};

}  // namespace obr::journal::ui
