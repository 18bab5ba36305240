/*
 * Edits one pending journal line in a form and opens that form for every line of an allocation.
 * The constructor binds the date, text and block to the row itself and most other inputs to shared
 * values; leaving a field runs its checks, which may replace the account, change shared values or
 * move the focus. save() flushes the focused field, stamps and stores the row, then hands its
 * values back through the shared values, while cancel() reverts the row. The work depends on
 * `denik` being the selected table, so handlers that may have moved the selection select it again.
 */
#include "journal/screens/allocation_line.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/customers.h"
#include "journal/entry_rules.h"
#include "journal/screens/pick_lists.h"
#include "journal/screens/typeover.h"
#include "journal/screens/validation_dialogs.h"
#include "journal/validations.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::journal::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// The length is passed on because a string_view need not end in a null character.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Goes by the first digit after trimming: "518100" is true, "221000" false, and a blank account
// false.
bool costOrRevenue(std::string_view account) {
  const std::string_view a = obr::text::trim(account);
  return !a.empty() && (a.front() == '5' || a.front() == '6');
}

}  // namespace

QString allocationLineCaption(const SharedValues& v) {
  return QStringLiteral("Rozúčtování v účetním deníku") + QString(10, QLatin1Char(' ')) +
         q(obr::text::left(v.text("qfirma"), 30));
}

bool allocationLinePrepared(Session& s) {
  db::Table* d = s.data().find("denik");
  // A row not stored yet has a negative record number: -1 passes, while 57 is a stored posting and
  // is refused.
  return d && s.data().selected() == d && !d->eof() && d->recno() < 0;
}

