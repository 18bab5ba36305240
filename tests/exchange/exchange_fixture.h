/*
 * Feeds the import tests: rows built in memory are written as DBF files into a transfer folder
 * under a temporary firm, an import takes them into the firm's tables, and the readers hand the
 * result back as plain values. Paths, selection limits and switches reach the import through the
 * session's shared values, which the constructor fills, so a test changes them before it starts a
 * run. Dialog answers are queued ahead of the run in the order the import asks for them. A test
 * may hook into the preview to change the work table before it is posted.
 */
#pragma once
// A firm with a transfer folder: transfer rows written into odfapr.dbf (and
// the printable headers and lines of a sales module), the shared values of
// the transfer screen set, and the book and journal read back.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/tables.h"
#include "exchange/issued_import.h"
#include "exchange/transfer_set.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::exchange::tests {

// Amounts are whole hundredths, so m(2100) is 21.00 and no test amount passes through a
// floating-point number.
inline Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }
inline std::string trim(std::string_view s) { return std::string(text::trim(s)); }

using Fields = std::map<std::string, db::Value>;

// A header row of a document and its posting rows.
inline Fields header(long long number, const std::string& vars, Date vat, Decimal base23, Decimal vat23,
                     const std::string& key) {
  // The one date fills datum, datvy and datspl alike, so an empty date leaves the three of them
  // empty. Block "1" matches the fixture's Qblok, which keeps the row inside the selection. A test
  // that needs something else changes single fields of the returned map.
  return {{"porci", Decimal(number)}, {"blok", std::string("1")},  {"zpupla", std::string("U")},
          {"druhvyd", std::string("S")}, {"vars", vars},            {"datum", vat},
          {"datvy", vat},             {"datspl", vat},              {"predmet", std::string("Odběratel s.r.o.")},
          {"castka23", base23},       {"dandph23", vat23},          {"md", std::string("311.00")},
          {"stredisko", std::string("S1")}, {"vazkli", key},        {"dodal", Decimal(7)},
          {"dic", std::string("CZ12345678")}};
}
// Carries no link key; that stands on the header row. Two calls with the same number and default
// arguments agree in accounts and centre, which is what makes their rows mergeable in the journal.
inline Fields item(long long number, const std::string& vars, Date vat, Decimal base23, Decimal vat23,
                   const std::string& dal = "602.00", const std::string& centre = "S1",
                   const std::string& kind = "Z") {
  return {{"porci", Decimal(number)}, {"blok", std::string("1")}, {"zpupla", std::string("U")},
          {"druhvyd", kind},          {"vars", vars},             {"datum", vat},
          {"predmet", std::string("Tržba")}, {"castka23", base23}, {"dandph23", vat23},
          {"md", std::string("311.00")}, {"dal", dal},            {"stredisko", centre}};
}

// Binary mode keeps the bytes as they are on disk, which the comparisons and the patching of a DBF
// rely on. A file that cannot be opened gives an empty string.
inline std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A copy of one denik row with its texts trimmed, so it stays valid when the table moves on. The
// batch comes from obdobi, the VAT flag from dodph and the job from ciszak.
struct JournalLine {
  std::string kind, number, text, md, dal, centre, key, job, tuzzah;
  Decimal amount;
  long long batch = 0;
  bool vat = false;
};

class TransferFixture : public ::testing::Test {
 protected:
  TransferFixture() {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    std::filesystem::create_directories(folder);
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("cdos", transferPath(TransferTable::Rows, folder).string());
    v.set("cdos1", transferPath(TransferTable::RowsCopy, folder).string());
    v.set("cdos2", transferPath(TransferTable::Headers, folder).string());
    v.set("cdos3", transferPath(TransferTable::Lines, folder).string());
    // Number limits wide enough for eight-digit transferred numbers, and no start date, so rows of
    // earlier years are selected too unless a test narrows the range.
    v.set("Qporci1", Decimal(0));
    v.set("Qporci2", Decimal(99999999));
    v.set("qdatod", Date());
    v.set("qdatdo", Date::ymd(2024, 12, 31));
    v.set("Qblok", std::string("1"));
    v.set("qdupl", false);
    v.set("QZAKAZKY", false);
    // The permitted VAT dates. A document dated outside them brings up a message but is still
    // booked.
    v.set("QdphKONOD", Date::ymd(2024, 1, 1));
    v.set("QdphKONDO", Date::ymd(2024, 12, 31));
    for (const char* t : {"odfa", "denik", "doklady", "zakazky", "zakucty", "faktury", "faktury2", "rozvrh"})
      firm.table(t);
    openRoot("adresys");
    // The account that VAT rows of issued invoices are credited to, unless a customer rule names
    // another.
    firm.add("doklady", {{{"druh", "FO"}, {"pdaldph", "343.21"}}});
  }

  // The alias must be one the catalogue knows, because its layout is dereferenced at once.
  void openRoot(const std::string& alias) {
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    db::Table& t = s.data().open(data::tableFile(*layout, firm.dir.path()), layout->alias);
    data::addCatalogueTags(t, *layout, 0);
  }

