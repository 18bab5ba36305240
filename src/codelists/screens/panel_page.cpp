/*
 * Builds the frame shared by the code-list pages: a list over one table, a row of action buttons
 * and a panel of controls shown and hidden as a whole. The panel's state lives in the shared value
 * `qvistru`. openPanel and closePanel set it first, then have visp bring the page's controls into
 * line with the state the screen reports, and last tell the screen to lock or unlock. Printing and
 * deleting work on the selected table, so they select the page's own table beforehand.
 */
#include "codelists/screens/panel_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "codelists/screens/codelist_screen.h"
#include "runtime/dialogs.h"
#include "runtime/screens/button_rules.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"

namespace obr::codelists::ui {

using namespace obr::ui;

// The alias is stored in the initialiser list because the body already calls table(), which looks
// the table up by it.
PanelPage::PanelPage(Session& session, u17cisel& screen, QWidget* parent, int number, std::string alias,
                     std::string report, const QString& listName)
    : QWidget(parent), session_(session), screen_(screen), number_(number), alias_(std::move(alias)),
      report_(std::move(report)) {
  setObjectName(QStringLiteral("Page%1").arg(number_));
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(table(), this, listName);
  grid_->setMinimumSize(640, 240);
  layout->addWidget(grid_);
  auto* buttons = new QHBoxLayout;
  append_ = new buttonappend(session_, this, QStringLiteral("Buttonappend1"));
  edit_ = new buttonedit(session_, this, QStringLiteral("Buttonedit1"));
  delete_ = new buttonzrus(session_, this, QStringLiteral("Buttonzrus1"));
  print_ = new button(this, QStringLiteral("Command1"), QStringLiteral("&Tisk"));
  actionButtons_ = {append_, edit_, delete_, print_};
  for (QWidget* b : actionButtons_) buttons->addWidget(b);
  actions_ = buttons;
  buttons->addStretch();
  layout->addLayout(buttons);
  panelGrid_ = new QGridLayout;
  frame_ = new ramecekbily(this, QStringLiteral("Ramecekbily1"));
  panelGrid_->addWidget(frame_, 0, 0, 10, 6);
  panel_.push_back(frame_);
  pair_ = new dotazsave(session_, this, QStringLiteral("Dotazsave1"));
  panelGrid_->addWidget(pair_, 9, 5);
  panel_.push_back(pair_);
  layout->addLayout(panelGrid_);
  // The frame shares its grid cells with the other panel controls, so it goes to the bottom of the
  // stacking order, where it cannot cover them.
  frame_->lower();
  connect(print_, &QPushButton::clicked, this, &PanelPage::print);
}

db::Table& PanelPage::table() const { return session_.data().get(alias_); }

obr::ui::text* PanelPage::label(const char* name, const char* caption) {
  return new obr::ui::text(this, QString::fromLatin1(name), QString::fromUtf8(caption));
}

get* PanelPage::field(const char* name, const char* column, int width) {
  auto* f = new get(this, QString::fromLatin1(name));
  f->setMaxLength(width);
  f->bind(bindField(table(), column));
  return f;
}

obcombo* PanelPage::accountPicker(const char* name, const char* value) {
  auto* c = new obcombo(session_.data().get("rozvrh"), this, QString::fromLatin1(name));
  c->addColumn("ucet");
  c->setTypedText(true);
  c->setToolTip(QStringLiteral("Účet"));
  c->bind(bindValue(session_.values(), value));
  return c;
}

obcombo* PanelPage::centrePicker(const char* name) {
  auto* c = new obcombo(session_.data().get("stredi"), this, QString::fromLatin1(name));
  c->addColumn("stredisko");
  c->addColumn("nazev");
  c->bind(bindValue(session_.values(), "qstre"));
  return c;
}

// The count of actions is also the position just before the stretch: with the four standard
// buttons the first added control lands at index 4. Insert into the layout before extending the
// vector, or the index is one too high.
void PanelPage::addAction(QWidget* action) {
  static_cast<QHBoxLayout*>(actions_)->insertWidget(static_cast<int>(actionButtons_.size()), action);
  actionButtons_.push_back(action);
}

bool PanelPage::mayEnable(QWidget* action) const {
  if (auto* b = qobject_cast<StandardButton*>(action)) return buttonEnabled(b->kind(), session_.right());
  return true;
}

bool PanelPage::mayChange(ButtonKind kind) const { return buttonEnabled(kind, session_.right()); }

// An action button needs both the browsing state and mayEnable. The constructor sets neither
// state, so visp has to run before the page is first used.
void PanelPage::visp() {
  const bool on = screen_.editing();
  for (QWidget* w : panel_) w->setVisible(on);
  grid_->setEnabled(!on);
  for (QWidget* b : actionButtons_) b->setEnabled(!on && mayEnable(b));
}

void PanelPage::activated() {
  session_.data().select(alias_);
  grid_->setFocus();
}

// The flag is set before visp so that the page is laid out for the new state, and the focus is
// moved last, once its control is visible.
void PanelPage::openPanel(QWidget* focus) {
  session_.values().set("qvistru", true);
  visp();
  screen_.pzakaz();
  screen_.refreshForm();
  if (focus) focus->setFocus();
}

void PanelPage::closePanel() {
  session_.values().set("qvistru", false);
  visp();
  screen_.pdovol();
  screen_.refreshForm();
}

bool PanelPage::stored(const db::CommitResult& r) {
  if (r.ok) return true;
  zprava(session_, kRowNotStored + (r.error == db::ErrorKind::UpdateConflict ? kRowChangedMeanwhile : r.message),
         true);
  return false;
}

// The right is tested here as well as on the button, so a direct call obeys it too. False means no
// right or no row deleted.
bool PanelPage::deleteWithQuestion() {
  if (!mayChange(ButtonKind::Delete)) return false;
  session_.data().select(alias_);
  const bool deleted = deleteSelectedRow(session_);
  screen_.refreshForm();
  return deleted;
}

// The report name travels in `Qnazreport` and must be set before the dialog opens. The table is
// selected again afterwards because the dialog may have changed the selection.
void PanelPage::print() {
  if (report_.empty()) return;
  session_.values().set("Qnazreport", report_);
  session_.data().select(alias_);
  tiskset dialog(session_, screen_.host());
  screen_.host().open(dialog);
  session_.data().select(alias_);
  screen_.vispAll();
}

}  // namespace obr::codelists::ui