u2depr::u2depr(Session& session, ScreenHost& host, JournalLinks links, QWidget* parent)
    : formular(session, host, "u2depr", parent),
      links_(std::move(links)),
      denik_(session.data().find("denik")),
      hasLine_(allocationLinePrepared(session)),
      dravoten_(data::customerNumber(session) == kCustomerDravoten) {
  // "Uložit" and "Storno" settle the line themselves, and a row left pending for the caller must
  // not raise a question on closing.
  setAskOnRelease(false);
  SharedValues& v = session.values();
  db::Table& doklady = listTable(session, "doklady", "druh");
  db::Table& stredi = listTable(session, "stredi", "stredisko");
  const QString mask = q(accountMask(accountLength(v)));

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  // Puts the caption into column 0 of the current row without moving on; the `row++` of the input
  // that follows does that, so label() has to be called first.
  auto label = [&](const char* name, const char* caption) {
    auto* l = new obr::ui::text(this, name, QString::fromUtf8(caption));
    grid->addWidget(l, row, 0);
    return l;
  };

  label("lblDatum", "Datum");
  date_ = new cntdatumovka(session, this, "cntDatum");
  grid->addWidget(date_, row++, 1);

  label("lblDoklad", "Doklad");
  kind_ = listOf(this, "cboDoklad", doklady, "druh", "nazev");
  kind_->bind(bindPicked(v, "Qdruhdokl", doklady, "druh"));
  grid->addWidget(kind_, row++, 1);

  label("lblCislo", "Číslo");
  number_ = new get(this, "txtCislo");
  number_->setMaxLength(10);
  number_->bind(bindValue(v, "Qcisdokl"));
  grid->addWidget(number_, row++, 1);

  label("lblUcel", "Účel");
  text_ = new get(this, "txtUcel");
  text_->setMaxLength(30);
  grid->addWidget(text_, row++, 1);

  label("lblCastka", "Částka k rozúčtování");
  amount_ = new get(this, "txtCastka");
  // Takes an optional minus, up to nine digits and up to two places after a comma or point:
  // "-1234,50" passes, "12.345" does not. An empty field passes as well.
  amount_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d{0,9}([.,]\\d{0,2})?$")), amount_));
  {
    Binding b = bindValue(v, "Qcastka");
    b.decimals = 2;
    amount_->bind(b);
  }
  grid->addWidget(amount_, row++, 1);

  label("lblMd", "MD");
  debit_ = new get(this, "txtMd");
  debit_->setInputMask(mask);
  debit_->bind(bindValue(v, "Qmd"));
  grid->addWidget(debit_, row++, 1);

  label("lblDal", "DAL");
  credit_ = new get(this, "txtDal");
  credit_->setInputMask(mask);
  credit_->bind(bindValue(v, "Qdal"));
  grid->addWidget(credit_, row++, 1);

  label("lblStredisko", "Středisko");
  centre_ = listOf(this, "cboStredisko", stredi, "stredisko", "nazev");
  centre_->bind(bindPicked(v, "Qstre", stredi, "stredisko"));
  grid->addWidget(centre_, row++, 1);

  label("lblBlok", "Blok");
  block_ = new get(this, "txtBlok");
  block_->setMaxLength(2);
  TypeOver::install(block_);
  grid->addWidget(block_, row++, 1);

  jobLabel_ = label("lblZakazka", "Zakázka:");
  job_ = new get(this, "txtZakazka");
  job_->setMaxLength(15);
  job_->bind(bindValue(v, "Qzakazka"));
  grid->addWidget(job_, row++, 1);

  machineLabel_ = label("lblCstroje", "Číslo stroje:");
  machine_ = new get(this, "txtCstroje");
  machine_->setMaxLength(6);
  machine_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,6}$")), machine_));
  machine_->bind(bindValue(v, "Qcstroje"));
  grid->addWidget(machine_, row++, 1);
  layout->addLayout(grid);

  keepText_ = new obcheck(this, "chkTextucel", QStringLiteral(" Uložit text a znovu načíst"));
  keepText_->bind(bindNumberFlag(v, "textucel"));
  layout->addWidget(keepText_);
  nextNumber_ = new obcheck(this, "chkDalsiCislo", QStringLiteral(" Následující číslo dokladu"));
  layout->addWidget(nextNumber_);

  auto* bottom = new QHBoxLayout;
  addAccount_ = new button(this, "cmdPridatUcet", QStringLiteral("Přidat účet"));
  bottom->addWidget(addAccount_);
  bottom->addStretch();
  buttons_ = new dotazsave(session, this, "dotazsave1");
  bottom->addWidget(buttons_);
  layout->addLayout(bottom);

  // Without a prepared line denik_ may be null or stand on a stored posting, so these three inputs
  // stay unbound.
  if (hasLine_) {
    // The date, the text and the block are the line's own fields.
    date_->bind(bindField(*denik_, "datum"));
    text_->bind(bindField(*denik_, "popis"));
    block_->bind(bindField(*denik_, "blok"));
  }

  // Qt emits editingFinished both on Enter and when the focus goes, so a handler can also run
  // because a dialog opened or the form is closing; the checking_ and released() tests in the
  // handlers are there for that.
  connect(text_, &QLineEdit::editingFinished, this, &u2depr::textLeft);
  connect(kind_, &obcombo::chosen, this, [this] { number_->setFocus(); });
  connect(debit_, &QLineEdit::editingFinished, this, &u2depr::debitLeft);
  connect(credit_, &QLineEdit::editingFinished, this, &u2depr::creditLeft);
  connect(centre_, &obcombo::chosen, this, &u2depr::centreLeft);
  connect(block_, &QLineEdit::editingFinished, this, &u2depr::blockLeft);
  connect(machine_, &QLineEdit::editingFinished, this, &u2depr::machineLeft);
  connect(addAccount_, &QPushButton::clicked, this, &u2depr::addAccount);
  buttons_->ulozit()->setAction([this] { save(); });
  buttons_->storno()->setAction([this] { cancel(); });
}

void u2depr::init() {
  SharedValues& v = session().values();
  setWindowTitle(allocationLineCaption(v));
  // Labels are hidden together with their fields, so no caption is left alone in the grid.
  const bool jobs = v.logical("Qzakazky");
  jobLabel_->setVisible(jobs);
  job_->setVisible(jobs);
  machineLabel_->setVisible(dravoten_);
  machine_->setVisible(dravoten_);
  if (!hasLine_) {
    // Nothing to edit: every control but the cancel stays still.
    for (QWidget* w : std::initializer_list<QWidget*>{date_, kind_, number_, text_, amount_, debit_, credit_, centre_,
                                                      block_, job_, machine_, keepText_, nextNumber_, addAccount_,
                                                      buttons_->ulozit()})
      w->setEnabled(false);
    buttons_->storno()->setFocus();
    return;
  }
  // The handlers and save() work on the selected table, so the journal is selected before the user
  // can reach a field.
  session().data().select("denik");
  date_->field()->setFocus();
}

