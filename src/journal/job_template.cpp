/*
 * Keeps the rows of the template table `vzakucty` and totals the journal for one of its accounts.
 * An entry runs from startTemplateEntry through checkTemplateEntry, which leaves the resulting
 * account in the shared value `qmd`, to saveTemplateRow, which reads it back; `qnenulo` gives both
 * the kind. Saving, dropping and deleting act on the table's current row, so the caller must have
 * it in place. jobsOnTemplateAccount starts from that row too, copies the matching journal rows
 * into `xdenik` and writes their sum per job into `znaklz`.
 */
#include "journal/job_template.h"

#include <filesystem>
#include <map>

#include "data/open.h"
#include "journal/job_entry.h"
#include "journal/jobs.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::journal {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

std::filesystem::path rowsFile(const Session& s) { return s.firmFolder() / "xdenik.dbf"; }

// A value that is no number or does not convert counts as 0, which checkTemplateEntry treats like
// every option but 1, as kind V.
int option(const SharedValues& v) {
  const Value& o = v.get("qnenulo");
  const auto n = o.isNumber() ? o.number().toInt64() : std::nullopt;
  return n ? static_cast<int>(*n) : 0;
}

// The template's side: N and U debit but credit for the three named
// accounts, every other kind credit.
bool templateDebit(std::string_view kind, std::string_view account) {
  // The kind is compared as it stands, so the caller trims it first.
  if (kind != "N" && kind != "U") return false;
  const std::string a = trimmed(account);
  return a != "611.13" && a != "611.83" && a != "611.22";
}

bool agreeOverShorter(std::string_view a, std::string_view b) {
  const std::string x = trimmed(a), y = trimmed(b);
  // 611 against 611.13 compares three characters and agrees; 611.13 against 611.83 differs at the
  // fifth.
  const std::size_t n = std::min(x.size(), y.size());
  return x.compare(0, n, y, 0, n) == 0;
}

}  // namespace

std::string templateEntryCaption(const SharedValues& v) {
  return "Zápis účtu do tabulky" + std::string(10, ' ') + text::left(v.text("qfirma"), 30);
}

void startTemplateEntry(Session& s) { s.values().set("qmd", std::string(9, ' ')); }

bool checkTemplateEntry(Session& s, std::string_view typed, ValidationDialogs& dialogs) {
  SharedValues& v = s.values();
  db::Table& vzakucty = data::firmTable(s, "vzakucty");
  const std::string account = trimmed(typed);
  v.set("qucet", account);
  const std::string kind = option(v) == 1 ? "N" : "V";
  bool defined = false;
  {
    // The search covers the whole table, and the block ends before any dialog so that the row
    // being entered is current again by then.
    db::KeepPlace keep(vzakucty);
    keep.whole();
    const int ucet = vzakucty.field("ucet"), nakvyn = vzakucty.field("nakvyn");
    defined = vzakucty.locate([&](const db::Row& r) {
      // Typing 611 with kind N is met by a template row 611.13 of kind N; a row of the other kind
      // does not count.
      return trimmed(r.get(ucet).text()).starts_with(account) && trimmed(r.get(nakvyn).text()) == kind;
    });
  }
  std::string result = account;
  if (defined) {
    zprava(s, alreadyDefinedText(account), true);
  } else if (account.empty() || !accountInChart(data::firmTable(s, "rozvrh"), account)) {
    // The place is kept because saveTemplateRow later writes to whatever row is current.
    db::KeepPlace keep(vzakucty);
    result = checkAccount(s, account, dialogs).account;
  }
  v.set("qmd", result);
  s.data().select("vzakucty");
  return defined;
}

bool saveTemplateRow(Session& s, std::string_view description) {
  db::Table& vzakucty = data::firmTable(s, "vzakucty");
  const SharedValues& v = s.values();
  const auto width = [&](const char* f) {
    return static_cast<std::size_t>(vzakucty.structure().field(vzakucty.field(f)).width);
  };
  // Account and description are cut to their field widths before they are set.
  vzakucty.set("ucet", text::left(trimmed(v.text("qmd")), width("ucet")));
  vzakucty.set("nakvyn", optionKind(option(v)));
  vzakucty.set("nazev", text::left(description, width("nazev")));
  return commitReported(s, vzakucty);
}

