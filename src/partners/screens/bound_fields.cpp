/*
 * Each of the three builders makes one widget under the given parent, looks the column up in the
 * table's structure before binding it, puts the widget in the given grid row and returns it for
 * further wiring. They keep no state, so the caller counts the rows.
 */
#include "partners/screens/bound_fields.h"

#include "partners/screens/partner_list.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"

namespace obr::partners::ui {

obr::ui::get* boundEntry(QWidget* parent, QGridLayout* g, int row, const QString& caption, const QString& name,
                         db::Table& t, const char* field, int limit, bool readOnly) {
  // Dropping the first three letters turns "txtFirma" into "lblFirma". An empty caption leaves
  // column 0 blank, for an entry that continues the row above.
  if (!caption.isEmpty()) g->addWidget(new obr::ui::text(parent, QStringLiteral("lbl") + name.mid(3), caption), row, 0);
  auto* e = new obr::ui::get(parent, name);
  if (t.structure().has(field)) {
    const db::Field& f = t.structure().field(t.field(field));
    // A limit of 0 falls back to the column's width; columns of other types, such as dates, get no
    // limit.
    if (f.type == db::FieldType::Character) e->setMaxLength(limit > 0 ? limit : f.width);
    e->bind(obr::ui::bindField(t, field));
  } else {
    e->setEnabled(false);
    e->setToolTip(kNeedsUpgrade);
  }
  e->setReadOnly(readOnly);
  g->addWidget(e, row, 1);
  return e;
}

obr::ui::editace* boundMemo(QWidget* parent, QGridLayout* g, int row, const QString& caption, const QString& name,
                            db::Table& t, const char* field, bool readOnly) {
  g->addWidget(new obr::ui::text(parent, QStringLiteral("lbl") + name.mid(3), caption), row, 0, Qt::AlignTop);
  auto* e = new obr::ui::editace(parent, name);
  if (t.structure().has(field)) e->bind(obr::ui::bindField(t, field));
  e->setReadOnly(readOnly);
  e->setMaximumHeight(70);
  g->addWidget(e, row, 1);
  return e;
}

obr::ui::obcheck* boundCheck(QWidget* parent, QGridLayout* g, int row, const QString& caption, const QString& name,
                             db::Table& t, const char* field, bool readOnly) {
  auto* c = new obr::ui::obcheck(parent, name, caption);
  // The -1 of a missing column fails the test before its type is asked for.
  const int f = t.structure().has(field) ? t.field(field) : -1;
  if (f >= 0 && t.structure().field(f).type == db::FieldType::Logical)
    c->bind(obr::ui::bindField(t, field));
  else
    c->setEnabled(false);
  if (readOnly) c->setEnabled(false);
  g->addWidget(c, row, 0, 1, 2);
  return c;
}

}  // namespace obr::partners::ui
