#pragma once
// Captioned entries of the address book's screens bound to a table's
// fields, laid out in a grid: the caption in column 0, the field in 1.

#include <QGridLayout>

#include "runtime/db/table.h"
#include "runtime/screens/inputs.h"

namespace obr::partners::ui {

// An entry bound to the field, its input limit the column's width unless
// `limit` is given; a missing column leaves it unbound and disabled with
// the hint that the address book has to be upgraded.
obr::ui::get* boundEntry(QWidget* parent, QGridLayout* g, int row, const QString& caption, const QString& name,
                         db::Table& t, const char* field, int limit, bool readOnly);

// A multi-line entry bound to a memo field.
obr::ui::editace* boundMemo(QWidget* parent, QGridLayout* g, int row, const QString& caption, const QString& name,
                            db::Table& t, const char* field, bool readOnly);

// A check box bound to a logical field; a missing field leaves it unbound and disabled.
obr::ui::obcheck* boundCheck(QWidget* parent, QGridLayout* g, int row, const QString& caption, const QString& name,
                             db::Table& t, const char* field, bool readOnly);

}  // namespace obr::partners::ui
