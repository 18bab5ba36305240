/*
 * Keeps the rules for entering and saving one job or one of its accounts, and picks out the
 * journal rows that belong to a job account. The start functions copy the current row into the
 * shared values or blank them, the screen edits those values, and the save functions write them
 * back to the row and store it. The caller has to position `zakazky` or `zakucty` first, since
 * nothing here looks up the row to work on. Saving a job may go on to append a business case in a
 * table outside the firm's folder. Lookups run while a place keeper is in scope, so a pending row
 * stays the current one.
 */
#include "journal/job_entry.h"

#include <filesystem>

#include "data/editions.h"
#include "data/open.h"
#include "journal/jobs.h"
#include "runtime/audit.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::journal {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

std::size_t widthOf(const db::Table& t, std::string_view field) {
  return static_cast<std::size_t>(t.structure().fields()[static_cast<std::size_t>(t.field(field))].width);
}

std::string firm30(const SharedValues& v) { return text::left(v.text("qfirma"), 30); }

// The audit text of a saved job or business case.
std::string saveAuditText(const Session& s, bool adding, std::string_view table, Date start) {
  // Number and centre come from the shared values, not from a table, so the same text serves the
  // job and its business case; only the start date is handed in.
  const SharedValues& v = s.values();
  return v.text("qloginjm") + " Zápis-" + (adding ? "přidání" : "oprava") + " do " + std::string(table) + " " +
         text::padRight(v.text("qzakazka"), 15) + " " + start.format() + " střed.=" + v.text("qstre");
}

// A value for a field of a table this program does not lay out: numbers
// and texts each as the field takes them.
void setAs(db::Table& t, std::string_view field, const Value& v) {
  // A field the table lacks is passed over silently, so one list of assignments fits tables of
  // different layouts. The check comes before the index is used to read the type. A number going
  // into a character field is written without decimals, and a text going into a numeric field
  // becomes 0 when it does not parse.
  if (!t.structure().has(field)) return;
  const db::FieldType type = t.structure().fields()[static_cast<std::size_t>(t.field(field))].type;
  if (type == db::FieldType::Character && v.isNumber())
    t.set(field, Value(v.number().toString(0)));
  else if ((type == db::FieldType::Numeric || type == db::FieldType::Float) && v.isText())
    t.set(field, Value(Decimal::parse(trimmed(v.text())).value_or(Decimal())));
  else
    t.set(field, v);
}

}  // namespace

// ---- kinds -----------------------------------------------------------------

int kindOption(std::string_view kind) {
  // Blanks and case do not count, so "n " gives 1. A blank kind gives 4, which optionKind turns
  // into "U", so loading and saving such a row changes its stored kind.
  const std::string k = text::upper(text::trim(kind));
  return k == "N" ? 1 : k == "V" ? 2 : k == "R" ? 3 : 4;
}

std::string optionKind(int option) {
  switch (option) {
    case 1: return "N";
    case 2: return "V";
    case 3: return "R";
    case 4: return "U";
    default: return " ";
  }
}

// ---- captions --------------------------------------------------------------

std::string jobEntryCaption(const SharedValues& v, bool adding) {
  return std::string(adding ? "Zápis zakázky" : "Oprava zakázky") + std::string(15, ' ') + firm30(v);
}

std::string jobAccountCaption(const SharedValues& v, bool adding) {
  return std::string(adding ? "Zápis účtu" : "Oprava účtu") + std::string(10, ' ') + firm30(v);
}

std::string jobDetailCaption(const SharedValues& v) { return "Detail zakázky" + std::string(10, ' ') + firm30(v); }

// ---- job entry -------------------------------------------------------------

void startJobEntry(Session& s, bool adding) {
  db::Table& zakazky = data::firmTable(s, "zakazky");
  SharedValues& v = s.values();
  if (adding) {
    zakazky.appendBlank();
    // The start date is put straight into the new row, while centre and number wait in the shared
    // values until saveJob writes them.
    zakazky.set("zdatzah", Value(s.today()));
    v.set("qstre", std::string(4, ' '));
    v.set("qzakazka", std::string(15, ' '));
  } else {
    v.set("qstre", zakazky.text("zstred"));
    v.set("qzakazka", zakazky.text("zcislo"));
  }
}

bool duplicateJobNumber(Session& s, bool clicked) {
  db::Table& zakazky = data::firmTable(s, "zakazky");
  const std::string typed = s.values().text("qzakazka");
  const std::size_t width = widthOf(zakazky, "zcislo");
  const std::string wanted = text::upper(text::padRight(typed, width));
  bool found = false;
  {
    // The search moves the record pointer, and the row being entered is still pending, so the
    // place is kept in a block of its own and given back before the message is shown.
    db::KeepPlace keep(zakazky);
    keep.whole();
    const int zcislo = zakazky.field("zcislo");
    // Both sides are padded to the field width and put in upper case, so a typed "ab12" meets a
    // stored "AB12" whatever blanks follow either of them.
    found = zakazky.locate(
        [&](const db::Row& r) { return text::upper(text::padRight(r.get(zcislo).text(), width)) == wanted; });
  }
  if (found) {
    const std::string caption = clicked ? std::string(text::trimRight(kDuplicateJob)) : kDuplicateJob;
    zprava(s, caption + typed, true);
  }
  return found;
}

