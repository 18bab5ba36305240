/*
 * Takes transferred invoices from their file to the point where they can be booked. loadWorkCopy
 * opens the transfer file, has openWorkCopy empty the work copy, and fills it through copyRows,
 * which notes unreadable rows by record number. reviewed then lets the user correct and confirm,
 * and selectedRows reads the result into memory. For the booking, postingJournal gives a separate
 * opening of the journal, appendJournalRow adds rows to it, and JournalMerge maps keys to record
 * numbers. The merge must hear of each added row through appended(), and of the group's outcome
 * through stored() or dropped().
 */
#include "exchange/import_parts.h"

#include <algorithm>
#include <cstring>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "exchange/issued_import.h"
#include "runtime/conversions.h"
#include "runtime/db/dbf_format.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/os_file.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::exchange::detail {

using db::FieldType;

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// Characters from..from+n (from 0) of a UTF-8 text.
std::string chars(std::string_view utf8, std::size_t from, std::size_t n) { return text::mid(utf8, from, n); }

// The field is looked up by name on each call; a loop over many rows does better with the overload
// by number.
void setText(db::Table& t, std::string_view field, std::string_view value) {
  const int f = t.structure().indexOf(field);
  if (f < 0) return;
  t.set(f, db::Value(text::left(value, static_cast<std::size_t>(t.structure().field(f).width))));
}

void setText(db::Table& t, int f, std::string_view value) {
  if (f < 0) return;
  t.set(f, db::Value(text::left(value, static_cast<std::size_t>(t.structure().field(f).width))));
}

// The map is keyed by the pointer, so the same name at another address just costs a second lookup.
// When the table lacks the field, the exception leaves before anything is stored in the map.
int FieldNumbers::at(const char* name) {
  const auto i = at_.find(name);
  return i != at_.end() ? i->second : at_.emplace(name, t_.field(name)).first->second;
}

// Kept in a map apart from the one of at(): a -1 remembered here must not be handed out by at(),
// whose callers count on an exception.
int FieldNumbers::find(const char* name) {
  const auto i = find_.find(name);
  return i != find_.end() ? i->second : find_.emplace(name, t_.structure().indexOf(name)).first->second;
}

// Two blanks are added before the cut, so "A" becomes "A ", an empty block becomes two blanks and
// "ABC" becomes "AB".
std::string padded2(std::string_view block) { return text::left(trimmed(block) + "  ", 2); }

std::string money(const Decimal& d) { return trimmed(numberText(d, 14, 2)); }

// The columns the import reads from a transfer row. `ciszak` is added to a
// file without it; the second reduced band reads as nothing when missing.
const std::vector<std::string>& readColumns() {
  // loadWorkCopy refuses a file lacking one of these. `castkan`, `dandphn` and `ciszak` are left
  // out on purpose, as readRow supplies a zero or an empty text for them; a column that readRow
  // requires belongs in this list too.
  static const std::vector<std::string> c{"porci",  "blok",     "zpupla",    "druhvyd",  "vars",     "datum",
                                          "datvy",  "datspl",   "datzapl",   "predmet",  "castka",   "castka5",
                                          "castka23", "dandph5", "dandph23", "mena",     "kurz",     "mencastka",
                                          "dodal",  "stredisko", "vazkli",   "dphrozli", "dphroz3",  "plneni",
                                          "md",     "dal",      "dic"};
  return c;
}

TransferColumns::TransferColumns(const db::Structure& s) {
  // The enum and kNames are matched by position, so a new column has to go into the same place in
  // both.
  for (int c = 0; c < kCount; ++c) at[c] = s.indexOf(kNames[c]);
}

namespace {

// A character field's text, trimmed: plain ASCII without a NUL reads as its
// bytes, the rest as the table decodes it.
std::string trimmedText(const db::Row& row, int field) {
  // A field of another type has no character bytes to take directly and goes through the table's
  // own conversion.
  if (row.structure().field(field).type != FieldType::Character) return trimmed(row.text(field));
  const std::string_view raw = row.raw(field);
  // One byte outside plain ASCII, or a NUL, sends the whole value to the decoder.
  for (const char c : raw)
    if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) return trimmed(row.text(field));
  return trimmed(raw);
}

}  // namespace

