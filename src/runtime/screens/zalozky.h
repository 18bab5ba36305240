#pragma once
// The page frame of the tabbed screens; the caption of the active page is bold.
// Pages carry their own object names, which element names go through
// ("frmCrm1d.Zalozky.Page1.txtKredit").

#include <QTabWidget>

namespace obr::ui {

class zalozky : public QTabWidget {
  Q_OBJECT
 public:
  zalozky(QWidget* parent, const QString& name);
  // A new page named `name` with the caption.
  QWidget* addPage(const QString& name, const QString& caption);
  QWidget* page(const QString& name) const;
};

}  // namespace obr::ui
