/*
 * Builds the label kinds and the white frame, giving each widget its object name, colours and font
 * once, in its constructor. The label constructors share setUp(), which changes only what differs
 * from the look the label inherits.
 */
#include "runtime/screens/labels.h"

namespace obr::ui {

namespace {

void setUp(QLabel* l, const QString& name, const QColor* colour, bool bold, bool italic) {
  l->setObjectName(name);
  // A null colour leaves the palette untouched, so a plain label keeps following its parent's text
  // colour.
  if (colour) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, *colour);
    l->setPalette(p);
  }
  // With neither flag set the font stays the inherited one, bold or not.
  if (bold || italic) {
    QFont f = l->font();
    f.setBold(bold);
    f.setItalic(italic);
    l->setFont(f);
  }
}

const QColor kBlue(0, 0, 192);
const QColor kRed(192, 0, 0);
const QColor kInstruction(0, 64, 128);

}  // namespace

text::text(QWidget* parent, const QString& name, const QString& caption) : QLabel(caption, parent) {
  setUp(this, name, nullptr, false, false);
}

textbold::textbold(QWidget* parent, const QString& name, const QString& caption) : QLabel(caption, parent) {
  setUp(this, name, nullptr, true, false);
}

textnavod::textnavod(QWidget* parent, const QString& name, const QString& caption) : QLabel(caption, parent) {
  setUp(this, name, &kInstruction, false, true);
  setWordWrap(true);
}

textmodry::textmodry(QWidget* parent, const QString& name, const QString& caption) : QLabel(caption, parent) {
  setUp(this, name, &kBlue, false, false);
}

textcerveny::textcerveny(QWidget* parent, const QString& name, const QString& caption) : QLabel(caption, parent) {
  setUp(this, name, &kRed, true, false);
}

ramecekbily::ramecekbily(QWidget* parent, const QString& name) : QFrame(parent) {
  setObjectName(name);
  setFrameShape(QFrame::Box);
  // A child widget does not fill its background by default, so without this the white Window
  // colour would not show.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

}  // namespace obr::ui
