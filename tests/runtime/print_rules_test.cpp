// The rules of the print dialogs and the mail form, without widgets: PDF
// names and folders, the dated alternative name, the settings a dialog
// starts with and leaves behind, the recipient and subject of a mailed
// print, the older dialog's list of templates, the print's condition, and
// the mail form's senders and server.

#include "runtime/print_rules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "runtime/mail_form_rules.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
namespace fs = std::filesystem;

namespace {

// Creates a one-byte file. The temporary stream closes at the end of the statement, so the file is
// there for the next check.
void touch(const fs::path& p) { std::ofstream(p) << "x"; }

// Member order matters: the session is given pointers to the clock and the dialogs, so they are
// declared first and outlive it, and v refers into the session.
class PrintRules : public ::testing::Test {
 protected:
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
  Session session{{.clock = &clock, .dialogs = &dialogs}};
  SharedValues& v = session.values();
};

TEST_F(PrintRules, PdfNamesAreCheckedAndCompleted) {
  struct Case {
    std::string name;
    std::string problem;   // empty: accepted
    std::string complete;  // the file name then
  };
  // The extension is added unless the name already ends in .pdf in either case, so tisk.pdf.bak
  // becomes tisk.pdf.bak.pdf. Outer blanks are dropped, inner ones stay.
  const std::vector<Case> cases{
      {"", print::kEmptyPdfName, ""},
      {"    ", print::kEmptyPdfName, ""},
      {"Faktura", "", "Faktura.pdf"},
      {"  Tisk  ", "", "Tisk.pdf"},
      {"Tisk.pdf", "", "Tisk.pdf"},
      {"FA2024001.PDF", "", "FA2024001.PDF"},
      {"tisk.pdf.bak", "", "tisk.pdf.bak.pdf"},
      {"Přehled faktur 2024", "", "Přehled faktur 2024.pdf"},
      {"a\\b", print::kForbiddenPdfName, ""},
      {"a/b", print::kForbiddenPdfName, ""},
      {"C:tisk", print::kForbiddenPdfName, ""},
      {"*.pdf", print::kForbiddenPdfName, ""},
      {"tisk?", print::kForbiddenPdfName, ""},
      {"\"tisk\"", print::kForbiddenPdfName, ""},
      {"<tisk", print::kForbiddenPdfName, ""},
      {"tisk>", print::kForbiddenPdfName, ""},
      {"a|b", print::kForbiddenPdfName, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(print::pdfNameProblem(c.name), c.problem);
    // Only an accepted name is completed; for a refused one the table has no completed name to
    // compare.
    if (c.problem.empty()) {
      EXPECT_EQ(print::pdfFileName(c.name), c.complete);
    }
  }
  EXPECT_EQ(print::overwriteQuestion("/data/Tisk.pdf"), "Soubor s názvem:/data/Tisk.pdf již existuje - přepsat?");
  EXPECT_EQ(print::savedUnderMessage("/data/Tisk_24-03-15_001.pdf"),
            "Soubor byl uložen pod názvem:/data/Tisk_24-03-15_001.pdf");
}

// The name is the stem, the day as yy-mm-dd and a three-digit counter, in the folder of the
// original file. The day is passed in and not read from the session's clock.
TEST_F(PrintRules, DatedAlternativeTakesTheFirstFreeCounter) {
  test::TempDir dir;
  const fs::path file = dir / "Tisk.pdf";
  touch(file);
  const Date day = Date::ymd(2024, 3, 15);
  EXPECT_EQ(print::datedAlternative(file, day), dir / "Tisk_24-03-15_001.pdf");
  touch(dir / "Tisk_24-03-15_001.pdf");
  touch(dir / "Tisk_24-03-15_002.pdf");
  // With 001, 002 and 004 taken the answer is 003: the search takes the first gap, not the highest
  // number plus one.
  touch(dir / "Tisk_24-03-15_004.pdf");
  EXPECT_EQ(print::datedAlternative(file, day), dir / "Tisk_24-03-15_003.pdf");
  // Another day counts from 001 again; years and months keep two digits.
  EXPECT_EQ(print::datedAlternative(file, Date::ymd(2009, 1, 5)), dir / "Tisk_09-01-05_001.pdf");
  // A name of several dots keeps all but the last in the stem.
  EXPECT_EQ(print::datedAlternative(dir / "FA 2024.01.pdf", day), dir / "FA 2024.01_24-03-15_001.pdf");
  // All 999 taken: no name.
  for (int n = 3; n <= 999; ++n) {
    char c[8];
    std::snprintf(c, sizeof c, "%03d", n);
    touch(dir / ("Tisk_24-03-15_" + std::string(c) + ".pdf"));
  }
  EXPECT_EQ(print::datedAlternative(file, day), std::nullopt);
}

TEST_F(PrintRules, StartingSettingsFromTheSharedValues) {
  struct Case {
    const char* what;
    std::function<void()> set;
    print::PrintSettings expected;
  };
  // A value that is undefined, blank, zero or negative falls back to its default: first page 1,
  // last page 999, one copy. Texts are read as numbers with their blanks ignored, so " 4 " gives
  // 4.
  const std::vector<Case> cases{
      {"none defined", [] {}, {1, 999, 1}},
      {"numbers", [&] { v.set("qstrstart", 2); v.set("qstrend", 5); v.set("Qpocetkop", 3); }, {2, 5, 3}},
      {"texts holding numbers", [&] { v.set("qstrstart", "3"); v.set("qstrend", " 4 "); v.set("qpocetkop", "2"); },
       {3, 4, 2}},
      {"empty", [&] { v.set("qstrstart", ""); v.set("qstrend", "   "); v.set("QPOCETKOP", ""); }, {1, 999, 1}},
      {"zero and negative", [&] { v.set("qstrstart", 0); v.set("qstrend", -4); v.set("Qpocetkop", 0); }, {1, 999, 1}},
      {"declared without value", [&] { v.declare("qstrstart"); v.declare("qstrend"); v.declare("Qpocetkop"); },
       {1, 999, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's values are shared by all cases of the loop, so they are removed first;
    // otherwise the numbers of one case would pass for the defaults of the next.
    for (const char* n : {"qstrstart", "qstrend", "Qpocetkop"}) v.remove(n);
    c.set();
    const print::PrintSettings p = print::readPrintSettings(v);
    EXPECT_EQ(p.firstPage, c.expected.firstPage);
    EXPECT_EQ(p.lastPage, c.expected.lastPage);
    EXPECT_EQ(p.copies, c.expected.copies);
  }
}

// Both settings treat blank like undefined. The proposed name loses its trailing blanks but gets
// no extension here; completing it is the work of pdfFileName.
TEST_F(PrintRules, ProposedNameAndFolder) {
  EXPECT_EQ(print::proposedPdfName(v), "Tisk.pdf");
  v.set("QPDFNAME", "   ");
  EXPECT_EQ(print::proposedPdfName(v), "Tisk.pdf");
  v.set("QPDFNAME", "FA2024001A ");
  EXPECT_EQ(print::proposedPdfName(v), "FA2024001A");

  test::TempDir dir;
  const fs::path fallback = dir / "firma";
  EXPECT_EQ(print::pdfFolder(v, fallback), fallback);  // undefined
  v.set("QPDFPATH", "   ");
  EXPECT_EQ(print::pdfFolder(v, fallback), fallback);
  // A folder that does not exist is neither created nor reported: the fallback is used in its
  // place.
  v.set("QPDFPATH", (dir / "chybi").string());
  EXPECT_EQ(print::pdfFolder(v, fallback), fallback);
  touch(dir / "soubor");
  v.set("QPDFPATH", (dir / "soubor").string());  // a file, not a folder
  EXPECT_EQ(print::pdfFolder(v, fallback), fallback);
  fs::create_directories(dir / "pdf");
  // The blanks after the path must be cut before the folder is looked up, or this existing folder
  // would be missed.
  v.set("QPDFPATH", (dir / "pdf").string() + "  ");
  EXPECT_EQ(print::pdfFolder(v, fallback), dir / "pdf");
}

// The two resets are separate steps. Closing the dialog puts pages, copies, name and condition
// back to their defaults but keeps the recipient, which the later reset after the print then
// clears.
TEST_F(PrintRules, WhatTheDialogLeavesBehind) {
  v.set("qparreport", "obdobi = '2024-03'");
  v.set("qstrstart", 4);
  v.set("qstrend", 7);
  v.set("Qpocetkop", 3);
  v.set("QPDFNAME", "FA2024001A");
  v.set(print::kMailRecipient, "odberatel@firma.cz");
  v.set("qmailadr", "fakturace@nase-firma.cz");  // the firm's sender is another value
  print::resetAfterDialog(v);
  // The condition is left as a single blank, which parseClause takes as no condition, so the next
  // print is not narrowed by this one's.
  EXPECT_EQ(v.get("qparreport"), Value(" "));
  EXPECT_EQ(v.get("qstrstart"), Value(1));
  EXPECT_EQ(v.get("qstrend"), Value(999));
  EXPECT_EQ(v.get("qpocetkop"), Value(1));
  EXPECT_EQ(v.get("qpdfname"), Value("Tisk.pdf"));
  EXPECT_EQ(v.text(print::kMailRecipient), "odberatel@firma.cz");  // only a print clears it
  print::resetAfterPrint(v);
  EXPECT_EQ(v.text(print::kMailRecipient), "");
  EXPECT_EQ(v.text("qmailadr"), "fakturace@nase-firma.cz");
}

// A recipient set by the caller comes first, trimmed. When it is blank, mail1 of the address
// book's current row is taken, so the result depends on where that table stands.
TEST_F(PrintRules, RecipientIsTheCallersElseTheAddressBooksMail1) {
  EXPECT_EQ(print::mailRecipient(session), "");  // nothing set, no address book
  db::Table& book = session.data().cursor("adresys", {{"dodavatel", db::FieldType::Numeric, 6},
                                                      {"mail1", db::FieldType::Character, 40}});
  for (auto [n, mail] : {std::pair{1, "prvni@odberatel.cz"}, std::pair{2, "druhy@odberatel.cz"}}) {
    book.appendBlank();
    book.set("dodavatel", n);
    book.set("mail1", mail);
  }
  // Row 2 is made current so that the expected address can come only from the position, not from
  // the first row of the book.
  ASSERT_TRUE(book.go(2));
  session.data().cursor("denik", {{"doklad", db::FieldType::Character, 8}});  // the printed table is selected
  // The firm's own sender address is never proposed as the recipient.
  v.set("qmailadr", "fakturace@nase-firma.cz");
  v.set(print::kMailRecipient, " ");
  EXPECT_EQ(print::mailRecipient(session), "druhy@odberatel.cz");
  v.set(print::kMailRecipient, " ucetni@firma.cz ");
  EXPECT_EQ(print::mailRecipient(session), "ucetni@firma.cz");
  v.set(print::kMailRecipient, "");
  // Skipping past the last row leaves the book on no record. The recipient is then empty, not the
  // last partner's address.
  book.goBottom();
  book.skip(1);
  EXPECT_EQ(print::mailRecipient(session), "");  // the end of the book: no partner

  // Without QMAILSUBJ the subject is the file name alone; with it, the trimmed text comes first,
  // then a dash and the file name.
  EXPECT_EQ(print::mailSubject(v, "Tisk.pdf"), "Tisk.pdf");
  v.set("QMAILSUBJ", "Faktury ");
  EXPECT_EQ(print::mailSubject(v, "Tisk.pdf"), "Faktury - Tisk.pdf");
}

// A name in qnazreport wins over the whole list. The list counts only while that name is blank,
// and its entries keep their order.
TEST_F(PrintRules, OlderDialogPrintsQnazreportOrTheList) {
  EXPECT_TRUE(print::reportsToPrint(v).empty());
  ValueArray& list = v.array("qnazrep");
  // Entries are numbered from 1. The array is made longer than the 20 entries that are read, so
  // that entry 21 can show the limit.
  list.resize(25);
  list.set(1, Value("eirozvrh "));
  list.set(2, Value("   "));
  list.set(3, Value(7));  // not a name
  list.set(5, Value("eidenikt"));
  list.set(20, Value("eibloky"));
  list.set(21, Value("za20"));  // beyond the 20 entries
  v.set("qnazreport", "  ");
  EXPECT_EQ(print::reportsToPrint(v), (std::vector<std::string>{"eirozvrh", "eidenikt", "eibloky"}));
  v.set("qnazreport", "eistredi");
  EXPECT_EQ(print::reportsToPrint(v), (std::vector<std::string>{"eistredi"}));
}

// The clause is parsed against the table's structure, so an unknown field or a value of the wrong
// type is refused before a row is read.
TEST_F(PrintRules, ClauseNarrowsTheRowsOrIsRefused) {
  db::Table& t = session.data().cursor("dph", {{"obdobi", db::FieldType::Character, 7},
                                               {"ucel", db::FieldType::Character, 2},
                                               {"castka", db::FieldType::Numeric, 10, 2},
                                               {"hotovo", db::FieldType::Logical}});
  struct Row {
    const char* obdobi;
    const char* ucel;
    const char* castka;
    bool hotovo;
  };
  // The last row's obdobi is shorter than the others' and is the beginning of theirs, which is
  // what tells = from == in the cases below.
  for (const Row& r : std::vector<Row>{{"2024-03", "R", "150.50", true},
                                      {"2024-03", "D", "20.00", false},
                                      {"2024-04", "R", "150.50", true},
                                      {"2024-0", "R", "1.00", false}}) {
    t.appendBlank();
    t.set("obdobi", r.obdobi);
    t.set("ucel", r.ucel);
    t.set("castka", *Decimal::parse(r.castka));
    t.set("hotovo", r.hotovo);
  }
  // Collects the record numbers the clause lets through. An accepted blank clause has no predicate
  // at all, and that stands for every row.
  auto matching = [&](const print::Clause& c) {
    std::vector<std::int64_t> out;
    for (bool more = t.goTop(); more; more = t.skip(1))
      if (!c.where || c.where(t.row())) out.push_back(t.recno());
    return out;
  };
  struct Case {
    const char* clause;
    std::vector<std::int64_t> rows;
  };
  // Names and the word AND ignore case, AND may be dotted, texts may stand in single or double
  // quotes or brackets, and a field may carry the table's name. Numbers compare by value, so 150.5
  // finds 150.50.
  const std::vector<Case> accepted{
      {"", {1, 2, 3, 4}},
      {"   ", {1, 2, 3, 4}},
      {"obdobi = '2024-03' AND ucel = \"R\"", {1}},
      {"OBDOBI='2024-03' .and. UCEL=[D]", {2}},
      {"dph.obdobi = '2024-0'", {1, 2, 3, 4}},  // the field begins with the text
      {"obdobi == '2024-0'", {4}},              // exactly
      {"castka = 150.5", {1, 3}},
      {"hotovo = .T. and castka = 150.50", {1, 3}},
      {"hotovo = .F.", {2, 4}},
      {"ucel = 'X'", {}},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(c.clause);
    print::Clause parsed = print::parseClause(c.clause, t.structure());
    ASSERT_TRUE(parsed) << parsed.error;
    EXPECT_EQ(matching(parsed), c.rows);
  }
  struct Refused {
    const char* clause;
    const char* reason;
  };
  // Each clause breaks one rule, and the reason names it. Comparisons other than = and ==, and
  // joining with OR, are refused rather than skipped, since a half-understood condition would
  // print the wrong rows.
  const std::vector<Refused> refused{
      {"mesic = '03'", "tabulka nemá položku mesic"},
      {"obdobi > '2024'", "očekávám = nebo =="},
      {"obdobi = '2024", "očekávám text, číslo nebo .T./.F."},
      {"castka = 'sto'", "položka castka není textová"},
      {"obdobi = 5", "položka obdobi není číselná"},
      {"ucel = .T.", "položka ucel není logická"},
      {"ucel = 'R' OR ucel = 'D'", "podmínky lze spojit jen slovem AND"},
      {"ucel = 'R' AND", "očekávám jméno položky"},
      {"castka = 1.2.3", "\"1.2.3\" není číslo"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.clause);
    print::Clause parsed = print::parseClause(r.clause, t.structure());
    // A refused clause has no predicate either, just like a blank one. Callers must test the
    // clause itself first, or a refused condition would print the whole table.
    EXPECT_FALSE(parsed);
    EXPECT_FALSE(parsed.where);
    EXPECT_EQ(parsed.error, "Podmínku tisku \"" + std::string(text::trim(r.clause)) + "\" nelze použít: " + r.reason);
  }
}

// Addresses and names are paired by their suffix, qmailadr2 with qmailjm2. An unusable address
// drops its pair, while an unusable name only leaves the name empty.
TEST(MailFormRules, SendersInTheirOrderWithTheirNames) {
  SharedValues v;
  EXPECT_TRUE(mailrules::senders(v).empty());
  v.set("qmailadr", " ucetni@firma.cz ");
  v.set("qmailjm", "Účtárna ");
  v.set("qmailadr1", "   ");  // blank: left out
  v.set("qmailjm1", "Nikdo");
  v.set("qmailadr2", "sef@firma.cz");
  v.set("qmailjm2", 5);  // not a text: no name
  v.set("qmailadr3", 7);  // not a text: left out
  const auto s = mailrules::senders(v);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].address, "ucetni@firma.cz");
  EXPECT_EQ(s[0].name, "Účtárna");
  EXPECT_EQ(s[1].address, "sef@firma.cz");
  EXPECT_EQ(s[1].name, "");
  EXPECT_EQ(mailrules::senderLabel(s[0]), "Účtárna <ucetni@firma.cz>");
  EXPECT_EQ(mailrules::senderLabel(s[1]), "sef@firma.cz");

  // Both semicolons and commas separate addresses, and the empty piece between two commas is
  // dropped, so three remain.
  const auto list = mailrules::addressList(" a@firma.cz; b@firma.cz,, c@firma.cz ");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].address, "c@firma.cz");
}

