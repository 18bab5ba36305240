#pragma once
// What the two chart screens (the chart page of the code-list screen and
// the chart browser) build alike: the panel's bindings, which write into a
// chart row only as far as the user's right allows, the account field with
// its mask, the opening-balance field, and the list's opening-balance
// column opened for typing.

#include <QString>
#include <functional>
#include <string>

#include "codelists/chart_rules.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"
#include "runtime/session.h"

namespace obr::codelists::ui {

// A field of the chart's current row for a panel control. What the control
// writes goes through `write` (the plain field write when not given), and
// only into a row the user may write (mayWriteRow); otherwise the write is
// refused as a value the field does not take, and the control shows the
// stored value again.
obr::ui::Binding chartBinding(Session& session, db::Table& rozvrh, const std::string& field,
                              std::function<void(db::Table&, const db::Value&)> write = {});

// The account field over `rozvrh.ucet`: ten places under the mask, typing
// over what it shows; what it stores is chartAccountFromEntry of the text.
obr::ui::get* makeAccountField(Session& session, db::Table& rozvrh, QWidget* parent, const QString& name,
                               AccountMask mask);

// The opening-balance field over `rozvrh.zustatek`: up to eleven places, a
// decimal comma or point and two decimals, a sign.
obr::ui::get* makeBalanceField(Session& session, db::Table& rozvrh, QWidget* parent, const QString& name);

// The opening balance's column in the lists of both screens.
inline constexpr int kListBalanceColumn = 3;

// Opens the list's column `column` (the opening balance) for typing: every
// cell typed into stores its row at once (the plain store of the row, which
// leaves it pending when it fails). Returns false, opening nothing, when the
// user's right does not allow changing the chart.
bool openBalanceColumn(Session& session, obr::ui::obgrid& list, int column);

}  // namespace obr::codelists::ui
