/*
 * Serves two variants of one conditions dialog from a single class, with `which_` deciding the
 * option texts, the extra check boxes and the rules applied on "OK". Most controls are bound to
 * shared values and need no copying. The summary check box is not, so `accept` passes its state to
 * the rules. The block list is unlocked by a choice in the first option group and locked again
 * whenever the window is activated.
 */
#include "ledger/screens/older_conditions_form.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "ledger/conditions_rules.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"

namespace obr::ledger::ui {

using namespace obr::ui;

OlderLedgerConditions::OlderLedgerConditions(Session& session, ScreenHost& host, OlderConditions which, QWidget* parent)
    : formular(session, host, which == OlderConditions::First ? "eipmdhv" : "eipmdhv2", parent), which_(which) {
  SharedValues& v = session.values();
  // This runs before any control is bound, so that the bindings below meet values the rules have
  // already prepared.
  olderConditionsOpened(v, which, session.today());
  const bool first = which == OlderConditions::First;
  auto* main = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  main->addLayout(form);
  for (const auto& [label, name, value] : {std::tuple{"Od datumu", "datum1", "datod"}, std::tuple{"Do datumu", "datum2", "datdo"}}) {
    auto* g = new get(this, QString::fromLatin1(name));
    g->bind(bindValue(v, value));
    form->addRow(new textbold(this, QStringLiteral("lbl") + name, QString::fromUtf8(label)), g);
  }
  blocks_ = new obcombo(data::firmTable(session, "bloky"), this, "cboBlok");
  blocks_->addColumn("blok");
  blocks_->addColumn("nazblok");
  blocks_->setToolTip(QStringLiteral("výběr bloku, funguje pouze když je zvolen výber blok "));
  blocks_->bind(bindValue(v, "Qblok"));
  form->addRow(new textbold(this, "lblBlok", QStringLiteral("Blok")), blocks_);

  auto* groups = new QHBoxLayout;
  main->addLayout(groups);
  // The option's position is what gets stored, so the same number means different things in the
  // two variants: 3 is the selected block in the first and ordering by overdue amounts in the
  // second.
  const QStringList gathering = first ? QStringList{QStringLiteral("Všechny podle  firem"), QStringLiteral("Všechny podle bloků"),
                                                    QStringLiteral("Vybraný blok")}
                                      : QStringList{QStringLiteral("Všechny podle  firem"), QStringLiteral("Všechny podle obratu"),
                                                    QStringLiteral("Všechny podle po splatnosti")};
  auto* byBlock = new oboptions(this, "Optiongroup1", gathering);
  byBlock->bind(bindValue(v, "qdrblok"));
  // The list follows each choice at once; `olderBlockChosen` decides from the option's number
  // whether a block may be picked.
  connect(byBlock, &oboptions::chosen, this, [this](int option) { blocks_->setEnabled(olderBlockChosen(option)); });
  groups->addWidget(byBlock);
  if (first) {
    auto* which = new oboptions(this, "Optiongroup2", {QStringLiteral("Všechny"), QStringLiteral("Jen po splatnosti")});
    which->bind(bindValue(v, "Qvybvse"));
    groups->addWidget(which);
  } else {
    // The second group shows the same value.
    auto* blocks = new oboptions(this, "Optiongroup2", {QStringLiteral("Všechny bloky"), QStringLiteral("Vybraný blok")});
    blocks->bind(bindValue(v, "qdrblok"));
    groups->addWidget(blocks);
  }

  // This box has no shared value behind it: `init` sets its starting state and `accept` reads it.
  summed_ = new obcheck(this, "chkSouhrn", QStringLiteral("Souhrn za firmu"));
  summed_->setToolTip(QStringLiteral("Každá firma bude sečtena v jedne řádek"));
  main->addWidget(summed_);
  if (first) {
    auto* cash = new obcheck(this, "chkHotovost", QStringLiteral("Včetně hotovostních dokladů"));
    cash->setToolTip(QStringLiteral("Do salda budou zahrnuty hotovostní doklady"));
    cash->bind(bindValue(v, "qhotovost"));
    main->addWidget(cash);
    auto* turnover = new obcheck(this, "chkObrat", QStringLiteral("Řadit podle obratu"));
    turnover->bind(bindValue(v, "qpodlec"));
    main->addWidget(turnover);
  }

  auto* buttons = new QHBoxLayout;
  auto* ok = new buttonok(session, this, "Buttonok1");
  ok->setAction([this, ok] {
    // `accept` only stores the conditions; it has to come before the button's own action so that
    // they are complete when that runs.
    accept();
    ok->defaultAction();
  });
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(new buttonnavrat(session, this, "Buttonnavrat1"));
  main->addLayout(buttons);
}

// These lookups go by object name and return null for a control the variant lacks, such as
// "chkHotovost" in the second one.
oboptions* OlderLedgerConditions::options(const QString& name) const { return findChild<oboptions*>(name); }
get* OlderLedgerConditions::field(const QString& name) const { return findChild<get*>(name); }
obcheck* OlderLedgerConditions::check(const QString& name) const { return findChild<obcheck*>(name); }

void OlderLedgerConditions::accept() {
  olderConditionsAccepted(session().values(), which_, summed_->isChecked());
}

void OlderLedgerConditions::init() {
  setWindowTitle(QString::fromStdString(conditionsCaption(session().values())));
  refreshForm();
  // The refresh cannot restore a box without a bound value, so it is ticked here, and each opening
  // starts with one row per firm.
  summed_->setChecked(true);
  blocks_->setEnabled(false);
}

bool OlderLedgerConditions::event(QEvent* e) {
  // Events can arrive while the constructor is still running, before the list exists, hence the
  // null check. The event is still passed on, as the base class needs it too.
  if (e->type() == QEvent::WindowActivate && blocks_) blocks_->setEnabled(false);
  return formular::event(e);
}

int open_eipmdhv(Session& s, ScreenHost& host) {
  OlderLedgerConditions form(s, host, OlderConditions::First);
  return host.open(form);
}

int open_eipmdhv2(Session& s, ScreenHost& host) {
  OlderLedgerConditions form(s, host, OlderConditions::Second);
  return host.open(form);
}

}  // namespace obr::ledger::ui
