/*
 * Lays out the form for a series of internal invoices and passes each finished field or button to
 * InternalInvoices. Controls are bound to two places, the current row of "odfa" and the session's
 * shared values, while the amount goes through InternalInvoices itself. Steps that may change
 * other values end by refreshing the form, and those that may use other tables select "odfa" again
 * first. Opening the series has to come before the first refresh, and leaving it before the form
 * is released.
 */
#include "invoices/issued/screens/internal_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "invoices/issued/screens/recording_form.h"
#include "journal/screens/validation_dialogs.h"
#include "journal/validations.h"
#include "runtime/dialogs.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::issued::ui {

using obr::journal::ui::EntryField;
using obr::journal::ui::EntryList;
using obr::ui::bindField;
using obr::ui::bindValue;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The right the save needs.
constexpr int kRightSave = 2;

}  // namespace

u2favni::u2favni(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, QWidget* parent)
    : JournalPartForm(session, host, QStringLiteral("u2favni"), std::move(links), parent),
      invoices_(std::make_unique<InternalInvoices>(session)) {
  SharedValues& v = session.values();
  db::Table& odfa = book();
  auto* layout = new QVBoxLayout(this);
  heading_ = new obr::ui::text(this, QStringLiteral("lblNadpis"), q(kInternalHeading));
  layout->addWidget(heading_);

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  // Adds one caption and control as the next grid row, so the order of the calls is the order on
  // the screen. The running row number also makes the captions' object names distinct: the first
  // is "lbl0", the second "lbl1".
  auto put = [&](const QString& caption, QWidget* control) {
    grid->addWidget(new obr::ui::text(this, QStringLiteral("lbl%1").arg(row), caption), row, 0);
    grid->addWidget(control, row, 1);
    ++row;
  };
  auto* block = new obr::ui::saybily(this, QStringLiteral("txtBlok"));
  block->bind(bindValue(v, "Qblok"));
  put(QStringLiteral("Blok :"), block);
  obr::ui::Binding number = bindField(odfa, "porci");
  number.decimals = 0;
  put(QStringLiteral("Pořadové číslo"), addField(this, "porci", number));
  kind_ = new EntryList(session.data().get("doklady"), this, QStringLiteral("cboDoklad"));
  kind_->addColumn("druh");
  kind_->addColumn("nazev");
  kind_->bind(bindValue(v, "Qdruhdokl"));
  put(QStringLiteral("Doklad"), kind_);
  put(QStringLiteral("Číslo"), addField(this, "Qcisdokl", bindValue(v, "Qcisdokl")));
  put(QStringLiteral("Předmět"), addField(this, "predmet", bindField(odfa, "predmet")));
  put(QStringLiteral("Datum vystavení"), addField(this, "datvy", bindField(odfa, "datvy")));
  // The amount has no field binding because InternalInvoices may refuse it. Reading asks for the
  // amount it holds, writing offers the typed one and reports a refusal; the refresh in
  // amountLeft() then shows what is really held.
  obr::ui::Binding amount;
  amount.read = [this] { return db::Value(invoices_->amount()); };
  amount.write = [this](const db::Value& value) {
    // `this->session()` is needed here: plain `session` would name the constructor's parameter,
    // which the lambda does not capture.
    if (!invoices_->setAmount(value.number())) zprava(this->session(), kAmountRefused, true);
  };
  amount.decimals = 2;
  put(QStringLiteral("Částka"), addField(this, "castka", amount));
  put(QStringLiteral("MD"), addField(this, "Qmd", bindValue(v, "Qmd")));
  put(QStringLiteral("DAL"), addField(this, "Qdal", bindValue(v, "Qdal")));
  // The issuing centre first, the receiving one (`Qstre`) after it.
  issuing_ = new EntryList(session.data().get("stredi"), this, QStringLiteral("cboStrVydal"));
  receiving_ = new EntryList(session.data().get("stredi"), this, QStringLiteral("cboStrPrijal"));
  for (EntryList* list : {issuing_, receiving_}) {
    list->addColumn("stredisko");
    list->addColumn("nazev");
    put(QStringLiteral("Středisko :"), list);
  }

  auto* buttons = new QHBoxLayout;
  auto* partnerButton = new obr::ui::button(this, QStringLiteral("cmdOdberatel"), QStringLiteral("Odběratel"));
  auto* journalButton = new obr::ui::button(this, QStringLiteral("cmdDenik"), QStringLiteral("Deník"));
  saveCancel_ = new obr::ui::dotazsave(session, this, QStringLiteral("dotazsave1"));
  auto* konec = new obr::ui::buttonkonec(session, this, QStringLiteral("cmdKonec"));
  for (QWidget* w : std::initializer_list<QWidget*>{partnerButton, journalButton, saveCancel_, konec})
    buttons->addWidget(w);
  layout->addLayout(buttons);
  saveCancel_->ulozit()->setAction([this] { save(); });
  saveCancel_->ulozit()->setEnabled(session.right() >= kRightSave);
  saveCancel_->storno()->setAction([this] { cancel(); });
  konec->setAction([this] { finish(); });
  connect(partnerButton, &QPushButton::clicked, this, &u2favni::partner);
  connect(journalButton, &QPushButton::clicked, this, &u2favni::journal);
  // The journal button is disabled after its signal is connected; a disabled button sends no
  // click, so journal() is not reached without its screen.
  if (!links_.has(screen::kJournal)) {
    journalButton->setEnabled(false);
    journalButton->setToolTip(kNotReady);
  }

  onLeft("porci", &u2favni::numberLeft);
  onLeft("castka", &u2favni::amountLeft);
  // debitLeft is inherited, while the credit account has this form's own step, creditLeft().
  onLeft("Qmd", &u2favni::debitLeft);
  onLeft("Qdal", &u2favni::creditLeft);
  // Only a click checks the issue date; typing one runs no check.
  connect(fields_["datvy"], &EntryField::clicked, this, [this] { step([this] { issueDateClicked(); }); });
  connect(kind_, &EntryList::left, this, [this] { step([this] { kindLeft(); }); });
  connect(issuing_, &EntryList::left, this, [this] { step([this] { issuingCentreLeft(); }); });
  connect(receiving_, &EntryList::left, this, [this] { step([this] { receivingCentreLeft(); }); });
}

