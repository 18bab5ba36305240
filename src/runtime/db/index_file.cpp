/*
 * Reads, writes and checks compound index files, in which a directory tree maps tag names to
 * header offsets and each header points to a tree of sorted keys. A write first asks livePages()
 * what the current version uses, then layOut() builds trees, headers and the free page list in
 * memory, in pages that Pages hands out from the unused ones. They are stored and synced before
 * the root offset at byte 0 is switched, so until then the old version stands untouched. Readers,
 * writers and validation share Reader, which throws on damaged nodes or gathers their faults in a
 * list.
 */
#include "runtime/db/index_file.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "runtime/date.h"
#include "runtime/db/dbf_format.h"
#include "runtime/db/error.h"
#include "runtime/decimal.h"
#include "runtime/text.h"

namespace obr::db {

namespace {

// Stands for no page: a missing sibling or the end of a list. It cannot be mistaken for a page
// offset, as those are multiples of the page size.
constexpr std::uint32_t kNone = 0xFFFFFFFF;
constexpr std::size_t kTagNameLength = 10;
constexpr std::size_t kLeafStart = 24;
constexpr std::size_t kInteriorStart = 12;
// These are bits, not alternatives: a tree that fits one leaf has both set (3), and an interior
// page below the root has neither (0).
constexpr std::uint16_t kRoot = 1, kLeaf = 2;
constexpr std::uint8_t kCompact = 0x20, kCompound = 0x40, kHasFor = 0x08;
// A list page spends 8 bytes on its count and the offset of the next list page, and 4 bytes on
// each free page; with 512-byte pages that gives 126 entries.
constexpr std::size_t kFreePerPage = (kIndexPage - 8) / 4;

// The engine's marks in a tag header's reserved bytes.
constexpr char kMagic[4] = {'O', 'B', 'R', '1'};
// The state takes 28 bytes from kStateAt (8 + 4 + 8 + 8), so it ends at 52, just where kSpanAt
// begins. Widening a field of the state would overwrite the span.
constexpr std::size_t kMagicAt = 16, kKindAt = 20, kKeyFormAt = 21, kStateAt = 24, kSpanAt = 52, kFreeAt = 56;

using Page = std::string;  // kIndexPage bytes

// The byte left out at the end of stored keys and filled in again on reading. Writer and reader
// must agree on it, or shortened keys come back with the wrong ending.
char padOf(IndexKeyKind k) { return k == IndexKeyKind::Text ? ' ' : '\0'; }

char kindMark(IndexKeyKind k) {
  switch (k) {
    case IndexKeyKind::Number: return 'N';
    case IndexKeyKind::Date: return 'D';
    default: return 'C';
  }
}

std::uint64_t readLe64(const char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}
void writeLe64(char* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i, v >>= 8) p[i] = static_cast<char>(v & 0xFF);
}

// Zero still takes one bit, so a field sized by this is never empty. A count up to 10 takes 4
// bits.
int bitsFor(std::uint64_t v) { return v == 0 ? 1 : static_cast<int>(std::bit_width(v)); }

std::string upperName(std::string_view n) {
  std::string out(n);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// ---- reading ----------------------------------------------------------------

struct Node {
  std::uint32_t at = 0;  // byte offset
  std::uint16_t attr = 0;
  std::uint32_t left = kNone, right = kNone;
  std::vector<IndexEntry> entries;     // leaf: keys filled out to the key length
  std::vector<std::uint32_t> children;  // interior: beside entries (each child's last key)
};

// Gives checked access to the pages of one file and decodes nodes, headers and whole trees from
// them. It keeps a reference to the OsFile, which must outlive it, and it does not notice writes
// made after a small file was read into memory.
class Reader {
 public:
  // A file of the size the engine's tables give is read at once: a write
  // walks every page of the current version.
  explicit Reader(const OsFile& f) : f_(f), size_(f.size()) {
    if (size_ <= kWholeFile) {
      all_.resize(static_cast<std::size_t>(size_));
      all_.resize(f_.readAt(0, all_.data(), all_.size()));
      // A read that came back shorter than the reported size lowers the bound that page() checks
      // against, so the offsets it lets through lie within the bytes in hand.
      size_ = all_.size();
    }
  }

  std::uint64_t size() const { return size_; }
  const std::string& name() const { return f_.path(); }

  Page page(std::uint64_t at, std::size_t n = kIndexPage) const {
    // Offsets come from the file itself, so a damaged pointer has to end here as a Corrupt error
    // and not as a read of unrelated bytes. A header asks for two pages and must fit whole.
    if (at % kIndexPage != 0 || at + n > size_)
      throw DbError(ErrorKind::Corrupt, name(), "Odkaz na stránku " + std::to_string(at) + " mimo indexový soubor");
    if (!all_.empty() || size_ == 0) return all_.substr(static_cast<std::size_t>(at), n);
    Page p(n, '\0');
    f_.readAt(at, p.data(), n);
    return p;
  }

  // A node, its faults added to `faults` (or thrown when null).
  Node node(std::uint32_t at, std::size_t keyLen, char pad, std::vector<std::string>* faults) const {
    const Page p = page(at);
    Node n;
    n.at = at;
    n.attr = readLe16(p.data());
    const std::uint16_t count = readLe16(p.data() + 2);
    n.left = readLe32(p.data() + 4);
    n.right = readLe32(p.data() + 8);
    // With a null list the first fault throws, so the code after a fault() call runs only while
    // faults are being gathered. Faults that make the rest of the page undecodable are followed by
    // a return of what was read so far.
    auto fault = [&](const std::string& what) {
      std::string msg = "Stránka " + std::to_string(at) + ": " + what;
      if (!faults) throw DbError(ErrorKind::Corrupt, name(), msg);
      faults->push_back(msg);
    };
    if (n.attr > 3) fault("neznámý druh stránky " + std::to_string(n.attr));
    // A leaf fills from both ends: slots of `holding` bytes follow its head, while the key bytes
    // are stacked downwards from the end of the page, the first key's bytes lying last. What
    // remains between the two is the free space.
    if (n.attr & kLeaf) {
      const std::uint16_t freeSpace = readLe16(p.data() + 12);
      const std::uint32_t recMask = readLe32(p.data() + 14);
      const auto dupMask = static_cast<unsigned char>(p[18]), trailMask = static_cast<unsigned char>(p[19]);
      const int recBits = static_cast<unsigned char>(p[20]), dupBits = static_cast<unsigned char>(p[21]),
                trailBits = static_cast<unsigned char>(p[22]), holding = static_cast<unsigned char>(p[23]);
      // A slot is gathered into 64 bits, hence at most 8 bytes. The record mask has 4 bytes in the
      // page and the two count masks one byte each, which bounds the bit counts at 32 and 8.
      if (holding < 1 || holding > 8 || recBits + dupBits + trailBits > holding * 8 || recBits > 32 ||
          dupBits > 8 || trailBits > 8) {
        fault("chybné rozdělení bitů listu");
        return n;
      }
      // The record mask is computed in 64 bits because recBits may be 32, and shifting a 32-bit
      // one by 32 is undefined.
      if (recMask != static_cast<std::uint32_t>((std::uint64_t{1} << recBits) - 1) ||
          dupMask != ((1u << dupBits) - 1) || trailMask != ((1u << trailBits) - 1))
        fault("masky listu neodpovídají počtům bitů");
      std::size_t end = kIndexPage;
      const std::size_t table = kLeafStart + static_cast<std::size_t>(count) * static_cast<std::size_t>(holding);
      if (table > kIndexPage) {
        fault("počet klíčů se do stránky nevejde");
        return n;
      }
      std::string prev;
      for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t v = 0;
        // Slots are little-endian, so the loop takes the last byte first.
        for (int b = holding - 1; b >= 0; --b)
          v = (v << 8) | static_cast<unsigned char>(p[kLeafStart + i * holding + static_cast<std::size_t>(b)]);
        const auto recno = static_cast<std::int64_t>(v & recMask);
        // From the low bits up a slot holds the record number, the bytes repeated from the key
        // before and the trailing pad bytes. With 8 record bits and 4 + 4 count bits, 0x3205 means
        // record 5, 2 repeated and 3 trailing; a ten-byte key then has 5 bytes stored.
        const std::size_t dup = (v >> recBits) & dupMask;
        const std::size_t trail = (v >> (recBits + dupBits)) & trailMask;
        // Without this check the unsigned subtraction below could wrap. The first key of a page
        // has no predecessor, so its repeated count must be 0.
        if (dup + trail > keyLen || dup > prev.size()) {
          fault("klíč " + std::to_string(i) + " má chybné počty opakovaných a koncových bajtů");
          return n;
        }
        const std::size_t stored = keyLen - dup - trail;
        // Compared before subtracting, since `end` is unsigned and must not drop below the end of
        // the slot table.
        if (end < table + stored) {
          fault("klíče přesahují do tabulky čísel vět");
          return n;
        }
        end -= stored;
        // After "NOVAK" the ten-byte key "NOVOTNY" repeats 3 bytes, stores "OTNY" and has 3 blanks
        // filled in. As each key builds on the one before, a page can be decoded only from its
        // first key onwards.
        std::string key = prev.substr(0, dup) + p.substr(end, stored) + std::string(trail, pad);
        if (stored > 0 && pad == ' ' && p[end + stored - 1] == ' ')
          fault("klíč " + std::to_string(i) + " nese koncové mezery, které se vynechávají");
        n.entries.push_back(IndexEntry{key, recno});
        prev = std::move(key);
      }
      if (freeSpace != end - table) fault("volné místo listu neodpovídá jeho obsahu");
      for (std::size_t b = table; b < end; ++b)
        if (p[b] != '\0') {
          fault("volné místo listu není prázdné");
          break;
        }
    } else {
      // An interior entry is the full key, uncompressed, then the record number and the child's
      // offset, 4 bytes each. These two are big-endian, unlike the other numbers of the page.
      const std::size_t step = keyLen + 8;
      if (kInteriorStart + count * step > kIndexPage) {
        fault("počet klíčů se do stránky nevejde");
        return n;
      }
      for (std::size_t i = 0; i < count; ++i) {
        const char* e = p.data() + kInteriorStart + i * step;
        n.entries.push_back(IndexEntry{std::string(e, keyLen), static_cast<std::int64_t>(readBe32(e + keyLen))});
        n.children.push_back(readBe32(e + keyLen + 4));
      }
    }
    return n;
  }

  // What a tag's two header pages say. The fields from `kind` down are read only when `ours` is
  // set; otherwise they keep these defaults, so the tag counts as text and has no state and no
  // free list.
  struct TagHeader {
    std::uint32_t at = 0;
    std::uint32_t root = 0;
    std::size_t keyLength = 0;
    std::uint8_t options = 0;
    bool descending = false;
    std::string expression, forExpression;
    bool ours = false;
    char kind = 'C';
    std::uint8_t keyForm = 0;
    std::optional<IndexedState> state;
    std::uint32_t span = 0;
    std::uint32_t freeList = kNone;
  };

  TagHeader header(std::uint32_t at) const {
    const Page p = page(at, 2 * kIndexPage);
    TagHeader h;
    h.at = at;
    h.root = readLe32(p.data());
    h.keyLength = readLe16(p.data() + 12);
    h.options = static_cast<std::uint8_t>(p[14]);
    h.descending = readLe16(p.data() + 502) != 0;
    const std::size_t keyPool = readLe16(p.data() + 510);
    const std::size_t forPool = readLe16(p.data() + 506);
    std::string pool = p.substr(512);
    std::size_t z = pool.find('\0');
    // The expression ends at its zero byte or at the recorded length, whichever comes first; a
    // recorded length of 0 leaves the zero byte alone to decide.
    h.expression = pool.substr(0, std::min(z, keyPool ? keyPool : z));
    if (z != std::string::npos && forPool > 0) {
      std::size_t z2 = pool.find('\0', z + 1);
      h.forExpression = pool.substr(z + 1, (z2 == std::string::npos ? pool.size() : z2) - z - 1);
    }
    // Without the mark these bytes have no meaning known here, so they are not interpreted.
    if (std::memcmp(p.data() + kMagicAt, kMagic, 4) == 0) {
      h.ours = true;
      h.kind = p[kKindAt];
      h.keyForm = static_cast<std::uint8_t>(p[kKeyFormAt]);
      IndexedState s;
      s.generation = readLe64(p.data() + kStateAt);
      s.records = readLe32(p.data() + kStateAt + 8);
      s.size = readLe64(p.data() + kStateAt + 12);
      s.modifiedNs = static_cast<std::int64_t>(readLe64(p.data() + kStateAt + 20));
      h.state = s;
      h.span = readLe32(p.data() + kSpanAt);
      h.freeList = readLe32(p.data() + kFreeAt);
    }
    return h;
  }

  // Every entry of a tree in order, walking down from its root.
  void entries(std::uint32_t root, std::size_t keyLen, char pad, std::vector<IndexEntry>& out, int depth = 0) const {
    // A damaged child offset may lead back to an ancestor; the depth limit turns that endless
    // descent into an error.
    if (depth > 32) throw DbError(ErrorKind::Corrupt, name(), "Strom indexu je příliš hluboký");
    Node n = node(root, keyLen, pad, nullptr);
    if (n.attr & kLeaf) {
      for (auto& e : n.entries) out.push_back(std::move(e));
      return;
    }
    for (std::uint32_t c : n.children) entries(c, keyLen, pad, out, depth + 1);
  }

  // The directory: (tag name, header offset).
  std::vector<IndexEntry> directory() const {
    const Page h = page(0, 2 * kIndexPage);
    const std::size_t keyLen = readLe16(h.data() + 12);
    if (keyLen == 0 || keyLen > kMaxIndexKey)
      throw DbError(ErrorKind::Corrupt, name(), "Hlavička indexového souboru je poškozená");
    std::vector<IndexEntry> out;
    // In the directory tree the key is a tag name and the record number is the offset of that
    // tag's header. The entries come in name order, and the first one matters: its header carries
    // the state and the free list of the whole file.
    entries(readLe32(h.data()), keyLen, ' ', out);
    for (auto& e : out) {
      while (!e.key.empty() && (e.key.back() == ' ' || e.key.back() == '\0')) e.key.pop_back();
    }
    return out;
  }

 private:
  static constexpr std::uint64_t kWholeFile = 8 << 20;
  const OsFile& f_;
  std::uint64_t size_;
  std::string all_;  // the whole file when it is small
};

// ---- writing -----------------------------------------------------------------

class Pages {
 public:
  // `freePages`: pages of the file the current version does not use.
  Pages(std::set<std::uint32_t> freePages, std::uint32_t tail) : free_(std::move(freePages)), tail_(tail) {}

