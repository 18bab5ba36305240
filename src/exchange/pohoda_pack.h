#pragma once
// What the POHODA data packs share: the writer of a pack (XML laid out as
// libxml2's indenting text writer lays it out, Windows-1250, every text
// escaped as XML requires), the
// schema site of the namespaces, the tool's settings, and the conversions
// of values the packs make.
//
//   PohodaWriter w("windows-1250");
//   w.open("dat:dataPack", {{"id", "Ad001"}, ...});
//   w.leaf("typ:company", "Alfa");
//   w.close();
//   writePack(folder / "ADRETE.xml", w.finish());

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/date.h"
#include "runtime/decimal.h"

namespace obr::exchange {

// Where the peer publishes its schemas (scheme and host); the namespaces
// are this followed by "/schema/data.xsd" and the like.
inline const std::string kPohodaSchemaSite = "http://www.stormware.cz";
inline const std::string kPohodaApplication = "RevUred";

// The tool's settings: the company number of the firm that imports the
// packs (the packs' `ico`; the open firm's `qico` stays its own) and the
// centre code that names its cost centre.
struct PohodaSettings {
  std::string importerIco = "00000000";
  std::string centre;
};

// The namespace of a schema: kPohodaSchemaSite + "/schema/" + name + ".xsd".
std::string pohodaNamespace(std::string_view schema);

class PohodaWriter {
 public:
  using Attributes = std::vector<std::pair<std::string, std::string>>;
  // `encoding` is what the declaration says ("windows-1250" or
  // "Windows-1250"); the texts are written in Windows-1250 either way.
  explicit PohodaWriter(const std::string& encoding);
  ~PohodaWriter();
  PohodaWriter(const PohodaWriter&) = delete;
  PohodaWriter& operator=(const PohodaWriter&) = delete;

  void open(std::string_view name, const Attributes& attributes = {});
  void close();
  // An element with a text: start tag, the text escaped, end tag; an empty
  // text is a start tag followed by its end tag.
  void leaf(std::string_view name, std::string_view value);
  // An element holding one leaf (`inv:accounting` holding `typ:ids`).
  void wrapped(std::string_view name, std::string_view inner, std::string_view value);
  // The document's bytes: a character Windows-1250 has no byte for is
  // written as a character reference.
  std::string finish();

 private:
  // The document is built in UTF-8 in one string and converted once at the
  // end: a pack has tens of thousands of elements, and a writer call and a
  // conversion an element cost more than the rest of the pack together.
  void endStartTag();
  std::string encoding_;
  std::string out_;
  std::vector<std::string> names_;
  bool startTagOpen_ = false;  // the innermost element's start tag lacks its ">"
};

// The root `dat:dataPack` of a pack: its id, the importing firm's company
// number, the application, version "1.0", its note and the namespaces of
// the data pack, of its items' schema (`prefix`, `schema`) and of the types.
void startPack(PohodaWriter& w, const std::string& id, const std::string& ico, const std::string& note,
               const std::string& prefix, const std::string& schema);

// Writes a pack into its file beside the old one and moves it over, so a
// failed write keeps the old file. Throws std::runtime_error naming the file.
void writePack(const std::filesystem::path& file, const std::string& bytes);

// The account number and the bank code of a stored bank account: for a
// trimmed account of more than five characters, the account without its
// last five characters (the slash and the code) and its last four; both
// empty otherwise.
std::pair<std::string, std::string> splitBankAccount(std::string_view stored);

// The text with its first ampersand replaced.
std::string replaceFirstAmpersand(std::string_view text, std::string_view by);

// yyyy-mm-dd; an empty date gives `empty`.
std::string packDate(Date d, std::string_view empty);

// A number with a decimal point and the given places, no separators.
std::string packNumber(const Decimal& d, int places);

// A count as the messages show it: ten positions, right-aligned.
std::string countText(std::size_t n);

}  // namespace obr::exchange
