/*
 * Decides which VAT documents stand in each records list and which columns that list shows, then
 * passes both to the writer shared with the current lists. listWriter ties them together: one list
 * value picks the columns from listColumns and the test in inList, so a change to a list may touch
 * both. Membership rests on the document sets from setsOf, narrowed for some lists by block, kind
 * or customer.
 */
#include "earlier/vat/records_lists.h"

#include "earlier/vat/customers.h"
#include "earlier/vat/document_sets.h"
#include "runtime/text.h"

namespace obr::earlier::vat {

using obr::vat::ListColumn;
using obr::vat::VatDocument;
namespace lc = obr::vat::list_columns;

namespace {

// Trimming first keeps leading blanks from hiding the letter. An empty or all-blank block gives
// false, so such a document passes the domestic test in inList.
bool blockStarts(const VatDocument& d, char c) {
  const std::string_view b = text::trim(d.blok);
  return !b.empty() && b.front() == c;
}

}  // namespace

// The book is not tested here: input and output share one domestic test, so the caller must offer
// received documents to the input lists and issued ones to the output lists.
bool inList(RecordsList list, const VatDocument& d, int customer) {
  const DocumentSets sets = setsOf(d);
  switch (list) {
    case RecordsList::DomesticInput:
    case RecordsList::DomesticOutput: return sets.domestic && !blockStarts(d, 'U');
    case RecordsList::ThirdInput: return sets.foreign;
    case RecordsList::ThirdOutput:
      // At kCustomerLomdar the kind must be blank or start with 43: "430" is listed, "440" is not.
      // For other customers the foreign set alone decides.
      return sets.foreign && (customer != kCustomerLomdar || d.kind.empty() || d.kind.starts_with("43"));
    case RecordsList::EuInput: return sets.eu && !d.kind.empty();
    case RecordsList::EuOutput: return sets.exemptForeign;
  }
  return false;
}

// The order inside the braces is the order of the columns; lc::money takes a function where a
// column needs a sum or a choice.
std::vector<ListColumn> listColumns(RecordsList list) {
  using V = const VatDocument&;
  switch (list) {
    case RecordsList::DomesticInput:
      return {lc::blok(), lc::porci(), lc::text("evidcislo", 60, &VatDocument::evidcislo), lc::date("datum", &VatDocument::datum),
              lc::text("dic", 12, &VatDocument::dic), lc::predmet(),
              lc::money("celkem",
                    [](V d) {
                      return d.castka + d.castka23 + d.castka5 + d.castkan + d.dandph23 + d.dandph5 + d.dandphn +
                             d.cast23jcd + d.cast5jcd;
                    }),
              lc::money("cenadph",
                    [](V d) { return d.dandph23 + d.dandph5 + d.dandphn + d.cast23jcd + d.cast5jcd + d.castnjcd; }),
              lc::amount("castka", &VatDocument::castka), lc::amount("castka5", &VatDocument::castka5),
              lc::amount("castkan", &VatDocument::castkan), lc::money("dandph5", [](V d) { return d.dandph5 + d.cast5jcd; }),
              lc::money("dandphn", [](V d) { return d.dandphn + d.castnjcd; }),
              lc::amount("castka23", &VatDocument::castka23),
              lc::money("dandph23", [](V d) { return d.dandph23 + d.cast23jcd; }), lc::date("datvy", &VatDocument::datvy),
              lc::stredisko(), lc::zpupla(), lc::kind(), lc::kratit()};
    case RecordsList::ThirdInput:
      // Tax columns join the document's tax with the jcd members: dandph23 of 0 and cast23jcd of
      // 210 show as 210. The castka23 and castka5 bases are joined likewise.
      return {lc::blok(), lc::porci(), lc::predmet(),
              lc::money("celkem",
                    [](V d) {
                      return d.castka + d.castka23 + d.castka5 + d.cast23jcd + d.cast5jcd + d.castjcd23z +
                             d.castjcd5z + d.dandph23 + d.dandph5 + d.dclo + d.castkan + d.dandphn;
                    }),
              lc::date("datvy", &VatDocument::datvy), lc::kind(),
              lc::money("cenadph",
                    [](V d) { return d.cast23jcd + d.cast5jcd + d.dandph23 + d.dandph5 + d.castnjcd + d.dandphn; }),
              lc::amount("castka", &VatDocument::castka), lc::money("castka5", [](V d) { return d.castjcd5z + d.castka5; }),
              lc::money("dandph5", [](V d) { return d.cast5jcd + d.dandph5; }), lc::amount("castkan", &VatDocument::castkan),
              lc::money("dandphn", [](V d) { return d.castnjcd + d.dandphn; }),
              lc::money("castka23", [](V d) { return d.castjcd23z + d.castka23; }),
              lc::money("dandph23", [](V d) { return d.cast23jcd + d.dandph23; }), lc::date("datum", &VatDocument::datum),
              lc::amount("dclo", &VatDocument::dclo), lc::kratit(), lc::stredisko(), lc::zpupla()};
    // The braces give the lambda its own scope; without them the later case labels would jump past
    // its initialisation, which C++ rejects.
    case RecordsList::ThirdOutput: {
      // The value the customs administration fixed, where there is one.
      const auto exported = [](V d) { return d.evcastjcd.isZero() ? d.castka : d.evcastjcd; };
      // A castka of 1000 with evcastjcd 1200 shows 1200 in both celkem and castka; with evcastjcd
      // at 0 both show 1000. The column datum is filled from datjcd here.
      return {lc::blok(), lc::porci(), lc::predmet(), lc::money("celkem", exported), lc::date("datvy", &VatDocument::datvy), lc::kind(),
              lc::money("cenadph", [](V d) { return d.dandph23 + d.dandph5 + d.dandphn; }), lc::money("castka", exported),
              lc::amount("castka5", &VatDocument::castka5), lc::amount("dandph5", &VatDocument::dandph5),
              lc::amount("castka23", &VatDocument::castka23), lc::amount("dandph23", &VatDocument::dandph23),
              lc::amount("castkan", &VatDocument::castkan), lc::amount("dandphn", &VatDocument::dandphn),
              lc::date("datum", &VatDocument::datjcd), lc::stredisko(), lc::zpupla()};
    }
    // The domestic output and both EU lists have the columns of the current lists.
    case RecordsList::DomesticOutput:
    case RecordsList::EuInput:
    case RecordsList::EuOutput: return obr::vat::listColumns(list);
  }
  return {};
}

std::unique_ptr<obr::vat::RecordsListWriter> listWriter(Session& s, RecordsList list, int customer,
                                                         const std::filesystem::path& folder) {
  // The test captures list and customer by value, so it stays valid after this function has
  // returned.
  return std::make_unique<obr::vat::RecordsListWriter>(
      s, list, earlier::vat::listColumns(list), [list, customer](const VatDocument& d) { return inList(list, d, customer); },
      folder);
}

}  // namespace obr::earlier::vat
