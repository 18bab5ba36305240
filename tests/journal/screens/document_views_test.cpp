// The views of one document's journal rows driven as a user drives them,
// offscreen: the entry forms are scripted screens that set the row as a
// user would and close with Accepted or Rejected; the allocation runs its
// real line form.
#include "journal/screens/document_views.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <algorithm>
#include <map>
#include <memory>

#include "dialog_fixture.h"
#include "journal/allocation.h"
#include "journal/journal_reports.h"
#include "journal/journal_rules.h"
#include "journal/screens/allocation_line.h"
#include "journal/screens/journal_search.h"
#include "runtime/dialogs.h"
#include "runtime/report_layout.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "journal/linked_postings.h"

using namespace obr;
using namespace obr::journal::ui;
using obr::ui::formular;

namespace {

using Posting = test::LinkedPosting;

// The tests build a view and hand run() the user's actions as a function. The entry forms a view
// opens come from entryForms() and are played by host scripts, so a test decides what the form
// stores and whether it ends with Accepted or Rejected. The checks then compare the shown rows,
// the total and the session values.
class DocumentViews : public test::DialogTest {
 protected:
  DocumentViews() {
    for (const char* t : {"stredi", "doklady", "bloky"}) firm.table(t);
    s.values().set("qfirma1", std::string("Pekárna Novák"));
    // The reports are shared by the whole program while this constructor runs for each test, so
    // they are added only the first time.
    if (!report::programReports().contains(journal::kCoverSheetReport))
      journal::addJournalReports(report::programReports());
  }

  db::Table& denik() { return s.data().get("denik"); }

  // Returns the record number, with which a test can go back to the row later.
  std::int64_t post(const Posting& p) { return test::postLinked(denik(), p); }

  // The texts of the rows the journal shows, in its order; the pointer stays.
  std::vector<std::string> shown() { return test::shownTexts(denik()); }

  // The entry forms as screens of their names, which the scripts play.
  static JournalLinks entryForms() {
    JournalLinks links;
    for (const QString& n : {screen::kEntry, screen::kViewEntry, screen::kDocumentEntry, screen::kCodeLists})
      links.add(n, [n](Session& s, obr::ui::ScreenHost& h) {
        formular f(s, h, n);
        return h.open(f);
      });
    return links;
  }

  // Runs the view with `drive` as the user; the view's closing button ends it.
  template <typename View>
  void run(View& view, const std::function<void(View&)>& drive, const QString& closeWith = "cmdKonec") {
    // Registered under the view's object name before the view is opened. The closing button is
    // pressed only when the actions have not closed the view themselves, as the save and cancel
    // buttons of u2vydem do.
    host.script(view.objectName(), [&](formular& f) {
      drive(static_cast<View&>(f));
      if (!f.released()) static_cast<View&>(f).buttonNamed(closeWith)->click();
    });
    host.open(view);
    EXPECT_TRUE(view.released());
    // The message reads the first unscripted name only when the check fails, and then the list is
    // not empty.
    EXPECT_TRUE(host.unscripted.empty()) << host.unscripted.front().toStdString();
    EXPECT_EQ(host.waiting(), 0u);
  }

  // Chooses a row of the list as a click would.
  static void choose(DocumentView& v, int row) {
    // Rows count from 0 in the order of shown(). Setting the current index lets the view follow as
    // it does when the user moves in the list.
    v.grid()->setCurrentIndex(v.grid()->model()->index(row, 0));
  }
  static int rows(DocumentView& v) { return v.grid()->model()->rowCount(); }
  static std::string caption(const QWidget& w) { return w.windowTitle().toStdString(); }

