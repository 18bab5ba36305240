#pragma once
// What the earlier address-book screens are built of, for their own files
// only: the entries bound to a table's fields and the labelled rows of the
// editors, the area list, the establishments of a partner, and the
// "Uložit"/"Storno" pair with what storing or dropping a partner does.

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QString>
#include <functional>
#include <string>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"

namespace obr::partners::ui::earlier {

using obr::ui::dotazsave;
using obr::ui::formular;
using obr::ui::get;

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline QString u8(const char* s) { return QString::fromUtf8(s); }

inline const QString kTooltipEstablishment = QStringLiteral("Výběr provozovny (adresy příjemce, dodací adresy ...)");

// An entry bound to a field of the table, its input as long as asked (0:
// the column's width); a field the table lacks leaves it disabled.
get* fieldEntry(QWidget* parent, const QString& name, db::Table& t, const char* field, int limit);

QComboBox* areaList(QWidget* parent, db::Table& adresys);

// Shows the current row's area in the list.
void showArea(QComboBox* box, db::Table& t);

// The names of the establishments ADREPROV shows, in its order.
void fillNames(QComboBox* box, db::Table& prov);

// The establishments of one partner.
void restrictEstablishments(db::Table& prov, const Decimal& partner);

// Labelled entries of a table's fields on a grid, at the row the screen
// counts; a null caption leaves the row's label out.
struct FieldRows {
  QWidget* parent;
  QGridLayout* grid;
  db::Table& table;
  int& row;

  get* operator()(const QString& caption, const char* name, const char* field, int limit, int col = 1) {
    if (!caption.isNull()) grid->addWidget(new obr::ui::text(parent, "lbl" + u8(name).mid(3), caption), row, 0);
    get* e = fieldEntry(parent, u8(name), table, field, limit);
    grid->addWidget(e, row, col);
    return e;
  }
  get* operator()(const char* caption, const char* name, const char* field, int limit, int col = 1) {
    return (*this)(caption ? u8(caption) : QString(), name, field, limit, col);
  }

  // The street, post code and town, phone and fax, a row each.
  void address() {
    (*this)("Ulice:", "txtUlice", "ulice", 30);
    ++row;
    (*this)("PSČ a obec:", "txtPsc", "psc", 6);
    (*this)(nullptr, "txtObec", "obec", 20, 2);
    ++row;
    (*this)("Telefon:", "txtTelefon", "telcislo", 31);
    ++row;
    (*this)("Fax:", "txtFax", "fax", 12);
    ++row;
  }
};

// The partner's internal number as shown, whole and grouped.
void partnerNumberRow(QWidget* parent, QGridLayout* g, int row, db::Table& t, const QString& caption);

// The partner's area, typed or chosen, written back as it is left.
QComboBox* areaRow(QWidget* parent, QGridLayout* g, int row, db::Table& adresys, const QString& caption);

// "Uložit" and "Storno" of an editor.
dotazsave* saveOrDrop(Session& s, QWidget* parent, QBoxLayout* layout, std::function<void()> save,
                      std::function<void()> drop);

// An editor left without saving: the row's changes go and `QSAVE` says so.
void dropEdits(formular& f, db::Table& t, const char* alias);

// A partner stored closes its editor with `QSAVE` set; one refused stays.
void storePartnerAndClose(formular& f, QComboBox* area, db::Table& adresys);

}  // namespace obr::partners::ui::earlier
