/*
 * Offers two dialogs for work on depreciation plans: one recalculates the cards or transfers the
 * period's depreciation to the printed overview, the other deletes plans. Both create their
 * buttons in loops over small tables whose order must match the handlers connected to them. The
 * work applies to the current `ezakpro` asset or, through forEachAsset(), to the whole set. In the
 * first dialog a handler asks, calculates, commits and closes, and it closes after a refusal too.
 */
#include "assets/screens/plan_dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "assets/depreciation.h"
#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::assets::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

struct Command {
  const char* caption;
  const char* tooltip;
};
// The first index is the group, the second the target: selected tax, selected accounting, all tax,
// all accounting. The constructor connects the handlers in the same order, so the two have to
// change together.
const Command kRefresh[2][4] = {
    {{"Vybraný daňový", "1. Aktualizace oprávek a zůst.cen na kartách podle celk.cen a odpisů"},
     {"Vybraný  účetní", "Vypočítá zůst.cenu a oprávky podle celk.ceny a odpisů"},
     {"Všechny daňové", "Vypočítá zůst.ceny a oprávky podle celk.cen a odpisů"},
     {"Všechny účetní", "1. Aktualizace oprávek a zůst.cen na kartách podle celk.cen a odpisů"}},
    {{"Vybraný daňový", "Převede vybraný daňový odpis tohoto úč.období do přehledu pro tisk"},
     {"Vybraný  účetní", "Převede vybraný účetní odpis tohoto úč.období do přehledu pro tisk"},
     {"Všechny daňové", "Převede všechny daňové odpisy tohoto úč.období do přehledu pro tisk"},
     {"Všechny účetní", "Převede všechny účetní odpisy tohoto úč.období do přehledu pro tisk"}},
};

// The current asset as the single-asset questions name it: the inventory
// number as stored, padded to its field, and the name right after it.
std::string currentAsset(Session& s) {
  // The padding is what separates number and name: "0012  " and "Lis   " give "0012  Lis". A
  // number that fills its field is followed by the name without a gap.
  const db::Table& card = s.data().get("ezakpro");
  return card.text("invci") + std::string(text::trimRight(card.text("nazev")));
}

// Only the exact answer "A" counts as consent; anything else is a refusal.
bool confirmed(Session& s, const std::string& question) { return anone(s, question) == "A"; }

// Selects the cards first because TUPDATE() is given no table. The mode is an empty value unless
// the caller passes one.
void commitCards(Session& s, const Value& mode = Value()) {
  s.data().select("ezakpro");
  TUPDATE(s, mode);
}

}  // namespace

u2vyodp::u2vyodp(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("U2VYODP"), parent) {
  auto* layout = new QVBoxLayout(this);
  // In each pair the first text is the title of the group box, the second the label inside it.
  const char* const headings[2][2] = {
      {"1. Aktualizace karet - přepočítá oprávky a zůst.ceny  ", "na kartách podle celk.cen a odpisů"},
      {"2. Aktualizace přehledu ročních odpisů ", "pro toto účetní období (pro tisk)"}};
  for (int g = 0; g < 2; ++g) {
    auto* box = new QGroupBox(QString::fromUtf8(headings[g][0]), this);
    box->setObjectName(QStringLiteral("Group%1").arg(g + 1));
    auto* bl = new QVBoxLayout(box);
    // The full name is needed because plain `text` means the helper namespace in this file.
    bl->addWidget(new obr::ui::text(box, QStringLiteral("Label%1").arg(g + 1), QString::fromUtf8(headings[g][1])));
    auto* row = new QHBoxLayout;
    for (int n = 0; n < 4; ++n) {
      // Numbers run on across the groups: g = 1 and n = 2 give 1 * 4 + 2 + 1, so "Command7", which
      // is connected to taxAll(2).
      auto* b = new button(box, QStringLiteral("Command%1").arg(g * 4 + n + 1), QString::fromUtf8(kRefresh[g][n].caption));
      b->setToolTip(QString::fromUtf8(kRefresh[g][n].tooltip));
      commands_[g][n] = b;
      row->addWidget(b);
    }
    bl->addLayout(row);
    layout->addWidget(box);
  }
  end_ = new buttonkonec(session, this, QStringLiteral("Buttonkonec1"));
  layout->addWidget(end_);
  // The handlers count groups from 1, the array from 0. Each lambda copies g, since the loop
  // variable is gone by the time a button is clicked.
  for (int g = 1; g <= 2; ++g) {
    connect(commands_[g - 1][0], &QPushButton::clicked, this, [this, g] { taxOne(g); });
    connect(commands_[g - 1][1], &QPushButton::clicked, this, [this, g] { accountingOne(g); });
    connect(commands_[g - 1][2], &QPushButton::clicked, this, [this, g] { taxAll(g); });
    connect(commands_[g - 1][3], &QPushButton::clicked, this, [this, g] { accountingAll(g); });
  }
}

void u2vyodp::init() {
  setWindowTitle(QStringLiteral("Převod vypočítaných odpisů do přehledu"));
  session().data().select("ezakpro");
}