// Looks up the columns again for each row; loops should build TransferColumns once, as
// selectedRows does.
TransferRow readRow(const db::Table& t) { return readRow(t, TransferColumns(t.structure())); }

TransferRow readRow(const db::Table& t, const TransferColumns& columns) {
  using C = TransferColumns;
  const db::Row row = t.row();
  // Every column but the optional ones must be there, as reading it by name requires.
  auto required = [&](int c) {
    // The lookup has already failed here; require is called for its exception, which keeps the -1
    // from being used as a field number.
    if (columns.at[c] < 0) t.structure().require(C::kNames[c]);
    return row.get(columns.at[c]);
  };
  auto text = [&](int c) { return required(c).text(); };
  auto column = [&](int c) {
    if (columns.at[c] < 0) t.structure().require(C::kNames[c]);
    return columns.at[c];
  };
  auto trimmedOf = [&](int c) { return trimmedText(row, column(c)); };
  auto number = [&](int c) { return row.number(column(c)); };
  auto date = [&](int c) { return row.date(column(c)); };
  TransferRow r;
  r.porci = number(C::porci);
  // `blok`, `predmet`, `mena`, `dphrozli` and `dphroz3` are not trimmed here, unlike the other
  // texts. appendJournalRow brings `blok` to two characters itself.
  r.blok = text(C::blok);
  r.zpupla = trimmedOf(C::zpupla);
  r.druhvyd = trimmedOf(C::druhvyd);
  r.vars = trimmedOf(C::vars);
  r.predmet = text(C::predmet);
  r.mena = text(C::mena);
  r.stredisko = trimmedOf(C::stredisko);
  r.vazkli = trimmedOf(C::vazkli);
  r.dphrozli = text(C::dphrozli);
  r.dphroz3 = text(C::dphroz3);
  r.md = trimmedOf(C::md);
  r.dal = trimmedOf(C::dal);
  r.dic = trimmedOf(C::dic);
  // The three optional columns are tested for -1 before the read, so an older or narrower
  // structure gives an empty text here and zeros for `castkan` and `dandphn`, which leaves the
  // sums in TransferRow correct.
  r.ciszak = columns.at[C::ciszak] < 0 ? std::string() : trimmedText(row, columns.at[C::ciszak]);
  r.datum = date(C::datum);
  r.datvy = date(C::datvy);
  r.datspl = date(C::datspl);
  r.datzapl = date(C::datzapl);
  r.castka = number(C::castka);
  r.castka5 = number(C::castka5);
  r.castka23 = number(C::castka23);
  r.castkan = columns.at[C::castkan] < 0 ? Decimal() : row.number(columns.at[C::castkan]);
  r.dandph5 = number(C::dandph5);
  r.dandph23 = number(C::dandph23);
  r.dandphn = columns.at[C::dandphn] < 0 ? Decimal() : row.number(columns.at[C::dandphn]);
  r.kurz = number(C::kurz);
  r.mencastka = number(C::mencastka);
  r.dodal = number(C::dodal);
  r.plneni = number(C::plneni);
  return r;
}

std::string transferFileOf(const SharedValues& v, const char* name) {
  const std::string file = trimmed(v.text(name));
  // An empty name is returned before the search on disk, so callers can test for "no file chosen".
  return file.empty() ? file : db::resolveNoCase(file).string();
}

std::string showAndReturn(Session& s, const std::string& message) {
  zprava(s, message, true);
  return message;
}

