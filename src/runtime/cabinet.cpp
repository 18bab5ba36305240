#include "runtime/cabinet.h"

#include <libgcab.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "runtime/aside_file.h"
#include "runtime/db/journal.h"
#include "runtime/text.h"

namespace fs = std::filesystem;

namespace obr {

namespace {

// A cabinet folder counts its data blocks of 32 KiB in 16 bits, and every
// volume here is one cabinet folder: this much uncompressed data fits.
constexpr std::uint64_t kBlock = 32768;
constexpr std::uint64_t kMaxVolumeData = 65535 * kBlock - kBlock;
// The worst case of one block on disk beyond its data: the block header (8),
// the MSZIP signature (2) and what deflate adds to data it cannot shrink,
// with room to spare.
constexpr std::uint64_t kBlockOverhead = 8 + 2 + 64;
constexpr std::uint64_t kCabinetOverhead = 36 + 8;  // header and the one folder entry
constexpr std::uint64_t kFileEntry = 16 + 1;        // file entry and the name's terminating zero

template <typename T>
struct GObjectDeleter {
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct GErrorHolder {
  GError* error = nullptr;
  ~GErrorHolder() {
    if (error) g_error_free(error);
  }
  GError** out() { return &error; }
  std::string text() const { return error && error->message ? error->message : "neznámá chyba"; }
};

struct Member {
  fs::path source;   // the file on disk
  std::string name;  // its name in the cabinet, "\" between folders
  std::uint64_t size = 0;
};

std::string lowerKey(const std::string& name) { return text::lower(name); }

// Collects the files under `folder` with names relative to it, in name order.
bool collectFolder(const fs::path& folder, const std::string& prefix, std::vector<Member>& out, std::string& error) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  if (ec) {
    error = "Složku " + folder.string() + " nelze přečíst: " + ec.message();
    return false;
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const auto& e : entries) {
    // A commit's journal belongs to the moment, not to the data.
    if (db::isJournalFile(e.path().filename().string())) continue;
    std::string name = prefix + e.path().filename().string();
    std::error_code sec;
    auto link = e.symlink_status(sec);
    auto st = e.status(sec);
    if (fs::is_directory(st)) {
      // A link to a folder could lead anywhere, a loop included.
      if (fs::is_symlink(link)) {
        error = "Složka " + e.path().string() + " je symbolický odkaz, nelze ji zabalit";
        return false;
      }
      if (!collectFolder(e.path(), name + "\\", out, error)) return false;
    } else if (fs::is_regular_file(st)) {
      out.push_back({e.path(), name, static_cast<std::uint64_t>(fs::file_size(e.path(), sec))});
      if (sec) {
        error = "Soubor " + e.path().string() + " nelze přečíst: " + sec.message();
        return false;
      }
    } else {
      error = "Soubor " + e.path().string() + " není obyčejný soubor ani složka, nelze ho zabalit";
      return false;
    }
  }
  return true;
}

std::uint64_t worstCaseSize(const std::vector<const Member*>& run) {
  std::uint64_t data = 0, entries = 0;
  for (const Member* m : run) {
    data += m->size;
    entries += kFileEntry + m->name.size();
  }
  return kCabinetOverhead + entries + data + (data / kBlock + 1) * kBlockOverhead;
}

std::uint64_t dataSize(const std::vector<const Member*>& run) {
  std::uint64_t data = 0;
  for (const Member* m : run) data += m->size;
  return data;
}

bool writeCabinet(const std::vector<const Member*>& run, AsideFile& target, std::string& error) {
  const std::string name = target.target().string();
  if (!target.ok()) {
    error = "Archiv " + name + " nelze vytvořit: " + target.error();
    return false;
  }
  GPtr<GCabCabinet> cabinet(gcab_cabinet_new());
  GPtr<GCabFolder> folder(gcab_folder_new(GCAB_COMPRESSION_MSZIP));
  for (const Member* m : run) {
    GPtr<GFile> source(g_file_new_for_path(m->source.c_str()));
    GPtr<GCabFile> file(gcab_file_new_with_file(m->name.c_str(), source.get()));
    GErrorHolder err;
    if (!gcab_folder_add_file(folder.get(), file.get(), FALSE, nullptr, err.out())) {
      error = "Soubor " + m->source.string() + " nelze zabalit: " + err.text();
      return false;
    }
  }
  GErrorHolder err;
  if (!gcab_cabinet_add_folder(cabinet.get(), folder.get(), err.out())) {
    error = "Archiv " + name + " nelze sestavit: " + err.text();
    return false;
  }
  // Into the file made for it. The writer goes back to fill in the header,
  // so it needs a stream that seeks: the file opened anew through its
  // descriptor's own name, never through the temporary one.
  GPtr<GFile> out(g_file_new_for_path(target.descriptorPath().c_str()));
  GErrorHolder openErr;
  GPtr<GFileIOStream> stream(g_file_open_readwrite(out.get(), nullptr, openErr.out()));
  if (!stream) {
    error = "Archiv " + name + " nelze vytvořit: " + openErr.text();
    return false;
  }
  GErrorHolder writeErr;
  bool written = gcab_cabinet_write_simple(cabinet.get(), g_io_stream_get_output_stream(G_IO_STREAM(stream.get())),
                                           nullptr, nullptr, nullptr, writeErr.out());
  GErrorHolder closeErr;
  bool closed = g_io_stream_close(G_IO_STREAM(stream.get()), nullptr, closeErr.out());
  if (!written || !closed) {
    error = "Archiv " + name + " nelze zapsat: " + (written ? closeErr.text() : writeErr.text());
    return false;
  }
  // Made durable before it replaces an older one.
  if (!target.finish()) {
    error = "Archiv " + name + " nelze uložit na disk";
    return false;
  }
  return true;
}

// Whether `p` lies inside `root` (both canonical), component by component.
bool inside(const fs::path& root, const fs::path& p) {
  auto r = root.begin(), q = p.begin();
  for (; r != root.end(); ++r, ++q) {
    if (q == p.end() || *r != *q) return false;
  }
  return true;
}

// The member name as a relative path of the program ("/" between folders),
// or empty with `why` when the name may not be unpacked.
fs::path memberPath(const std::string& name, std::string& why) {
  std::string n = name;
  std::replace(n.begin(), n.end(), '\\', '/');
  if (n.empty()) {
    why = "prázdný název";
    return {};
  }
  if (n.front() == '/') {
    why = "absolutní cesta";
    return {};
  }
  if (n.size() >= 2 && n[1] == ':' && std::isalpha(static_cast<unsigned char>(n[0]))) {
    why = "cesta s označením disku";
    return {};
  }
  fs::path out;
  std::size_t start = 0;
  while (start <= n.size()) {
    std::size_t slash = n.find('/', start);
    std::string part = n.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") {
      why = "odkaz do nadřazené složky \"..\"";
      return {};
    }
    if (!part.empty() && part != ".") out /= part;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (out.empty()) why = "prázdný název";
  return out;
}

struct LoadedCabinet {
  fs::path archive;
  GPtr<GFileInputStream> stream;
  GPtr<GCabCabinet> cabinet;
  std::map<GCabFile*, std::string> names;  // file -> relative path to unpack it under
};

gboolean setExtractName(GCabFile* file, gpointer user) {
  auto* names = static_cast<std::map<GCabFile*, std::string>*>(user);
  auto it = names->find(file);
  if (it == names->end()) return FALSE;  // every member was checked; this cannot be one
  gcab_file_set_extract_name(file, it->second.c_str());
  return TRUE;
}

// Removes the folder where files are unpacked aside, whatever happens.
struct StagingFolder {
  fs::path path;
  ~StagingFolder() {
    if (!path.empty()) {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  }
};

}  // namespace

fs::path cabinetVolume(const fs::path& stem, int number) {
  return fs::path(stem.string() + "_" + std::to_string(number) + ".cab");
}

std::vector<fs::path> cabinetVolumes(const fs::path& stem) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (int n = 1;; ++n) {
    fs::path v = cabinetVolume(stem, n);
    if (!fs::is_regular_file(v, ec)) break;
    out.push_back(v);
  }
  return out;
}

CabinetResult Q_XPACK(const std::vector<fs::path>& inputs, const fs::path& stem, std::uint64_t volumeSize) {
  std::vector<CabinetInput> named;
  named.reserve(inputs.size());
  for (const auto& p : inputs) named.push_back({p, {}});
  return packCabinet(named, stem, volumeSize);
}

CabinetResult packCabinet(const std::vector<CabinetInput>& named, const fs::path& stem, std::uint64_t volumeSize) {
  CabinetResult result;
  auto fail = [&](std::string text) {
    result.ok = false;
    result.error = std::move(text);
    result.files.clear();
    return result;
  };
  if (volumeSize == 0) return fail("Velikost svazku archivu musí být větší než nula");
  if (stem.empty() || stem.filename().empty()) return fail("Chybí název archivu");
  std::error_code ec;
  fs::path stemFolder = stem.parent_path().empty() ? fs::path(".") : stem.parent_path();
  if (!fs::is_directory(stemFolder, ec)) return fail("Složka archivu " + stemFolder.string() + " neexistuje");

  std::vector<Member> members;
  for (const auto& [input, name] : named) {
    auto st = fs::status(input, ec);
    if (fs::is_directory(st)) {
      if (fs::is_symlink(fs::symlink_status(input, ec)))
        return fail("Složka " + input.string() + " je symbolický odkaz, nelze ji zabalit");
      std::string error;
      if (!collectFolder(input, name.empty() ? std::string() : name + "\\", members, error)) return fail(error);
    } else if (fs::is_regular_file(st)) {
      auto size = fs::file_size(input, ec);
      if (ec) return fail("Soubor " + input.string() + " nelze přečíst: " + ec.message());
      members.push_back({input, name.empty() ? input.filename().string() : name, static_cast<std::uint64_t>(size)});
    } else if (!fs::exists(st)) {
      return fail("Soubor " + input.string() + " neexistuje");
    } else {
      return fail("Soubor " + input.string() + " není obyčejný soubor ani složka, nelze ho zabalit");
    }
  }
  if (members.empty()) return fail("Není co zabalit");

  std::map<std::string, const Member*> seen;
  for (const auto& m : members) {
    if (m.size > kMaxVolumeData) return fail("Soubor " + m.source.string() + " je pro archiv CAB příliš velký");
    auto [it, fresh] = seen.emplace(lowerKey(m.name), &m);
    if (!fresh)
      return fail("Soubory " + it->second->source.string() + " a " + m.source.string() +
                  " by měly v archivu stejný název " + m.name);
  }

  // Runs in list order, each as long as its worst case fits into a volume.
  std::vector<std::vector<const Member*>> runs(1);
  for (const auto& m : members) {
    auto& current = runs.back();
    if (!current.empty()) {
      current.push_back(&m);
      bool fits = worstCaseSize(current) <= volumeSize && dataSize(current) <= kMaxVolumeData;
      current.pop_back();
      if (!fits) runs.emplace_back();
    }
    runs.back().push_back(&m);
  }

  // Every volume is written under a temporary name first; only when all are
  // written do they take their names, so a failure leaves an older set whole.
  std::vector<AsideFile> volumes;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    volumes.emplace_back(cabinetVolume(stem, static_cast<int>(i + 1)));
    std::string error;
    if (!writeCabinet(runs[i], volumes.back(), error)) return fail(error);
  }
  for (AsideFile& volume : volumes) {
    if (!volume.place()) return fail("Archiv " + volume.target().string() + " nelze uložit: " + volume.error());
    result.files.push_back(volume.target());
  }
  for (int n = static_cast<int>(runs.size()) + 1;; ++n) {
    fs::path stale = cabinetVolume(stem, n);
    if (!fs::is_regular_file(stale, ec)) break;
    fs::remove(stale, ec);
  }
  result.ok = true;
  return result;
}

