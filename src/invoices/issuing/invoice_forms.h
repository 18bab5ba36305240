#pragma once
// The printed issued documents: the nine form templates of the issuing
// form's print buttons, registered in the report registry under their
// template names and printed through the print dialog `tiskset`.
//
//   invoices::addIssuingReports(report::programReports());
//
// The invoice templates print over the item lines `fsoub` with the header
// `faktury`, the book row `odfa`, the language row of `faparam` and the
// recapitulation values of `fazaokza` current; "fafak1z" prints over the
// cursor FAVYB (lines with the header's fields) with the advance sums
// `qzaklad0` ... `qdphN`. Every fixed text is a numbered print text
// (kPrintTexts): the print's language from the translation table, Czech
// when the table has none.

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/report.h"
#include "runtime/report_form.h"

namespace obr::invoices {

// A fixed text of the printed documents: its number in the translation
// table MUTACE and its Czech wording, with the English and German ones an
// installation's table carries.
struct PrintTextDef {
  std::size_t number;
  const char* czech;
  const char* english;
  const char* german;
};
const std::vector<PrintTextDef>& printTexts();

// The Czech wording of a print text, as the templates print it without a
// translation.
std::string czechPrintText(std::size_t number);

// The template of a name, as registered (throws std::out_of_range for another name).
report::FormDefinition issuingForm(const std::string& name);
// The names of the nine templates.
const std::vector<std::string>& issuingFormNames();

void addIssuingReports(report::ReportRegistry& registry);

}  // namespace obr::invoices
