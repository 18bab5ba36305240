#pragma once
// The entry of an EU received document (and, with its own VAT kind, of a
// foreign one), beside the domestic rules of invoice_entry.h that it shares:
// the supplier charges no Czech VAT, so the VAT of each band is computed
// from its base into the self-assessed fields `cast23jcd`, `cast5jcd` and
// `castnjcd` (the charged VAT `dandph..` stays 0), and while the document
// is in a foreign currency the bases of one amount shift from band to band.

#include <string>
#include <string_view>

#include "invoices/received/invoice_entry.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::invoices::received {

inline const std::string kNoEuEntryBlock = "není nastaven blok pro EU faktury";
inline const std::string kOnlyEuDocuments = "Pouze pro EU faktury";
inline const std::string kEuVatKind = "320";
inline const std::string kNotInReturnKind = "999";

// Whether the EU screens work in the block: one beginning with "U", for
// `ivb` (14) one beginning with "Y".
bool euBlock(const Session& s, std::string_view block);

// The state the EU entry starts each document with: its VAT stands in the self-assessed fields.
EntryState selfAssessedEntry();

// "Celkem" of the four bases, `Qcelkemz` the same, `Qcelkemd` the three
// self-assessed VATs; the bases' sum is kept as shown (`e.shownBases`).
void selfAssessedAmounts(SharedValues& v, const db::Table& dofa, EntryState& e);

// Leaving a base: a base not 0 gets its VAT at the band's rate. While the
// rate is not 1 (any currency but crowns, also a rate not yet set) the
// document's amount stays as shown before: the basic base gives the rest to
// the reduced one, a reduced base gives it to the exempt one (while no
// amount is shown yet there is none to keep). In crowns every band stands
// alone. A base set back to 0 keeps its VAT. `anyRate`: the amount is kept
// in crowns too (the earlier foreign entry).
void selfAssessedBaseLeft(Session& s, db::Table& dofa, EntryState& e, Band b, bool anyRate = false);

// Leaving "Částka v měně": the basic base = rate × currency amount in hundredths.
void selfAssessedCurrencyAmountLeft(SharedValues& v, db::Table& dofa, EntryState& e);

// The partner pick of the EU entry: the domestic one and the partner's `ico`.
void euPartnerPicked(Session& s, db::Table& dofa, const db::Table& adresys, EntryState& e);

// Leaving "Doklad" of the EU entry: the domestic kind's accounts and
// number, the VAT row debiting the kind's `pmddph` and crediting its
// `pdaldph` (the block's `zavimp` when set); in a block beginning with "U"
// the block's input VAT `dpnimp` and output VAT `dpvimp` (`Qmddph`, `Qdaldph` too).
void euJournalKindLeft(Session& s, const db::Table& dofa, db::Table& doklady, db::Table& bloky, db::Table& denik,
                       const EntryState& e, std::string_view kind);

// Which account of the posting an account entry holds.
enum class PostingAccount { BaseDebit, BaseCredit, VatDebit, VatCredit };
// For `ivb`: an account of the chart not beginning with 5 or 6 gives its
// reporting code, the base debit `qdc8` (`dc8`), the base credit `qdc8dal`
// (`dc8dal`), the VAT debit `qdc8a` (`dc8`). `rozvrh` keeps its place.
void takeReportingCode(Session& s, db::Table& rozvrh, PostingAccount which, std::string_view account);

// The posting option of an EU document: 2 (the book only) in invoicing-only
// mode (`Qjenfak`) or under tax records, else 1.
void euPostingOption(SharedValues& v);

}  // namespace obr::invoices::received