CabinetResult Q_XUNPACK(const std::vector<fs::path>& archives, const fs::path& folder) {
  CabinetResult result;
  auto fail = [&](std::string text) {
    result.ok = false;
    result.error = std::move(text);
    result.files.clear();
    return result;
  };
  if (archives.empty()) return fail("Není zadán žádný archiv k rozbalení");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return fail("Složku " + folder.string() + " nelze vytvořit");
  const fs::path root = fs::canonical(folder, ec);
  if (ec) return fail("Složku " + folder.string() + " nelze použít: " + ec.message());

  // Open every archive and check every name before anything is written.
  std::vector<LoadedCabinet> loaded;
  std::vector<fs::path> order;  // relative paths in archive order, each once
  std::set<fs::path> known;
  for (const auto& archive : archives) {
    LoadedCabinet cab;
    cab.archive = archive;
    GPtr<GFile> file(g_file_new_for_path(archive.c_str()));
    GErrorHolder openErr;
    cab.stream.reset(g_file_read(file.get(), nullptr, openErr.out()));
    if (!cab.stream) return fail("Archiv " + archive.string() + " nelze otevřít: " + openErr.text());
    cab.cabinet.reset(gcab_cabinet_new());
    GErrorHolder loadErr;
    if (!gcab_cabinet_load(cab.cabinet.get(), G_INPUT_STREAM(cab.stream.get()), nullptr, loadErr.out()))
      return fail("Soubor " + archive.string() + " není platný archiv CAB: " + loadErr.text());
    GPtrArray* folders = gcab_cabinet_get_folders(cab.cabinet.get());
    for (guint f = 0; folders && f < folders->len; ++f) {
      GSList* files = gcab_folder_get_files(GCAB_FOLDER(g_ptr_array_index(folders, f)));
      for (GSList* l = files; l; l = l->next) {
        GCabFile* member = GCAB_FILE(l->data);
        std::string raw = gcab_file_get_name(member) ? gcab_file_get_name(member) : "";
        std::string name = raw;
        if (!(gcab_file_get_attributes(member) & GCAB_FILE_ATTRIBUTE_NAME_IS_UTF))
          name = text::toUtf8(raw, text::CodePage::Windows1250);
        std::string why;
        fs::path rel = memberPath(name, why);
        if (rel.empty()) {
          g_slist_free(files);
          return fail("Archiv " + archive.string() + " obsahuje nepřípustný název souboru \"" + name + "\" (" + why +
                      "), nic nebylo rozbaleno");
        }
        fs::path dest = fs::weakly_canonical(root / rel, ec);
        if (ec || !inside(root, dest) || dest == root) {
          g_slist_free(files);
          return fail("Archiv " + archive.string() + ": soubor \"" + name + "\" by se rozbalil mimo složku " +
                      folder.string() + ", nic nebylo rozbaleno");
        }
        cab.names[member] = rel.generic_string();
        if (known.insert(rel).second) order.push_back(rel);
      }
      g_slist_free(files);
    }
    loaded.push_back(std::move(cab));
  }

  // Unpack aside, inside the target so that moving into place is a rename.
  StagingFolder staging;
  std::string tmpl = (root / ".obratin-rozbaleni-XXXXXX").string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) return fail("Ve složce " + folder.string() + " nelze rozbalovat: nelze zapisovat");
  staging.path = name.data();
  GPtr<GFile> stagingFile(g_file_new_for_path(staging.path.c_str()));
  for (auto& cab : loaded) {
    GErrorHolder err;
    if (!gcab_cabinet_extract_simple(cab.cabinet.get(), stagingFile.get(), setExtractName, &cab.names, nullptr,
                                     err.out()))
      return fail("Rozbalení archivu " + cab.archive.string() + " se nezdařilo: " + err.text() +
                  "; nic nebylo rozbaleno");
  }
  for (const auto& rel : order) {
    if (!fs::is_regular_file(fs::symlink_status(staging.path / rel, ec)))
      return fail("Rozbalení souboru \"" + rel.string() + "\" se nezdařilo; nic nebylo rozbaleno");
  }

  // Nothing in the folder may stand in the way: a folder where a file goes,
  // or a file where a folder goes.
  for (const auto& rel : order) {
    fs::path dest = root;
    for (auto part = rel.begin(); part != rel.end(); ++part) {
      dest /= *part;
      bool last = std::next(part) == rel.end();
      auto st = fs::status(dest, ec);
      if (!fs::exists(st)) break;
      if (last ? fs::is_directory(st) : !fs::is_directory(st))
        return fail("Soubor \"" + rel.string() + "\" nelze rozbalit: ve složce " + folder.string() + " je " +
                    (last ? "stejnojmenná složka " : "stejnojmenný soubor ") + dest.lexically_relative(root).string() +
                    "; nic nebylo rozbaleno");
    }
  }

  // Move into place. The way to each file is checked once more right before
  // the move, in case the folder changed since the names were checked.
  for (const auto& rel : order) {
    fs::path dest = root / rel;
    fs::create_directories(dest.parent_path(), ec);
    fs::path resolved = fs::weakly_canonical(dest, ec);
    if (ec || !inside(root, resolved) || resolved == root)
      return fail("Soubor \"" + rel.string() + "\" by se rozbalil mimo složku " + folder.string());
    fs::rename(staging.path / rel, dest, ec);
    if (ec) return fail("Soubor \"" + rel.string() + "\" nelze uložit do složky " + folder.string() + ": " + ec.message());
    result.files.push_back(dest);
  }
  result.ok = true;
  return result;
}

CabinetResult Q_XUNPACK(const fs::path& archive, const fs::path& folder) {
  return Q_XUNPACK(std::vector<fs::path>{archive}, folder);
}

}  // namespace obr
