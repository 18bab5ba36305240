// The earlier EU correction of a received document as a user goes through
// it: the blocks it takes, the kind it opens with, the block, centre and
// amounts it changes without touching the journal, the customs record, and
// the scan linked where it lies.
#include "earlier/received/screens/eu_correction_form.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QTextBrowser>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "data/open.h"
#include "earlier/received/eu_correction.h"
#include "invoices/received/eu_entry.h"
#include "invoices/received/received_firm.h"
#include "invoices/received/scan_assignment.h"
#include "invoices/received/screens/invoice_register.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "support/temp_dir.h"

namespace obr::earlier::received::ui {
namespace {

using obr::ui::formular;
namespace rec = invoices::received;
namespace fs = std::filesystem;

class EarlierEuCorrectionForm : public ::testing::Test {
 protected:
  EarlierEuCorrectionForm() {
    SharedValues& v = s.values();
    firm.entrySettings();
    v.set("Qblok", std::string("U"));
    v.set("quloha", std::string("Účetnictví"));
    v.set("formdph", std::string("99"));
    for (const char* t : {"odfa", "kurz"}) firm.table(t);
    firm.add("dphroz2", {{{"dphroz1", "320"}, {"ep", true}}, {{"dphroz1", "999"}, {"ep", true}},
                         {{"dphroz1", "310"}, {"tp", true}}});
    firm.add("bloky", {{{"blok", "U"}}, {{"blok", "1"}}, {{"blok", "2"}}});
    firm.add("stredi", {{{"stredisko", "S1"}, {"nazev", "Dílna"}}, {{"stredisko", "S2"}, {"nazev", "Sklad"}}});
  }

  static void type(QLineEdit* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setText(QString::fromStdString(text));
    field->setModified(true);
    emit field->editingFinished();
  }

  // A line of a list chosen as the user chooses it.
  static void pick(obr::ui::obcombo* list, const char* value) {
    ASSERT_TRUE(list->setValue(QString::fromUtf8(value)));
    emit list->activated(list->currentIndex());
  }

  int open(const std::function<void(au2fapoe&)>& drive) {
    host.script(kEarlierEuCorrection, [&](formular& f) { drive(dynamic_cast<au2fapoe&>(f)); });
    firm.table("dofa").goTop();
    return open_au2fapoe(s, host);
  }

  // The first row of the book as stored, by an opening of its own.
  template <typename F>
  void stored(F&& check) {
    db::Workspace ws;
    db::Table& book = ws.open(firm.table("dofa").fileName(), "book");
    ASSERT_TRUE(book.goTop());
    check(book);
  }

