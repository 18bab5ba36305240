/*
 * Builds the conditions form of the partner ledger straight onto the session's shared values, so
 * an edit needs no copying step when the form closes. The constructor creates and binds the
 * controls. When the form opens, `init` lets the rules prepare the values, refreshes the controls
 * and unmarks option groups whose value fits no choice. "OK" hands the values to the rules before
 * the button's own action runs.
 */
#include "ledger/screens/ledger_conditions_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "ledger/conditions_rules.h"
#include "ledger/ledger_conditions.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"

namespace obr::ledger::ui {

using namespace obr::ui;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

struct Group {
  const char* name;
  const char* value;
  const char* caption;  // shown in a bold label above the group
  // The backing array lives only as long as the Group it initialises, so a Group must not be
  // copied out of the scope that builds it.
  std::initializer_list<const char*> choices;
};

// A value that is none of the group's choices leaves every option unmarked.
void markChosen(oboptions* o, int choices, const SharedValues& v, const char* value) {
  // With three choices a stored 2 returns here and stays marked, while 0, 4 or a missing value
  // goes on to clear the group.
  const auto n = v.exists(value) ? v.number(value).toInt64() : std::optional<long long>();
  if (n && *n >= 1 && *n <= choices) return;
  QButtonGroup* group = o->option(1)->group();
  // An exclusive QButtonGroup does not let its checked button be unchecked, so exclusivity is
  // lifted while the marks are cleared and then put back.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

}  // namespace

eipmdhv1::eipmdhv1(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "eipmdhv1", parent) {
  SharedValues& v = session.values();
  // The Czech wording itself is passed to the lookup, so rewording a label below also changes what
  // is looked up.
  auto tr = [&](const char* czech) { return q(ledgerConditionsText(v, czech)); };

  auto* main = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  main->addLayout(form);
  struct Field {
    const char* label;
    const char* name;
    const char* value;
    const char* tip;
  };
  for (const Field& f : {Field{"Od datumu", "datum1", "datod", ""}, Field{"Do datumu", "datum2", "datdo", ""},
                         Field{"Jen vybrané bloky", "Text1", "qciucd", "vyhledá kombinaci vložených znaků v čísle účtu"}}) {
    auto* g = new get(this, QString::fromUtf8(f.name));
    g->bind(bindValue(v, f.value));
    if (*f.tip) g->setToolTip(QString::fromUtf8(f.tip));
    form->addRow(new textbold(this, QStringLiteral("lbl") + f.name, tr(f.label)), g);
  }
  centres_ = new obcombo(data::firmTable(session, "stredi"), this, "strediska1");
  centres_->addColumn("stredisko");
  centres_->addColumn("nazev");
  centres_->setTypedText(true);
  centres_->setToolTip(QStringLiteral("vyber středisko"));
  centres_->bind(bindValue(v, "qstredi"));
  form->addRow(new textbold(this, "lblStredisko", QStringLiteral("Středisko:")), centres_);

  auto* groups = new QGridLayout;
  main->addLayout(groups);
  const Group all[] = {
      {"Optiongroup1", "qsetrid", "Způsob řazení ",
       {"Všechny podle  firem", "Všechny podle obratu", "Všechny podle po splatnosti"}},
      {"Optiongroup2", "qdrsuma", "Způsob kumulace ", {"Dle adres v adresáři", "Dle názvu v dokladu", "Dle IČ"}},
      {"Optiongroup3", "qdrdatum", nullptr, {"Datum vystavení/přijetí", "Datum DPH"}},
  };
  int column = 0;
  for (const Group& g : all) {
    QStringList choices;
    for (const char* c : g.choices) choices << tr(c);
    auto* o = new oboptions(this, QString::fromUtf8(g.name), choices);
    o->bind(bindValue(v, g.value));
    // A group without a caption leaves row 0 of its column empty; its options still go to row 1,
    // level with the others.
    if (g.caption) groups->addWidget(new textnavod(this, QStringLiteral("lbl") + g.name, tr(g.caption)), 0, column);
    groups->addWidget(o, 1, column++);
  }

  auto* buttons = new QHBoxLayout;
  auto* ok = new buttonok(session, this, "Buttonok1");
  ok->setAction([this, ok] {
    // The rules must run first, so that their results are in the shared values by the time the
    // standard action is taken.
    ledgerConditionsAccepted(this->session().values());
    ok->defaultAction();
  });
  // "Návrat" (also Esc) keeps the class's own click: the loop ends, nothing is computed.
  auto* back = new buttonnavrat(session, this, "Buttonnavrat1");
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(back);
  main->addLayout(buttons);
}

get* eipmdhv1::field(const QString& name) const { return findChild<get*>(name); }
oboptions* eipmdhv1::options(const QString& name) const { return findChild<oboptions*>(name); }

// The order matters: the rules set up the values before the caption and the controls read them,
// and `markChosen` follows the refresh so that it has the last word on what is marked.
void eipmdhv1::init() {
  SharedValues& v = session().values();
  ledgerConditionsOpened(v);
  setWindowTitle(q(conditionsCaption(v)));
  refreshForm();
  markChosen(options("Optiongroup1"), 3, v, "qsetrid");
  markChosen(options("Optiongroup2"), 3, v, "qdrsuma");
  markChosen(options("Optiongroup3"), 2, v, "qdrdatum");
}

int open_eipmdhv1(Session& s, ScreenHost& host) {
  eipmdhv1 form(s, host);
  return host.open(form);
}

}  // namespace obr::ledger::ui
