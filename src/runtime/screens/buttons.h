#pragma once
// The command buttons of the screens.
//
// `button` and `tlacitko` are plain buttons whose caption and click the
// screen gives (in Qt's notation, "&Storno", or the program's, "\<Storno");
// their caption is bold while they have the focus. The standard
// buttons enable themselves from the user's right in the current task, take
// their captions from the interface texts outside Czech, and have a click of
// their own that a screen may replace (setAction) or run inside its own
// (defaultAction):
//
//   auto* zrus = new buttonzrus(session, this, "cmdZrus");        // the standard delete
//   auto* oprava = new buttonedit(session, this, "cmdOprava");
//   connect(oprava, &QPushButton::clicked, ...);                  // or:
//   oprava->setAction([this] { openEntry(); });
//   konec->setAction([this, konec] { closeTables(); konec->defaultAction(); });

#include <QPushButton>
#include <functional>

#include "runtime/screens/button_rules.h"
#include "runtime/session.h"

namespace obr::ui {

// The property that marks a form's Esc buttons.
inline constexpr const char* kCancelProperty = "obrCancel";

class button : public QPushButton {
  Q_OBJECT
 public:
  button(QWidget* parent, const QString& name, const QString& caption = {});

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
};

class tlacitko : public button {
  Q_OBJECT
 public:
  using button::button;
};

class StandardButton : public button {
  Q_OBJECT
 public:
  StandardButton(Session& session, ButtonKind kind, QWidget* parent, const QString& name);

  ButtonKind kind() const { return kind_; }
  Session& session() const { return session_; }

  // The screen's click, instead of the class's own.
  void setAction(std::function<void()> action) { action_ = std::move(action); }
  // The class's own click (nothing for buttons whose click is the screen's).
  void defaultAction();
  // Caption of the interface language (`qmutace`, `yxm`).
  void applyLanguage();

 protected:
  // The class's own click, set by each class.
  void setStandardAction(std::function<void()> action) { standard_ = std::move(action); }
  // Closes the form the button is on.
  void releaseForm(int result);

 private:
  void run();

  Session& session_;
  ButtonKind kind_;
  std::function<void()> action_;
  std::function<void()> standard_;
};

// "Přidat": needs right 2; the screen gives the click.
class buttonappend : public StandardButton {
  Q_OBJECT
 public:
  buttonappend(Session& s, QWidget* parent, const QString& name);
};

// "Oprava": needs right 3; the screen gives the click.
class buttonedit : public StandardButton {
  Q_OBJECT
 public:
  buttonedit(Session& s, QWidget* parent, const QString& name);
};

// "Zrušit": needs right 3; deletes the selected table's current row after a
// question, then refreshes the form.
class buttonzrus : public StandardButton {
  Q_OBJECT
 public:
  buttonzrus(Session& s, QWidget* parent, const QString& name);
};

// "Hledat": the screen gives the click.
class buttonhledej : public StandardButton {
  Q_OBJECT
 public:
  buttonhledej(Session& s, QWidget* parent, const QString& name);
};

// "Tisk": the screen gives the click (it sets `qnazreport` and opens the print dialog).
class buttontisk : public StandardButton {
  Q_OBJECT
 public:
  buttontisk(Session& s, QWidget* parent, const QString& name);
};

// "Excel": needs right 3; the screen gives the click.
class buttonexcel : public StandardButton {
  Q_OBJECT
 public:
  buttonexcel(Session& s, QWidget* parent, const QString& name);
};

// "Export": shown with right 3, below it only while `QEXPORT` is true; its
// click is the host's exportAction when the host has one, otherwise the
// export of the selected table into a file the user chooses
// (exportSelectedTable); with no table selected it says so and writes
// nothing. A screen may give a click of its own.
inline const std::string kNothingToExport = "Není vybrána žádná tabulka, nelze provést export";
class buttonexport : public StandardButton {
  Q_OBJECT
 public:
  buttonexport(Session& s, QWidget* parent, const QString& name);
};

// "Konec" (Esc): `OpakVyber` false (on focus and when chosen), closes the form.
class buttonkonec : public StandardButton {
  Q_OBJECT
 public:
  buttonkonec(Session& s, QWidget* parent, const QString& name);

 protected:
  void focusInEvent(QFocusEvent* e) override;
};

// "Návrat" (Esc): `VyberNav` and `OpakVyber` true, closes the form.
class buttonnavrat : public StandardButton {
  Q_OBJECT
 public:
  buttonnavrat(Session& s, QWidget* parent, const QString& name);
};

// "OK": `OpakVyber` true (on focus and when chosen), closes the form.
class buttonok : public StandardButton {
  Q_OBJECT
 public:
  buttonok(Session& s, QWidget* parent, const QString& name);

 protected:
  void focusInEvent(QFocusEvent* e) override;
};

}  // namespace obr::ui
