/*
 * Shows a database table as a Qt list model without loading all its rows. Rows are counted in
 * chunks by walking the table; the record number of every kStride-th row is kept as a checkpoint,
 * and cached() fills a window of rows by going to a checkpoint and skipping on. These walks run
 * under a guard that puts the table's position and relations back, while setData() leaves the
 * table on the edited row. Adding a column or setting a styler empties the window, and detach()
 * empties the model when the table closes.
 */
#include "runtime/screens/table_model.h"

#include <QFont>
#include <algorithm>

#include "runtime/screens/binding.h"

namespace obr::ui {

TableReadGuard::TableReadGuard(db::Table& t)
    : t_(t), recno_(t.recno()), eof_(t.eof()), relations_(t.relations()) {
  // The relations are taken off for the guard's life, so the walk runs without them; the
  // destructor sets them again after the position is back.
  t_.clearRelations();
}

TableReadGuard::~TableReadGuard() {
  // An exception leaving a destructor would end the program, so a failed move is swallowed and the
  // relations are still set afterwards.
  try {
    if (eof_)
      t_.go(static_cast<std::int64_t>(t_.recordCount()) + 1);  // no such row: the end of the table
    else
      t_.go(recno_);
  } catch (...) {
  }
  t_.setRelations(std::move(relations_));
}

TableModel::TableModel(db::Table& table, QObject* parent) : QAbstractTableModel(parent), table_(&table) {
  closeCall_ = table.onClose([this] { detach(); });
  countChunk();
}

TableModel::~TableModel() {
  // After detach() table_ is null and there is no call left to drop.
  if (table_) table_->dropOnClose(closeCall_);
}

void TableModel::detach() {
  // Columns that read the table's structure are made before it goes.
  columns();
  beginResetModel();
  table_ = nullptr;
  counted_ = 0;
  // Marked complete so that views stop fetching and countChunk() returns at once.
  complete_ = true;
  lastCounted_ = 0;
  checkpoints_.clear();
  window_.clear();
  windowStart_ = 0;
  endResetModel();
}

static bool isMemoField(const db::Field& f) {
  return f.type == db::FieldType::Memo || f.type == db::FieldType::General;
}

const std::vector<TableModel::Column>& TableModel::columns() const {
  // Columns added by the caller win. Without them each field that is not a system field gets a
  // column, built on first use and kept in allFields_.
  if (!columns_.empty()) return columns_;
  if (allFields_.empty() && table_) {
    const db::Structure& s = table_->structure();
    for (int i = 0; i < s.fieldCount(); ++i) {
      const db::Field& f = s.field(i);
      if (f.system) continue;
      Column c;
      if (isMemoField(f)) {
        // As lists show memo fields: whether there is a text, not the text.
        c.expr = [i](const db::Row& r) { return db::Value(r.memo(i).empty() ? "memo" : "Memo"); };
      } else {
        c = fieldColumn(i);
      }
      c.header = QString::fromStdString(f.name).toLower();
      allFields_.push_back(std::move(c));
    }
  }
  return allFields_;
}

TableModel::Column TableModel::fieldColumn(int field) const {
  const db::Field& f = table_->structure().field(field);
  Column c;
  c.field = field;
  c.type = f.type;
  c.decimals = f.decimals;
  return c;
}

int TableModel::addField(const QString& header, std::string_view field) {
  const int f = table().field(field);
  Column c = fieldColumn(f);
  c.header = header;
  // A field added after setAllEditable(true) is editable too, unless it is a memo.
  c.editable = allEditable_ && c.field >= 0 && !isMemoField(table_->structure().field(f));
  beginResetModel();
  columns_.push_back(std::move(c));
  window_.clear();
  endResetModel();
  return static_cast<int>(columns_.size()) - 1;
}

int TableModel::addExpression(const QString& header, Expression expr) {
  Column c;
  c.header = header;
  c.expr = std::move(expr);
  beginResetModel();
  columns_.push_back(std::move(c));
  window_.clear();
  endResetModel();
  return static_cast<int>(columns_.size()) - 1;
}

void TableModel::setEditable(int column, bool editable) {
  // Makes sure allFields_ is filled when no column was added, so there is a list to mark.
  columns();
  auto& cols = columns_.empty() ? allFields_ : columns_;
  if (column < 0 || column >= static_cast<int>(cols.size())) return;
  // An expression column has no field to write to, so a request to make it editable has no effect.
  cols[static_cast<std::size_t>(column)].editable = editable && cols[static_cast<std::size_t>(column)].field >= 0;
}

void TableModel::setPlaces(int column, int places) {
  // Places reach only added columns, and data() uses them only for expressions; a numeric field
  // shows its own decimals.
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  columns_[static_cast<std::size_t>(column)].places = places;
}

void TableModel::setAllEditable(bool editable) {
  allEditable_ = editable;
  const int n = static_cast<int>(columns().size());
  // Memo fields stay closed here; an added one can still be opened by its own setEditable() call.
  for (int c = 0; c < n; ++c) setEditable(c, editable && !isMemo(c));
}

bool TableModel::isMemo(int column) const {
  if (column < 0 || column >= columnCount()) return false;
  const Column& c = columns()[static_cast<std::size_t>(column)];
  return c.field >= 0 && (c.type == db::FieldType::Memo || c.type == db::FieldType::General);
}

void TableModel::setStyler(Styler styler) {
  styler_ = std::move(styler);
  // Styles are cached together with the row values, so the window must be read again.
  window_.clear();
  if (counted_ > 0) emit dataChanged(index(0, 0), index(counted_ - 1, columnCount() - 1));
}

// ---- counting ---------------------------------------------------------------

bool TableModel::countChunk(std::int64_t lookFor, int* foundAt) {
  // Counts up to kChunk further rows and returns whether there were any. The walk resumes one row
  // past lastCounted_; a row matching lookFor is reported in foundAt, but the chunk is still
  // finished.
  if (complete_ || !table_) return false;
  std::vector<std::int64_t> points;
  std::int64_t last = lastCounted_;
  int n = 0;
  bool more;
  {
    db::Table& t = *table_;
    TableReadGuard keep(t);
    if (counted_ == 0)
      more = t.goTop();
    else
      more = t.go(lastCounted_) && t.skip(1);
    while (more && n < kChunk) {
      // The test uses the row number in the whole list, so checkpoints stay evenly spaced across
      // chunks. With a stride of 100 and 150 rows counted before, n = 50 is row 200 and is kept.
      if ((counted_ + n) % kStride == 0) points.push_back(t.recno());
      last = t.recno();
      if (foundAt && lookFor != 0 && last == lookFor) *foundAt = counted_ + n;
      ++n;
      more = t.skip(1);
    }
  }
  if (n > 0) {
    // The guard's block has ended, so the table is back in place before views react. The last row
    // is inclusive: 200 counted and 50 new rows give 200 to 249.
    beginInsertRows({}, counted_, counted_ + n - 1);
    counted_ += n;
    lastCounted_ = last;
    checkpoints_.insert(checkpoints_.end(), points.begin(), points.end());
    endInsertRows();
  }
  // When the chunk limit stopped the walk, more tells whether another row follows, so a table of
  // exactly kChunk rows is complete at once.
  complete_ = !more;
  return n > 0;
}

void TableModel::reload() {
  if (!table_) return;
  beginResetModel();
  counted_ = 0;
  // Must be cleared before countChunk() below, which does nothing on a complete model.
  complete_ = false;
  lastCounted_ = 0;
  checkpoints_.clear();
  window_.clear();
  windowStart_ = 0;
  endResetModel();
  countChunk();
}

void TableModel::countAll() {
  while (countChunk()) {
  }
}

bool TableModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !complete_; }