  // Reuses the lowest free page first and grows the file only when none is left. The page number
  // returned is also the key under which writePages() later stores the content.
  std::uint32_t one() {
    if (!free_.empty()) {
      std::uint32_t p = *free_.begin();
      free_.erase(free_.begin());
      return take(p);
    }
    return take(tail_++);
  }
  // Two pages one after the other (a tag's header).
  std::uint32_t two() {
    // The set is ordered, so two neighbouring pages are also neighbours in the walk. Free pages 4,
    // 7, 8 give 7 and leave 4 for one(); without such a pair both pages come from the end of the
    // file.
    for (auto it = free_.begin(); it != free_.end(); ++it) {
      auto next = std::next(it);
      if (next != free_.end() && *next == *it + 1) {
        std::uint32_t p = *it;
        free_.erase(it, std::next(next));
        take(p + 1);
        return take(p);
      }
    }
    std::uint32_t p = tail_;
    tail_ += 2;
    take(p + 1);
    return take(p);
  }
  std::uint32_t end() const { return tail_; }
  const std::set<std::uint32_t>& left() const { return free_; }

  std::map<std::uint32_t, Page>& written() { return pages_; }
  Page& at(std::uint32_t p) { return pages_.at(p); }

 private:
  std::uint32_t take(std::uint32_t p) {
    // Pages start as zeros, and the code that fills them relies on it: the free space of a leaf
    // must be zero to pass node(), and the texts in a tag header end at zero bytes already there.
    pages_.emplace(p, Page(kIndexPage, '\0'));
    return p;
  }
  std::set<std::uint32_t> free_;
  std::uint32_t tail_;
  std::map<std::uint32_t, Page> pages_;
};

std::uint32_t offsetOf(std::uint32_t page) { return page * static_cast<std::uint32_t>(kIndexPage); }

// Builds a tree of `entries` (keys keyLen bytes) into `pages`; returns the root's page.
std::uint32_t buildTree(const std::vector<IndexEntry>& entries, std::size_t keyLen, char pad, Pages& pages) {
  // Both counts can reach the key length, so each gets the bits for that number.
  const int countBits = bitsFor(keyLen);
  std::int64_t maxRecno = 0;
  for (const auto& e : entries) maxRecno = std::max(maxRecno, e.recno);
  const int needRecno = bitsFor(static_cast<std::uint64_t>(maxRecno));
  // The slot is rounded up to whole bytes and the spare bits go to the record number. For ten-byte
  // keys and records up to 5 that is 3 + 4 + 4 = 11 bits, so 2 bytes with 8 bits for the record;
  // records up to 70,000 need 17 + 8 = 25 bits, so 4 bytes with 24.
  const int holding = (needRecno + 2 * countBits + 7) / 8;
  const int recBits = holding * 8 - 2 * countBits;

  // Leaves: as many keys as fit.
  struct Built {
    std::uint32_t page;
    std::string lastKey;
    std::int64_t lastRecno;
  };
  std::vector<Built> level;
  std::size_t i = 0;
  // The body runs once even without entries, so an empty tag still gets one empty leaf as its
  // root.
  do {
    const std::uint32_t pg = pages.one();
    Page& p = pages.at(pg);
    std::size_t count = 0, end = kIndexPage;
    const std::string* prev = nullptr;
    std::size_t prevTrail = 0;
    while (i < entries.size()) {
      const std::string& k = entries[i].key;
      std::size_t trail = 0;
      while (trail < keyLen && k[keyLen - 1 - trail] == pad) ++trail;
      // Bytes shared with the key before stop where its trailing blanks
      // begin: readers that fill those in as zeros then still read the key.
      std::size_t dup = 0;
      if (prev)
        while (dup < keyLen - trail && dup < keyLen - prevTrail && (*prev)[dup] == k[dup]) ++dup;
      // A key equal to the one before it stores no bytes and costs just its slot.
      const std::size_t stored = keyLen - dup - trail;
      const std::size_t table = kLeafStart + (count + 1) * static_cast<std::size_t>(holding);
      // The slot table, with this key's slot counted in, would run into the key bytes, so the key
      // opens the next leaf. There `prev` is null again and the key is stored without repeating
      // bytes, which lets a leaf be read on its own.
      if (table + stored > end) break;
      end -= stored;
      std::memcpy(p.data() + end, k.data() + dup, stored);
      // The mirror of the unpacking in Reader::node(): the order and widths of the three parts
      // must change in both places together.
      std::uint64_t v = static_cast<std::uint64_t>(entries[i].recno) | (static_cast<std::uint64_t>(dup) << recBits) |
                        (static_cast<std::uint64_t>(trail) << (recBits + countBits));
      char* slot = p.data() + kLeafStart + count * static_cast<std::size_t>(holding);
      for (int b = 0; b < holding; ++b, v >>= 8) slot[b] = static_cast<char>(v & 0xFF);
      prev = &k;
      prevTrail = trail;
      ++count;
      ++i;
    }
    writeLe16(p.data(), kLeaf);
    writeLe16(p.data() + 2, static_cast<std::uint16_t>(count));
    writeLe16(p.data() + 12, static_cast<std::uint16_t>(end - (kLeafStart + count * static_cast<std::size_t>(holding))));
    writeLe32(p.data() + 14, static_cast<std::uint32_t>((std::uint64_t{1} << recBits) - 1));
    p[18] = static_cast<char>((1u << countBits) - 1);
    p[19] = static_cast<char>((1u << countBits) - 1);
    p[20] = static_cast<char>(recBits);
    p[21] = static_cast<char>(countBits);
    p[22] = static_cast<char>(countBits);
    p[23] = static_cast<char>(holding);
    // The parent level needs the last key and record of this page. An empty leaf has neither and
    // gets a key of pad bytes and record 0.
    level.push_back(Built{pg, count ? entries[i - 1].key : std::string(keyLen, pad), count ? entries[i - 1].recno : 0});
  } while (i < entries.size());

  // Each pass divides the number of pages by this, so it must be at least 2 or the loop below
  // would not end. Ten-byte keys in 512-byte pages give (512 - 12) / 18 = 27.
  const std::size_t perInterior = (kIndexPage - kInteriorStart) / (keyLen + 8);
  for (;;) {
    // Siblings of the level, left to right.
    for (std::size_t k = 0; k < level.size(); ++k) {
      Page& p = pages.at(level[k].page);
      // Siblings can be linked only now, when the whole level is laid out and the page to the
      // right is known.
      writeLe32(p.data() + 4, k == 0 ? kNone : offsetOf(level[k - 1].page));
      writeLe32(p.data() + 8, k + 1 == level.size() ? kNone : offsetOf(level[k + 1].page));
    }
    if (level.size() == 1) {
      Page& root = pages.at(level[0].page);
      // The bit is added to what the page has, so a lone leaf stays a leaf and becomes a root as
      // well.
      writeLe16(root.data(), static_cast<std::uint16_t>(readLe16(root.data()) | kRoot));
      return level[0].page;
    }
    std::vector<Built> up;
    for (std::size_t k = 0; k < level.size(); k += perInterior) {
      const std::size_t n = std::min(perInterior, level.size() - k);
      const std::uint32_t pg = pages.one();
      Page& p = pages.at(pg);
      writeLe16(p.data(), 0);
      writeLe16(p.data() + 2, static_cast<std::uint16_t>(n));
      for (std::size_t c = 0; c < n; ++c) {
        char* e = p.data() + kInteriorStart + c * (keyLen + 8);
        const Built& child = level[k + c];
        // The parent repeats the last key of each child, so a search can go down into the first
        // child whose last key is not below the key sought. validateIndexFile() checks this
        // equality.
        std::memcpy(e, child.lastKey.data(), keyLen);
        writeBe32(e + keyLen, static_cast<std::uint32_t>(child.lastRecno));
        writeBe32(e + keyLen + 4, offsetOf(child.page));
      }
      up.push_back(Built{pg, level[k + n - 1].lastKey, level[k + n - 1].lastRecno});
    }
    level = std::move(up);
  }
}

// Expects `h` to be two zeroed pages. The texts go to the second one, the filter right behind the
// key expression's zero byte.
void fillTagHeader(Page& h, std::uint32_t root, std::size_t keyLen, std::uint8_t options, bool descending,
                   const std::string& expression, const std::string& forExpression) {
  writeLe32(h.data(), offsetOf(root));
  writeLe32(h.data() + 4, kNone);
  writeLe16(h.data() + 12, static_cast<std::uint16_t>(keyLen));
  h[14] = static_cast<char>(options);
  h[15] = 1;
  writeLe16(h.data() + 502, descending ? 1 : 0);
  const std::size_t keyPool = expression.empty() ? 0 : expression.size() + 1;
  // The lengths count the terminators, so an absent filter still has length 1. For the expression
  // "NAZEV" without a filter the lengths are 6 and 1, together 7.
  const std::size_t forPool = forExpression.size() + 1;
  writeLe16(h.data() + 504, static_cast<std::uint16_t>(keyPool + forPool));
  writeLe16(h.data() + 506, static_cast<std::uint16_t>(forPool));
  writeLe16(h.data() + 510, static_cast<std::uint16_t>(keyPool));
  std::memcpy(h.data() + 512, expression.data(), expression.size());
  std::memcpy(h.data() + 512 + expression.size() + 1, forExpression.data(), forExpression.size());
}

// Refuses what the format cannot hold before a file is touched. The entries must come sorted by
// key, then record number: buildTree() lays them out as given, and their order is not looked at
// here.
void checkTags(const std::vector<IndexFileTag>& tags, const std::string& file) {
  for (const auto& t : tags) {
    if (t.name.empty() || t.name.size() > kTagNameLength)
      throw DbError(ErrorKind::Usage, file, "Název tagu '" + t.name + "' se do indexového souboru nevejde");
    if (t.keyLength == 0 || t.keyLength > kMaxIndexKey)
      throw DbError(ErrorKind::Usage, file, "Klíč tagu " + t.name + " je pro indexový soubor příliš dlouhý");
    // Both expressions share the second header page; the 2 stands for their zero bytes.
    if (t.expression.size() + t.forExpression.size() + 2 > kIndexPage)
      throw DbError(ErrorKind::Usage, file, "Výraz tagu " + t.name + " je pro indexový soubor příliš dlouhý");
    // buildTree() indexes into a key by the tag's key length, so a shorter key would be read past
    // its end.
    for (const auto& e : t.entries)
      if (e.key.size() != t.keyLength || e.recno < 1 || e.recno > 0x7FFFFFFF)
        throw DbError(ErrorKind::Usage, file, "Klíč tagu " + t.name + " nemá délku klíče tagu");
  }
}

// Lays a whole version out into `pages`; returns the directory's root page.
// `released`: the pages of the version it replaces, free once it stands.
std::uint32_t layOut(std::vector<IndexFileTag>& tags, const IndexedState& state, Pages& pages,
                     const std::set<std::uint32_t>& released) {
  // Names are brought to upper case before the sort, since the directory is a tree in key order
  // and is built from this sequence.
  for (auto& t : tags) t.name = upperName(t.name);
  std::sort(tags.begin(), tags.end(), [](const IndexFileTag& a, const IndexFileTag& b) { return a.name < b.name; });
  std::vector<IndexEntry> dir;
  std::vector<std::uint32_t> headers;
  for (auto& t : tags) {
    std::string name = t.name;
    const std::uint32_t root = buildTree(t.entries, t.keyLength, padOf(t.kind), pages);
    const std::uint32_t h = pages.two();
    // Gives 0x60 for a plain tag and 0x68 for one with a filter.
    std::uint8_t options = kCompact | kCompound | (t.forExpression.empty() ? 0 : kHasFor);
    Page whole(2 * kIndexPage, '\0');
    fillTagHeader(whole, root, t.keyLength, options, t.descending, t.expression, t.forExpression);
    std::memcpy(whole.data() + kMagicAt, kMagic, 4);
    whole[kKindAt] = kindMark(t.kind);
    whole[kKeyFormAt] = static_cast<char>(kIndexKeyForm);
    // The header is composed as one piece and then cut, because Pages keeps single pages. two()
    // has made both of them, side by side, as a header is read in one go.
    pages.at(h) = whole.substr(0, kIndexPage);
    pages.at(h + 1) = whole.substr(kIndexPage);
    name.resize(kTagNameLength, ' ');
    dir.push_back(IndexEntry{name, static_cast<std::int64_t>(offsetOf(h))});
    headers.push_back(h);
  }
  // The directory can be built only after the tags, as its entries are the offsets of their
  // headers.
  const std::uint32_t dirRoot = buildTree(dir, kTagNameLength, ' ', pages);

  // The pages this version leaves free, listed in pages of their own.
  if (!headers.empty()) {
    std::vector<std::uint32_t> listPages;
    // Counted before the list pages are taken, and taking them may shorten the list itself. With
    // 126 entries a page, 126 free and 1 released page need two list pages; both come out of the
    // free ones, so 125 remain, and the second page is written with a count of 0.
    const std::size_t need = (pages.left().size() + released.size() + kFreePerPage - 1) / kFreePerPage;
    for (std::size_t k = 0; k < need; ++k) listPages.push_back(pages.one());
    std::set<std::uint32_t> all = pages.left();
    // Released pages join the list without ever having been in `pages`, so this version could not
    // have been laid over them. The next write may use them.
    all.insert(released.begin(), released.end());
    std::vector<std::uint32_t> listed(all.begin(), all.end());
    for (std::size_t k = 0; k < listPages.size(); ++k) {
      Page& p = pages.at(listPages[k]);
      const std::size_t from = k * kFreePerPage, n = from < listed.size() ? std::min(kFreePerPage, listed.size() - from) : 0;
      writeLe32(p.data(), static_cast<std::uint32_t>(n));
      writeLe32(p.data() + 4, k + 1 < listPages.size() ? offsetOf(listPages[k + 1]) : kNone);
      for (std::size_t j = 0; j < n; ++j) writeLe32(p.data() + 8 + 4 * j, offsetOf(listed[from + j]));
    }
    Page& first = pages.at(headers.front());
    writeLe64(first.data() + kStateAt, state.generation);
    writeLe32(first.data() + kStateAt + 8, state.records);
    writeLe64(first.data() + kStateAt + 12, state.size);
    writeLe64(first.data() + kStateAt + 20, static_cast<std::uint64_t>(state.modifiedNs));
    // Read after the last page was taken, so the span covers this version whole, its list pages
    // included.
    writeLe32(first.data() + kSpanAt, pages.end());
    writeLe32(first.data() + kFreeAt, listPages.empty() ? kNone : offsetOf(listPages.front()));
  }
  return dirRoot;
}

// Writes the laid-out pages, runs of neighbouring pages at once.
void writePages(OsFile& f, std::map<std::uint32_t, Page>& pages) {
  std::string run;
  std::uint32_t runStart = 0, next = 0;
  auto flush = [&] {
    if (!run.empty()) f.writeAt(offsetOf(runStart), run.data(), run.size());
    run.clear();
  };
  // The map runs in page order, so pages 5, 6 and 9 become two writes: 5 with 6, then 9.
  for (auto& [no, p] : pages) {
    if (run.empty() || no != next) {
      flush();
      runStart = no;
    }
    run += p;
    next = no + 1;
  }
  flush();
}

// The pages the current version of the file uses.
std::set<std::uint32_t> livePages(const Reader& r) {
  // The file's own header takes the first two pages and stays in place across versions.
  std::set<std::uint32_t> live{0, 1};
  const Page h = r.page(0, 2 * kIndexPage);
  const std::size_t dirKey = readLe16(h.data() + 12);
  std::function<void(std::uint32_t, std::size_t, char, int)> walk = [&](std::uint32_t at, std::size_t keyLen, char pad,
                                                                       int depth) {
    // A page reached twice means a loop or a shared page, and a free page set worked out from such
    // a tree could not be relied on. The write is refused before it changes the file.
    if (depth > 32 || !live.insert(at / kIndexPage).second)
      throw DbError(ErrorKind::Corrupt, r.name(), "Strom indexu odkazuje na stránku dvakrát");
    Node n = r.node(at, keyLen, pad, nullptr);
    for (std::uint32_t c : n.children) walk(c, keyLen, pad, depth + 1);
  };
  walk(readLe32(h.data()), dirKey, ' ', 0);
  bool first = true;
  for (const auto& e : r.directory()) {
    const auto at = static_cast<std::uint32_t>(e.recno);
    auto th = r.header(at);
    live.insert(at / kIndexPage);
    live.insert(at / kIndexPage + 1);
    walk(th.root, th.keyLength, th.kind == 'C' ? ' ' : '\0', 0);
    // Pages that carry the free list are in use, though the pages they name are not. The list
    // hangs on the first tag's header.
    if (first && th.ours) {
      for (std::uint32_t fl = th.freeList; fl != kNone;) {
        // Stops a list that runs back into itself or into a page of a tree.
        if (!live.insert(fl / kIndexPage).second) break;
        fl = readLe32(r.page(fl).data() + 4);
      }
    }
    first = false;
  }
  return live;
}

}  // namespace

