#pragma once
// The older print dialog "Nastavení tisku": a page range, copies and a
// preview check box. "Tisk" prints the template named in qnazreport over
// the table selected when the dialog opened, or, when qnazreport is blank,
// each template named in the list qnazrep (entries 1 to 20) in turn, to
// the default printer or into the preview. A name without a definition is
// reported and the others still print. The dialog stays open until its end
// button, so the user may print again with other settings.

#include "runtime/report.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/print_devices.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace obr::ui {

class mntskset : public formular {
  Q_OBJECT
 public:
  explicit mntskset(Session& session, ScreenHost& host, const report::ReportRegistry& registry = report::programReports(),
                    PrintDevices devices = PrintDevices::system(), QWidget* parent = nullptr);

  // "Tisk": the number of templates printed or previewed.
  int print();

  QSpinBox* firstPage() const { return first_; }
  QSpinBox* lastPage() const { return last_; }
  QSpinBox* copies() const { return copies_; }
  QCheckBox* previewChoice() const { return preview_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* endButton() const { return end_; }

 protected:
  void init() override;

 private:
  const report::ReportRegistry& registry_;
  PrintDevices devices_;
  std::string alias_;
  QSpinBox* first_;
  QSpinBox* last_;
  QSpinBox* copies_;
  QCheckBox* preview_;
  QPushButton* print_;
  QPushButton* end_;
};

}  // namespace obr::ui
