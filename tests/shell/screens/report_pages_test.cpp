// Every list and form the program registers, laid out as the print lays it
// out (the print's own font measure) over the demo installation's tables and
// the account books made from its journal: no two text runs of a page share
// any ink.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "exchange/pohoda_chart.h"
#include "exchange/pohoda_reports.h"
#include "cash/cash_book.h"
#include "cash/documents/cash_documents.h"
#include "cash/cash_reports.h"
#include "cash/cash_selection.h"
#include "data/catalogue.h"
#include "data/demo_firm.h"
#include "data/open.h"
#include "data/tables.h"
#include "earlier/outputs/earlier_reports.h"
#include "earlier/outputs/profit_loss.h"
#include "journal/journal_reports.h"
#include "journal/journal_vouchers.h"
#include "ledger/book_table.h"
#include "ledger/book_view.h"
#include "ledger/cash_documents.h"
#include "ledger/debtors.h"
#include "ledger/partner_ledger_table.h"
#include "ledger/partner_letters.h"
#include "logbook/logbook_reports.h"
#include "outputs/account_book.h"
#include "outputs/balance_sheet.h"
#include "outputs/details.h"
#include "outputs/output_reports.h"
#include "outputs/profit_loss.h"
#include "outputs/summation.h"
#include "outputs/turnovers.h"
#include "partners/address_prints.h"
#include "partners/customer_views.h"
#include "payments/payables.h"
#include "runtime/db/error.h"
#include "runtime/report.h"
#include "runtime/report_form.h"
#include "runtime/report_layout.h"
#include "runtime/screens/report_render.h"
#include "shell/screens/program.h"
#include "statements/statement_commands.h"
#include "statements/statement_fill.h"
#include "statements/statement_reports.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "runtime/text.h"
#include "vat/records_lists.h"
#include "vat/records_screen.h"
#include "vat/selection.h"
#include "vat/vat_reports.h"

using namespace obr;

namespace {

// Where a text's ink runs across its box, by the measure the layout used.
std::pair<double, double> ink(const report::TextItem& t, const report::TextMeasure& measure) {
  // The measured width can be larger than the box, and the ink then leaves it. With x 10 and width
  // 30, a text 12 wide runs from 10 to 22 at the left, 19 to 31 in the centre and 28 to 40 at the
  // right; one 36 wide set to the right runs from 4 to 40.
  const double w = measure(t.text, t.pt, t.bold);
  const double from = t.align == report::Align::Right    ? t.x + t.width - w
                      : t.align == report::Align::Center ? t.x + (t.width - w) / 2
                                                         : t.x;
  return {from, from + w};
}

// The pairs of texts of a page whose ink meets, as "a" / "b" for the message.
std::vector<std::string> overlaps(const report::Layout& l, const report::TextMeasure& measure) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < l.pages.size(); ++k) {
    const report::Page& p = l.pages[k];
    // Each pair is taken once, as b starts after a; texts on different pages are never compared.
    for (std::size_t a = 0; a < p.texts.size(); ++a)
      for (std::size_t b = a + 1; b < p.texts.size(); ++b) {
        const report::TextItem &x = p.texts[a], &y = p.texts[b];
        // Down the page the boxes are compared, not the ink, and 0.01 is allowed for rounding: a
        // box at y 10 with height 4 and another at y 14 do not meet. Empty texts have no ink. Only
        // the pairs that pass this test are measured.
        if (x.text.empty() || y.text.empty() || x.y + x.height <= y.y + 0.01 || y.y + y.height <= x.y + 0.01) continue;
        const auto [x1, x2] = ink(x, measure);
        const auto [y1, y2] = ink(y, measure);
        // Across the page the ink decides, so boxes may overlap as long as the texts inside them
        // do not.
        if (x2 <= y1 + 0.01 || y2 <= x1 + 0.01) continue;
        out.push_back("page " + std::to_string(k + 1) + ": \"" + x.text + "\" / \"" + y.text + "\"");
      }
  }
  return out;
}