// open() comes first because the refresh reads the amount and the row that the series works with.
// Focus starts on the number, the first field to be confirmed.
void u2favni::init() {
  Session& s = session();
  setWindowTitle(q(kInternalCaption) + q(s.values().text("qfirma")));
  invoices_->open();
  s.data().select("odfa");
  refreshForm();
  fields_["porci"]->setFocus();
}

void u2favni::numberLeft() {
  invoices_->numberLeft();
  refreshForm();
}

void u2favni::kindLeft() {
  invoices_->kindLeft(kind_->value().toStdString());
  session().data().select("odfa");
  refreshForm();
}

// Does nothing at the end of the table or when dateCheckNeeded finds no reason to ask. Otherwise
// the date returned by checkPostingDate, which may differ from the one entered, replaces the date
// in the row, and the refresh shows it.
void u2favni::issueDateClicked() {
  Session& s = session();
  db::Table& odfa = book();
  if (odfa.eof() || !journal::dateCheckNeeded(s.values(), odfa.date("datvy"))) return;
  journal::ui::ValidationScreens dialogs(s, host());
  odfa.set("datvy", journal::checkPostingDate(s, odfa.date("datvy"), dialogs));
  s.data().select("odfa");
  refreshForm();
}

// The value was already handed over by the field's binding, so what is left is to show the amount
// held, also after a refusal.
void u2favni::amountLeft() { refreshForm(); }

void u2favni::creditLeft() { checkCredit(fields_["Qdal"]->text().toStdString()); }

// The centre is trimmed here before it is stored, whereas the receiving one is passed on as the
// list gives it.
void u2favni::issuingCentreLeft() { invoices_->setIssuingCentre(text::trim(issuing_->value().toStdString())); }

void u2favni::receivingCentreLeft() { invoices_->receivingCentreLeft(receiving_->value().toStdString()); }

// The picker's result goes straight to InternalInvoices. "odfa" is selected again before the
// refresh, and the focus jumps to the subject as the next field to fill in.
void u2favni::partner() {
  invoices_->partnerPicked(pickPartner());
  session().data().select("odfa");
  refreshForm();
  fields_["predmet"]->setFocus();
}

// Tests the right again, as the method can be called without the button. The form is refreshed
// whether or not the save succeeded.
void u2favni::save() {
  Session& s = session();
  if (s.right() < kRightSave) return;
  const InternalSave saved = invoices_->save();
  s.data().select("odfa");
  refreshForm();
  // Focus returns to the number to start the next invoice of the series just when this one was
  // stored; after a failure it stays where the user was working.
  if (saved.stored.ok()) fields_["porci"]->setFocus();
}

// Turns the question on release off before releasing, so that it is not asked after the user has
// already chosen to leave. The dialog result, Rejected here and Accepted in finish(), is the one
// difference between the two ways out.
void u2favni::cancel() {
  invoices_->leave();
  setAskOnRelease(false);
  release(QDialog::Rejected);
}

void u2favni::finish() {
  invoices_->leave();
  setAskOnRelease(false);
  release(QDialog::Accepted);
}

// The form lives on the stack for the duration of host.open(), so nothing may keep a pointer to it
// or its controls after this returns.
int open_u2favni(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links) {
  u2favni form(session, host, std::move(links));
  return host.open(form);
}

}  // namespace obr::invoices::issued::ui
