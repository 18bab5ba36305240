/*
 * Prints the payment order in numbered groups of rows, one payer account at a time, and can then
 * clear what was printed. openOrderPrint sums the order by account into a list, and printOrder
 * takes the account from that list's current row, so it must run second. Rows get their group
 * number in pcislo; each group is then filtered, totalled into the shared values and handed to the
 * printer callbacks. After a complete print clearPrintedRows marks invoices and deletes the rows,
 * except in the due-date print, which prints from a copy and clears nothing. The report templates
 * read the same shared values.
 */
#include "payments/order_print.h"

#include <map>
#include <vector>

#include "payments/bank_accounts.h"
#include "payments/order_items.h"
#include "runtime/db/commit_group.h"
#include "runtime/dialogs.h"
#include "runtime/report_form.h"
#include "runtime/text.h"

namespace obr::payments {

namespace {

using db::FieldType;

void reportFailure(Session& s, const std::string& message) {
  s.dialogs().ask(Question{"Příkaz k úhradě nelze uložit: " + message, kOrderTitle, Icon::Information, {kOk}, 0, 0});
}

std::string key(std::string_view s) { return std::string(text::trimRight(s)); }

// Shows the table's deleted rows while it lives, when asked to.
class ShowDeleted {
 public:
  ShowDeleted(db::Table& t, bool show) : t_(t), was_(t.hideDeleted()) {
    if (show) t_.setHideDeleted(false);
  }
  ~ShowDeleted() { t_.setHideDeleted(was_); }
  ShowDeleted(const ShowDeleted&) = delete;
  ShowDeleted& operator=(const ShowDeleted&) = delete;

 private:
  db::Table& t_;
  bool was_;
};

// Puts the order's filter back, on its first row, whatever way the print ends.
class KeepFilter {
 public:
  // The filter is copied, since setFilter replaces the one in the table. before() also gives
  // printOrder the base for its narrower filters, so the caller's own narrowing stays in force.
  explicit KeepFilter(db::Table& t) : t_(t), before_(t.filter()) {}
  ~KeepFilter() {
    t_.setFilter(before_);
    t_.goTop();
  }
  const db::Predicate& before() const { return before_; }
  KeepFilter(const KeepFilter&) = delete;
  KeepFilter& operator=(const KeepFilter&) = delete;

