#pragma once
// The envelope of the VAT filings for the tax portal: a declaration, the
// root `Pisemnost`, the filing element and its records, each an empty
// element whose attributes carry the values, in Windows-1250 with CR LF.
//
// Every value is checked before anything reaches the disk (required values,
// digits, dates, lengths, control characters and every other character XML
// does not allow, bytes that are not UTF-8 included); an invalid filing
// writes no file and the message names the record, the attribute and the
// form field or the document. When a folder with the filing's official schema is set,
// the bytes are validated against it with libxml2 too.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/decimal.h"

namespace obr::vat::filings {

// What a value must be for the file to be written.
struct Rule {
  bool required = false;    // empty refuses the file
  bool omitEmpty = false;   // left out when empty (the schema refuses it empty)
  bool digits = false;      // digits only (when not empty)
  bool date = false;        // dd.mm.yyyy (when not empty)
  std::size_t maxLength = 0;  // characters; 0: no limit of its own
};

struct Attribute {
  std::string name;
  std::string value;  // UTF-8
  Rule rule;
  std::string field;  // the caption of the form field it comes from, for messages
};

struct Record {
  std::string name;
  std::vector<Attribute> attributes;
  std::string document;  // the document a row stands for (its evidence number), for messages
};

struct Filing {
  std::string element;              // "DPHDP3", "DPHKH1", "DPHSHV"
  bool blankBeforeQuestionMark = false;
  std::vector<Attribute> root;      // attributes of Pisemnost
  bool blankAfterEquals = false;    // the root's first attribute written `name= "value"`
  std::vector<Record> records;
};

// Value forms.
std::string wholeAmount(Decimal v);    // rounded half away from zero: "1235", "-1235"
std::string twoPlaces(Decimal v);      // "85.00", "-8.40"
std::string dateText(Date d);          // "dd.mm.yyyy", empty for no date

// Attribute helpers: text trimmed, whole amounts, two places.
Attribute text(std::string name, std::string_view value, Rule rule = {}, std::string field = {});
Attribute whole(std::string name, Decimal value);
Attribute amount(std::string name, Decimal value);

// The first value that breaks its rule: a Czech message naming the record,
// the document, the attribute and the field; nothing when every value is fine.
std::optional<std::string> problem(const Filing& f);

// The file's bytes: Windows-1250, CR LF, no byte-order mark.
std::string render(const Filing& f);

// Validates the bytes against an XML schema file; the first error, or nothing.
std::optional<std::string> schemaProblem(const std::string& bytes, const std::filesystem::path& schema);

struct Outcome {
  bool written = false;
  bool schemaChecked = false;  // validated against the official schema
  std::string message;         // why nothing was written
};

// Checks the filing, validates it against `schemaFolder`/`schemaName` when
// that file exists, and writes it into `target` through a temporary file in
// the same folder renamed over it (runtime/aside_file.h), so that an
// existing file is replaced whole or left untouched.
Outcome writeFiling(const Filing& f, const std::filesystem::path& target, const std::filesystem::path& schemaFolder,
                    const std::string& schemaName);

// A file name typed without an extension gets ".xml".
std::filesystem::path withXmlExtension(const std::filesystem::path& p);

}  // namespace obr::vat::filings
