#pragma once
// The firm's accounts for POHODA: the chart of accounts added to the peer's
// chart table `OSNOVA` of the firm folder (`u2expohodos`), and the pairs of
// debit and credit accounts of the journal listed in `predkont` with a kind
// code and a number within it (`u2expohodapr`). Both write accounts in the
// peer's six-digit form.

#include <string>
#include <string_view>

#include "exchange/pohoda_address.h"

namespace obr::exchange {

// The account's first three characters, its fifth and sixth (the first two
// analytic digits after the point), then "0": "311.10" is "311100". The
// account is taken trimmed; characters it lacks are left out.
std::string sixDigitAccount(std::string_view account);

// Adds every account of the chart (in the chart's order) that `OSNOVA`
// lacks: one whose six-digit form no row's account begins with gets a row
// copied from the first row of its synthetic account (empty without one),
// with the chart's name, the six-digit account and the next `id`. OSNOVA is
// held exclusively for the run and shown for review at its end. Returns the
// rows added; throws db::DbError for a missing or held OSNOVA.
int u2expohodos(Session& s, const PohodaReview& review);

// The kind code of a document kind: its first character when the second
// is a digit ("F1" -> "F"), else its first two.
std::string pairKindCode(std::string_view kind);

// Fills `predkont.dbf` of the firm folder afresh with the distinct account
// pairs of the journal (ordered by debit and credit account), each with the
// kind code of the first journal row of the pair in document-kind order and
// its number within that code, both accounts in the six-digit form; shown
// for review, then ordered by kind code and number. The table stays open
// under "predkont" for its print. Returns the pairs.
int u2expohodapr(Session& s, const PohodaReview& review);

}  // namespace obr::exchange