 private:
  db::Table& t_;
  db::Predicate before_;
};

// The narrowing in force and one more condition.
db::Predicate within(const db::Predicate& before, db::Predicate more) {
  // With no filter in force there is nothing to combine, so the new condition is returned alone.
  // Otherwise both are captured by value, because the result outlives this call.
  if (!before) return more;
  return [before, more = std::move(more)](const db::Row& r) { return before(r) && more(r); };
}

bool takesDeleted(OrderPrintKind k) { return k == OrderPrintKind::ByDue; }
bool clears(OrderPrintKind k) { return k != OrderPrintKind::ByDue; }

std::vector<std::int64_t> shownRows(db::Table& t) {
  // The record numbers are gathered before a row is touched: the callers write pcislo or delete
  // rows, and a walk by skip over a table that changes under it could lose its place.
  std::vector<std::int64_t> rows;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) rows.push_back(t.recno());
  return rows;
}

// A value that does not exist counts as true here and as false in defaultFalse, so a missing
// Qprikzrv clears without a question and a missing QPRIKDZ leaves the invoices alone.
bool defaultTrue(const SharedValues& v, const char* name) { return !v.exists(name) || v.logical(name); }
bool defaultFalse(const SharedValues& v, const char* name) { return v.exists(name) && v.logical(name); }

// The due-date print's own rows: the account's rows of the date, deleted
// ones too, with the order row each came from. The order hides its deleted
// rows again before this returns, so no other screen sees them.
db::Table& readDueRows(Session& s, db::Table& order, const db::Predicate& rows) {
  db::Workspace& ws = s.data();
  if (ws.isOpen(kDueRows)) ws.close(kDueRows);
  const db::Structure& st = order.structure();
  std::vector<db::FieldDef> fields;
  for (int i = 0; i < st.fieldCount(); ++i) {
    const db::Field& f = st.field(i);
    fields.push_back({f.name, f.type, f.width, f.decimals});
  }
  // zdroj goes last so that the order's fields keep their indexes, which the copy below relies on;
  // it holds the order's record number.
  fields.push_back({"zdroj", FieldType::Numeric, 10});
  db::KeepSelection keep(ws);
  db::Table& due = ws.cursor(kDueRows, fields);
  const int source = due.field("zdroj");
  // Deleted rows are switched on until this object goes at the end of the function. The filter set
  // next is not undone here; KeepFilter in printOrder puts the earlier one back.
  ShowDeleted show(order, true);
  order.setFilter(rows);
  for (bool ok = order.goTop(); ok; ok = order.skip(1)) {
    const db::Row r = order.row();
    due.appendBlank();
    for (int i = 0; i < st.fieldCount(); ++i) due.set(i, r.get(i));
    due.set(source, static_cast<long long>(order.recno()));
  }
  due.goTop();
  return due;
}

// Writes the group numbers: 1 into the first `perGroup` rows, 2 into the
// next, and so on, each stored at once. The due-date print numbers its own
// rows and the order rows they came from.
bool numberRows(Session& s, db::Table& order, db::Table* due, std::int64_t perGroup) {
  db::Table& walked = due ? *due : order;
  const std::vector<std::int64_t> rows = shownRows(walked);
  ShowDeleted show(order, due != nullptr);
  std::int64_t n = 0;
  for (std::int64_t r : rows) {
    // perGroup must be at least 1, which printOrder checks. With 30, counter 29 gives 29 / 30 + 1
    // = 1 and counter 30 gives 2.
    const long long group = static_cast<long long>(n++ / perGroup + 1);
    walked.go(r);
    walked.set("pcislo", group);
    if (!due) {
      // Rows are committed one by one, so when one fails the rows before it keep their new
      // numbers.
      if (const db::CommitResult c = order.commit(); !c) {
        order.revert();
        reportFailure(s, c.message);
        return false;
      }
      continue;
    }
    const std::int64_t source = due->number("zdroj").toInt64().value_or(0);
    if (source <= 0 || !order.go(source)) continue;
    order.set("pcislo", group);
    if (const db::CommitResult c = order.commit(); !c) {
      order.revert();
      reportFailure(s, c.message);
      return false;
    }
  }
  return true;
}

// The payment marks one order row leaves in its invoice, in the print's unit.
void markInvoice(db::Table& order, db::Table& dofa, OrderPrintKind kind, Date paidOn, Date today) {
  const bool inCurrency = kind == OrderPrintKind::InEuro;
  const Decimal amount = order.number("castka");
  if (amount == invoiceRest(dofa, inCurrency)) {
    // A fully paid invoice gets its date; what it shows as paid stays.
    dofa.set("datzapl", kind == OrderPrintKind::Older ? today : paidOn);
    return;
  }
  if (kind == OrderPrintKind::Older) return;  // the older print records no part payment
  const char* paid = inCurrency ? "menjizuhr" : "jizuhr";
  // In euros at a rate of 25, a row of 40 against a rest of 100 raises menjizuhr by 40 and lowers
  // castkapcu by 1000, because castkapcu is kept in crowns.
  dofa.set(paid, dofa.number(paid) + amount);
  // The part is paid now, so it no longer waits in an order.
  const Decimal czk = inCurrency ? (amount * dofa.number("kurz")).round(2) : amount;
  const Decimal placed = dofa.number("castkapcu") - czk;
  // The take that completes an invoice was not added to castkapcu by write, so the difference can
  // fall below zero: with 400 placed and the closing 600 cleared first, 400 - 600 is held at 0.
  dofa.set("castkapcu", placed < Decimal(0) ? Decimal(0) : placed);
}

}  // namespace

const std::string& orderReportOf(OrderPrintKind kind) {
  return kind == OrderPrintKind::InEuro ? kOrderReportEuro : kOrderReport;
}

Decimal invoiceRest(const db::Table& dofa, bool inCurrency) {
  // This is what markInvoice compares a row with. Unlike restToPlace it ignores castkapcu, because
  // that amount still waits in an order and is not paid yet; in crowns the duty dclo counts as
  // well.
  if (inCurrency) return dofa.number("mencastka") - dofa.number("menjizuhr");
  return invoiceTotal(dofa) + dofa.number("dclo") - dofa.number("jizuhr");
}

