/*
 * Tells live runs from dead ones by probing a file lock, so a row is never believed on its own
 * word. start() locks a new file and then adds the row that names it; update() and stop() find
 * that row again by the file name, which serves as the key of the run. tracedRuns() and
 * removeStaleRuns() walk the table and put each valid name to lockFileHeld(). Changes to the table
 * run inside lockedChange(), whose refusal text throwIfRefused() turns into a db::DbError. After
 * stop() the object is spent: a further update() or stop() does nothing.
 */
#include "shell/login_trace.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "runtime/db/error.h"
#include "runtime/text.h"
#include "shell/installation_tables.h"
#include "shell/locked_change.h"
#include "shell/login.h"

namespace obr::shell {

namespace {

std::string computerName() {
  char buf[256] = {};
  // One byte of the zeroed buffer is kept back, so the name ends in NUL even when it is cut short.
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

// Letters, digits, '.', '-' and '_' of a text, for a file name.
std::string fileSafe(std::string_view s, std::size_t max) {
  std::string out;
  for (char c : s) {
    if (out.size() >= max) break;
    // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') out += c;
  }
  return out.empty() ? "pc" : out;
}

// The parts are bounded so that validLockName() accepts the length: 30 for the computer, 8 random,
// 4 for ".lck" and 2 hyphens make 44, and a process number of 10 digits gives 54 of the 60
// allowed.
std::string newLockName() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
  char random[9];
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int i = 0; i < 8; ++i) random[i] = digits[randombytes_uniform(36)];
  random[8] = '\0';
  return fileSafe(computerName(), 30) + "-" + std::to_string(::getpid()) + "-" + random + ".lck";
}

// A lock file name as this program makes them; the names in the table are
// checked before they are used in a path, so a row cannot make the program
// look at or remove a file outside the folder "logged".
bool validLockName(std::string_view name) {
  // The last test filters the name and wants it back unchanged: "a/../b.lck" loses its slashes,
  // differs and is refused.
  return name.size() > 4 && name.size() <= 60 && name.front() != '.' && name.ends_with(".lck") &&
         fileSafe(name, name.size()) == name;
}

bool locateRun(db::Table& t, std::string_view name) {
  const int f = t.field("zamek");
  return t.locate([&](const db::Row& r) { return text::trim(r.text(f)) == name; });
}

void throwIfRefused(const std::string& refused, db::Table& t) {
  if (!refused.empty()) throw db::DbError(db::ErrorKind::Io, t.fileName(), refused);
}

// Reads the row the table stands on. `stale` keeps its default here, because it needs the lock
// file; tracedRuns() fills it in.
TracedRun runOf(const db::Table& t) {
  TracedRun r;
  r.login = std::string(text::trim(t.text("jmeno")));
  r.task = std::string(text::trim(t.text("uloha")));
  r.computer = std::string(text::trim(t.text("pocitac")));
  r.osUser = std::string(text::trim(t.text("winjmeno")));
  r.firmFolder = std::string(text::trim(t.text("adresar")));
  r.lockFile = std::string(text::trim(t.text("zamek")));
  r.pid = t.number("pid").toInt64().value_or(0);
  r.since = t.get("prihlasen").dateTime();
  return r;
}

}  // namespace

std::filesystem::path loggedFolder(const Session& s) { return s.root() / std::string(kLoggedFolder); }

bool lockFileHeld(const std::filesystem::path& file) {
  // Opened without waiting and without following a link: the name comes
  // from a shared table, and whatever it names must not stop the program.
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  // A file that cannot be opened, a missing one included, counts as not held.
  if (fd < 0) return false;
  struct stat st {};
  bool held = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // A shared lock is refused only while a program holds its exclusive one.
    struct flock fl {};
    // Asks for byte 0 only, the same byte that start() locks; the two ranges must stay the same or
    // the probe would find nothing.
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    // This kind of lock belongs to the open file and not to the process, so a lock this very
    // program holds through another descriptor is seen too. Errors other than the two listed do
    // not count as held.
    held = ::fcntl(fd, F_OFD_SETLK, &fl) != 0 && (errno == EAGAIN || errno == EACCES);
  }
  ::close(fd);  // also drops the shared lock, if it was had
  return held;
}