  test::ReceivedFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(EarlierEuCorrectionForm, OnlyTheEuBlockOpensAndIvbAlsoInY) {
  firm.addInvoices({{.number = 1, .block = "U"}});
  struct Case {
    int customer;
    const char* block;
    bool opens;
  } cases[] = {{0, "1", false}, {0, "Y", false}, {0, "U", true}, {14, "Y", true}, {14, "U", true}, {14, "1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.customer) + " " + c.block);
    s.values().set("qmain", c.customer);
    s.values().set("Qblok", std::string(c.block));
    bool opened = false;
    if (!c.opens) firm.dialogs.expect(rec::kOnlyEuDocuments, Icon::Information, {kOk}, kOk);
    const int result = open([&](au2fapoe& f) {
      opened = true;
      f.buttonNamed("cmdStorno")->click();
    });
    EXPECT_EQ(opened, c.opens);
    EXPECT_EQ(s.values().logical("qcancel"), !c.opens);
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_TRUE(firm.dialogs.done());
    // Refused or cancelled: the document as it was, its kind still empty.
    EXPECT_FALSE(firm.table("dofa").hasChanges());
    stored([](db::Table& book) { EXPECT_EQ(text::trim(book.text("dphrozli")), ""); });
  }
  host.unscripted.clear();
}

// An invoice shows its due and payment dates, the payment order and what is
// paid; a cash document has its own caption and none of them.
TEST_F(EarlierEuCorrectionForm, TheCaptionAndThePaymentFieldsOfAnInvoiceAndACashDocument) {
  firm.addInvoices({{.number = 1, .block = "U", .kind = "U", .vat = "320"},
                    {.number = 2, .block = "U", .kind = "H", .vat = "320"}});
  for (const bool cash : {false, true}) {
    SCOPED_TRACE(cash);
    host.script(kEarlierEuCorrection, [&](formular& f) {
      auto& c = dynamic_cast<au2fapoe&>(f);
      EXPECT_EQ(c.windowTitle(), QString::fromUtf8(cash ? "Oprava přijatých hot.dokladů - Pekárna Novák"
                                                        : "Oprava přijatých faktur - Pekárna Novák"));
      for (const char* name : {"datspl", "datzapl", "jizuhr"}) EXPECT_EQ(c.field(name)->isVisibleTo(&c), !cash) << name;
      EXPECT_EQ(c.paymentOrderBox()->isVisibleTo(&c), !cash);
      c.buttonNamed("cmdStorno")->click();
    });
    db::Table& dofa = firm.table("dofa");
    dofa.goTop();
    if (cash) dofa.skip(1);
    open_au2fapoe(s, host);
  }
}

// "Storno" takes back the kind the document opened with and every change
// made on the screen; "Uložit" keeps them.
TEST_F(EarlierEuCorrectionForm, AnEmptyKindShows999AndStornoLeavesTheStoredInvoiceAsItWas) {
  firm.addInvoices({{.number = 5, .block = "U", .centre = "S1"}});
  for (const char* button : {"cmdStorno", "cmdUlozit"}) {
    SCOPED_TRACE(button);
    open([&](au2fapoe& f) {
      EXPECT_EQ(f.vatKindList()->value(), QStringLiteral("999"));
      EXPECT_EQ(text::trim(firm.table("dofa").text("dphrozli")), "999");
      pick(f.blockList(), "1");
      pick(f.centreList(), "S2");
      EXPECT_EQ(text::trim(s.values().text("Qstreo")), "S2");
      type(f.field("castka23"), "300");
      f.buttonNamed(button)->click();
    });
    const bool saved = std::string(button) == "cmdUlozit";
    stored([&](db::Table& book) {
      EXPECT_EQ(text::trim(book.text("dphrozli")), saved ? "999" : "");
      EXPECT_EQ(text::trim(book.text("blok")), saved ? "1" : "U");
      EXPECT_EQ(text::trim(book.text("stredisko")), saved ? "S2" : "S1");
      EXPECT_EQ(book.number("castka23"), Decimal(saved ? 300 : 100));
      EXPECT_EQ(text::trim(book.text("jmeno")), saved ? "NOVAK" : "");
    });
    if (!saved) {
      // The document back in the EU block for the second round.
      EXPECT_FALSE(firm.table("dofa").hasChanges());
    }
  }
  EXPECT_TRUE(host.unscripted.empty());
}

// A row that cannot be stored is reported and the correction stays open;
// "Storno" then leaves the stored invoice as it was.
TEST_F(EarlierEuCorrectionForm, AStoreThatFailsIsReportedAndTheInvoiceStaysAsItWas) {
  firm.addInvoices({{.number = 3, .block = "U"}});
  const std::string dofaFile = firm.table("dofa").fileName();
  db::WorkspaceOptions failing;
  failing.hook = [dofaFile](db::IoPoint point, const std::string& path) {
    if (point == db::IoPoint::Write && path == dofaFile)
      throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal", EIO);
  };
  test::ScriptedDialogs dialogs;
  const std::unique_ptr<Session> other = firm.workstation(dialogs, failing);
  for (const char* name : {"Qblok", "qloginjm", "Qfirma", "quloha", "formdph", "qpuloha", "QPRU2"})
    other->values().set(name, s.values().get(name));
  other->data().open(firm.table("kurz").fileName(), "kurz");
  data::firmTable(*other, "dofa").goTop();
  dialogs.expectStarting("Není možné uložit větu 1, DOFA", Icon::Information, {kOk}, kOk);
  bool opened = false;
  host.script(kEarlierEuCorrection, [&](formular& f) {
    auto& c = dynamic_cast<au2fapoe&>(f);
    opened = true;
    type(c.field("predmet"), "Jiný nákup");
    c.buttonNamed("cmdUlozit")->click();
    EXPECT_FALSE(c.released());
    EXPECT_TRUE(dialogs.done());
    c.buttonNamed("cmdStorno")->click();
  });
  open_au2fapoe(*other, host);
  EXPECT_TRUE(opened);
  stored([](db::Table& book) {
    EXPECT_EQ(text::trim(book.text("predmet")), "Nákup");
    EXPECT_EQ(text::trim(book.text("dphrozli")), "");
    EXPECT_EQ(text::trim(book.text("jmeno")), "");
  });
}

// A document moved to another block keeps its number, link key and journal
// rows; changed bases and VAT change no journal row. "Opravit deník" shows
// the document's rows over the whole journal.
TEST_F(EarlierEuCorrectionForm, MovingTheBlockAndChangingTheBasesLeaveTheJournalAlone) {
  firm.addInvoices({{.number = 4, .block = "U", .vat = "320", .base = Decimal(100), .key = "KEYU4"}});
  firm.add("denik", {{{"vazkli", "KEYU4"}, {"cisdokl", "4"}, {"blok", "U"}, {"castka", Decimal(100)}},
                     {{"vazkli", "KEYU4"}, {"cisdokl", "4"}, {"blok", "U"}, {"castka", Decimal(21)}},
                     {{"vazkli", "OTHER"}, {"cisdokl", "9"}, {"blok", "1"}, {"castka", Decimal(5)}}});
  db::Table& denik = firm.table("denik");
  denik.setFilter([](const db::Row&) { return false; });
  std::vector<std::string> shownKeys;
  host.script("u2vyde1", [&](formular& f) {
    shownKeys = firm.shown("denik", "vazkli");
    f.release();
  });
  open([&](au2fapoe& f) {
    pick(f.blockList(), "1");
    EXPECT_EQ(text::trim(s.values().text("Qbloko")), "1");
    type(f.field("castka23"), "200");
    type(f.field("txtDph0"), "42");
    type(f.field("castka5"), "50");
    type(f.field("txtDph1"), "6");
    EXPECT_EQ(f.field("txtCelkem0")->text(), QStringLiteral("200,00"));
    EXPECT_EQ(f.field("txtZaklady")->text(), QStringLiteral("250,00"));
    EXPECT_EQ(f.field("txtDphCelkem")->text(), QStringLiteral("48,00"));
    EXPECT_EQ(f.field("txtCelkem")->text(), QStringLiteral("250,00"));
    f.buttonNamed("cmdOpravitDenik")->click();
    f.buttonNamed("cmdUlozit")->click();
  });
  EXPECT_EQ(shownKeys, (std::vector<std::string>{"KEYU4", "KEYU4"}));
  stored([](db::Table& book) {
    EXPECT_EQ(text::trim(book.text("blok")), "1");
    EXPECT_EQ(book.number("porci"), Decimal(4));
    EXPECT_EQ(text::trim(book.text("vazkli")), "KEYU4");
    EXPECT_EQ(book.number("castka23"), Decimal(200));
    EXPECT_EQ(book.number("cast23jcd"), Decimal(42));
    EXPECT_TRUE(book.number("dandph23").isZero());
  });
  // The journal as it was; after the view the whole journal in date order.
  EXPECT_EQ(firm.shown("denik", "vazkli"), (std::vector<std::string>{"KEYU4", "KEYU4", "OTHER"}));
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<long long>{100, 21, 5}));
  EXPECT_EQ(firm.shown("denik", "blok"), (std::vector<std::string>{"U", "U", "1"}));
  EXPECT_EQ(text::upper(denik.order()), "DATUM");
}

// Only while adding does a base give its band's domestic VAT, which then
// counts in the band total and the grand total.
TEST_F(EarlierEuCorrectionForm, WhileAddingABaseGivesItsDomesticVat) {
  firm.addInvoices({{.number = 6, .block = "U", .vat = "320", .base = Decimal(0)}});
  for (const bool adding : {false, true}) {
    SCOPED_TRACE(adding);
    s.values().set("QPRIDEJ", adding);
    open([&](au2fapoe& f) {
      type(f.field("castka23"), "1000");
      EXPECT_EQ(f.field("txtCelkem0")->text(), adding ? QStringLiteral("1210,00") : QStringLiteral("1000,00"));
      EXPECT_EQ(f.field("txtCelkem")->text(), adding ? QStringLiteral("1210,00") : QStringLiteral("1000,00"));
      EXPECT_EQ(f.field("txtDphCelkem")->text(), QStringLiteral("0,00"));
      f.buttonNamed("cmdStorno")->click();
    });
  }
}

// A partner without days of payment makes the due date the date received;
// the SWIFT is the partner's BIC, not its bank's name.
TEST_F(EarlierEuCorrectionForm, ThePartnerPickedSetsTheDueDateAlsoWithoutDaysAndItsBic) {
  firm.add("adresys", {{{"dodavatel", Decimal(7)}, {"firma", "Lieferant GmbH"}, {"splat", Decimal(0)},
                        {"bucet", "DE89370400440532013000"}, {"bic", "COBADEFF"}, {"penustav", "Commerzbank"},
                        {"dico", "DE123456789"}, {"ico", "12345678"}}});
  firm.addInvoices({{.number = 8, .block = "U", .received = Date::ymd(2024, 3, 4), .vat = "320",
                     .due = Date::ymd(2024, 4, 30)}});
  host.script("crm1", [&](formular& f) {
    firm.table("adresys").goTop();
    s.values().set("Qodb", Decimal(7));
    f.release();
  });
  open([&](au2fapoe& f) {
    f.pickPartner();
    db::Table& dofa = firm.table("dofa");
    EXPECT_EQ(dofa.date("datspl"), Date::ymd(2024, 3, 4));
    EXPECT_EQ(text::trim(dofa.text("bic")), "COBADEFF");
    EXPECT_EQ(text::trim(dofa.text("doduc")), "DE89370400440532013000");
    EXPECT_EQ(text::trim(dofa.text("kstatu")), "DE");
    EXPECT_EQ(text::trim(dofa.text("dic")), "123456789");
    EXPECT_EQ(text::trim(dofa.text("ico")), "12345678");
    EXPECT_EQ(dofa.number("dodal"), Decimal(7));
    f.buttonNamed("cmdStorno")->click();
  });
}

// A customs-declaration record is corrected in its import bases; the duty
// and the mark are shown, read only, for a document of block "2"; the note
// only at zitar.
TEST_F(EarlierEuCorrectionForm, TheCustomsRecordTheDutyOfBlock2AndTheNoteOfZitar) {
  firm.addInvoices({{.number = 9, .block = "2", .vat = "320", .base = Decimal(100)}});
  {
    db::Table& dofa = firm.table("dofa");
    dofa.goTop();
    dofa.set("jcdozn", std::string("JCD"));
    dofa.set("cast23jcd", Decimal(500));
    dofa.set("cast5jcd", Decimal(40));
    dofa.set("dclo", Decimal(12));
    dofa.set("castka", Decimal(7));
    ASSERT_TRUE(dofa.commit().ok);
  }
  for (const int customer : {0, 199}) {
    SCOPED_TRACE(customer);
    s.values().set("qmain", customer);
    open([&](au2fapoe& f) {
      EXPECT_EQ(f.findChild<QLabel*>()->text(), QStringLiteral("Oprava JCD"));
      EXPECT_EQ(f.field("castka23")->text(), QStringLiteral("500,00"));
      EXPECT_EQ(f.field("castka5")->text(), QStringLiteral("40,00"));
      EXPECT_EQ(f.field("poznamka")->isVisibleTo(&f), customer == 199);
      obr::ui::get* duty = f.field("dclo");
      ASSERT_NE(duty, nullptr);
      EXPECT_TRUE(duty->isVisibleTo(&f));
      EXPECT_TRUE(duty->isReadOnly());
      EXPECT_EQ(duty->text(), QStringLiteral("12,00"));
      EXPECT_EQ(f.field("jcdozn")->text(), QStringLiteral("JCD"));
      EXPECT_TRUE(f.field("jcdozn")->isReadOnly());
      // The bases with the duty; the exempt base with the duty.
      EXPECT_EQ(f.field("txtZaklady")->text(), QStringLiteral("559,00"));
      EXPECT_EQ(f.field("txtCelkemOsvob")->text(), QStringLiteral("19,00"));
      EXPECT_EQ(f.field("txtSazba0")->text(), QStringLiteral("21"));
      EXPECT_FALSE(f.field("txtSazba2")->isVisibleTo(&f));
      type(f.field("castka23"), "600");
      type(f.field("castka5"), "60");
      f.buttonNamed(customer == 199 ? "cmdUlozit" : "cmdStorno")->click();
    });
  }
  stored([](db::Table& book) {
    EXPECT_EQ(book.number("cast23jcd"), Decimal(600));
    EXPECT_EQ(book.number("cast5jcd"), Decimal(60));
    EXPECT_EQ(book.number("castka23"), Decimal(100));
    EXPECT_TRUE(book.number("castka5").isZero());
  });
  // A document of the EU block shows neither.
  firm.table("dofa").set("blok", std::string("U"));
  ASSERT_TRUE(firm.table("dofa").commit().ok);
  open([&](au2fapoe& f) {
    EXPECT_FALSE(f.field("dclo")->isVisibleTo(&f));
    EXPECT_FALSE(f.field("jcdozn")->isVisibleTo(&f));
    f.buttonNamed("cmdStorno")->click();
  });
}

class EarlierEuCorrectionScan : public EarlierEuCorrectionForm {
 protected:
  EarlierEuCorrectionScan() {
    s.values().set("Qfppdf", true);
    QDesktopServices::setUrlHandler("file", &viewer, "setSource");
  }
  ~EarlierEuCorrectionScan() override { QDesktopServices::unsetUrlHandler("file"); }