db::Table& openWorkCopy(Session& s) {
  const data::TableSpec* spec = data::Catalogue::instance().find("odfapr1");
  const std::filesystem::path folder = s.firmFolder();
  // An opening left from an earlier run would stand in the way of the exclusive one below.
  if (s.data().isOpen("odfapr1")) s.data().close("odfapr1");
  std::filesystem::path file = data::tableFile(*spec, folder);
  if (!std::filesystem::exists(file)) data::createTable(*spec, folder, &s.clock());
  // Asked again because the file may have been created just now.
  file = data::tableFile(*spec, folder);
  db::OpenMode mode;
  mode.exclusive = true;
  mode.buffered = true;
  db::Table& t = s.data().open(file, "odfapr1", mode);
  // Emptied before the alter, so there are no old rows to convert. The alter brings back the
  // catalogue's field definitions after an earlier load has widened some of them for its own
  // transfer file.
  t.zap();
  t.alter(spec->fields);
  return t;
}

// Used to describe a row that already has an unreadable value. A second failure in the describing
// fields must not escape from the handler in copyRows, so it turns into "?".
std::string safeText(const db::Table& t, std::string_view f) {
  try {
    const db::Value v = t.get(f);
    return v.isNumber() ? trimmed(numberText(v.number(), 20)) : trimmed(v.text());
  } catch (const db::DbError&) {
    return "?";
  }
}

// The blank record is both the template for new rows and the measure of the record length on which
// all the offsets below rest.
RecordBatch::RecordBatch(db::Table& table)
    : table_(table), blank_(db::blankRecord(table.structure())), codePage_(table.storage().codePage()) {}

void RecordBatch::add() {
  // Room for a whole batch at once: growing by copying is most of the cost of a large one.
  if (records_.empty()) records_.reserve(kRecordBatch * blank_.size());
  // Starting from the blank record means that fields the copy does not fill still hold valid blank
  // contents.
  records_ += blank_;
}

void RecordBatch::set(int field, const db::Value& v) {
  const db::Field& f = table_.structure().field(field);
  // Start of the last record: with three records of 200 bytes, 600 - 200 = 400. There must have
  // been an add() since the last store().
  char* record = records_.data() + records_.size() - blank_.size();
  try {
    db::encodeField(f, v, record, codePage_, table_.fileName());
  } catch (const db::DbError&) {
    // The encoding may have stopped halfway through the field; the blank bytes are put back before
    // the caller hears of the error.
    std::memcpy(record + f.offset, blank_.data() + f.offset, static_cast<std::size_t>(f.width));
    throw;
  }
}

bool RecordBatch::copyAsciiText(int field, std::string_view raw) {
  // The whole text is checked before the first byte is written, so a refusal leaves the record as
  // it was for set().
  for (const char c : raw)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  const db::Field& f = table_.structure().field(field);
  char* p = records_.data() + records_.size() - blank_.size() + f.offset;
  // A longer text is cut to the field's width, a shorter one filled up with blanks, so bytes
  // beyond the field are not touched.
  const std::size_t width = static_cast<std::size_t>(f.width), n = std::min(raw.size(), width);
  for (std::size_t i = 0; i < n; ++i) p[i] = raw[i] == '\0' ? ' ' : raw[i];
  std::memset(p + n, ' ', width - n);
  return true;
}

