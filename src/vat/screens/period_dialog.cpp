/*
 * Builds and runs the form that sets the conditions of a VAT period. Kind, number and dates are
 * held in choice_: when one of those controls is left, leave() adjusts the choice, storeChoice
 * copies it to the shared values and show() puts it back on the controls. Block, cost centre and
 * coefficient skip choice_ and are bound straight to the shared values. confirm() commits what is
 * still being typed, and only a choice without a problem reaches the OK button's default action.
 */
#include "vat/screens/period_dialog.h"

#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "vat/vat_run.h"

namespace obr::vat::ui {

using obr::ui::get;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A date box over one of the choice's dates.
obr::ui::Binding dateBinding(Date& date) {
  // Both lambdas keep a reference to the date, so it must outlive the field. Assigning a whole new
  // choice_ in init() is fine, because its dates stay at the same address.
  obr::ui::Binding b;
  b.read = [&date] { return db::Value(date); };
  b.write = [&date](const db::Value& v) { date = v.date(); };
  return b;
}

// The coefficient as the mask "9.9999" shows it: with a point, four places.
obr::ui::Binding coefficientBinding(SharedValues& v) {
  obr::ui::Binding b;
  b.read = [&v] { return db::Value(v.number("qdphkoef").toString(4)); };
  b.write = [&v](const db::Value& x) {
    // A decimal comma is accepted: "0,85" becomes "0.85" and is stored as that number. Text that
    // does not parse leaves the stored coefficient as it was.
    std::string typed = x.text();
    std::replace(typed.begin(), typed.end(), ',', '.');
    if (auto d = Decimal::parse(text::trim(typed))) v.set("qdphkoef", d->round(4));
  };
  return b;
}

}  // namespace

eipddph17::eipddph17(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, "eipddph17", parent) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::textbold(this, "lblObdobi", QStringLiteral("Období pro přiznání DPH / Kontrolní hlášení")));
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;

  kind_ = new obr::ui::oboptions(this, "opgPlatce", {"Čtvrtletí", "Měsíc", "Neomezeno"},
                                 QStringLiteral("Výstup za období:"));
  grid->addWidget(kind_, row++, 0, 1, 2);
  number_ = new QSpinBox(this);
  number_->setObjectName("spnObdob");
  number_->setToolTip(QStringLiteral("Zvolte měsíc nebo čtvrtletí"));
  grid->addWidget(new obr::ui::text(this, "lblObdob", QStringLiteral("Období")), row, 0);
  grid->addWidget(number_, row++, 1);
  from_ = new get(this, "txtDatod");
  from_->setMaxLength(10);
  from_->bind(dateBinding(choice_.from));
  grid->addWidget(new obr::ui::text(this, "lblDatod", QStringLiteral("Od datumu")), row, 0);
  grid->addWidget(from_, row++, 1);
  to_ = new get(this, "txtDatdo");
  to_->setMaxLength(10);
  to_->bind(dateBinding(choice_.to));
  grid->addWidget(new obr::ui::text(this, "lblDatdo", QStringLiteral("Do datumu")), row, 0);
  grid->addWidget(to_, row++, 1);

  grid->addWidget(new obr::ui::textbold(this, "lblMoznosti", QStringLiteral("Možnosti pro výběr dokladů")), row++, 0,
                  1, 2);
  blocks_ = new obr::ui::oboptions(this, "opgBlok", {"Všechny", "Blok"}, QStringLiteral("Bloky"));
  grid->addWidget(blocks_, row++, 0, 1, 2);
  block_ = new obr::ui::obcombo(data::firmTable(session, "bloky"), this, "cboBlok");
  block_->addColumn("blok");
  block_->addColumn("nazblok");
  block_->setToolTip(QStringLiteral("výběr bloku, funguje pouze když je zvolen výber blok "));
  block_->bind(obr::ui::bindValue(v, "qblok"));
  grid->addWidget(block_, row++, 1);
  centre_ = new obr::ui::obcombo(data::firmTable(session, "stredi"), this, "cboStredi");
  centre_->addColumn("stredisko");
  centre_->addColumn("nazev");
  centre_->setToolTip(QStringLiteral("vyber středisko"));
  centre_->bind(obr::ui::bindValue(v, "qstredi"));
  grid->addWidget(new obr::ui::text(this, "lblStredi", QStringLiteral("Středisko")), row, 0);
  grid->addWidget(centre_, row++, 1);
  coefficient_ = new get(this, "txtKoef");
  coefficient_->setInputMask(QStringLiteral("9.9999"));
  coefficient_->bind(coefficientBinding(v));
  grid->addWidget(new obr::ui::text(this, "lblKoef", QStringLiteral("Koeficient krácení odpočtu DPH:")), row, 0);
  grid->addWidget(coefficient_, row++, 1);

  auto* buttons = new QHBoxLayout;
  ok_ = new obr::ui::buttonok(session, this, "cmdOK");
  ok_->setAction([this] { confirm(); });
  back_ = new obr::ui::buttonnavrat(session, this, "cmdNavrat");
  back_->setToolTip(QStringLiteral("Návrat na předchozí formulář"));
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);

  // The option number is cast directly to PeriodKind, so the enumerators must follow the order of
  // the captions, starting at 1. Only the kind is recorded here; the rest of the choice is
  // adjusted when the button loses focus.
  connect(kind_, &obr::ui::oboptions::chosen, this, [this](int option) {
    choice_.kind = static_cast<PeriodKind>(option);
    storeChoice(this->session().values(), choice_);
  });
  connect(number_, &QSpinBox::valueChanged, this, [this](int n) {
    // Changes made by show() are not user input. Without this test, narrowing the range from 12 to
    // 4 while the box holds 9 would store the clamped 4.
    if (showing_) return;
    choice_.number = n;
    storeChoice(this->session().values(), choice_);
  });
  connect(blocks_, &obr::ui::oboptions::chosen, this, [this](int option) {
    SharedValues& values = this->session().values();
    values.set("qdrblok", option);
    block_->setEnabled(option == 2);
    // A block picked before "Všechny" would still select the documents.
    if (option != 2) {
      values.set("qblok", std::string(" "));
      block_->refreshFromSource();
    }
  });

  // Focus rests on the single buttons and not on their group, so each one is watched separately.
  for (int i = 1; i <= 3; ++i) kind_->option(i)->installEventFilter(this);
  for (QObject* o : std::initializer_list<QObject*>{number_, from_, to_}) o->installEventFilter(this);
}

