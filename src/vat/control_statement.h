#pragma once
// The sections of the control statement: the tables KHA1, KHA2, KHA4,
// KHA5, KHB1, KHB2 and KHB3 of the firm folder (layouts in the catalogue),
// rebuilt from the period's documents and left open under their names, and
// the eight section totals as shared values.
//
// A document is in the period by its VAT date alone (no block, cost centre
// or kind 999 condition). Blank-kind documents split without overlap and
// without gaps: with a VAT id and over the limit of 10000 (the absolute
// value of the taxed bases and their tax), or forced by `kamkh`, to A.4 /
// B.2; the others to A.5 / B.3, but for one with a VAT id that `kamkh` marks
// for another section (the other side's "B2" on an issued document), which
// is in none.

#include <memory>
#include <string>
#include <vector>

#include "runtime/decimal.h"
#include "runtime/session.h"
#include "vat/selection.h"

namespace obr::vat {

enum class Section { A1, A2, A4, A5, B1, B2, B3 };

struct SectionInfo {
  Section section;
  const char* table;  // and alias, lower-case
  Book book;
};

inline constexpr SectionInfo kSections[] = {
    {Section::A1, "KHA1", Book::Issued},   {Section::A2, "KHA2", Book::Received}, {Section::A4, "KHA4", Book::Issued},
    {Section::A5, "KHA5", Book::Issued},   {Section::B1, "KHB1", Book::Received}, {Section::B2, "KHB2", Book::Received},
    {Section::B3, "KHB3", Book::Received},
};

inline const Decimal kControlLimit{10000};

// What a document counts against the limit: the taxed bases and their tax
// in absolute value.
Decimal limitValue(const VatDocument& d);

// Whether the document belongs to the section (of its book).
bool inSection(Section section, const VatDocument& d);

// The eight totals, unrounded, under their shared names.
struct SectionTotals {
  Decimal pln_rez_pren, celk_zd_a2, c_obrat23, c_obrat5, rez_pren23, rez_pren5, pln23, pln5;
  void publish(SharedValues& v) const;
};

// Which sections a document belongs to.
using SectionRule = bool (*)(Section, const VatDocument&);

// How the tables are replaced: one after another, or all seven taken for
// this program alone before any is replaced, so that a table another user
// holds leaves every table as it was (db::DbError of kind InUse).
enum class Replacement { OneByOne, AllTakenFirst };

// The seven tables rebuilt as the documents of both books are read: each
// table replaced at the start, each document stored in its sections (by
// `rule`) as it comes. Throws db::DbError when a table cannot be replaced
// or written.
class ControlStatementWriter {
 public:
  explicit ControlStatementWriter(Session& s, SectionRule rule = inSection,
                                  Replacement replacement = Replacement::OneByOne);
  ~ControlStatementWriter();
  ControlStatementWriter(const ControlStatementWriter&) = delete;
  ControlStatementWriter& operator=(const ControlStatementWriter&) = delete;
  void add(Book book, const VatDocument& d);
  // Stores what is left and publishes the totals.
  SectionTotals finish();

 private:
  struct Table;
  Session& s_;
  SectionRule rule_;
  std::vector<std::unique_ptr<Table>> tables_;
  SectionTotals totals_;
};

// Rebuilds the seven tables in the firm folder from both books and
// publishes the totals. Throws db::DbError when a table cannot be replaced.
SectionTotals buildControlStatement(Session& s, const std::vector<VatDocument>& received,
                                    const std::vector<VatDocument>& issued);

}  // namespace obr::vat
