#pragma once
// The captions of a filing form read against the captions it was designed
// with, label by label. The designed captions are given as the design
// writes them, its misspellings included; the program shows them with the
// corrections below. Every designed caption (corrected) stands in some
// label, and every label is made of designed captions and the marks that
// join them (line numbers, blanks, brackets, dashes, slashes) and nothing
// else, so a caption misspelt, dropped or made up shows.

#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace obr::test {

// The design's misspellings, and what the program shows instead.
struct Spelling {
  const char* designed;
  const char* shown;
};
inline const Spelling kSpellingCorrections[] = {
    {"ekononomická", "ekonomická"},  // "Hlavní ekononomická činnost ..." of the return and control statement
    {"povinnodti", "povinnosti"},    // line 25 of the return
    {"235/204 Sb.", "235/2004 Sb."},  // the law's number on the EC sales list
};

inline std::string corrected(std::string caption) {
  for (const Spelling& c : kSpellingCorrections)
    for (std::size_t at; (at = caption.find(c.designed)) != std::string::npos;)
      caption.replace(at, std::string(c.designed).size(), c.shown);
  return caption;
}

inline std::string trimmedText(const std::string& s) {
  const std::size_t from = s.find_first_not_of(' '), to = s.find_last_not_of(' ');
  return from == std::string::npos ? std::string() : s.substr(from, to - from + 1);
}

// What does not read as designed, one text each; empty when all does.
// `joining` lists words the form puts between captions of its own (such as
// "část" after a part number).
inline std::vector<std::string> captionProblems(const QWidget& form, const std::vector<std::string>& designed,
                                                const std::vector<std::string>& joining = {}) {
  std::vector<std::string> captions;
  for (const std::string& d : designed) captions.push_back(trimmedText(corrected(d)));
  std::sort(captions.begin(), captions.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  std::vector<std::string> labels;
  for (const QLabel* l : form.findChildren<QLabel*>())
    if (!l->text().isEmpty()) labels.push_back(l->text().toStdString());

  std::vector<std::string> problems;
  for (const std::string& c : captions)
    if (std::none_of(labels.begin(), labels.end(),
                     [&](const std::string& l) { return l.find(c) != std::string::npos; }))
      problems.push_back("no label shows \"" + c + "\"");
  static const std::regex marks(R"([\s0-9.,;:/()%+\-]*)");
  for (const std::string& label : labels) {
    for (const Spelling& s : kSpellingCorrections)
      if (label.find(s.designed) != std::string::npos) problems.push_back("\"" + label + "\" is misspelt");
    std::string rest = label;
    for (const std::string& c : captions)
      for (std::size_t at; !c.empty() && (at = rest.find(c)) != std::string::npos;) rest.replace(at, c.size(), " ");
    for (const std::string& w : joining)
      for (std::size_t at; (at = rest.find(w)) != std::string::npos;) rest.replace(at, w.size(), " ");
    if (!std::regex_match(rest, marks)) problems.push_back("\"" + label + "\" holds \"" + trimmedText(rest) + "\"");
  }
  return problems;
}

}  // namespace obr::test
