#pragma once
// The reminder texts kept with the print defaults `faparam`: for each of
// the reminders 1, 2 and 3 three texts a, b and c (`upom1a` ... `upom3c`),
// memo fields of every language row. The text editor is told which one to
// edit by name in `qretez`; only these nine names are edited.

#include <optional>
#include <string>
#include <string_view>

namespace obr::invoices {

// The field of `faparam` that a name such as "faparam.upom2b" (letter case
// and surrounding blanks aside) stands for, or none for any other name,
// another table's field included.
std::optional<std::string> reminderTextField(std::string_view name);

// What the editor says instead of editing a name that is no reminder text.
std::string reminderTextRefused(std::string_view name);

}  // namespace obr::invoices
