/*
 * Builds small dialogs that ask for an account and a date range, and in one of them computes the
 * account's balance. The base class lays out the shared fields and binds them to the session's
 * shared values, so input and results pass between caller, screen and computation through those
 * values, not through parameters. The balance dialog adds result fields and an event filter: when
 * a watched field loses the focus, its text is stored and the balance computed anew. The openers
 * at the end create a dialog in the wanted variant and hand it to the host.
 */
#include "journal/screens/balance_dialogs.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QVBoxLayout>

#include "journal/screens/small_dialogs.h"
#include "journal/screens/typeover.h"

namespace obr::journal::ui {

using obr::ui::get;
using obr::ui::saybily;

namespace {

const QString kFromTip = QStringLiteral("Vlož datum od, pro výpočet nutno přejít enterem");
const QString kToTip = QStringLiteral("Vlož datum do, pro výpočet nutno přejít enterem");

QString amount(Decimal d) { return QString::fromStdString(d.format(2, true)); }

}  // namespace

// ---- the shared fields ------------------------------------------------------

AccountAndRange::AccountAndRange(Session& session, obr::ui::ScreenHost& host, const QString& name,
                                 const QString& heading, const QString& accountMask, const QString& accountLabel,
                                 const QString& fromLabel, const QString& toLabel, QWidget* parent)
    : formular(session, host, name, parent) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  heading_ = new obr::ui::textbold(this, "lblNadpis", heading);
  layout->addWidget(heading_);
  grid_ = new QGridLayout;
  layout->addLayout(grid_);

  account_ = new get(this, "txtUcet");
  account_->setToolTip(kAccountTip);
  if (!accountMask.isEmpty()) account_->setInputMask(accountMask);  // a mask types over by itself
  account_->bind(obr::ui::bindValue(v, "Qucet"));
  addRow(new obr::ui::text(this, "lblUcet", accountLabel), account_);

  from_ = new get(this, "txtDatod");
  from_->setToolTip(kFromTip);
  from_->setMaxLength(10);
  from_->bind(dateOf(v, "datod"));
  addRow(new obr::ui::text(this, "lblDatod", fromLabel), from_);

  to_ = new get(this, "txtDatdo");
  to_->setToolTip(kToTip);
  to_->setMaxLength(10);
  to_->bind(dateOf(v, "datdo"));
  addRow(toLabel.isEmpty() ? nullptr : new obr::ui::text(this, "lblDatdo", toLabel), to_);

  // Covers just the three shared fields. A field that a derived class adds later needs its own
  // install call, as the block field of u2ucdau has.
  for (get* g : {account_, from_, to_}) TypeOver::install(g);

  back_ = new obr::ui::buttonnavrat(session, this, "cmdNavrat");
  // Typed text is taken in before the default action runs, so a value still being edited is not
  // lost when the screen closes. A derived class may replace this action and must then repeat both
  // steps.
  back_->setAction([this] {
    takeTypedFields(this);
    back_->defaultAction();
  });
  layout->addWidget(back_, 0, Qt::AlignHCenter);
}

// Without a label the field still goes into column 1, so the fields stay aligned. The shared
// fields take rows 0 to 2, and the first row added by a derived class is therefore row 3.
void AccountAndRange::addRow(QWidget* label, QWidget* field) {
  if (label) grid_->addWidget(label, row_, 0);
  grid_->addWidget(field, row_, 1);
  ++row_;
}

void AccountAndRange::init() {
  setWindowTitle(kBalanceTitle);
  account_->setFocus();
}

void AccountAndRange::changeEvent(QEvent* e) {
  // The started() test below keeps an activation that comes before the screen has started from
  // setting the caption.
  formular::changeEvent(e);
  // The caption is set again each time the screen becomes active.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && started()) setWindowTitle(kBalanceTitle);
}

// ---- u2ucdat ----------------------------------------------------------------

u2ucdat::u2ucdat(Session& session, obr::ui::ScreenHost& host, Variant variant, QWidget* parent)
    : AccountAndRange(
          session, host, variant == Variant::Balance ? "u2ucdat" : "u2ucdatk",
          variant == Variant::Balance ? QStringLiteral("Výpočet stavu účtu k datumu:")
                                      : QStringLiteral("Kontrola závazků a pohledávek:"),
          QStringLiteral("###.#####"),
          variant == Variant::Balance ? QStringLiteral("Účet :") : QStringLiteral("Závazky 321 :"),
          variant == Variant::Balance ? QStringLiteral("Datum stavu účtu od") : QStringLiteral("Pohledávky 311 :"),
          variant == Variant::Balance ? QStringLiteral("Datum stavu účtu do") : QString(), parent),
      variant_(variant) {
  // The results follow the shared fields in rows 3 to 6. They stay unfilled until the first
  // compute().
  opening_ = result("txtPocatek", QStringLiteral("Počáteční zůstatek :"),
                    QStringLiteral("Počáteční zůstatek zvětšený o zápisy před datod"));
  debit_ = result("txtMd", QStringLiteral("Má dáti:"));
  credit_ = result("txtDal", QStringLiteral("Dal:"));
  closing_ = result("txtKonecny", QStringLiteral("Konečný zůstatek :"));

  if (variant_ == Variant::Balance) {
    for (get* g : {accountField(), fromField(), toField()}) g->installEventFilter(this);
    // Replaces the action set by the base class. The journal goes back to the row noted in init()
    // before the default action closes the screen. The other variant keeps the base action.
    back_->setAction([this] {
      takeTypedFields(this);
      // `this->` is needed because the constructor's parameter `session` hides the method of that
      // name. The table is looked up again on the click, and without an open journal the step is
      // skipped.
      if (db::Table* denik = this->session().data().find("denik")) denik->go(journalRow_);
      back_->defaultAction();
    });
  } else {
    // Leaving the account or the first date computes nothing in this variant, as those two fields
    // get no filter.
    toField()->installEventFilter(this);
  }
}

