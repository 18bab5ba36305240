#pragma once
// Four small dialogs bound straight to shared values or to the current
// journal row: the document number range u2pdmoddo (`Qporci1`, `Qporci2`),
// the date range u2datko (`datod`, `datdo`), the single date udatum
// (`Qdatum`) and the row note u2dmemp (`denik.mmemo`). None takes
// parameters: the caller prepares the values, opens the dialog and reads
// them back. A value typed into a field is in force as soon as the field is
// left, and "Návrat" takes in the field it is pressed from, so closing never
// discards what was typed.
//
// Only the note asks about unsaved changes when it closes (its own note);
// the others leave the caller's pending rows alone.

#include "journal/customers.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"

namespace obr::journal::ui {

// "PODMÍNKY VÝBĚRU  -  " + `Qfirma` + " " + `Qqrok`.
QString numberRangeCaption(const SharedValues& v);
// "PODMÍNKY VÝBĚRU  -  " directly followed by `Qfirma` and `Qqrok`.
QString dateChoiceCaption(const SharedValues& v);
// The caption the date dialogs show as soon as they are active.
inline const QString kDateChoiceTitle = QStringLiteral(" Výběr datumu");
// "Deník poznámka " + ten blanks + the first 30 characters of `Qfirma`.
QString noteCaption(const SharedValues& v);

// Fields of the shared values, kept as numbers and dates whatever the
// value held before.
obr::ui::Binding numberOf(SharedValues& v, std::string name);
obr::ui::Binding dateOf(SharedValues& v, std::string name);
// Whatever field has the focus takes in what was typed into it, as leaving
// it would: the dialogs close from Esc without the focus moving.
void takeTypedFields(QWidget* form);

class u2pdmoddo : public obr::ui::formular {
  Q_OBJECT
 public:
  u2pdmoddo(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* fromField() const { return from_; }
  obr::ui::get* toField() const { return to_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  obr::ui::get* from_;
  obr::ui::get* to_;
  obr::ui::buttonnavrat* back_;
};

// The date dialogs: caption, place and typing over the fields as u2datko
// has them. The range dialog moves to the top left corner of the screen;
// the single date, asked for in the middle of a reminder's steps, stays
// centred over the screen that asks, as every other dialog.
class DateChoice : public obr::ui::formular {
  Q_OBJECT
 public:
  enum class Place { ScreenCorner, OverParent };
  DateChoice(Session& session, obr::ui::ScreenHost& host, const QString& name, QWidget* parent, Place place);
  obr::ui::buttonok* backButton() const { return back_; }

 protected:
  void init() override;
  void showEvent(QShowEvent* e) override;
  obr::ui::get* makeDateField(QWidget* parent, const QString& name, const char* value, const QString& tip);
  void addBackButton();

 private:
  obr::ui::buttonok* back_ = nullptr;
  Place place_;
};

class u2datko : public DateChoice {
  Q_OBJECT
 public:
  u2datko(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* fromField() const { return from_; }
  obr::ui::get* toField() const { return to_; }

 private:
  obr::ui::get* from_;
  obr::ui::get* to_;
};

class udatum : public DateChoice {
  Q_OBJECT
 public:
  udatum(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* dateField() const { return date_; }

 protected:
  void init() override;

 private:
  obr::ui::get* date_;
};

class u2dmemp : public obr::ui::formular {
  Q_OBJECT
 public:
  u2dmemp(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::editace* noteField() const { return note_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;
  // Only a changed note is worth the question.
  bool ischanged(const db::Table& t) const override;

 private:
  db::Table& denik_;
  obr::ui::Binding binding_;
  std::string before_;
  std::string previous_;
  obr::ui::editace* note_;
  obr::ui::buttonnavrat* back_;
};

// Openers by screen name, for the screens that open these dialogs.
int open_u2pdmoddo(Session& s, obr::ui::ScreenHost& host);
int open_u2datko(Session& s, obr::ui::ScreenHost& host);
int open_udatum(Session& s, obr::ui::ScreenHost& host);
int open_u2dmemp(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::journal::ui
