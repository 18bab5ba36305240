/*
 * Builds the DPHSHV filing: a VetaD header, the VetaP record from filer() and one VetaR for each
 * row of the list. The rows are read first and their records held back, because the header that
 * precedes them states their count, page count and total. The period comes from dph, the date from
 * the header table.
 */
#include "runtime/text.h"
#include "vat/filings/compose.h"

namespace obr::vat::filings {

namespace {

std::string trimmed(const db::Table& t, const char* field) { return std::string(obr::text::trim(t.text(field))); }

}  // namespace

// Division by 20 rounded up: 0 rows give 0 pages, 1 to 20 give 1 and 21 give 2.
int salesListPages(std::size_t rows) { return static_cast<int>((rows + 19) / 20); }

Filing salesListFiling(const db::Table& dph, const db::Table& header, db::Table& rows) {
  Filing f;
  f.element = "DPHSHV";
  f.blankBeforeQuestionMark = true;

  std::vector<Record> lines;
  Decimal total;
  // The scan moves the caller's table, so its position is remembered and put back afterwards.
  const std::int64_t at = rows.recno();
  for (bool ok = rows.goTop(); ok; ok = rows.skip(1)) {
    Record r{"VetaR", {}, std::string(obr::text::trim(rows.text("dic")))};
    r.attributes = {text("por_c_stran", "1"),
                    text("c_rad", wholeAmount(rows.number("cisrad")), {.maxLength = 2}, "Pořadové číslo"),
                    text("k_stat", rows.text("kodzeme"), {.maxLength = 2}, "Kód země"),
                    text("c_vat", rows.text("dic"), {.maxLength = 12}, "DIČ"),
                    text("k_pln_eu", rows.text("kodpln"), {.digits = true, .maxLength = 1}, "Kód plnění"),
                    whole("pln_pocet", rows.number("pocpln")),
                    whole("pln_hodnota", rows.number("celkhod"))};
    // Each value is rounded before it is added, so the total is a sum of whole numbers: two rows
    // of 10.40 add up to 20, not to the 21 that rounding 20.80 would give.
    total += rows.number("celkhod").round(0);
    lines.push_back(std::move(r));
  }
  // Falls back to the first row when the remembered position cannot be reached.
  if (!rows.go(at)) rows.goTop();

  Record d{"VetaD", {}, {}};
  d.attributes = {text("k_uladis", "DPH"),
                  text("dokument", "SHV"),
                  text("rok", trimmed(dph, "rok"), {.required = true, .digits = true}, "Rok"),
                  text("mesic", trimmed(dph, "mesic"), {.omitEmpty = true, .digits = true}, "Měsíc"),
                  text("ctvrt", trimmed(dph, "ctvrtleti"), {.omitEmpty = true, .digits = true}, "Čtvrtletí"),
                  text("shvies_forma", "R"),
                  text("d_poddp", dateText(header.date("datum")), {.omitEmpty = true}, "Datum"),
                  whole("poc_radku", Decimal(static_cast<long long>(lines.size()))),
                  whole("poc_stran", salesListPages(lines.size())),
                  text("pln_poc_celk", "1"),
                  whole("suma_pln", total)};
  f.records.push_back(std::move(d));
  f.records.push_back(filer(dph, Form::SalesList));
  // The records are moved out in table order; lines must not be read for its contents after this,
  // and its size was already used above.
  for (Record& r : lines) f.records.push_back(std::move(r));
  return f;
}

}  // namespace obr::vat::filings