// The steps build on one another: the same file goes from absent to without a server, then
// complete, then readable by others, and the choice is made anew after each change.
TEST(MailFormRules, ServerFromTheSettingsFileOrQmailserv) {
  test::TempDir dir;
  const fs::path file = dir / "posta.conf";
  SharedValues v;

  // No file: nothing to send through, and the message says where it is expected.
  mailrules::ServerChoice c = mailrules::chooseServer(mail::loadSettings(file), file, v);
  EXPECT_FALSE(c);
  EXPECT_EQ(c.error, mailrules::missingSettingsMessage(file));
  EXPECT_NE(c.error.find(file.string()), std::string::npos);

  // A file without a server takes the firm's qmailserv.
  mail::ServerSettings s;
  s.port = 2525;
  s.user = "ucetni";
  s.password = "tajne";
  ASSERT_TRUE(mail::saveSettings(file, s));
  // With neither a host in the file nor qmailserv the choice fails, and the message names the
  // server= entry to fill in.
  c = mailrules::chooseServer(mail::loadSettings(file), file, v);
  EXPECT_FALSE(c);
  EXPECT_NE(c.error.find("server="), std::string::npos);
  // The shared value replaces only the host, with its blanks trimmed; the port and password stay
  // those of the file.
  v.set("qmailserv", " smtp.firma.cz ");
  c = mailrules::chooseServer(mail::loadSettings(file), file, v);
  ASSERT_TRUE(c) << c.error;
  EXPECT_EQ(c.settings.host, "smtp.firma.cz");
  EXPECT_EQ(c.settings.port, 2525);
  EXPECT_EQ(c.settings.password, "tajne");

  // The file's own server wins.
  s.host = "posta.example.cz";
  ASSERT_TRUE(mail::saveSettings(file, s));
  c = mailrules::chooseServer(mail::loadSettings(file), file, v);
  ASSERT_TRUE(c);
  EXPECT_EQ(c.settings.host, "posta.example.cz");

  // A file others may read is refused with the loader's reason.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  c = mailrules::chooseServer(mail::loadSettings(file), file, v);
  EXPECT_FALSE(c);
  EXPECT_NE(c.error.find("0600"), std::string::npos);
}

}  // namespace
