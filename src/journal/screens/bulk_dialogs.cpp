/*
 * Lets the user change many journal rows at once, starting from the current one: replace an
 * account, renumber documents or change their kind. The base class owns the frame and the course
 * of saving, while each derived dialog supplies its fields, its question and the correction
 * itself. On saving, open edits are finished first, then the question is put, correct() runs on a
 * yes, and closeAfterSave() tidies up before the screen is released. The journal must be open
 * before a dialog is constructed, which the openers check. It is also kept as the selected table,
 * because cancelling acts on the selection.
 */
#include "journal/screens/bulk_dialogs.h"

#include <QDialog>
#include <QGridLayout>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "journal/bulk_corrections.h"
#include "journal/entry_rules.h"
#include "journal/journal_rules.h"
#include "journal/screens/validation_dialogs.h"
#include "journal/validations.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// The length is passed along because a string_view need not end in a null character.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The account fields of the replacement: three places, the point and two places.
constexpr int kReplacedAccountLength = 6;

}  // namespace

// ---- what the three share ---------------------------------------------------

BulkCorrection::BulkCorrection(Session& session, ScreenHost& host, const QString& name, const QString& heading,
                               const QString& note, std::string question, QWidget* parent)
    : formular(session, host, name, parent), denik_(session.data().get("denik")), question_(std::move(question)) {
  // "Uložit" stores every change and "Storno" drops them: nothing is left to ask about.
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", heading));
  layout->addWidget(new textnavod(this, "lblNavod", note));
  rows_ = new QGridLayout;
  layout->addLayout(rows_);
  saveCancel_ = new dotazsave(session, this, "dotazsave1");
  saveCancel_->ulozit()->setAction([this] { save(); });
  layout->addWidget(saveCancel_, 0, Qt::AlignHCenter);
}

void BulkCorrection::addRow(const char* labelName, const QString& label, QWidget* control) {
  // Appends below the rows already there. An empty QGridLayout already reports one row, so the
  // first control lands in row 1 and the next in row 2. The label class is written in full because
  // plain `text` means the helper namespace here.
  const int row = rows_->rowCount();
  rows_->addWidget(new obr::ui::text(this, labelName, label), row, 0);
  rows_->addWidget(control, row, 1);
}

void BulkCorrection::init() {
  setWindowTitle(q(searchCaption(session().values())));
  // "Storno" drops the pending changes of the selected table: the journal's.
  session().data().select(denik_.alias());
}

void BulkCorrection::save() {
  // A field typed into and not left yet is taken in (and checked) first.
  for (get* g : findChildren<get*>())
    if (g->isModified() && !g->isReadOnly() && g->isEnabled()) emit g->editingFinished();
  // Finishing a field can run an account check with dialogs of its own. If the screen was released
  // meanwhile, nothing more may be done with it.
  if (released()) return;
  Session& s = session();
  // Any answer other than "A" leaves the journal rows alone, but the steps below still run and the
  // screen closes.
  if (anone(s, question_) == "A") correct();
  // Must come after correct(), since the derived dialogs clear shared document values here.
  closeAfterSave();
  s.values().set("QSAVE", true);
  s.data().select(denik_.alias());
  release(QDialog::Accepted);
}

// ---- u2pdmzmuc ----------------------------------------------------------------

