#pragma once
// The item lines of the document being composed, in the work table `fsoub`
// (codelists::makeLineTable): new lines always go to the end, so the stored
// document keeps the order in which its lines were written.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::invoices {

// A new empty line at the end, current: number 0, blank text, the unit
// `unit` (the print language's default `pmmj`), the document's link key and
// the rate given.
void appendEmptyLine(db::Table& fsoub, const std::string& unit, const std::string& vazkli, Decimal rate);

// A stored text as lines of at most `width` characters: broken at its own
// line ends and, within a line, between words (a word longer than a line is
// cut). An empty line of the text stays an empty line.
std::vector<std::string> snippetLines(std::string_view text, std::size_t width);

// "Vložit text": the stored text `zkmem` named `name` (trimmed comparison)
// appended as text lines ("T", amounts and rate 0, blank unit), no wider
// than 100 characters nor than the line's text field. Returns how many
// lines were appended: none when no text has that name.
int insertSnippet(Session& s, db::Table& fsoub, std::string_view name, const std::string& vazkli);

// The recapitulation of the page and the line dialog: the band sums of the
// lines (no document rounding, no currency) published into the shared
// values; the current line stays current.
void recapitulateLines(Session& s, db::Table& fsoub);

}  // namespace obr::invoices
