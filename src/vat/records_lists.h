#pragma once
// The six VAT records lists of a period: work tables in the firm folder
// under generated names (beginning with a digit), open under the aliases
// `soubor` ... `soubor5`, whose file names are the shared values of the
// same names; rows in the order of block and number.

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/session.h"
#include "vat/selection.h"

namespace obr::vat {

enum class RecordsList { DomesticInput, DomesticOutput, ThirdInput, ThirdOutput, EuInput, EuOutput };

struct RecordsListInfo {
  RecordsList list;
  const char* alias;    // and shared value
  const char* heading;  // empty where the records screen gives its own
  Book book;
};

inline constexpr RecordsListInfo kRecordsLists[] = {
    {RecordsList::DomesticInput, "soubor", "Záznamní povinnost DPH - VSTUP tuzemsko", Book::Received},
    {RecordsList::DomesticOutput, "soubor1", "Záznamní povinnost DPH - VÝSTUP tuzemsko", Book::Issued},
    {RecordsList::ThirdInput, "soubor2", "Záznamní povinnost DPH - VSTUP třetí země", Book::Received},
    {RecordsList::ThirdOutput, "soubor3", "Záznamní povinnost DPH - VÝSTUP třetí země", Book::Issued},
    {RecordsList::EuInput, "soubor4", "", Book::Received},
    {RecordsList::EuOutput, "soubor5", "", Book::Issued},
};

// Whether a document belongs to the list.
bool belongsTo(RecordsList list, const VatDocument& d);

// Makes the list's work table in `folder` (closing the alias first when a
// previous list is still open), fills it and publishes its file name.
db::Table& buildRecordsList(Session& s, RecordsList list, const std::vector<VatDocument>& book,
                            const std::filesystem::path& folder);

// The domestic input documents over the limit without an evidence number or
// a VAT id, counted in the list `soubor`.
std::size_t incompleteDomesticInput(db::Table& list);

inline const std::string kIncompleteInput =
    "V záznamní povinnosti DPH - VSTUP tuzemsko byly nalezeny nevyplněné záznamy DIČ nebo Evid.čísla";

}  // namespace obr::vat
