#pragma once
// The e-mail rule of the address book's editors on the entry of a table's
// `mail1`: an empty address shows an at sign when the entry gets the focus;
// when it is left, an at sign alone becomes empty and an address of the
// wrong form (or several addresses) is refused with the message and keeps
// the focus.

#include <QObject>
#include <string>

#include "runtime/db/table.h"
#include "runtime/screens/inputs.h"
#include "runtime/session.h"

namespace obr::partners::ui {

class MailEntry : public QObject {
  Q_OBJECT
 public:
  MailEntry(Session& s, obr::ui::get* entry, db::Table& table, std::string field = "mail1");
  void entered();
  // True when the address may stay.
  bool left();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Session& s_;
  obr::ui::get* entry_;
  db::Table& table_;
  std::string field_;
};

}  // namespace obr::partners::ui
