#include "earlier/vat/vat_run.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "earlier/vat/control_statement.h"
#include "earlier/vat/customers.h"
#include "earlier/vat/document_sets.h"
#include "earlier/vat/records_lists.h"
#include "earlier/vat/return_lines.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "vat/records_lists.h"
#include "vat/vat_run.h"

namespace obr::earlier::vat {

namespace {

using obr::vat::Book;
using obr::vat::kRecordsLists;
using obr::vat::RecordsListWriter;

// The reverse-charge statement's tables, opened afresh for the screens
// that follow; nothing here reads them.
void openStatementTables(Session& s) {
  db::KeepSelection keep(s.data());
  for (const char* name : {"DPHEVD_E", "DPHEVD"}) {
    const data::TableSpec* layout = data::Catalogue::instance().find(name);
    if (!layout) throw db::DbError(db::ErrorKind::Usage, name, "Tabulka není v katalogu");
    s.data().close(layout->alias);
    data::createTable(*layout, s.firmFolder(), &s.clock());  // nothing when it exists
    s.data().open(data::tableFile(*layout, s.firmFolder()), layout->alias).goTop();
  }
}

LineSettings lineSettings(const Session& s) {
  const SharedValues& v = s.values();
  LineSettings l;
  l.reducedRate = v.number("qsazba1");
  l.basicRate = v.number("qsazba2");
  l.coefficient = v.number("qdphkoef");
  // The foreign documents' detail is shown unless it has been turned off.
  l.importDetail = !v.exists("qdphdet1") || v.logical("qdphdet1");
  l.dravoten = data::customerNumber(s) == kCustomerDravoten;
  return l;
}

// The run itself; dph16p closes what it leaves open when it fails.
void run(Session& s) {
  SharedValues& v = s.values();
  // 1.
  const obr::vat::WaitNote wait(s);
  v.set("qdphdet", true);
  v.set("qblok", std::string("1"));
  v.set("qnazblok", std::string("Všechny"));

  // 2.
  obr::vat::completeVatIds(s);

  // 3.
  {
    db::KeepSelection keep(s.data());
    db::Table& dph = obr::vat::regularReturnRecord(s);
    const std::string office(text::trim(dph.text("finurad")));
    v.set("qufo", office.substr(0, std::min<std::size_t>(3, office.size())));
    v.set("qtypds", std::string(text::trim(dph.text("obchjmeno")).empty() ? "F" : "P"));
    v.declare("qtypv");
  }
  openStatementTables(s);

  // 4., 6. to 12. fed from one pass over each book. The control-statement
  // tables are taken first, so that a table another user holds stops the
  // run before any list or table is made.
  obr::vat::ControlStatementWriter sections(s, inSection, obr::vat::Replacement::AllTakenFirst);
  const int customer = data::customerNumber(s);
  std::vector<std::unique_ptr<RecordsListWriter>> lists;
  for (const obr::vat::RecordsListInfo& list : kRecordsLists)
    lists.push_back(listWriter(s, list.list, customer, s.firmFolder()));
  LineSums sums(lineSettings(s));

  obr::vat::readBooks(s, periodSelection(v), lists, [&](Book book, const obr::vat::VatDocument& d) {
    sections.add(book, d);
    sums.add(book, d);
  });

  // 4.
  obr::vat::finishLists(s, lists);

  // 5. to 11.
  db::Table& lines = obr::vat::returnLinesTable(s);
  obr::vat::ReturnGrid grid = obr::vat::ReturnGrid::read(lines);
  sums.fill(grid);
  grid.write(lines);

  // 12.
  sections.finish();

  // 13.
  v.set("qnazsest", obr::vat::kSalesHeading + v.text("qfirma"));
  for (const char* name : {"qcastkazb", "qcastkasl", "qcastkanezm", "qcastkamez"}) v.set(name, Decimal());
  s.data().select("dphzdp");
}

}  // namespace

void dph16p(Session& s) {
  const std::vector<std::string> before = s.data().aliases();
  try {
    run(s);
  } catch (...) {
    // A run given up leaves none of its tables open: the caller may end
    // here, and a retry opens them afresh.
    for (const std::string& alias : s.data().aliases())
      if (std::find(before.begin(), before.end(), alias) == before.end()) s.data().close(alias);
    throw;
  }
}

}  // namespace obr::earlier::vat
