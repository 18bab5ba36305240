#pragma once
// The two small screens of the reminders of unpaid issued invoices, each for
// an opener that sets the shared values it reads and reads back the ones it
// sets:
//
// - "u2umepa", the editor of one reminder text of the print defaults: the
//   opener positions `faparam` on the language row and names the text in
//   `qretez` ("faparam.upom2b"); "Návrat" (also Esc) stores the row and
//   closes. A name that is no reminder text (invoices/issuing/reminder_texts.h)
//   is refused with a message and nothing is opened or edited.
// - "u2pdmup", the choice of the reminder date (`QSERAD` 1 to 3, always
//   starting on the first) and the period `datod`-`datdo`; "OK" sets
//   `OpakVyber`, "Návrat" (also Esc) `VyberNav` and `OpakVyber`.
//
//   invoices::ui::open_u2umepa(session, host);
//   invoices::ui::open_u2pdmup(session, host);

#include <string>

#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"

namespace obr::invoices::ui {

namespace screen {
inline const QString kReminderTexts = QStringLiteral("u2umepa");
inline const QString kReminderDates = QStringLiteral("u2pdmup");
}  // namespace screen

class u2umepa : public obr::ui::formular {
  Q_OBJECT
 public:
  // `field`: the reminder text of `faparam` to edit ("upom2b").
  u2umepa(Session& session, obr::ui::ScreenHost& host, std::string field, QWidget* parent = nullptr);

  obr::ui::editace* textBox() const { return box_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }
  // "Návrat": the row stored, then closed; a failed store is told and keeps the editor open.
  void back();

 protected:
  void init() override;

 private:
  std::string field_;
  obr::ui::editace* box_;
  obr::ui::buttonnavrat* back_;
};

class u2pdmup : public obr::ui::formular {
  Q_OBJECT
 public:
  u2pdmup(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::oboptions* dateChoice() const { return choice_; }
  obr::ui::cntdatumovka* fromDate() const { return from_; }
  obr::ui::cntdatumovka* toDate() const { return to_; }
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  obr::ui::oboptions* choice_;
  obr::ui::cntdatumovka* from_;
  obr::ui::cntdatumovka* to_;
  obr::ui::buttonok* ok_;
  obr::ui::buttonnavrat* back_;
};

// Openers, as the program's screen links reach them.
int open_u2umepa(Session& s, obr::ui::ScreenHost& host);
int open_u2pdmup(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::invoices::ui
