/*
 * Checks the comparison of invoices in the book with their rows in the journal, first over rows in
 * memory, then over a firm's tables, and last the saving and restoring of the resulting list. For
 * each invoice taken, the result holds a row for the document, a row for each journal posting
 * under its key, and an XX row when the open amount and the journal balance differ. The helpers
 * build March 2024 data that single tests alter, and rows() flattens the findings to strings, so
 * that one comparison covers both content and order.
 */
#include "checks/document_checks.h"

#include <gtest/gtest.h>

#include "data/emptying.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::checks {
namespace {

// The parse result is used unchecked, so each literal passed in must be a valid number.
Decimal dec(const char* s) { return *Decimal::parse(s); }
Date day(int d, int m = 3) { return Date::ymd(2024, m, d); }

// The tests vary amount, accounts, key and date; the other fields are fixed. The block is given
// two characters wide, while the findings are expected to carry it trimmed, as "1".
JournalRow posting(const char* amount, const char* md, const char* dal, const char* vazkli, Date datum = day(5)) {
  JournalRow r;
  r.datum = datum;
  r.castka = dec(amount);
  r.md = md;
  r.dal = dal;
  r.vazkli = vazkli;
  r.druhdok = "FV";
  r.cisdokl = "77";
  r.blok = "1 ";
  r.popis = "zápis";
  return r;
}

// An invoice of 1 000.00 at the basic rate, 210.00 VAT, in block 1.
BookRow invoice(const char* vazkli, long long porci = 1, const char* blok = "1 ") {
  BookRow d;
  d.vazkli = vazkli;
  d.porci = porci;
  d.blok = blok;
  d.amounts.castka23 = dec("1000.00");
  d.amounts.dandph23 = dec("210.00");
  d.datum = day(5);
  d.datvy = day(5);
  d.zpupla = "U";
  d.predmet = "Odběratel s.r.o.";
  return d;
}

// The period runs from 1 March 2024. Moving its end to 31 December switches the comparison to
// year-end mode, provided an account list is given too.
DocumentCheckInputs period(Date to = day(31), const char* accounts = "", const char* blocks = "") {
  DocumentCheckInputs in;
  in.from = day(1);
  in.to = to;
  in.accounts = accounts;
  in.blocks = blocks;
  return in;
}

// Each row as kind|number|key|dncastka|docastka.
std::vector<std::string> rows(const std::vector<Finding>& f) {
  // An amount that is not set becomes "-", which keeps it apart from a real 0.00: a document row
  // has no docastka and a journal row no dncastka.
  std::vector<std::string> out;
  for (const Finding& r : f)
    out.push_back(r.dndruhdok + "|" + r.dncisdokl + "|" + r.dnvazkli + "|" +
                  (r.dncastka ? r.dncastka->toString(2) : "-") + "|" + (r.docastka ? r.docastka->toString(2) : "-"));
  return out;
}

TEST(DocumentChecks, WhatCountsAsADifference) {
  struct Case {
    const char* name;
    bool paid;
    const char* subject;
    const char* balance;
    bool listed;
  };
  const Case cases[] = {
      {"paid, balance 0.40: both integer parts 0", true, "Odběratel", "0.40", false},
      {"no payment date, balance 0.40", false, "Odběratel", "0.40", true},
      {"paid, balance 1.90 against 0", true, "Odběratel", "1.90", true},
      {"a balance of -0.90 cuts to 0 too", true, "Odběratel", "-0.90", false},
      {"an offset document is never a difference", false, "Zápočet *- Beta", "0.40", false},
  };
  for (const Case& c : cases) {
    BookRow d = invoice("V1");
    d.predmet = c.subject;
    // A payment date within the period brings the open amount from 1210.00 down to 0, whatever the
    // journal says.
    if (c.paid) d.datzapl = day(20);
    // The balance as a 311 debit.
    const std::vector<JournalRow> journal = {posting(c.balance, "311.00", "602.00", "V1")};
    // Amounts are compared by their integer parts. Paid with a balance of 1.90 compares 0 with 1
    // and is listed; 0.40 and -0.90 both cut to 0 and are not. The document row and the journal
    // row appear in either case.
    const Comparison r = compareDocuments(Settlement::Receivables, period(), journal, {d});
    std::vector<std::string> expected = {"FO|1|V1|1210.00|-", "||V1|-|" + dec(c.balance).toString(2)};
    if (c.listed)
      expected.push_back("XX|1|V1|" + std::string(c.paid ? "0.00" : "1210.00") + "|" + dec(c.balance).toString(2));
    EXPECT_EQ(rows(r.rows), expected) << c.name;
  }
}

TEST(DocumentChecks, PostedAndPaidInvoiceWithTotals) {
  BookRow d = invoice("V1", 15);
  const std::vector<JournalRow> posted = {posting("1000.00", "311.00", "602.00", "V1"),
                                          posting("210.00", "311.00", "343.20", "V1")};
  Comparison r = compareDocuments(Settlement::Receivables, period(), posted, {d});
  // The two debits add up to 1210.00, equal to the open amount of the unpaid invoice, so no XX row
  // follows.
  EXPECT_EQ(rows(r.rows), (std::vector<std::string>{"FO|15|V1|1210.00|-", "||V1|-|1000.00", "||V1|-|210.00"}));
  EXPECT_TRUE(r.unposted.empty());

  // A payment credited to 311 under its key, the book still without a payment date.
  std::vector<JournalRow> paid = posted;
  paid.push_back(posting("1210.00", "221.00", "311.00", "V1", day(20)));
  BookRow other = invoice("V2", 16);
  // A part payment recorded in the book lowers the open amount, 1210.00 - 10.00 = 1200.00, but not
  // the document row, which keeps the full 1210.00.
  other.jizuhr = dec("10.00");
  r = compareDocuments(Settlement::Receivables, period(), paid, {d, other});
  EXPECT_EQ(rows(r.rows),
            (std::vector<std::string>{"FO|15|V1|1210.00|-", "||V1|-|1000.00", "||V1|-|210.00", "||V1|-|1210.00",
                                      "XX|15|V1|1210.00|0.00", "FO|16|V2|1210.00|-", "XX|16|V2|1200.00|0.00"}));
  EXPECT_EQ(r.totals.count, 2u);
  EXPECT_EQ(r.totals.documents, dec("2420.00"));
  // 1210.00 open on V1 plus 1200.00 on V2. V1's postings cancel out and V2 has none, so the
  // balance is 0.00 and the whole sum is the difference.
  EXPECT_EQ(r.totals.unpaid, dec("2410.00"));
  EXPECT_EQ(r.totals.balance, dec("0.00"));
  EXPECT_EQ(r.totals.difference(), dec("2410.00"));
  // V1 differs as well but has journal rows; only an invoice with no row of its own counts as
  // unposted.
  ASSERT_EQ(r.unposted.size(), 1u);
  EXPECT_EQ(r.unposted[0].vazkli, "V2");
  // The row of the difference carries the invoice.
  const Finding& xx = r.rows[4];
  EXPECT_EQ(xx.dnpopis, "Odběratel s.r.o.");
  EXPECT_EQ(xx.dndatum, day(5));
  EXPECT_EQ(xx.dnblok, "1");
}

TEST(DocumentChecks, YearEndTakesTheSettlingSideAndAddsTheTotal) {
  BookRow d = invoice("V1");
  d.datzapl = day(20, 12);
  const std::vector<JournalRow> journal = {posting("1210.00", "311.00", "602.00", "V1"),
                                           posting("1210.00", "221.00", "311.00", "V1", day(20, 12))};
  const Date endOfYear = day(31, 12);
  // With a list at the year's end, only rows with the account on the credit side belong to a
  // receivable. The 1210.00 debit is therefore passed over, and the invoice total takes its place
  // in the balance; without that the result would be -1210.00.
  const Comparison withList = compareDocuments(Settlement::Receivables, period(endOfYear, "311;"), journal, {d});
  // Only the payment is the invoice's row; total less payment is 0.
  EXPECT_EQ(rows(withList.rows), (std::vector<std::string>{"FO|1|V1|1210.00|-", "||V1|-|1210.00"}));
  EXPECT_EQ(withList.totals.balance, dec("0.00"));
  const Comparison without = compareDocuments(Settlement::Receivables, period(endOfYear), journal, {d});
  EXPECT_EQ(rows(without.rows).size(), 3u);
  EXPECT_EQ(without.totals.balance, dec("0.00"));
  // Outside year-end mode the same list takes both sides and adds nothing.
  const Comparison march = compareDocuments(Settlement::Receivables, period(day(30, 12), "311;"), journal, {d});
  // The period ends one day earlier here, which is enough to leave year-end mode: debit and credit
  // both count, 1210.00 - 1210.00.
  EXPECT_EQ(march.totals.balance, dec("0.00"));
  EXPECT_EQ(rows(march.rows).size(), 3u);

  // Payables at the year's end: the debit side, the total added.
  BookRow received = invoice("K1");
  const std::vector<JournalRow> payables = {posting("1210.00", "501.00", "321.00", "K1"),
                                            posting("200.00", "321.00", "221.00", "K1")};
  // The invoice total less the payment, 1210.00 - 200.00, leaves a balance of 1010.00. The book
  // has no payment date, so 1210.00 is still open and an XX row follows.
  const Comparison p = compareDocuments(Settlement::Payables, period(endOfYear, "321;"), payables, {received});
  EXPECT_EQ(rows(p.rows), (std::vector<std::string>{"FD|1|K1|1210.00|-", "||K1|-|200.00", "XX|1|K1|1210.00|1010.00"}));
}

TEST(DocumentChecks, BlocksAndAccountLists) {
  std::vector<BookRow> book;
  long long n = 0;
  // The running number in porci identifies each invoice in the results below, so the order of
  // these blocks matters: 4 and 5 are the ones with M.
  for (const char* blok : {"1 ", "A ", "1A", "M1", "M ", "2 ", "  "}) book.push_back(invoice("", ++n, blok));
  book.push_back(invoice("", ++n, "1 "));
  book.back().zpupla = "H";  // a cash document
  book.push_back(invoice("", ++n, "1 "));
  book.back().datum = day(1, 4);  // outside the period
  const auto taken = [&](const char* blocks) {
    std::vector<long long> out;
    for (const BookRow& d : book)
      if (invoiceTaken(period(day(31), "", blocks), d)) out.push_back(d.porci);
    return out;
  };
  // A text of several characters takes blocks "1", "A" and "1A", but not "M1", although it
  // contains a 1. Lower case and a trailing blank change nothing; in particular the blank does not
  // bring in number 7, whose block is blank.
  EXPECT_EQ(taken("1A"), (std::vector<long long>{1, 2, 3}));
  EXPECT_EQ(taken("1a "), (std::vector<long long>{1, 2, 3}));
  // Typed characters are text only.
  EXPECT_EQ(taken("1')"), (std::vector<long long>{1}));
  // Without a block text the M blocks, 4 and 5, are still left out. Numbers 8 and 9 drop out in
  // every call, by document kind and by date.
  EXPECT_EQ(taken(""), (std::vector<long long>{1, 2, 3, 6, 7}));

  struct Case {
    const char* accounts;
    Date to;
    const char* md;
    const char* dal;
    bool belongs;
  };
  const Date end = day(31, 12);
  const Case cases[] = {
      {"311.10;311.20;", day(31), "311.10", "602.00", true},
      {"311.10;311.20;", day(31), "602.00", "311.20", true},
      {"311.10;311.20;", day(31), "311.30", "602.00", false},
      {"311.10;311.20;", day(31), "311", "602.00", false},  // six characters compared, blanks too
      {"311.10;311.20;", end, "311.10", "602.00", false},   // year end: the credit side only
      {"311.10;311.20;", end, "221.00", "311.20", true},
      {"311.1", day(31), "311.10", "602.00", true},  // no ";": one entry, the whole text
      {"ab')", day(31), "311.00", "602.00", false},
      {"", end, "311.00", "602.00", true},  // an empty list: either side beginning with 311
      {"", day(31), "221.00", "602.00", false},
  };
  for (const Case& c : cases) {
    // Amount and key are the same throughout, so the outcome depends on the accounts and the end
    // of the period alone.
    JournalRow r = posting("1.00", c.md, c.dal, "V1");
    EXPECT_EQ(rowBelongs(Settlement::Receivables, period(c.to, c.accounts), r), c.belongs)
        << c.accounts << " " << c.md << "/" << c.dal;
  }
}

TEST(DocumentChecks, JournalRowsWithoutInvoice) {
  const std::vector<BookRow> book = {invoice("V1"), invoice("")};
  const std::vector<JournalRow> journal = {
      posting("100.00", "311.00", "602.00", ""),    // no key, though an invoice has none either
      posting("200.00", "311.00", "602.00", "V1"),  // the invoice's
      posting("300.00", "221.00", "311.10", "X9"),  // a key of no invoice
      posting("400.00", "221.00", "602.00", "X8"),  // not on 311
      posting("500.00", "   ", "311", "X7"),        // a blank debit is no account
  };
  // An entry of 311 also covers 311.00 and 311.10. Four of the five rows touch it on one side or
  // the other and are examined; the one matched by V1 is then dropped, which leaves three. An
  // empty key matches no invoice, not even one whose key is empty too.
  const Unmatched u = journalWithoutInvoice("311;", journal, book);
  EXPECT_EQ(u.examined, 4u);
  EXPECT_EQ(rows(u.rows),
            (std::vector<std::string>{"XXFV|77||-|100.00", "XXFV|77|X9|-|300.00", "XXFV|77|X7|-|500.00"}));
  EXPECT_EQ(u.rows[0].dnblok, "1");
  EXPECT_EQ(u.rows[0].dnmd, "311.00");
  EXPECT_EQ(journalWithoutInvoice("321;", journal, book).examined, 0u);
}

TEST(DocumentChecks, PayablesSignAndTheUnpostedMessage) {
  BookRow d = invoice("K1", 4512, "2 ");
  d.predmet = "Dodavatel a.s.";
  const std::vector<JournalRow> journal = {posting("1210.00", "501.00", "321.00", "K1"),
                                           posting("1210.00", "321.00", "221.00", "K1", day(20))};
  const Comparison c = compareDocuments(Settlement::Payables, period(), journal, {d, invoice("K2", 9)});
  // The credit and the debit of 1210.00 cancel out for K1, and K2 adds nothing, having no journal
  // rows. K2 is thus the one unposted invoice.
  EXPECT_EQ(c.totals.balance, dec("0.00"));
  ASSERT_EQ(c.unposted.size(), 1u);
  EXPECT_EQ(unpostedText(d), "      4512 2 Dodavatel a.s.      1210.00  nenasel v deniku");
  // Amounts are right-aligned to the given width with two decimals, the minus sign included in the
  // 14 characters.
  EXPECT_EQ(fixedAmount(Decimal(2), 14), "          2.00");
  EXPECT_EQ(fixedAmount(dec("-1234.5"), 14), "      -1234.50");
}

TEST(DocumentChecks, JournalRowsOfTheComparedKeysOnly) {
  test::FirmFolder firm;
  firm.add("denik", {{{"vazkli", "V10"}, {"castka", dec("1")}},
                     {{"vazkli", "Č1"}, {"castka", dec("2")}},
                     {{"vazkli", "V1"}, {"castka", dec("3")}},
                     {{"vazkli", ""}, {"castka", dec("4")}},
                     {{"vazkli", "Č1"}, {"castka", dec("5")}}});
  // Keys must match whole, so V10 is not taken for V1. The result follows the journal and not the
  // list of keys: V1 stands between the two rows of Č1.
  const std::vector<JournalRow> r = readJournalOfKeys(firm.table("denik"), {"Č1", "V1"});
  std::vector<std::string> read;
  for (const JournalRow& j : r) read.push_back(j.vazkli + "=" + j.castka.toString(0));
  EXPECT_EQ(read, (std::vector<std::string>{"Č1=2", "V1=3", "Č1=5"}));
}

// The run over the firm's tables lists, in the book's order, each invoice,
// its own rows in journal order (keys shared by two invoices, keys and
// texts with Czech letters, rows of other accounts or keys passed over)
// and its difference, as the comparison over rows in memory does.
TEST(DocumentChecks, TheRunOverTheTablesListsWhatTheComparisonFinds) {
  test::FirmFolder firm;
  const auto invoiceRow = [](const char* key, int porci, const char* base, int paidDay) {
    data::SeedRow r{{"vazkli", key},         {"porci", porci},          {"blok", "1"},
                    {"zpupla", "U"},         {"datum", day(5)},         {"datvy", day(5)},
                    {"castka23", dec(base)}, {"predmet", "Odběratel"}};
    // Day 0 means not paid: the field is left out of the row and the invoice stays open.
    if (paidDay) r["datzapl"] = day(paidDay);
    return r;
  };
  firm.add("odfa", {invoiceRow("V1", 1, "100.00", 20), invoiceRow("ČR2", 2, "50.00", 0),
                    invoiceRow("V3", 3, "30.00", 0), invoiceRow("V1", 4, "100.00", 20),
                    invoiceRow("V5", 5, "10.00", 0)});
  const auto row = [](const char* key, const char* amount, const char* md, const char* dal, const char* popis) {
    return data::SeedRow{{"vazkli", key}, {"castka", dec(amount)}, {"md", md},
                         {"dal", dal},    {"popis", popis},        {"datum", day(6)}};
  };
  firm.add("denik", {row("V1", "100.00", "311.00", "602.00", "Tržba"), row("ČR2", "50.00", "311.00", "602.00", "Služby – záloha"),
                     row("V1", "40.00", "501.00", "602.00", "jiný účet"), row("X9", "7.00", "311.00", "602.00", "cizí"),
                     row("V1", "100.00", "221.00", "311.00", "Úhrada"), row("ČR2", "20.00", "221.00", "311.00", "Úhrada části"),
                     row("V5", "10.00", "311.00", "602.00", "")});
  db::Table& list = firm.table("u2txtch");
  SharedValues& v = firm.s.values();
  v.set("datod", day(1));
  v.set("datdo", day(31));
  v.set("Qciucd", std::string());
  v.set("Qucty", std::string());
  // The run takes its period from the shared values set above and writes its findings to the list
  // table, which is then read back through the reference opened before.
  const ComparisonRun run = runComparison(firm.s, Settlement::Receivables);
  std::vector<std::string> listed;
  for (bool ok = list.goTop(); ok; ok = list.skip(1)) {
    const auto t = [&](const char* f) { return std::string(text::trim(list.text(f))); };
    listed.push_back(t("dndruhdok") + "|" + t("dncisdokl") + "|" + t("dnvazkli") + "|" + t("dnmd") + "/" + t("dndal") +
                     "|" + t("dnpopis") + "|" + list.number("dncastka").toString(2) + "|" +
                     list.number("docastka").toString(2));
  }
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "FO|1|V1|/|Odběratel|100.00|0.00",
                        "||V1|311.00/602.00|Tržba|0.00|100.00",
                        "||V1|221.00/311.00|Úhrada|0.00|100.00",
                        "FO|2|ČR2|/|Odběratel|50.00|0.00",
                        "||ČR2|311.00/602.00|Služby – záloha|0.00|50.00",
                        "||ČR2|221.00/311.00|Úhrada části|0.00|20.00",
                        "XX|2|ČR2|/|Odběratel|50.00|30.00",
                        "FO|3|V3|/|Odběratel|30.00|0.00",
                        "XX|3|V3|/|Odběratel|30.00|0.00",
                        "FO|4|V1|/|Odběratel|100.00|0.00",
                        "||V1|311.00/602.00|Tržba|0.00|100.00",
                        "||V1|221.00/311.00|Úhrada|0.00|100.00",
                        "FO|5|V5|/|Odběratel|10.00|0.00",
                        "||V5|311.00/602.00||0.00|10.00",
                    }));
  EXPECT_EQ(run.listed, listed.size());
  EXPECT_EQ(run.totals.count, 5u);
  EXPECT_EQ(run.totals.documents, dec("290.00"));
  // V1 is paid both times, so 50.00 + 30.00 + 10.00 stay open. The balance is 30.00 for ČR2 (50.00
  // - 20.00) plus 10.00 for V5.
  EXPECT_EQ(run.totals.unpaid, dec("90.00"));
  EXPECT_EQ(run.totals.balance, dec("40.00"));
  ASSERT_EQ(run.unposted.size(), 1u);
  EXPECT_EQ(run.unposted[0].vazkli, "V3");
  // The same as the comparison of the rows read into memory.
  data::emptyTable(firm.s, list);
  const std::vector<JournalRow> journal = readJournal(firm.table("denik"));
  const std::vector<BookRow> book = readBook(firm.table("odfa"));
  const Comparison c = compareDocuments(Settlement::Receivables, readDocumentCheckInputs(v), journal, book);
  // Row count, balance, kind, key and text are compared, but not the amounts: one that is not set
  // in memory reads as 0.00 from the table.
  EXPECT_EQ(c.rows.size(), listed.size());
  EXPECT_EQ(c.totals.balance, run.totals.balance);
  std::vector<std::string> inMemory;
  for (const Finding& f : c.rows) inMemory.push_back(f.dndruhdok + "|" + f.dnvazkli + "|" + std::string(text::trim(f.dnpopis)));
  std::vector<std::string> fromList;
  for (const std::string& l : listed) {
    // Cuts out the first, third and fifth fields, so "||V1|311.00/602.00|Tržba|0.00|100.00"
    // becomes "|V1|Tržba". This holds as long as no text in the test data contains a bar.
    const std::size_t a = l.find('|'), b = l.find('|', a + 1), c2 = l.find('|', b + 1), d = l.find('|', c2 + 1),
                      e = l.find('|', d + 1);
    fromList.push_back(l.substr(0, a) + "|" + l.substr(b + 1, c2 - b - 1) + "|" + l.substr(d + 1, e - d - 1));
  }
  EXPECT_EQ(fromList, inMemory);
}

