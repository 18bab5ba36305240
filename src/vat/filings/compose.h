#pragma once
// The records of the three VAT filings, composed from the return record
// (the current row of DPH11), the control-statement tables and the EC
// sales list tables. Nothing here writes a file (envelope.h does).

#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/shared_values.h"
#include "vat/filings/envelope.h"

namespace obr::vat::filings {

// The pieces of a name field split at its blanks: the first name and the
// surname each end in their blank; the relation is the rest.
struct NameParts {
  std::string first, second, rest;
};
// `text` filled up with blanks to `width` characters, not trimmed.
NameParts splitName(std::string_view text, std::size_t width);

// The house number field split at its first "/": the descriptive number
// before, the orientation number after (a single blank without "/").
struct HouseNumber {
  std::string descriptive, orientation;
};
HouseNumber splitHouseNumber(std::string_view fax);

// The VAT number without the country prefix: the first two characters are
// dropped only when they are letters.
std::string withoutCountry(std::string_view dic);

// Which filing the filer record is for: the return and the control
// statement share it; the EC sales list writes a shorter one.
enum class Form { Return, ControlStatement, SalesList };

// VetaP from the current row of `dph`.
Record filer(const db::Table& dph, Form form);

// ---- DPHDP3 -----------------------------------------------------------------

struct ReturnOptions {
  Date today;
  int kind = 1;         // qdphvyk: 1 regular, 2 corrective, 3 supplementary
  int payer = 1;        // qdphplat: 1, 2, 3
  bool noSectionC = false;  // the check box "Neexistují údaje pro C.oddíl"
};

// The kind of a return from its name: "Řádné" 1, "Opravné" 2, "Dodatečné" 3;
// `otherwise` for a name of the user's own.
int returnKind(std::string_view ucel, int otherwise);

Filing returnFiling(const db::Table& dph, const ReturnOptions& o);

// ---- DPHKH1 -----------------------------------------------------------------

// The kinds of a control statement with their form codes.
enum class StatementKind { Regular, Subsequent, Corrective, SubsequentCorrective };
char statementCode(StatementKind k);  // 'B', 'N', 'O', 'E'

struct ControlStatementSources {
  db::Table* kha1 = nullptr;
  db::Table* kha2 = nullptr;
  db::Table* kha4 = nullptr;
  db::Table* kha5 = nullptr;
  db::Table* khb1 = nullptr;
  db::Table* khb2 = nullptr;
  db::Table* khb3 = nullptr;
};

// The tables' rows in their order; VetaA5 and VetaB3 as column sums; VetaC
// from the totals in the shared values.
Filing controlStatementFiling(const db::Table& dph, const ControlStatementSources& tables, const SharedValues& v,
                              StatementKind kind, Date today);

// ---- DPHSHV -----------------------------------------------------------------

// The header record `u2sh2dph` (its `datum` is the filing date) and the rows `u2sh3dph`.
Filing salesListFiling(const db::Table& dph, const db::Table& header, db::Table& rows);

// Pages of 20 rows.
int salesListPages(std::size_t rows);

}  // namespace obr::vat::filings