// Returns the account checkAccount() accepted, which may differ from the one typed, and shows it
// in the field. The caller has to store it in Qmd or Qdal, as this method writes only Qucet and,
// for some accounts, qdc8. `side` is "N" for the debit and "V" for the credit account.
std::string u2depr::checkAccountField(get* field, const char* side) {
  // The dialogs of the checks take the focus from the field: that is not
  // the user leaving it again.
  const QScopedValueRollback<bool> busy(checking_, true);
  Session& s = session();
  SharedValues& v = s.values();
  const std::string typed = accountOfField(field->text().toStdString());
  // checkJobAccount() is handed only the session and the side, so the account under test goes into
  // Qucet first.
  v.set("Qucet", typed);
  // Any account is tested against the job, the clearing accounts excepted by the check itself.
  if (jobCheckApplies(v)) checkJobAccount(s, side);
  ValidationScreens dialogs(s, host());
  const AccountCheck a = checkAccount(s, typed, dialogs);
  // The chart stands on the account accepted.
  if (!costOrRevenue(a.account)) v.set("qdc8", s.data().get("rozvrh").text("dc8"));
  field->setText(q(a.account));
  // With the flag cleared, flushFocusedField() does not run the same checks again at saving.
  field->setModified(false);
  // The checks work on other tables, and the callers expect the journal selected.
  s.data().select("denik");
  return a.account;
}

// A field that has the focus when the form closes is left as well; a closed
// form checks nothing more.
void u2depr::textLeft() {
  if (!hasLine_ || released() || !session().values().logical("Qzakazky")) return;
  // The job rule of the journal's entry form; its message is shown by it.
  const JobFromText job = takeJobFromText(session(), *denik_, text_->text().toStdString(), EntryForm::Journal);
  // The field shows a shared value and has to be read again to show the job the rule took.
  job_->refreshFromSource();
  // Unknown or closed, the job is kept; the user goes on with the number.
  if (job.outcome == JobFromText::Outcome::Unknown || job.outcome == JobFromText::Outcome::Closed)
    number_->setFocus();
}

void u2depr::debitLeft() {
  if (!hasLine_ || checking_ || released()) return;
  session().values().set("Qmd", checkAccountField(debit_, "N"));
}

// Checks the credit account alone first and then the pair. The debit side is read from Qmd, so it
// is the account debitLeft() last accepted or the binding last wrote.
void u2depr::creditLeft() {
  if (!hasLine_ || checking_ || released()) return;
  SharedValues& v = session().values();
  v.set("Qdal", checkAccountField(credit_, "V"));
  // The guard inside checkAccountField() has ended by now. This one covers the dialogs of the pair
  // check and the jump to the debit field, which could otherwise start creditLeft() again.
  const QScopedValueRollback<bool> busy(checking_, true);
  if (!checkPair(session(), v.text("Qmd"), v.text("Qdal"))) {
    // The pair was not registered: the user may change the debit account.
    v.set("Qnavrat", false);
    debit_->setFocus();
  }
  session().data().select("denik");
}

void u2depr::centreLeft() {
  if (!hasLine_ || released()) return;
  // The list is bound to Qstre only; this is the step that carries the choice into the row, as
  // save() does not write the centre.
  denik_->set("stredisko", session().values().text("Qstre"));
}

void u2depr::blockLeft() {
  // For other customers the machine field is hidden, so the focus takes its usual way.
  if (dravoten_ && !released()) machine_->setFocus();
}

void u2depr::machineLeft() {
  if (!released()) buttons_->ulozit()->setFocus();
}

void u2depr::addAccount() {
  // The code lists work on the firm's open tables and give the selection
  // back; opening them afresh would drop the pending line.
  links_.open(screen::kCodeLists, session(), host());
  if (hasLine_) session().data().select("denik");
}

