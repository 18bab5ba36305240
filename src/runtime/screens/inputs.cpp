#include "runtime/screens/inputs.h"

#include <QFocusEvent>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "runtime/dialogs.h"
#include "runtime/screens/formular.h"
#include "runtime/text.h"

namespace obr::ui {

namespace {

// Writes a control's new value; a value the field does not take leaves the
// control showing what is stored.
bool writeBound(const Binding& b, const db::Value& v) {
  if (!b.write) return false;
  try {
    b.write(v);
    return true;
  } catch (const db::DbError&) {
    return false;
  }
}

db::Value readBound(const Binding& b) {
  try {
    return b.read();
  } catch (const db::DbError&) {
    return {};
  }
}

void colourDisplay(QWidget* w, const QColor& base, const QColor& textColour) {
  QPalette p = w->palette();
  for (auto group : {QPalette::Disabled, QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Base, base);
    p.setColor(group, QPalette::Text, textColour);
  }
  w->setPalette(p);
}

// What a number field lets be typed: a sign, digits with blanks between them
// (thousands), one decimal comma or point. Whether the whole is a number is
// decided when the field is left.
QValidator* numberValidator(QObject* parent) {
  static const QRegularExpression kNumber(
      QStringLiteral("^\\s*[-+]?[0-9 \\x{00A0}\\x{202F}]*([,.][0-9]*)?\\s*$"));
  return new QRegularExpressionValidator(kNumber, parent);
}

}  // namespace

void refuseTyped(Session& s, QLineEdit* field, const std::string& message) {
  zprava(s, message, true);
  // After the message, and after whatever focus change made the field lose
  // the focus: the field takes it back.
  QPointer<QLineEdit> f(field);
  QTimer::singleShot(0, field, [f] {
    if (f && f->isVisible()) f->setFocus(Qt::OtherFocusReason);
  });
}

// ---- get ----------------------------------------------------------------------

get::get(QWidget* parent, const QString& name) : QLineEdit(parent) {
  setObjectName(name);
  normal_ = palette().color(QPalette::Base);
  connect(this, &QLineEdit::editingFinished, this, &get::store);
}

QColor get::focusColour() { return QColor(200, 230, 255); }

void get::bind(Binding b) {
  binding_ = std::move(b);
  if (binding_.write && !validator() && inputMask().isEmpty() && readBound(binding_).isNumber())
    setValidator(numberValidator(this));
  refreshFromSource();
}

void get::refreshFromSource() {
  if (!binding_) return;
  refused_ = false;
  setText(QString::fromStdString(ui::displayText(readBound(binding_), binding_.decimals)));
  setModified(false);
}

void get::store() {
  ++stores_;
  if (!binding_ || !binding_.write || isReadOnly() || !isModified()) return;
  const db::Value like = readBound(binding_);
  const std::string typed = text().toStdString();
  auto v = valueFromText(like, typed);
  if (!v) {
    refused_ = true;
    if (formular* f = formular::of(this)) {
      const std::string what = like.isDate() || like.isDateTime() ? kNotADate : like.isNumber() ? kNotANumber : std::string();
      refuseTyped(f->session(), this, what + std::string(obr::text::trim(typed)));
    }
    return;
  }
  refused_ = false;
  const bool ok = writeBound(binding_, *v);
  refreshFromSource();
  if (ok) emit stored();
}

void get::focusInEvent(QFocusEvent* e) {
  // Focus can come in twice without going out between (a window activated
  // over its focused field): the colour to go back to is the one before the first.
  if (!highlighted_) {
    QPalette p = palette();
    normal_ = p.color(QPalette::Active, QPalette::Base);
    p.setColor(QPalette::Active, QPalette::Base, focusColour());
    p.setColor(QPalette::Inactive, QPalette::Base, focusColour());
    setPalette(p);
    highlighted_ = true;
  }
  QLineEdit::focusInEvent(e);
}

void get::focusOutEvent(QFocusEvent* e) {
  if (highlighted_) {
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::Base, normal_);
    p.setColor(QPalette::Inactive, QPalette::Base, normal_);
    setPalette(p);
    highlighted_ = false;
  }
  const int before = stores_;
  QLineEdit::focusOutEvent(e);
  // The line edit tells of a finished edit only when the text changed since
  // it told last: text refused before and left again unchanged is refused again.
  if (refused_ && stores_ == before && e->reason() != Qt::ActiveWindowFocusReason &&
      e->reason() != Qt::PopupFocusReason)
    store();
}

