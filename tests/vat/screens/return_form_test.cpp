// The VAT return form: recomputation on leaving an amount, the kind of the
// filing, the saves, the template, the filing and the portal's address.
#include "vat/screens/return_form.h"

#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QLabel>
#include <QtTest/QTest>

#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "vat/filings/filing_firm.h"
#include "vat/records_screen.h"
#include "vat/return_form.h"
#include "vat/screens/filing_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::vat::ui;
using obr::ui::formular;

namespace {

class ReturnForm : public ::testing::Test {
 protected:
  ReturnForm() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("qfirma", std::string("Pokusná firma"));
    v.set("qqrok", std::string("24"));
    v.set("quloha", std::string("U2"));
    v.set("datod", Date::ymd(2024, 3, 1));
    v.set("datdo", Date::ymd(2024, 3, 31));
    v.set("QEPOADRESA", std::string("https://portal.example/podani"));
    v.set("QEPOSCHEMA", test::schemaFolder().string());
    v.set("Qkamimp", std::string(" "));
    firm.add("dph", {{{"obdobi", "03"}, {"ucel", "Opravné"}, {"i1b", 3}}});
    vat::openReturnsBuffered(s);
    dph().go(1);  // the filer's full record is the first
  }
  db::Table& dph() { return s.data().get("dph"); }
  // Opens the form on the current record with the handler as the user.
  void run(std::function<void(dph16pri&)> user) {
    host.script("dph16pri", [user](formular& f) { user(static_cast<dph16pri&>(f)); });
    dph16pri form(s, host);
    host.open(form);
    EXPECT_EQ(host.waiting(), 0u);
  }
  static void focus(QWidget* w) {
    w->window()->activateWindow();
    w->setFocus();
    QApplication::processEvents();
  }
  // Types a value into an amount and leaves it for the next one.
  static void type(dph16pri& f, const char* field, const QString& value, const char* next = "i66") {
    obr::ui::get* g = f.field(field);
    ASSERT_NE(g, nullptr) << field;
    for (int i = 0; i < f.pages()->count(); ++i)
      if (f.pages()->widget(i)->isAncestorOf(g)) f.pages()->setCurrentIndex(i);
    focus(g);
    g->selectAll();
    QTest::keyClicks(g, value);
    focus(f.field(next));
  }
  static QString shown(dph16pri& f, const char* field) { return f.field(field)->text(); }

  test::FilingFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  test::TempDir out;
};

TEST_F(ReturnForm, TheCaptionsOfTheFilerAndOfTheLinesAreSpelledRight) {
  const char* captions[] = {
      "Hlavní ekonomická činnost dle číselníku CZ-NACE (číselný kód 6 znaků)",
      "25 Režim přenesení daňové povinnosti (§92a) - dodavatel zboží nebo poskytovatel služeb",
  };
  run([&](dph16pri& f) {
    std::set<std::string> shown;
    for (const QLabel* l : f.findChildren<QLabel*>()) shown.insert(l->text().toStdString());
    for (const char* caption : captions) EXPECT_TRUE(shown.contains(caption)) << caption;
    f.buttonNamed("cmdNavrat")->click();
  });
}

TEST_F(ReturnForm, LeavingAnAmountRecomputesTheLinesThatFollow) {
  run([&](dph16pri& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Přiznání k dani z přidané hodnoty Pokusná firma 24"));
    EXPECT_EQ(f.saveName()->text(), QStringLiteral("Řádné"));
    EXPECT_EQ(s.values().number("qdphvyk"), Decimal(1));
    // Shown as stored until an amount is left.
    EXPECT_EQ(shown(f, "i62"), "210");
    f.pages()->setCurrentIndex(3);
    type(f, "i40c", "1004");
    type(f, "i52a", "85");
    EXPECT_EQ(shown(f, "i46c"), "1004");
    EXPECT_EQ(shown(f, "i52b"), "854");
    type(f, "i40c", "-1001");
    EXPECT_EQ(shown(f, "i52b"), "-850");
    type(f, "i43a", "5000");
    EXPECT_EQ(shown(f, "i43a"), "0");
    type(f, "i43c", "210");
    f.pages()->setCurrentIndex(2);
    type(f, "i3b", "210", "i4a");
    EXPECT_EQ(dph().number("i43b"), Decimal(0));
    EXPECT_EQ(dph().number("i46b"), Decimal(0));
    EXPECT_TRUE(f.field("i46b")->isReadOnly());
    EXPECT_TRUE(f.field("i64")->isReadOnly());
    EXPECT_FALSE(f.field("i43b")->isReadOnly());
    // Leaving with the name unchanged stores the return.
    f.buttonNamed("cmdNavrat")->click();
  });
  EXPECT_EQ(dph().diskValue("i3b").number(), Decimal(210));
  // Line 46 then holds −1001 + 210.
  EXPECT_EQ(dph().diskValue("i52b").number(), Decimal(-672));
}

TEST_F(ReturnForm, TheFilingKindFollowsTheReturnsName) {
  for (const auto& [name, kind] : {std::pair{"Dodatečné", 3}, std::pair{"Opravné", 2}, std::pair{"Řádné", 1}}) {
    dph().set("ucel", std::string(name));
    run([&, kind = kind](dph16pri& f) {
      EXPECT_EQ(s.values().number("qdphvyk"), Decimal(kind));
      f.setAskOnRelease(false);
      f.release();
    });
  }
  dph().revert();
}