  // Writes the transfer file (its columns less `omitted`).
  void write(const std::vector<Fields>& rows, const std::vector<std::string>& omitted = {},
             TransferTable which = TransferTable::Rows) {
    std::vector<db::FieldDef> fields;
    for (const db::FieldDef& f : transferFields(which)) {
      bool drop = false;
      for (const std::string& o : omitted) drop = drop || f.name == o;
      if (drop) continue;
      fields.push_back(f);
      // A sales module numbers its documents wider than the book does.
      if (which == TransferTable::Rows && f.name == "porci") fields.back().width = 10;
    }
    const std::filesystem::path file = transferPath(which, folder);
    // Clears the file of an earlier call, so a test may write several transfers in turn. Removing
    // a file that is not there is no error.
    std::filesystem::remove(file);
    // A workspace apart from the session's. It ends with this function, so the exclusive open is
    // over before an import reads the file.
    db::Workspace ws;
    db::Table& t = ws.create(file, fields, "w", db::OpenMode{.exclusive = true, .buffered = true});
    for (const Fields& r : rows) {
      t.appendBlank();
      // A value whose column is missing is passed over, so the same rows serve for a file with
      // columns left out.
      for (const auto& [f, val] : r)
        if (t.structure().indexOf(f) >= 0) t.set(f, val);
    }
    // A failed assertion leaves this function only; the calling test goes on.
    ASSERT_TRUE(t.commit().ok);
  }

  // Gives a file of the transfer folder its name in capitals, as an MS-DOS
  // program or a copy from another system leaves it.
  void capitalize(TransferTable which) {
    // The file has to be written first, since renaming a missing one throws. For example,
    // odfapr.dbf becomes ODFAPR.DBF.
    const std::filesystem::path file = transferPath(which, folder);
    std::filesystem::rename(file, folder / text::upper(file.filename().string()));
  }

  // For runs that meet just the two standard questions. When more dialogs follow, a test queues
  // these two itself, then the others, and calls runSteps.
  IssuedImportResult run(bool post = true) {
    firm.dialogs.expect(kPrintQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    firm.dialogs.expect(kPostQuestion, Icon::Question, {kYes, kNo, kCancel}, post ? kYes : kNo);
    return runSteps();
  }
  IssuedImportResult runSteps() {
    IssuedImportSteps steps;
    steps.preview = [this](db::Table& work) {
      // Counted before the hook runs, so an edit that adds or deletes rows does not change the
      // number.
      previewed = static_cast<int>(work.countVisible());
      if (edit) edit(work);
    };
    return importIssuedTransfer(s, steps);
  }
  void expectMessage(const std::string& text) { firm.dialogs.expect(text, Icon::Information, {kOk}, kOk); }
  void expectQuestion(const std::string& text, const std::string& answer) {
    firm.dialogs.expect(text, Icon::Question, {kYes, kNo, kCancel}, answer);
  }

  // Reads by record order, so positions in the result follow the order in which rows were added
  // and a seeded row comes first. An empty table gives an empty vector.
  std::vector<JournalLine> journal() {
    std::vector<JournalLine> out;
    db::Table& t = firm.table("denik");
    t.refresh();
    t.setOrder("");
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      out.push_back({trim(t.text("druhdok")), trim(t.text("cisdokl")), trim(t.text("popis")), trim(t.text("md")),
                     trim(t.text("dal")), trim(t.text("stredisko")), trim(t.text("vazkli")), trim(t.text("ciszak")),
                     trim(t.text("tuzzah")), t.number("castka"), t.number("obdobi").toInt64().value_or(0),
                     t.logical("dodph")});
    return out;
  }
  // Issued-book rows by record order.
  std::vector<std::map<std::string, std::string>> book(const std::vector<std::string>& fields) {
    return rowsOf("odfa", fields);
  }
  // The rows of a firm table by record order, the fields as text.
  std::vector<std::map<std::string, std::string>> rowsOf(const std::string& alias,
                                                         const std::vector<std::string>& fields) {
    std::vector<std::map<std::string, std::string>> out;
    db::Table& t = firm.table(alias);
    t.refresh();
    t.setOrder("");
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      std::map<std::string, std::string> r;
      for (const std::string& f : fields) {
        // Dates and numbers are formatted, not trimmed: 100.00 is expected back as "100", and an
        // empty date as dots between blanks.
        const db::Value val = t.get(f);
        r[f] = val.isDate() ? val.date().format() : val.isNumber() ? val.number().toString() : trim(val.text());
      }
      out.push_back(r);
    }
    return out;
  }

  // The order of these members matters: the session reference and the folder path are both
  // initialized from the firm, so it must be declared before them.
  obr::test::FirmFolder firm;
  Session& s = firm.s;
  std::filesystem::path folder = firm.dir.path() / "prenos";
  // Rows the last preview saw; it stays -1 as long as no preview has run.
  int previewed = -1;
  std::function<void(db::Table&)> edit;
};

}  // namespace obr::exchange::tests
