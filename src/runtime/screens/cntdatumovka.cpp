/*
 * Keeps one date in step between an entry field, the step buttons, the calendar and a bound value.
 * Typing, stepping and choosing all end in setDate, which checks the range, shows the date, writes
 * the binding and emits dateChanged. Refreshing goes the other way, through display, which neither
 * writes nor emits. Two flags, refused_ and editedSinceTyped_, let the event filter refuse the
 * same wrong text again when the field is left once more.
 */
#include "runtime/screens/cntdatumovka.h"

#include <QCursor>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "runtime/screens/date_steps.h"
#include "runtime/screens/inputs.h"

namespace obr::ui {

cntdatumovka::cntdatumovka(Session& session, QWidget* parent, const QString& name)
    : QWidget(parent),
      session_(session),
      field_(new QLineEdit(this)),
      back_(new QPushButton(QStringLiteral("-"), this)),
      forward_(new QPushButton(QStringLiteral("+"), this)),
      calendar_(new QPushButton(QStringLiteral("..."), this)) {
  setObjectName(name);
  field_->setObjectName(QStringLiteral("txtDatum"));
  back_->setObjectName(QStringLiteral("cmdMinus"));
  forward_->setObjectName(QStringLiteral("cmdPlus"));
  calendar_->setObjectName(QStringLiteral("cmdKalendar"));
  field_->setInputMask(QStringLiteral("99.99.9999"));
  field_->setText(QString::fromStdString(Date().format()));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(field_);
  for (QPushButton* b : {back_, forward_, calendar_}) {
    // Otherwise Enter in a dialog could press one of these buttons instead of doing what the form
    // wants.
    b->setAutoDefault(false);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 12);
    layout->addWidget(b);
  }
  for (QPushButton* b : {back_, forward_}) {
    // Each repeat emits clicked, so holding a button writes the binding and emits dateChanged at
    // every step.
    b->setAutoRepeat(true);
    b->setAutoRepeatDelay(kRepeatMs);
    b->setAutoRepeatInterval(kRepeatMs);
    b->installEventFilter(this);
  }
  connect(back_, &QPushButton::clicked, this, [this] { stepBy(-1); });
  connect(forward_, &QPushButton::clicked, this, [this] { stepBy(1); });
  connect(calendar_, &QPushButton::clicked, this, &cntdatumovka::openCalendar);
  connect(field_, &QLineEdit::editingFinished, this, &cntdatumovka::typed);
  connect(field_, &QLineEdit::textEdited, this, [this] { editedSinceTyped_ = true; });
  field_->installEventFilter(this);
  // Focus given to the control as a whole goes to the entry field.
  setFocusProxy(field_);
}

void cntdatumovka::display(Date d) {
  date_ = d;
  refused_ = false;
  // setText does not emit textEdited, so a date shown by the program does not count as typing.
  field_->setText(QString::fromStdString(d.format()));
  field_->setModified(false);
}

void cntdatumovka::setDate(Date d) {
  if (!acceptedDate(d)) return;
  // Shown before it is written; if the write throws a DbError, the stored value is read back over
  // it and dateChanged is not emitted.
  display(d);
  if (binding_.write) {
    try {
      binding_.write(db::Value(d));
    } catch (const db::DbError&) {
      refreshFromSource();
      return;
    }
  }
  emit dateChanged(date_);
}

void cntdatumovka::stepBy(int days) { setDate(stepDate(date_, days, session_.today())); }

void cntdatumovka::openCalendar() {
  const QPoint at = QCursor::pos();
  calendarOpen_ = true;
  std::optional<Date> chosen = session_.dialogs().calendar(date_.isEmpty() ? session_.today() : date_, at.x(), at.y());
  calendarOpen_ = false;
  // A calendar left without a choice changes nothing and writes nothing.
  if (chosen) setDate(*chosen);
}

void cntdatumovka::typed() {
  // Cleared before the early return as well, because the event filter needs to know whether
  // anything was typed after this look.
  editedSinceTyped_ = false;
  // Text set by display() is unmodified, so merely passing through the field writes nothing.
  // Refused text stays modified and gets past this test when the filter calls again.
  if (!field_->isModified()) return;
  const std::string typed = field_->text().toStdString();
  auto d = Date::parse(typed);
  if (!d) {
    // No calendar date: said so, and the text stays for the user to mend.
    refused_ = true;
    refuseTyped(session_, field_, kNotADate + typed);
    return;
  }
  if (acceptedDate(*d))
    setDate(*d);
  else
    display(date_);  // a date out of the accepted range: what was there stays
}

void cntdatumovka::bind(Binding b) {
  binding_ = std::move(b);
  refreshFromSource();
}

void cntdatumovka::refreshFromSource() {
  // Without a binding the control keeps its own date.
  if (!binding_) return;
  try {
    display(binding_.read().date());
  } catch (const db::DbError&) {
    // A failed read shows an empty date and leaves the source untouched.
    display(Date());
  }
}

bool cntdatumovka::eventFilter(QObject* watched, QEvent* event) {
  // Text refused before and left again unchanged is refused again: else the
  // screen would go on with the date shown before it, as if it were typed.
  if (watched == field_ && event->type() == QEvent::FocusOut && refused_ && !editedSinceTyped_) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching to another window or opening a popup does not count as leaving the field.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) typed();
  }
  if ((watched == back_ || watched == forward_) && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Up) {
      stepBy(1);
      // The key is consumed here, since a Qt button would otherwise use the arrow to move the
      // focus.
      return true;
    }
    if (k->key() == Qt::Key_Down) {
      stepBy(-1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace obr::ui
