#pragma once
// A table as rows and columns for the grids and lists: the visible rows of
// the table (its filter, order and key range, deleted rows hidden) in the
// table's own order, read from the table as they are shown and never copied.
//
// Rows are counted in chunks as the view comes to them (canFetchMore /
// fetchMore), so a list over a million rows opens at once. The row number
// of the view is turned into a table row lazily: every 100th counted row's
// record number is kept, and a window of the rows last shown is read at once
// and cached; anything else is reached by stepping from the nearest kept row.
// Reading leaves the table where it was (current row and relations).
//
// When the table closes under the model (a reindex closes every table while
// the list is still on screen), the model lets go of it at once: it shows
// no rows from then on and never touches the table again.

#include <QAbstractTableModel>
#include <QColor>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/db/table.h"

namespace obr::ui {

// How one cell looks, as a screen decides from the row.
struct CellStyle {
  std::optional<QColor> background;
  std::optional<QColor> foreground;
  bool bold = false;
  bool narrow = false;  // a condensed face, for codes wider than the column is meant for
};

class TableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kChunk = 1000;   // rows counted at a time
  static constexpr int kStride = 100;   // every kStride-th row's record number is kept
  static constexpr int kWindow = 120;   // rows read and cached around the one asked for

  using Expression = std::function<db::Value(const db::Row&)>;
  using Styler = std::function<CellStyle(const db::Row&, int column)>;

  explicit TableModel(db::Table& table, QObject* parent = nullptr);
  ~TableModel() override;

  // The table shown; only while attached() (its opening has not ended).
  db::Table& table() const { return *table_; }
  bool attached() const { return table_ != nullptr; }

  // Columns: a field (editable when allowed) or an expression over the row.
  // Until the first is added, the model shows every field of the table.
  // A memo field's column shows its text on one line (line breaks as
  // blanks) and gives the whole text to an editor; it is edited in place
  // only when a screen makes that column editable, never by setAllEditable.
  int addField(const QString& header, std::string_view field);
  int addExpression(const QString& header, Expression expr);
  void setEditable(int column, bool editable);
  void setAllEditable(bool editable);
  // Whether the column shows a memo field.
  bool isMemo(int column) const;
  // The decimal places an expression's numbers are shown with (a field's
  // are its own); unset, as many as the number has.
  void setPlaces(int column, int places);
  void setStyler(Styler styler);

  // The record number shown in a row; 0 outside the rows counted so far.
  std::int64_t recnoAt(int row) const;
  // The row showing a record (counting on as far as needed); -1 when the
  // table does not show it.
  int rowOf(std::int64_t recno);
  // Reads the table anew: after changes, a new filter, order or key range.
  void reload();
  // Counts to the end.
  void countAll();
  bool complete() const { return complete_; }

  // What the model holds: the rows cached, the record numbers kept.
  std::size_t cachedRows() const { return window_.size(); }
  std::size_t keptRecnos() const { return checkpoints_.size(); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  struct Column {
    QString header;
    int field = -1;
    db::FieldType type = db::FieldType::Character;  // of the field, kept for a closed table
    int decimals = 0;
    Expression expr;
    bool editable = false;
    int places = -1;  // of an expression's numbers
  };
  struct CachedRow {
    std::int64_t recno = 0;
    std::vector<db::Value> values;
    std::vector<CellStyle> styles;
  };

  const std::vector<Column>& columns() const;
  // Counts up to kChunk more rows; false when there were none. When the
  // record `lookFor` is among them, `foundAt` gets its row.
  bool countChunk(std::int64_t lookFor = 0, int* foundAt = nullptr);
  // The cached row for a view row, reading the window around it when needed.
  const CachedRow* cached(int row) const;
  void fillWindow(int row) const;
  CachedRow readCurrent() const;
  bool isLogical(int column) const;
  bool isNumeric(int column) const;
  Column fieldColumn(int field) const;
  void detach();

  db::Table* table_;
  int closeCall_ = 0;
  std::vector<Column> columns_;
  mutable std::vector<Column> allFields_;
  Styler styler_;
  bool allEditable_ = false;

  int counted_ = 0;
  bool complete_ = false;
  std::int64_t lastCounted_ = 0;            // record number of the last counted row
  std::vector<std::int64_t> checkpoints_;  // record numbers of rows 0, kStride, 2*kStride, ...
  mutable int windowStart_ = 0;
  mutable std::vector<CachedRow> window_;
};

// Keeps a table's current row (and its end-of-table state) and its relations
// untouched by moving that is only for reading: the relations are set aside
// while it lives and the row is made current again at its end.
class TableReadGuard {
 public:
  explicit TableReadGuard(db::Table& t);
  ~TableReadGuard();
  TableReadGuard(const TableReadGuard&) = delete;
  TableReadGuard& operator=(const TableReadGuard&) = delete;

 private:
  db::Table& t_;
  std::int64_t recno_;
  bool eof_;
  std::vector<db::Relation> relations_;
};

}  // namespace obr::ui