db::Table& openOrderPrint(Session& s, OrderPrintKind kind) {
  closeOrderPrint(s);
  db::Workspace& ws = s.data();
  SharedValues& v = s.values();
  v.set("qdatumc", v.date("qdatlik").toField());
  db::Table& order = ws.get("vprikaz");
  static const char* const kCopied[] = {"pivlbank", "ppredu", "pciuc", "dats", "pbanka", "ppoboc"};
  struct Account {
    Decimal total;
    std::vector<db::Value> last;
  };
  std::map<std::string, Account> accounts;
  {
    // The walk moves the order's record pointer, so the old record is noted and sought again. The
    // end of this block also ends ShowDeleted, before the list is built.
    const std::int64_t at = order.eof() ? 0 : order.recno();
    ShowDeleted show(order, takesDeleted(kind));
    for (bool ok = order.goTop(); ok; ok = order.skip(1)) {
      Account& a = accounts[key(order.text("pbucet"))];
      a.total += order.number("castka");
      // Replaced at each row, so the account's last row supplies the copied fields shown beside
      // the total.
      a.last.clear();
      for (const char* f : kCopied) a.last.push_back(order.get(f));
    }
    if (at > 0) order.go(at);
  }
  const db::Structure& st = order.structure();
  auto like = [&st, &order](const char* name) {
    const db::Field& f = st.field(order.field(name));
    return db::FieldDef{name, f.type, f.width, f.decimals};
  };
  std::vector<db::FieldDef> fields{like("pbucet"), {"cast", FieldType::Numeric, 15, 2}};
  for (const char* f : kCopied) fields.push_back(like(f));
  db::KeepSelection keep(ws);
  db::Table& list = ws.workTable(s.firmFolder(), kAccountList, fields);
  for (const auto& [account, a] : accounts) {
    list.appendBlank();
    list.set("pbucet", account);
    list.set("cast", a.total);
    for (std::size_t i = 0; i < a.last.size(); ++i) list.set(kCopied[i], a.last[i]);
  }
  list.commit();
  list.goTop();
  v.set("soubor7", list.fileName());
  return list;
}

void closeOrderPrint(Session& s) {
  for (const std::string& alias : {kAccountList, kDueRows})
    if (s.data().isOpen(alias)) s.data().close(alias);
}

OrderPrintResult printOrder(Session& s, OrderPrintKind kind, const GroupPrinter& printer) {
  OrderPrintResult result;
  db::Workspace& ws = s.data();
  SharedValues& v = s.values();
  const Decimal perGroup = v.exists("qmaxprik") ? v.number("qmaxprik") : Decimal(30);
  if (perGroup < Decimal(1) || perGroup != perGroup.round(0)) {
    // With no rows a group the numbering would never advance.
    s.dialogs().ask(Question{kRowsPerGroupRange, kOrderTitle, Icon::Information, {kOk}, 0, 0});
    result.outcome = PrintOutcome::Refused;
    return result;
  }
  db::Table& list = ws.get(kAccountList);
  const std::string account = list.eof() ? std::string() : key(list.text("pbucet"));
  v.set("qpobo", list.eof() ? std::string() : key(list.text("ppoboc")));
  v.set("qbanka", list.eof() ? std::string() : key(list.text("pbanka")));
  v.set("qbucet", account);
  if (kind != OrderPrintKind::Older) v.set("qstrstart", 1);

  db::Table& order = ws.get("vprikaz");
  db::KeepSelection keepSelection(ws);
  // Declared before the first setFilter, so that the filter saved is the caller's own. Its
  // destructor runs on each return below, and before that of keepSelection, as locals are
  // destroyed in reverse order.
  KeepFilter keep(order);
  const int fAccount = order.field("pbucet"), fDue = order.field("dats");
  const Date due = v.date("qdatlik");
  db::Predicate ofAccount = within(keep.before(), [fAccount, account](const db::Row& r) {
    return key(r.text(fAccount)) == account;
  });
  db::Table* dueRows = nullptr;
  if (kind == OrderPrintKind::ByDue) {
    dueRows = &readDueRows(s, order, within(ofAccount, [fDue, due](const db::Row& r) { return r.date(fDue) == due; }));
  } else {
    order.setFilter(ofAccount);
  }
  db::Table& printed = dueRows ? *dueRows : order;
  // Kept as the common base: each group narrows this filter and not that of the group before,
  // which would let no row of group 2 through.
  const db::Predicate rows = printed.filter();
  if (!numberRows(s, order, dueRows, perGroup.toInt64().value_or(1))) {
    result.outcome = PrintOutcome::Failed;
    return result;
  }

  const int fGroup = printed.field("pcislo"), fAmount = printed.field("castka");
  // numberRows leaves no gap in the numbers, so the first group without rows is the end. With 65
  // rows and 30 a group, groups 1, 2 and 3 hold 30, 30 and 5, and n = 4 ends the loop.
  for (long long n = 1;; ++n) {
    printed.setFilter(within(rows, [fGroup, n](const db::Row& r) { return r.number(fGroup) == Decimal(n); }));
    if (!printed.goTop()) break;
    Decimal total;
    // goTop has just found a first row, so the sum starts with it. Summing runs to the end of the
    // group, hence the return to the top before printing.
    for (bool ok = true; ok; ok = printed.skip(1)) total += printed.row().get(fAmount).number();
    printed.goTop();
    v.set("qaprik", n);
    v.set("qcastka", total);
    v.set("qnazreport", orderReportOf(kind));
    ws.select(printed.alias());
    ++result.groups;
    // Group 1 goes through the dialog and later groups print directly, except that the older print
    // shows the dialog for each group. qnavrat is reset first, so a true afterwards comes from
    // this dialog.
    if (n == 1 || kind == OrderPrintKind::Older) {
      v.set("qnavrat", false);
      printer.withDialog();
      if (v.logical("qnavrat")) {
        result.outcome = PrintOutcome::Stopped;
        break;
      }
    } else if (!printer.direct()) {
      // What did not reach paper stays in the order.
      result.outcome = PrintOutcome::Stopped;
      break;
    }
  }
  if (dueRows) ws.close(kDueRows);
  if (result.outcome != PrintOutcome::Printed || !clears(kind)) return result;

  // The loop ended on the filter of a group without rows. clearPrintedRows deletes what the order
  // shows, so the filter must first widen to the whole account.
  order.setFilter(ofAccount);
  const bool yes = defaultTrue(v, "Qprikzrv") || anone(s, kClearPrinted) == "A";
  if (!yes) return result;
  if (!clearPrintedRows(s, kind, due)) {
    result.outcome = PrintOutcome::Failed;
    return result;
  }
  result.cleared = true;
  return result;
}

