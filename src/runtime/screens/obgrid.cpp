/*
 * Shows a table's rows in a grid and keeps the grid's current row and the table's current record
 * in step. showCurrentRow() moves the grid to the table's record, and currentChanged() moves the
 * table to the row the user picks; following_ is set during the first so that it does not set off
 * the second. The column functions widen columns until headings and dates fit.
 */
#include "runtime/screens/obgrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace obr::ui {

namespace {

// A memo's cell is typed into a box of several lines (Enter starts a new
// line; leaving the box or Tab stores the text), lying over the cells below.
class MemoDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static constexpr int kLines = 5;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QStringLiteral("memoEditor"));
    // Tab leaves the box instead of being typed into the text.
    box->setTabChangesFocus(true);
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QPlainTextEdit*>(editor)) box->setPlainText(index.data(Qt::EditRole).toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QPlainTextEdit*>(editor)) model->setData(index, box->toPlainText(), Qt::EditRole);
  }
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
    QRect r = option.rect;
    // At a line spacing of 16 the box is 5 * 16 + 8 = 88 pixels high, unless the cell itself is
    // higher.
    r.setHeight(std::max(r.height(), editor->fontMetrics().lineSpacing() * kLines + 8));
    editor->setGeometry(r);
  }
};

}  // namespace

obgrid::obgrid(db::Table& table, QWidget* parent, const QString& name)
    : QTableView(parent), model_(new TableModel(table, this)) {
  setObjectName(name);
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  setWordWrap(false);
}

int obgrid::addColumn(const QString& header, std::string_view field, int width) {
  int c = model_->addField(header, field);
  // Without a width the date rule is skipped, and fitHeading() starts from the column's present
  // width.
  if (width > 0) {
    // A date is never cut to "02.01.20…": its column is at least as wide as
    // a date in this grid's font, whatever width the screen asked for.
    const int f = table().field(field);
    if (f >= 0 && table().structure().field(f).type == db::FieldType::Date)
      width = std::max(width, minimumDateWidth());
  }
  fitHeading(c, width);
  return c;
}

int obgrid::minimumDateWidth() const {
  // The cell's text margins on both sides, as the style draws them.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  // If the digits take 70 pixels and the margin is 3, the result is 70 + 6 + 2 = 78.
  return fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 2 * margin + 2;
}

int obgrid::headingWidth(int column) const {
  const QHeaderView* header = horizontalHeader();
  // Measured in bold, the wider case, so the caption still fits where the style draws a heading
  // bold.
  QFont bold = header->font();
  bold.setBold(true);
  const QString caption = model_->headerData(column, Qt::Horizontal).toString();
  const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
  return QFontMetrics(bold).horizontalAdvance(caption) + margin;
}

void obgrid::fitHeading(int column, int width) {
  // Nor is a heading cut: "ástka základn" tells the user nothing.
  setColumnWidth(column, std::max(width > 0 ? width : columnWidth(column), headingWidth(column)));
}

int obgrid::addColumn(const QString& header, TableModel::Expression expr, int width) {
  int c = model_->addExpression(header, std::move(expr));
  fitHeading(c, width);
  return c;
}

void obgrid::setColumnEditable(int column, bool editable) {
  model_->setEditable(column, editable);
  // The view does not own a column's delegate, so the grid is made its parent. A null delegate
  // brings back the grid's usual editor.
  if (model_->isMemo(column)) setItemDelegateForColumn(column, editable ? new MemoDelegate(this) : nullptr);
  // The constructor turned all triggers off, so without these the user could not open an editor.
  // They hold for the whole grid; which columns accept editing is up to the model.
  if (editable) setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
}

void obgrid::setRecordMark(bool shown) { verticalHeader()->setVisible(shown); }

void obgrid::refresh() {
  model_->reload();
  showCurrentRow();
}

void obgrid::showCurrentRow() {
  // At the end of the table there is no record to show, so the grid stays where it is.
  if (!model_->attached() || table().eof()) return;
  const int row = model_->rowOf(table().recno());
  if (row < 0) return;
  following_ = true;
  // The current column is kept, so following the table moves the user only up or down.
  const int col = currentIndex().isValid() ? currentIndex().column() : 0;
  setCurrentIndex(model_->index(row, col));
  scrollTo(model_->index(row, col));
  following_ = false;
}

void obgrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // A move within one row, say from column 1 to column 3, changes no record and is not reported.
  if (following_ || !current.isValid() || current.row() == previous.row() || !model_->attached()) return;
  const std::int64_t recno = model_->recnoAt(current.row());
  if (recno == 0) return;
  // The table is moved only if it is not on that record yet, but rowChanged() is emitted either
  // way.
  if (table().eof() || table().recno() != recno) table().go(recno);
  emit rowChanged();
}

void obgrid::focusInEvent(QFocusEvent* e) {
  // On gaining the focus the base class makes a first cell current when there is none. The flag
  // keeps that from moving the table off its record.
  following_ = true;
  QTableView::focusInEvent(e);
  following_ = false;
}

obgridw::obgridw(db::Table& table, QWidget* parent, const QString& name) : obgrid(table, parent, name) {
  tableModel().setAllEditable(true);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
}

}  // namespace obr::ui
