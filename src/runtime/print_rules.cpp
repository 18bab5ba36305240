/*
 * Turns the shared values into what a print needs (settings, names, folder, recipient, templates)
 * and puts them back to their defaults afterwards. The larger part handles the print's condition:
 * Lexer cuts the clause into tokens, parseClause checks them against the table's structure and
 * collects Comparisons, and the predicate it returns runs holds on each Comparison until one
 * fails.
 */
#include "runtime/print_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "runtime/db/row.h"
#include "runtime/text.h"

namespace obr::print {

namespace {

// A whole positive number from a number or a text holding one; nothing otherwise.
std::optional<long long> positiveNumber(const Value& v) {
  std::optional<Decimal> d;
  if (v.isNumber())
    d = v.number();
  else if (v.isText())
    d = Decimal::parse(text::trim(v.text()));
  if (!d) return std::nullopt;
  std::optional<long long> n = d->toInt64();
  if (!n || *n <= 0) return std::nullopt;
  return n;
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool endsWithPdf(std::string_view name) {
  // The length is tested first because size() - 4 would wrap around for a shorter name.
  return name.size() >= 4 && lowerAscii(name.substr(name.size() - 4)) == ".pdf";
}

}  // namespace

PrintSettings readPrintSettings(const SharedValues& v) {
  PrintSettings p;
  // The cap is applied while the number is still a long long, so the cast to int cannot overflow:
  // 5000000000 becomes 99999. The last page is not compared with the first.
  if (auto n = positiveNumber(v.get("qstrstart"))) p.firstPage = static_cast<int>(std::min<long long>(*n, 99999));
  if (auto n = positiveNumber(v.get("qstrend"))) p.lastPage = static_cast<int>(std::min<long long>(*n, 99999));
  if (auto n = positiveNumber(v.get("Qpocetkop"))) p.copies = static_cast<int>(std::min<long long>(*n, 999));
  return p;
}

std::string proposedPdfName(const SharedValues& v) {
  std::string name(text::trim(v.text("QPDFNAME")));
  return name.empty() ? kDefaultPdfName : name;
}

std::filesystem::path pdfFolder(const SharedValues& v, const std::filesystem::path& fallback) {
  const std::string folder(text::trim(v.text("QPDFPATH")));
  std::error_code ec;
  // With the error code given, a folder that cannot be examined counts as no folder instead of
  // throwing, and the fallback is used.
  if (!folder.empty() && std::filesystem::is_directory(folder, ec)) return std::filesystem::path(folder);
  return fallback;
}

std::string pdfNameProblem(std::string_view name) {
  const std::string_view n = text::trim(name);
  if (n.empty()) return kEmptyPdfName;
  if (n.find_first_of(kForbiddenNameChars) != std::string_view::npos) return kForbiddenPdfName;
  return {};
}

std::string pdfFileName(std::string_view name) {
  std::string n(text::trim(name));
  if (!endsWithPdf(n)) n += ".pdf";
  return n;
}

std::string overwriteQuestion(const std::string& name) { return "Soubor s názvem:" + name + " již existuje - přepsat?"; }

std::string savedUnderMessage(const std::string& name) { return "Soubor byl uložen pod názvem:" + name; }

std::optional<std::filesystem::path> datedAlternative(const std::filesystem::path& file, Date day) {
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%02d", day.year() % 100, day.month(), day.day());
  const std::string stem = file.stem().string(), extension = file.extension().string();
  for (int n = 1; n <= 999; ++n) {
    char counter[8];
    std::snprintf(counter, sizeof counter, "%03d", n);
    std::filesystem::path candidate = file.parent_path() / (stem + "_" + date + "_" + counter + extension);
    std::error_code ec;
    // exists also returns false when it fails, so the error code is tested as well; otherwise a
    // name that could not be checked would pass for a free one.
    if (!std::filesystem::exists(candidate, ec) && !ec) return candidate;
  }
  return std::nullopt;
}

std::string mailRecipient(Session& s) {
  std::string address(text::trim(s.values().text(kMailRecipient)));
  if (!address.empty()) return address;
  db::Table* book = s.data().find("adresys");
  // The order matters: the table must be known to exist before it is asked for its position and
  // its fields.
  if (!book || book->eof() || !book->structure().has("mail1")) return {};
  return std::string(text::trim(book->text("mail1")));
}

std::string mailSubject(const SharedValues& v, const std::string& fileName) {
  const std::string subject(text::trim(v.text("QMAILSUBJ")));
  return subject.empty() ? fileName : subject + " - " + fileName;
}

std::vector<std::string> reportsToPrint(const SharedValues& v) {
  const std::string one(text::trim(v.text("qnazreport")));
  if (!one.empty()) return {one};
  std::vector<std::string> out;
  if (const ValueArray* list = v.findArray("qnazrep")) {
    for (std::size_t i = 1; i <= 20; ++i) {
      const Value& e = list->at(i);
      if (!e.isText()) continue;
      std::string name(text::trim(e.text()));
      if (!name.empty()) out.push_back(std::move(name));
    }
  }
  return out;
}

// ---- the print's condition ----------------------------------------------

namespace {

// A token's text is already stripped of its marks: a Text comes without its quotes, and a Logical
// is reduced to "T" or "F".
struct Token {
  enum Kind { Name, Text, Number, Logical, Equal, Exact, And, End, Bad } kind = End;
  std::string text;
};

// Each call of next() skips blanks and moves past the token it returns. A Bad token leaves the
// position where it was, so a caller must stop there; asking again would give the same token.
class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) {}

