/*
 * Lets the user narrow printouts of the long-term asset register to one centre, pick their order
 * and start one of six. The centre list and the order options are bound to the shared values
 * `qstre` and `qsetrid`, so the choice lives in the session and is not passed as arguments. A
 * printout button hands its number to runPrintout together with a callback that opens the print
 * dialog. The form is refreshed after each choice of a centre and each printout.
 */
#include "assets/screens/printout_menu.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "runtime/db/table.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::assets::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

u2himtis::u2himtis(Session& s, ScreenHost& host, QWidget* parent)
    : formular(s, host, QStringLiteral("U2HIMTIS"), parent) {
  auto* layout = new QVBoxLayout(this);
  centreCheck_ = new obcheck(this, QStringLiteral("Check1"), QStringLiteral("Středisko"));
  connect(centreCheck_, &QCheckBox::toggled, this, &u2himtis::centreTicked);
  layout->addWidget(centreCheck_);
  centres_ = new obcombo(s.data().get("stredi"), this, QStringLiteral("Combo1"));
  centres_->addColumn("stredisko");
  centres_->addColumn("nazev");
  centres_->bind(bindValue(s.values(), "qstre"));
  connect(centres_, &obcombo::chosen, this, [this] { refreshForm(); });
  layout->addWidget(centres_);
  order_ = new oboptions(this, QStringLiteral("Optiongroup1"),
                         {QStringLiteral("Inventarní číslo"), QStringLiteral("Středisko"), QStringLiteral("Účty"),
                          QStringLiteral("Skupiny"), QStringLiteral("Název"), QStringLiteral("Datum aktiv.")},
                         QStringLiteral("Setřídit podle:"));
  order_->bind(bindValue(s.values(), "qsetrid"));
  layout->addWidget(order_);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  const char* captions[] = {"Roční odpisy daňové i učetní", "Měsíční odpisy účetní",
                            "Skupiny 1,2,3",                "Přehled kmenových karet daňový",
                            "Inventární seznam majetku",    "Přehled kmenových karet účetní"};
  // The index doubles as the `Printout` value, so the captions must stay in the order of that
  // enumeration. For i = 2, "Skupiny 1,2,3" becomes Command3, prints `Printout` 2 and sits in row
  // 1, column 0.
  for (int i = 0; i < 6; ++i) {
    auto* b = new button(this, QStringLiteral("Command%1").arg(i + 1), QString::fromUtf8(captions[i]));
    const auto p = static_cast<Printout>(i);
    connect(b, &QPushButton::clicked, this, [this, p] { print(p); });
    grid->addWidget(b, i / 2, i % 2);
    buttons_.push_back(b);
  }
  // Never offered: nothing prints the overview of all assets.
  overview_ = new button(this, QStringLiteral("Command7"), QStringLiteral("Celkový přehled o majetku"));
  overview_->setVisible(false);
  overview_->setEnabled(false);
  grid->addWidget(overview_, 3, 0);
  back_ = new buttonnavrat(s, this, QStringLiteral("Buttonnavrat1"));
  layout->addWidget(back_);
}

void u2himtis::init() {
  Session& s = session();
  setWindowTitle(QStringLiteral(" Výběr tisku ") + QString(10, ' ') +
                 QString::fromStdString(s.values().text("qfirma")).left(30));
  // The order starts again at the first option on each opening, whereas a centre left in `qstre`
  // stays in force.
  s.values().set("qsetrid", 1);
  const bool chosen = !text::trim(s.values().text("qstre")).empty();
  centres_->setVisible(chosen);
  centres_->setEnabled(chosen);
  refreshForm();
}

void u2himtis::centreTicked(bool on) {
  centres_->setVisible(on);
  centres_->setEnabled(on);
  // Emptying `qstre` is what lifts the restriction; hiding the list alone would leave the last
  // centre in the session.
  if (!on) session().values().set("qstre", std::string());
  refreshForm();
}

void u2himtis::print(Printout p) {
  // The dialog is built inside the callback, so it exists only if runPrintout calls back.
  runPrintout(session(), p, [this] {
    tiskset dialog(session(), host());
    host().open(dialog);
  });
  refreshForm();
}

int open_u2himtis(Session& session, ScreenHost& host) {
  u2himtis form(session, host);
  return host.open(form);
}

}  // namespace obr::assets::ui
