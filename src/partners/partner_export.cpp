/*
 * Writes the listed partners into a workbook by one of two ways. With `qmain` 14 the whole table
 * goes to exportTable under upper-cased field names; otherwise the sheet is filled here cell by
 * cell. There exportColumns serves twice, as the heading row and, lower-cased, as the field names
 * to read, so a changed entry changes both.
 */
#include "partners/partner_export.h"

#include "partners/row_keeper.h"
#include "runtime/spreadsheet.h"
#include "runtime/text.h"

namespace obr::partners {

const std::vector<std::string>& exportColumns() {
  static const std::vector<std::string> c = {"FIRMA",  "JMENO",    "TITUL",     "ULICE",  "OBEC",   "PSC",
                                             "ZEME",   "SULICE",   "SOBEC",     "SPSC",   "SZEME",  "TELCISLO",
                                             "FAX",    "MAIL1",    "MAIL",      "WWW",    "ICO",    "DICO",
                                             "KATEGORIE", "OBLAST", "REGION",   "DODAVATEL", "POZNAMKA"};
  return c;
}

namespace {

std::filesystem::path xlsxName(std::filesystem::path file) {
  // Lower-cased for the comparison only: "Adresy.XLS" and "Adresy" both become "Adresy.xlsx",
  // while "Adresy.csv" keeps its ending.
  const std::string ext = text::lower(file.extension().string());
  if (ext == ".xls" || ext.empty()) file.replace_extension(".xlsx");
  return file;
}

}  // namespace

ExportResult exportPartners(db::Table& adresys, const std::filesystem::path& file, int qmain, const Clock* clock) {
  const std::filesystem::path target = xlsxName(file);
  if (qmain == 14) {
    std::vector<std::string> headings;
    for (const db::FieldDef& f : adresys.structure().defs()) headings.push_back(text::upper(f.name));
    return exportTable(adresys, target, clock, headings);
  }
  ExportResult out;
  out.file = target;
  Workbook wb(target);
  obr::Sheet& sheet = wb.sheet("List1");
  const std::vector<std::string>& columns = exportColumns();
  for (std::size_t c = 0; c < columns.size(); ++c) sheet.text(1, static_cast<int>(c) + 1, columns[c]);
  sheet.boldRow(1);
  int row = 1;
  eachListedRow(adresys, [&](db::Table& t) {
    // Raised before the cells are written, so the first partner lands in row 2, under the
    // headings.
    ++row;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const std::string name = text::lower(columns[c]);
      const int col = static_cast<int>(c) + 1;
      if (!t.structure().has(name)) continue;  // a column the edition lacks stays empty
      // This field is read through memo(), not through text() as the other text columns are.
      if (name == "mail") {
        sheet.text(row, col, t.memo(name));
      } else if (name == "dodavatel") {
        sheet.number(row, col, t.number(name), "0");
      } else {
        sheet.text(row, col, text::trim(t.text(name)));
      }
    }
    ++out.rows;
  });
  const WriteResult w = wb.close();
  out.ok = w.ok;
  out.error = w.error;
  // Taken over only after a successful close; after a failure the result still names the requested
  // target.
  if (w.ok) out.file = w.file;
  return out;
}

}  // namespace obr::partners
