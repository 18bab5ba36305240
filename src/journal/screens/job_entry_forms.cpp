// The entries of one job: the job itself u2sezakp (number, names, dates,
// centre, customer picked from the address book, note), the entry of one
// of its accounts u2zakucp over what every account entry shares
// (JobAccountForm: the checks once the account is left), and the job's
// note u2sezpozn.
#include "journal/screens/job_screens.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <tuple>

#include "data/editions.h"
#include "data/open.h"
#include "journal/job_entry.h"
#include "journal/jobs.h"
#include "journal/screens/job_form_parts.h"
#include "journal/screens/journal_links.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;
using namespace jobparts;

// ---- u2sezakp --------------------------------------------------------------

u2sezakp::u2sezakp(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : formular(session, host, "u2sezakp", parent),
      links_(std::move(links)),
      zakazky_(data::firmTable(session, "zakazky")) {
  setSecurityName("U2DHIMP");
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  number_ = new get(this, "Get2");
  number_->setMaxLength(15);
  // Bound to the shared value and not to the zcislo field, so typing a number does not by itself
  // touch the current zakazky record.
  number_->bind(bindValue(v, "qzakazka"));
  form->addRow(QStringLiteral("Zápis zakázky číslo"), number_);
  name_ = new get(this, "nazev");
  name_->setMaxLength(25);
  name_->bind(bindField(zakazky_, "znazev"));
  // Entering the name is the sign that the number has been finished; eventFilter() uses it to
  // start the duplicate check.
  name_->installEventFilter(this);
  form->addRow(QStringLiteral("Název:"), name_);
  auto* order = new get(this, "Get3");
  order->setMaxLength(20);
  order->bind(bindField(zakazky_, "zobjednav"));
  form->addRow(QStringLiteral("Objednávka:"), order);
  customer_ = new get(this, "Get1");
  customer_->setMaxLength(30);
  customer_->bind(bindField(zakazky_, "znzakaz"));
  form->addRow(QStringLiteral("Název odběratele:"), customer_);
  auto* customerRow = new QHBoxLayout;
  customerNumber_ = new get(this, "Get4");
  // Never typed: pickCustomer() sets the number together with the name. The name above stays
  // editable, so it may differ from the address book afterwards.
  customerNumber_->setEnabled(false);
  customerNumber_->bind(bindField(zakazky_, "zczakaz"));
  pick_ = new obr::ui::button(this, "Button1", QStringLiteral("&Odběratel"));
  connect(pick_, &QPushButton::clicked, this, &u2sezakp::pickCustomer);
  // With no partner picker among the links the button stays visible but disabled, and its tooltip
  // gives the reason, so pickCustomer() can't be reached by a click.
  if (!links_.has(jobscreen::kPartnerPicker)) {
    pick_->setEnabled(false);
    pick_->setToolTip(kNotReady);
  }
  customerRow->addWidget(customerNumber_);
  customerRow->addWidget(pick_);
  form->addRow(QString(), customerRow);
  for (const auto& [name, caption, field] :
       {std::tuple{"DATVY", "Datum zahájení:", "zdatzah"}, std::tuple{"Get5", "Datum ukončení:", "zdatuko"},
        std::tuple{"Get6", "Datum úč.ukončení:", "zdatucuk"}}) {
    auto* d = new get(this, name);
    d->bind(bindField(zakazky_, field));
    form->addRow(q(caption), d);
  }
  centres_ = centreChoice(session, this, "strediska1");
  centres_->bind(bindValue(v, "qstre"));
  connect(centres_, &obcombo::chosen, this, &u2sezakp::centreLeft);
  form->addRow(QStringLiteral("Středisko:"), centres_);
  auto* note = new editace(this, "Edit1");
  note->bind(bindField(zakazky_, "zpoznamka"));
  form->addRow(QStringLiteral("Poznámka:"), note);
  layout->addLayout(form);
  save_ = saveRow(session, this, layout, [this] { save(); }, [this] { cancel(); });
}

// Reads the mode once into adding_, which the event filter and save() go on using even if another
// screen changes qpridej meanwhile. The entry has to be started before refreshForm(), so that the
// fields show the values prepared for it.
void u2sezakp::init() {
  adding_ = session().values().logical("qpridej");
  startJobEntry(session(), adding_);
  setWindowTitle(q(jobEntryCaption(session().values(), adding_)));
  // An existing job keeps its number. A disabled field can't take the focus, which is why the
  // focus below goes to the name when editing and to the number when adding.
  number_->setEnabled(adding_);
  session().data().select("zakazky");
  setAskOnRelease(false);
  refreshForm();
  (adding_ ? number_ : name_)->setFocus();
}

bool u2sezakp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == name_ && adding_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)) {
    const bool clicked = event->type() == QEvent::MouseButtonPress;
    // Queued so that the check, which may move the focus, runs after Qt has finished delivering
    // this event. A click that brings the focus here queues two calls, first with clicked false
    // for the focus and then with true for the press.
    QMetaObject::invokeMethod(this, [this, clicked] { nameEntered(clicked); }, Qt::QueuedConnection);
  }
  return formular::eventFilter(watched, event);
}

