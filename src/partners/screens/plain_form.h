#pragma once
// The base class of the earlier address-book windows: the editors of a
// partner and an establishment, the contacts browser and its editor.

#include <QLabel>

#include "runtime/screens/formular.h"

namespace obr::partners::ui {

// A plain window of the earlier screens: its own fixed caption, a title
// line at the top, no question about unsaved changes of its own.
class PlainForm : public obr::ui::formular {
  Q_OBJECT
 public:
  PlainForm(Session& session, obr::ui::ScreenHost& host, const QString& name, const QString& caption,
            const QString& title, QWidget* parent = nullptr);
  QLabel* titleLine() const { return title_; }

 protected:
  void init() override;
  QString caption_;
  QLabel* title_;
};

}  // namespace obr::partners::ui