void u2depr::flushFocusedField() {
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  // Covers a save that starts while a field still has the focus. Fields outside this form and
  // fields without new typing are left alone, so checks that have already run are not repeated.
  // The emitted signal runs the field's handler at once, dialogs included.
  if (field && isAncestorOf(field) && field->isModified()) emit field->editingFinished();
}

// The order matters: typed text has to reach the row before it is stamped, the stamp before it is
// stored, and the shared values are filled only once the line is known to exist.
void u2depr::save() {
  if (!hasLine_) return;
  flushFocusedField();
  Session& s = session();
  SharedValues& v = s.values();
  db::Table& d = *denik_;
  d.set("jmeno", v.text("qloginjm"));
  d.set("kdy", s.now());
  v.set("QSAVE", true);
  // TUPDATE() is given no table, only the session, so the selection decides what it stores.
  s.data().select("denik");
  // For a caller that stores the line itself the left side is false, TUPDATE() is not called and
  // the row stays pending. After a failed save the row is gone, so the reads of `d` below must not
  // be reached.
  if (storesLine_ && !TUPDATE(s)) {
    // Reported and taken back by the save: the line is gone, as after a cancel.
    v.set("Qstorno", true);
    release(QDialog::Rejected);
    return;
  }
  v.set("Qmd", accountOfField(debit_->text().toStdString()));
  v.set("Qdal", accountOfField(credit_->text().toStdString()));
  v.set("Qcisdokl", number_->text().toStdString());
  // The text and the date are bound to the row, so the shared values learn of them only here.
  v.set("Qucel", d.text("popis"));
  v.set("Qdatum", d.date("datum"));
  // For other customers Qcstroje keeps what it held, as its field is hidden.
  if (dravoten_) v.set("Qcstroje", machine_->text().toStdString());
  release(QDialog::Accepted);
}

void u2depr::cancel() {
  SharedValues& v = session().values();
  // Only the current row is reverted; other pending journal rows, such as earlier lines of the
  // allocation, are kept.
  if (hasLine_ && !denik_->eof()) denik_->revert(db::Scope::Row);
  v.set("QSAVE", false);
  v.set("Qstorno", true);
  release(QDialog::Rejected);
}

namespace {
// Declared ahead because the open functions call it before its definition further down.
int openLine(Session& s, ScreenHost& host, bool storesLine, JournalLinks links);
}

int open_u2depr(Session& s, ScreenHost& host) { return openLine(s, host, true, programJournalLinks()); }

int open_u2depr_unstored(Session& s, ScreenHost& host) { return openLine(s, host, false, programJournalLinks()); }

int open_u2depr(Session& s, ScreenHost& host, JournalLinks links) {
  return openLine(s, host, true, std::move(links));
}

int open_u2depr_unstored(Session& s, ScreenHost& host, JournalLinks links) {
  return openLine(s, host, false, std::move(links));
}

namespace {
int openLine(Session& s, ScreenHost& host, bool storesLine, JournalLinks links) {
  if (!allocationLinePrepared(s)) {
    zprava(s, kNoAllocationLine, true);
    // Callers that look at Qstorno rather than at the result stop here too.
    s.values().set("Qstorno", true);
    return QDialog::Rejected;
  }
  u2depr form(s, host, std::move(links));
  // Has to come before host.open(), since save() reads the setting while the form is open.
  form.setStoresLine(storesLine);
  return host.open(form);
}
}  // namespace

journal::AllocationResult allocate(Session& s, ScreenHost& host, journal::AllocationStyle style,
                                   const JournalLinks& links) {
  db::Table* denik = s.data().find("denik");
  // With no journal open there is nothing to allocate, and the default result is returned.
  if (!denik) return {};
  // The form's result is dropped, so the loop can learn of a cancel only through the shared
  // values, Qstorno among them. `links` is captured by reference and copied for each form opened.
  return journal::allocateCurrentRow(s, *denik, style, [&s, &host, &links] { open_u2depr(s, host, links); });
}

}  // namespace obr::journal::ui