void eipddph17::init() {
  SharedValues& v = session().values();
  setWindowTitle(kPeriodTitle + q(v.text("qfirma")) + " " + q(v.text("qqrok")));
  choice_ = openingChoice(session().today());
  storeChoice(v, choice_);
  // Block and cost centre start blank at every opening, whereas the all-or-one-block option below
  // is kept from the previous one if it exists.
  v.set("qblok", std::string(" "));
  v.set("qstredi", std::string(" "));
  v.set("qdrdatum", 2);
  if (!v.exists("qdrblok")) v.set("qdrblok", 1);
  // Any value other than 2 is shown as the first option.
  const int blocks = v.number("qdrblok") == Decimal(2) ? 2 : 1;
  blocks_->setValue(blocks);
  block_->setEnabled(false);
  refreshForm();
  show();
  kind_->option(static_cast<int>(choice_.kind))->setFocus();
}

bool eipddph17::eventFilter(QObject* watched, QEvent* e) {
  // A popup, such as a context menu, takes the focus without the user having left the control, so
  // it must not trigger a recalculation.
  if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
    if (watched == from_ || watched == to_) {
      auto* g = static_cast<get*>(watched);
      // The filter runs before the field handles its own loss of focus. The typed date is
      // therefore committed by hand, so that left() already finds it in choice_.
      if (g->isModified()) emit g->editingFinished();
      left(watched == from_ ? PeriodControl::Start : PeriodControl::End);
    } else if (watched == number_) {
      left(PeriodControl::Number);
    } else {
      for (int i = 1; i <= 3; ++i)
        if (watched == kind_->option(i))
          left(i == 1 ? PeriodControl::QuarterButton : i == 2 ? PeriodControl::MonthButton : PeriodControl::FreeButton);
    }
  }
  // The event is passed on in every case, so the control still does its own focus handling.
  return formular::eventFilter(watched, e);
}

void eipddph17::left(PeriodControl control) {
  // The box is read first because leave() works on choice_ alone. show() comes last, as leave()
  // can change the kind, the range and the dates as well as the number.
  choice_.number = number_->value();
  leave(choice_, control);
  storeChoice(session().values(), choice_);
  show();
}

void eipddph17::show() {
  showing_ = true;
  kind_->setValue(static_cast<int>(choice_.kind));
  // The range goes before the value, since a spin box clamps to its current range: with 1 to 4
  // still in force, setting 9 would leave 4.
  number_->setRange(1, choice_.maxNumber);
  number_->setValue(choice_.number);
  showing_ = false;
  from_->refreshFromSource();
  to_->refreshFromSource();
}

void eipddph17::confirm() {
  // OK can be triggered from the keyboard while a field still has the focus, so edits not yet
  // committed are written through their bindings before the check reads choice_.
  for (get* g : {from_, to_, coefficient_})
    if (g->isModified()) emit g->editingFinished();
  choice_.number = number_->value();
  const std::string problem = periodProblem(choice_);
  if (!problem.empty()) {
    // The form stays open with the cursor in the start date, because the default action of OK is
    // not reached.
    zprava(session(), problem, true);
    from_->setFocus();
    return;
  }
  storeChoice(session().values(), choice_);
  ok_->defaultAction();
}

int open_eipddph17(Session& s, obr::ui::ScreenHost& host) {
  eipddph17 d(s, host);
  return host.open(d);
}

// Takes a host only to fit the common signature of the openers. It reports Accepted once the
// computation has returned, whatever came of it.
int open_dph17p(Session& s, obr::ui::ScreenHost&) {
  dph17p(s);
  return QDialog::Accepted;
}

}  // namespace obr::vat::ui
