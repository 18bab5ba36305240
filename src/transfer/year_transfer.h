#pragma once
// The year transfer of one firm (`u2rokpr`): fills the firm's folder in the
// new year's root from its folder in the previous year's root, and the
// installation's shared tables (address book, exchange rates, bank
// accounts, users and rights) of the new root from the previous root.
//
// The steps are data (yearSteps()): each names its tables, where each comes
// from (the previous firm folder, or the previous root) and what is done
// with it (replaced, appended, emptied, zeroed, or a treatment of its own).
// Before the first change the transfer checks its source (never the new
// year itself), finds every source table the chosen steps need, and takes
// every target table for exclusive use; a missing table is named and a held
// one throws the engine's error for the program's handler, and nothing has
// been changed then. Each step then opens its tables exclusively again and
// stores its rows table by table; a run that stops keeps the steps done.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/db/workspace.h"
#include "runtime/session.h"
#include "transfer/year_tables.h"

namespace obr::transfer {

enum class Source { Firm, Root };  // the previous firm folder or the previous root
enum class Treatment {
  Replaced,  // emptied, then every source row appended
  Appended,  // every source row appended to what the target holds
  Emptied,   // emptied, nothing copied
  Zeroed,    // the value columns set to 0 and `kdatu` cleared
  Own,       // a treatment of its own (invoices, bank accounts, VAT filer data, files)
};

struct StepTable {
  std::string name;  // file name without ".dbf", or with its own extension (VYKAZ.ROZ)
  Source source = Source::Firm;
  Treatment treatment = Treatment::Replaced;
  bool optional = false;  // a missing source is passed over
  bool mark = false;      // both files marked with code page 1250 before the copy
};

enum class StepId {
  Invoices, Assets, LogBook, AddressBook, Rates, DocumentKinds, Journal, Blocks, CashRegisters, CashBook,
  BankAccounts, Chart, PaymentTemplates, Parameters, PrintDefaults, TextBlocks, PriceList, Pictures, Centres,
  VatFiler, Statements, Users,
};

struct YearStep {
  StepId id;
  std::string note;  // progress note of the simplified transfer ("" none)
  std::vector<StepTable> tables;
};

// Every step, in the order of the complete simplified transfer.
const std::vector<YearStep>& yearSteps();
const YearStep& yearStep(StepId id);

// What the option screen chose (U18ROKPR).
struct YearOptions {
  bool complete = true;    // qrokprk
  bool invoices = false;   // qrokprf
  bool assets = false;     // qrokprm
  bool logBook = false;    // qrokprj
  bool addressBook = true; // qrokpra
  bool rates = true;       // qrokprl
};
// The options as the shared values hold them.
YearOptions optionsFromValues(const SharedValues& v);
// The steps the options choose, in their order.
std::vector<StepId> chosenSteps(const YearOptions& o);

// The folders of one transfer.
struct YearFolders {
  std::filesystem::path previousFolder;  // the firm's previous folder
  std::filesystem::path previousRoot;    // its parent (roots A and B are both it)
  std::filesystem::path folder;          // the firm's new folder (current)
  std::filesystem::path root;            // the new root (qroot)
};
// The folders from the previous firm folder, the target folder and the
// session's qroot; an error text when the source is the new year itself:
// inside the new root, or the target folder however written.
struct FoldersResult {
  std::optional<YearFolders> folders;
  std::string error;
};
FoldersResult yearFolders(Session& s, const std::filesystem::path& previousFolder,
                          const std::filesystem::path& target);

// "26": the last two digits of the new root's year (`vrok` of the blocks).
std::string newYearDigits(const std::filesystem::path& root);

// Finds the sources of the steps and takes the targets exclusively for as
// long as it lives. `missing` names the first source that is not there
// (empty when all are). Throws db::DbError for a target another user holds.
class YearCheck {
 public:
  YearCheck(Session& s, const YearFolders& f, const std::vector<StepId>& steps);
  const std::string& missing() const { return missing_; }
  void release() { held_.reset(); }

 private:
  std::unique_ptr<HeldTables> held_;
  std::string missing_;
};

// The message of a missing source table.
std::string missingTableText(const std::filesystem::path& file);

// Runs the chosen steps of the simplified transfer (after the check), with
// their progress notes, ending with "Roční převod byl dokončen".
void runYearSteps(Session& s, const YearFolders& f, const std::vector<StepId>& steps);

// The question-driven transfer (`Qprevod18` false): its fixed series of
// yes/no questions, each step run when answered yes (after the check of
// every step's tables).
void runAskedTransfer(Session& s, const YearFolders& f);

inline const std::string kTransferDone = "Roční převod byl dokončen";

}  // namespace obr::transfer