void u2sezakp::nameEntered(bool clicked) {
  // A true result means the number can't stand, and the user is put back on it. Otherwise the
  // focus stays in the name.
  if (duplicateJobNumber(session(), clicked)) number_->setFocus();
}

void u2sezakp::centreLeft() {
  SharedValues& v = session().values();
  db::Table& stredi = centres_->table();
  // The centre is taken from the row the picker's table stands on. At the end of the table there
  // is no such row, and qstre keeps its former value.
  if (!stredi.eof()) v.set("qstre", stredi.text("stredisko"));
  // For this one customer the folder in qsr follows the centre, so it is derived again after qstre
  // has been set, not before.
  if (data::customerNumber(session()) == data::customer::ivb) v.set("qsr", businessCaseFolder(v.text("qstre")));
  refreshForm();
}

// Lets the user pick a partner and copies it into the job. The table is ordered by firma while the
// picker is open, then by dodavatel, because the seek for the number in Qodb needs that order. The
// table is left in the dodavatel order.
void u2sezakp::pickCustomer() {
  Session& s = session();
  db::Table& adresys = data::firmTable(s, "adresys");
  adresys.setOrder("firma");
  links_.open(jobscreen::kPartnerPicker, s, host());
  adresys.setOrder("dodavatel");
  const bool found = adresys.seek(s.values().get("Qodb"), true);
  // A number that isn't found clears both fields, to zero and an empty name, so the job never
  // keeps the name of one customer beside the number of another.
  zakazky_.set("zczakaz", Value(found ? adresys.number("dodavatel") : Decimal()));
  // Cut to the 30 characters the name field accepts; a firm name of 42 characters loses its last
  // 12.
  zakazky_.set("znzakaz", Value(found ? text::left(adresys.text("firma"), 30) : std::string()));
  s.data().select("zakazky");
  refreshForm();
  customer_->setFocus();
}

void u2sezakp::save() {
  // The form closes only on a successful save; after a refusal it stays open with what was typed.
  if (saveJob(session(), adding_)) release(QDialog::Accepted);
}

// The row is given up before the form closes, so the bound fields' edits don't remain pending in
// zakazky. The "back" button takes this path too.
void u2sezakp::cancel() {
  cancelRow(zakazky_);
  release(QDialog::Rejected);
}

// ---- account entries -------------------------------------------------------

JobAccountForm::JobAccountForm(Session& session, ScreenHost& host, const QString& name, QWidget* parent)
    : formular(session, host, name, parent) {}

// Watches the account field for the loss of focus. The check is queued because it opens dialogs
// and moves the focus, which should not happen inside the focus event itself. While a check runs,
// focus changes caused by its own dialogs start no other.
bool JobAccountForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == account_ && event->type() == QEvent::FocusOut && !checking_)
    QMetaObject::invokeMethod(this, [this] { accountLeft(); }, Qt::QueuedConnection);
  return formular::eventFilter(watched, event);
}

// Run once: the checks' messages take the focus from the field again, and
// a form already closed checks nothing.
void JobAccountForm::accountLeft() {
  // Tested again although the filter tests it too: a call queued before the check began can be
  // delivered while one of its dialogs is running.
  if (checking_ || released()) return;
  checking_ = true;
  ValidationScreens dialogs(session(), host());
  checkAccount(dialogs);
  refreshForm();
  // The focus moves on while checking_ is still set, so leaving the account at this point doesn't
  // queue the same check again.
  afterAccount()->setFocus();
  checking_ = false;
}

// ---- u2zakucp --------------------------------------------------------------