bool dropEmptyTemplateRow(Session& s) {
  db::Table& vzakucty = data::firmTable(s, "vzakucty");
  if (vzakucty.eof() || vzakucty.bof() || !trimmed(vzakucty.text("ucet")).empty()) return false;
  vzakucty.deleteRow();
  commitReported(s, vzakucty);
  return true;
}

bool deleteTemplateRow(Session& s) {
  db::Table& vzakucty = data::firmTable(s, "vzakucty");
  const bool none = vzakucty.eof() || vzakucty.bof();
  const std::string account = none ? std::string() : trimmed(vzakucty.text("ucet"));
  // The question is asked even without a current row, with an empty account in its text; `none`
  // then stops the deletion whatever the answer.
  if (anone(s, "Chceš opravdu účet " + account + " ?") != "A" || none) return false;
  vzakucty.deleteRow();
  commitReported(s, vzakucty);
  return true;
}

void eraseTemplateRows(Session& s) {
  const std::string alias(kTemplateRowsTable);
  // The table is closed before its file is removed. The error code keeps a file that does not
  // exist from raising an exception.
  if (s.data().isOpen(alias)) s.data().close(alias);
  std::error_code ignored;
  std::filesystem::remove(rowsFile(s), ignored);
}

bool jobsOnTemplateAccount(Session& s, bool keepFile) {
  db::Table& vzakucty = data::firmTable(s, "vzakucty");
  db::Table& zakazky = data::firmTable(s, "zakazky");
  db::Table& denik = data::firmTable(s, "denik");
  db::KeepSelection keepSelected(s.data());
  bool stored = true;
  // 1. The selection's totals start from zero.
  {
    // No whole() here: the jobs' filter stays in force, so only the jobs of the present selection
    // are reset.
    db::KeepPlace keep(zakazky);
    zakazky.scan([](db::Table& t) { t.set("znaklz", Value(Decimal())); });
  }
  stored &= commitReported(s, zakazky);
  // Without a current template row the totals stay at the zeros just stored.
  if (vzakucty.eof() || vzakucty.bof()) return stored;
  const std::string account = vzakucty.text("ucet");
  const bool debit = templateDebit(trimmed(vzakucty.text("nakvyn")), account);
  // 2.-3. The journal's rows on that side and account, once, into the work table.
  eraseTemplateRows(s);
  std::vector<db::FieldDef> fields;
  for (const char* name : {"ciszak", "castka", "md", "dal"}) {
    const auto& f = denik.structure().field(denik.field(name));
    fields.push_back({name, f.type, f.width, f.decimals});
  }
  db::Table& xdenik = s.data().create(rowsFile(s), fields, std::string(kTemplateRowsTable));
  {
    db::KeepPlace keep(denik);
    // The journal is read whole, whatever filter its own screen has set.
    keep.whole();
    const int side = denik.field(debit ? "md" : "dal");
    denik.scan([&](db::Table& t) {
      if (!agreeOverShorter(t.get(side).text(), account)) return;
      xdenik.appendBlank();
      for (const db::FieldDef& f : fields) xdenik.set(f.name, t.get(f.name));
    });
  }
  stored &= commitReported(s, xdenik);
  // 4. Each job's sum over the work table, matched as job numbers are.
  const std::size_t width = static_cast<std::size_t>(zakazky.structure().field(zakazky.field("zcislo")).width);
  std::map<std::string, Decimal> totals;
  xdenik.scan([&](db::Table& t) {
    const std::string job = t.text("ciszak");
    if (trimmed(job).empty()) return;
    // Padding and upper case make `ab1` and `AB1` one job, so their amounts land in one total.
    totals[text::upper(text::padRight(job, width))] += t.number("castka");
  });
  {
    db::KeepPlace keep(zakazky);
    zakazky.scan([&](db::Table& t) {
      const auto it = totals.find(text::upper(text::padRight(t.text("zcislo"), width)));
      t.set("znaklz", Value(it == totals.end() ? Decimal() : it->second));
      stored &= commitReported(s, t);
    });
  }
  // 5. The work table closes; its file stays only when asked.
  s.data().close(std::string(kTemplateRowsTable));
  if (!keepFile) eraseTemplateRows(s);
  return stored;
}

}  // namespace obr::journal
