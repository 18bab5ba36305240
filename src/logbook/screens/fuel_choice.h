#pragma once
// The editable fuel list of the vehicle entry and the fuel-document entry,
// left by the user: an empty fuel is refused ("Pole Palivo nesmí být
// prázdné", the focus stays); a typed fuel not yet listed joins the list,
// sorted again, and is chosen.

#include <QComboBox>

#include "runtime/session.h"

namespace obr::logbook::ui {

void fuelChoiceLeft(Session& s, QComboBox* box);

}  // namespace obr::logbook::ui
