#pragma once
// The entry and display controls of the screens. Each may be bound to a
// field of a table's current row or to a shared value; it shows the value
// when the form refreshes and writes it when the user has changed it.
//
//   auto* popis = new get(this, "txtPopis");
//   popis->bind(bindField(denik, "popis"));

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "runtime/screens/binding.h"
#include "runtime/session.h"

namespace obr::ui {

// What a field says of typed text that is not a value of its kind; the
// text typed follows.
inline const std::string kNotADate = "Neplatné datum: ";
inline const std::string kNotANumber = "Neplatné číslo: ";

// Refuses what was typed into a field: the message waits for the user, then
// the field gets the focus back with the text as typed, and nothing is stored.
void refuseTyped(Session& s, QLineEdit* field, const std::string& message);

// Entry field; light blue while it has the focus. Text that is not a value
// of the bound kind (a date that is no calendar date) is refused with a
// message and kept, with the focus, for the user to mend; a number field
// takes no letters at all.
class get : public QLineEdit, public Refreshable {
  Q_OBJECT
 public:
  get(QWidget* parent, const QString& name);

  void bind(Binding b);
  const Binding& binding() const { return binding_; }
  void refreshFromSource() override;
  // Whether the text shown was refused when the field was left last.
  bool inputRefused() const { return refused_; }

  static QColor focusColour();

 signals:
  // The user's text has been written into the bound value.
  void stored();

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void store();

  Binding binding_;
  QColor normal_;
  bool highlighted_ = false;
  bool refused_ = false;
  int stores_ = 0;  // calls of store(), to tell whether leaving ran it
};

// Keeps a text field in capitals as the user types.
void upperCase(get* field);

// Display fields: disabled, white, blue value, grey.
class saybily : public get {
  Q_OBJECT
 public:
  saybily(QWidget* parent, const QString& name);
};

class saymodry : public get {
  Q_OBJECT
 public:
  saymodry(QWidget* parent, const QString& name);
};

class saysedy : public get {
  Q_OBJECT
 public:
  saysedy(QWidget* parent, const QString& name);
};

// Multi-line text (a memo).
class editace : public QPlainTextEdit, public Refreshable {
  Q_OBJECT
 public:
  editace(QWidget* parent, const QString& name);
  void bind(Binding b);
  void refreshFromSource() override;

 protected:
  void focusOutEvent(QFocusEvent* e) override;

 private:
  Binding binding_;
};

// Check box over a logical value, or a number (1 ticked, 0 not).
class obcheck : public QCheckBox, public Refreshable {
  Q_OBJECT
 public:
  obcheck(QWidget* parent, const QString& name, const QString& caption = {});
  void bind(Binding b);
  void refreshFromSource() override;

 private:
  Binding binding_;
  bool reading_ = false;
};

// Option group: its value is the number of the chosen option, from 1; the
// first option is chosen until the screen or the bound value says otherwise.
class oboptions : public QGroupBox, public Refreshable {
  Q_OBJECT
 public:
  oboptions(QWidget* parent, const QString& name, const QStringList& options, const QString& caption = {});
  int value() const;
  void setValue(int option);
  QAbstractButton* option(int n) const;  // 1-based
  void bind(Binding b);
  void refreshFromSource() override;

 signals:
  void chosen(int option);

 private:
  QButtonGroup* group_;
  Binding binding_;
  bool reading_ = false;
};

// List box.
class oblist : public QListWidget {
  Q_OBJECT
 public:
  oblist(QWidget* parent, const QString& name);
};

}  // namespace obr::ui
