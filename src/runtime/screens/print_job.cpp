/*
 * Checks a report name, joins the caller's condition with the one parsed from the clause, and
 * leaves the laying out to layoutForPrint.
 */
#include "runtime/screens/print_job.h"

#include "runtime/print_rules.h"
#include "runtime/screens/report_render.h"
#include "runtime/text.h"

namespace obr::ui {

report::NamedLayout layoutPrint(const report::ReportRegistry& registry, std::string_view name, db::Table* table,
                                Session& session, const db::Predicate& callerCondition, std::string_view clause) {
  report::NamedLayout out;
  const std::string_view trimmed = text::trim(name);
  if (trimmed.empty()) {
    out.error = print::kNoReportNamed;
    return out;
  }
  report::LayoutOptions options;
  // Without a table the clause isn't parsed at all, and the null table goes on to layoutForPrint.
  if (table) {
    print::Clause c = print::parseClause(clause, table->structure());
    if (!c) {
      out.error = c.error;
      return out;
    }
    // A row must meet both conditions; where one is missing the other stands alone, so that the
    // joined lambda never calls an empty one.
    if (callerCondition && c.where)
      options.condition = [a = callerCondition, b = c.where](const db::Row& r) { return a(r) && b(r); };
    else
      options.condition = callerCondition ? callerCondition : c.where;
  }
  return layoutForPrint(registry, trimmed, table, session, std::move(options));
}

}  // namespace obr::ui