// Works on the rows the order's filter lets through, so the caller must set it first. Deletions
// and invoice marks gather as pending changes and are committed as one group, so a failure records
// neither.
bool clearPrintedRows(Session& s, OrderPrintKind kind, Date paidOn) {
  db::Workspace& ws = s.data();
  const SharedValues& v = s.values();
  db::Table& order = ws.get("vprikaz");
  // Invoices are marked in task U2 with QPRIKDZ set; otherwise dofa is null and the rows are
  // deleted without touching an invoice.
  db::Table* dofa = s.task() == "U2" && defaultFalse(v, "QPRIKDZ") ? ws.find("dofa") : nullptr;
  const bool inCurrency = kind == OrderPrintKind::InEuro;
  const std::string ico = v.text("qico");
  const std::vector<std::int64_t> rows = shownRows(order);
  try {
    for (std::int64_t r : rows) {
      order.go(r);
      const std::int64_t source = order.number("gorec").toInt64().value_or(0);
      // A row in the other unit would add euros to crowns or the reverse.
      const bool sameUnit = isCrownAccount(order.text("mena")) != inCurrency;
      // A row that fails one of these tests is still deleted, it just leaves no payment mark.
      // Template rows are among them, since write stores gorec for invoices only. go comes before
      // isDeleted, which looks at the row just reached.
      if (dofa && source > 0 && sameUnit && orderRowOfFirm(order, ico) && dofa->go(source) && !dofa->isDeleted())
        markInvoice(order, *dofa, kind, paidOn, s.today());
      order.deleteRow();
    }
  } catch (const db::DbError& e) {
    order.revert();
    if (dofa) dofa->revert();
    reportFailure(s, e.what());
    return false;
  }
  db::CommitGroup group{order};
  if (dofa) group.add(*dofa);
  if (const db::CommitResult c = group.commit(); !c) {
    group.revert();
    reportFailure(s, c.message);
    return false;
  }
  return true;
}

// ---- the report templates -------------------------------------------------------

