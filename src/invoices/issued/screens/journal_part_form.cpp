/*
 * Shared steps of a form that writes `odfa` together with its journal entry. Typed accounts travel
 * from the named entry fields through the account check into the shared values `Qmd` and `Qdal`,
 * and the form is redrawn from there. Steps that go through other tables or screens select `odfa`
 * again, except the partner pick.
 */
#include "invoices/issued/screens/journal_part_form.h"

#include "invoices/issued/screens/recording_form.h"
#include "journal/screens/validation_dialogs.h"
#include "journal/validations.h"
#include "partners/screens/partner_list.h"
#include "runtime/text.h"

namespace obr::invoices::issued::ui {

using obr::journal::ui::EntryField;

JournalPartForm::JournalPartForm(Session& session, obr::ui::ScreenHost& host, const QString& name,
                                 obr::ui::ScreenLinks links, QWidget* parent)
    : formular(session, host, name, parent), links_(std::move(links)) {}

db::Table& JournalPartForm::book() const { return session().data().get("odfa"); }

// The field is kept under `name`, which is how `onLeft` and the checks find it, so it must be
// added before either is used. Negative `decimals` leaves the binding's own setting.
EntryField* JournalPartForm::addField(QWidget* parent, const char* name, obr::ui::Binding b, int decimals) {
  auto* f = new EntryField(parent, QStringLiteral("txt") + QString::fromLatin1(name));
  if (decimals >= 0) b.decimals = decimals;
  f->bind(std::move(b));
  fields_[name] = f;
  return f;
}

// Looks up with `find`, because `[]` would insert a null entry for an unknown name.
EntryField* JournalPartForm::field(const char* name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

void JournalPartForm::debitLeft() {
  journal::ui::ValidationScreens dialogs(session(), host());
  const journal::AccountCheck c = journal::checkAccount(session(), fields_["Qmd"]->text().toStdString(), dialogs);
  session().values().set("Qmd", c.account);
  session().data().select("odfa");
  refreshForm();
}

// Both accounts must be in the shared values before the pair is checked, since the pair is read
// from there and not from the fields.
void JournalPartForm::checkCredit(const std::string& typed) {
  Session& s = session();
  SharedValues& v = s.values();
  journal::ui::ValidationScreens dialogs(s, host());
  const journal::AccountCheck c = journal::checkAccount(s, typed, dialogs);
  v.set("Qdal", c.account);
  s.data().select("odfa");
  refreshForm();
  if (!journal::checkPair(s, text::trim(v.text("Qmd")), text::trim(v.text("Qdal")))) {
    v.set("Qnavrat", false);
    fields_["Qmd"]->setFocus();
  }
  s.data().select("odfa");
}

// Returns 0 when `Qodb` holds no number. `adresys` stays selected here, so a caller that needs
// `odfa` has to select it.
std::int64_t JournalPartForm::pickPartner() {
  Session& s = session();
  db::Table& adresys = s.data().get("adresys");
  s.data().select("adresys");
  adresys.setOrder("firma");
  partners::ui::open_crm1(s, host(), true);
  return s.values().number("Qodb").toInt64().value_or(0);
}

void JournalPartForm::journal() {
  Session& s = session();
  SharedValues& v = s.values();
  // The journal sets accounts of its own; the pair typed here is put back.
  const Value md = v.get("Qmd"), dal = v.get("Qdal");
  links_.open(screen::kJournal, s, host());
  v.set("Qmd", md);
  v.set("Qdal", dal);
  s.data().select("odfa");
  refreshForm();
}

}  // namespace obr::invoices::issued::ui