std::string indexFileNumberKey(double d) { return key::binaryNumber(d); }

std::string indexFileKey(IndexKeyKind kind, std::string_view k) {
  switch (kind) {
    case IndexKeyKind::Text: return std::string(k);
    case IndexKeyKind::Number: {
      // A number computed in doubles is in the file's form already.
      if (k.size() == 8) return std::string(k);
      // A key of an unexpected length is given the key of zero.
      if (k.size() != 16) return indexFileNumberKey(0);
      unsigned __int128 u = 0;
      for (char c : k) u = (u << 8) | static_cast<unsigned char>(c);
      // Takes back the sign bit that key::number() flipped, giving the decimal's raw value again.
      u ^= static_cast<unsigned __int128>(1) << 127;
      return indexFileNumberKey(key::binary(Decimal::fromRaw(static_cast<__int128>(u))));
    }
    case IndexKeyKind::Date: {
      auto d = Date::parseField(k);
      // An empty date, or bytes that do not parse as one, get the key of 0, which sorts before the
      // days with a positive number.
      return indexFileNumberKey(d && !d->isEmpty() ? static_cast<double>(d->julianDay()) : 0.0);
    }
  }
  return std::string(k);
}

std::filesystem::path indexFilePathFor(const std::filesystem::path& tableFile) {
  // Just the extension ".DBF" in capitals leads to ".CDX"; a mixed-case one gets ".cdx".
  const bool upper = tableFile.extension() == ".DBF";
  return findNoCase(tableFile.parent_path(), tableFile.stem().string() + (upper ? ".CDX" : ".cdx"));
}