TEST_F(ReturnForm, SavingUnderAnotherNameAsksAndRefusalsStoreNothing) {
  // The name of another return of the period: asked before it is replaced.
  run([&](dph16pri& f) {
    type(f, "i1a", "500");
    EXPECT_TRUE(dph().rowChanged());
    f.saveName()->setText(QStringLiteral("Opravné"));
    firm.dialogs.expect(vat::saveAsQuestion("Opravné"), Icon::Question, {"Ano", "Ne", "Storno"}, "Ano");
    firm.dialogs.expect(vat::kOverwriteReturn, Icon::Critical, {"Ano", "Ne"}, "Ne", vat::kOverwriteTitle);
    // The return on screen still holds its edit: the form's closing question.
    firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {"Ano", "Ne"}, "Ne");
    f.buttonNamed("cmdNavrat")->click();
  });
  EXPECT_EQ(dph().recordCount(), 2u);
  dph().go(2);
  EXPECT_EQ(dph().diskValue("i1a").number(), Decimal(0));
  dph().go(1);
  EXPECT_EQ(dph().diskValue("i1a").number(), Decimal::fromUnits(123450, 2));

  // A model name drops the edits.
  run([&](dph16pri& f) {
    type(f, "i1a", "700");
    f.saveName()->setText(QStringLiteral("VZOR1"));
    firm.dialogs.expect(vat::saveAsQuestion("VZOR1"), Icon::Question, {"Ano", "Ne", "Storno"}, "Ano");
    f.buttonNamed("cmdNavrat")->click();
  });
  EXPECT_FALSE(dph().hasChanges());
  EXPECT_EQ(dph().recordCount(), 2u);
  EXPECT_EQ(dph().diskValue("i1a").number(), Decimal::fromUnits(123450, 2));
}

TEST_F(ReturnForm, TheTemplateTakesTheHeaderThroughTheChoosersFilter) {
  dph().go(2);
  vat::restrictToPeriod(dph(), "03");
  ASSERT_TRUE(dph().locate([this](const db::Row& r) { return text::trim(r.text(dph().field("ucel"))) == "Opravné"; }));
  run([&](dph16pri& f) {
    f.field("sestavil")->setText(QStringLiteral("Jana Nová"));
    f.field("sestavil")->setModified(true);
    emit f.field("sestavil")->editingFinished();
    f.field("datnarzast")->setText(QStringLiteral("05.05.1975"));
    f.field("datnarzast")->setModified(true);
    emit f.field("datnarzast")->editingFinished();
    firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {"Ano", "Ne"}, "Ne");
    f.buttonNamed("cmdSablona")->click();
  });
  dph().go(1);
  EXPECT_EQ(text::trim(dph().diskValue("sestavil").text()), "Jana Nová");
  EXPECT_EQ(text::trim(dph().diskValue("datnarzast").text()), "");
  dph().go(2);
  EXPECT_EQ(text::trim(dph().diskValue("sestavil").text()), "");
}

TEST_F(ReturnForm, ViewOnlyDisablesTheTemplateAndStoresNothing) {
  s.values().set("QPRU2", 1);
  run([&](dph16pri& f) {
    EXPECT_FALSE(f.buttonNamed("cmdSablona")->isEnabled());
    type(f, "i1a", "900");
    f.buttonNamed("cmdNavrat")->click();
  });
  EXPECT_FALSE(dph().hasChanges());
  EXPECT_EQ(dph().diskValue("i1a").number(), Decimal::fromUnits(123450, 2));
}

TEST_F(ReturnForm, TheFilingRightAfterOpeningWritesTheStoredValues) {
  // The filing's message tells whether the file was checked against the schemas.
  OBR_NEEDS_PORTAL_SCHEMAS();
  const std::filesystem::path target = out / "DPH.xml";
  firm.set("i52b", 100);  // not what line 52 would be recomputed to
  run([&](dph16pri& f) {
    EXPECT_FALSE(f.noSectionC()->isChecked());
    firm.dialogs.fileAnswers = {target.string()};
    firm.dialogs.expect(kReturnDone, Icon::Information, {"OK"}, "OK", kExportTitle);
    f.buttonNamed("cmdOdeslat")->click();
    f.buttonNamed("cmdNavrat")->click();
  });
  const std::string xml = test::readFile(target);
  EXPECT_NE(xml.find("trans=\"A\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("odp_uprav_kf=\"100\""), std::string::npos) << xml;
}

TEST_F(ReturnForm, CtrlClickOpensOnlyASecurePortalAddress) {
  std::vector<std::string> opened;
  run([&](dph16pri& f) {
    f.setBrowser([&](const std::string& url) { opened.push_back(url); });
    EXPECT_EQ(f.portalAddress(5)->text(), QStringLiteral("https://portal.example/podani"));
    QTest::mouseClick(f.portalAddress(6), Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(f.portalAddress(6), Qt::LeftButton);
    s.values().set("QEPOADRESA", std::string("file:///etc/passwd"));
    firm.dialogs.expect(kNotHttps, Icon::Information, {"OK"}, "OK");
    f.openPortal();
    f.buttonNamed("cmdNavrat")->click();
  });
  EXPECT_EQ(opened, (std::vector<std::string>{"https://portal.example/podani"}));
}

}  // namespace