  static fs::path file(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "%PDF";
    return p;
  }
  fs::path shown() const { return fs::path(viewer.source().toLocalFile().toStdString()); }

  // The desktop's viewer: a browser that keeps what it was asked to show.
  QTextBrowser viewer;
};

// No file chosen closes the correction through the ordinary close: with
// edits pending it asks, without them it does not.
TEST_F(EarlierEuCorrectionScan, ACancelledDialogAttachesNothingAndClosesTheForm) {
  firm.addInvoices({{.number = 7, .block = "U", .vat = "320"}});
  fs::create_directories(firm.dir.path() / "PDFJPG");
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited);
    firm.dialogs.fileAnswers = {std::nullopt};
    if (edited)
      firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {kYes, kNo}, kNo, std::string("Účetnictví"));
    open([&](au2fapoe& f) {
      if (edited) type(f.field("predmet"), "Jiný nákup");
      f.buttonNamed("cmdZapsatPdf")->click();
      EXPECT_TRUE(f.released());
    });
    EXPECT_TRUE(firm.dialogs.done());
    EXPECT_EQ(firm.dialogs.fileTitles.back(), rec::ui::kEuScanFileDialog);
    EXPECT_EQ(firm.dialogs.fileStartDirs.back(), (firm.dir.path() / "PDFJPG").string());
    EXPECT_TRUE(viewer.source().isEmpty());
    stored([](db::Table& book) {
      EXPECT_EQ(text::trim(book.text("cestapj")), "");
      EXPECT_EQ(text::trim(book.text("predmet")), "Nákup");
    });
  }
}

