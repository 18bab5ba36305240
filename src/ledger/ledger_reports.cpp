#include "ledger/ledger_reports.h"

#include "ledger/book_view.h"

namespace obr::ledger {

using report::Column;
using report::Width;

namespace {

report::SessionText overdue() {
  return [](Session& s) { return overdueTotal(s.values()).format(2); };
}

report::ReportDefinition invoiceBook(Book book, bool currency) {
  const bool received = book == Book::Received;
  report::ReportDefinition d;
  d.title = std::string(received ? "Faktury přijaté" : "Faktury vystavené") + (currency ? " v měně" : "");
  d.orientation = report::Orientation::Landscape;
  d.header = {{"Období", report::period("datod", "datdo")},
              {"Středisko", report::sharedText("qstredi")},
              {"Blok", report::sharedText("qnazblok")}};
  d.columns = {Column::ofField("porci", "Číslo", Width::chars(8)).withoutThousands(),
               Column::ofField("blok", "Blok", Width::chars(4)),
               Column::ofField("predmet", "Předmět", Width::chars(22)),
               Column::ofField("celkem", "Celkem", Width::chars(12)),
               Column::ofField("datvy", received ? "Přijetí" : "Vystavení", Width::chars(10)),
               Column::ofField("datzapl", "Zaplacení", Width::chars(10)),
               Column::ofField("datspl", "Splatnost", Width::chars(10)),
               Column::ofField("uhra", "Uhrazeno", Width::chars(12)),
               Column::ofField("mauhr", "Má uhradit", Width::chars(12))};
  if (currency) {
    d.columns.push_back(Column::ofField("mena", "Měna", Width::chars(4)));
    d.columns.push_back(Column::ofField("mencastka", "Částka v měně", Width::chars(12)));
    d.columns.push_back(Column::ofField("menmauhr", "Má uhr. v měně", Width::chars(12)));
  } else {
    d.columns.push_back(Column::ofField("stredisko", "Stř.", Width::chars(4)));
  }
  d.summary.label = "Celkem";
  d.summary.sums = {"celkem", "uhra", "mauhr"};
  if (currency) {
    d.summary.sums.push_back("mencastka");
    d.summary.sums.push_back("menmauhr");
  }
  d.summary.lines = {{received ? "Celkem přijato za období" : "Celkem vystaveno za období", report::sharedNumber("cdluzi")},
                     {"Zaplacené faktury", report::sharedNumber("cnzapl")},
                     {"Nezaplaceno", report::sharedNumber("cnezapl")},
                     {"Částečně uhrazeno", report::sharedNumber("cnjizuhr")},
                     {"Ve splatnosti", report::sharedNumber("ckednesku")},
                     {"Po splatnosti", overdue()}};
  return d;
}

}  // namespace

void addLedgerReports(report::ReportRegistry& registry) {
  registry.add(kReceivedBookReport, invoiceBook(Book::Received, false));
  registry.add(kReceivedBookCurrencyReport, invoiceBook(Book::Received, true));
  registry.add(kIssuedBookReport, invoiceBook(Book::Issued, false));
  registry.add(kIssuedBookCurrencyReport, invoiceBook(Book::Issued, true));
}

}  // namespace obr::ledger
