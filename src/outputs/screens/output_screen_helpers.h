#pragma once
// What the outputs' result screens share: how amounts and captions are
// shown, where their sheets are written and how they are shown.

#include <QGridLayout>
#include <QGroupBox>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>

#include "runtime/decimal.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/sheet_view.h"
#include "runtime/session.h"

namespace obr::outputs::ui {

using obr::ui::kSpreadsheetShown;
using obr::ui::kSpreadsheetShownEnglish;
using obr::ui::openInDesktop;
using obr::ui::sheetFile;
using obr::ui::showSheet;
using obr::ui::WorkbookViewer;

bool english(const SharedValues& v);
QString q(const std::string& s);
// The list's and the totals' amounts: thousands apart, 0 shown blank.
std::string amountText(const Decimal& d);
// Gives the child `name` of `parent` the caption: a label's text or a
// group's title (the English captions of the conditions forms).
void setChildCaption(QWidget& parent, const char* name, const char* caption);
// The width of the chart's account field.
int accountFieldWidth(Session& s);
// "<caption>" + firm + year, or the English caption, firm, a blank and year.
QString outputCaption(const SharedValues& v, const std::string& czech, const std::string& english);

// The period group of the outputs' conditions forms: "K datumu" / "Za
// období" into `qoddo` (the from-date enabled only for the period), the
// dates `datod` and `datdo`.
struct PeriodGroup {
  QWidget* box;
  obr::ui::oboptions* mode;
  obr::ui::cntdatumovka* from;
  obr::ui::cntdatumovka* to;
};
PeriodGroup periodGroup(Session& s, QWidget* form);
// The period group's English captions but its hint, which each form words
// its own way.
void englishPeriodCaptions(QWidget& form, obr::ui::oboptions* mode);

// The accounts group "ÚČTY" of the balance sheet's and the profit and
// loss's conditions: its hint across `hintSpan` columns, "Analytické" /
// "Syntetické" / "Skupiny" into `qanal` and "jen nenulové" / "všechny" into
// `qnenulo`. The form places the two choices in `layout` itself.
struct AccountsGroup {
  QGroupBox* box;
  QGridLayout* layout;
  obr::ui::oboptions* listing;
  obr::ui::oboptions* nonZero;
};
AccountsGroup accountsGroup(Session& s, QWidget* form, int hintSpan);

// A period's start after its end, told in a message; only a period ("Za
// období", not "K datumu") has a start of its own.
bool periodStartRefused(Session& s);

}  // namespace obr::outputs::ui
