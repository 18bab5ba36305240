#pragma once
// The rules of the compensation rates list and its entry over `ceny`: the
// kinds it offers, which rows a kind shows, a new row, and the entry checks.

#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"

namespace obr::logbook {

inline const std::string kNoRateDate = "Musíte zadat nějaký datum";
inline const std::string kNegativeRate = "Cena náhrady nemůže být menší než 0";

// The kinds in the order the list offers them; the first is shown at opening.
inline const std::vector<std::string> kRateKinds = {"Jednostopé", "Osobní", "Nákladní"};

// The rows of the kind: those whose kind begins with it, case ignored.
db::Predicate kindRows(const db::Table& rates, const std::string& kind);

// Appends a rate of the kind from today and leaves it current (pending).
void appendRate(db::Table& rates, const std::string& kind, Date today);

// The refusal of an entered date or rate (empty when it is allowed).
std::string rateDateRefusal(Date date);
std::string rateRefusal(Decimal rate);

}  // namespace obr::logbook