std::unique_ptr<LoginTrace> LoginTrace::start(Session& s) {
  if (!rootTableExists(s, "LOGGED")) return nullptr;
  std::filesystem::create_directories(loggedFolder(s));
  std::string name = newLockName();
  // The file is locked before its row is written. The other way round, removeStaleRuns() in
  // another program could meet the row while its file is still unlocked and delete it.
  db::OsFile lock = db::OsFile::open(loggedFolder(s) / name, db::OsFile::Mode::CreateNew);
  if (!lock.tryLock(0, 1, true)) throw db::DbError(db::ErrorKind::LockTimeout, lock.path(), "Zámek běhu programu nelze získat");
  // The constructor is private, so std::make_unique cannot be used. The name is copied, not moved,
  // because the row below still needs it.
  std::unique_ptr<LoginTrace> trace(new LoginTrace(name, std::move(lock)));

  db::Table& t = rootTable(s, "LOGGED");
  throwIfRefused(lockedChange(t,
                              [&]() -> std::string {
                                t.appendBlank();
                                t.set("jmeno", std::string(text::trim(s.values().text("qloginjm"))));
                                t.set("uloha", s.task());
                                t.set("pocitac", computerName());
                                t.set("winjmeno", osUserName());
                                t.set("adresar", std::string(text::trim(s.values().text("qdirfir"))));
                                t.set("zamek", name);
                                t.set("pid", static_cast<long long>(::getpid()));
                                t.set("prihlasen", s.now());
                                return {};
                              }),
                 t);
  return trace;
}

// Only the login and the firm folder can change during a run; the other fields stay as start()
// wrote them. A row that has gone is an error here, whereas stop() accepts it.
void LoginTrace::update(Session& s) {
  if (stopped_) return;
  db::Table& t = rootTable(s, "LOGGED");
  throwIfRefused(lockedChange(t,
                              [&]() -> std::string {
                                if (!locateRun(t, name_)) return "Řádek sledování přihlášení chybí";
                                t.set("jmeno", std::string(text::trim(s.values().text("qloginjm"))));
                                t.set("adresar", std::string(text::trim(s.values().text("qdirfir"))));
                                return {};
                              }),
                 t);
}

void LoginTrace::stop(Session& s) {
  if (stopped_) return;
  db::Table& t = rootTable(s, "LOGGED");
  std::string refused = lockedChange(t, [&]() -> std::string {
    if (locateRun(t, name_)) t.deleteRow();
    return {};
  });
  // A refusal is kept until the end, so the lock is released and the file removed even when the
  // row could not be deleted. Such a row then counts as stale and removeStaleRuns() can clear it.
  stopped_ = true;
  // The path is copied first, since the assignment below replaces the object that knows it and
  // closes the file.
  const std::string path = lock_.path();
  lock_ = db::OsFile();
  std::error_code ec;
  std::filesystem::remove(path, ec);
  throwIfRefused(refused, t);
}

std::vector<TracedRun> tracedRuns(Session& s) {
  std::vector<TracedRun> out;
  if (!rootTableExists(s, "LOGGED")) return out;
  db::Table& t = rootTable(s, "LOGGED");
  t.refresh();
  const std::filesystem::path folder = loggedFolder(s);
  t.scan([&](db::Table& row) {
    TracedRun r = runOf(row);
    // The name is checked first, so an invalid one makes the row stale without ever being joined
    // to the folder.
    r.stale = !validLockName(r.lockFile) || !lockFileHeld(folder / r.lockFile);
    out.push_back(std::move(r));
  });
  return out;
}

// Counts rows, not files: a row with an invalid lock name is deleted and counted, but no file is
// removed for it.
std::size_t removeStaleRuns(Session& s) {
  if (!rootTableExists(s, "LOGGED")) return 0;
  db::Table& t = rootTable(s, "LOGGED");
  const std::filesystem::path folder = loggedFolder(s);
  std::vector<std::string> files;
  std::size_t rows = 0;
  throwIfRefused(lockedChange(t,
                              [&]() -> std::string {
                                t.scan([&](db::Table& row) {
                                  const std::string lock(text::trim(row.text("zamek")));
                                  const bool valid = validLockName(lock);
                                  // Leaves the row of a running program alone.
                                  if (valid && lockFileHeld(folder / lock)) return;
                                  if (valid) files.push_back(lock);
                                  row.deleteRow();
                                  ++rows;
                                });
                                return {};
                              }),
                 t);
  // Reached only when the table change went through, as a refusal throws above. A file that cannot
  // be removed is passed over; it no longer has a row.
  for (const std::string& f : files) {
    std::error_code ec;
    std::filesystem::remove(folder / f, ec);
  }
  return rows;
}

}  // namespace obr::shell
