/*
 * Checks the fuel typed into an editable list when the user leaves it, and adds an unknown one to
 * the choices.
 */
#include "logbook/screens/fuel_choice.h"

#include "logbook/vehicles.h"
#include "runtime/text.h"

namespace obr::logbook::ui {

void fuelChoiceLeft(Session& s, QComboBox* box) {
  const std::string typed(text::trim(box->currentText().toStdString()));
  if (typed.empty()) {
    s.dialogs().notice(kNoFuel);
    box->setFocus();
    return;
  }
  const QString chosen = QString::fromStdString(typed);
  if (box->findText(chosen) >= 0) return;
  std::vector<std::string> list;
  for (int i = 0; i < box->count(); ++i) list.push_back(box->itemText(i).toStdString());
  // Clearing and refilling the box would otherwise signal changes of the selection that the user
  // did not make.
  const QSignalBlocker quiet(box);
  box->clear();
  for (const std::string& f : withFuel(list, typed)) box->addItem(QString::fromStdString(f));
  box->setCurrentText(chosen);
}

}  // namespace obr::logbook::ui
