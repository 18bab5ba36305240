#pragma once
// What the tests of the update downloader share: an installation root with
// UPDINFO and objsave open, and the HTTP server on loopback
// (tests/transfer/update_server.py) serving a folder of its own, with the
// update lists published there as the maker publishes them.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "support/firm_folder.h"
#include "support/loopback_server.h"
#include "transfer/update_download.h"

namespace obr::test {

namespace fs = std::filesystem;
using obr::transfer::DownloadSettings;


inline const std::string kKey = "0123456789abcdef0123456789abcdef";

inline void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

inline std::string readFile(const fs::path& p) { return LoopbackServer::read(p); }

// Every file under the folder with its size and modification time, but
// those of the named top-level entries.
inline std::map<std::string, std::string> listing(const fs::path& root, const std::set<std::string>& except) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    const std::string top = rel.substr(0, rel.find('/'));
    bool skip = false;
    for (const std::string& x : except) skip = skip || top.starts_with(x);
    if (skip || !e.is_regular_file()) continue;
    out[rel] = std::to_string(e.file_size()) + "@" +
               std::to_string(fs::last_write_time(e.path()).time_since_epoch().count());
  }
  return out;
}

// What a fetch may change in the installation: the folder of the updates,
// UPDINFO, and what the table engine keeps beside the tables it commits.
inline const std::set<std::string> kEngineOwn{"Update", "UPDINFO", ".UPDINFO", "~obr"};

class UpdateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    www = server.dir() / "www";
    fs::create_directories(www);
    const std::string error =
        server.start({"--root", www.string()}, "");
    ASSERT_TRUE(error.empty()) << error;
    for (const char* alias : {"updinfo", "objsave"}) {
      const data::TableSpec& layout = *data::Catalogue::instance().find(alias);
      db::OpenMode mode;
      mode.buffered = true;
      firm.s.data().open(data::tableFile(layout, firm.dir.path()), layout.alias, mode);
    }
  }

  std::string address(const std::string& path) const { return "127.0.0.1:" + std::to_string(server.port()) + path; }
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    std::istringstream in(readFile(www / "requests.log"));
    for (std::string line; std::getline(in, line);) out.push_back(line.substr(0, line.find(' ')));
    return out;
  }

  struct Update {
    std::string ident;
    Date datum;
    std::string url;
    std::string md5;
    Date datumloc;
  };
  // The update list as the maker publishes it, served as /files/<name>.
  void publishList(const std::string& name, const std::vector<Update>& rows) {
    db::Workspace ws;
    db::Table& t = ws.create(www / name,
                             {{"ident", db::FieldType::Character, 20},
                              {"datum", db::FieldType::Date},
                              {"datumloc", db::FieldType::Date},
                              {"download", db::FieldType::Logical},
                              {"url", db::FieldType::Character, 200},
                              {"md5sum", db::FieldType::Character, 32}},
                             "list");
    for (const Update& u : rows) {
      t.appendBlank();
      t.set("ident", u.ident);
      t.set("datum", u.datum);
      t.set("datumloc", u.datumloc);
      t.set("url", u.url);
      t.set("md5sum", u.md5);
    }
    ASSERT_TRUE(t.commit());
  }
  void installed(const std::string& ident, Date datinst) {
    db::Table& u = firm.s.data().get("updinfo");
    u.appendBlank();
    u.set("ident", ident);
    u.set("datinst", datinst);
    u.set("locpath", std::string("/stará/cesta"));
    ASSERT_TRUE(u.commit());
  }
  struct Recorded {
    Date datdown;
    std::string md5, path;
    bool operator==(const Recorded&) const = default;
  };
  std::map<std::string, Recorded> updinfo() {
    std::map<std::string, Recorded> out;
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find("updinfo"), firm.dir.path()), "u");
    t.scan([&](db::Table& r) {
      out[std::string(text::trimRight(r.text("ident")))] = {r.date("datdown"), std::string(text::trim(r.text("md5sum"))),
                                                            std::string(text::trim(r.text("locpath")))};
    });
    return out;
  }
  fs::path updates() const { return firm.dir / "Update"; }
  DownloadSettings settings() const { return {.cipherKey = kKey}; }

  FirmFolder firm;
  LoopbackServer server{fs::path(OBRATIN_SOURCE_DIR) / "tests/transfer/update_server.py"};
  fs::path www;
};

}  // namespace obr::test
