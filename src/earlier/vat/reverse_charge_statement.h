#pragma once
// The reverse-charge records statement: its rows (DPHEVD_E) joined to the
// current header (DPHEVD) by `klic`, the period the form shows, and the XML
// filing `DPHEVD` in the envelope of the VAT filings (vat/filings): the
// filer from the period's return record (`dph`), one VetaE per row of the
// current header. No official schema of this statement exists; the file is
// checked value by value (a control character refuses it, naming the
// attribute) and written beside its target and renamed over it.

#include <string>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"
#include "vat/filings/envelope.h"

namespace obr::earlier::vat {

inline const std::string kNoStatementRows = "Nenalezeny žádné záznamy pro hlášení";
inline const std::string kStatementRowsTitle = "Výpis z evidence...";
inline const std::string kStatementFileTitle = "Název souboru je libovolný, např. DPHEVD-rok-obdobi-Dod/Odb";
inline const std::string kStatementExportTitle = "Export xml";
inline const std::string kStatementWritten = "Soubor byl vytvořen, odešlete jej na finanční úřad např. přes adresu: ";

// The key of the current header; blank when the header table has no record.
std::string statementKey(const db::Table& header);

// Restricts the rows to those of the key, on the first of them; their bases
// summed (`qcelkemzd`).
Decimal restrictStatementRows(db::Table& rows, const std::string& key);

// The period of the header page: "měsíc" and the two-digit month of the end
// when both dates share a month, else "čtvrtletí" and the quarter of the end
// right-aligned in two characters.
struct StatementPeriod {
  std::string label, value;
};
StatementPeriod statementPeriod(Date from, Date to);

// The filing from the return record, the current header and the rows of its
// key (the rows table restricted to them).
obr::vat::filings::Filing statementFiling(const db::Table& dph, const db::Table& header, db::Table& rows,
                                          const std::string& release, Date today);

// "Odeslání hlášení": the file dialog (started in the export folder
// `qkamimp` when it exists), the rows of the current header, the file and
// the messages. The portal address is the setting `QEPOADRESA`.
enum class StatementWrite { NoFile, NoRows, Refused, Written };
StatementWrite writeStatementFiling(Session& s);

}  // namespace obr::earlier::vat
