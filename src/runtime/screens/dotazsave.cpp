/*
 * Pairs a save and a cancel button that settle the selected table's pending changes and close the
 * form. Each sets QSAVE first, then stores or reverts, and releases the form last.
 */
#include "runtime/screens/dotazsave.h"

#include <QDialog>
#include <QHBoxLayout>

#include "runtime/screens/formular.h"
#include "runtime/screens/table_actions.h"

namespace obr::ui {

namespace {

class SaveButton : public StandardButton {
 public:
  SaveButton(Session& s, QWidget* parent) : StandardButton(s, ButtonKind::Save, parent, QStringLiteral("cmdUlozit")) {
    setStandardAction([this] {
      session().values().set("QSAVE", true);
      // The form is released only after this returns; an exception from it would leave the form
      // open.
      saveSelected(session());
      releaseForm(QDialog::Accepted);
    });
  }
};

class CancelButton : public StandardButton {
 public:
  CancelButton(Session& s, QWidget* parent)
      : StandardButton(s, ButtonKind::Cancel, parent, QStringLiteral("cmdStorno")) {
    setStandardAction([this] {
      session().values().set("QSAVE", false);
      // Pending edits are dropped before the form closes with Rejected.
      revertSelected(session());
      releaseForm(QDialog::Rejected);
    });
  }
};

}  // namespace

dotazsave::dotazsave(Session& session, QWidget* parent, const QString& name)
    : QWidget(parent), ulozit_(new SaveButton(session, this)), storno_(new CancelButton(session, this)) {
  setObjectName(name);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ulozit_);
  layout->addWidget(storno_);
}

}  // namespace obr::ui