  Token next() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    if (pos_ >= s_.size()) return {Token::End, {}};
    const char c = s_[pos_];
    if (c == '=') {
      // "==" has to be looked for before "=", or it would come out as two Equal tokens.
      if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '=') {
        pos_ += 2;
        return {Token::Exact, "=="};
      }
      ++pos_;
      return {Token::Equal, "="};
    }
    if (c == '\'' || c == '"' || c == '[') {
      // The text runs to the first closing mark and there is no escape, so a text holding an
      // apostrophe has to be put in "" or [].
      const char close = c == '[' ? ']' : c;
      const std::size_t end = s_.find(close, pos_ + 1);
      if (end == std::string_view::npos) return {Token::Bad, std::string(s_.substr(pos_))};
      Token t{Token::Text, std::string(s_.substr(pos_ + 1, end - pos_ - 1))};
      pos_ = end + 1;
      return t;
    }
    if (c == '.') {
      // .T. .F. .AND. or a number such as .5
      const std::size_t end = s_.find('.', pos_ + 1);
      if (end != std::string_view::npos) {
        // The word between the two points decides. In ".5 AND x = .T." the next point belongs to
        // ".T.", the word is "5 and x = ", and the text falls through to be read as the number .5.
        const std::string word = lowerAscii(s_.substr(pos_ + 1, end - pos_ - 1));
        if (word == "t" || word == "y" || word == "f" || word == "n") {
          pos_ = end + 1;
          return {Token::Logical, word == "t" || word == "y" ? "T" : "F"};
        }
        if (word == "and") {
          pos_ = end + 1;
          return {Token::And, "AND"};
        }
      }
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
      std::size_t end = pos_ + 1;
      while (end < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[end])) || s_[end] == '.')) ++end;
      // Any run of digits and points is taken, even "1.2.3" or a lone "-"; whether it is a number
      // is left to Decimal::parse in parseClause.
      Token t{Token::Number, std::string(s_.substr(pos_, end - pos_))};
      pos_ = end;
      return t;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t end = pos_ + 1;
      while (end < s_.size() &&
             (std::isalnum(static_cast<unsigned char>(s_[end])) || s_[end] == '_' || s_[end] == '.'))
        ++end;
      std::string word(s_.substr(pos_, end - pos_));
      pos_ = end;
      if (lowerAscii(word) == "and") return {Token::And, "AND"};
      return {Token::Name, word};
    }
    return {Token::Bad, std::string(1, c)};
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

// One checked part of the clause. The kind of the constant selects how holds compares, and
// parseClause lets in only a constant that fits the field's type.
struct Comparison {
  int field = 0;
  db::FieldType type{};
  bool exact = false;
  Value constant;
};

bool isTextField(db::FieldType t) { return t == db::FieldType::Character || t == db::FieldType::Memo; }

bool isNumberField(db::FieldType t) {
  return t == db::FieldType::Numeric || t == db::FieldType::Float || t == db::FieldType::Integer ||
         t == db::FieldType::Currency || t == db::FieldType::Double;
}

