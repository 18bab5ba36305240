#pragma once
// A records screen driven as a user would: the VAT test firm with a user
// of full rights, the scripted screen host and links, and reading back what
// a tab's list shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "vat/screens/records_screen.h"
#include "vat/vat_firm.h"

namespace obr::test {

inline const std::vector<std::string> kStartButtons{"Ano", "Ne", "Storno"};

class RecordsScreenTest : public ::testing::Test {
 protected:
  RecordsScreenTest() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("qqrok", std::string("24"));
    v.set("quloha", std::string("U2"));
  }
  void start(const std::string& answer) {
    firm.dialogs.expect(vat::ui::kStartQuestion, Icon::Question, kStartButtons, answer, vat::ui::kStartTitle);
  }
  db::Table& dph() { return s.data().get("dph"); }
  // The numbers of a field over the rows a tab's list shows.
  std::vector<Decimal> shown(vat::ui::dph17f& r, int tab, const char* field) {
    std::vector<Decimal> out;
    r.grid(tab)->table().scan([&](db::Table& x) { out.push_back(x.number(field)); });
    return out;
  }
  std::vector<std::filesystem::path> listFiles() {
    std::vector<std::filesystem::path> out;
    for (const char* l : {"soubor", "soubor1", "soubor2", "soubor3", "soubor4", "soubor5"})
      out.emplace_back(s.values().text(l));
    return out;
  }
  static void focus(QWidget* w) {
    w->window()->activateWindow();
    w->setFocus();
    QApplication::processEvents();
  }

  VatFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  vat::ui::VatLinks links;
};

}  // namespace obr::test
