#pragma once
// Writing the VAT filings from their forms: the file dialog, the checks and
// the closing messages. Each returns whether a file was written.
//
// The file name gets ".xml" when typed without an extension. An invalid
// filing writes nothing and says which record, value and field or document
// is wrong; a file that cannot be written is named with the reason. The
// portal's upload address is the installation setting `QEPOADRESA`; when the
// setting `QEPOSCHEMA` names a folder holding the filing's official schema,
// the file is validated against it too, otherwise the closing message says
// that it was not.

#include "runtime/session.h"
#include "vat/filings/compose.h"

namespace obr::vat::ui {

inline const std::string kExportTitle = "Export xml";
inline const std::string kFileTitle = "Umístění a název souboru";
inline const std::string kStatementFileTitle = "Název souboru je libovolný, např. DPHKH-rok-obdobi";
inline const std::string kSalesListHint = "Název souboru zadejte např. ve tvaru DPHSHV-ICO-ROK_VETA";
inline const std::string kNoSalesRows = "Nenalezeny žádné záznamy pro hlášení";
inline const std::string kSalesListTitle = "Souhrnné hlášení";
inline const std::string kReturnDone =
    "Soubor byl vytvořen, zkontrolujte a odešlete jej na finanční úřad např. přes adresu uvedenou na záložce "
    "\"Informace\" ";
inline const std::string kStatementDone =
    "Soubor byl vytvořen, zkontrolujte a odešlete jej na finanční úřad např. přes adresu: ";
inline const std::string kSalesListDone = "Soubor byl vytvořen odešlete jej z odkazu ";
inline const std::string kNotAgainstSchema =
    "\nSoubor nebyl ověřen podle oficiálního schématu podání (v nastavení QEPOSCHEMA není složka se schématy "
    "z daňového portálu).";

// DPHDP3 from the current record of `dph` as the return form holds it; the
// kind of return from its name (else `qdphvyk`), the payer from `qdphplat`.
bool writeReturnFiling(Session& s, bool noSectionC);

// DPHKH1: stores the header edits of the current record of `dph` first; a
// failed store writes no file.
bool writeControlStatementFiling(Session& s, filings::StatementKind kind);

// DPHSHV from the current header of `u2sh2dph` and the rows of `u2sh3dph`.
bool writeSalesListFiling(Session& s);

}  // namespace obr::vat::ui