saybily::saybily(QWidget* parent, const QString& name) : get(parent, name) {
  setReadOnly(true);
  setEnabled(false);
  colourDisplay(this, Qt::white, Qt::black);
}

saymodry::saymodry(QWidget* parent, const QString& name) : get(parent, name) {
  setReadOnly(true);
  setEnabled(false);
  colourDisplay(this, Qt::white, QColor(0, 0, 192));
}

saysedy::saysedy(QWidget* parent, const QString& name) : get(parent, name) {
  setReadOnly(true);
  setEnabled(false);
  colourDisplay(this, QColor(224, 224, 224), Qt::black);
}

// ---- editace --------------------------------------------------------------------

editace::editace(QWidget* parent, const QString& name) : QPlainTextEdit(parent) { setObjectName(name); }

void editace::bind(Binding b) {
  binding_ = std::move(b);
  refreshFromSource();
}

void editace::refreshFromSource() {
  if (!binding_) return;
  setPlainText(QString::fromStdString(readBound(binding_).text()));
  document()->setModified(false);
}

void editace::focusOutEvent(QFocusEvent* e) {
  if (binding_ && document()->isModified() && !isReadOnly()) {
    writeBound(binding_, db::Value(toPlainText().toStdString()));
    document()->setModified(false);
  }
  QPlainTextEdit::focusOutEvent(e);
}

// ---- obcheck --------------------------------------------------------------------

obcheck::obcheck(QWidget* parent, const QString& name, const QString& caption) : QCheckBox(caption, parent) {
  setObjectName(name);
  connect(this, &QCheckBox::toggled, this, [this](bool on) {
    if (reading_ || !binding_) return;
    const db::Value now = readBound(binding_);
    writeBound(binding_, now.isNumber() ? db::Value(on ? 1 : 0) : db::Value(on));
  });
}

void obcheck::bind(Binding b) {
  binding_ = std::move(b);
  refreshFromSource();
}

void obcheck::refreshFromSource() {
  if (!binding_) return;
  const db::Value v = readBound(binding_);
  reading_ = true;
  setChecked(v.isNumber() ? !v.number().isZero() : v.logical());
  reading_ = false;
}

// ---- oboptions ------------------------------------------------------------------

oboptions::oboptions(QWidget* parent, const QString& name, const QStringList& options, const QString& caption)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  int n = 0;
  for (const QString& o : options) {
    auto* b = new QRadioButton(o, this);
    b->setObjectName(QStringLiteral("Option%1").arg(++n));
    group_->addButton(b, n);
    layout->addWidget(b);
  }
  setValue(1);
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    if (reading_) return;
    if (binding_) writeBound(binding_, db::Value(id));
    emit chosen(id);
  });
}

int oboptions::value() const { return group_->checkedId() > 0 ? group_->checkedId() : 0; }

void oboptions::setValue(int option) {
  if (QAbstractButton* b = group_->button(option)) b->setChecked(true);
}

QAbstractButton* oboptions::option(int n) const { return group_->button(n); }

void oboptions::bind(Binding b) {
  binding_ = std::move(b);
  refreshFromSource();
}

void oboptions::refreshFromSource() {
  if (!binding_) return;
  auto n = readBound(binding_).number().toInt64();
  reading_ = true;
  if (n && group_->button(static_cast<int>(*n))) setValue(static_cast<int>(*n));
  reading_ = false;
}

// ---- oblist ---------------------------------------------------------------------

oblist::oblist(QWidget* parent, const QString& name) : QListWidget(parent) { setObjectName(name); }

void upperCase(get* f) {
  QObject::connect(f, &QLineEdit::textEdited, f, [f](const QString& t) {
    const int at = f->cursorPosition();
    f->setText(t.toUpper());
    // Setting the text clears the field's "typed" mark, without which
    // leaving it would store nothing of what was typed.
    f->setModified(true);
    f->setCursorPosition(at);
  });
}

}  // namespace obr::ui
