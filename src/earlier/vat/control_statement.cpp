#include "earlier/vat/control_statement.h"

#include "runtime/text.h"

namespace obr::earlier::vat {

namespace {

using obr::vat::VatDocument;

bool hasVatId(const VatDocument& d) { return !text::trim(d.dic).empty(); }

// A.4 / B.2: over the limit or forced there, with a VAT id.
bool overLimit(const VatDocument& d, const char* forced) {
  return d.blankKind() && hasVatId(d) && (obr::vat::limitValue(d) >= obr::vat::kControlLimit || d.kamkh == forced);
}

// A.5 / B.3: unmarked below the limit or without a VAT id, and a document
// forced into A.4 / B.2 that cannot stand there without one.
bool other(const VatDocument& d, const char* forced) {
  if (!d.blankKind()) return false;
  if (d.kamkh.empty()) return obr::vat::limitValue(d) < obr::vat::kControlLimit || !hasVatId(d);
  return d.kamkh == forced && !hasVatId(d);
}

}  // namespace

bool inSection(Section s, const VatDocument& d) {
  if (!d.inPeriod) return false;
  switch (s) {
    case Section::A1: return d.kind == "428";
    case Section::A2: return d.kind == "320" || d.kind == "330" || d.kind == "365" || d.kind == "350";
    case Section::A4: return overLimit(d, "A4");
    case Section::A5: return other(d, "A4");
    case Section::B1: return d.kind == "368";
    case Section::B2: return overLimit(d, "B2");
    case Section::B3: return other(d, "B2");
  }
  return false;
}

}  // namespace obr::earlier::vat
