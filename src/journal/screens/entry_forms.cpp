/*
 * Runs the entry forms for one journal posting: a common base builds the fields and checks each as
 * the user leaves it, and the derived forms decide how a row is opened, numbered, stored and
 * abandoned. Some fields are bound to the current row of `denik`, others to shared session values
 * that the save reads separately. Saving goes through save() to the form's store(), cancelling
 * through cancel() to leave(). u2dezap2 goes on to a new row after each added posting, while the
 * view forms close after one. Work on other tables or screens is followed by reselectJournal().
 */
#include "journal/screens/entry_forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/customers.h"
#include "journal/screens/typeover.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using obr::ui::Binding;
using obr::ui::bindField;
using obr::ui::bindValue;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Whether leaving a control for the one that has the focus now is the user
// moving on in the same form, which runs the control's checks.
bool movedOnInForm(QWidget* from, Qt::FocusReason reason) {
  // Switching to another window or opening a popup takes the focus away without the user having
  // finished the field, so no check may run then.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
  QWidget* to = QApplication::focusWidget();
  // No focus widget means the focus left the application. A widget of another form, such as a
  // dialog over this one, does not count as moving on either.
  if (!to || to == from || obr::ui::formular::of(to) != obr::ui::formular::of(from)) return false;
  // Storno and Konec leave without the checks of what is being abandoned.
  if (auto* b = qobject_cast<QAbstractButton*>(to); b && b->property(obr::ui::kCancelProperty).toBool()) return false;
  return true;
}

}  // namespace

// ---- EntryField, EntryList ------------------------------------------------------

void EntryField::focusOutEvent(QFocusEvent* e) {
  get::focusOutEvent(e);  // the typed value is taken first
  // A refused value takes the focus back: the field was not left.
  if (!inputRefused() && movedOnInForm(this, e->reason())) emit left();
}

// The base class handles the press first, so a slot of clicked() may move the focus elsewhere
// without the press being handled afterwards.
void EntryField::mousePressEvent(QMouseEvent* e) {
  get::mousePressEvent(e);
  emit clicked();
}

// Closing the drop-down list gives the focus back with the popup reason. That is not a new entry,
// and reporting it would make the view forms forget that the picked kind has already been handled.
void EntryList::focusInEvent(QFocusEvent* e) {
  obcombo::focusInEvent(e);
  if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason) emit entered();
}

void EntryList::focusOutEvent(QFocusEvent* e) {
  obcombo::focusOutEvent(e);
  if (movedOnInForm(this, e->reason())) emit left();
}

// ---- EntryFormBase ------------------------------------------------------------------

