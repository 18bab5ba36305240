#pragma once
// Moving a firm's parameters on to the new year, after the year transfer has
// copied its user parameters (USERPAR1) from the previous year's folder: the
// years inside the parameters, the VAT rates that change with the new year
// and the year in the folders of the firm's bank accounts (BUCTY of the
// installation root).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/session.h"

namespace obr::transfer {

// The years of a transfer: that of the previous firm folder's installation
// root and that of the new root.
struct TransferYears {
  int previous = 0;
  int next = 0;
};

// The years from the previous firm folder (".../U2_2023/P1/") and the new
// installation root (".../U2_2024/"); nothing when either folder lies outside
// a root named with its year.
std::optional<TransferYears> transferYears(std::string_view previousFolder, std::string_view newRoot);

// The year shift of every USERPAR1 row of the new firm folder, in physical
// order. A text holding the previous year gets its first occurrence replaced
// by the new year, and then one that held the year before gets that year's
// first occurrence replaced by the previous year; the width stays. A date of
// the previous year moves to the same day of the new year, one of the year
// before to the previous year; 29 February where the target year has none
// becomes 28 February. Each changed row's shared value follows at once.
void shiftParameterYears(Session& s, const std::filesystem::path& newFolder, const TransferYears& years);

// The VAT rates of the new year in USERPAR1 (the stored values only: opening
// the firm publishes them). The simplified transfer changes only the rates
// of 2024; the question-driven one also those of 2008 to 2013.
void setNewYearRates(Session& s, const std::filesystem::path& newFolder, const TransferYears& years,
                     bool simplified);

// The first occurrence of the previous year in `uvpcesta` and `upucesta` of
// every BUCTY row of the new root whose `ico` is the firm's `qico`.
void moveBankFolders(Session& s, const std::filesystem::path& newRoot, const TransferYears& years);

// The simplified transfer: year shift, rates, bank folders, without asking.
// Nothing happens when the years cannot be told.
void moveParametersSimplified(Session& s, std::string_view previousFolder, const std::filesystem::path& newFolder,
                              std::string_view newRoot);

// The question-driven transfer: asks before the year shift and before the
// bank folders; the rates are set whatever the first answer. Nothing is
// asked or changed when the years cannot be told.
void moveParametersAsked(Session& s, std::string_view previousFolder, const std::filesystem::path& newFolder,
                         std::string_view newRoot);

}  // namespace obr::transfer
