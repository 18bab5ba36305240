#pragma once
// The date control: an entry field for a date (dd.mm.yyyy), a button one day
// back and one day forward (held down they repeat every 200 ms; Up and Down
// on them step too) and "..." that opens the calendar at the mouse. An empty
// date steps to today. While the calendar is open the control says so, so a
// screen skips its empty-date check then.
//
//   auto* datum = new cntdatumovka(session, this, "cntDatum");
//   datum->bind(bindField(denik, "datum"));

#include <QWidget>

#include "runtime/screens/binding.h"
#include "runtime/session.h"

class QLineEdit;
class QPushButton;

namespace obr::ui {

class cntdatumovka : public QWidget, public Refreshable {
  Q_OBJECT
 public:
  static constexpr int kRepeatMs = 200;

  cntdatumovka(Session& session, QWidget* parent, const QString& name);

  Date date() const { return date_; }
  // Shows the date and writes it into the bound value.
  void setDate(Date d);
  void stepBy(int days);
  // Opens the calendar at the mouse.
  void openCalendar();
  bool calendarOpen() const { return calendarOpen_; }
  // Whether the text shown was refused when the field was left last.
  bool inputRefused() const { return refused_; }

  void bind(Binding b);
  void refreshFromSource() override;

  QLineEdit* field() const { return field_; }
  QPushButton* back() const { return back_; }
  QPushButton* forward() const { return forward_; }
  QPushButton* calendarButton() const { return calendar_; }

 signals:
  void dateChanged(Date d);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void display(Date d);
  void typed();

  Session& session_;
  QLineEdit* field_;
  QPushButton* back_;
  QPushButton* forward_;
  QPushButton* calendar_;
  Binding binding_;
  Date date_;
  bool calendarOpen_ = false;
  bool refused_ = false;
  // Typed into since the text was last looked at; the line edit tells of a
  // finished edit only then.
  bool editedSinceTyped_ = false;
};

}  // namespace obr::ui
