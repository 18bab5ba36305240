#pragma once
// One report of a print dialog laid out for its output: the template named
// over the table the dialog was opened over, narrowed by the caller's own
// condition and by the clause qparreport, with the report font's widths.

#include <string>
#include <string_view>

#include "runtime/db/index.h"
#include "runtime/report.h"
#include "runtime/report_layout.h"
#include "runtime/session.h"

namespace obr::ui {

// The layout, or the message why nothing can be printed: no template name
// (print::kNoReportNamed), a name without a definition (the registry's
// "not available" message), no table, a clause that cannot be used.
report::NamedLayout layoutPrint(const report::ReportRegistry& registry, std::string_view name, db::Table* table,
                                Session& session, const db::Predicate& callerCondition, std::string_view clause);

}  // namespace obr::ui
