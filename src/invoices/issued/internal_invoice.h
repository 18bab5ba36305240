#pragma once
// Internal invoices (the installation lomdar, blocks "V", "S", "VS"): one
// cost centre charging another. Each invoice is a row of the issued book
// `odfa` without VAT and without a VAT date, paid on its issue date, and two
// journal rows through the clearing account "395.00": the issuing centre
// credited, the receiving centre debited.
//
//   InternalInvoices run(session);     // the register has prepared the row
//   run.open();                        // the accounts of kind "FO"
//   run.setAmount(500); run.setIssuingCentre("10"); run.receivingCentreLeft("20");
//   InternalSave saved = run.save();   // two journal rows + the book row: one unit
//
// The series stays open: each save prepares the next row of the block. The
// entry binds to the shared values `Qblok`, `Qdruhdokl`, `Qcisdokl`,
// `Qmd`, `Qdal` and `Qstre` (the receiving centre); the tables are the
// session's `odfa`, `denik`, `doklady` and `adresys`.

#include <string>
#include <string_view>
#include <vector>

#include "invoices/issued/recording.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::invoices {

inline const std::string kInternalCaption = "Evidence vystavených vnitropodnikových faktur - ";
inline const std::string kInternalHeading = "Zápis vnitropodnikové faktury";
inline const std::string kClearingAccount = "395.00";
inline const std::string kAmountRefused =
    "Částka může mít nejvýše devět míst před desetinnou čárkou a nesmí být záporná";

struct InternalSave {
  StoreResult stored;
  long long next = 0;  // the number of the row prepared next
};

class InternalInvoices {
 public:
  explicit InternalInvoices(Session& s);

  // At opening: `Qmd` and `Qdal` the defaults of kind "FO", the amount 0,
  // no issuing centre; the receiving centre is the register's `Qstre`.
  void open();

  // "Pořadové číslo": `Qcisdokl` the invoice number without blanks.
  void numberLeft();
  // "Doklad": `Qdruhdokl` the kind; a kind beginning with neither "FO" nor
  // "HV" takes the number after the highest journal number of the kinds
  // that begin it ("P" counts for "PD", a row without a kind for all).
  void kindLeft(std::string_view kind);
  // "Odběratel": the partner into the book row (name as subject, `ico`,
  // number). False when the address book lacks it; nothing changes then.
  bool partnerPicked(long long partner);
  // The receiving centre's picker left: `Qstre` its value, empty for none.
  void receivingCentreLeft(std::string_view centre);

  // "Částka" (mask "999999999.99"): nine whole digits at most, not
  // negative, two decimals; an amount outside is refused (false) and the
  // amount stays.
  Decimal amount() const { return amount_; }
  bool setAmount(Decimal amount);
  const std::string& issuingCentre() const { return issuingCentre_; }
  void setIssuingCentre(std::string_view centre) { issuingCentre_ = std::string(centre); }

  // The two journal rows of the current book row as a save writes them.
  std::vector<JournalRow> journalRows() const;

  // "Uložit": the two journal rows and the book row (no VAT date, paid on
  // the issue date, the issuing centre, the amount) stored as one unit
  // under the book's lock with the number checked in the block; when they
  // cannot be, the failure is shown, nothing of the save stays and the
  // book row keeps what was typed. After a save the next row of the block
  // is prepared and `Qcisdokl` is its number.
  InternalSave save();

  // "Konec" and "Storno": every unsaved change of the book goes, the
  // prepared row with it; invoices saved before stay.
  void leave();

 private:
  db::Table& book() const;
  long long prepareNext(const std::string& block);

  Session& s_;
  Decimal amount_;
  std::string issuingCentre_;
};

}  // namespace obr::invoices