// Group 1 recalculates the card through OPRAVKYD(), group 2 updates the overview through
// U2AKODD(), which takes the asset's `evcis`.
void u2vyodp::taxOne(int group) {
  Session& s = session();
  const std::string question = group == 1 ? "Opravdu mám přepočítat oprávky a zůst.ceny pro " + currentAsset(s)
                                          : "Opravdu mám aktualizovat daňový odpis pro " + currentAsset(s);
  // The question comes first in the condition, so it is asked even when there is no current asset;
  // the calculation and the commit are then skipped.
  if (confirmed(s, question) && !s.data().get("ezakpro").eof()) {
    if (group == 1)
      OPRAVKYD(s);
    else
      U2AKODD(s, s.data().get("ezakpro").number("evcis"));
    commitCards(s);
  }
  // Reached after a refusal as well, so Accepted does not tell the opener that anything was
  // calculated.
  release(QDialog::Accepted);
}

// The same course as taxOne(), with OPRAVKYU() and U2AKODU() for the accounting plan.
void u2vyodp::accountingOne(int group) {
  Session& s = session();
  const std::string question = group == 1 ? "Opravdu mám přepočítat oprávky a zůst.ceny pro " + currentAsset(s)
                                          : "Opravdu mám aktualizovat účetní odpis pro " + currentAsset(s);
  if (confirmed(s, question) && !s.data().get("ezakpro").eof()) {
    if (group == 1)
      OPRAVKYU(s);
    else
      U2AKODU(s, s.data().get("ezakpro").number("evcis"));
    commitCards(s);
  }
  release(QDialog::Accepted);
}

void u2vyodp::taxAll(int group) {
  Session& s = session();
  const std::string question = group == 1 ? "Opravdu mám přepočítat oprávky a zůst.ceny?"
                                          : "Opravdu mám aktualizovat přehled daňových odpisů?";
  // No test for a current asset is made here, as forEachAsset() supplies the records. The lambda
  // reads `evcis` anew on each call, and a single commit follows the loop.
  if (confirmed(s, question)) {
    if (group == 1)
      forEachAsset(s, [](Session& x) { OPRAVKYD(x); });
    else
      forEachAsset(s, [](Session& x) { U2AKODD(x, x.data().get("ezakpro").number("evcis")); });
    commitCards(s);
  }
  release(QDialog::Accepted);
}

void u2vyodp::accountingAll(int group) {
  Session& s = session();
  const std::string question = group == 1 ? "Opravdu mám přepočítat oprávky a zůst.ceny?"
                                          : "Opravdu mám aktualizovat přehled účetních odpisů?";
  if (confirmed(s, question)) {
    if (group == 1) {
      forEachAsset(s, [](Session& x) { OPRAVKYU(x); });
      commitCards(s);
    } else {
      // Here each asset is committed within the loop, with mode 1, while the recalculation above
      // commits once at the end.
      forEachAsset(s, [](Session& x) {
        U2AKODU(x, x.data().get("ezakpro").number("evcis"));
        commitCards(x, Value(1));
      });
    }
  }
  release(QDialog::Accepted);
}

u2rusodp::u2rusodp(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("U2RUSODP"), parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, QStringLiteral("Label1"), QStringLiteral("Vlož způsob rušení odpisu:")));
  const char* const captions[6] = {"Vybraný daňový ", "vYbraný  účetní", "Daňové všechny",
                                   "Učetní všechny",  "Všechny",         "Storno"};
  struct Deletion {
    PlanKinds kinds;
    bool all;
  };
  // Entry n belongs to caption n: the fifth, "Všechny", deletes both kinds for all assets. The
  // sixth caption is Storno and has no entry, hence the test n < 5 below.
  const Deletion deletions[5] = {{PlanKinds::Tax, false},
                                 {PlanKinds::Accounting, false},
                                 {PlanKinds::Tax, true},
                                 {PlanKinds::Accounting, true},
                                 {PlanKinds::Both, true}};
  for (int n = 0; n < 6; ++n) {
    commands_[n] = new button(this, QStringLiteral("Command%1").arg(n + 1), QString::fromUtf8(captions[n]));
    layout->addWidget(commands_[n]);
    if (n < 5) {
      // The lambda keeps its own copy, because the local array ends with the constructor and the
      // click comes later.
      const Deletion d = deletions[n];
      connect(commands_[n], &QPushButton::clicked, this, [this, d] {
        // `this->` is needed because the constructor's parameter `session` hides the method.
        deletePlans(this->session(), d.kinds, d.all);
        release(QDialog::Accepted);
      });
    } else {
      commands_[n]->setProperty(kCancelProperty, true);
      connect(commands_[n], &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
    }
  }
}

void u2rusodp::init() {
  const SharedValues& v = session().values();
  // The firm is trimmed so that exactly one space stands before the year: " ABC  " and "2020" end
  // the title with "ABC 2020".
  setWindowTitle(QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(std::string(text::trim(v.text("qfirma")))) +
                 QStringLiteral(" ") + q(v.text("qqrok")));
  session().data().select("ezakpro");
}

int open_u2vyodp(Session& session, ScreenHost& host) {
  u2vyodp dialog(session, host);
  return host.open(dialog);
}

int open_u2rusodp(Session& session, ScreenHost& host) {
  u2rusodp dialog(session, host);
  return host.open(dialog);
}

}  // namespace obr::assets::ui
