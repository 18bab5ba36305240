// What the recording form a17fav and the correction form au2favo share
// (IssuedForm): named fields and buttons, the list of VAT kinds, the
// reverse-charge code list and its details, the checks of the subject and
// the VAT number, and the screens opened by name with the journal part's
// values kept across them.
#include "invoices/issued/screens/recording_form.h"

#include <QDialog>

#include "data/open.h"
#include "invoices/issued/screens/issued_form_parts.h"
#include "journal/entry_rules.h"
#include "journal/validations.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::issued::ui {

using namespace obr::ui;
using namespace formparts;

// ---- what both forms share ----------------------------------------------------------------

IssuedForm::IssuedForm(Session& session, ScreenHost& host, const QString& name, ScreenLinks links, QWidget* parent)
    : formular(session, host, name, parent), odfa_(data::firmTable(session, "odfa")), links_(std::move(links)) {
  // A plain combo box is used because its items come from fillVatKinds, not from a table.
  // `activated` is sent for a choice by the user and not for setCurrentIndex(), so filling or
  // setting the list from code does not run vatKindChosen().
  kinds_ = new QComboBox(this);
  kinds_->setObjectName(QStringLiteral("cboDruhDph"));
  connect(kinds_, QOverload<int>::of(&QComboBox::activated), this, &IssuedForm::vatKindChosen);
  codes_ = new obcombo(data::firmTable(session, "dphpdpk"), this, "cboKodPdp");
  codes_->addColumn("kod");
  codes_->addColumn("popis");
  connect(codes_, &obcombo::chosen, this, &IssuedForm::reverseChargeCodeLeft);
  codesCaption_ = new QLabel(QStringLiteral("kód PDP"), this);
  a4_ = new QCheckBox(QStringLiteral(" do KH nad limit 10000.- (A4)"), this);
  a4_->setObjectName(QStringLiteral("chkKamkh"));
  a4_->setToolTip(QStringLiteral("Při zaškrtnutí zařadí do oddílu A4 v KH bez ohledu na limit 10000.-"));
}

// A negative `decimals` keeps the number of places the binding already has. The field is
// registered under its name; adding a second one with the same name would replace the first in the
// map, and field() would no longer find it.
get* IssuedForm::addField(const QString& name, Binding b, int decimals) {
  auto* g = new get(this, name);
  if (decimals >= 0) b.decimals = decimals;
  g->bind(std::move(b));
  fields_[name] = g;
  return g;
}

void IssuedForm::showField(const char* name, bool shown) {
  showWithCaption(field(QString::fromUtf8(name)), shown);
}