class SavedList : public ::testing::Test {
 protected:
  // The list is opened up front because the test and listed() fetch it by alias with get().
  SavedList() { firm.table("u2txtch"); }
  std::vector<std::string> listed() {
    db::Table& t = firm.s.data().get("u2txtch");
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      out.push_back(std::string(text::trim(t.text("dndruhdok"))) + "|" + t.number("docastka").toString(2));
    return out;
  }
  test::FirmFolder firm;
};

TEST_F(SavedList, SavesAllRowsAndRestoresThem) {
  db::Table& t = firm.s.data().get("u2txtch");
  // Nothing saved yet: the list stays.
  firm.add("u2txtch", {{{"dndruhdok", "FO"}}, {{"dndruhdok", "XX"}, {"docastka", dec("12.50")}}});
  EXPECT_FALSE(restoreFindingsList(firm.s));
  EXPECT_EQ(listed(), (std::vector<std::string>{"FO|0.00", "XX|12.50"}));
  // The view filter does not narrow the save.
  const int kind = t.field("dndruhdok");
  // The filter would show one of the two rows. Both must come back from the restore, and the save
  // is also expected to leave the list without a filter.
  t.setFilter([kind](const db::Row& r) { return text::trim(r.text(kind)) == "XX"; });
  saveFindingsList(firm.s);
  EXPECT_FALSE(t.filter());
  EXPECT_FALSE(firm.s.data().isOpen("u2txtch1"));
  data::emptyTable(firm.s, t);
  firm.add("u2txtch", {{{"dndruhdok", "FD"}}});
  EXPECT_TRUE(restoreFindingsList(firm.s));
  // The FD row added after the save is gone: a restore replaces the list and does not append to
  // it.
  EXPECT_EQ(listed(), (std::vector<std::string>{"FO|0.00", "XX|12.50"}));
  EXPECT_FALSE(firm.s.data().isOpen("u2txtch1"));
  // A second save replaces the first, also when another user holds the saved copy.
  firm.add("u2txtch", {{{"dndruhdok", "FN"}}});
  // The second session borrows the clock and dialogs of the firm folder, a fixture member that
  // outlives it.
  Session other({.clock = &firm.clock, .dialogs = &firm.dialogs});
  const data::TableSpec& layout = *data::Catalogue::instance().find("u2txtch1");
  other.data().open(data::tableFile(layout, firm.dir.path()), layout.alias, db::OpenMode{.buffered = true});
  saveFindingsList(firm.s);
  data::emptyTable(firm.s, t);
  EXPECT_TRUE(restoreFindingsList(firm.s));
  // Three rows show that the saved copy was replaced; had the second save been appended to the
  // first, there would be five.
  EXPECT_EQ(listed(), (std::vector<std::string>{"FO|0.00", "XX|12.50", "FN|0.00"}));
  // After saving and restoring, the list must again be the selected table, not the copy.
  EXPECT_EQ(firm.s.data().selected(), &t);
}

}  // namespace
}  // namespace obr::checks