EntryFormBase::EntryFormBase(Session& session, obr::ui::ScreenHost& host, const QString& name, EntryForm form,
                             QWidget* parent)
    : formular(session, host, name, parent), denik_(session.data().get("denik")), form_(form) {
  // The forms settle the row themselves on every way out.
  setAskOnRelease(false);
  // Kind, accounts, centre and job are bound to shared values; date, number, text, amount, block
  // and symbol write to the journal row. postingFields() brings the kind, accounts and job to the
  // save.
  SharedValues& v = session.values();
  const bool journal = journalRules(form);
  auto* layout = new QVBoxLayout(this);
  grid_ = new QGridLayout;
  layout->addLayout(grid_);

  date_ = rowField("txtDatum", "datum");
  place("lblDatum", QStringLiteral("Datum"), date_);
  kind_ = new EntryList(session.data().get("doklady"), this, "cboDoklad");
  kind_->addColumn("druh");
  kind_->addColumn("nazev");
  kind_->setTypedText(true);
  // The two families of forms keep the kind under different shared names, so code that reads or
  // presets the kind must use the name belonging to the form.
  kind_->bind(bindValue(v, journal ? "Qdruhdokl" : "Qdruhdok"));
  place("lblDoklad", QStringLiteral("Doklad"), kind_);
  number_ = rowField("txtCislo", "cisdokl");
  TypeOver::install(number_);
  place("lblCislo", QStringLiteral("Číslo"), number_);
  text_ = rowField("txtPopis", "popis");
  place("lblPopis", form == EntryForm::Journal ? QStringLiteral("Účel - popis") : QStringLiteral("Účel"), text_);
  amount_ = rowField("txtCastka", "castka");
  place("lblCastka", QStringLiteral("Částka"), amount_);
  const QString mask = q(accountMask(accountLength(v)));
  debit_ = new EntryField(this, "txtMd");
  debit_->setInputMask(mask);
  debit_->bind(bindValue(v, "Qmd"));
  place("lblMd", QStringLiteral("MD"), debit_);
  credit_ = new EntryField(this, "txtDal");
  credit_->setInputMask(mask);
  credit_->bind(bindValue(v, "Qdal"));
  place("lblDal", QStringLiteral("DAL"), credit_);
  centre_ = new EntryList(session.data().get("stredi"), this, "cboStredisko");
  centre_->addColumn("stredisko");
  centre_->addColumn("nazev");
  centre_->setTypedText(true);
  centre_->bind(bindValue(v, "Qstre"));
  place("lblStredisko", QStringLiteral("Středisko"), centre_);
  block_ = rowField("txtBlok", "blok");
  TypeOver::install(block_);
  place("lblBlok", QStringLiteral("Blok"), block_);
  symbol_ = rowField("txtVars", "vars");
  place("lblVars", QStringLiteral("Var.symbol"), symbol_);
  job_ = new EntryField(this, "txtZakazka");
  job_->setMaxLength(static_cast<int>(kJobWidth));
  job_->bind(bindValue(v, "Qzakazka"));
  jobLabel_ = place("lblZakazka", QStringLiteral("Zakázka:"), job_);

  auto* boxes = new QHBoxLayout;
  keepText_ = new obr::ui::obcheck(this, "chkText", QStringLiteral(" Uložit text a znovu načíst"));
  keepText_->bind(bindValue(v, "textucel"));
  nextNumber_ = new obr::ui::obcheck(this, "chkCislo", QStringLiteral(" Následující číslo dokladu"));
  // Kept for the layout the users know; the next number is proposed by the kind field.
  nextNumber_->setEnabled(false);
  boxes->addWidget(keepText_);
  boxes->addWidget(nextNumber_);
  boxes->addStretch();
  layout->addLayout(boxes);
  addLastPostingPanel(layout);

  buttonRow_ = new QHBoxLayout;
  addAccount_ = new obr::ui::button(this, "cmdPridatUcet", QStringLiteral("Přidat účet"));
  saveCancel_ = new obr::ui::dotazsave(session, this, "dotazsave1");
  saveCancel_->ulozit()->setAction([this] { step([this] { save(); }); });
  saveCancel_->storno()->setAction([this] { step([this] { cancel(); }); });
  buttonRow_->addWidget(addAccount_);
  buttonRow_->addStretch();
  buttonRow_->addWidget(saveCancel_);
  layout->addLayout(buttonRow_);

  // Only these fields have a check in every form. Derived constructors connect further ones for
  // the amount or the number, and their slots on the same signal run after those connected here.
  connect(date_, &EntryField::left, this, [this] { step([this] { dateLeft(); }); });
  connect(date_, &EntryField::clicked, this, [this] { step([this] { dateClicked(); }); });
  connect(kind_, &EntryList::left, this, [this] { step([this] { kindLeft(); }); });
  connect(text_, &EntryField::left, this, [this] { step([this] { textLeft(); }); });
  connect(debit_, &EntryField::left, this, [this] { step([this] { debitLeft(); }); });
  connect(credit_, &EntryField::left, this, [this] { step([this] { creditLeft(); }); });
  connect(centre_, &EntryList::left, this, [this] { step([this] { centreLeft(); }); });
}

// Takes the next free grid row, so the order of calls is the order on the screen and fields placed
// by derived constructors come below these. The label is returned for callers that hide it
// together with its field.
obr::ui::text* EntryFormBase::place(const QString& labelName, const QString& caption, QWidget* w) {
  auto* label = new obr::ui::text(this, labelName, caption);
  grid_->addWidget(label, nextRow_, 0);
  grid_->addWidget(w, nextRow_, 1);
  ++nextRow_;
  return label;
}