IndexFileInfo readIndexFileInfo(const OsFile& file) {
  Reader r(file);
  if (r.size() < 2 * kIndexPage) throw DbError(ErrorKind::Corrupt, file.path(), "Indexový soubor je zkrácený");
  const Page h = r.page(0, 2 * kIndexPage);
  // Both bits must be set; a compact index of a single order has no directory of tags to read.
  if ((static_cast<std::uint8_t>(h[14]) & (kCompact | kCompound)) != (kCompact | kCompound))
    throw DbError(ErrorKind::Corrupt, file.path(), "Indexový soubor není složený index");
  IndexFileInfo info;
  bool first = true;
  for (const auto& e : r.directory()) {
    auto th = r.header(static_cast<std::uint32_t>(e.recno));
    // The state is written to one header only, that of the first tag in name order. A first tag
    // without the mark leaves info.state unset here.
    if (first && th.ours) info.state = th.state;
    first = false;
    IndexFileTagInfo tag{e.key, th.expression, th.forExpression, th.descending, th.keyLength, th.options, {}};
    if (th.ours) {
      tag.kind = th.kind == 'N' ? IndexKeyKind::Number : th.kind == 'D' ? IndexKeyKind::Date : IndexKeyKind::Text;
      tag.keyForm = th.keyForm;
    }
    info.tags.push_back(std::move(tag));
  }
  return info;
}

