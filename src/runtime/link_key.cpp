#include "runtime/link_key.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

#include "runtime/db/error.h"
#include "runtime/db/os_file.h"

namespace obr {

namespace {

constexpr int kWidth = 9;
constexpr std::int64_t pow36(int n) { return n == 0 ? 1 : 36 * pow36(n - 1); }
constexpr std::int64_t kSpace = pow36(kWidth);
// Keys of the counter file stay below "U00000000"; the keys made without it
// take the rest.
constexpr std::int64_t kFileLimit = 30 * pow36(kWidth - 1);
constexpr std::int64_t kFallbackSpace = kSpace - kFileLimit;
constexpr int kPidBits = 8;

std::string encode(std::int64_t v) {
  static constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string s(kWidth, '0');
  for (int i = kWidth - 1; i >= 0; --i) {
    s[static_cast<std::size_t>(i)] = digits[v % 36];
    v /= 36;
  }
  return s;
}

std::optional<std::int64_t> decode(const char* p, std::size_t n) {
  if (n < static_cast<std::size_t>(kWidth)) return std::nullopt;
  std::int64_t v = 0;
  for (int i = 0; i < kWidth; ++i) {
    const char c = p[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'Z')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    v = v * 36 + d;
  }
  return v;
}

// Milliseconds since 1.1.2000 by the session's clock (0 before then).
std::int64_t momentMs(const Session& s) {
  const DateTime now = s.now();
  static const std::int64_t epoch = Date::ymd(2000, 1, 1).julianDay();
  const std::int64_t ms = (now.date().julianDay() - epoch) * 86'400'000 + now.msOfDay();
  return std::max<std::int64_t>(ms, 0);
}

// The counter file of one root, kept open for the process that opened it (a
// forked child opens its own: an opening shared with the parent would not
// keep the two apart).
struct CounterFile {
  std::string path;
  pid_t owner = 0;
  db::OsFile file;
};

std::mutex gMutex;
std::unique_ptr<CounterFile> gCounter;
std::int64_t gLastTick = -1;  // of the keys made without the file

db::OsFile* counterFile(const std::filesystem::path& root) {
  const std::string path = (root / kLinkKeyFile).string();
  const pid_t pid = ::getpid();
  if (gCounter && gCounter->path == path && gCounter->owner == pid) return &gCounter->file;
  gCounter.reset();
  // Written in place in the shared root: a symbolic link planted at its
  // name is refused (the keys are then made without the file), never
  // written through.
  db::OsFile f;
  try {
    f = db::OsFile::open(path, db::OsFile::Mode::ReadWrite, false);
  } catch (const db::DbError& e) {
    if (e.kind() != db::ErrorKind::NotFound) return nullptr;
    try {
      f = db::OsFile::open(path, db::OsFile::Mode::CreateNew);
    } catch (const db::DbError&) {
      // Another program may have made it in the meantime.
      try {
        f = db::OsFile::open(path, db::OsFile::Mode::ReadWrite, false);
      } catch (const db::DbError&) {
        return nullptr;
      }
    }
  }
  if (f.readOnly()) return nullptr;
  gCounter = std::make_unique<CounterFile>(CounterFile{path, pid, std::move(f)});
  return &gCounter->file;
}

std::optional<std::int64_t> fromCounterFile(Session& s) {
  db::OsFile* f = counterFile(s.root());
  if (!f) return std::nullopt;
  try {
    if (!f->lock(0, kWidth, true, s.data().options().lockTimeout)) return std::nullopt;
    std::optional<std::int64_t> result;
    try {
      char buf[kWidth];
      const std::size_t n = f->readAt(0, buf, sizeof buf);
      const std::optional<std::int64_t> last = decode(buf, n);
      std::int64_t next = momentMs(s);
      if (last && *last < kFileLimit) next = std::max(next, *last + 1);
      if (next < kFileLimit) {
        const std::string text = encode(next);
        f->writeAt(0, text.data(), text.size());
        result = next;
      }
    } catch (const std::exception&) {
      result.reset();
    }
    f->unlock(0, kWidth);
    return result;
  } catch (const std::exception&) {
    gCounter.reset();
    return std::nullopt;
  }
}

std::int64_t withoutCounterFile(const Session& s) {
  const std::int64_t tick = momentMs(s) * 16 / 1000;
  gLastTick = std::max(tick, gLastTick + 1);
  const std::int64_t slot = static_cast<std::int64_t>(::getpid()) & ((1 << kPidBits) - 1);
  return kFileLimit + ((gLastTick << kPidBits) | slot) % kFallbackSpace;
}

}  // namespace

std::string VAZKLIC(Session& s) { return VAZKLIC(s, Value()); }

std::string VAZKLIC(Session& s, const Value& suffix) {
  std::int64_t v;
  {
    std::lock_guard<std::mutex> guard(gMutex);
    const std::optional<std::int64_t> fromFile = fromCounterFile(s);
    v = fromFile ? *fromFile : withoutCounterFile(s);
  }
  std::string key = encode(v);
  if (suffix.isText()) key += suffix.text();
  return key;
}

}  // namespace obr
