#pragma once
// The drop-down lists of the journal's dialogs over a code table (document
// kinds, centres, accounts, blocks) bound to a shared value.

#include <QString>
#include <string>

#include "runtime/db/table.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/obcombo.h"
#include "runtime/session.h"

namespace obr::journal::ui {

// The code table a list shows, in the order of `tag` when it has one;
// opened as the firm opening opens it when it is not open.
db::Table& listTable(Session& s, const char* alias, const char* tag);

// A shared value edited through a list of a table's rows: a value picked
// from the list (the list's table then stands on its row) is written as the
// list stores it, with the blanks of its field, since the journal's kinds
// and centres are compared with them; a typed one as typed.
obr::ui::Binding bindPicked(SharedValues& values, std::string name, db::Table& list, std::string field);

// A list of the table's code and title columns; `typed`: a value may also be typed.
obr::ui::obcombo* listOf(QWidget* parent, const QString& name, db::Table& t, const char* code, const char* title,
                         bool typed = true);

}  // namespace obr::journal::ui