void TableModel::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid()) countChunk();
}

// ---- rows -------------------------------------------------------------------

TableModel::CachedRow TableModel::readCurrent() const {
  // Reads the row the table stands on, so the caller must position the table first.
  CachedRow c;
  c.recno = table_->recno();
  const db::Row r = table_->row();
  const auto& cols = columns();
  c.values.reserve(cols.size());
  for (std::size_t i = 0; i < cols.size(); ++i) {
    try {
      c.values.push_back(cols[i].field >= 0 ? r.get(cols[i].field) : cols[i].expr(r));
    } catch (const db::DbError&) {
      c.values.emplace_back(std::string("***"));  // a damaged value shows, it does not stop the list
    }
    // Without a styler the styles stay empty, which is why data() compares the column with
    // styles.size().
    if (styler_) c.styles.push_back(styler_(r, static_cast<int>(i)));
  }
  return c;
}

void TableModel::fillWindow(int row) const {
  window_.clear();
  if (!table_ || row < 0 || row >= counted_ || checkpoints_.empty()) return;
  // About a third of the window lies above the wanted row. If kWindow were 90 with 1000 rows
  // counted, row 100 gives rows 70 to 159, row 10 gives 0 to 89, and row 995 gives 910 to 999.
  const int end = std::min(counted_, std::max(row - kWindow / 3, 0) + kWindow);
  const int start = std::max(0, end - kWindow);
  windowStart_ = start;
  db::Table& t = *table_;
  TableReadGuard keep(t);
  // The division finds the last checkpoint at or before start, and skipping covers the rest: with
  // a stride of 50, start 70 uses checkpoint 1 and skips 20 rows.
  const std::size_t c = static_cast<std::size_t>(start / kStride);
  bool ok = t.go(checkpoints_[c]);
  const int steps = start - static_cast<int>(c) * kStride;
  if (ok && steps > 0) ok = t.skip(steps);
  // If a move fails, the window ends short and cached() returns null for the rows it does not
  // reach.
  for (int r = start; ok && r < end; ++r) {
    window_.push_back(readCurrent());
    if (r + 1 < end) ok = t.skip(1);
  }
}