bool RecordBatch::copyPlainNumber(int field, std::string_view raw, int decimals) {
  const db::Field& f = table_.structure().field(field);
  // With a different number of places the digits would have to be rewritten, which is left to
  // set().
  if (f.decimals != decimals) return false;
  std::size_t i = 0;
  while (i < raw.size() && raw[i] == ' ') ++i;
  std::string_view number = raw.substr(i);
  // A blank number reads as zero.
  static constexpr std::string_view kZeros = "0.000000000";
  if (number.empty()) {
    // kZeros holds nine places. Two decimals take its first four characters, "0.00", and none
    // takes "0"; ten or more are refused.
    if (decimals > static_cast<int>(kZeros.size()) - 2) return false;
    number = decimals > 0 ? kZeros.substr(0, static_cast<std::size_t>(decimals) + 2) : kZeros.substr(0, 1);
  }
  std::size_t k = 0;
  const bool negative = k < number.size() && number[k] == '-';
  if (negative) ++k;
  const std::size_t whole = k;
  bool nonZero = false;
  while (k < number.size() && number[k] >= '0' && number[k] <= '9') nonZero |= number[k++] != '0';
  const std::size_t wholeDigits = k - whole;
  // Refuses ".50", "007" and whole parts over nine digits, since their bytes may differ from what
  // set() would write for the same value.
  if (wholeDigits == 0 || wholeDigits > 9 || (wholeDigits > 1 && number[whole] == '0')) return false;
  if (decimals > 0) {
    if (k >= number.size() || number[k] != '.') return false;
    ++k;
    for (int d = 0; d < decimals; ++d, ++k) {
      if (k >= number.size() || number[k] < '0' || number[k] > '9') return false;
      nonZero |= number[k] != '0';
    }
  }
  // Trailing characters, a blank included, and a negative zero such as "-0.00" are refused as
  // well; set() then writes them in its own form.
  if (k != number.size() || (negative && !nonZero)) return false;
  const std::size_t width = static_cast<std::size_t>(f.width);
  if (number.size() > width) return false;
  char* p = records_.data() + records_.size() - blank_.size() + f.offset;
  // Right-aligned: "12.50" in a field ten wide gets five blanks before it. All the checks are done
  // by now, so a refused number has left the record untouched.
  std::memset(p, ' ', width - number.size());
  std::memcpy(p + (width - number.size()), number.data(), number.size());
  return true;
}

void RecordBatch::store() {
  // The batch is emptied after the append has succeeded; if the append throws, the records are
  // still here.
  table_.appendImages(records_);
  records_.clear();
}

bool copiesMemo(const db::Table& to, const std::vector<std::pair<int, int>>& pairs) {
  for (const auto& [from, i] : pairs) {
    // Memo contents lie outside the fixed-length record, so such a column cannot travel in a
    // record image. General fields count as memos for the same reason.
    const FieldType type = to.structure().field(i).type;
    if (type == FieldType::Memo || type == FieldType::General) return true;
  }
  return false;
}

std::map<std::int64_t, Unreadable> copyRows(db::Table& from, db::Table& work, const RowTest& take) {
  std::map<std::int64_t, Unreadable> bad;
  std::vector<std::pair<int, int>> pairs;
  // Columns are paired by name, source number first. A work copy column the transfer file lacks
  // gets no pair and stays blank.
  for (int i = 0; i < work.structure().fieldCount(); ++i) {
    const std::string& name = work.structure().field(i).name;
    if (text::upper(name) == "RECID") continue;
    const int j = from.structure().indexOf(name);
    if (j >= 0) pairs.emplace_back(j, i);
  }
  // The work copy is the run's own: its rows go in as whole records, a
  // batch at a time, unless a memo is copied.
  std::optional<RecordBatch> records;
  // Left empty when a memo is among the pairs; the code below takes that as the sign to append and
  // set row by row.
  if (!copiesMemo(work, pairs)) records.emplace(work);
  // A character column of both in one code page is copied as its bytes
  // where they are plain ASCII, which reads and stores as the same bytes.
  // A number already written as the work copy writes it is copied so too.
  enum Copy : char { Decoded, AsciiText, PlainNumber };
  std::vector<Copy> copy(pairs.size(), Decoded);
  auto numeric = [](FieldType t) { return t == FieldType::Numeric || t == FieldType::Float; };
  // Pairs not matched here stay Decoded and go through set(). Numeric and Float may be mixed, as
  // copyPlainNumber looks at the digits and the decimals itself.
  if (records)
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      const FieldType a = from.structure().field(pairs[k].first).type, b = work.structure().field(pairs[k].second).type;
      if (a == FieldType::Character && b == FieldType::Character &&
          from.storage().codePage() == work.storage().codePage())
        copy[k] = AsciiText;
      else if (numeric(a) && numeric(b))
        copy[k] = PlainNumber;
    }
  // Counts the admitted rows and so equals their record number in the work copy, provided that was
  // empty at the start. If the second of three rows is not taken, the third gets number 2.
  // setFileDateRange compares these numbers with recno().
  std::int64_t n = 0;
  // File order matters: posting rows belong to the header row before them, and an index order
  // could part them.
  from.setOrder("");
  for (bool ok = from.goTop(); ok; ok = from.skip(1)) {
    if (take && !take(from)) continue;
    ++n;
    if (records)
      records->add();
    else
      work.appendBlank();
    const db::Row row = from.row();
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      const auto& [j, i] = pairs[k];
      try {
        if (records) {
          // The two short ways may refuse a value; it is then decoded and encoded by set(), which
          // gives the final word on whether it can be stored.
          const bool copied =
              (copy[k] == AsciiText && records->copyAsciiText(i, row.raw(j))) ||
              (copy[k] == PlainNumber && records->copyPlainNumber(i, row.raw(j), from.structure().field(j).decimals));
          if (!copied) records->set(i, row.get(j));
        } else {
          work.set(i, from.get(j));
        }
      } catch (const db::DbError&) {
        // The first bad column of a row is the one reported. The copy goes on with the remaining
        // columns and rows, so one bad value does not shift the numbering.
        if (!bad.count(n))
          bad[n] = {from.structure().field(j).name, safeText(from, "porci"), safeText(from, "blok"),
                    safeText(from, "vars")};
      }
    }
    if (records && records->size() == kRecordBatch) records->store();
  }
  // Stores the remainder, which is empty when the number of rows is a multiple of 4096.
  if (records) records->store();
  return bad;
}

