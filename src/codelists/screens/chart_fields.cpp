#include "codelists/screens/chart_fields.h"

#include <QRegularExpressionValidator>

#include "runtime/db/error.h"

namespace obr::codelists::ui {

obr::ui::Binding chartBinding(Session& session, db::Table& rozvrh, const std::string& field,
                              std::function<void(db::Table&, const db::Value&)> write) {
  obr::ui::Binding b = obr::ui::bindField(rozvrh, field);
  const int f = rozvrh.field(field);
  b.write = [&session, &rozvrh, f, write = std::move(write)](const db::Value& v) {
    if (!mayWriteRow(rozvrh, session.right()))
      throw db::DbError(db::ErrorKind::Usage, rozvrh.fileName(), "Nemáte oprávnění ke změně účtu");
    if (write)
      write(rozvrh, v);
    else
      rozvrh.set(f, v);
  };
  return b;
}

obr::ui::get* makeAccountField(Session& session, db::Table& rozvrh, QWidget* parent, const QString& name,
                               AccountMask mask) {
  auto* field = new obr::ui::get(parent, name);
  // The mask keeps the point in its place and makes the field type over
  // what it shows, the whole account being ten fixed places.
  field->setInputMask(QString::fromStdString(entryMask(mask)));
  field->bind(chartBinding(session, rozvrh, "ucet", [](db::Table& t, const db::Value& v) {
    t.set("ucet", chartAccountFromEntry(v.text()));
  }));
  return field;
}

obr::ui::get* makeBalanceField(Session& session, db::Table& rozvrh, QWidget* parent, const QString& name) {
  auto* field = new obr::ui::get(parent, name);
  static const QRegularExpression kBalance(QStringLiteral("^\\s*-?\\d{0,11}([,.]\\d{0,2})?\\s*$"));
  field->setValidator(new QRegularExpressionValidator(kBalance, field));
  field->bind(chartBinding(session, rozvrh, "zustatek"));
  return field;
}

bool openBalanceColumn(Session& session, obr::ui::obgrid& list, int column) {
  if (!allowed(ChartChange::Balances, session.right())) return false;
  if (list.property("obrBalancesOpen").toBool()) return true;
  list.setProperty("obrBalancesOpen", true);
  list.setColumnEditable(column, true);
  db::Table* chart = &list.table();
  // A typed cell has moved the chart to its row and written the amount
  // (the one change of a single row the list reports).
  QObject::connect(&list.tableModel(), &QAbstractItemModel::dataChanged, &list,
                   [chart](const QModelIndex& from, const QModelIndex& to) {
                     if (from.row() == to.row()) (void)chart->commit(db::Scope::Row);
                   });
  return true;
}

}  // namespace obr::codelists::ui