u2pdmzmuc::u2pdmzmuc(Session& session, ScreenHost& host, QWidget* parent)
    : BulkCorrection(session, host, "u2pdmzmuc", QStringLiteral(" Oprava účtů v deníku"),
                     QStringLiteral("Budou přepsány všechny nalezené zápisy od zvoleného záznamu dál"),
                     kReplaceAccountQuestion, parent) {
  SharedValues& v = session.values();
  const QString mask = q(accountMask(kReplacedAccountLength));
  // The choice decides whether the debit side, the credit side or both are searched for the former
  // account.
  sides_ =
      new oboptions(this, "opgStrana", {QStringLiteral("jen MD"), QStringLiteral("jen DAL"), QStringLiteral("obojí")});
  sides_->bind(bindValue(v, "Qserad"));
  addRow("lblStrana", QString(), sides_);
  former_ = new get(this, "txtPuvodniUcet");
  former_->setInputMask(mask);
  former_->bind(bindValue(v, "Qmd"));
  addRow("lblPuvodniUcet", QStringLiteral("Původní účet"), former_);
  new_ = new get(this, "txtNovyUcet");
  new_->setInputMask(mask);
  new_->bind(bindValue(v, "Qdal"));
  addRow("lblNovyUcet", QStringLiteral("Nový účet"), new_);

  connect(sides_, &oboptions::chosen, this, &u2pdmzmuc::sideChosen);
  connect(former_, &QLineEdit::editingFinished, this, [this] { accountLeft(former_, "Qmd"); });
  connect(new_, &QLineEdit::editingFinished, this, [this] { accountLeft(new_, "Qdal"); });
}

void u2pdmzmuc::init() {
  BulkCorrection::init();
  SharedValues& v = session().values();
  // Both accounts start as six blanks, the length of the account fields, so nothing remains from
  // an earlier use of these shared values.
  v.set("Qmd", std::string(6, ' '));
  v.set("Qdal", std::string(6, ' '));
  v.set("Qserad", 1);
  // The proposal is made for the debit side, in step with the preset side 1. If there is none, the
  // blanks set above stay.
  if (const std::string proposal = proposedFormerAccount(journal(), AccountSides::Debit); !proposal.empty())
    v.set("Qmd", proposal);
  // The fields were bound in the constructor, before these values were set, so they have to be
  // read again.
  refreshForm();
  former_->setFocus();
}

void u2pdmzmuc::sideChosen(int option) {
  SharedValues& v = session().values();
  // Stored here as well as through the binding, so the shared value is right whichever of the two
  // runs first.
  v.set("Qserad", option);
  // Unlike in init(), an empty proposal is stored too. A former account typed by hand is replaced
  // on each change of side, while the new account is left as it is.
  v.set("Qmd", proposedFormerAccount(journal(), accountSidesOf(Value(option))));
  former_->refreshFromSource();
}

void u2pdmzmuc::accountLeft(get* field, const char* value) {
  // The check's dialogs take the focus from the field: that is not the user leaving it again.
  if (checking_ || released()) return;
  // Resets the flag on every way out of the method, so a later leaving of the field is checked
  // again.
  const QScopedValueRollback<bool> busy(checking_, true);
  Session& s = session();
  ValidationScreens dialogs(s, host());
  // The check may return a different account from the one typed, for instance after a choice in
  // its dialogs. The returned one goes both to the shared value and to the field, so the two
  // agree.
  const AccountCheck a = checkAccount(s, accountOfField(field->text().toStdString()), dialogs);
  s.values().set(value, a.account);
  field->setText(q(a.account));
  // save() finishes only modified fields, so an account checked here does not go through the check
  // a second time.
  field->setModified(false);
  // The check can leave another table selected, and "Storno" would then drop the changes of the
  // wrong one.
  s.data().select(journal().alias());
}

void u2pdmzmuc::correct() {
  SharedValues& v = session().values();
  // Works from the shared values, where accountLeft() has put the checked accounts, and not from
  // the text of the fields.
  replaceAccount(session(), journal(), v.text("Qmd"), v.text("Qdal"), accountSidesOf(v.get("Qserad")));
}

// ---- u2pdmprec ----------------------------------------------------------------