std::vector<IndexEntry> readIndexFileTag(const OsFile& file, std::string_view tag) {
  Reader r(file);
  for (const auto& e : r.directory()) {
    if (!text::equalNoCase(e.key, tag)) continue;
    auto th = r.header(static_cast<std::uint32_t>(e.recno));
    std::vector<IndexEntry> out;
    // The keys come back at full length with the pad bytes restored. The pad depends on the stored
    // kind, and a header without the mark counts as text.
    r.entries(th.root, th.keyLength, th.kind == 'C' ? ' ' : '\0', out);
    return out;
  }
  throw DbError(ErrorKind::NotFound, file.path(), "Indexový soubor nemá tag " + std::string(tag));
}

// Stores a new version into an existing file beside the current one. A failure before the last
// write leaves the root offset pointing to the old trees, whose pages were not touched.
void writeIndexFile(OsFile& file, std::vector<IndexFileTag> tags, const IndexedState& state) {
  checkTags(tags, file.path());
  Reader r(file);
  const std::set<std::uint32_t> live = livePages(r);
  // Rounded up, so an incomplete page at the end is counted and new pages do not start inside it.
  const auto filePages = static_cast<std::uint32_t>((r.size() + kIndexPage - 1) / kIndexPage);
  std::set<std::uint32_t> freePages;
  for (std::uint32_t p = 2; p < filePages; ++p)
    if (!live.count(p)) freePages.insert(p);
  // The pages of the current version are kept apart from freePages: they are listed as free in the
  // new version but must not be handed out during this write, while the file still depends on
  // them.
  std::set<std::uint32_t> released(live.begin(), live.end());
  released.erase(0);
  released.erase(1);
  Pages pages(std::move(freePages), std::max<std::uint32_t>(filePages, 2));
  const std::uint32_t dirRoot = layOut(tags, state, pages, released);
  writePages(file, pages.written());
  // The pages must be on the disk before the root offset refers to them; in the other order a
  // crash could leave a root that points to unwritten pages.
  file.sync();
  // The moment the new version takes the old one's place.
  char root[4];
  writeLe32(root, offsetOf(dirRoot));
  file.writeAt(0, root, 4);
}

