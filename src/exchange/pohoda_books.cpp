/*
 * Turns the unpaid rows of either invoice book into an XML pack. Both public functions run the
 * same bookPack and differ only in the Book value, which picks the source table, cursor name, file
 * name, pack identifiers and the branch of the header. Rows go from the book into a work cursor,
 * through the optional review, and then one by one through header and summary into the writer. The
 * file is written once, after the last row.
 */
#include "exchange/pohoda_books.h"

#include "data/open.h"
#include "runtime/text.h"

namespace obr::exchange {

namespace {

enum class Book { Received, Issued };

// The three amounts are taken from the row as they stand, with two decimals, and the rounding
// amount is always "0"; nothing is added up or checked against another column here.
void summary(PohodaWriter& w, const db::Table& t) {
  w.open("inv:invoiceSummary");
  w.leaf("inv:roundingDocument", "math2one");
  w.open("inv:homeCurrency");
  w.leaf("typ:priceNone", packNumber(t.number("castka"), 2));
  w.leaf("typ:priceLow", packNumber(t.number("castka5"), 2));
  w.leaf("typ:priceHigh", packNumber(t.number("castka23"), 2));
  w.wrapped("typ:round", "typ:priceRound", "0");
  w.close();
  w.close();
}

void header(PohodaWriter& w, const db::Table& t, Book book) {
  // One of these goes to packDate beside each date: the early one with issue, tax and accounting
  // dates, the far one with due dates.
  const std::string early = "2001-12-31", far = "2099-12-31";
  const std::string subject = replaceFirstAmpersand(std::string(text::trim(t.text("predmet"))), " ");
  w.open("inv:invoiceHeader");
  if (book == Book::Received) {
    w.leaf("inv:invoiceType", "receivedInvoice");
    w.leaf("inv:date", packDate(t.date("datvy"), early));
    // The books differ here: a received invoice takes its accounting date from `datum`, while an
    // issued one takes it from `datvy` and gives `datum` as the tax date.
    w.leaf("inv:dateAccounting", packDate(t.date("datum"), early));
    w.leaf("inv:dateDue", packDate(t.date("datspl"), far));
    w.wrapped("inv:accounting", "typ:ids", "1fp");
    w.wrapped("inv:classificationVAT", "typ:classificationVATType", "inland");
    w.leaf("inv:text", subject);
    w.open("inv:partnerIdentity");
    w.open("typ:address");
    w.leaf("typ:company", subject);
    for (const char* e : {"typ:division", "typ:name", "typ:city", "typ:street", "typ:zip", "typ:ico", "typ:dic"})
      w.leaf(e, "");
    w.close();
    w.close();
    w.wrapped("inv:paymentType", "typ:ids", "příkazem");
    w.leaf("inv:symConst", "0008");
    // For received invoices the bank account and its code come together from `doduc` and are split
    // for the two elements.
    const auto [account, code] = splitBankAccount(t.text("doduc"));
    w.open("inv:paymentAccount");
    w.leaf("typ:accountNo", account);
    w.leaf("typ:bankCode", code);
    w.close();
  } else {
    w.leaf("inv:invoiceType", "issuedInvoice");
    w.wrapped("inv:number", "typ:numberRequested", t.text("vars"));
    w.leaf("inv:date", packDate(t.date("datvy"), early));
    w.leaf("inv:dateTax", packDate(t.date("datum"), early));
    w.leaf("inv:dateAccounting", packDate(t.date("datvy"), early));
    w.leaf("inv:dateDue", packDate(t.date("datspl"), far));
    w.wrapped("inv:accounting", "typ:ids", "1fv");
    w.wrapped("inv:classificationVAT", "typ:classificationVATType", "inland");
    w.leaf("inv:text", subject);
    w.wrapped("inv:paymentType", "typ:paymentType", "draft");
    w.wrapped("inv:account", "typ:ids", "KB");
    w.leaf("inv:note", "Načteno z XML");
    w.leaf("inv:intNote", "Překontrolovat doklad");
  }
  w.close();
}

PackOutcome bookPack(Session& s, const PohodaSettings& settings, const PohodaReview& review, Book book) {
  const bool received = book == Book::Received;
  db::KeepSelection keep(s.data());
  db::Table& source = data::firmTable(s, received ? "dofa" : "odfa");
  const int paid = source.field("datzapl");
  const std::string alias = received ? "pohdofa" : "pohodfa";
  // A run that stopped midway may have left its cursor open under this name; it is closed before
  // the query uses the name again.
  s.data().close(alias);
  // The field's index is looked up once and captured by value, so the test of each row needs no
  // search by name. Only rows with an empty payment date are taken.
  db::Table& unpaid = s.data().query(alias, source, [paid](const db::Row& r) { return r.date(paid).isEmpty(); });
  unpaid.goTop();
  if (review) review(unpaid);

  PackOutcome out;
  const std::string name = received ? "dofa.XML" : "odfa.XML";
  out.file = s.firmFolder() / name;
  PohodaWriter w("Windows-1250");
  startPack(w, received ? "fa004" : "fa002", settings.importerIco, "Import FA", "inv", "invoice");
  // Starts from the top again, since the review may have moved the cursor. The payment date is not
  // tested a second time: a row that got one during the review is still written.
  for (bool ok = unpaid.goTop(); ok; ok = unpaid.skip(1)) {
    // `written` stands still once it reaches the cap, so each further row only raises `left`: 1502
    // rows give 1500 written and 2 left out. With no unpaid rows the pack is still written,
    // without items.
    if (out.written == kBookPackCap) {
      ++out.left;
      continue;
    }
    ++out.written;
    s.dialogs().status(std::to_string(out.written));
    w.open("dat:dataPackItem", {{"id", received ? "001" : "00001"}, {"version", "1.0"}});
    w.open("inv:invoice", {{"version", "1.3"}});
    header(w, unpaid, book);
    summary(w, unpaid);
    w.close();
    w.close();
  }
  writePack(out.file, w.finish());
  s.data().close(alias);
  s.dialogs().notice(closingMessage(" Vytvořen soubor " + name, "Nezapsáno faktur: ", out.left));
  return out;
}

}  // namespace

PackOutcome u2expohodafp(Session& s, const PohodaSettings& settings, const PohodaReview& review) {
  return bookPack(s, settings, review, Book::Received);
}

PackOutcome u2expohodafv(Session& s, const PohodaSettings& settings, const PohodaReview& review) {
  return bookPack(s, settings, review, Book::Issued);
}

}  // namespace obr::exchange
