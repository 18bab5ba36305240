/*
 * Builds and runs the control-account check screen in three variants. The variant supplies the
 * texts and, together with the ledger of the button pressed, the mode the engine runs in. Choices
 * about blocks travel through the shared values `Qblok` and `Qretez`, not through parameters, so
 * init() blanks both when the screen starts. A run button leads to run(), which asks for the
 * conditions, shows the figures, starts the engine and activates the screen again.
 */
#include "checks/screens/account_check.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "checks/customers.h"
#include "data/open.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"

namespace obr::checks::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

struct VariantTexts {
  const char* name;
  const char* documents;
  const char* debit;
  const char* credit;
  const char* amountHeader;
  const char* documentHeader;
};

// The enumerator's number is the index, so the rows must stand in the order of Variant's
// enumerators, and a new variant needs its row here.
const VariantTexts& textsOf(Variant v) {
  static const VariantTexts kTexts[] = {
      {"u2porzp", "Faktury zapsané", "Má dáti (zapsáno 311) :", "Dal (zapsáno 321):", "Deník", "Faktura"},
      {"u2porzp1", "Faktury zaplacené", "Má dáti (zapl. 321):", "Dal (zapl. 311):", "Částka", "Docastka"},
      {"u2porzp2", "Faktury nezaplacené", "Má dáti 311/321:", "Dal  321/311:", "Částka", "Docastka"},
  };
  return kTexts[static_cast<int>(v)];
}

// Filled by position: debit and credit come before documents, unlike in VariantTexts. A swapped
// pair would still compile and put the wrong label on a figure.
FigureLabels labelsOf(Variant v) {
  const VariantTexts& t = textsOf(v);
  return {QString::fromUtf8(t.debit), QString::fromUtf8(t.credit), QString::fromUtf8(t.documents),
          QString::fromUtf8(t.amountHeader), QString::fromUtf8(t.documentHeader)};
}

}  // namespace

u2porzp::u2porzp(Session& session, ScreenHost& host, Variant variant, QWidget* parent)
    : FindingsScreen(session, host, textsOf(variant).name, labelsOf(variant), parent), variant_(variant) {
  SharedValues& v = session.values();
  QGridLayout* g = figuresGrid();
  auto* runs = new QHBoxLayout;
  // The ledger is captured by value because the click comes long after this constructor's locals
  // are gone.
  const auto addRun = [&](Ledger l, const char* name, const QString& caption) {
    auto* b = new button(this, name, caption);
    b->setToolTip(QStringLiteral("Původni nastavení"));
    connect(b, &QPushButton::clicked, this, [this, l] { run(l); });
    runs->addWidget(b);
    runs_[l] = b;
  };
  addRun(Ledger::Receivables, "cmdPohledavky", QStringLiteral("&Pohledávky  311"));
  addRun(Ledger::Payables, "cmdZavazky", QStringLiteral("&Závazky 321"));
  // The button exists in the unpaid variant alone, and init() then hides it unless the customer is
  // kIvb.
  if (variant == Variant::Unpaid) addRun(Ledger::Advances, "cmdZalohy", QStringLiteral("&Zálohy nereal. 324"));
  runs->addStretch();
  g->addLayout(runs, 0, 0, 1, 4);

  blockCheck_ = new obcheck(this, "chkBlok", QStringLiteral("Blok"));
  g->addWidget(blockCheck_, 4, 2);
  blocks_ = new obcombo(session.data().get("bloky"), this, "cboBlok");
  for (const char* f : {"blok", "nazblok", "stredisko"}) blocks_->addColumn(f);
  blocks_->bind(bindValue(v, "Qblok"));
  g->addWidget(blocks_, 4, 3);
  // Unticking empties `Qblok`, so a block chosen earlier cannot go on narrowing the runs while its
  // list is hidden.
  connect(blockCheck_, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) this->session().values().set("Qblok", std::string());
    blocks_->setVisible(on);
  });

  leftOut_ = new get(this, "txtRetez");
  leftOut_->setMaxLength(15);
  leftOut_->bind(bindValue(v, "Qretez"));
  g->addWidget(new obr::ui::text(this, "lblRetez", QStringLiteral("Bez bloku:")), 5, 2);
  g->addWidget(leftOut_, 5, 3);

  // The unpaid print leaves out the findings whose journal side is negative.
  if (variant == Variant::Unpaid) {
    // The field's number is looked up once and kept by the filter. Zero passes: of -120, 0 and 35
    // the print keeps 0 and 35.
    const int amount = findings().field("dncastka");
    printButton()->setAction([this, amount] {
      printFindings([amount](const db::Row& r) { return r.number(amount) >= Decimal(); });
    });
  }
  // The recorded variant forgets the block on leaving; the other two leave `Qblok` as it is.
  endButton()->setAction([this] {
    if (variant_ == Variant::Recorded) this->session().values().set("Qblok", std::string());
    endButton()->defaultAction();
  });
}

// Null when the variant has no such button, which init() relies on for the advances.
button* u2porzp::runButton(Ledger l) const {
  auto it = runs_.find(l);
  return it == runs_.end() ? nullptr : it->second;
}

// The shared values are reset before refreshForm(), so that the bound fields show the blanks and
// not the choices of an earlier screen.
void u2porzp::init() {
  SharedValues& v = session().values();
  v.set("Qblok", std::string());
  setWindowTitle(QString::fromStdString(" Kontrola dat: " + std::string(10, ' ') + text::left(v.text("qfirma"), 30)));
  v.set("Qretez", std::string(30, ' '));
  const int customer = data::customerNumber(session());
  showWithCaption(leftOut_, customer == kLomdar);
  if (button* advances = runButton(Ledger::Advances)) advances->setVisible(customer == kIvb);
  refreshForm();
  FindingsScreen::init();
}

// A `Qblok` of nothing but blanks counts as no block. The tick is set here but not taken away;
// without a block just the list is hidden.
void u2porzp::activated() {
  const bool chosen = !text::trim(session().values().text("Qblok")).empty();
  if (chosen) blockCheck_->setChecked(true);
  blocks_->setVisible(chosen);
}

// The conditions come first because the engine takes its account, period and blocks from the
// shared values.
void u2porzp::run(Ledger l) {
  askConditions(presetAccount(l));
  showFigures(accountFigures(session(), variant_, l));
  runEngine(modeOf(variant_, l));
  refreshForm();
  activate();
}

int open_u2porzp(Session& s, ScreenHost& host) {
  u2porzp screen(s, host, Variant::Recorded);
  return host.open(screen);
}
int open_u2porzp1(Session& s, ScreenHost& host) {
  u2porzp screen(s, host, Variant::Paid);
  return host.open(screen);
}
int open_u2porzp2(Session& s, ScreenHost& host) {
  u2porzp screen(s, host, Variant::Unpaid);
  return host.open(screen);
}

}  // namespace obr::checks::ui
