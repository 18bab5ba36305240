/*
 * Follows one entry through an event filter for the focus coming in and through `editingFinished`
 * for leaving it. The helper is a child of the entry, so the two are destroyed together.
 */
#include "partners/screens/mail_entry.h"

#include <QEvent>

#include "partners/partner_record.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::partners::ui {

MailEntry::MailEntry(Session& s, obr::ui::get* entry, db::Table& table, std::string field)
    : QObject(entry), s_(s), entry_(entry), table_(table), field_(std::move(field)) {
  entry_->installEventFilter(this);
  connect(entry_, &QLineEdit::editingFinished, this, [this] { left(); });
}

bool MailEntry::eventFilter(QObject* watched, QEvent* event) {
  if (watched == entry_ && event->type() == QEvent::FocusIn) entered();
  return QObject::eventFilter(watched, event);
}

void MailEntry::entered() {
  // The stored field decides here, not the text shown; with no current row nothing is filled in.
  if (table_.eof() || !text::trim(table_.text(field_)).empty()) return;
  entry_->setText(QStringLiteral("@"));
  entry_->setModified(true);
  entry_->setCursorPosition(0);
}

bool MailEntry::left() {
  const MailCheck c = checkMail(entry_->text().toStdString());
  if (c.ok) {
    // The field is written here only when it holds something, so passing through an empty entry
    // adds no needless change to the row.
    if (c.value.empty() && !table_.eof() && !text::trim(table_.text(field_)).empty()) {
      table_.set(field_, db::Value(std::string()));
      entry_->refreshFromSource();
    } else if (c.value.empty()) {
      entry_->clear();
    }
    return true;
  }
  zprava(s_, wrongMailMessage(), true);
  entry_->setFocus();
  return false;
}

}  // namespace obr::partners::ui