const TableModel::CachedRow* TableModel::cached(int row) const {
  auto inWindow = [&] { return row >= windowStart_ && row < windowStart_ + static_cast<int>(window_.size()); };
  // The returned pointer leads into window_ and holds only until the window is next cleared or
  // filled.
  if (!inWindow()) fillWindow(row);
  return inWindow() ? &window_[static_cast<std::size_t>(row - windowStart_)] : nullptr;
}

std::int64_t TableModel::recnoAt(int row) const {
  const CachedRow* c = cached(row);
  return c ? c->recno : 0;
}

int TableModel::rowOf(std::int64_t recno) {
  // The cached rows answer without moving the table. A record that no step finds makes the last
  // loop count the whole table, which adds rows to the model, before -1 is returned.
  for (std::size_t i = 0; i < window_.size(); ++i)
    if (window_[i].recno == recno) return windowStart_ + static_cast<int>(i);
  if (!table_) return -1;
  int found = -1;
  {
    db::Table& t = *table_;
    TableReadGuard keep(t);
    // Near the rows last shown first: after a delete or an edit the row is there.
    if (!window_.empty()) {
      const std::size_t c = static_cast<std::size_t>(windowStart_ / kStride);
      int r = static_cast<int>(c) * kStride;
      bool ok = t.go(checkpoints_[c]);
      // Stops after 3 * kWindow rows, so a record far away does not cost a long walk here.
      for (int n = 0; ok && n < 3 * kWindow && r < counted_; ++n, ++r) {
        if (t.recno() == recno) {
          found = r;
          break;
        }
        ok = t.skip(1);
      }
    }
    // Then the rows counted so far, from the top.
    if (found < 0) {
      int r = 0;
      for (bool ok = t.goTop(); ok && r < counted_; ok = t.skip(1), ++r) {
        if (t.recno() == recno) {
          found = r;
          break;
        }
      }
    }
  }
  // Then counting on, which passes each further row once.
  while (found < 0 && countChunk(recno, &found)) {
  }
  return found;
}