// Does not look at the field's type again, as parseClause has matched it with the constant. With
// the constant "R", a field holding "R1" passes for "=" but not for "==".
bool holds(const Comparison& c, const db::Row& row) {
  const Value v = row.get(c.field);
  if (c.constant.isText()) {
    const std::string& field = v.text();
    return c.exact ? text::equalTrimmed(field, c.constant.text()) : text::matchesLeading(field, c.constant.text());
  }
  if (c.constant.isNumber()) return v.number() == c.constant.number();
  return v.logical() == c.constant.logical();
}

}  // namespace

// Reads name, operator and constant in turn, then expects either the end or AND. For ucel = "R"
// AND castka = 150.5 that makes two Comparisons. A clause that ends in AND is refused, because the
// next round finds no name.
Clause parseClause(std::string_view clause, const db::Structure& structure) {
  Clause out;
  if (text::trim(clause).empty()) return out;
  const std::string shown(text::trim(clause));
  auto refuse = [&](const std::string& why) {
    // A null predicate otherwise means every row, so a caller must test the error before using it.
    out.where = nullptr;
    out.error = "Podmínku tisku \"" + shown + "\" nelze použít: " + why;
    return out;
  };
  Lexer lex(clause);
  std::vector<Comparison> parts;
  for (;;) {
    Token name = lex.next();
    if (name.kind != Token::Name) return refuse("očekávám jméno položky");
    std::string fieldName = name.text;
    // An alias before the field ("dph.obdobi") names the printed table.
    if (auto dot = fieldName.rfind('.'); dot != std::string::npos) fieldName = fieldName.substr(dot + 1);
    // The alias has been dropped without being compared with the table's name; only the part after
    // the last point is looked up.
    const int field = structure.indexOf(fieldName);
    // System fields are refused with the same message as missing ones. The sign is tested first,
    // since a negative index must not reach field().
    if (field < 0 || structure.field(field).system) return refuse("tabulka nemá položku " + fieldName);
    Comparison c;
    c.field = field;
    c.type = structure.field(field).type;
    Token op = lex.next();
    if (op.kind != Token::Equal && op.kind != Token::Exact) return refuse("očekávám = nebo ==");
    c.exact = op.kind == Token::Exact;
    Token constant = lex.next();
    switch (constant.kind) {
      case Token::Text:
        if (!isTextField(c.type)) return refuse("položka " + fieldName + " není textová");
        c.constant = Value(constant.text);
        break;
      case Token::Number: {
        std::optional<Decimal> d = Decimal::parse(constant.text);
        if (!d) return refuse("\"" + constant.text + "\" není číslo");
        if (!isNumberField(c.type)) return refuse("položka " + fieldName + " není číselná");
        c.constant = Value(*d);
        break;
      }
      case Token::Logical:
        if (c.type != db::FieldType::Logical) return refuse("položka " + fieldName + " není logická");
        c.constant = Value(constant.text == "T");
        break;
      default:
        return refuse("očekávám text, číslo nebo .T./.F.");
    }
    parts.push_back(std::move(c));
    Token after = lex.next();
    // The only way out of the loop without a refusal, so the predicate below is built just for a
    // clause read to its end.
    if (after.kind == Token::End) break;
    if (after.kind != Token::And) return refuse("podmínky lze spojit jen slovem AND");
  }
  // The parts are captured by copy because the predicate outlives this call. They hold field
  // indexes found in this structure, so the predicate fits only rows laid out the same way.
  out.where = [parts](const db::Row& row) {
    for (const Comparison& c : parts)
      if (!holds(c, row)) return false;
    return true;
  };
  return out;
}

void resetAfterDialog(SharedValues& v) {
  // A single blank is trimmed away by parseClause and so means no condition.
  v.set("qparreport", std::string(" "));
  v.set("qstrstart", 1);
  v.set("qstrend", 999);
  v.set("Qpocetkop", 1);
  v.set("QPDFNAME", kDefaultPdfName);
}

// Keeps the next print from going to this one's recipient; while the value is blank, mailRecipient
// falls back to the address book's current row.
void resetAfterPrint(SharedValues& v) { v.set(kMailRecipient, std::string()); }

}  // namespace obr::print