db::Table& postingJournal(Session& s) {
  // The opening is shared by the whole run: a second one would not see the rows still waiting in
  // the first one's buffers.
  if (db::Table* t = s.data().find(kPostingJournal)) return *t;
  db::Table& denik = data::firmTable(s, "denik");
  db::OpenMode mode;
  mode.buffered = true;
  return s.data().open(denik.fileName(), kPostingJournal, mode);
}

JournalIndexInStep::~JournalIndexInStep() {
    // Does nothing for a run that did not reach the journal. Where an OpenedHere in the same scope
    // closes the posting journal, this object must be declared after it, so that its destructor
    // runs first and still finds the alias open.
    if (!s.data().isOpen(kPostingJournal)) return;
    try {
      db::Table& denik = data::firmTable(s, "denik");
      if (denik.keepsIndexFile()) denik.useIndexFile();
    } catch (const std::exception&) {
      // The next opening of the journal finds the file out of step and rebuilds it.
    }
}

// The parts are joined in the order of JournalMerge::keyOf without separators: "K7", "311", "602"
// and "10" give "K731160210". Both functions must build the same key.
std::string linkKeyOf(const db::Table& t) {
  return trimmed(t.text("vazkli")) + trimmed(t.text("md")) + trimmed(t.text("dal")) + trimmed(t.text("stredisko"));
}

std::string unreadableMessage(const Unreadables& bad, const std::string& file) {
  if (bad.empty()) return {};
  // The map is sorted by record number, so its first entry is the earliest bad row in the file.
  const Unreadable& b = bad.begin()->second;
  return "Převodní soubor " + file + " nelze nahrát: doklad číslo " + b.number + " blok=" + b.block +
         " var.symbol=" + b.vars + " má ve sloupci " + text::lower(b.column) +
         " hodnotu, kterou nelze přečíst. Nic nebylo zaúčtováno.";
}

db::Table& openHeld(Session& s, const std::string& file, const std::string& alias, const db::OpenMode& mode,
                    const HeldAgain& again) {
  // There is no limit on the attempts; `again` decides when to stop. Without a callback, or for an
  // error other than a held file, the original exception goes on to the caller.
  for (;;) {
    try {
      return s.data().open(file, alias, mode);
    } catch (const db::DbError& e) {
      const bool held = e.kind() == db::ErrorKind::InUse || e.kind() == db::ErrorKind::LockTimeout;
      if (!held || !again || !again(e)) throw;
    }
  }
}

