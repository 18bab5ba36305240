/*
 * Carries one firm's data from its previous year's folder and root into the new year's. The step
 * list in yearSteps() is the shared plan: YearCheck reads it to find sources and take targets, and
 * both runYearSteps() and runAskedTransfer() look their steps up in it. Most tables end in
 * copyTable(), which opens a workspace of its own, copies row by row and stores once; invoices,
 * bank accounts, VAT filer data, pictures and MAXID go by other routes. Callers need yearFolders()
 * first, then YearCheck, then one of the two runs.
 */
#include "transfer/year_transfer.h"

#include <algorithm>

#include "data/catalogue.h"
#include "data/editions.h"
#include "data/tables.h"
#include "runtime/aside_file.h"
#include "runtime/db/error.h"
#include "runtime/db/os_file.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "transfer/carry.h"
#include "transfer/year_move.h"
#include "transfer/year_tables.h"

namespace fs = std::filesystem;

namespace obr::transfer {

namespace {

// The third argument here is `mark`, while in root() it is `optional`. So firm("CENY",
// T::Replaced, true) gets its code page marked, but root("KALENDAR", T::Replaced, true) may be
// missing in the previous year.
StepTable firm(std::string name, Treatment t, bool mark = false, bool optional = false) {
  return StepTable{std::move(name), Source::Firm, t, optional, mark};
}
// Root tables are never marked with a code page by copyTable(), since `mark` is fixed to false
// here.
StepTable root(std::string name, Treatment t, bool optional = false) {
  return StepTable{std::move(name), Source::Root, t, optional, false};
}

// Columns zeroTable() clears in VROZ, VROZZ and VYKAZ.ROZ. A table need not have them all, because
// those it lacks are passed over.
const std::vector<std::string> kBalanceColumns = {
    "brutto",  "cbrutto",  "korekce",  "ckorekce", "netto",   "cnetto",  "mnetto",   "mbrutto",  "mkorekce",
    "brutto2", "korekce2", "netto2",   "mbrutto2", "mkorekce2", "mnetto2", "cmnetto", "cmbrutto", "cmkorekce"};
const std::vector<std::string> kProfitColumns = {"sledo", "csledo", "minul", "cminul", "sledo2", "minul2"};

// Fields carryVatFiler() copies between the two DPH11 tables. Each is looked up by name on both
// sides and skipped when either layout lacks it. `obdobi` is not listed, so the value set for the
// new row stays.
const std::vector<std::string> kFilerFields = {
    "ucel",     "finurad",  "pracoviste", "dic",       "zast",      "jmeno",    "prijmeni", "titul", "obchjmeno1",
    "obchjmeno", "adresa",  "dodatek",    "obec",      "psc",       "telef",    "ulice",    "fax",   "okres",
    "jstat",    "jmeno1",   "prijmeni1",  "postaveni", "datum",     "sestavil", "telefon",  "statist1", "ico",
    "kodzast",  "identzast", "typzast",   "email",     "iddats",    "datnarzast"};

// The file of a step's table in a folder: its name with ".dbf" unless it
// has an extension of its own, found without regard to case.
fs::path tableIn(const fs::path& folder, const std::string& name) {
  // Any dot in the name counts as an extension: "BUCTY" becomes "BUCTY.dbf", while "VYKAZ.ROZ" is
  // searched for as it stands.
  return db::findNoCase(folder, name.find('.') == std::string::npos ? name + ".dbf" : name);
}

bool isFile(const fs::path& p) {
  // With an error code the test answers false for a path that cannot be examined, instead of
  // throwing.
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

fs::path sourceFolder(const YearFolders& f, const StepTable& t) {
  return t.source == Source::Firm ? f.previousFolder : f.previousRoot;
}
fs::path targetFolder(const YearFolders& f, const StepTable& t) {
  return t.source == Source::Firm ? f.folder : f.root;
}

// Own counts as needing a source, so YearCheck also looks for odfa, dofa and DPH11 although
// copyTable() never handles them. BUCTY and MAXID escape that check only because they are
// optional.
bool needsSource(const StepTable& t) { return t.treatment != Treatment::Zeroed && t.treatment != Treatment::Emptied; }

// Buffered means that appended and changed rows stay pending until store() commits them.
db::OpenMode exclusive() {
  db::OpenMode m;
  m.exclusive = true;
  m.buffered = true;
  return m;
}

void store(db::Table& t) { storeTable(t); }

using RowCheck = std::function<bool(const db::Table&)>;
using RowChange = std::function<void(db::Table&)>;

// Copies the source table into the target as the treatment says.
void copyTable(Session& s, const YearFolders& f, const StepTable& st, const RowCheck& keep = nullptr,
               const RowChange& change = nullptr) {
  // `keep` is asked about the source row before anything is appended; `change` gets the target row
  // after the copy, so what it sets wins over the copied values.
  const fs::path from = tableIn(sourceFolder(f, st), st.name);
  const fs::path to = tableIn(targetFolder(f, st), st.name);
  // The marking works on the files by path and comes before either table is opened below. A file
  // that does not exist yet is passed over.
  if (st.mark) {
    if (isFile(from)) Q_CPDBF(from, 1250);
    if (isFile(to)) Q_CPDBF(to, 1250);
  }
  db::Workspace ws(s.data().options());
  db::Table* source = nullptr;
  if (needsSource(st)) {
    // This return comes before the target is opened or zapped, so a missing source leaves the new
    // year's table as it was, even when the treatment is Replaced.
    if (!isFile(from)) return;  // an optional table the previous year lacks
    source = &ws.open(from, "zdroj", db::OpenMode{.readOnly = true});
    source->setOrder("");
  }
  db::Table& target = isFile(to) ? ws.open(to, "cil", exclusive())
                                 : ws.create(to, source->structure().defs(), "cil", exclusive());
  target.setOrder("");
  // Appended keeps the rows already there, so running such a copy twice adds the source rows
  // twice; Replaced gives the same rows each time.
  if (st.treatment == Treatment::Replaced || st.treatment == Treatment::Emptied) target.zap();
  if (!source) return;
  for (bool ok = source->goTop(); ok; ok = source->skip(1)) {
    if (keep && !keep(*source)) continue;
    target.appendBlank();
    copyRowByName(*source, target);
    if (change) change(target);
  }
  // One commit covers all the copied rows. An exception in the loop leaves before it, with the
  // rows still pending.
  store(target);
}

// Sets the value columns to 0 and clears `kdatu` in every row.
void zeroTable(Session& s, const fs::path& file, const std::vector<std::string>& columns) {
  // Works on the new year's own file and reads nothing from the previous year; a file that is not
  // there is simply passed over.
  if (!isFile(file)) return;
  db::Workspace ws(s.data().options());
  db::Table& t = ws.open(file, "vykaz", exclusive());
  std::vector<std::string> present;
  // The columns are matched against the layout once, before the loop, so that set() is never
  // called with a name this table lacks.
  for (const std::string& c : columns)
    if (t.structure().indexOf(c) >= 0) present.push_back(c);
  const bool hasDate = t.structure().indexOf("kdatu") >= 0;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
    for (const std::string& c : present) t.set(c, db::Value(Decimal(0)));
    if (hasDate) t.set("kdatu", db::Value(Date()));
  }
  store(t);
}

void note(Session& s, const std::string& text) {
  if (!text.empty()) zprava(s, text);
}

// Root B's bank accounts of the firm that the new root does not hold yet.
void mergeBankAccounts(Session& s, const YearFolders& f, const std::string& noteText,
                       const std::string& missing = " BUCTY ještě nejsou v ") {
  const fs::path to = tableIn(f.root, "BUCTY");
  const fs::path from = tableIn(f.previousRoot, "BUCTY");
  // A missing table on either side is reported to the user and ends only this step; nothing is
  // thrown, so the rest of the transfer goes on.
  if (!isFile(to)) {
    zprava(s, missing + to.string(), true);
    return;
  }
  if (!isFile(from)) {
    zprava(s, missing + from.string(), true);
    return;
  }
  note(s, noteText);
  db::Workspace ws(s.data().options());
  db::Table& source = ws.open(from, "zdroj", db::OpenMode{.readOnly = true});
  db::Table& target = ws.open(to, "cil", exclusive());
  std::vector<std::string> accounts;
  // Collects the trimmed account numbers of every row in the new root, whichever firm it belongs
  // to. An account already listed under another `ico` is therefore not added again.
  for (bool ok = target.goTop(); ok; ok = target.skip(1)) accounts.emplace_back(text::trim(target.text("ubucet")));
  const std::string ico(text::trim(s.values().text("qico")));
  for (bool ok = source.goTop(); ok; ok = source.skip(1)) {
    // The previous root's table is shared by several firms, so only rows with the current firm's
    // `qico` are considered. Both sides are trimmed because padding must not decide the match.
    if (std::string(text::trim(source.text("ico"))) != ico) continue;
    const std::string account(text::trim(source.text("ubucet")));
    if (std::find(accounts.begin(), accounts.end(), account) != accounts.end()) continue;
    target.appendBlank();
    copyRowByName(source, target);
    // Remembering the account just added keeps a number that occurs twice in the source from being
    // appended twice; the first row wins.
    accounts.push_back(account);
  }
  store(target);
}

// The new DPH11 gets the filer data of the previous first row, only when it has no row.
void carryVatFiler(Session& s, const YearFolders& f, bool simplified = true) {
  const fs::path from = tableIn(f.previousFolder, "DPH11");
  const fs::path to = tableIn(f.folder, "DPH11");
  Q_CPDBF(from, 1250);
  Q_CPDBF(to, 1250);
  db::Workspace ws(s.data().options());
  db::Table& target = ws.open(to, "cil", exclusive());
  // A single existing row is enough to leave the table alone, which also makes a repeated transfer
  // harmless to filer data entered in the new year.
  if (target.goTop()) return;  // rows of its own stay
  db::Table& source = ws.open(from, "zdroj", db::OpenMode{.readOnly = true});
  source.setOrder("");
  target.appendBlank();
  target.set("obdobi", std::string("00"));
  // When the previous table is empty the new row is still stored, holding only `obdobi` "00".
  if (source.goTop()) {
    for (const std::string& field : kFilerFields) {
      const int i = source.structure().indexOf(field);
      const int j = target.structure().indexOf(field);
      if (i < 0 || j < 0) continue;
      if (!simplified) {
        // The question-driven transfer leaves these out, and takes the
        // later fields only where the previous table keeps them as text.
        if (field == "pracoviste" || field == "datnarzast") continue;
        if ((field == "typzast" || field == "email" || field == "iddats") &&
            source.structure().field(i).type != db::FieldType::Character)
          continue;
      }
      // The layouts of the two years may differ in type. A value the target field refuses leaves
      // that field as appendBlank() made it, and the other fields still go across; any other
      // engine error ends the step.
      try {
        target.set(j, source.get(i));
      } catch (const db::DbError& e) {
        if (e.kind() != db::ErrorKind::BadValue) throw;
      }
    }
  }
  store(target);
}

void copyPictures(const YearFolders& f, std::string_view prefix = {}) {
  std::error_code ec;
  // Looks only at the folder itself, not at its subfolders. An error while listing ends the loop
  // through `ec` without an exception.
  for (fs::directory_iterator it(f.previousFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length test comes first because `size() - 4` would wrap round for a shorter name. The
    // extension is compared without regard to case.
    if (!it->is_regular_file() || name.size() < 4 || !text::equalNoCase(name.substr(name.size() - 4), ".jpg")) continue;
    // An empty prefix lets every picture through; with "logo", "Logo1.JPG" is copied and
    // "photo.jpg" is not.
    if (name.size() < prefix.size() || !text::equalNoCase(name.substr(0, prefix.size()), prefix)) continue;
    // Written aside and renamed into place: a link planted at the name in
    // the shared folder is replaced, never written through.
    copyAside(it->path(), f.folder / name);
  }
}

void runStepTables(Session& s, const YearFolders& f, const YearStep& step);

// The four steps with code of their own return before the common note. Only BankAccounts among
// them has note text, and it is handed on so that it appears after the check that both files
// exist.
void runStep(Session& s, const YearFolders& f, const YearStep& step) {
  switch (step.id) {
    case StepId::Invoices:
      carryUnpaidSimplified(s, f.previousFolder, f.folder);
      return;
    case StepId::BankAccounts:
      mergeBankAccounts(s, f, step.note);
      return;
    case StepId::VatFiler:
      carryVatFiler(s, f);
      return;
    case StepId::Pictures:
      copyPictures(f);
      return;
    default:
      break;
  }
  note(s, step.note);
  runStepTables(s, f, step);
  // Has to follow the table copy: USERPAR1 is treated as Replaced, so anything written to the
  // target before would be zapped.
  if (step.id == StepId::Parameters) {
    moveParametersSimplified(s, paths::withSeparator(f.previousFolder.string()), f.folder,
                             paths::withSeparator(f.root.string()));
  }
}

// The tables of a step, each as the step treats it.
void runStepTables(Session& s, const YearFolders& f, const YearStep& step) {
  // Shows no notes itself, so the question-driven transfer can call it after notes of its own. It
  // applies the row filters and changes a plain copyTable() call would leave out.
  for (const StepTable& t : step.tables) {
    switch (step.id) {
      case StepId::Blocks: {
        // For a root of 2026 this is "26". A copied row gets it in `vrok` only when `vblok` is not
        // blank and `blok` does not begin with M or m; a row with `blok` "M1" keeps the previous
        // year's value.
        const std::string year = newYearDigits(f.root);
        copyTable(s, f, t, nullptr, [&](db::Table& row) {
          const std::string blok(text::trim(row.text("blok")));
          if (!text::trim(row.text("vblok")).empty() && !(blok.size() && (blok[0] == 'M' || blok[0] == 'm')))
            row.set("vrok", year);
        });
        break;
      }
      case StepId::Chart:
        // The copy has just brought over the previous year's `zustatek`, so it is set to 0
        // afterwards, row by row.
        copyTable(s, f, t, nullptr, [](db::Table& row) { row.set("zustatek", db::Value(Decimal(0))); });
        break;
      case StepId::AddressBook:
        // MAXID goes across as a whole file rather than row by row, and takes the place of the one
        // in the new root. A missing source is passed over, but a failed copy throws with the
        // system's error number.
        if (t.name == "MAXID") {
          const fs::path from = tableIn(f.previousRoot, "MAXID");
          if (isFile(from)) {
            const fs::path to = tableIn(f.root, "MAXID");
            AsideFile copy(to);
            if (!copy.copyFrom(from) || !copy.place())
              throw fs::filesystem_error("Soubor nelze zkopírovat", from, to,
                                         std::error_code(copy.errorNumber(), std::generic_category()));
          }
        } else if (t.name == "ADRETE") {
          // Rows with a blank `firma` stay behind.
          copyTable(s, f, t, [](const db::Table& r) { return !text::trim(r.text("firma")).empty(); });
        } else if (t.name == "ADREKON") {
          // Rows whose `STAV` is F, in either case, stay behind.
          copyTable(s, f, t, [](const db::Table& r) { return !text::equalNoCase(text::trim(r.text("STAV")), "F"); });
        } else {
          copyTable(s, f, t);
        }
        break;
      case StepId::Statements:
        // The names are compared exactly as yearSteps() spells them. VZZ, VZZZ and VYKAZ.ZIS fall
        // to the second column list.
        zeroTable(s, tableIn(f.folder, t.name),
                  t.name == "VROZ" || t.name == "VROZZ" || t.name == "VYKAZ.ROZ" ? kBalanceColumns : kProfitColumns);
        break;
      default:
        copyTable(s, f, t);
        break;
    }
  }
}

}  // namespace

// The order of the entries is the order of the simplified run, since chosenSteps() keeps it. The
// order of tables inside a step matters too: runAskedTransfer() picks POKTEX as tables[1] of
// CashRegisters, and askedTables() pairs its notes with tables by position. Built once on first
// use, so references into it stay valid.
const std::vector<YearStep>& yearSteps() {
  using T = Treatment;
  static const std::vector<YearStep> steps = {
      {StepId::Invoices, "", {firm("odfa", T::Own), firm("dofa", T::Own)}},
      {StepId::Assets,
       "Čekejte prosím, převádím majetek  ....",
       {firm("ezakpro", T::Replaced, true), firm("zakpro", T::Replaced, true), firm("zpodpis", T::Replaced, true),
        firm("ucinvkn", T::Replaced, true)}},
      {StepId::LogBook,
       "Čekejte prosím, převádím Knihu jízd  ....",
       {firm("CENY", T::Replaced, true), firm("AUTA", T::Replaced, true), firm("CASJIZDY", T::Replaced, true)}},
      {StepId::AddressBook,
       "Čekejte prosím, převádím Adresář obchodních partnerů....",
       {root("ADRETE", T::Replaced), root("ADREKON", T::Replaced), root("ADREKOS", T::Replaced),
        root("ADREPROV", T::Replaced), root("KALENDAR", T::Replaced, true), root("VLASTNIK", T::Replaced, true),
        root("MAXID", T::Own, true)}},
      {StepId::Rates, "Čekejte prosím, převádím kurzovní lístek  ....", {root("kurz", T::Replaced)}},
      {StepId::DocumentKinds,
       "Čekejte prosím, převádím číselník dokladů (soubor DOKLADY)  ....",
       {firm("doklady", T::Replaced, true)}},
      {StepId::Journal, "", {firm("denik", T::Emptied, true)}},
      {StepId::Blocks, "Čekejte prosím, převádím číselník bloků (soubor BLOKY)  ....", {firm("bloky", T::Replaced, true)}},
      {StepId::CashRegisters,
       "Čekejte prosím, převádím seznam pokladen (soubor BPOKL)  ....",
       {firm("BPOKL", T::Replaced, true), firm("POKTEX", T::Replaced, true)}},
      {StepId::CashBook, "", {firm("POKLAD", T::Emptied)}},
      {StepId::BankAccounts,
       "Čekejte prosím, převádím bankovní účty (soubor BUCTY)  ....",
       {root("BUCTY", T::Own, true)}},
      {StepId::Chart, "Čekejte prosím, převádím účtový rozvrh (soubor ROZVRH)  ....", {firm("rozvrh", T::Replaced)}},
      {StepId::PaymentTemplates, "", {firm("HRTIPU", T::Replaced)}},
      {StepId::Parameters,
       "Čekejte prosím, převádím uživatelské parametry (soubor userpar1)  ....",
       {firm("USERPAR1", T::Replaced)}},
      {StepId::PrintDefaults,
       "Čekejte prosím, převádím parametry a texty pro tisk faktur  ....",
       {firm("FAPARAM", T::Replaced, true)}},
      {StepId::TextBlocks, "", {firm("zkmem", T::Appended, false, true)}},
      {StepId::PriceList,
       "Čekejte prosím, převádím ceník pro fakturaci(soubor CENIK)  ....",
       {firm("CENIK", T::Appended, true)}},
      {StepId::Pictures, "", {}},
      {StepId::Centres, "Čekejte prosím, převádím číselník středisek (soubor STREDI)  ....", {firm("STREDI", T::Replaced)}},
      {StepId::VatFiler, "", {firm("DPH11", T::Own, true)}},
      {StepId::Statements,
       "",
       {firm("VROZ", T::Zeroed), firm("VROZZ", T::Zeroed), firm("VZZ", T::Zeroed), firm("VZZZ", T::Zeroed),
        firm("VYKAZ.ROZ", T::Zeroed, false, true), firm("VYKAZ.ZIS", T::Zeroed, false, true)}},
      {StepId::Users,
       "Čekejte prosím, převádím seznam uživatelů a jejich práv  ....",
       {root("SECUR", T::Replaced), root("DENY", T::Replaced), root("TAG1", T::Replaced), root("AUSER", T::Replaced)}},
  };
  return steps;
}

const YearStep& yearStep(StepId id) {
  for (const YearStep& s : yearSteps())
    if (s.id == id) return s;
  // Every StepId has an entry in the list now, so this is reached only when a value is added to
  // the enum without one.
  throw std::invalid_argument("unknown year step");
}

YearOptions optionsFromValues(const SharedValues& v) {
  YearOptions o;
  o.complete = v.logical("qrokprk");
  o.invoices = v.logical("qrokprf");
  o.assets = v.logical("qrokprm");
  o.logBook = v.logical("qrokprj");
  o.addressBook = v.logical("qrokpra");
  o.rates = v.logical("qrokprl");
  return o;
}

// Invoices, assets and log book can be chosen alone or come with a complete transfer; address book
// and rates need `complete` and their own option. With `complete` false and `invoices` true the
// result is just Invoices; with `complete` true and `rates` false it is every step but Rates,
// provided `addressBook` is on.
std::vector<StepId> chosenSteps(const YearOptions& o) {
  std::vector<StepId> out;
  for (const YearStep& s : yearSteps()) {
    bool on = o.complete;
    switch (s.id) {
      case StepId::Invoices: on = o.complete || o.invoices; break;
      case StepId::Assets: on = o.complete || o.assets; break;
      case StepId::LogBook: on = o.complete || o.logBook; break;
      case StepId::AddressBook: on = o.complete && o.addressBook; break;
      case StepId::Rates: on = o.complete && o.rates; break;
      default: break;
    }
    if (on) out.push_back(s.id);
  }
  return out;
}

// Always two digits when a year is found: 2026 gives "26", 2005 gives "05". Without a year in the
// root's path the result is empty.
std::string newYearDigits(const fs::path& root) {
  const std::optional<int> year = paths::rootYear(root.string());
  if (!year) return std::string();
  const int two = *year % 100;
  return (two < 10 ? "0" : "") + std::to_string(two);
}

FoldersResult yearFolders(Session& s, const fs::path& previousFolder, const fs::path& target) {
  FoldersResult r;
  YearFolders f;
  // Adding a separator and then taking the parent yields the folder without a trailing separator,
  // however it was passed. Without this, parent_path() on the next line could return the same
  // folder instead of its root.
  f.previousFolder = fs::path(paths::withSeparator(previousFolder.string())).parent_path();
  f.previousRoot = f.previousFolder.parent_path();
  f.folder = fs::path(paths::withSeparator(target.string())).parent_path();
  f.root = fs::path(paths::withSeparator(s.root().string())).parent_path();
  std::error_code ec;
  // Links and ".." are resolved first so that another spelling of the same folder is recognised. A
  // path that cannot be resolved comes back empty, and the test below then refuses it: an empty
  // source has no file name, and an empty root contains everything.
  const fs::path from = fs::weakly_canonical(f.previousFolder, ec);
  const fs::path rootNow = fs::weakly_canonical(f.root, ec);
  const fs::path to = fs::weakly_canonical(f.folder, ec);
  // Compares whole path components, not text: /d/r26 contains /d/r26/f1 but not /d/r260/f1. A
  // folder also counts as inside itself.
  auto inside = [](const fs::path& outer, const fs::path& p) {
    auto o = outer.begin(), q = p.begin();
    for (; o != outer.end(); ++o, ++q)
      if (q == p.end() || (!o->empty() && *o != *q)) return false;
    return true;
  };
  // A source with no last component, such as a drive's root, is refused as well. equivalent()
  // catches one directory reached by two names that still differ as text.
  if (from.lexically_normal().filename().empty() || inside(rootNow.lexically_normal(), from.lexically_normal()) ||
      from == to || fs::equivalent(f.previousFolder, f.folder, ec)) {
    r.error = "Data předchozího roku nelze převzít ze složky " + f.previousFolder.string() +
              ": je to složka nového roku, převod nebyl proveden";
    return r;
  }
  r.folders = f;
  return r;
}

std::string missingTableText(const fs::path& file) {
  return "Chybí soubor " + file.string() + ", převod nebyl proveden";
}

YearCheck::YearCheck(Session& s, const YearFolders& f, const std::vector<StepId>& steps) {
  // Sources first: a missing one stops the transfer before anything is taken.
  for (StepId id : steps) {
    for (const StepTable& t : yearStep(id).tables) {
      // Zeroed and Emptied tables take nothing from the previous year, so their absence there does
      // not matter.
      if (t.optional || !needsSource(t)) continue;
      const fs::path from = tableIn(sourceFolder(f, t), t.name);
      if (!isFile(from)) {
        // Only the first missing table is named, and `held_` stays null, so no target has been
        // taken. Callers must look at missing() before running any step.
        missing_ = missingTableText(from);
        return;
      }
    }
  }
  std::vector<fs::path> targets;
  for (StepId id : steps)
    for (const StepTable& t : yearStep(id).tables) {
      const fs::path to = tableIn(targetFolder(f, t), t.name);
      // A target that does not exist cannot be held; copyTable() creates it later from the
      // source's layout.
      if (isFile(to)) targets.push_back(to);
    }
  held_ = std::make_unique<HeldTables>(s, targets);
}

// An exception in any step skips everything after it, including the closing message; steps already
// stored remain.
void runYearSteps(Session& s, const YearFolders& f, const std::vector<StepId>& steps) {
  for (StepId id : steps) runStep(s, f, yearStep(id));
  addCarriedBlock(s, f.folder);
  zprava(s, kTransferDone);
}


// ---- the question-driven transfer ---------------------------------------------------

namespace {

bool yes(Session& s, const std::string& question) { return anone(s, question) == "A"; }

// The tables of a step, each after its note, copied as the step says or as `treatment` overrides.
void askedTables(Session& s, const YearFolders& f, StepId id, const std::vector<std::string>& notes,
                 std::optional<Treatment> treatment = std::nullopt) {
  // Goes straight to copyTable(), without the row changes of runStepTables(). Steps that depend on
  // those, such as Blocks and Chart, must not be run through here.
  const YearStep& step = yearStep(id);
  for (std::size_t i = 0; i < step.tables.size(); ++i) {
    // A copy, so that the override does not alter the shared step list.
    StepTable t = step.tables[i];
    if (treatment) t.treatment = *treatment;
    if (i < notes.size() && !notes[i].empty()) readingNote(s, notes[i]);
    copyTable(s, f, t);
  }
}

}  // namespace

void runAskedTransfer(Session& s, const YearFolders& f) {
  const bool onlyUnpaid = yes(s, "Mám převést jen nezaplacené faktury ?");
  carryInvoicesAsked(s, f.previousFolder, f.folder, onlyUnpaid);
  // Overrides the list's Replaced with Appended, so log book rows already entered in the new year
  // are kept here, unlike in the simplified transfer.
  if (yes(s, "Mám převádět knihu jízd?"))
    askedTables(s, f, StepId::LogBook, {"CENY", "AUTA", "CASJIZDY"}, Treatment::Appended);
  // For this one customer POKTEX is copied without a question. If the cash registers are then
  // accepted below it is copied again, which does not double its rows because the treatment is
  // Replaced.
  if (s.values().number("qmain") == Decimal(data::customer::kestap)) {
    readingNote(s, "POKTEX");
    copyTable(s, f, yearStep(StepId::CashRegisters).tables[1]);
  }
  // The tables are replaced, hence the warning in the question. The empty fourth note lets ucinvkn
  // be copied silently.
  if (yes(s, "Mám převádět hmotný majetek (případné nové zápisy smažu)?"))
    askedTables(s, f, StepId::Assets, {"ezakpro", "zakpro", "zpodpis", ""});
  askedTables(s, f, StepId::DocumentKinds, {"doklady"});
  if (onlyUnpaid) {
    // Emptying comes before carryInvoiceDocuments(), so that nothing carried by that call could be
    // wiped by the zap.
    if (yes(s, "Mám vynulovat nový deník?")) copyTable(s, f, yearStep(StepId::Journal).tables[0]);
    carryInvoiceDocuments(s, f.previousFolder, f.folder);
  } else {
    readingNote(s, "denik");
  }
  if (yes(s, "Převést BLOKY a POKLADNY ?")) {
    readingNote(s, "bloky");
    // Uses runStepTables() so that `vrok` gets the new year's digits.
    runStepTables(s, f, yearStep(StepId::Blocks));
    askedTables(s, f, StepId::CashRegisters, {"bpokl", "POKTEX"});
  }
  if (yes(s, "Mám vynulovat pokladnu?")) copyTable(s, f, yearStep(StepId::CashBook).tables[0]);
  if (yes(s, "Mám převést účtovou osnovu, bankovní účty a příkazy k úhradě?")) {
    readingNote(s, "bucty");
    // The step's own note is left empty because readingNote() has just shown one.
    mergeBankAccounts(s, f, "", " bucty ještě nejsou v ");
    readingNote(s, "rozvrh");
    runStepTables(s, f, yearStep(StepId::Chart));
    askedTables(s, f, StepId::PaymentTemplates, {"hrtipu"});
    askedTables(s, f, StepId::TextBlocks, {"zkmem"});
  }
  if (yes(s, "Mám převést adresář firem?")) runStepTables(s, f, yearStep(StepId::AddressBook));
  if (yes(s, "Převést kurzový lístek ?")) runStepTables(s, f, yearStep(StepId::Rates));
  if (yes(s, "Převést uživatelské nastavení pro tuto firmu?")) {
    askedTables(s, f, StepId::Parameters, {"userpar1"});
    moveParametersAsked(s, paths::withSeparator(f.previousFolder.string()), f.folder,
                        paths::withSeparator(f.root.string()));
    askedTables(s, f, StepId::PrintDefaults, {"faparam"});
    // Only pictures whose names begin with "logo" go across here, whereas the simplified transfer
    // copies every .jpg.
    copyPictures(f, "logo");
    askedTables(s, f, StepId::Centres, {"stredi"});
    askedTables(s, f, StepId::PriceList, {"CENIK"});
    carryVatFiler(s, f, false);
  }
  if (yes(s, "Mám převést seznam uživatelů včetně jejich práv a osobních dat?")) runStepTables(s, f, yearStep(StepId::Users));
  addCarriedBlock(s, f.folder);
  zprava(s, kTransferDone);
}

}  // namespace obr::transfer