// The length limit comes from the table's structure, so typed text cannot outgrow its column. Only
// character columns get one; other types are left to the binding.
EntryField* EntryFormBase::rowField(const QString& name, const char* column) {
  auto* f = new EntryField(this, name);
  const db::Field& def = denik_.structure().field(denik_.field(column));
  if (def.type == db::FieldType::Character) f->setMaxLength(def.width);
  f->bind(bindField(denik_, column));
  return f;
}

void EntryFormBase::addLastPostingPanel(QBoxLayout* layout) {
  panel_ = new QGroupBox(QStringLiteral("Poslední zapsané údaje"), this);
  panel_->setObjectName("grpPosledni");
  auto* grid = new QGridLayout(panel_);
  struct Shown {
    const char* value;
    const char* name;
    const char* caption;
  };
  static constexpr Shown kShown[] = {
      {"zdatum", "txtZDatum", "Datum"},     {"zdruhdok", "txtZDruhdok", "Doklad"},
      {"zcisdokl", "txtZCisdokl", "Číslo"}, {"zucel", "txtZUcel", "Účel"},
      {"zcastka", "txtZCastka", "Částka"},  {"zmd", "txtZMd", "MD"},
      {"zdal", "txtZDal", "DAL"},           {"zstredisko", "txtZStredisko", "Středisko"},
      {"zblok", "txtZBlok", "Blok"},        {"zvar", "txtZVar", "Var.symbol"},
  };
  int at = 0;
  for (const Shown& f : kShown) {
    // The view forms show no variable symbol of the last posting.
    if (std::string_view(f.value) == "zvar" && !journalRules(form_)) continue;
    auto* shown = new obr::ui::saybily(panel_, f.name);
    Binding b = bindValue(session().values(), f.value);
    if (std::string_view(f.value) == "zcastka") b.decimals = 2;
    shown->bind(b);
    // Five values go side by side, each group taking two grid rows, captions above values. The
    // eighth value has `at` = 7: 7 / 5 * 2 = 2, so its caption stands in row 2, column 2, and its
    // value in row 3 below.
    grid->addWidget(new obr::ui::text(panel_, QString::fromUtf8(f.name).replace("txt", "lbl"), q(f.caption)), at / 5 * 2,
                    at % 5);
    grid->addWidget(shown, at / 5 * 2 + 1, at % 5);
    ++at;
  }
  layout->addWidget(panel_);
}

void EntryFormBase::init() {
  SharedValues& v = session().values();
  // Read before opening(), which needs to know whether a row is added or corrected. The form then
  // keeps to this copy for as long as it is open.
  add_ = v.logical("Qpridej");
  setWindowTitle(q(entryCaption(v)));
  reselectJournal();
  opening();
  const bool jobs = v.logical("Qzakazky");
  job_->setVisible(jobs);
  jobLabel_->setVisible(jobs);
  // Refreshed after opening(), which may change the row and the shared values the fields show; the
  // focus is set last.
  refreshForm();
  date_->setFocus();
}

// Checks, dialogs and code lists may leave another table selected, so the steps that use them call
// this before anything relies on the journal being the current one.
void EntryFormBase::reselectJournal() { session().data().select("denik"); }

void EntryFormBase::dateLeft() {
  if (denik_.eof()) return;
  // Example: the user keeps an unusual date in the dialog, so checkedDate_ equals it and leaving
  // the field again asks nothing. Typing a different date makes the two differ and the check runs
  // again.
  const Date typed = denik_.date("datum");
  // The date the date dialog gave back stands, whatever it is.
  if (checkedDate_ == typed || !dateCheckNeeded(session().values(), typed)) return;
  ValidationScreens dialogs(session(), host());
  const Date given = checkPostingDate(session(), typed, dialogs);
  checkedDate_ = given;
  // The row is written only when the dialog gave back another date, so a confirmed date does not
  // touch it.
  if (given != typed) denik_.set("datum", given);
  date_->refreshFromSource();
  reselectJournal();
}