// Builds the file under a temporary name beside the target and renames it when it is complete, so
// the final name does not show a half-written index. An exception removes the temporary file and
// is passed on.
void createIndexFile(const std::filesystem::path& path, std::vector<IndexFileTag> tags, const IndexedState& state,
                     const IoHook& hook) {
  checkTags(tags, path.string());
  std::filesystem::path tmp = path;
  tmp += ".new~";
  std::error_code ec;
  // Clears what an interrupted run may have left, as the file is then opened with CreateNew. The
  // error code keeps a failure here from throwing.
  std::filesystem::remove(tmp, ec);
  try {
    OsFile f = OsFile::open(tmp, OsFile::Mode::CreateNew);
    if (hook) f.setHook(hook);
    // Page numbers start at 2, because the header is put into pages 0 and 1 below, once the
    // directory's root is known.
    Pages pages({}, 2);
    const std::uint32_t dirRoot = layOut(tags, state, pages, {});
    Page header(2 * kIndexPage, '\0');
    fillTagHeader(header, dirRoot, kTagNameLength, kCompact | kCompound | 0x80, false, {}, {});
    pages.written().emplace(0, header.substr(0, kIndexPage));
    pages.written().emplace(1, header.substr(kIndexPage));
    writePages(f, pages.written());
    f.sync();
  } catch (...) {
    std::filesystem::remove(tmp, ec);
    throw;
  }
  std::filesystem::rename(tmp, path);
}

