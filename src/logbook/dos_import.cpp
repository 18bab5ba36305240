#include "logbook/dos_import.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "logbook/logbook_tables.h"
#include "logbook/table_rows.h"
#include "runtime/db/error.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/savesession.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::logbook {

namespace {

namespace fs = std::filesystem;

const std::pair<const char*, const char*> kPlainKinds[] = {
    {"JEDNOSTOPE", "Jednostopé"}, {"OSOBNI", "Osobní"}, {"NAKLADNI", "Nákladní"}};

void refuse(Session& s, const std::string& text) {
  s.dialogs().ask(Question{text, kImportErrorTitle, Icon::Warning, {kOk}, 0, 0});
}

// The source tables, each opened read-only in code page 895 unless its mark
// says otherwise; nothing when it is not a readable table.
struct Sources {
  db::Workspace ws;
  db::Table* vehicles = nullptr;
  db::Table* trips = nullptr;
  db::Table* rates = nullptr;
};

db::Table* openSource(db::Workspace& ws, const fs::path& file, const std::string& alias) {
  db::OpenMode mode;
  mode.readOnly = true;
  mode.buffered = false;
  mode.codePage = text::CodePage::Kamenicky895;
  db::Table& t = ws.open(file, alias, mode);
  // Every row read once: a damaged table fails here, before anything is written.
  for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip(1)) t.row();
  return &t;
}

// The source row's value of a field; nothing when the stored bytes are no
// value of the field's type (a "-" in a number field).
std::optional<db::Value> readable(const db::Table& source, int field) {
  try {
    return source.get(field);
  } catch (const db::DbError&) {
    return std::nullopt;
  }
}

// Copies the fields the source row shares with the target by name (not
// `recid`); a value that cannot be read, or that the target field cannot
// hold, stays empty.
void copyByName(const db::Table& source, db::Table& target) {
  const db::Structure& from = source.structure();
  for (int i = 0; i < from.fieldCount(); ++i) {
    const db::Field& f = from.field(i);
    if (f.system || text::equalNoCase(f.name, "recid") || !target.structure().has(f.name)) continue;
    const std::optional<db::Value> read = readable(source, i);
    if (!read) continue;
    const db::Value& v = *read;
    try {
      if (v.isNumber())
        target.setFitted(f.name, v.number());
      else
        target.set(f.name, v);
    } catch (const db::DbError&) {
      const int at = target.field(f.name);
      if (v.isText()) {
        std::string cut = v.text();
        const int width = target.structure().field(at).width;
        while (!cut.empty() && static_cast<int>(cut.size()) > width) {
          cut.pop_back();
          while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        }
        try {
          target.set(at, db::Value(cut));
        } catch (const db::DbError&) {
        }
      }
    }
  }
}

std::string plateKey(std::string_view plate) { return text::upper(text::trim(plate)); }

// The source plates that a vehicle of `auta` has already.
std::vector<std::string> platesTaken(db::Table& source, db::Table& vehicles) {
  std::vector<std::string> stored;
  {
    KeepRow keep(vehicles);
    for (std::int64_t r : storedRows(vehicles, [](db::Table&) { return true; })) {
      vehicles.go(r);
      stored.push_back(plateKey(vehicles.text("spz")));
    }
  }
  std::vector<std::string> taken;
  if (!source.structure().has("spz")) return taken;
  for (bool ok = source.goTop(); ok && !source.eof(); ok = source.skip(1)) {
    const std::string key = plateKey(source.text("spz"));
    if (!key.empty() && std::find(stored.begin(), stored.end(), key) != stored.end())
      taken.emplace_back(text::trimRight(source.text("spz")));
  }
  return taken;
}

std::string takenMessage(const std::vector<std::string>& taken) {
  std::string m = "Auta s těmito SPZ již existují:\n\n";
  for (std::size_t i = 0; i < taken.size() && i < 10; ++i) m += "      - " + taken[i] + "\n";
  m += taken.size() > 10 ? "...seznam pokračuje dále\n" : "\n";
  return m + "Nelze pokračovat v importu!";
}

// Appends every source row to the target by name and returns the rows appended.
std::vector<std::int64_t> appendAll(db::Table& source, db::Table& target) {
  std::vector<std::int64_t> rows;
  for (bool ok = source.goTop(); ok && !source.eof(); ok = source.skip(1)) {
    target.appendBlank();
    copyByName(source, target);
    rows.push_back(target.recno());
  }
  return rows;
}

// Gives the appended rows that came without a key the next keys after the
// highest of the table (stored, deleted and appended rows counting).
void keyAppended(db::Table& t, const std::vector<std::int64_t>& rows) {
  long long k = 0;
  {
    KeepRow keep(t);
    k = highestKey(t);
  }
  for (std::int64_t r : rows) {
    t.go(r);
    k = std::max(k, t.number("uniklic").toInt64().value_or(0));
  }
  for (std::int64_t r : rows) {
    t.go(r);
    if (t.number("uniklic").isZero()) t.set("uniklic", db::Value(++k));
  }
}