LoadedCopy loadWorkCopy(Session& s, const std::string& file, const LoadOptions& options) {
  LoadedCopy out;
  try {
    // A load that stopped early can leave this alias open.
    if (s.data().isOpen("odfapr")) s.data().close("odfapr");
    db::OpenMode mode;
    mode.exclusive = !options.shared;
    mode.readOnly = options.shared;
    db::Table* transfer = &openHeld(s, file, "odfapr", mode, options.heldAgain);
    // Checked before the file is altered or the work copy emptied, so a refused file changes
    // neither.
    for (const std::string& c : readColumns())
      if (transfer->structure().indexOf(c) < 0) {
        out.error = "Převodní soubor " + file + " nemá sloupec " + c + ". Nic nebylo zaúčtováno.";
        return out;
      }
    if (options.addJobColumn) {
      const int d = transfer->structure().indexOf("dic");
      // Alters the transfer file itself, which needs the exclusive opening; this option does not
      // go with `shared`. The number of `dic` is valid here because the loop above has found that
      // column.
      if (transfer->structure().indexOf("ciszak") < 0 || transfer->structure().field(d).width < 13)
        transfer->alter({{"ciszak", FieldType::Character, 15}, {"dic", FieldType::Character, 13}});
    }
    // Tested before openWorkCopy, so an empty file does not wipe the rows of the previous load.
    if (transfer->recordCount() == 0) {
      out.error = "Převodní soubor " + file + " neobsahuje žádné řádky";
      return out;
    }
    db::Table* work = &openWorkCopy(s);
    // A sales module's numbers may be wider than the book's: the work copy
    // takes the transfer file's widths where they are wider.
    std::vector<db::FieldDef> wider;
    for (int i = 0; i < work->structure().fieldCount(); ++i) {
      const db::Field& f = work->structure().field(i);
      const int j = transfer->structure().indexOf(f.name);
      // A column of another type keeps the work copy's definition, and its values are converted by
      // the copy.
      if (j < 0 || transfer->structure().field(j).type != f.type) continue;
      const db::Field& g = transfer->structure().field(j);
      // Width and decimals are taken separately: 12 wide with 2 places against 10 wide with 4
      // gives 12 with 4. The changes are collected first because the loop still holds references
      // into the structure.
      if (g.width > f.width || g.decimals > f.decimals)
        wider.push_back({text::lower(f.name), f.type, std::max(f.width, g.width), std::max(f.decimals, g.decimals)});
    }
    if (!wider.empty()) work->alter(wider);
    out.bad = copyRows(*transfer, *work, options.take);
    // Writes rows that went through the table's buffer, as they do when a memo is copied.
    if (!work->commit().ok) {
      work->revert();
      out.error = "Pracovní kopii převodního souboru nelze zapsat, nic nebylo zaúčtováno";
      return out;
    }
    s.data().close("odfapr");
    // Set last, so a caller that finds `work` filled knows the load ran to its end.
    out.work = work;
  } catch (const db::DbError& e) {
    // With a load error the notes on single rows are dropped, leaving one reason to report.
    out.bad.clear();
    out.error = "Převodní soubor " + file + " nelze nahrát: " + e.what() + ". Nic nebylo zaúčtováno.";
  }
  return out;
}

void setFileDateRange(SharedValues& v, db::Table& work, const Unreadables& bad) {
  Date first, last;
  work.setOrder("");
  for (bool ok = work.goTop(); ok; ok = work.skip(1)) {
    // The date of an unreadable row may be the very value that failed, so the row has no say in
    // the range.
    if (bad.count(work.recno())) continue;
    const Date d = work.date("datum");
    // An empty date would otherwise pull the start of the range down. If no row has a date, both
    // ends are set empty.
    if (d.isEmpty()) continue;
    if (first.isEmpty() || d < first) first = d;
    if (last.isEmpty() || d > last) last = d;
  }
  v.set("datod", first);
  v.set("datdo", last);
}