u2zakucp::u2zakucp(Session& session, ScreenHost& host, QWidget* parent)
    : JobAccountForm(session, host, "u2zakucp", parent), zakucty_(data::firmTable(session, "zakucty")) {
  setSecurityName("U2DHIMP");
  SharedValues& v = session.values();
  db::Table& zakazky = data::firmTable(session, "zakazky");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // The job's number and name come from the current zakazky row, shown for orientation; the entry
  // itself edits zakucty.
  shownRow(this, form, "Get1", "Zakázka číslo:", zakazky, "zcislo");
  shownRow(this, form, "nazev", "Název:", zakazky, "znazev");
  account_ = accountRow(this, v, form);
  template_ = new obcombo(data::firmTable(session, "vzakucty"), this, "strediska1");
  template_->addColumn("ucet");
  template_->addColumn("nazev");
  connect(template_, &obcombo::chosen, this, &u2zakucp::templateChosen);
  form->addRow(QStringLiteral("Výběr účtu:"), template_);
  kinds_ = kindRow(this, v, form);
  auto* periods = new QGridLayout;
  periods->addWidget(new QLabel(QStringLiteral("Stávající období"), this), 0, 1);
  periods->addWidget(new QLabel(QStringLiteral("Minulé období"), this), 0, 2);
  periods->addWidget(new QLabel(QStringLiteral("Plán:"), this), 1, 0);
  periods->addWidget(new QLabel(QStringLiteral("Skutečnost:"), this), 2, 0);
  // Row 1 holds the plan and row 2 the actual, column 1 the current period and column 2 the
  // previous one. Just the current actual, zskut, is locked; the previous period's actual can be
  // typed.
  const std::tuple<const char*, const char*, int, int, bool> cells[] = {{"Get3", "zplan", 1, 1, true},
                                                                         {"Get4", "zskut", 2, 1, false},
                                                                         {"Get5", "zplanm", 1, 2, true},
                                                                         {"Get6", "zskutm", 2, 2, true}};
  for (const auto& [n, field, row, col, editable] : cells) {
    auto* g = new get(this, n);
    g->bind(bindField(zakucty_, field));
    g->setEnabled(editable);
    periods->addWidget(g, row, col);
    // Compared as text, since two equal literals need not share one address.
    if (std::string_view(n) == "Get3") plan_ = g;
  }
  layout->addLayout(form);
  layout->addLayout(periods);
  save_ = saveRow(session, this, layout, [this] { save(); }, [this] { cancel(); });
}

void u2zakucp::init() {
  const bool adding = session().values().logical("qpridej");
  // Comes before refreshForm(), which would otherwise show the account and kind left in the shared
  // values by an earlier entry.
  startJobAccountEntry(session(), adding);
  setWindowTitle(q(jobAccountCaption(session().values(), adding)));
  session().data().select("zakucty");
  setAskOnRelease(false);
  refreshForm();
  account_->setFocus();
}

void u2zakucp::checkAccount(ValidationScreens& dialogs) {
  // The account is read from qmd at the time of the check, so a template chosen meanwhile is what
  // gets checked.
  checkJobAccountEntry(session(), session().values().text("qmd"), dialogs);
}

// Copies the chosen template's account and kind into the shared values that the account field and
// the kind options are bound to; refreshForm() then shows them. The zakucty record isn't written
// here. An empty choice changes nothing.
void u2zakucp::templateChosen() {
  db::Table& t = template_->table();
  if (t.eof()) return;
  session().values().set("qmd", t.text("ucet"));
  session().values().set("qnenulo", kindOption(t.text("nakvyn")));
  session().data().select("zakucty");
  refreshForm();
}

void u2zakucp::save() {
  // As with the job, a refused save leaves the form open for correction.
  if (saveJobAccount(session())) release(QDialog::Accepted);
}

void u2zakucp::cancel() {
  cancelRow(zakucty_);
  release(QDialog::Rejected);
}

// ---- u2sezpozn -------------------------------------------------------------

u2sezpozn::u2sezpozn(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "u2sezpozn", parent) {
  setSecurityName("U2RUDE1");
  db::Table& zakazky = data::firmTable(session, "zakazky");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::text(this, "Say1", QStringLiteral("Poznámka:")));
  note_ = new editace(this, "Edit1");
  // Bound straight to the current job's record. There is no save and cancel pair here, so the form
  // offers no way to give up an edit.
  note_->bind(bindField(zakazky, "zpoznamka"));
  layout->addWidget(note_);
  auto* end = new buttonkonec(session, this, "Buttonkonec1");
  end->setText(QStringLiteral("&Konec"));
  end_ = end;
  layout->addWidget(end, 0, Qt::AlignHCenter);
}

void u2sezpozn::init() {
  session().data().select("zakazky");
  refreshForm();
  note_->setFocus();
}

int open_u2zakucp(Session& s, ScreenHost& host) { return openForm<u2zakucp>(s, host); }

int open_u2sezpozn(Session& s, ScreenHost& host) { return openForm<u2sezpozn>(s, host); }

}  // namespace obr::journal::ui
