#pragma once
// The dealer-system sales import of the customer kestap: a table file of the
// dealer system (one row per item of a sales document) is collected in the
// transfer table `odfaprks`, given accounts, block and centre from the
// mapping `u2druza`, summed per document into `odfaprks1` and written into
// the issued-invoice book `odfa` with the document's journal rows in
// `denik`, creating the partners the address book does not know yet.
//
//   DmsImportSteps steps{.dateRange = [&] { open_u2datko(s, host); },
//                        .showTransfer = [&](db::Table& t) { ... }};
//   DmsImportResult r = importDmsSales(session, "/path/FAKTURY.DBF", steps);
//
// Each document's book row and journal rows are stored as one unit, one
// document after another in ascending number: a run that stops leaves the
// documents before the stop whole and nothing of the one it stopped on.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::invoices {

inline const std::string kDmsWait = "Pozor, nahrávám faktury z DMS, prosím čekejte !";
inline const std::string kDmsClear = "Chceš vynulovat komunikační soubor ?";
inline const std::string kDmsLoad = "Chceš nahrát datový soubor z DMS ?";
inline const std::string kDmsAccounts = "Chceš zapsat MD DAL dle komun.tabulky ?";
inline const std::string kDmsLoaded = "Nahrání dat je ukončeno, proveď EXPORT";
inline const std::string kDmsNoKey = "Není klic ";
inline const std::string kDmsTryLater = "Nelze vytvořit nový záznam - zkuste to později";
inline const std::string kDmsDone = "Faktury z DMS nahrány !";
inline const std::string kDmsNoFile = "Nebyl vybrán soubor z DMS, import nebyl proveden";

// The fields of the source file the import reads.
const std::vector<std::string>& dmsSourceFields();

// What the import asks the screens for.
struct DmsImportSteps {
  // The date range (`datod`, `datdo`), as the date-range dialog edits it.
  std::function<void()> dateRange;
  // The transfer table in an editable view, until the user closes it.
  std::function<void(db::Table& transfer)> showTransfer;
};

struct DmsImportResult {
  bool completed = false;  // ran to its end
  int documents = 0;       // documents written (book row with journal rows)
  int skipped = 0;         // duplicates the user declined
  int partners = 0;        // partners created
  std::string message;     // why it stopped
};

// A date of the dealer system: day.month.year followed by a blank and more
// text; a text without a blank gives an empty date.
Date dmsDate(std::string_view text);

// The import of the file, as the register's "Import z DMS" runs it after the
// file choice; the block is the current row of `bloky`. A missing file name,
// a file that cannot be opened, lacks a field the import reads or has an
// `upkd` narrower than 19 characters is refused with a message naming it,
// and nothing is written.
DmsImportResult importDmsSales(Session& s, const std::filesystem::path& file, const DmsImportSteps& steps);

}  // namespace obr::invoices