bool reviewed(Session& s, db::Table& work, const WorkStep& preview, const WorkStep& print) {
  SharedValues& v = s.values();
  work.goBottom();
  if (preview) preview(work);
  // Corrections are committed before printing and posting read the copy. If that fails they are
  // discarded and the user is told, and the questions still follow.
  if (work.hasChanges() && !work.commit().ok) {
    work.revert();
    zprava(s, "Opravy pracovní kopie převodního souboru nebylo možné uložit", true);
  }
  if (anone(s, kPrintQuestion) == "A" && print) {
    // The list definitions take their title from `hdh` when printed, so it has to be set before
    // the print step. The question is asked even when no print step was given.
    v.set("hdh", kImportHeading + trimmed(v.text("Qblok")));
    work.goTop();
    print(work);
  }
  return anone(s, kPostQuestion) == "A";
}

std::optional<std::vector<TransferRow>> selectedRows(db::Table& work, std::string& error) {
  std::vector<TransferRow> rows;
  try {
    const TransferColumns columns(work.structure());
    rows.reserve(static_cast<std::size_t>(work.recordCount()));
    // Sets no order of its own: the rows come in the order and selection the caller left on the
    // work copy.
    for (bool ok = work.goTop(); ok; ok = work.skip(1)) rows.push_back(readRow(work, columns));
  } catch (const db::DbError& e) {
    error = "Pracovní kopii převodního souboru nelze přečíst: " + std::string(e.what()) + ". Nic nebylo zaúčtováno.";
    return std::nullopt;
  }
  return rows;
}

std::string kindAccount(Session& s, std::string_view kind, const char* field) {
  db::Table& doklady = data::firmTable(s, "doklady");
  // The locate below moves the firm's own opening of `doklady`, which other code may be using; the
  // guard looks after its position.
  db::KeepPlace keep(doklady);
  keep.whole();
  const int druh = doklady.field("druh");
  const std::string k = trimmed(kind);
  if (!doklady.locate([&](const db::Row& r) { return trimmed(r.text(druh)) == k; })) return {};
  return trimmed(doklady.text(field));
}

// The four required columns are those that appendJournalRow sets without a test. The others may be
// -1, as its text helper skips them.
JournalColumns::JournalColumns(const db::Structure& s)
    : druhdok(s.indexOf("druhdok")),
      cisdokl(s.indexOf("cisdokl")),
      popis(s.indexOf("popis")),
      datum(s.require("datum")),
      castka(s.require("castka")),
      md(s.indexOf("md")),
      dal(s.indexOf("dal")),
      stredisko(s.indexOf("stredisko")),
      obdobi(s.require("obdobi")),
      blok(s.indexOf("blok")),
      vars(s.indexOf("vars")),
      vazkli(s.indexOf("vazkli")),
      dodph(s.require("dodph")),
      tuzzah(s.indexOf("tuzzah")) {}

void appendJournalRow(db::Table& journal, const TransferRow& r, const JournalRow& row) {
  // Finds the columns anew for each row; a posting of many rows should keep one JournalColumns and
  // call the other overload.
  appendJournalRow(journal, JournalColumns(journal.structure()), r, row);
}

void appendJournalRow(db::Table& journal, const JournalColumns& c, const TransferRow& r, const JournalRow& row) {
  // A text into a character field, cut to its width; a field the journal lacks is left alone.
  auto text = [&](int f, std::string_view value) {
    if (f >= 0) journal.set(f, db::Value(text::left(value, static_cast<std::size_t>(journal.structure().field(f).width))));
  };
  // The journal stays on the new row, which is not committed here. JournalMerge::appended relies
  // on that position.
  journal.appendBlank();
  text(c.druhdok, row.kind);
  text(c.cisdokl, row.number);
  text(c.popis, row.text);
  journal.set(c.datum, r.datum);
  journal.set(c.castka, row.amount);
  text(c.md, row.md);
  text(c.dal, row.dal);
  text(c.stredisko, r.stredisko);
  journal.set(c.obdobi, Decimal(row.batch));
  text(c.blok, padded2(r.blok));
  text(c.vars, r.vars);
  text(c.vazkli, row.key);
  // Other rows keep the blank `dodph` and `tuzzah` of the appended record.
  if (row.vat) {
    journal.set(c.dodph, true);
    text(c.tuzzah, "T");
  }
}