// Returns the faults found as texts, an empty list meaning none. It walks the trees of the
// directory and of the tags, counts how often each page is reached, and then compares those pages
// with the free list.
std::vector<std::string> validateIndexFile(const std::filesystem::path& path) {
  std::vector<std::string> faults;
  OsFile f;
  try {
    f = OsFile::open(path, OsFile::Mode::ReadOnly);
  } catch (const DbError& e) {
    return {e.what()};
  }
  try {
    Reader r(f);
    if (r.size() < 2 * kIndexPage) return {"Soubor je kratší než hlavička"};
    const Page h = r.page(0, 2 * kIndexPage);
    const std::size_t dirKey = readLe16(h.data() + 12);
    if (dirKey != kTagNameLength) faults.push_back("Adresář tagů nemá klíč délky 10");
    // The header pages count as reached from the start, so a tree or a list that leads into them
    // is reported.
    std::map<std::uint32_t, int> reached{{0, 1}, {1, 1}};

    // One tree: levels from the root down, each level's sibling chain and order.
    auto tree = [&](const std::string& what, std::uint32_t rootAt, std::size_t keyLen, char pad) {
      // Goes level by level and not branch by branch, because sibling links and key order run
      // across a whole level, over the borders between parents.
      std::vector<Node> level{r.node(rootAt, keyLen, pad, &faults)};
      if (!(level[0].attr & kRoot)) faults.push_back(what + ": kořen nemá znak kořene");
      bool firstLevel = true;
      const IndexEntry* prevKey = nullptr;
      for (int depth = 0; depth < 32; ++depth) {
        std::vector<IndexEntry> seen;
        const bool leaf = level[0].attr & kLeaf;
        for (std::size_t k = 0; k < level.size(); ++k) {
          const Node& n = level[k];
          if (++reached[n.at / kIndexPage] > 1) faults.push_back(what + ": stránka " + std::to_string(n.at) + " je dosažena vícekrát");
          if (((n.attr & kLeaf) != 0) != leaf) faults.push_back(what + ": listy nejsou v jedné úrovni");
          if (!firstLevel && (n.attr & kRoot)) faults.push_back(what + ": stránka " + std::to_string(n.at) + " pod kořenem má znak kořene");
          const std::uint32_t wantLeft = k == 0 ? kNone : level[k - 1].at;
          const std::uint32_t wantRight = k + 1 == level.size() ? kNone : level[k + 1].at;
          if (n.left != wantLeft || n.right != wantRight)
            faults.push_back(what + ": řetěz sousedů na stránce " + std::to_string(n.at) + " neodpovídá úrovni");
          // Emptiness is accepted in one place: a root that is itself a leaf, as an empty tag has.
          if (n.entries.empty() && !(firstLevel && leaf))
            faults.push_back(what + ": prázdná stránka " + std::to_string(n.at) + " pod kořenem");
          for (const auto& e : n.entries) {
            // The order must be strict: equal keys need rising record numbers, and the same pair
            // twice is a fault. `seen` spans the level, so the last key of one page is also
            // compared with the first of the next.
            if (!seen.empty() && !(seen.back() < e))
              faults.push_back(what + ": klíče na stránce " + std::to_string(n.at) + " nejsou seřazeny");
            seen.push_back(e);
          }
          if (!leaf && pad == ' ')
            for (const auto& e : n.entries)
              if (e.key.find('\0') != std::string::npos)
                faults.push_back(what + ": vnitřní klíč na stránce " + std::to_string(n.at) + " není doplněn mezerami");
        }
        (void)prevKey;
        if (leaf) return;
        std::vector<Node> next;
        for (const Node& n : level) {
          for (std::size_t c = 0; c < n.children.size(); ++c) {
            Node child = r.node(n.children[c], keyLen, pad, &faults);
            if (child.entries.empty()) {
              faults.push_back(what + ": prázdný potomek " + std::to_string(child.at));
            } else if (child.entries.back().key != n.entries[c].key || child.entries.back().recno != n.entries[c].recno) {
              faults.push_back(what + ": vnitřní klíč na stránce " + std::to_string(n.at) +
                               " se nerovná poslednímu klíči potomka " + std::to_string(child.at));
            }
            next.push_back(std::move(child));
          }
        }
        // The next round looks at level[0], so a level without children has to end here.
        if (next.empty()) {
          faults.push_back(what + ": vnitřní stránka bez potomků");
          return;
        }
        level = std::move(next);
        firstLevel = false;
      }
      faults.push_back(what + ": strom je příliš hluboký");
    };

    tree("Adresář tagů", readLe32(h.data()), dirKey, ' ');
    std::vector<IndexEntry> dir = r.directory();
    std::uint32_t span = 0, freeList = kNone;
    bool ours = false;
    for (std::size_t i = 0; i < dir.size(); ++i) {
      const auto at = static_cast<std::uint32_t>(dir[i].recno);
      Reader::TagHeader th = r.header(at);
      for (std::uint32_t p : {at / static_cast<std::uint32_t>(kIndexPage), at / static_cast<std::uint32_t>(kIndexPage) + 1})
        if (++reached[p] > 1) faults.push_back("Hlavička tagu " + dir[i].key + " leží na dosažené stránce");
      if (th.keyLength == 0 || th.keyLength > kMaxIndexKey) {
        faults.push_back("Tag " + dir[i].key + " má chybnou délku klíče");
        // The nodes cannot be decoded without a valid key length, so this tag's tree is skipped
        // and its pages count as not reached.
        continue;
      }
      if (i == 0 && th.ours) {
        ours = true;
        span = th.span;
        freeList = th.freeList;
      }
      tree("Tag " + dir[i].key, th.root, th.keyLength, th.kind == 'C' ? ' ' : '\0');
    }
    std::set<std::uint32_t> listed;
    for (std::uint32_t fl = freeList; fl != kNone;) {
      // A page reached before, by a tree or earlier in this list, ends the walk, so a list that
      // closes on itself cannot run on for ever.
      if (++reached[fl / kIndexPage] > 1) {
        faults.push_back("Seznam volných stránek se zacyklil");
        break;
      }
      const Page p = r.page(fl);
      const std::uint32_t n = readLe32(p.data());
      if (n > kFreePerPage) {
        faults.push_back("Stránka seznamu volných stránek má chybný počet");
        break;
      }
      for (std::uint32_t j = 0; j < n; ++j) {
        const std::uint32_t at = readLe32(p.data() + 8 + 4 * j);
        if (at % kIndexPage != 0 || !listed.insert(at / kIndexPage).second)
          faults.push_back("Volná stránka " + std::to_string(at) + " je uvedena chybně nebo dvakrát");
      }
      fl = readLe32(p.data() + 4);
    }
    const auto filePages = static_cast<std::uint32_t>((r.size() + kIndexPage - 1) / kIndexPage);
    // The engine's own file is checked up to its recorded span. Pages beyond that are no fault: a
    // write cut short before the switch of the root can leave some there. Without the mark there
    // is no span, and the file's size serves.
    const std::uint32_t end = ours ? span : filePages;
    if (ours && span > filePages) faults.push_back("Verze indexu sahá za konec souboru");
    for (std::uint32_t p = 0; p < end; ++p) {
      const bool isReached = reached.count(p) > 0, isFree = listed.count(p) > 0;
      if (isReached && isFree) faults.push_back("Stránka " + std::to_string(p * kIndexPage) + " je dosažena i volná");
      // In the engine's own file a page of the span must be either reached or listed as free; one
      // that is neither would be lost space. Files without the mark carry no list that could
      // account for such pages, so they are not reported.
      if (!isReached && !isFree && ours)
        faults.push_back("Stránka " + std::to_string(p * kIndexPage) + " není dosažena ani volná");
    }
    for (std::uint32_t p : listed)
      if (p >= end) faults.push_back("Volná stránka " + std::to_string(p * kIndexPage) + " leží za verzí indexu");
  } catch (const DbError& e) {
    // An offset outside the file still throws from Reader::page(). That ends the check, but the
    // faults gathered before it are returned along with this one.
    faults.push_back(e.what());
  }
  return faults;
}

}  // namespace obr::db
