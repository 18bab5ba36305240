#pragma once
// The invoice text snippets: the list "u2fmem" and the editor "u2fmemp"
// over `zkmem` (opened buffered), which the issuing form's "Tvorba textů"
// opens; and the two print-language dialogs "jaktisk" and "u2jaktisk",
// which no screen opens and the program's screen links reach by name.
//
//   invoices::ui::open_u2fmem(session, host);   // the list, zkmem selected afterwards
//
// The list's names and texts can be typed over in place; "Přidat" appends
// an empty snippet and opens the editor on it, "Oprava" opens the editor on
// the current one, "Zrušit" is the base delete (it stores every pending
// snippet change with the deletion). Leaving either screen with a pending
// change asks "Chceš uložit změny ? ".

#include <QFocusEvent>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

namespace obr::invoices::ui {

// A multi-line box that tells when the user leaves it for another control.
class TextBox : public obr::ui::editace {
  Q_OBJECT
 public:
  using editace::editace;

 signals:
  void left();

 protected:
  void focusOutEvent(QFocusEvent* e) override;
};

class u2fmem : public obr::ui::formular {
  Q_OBJECT
 public:
  u2fmem(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  void add();      // "Přidat"
  void correct();  // "Oprava"

  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::buttonappend* addButton() const { return add_; }
  obr::ui::buttonedit* correctButton() const { return correct_; }
  obr::ui::buttonzrus* deleteButton() const { return delete_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;
  bool ischanged(const db::Table& t) const override;

 private:
  obr::ui::obgrid* grid_;
  obr::ui::buttonappend* add_;
  obr::ui::buttonedit* correct_;
  obr::ui::buttonzrus* delete_;
  obr::ui::buttonnavrat* back_;
};

class u2fmemp : public obr::ui::formular {
  Q_OBJECT
 public:
  u2fmemp(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* nameField() const { return name_; }
  obr::ui::editace* textBox() const { return text_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;
  bool ischanged(const db::Table& t) const override;

 private:
  obr::ui::get* name_;
  obr::ui::editace* text_;
  obr::ui::buttonnavrat* back_;
};

// "jaktisk" (with "Tisknout ceny" over `QTISKCENY`) and "u2jaktisk": the
// print language into `QJAZYK` and the print texts of it loaded.
class jaktisk : public obr::ui::formular {
  Q_OBJECT
 public:
  // `english`: the edition "u2jaktisk", in English and without the prices box.
  jaktisk(Session& session, obr::ui::ScreenHost& host, bool english = false, QWidget* parent = nullptr);

  void ok();  // "OK", also Esc

  obr::ui::oboptions* languageChoice() const { return language_; }
  obr::ui::obcheck* pricesBox() const { return prices_; }
  QPushButton* okButton() const { return ok_; }

 protected:
  void init() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool english_;
  obr::ui::oboptions* language_;
  obr::ui::obcheck* prices_ = nullptr;
  QPushButton* ok_;
};

int open_u2fmem(Session& session, obr::ui::ScreenHost& host);
int open_jaktisk(Session& session, obr::ui::ScreenHost& host);
int open_u2jaktisk(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::invoices::ui
