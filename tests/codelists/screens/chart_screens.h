#pragma once
// What the tests of the chart screens share: the firm of chart_firm.h with
// a scripted screen host, the chart listing registered for the print
// dialog, and a user's typing into the entry fields.

#include <QLineEdit>
#include <cstdio>
#include <string>

#include "codelists/chart_firm.h"
#include "codelists/codelist_reports.h"
#include "runtime/dialogs.h"
#include "runtime/report.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"

namespace obr::test {

class ChartScreens : public ::testing::Test {
 protected:
  ChartScreens() {
    if (!report::programReports().contains(codelists::kChartReport)) codelists::addCodelistReports(report::programReports());
  }

  // Types into a field and leaves it, as a user does.
  static void type(QLineEdit* field, const std::string& text) {
    field->setFocus();
    field->setText(QString::fromStdString(text));
    field->setModified(true);
    emit field->editingFinished();
  }

  // Makes the grid's row showing the account the current one.
  static bool choose(ui::obgrid* grid, const std::string& account) {
    ui::TableModel& m = grid->tableModel();
    m.countAll();
    for (int r = 0; r < m.rowCount(); ++r) {
      if (m.data(m.index(r, 0)).toString().trimmed().toStdString() == account) {
        grid->setCurrentIndex(m.index(r, 0));
        return true;
      }
    }
    return false;
  }

  // What a grid shows in a column, row by row.
  static std::vector<std::string> shown(ui::obgrid* grid, int column) {
    ui::TableModel& m = grid->tableModel();
    m.countAll();
    std::vector<std::string> out;
    for (int r = 0; r < m.rowCount(); ++r) out.push_back(m.data(m.index(r, column)).toString().trimmed().toStdString());
    return out;
  }

  void expectMessage(const std::string& text) {
    firm.dialogs.expect(text, Icon::Information, {kOk}, kOk, kInfoTitle);
  }
  void expectQuestion(const std::string& text, const std::string& answer) {
    firm.dialogs.expect(text, Icon::Question, {kYes, kNo, kCancel}, answer);
  }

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

  ChartFirm firm;
  Session& s = firm.s;
  ui::ScriptedScreenHost host;
};

}  // namespace obr::test
