#pragma once
// Labels and frames of the screens: plain, bold, instruction, blue value and
// red warning labels, and the white frame.
//
// The label `text` is read with caption(): inside the class its own name
// hides QLabel::text().

#include <QFrame>
#include <QLabel>

namespace obr::ui {

class text : public QLabel {
  Q_OBJECT
 public:
  text(QWidget* parent, const QString& name, const QString& caption = {});
  QString caption() const { return QLabel::text(); }
};

class textbold : public QLabel {
  Q_OBJECT
 public:
  textbold(QWidget* parent, const QString& name, const QString& caption = {});
};

class textnavod : public QLabel {
  Q_OBJECT
 public:
  textnavod(QWidget* parent, const QString& name, const QString& caption = {});
};

class textmodry : public QLabel {
  Q_OBJECT
 public:
  textmodry(QWidget* parent, const QString& name, const QString& caption = {});
};

class textcerveny : public QLabel {
  Q_OBJECT
 public:
  textcerveny(QWidget* parent, const QString& name, const QString& caption = {});
};

class ramecekbily : public QFrame {
  Q_OBJECT
 public:
  ramecekbily(QWidget* parent, const QString& name);
};

}  // namespace obr::ui