// A click in the date field runs the same check as leaving it, then the form's own follow-up; the
// view forms go on to the kind list.
void EntryFormBase::dateClicked() {
  dateLeft();
  afterDateClick();
}

void EntryFormBase::kindLeft() {
  kindStep();
  reselectJournal();
}

void EntryFormBase::textLeft() {
  // The outcome decides where the user continues: an unknown job sends him to the number in every
  // form, a closed one only in forms without the journal rules. Otherwise the focus stays where he
  // put it.
  const JobFromText j = takeJobFromText(session(), denik_, denik_.text("popis"), form_);
  job_->refreshFromSource();
  reselectJournal();
  if (j.outcome == JobFromText::Outcome::Unknown ||
      (!journalRules(form_) && j.outcome == JobFromText::Outcome::Closed))
    number_->setFocus();
}

// The check comes first, so accountTaken() works with the account as the check left it in `Qmd`.
void EntryFormBase::debitLeft() {
  checkDebit();
  accountTaken(Side::Debit);
}

void EntryFormBase::creditLeft() {
  checkCredit();
  accountTaken(Side::Credit);
}

void EntryFormBase::checkDebit() {
  ValidationScreens dialogs(session(), host());
  acceptEntryAccount(session(), debit_->text().toStdString(), Side::Debit, form_, dialogs);
  debit_->refreshFromSource();
  reselectJournal();
}

// Besides the account itself, the forms with the journal rules check the pair of debit and credit
// here, because the credit account is the later of the two fields.
void EntryFormBase::checkCredit() {
  ValidationScreens dialogs(session(), host());
  acceptEntryAccount(session(), credit_->text().toStdString(), Side::Credit, form_, dialogs);
  credit_->refreshFromSource();
  reselectJournal();
  if (!journalRules(form_)) return;
  SharedValues& v = session().values();
  // A pair the user will not register sends him back to the debit account;
  // the posting can still be saved as it is.
  if (!checkPair(session(), text::trim(v.text("Qmd")), text::trim(v.text("Qdal")))) {
    v.set("Qnavrat", false);
    debit_->setFocus();
  }
  reselectJournal();
}

void EntryFormBase::centreLeft() {
  takeCentre(session(), denik_, centre_->value().toStdString());
}

// A save started by a keyboard shortcut leaves the focus in the field, so its editingFinished()
// has not come yet and the last typed value would be missed. The signal is sent by hand; it does
// not emit left(), so the leaving checks do not run from here. A list that is not editable has no
// line edit, hence the test.
void EntryFormBase::takeFocusedField() {
  QWidget* w = focusWidget();
  if (auto* g = qobject_cast<obr::ui::get*>(w)) {
    emit g->editingFinished();
  } else if (auto* c = qobject_cast<obr::ui::obcombo*>(w); c && c->isEditable()) {
    emit c->lineEdit()->editingFinished();
  }
}

// Accounts already in the chart are not asked about again. Debit goes before credit because the
// credit step also looks at the pair, which needs the debit account settled.
void EntryFormBase::checkUncheckedAccounts() {
  db::Table& rozvrh = session().data().get("rozvrh");
  if (!accountInChart(rozvrh, accountOfField(debit_->text().toStdString()))) debitLeft();
  if (!accountInChart(rozvrh, accountOfField(credit_->text().toStdString()))) creditLeft();
}

// The values are matched by position: kind, debit, credit, job. The first three come from the
// controls, the job from its shared value.
PostingFields EntryFormBase::postingFields() const {
  return {kind_->value().toStdString(), debit_->text().toStdString(), credit_->text().toStdString(),
          session().values().text("Qzakazka")};
}

// The order matters: the focused value is taken first, so that a refusal it causes is found by the
// loop, and the accounts are checked only once every field holds an accepted value.
void EntryFormBase::save() {
  takeFocusedField();
  // Text a field refused stays there to be mended; nothing is stored.
  for (obr::ui::get* g : findChildren<obr::ui::get*>())
    if (g->inputRefused()) {
      g->setFocus();
      return;
    }
  // No posting is stored with an account the chart does not have.
  checkUncheckedAccounts();
  reselectJournal();
  store();
}

