/*
 * Builds the pieces the cash entry forms have in common: title, bound text fields, two lists and
 * the closing buttons. Widgets are created as children of the form, so Qt deletes them with it and
 * callers must not delete the pointers they get. The functions keep no state; the form supplies
 * the bindings and the button actions, and an action can call takeTypedFields before it reads any
 * values.
 */
#include "cash/screens/entry_form_parts.h"

#include <QHBoxLayout>
#include <QLabel>

#include "data/open.h"

namespace obr::cash::ui {

using namespace obr::ui;

void addDocumentTitle(QVBoxLayout* layout, QWidget* form, EntryKind kind) {
  const bool receipt = kind == EntryKind::Receipt;
  auto* title = new QLabel(receipt ? QStringLiteral("Příjmový doklad") : QStringLiteral("Výdajový doklad"), form);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
}

get* entryField(QWidget* form, const QString& name, Binding b, int maxLength) {
  auto* f = new get(form, name);
  if (maxLength > 0) f->setMaxLength(maxLength);
  f->bind(std::move(b));
  return f;
}

// Two tables take part: the choices come from `stredi`, the chosen value goes into the `stredisko`
// column of `poklad`.
obcombo* newCentreList(Session& s, QWidget* form, db::Table& poklad) {
  auto* centre = new obcombo(data::firmTable(s, "stredi"), form, "cboStredisko");
  centre->addColumn("stredisko");
  centre->addColumn("nazev");
  centre->setTypedText(true);
  centre->bind(bindField(poklad, "stredisko"));
  return centre;
}

// `kind` decides only the widget's name. The caller must pass the binding of the matching column,
// `dal` for a receipt and `md` for an expense, as nothing here compares them.
obcombo* newCounterAccountList(Session& s, QWidget* form, EntryKind kind, Binding b) {
  auto* account = new obcombo(data::firmTable(s, "rozvrh"), form, kind == EntryKind::Receipt ? "cboDal" : "cboMd");
  account->addColumn("ucet");
  account->addColumn("nazev");
  account->setTypedText(true);
  account->bind(std::move(b));
  return account;
}

// Emits the signal by hand, so the connected handlers run before this returns. QLineEdit clears
// its modified flag on setText, so fields filled by the program are passed over.
void takeTypedFields(QWidget* form) {
  for (get* g : form->findChildren<get*>())
    if (g->isModified()) emit g->editingFinished();
}

// The actions are moved into the buttons, so whatever they capture must live as long as the form's
// buttons can be pressed.
EntryButtons addEntryButtons(Session& s, QWidget* form, QVBoxLayout* layout, std::function<void()> save,
                             std::function<void()> cancel, std::function<void()> back) {
  auto* buttons = new QHBoxLayout;
  auto* saveButtons = new dotazsave(s, form, "dotazsave1");
  saveButtons->ulozit()->setAction(std::move(save));
  saveButtons->storno()->setAction(std::move(cancel));
  auto* backButton = new buttonnavrat(s, form, "cmdNavrat");
  backButton->setAction(std::move(back));
  buttons->addWidget(saveButtons);
  buttons->addWidget(backButton);
  layout->addLayout(buttons);
  return {saveButtons, backButton};
}

}  // namespace obr::cash::ui