namespace {

using report::Align;
using report::at;
using report::field;
using report::fixed;
using report::FormDefinition;
using report::shared;

FormDefinition orderForm(bool inCurrency) {
  FormDefinition f;
  f.title = inCurrency ? "Příkaz k úhradě v EUR" : "Příkaz k úhradě";
  f.pageHeader.height = 28;
  f.pageHeader.text(at(12, 0, 120, 7), f.title).size(14).bolded();
  f.pageHeader.add(at(150, 0, 48, 6), report::labelled("Skupina č. ", shared("qaprik"), 0)).aligned(Align::Right);
  f.pageHeader.add(at(12, 8, 120, 5), shared("qfirma1"));
  f.pageHeader.add(at(134, 8, 64, 5), report::labelled("Datum splatnosti: ", shared("qdatlik")))
      .size(8)
      .aligned(Align::Right);
  f.pageHeader.add(at(12, 15, 90, 5), report::labelled("Z účtu: ", shared("qbucet"))).bolded();
  f.pageHeader.add(at(104, 15, 94, 5), report::joined({shared("qbanka"), shared("qpobo")}, ", "));
  f.pageHeader.rule(12, 26, 198, 26);

  // The euro form needs room for the currency at 165, so its name column ends at 164 and is 35
  // wide in place of 43. The amount starts at 173 in both forms.
  const double nameEnd = inCurrency ? 164 : 172;
  f.columnHeader.height = 6;
  f.columnHeader.text(at(12, 0, 44, 5), "Na účet").size(8).bolded();
  f.columnHeader.text(at(57, 0, 20, 5), "VS").size(8).bolded();
  f.columnHeader.text(at(78, 0, 10, 5), "KS").size(8).bolded();
  f.columnHeader.text(at(89, 0, 20, 5), "SS").size(8).bolded();
  f.columnHeader.text(at(110, 0, 18, 5), "Splatnost").size(8).bolded();
  f.columnHeader.text(at(129, 0, nameEnd - 129, 5), "Název platby").size(8).bolded();
  if (inCurrency) f.columnHeader.text(at(165, 0, 8, 5), "Měna").size(8).bolded();
  f.columnHeader.text(at(173, 0, 25, 5), "Částka").size(8).bolded().aligned(Align::Right);
  f.columnHeader.rule(12, 5.5, 198, 5.5);

  f.detail.height = 5;
  f.detail.add(at(12, 0, 44, 5), field("doduc")).size(8);
  f.detail.add(at(57, 0, 20, 5), field("vars")).size(8);
  f.detail.add(at(78, 0, 10, 5), field("kons")).size(8);
  f.detail.add(at(89, 0, 20, 5), field("spec")).size(8);
  f.detail.add(at(110, 0, 18, 5), field("dats")).size(8);
  f.detail.add(at(129, 0, nameEnd - 129, 5), field("nazev")).size(8);
  if (inCurrency) f.detail.add(at(165, 0, 8, 5), field("mena")).size(8);
  f.detail.add(at(173, 0, 25, 5), field("castka")).size(8).places(2);
  f.sums = {{"castka", field("castka")}};
  f.carryOut.height = 6;
  f.carryOut.text(at(12, 1, 100, 5), "Převod na další stranu").size(8);
  f.carryOut.add(at(173, 1, 25, 5), report::sum("castka")).size(8);
  f.carryIn.height = 6;
  f.carryIn.text(at(12, 0, 100, 5), "Převod z předchozí strany").size(8);
  f.carryIn.add(at(173, 0, 25, 5), report::sum("castka")).size(8);

  report::Section total;
  total.height = 10;
  total.rule(12, 1, 198, 1);
  total.text(at(12, 2, 100, 6), inCurrency ? "Celkem EUR" : "Celkem Kč").bolded();
  // The closing total is the qcastka that printOrder computed for the group; the form's own
  // running sum serves the carry lines between pages.
  total.add(at(150, 2, 48, 6), shared("qcastka")).bolded().places(2).aligned(Align::Right);
  report::Section signature;
  signature.height = 22;
  signature.rule(130, 16, 198, 16);
  signature.text(at(130, 17, 68, 5), "Razítko a podpis příkazce").size(8).aligned(Align::Center);
  f.closing = {total, signature};

  f.pageFooter.height = 6;
  f.pageFooter.add(at(150, 1, 48, 5), report::pageOfPages()).size(8).aligned(Align::Right);
  return f;
}

}  // namespace

// The names must be those orderReportOf returns, because printOrder passes them on in qnazreport.
void addOrderPrintForms(report::ReportRegistry& registry) {
  registry.add(kOrderReport, orderForm(false));
  registry.add(kOrderReportEuro, orderForm(true));
}

}  // namespace obr::payments
