/*
 * Supplies shared parts for output condition forms: a period group, an accounts group, captions in
 * two languages and a check of the entered dates. The controls are bound straight to the session's
 * shared values, so a choice made on the form is what the date check here reads afterwards. Each
 * group function returns its controls, and the calling form finishes the placing.
 */
#include "outputs/screens/output_screen_helpers.h"

#include "runtime/db/workspace.h"
#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "outputs/output_conditions.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"

namespace obr::outputs::ui {

// Looks for a label of that name first and a group box second; if the form has neither, nothing
// happens, so a mistyped name goes unnoticed.
void setChildCaption(QWidget& parent, const char* name, const char* caption) {
  const QString n = QString::fromLatin1(name), text = QString::fromUtf8(caption);
  if (auto* label = parent.findChild<QLabel*>(n)) label->setText(text);
  else if (auto* box = parent.findChild<QGroupBox*>(n)) box->setTitle(text);
}

bool english(const SharedValues& v) { return text::trim(v.text("qmutace")) == "E"; }

QString q(const std::string& s) { return QString::fromStdString(s); }

// Zero gives an empty text rather than "0.00", so an empty field stands for a zero amount.
std::string amountText(const Decimal& d) { return d.isZero() ? std::string() : d.format(2); }

// Takes the width from the structure of `rozvrh`, so inputs follow the table if its account field
// changes.
int accountFieldWidth(Session& s) {
  db::Table& rozvrh = s.data().get("rozvrh");
  return rozvrh.structure().field(rozvrh.field("ucet")).width;
}

// The caption must end with its own blank, as none is added before the firm. "Rozvaha " with the
// firm "Firma   " and the year "2020" gives "Rozvaha Firma 2020".
QString outputCaption(const SharedValues& v, const std::string& czech, const std::string& englishCaption) {
  const std::string firm(text::trimRight(v.text("qfirma")));
  const std::string year(text::trim(v.text("qqrok")));
  // The firm's name is stored padded to its width; trimmed, a blank keeps
  // it apart from the year.
  return q((english(v) ? englishCaption : czech) + firm + " " + year);
}

// The box is a child of the form but is not put into the form's layout; the caller does that.
PeriodGroup periodGroup(Session& s, QWidget* form) {
  using namespace obr::ui;
  SharedValues& v = s.values();
  auto* period = new QGroupBox(QStringLiteral("OBDOBÍ"), form);
  period->setObjectName("grpObdobi");
  auto* pl = new QGridLayout(period);
  pl->addWidget(new textnavod(period, "lblNavodObdobi", QStringLiteral("Vlož období jako rozsah datumů od-do")), 0, 0,
                1, 4);
  auto* mode = new oboptions(period, "optOddo", {QStringLiteral("K datumu"), QStringLiteral("Za období")});
  mode->option(1)->setToolTip(QStringLiteral("Od počátku včetně zahrnutí počátečních zůstatků"));
  mode->option(2)->setToolTip(QStringLiteral("V rozsahu vložených datumů bez zahrnutí počátečních zůstatků"));
  mode->bind(bindValue(v, "qoddo"));
  pl->addWidget(mode, 1, 0, 1, 4);
  pl->addWidget(new obr::ui::text(period, "lblOd", QStringLiteral("Období od:")), 2, 0);
  auto* from = new cntdatumovka(s, period, "cntDatod");
  from->setToolTip(QStringLiteral("Datum od kterého má začínat výpis"));
  from->bind(bindValue(v, "datod"));
  pl->addWidget(from, 2, 1);
  pl->addWidget(new obr::ui::text(period, "lblDo", QStringLiteral("do:")), 2, 2);
  auto* to = new cntdatumovka(s, period, "cntDatdo");
  to->setToolTip(QStringLiteral("Datum do kterého má být výpis proveden"));
  to->bind(bindValue(v, "datdo"));
  pl->addWidget(to, 2, 3);
  // Option 1 counts from the beginning, so the start date is locked; option 2 opens it.
  // periodStartRefused follows the same rule.
  QObject::connect(mode, &oboptions::chosen, from, [from](int option) { from->setEnabled(option == 2); });
  return {period, mode, from, to};
}

// Relies on the object names and option order set in periodGroup, so a change there must be made
// here too.
void englishPeriodCaptions(QWidget& form, obr::ui::oboptions* mode) {
  setChildCaption(form, "grpObdobi", "Period");
  mode->option(1)->setText("Till the date");
  mode->option(2)->setText("For period");
  setChildCaption(form, "lblOd", "Period from");
  setChildCaption(form, "lblDo", "Till");
}

// The two option sets are created and bound but not placed; the returned grid lets each form
// arrange them. `hintSpan` is the number of columns the hint covers.
AccountsGroup accountsGroup(Session& s, QWidget* form, int hintSpan) {
  using namespace obr::ui;
  SharedValues& v = s.values();
  auto* accounts = new QGroupBox(QStringLiteral("ÚČTY"), form);
  accounts->setObjectName("grpUcty");
  auto* al = new QGridLayout(accounts);
  al->addWidget(new textnavod(accounts, "lblNavodUcty", QStringLiteral("Zvol které účty se budou vypisovat")), 0, 0,
                1, hintSpan);
  auto* listing = new oboptions(accounts, "optAnal",
                                {QStringLiteral("Analytické"), QStringLiteral("Syntetické"), QStringLiteral("Skupiny")});
  listing->bind(bindValue(v, "qanal"));
  auto* nonZero = new oboptions(accounts, "optNenulo", {QStringLiteral("jen nenulové"), QStringLiteral("všechny")});
  nonZero->option(1)->setToolTip(QStringLiteral("Jen ty, které mají nenulový poč.zůstatek nebo pohyb"));
  nonZero->bind(bindValue(v, "qnenulo"));
  return {accounts, al, listing, nonZero};
}

// True means the message has been shown and the caller should not go on. With `qoddo` at 1 the
// dates are not compared, so a start date left over in `datod` does no harm.
bool periodStartRefused(Session& s) {
  if (s.values().number("qoddo") != Decimal(2) || !startAfterEnd(s.values())) return false;
  zprava(s, kStartAfterEnd, true);
  return true;
}

}  // namespace obr::outputs::ui