// Neither takes the focused value nor runs a check, so a form with refused or unfinished input can
// still be left.
void EntryFormBase::cancel() {
  reselectJournal();
  leave();
}

void EntryFormBase::tookNumber(const KindStep& k) {
  // Drawing a number can already store the new row. The flag tells leaveEntry() so when the entry
  // is abandoned, and it is only set here, so a later step that stores nothing does not lose it.
  if (k.draw.storedNewRow) storedAhead_ = true;
  if (k.numbered && !k.draw)
    zprava(session(), k.draw.message, k.draw.outcome == NumberDraw::Outcome::NotStored);
}

// ---- u2dezap2 -----------------------------------------------------------------------

u2dezap2::u2dezap2(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : u2dezap2(session, host, "u2dezap2", EntryForm::Journal, parent) {}

u2dezap2::u2dezap2(Session& session, obr::ui::ScreenHost& host, const QString& name, EntryForm form,
                   QWidget* parent)
    : EntryFormBase(session, host, name, form, parent) {
  totalField_ = new obr::ui::saybily(this, "txtCelkem");
  Binding total;
  // The display reads the member total_, not `Qcastkazb`, so a change shows only after total_ is
  // assigned and the field refreshed.
  total.read = [this] { return Value(total_); };
  total.decimals = 2;
  totalField_->bind(total);
  place("lblCelkem", QStringLiteral("Celkem:"), totalField_);
  connect(amount_, &EntryField::left, this, [this] { step([this] { amountLeft(); }); });

  // The journal's form adds no accounts; the view forms open the code lists.
  addAccount_->setEnabled(false);
  end_ = new obr::ui::buttonnavrat(session, this, "cmdKonec");
  end_->setText(QStringLiteral("&Konec"));
  end_->setToolTip(QStringLiteral("Konec zápisu dalších záznamů"));
  end_->setAction([this] { step([this] { end(); }); });
  buttonRow_->addWidget(end_);
}

void u2dezap2::opening() {
  openJournalEntry(session(), denik_, add_);
  // Ending a run of entries has a meaning only while adding; a correction closes by itself after
  // its save.
  end_->setVisible(add_);
  // Read after openJournalEntry(), so the display starts from the total which that call leaves
  // behind.
  total_ = session().values().number("Qcastkazb");
}

// The shared total is zeroed whenever the started form's window stops being the active one, which
// includes a dialog opening over it. The number on the screen stays, since total_ is a separate
// copy.
void u2dezap2::changeEvent(QEvent* e) {
  EntryFormBase::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && started() && !isActiveWindow())
    session().values().set("Qcastkazb", Decimal(0));
}

void u2dezap2::amountLeft() {
  total_ = runningTotal(session().values(), denik_);
  totalField_->refreshFromSource();
}

void u2dezap2::kindStep() {
  const std::string kind = kind_->value().toStdString();
  // u2dezap5 numbers nothing: its caller or the user gives the number.
  const KindStep k = journalKindStep(session(), denik_, kind, add_, form_ != EntryForm::GroupChart);
  tookNumber(k);
  debit_->refreshFromSource();
  credit_->refreshFromSource();
  number_->refreshFromSource();
  // Passing through the list without a kind goes on where the user went.
  if (!text::trim(kind).empty()) number_->setFocus();
}

void u2dezap2::store() {
  SharedValues& v = session().values();
  // Taken before the save, because appendNextPosting() moves on to a new row and `popis` would
  // then be read from that one.
  const std::string text = denik_.text("popis");
  if (const StoreResult r = saveJournalPosting(session(), denik_, postingFields(), add_); !r) {
    zprava(session(), r.message, true);
    return;
  }
  savedAny_ = true;
  // The stored row is now a real posting. With the flag still set, leaving later would treat it as
  // a row stored only ahead of its entry.
  storedAhead_ = false;
  v.set("QSAVE", true);
  if (!add_) {
    release(QDialog::Accepted);
    return;
  }
  const Value keep = v.get("textucel");
  // The shared value may hold a number or a logical, so both are understood: 1 and true keep the
  // text for the next row, 0 and false start it without one.
  const bool keepText = keep.isNumber() ? !keep.number().isZero() : keep.logical();
  const StoreResult next = appendNextPosting(session(), denik_, keepText ? std::optional(text) : std::nullopt);
  // The next row may already be in the table before the user types anything, so a cancel right
  // after a save has to know about it.
  storedAhead_ = next.stored;
  if (!next) zprava(session(), next.message, true);
  total_ = v.number("Qcastkazb");
  // The new row starts unchecked. Without the reset, a date confirmed for the previous posting
  // would pass here without a question.
  checkedDate_.reset();
  refreshForm();
  date_->setFocus();
}

