#pragma once
// Symbolic links planted in a shared folder at the names a writer might use
// for its temporary file, each pointing at a file of its own elsewhere. A
// writer that follows one writes into that file (whose content is lost) or
// puts the link in the place of its output; expectUntouched() says whether
// every link is still there, still pointing where it did, and every file
// pointed at still holds what it held.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace obr::test {

class PlantedLinks {
 public:
  // Links in `folder` under each of `names`, to files in `outside`.
  PlantedLinks(const std::filesystem::path& folder, const std::filesystem::path& outside,
               const std::vector<std::string>& names) {
    std::filesystem::create_directories(outside);
    for (std::size_t i = 0; i < names.size(); ++i) {
      Planted p{folder / names[i], outside / ("victim" + std::to_string(i)), "victim " + names[i] + "\n"};
      std::ofstream(p.victim, std::ios::binary) << p.content;
      std::filesystem::create_symlink(p.victim, p.link);
      planted_.push_back(std::move(p));
    }
  }

  // The guessed names a careless writer of `target` would use beside it.
  static std::vector<std::string> guessedNames(const std::filesystem::path& target) {
    const std::string n = target.filename().string();
    return {n + ".tmp", "." + n + ".tmp", n + ".part", n + ".new", n + "~", "." + n + ".0.tmp", n + ".1.tmp"};
  }

  void expectUntouched() const {
    for (const Planted& p : planted_) {
      std::error_code ec;
      EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(p.link, ec))) << p.link;
      EXPECT_EQ(std::filesystem::read_symlink(p.link, ec), p.victim) << p.link;
      std::ifstream f(p.victim, std::ios::binary);
      std::stringstream b;
      b << f.rdbuf();
      EXPECT_EQ(b.str(), p.content) << p.victim;
    }
  }

 private:
  struct Planted {
    std::filesystem::path link, victim;
    std::string content;
  };
  std::vector<Planted> planted_;
};

}  // namespace obr::test
