/*
 * Builds the command buttons on one click path: clicked reaches StandardButton::run, which calls
 * the screen's action if there is one and otherwise the class's standard action. The standard
 * actions work on the shared session and find their form through formular::of when clicked. Konec,
 * Návrat and OK report the user's choice through shared values and a dialog result, and they set
 * the values before the form is released.
 */
#include "runtime/screens/buttons.h"

#include <QDialog>
#include <QFocusEvent>

#include "runtime/dialogs.h"
#include "runtime/export.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/screen_host.h"

namespace obr::ui {

static void setBold(QWidget* w, bool bold) {
  QFont f = w->font();
  // Setting a font makes Qt lay out and repaint the widget, so an unchanged weight is left alone.
  if (f.bold() == bold) return;
  f.setBold(bold);
  w->setFont(f);
}

button::button(QWidget* parent, const QString& name, const QString& caption)
    : QPushButton(QString::fromStdString(shownCaption(caption.toStdString())), parent) {
  setObjectName(name);
  // Enter is the form's: it presses the focused button, never a default one.
  setAutoDefault(false);
}

void button::focusInEvent(QFocusEvent* e) {
  setBold(this, true);
  QPushButton::focusInEvent(e);
}

void button::focusOutEvent(QFocusEvent* e) {
  setBold(this, false);
  QPushButton::focusOutEvent(e);
}

StandardButton::StandardButton(Session& session, ButtonKind kind, QWidget* parent, const QString& name)
    : button(parent, name), session_(session), kind_(kind) {
  const ButtonTraits& traits = buttonTraits(kind);
  applyLanguage();
  if (!traits.tooltip.empty()) setToolTip(QString::fromUtf8(traits.tooltip.data(), static_cast<int>(traits.tooltip.size())));
  if (traits.cancel) setProperty(kCancelProperty, true);
  // The right is read once, while the button is being built; nothing here follows a later change
  // of it.
  setEnabled(buttonEnabled(kind, session.right()));
  // Connected before any slot of the screen, so run() comes first when a screen also connects to
  // clicked. For kinds without a standard action it then does nothing.
  connect(this, &QPushButton::clicked, this, &StandardButton::run);
}

void StandardButton::applyLanguage() {
  // A translated caption wins over one the screen gave in its constructor; in
  // Czech the screen's own caption stays.
  std::string caption = buttonCaption(session_.values(), kind_);
  // A new button has no text yet, so the constructor's call sets a caption in Czech too. Later
  // calls leave existing text alone when the caption found is the Czech one.
  if (text().isEmpty() || caption != buttonTraits(kind_).caption) setText(QString::fromStdString(caption));
}

void StandardButton::run() {
  // The screen's action replaces the standard one entirely; it has to call defaultAction itself if
  // it wants both.
  if (action_)
    action_();
  else
    defaultAction();
}

void StandardButton::defaultAction() {
  // Calling an empty std::function would throw, so a kind without a standard action is skipped.
  if (standard_) standard_();
}

void StandardButton::releaseForm(int result) {
  // A button that is on no form closes nothing.
  if (formular* f = formular::of(this)) f->release(result);
}

buttonappend::buttonappend(Session& s, QWidget* parent, const QString& name)
    : StandardButton(s, ButtonKind::Append, parent, name) {}

buttonedit::buttonedit(Session& s, QWidget* parent, const QString& name)
    : StandardButton(s, ButtonKind::Edit, parent, name) {}

buttonzrus::buttonzrus(Session& s, QWidget* parent, const QString& name)
    : StandardButton(s, ButtonKind::Delete, parent, name) {
  setStandardAction([this] {
    // The result is not looked at: the form is refreshed even when the user answered no.
    deleteSelectedRow(session());
    if (formular* f = formular::of(this)) f->refreshForm();
  });
}

buttonhledej::buttonhledej(Session& s, QWidget* parent, const QString& name)
    : StandardButton(s, ButtonKind::Find, parent, name) {}

buttontisk::buttontisk(Session& s, QWidget* parent, const QString& name)
    : StandardButton(s, ButtonKind::Print, parent, name) {}

buttonexcel::buttonexcel(Session& s, QWidget* parent, const QString& name)
    : StandardButton(s, ButtonKind::Excel, parent, name) {}

buttonexport::buttonexport(Session& s, QWidget* parent, const QString& name)
    : StandardButton(s, ButtonKind::Export, parent, name) {
  // Export needs right 0 in the traits table, so its visibility is what depends on the user's
  // right.
  setVisible(exportVisible(s.right(), s.values()));
  setStandardAction([this] {
    formular* f = formular::of(this);
    // The host's action is tried before the check for a selected table, so it can run with none
    // selected.
    if (f && f->host().exportAction) {
      f->host().exportAction(session());
    } else if (!session().data().selected()) {
      zprava(session(), kNothingToExport, true);
      // Nothing was exported, so the refresh below is skipped.
      return;
    } else {
      exportSelectedTable(session());
    }
    if (f) f->refreshForm();
  });
}

buttonkonec::buttonkonec(Session& s, QWidget* parent, const QString& name)
    : StandardButton(s, ButtonKind::End, parent, name) {
  setStandardAction([this] {
    session().values().set("OpakVyber", false);
    releaseForm(QDialog::Rejected);
  });
}

// Reaching the button by Tab already sets the value, before any click. buttonok sets the opposite,
// so the one focused last decides. The base call keeps the bold caption.
void buttonkonec::focusInEvent(QFocusEvent* e) {
  session().values().set("OpakVyber", false);
  StandardButton::focusInEvent(e);
}

buttonnavrat::buttonnavrat(Session& s, QWidget* parent, const QString& name)
    : StandardButton(s, ButtonKind::Back, parent, name) {
  setStandardAction([this] {
    session().values().set("VyberNav", true);
    // The form ends with Rejected, just as for Konec; OpakVyber, true here and false there, tells
    // the two apart.
    session().values().set("OpakVyber", true);
    releaseForm(QDialog::Rejected);
  });
}

buttonok::buttonok(Session& s, QWidget* parent, const QString& name)
    : StandardButton(s, ButtonKind::Ok, parent, name) {
  setStandardAction([this] {
    session().values().set("OpakVyber", true);
    releaseForm(QDialog::Accepted);
  });
}

void buttonok::focusInEvent(QFocusEvent* e) {
  session().values().set("OpakVyber", true);
  StandardButton::focusInEvent(e);
}

}  // namespace obr::ui