bool u2ucdat::eventFilter(QObject* watched, QEvent* e) {
  // Leaving a field computes, changed or not; what was typed is stored first.
  if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
    // Opening a popup such as the context menu also takes the focus, but the user has not left the
    // field then, so that reason is excluded above.
    if (auto* g = qobject_cast<get*>(watched)) {
      // A filter sees the event before the field does, so the field has not yet announced the end
      // of editing itself. Without this signal compute() would work with the former shared value.
      if (g->isModified()) emit g->editingFinished();
      compute();
    }
  }
  // The event is passed on, so the field still handles its loss of focus normally.
  return AccountAndRange::eventFilter(watched, e);
}

saybily* u2ucdat::result(const QString& name, const QString& label, const QString& tip) {
  auto* f = new saybily(this, name);
  if (!tip.isEmpty()) f->setToolTip(tip);
  f->setAlignment(Qt::AlignRight);
  // The label's object name comes from the field's: "txtPocatek" loses its first three characters
  // and gives "lblPocatek".
  addRow(new obr::ui::text(this, "lbl" + name.mid(3), label), f);
  return f;
}

void u2ucdat::init() {
  AccountAndRange::init();
  // Noted on opening, before a computation can move the journal; the back action of the balance
  // variant returns to this row.
  if (db::Table* denik = session().data().find("denik")) journalRow_ = denik->recno();
}

void u2ucdat::compute() {
  // Takes its input from the session, so typed text must already be stored in the shared values.
  // The four fields are filled from the same result and always belong together.
  result_ = computeBalance(session());
  opening_->setText(amount(result_->opening));
  debit_->setText(amount(result_->debit));
  credit_->setText(amount(result_->credit));
  closing_->setText(amount(result_->closing));
}

// ---- u2ucdau ----------------------------------------------------------------

namespace {

QString dialogName(u2ucdau::Variant v) {
  switch (v) {
    case u2ucdau::Variant::Plain1:
      return QStringLiteral("u2ucdau1");
    case u2ucdau::Variant::WithBlock:
      return QStringLiteral("u2ucdau2");
    case u2ucdau::Variant::Plain:
      // Leaves the switch for the common return below, which gives the plain name.
      break;
  }
  return QStringLiteral("u2ucdau");
}

}  // namespace

u2ucdau::u2ucdau(Session& session, obr::ui::ScreenHost& host, Variant variant, QWidget* parent)
    : AccountAndRange(session, host, dialogName(variant),
                      variant == Variant::WithBlock ? QStringLiteral("Saldo k účtu:")
                                                    : QStringLiteral("Výpočet stavu účtu k datumu:"),
                      QString(), QStringLiteral("Účet :"), QStringLiteral("Datum stavu účtu od"),
                      QStringLiteral("Datum stavu účtu do"), parent) {
  // In the other variants block_ stays null, and so does what blockField() returns. The account
  // field has no mask in this dialog and takes free text.
  if (variant == Variant::WithBlock) {
    block_ = new get(this, "txtBlok");
    block_->bind(obr::ui::bindValue(session.values(), "Qblok"));
    TypeOver::install(block_);
    addRow(new obr::ui::text(this, "lblBlok", QStringLiteral("Blok:")), block_);
  }
}

// ---- openers ----------------------------------------------------------------

int open_u2ucdat(Session& s, obr::ui::ScreenHost& host) {
  // The dialog lives on the stack and is gone when this function returns; what the caller may read
  // afterwards is in the shared values.
  u2ucdat d(s, host);
  return host.open(d);
}

int open_u2ucdatk(Session& s, obr::ui::ScreenHost& host) {
  u2ucdat d(s, host, u2ucdat::Variant::ReceivablesAndPayables);
  return host.open(d);
}

int open_u2ucdau(Session& s, obr::ui::ScreenHost& host) {
  u2ucdau d(s, host);
  return host.open(d);
}

int open_u2ucdau1(Session& s, obr::ui::ScreenHost& host) {
  u2ucdau d(s, host, u2ucdau::Variant::Plain1);
  return host.open(d);
}

int open_u2ucdau2(Session& s, obr::ui::ScreenHost& host) {
  u2ucdau d(s, host, u2ucdau::Variant::WithBlock);
  return host.open(d);
}

}  // namespace obr::journal::ui