void u2dezap2::end() { finish(Leave::End); }

void u2dezap2::leave() { finish(Leave::Cancel); }

// The result tells whether any posting was saved, whereas `QSAVE` is cleared by a cancel. Example:
// two postings saved and the third cancelled gives QDialog::Accepted with `QSAVE` false. A failure
// in leaveEntry() is reported, but the form closes all the same.
void u2dezap2::finish(Leave how) {
  if (const StoreResult r = leaveEntry(denik_, add_, storedAhead_, how); !r) zprava(session(), r.message, true);
  storedAhead_ = false;
  SharedValues& v = session().values();
  if (how == Leave::End) {
    v.set("VyberNav", true);
    v.set("OpakVyber", true);
  } else {
    v.set("QSAVE", false);
  }
  release(savedAny_ ? QDialog::Accepted : QDialog::Rejected);
}

// ---- the view forms -------------------------------------------------------------------

ViewEntryForm::ViewEntryForm(Session& session, obr::ui::ScreenHost& host, const QString& name, EntryForm form,
                             JournalLinks links, QWidget* parent)
    : EntryFormBase(session, host, name, form, parent), links_(std::move(links)) {
  connect(number_, &EntryField::left, this, [this] { step([this] { numberLeft(); }); });
  // A kind picked from the list takes effect at once; leaving the list
  // afterwards does not run the step again.
  connect(kind_, &EntryList::entered, this, [this] { kindStepDone_ = false; });
  connect(kind_, &obr::ui::obcombo::chosen, this, [this] {
    step([this] {
      kindLeft();
      kindStepDone_ = true;
    });
  });
  // Qt calls slots in the order they were connected, and the base class connected kindLeft()
  // first. The step therefore still sees the flag set by a pick before it is cleared here;
  // connecting this one earlier would run the step twice.
  connect(kind_, &EntryList::left, this, [this] { kindStepDone_ = false; });
  connect(addAccount_, &QPushButton::clicked, this, [this] { step([this] { addAccount(); }); });
}

void ViewEntryForm::opening() { openViewEntry(session(), denik_, add_); }

void ViewEntryForm::kindStep() {
  if (kindStepDone_) return;
  // Another kind can take the row out of the document's key range, so the range is lifted before
  // the step touches the row.
  if (form_ == EntryForm::Document) liftKeyRange();
  const std::string kind = kind_->value().toStdString();
  const KindStep k = viewKindStep(session(), denik_, kind, add_);
  tookNumber(k);
  debit_->refreshFromSource();
  credit_->refreshFromSource();
  number_->refreshFromSource();
  // Passing through the list without a kind leaves the focus where the user moved it.
  if (text::trim(kind).empty()) return;
  kind_->refreshFromSource();
  number_->setFocus();
}

// The number field writes to the row only, so the shared `Qcisdokl` is brought into line here,
// without the padding blanks of the column.
void ViewEntryForm::numberLeft() {
  session().values().set("Qcisdokl", std::string(text::trim(denik_.text("cisdokl"))));
}

void ViewEntryForm::addAccount() {
  // The code lists work on the firm's tables as they are open: the row
  // being entered stays pending in the journal.
  links_.open(screen::kCodeLists, session(), host());
  reselectJournal();
}

void ViewEntryForm::store() {
  // After a failed save the form stays open on the same row, and a lifted key range stays lifted,
  // so the user can correct the entry and try again.
  if (const StoreResult r = saveViewPosting(session(), denik_, postingFields(), form_, add_); !r) {
    zprava(session(), r.message, true);
    return;
  }
  restoreKeyRange();
  session().values().set("QSAVE", true);
  release(QDialog::Accepted);
}

