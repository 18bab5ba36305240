#pragma once
// The ready entry texts of the cash registers (`POKTEX`): each text with the
// account an entry of that text is posted to, kept for one register
// (`nazpok`) or, with the code empty, for every register. The entry forms
// of the cashier edition offer the texts of purpose 1 ("ucel").

#include <string>
#include <string_view>

#include "journal/validations.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::cash {

// The report of all texts of all registers, by register and text.
inline const std::string kTextsReport = "tpoktex";

// The texts an entry of the register `code` may take: those of the register
// and those without one, of purpose 1, ordered by text, on the first.
void narrowTexts(db::Table& poktex, std::string_view code);

// Every text of every register ordered by register and text, on the first
// (what "Tisk" prints).
void allTexts(db::Table& poktex);

// The account of a text as it is left: the blanks taken out, zeros added up
// to the firm's account length; when it is empty or no chart account begins
// with it, the account dialog until it gives a chart account.
std::string textAccount(Session& s, std::string_view typed, journal::ValidationDialogs& dialogs);

// "Uložit": the current row takes the text, account and register code
// trimmed and purpose 1, and every change of `POKTEX` is stored. False
// (the change kept pending, the message shown) when the store failed.
bool saveText(Session& s, db::Table& poktex, std::string_view text, std::string_view account,
              std::string_view registerCode);

}  // namespace obr::cash