  // A scripted entry form that saves the row with what the user typed.
  void saves(const QString& form, Decimal amount, const char* md, const char* dal,
             const std::function<void(db::Table&)>& more = {}) {
    // Everything is captured by value, since the script runs after saves() has returned. The
    // accounts are copied only as pointers, so callers pass literals.
    host.script(form, [this, amount, md, dal, more](formular& f) {
      db::Table& d = denik();
      d.set("castka", amount);
      d.set("md", std::string(md));
      d.set("dal", std::string(dal));
      // Called before the commit, so the additional fields are stored together with the amount and
      // accounts.
      if (more) more(d);
      ASSERT_TRUE(d.commit().ok);
      f.release(QDialog::Accepted);
    });
  }
  // A scripted entry form that the user cancels after typing an amount: its
  // "Storno" drops what was typed and leaves the view on its last row.
  void cancels(const QString& form) {
    host.script(form, [this](formular& f) {
      db::Table& d = denik();
      d.set("castka", Decimal(55));
      d.revert(db::Scope::Row);
      d.goBottom();
      f.release(QDialog::Rejected);
    });
  }
};

// Follows the total through a correction, an addition and a deletion: 350,50, then 363,00, 403,00
// and 103,00. Around this it checks what the caller finds afterwards.
TEST_F(DocumentViews, LinkedRowsOpenOnTheDocumentAndGiveTheJournalBackAsItWas) {
  post({.key = "FA1", .text = "zboží", .amount = Decimal(300), .date = Date::ymd(2024, 3, 4)});
  const std::int64_t callers = post({.key = "FA2", .text = "jiná", .centre = "12", .date = Date::ymd(2024, 3, 2)});
  post({.key = "FA1", .text = "DPH", .amount = Decimal::fromUnits(5050, 2), .date = Date::ymd(2024, 3, 4)});
  post({.key = "", .text = "ruční", .date = Date::ymd(2024, 3, 1)});
  // The caller shows the centre 12 in date order and stands on its row.
  db::Table& d = denik();
  // The caller's order, filter, row and selected table all differ from what the view needs, so
  // each of them shows whether it was replaced and what is given back.
  d.setOrder("datum");
  const int centre = d.field("stredisko");
  d.setFilter([centre](const db::Row& r) { return text::trim(r.text(centre)) == "12"; });
  d.go(callers);
  s.data().select("stredi");

  // The blanks around the description must not reach the caption, which is checked below.
  u2vyde1 view(s, host, "FA1", 12, "  Nákup materiálu  ", entryForms());
  run<u2vyde1>(view, [&](u2vyde1& v) {
    EXPECT_EQ(caption(v), "Zápisy v deníku související s fakturou 12, Nákup materiálu");
    EXPECT_EQ(s.data().selected(), &d);
    EXPECT_EQ(shown(), (std::vector<std::string>{"zboží", "DPH"}));
    EXPECT_EQ(rows(v), 2);
    // 300 and 50,50 from the two FA1 rows. The rows of FA2 and without a key do not count.
    EXPECT_EQ(v.total()->text().toStdString(), "350,50");
    std::vector<std::string> headers;
    for (int c = 0; c < v.grid()->model()->columnCount(); ++c)
      headers.push_back(v.grid()->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(headers, (std::vector<std::string>{"Datum", "Doklad", "Číslo", "Účel", "Částka", "MD", "DAL", "Středisko",
                                                 "Blok", "Var.symbol", "č.zakázky", "Č.stroje", "Posl.změna-JMÉNO",
                                                 " a ČAS"}));

    // A correction of the amount: the total follows; the last posting handed to the form lasts only while it runs.
    s.values().set("zucel", std::string("z dřívějška"));
    choose(v, 1);
    host.script(screen::kViewEntry, [&](formular& f) {
      // Qpridej tells the entry form whether it adds a row or corrects one. Here it corrects.
      EXPECT_FALSE(s.values().logical("Qpridej"));
      EXPECT_EQ(text::trim(s.values().text("zucel")), "DPH");
      EXPECT_EQ(text::trim(s.values().text("Qcisdokl")), "1");
      d.set("castka", Decimal(63));
      ASSERT_TRUE(d.commit().ok);
      f.release(QDialog::Accepted);
    });
    v.buttonNamed("cmdOprava")->click();
    // The amount of "DPH" went from 50,50 to 63, so 300 + 63.
    EXPECT_EQ(v.total()->text().toStdString(), "363,00");
    EXPECT_EQ(s.values().text("zucel"), "z dřívějška");

    // An added row saved with its amount: in the list and in the total.
    saves(screen::kViewEntry, Decimal(40), "518.00", "395.00");
    v.buttonNamed("cmdPridat")->click();
    // The script sets no text, yet the new row reads "DPH": an added row starts as a copy of the
    // chosen one, which is still row 1 here.
    EXPECT_EQ(shown(), (std::vector<std::string>{"zboží", "DPH", "DPH"}));
    // 363 and the 40 saved by the form.
    EXPECT_EQ(v.total()->text().toStdString(), "403,00");

    // A deleted row leaves the total too.
    firm.dialogs.expect(obr::ui::kReallyDelete, Icon::Information, {kYes, kNo}, kYes, obr::ui::kDeleteTitle);
    choose(v, 0);
    v.buttonNamed("cmdZrusit")->click();
    EXPECT_EQ(shown(), (std::vector<std::string>{"DPH", "DPH"}));
    // 403 less the 300 of the deleted "zboží".
    EXPECT_EQ(v.total()->text().toStdString(), "103,00");
  });

  // The caller's order and row, no filter, no key range; the key and the last total stay.
  EXPECT_EQ(s.data().selected(), &d);
  // Compared without regard to case, so the spelling in which the table reports its order does not
  // matter.
  EXPECT_TRUE(text::equalNoCase(d.order(), "datum"));
  EXPECT_FALSE(d.filter());
  EXPECT_FALSE(d.keyRange().low || d.keyRange().high);
  EXPECT_EQ(d.recno(), callers);
  EXPECT_EQ(s.values().text("Qvazkli"), "FA1");
  EXPECT_EQ(s.values().number("qcastkazb"), Decimal(103));
}

// The linked rows store the new row before the form opens, so a cancelled form cannot make it
// vanish by reverting. The view has to delete it itself.
TEST_F(DocumentViews, AddCancelledInTheLinkedRowsLeavesNoEmptyRow) {
  struct Case {
    const char* name;
    const char* key;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"a document with rows", "FA1", {"zboží", "DPH"}},
      {"a document without rows", "FA9", {}},
  };
  post({.key = "FA1", .text = "zboží"});
  post({.key = "FA1", .text = "DPH"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No filter is set at this point, since the end of each turn clears it, so this counts the
    // whole journal and can be compared after the view has closed.
    const std::size_t before = denik().countVisible();
    u2vyde1 view(s, host, c.key, 1, "Faktura", entryForms());
    run<u2vyde1>(view, [&](u2vyde1& v) {
      host.script(screen::kViewEntry, [&](formular& f) {
        // The new row is stored before the form opens, with the key, the login and the time.
        db::Table& d = denik();
        // A stored row has a positive record number. A row still pending has a negative one, as
        // the journal entry form gets in the register view.
        EXPECT_GT(d.recno(), 0);
        EXPECT_FALSE(d.hasChanges());
        EXPECT_EQ(text::trim(d.text("vazkli")), c.key);
        EXPECT_EQ(text::trim(d.text("jmeno")), "NOVAK");
        // The text comes from the current row, the first one of FA1. A document without rows has
        // nothing to copy from, so the text is blank.
        EXPECT_EQ(text::trim(d.text("popis")), c.rows.empty() ? "" : "zboží");
        d.set("castka", Decimal(55));
        // Drops only the amount, because the row itself is already stored.
        d.revert(db::Scope::Row);
        // Leaves the table on another row than the new one. The view must still delete the new row
        // and not the one it finds current.
        d.goBottom();
        f.release(QDialog::Rejected);
      });
      v.buttonNamed("cmdPridat")->click();
      EXPECT_EQ(shown(), c.rows);
      EXPECT_EQ(rows(v), static_cast<int>(c.rows.size()));
      // Two postings with the default amount make 200,00. The 55 typed into the form is not
      // counted.
      EXPECT_EQ(v.total()->text().toStdString(), c.rows.empty() ? "0,00" : "200,00");
      EXPECT_FALSE(denik().hasChanges());
    });
    // The row stored for the form is deleted again.
    denik().clearFilter();
    EXPECT_EQ(denik().countVisible(), before);
  }
}

// The lines are asked for until the amount is used up. The chosen row has 100, so the first line
// is offered 100, and after 30 is taken the second is offered 70, which leaves nothing. Each line
// becomes a row of its own beside the source row.
TEST_F(DocumentViews, AllocationInTheLinkedRowsRunsOnTheChosenRowAndTheTotalFollows) {
  post({.key = "FA1", .text = "materiál", .amount = Decimal(500), .md = "501.00", .dal = "321.00"});
  const std::int64_t source = post({.key = "FA1", .text = "služby", .amount = Decimal(100), .md = "518.00"});
  std::vector<Decimal> proposed;
  auto line = [&](Decimal amount, const char* md) {
    // Scripts one line form. Amount and account are captured by value, since the parameters end
    // with the call, while the list of proposals belongs to the test.
    host.script("u2depr", [&, amount, md](formular& f) {
      auto& l = static_cast<u2depr&>(f);
      // Read before it is overwritten, so this is what the allocation offered and not what the
      // user entered.
      proposed.push_back(s.values().number("Qcastka"));
      s.values().set("Qcastka", amount);
      l.debitField()->setText(QString::fromLatin1(md));
      l.save();
    });
  };
  u2vyde1 view(s, host, "FA1", 7, "Služby", entryForms());
  run<u2vyde1>(view, [&](u2vyde1& v) {
    EXPECT_EQ(v.total()->text().toStdString(), "600,00");
    choose(v, 1);
    line(Decimal(30), "518.10");
    line(Decimal(70), "518.20");
    v.buttonNamed("cmdRozuctovat")->click();
    EXPECT_EQ(proposed, (std::vector<Decimal>{Decimal(100), Decimal(70)}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"materiál", "služby", "služby", "služby"}));
    // 500 + 100 + 30 + 70. The source row keeps its amount and only its debit changes, to the
    // clearing account, so the total grows by the 100 allocated.
    EXPECT_EQ(v.total()->text().toStdString(), "700,00");
  });
  denik().go(source);
  EXPECT_EQ(text::trim(denik().text("md")), journal::kClearingAccount);
  EXPECT_EQ(denik().number("castka"), Decimal(100));
}

// The register's view offers the row's own accounts on the line form, has no total, and closes
// with cmdNavrat. Its chosen row posts 211.00 against 221.00, and the allocation leaves both
// accounts in place.
TEST_F(DocumentViews, RegisterAllocationRunsOnTheChosenRowWithItsOwnAccounts) {
  post({.key = "PD7", .text = "tržba", .amount = Decimal(80), .md = "211.00", .dal = "311.00"});
  const std::int64_t source = post({.key = "PD7", .text = "vklad", .amount = Decimal(40), .md = "211.00",
                                    .dal = "221.00", .date = Date::ymd(2024, 3, 6)});
  u2vydek view(s, host, "PD7", 7, "Pokladna", entryForms());
  run<u2vydek>(
      view,
      [&](u2vydek& v) {
        EXPECT_EQ(caption(v), "Zápisy v deníku související s fakturou 7, Pokladna");
        EXPECT_EQ(rows(v), 2);
        EXPECT_EQ(v.total(), nullptr);
        choose(v, 1);
        host.script("u2depr", [&](formular& f) {
          auto& l = static_cast<u2depr&>(f);
          EXPECT_EQ(s.values().number("Qcastka"), Decimal(40));
          EXPECT_EQ(l.debitField()->text().toStdString(), "211.00");
          EXPECT_EQ(l.creditField()->text().toStdString(), "221.00");
          // The offered 40 is saved unchanged and uses up the whole amount, so one scripted line
          // is enough.
          l.save();
        });
        v.buttonNamed("cmdRozuctovat")->click();
        EXPECT_EQ(shown(), (std::vector<std::string>{"tržba", "vklad", "vklad"}));

        // "Přidat": the journal entry form on a pending row of the document, nothing proposed from before.
        s.values().set("Qmd", std::string("999.99"));
        host.script(screen::kEntry, [&](formular& f) {
          db::Table& d = denik();
          EXPECT_TRUE(s.values().logical("Qpridej"));
          // The row is still pending: it already carries the document's key, but only the form's
          // commit stores it. A cancelled form could drop it with a revert, which is not possible
          // in the linked rows.
          EXPECT_LT(d.recno(), 0);
          EXPECT_EQ(text::trim(d.text("vazkli")), "PD7");
          EXPECT_EQ(text::trim(s.values().text("Qmd")), "");
          EXPECT_EQ(text::trim(s.values().text("Qdruhdokl")), "");
          d.set("popis", std::string("výběr"));
          d.set("castka", Decimal(5));
          ASSERT_TRUE(d.commit().ok);
          f.release(QDialog::Accepted);
        });
        v.buttonNamed("cmdPridat")->click();
        EXPECT_EQ(shown(), (std::vector<std::string>{"tržba", "vklad", "vklad", "výběr"}));
      },
      "cmdNavrat");
  // Neither a cost nor a revenue: the row is left as it was, silently.
  EXPECT_TRUE(firm.dialogs.statuses.empty());
  denik().go(source);
  EXPECT_EQ(text::trim(denik().text("md")), "211.00");
  EXPECT_EQ(text::trim(denik().text("dal")), "221.00");
  EXPECT_FALSE(denik().filter());
}

// The report is laid out while the view is open, so it reads the journal as the view shows it: two
// rows with a total of 300 + 63. The 999 of FA2 must stay out.
TEST_F(DocumentViews, TheCoverSheetPrintsTheDocumentsRowsWithTheirTotal) {
  post({.key = "FA1", .text = "zboží", .amount = Decimal(300)});
  post({.key = "FA2", .text = "jiná", .amount = Decimal(999)});
  post({.key = "FA1", .text = "DPH", .amount = Decimal(63)});
  u2vyde1 view(s, host, "FA1", 12, "Nákup", entryForms());
  run<u2vyde1>(view, [&](u2vyde1& v) {
    EXPECT_EQ(v.buttonNamed("cmdTisk")->toolTip().toStdString(), "Tisk všech vybraných záznamů");
    host.script("frmTiskset", [&](formular& f) {
      EXPECT_EQ(s.values().text("qnazreport"), "u2tkosil");
      EXPECT_EQ(s.data().selected(), &denik());
      // Laid out inside the print screen's script, since the view's rows are given up once the
      // view closes.
      report::NamedLayout l = report::layoutNamedReport(report::programReports(), "u2tkosil", &denik(), s);
      // An assertion rather than an expectation, because the lines below go through the layout,
      // which is there only on success.
      ASSERT_TRUE(l) << l.error;
      EXPECT_EQ(l.layout->title, "Zápisy v deníku k dokladu");
      EXPECT_EQ(l.layout->rows, 2u);
      EXPECT_EQ(l.layout->totals.at("castka"), Decimal(363));
      std::vector<std::string> texts;
      for (const report::TextItem& t : l.layout->pages.at(0).texts) texts.push_back(t.text);
      for (const char* want : {"Pekárna Novák", "Datum", "Doklad", "Číslo", "Účel", "Částka", "MD", "DAL", "Středisko",
                               "zboží", "DPH", "363,00"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
      bool namesTheDocument = false;
      // The document's name may stand inside a longer text, so it is looked for as a part, while
      // the texts above must match whole.
      for (const std::string& t : texts) namesTheDocument |= t.find("12, Nákup") != std::string::npos;
      EXPECT_TRUE(namesTheDocument);
      static_cast<obr::ui::tiskset&>(f).back();
    });
    v.buttonNamed("cmdTisk")->click();
    // Printing must leave the view on its rows.
    EXPECT_EQ(shown(), (std::vector<std::string>{"zboží", "DPH"}));
  });
}

// The view deletes a document's rows one at a time or all at once. No question is scripted for
// either button, unlike for cmdZrusit in the linked rows.
TEST_F(DocumentViews, DeletingTheRowsOfADeletedDocument) {
  post({.key = "FA1", .text = "zboží"});
  post({.key = "FA2", .text = "jiná"});
  post({.key = "FA1", .text = "DPH"});
  struct Case {
    const char* name;
    const char* key;
    std::vector<std::string> before;
    std::vector<std::string> afterOne;
    std::vector<std::string> journal;  // what the journal holds afterwards
  };
  // The rows are posted once for both cases, so the case that deletes nothing has to come first.
  const Case cases[] = {
      {"rows already deleted: nothing to show, nothing deleted", "FA9", {}, {}, {"zboží", "jiná", "DPH"}},
      {"the document's rows, one and then the rest", "FA1", {"zboží", "DPH"}, {"DPH"}, {"jiná"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The registers only call the opener.
    host.script("u2rude1", [&](formular& f) {
      auto& v = static_cast<u2rude1&>(f);
      EXPECT_EQ(caption(v), "Zápisy v deníku související s fakturou 3, Faktura");
      EXPECT_EQ(shown(), c.before);
      // No row was chosen, so the first one is current and "zboží" goes. With an empty list the
      // button must do nothing.
      v.buttonNamed("cmdZrusitVybrany")->click();
      EXPECT_EQ(shown(), c.afterOne);
      EXPECT_EQ(rows(v), static_cast<int>(c.afterOne.size()));
      v.buttonNamed("cmdZrusitVsechny")->click();
      EXPECT_TRUE(shown().empty());
      EXPECT_EQ(rows(v), 0);
      v.buttonNamed("cmdKonec")->click();
    });
    // The opener creates the view itself, so run(), which needs a view at hand, cannot be used.
    open_u2rude1(s, host, c.key, 3, "Faktura");
    EXPECT_EQ(host.waiting(), 0u);
    EXPECT_FALSE(denik().filter());
    EXPECT_FALSE(denik().hasChanges());
    // With the filter gone these are all the rows left in the journal: the row of FA2 survives
    // when those of FA1 are deleted.
    EXPECT_EQ(shown(), c.journal);
  }
}

// A document here is a kind with a number, and leading zeros do not tell numbers apart: FD 0012
// and FD 12 belong together, while FO 12 and FD 13 are other documents.
TEST_F(DocumentViews, TheDocumentViewFollowsTheKindAndNumberAnAddedRowWasSavedUnder) {
  post({.text = "zboží", .amount = Decimal(300), .kind = "FD", .number = "0012"});
  post({.text = "nájem", .amount = Decimal(50), .kind = "FO", .number = "12"});
  post({.text = "DPH", .amount = Decimal(63), .kind = "FD", .number = "12"});
  post({.text = "jiná", .kind = "FD", .number = "13"});
  db::Table& d = denik();
  // openDocument() takes the document from the current row, so the table has to stand on "zboží"
  // first. The value it returns is needed by closeDocument() at the end.
  d.goTop();
  const std::int64_t back = journal::openDocument(s.values(), d);

  u2vyde4 view(s, host, entryForms());
  run<u2vyde4>(view, [&](u2vyde4& v) {
    EXPECT_EQ(caption(v), "Zápisy v deníku související s dokladem FD 0012");
    EXPECT_EQ(shown(), (std::vector<std::string>{"zboží", "DPH"}));
    EXPECT_EQ(v.total()->text().toStdString(), "363,00");
    EXPECT_EQ(v.buttonNamed("cmdTisk")->toolTip().toStdString(), "Tisk \"košilky\"");
    EXPECT_EQ(v.columnFields().size(), 10u);

    // Cancelled: the form lifted the key range and went to the last row; the view stays on its document.
    host.script(screen::kDocumentEntry, [&](formular& f) {
      EXPECT_TRUE(s.values().logical("Qpridej"));
      EXPECT_LT(d.recno(), 0);
      EXPECT_EQ(text::trim(d.text("popis")), "zboží");
      EXPECT_EQ(text::trim(d.text("md")), "501.00");
      // This view proposes the accounts of the copied row, where the register's view blanks them.
      EXPECT_EQ(text::trim(s.values().text("Qmd")), "501.00");
      d.revert(db::Scope::Row);
      d.clearKeyRange();
      d.goBottom();
      f.release(QDialog::Rejected);
    });
    v.buttonNamed("cmdPridat")->click();
    EXPECT_EQ(shown(), (std::vector<std::string>{"zboží", "DPH"}));
    EXPECT_EQ(caption(v), "Zápisy v deníku související s dokladem FD 0012");

    // Saved under FO 12: the view shows FO 12.
    saves(screen::kDocumentEntry, Decimal(20), "518.00", "325.00", [&](db::Table& row) {
      row.set("druhdok", std::string("FO"));
      row.set("cisdokl", std::string("12"));
      s.values().set("Qdruhdok", std::string("FO"));
      s.values().set("Qcisdokl", std::string("12"));
    });
    v.buttonNamed("cmdPridat")->click();
    // The added row copied its text from "zboží" and now stands under FO 12 beside "nájem", which
    // makes 50 + 20.
    EXPECT_EQ(shown(), (std::vector<std::string>{"nájem", "zboží"}));
    EXPECT_EQ(v.total()->text().toStdString(), "70,00");
    EXPECT_EQ(caption(v), "Zápisy v deníku související s dokladem FO 12");
    EXPECT_EQ(text::trim(v.document().kind), "FO");
  });
  // Here the total is reset when the view closes. The linked rows leave theirs behind.
  EXPECT_TRUE(s.values().number("qcastkazb").isZero());
  journal::closeDocument(d, back);
  // Four posted rows and the added one: closing the document shows the whole journal again.
  EXPECT_EQ(shown().size(), 5u);
}

// The search can show rows of other documents or of none, and the two link buttons then change the
// key of the chosen row: one writes the view's FA1 into it, the other blanks it.
TEST_F(DocumentViews, TheDataChecksFindTheRowsOfAnAmountAndTieOneToTheDocument) {
  post({.key = "FA1", .text = "vlastní", .amount = Decimal(250)});
  post({.key = "", .text = "sto", .amount = Decimal(100), .date = Date::ymd(2024, 3, 2)});
  post({.key = "FA2", .text = "sto jinde", .amount = Decimal(100), .date = Date::ymd(2024, 3, 3)});
  post({.key = "", .text = "sto čtyřicet", .amount = Decimal::fromUnits(10040, 2), .date = Date::ymd(2024, 3, 4)});
  db::Table& d = denik();
  u2vyde5 view(s, host, "FA1", 1, "Rozdíl", entryForms());
  run<u2vyde5>(view, [&](u2vyde5& v) {
    EXPECT_EQ(shown(), (std::vector<std::string>{"vlastní"}));
    EXPECT_EQ(v.buttonNamed("cmdHledat")->toolTip().toStdString(), "Vyhledání záznamů podle různých kriterií");

    host.script("u2pdmud", [&](formular& f) {
      auto& dialog = static_cast<u2pdmud&>(f);
      // The amount is searched for without its decimals: 100,40 finds the two rows of exactly
      // 100,00 and passes over the row of 100,40.
      enter(dialog.amount(), "100,40");
      dialog.okButton()->click();
    });
    v.buttonNamed("cmdHledat")->click();
    EXPECT_EQ(shown(), (std::vector<std::string>{"sto", "sto jinde"}));
    EXPECT_EQ(rows(v), 2);

    choose(v, 0);
    v.buttonNamed("cmdSpoj")->click();
    // The key is stored at once, without waiting for the view to close.
    EXPECT_FALSE(d.hasChanges());
    // The found rows stay listed after the first one is linked, so row 1 is still "sto jinde". Its
    // key belongs to another document, FA2, and is cleared all the same.
    choose(v, 1);
    v.buttonNamed("cmdSpojZrus")->click();

    // No condition and the default period: the whole journal.
    host.script("u2pdmud", [&](formular& f) { static_cast<u2pdmud&>(f).okButton()->click(); });
    v.buttonNamed("cmdHledat")->click();
    EXPECT_EQ(rows(v), 4);
  });
  EXPECT_FALSE(d.filter());
  std::map<std::string, std::string> keys;
  // Read after the view has closed and its filter is gone, so all four rows are checked, including
  // the two that must keep their keys.
  d.scan([&keys](db::Table& t) { keys[std::string(text::trim(t.text("popis")))] = text::trim(t.text("vazkli")); });
  EXPECT_EQ(keys, (std::map<std::string, std::string>{
                      {"vlastní", "FA1"}, {"sto", "FA1"}, {"sto jinde", ""}, {"sto čtyřicet", ""}}));
}

// The fields of this layout write straight into the journal row, which stays changed but not
// committed until the user decides. Storno drops the change and Uložit stores it.
TEST_F(DocumentViews, TheEarlierLayoutStoresOrDropsWhatWasTypedIntoItsFields) {
  post({.key = "FA1", .text = "zboží", .amount = Decimal(300)});
  struct Case {
    const char* name;
    bool save;
    const char* stored;
  };
  // Storno has to come first: both turns expect to start from the text "zboží", and a saved one
  // would have changed it.
  for (const Case& c : {Case{"Storno", false, "zboží"}, Case{"Uložit", true, "zboží a služby"}}) {
    SCOPED_TRACE(c.name);
    u2vydem view(s, host, "FA1", 5, "Faktura", entryForms());
    run<u2vydem>(view, [&](u2vydem& v) {
      EXPECT_EQ(caption(v), "Zápisy v deníku související s fakturou 5, Faktura");
      EXPECT_EQ(v.textField()->text().toStdString(), "zboží");
      EXPECT_EQ(v.creditList()->toolTip().toStdString(), "Účet dal");
      enter(v.textField(), "zboží a služby");
      EXPECT_TRUE(denik().rowChanged());
      (c.save ? v.savePair()->ulozit() : v.savePair()->storno())->click();
      EXPECT_TRUE(v.released());
    });
    EXPECT_FALSE(denik().hasChanges());
    EXPECT_FALSE(denik().filter());
    denik().goTop();
    EXPECT_EQ(text::trim(denik().text("popis")), c.stored);
  }
}

// A button is enabled when the user's right is at least the one it needs. Right 1 leaves only the
// buttons marked 0, right 2 adds cmdPridat, and right 3 enables them all.
TEST_F(DocumentViews, EachViewsButtonsNeedTheRightOfWhatTheyChange) {
  // The right each button needs (0: always enabled).
  using Rights = std::map<QString, int>;
  struct Case {
    const char* view;
    // Builds a new view on each call, because the loop below changes the right between the calls
    // and each view must be created under the current one.
    std::function<std::unique_ptr<DocumentView>()> make;
    Rights buttons;
  };
  const Case cases[] = {
      {"u2vyde1", [&] { return std::make_unique<u2vyde1>(s, host, "FA1", 1, "", entryForms()); },
       {{"cmdKonec", 0}, {"cmdPridat", 2}, {"cmdOprava", 3}, {"cmdZrusit", 3}, {"cmdTisk", 0}, {"cmdRozuctovat", 3}}},
      {"u2rude1", [&] { return std::make_unique<u2rude1>(s, host, "FA1", 1, ""); },
       {{"cmdZrusitVybrany", 3}, {"cmdZrusitVsechny", 3}, {"cmdKonec", 0}}},
      {"u2vydek", [&] { return std::make_unique<u2vydek>(s, host, "FA1", 1, "", entryForms()); },
       {{"cmdPridat", 2}, {"cmdOprava", 3}, {"cmdZrusit", 3}, {"cmdRozuctovat", 3}, {"cmdNavrat", 0}}},
      {"u2vydem", [&] { return std::make_unique<u2vydem>(s, host, "FA1", 1, "", entryForms()); },
       {{"cmdPridat", 2}, {"cmdOprava", 3}, {"cmdZrusit", 3}, {"cmdPridatUcet", 0}, {"cmdOK", 0}}},
      {"u2vyde4", [&] { return std::make_unique<u2vyde4>(s, host, entryForms()); },
       {{"cmdPridat", 2}, {"cmdOprava", 3}, {"cmdZrusit", 3}, {"cmdTisk", 0}, {"cmdKonec", 0}}},
      {"u2vyde5", [&] { return std::make_unique<u2vyde5>(s, host, "FA1", 1, "", entryForms()); },
       {{"cmdPridat", 2}, {"cmdOprava", 3}, {"cmdZrusit", 3}, {"cmdSpoj", 3}, {"cmdSpojZrus", 3}, {"cmdHledat", 0},
        {"cmdKonec", 0}}},
  };
  for (int right : {1, 2, 3}) {
    // Set before the views are created, so that they find it when they set up their buttons.
    s.values().set("QPRU2", right);
    for (const Case& c : cases) {
      const auto view = c.make();
      EXPECT_EQ(view->objectName().toStdString(), c.view);
      for (const auto& [name, needs] : c.buttons) {
        QPushButton* b = view->buttonNamed(name);
        // Stops the test for a missing button, since the pointer is used right below.
        ASSERT_NE(b, nullptr) << c.view << " " << name.toStdString();
        EXPECT_EQ(b->isEnabled(), right >= needs) << c.view << " " << name.toStdString() << " right " << right;
      }
    }
  }
  // Each view applies the user's denials by its own name.
  s.denied().deny("u2vyde5.cmdSpoj");
  u2vyde5 denied(s, host, "FA1", 1, "", entryForms());
  run<u2vyde5>(denied, [](u2vyde5& v) {
    // Asks whether the button would show if the view were shown, so the answer does not depend on
    // the window being on screen.
    EXPECT_FALSE(v.buttonNamed("cmdSpoj")->isVisibleTo(&v));
    EXPECT_TRUE(v.buttonNamed("cmdSpojZrus")->isVisibleTo(&v));
  });

  // Without its entry form the program has nothing to add or correct with yet.
  u2vyde1 bare(s, host, "FA1", 1, "", JournalLinks{});
  for (const char* name : {"cmdPridat", "cmdOprava"}) {
    EXPECT_FALSE(bare.buttonNamed(name)->isEnabled()) << name;
    EXPECT_EQ(bare.buttonNamed(name)->toolTip(), kNotReady) << name;
  }
}

}  // namespace
