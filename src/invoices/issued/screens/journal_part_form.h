#pragma once
// What the internal-invoice form "u2favni" and the foreign issued-invoice
// form "A17FAVZ" share: the book `odfa` they write, their named entry
// fields, the guard that keeps one step from running inside another, and
// the journal part's steps that read the same in both: the debit account
// checked, the credit account checked with its pair, the journal opened
// keeping the pair typed, and the partner list opened for a customer.

#include <cstdint>
#include <map>
#include <string>

#include "journal/screens/entry_forms.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/one_step.h"
#include "runtime/screens/screen_links.h"

namespace obr::invoices::issued::ui {

class JournalPartForm : public obr::ui::formular {
  Q_OBJECT
 public:
  JournalPartForm(Session& session, obr::ui::ScreenHost& host, const QString& name, obr::ui::ScreenLinks links,
                  QWidget* parent);

  obr::journal::ui::EntryField* field(const char* name) const;

  void debitLeft();
  void journal();  // "Deník"

 protected:
  db::Table& book() const;
  obr::journal::ui::EntryField* addField(QWidget* parent, const char* name, obr::ui::Binding b, int decimals = -1);

  // Runs the step `what` of the field `name` when the user leaves it.
  template <typename Form>
  void onLeft(const char* name, void (Form::*what)()) {
    Form* form = static_cast<Form*>(this);
    connect(fields_[name], &obr::journal::ui::EntryField::left, this,
            [this, form, what] { step([form, what] { (form->*what)(); }); });
  }

  // The credit account `typed` checked and kept; a pair the user will not
  // register sends him back to the debit account.
  void checkCredit(const std::string& typed);
  // The partner list opened ordered by firm; the customer number picked.
  std::int64_t pickPartner();

  // One step at a time: one that moves the focus runs none of the fields it passes.
  obr::ui::OneStep step;

  obr::ui::ScreenLinks links_;
  std::map<std::string, obr::journal::ui::EntryField*> fields_;
};

}  // namespace obr::invoices::issued::ui
