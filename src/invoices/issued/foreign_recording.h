#pragma once
// Recording a foreign issued invoice (kind "OZ  ", a block beginning with
// "2") in the issued-invoice book `odfa` and its posting in the journal
// `denik`: one amount in the currency `mencastka`, the rate for one unit
// `kurz` and the amount in crowns `castka` (the exempt base), no VAT.
//
//   ForeignRecording r(session, /*adding=*/true);   // `odfa` on the row
//   r.open();
//   r.currencyLeft("EUR");  r.amountLeft();         // castka = mencastka × kurz
//   ForeignSave saved = r.save(openLine);            // book row + base row in one unit
//
// The entry form binds its journal part to the shared values `zdatum`,
// `Qdruhdokl`, `Qcisdokl`, `Qucel`, `Qcelkemz`, `Qmd`, `Qdal`, `Qnenulo` and
// `Qzakazka`; the tables are the session's `odfa`, `doklady`, `denik`,
// `adresys`, `zakazky` and `kurz`.
//
// Adding stores the book row with its base journal row as one unit, the
// number checked under the book's file lock; the split rows (the journal's
// allocation loop, revenue style) then move the base row's credit on, each
// line stored as it is entered. A correction stores the book row only.

#include <optional>
#include <string>
#include <string_view>

#include "invoices/issued/customers.h"
#include "invoices/issued/recording.h"
#include "journal/allocation.h"
#include "runtime/session.h"

namespace obr::invoices {

inline const std::string kForeignKind = "OZ  ";
inline const std::string kForeignCaption = "Evidence vystavených faktur zahraničních - ";
inline const std::string kDuplicateNumber = "DUPLICITA PORCI=";
inline const std::string kSplitQuestion = "Chceš rozúčtovat ?";

// The blocks of foreign issued invoices begin with "2".
bool foreignBlock(std::string_view block);

struct ForeignSave {
  StoreResult stored;   // the book row (and base row) as one unit
  bool posted = false;  // a base journal row was written
  int splitLines = 0;   // split rows stored after it
  long long next = 0;   // adding: the number of the row prepared next
};

class ForeignRecording {
 public:
  ForeignRecording(Session& s, bool adding);

  bool adding() const { return adding_; }

  // Every initialisation (also after each adding save): the kind's default
  // accounts (`doklady` "OZ"), the register's VAT-kind filter cleared when
  // adding, the posting option, `zdatum` the issue date, `Qcelkemz` the
  // row's `castka`.
  void open();

  // ---- leaving the fields ------------------------------------------------------
  // "Pořadové číslo": `Qcisdokl`; adding: the variable symbol and the due
  // date after `Qsplpocd` days; the partner's days are forgotten. For
  // `lomdar` and `vorn` another listed row of the number gives
  // "DUPLICITA PORCI=" + number (shown, waiting); the entry goes on.
  std::optional<std::string> numberLeft();
  // "Datum DPH" (after the date check): VAT date, journal date and issue date.
  void vatDateLeft(Date date);
  // "Datum vystavení" (after the date check): the due date after the
  // partner's days when a partner with days was picked since the number was
  // last left, else after `Qsplpocd`.
  void issueDateLeft(Date date);
  void journalDateLeft(Date date);
  // "Předmět": the journal text; with jobs tracked the job the text begins with.
  void subjectLeft();
  // "Označení měny": adding takes the rate for one unit at the issue date
  // (1 without a listed rate); a correction keeps its rate.
  CurrencyRate currencyLeft(std::string_view currency);
  // "Částka v měně": `castka` and `Qcelkemz` = `mencastka` × `kurz` to hundredths.
  void amountLeft();
  // "Celkem Kč": the amount in crowns typed.
  void czkLeft(Decimal czk);
  // "Datum VDD/JSD": a filled date becomes the VAT date (only).
  void customsDateLeft(Date date);
  void centreLeft(std::string_view centre);
  void vatKindLeft(std::string_view kind);
  // "Doklad": the kind's accounts; another kind than "OZ" numbers the
  // journal rows after the highest number of that kind.
  void kindLeft(std::string_view kind);
  // "Odběratel": the partner of the address book into the row. False when
  // the address book lacks it (nothing changes).
  bool partnerPicked(long long partner);

  // Whether the adding save writes the base row: not invoicing only, not
  // an advance block without `QFAZDODE`, posting option 1.
  bool posts() const;

  // "Uložit". Adding: the base row and the book row stored as one unit (a
  // failure is shown, nothing is stored and the row keeps its entries);
  // then "Chceš rozúčtovat ?" and the split; then the next row of the block
  // prepared (always a foreign invoice). Correcting: the book row alone.
  ForeignSave save(const journal::AllocationLine& openLine);

  // "Storno" and "Návrat": the row's pending changes go, so a prepared row
  // never stored disappears; a stored document keeps its row.
  void leave();

 private:
  db::Table& book() const;
  void setDueDate(int days);

  Session& s_;
  bool adding_;
  std::optional<int> partnerDays_;
};

}  // namespace obr::invoices