// Works in two rounds. First each registered report is tried over each stored table, and pairs
// that do not fit are passed over; then the reports over work tables are laid out one after
// another from `computed`. Both rounds note the names in `laidOut`, and the end demands that no
// registered name is missing.
TEST(ProgramReports, NoTwoTextRunsOverlapOnAnyPageOverTheDemoInstallation) {
  // The font comes first because the widths are measured with it; an empty text means it was
  // loaded.
  ASSERT_EQ(ui::loadReportFont(), "");
  test::TempDir dir;
  data::DemoOptions o;
  o.months = 2;
  o.journalRows = 400;
  o.partners = 16;
  const data::DemoSummary demo = data::makeDemoInstallation(dir.path(), o);
  test::ScriptedDialogs dialogs;
  Session s({.dialogs = &dialogs});
  s.values().set("qroot", dir.path().string() + "/");
  s.values().set("qdirfir", o.firmFolder);
  s.values().set("qfirma", demo.firmName);

  // Every stored table, the firm's first.
  std::vector<db::Table*> tables;
  // The order matters for an alias found in both folders: the firm's table is opened first and the
  // root's is then skipped by isOpen.
  for (const data::Folder where : {data::Folder::Firm, data::Folder::Root})
    for (const data::TableSpec* spec : data::Catalogue::instance().inFolder(where)) {
      const std::filesystem::path file = data::tableFile(*spec, where == data::Folder::Firm ? demo.firmFolder : dir.path());
      if (!std::filesystem::exists(file) || s.data().isOpen(spec->alias)) continue;
      db::Table& t = s.data().open(file, spec->alias);
      data::addCatalogueTags(t, *spec, 0);
      // Only the addresses are kept; the session owns the tables, so none of these may be closed
      // while the first round uses the list.
      tables.push_back(&t);
    }
  // The account books are work tables: made here from the demo journal.
  outputs::AccountBookConditions c;
  c.account = "3";
  c.from = demo.from;
  c.to = demo.to;
  // The account book under an alias of its own: the whole book replaces the
  // work table "soubor", which would leave a pointer to a closed table here.
  outputs::buildAccountBook(s, s.data().get("rozvrh"), s.data().get("denik"), c, demo.firmFolder, "ucknih");
  tables.push_back(&s.data().get("ucknih"));
  c.account.clear();
  tables.push_back(outputs::buildWholeBook(s, s.data().get("rozvrh"), s.data().get("denik"), c, demo.firmFolder));
  // The whole book can come back as null, and the loop below uses the pointers unchecked.
  ASSERT_NE(tables.back(), nullptr);

  report::ReportRegistry registry;
  shell::ui::addProgramReports(registry);
  report::LayoutOptions options;
  // The same measure serves the layout and overlaps(), so a text is judged by the width it was
  // placed with.
  options.measure = ui::reportTextMeasure();
  std::set<std::string> laidOut;
  for (const std::string& name : registry.names()) {
    for (db::Table* t : tables) {
      report::NamedLayout named;
      try {
        // A DbError, or a result without a layout, only means that the report and the table do not
        // belong together; a report that fits no table at all is caught by the check at the end.
        named = report::layoutNamedReport(registry, name, t, s, options);
      } catch (const db::DbError&) {
        continue;  // the print of another table
      }
      if (!named) continue;
      laidOut.insert(name);
      for (const std::string& o : overlaps(*named.layout, options.measure))
        ADD_FAILURE() << name << " over " << t->alias() << ", " << o;
    }
  }
  // The reports over work tables the outputs' own computations make from the
  // demo journal, each prepared just before its layout (a later step may
  // replace an earlier one's table).
  db::Table& rozvrh = s.data().get("rozvrh");
  db::Table& denik = s.data().get("denik");
  outputs::JournalSelection all;
  all.to = demo.to;
  // computeProfitLoss and computeBalanceSheet are handed rozvrh and no journal, so the journal has
  // to be summed before either step runs.
  ASSERT_EQ(outputs::sumJournal(s, rozvrh, denik, all), outputs::SumOutcome::Done);
  // The demo chart has no group codes; the consolidations group by the synthetic account.
  for (bool ok = rozvrh.goTop(); ok; ok = rozvrh.skip(1))
    rozvrh.set("sa7", db::Value(rozvrh.text("ucet").substr(0, 3)));
  outputs::ProfitLossOptions pl;
  pl.to = demo.to;
  const std::filesystem::path folder = demo.firmFolder;
  // The table is looked up by its alias at each call, since a later computation may have replaced
  // the one an earlier pointer showed.
  const auto qpraso = [&] { return &s.data().get("qpraso"); };
  const auto detail = [&] { return &s.data().get(outputs::kDetailAlias); };
  // A vector and not a map: a name may stand here more than once, as kBalanceReport does, and the
  // order is part of the work. Nothing runs while the list is built; the steps run at the end in
  // this order, and a consolidation reads the qpraso table that the step right before it left.
  std::vector<std::pair<std::string, std::function<db::Table*()>>> computed = {
      {outputs::kProfitLossReport, [&] { outputs::computeProfitLoss(s, rozvrh, pl, folder); return qpraso(); }},
      {outputs::kProfitLossConsolidationReport,
       [&] { return &outputs::consolidateByGroupCodes(s, rozvrh, *qpraso(), folder); }},
      {outputs::kProfitLossDetailReport,
       [&] {
         // The bounds are session values, not arguments, so they must be set before the detail is
         // built.
         s.values().set("detucet1", std::string("5"));
         s.values().set("detucet2", std::string("6"));
         outputs::buildProfitLossDetail(s, denik, all, folder);
         return detail();
       }},
      {outputs::kBalanceReport, [&] { outputs::computeBalanceSheet(s, rozvrh, pl, folder); return qpraso(); }},
      {outputs::kBalanceConsolidationReport,
       [&] { return &outputs::consolidateByGroupCodes(s, rozvrh, *qpraso(), folder, {"qakti", "qpasi", ""}); }},
      {outputs::kBalanceReport,  // its detail, under the same name
       [&] {
         const auto [left, right] = outputs::balanceDetailAccounts("211.00    ", "", 0);
         outputs::buildDetail(s, denik, all, left, right, false, folder);
         return detail();
       }},
      {outputs::kTurnoversReport,  // every class with the journal rows
       [&] {
         outputs::TurnoverConditions c;
         c.to = demo.to;
         c.resultOnly = false;
         c.detail = true;
         c.analyticCode = "XX";
         // The width comes from the chart's own field and goes to both the listing and the table,
         // so the two agree.
         const int width = rozvrh.structure().field(rozvrh.field("ucet")).width;
         const std::optional<outputs::TurnoverSums> sums = outputs::sumTurnovers(s, rozvrh, denik, c);
         // EXPECT and not ASSERT, which cannot be used in a function that returns a value;
         // value_or below then keeps an empty result from being read.
         EXPECT_TRUE(sums.has_value());
         return &outputs::writeTurnoverTable(s, folder, outputs::listTurnovers(sums.value_or(outputs::TurnoverSums{}), c, width), width);
       }},
  };
  // The VAT records lists of the demo period as the VAT run makes them, and
  // the band summary of a list; the payables overview; the cash prints of
  // the demo's cash book through the cash logic's work tables.
  const auto fresh = [&](const std::string& alias) {
    // Frees the alias for the next work table. Pointers to the closed table are dead afterwards,
    // among them the whole book's in `tables`, so that list must not be used once the steps run.
    if (s.data().isOpen(alias)) s.data().close(alias);
  };
  vat::Selection period;
  period.from = demo.from;
  period.to = demo.to;
  // Read into vectors before the steps run, so a later step that restricts or moves dofa or odfa
  // does not change these lists.
  const std::vector<vat::VatDocument> received = vat::readDocuments(s.data().get("dofa"), period);
  const std::vector<vat::VatDocument> issued = vat::readDocuments(s.data().get("odfa"), period);
  const auto vatList = [&](vat::RecordsList list, bool summed) {
    fresh("soubor");
    // Two cases only: DomesticInput takes the received documents and heading 0, any other list the
    // issued ones and heading 1.
    const bool input = list == vat::RecordsList::DomesticInput;
    db::Table& t = vat::buildRecordsList(s, list, input ? received : issued, folder);
    s.values().set("zpovnad", std::string(vat::kRecordsLists[input ? 0 : 1].heading));
    // The totals reach the summary through the session, so they are published there once the table
    // is built.
    if (summed) vat::sumShownRows(t).publish(s.values());
    return &t;
  };
  // The seventh character picks the rate: qsazba1 gives 12, qsazba2 gives 21 and qsazban gives 99.
  // A value the session already has is kept.
  for (const char* rate : {"qsazba1", "qsazba2", "qsazban"})
    if (!s.values().exists(rate)) s.values().set(rate, Decimal(rate[6] == '1' ? 12 : rate[6] == '2' ? 21 : 99));
  db::Table& poklad = s.data().get("poklad");
  // The order counts: the reset comes first, then the start of the period, and only then are the
  // two sets of conditions taken, each with its own register code.
  cash::resetConditions(s.values(), demo.to);  // "Vše"
  s.values().set("datod", demo.from);
  cash::CashConditions register01 = cash::conditionsFrom(s.values(), false);
  register01.code = "01";
  cash::CashConditions euros = cash::conditionsFrom(s.values(), true);  // the demo's euro register
  euros.code = "02";
  // One alias serves all the cash prints, each with fields of its own, so the reference is good
  // only until the next call.
  const auto cashWork = [&](const std::vector<db::FieldDef>& fields) -> db::Table& {
    fresh("pokltisk");
    return s.data().workTable(folder, "pokltisk", fields);
  };
  const auto cashVoucher = [&] {
    // An earlier step may have left a filter that would hide the first record.
    poklad.clearFilter();
    EXPECT_TRUE(poklad.goTop());
    db::Table& w = cashWork(cash::voucherFields(poklad.structure()));
    // Collects the voucher the first record belongs to. The amount and its words go into the
    // session and the lines into `w`.
    const cash::Voucher v = cash::collectVoucher(poklad, poklad.text("oznaceni"), w);
    s.values().set("qcelkemc", v.amount);
    s.values().set("qslov", v.words);
    return &w;
  };
  const auto byAccounts = [&](const cash::CashConditions& c) {
    // The totals are taken from the filled work table, so they come last.
    db::Table& w = cashWork(cash::accountPrintFields(poklad.structure()));
    cash::fillAccountPrint(poklad, c, w);
    cash::setWorkTableTotals(w, s.values());
    return &w;
  };
  const auto byItems = [&](const cash::CashConditions& c, bool cumulated) {
    // `cumulated` chooses the fields here and the filling below; the two choices must go together,
    // or rows would be written into a table of the other shape.
    db::Table& w = cashWork(cumulated ? cash::cumulatedPrintFields(poklad.structure())
                                      : cash::itemPrintFields(poklad.structure()));
    if (cumulated)
      cash::fillCumulatedPrint(poklad, c, w);
    else
      cash::fillItemPrint(poklad, c, w);
    cash::setTotalsBefore(poklad, c, cumulated, s.values());
    cash::setWorkTableTotals(w, s.values());
    return &w;
  };
  // The journal's voucher print from a row of `kind`, as the journal screen
  // collects it (the voucher kind set from the row's kind).
  const auto journalVouchers = [&](const char* kind) {
    fresh("pokldokl");
    db::Table& w = s.data().workTable(folder, "pokldokl", journal::voucherFields());
    // "P" is the fallback and stays where voucherKindOf gives no kind for the row.
    s.values().set("Qdruhdokl", std::string("P"));
    if (const std::string v = journal::voucherKindOf(kind); !v.empty()) s.values().set("Qdruhdokl", v);
    journal::collectVouchers(denik, kind, Decimal(0), Decimal(99999), w);
    return &w;
  };
  // The cash documents' vouchers of every number, and of the first cash document with its journal rows.
  const auto documentVouchers = [&](const char* book) {
    fresh("soubor");
    // The two books go opposite ways: dofa gives "V" and true, odfa gives "P" and false.
    s.values().set("qdruhdokl", std::string(std::string_view(book) == "dofa" ? "V" : "P"));
    db::Table& w = s.data().workTable(folder, "soubor", cash::voucherLayout());
    cash::fillVoucherRange(s.data().get(book), w, 0, 99999, std::string_view(book) == "dofa");
    return &w;
  };
  const auto documentVoucher = [&](const char* book) {
    fresh("soubor1");
    fresh("soubor");
    db::Table& b = s.data().get(book);
    const int f = b.field("zpupla");
    b.clearFilter();
    // Stops on the first document marked "H"; what follows works from that current record, both
    // for the voucher and for the vazkli that ties it to its journal rows. The raw text is trimmed
    // because it can be padded.
    EXPECT_TRUE(b.locate([&](const db::Row& r) { return text::trim(r.raw(f)) == "H"; }));
    db::Table& w = s.data().workTable(folder, "soubor", cash::voucherLayout());
    cash::fillCurrentVoucher(b, w);
    db::Table& rows = s.data().workTable(folder, "soubor1", cash::voucherJournalLayout());
    cash::fillJournalRows(denik, rows, b.text("vazkli"));
    return &rows;
  };
  // The invoice books of the demo period, every block, as their screens print them.
  const auto invoiceBook = [&](const char* parameter) {
    fresh("soubor");
    s.values().set("datod", demo.from);
    s.values().set("datdo", demo.to);
    s.values().set("qdrblok", 3);
    // Selected before the computation, which is given the workspace and no table: "V" works on
    // odfa, anything else on dofa.
    s.data().select(parameter[0] == 'V' ? "odfa" : "dofa");
    return ledger::computeInvoiceBook(s.data(), folder, s.values(), parameter, 0);
  };
  // The customers' ledger of the demo period, one line a partner.
  const auto partnerLedger = [&] {
    fresh("soubor1");
    fresh("soubor");
    // The ledger takes its conditions from the session, so they are set here anew and values left
    // by an earlier step do not count.
    s.values().set("datod", demo.from);
    s.values().set("datdo", demo.to);
    s.values().set("qciucd", std::string());
    s.values().set("qstredi", std::string(4, ' '));
    s.values().set("qdrsuma", 1);
    s.values().set("qsetrid", 1);
    s.values().set("qvybvse", 4);
    s.values().set("qprivy", std::string("V"));
    return &ledger::computePartnerLedger(s, "V");
  };
  // The cash documents of the demo period, every block, as their list prints them.
  const auto cashDocuments = [&](const char* parameter) {
    fresh("soubor");
    s.values().set("datod", demo.from);
    s.values().set("datdo", demo.to);
    s.values().set("qdrblok", 3);
    s.values().set("qprivy", std::string(parameter));
    return ledger::computeCashDocuments(s.data(), folder, s.values(), parameter);
  };
  // The debtors over every unpaid issued invoice of the demo, with an
  // unassigned row, in the detail and the print summary.
  const auto debtors = [&](ledger::DebtorsLayout layout) {
    fresh("vypis");
    s.values().set("datod", demo.from);
    s.values().set("datdo", demo.to);
    // The span from 1900 to 2100 leaves no demo invoice out by its date.
    std::vector<ledger::Debt> debts =
        ledger::readDebts(s.data().get("odfa"), Date::ymd(1900, 1, 1), Date::ymd(2100, 12, 31));
    // Joins only the vector, not the invoice book. Partner 0 gives the unassigned row, and the
    // long negative amounts try the width of the columns.
    debts.push_back({0, "9999999999", demo.to, Decimal(-123456789), Decimal(-12345678)});
    return &ledger::writeDebtorsTable(s.data(), folder, layout,
                                      ledger::debtorRows(layout, debts, ledger::readDebtorPartners(s.data().get("adresys")),
                                                         demo.to));
  };
  // The partner detail of the first issued invoice's partner, and its letters.
  const auto partnerDetail = [&](std::optional<ledger::Letter> letter) {
    fresh("soubor1");
    fresh("soubor");
    db::Table& odfa = s.data().get("odfa");
    // Taking the partner from an invoice makes sure that there is at least one document to list.
    odfa.goTop();
    const Decimal partner = odfa.number("dodal");
    db::Table& row = s.data().workTable(folder, "soubor", {{"dodal", db::FieldType::Numeric, 5}, {"firma", db::FieldType::Character, 40}});
    row.appendBlank();
    row.set("dodal", partner);
    row.commit();
    row.goTop();
    s.values().set("datod", demo.from);
    s.values().set("datdo", demo.to);
    s.values().set("qdrsuma", 1);
    s.values().set("Qodb", partner);
    db::Table& w = ledger::computePartnerInvoices(s, "V");
    // Without a letter the plain detail is laid out. A letter is prepared from the documents just
    // listed in `w`, so it comes after the computation.
    if (letter) ledger::prepareLetter(s, *letter, ledger::readListedDocuments(w));
    return &w;
  };
  // These steps go behind the ones above and so run after them. A name that stands here twice is
  // laid out once for each set of data.
  computed.insert(
      computed.end(),
      {
          {ledger::kReceivedBookReport, [&] { return invoiceBook("P"); }},
          {ledger::kReceivedBookCurrencyReport, [&] { return invoiceBook("P"); }},
          {ledger::kIssuedBookReport, [&] { return invoiceBook("V"); }},
          {ledger::kIssuedBookCurrencyReport, [&] { return invoiceBook("V"); }},
          {ledger::kCashReport, [&] { return cashDocuments("P"); }},
          {ledger::kCashReport, [&] { return cashDocuments("V"); }},
          {vat::kListReport, [&] { return vatList(vat::RecordsList::DomesticInput, false); }},
          {vat::kListReport, [&] { return vatList(vat::RecordsList::DomesticOutput, false); }},
          {vat::kSummaryReport, [&] { return vatList(vat::RecordsList::DomesticOutput, true); }},
          {payments::kOverviewReport,
           [&] {
             fresh("soubor");
             db::Table& dofa = s.data().get("dofa");
             payments::restrictToUnpaid(dofa);
             return &payments::overviewTable(s, dofa);
           }},
          {cash::kVoucherReport, cashVoucher},
          {cash::kCashierVoucherReport, cashVoucher},
          {cash::kVouchersReport,
           [&] {
             db::Table& w = cashWork(cash::voucherPrintFields(poklad.structure(), cash::DocumentKinds::Both));
             cash::fillVoucherPrint(poklad, register01, w);
             return &w;
           }},
          {cash::kAccountsReport, [&] { return byAccounts(register01); }},
          {cash::kAccountsCurrencyReport, [&] { return byAccounts(euros); }},
          {cash::kItemsReport, [&] { return byItems(register01, false); }},
          {cash::kItemsCurrencyReport, [&] { return byItems(euros, false); }},
          {cash::kCumulatedReport, [&] { return byItems(register01, true); }},
          {cash::kCumulatedCurrencyReport, [&] { return byItems(euros, true); }},
          // The euro register's postings are of the voucher kinds; the CZK
          // register's of kinds of their own, printed all the same.
          {journal::kVoucherReport, [&] { return journalVouchers("P"); }},
          {journal::kVoucherReport, [&] { return journalVouchers("V"); }},
          {journal::kVoucherReport, [&] { return journalVouchers("HP"); }},
          // The vouchers of the demo firm's cash documents, received and issued.
          {cash::kDocumentVouchersReport, [&] { return documentVouchers("dofa"); }},
          {cash::kDocumentVouchersReport, [&] { return documentVouchers("odfa"); }},
          {cash::kDocumentVoucherReport, [&] { return documentVoucher("dofa"); }},
          {cash::kDocumentVoucherReport, [&] { return documentVoucher("odfa"); }},
      });
  // The statements' prints over the demo firm's line tables, each amount as
  // wide as the statements' thousands get, and its unassigned accounts.
  const auto statementLines = [&](std::vector<const char*> aliases) {
    std::vector<statements::PrintArray> arrays;
    for (const char* alias : aliases) {
      arrays.push_back(statements::printArray(s.data().get(alias)));
      // The amounts are replaced in `arrays`, not in the stored table, by a long negative one, so
      // the columns are tried with wide figures.
      for (statements::PrintLine& l : arrays.back())
        for (Decimal* d : {&l.brutto, &l.korekce, &l.netto, &l.mnetto, &l.sledo, &l.minul}) *d = Decimal(-123456789);
    }
    // The addresses are taken only when `arrays` is complete: a push_back may move its elements
    // and leave earlier pointers dangling.
    std::vector<const statements::PrintArray*> pointers;
    for (const statements::PrintArray& a : arrays) pointers.push_back(&a);
    return &statements::printCursor(s, pointers);
  };
  // Runs now, while the list is built, not within a step. The steps that set datdo later give it
  // the same day.
  s.values().set("datdo", demo.to);
  // The address prints of contact persons: a person of each of the first demo partners.
  computed.emplace_back(std::string("crmadrkos"), [&] {
    db::Table& kos = s.data().get("adrekos");
    db::Table& partners = s.data().get("adresys");
    long long key = 1;
    // Stops after three partners or at the end of the table; `key` counts them and is each
    // person's kosoba.
    for (bool ok = partners.goTop(); ok && key <= 3; ok = partners.skip(1), ++key) {
      kos.appendBlank();
      kos.set("kosoba", db::Value(key));
      kos.set("zakaznik", partners.get("dodavatel"));
      kos.set("prijmeni", db::Value(std::string("Procházková-Dvořáková")));
      kos.set("jmeno", db::Value(std::string("Bohumila")));
      kos.set("mail1", db::Value(std::string("bohumila.prochazkova@obchodni-partner.cz")));
    }
    EXPECT_TRUE(kos.commit().ok);
    return &partners::buildPrintCursor(s, true, partners::PrintRange::All);
  });
  computed.insert(
      computed.end(),
      {
          {statements::kBothFullReport, [&] { return statementLines({"u2rozvcwq", "u2ziskcwq"}); }},
          {statements::kBothAbbreviatedReport, [&] { return statementLines({"vrozz", "vzzz"}); }},
          {statements::kBalanceSheetFullReport, [&] { return statementLines({"u2rozvcwq"}); }},
          {statements::kBalanceSheetAbbreviatedReport, [&] { return statementLines({"vrozz"}); }},
          {statements::kProfitLossAbbreviatedReport, [&] { return statementLines({"vzzz"}); }},
          {statements::kProfitLossFullReport, [&] { return statementLines({"u2ziskcwq"}); }},
          {statements::kUnassignedReport,
           [&] {
             db::Table& list = statements::openUnassignedList(s);
             // The list gets two rows of its own, so it is not empty even if the demo has no
             // unassigned account.
             for (const char* account : {"S501.20", "M999"}) {
               list.appendBlank();
               list.set("uctyn", db::Value(account));
               list.set("pocetn", db::Value(Decimal(-123456789)));
             }
             return &list;
           }},
          {"eisaldet", [&] { return partnerDetail(std::nullopt); }},
          {"eisalup", [&] { return partnerDetail(std::nullopt); }},
          {"eisals", partnerLedger},
          {"eisalstv", partnerLedger},
          {"upom2", [&] { return partnerDetail(ledger::Letter::Reminder1); }},
          {"upom3", [&] { return partnerDetail(ledger::Letter::Reminder2); }},
          {"upom4", [&] { return partnerDetail(ledger::Letter::Reminder3); }},
          {"upomu1", [&] { return partnerDetail(ledger::Letter::Reminder1); }},
          {"upomu", [&] { return partnerDetail(ledger::Letter::Acknowledgement); }},
          {"upom3s", [&] { return partnerDetail(ledger::Letter::Balance); }},
          // A demo customer's issued invoices, as the credit view lists them.
          {"DLUHFAK",
           [&] {
             db::Table& odfa = s.data().get("odfa");
             odfa.goTop();
             return &partners::buildPartnerInvoices(s, odfa.number("dodal"));
           }},
          // A customer's branches with long names and their cases.
          {"tarvlmt",
           [&] {
             using db::FieldType;
             // Creates the table as a file in the temporary folder and hands it back by its alias;
             // the step runs once, so the file is not there yet.
             auto make = [&](const std::string& alias, const std::vector<db::FieldDef>& fields) -> db::Table& {
               s.data().create(dir.path() / (alias + ".dbf"), fields, alias);
               return s.data().get(alias);
             };
             db::Table& b = make(partners::kBranchAlias, {{"dodavatel", FieldType::Numeric, 5},
                                                          {"idstred", FieldType::Numeric, 8},
                                                          {"stred", FieldType::Character, 30},
                                                          {"cstr", FieldType::Character, 10},
                                                          {"jmeno", FieldType::Character, 30},
                                                          {"objc", FieldType::Numeric, 12, 2}});
             db::Table& cases = make(partners::kCasesAlias, {{"zakaznik", FieldType::Numeric, 5},
                                                             {"idstred", FieldType::Numeric, 8},
                                                             {"intob", FieldType::Character, 20},
                                                             {"extob", FieldType::Character, 30}});
             db::Table& items = make(partners::kItemsAlias, {{"intob", FieldType::Character, 20},
                                                             {"celkem", FieldType::Numeric, 14, 2},
                                                             {"zakstav", FieldType::Character, 2}});
             // Each round makes one branch, one case and one item. The branch and the case are
             // tied by the customer, 1, and by idstred; the case and the item by intob. For k 1
             // that is branch 1 and case ZAK-2024-000000001, 18 characters in a field of 20.
             for (int k = 1; k <= 2; ++k) {
               b.appendBlank();
               b.set("dodavatel", db::Value(1));
               b.set("idstred", db::Value(k));
               b.set("cstr", db::Value(std::string("ST-000") + std::to_string(k)));
               b.set("stred", db::Value(std::string("Středisko Jihomoravského kraje")));
               b.set("jmeno", db::Value(std::string("Bohumila Procházková-Dvořáková")));
               b.set("objc", db::Value(Decimal(99999999)));
               const std::string in = "ZAK-2024-00000000" + std::to_string(k);
               cases.appendBlank();
               cases.set("zakaznik", db::Value(1));
               cases.set("idstred", db::Value(k));
               cases.set("intob", db::Value(in));
               cases.set("extob", db::Value(std::string("Objednávka zákazníka č. 123456789")));
               items.appendBlank();
               items.set("intob", db::Value(in));
               items.set("celkem", db::Value(Decimal(-12345678)));
               items.set("zakstav", db::Value(std::string("DO")));
             }
             EXPECT_TRUE(b.commit().ok && cases.commit().ok && items.commit().ok);
             return partners::buildBranchLimits(s, b, 1, true);
           }},
          // The demo journal's account pairs for POHODA.
          {exchange::kPairListReport,
           [&] {
             // The export leaves its pairs in the table predkont, which is then fetched by its
             // alias.
             exchange::u2expohodapr(s, nullptr);
             return &s.data().get("predkont");
           }},
          // The log book's yearly summary, each figure as wide as a year's get.
          {logbook::kYearReport,
           [&] {
             db::Table& t = logbook::yearSummary(s, "1AB2345", 2024);
             for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip(1)) {
               for (const char* km : {"sluz", "soukr"}) t.set(km, db::Value(Decimal(9999999)));
               t.set("prt", db::Value(Decimal(100)));
               // fromUnits counts in hundredths here: -9999999999 with 2 decimals is -99999999.99,
               // and ost below gets -9999999.99.
               for (const char* cost : {"clkslz", "clksouk", "celk"})
                 t.set(cost, db::Value(Decimal::fromUnits(-9999999999, 2)));
               t.set("ost", db::Value(Decimal::fromUnits(-999999999, 2)));
             }
             return &t;
           }},
          {"PRFAODB", [&] { return debtors(ledger::DebtorsLayout::Detail); }},
          {"PRFAODBV", [&] { return debtors(ledger::DebtorsLayout::PrintSummary); }},
          // The earlier profit and loss of the demo, and journal lines as its
          // journal-lines screen is given them, the longest texts of the demo.
          {earlier::outputs::kProfitLossReport,
           [&] {
             // This qpraso is a session value; the work table of the same name is another thing.
             s.values().set("qpraso", std::string(" "));
             return &earlier::outputs::u2vypovb(s, rozvrh, {.analytic = true, .centre = "1234"}, folder);
           }},
          {earlier::outputs::kJournalLinesReport,
           [&] {
             using db::FieldType;
             db::Table& lines = s.data().cursor(
                 "denika", {{"datum", FieldType::Date},           {"druhdok", FieldType::Character, 4},
                            {"cisdokl", FieldType::Character, 10}, {"popis", FieldType::Character, 30},
                            {"castka", FieldType::Numeric, 12, 2}, {"mdn", FieldType::Numeric, 12, 2},
                            {"daln", FieldType::Numeric, 12, 2},   {"ucet", FieldType::Character, 10},
                            {"stredisko", FieldType::Character, 4}, {"datspl", FieldType::Date},
                            {"blok", FieldType::Character, 2},     {"vazkli", FieldType::Character, 20},
                            {"vars", FieldType::Character, 10}});
             int n = 0;
             // At most 40 journal rows are copied, field by field where the names agree; ucet is
             // filled from md and datspl from datum, which go by other names in the journal.
             for (bool ok = denik.goTop(); ok && n < 40; ok = denik.skip(1), ++n) {
               lines.appendBlank();
               for (const char* f : {"datum", "druhdok", "cisdokl", "popis", "castka", "stredisko", "blok", "vazkli",
                                     "vars"})
                 lines.set(f, denik.get(f));
               lines.set("mdn", db::Value(Decimal(99999999)));
               // With 2 decimals this is -99999999.00, 12 characters, which just fills the field's
               // width of 12.
               lines.set("daln", db::Value(Decimal(-99999999)));
               lines.set("ucet", denik.get("md"));
               lines.set("datspl", denik.get("datum"));
             }
             return &lines;
           }},
      });
  for (const auto& [name, prepare] : computed) {
    db::Table* t = prepare();
    // An empty table would prove nothing about the layout, so it ends the test; overlaps are only
    // added to the failures, and the loop goes on.
    ASSERT_GT(t->recordCount(), 0u) << name;
    // The step may have left the table on any record; the layout is to start from the first.
    t->goTop();
    // No DbError is passed over here as in the first round: each step's table is made for its
    // report, so a misfit is a failure.
    const report::NamedLayout named = report::layoutNamedReport(registry, name, t, s, options);
    ASSERT_TRUE(named) << name << ": " << named.error;
    laidOut.insert(name);
    for (const std::string& o : overlaps(*named.layout, options.measure))
      ADD_FAILURE() << name << " over " << t->alias() << ", " << o;
  }

  // The lists a user meets first are among them.
  for (const char* name : {"eidenikt", "EIknihat", "EIkniEUR", "EIknihac"}) EXPECT_TRUE(laidOut.count(name)) << name;
  // The net under both rounds: a newly registered report fails here until a stored table fits it
  // or a step in `computed` prepares one.
  for (const std::string& name : registry.names()) EXPECT_TRUE(laidOut.count(name)) << name << " was not laid out";
}

}  // namespace
