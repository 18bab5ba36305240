#pragma once
// What the entry forms of the CZK book (cash_entry_form.h) and of the
// currency book (currency_entry_form.h) build alike: the document's title,
// the plain text fields, the centre and counter-account lists, the buttons
// under the form, and the fields typed into taken before a button acts.

#include <QString>
#include <QVBoxLayout>
#include <functional>

#include "cash/cash_entry.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"

namespace obr::cash::ui {

// "Příjmový doklad" or "Výdajový doklad" in bold, at the top of `layout`.
void addDocumentTitle(QVBoxLayout* layout, QWidget* form, EntryKind kind);

// The text field `name` bound to `b`; `maxLength` 0 keeps the field's own.
obr::ui::get* entryField(QWidget* form, const QString& name, obr::ui::Binding b, int maxLength);

// "cboStredisko": the firm's centres into the line's `stredisko`, a centre
// typed that is not in the list taken as typed.
obr::ui::obcombo* newCentreList(Session& s, QWidget* form, db::Table& poklad);

// The counter-account chosen from the chart ("cboDal" on a receipt, "cboMd"
// on an expense), a typed account taken as typed; bound to `b`.
obr::ui::obcombo* newCounterAccountList(Session& s, QWidget* form, EntryKind kind, obr::ui::Binding b);

// Every field typed into and not left yet is left now, so that a button
// acts on what stands in the fields.
void takeTypedFields(QWidget* form);

// "Uložit" / "Storno" and "Návrat" in a row at the bottom of `layout`.
struct EntryButtons {
  obr::ui::dotazsave* save;
  obr::ui::buttonnavrat* back;
};
EntryButtons addEntryButtons(Session& s, QWidget* form, QVBoxLayout* layout, std::function<void()> save,
                             std::function<void()> cancel, std::function<void()> back);

}  // namespace obr::cash::ui
