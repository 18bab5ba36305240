#pragma once
// The chart listing of the outputs menu: the year it shows, the tax mark
// of an account and the chart's sheet, every account in account order
// with its kind, tax mark and opening balance.

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/spreadsheet.h"

namespace obr::outputs {

// The year of the journal's current row; 0 on an empty journal or past its end.
int chartListingYear(const db::Table& denik);

// "D" for a tax-relevant profit-and-loss account (`vyslrozv` "D"), else a blank.
std::string taxMark(std::string_view vyslrozv);

// Every account of the chart in account order, whatever filter or key
// range is on it; its view is put back afterwards.
WriteResult writeChartSheet(db::Table& rozvrh, const std::filesystem::path& file);

inline constexpr const char* kChartListingReport = "EIROZVRH";
inline constexpr const char* kCashFlowReport = "EIcasht";

}  // namespace obr::outputs