// A scan in a sub-folder of the firm folder is linked where it lies and
// opens from the register later; one outside the firm folder, a file of
// another kind and a path too long for `cestapj` are refused, nothing
// stored and nothing moved, the correction staying open.
TEST_F(EarlierEuCorrectionScan, AScanIsLinkedWhereItLiesOnlyInsideTheFirmFolder) {
  firm.addInvoices({{.number = 7, .block = "U", .vat = "320"}});
  {
    db::Table& dofa = firm.table("dofa");
    dofa.goTop();
    dofa.set("cestapj", std::string("PDFJPG\\F0.pdf"));
    ASSERT_TRUE(dofa.commit().ok);
  }
  test::TempDir elsewhere;
  const fs::path outside = file(elsewhere.path() / "F7.pdf");
  const fs::path program = file(firm.dir.path() / "Skeny" / "setup.exe");
  // 60 characters below the firm folder: neither the full nor the relative path fits.
  const std::string longName = std::string(60 - 6 - 4, 'a') + ".pdf";
  const fs::path tooLong = file(firm.dir.path() / "Skeny" / longName);
  ASSERT_EQ((fs::path("Skeny") / longName).string().size(), 60u);
  const fs::path inside = file(firm.dir.path() / "Skeny" / "F7.pdf");
  firm.dialogs.fileAnswers = {outside.string(), program.string(), tooLong.string(), inside.string()};
  firm.dialogs.expect(rec::kScanOutsideFirm, Icon::Information, {kOk}, kOk);
  firm.dialogs.expect(rec::kScanOnlyPdfJpg, Icon::Information, {kOk}, kOk);
  firm.dialogs.expect(rec::kScanPathTooLong + longName, Icon::Information, {kOk}, kOk);
  open([&](au2fapoe& f) {
    for (int refused = 0; refused < 3; ++refused) {
      f.buttonNamed("cmdZapsatPdf")->click();
      EXPECT_FALSE(f.released());
      EXPECT_EQ(text::trim(firm.table("dofa").text("cestapj")), "PDFJPG\\F0.pdf");
      EXPECT_TRUE(viewer.source().isEmpty());  // never shown
    }
    f.buttonNamed("cmdZapsatPdf")->click();
    EXPECT_FALSE(f.released());
    EXPECT_EQ(text::trim(firm.table("dofa").text("cestapj")), "Skeny\\F7.pdf");
    EXPECT_EQ(shown(), inside);
    f.buttonNamed("cmdUlozit")->click();
  });
  EXPECT_TRUE(firm.dialogs.done());
  // The firm folder had no PDFJPG: the dialog started in the firm folder.
  EXPECT_EQ(firm.dialogs.fileStartDirs.front(), firm.dir.path().string());
  for (const fs::path& p : {outside, program, tooLong, inside}) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_FALSE(fs::exists(firm.dir.path() / "PDFJPG" / "F7.pdf"));
  stored([](db::Table& book) { EXPECT_EQ(text::trim(book.text("cestapj")), "Skeny\\F7.pdf"); });

  // The register shows the stored link later.
  viewer.setSource(QUrl());
  host.script("a17fakt", [&](formular& f) {
    auto& frame = dynamic_cast<rec::ui::a17fakt&>(f);
    auto* page = dynamic_cast<rec::ui::ReceivedPage*>(frame.page(1));
    ASSERT_NE(page, nullptr);
    page->blockList()->setValue(QStringLiteral("U"));
    page->blockLeft();
    ASSERT_TRUE(firm.table("dofa").goTop());
    page->buttonNamed("Button8")->click();
    frame.finish();
  });
  rec::ui::a17fakt frame(s, host);
  host.open(frame);
  EXPECT_EQ(shown(), inside);
}

}  // namespace
}  // namespace obr::earlier::received::ui