std::string businessCaseFolder(std::string_view centre) {
  if (centre.starts_with("02")) return "S2";
  if (centre.starts_with("08")) return "S6";
  return "";
}

bool saveJob(Session& s, bool adding) {
  db::Table& zakazky = data::firmTable(s, "zakazky");
  SharedValues& v = s.values();
  zakazky.set("zstred", v.text("qstre"));
  zakazky.set("zcislo", text::left(v.text("qzakazka"), widthOf(zakazky, "zcislo")));
  // Read before the store, while the row is known to be the current one, for use in the audit
  // line.
  const Date start = zakazky.date("zdatzah");
  if (!commitReported(s, zakazky)) return false;
  PROTOKOL(s, saveAuditText(s, adding, "ZAKAZKY.DBF", start));
  const std::string centre = v.text("qstre");
  // The folder name serves here only as a test of the centre; the place of the table itself comes
  // from `qsr`. The result stays true whatever becomes of the case, because the job is stored by
  // then.
  if (data::customerNumber(s) == data::customer::ivb && adding && !businessCaseFolder(centre).empty())
    openBusinessCase(s);
  return true;
}

void openBusinessCase(Session& s) {
  SharedValues& v = s.values();
  db::Table& zakazky = data::firmTable(s, "zakazky");
  const std::filesystem::path folder = db::resolveNoCase(s.root() / trimmed(v.text("qsr")));
  const std::filesystem::path file = db::findNoCase(folder, "pripady.dbf");
  // An empty `qsr` would resolve to the installation root itself, so it is refused even if a table
  // of that name lies there.
  if (trimmed(v.text("qsr")).empty() || !std::filesystem::exists(file)) {
    zprava(s, "Obchodní případy " + file.string() + " nejsou k dispozici, případ zakázky nebyl vytvořen", true);
    return;
  }
  const std::string alias = "pripady";
  // The alias may still be held from elsewhere, perhaps for another folder, so it is closed before
  // the file is opened under it.
  if (s.data().isOpen(alias)) s.data().close(alias);
  db::KeepSelection keep(s.data());
  try {
    db::Table& pripady = s.data().open(file, alias);
    const std::string number = v.text("qzakazka");
    const int intob = pripady.field("intob");
    // Trailing blanks are dropped on both sides because the two tables may differ in width. A
    // match leaves `pripady` on the found row, which the message then quotes.
    if (pripady.locate([&](const db::Row& r) { return text::trimRight(r.get(intob).text()) == text::trimRight(number); })) {
      zprava(s, "ZAKÁZKA " + file.string() + "  " + pripady.text("intob") + " JE JIŽ VYTVOŘENA V PŘÍPADECH ", true);
    } else {
      const Date start = zakazky.date("zdatzah");
      pripady.appendBlank();
      setAs(pripady, "intob", Value(number));
      setAs(pripady, "extob", Value(zakazky.text("zobjednav")));
      setAs(pripady, "zakaznik", Value(zakazky.number("zczakaz")));
      setAs(pripady, "firma", Value(zakazky.text("znzakaz")));
      setAs(pripady, "typobjed", Value(std::string("ZA")));
      setAs(pripady, "datumob", Value(start));
      setAs(pripady, "datumpo", Value(start));
      setAs(pripady, "prijal", Value(v.text("qloginjm")));
      setAs(pripady, "oznakce", Value(zakazky.text("znazev")));
      setAs(pripady, "mena", Value(std::string("CZK")));
      // The audit line is written only once the case is stored; a failed store has already been
      // reported.
      if (commitReported(s, pripady)) PROTOKOL(s, saveAuditText(s, true, "PRIPADY.DBF", start));
    }
  } catch (const db::DbError& e) {
    zprava(s, "Obchodní případy nelze otevřít: " + std::string(e.what()), true);
  }
  // Reached after success, after an existing case and after a database error alike. The selection
  // keeper is still in scope, so the former selection returns after the table is closed.
  if (s.data().isOpen(alias)) s.data().close(alias);
}

void cancelRow(db::Table& t) {
  // Reverting needs a buffered table and a real current row; at either end of the table there is
  // nothing to drop.
  if (t.buffered() && !t.eof() && !t.bof()) t.revert(db::Scope::Row);
}

// ---- job account entry -----------------------------------------------------

void startJobAccountEntry(Session& s, bool adding) {
  db::Table& zakucty = data::firmTable(s, "zakucty");
  SharedValues& v = s.values();
  if (adding) {
    v.set("qmd", std::string(9, ' '));
    // Keeps the kind of the previous entry for the next one and falls back to 1, which is stored
    // as "N", when no number is there yet.
    if (!v.get("qnenulo").isNumber()) v.set("qnenulo", 1);
  } else {
    v.set("qmd", zakucty.text("zucet"));
    v.set("qnenulo", kindOption(zakucty.text("nakvyn")));
  }
}

