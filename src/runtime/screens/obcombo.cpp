#include "runtime/screens/obcombo.h"

#include <algorithm>

#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

namespace obr::ui {

obcombo::obcombo(db::Table& rows, QWidget* parent, const QString& name)
    : QComboBox(parent), model_(new TableModel(rows, this)) {
  setObjectName(name);
  // Sizing to the contents would read every row of the table.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(10);
  setModel(model_);
  setModelColumn(0);
  setInsertPolicy(QComboBox::NoInsert);
  connect(this, qOverload<int>(&QComboBox::activated), this, &obcombo::choose);
}

int obcombo::addColumn(std::string_view field, const QString& header) {
  const int c = model_->addField(header, field);
  if (c == 1) {
    // More than one column: the drop-down shows them side by side.
    auto* view = new QTableView(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->horizontalHeader()->setVisible(false);
    view->verticalHeader()->setVisible(false);
    view->setShowGrid(false);
    setView(view);
  }
  return c;
}

void obcombo::showPopup() {
  QComboBox::showPopup();
  auto* lines = qobject_cast<QTableView*>(view());
  if (!lines) return;
  // At the list's own width a narrow list cut its second column (a currency's
  // rate, a kind's name): the columns take the width of the lines on view and
  // the drop-down widens to show them all, staying on the screen.
  QHeaderView* header = lines->horizontalHeader();
  header->setStretchLastSection(false);
  header->setResizeContentsPrecision(0);
  lines->resizeColumnsToContents();
  int needed = 2 * lines->frameWidth();
  for (int c = 0; c < header->count(); ++c)
    if (!header->isSectionHidden(c)) needed += lines->columnWidth(c);
  if (lines->verticalScrollBar()->isVisible()) needed += lines->verticalScrollBar()->width();
  QWidget* popup = lines->window();
  if (popup != window()) {
    QRect area = popup->geometry();
    area.setWidth(area.width() + std::max(0, needed - lines->width()));
    if (const QScreen* s = popup->screen()) {
      const QRect free = s->availableGeometry();
      area.setWidth(std::min(area.width(), free.width()));
      if (area.right() > free.right()) area.moveRight(free.right());
      if (area.left() < free.left()) area.moveLeft(free.left());
    }
    popup->setGeometry(area);
  }
  header->setStretchLastSection(true);  // a wide list's last column fills its lines
}

void obcombo::bind(Binding b) {
  binding_ = std::move(b);
  refreshFromSource();
}

void obcombo::setTypedText(bool on) {
  setEditable(on);
  if (on) connect(lineEdit(), &QLineEdit::editingFinished, this, &obcombo::typed, Qt::UniqueConnection);
}

void obcombo::typed() {
  if (reading_) return;
  const QString v = value();
  const int row = findText(v);
  if (row >= 0) {
    choose(row);
    return;
  }
  if (binding_.write) {
    try {
      binding_.write(db::Value(v.toStdString()));
    } catch (const db::DbError&) {
    }
  }
  emit chosen();
}

QString obcombo::value() const {
  if (isEditable()) return lineEdit()->text().trimmed();
  return currentIndex() >= 0 ? currentText() : QString();
}

int obcombo::showValue(const QString& v) {
  const QString wanted = v.trimmed();
  int row = -1;
  if (!wanted.isEmpty()) {
    model_->countAll();
    for (int r = 0; r < model_->rowCount(); ++r) {
      if (model_->data(model_->index(r, 0)).toString().trimmed() == wanted) {
        row = r;
        break;
      }
    }
  }
  reading_ = true;
  setCurrentIndex(row);
  if (row < 0 && isEditable()) lineEdit()->setText(wanted);
  reading_ = false;
  return row;
}

bool obcombo::setValue(const QString& v) {
  const int row = showValue(v);
  if (row >= 0) {
    const std::int64_t recno = model_->recnoAt(row);
    if (recno != 0) table().go(recno);
    return true;
  }
  return isEditable();
}

void obcombo::choose(int row) {
  if (reading_ || row < 0) return;
  const std::int64_t recno = model_->recnoAt(row);
  if (recno == 0) return;
  table().go(recno);
  if (binding_.write) {
    try {
      binding_.write(db::Value(value().toStdString()));
    } catch (const db::DbError&) {
    }
  }
  emit chosen();
}

void obcombo::refreshFromSource() {
  // A reloaded model makes the toolkit show its first line: a list shows
  // again its bound value, or without a binding the line (or the typed
  // text) it showed before. A redraw chooses nothing, so it never moves the
  // list's table: another control may be editing that table's current row
  // (a new block while the kinds' block list shows `qblok`).
  const std::int64_t shown = currentIndex() >= 0 ? model_->recnoAt(currentIndex()) : 0;
  const QString typedText = isEditable() ? lineEdit()->text() : QString();
  reading_ = true;
  model_->reload();
  reading_ = false;
  if (binding_) {
    showValue(QString::fromStdString(displayText(binding_.read())));
    return;
  }
  reading_ = true;
  setCurrentIndex(shown != 0 ? model_->rowOf(shown) : -1);
  if (isEditable()) lineEdit()->setText(typedText);
  reading_ = false;
}

}  // namespace obr::ui