std::optional<std::string> properKind(std::string_view kind) {
  const std::string upper = text::upper(text::trim(kind));
  for (const auto& [plain, proper] : kPlainKinds)
    if (upper.starts_with(plain)) return std::string(proper);
  return std::nullopt;
}

// Appends the vehicles, the trips and the rates, and stores the three
// together; a failed store takes the appended rows back.
void appendAndStore(Session& s, Sources& src, db::Table& vehicles, db::Table& trips, db::Table& rates) {
  keyAppended(vehicles, appendAll(*src.vehicles, vehicles));
  if (src.trips) {
    const std::vector<std::int64_t> rows = appendAll(*src.trips, trips);
    for (std::int64_t r : rows) {
      trips.go(r);
      trips.set("misto1", db::Value(std::string()));
    }
    keyAppended(trips, rows);
  }
  if (src.rates) {
    const int kind = 0, day = 1, rate = 2;
    for (bool ok = src.rates->goTop(); ok && !src.rates->eof(); ok = src.rates->skip(1)) {
      rates.appendBlank();
      for (auto [from, to] : {std::pair{kind, "nahrada"}, std::pair{day, "datum"}, std::pair{rate, "nova_cena"}}) {
        const std::optional<db::Value> read = readable(*src.rates, from);
        if (!read) continue;
        const db::Value& v = *read;
        try {
          if (v.isNumber())
            rates.setFitted(to, v.number());
          else
            rates.set(to, v);
        } catch (const db::DbError&) {
        }
      }
    }
    for (std::int64_t r : storedRows(rates, [](db::Table&) { return true; })) {
      rates.go(r);
      if (auto proper = properKind(rates.text("nahrada"))) rates.set("nahrada", db::Value(*proper));
    }
    for (std::int64_t r : rates.pendingRows()) {
      if (r > 0 || !rates.go(r)) continue;
      if (auto proper = properKind(rates.text("nahrada"))) rates.set("nahrada", db::Value(*proper));
    }
  }
  if (!saveTogether(s, {kVehicles, kTrips, kRates}))
    for (db::Table* t : {&vehicles, &trips, &rates}) t->revert();
}

}  // namespace

bool kjimprt(Session& s) {
  const std::optional<std::string> chosen = s.dialogs().chooseFolder(kDosImportTitle, s.values().text("qroot"));
  if (!chosen || chosen->empty()) return false;
  const fs::path dir(*chosen);
  const fs::path vehiclesFile = db::findNoCase(dir, "auta.dbf");
  if (!fs::exists(vehiclesFile)) {
    s.dialogs().notice(kNoLogBookFiles);
    return false;
  }
  Sources src;
  const std::pair<const char*, db::Table**> files[] = {
      {"auta.dbf", &src.vehicles}, {"jizdy.dbf", &src.trips}, {"ceny.dbf", &src.rates}};
  for (const auto& [name, slot] : files) {
    const fs::path file = db::findNoCase(dir, name);
    if (!fs::exists(file)) continue;
    try {
      *slot = openSource(src.ws, file, std::string("dos_") + name);
    } catch (const db::DbError&) {
      refuse(s, std::string("Soubor ") + name + " není čitelná tabulka.\nNelze pokračovat v importu!");
      return false;
    }
  }
  if (src.rates && src.rates->structure().fieldCount() < 3) {
    refuse(s, "Soubor ceny.dbf nemá potřebné tři položky.\nNelze pokračovat v importu!");
    return false;
  }
  db::Table& vehicles = s.data().get(kVehicles);
  db::Table& trips = s.data().get(kTrips);
  db::Table& rates = s.data().get(kRates);
  const std::vector<std::string> taken = platesTaken(*src.vehicles, vehicles);
  if (!taken.empty()) {
    refuse(s, takenMessage(taken));
    return false;
  }

  db::KeepSelection keepSelected(s.data());
  SaveSession keepVehicles(s, kVehicles, true), keepTrips(s, kTrips, true), keepRates(s, kRates, true);
  // Under the file locks no other user stores a key meanwhile. They are
  // given back however the import ends.
  struct Locks {
    std::vector<db::Table*> held;
    ~Locks() {
      for (db::Table* t : held) t->unlockFile();
    }
  } locked;
  for (db::Table* t : {&vehicles, &trips})
    if (!t->fileLocked() && t->lockFile()) locked.held.push_back(t);
  try {
    appendAndStore(s, src, vehicles, trips, rates);
  } catch (...) {
    // Nothing of a half-made import may wait for the next store.
    for (db::Table* t : {&vehicles, &trips, &rates}) t->revert();
    throw;
  }
  return true;
}

}  // namespace obr::logbook