std::string checkJobAccountEntry(Session& s, std::string_view typed, ValidationDialogs& dialogs) {
  SharedValues& v = s.values();
  db::Table& zakucty = data::firmTable(s, "zakucty");
  const std::string account = trimmed(typed);
  v.set("qucet", account);
  if (v.logical("Qzakazky")) {
    db::Table& vzakucty = data::firmTable(s, "vzakucty");
    {
      db::KeepPlace keep(vzakucty);
      keep.whole();
      const int ucet = vzakucty.field("ucet");
      // The typed text counts as a prefix: "504" is satisfied by a template account "504.05". The
      // warning does not stop the entry.
      if (!vzakucty.locate([&](const db::Row& r) { return text::trim(r.get(ucet).text()).starts_with(account); }))
        zprava(s, notInTemplateText(account), true);
    }
    bool inJob = false;
    {
      db::KeepPlace keep(zakucty);
      const int zucet = zakucty.field("zucet");
      // The filter is left in force on purpose here, unlike in the template search, since it is
      // what limits the rows to those of the job.
      inJob = zakucty.locate([&](const db::Row& r) { return text::trim(r.get(zucet).text()).starts_with(account); });
    }
    if (inJob) zprava(s, alreadyInJobText(account), true);
  }
  std::string result = account;
  // checkAccount may hand back another account than the typed one, so its result goes into `qmd`,
  // while `qucet` was given the typed text above. An account already in the chart skips the
  // dialogs.
  if (account.empty() || !accountInChart(data::firmTable(s, "rozvrh"), account)) {
    db::KeepPlace keep(zakucty);
    result = checkAccount(s, account, dialogs).account;
  }
  v.set("qmd", result);
  s.data().select("zakucty");
  return result;
}

bool saveJobAccount(Session& s) {
  db::Table& zakucty = data::firmTable(s, "zakucty");
  SharedValues& v = s.values();
  zakucty.set("zucet", text::left(trimmed(v.text("qmd")), widthOf(zakucty, "zucet")));
  const Value& option = v.get("qnenulo");
  // A value that is no number, or does not fit an integer, counts as option 0 and is stored as a
  // blank kind.
  const auto n = option.isNumber() ? option.number().toInt64() : std::nullopt;
  zakucty.set("nakvyn", optionKind(n ? static_cast<int>(*n) : 0));
  return commitReported(s, zakucty);
}

// ---- journal rows of one job account ---------------------------------------

db::Table& buildJobAccountRows(Session& s) {
  db::Table& zakucty = data::firmTable(s, "zakucty");
  db::Table& denik = data::firmTable(s, "denik");
  const std::size_t jobWidth = widthOf(zakucty, "zcislo"), accountWidth = widthOf(zakucty, "zucet");
  // With no current job account the texts stay empty, the scan below takes no row and the caller
  // gets an empty cursor with the right columns.
  const std::string job = zakucty.eof() ? std::string() : zakucty.text("zcislo");
  const std::string account = zakucty.eof() ? std::string() : zakucty.text("zucet");
  const JobSide side = listedSide(zakucty.eof() ? std::string() : zakucty.text("nakvyn"), account);
  if (s.data().isOpen("pdenik")) s.data().close("pdenik");
  // One field list both lays out the cursor and drives the copying below, so the two cannot drift
  // apart.
  const std::vector<db::FieldDef> fields = journalExtractFields(denik);
  db::Table& out = s.data().cursor("pdenik", fields);
  {
    db::KeepPlace keep(denik);
    keep.whole();
    const int ciszak = denik.field("ciszak"), md = denik.field("md"), dal = denik.field("dal");
    denik.scan([&](db::Table& t) {
      const db::Row r = t.row();
      if (text::trim(job).empty() || !jobNumberMatches(r.get(ciszak).text(), job, jobWidth)) return;
      // Only one side of the entry is compared: the debit account `md` when the listed side is
      // debit, else the credit account `dal`.
      if (!jobAccountMatches(r.get(side == JobSide::Debit ? md : dal).text(), account, accountWidth)) return;
      out.appendBlank();
      for (const db::FieldDef& f : fields) out.set(f.name, t.get(f.name));
    });
  }
  if (out.buffered()) out.commit();
  out.goTop();
  s.data().select("pdenik");
  return out;
}

void filterJournalForExport(Session& s) {
  db::Table& zakucty = data::firmTable(s, "zakucty");
  db::Table& denik = data::firmTable(s, "denik");
  const std::string job = zakucty.eof() ? std::string() : zakucty.text("zcislo");
  const std::string account = zakucty.eof() ? std::string() : zakucty.text("zucet");
  const std::string kind = zakucty.eof() ? std::string() : zakucty.text("nakvyn");
  const int ciszak = denik.field("ciszak"), md = denik.field("md"), dal = denik.field("dal");
  denik.clearKeyRange();
  // The texts and field indexes are captured by value because the filter stays on the journal
  // after this function returns. Moving to another job account later does not change it.
  denik.setFilter([=](const db::Row& r) {
    return exportRowMatches(r.get(ciszak).text(), r.get(md).text(), r.get(dal).text(), job, account, kind);
  });
  denik.goTop();
}

}  // namespace obr::journal
