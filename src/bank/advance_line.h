#pragma once
// The statement line that pays an issued advance invoice ("Zápis výpisu z
// banky", form u2vuzap4): the bank line against the clearing account, the
// split of the received amount over the VAT bands written into the
// invoice's own row (which thereby becomes the tax document of the
// payment), and two saves: "Uložit" records the payment alone, "Zaplacení
// zálohy" also posts the tax document (a base row and a VAT row of kind
// "FO  " against the clearing account) and dates the invoice's VAT when the
// payment settles it.
//
// The bank line is a journal row appended pending when the line opens; the
// band split is a pending change of the invoice row. A save stores the
// line, the invoice with its split, the tax-document rows and a register
// copy together or none of them; a refused save has said why and keeps
// the line pending as entered, so the form stays open. The invoice's paid
// amount is raised from the values stored on disk under the row's lock.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "bank/statement_line.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::bank {

inline constexpr const char* kClearingAccount = "395.00";
inline constexpr const char* kClearingAccountIvb = "394.00";  // customer 14
inline constexpr const char* kTaxDocumentKind = "FO  ";
inline const std::string kOutputVatText = "DPH na výstupu";
inline const std::string kPrintQuestion = "Chceš vytisknout doklad o zaplacení ?";

// The clearing account of the installation.
std::string clearingAccount(const Session& s);

// The bands in the order the form and the print list them.
enum class Band { Basic = 0, Reduced = 1, SecondReduced = 2, Exempt = 3 };

struct AdvanceLine {
  OpenedLine line;  // the pending bank line, on the invoice's row of `odfa`
  // Not stored: the VAT-inclusive amount of the three VAT bands and the
  // text of every band (the printed document's item texts).
  std::array<Decimal, 3> inclusive{};
  std::array<std::string, 4> texts{};
  Decimal total;  // all bases and VAT of the invoice row
  Date paidOn;    // the line's date once a save stored it
};

// Opens the line on the invoice `odfa` stands on, from the hand-off values
// (qpopis, qmauhr, qvazkli, qdruhdokl, qdatum, qstre): debit the kind's
// `pbanka`, credit the clearing account, the variable symbol of the
// invoice when the first row of its link key in the journal's current view
// debits a "311" account, the number the highest numeric one of the kind
// in that view ("0" without any). `qcisdokl`, `qmd`, `qdal` set. Nothing
// when `odfa` stands on no invoice.
std::optional<AdvanceLine> openAdvanceLine(Session& s);

// The band fields of the invoice row as the form binds them.
const char* baseField(Band b);
const char* vatField(Band b);  // nullptr for the exempt band
Decimal bandRate(const SharedValues& v, Band b);

// Leaving a base field: the band's VAT by DPH of the base at its rate (the
// exempt band has none); a VAT field: only the sums; a VAT-inclusive field:
// the basic band when not 0, the reduced ones when above 0, split by DPH
// in kind "S". After each the VAT-inclusive amounts and the total anew.
void baseLeft(Session& s, AdvanceLine& a, Band b);
void vatLeft(Session& s, AdvanceLine& a);
void inclusiveLeft(Session& s, AdvanceLine& a, Band b);
void bandSums(Session& s, AdvanceLine& a);

// Leaving "Doklad": debit the chosen kind's `pbanka`, credit its `pdal`,
// `qdruhdokl` the kind, the number the highest of that kind over the whole
// journal, rows numbered "999999" left out. Returns the line as it stands.
Line advanceKindLeft(Session& s, AdvanceLine& a, std::string_view kind);

// "Uložit" (taxDocument false) or "Zaplacení zálohy" (true): see the file's
// comment. `qdatum` and `qcisdokl` the line's; after the tax document
// `qdruhdokl` "FO  " and `nznacka` "2". Refused: shown, the line pending again.
SaveOutcome saveAdvanceLine(Session& s, AdvanceLine& a, bool taxDocument);

// "Storno": the pending line and the invoice's pending split dropped.
void cancelAdvanceLine(Session& s, const AdvanceLine& a);

}  // namespace obr::bank
