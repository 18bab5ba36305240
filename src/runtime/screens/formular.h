#pragma once
// The base form of every screen: a modal dialog, always on top, centred over
// the screen below it, without a close box (a screen closes only through its
// own buttons), fixed in size once shown.
//
// When it starts it gets the caption `qwindtyt` + 30 blanks + the trimmed
// `qfirma1`, hides or disables the controls the user is denied (and keeps
// them so), gives the standard buttons the captions of the interface
// language and then runs the screen's own init(), where a screen sets its own
// caption or positions its tables. When it is released while the selected
// table is buffered and ischanged() holds for it, it asks
// "Chceš uložit změny ? " and stores or drops the table's pending rows.
//
// A screen is a subclass that builds its controls in its constructor, gives
// each the object name its element security knows it by, and is opened
// through the screen host:
//
//   a17ucet form(session, host);
//   host.open(form);

#include <QDialog>
#include <initializer_list>
#include <QString>

#include "runtime/screens/element_guard.h"
#include "runtime/session.h"

namespace obr::ui {

class ScreenHost;

class formular : public QDialog {
  Q_OBJECT
 public:
  formular(Session& session, ScreenHost& host, const QString& objectName, QWidget* parent = nullptr);
  ~formular() override;

  Session& session() const { return session_; }
  ScreenHost& host() const { return host_; }

  // Caption, element security, button captions, then init(). Runs once; the
  // host runs it before showing the form.
  void start();
  bool started() const { return started_; }

  // Closes the form with the result, after the question about unsaved
  // changes (unless switched off). Every standard button closes through it.
  void release(int result = QDialog::Rejected);
  bool released() const { return released_; }
  // A screen whose release must not ask about unsaved changes.
  void setAskOnRelease(bool ask) { askOnRelease_ = ask; }

  // Re-reads every control that shows data (grids, fields, lists).
  void refreshForm();

  // The caption or the name of the control that last got the focus, for the
  // error handler's report.
  const QString& comment() const { return comment_; }

  const ElementGuard& guard() const { return *guard_; }
  // The name the element security knows the form by, when it is not the
  // object name (screens that share their denials); set before start().
  void setSecurityName(const QString& name) { guard_->setFormName(name); }

  // The form a control is on, or none.
  static formular* of(QWidget* w);

 protected:
  // The screen's own start, after the class's.
  virtual void init() {}
  // Whether the current row of the table holds changes worth asking about.
  virtual bool ischanged(const db::Table& t) const;
  // The order in which Tab visits the controls: each after the one before it.
  // Hidden and disabled controls are passed over when the user moves on.
  void fixTabOrder(std::initializer_list<QWidget*> order);
  // Shows or hides a control of a form layout together with its caption:
  // no caption stands without its field.
  void showWithCaption(QWidget* field, bool shown);

  // accept() and done() release the form too; reject() does nothing, since
  // Esc belongs to the form's cancel button (buttonkonec, buttonnavrat,
  // Storno) and the window cannot be closed from its frame.
  void done(int result) override;
  void reject() override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void noteFocus(QWidget* now);
  // The width the window title needs to show whole in the title bar, never
  // wider than the screen; none without a title.
  int widthForTitle() const;

  Session& session_;
  ScreenHost& host_;
  ElementGuard* guard_;
  // The application's focus changes, watched until the form's own destructor:
  // its child controls, deleted after it, move the focus once more.
  QMetaObject::Connection focusWatch_;
  QString comment_;
  bool started_ = false;
  bool released_ = false;
  bool releasing_ = false;
  bool askOnRelease_ = true;
  bool fixed_ = false;
};

}  // namespace obr::ui