// The row is settled while the key range is still lifted, since a new row may lie outside it.
// goBottom() comes after the range is back and so stands on the last row of the view, not of the
// whole journal.
void ViewEntryForm::leave() {
  if (const StoreResult r = leaveEntry(denik_, add_, storedAhead_, Leave::Cancel); !r)
    zprava(session(), r.message, true);
  storedAhead_ = false;
  restoreKeyRange();
  denik_.goBottom();
  session().values().set("QSAVE", false);
  release(QDialog::Rejected);
}

void ViewEntryForm::afterDateClick() { kind_->setFocus(); }

void ViewEntryForm::liftKeyRange() {
  // Only the first call remembers the range. When adding, u2dezape lifts it on opening and again
  // at the kind step; the second call would otherwise overwrite the view's range with the lifted
  // state.
  if (!viewRange_) viewRange_ = denik_.keyRange();
  denik_.clearKeyRange();
}

// Forgetting the range after setting it makes a second call harmless, as when store() or leave()
// has restored it and done() follows.
void ViewEntryForm::restoreKeyRange() {
  if (!viewRange_) return;
  denik_.setKeyRange(*viewRange_);
  viewRange_.reset();
}

u2dezapf::u2dezapf(Session& session, obr::ui::ScreenHost& host, JournalLinks links, QWidget* parent)
    : ViewEntryForm(session, host, "u2dezapf", EntryForm::View, std::move(links), parent) {
  machine_ = new EntryField(this, "txtStroj");
  machine_->setMaxLength(6);
  // Accepts nothing but digits, at most six, and also an empty field: "123456" passes, "12A"
  // cannot be typed.
  machine_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), machine_));
  machine_->bind(bindValue(session.values(), "Qcstroje"));
  machineLabel_ = place("lblStroj", QStringLiteral("Č.stroje:"), machine_);
}

// The machine number concerns a single customer number; for others the field and its label are
// hidden together but stay bound.
void u2dezapf::opening() {
  ViewEntryForm::opening();
  const bool shown = data::customerNumber(session()) == kCustomerDravoten;
  machine_->setVisible(shown);
  machineLabel_->setVisible(shown);
}

u2dezape::u2dezape(Session& session, obr::ui::ScreenHost& host, JournalLinks links, QWidget* parent)
    : ViewEntryForm(session, host, "u2dezape", EntryForm::Document, std::move(links), parent) {
  // This form goes under the security name U2DEZAPF instead of one made from its own name, so the
  // two view forms are treated alike there.
  setSecurityName(QStringLiteral("U2DEZAPF"));
}

void u2dezape::opening() {
  ViewEntryForm::opening();
  // The new row may belong to no document of the view's range yet.
  if (add_) liftKeyRange();
}

// Closing passes through here whichever way it was started, so the view gets its key range back
// even when neither store() nor leave() ran.
void u2dezape::done(int result) {
  restoreKeyRange();
  ViewEntryForm::done(result);
}

// ---- openers ---------------------------------------------------------------------------

int open_u2dezap2(Session& session, obr::ui::ScreenHost& host) {
  // The form lives on the stack, and open() returns its result, so nothing may keep a pointer to
  // the form after this function.
  u2dezap2 form(session, host);
  return host.open(form);
}

int open_u2dezapf(Session& session, obr::ui::ScreenHost& host) {
  return open_u2dezapf(session, host, programJournalLinks());
}

int open_u2dezape(Session& session, obr::ui::ScreenHost& host) {
  return open_u2dezape(session, host, programJournalLinks());
}

int open_u2dezapf(Session& session, obr::ui::ScreenHost& host, JournalLinks links) {
  u2dezapf form(session, host, std::move(links));
  return host.open(form);
}

int open_u2dezape(Session& session, obr::ui::ScreenHost& host, JournalLinks links) {
  u2dezape form(session, host, std::move(links));
  return host.open(form);
}

}  // namespace obr::journal::ui