// ---- the model's interface --------------------------------------------------

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : counted_; }

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns().size());
}

bool TableModel::isLogical(int column) const {
  // Unlike isMemo(), this and isNumeric() do not check the range: the column must exist.
  const Column& c = columns()[static_cast<std::size_t>(column)];
  return c.field >= 0 && c.type == db::FieldType::Logical;
}

bool TableModel::isNumeric(int column) const {
  const Column& c = columns()[static_cast<std::size_t>(column)];
  if (c.field < 0) return false;
  switch (c.type) {
    case db::FieldType::Numeric:
    case db::FieldType::Float:
    case db::FieldType::Integer:
    case db::FieldType::Currency:
    case db::FieldType::Double: return true;
    default: return false;
  }
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= columnCount()) return {};
  const CachedRow* row = cached(index.row());
  if (!row) return {};
  const auto col = static_cast<std::size_t>(index.column());
  const db::Value& v = row->values[col];
  const Column& c = columns()[col];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
      // A logical field is shown by its check box, so it gets no text; a logical result of an
      // expression has no check box and keeps its text.
      if (v.isLogical() && isLogical(index.column())) return {};
      const int places = c.field >= 0 ? (isNumeric(index.column()) ? c.decimals : -1) : c.places;
      QString shown = QString::fromStdString(displayText(v, places));
      if (role == Qt::DisplayRole && isMemo(index.column())) {
        // The pair is replaced first, so that one line break becomes one space and not two. The
        // edit role keeps the breaks, since its text is what the editor hands back to setData().
        shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
      }
      return shown;
    }
    case Qt::CheckStateRole:
      if (isLogical(index.column())) return v.logical() ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::TextAlignmentRole:
      // Alignment follows the value, not the field type, so numbers from expressions also stand on
      // the right.
      if (v.isNumber()) return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
      return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
      if (col < row->styles.size() && row->styles[col].background) return *row->styles[col].background;
      return {};
    case Qt::ForegroundRole:
      if (col < row->styles.size() && row->styles[col].foreground) return *row->styles[col].foreground;
      return {};
    case Qt::FontRole:
      if (col < row->styles.size() && (row->styles[col].bold || row->styles[col].narrow)) {
        QFont f;
        f.setBold(row->styles[col].bold);
        if (row->styles[col].narrow) f.setStretch(QFont::Condensed);
        return f;
      }
      return {};
    default: return {};
  }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= columnCount()) return {};
    return columns()[static_cast<std::size_t>(section)].header;
  }
  return {};
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (columns()[static_cast<std::size_t>(index.column())].editable) {
    // Logical fields are switched by the check box and get no text editor.
    f |= isLogical(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
  }
  return f;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() >= columnCount()) return false;
  const Column& c = columns()[static_cast<std::size_t>(index.column())];
  if (!c.editable || c.field < 0 || !table_) return false;
  const CachedRow* row = cached(index.row());
  if (!row) return false;
  std::optional<db::Value> v;
  if (role == Qt::CheckStateRole && isLogical(index.column()))
    v = db::Value(value.toInt() == Qt::Checked);
  else if (role == Qt::EditRole)
    v = valueFromText(row->values[static_cast<std::size_t>(index.column())], value.toString().toStdString());
  // Still empty when the role does not fit the column or the text gave no value.
  if (!v) return false;
  // A memo's editor hands its text back also when nothing was typed: the
  // row is not changed by it.
  if (isMemo(index.column()) && v->text() == row->values[static_cast<std::size_t>(index.column())].text()) return true;
  // Editing in place moves the table to the edited row, as choosing the row does.
  if (!table_->go(row->recno)) return false;
  try {
    table_->set(c.field, *v);
  } catch (const db::DbError&) {
    return false;
  }
  // The whole row is read again and reported, because expressions and styles in other columns may
  // depend on the edited field.
  window_[static_cast<std::size_t>(index.row() - windowStart_)] = readCurrent();
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  return true;
}

}  // namespace obr::ui
