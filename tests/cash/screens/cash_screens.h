#pragma once
// What the tests of the cash screens share: the cash firm with the tables
// the screens read, a scripted screen host, the cash reports registered for
// the print dialog, and a user's typing.

#include <QLineEdit>
#include <cstdio>
#include <string>

#include "cash/cash_reports.h"
#include "cash/cash_firm.h"
#include "runtime/dialogs.h"
#include "runtime/report.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/screen_host.h"

namespace obr::test {

class CashScreens : public ::testing::Test {
 protected:
  CashScreens() {
    if (!report::programReports().contains(cash::kVoucherReport)) cash::addCashReports(report::programReports());
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("qwindtyt", std::string(" OBRATIN - účetnictví pro: "));
    v.set("qpozn", std::string("  "));
    for (const char* t : {"stredi", "rozvrh", "bloky"}) firm.table(t);
    firm.chart({"211.00", "221.00", "311.00", "343.10", "501.00", "602.00"});
  }

  // Types into a field and leaves it, as a user does.
  static void type(QLineEdit* field, const std::string& text) {
    field->setFocus();
    field->setText(QString::fromStdString(text));
    field->setModified(true);
    emit field->editingFinished();
  }

  void expectStop(const std::string& text) { firm.dialogs.expect(text, Icon::Critical, {kOk}, kOk); }

  // The text of a PDF file by poppler's pdftotext (Debian poppler-utils).
  static std::string pdfText(const std::string& file) {
    const std::string command = "pdftotext -layout -enc UTF-8 '" + file + "' - 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
      char buf[4096];
      std::size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      EXPECT_EQ(::pclose(p), 0) << "pdftotext failed: install poppler-utils (scripts/setup)";
    }
    return out;
  }

  // The files of the firm folder whose names begin with a digit: work tables left behind.
  std::vector<std::string> workFiles() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(firm.dir.path())) {
      const std::string name = e.path().filename().string();
      if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.front()))) out.push_back(name);
    }
    return out;
  }

  CashFirm firm;
  Session& s = firm.s;
  ui::ScriptedScreenHost host;
};

}  // namespace obr::test