// Gives null for a name the form did not add, which is possible because the forms sharing this
// class add their own fields.
get* IssuedForm::field(const QString& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

QPushButton* IssuedForm::addButton(const QString& name, const QString& caption, const QString& tooltip) {
  auto* b = new button(this, name, caption);
  if (!tooltip.isEmpty()) b->setToolTip(tooltip);
  buttons_.push_back(b);
  return b;
}

QPushButton* IssuedForm::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// Can just disable, not enable, so a button already disabled for a missing right stays so.
// Enabling a button after this call would undo it.
void IssuedForm::needsScreen(QPushButton* b, const QString& screenName) {
  if (links_.has(screenName)) return;
  b->setEnabled(false);
  b->setToolTip(kNotReady);
}

// Lists each kind with its description from "dphroz2" and keeps the bare code as the item's data.
// With kind "X" described as "abc" the user sees "X  abc" and listedKind() returns "X". An empty
// or unknown kind is listed without a description, and without `at` no item is selected.
void IssuedForm::fillVatKinds(const std::vector<std::string>& kinds, std::optional<std::size_t> at) {
  db::Table& dphroz2 = data::firmTable(session(), "dphroz2");
  kinds_->clear();
  for (const std::string& k : kinds) {
    std::string description;
    const int code = dphroz2.field("dphroz1");
    {
      // locate() moves the table, so its position is remembered and restored for each kind. 0
      // marks a table that stood at its end, with no row to go back to.
      const std::int64_t was = dphroz2.eof() ? 0 : dphroz2.recno();
      if (!k.empty() && dphroz2.locate([&](const db::Row& r) { return trimmed(r.text(code)) == k; }))
        description = trimmed(dphroz2.text("dpopis"));
      if (was != 0) dphroz2.go(was);
    }
    kinds_->addItem(q(k + (description.empty() ? std::string() : "  " + description)), q(k));
  }
  kinds_->setCurrentIndex(at ? static_cast<int>(*at) : -1);
}

// No selection gives nullopt, which differs from an empty string: that one means an empty kind was
// listed and chosen.
std::optional<std::string> IssuedForm::listedKind() const {
  if (kinds_->currentIndex() < 0) return std::nullopt;
  return kinds_->currentData().toString().toStdString();
}

void IssuedForm::showReverseCharge(bool reverseCharge) {
  codes_->setVisible(reverseCharge);
  codesCaption_->setVisible(reverseCharge);
}

// Also callable from code: a negative index keeps the present selection. Whether reverse charge
// applies is read from the row after issuedVatKindLeft has run, not from the list, so the visible
// controls follow the kind the row really holds. The A4 box is switched just when the form is not
// recording.
void IssuedForm::vatKindChosen(int index) {
  if (index >= 0) kinds_->setCurrentIndex(index);
  issuedVatKindLeft(session().values(), odfa_, listedKind(), recording());
  const bool reverseCharge = trimmed(odfa_.text("dphrozli")) == kReverseChargeKind;
  showReverseCharge(reverseCharge);
  if (!recording()) a4_->setVisible(!reverseCharge);
  refreshForm();
}

// On a refusal the code is cleared in the row and in the list together, so the form does not show
// a code that would not be stored.
void IssuedForm::reverseChargeCodeLeft() {
  if (std::optional<std::string> refused = reverseChargeCodeRefused(odfa_.text("dphrozli"))) {
    zprava(session(), *refused, true);
    odfa_.set("dphroz3", std::string());
    codes_->setCurrentIndex(-1);
    return;
  }
  odfa_.set("dphroz3", trimmed(codes_->value().toStdString()));
}

// While recording, the subject is also copied to `Qucel`. The search for a job in the text runs
// just with `QZAKAZKY` on; an unknown or closed job sends the focus to the variable symbol, if the
// form has that field.
void IssuedForm::subjectLeft() {
  Session& s = session();
  SharedValues& v = s.values();
  if (recording()) v.set("Qucel", odfa_.text("predmet"));
  if (!v.logical("QZAKAZKY")) return;
  const journal::JobFromText job = journal::takeJobFromText(s, data::firmTable(s, "denik"), odfa_.text("predmet"),
                                                            journal::EntryForm::Journal);
  s.data().select(odfa_.alias());
  refreshForm();
  if (job.outcome == journal::JobFromText::Outcome::Unknown || job.outcome == journal::JobFromText::Outcome::Closed)
    if (get* f = field("vars")) f->setFocus();
}

void IssuedForm::vatIdLeft() {
  issuedVatIdLeft(odfa_);
  refreshForm();
}

void IssuedForm::reverseChargeDetails() {
  if (!opensReverseChargeDialog(odfa_.text("dphrozli"), odfa_.text("dphroz3"))) return;
  // The details are edited in the document's row and stored with it.
  if (links_.has(screen::kReverseCharge)) links_.open(screen::kReverseCharge, session(), host());
  session().data().select(odfa_.alias());
}

// Copies the pending journal values, lets the named screen run, and writes them back before the
// refresh, so the form shows its own posting again. The consequence is that a change the opened
// screen makes to a value listed in kPendingPosting is lost; a result meant for the form must come
// back some other way.
void IssuedForm::openLinked(const QString& name) {
  SharedValues& v = session().values();
  std::vector<std::pair<std::string, Value>> kept;
  for (const char* n : kPendingPosting) kept.emplace_back(n, v.get(n));
  links_.open(name, session(), host());
  for (auto& [n, value] : kept) v.set(n, value);
  session().data().select(odfa_.alias());
  refreshForm();
}

void IssuedForm::openJournal() { openLinked(screen::kJournal); }
void IssuedForm::addAccount() { openLinked(screen::kCodeLists); }

}  // namespace obr::invoices::issued::ui
