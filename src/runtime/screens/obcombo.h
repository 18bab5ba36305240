#pragma once
// A drop-down list of a table's rows; the first column is the value.
// Choosing a line makes its row the table's current row and writes the value
// into the bound field or shared value; an editable list also takes typed
// text.
//
//   auto* stredisko = new obcombo(session.data().get("stredi"), this, "cboStredisko");
//   stredisko->addColumn("stred");
//   stredisko->addColumn("nazev");
//   stredisko->bind(bindField(denik, "stredisko"));

#include <QComboBox>

#include "runtime/screens/binding.h"
#include "runtime/screens/table_model.h"

namespace obr::ui {

class obcombo : public QComboBox, public Refreshable {
  Q_OBJECT
 public:
  obcombo(db::Table& rows, QWidget* parent, const QString& name);

  db::Table& table() const { return model_->table(); }
  TableModel& tableModel() const { return *model_; }

  int addColumn(std::string_view field, const QString& header = {});
  void bind(Binding b);
  // Lets the user type a value that is not in the list.
  void setTypedText(bool on);

  // The chosen value (the first column, without trailing blanks), or the typed text.
  QString value() const;
  // Chooses the line whose value it is (positioning the table), or shows the
  // text when the list takes typed text; false when neither.
  bool setValue(const QString& v);

  void refreshFromSource() override;
  void showPopup() override;

 signals:
  // The user chose a line or typed a value.
  void chosen();

 private:
  // Shows the line whose value it is (or the text), without moving the
  // table; the line's row, or -1.
  int showValue(const QString& v);
  void choose(int row);
  void typed();

  TableModel* model_;
  Binding binding_;
  bool reading_ = false;
};

}  // namespace obr::ui
