// The entries, rows and editor steps the earlier address-book screens share
// (earlier_form_parts.h).

#include "partners/screens/earlier_form_parts.h"

#include <QDialog>
#include <QLineEdit>

#include "partners/list_filter.h"
#include "partners/partner_record.h"
#include "runtime/screens/binding.h"
#include "runtime/text.h"

namespace obr::partners::ui::earlier {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// Writes the area in the list back to the current row.
void storeArea(QComboBox* box, db::Table& t) {
  if (t.eof()) return;
  const std::string v(text::trim(box->currentText().toStdString()));
  // Both sides are trimmed, so padding alone does not count as a change: "Praha" against a stored
  // "Praha   " leaves the row untouched.
  if (v != text::trim(t.text("oblast"))) t.set("oblast", db::Value(v));
}

}  // namespace

get* fieldEntry(QWidget* parent, const QString& name, db::Table& t, const char* field, int limit) {
  auto* e = new get(parent, name);
  if (t.structure().has(field)) {
    const db::Field& f = t.structure().field(t.field(field));
    // Only character fields get a length limit: with a width of 40, a limit of 30 allows 30
    // characters and a limit of 0 allows 40. Other types ignore the argument.
    if (f.type == db::FieldType::Character) e->setMaxLength(limit > 0 ? limit : f.width);
    e->bind(bindField(t, field));
  } else {
    e->setEnabled(false);
  }
  return e;
}

QComboBox* areaList(QWidget* parent, db::Table& adresys) {
  auto* box = new QComboBox(parent);
  box->setObjectName("cboOblast");
  box->setEditable(true);
  // A typed area goes to the row through storeArea and is not added to the list, which is filled
  // once from the values present now.
  box->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& v : distinctValues(adresys, "oblast")) box->addItem(qs(v));
  return box;
}

void showArea(QComboBox* box, db::Table& t) {
  box->setEditText(t.eof() ? QString() : qs(std::string(text::trim(t.text("oblast")))));
}

void fillNames(QComboBox* box, db::Table& prov) {
  box->clear();
  // The walk moves the table's current row, so its position is remembered and restored afterwards,
  // falling back to the first row if it cannot be reached. Each item carries its record number,
  // which tells establishments with equal names apart.
  const std::int64_t at = prov.recno();
  for (bool ok = prov.goTop(); ok; ok = prov.skip(1))
    box->addItem(qs(std::string(text::trim(prov.text("firma")))), QVariant::fromValue<qlonglong>(prov.recno()));
  if (!prov.go(at)) prov.goTop();
  box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void restrictEstablishments(db::Table& prov, const Decimal& partner) {
  const int f = prov.field("dodavatel");
  prov.setFilter([f, partner](const db::Row& r) { return r.number(f) == partner; });
  // The row that was current may not pass the new filter, so the table moves to the first one that
  // does.
  prov.goTop();
}

void partnerNumberRow(QWidget* parent, QGridLayout* g, int row, db::Table& t, const QString& caption) {
  g->addWidget(new obr::ui::text(parent, "lblDodavatel", caption), row, 0);
  auto* number = new saybily(parent, "txtDodavatel");
  // The binding has no setter, so the number is for display only. It holds the table by reference,
  // and the table has to outlive the field.
  number->bind(Binding{[&t] { return t.eof() ? db::Value(std::string()) : db::Value(t.number("dodavatel").format(0, true)); },
                       nullptr});
  g->addWidget(number, row, 1);
}

QComboBox* areaRow(QWidget* parent, QGridLayout* g, int row, db::Table& adresys, const QString& caption) {
  g->addWidget(new obr::ui::text(parent, "lblOblast", caption), row, 0);
  QComboBox* box = areaList(parent, adresys);
  // Leaving the text line covers typed areas and activated covers picked ones. With parent as the
  // context, both connections end when the parent is destroyed.
  QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, parent, [box, &adresys] { storeArea(box, adresys); });
  QObject::connect(box, &QComboBox::activated, parent, [box, &adresys] { storeArea(box, adresys); });
  g->addWidget(box, row, 1);
  return box;
}

dotazsave* saveOrDrop(Session& s, QWidget* parent, QBoxLayout* layout, std::function<void()> save,
                      std::function<void()> drop) {
  auto* pair = new dotazsave(s, parent, "dotazsave1");
  pair->ulozit()->setAction(std::move(save));
  pair->storno()->setAction(std::move(drop));
  layout->addWidget(pair);
  return pair;
}

void dropEdits(formular& f, db::Table& t, const char* alias) {
  f.session().data().select(alias);
  // The revert covers all changed rows of the table, not just the current one, and comes before
  // the form is released.
  t.revert(db::Scope::All);
  f.session().values().set("QSAVE", false);
  f.release(QDialog::Rejected);
}

void storePartnerAndClose(formular& f, QComboBox* area, db::Table& adresys) {
  Session& s = f.session();
  // The area is written once more before storing, in case the text in the box has not reached the
  // row yet.
  storeArea(area, adresys);
  // On any outcome other than Stored the form is refreshed from the row and stays open with QSAVE
  // false.
  if (storePartner(s, adresys) != StoreOutcome::Stored) {
    s.values().set("QSAVE", false);
    f.refreshForm();
    return;
  }
  s.values().set("QSAVE", true);
  f.release(QDialog::Accepted);
}

}  // namespace obr::partners::ui::earlier