JournalMerge::JournalMerge(db::Table& journal)
    : journal_(journal),
      vazkli_(journal.field("vazkli")),
      md_(journal.field("md")),
      dal_(journal.field("dal")),
      stredisko_(journal.field("stredisko")) {
  // The first row of each key, as the journal's order `vyhled` finds it.
  stored_.reserve(journal_.recordCount());
  // Read in record order, so that try_emplace keeps the lowest record number when several rows
  // share a key.
  journal_.setOrder("");
  for (bool ok = journal_.goTop(); ok; ok = journal_.skip(1)) {
    const db::Row row = journal_.row();
    std::string link = trimmedText(row, vazkli_);
    std::string key = link + trimmedText(row, md_) + trimmedText(row, dal_) + trimmedText(row, stredisko_);
    stored_.try_emplace(std::move(key), journal_.recno());
    // Rows without a link key are left out, so an empty key does not count as already booked. The
    // set is not extended as groups are stored.
    if (!link.empty()) linkKeys_.insert(std::move(link));
  }
}

std::string JournalMerge::keyOf(const db::Row& row) const {
  return trimmedText(row, vazkli_) + trimmedText(row, md_) + trimmedText(row, dal_) + trimmedText(row, stredisko_);
}

// On the record, moving only when the journal is elsewhere.
bool JournalMerge::at(std::int64_t recno) {
  if (!journal_.eof() && journal_.recno() == recno) return true;
  return journal_.go(recno);
}

bool JournalMerge::find(const std::string& key) {
  // The open group comes first: a later posting row of the same document must be added to the row
  // still waiting, not to an older one.
  if (const auto p = pending_.find(key); p != pending_.end()) return at(p->second);
  const auto j = stored_.find(key);
  if (j == stored_.end()) return false;
  // Rows stored before may have changed since the map was built, so the key is read again. A row
  // that no longer fits counts as not found.
  return journal_.go(j->second) && !journal_.isDeleted() && keyOf(journal_.row()) == key;
}

void JournalMerge::appended(const std::string& key) {
  // To be called right after the append, while the journal is still on the new row.
  pending_[key] = journal_.recno();
  ++appended_;
}

void JournalMerge::stored(const std::unordered_set<std::string>& documentKeys) {
  // The rows just stored under their record numbers, from the end of the journal back.
  int left = appended_;
  // New rows lie at the end of the journal, so the walk goes backwards and stops once all of them
  // are met. With three appended rows and one added behind them by another user, it visits four.
  for (bool ok = appended_ > 0 && journal_.goBottom(); ok && left > 0; ok = journal_.skip(-1) && !journal_.bof()) {
    const db::Row row = journal_.row();
    if (!documentKeys.count(trimmedText(row, vazkli_))) continue;
    const std::string k = keyOf(row);
    if (!pending_.count(k)) continue;
    auto [it, added] = stored_.try_emplace(k, journal_.recno());
    // Walking backwards meets the higher numbers first; of rows 105 and 103 with one key, 103 is
    // kept, as the constructor would have chosen.
    if (!added && it->second > journal_.recno()) it->second = journal_.recno();
    --left;
  }
  // The group is closed, and its keys are now answered from stored_.
  dropped();
}

void JournalMerge::dropped() {
  // Leaves stored_ alone, so after a failed commit the merge knows just the rows that were stored
  // before.
  pending_.clear();
  appended_ = 0;
}

}  // namespace obr::exchange::detail