u2pdmprec::u2pdmprec(Session& session, ScreenHost& host, QWidget* parent)
    : BulkCorrection(session, host, "u2pdmprec", QStringLiteral(" Přečíslování dokladů v deníku"),
                     QStringLiteral("Budou přečíslovány všechny doklady od zvoleného záznamu do konce"),
                     kRenumberQuestion, parent) {
  kind_ = new saybily(this, "txtNazevDokladu");
  addRow("lblNazevDokladu", QStringLiteral("Název dokladu"), kind_);
  number_ = new saybily(this, "txtPuvodniCislo");
  addRow("lblPuvodniCislo", QStringLiteral("Původní číslo"), number_);
  newNumber_ = new get(this, "txtNoveCislo");
  newNumber_->setMaxLength(8);
  // Takes up to eight digits and nothing else: "00012345" passes, "12A" does not. An empty field
  // counts as valid too.
  newNumber_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,8}$")), newNumber_));
  newNumber_->bind(bindValue(session.values(), "Qcisdokl"));
  addRow("lblNoveCislo", QStringLiteral("Nové číslo"), newNumber_);
}

void u2pdmprec::init() {
  BulkCorrection::init();
  const db::Table& d = journal();
  // Past the last row there is no document to describe, so the kind and the number are shown
  // empty.
  kind_->setText(q(obr::text::trimRight(d.eof() ? std::string() : d.text("druhdok"))));
  number_->setText(q(obr::text::trimRight(d.eof() ? std::string() : d.text("cisdokl"))));
  refreshForm();
  newNumber_->setFocus();
}

// The number is taken from the field as text, so leading zeros reach the renumbering.
void u2pdmprec::correct() { renumberDocuments(session(), journal(), newNumber_->text().toStdString()); }

void u2pdmprec::closeAfterSave() { clearDocumentValues(session().values()); }

// ---- u2pdmpredo ---------------------------------------------------------------

u2pdmpredo::u2pdmpredo(Session& session, ScreenHost& host, QWidget* parent)
    : BulkCorrection(session, host, "u2pdmpredo", QStringLiteral("Změna druhu dokladů v deníku"),
                     QStringLiteral("Budou přepsány všechny doklady původního druhu od zvoleného záznamu do konce"),
                     kChangeKindQuestion, parent) {
  kind_ = new saybily(this, "txtPuvodniDruh");
  addRow("lblPuvodniDruh", QStringLiteral("Původní druh dokladu"), kind_);
  newKind_ = new get(this, "txtNovyDruh");
  // The limit is the width of the journal column itself, so a new kind cannot be longer than the
  // column holds.
  newKind_->setMaxLength(journal().structure().field(journal().field("druhdok")).width);
  newKind_->bind(bindValue(session.values(), "Qdruhdokl"));
  addRow("lblNovyDruh", QStringLiteral("Nový druh dokladu"), newKind_);
}

void u2pdmpredo::init() {
  BulkCorrection::init();
  const db::Table& d = journal();
  const std::string kind = d.eof() ? std::string() : d.text("druhdok");
  // The new kind starts as the kind of the current row, so the user edits it instead of typing it
  // whole. Trailing blanks are trimmed only for the display of the former kind.
  session().values().set("Qdruhdokl", kind);
  kind_->setText(q(obr::text::trimRight(kind)));
  refreshForm();
  newKind_->setFocus();
}

void u2pdmpredo::correct() { changeKind(session(), journal(), newKind_->text().toStdString()); }

void u2pdmpredo::closeAfterSave() { clearDocumentValues(session().values()); }

// ---- openers ------------------------------------------------------------------

namespace {

template <typename Dialog>
int openOnJournal(Session& s, ScreenHost& host) {
  // The dialog's constructor fetches the journal from the session and the screens read its current
  // row. Without an open journal the caller gets the same result as from a cancelled dialog.
  if (!s.data().isOpen("denik")) return QDialog::Rejected;
  Dialog d(s, host);
  return host.open(d);
}

}  // namespace

int open_u2pdmzmuc(Session& s, ScreenHost& host) { return openOnJournal<u2pdmzmuc>(s, host); }
int open_u2pdmprec(Session& s, ScreenHost& host) { return openOnJournal<u2pdmprec>(s, host); }
int open_u2pdmpredo(Session& s, ScreenHost& host) { return openOnJournal<u2pdmpredo>(s, host); }

}  // namespace obr::journal::ui
