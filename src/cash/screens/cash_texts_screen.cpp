/*
 * Edits the list of cash texts in place: the grid and the edit panel share one table cursor, and
 * the current row is the one being edited. add() and correct() fill the fields and switch to
 * editing; save() or cancel() ends it and switches back. The account goes through accountLeft()
 * whenever its field or the register field is left, and once more on saving. Printing widens the
 * table to all texts for a while and then narrows it again.
 */
#include "cash/screens/cash_texts_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "cash/cash_texts.h"
#include "data/open.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::cash::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string str(const QString& s) { return s.toStdString(); }

}  // namespace

u2poktex::u2poktex(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2poktex", parent),
      poktex_(data::firmTable(session, "poktex")),
      bpokl_(data::firmTable(session, "bpokl")) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(poktex_, this, "grdPoktex");
  grid_->addColumn(QStringLiteral("Nazev"), "nazev", 220);
  grid_->addColumn(QStringLiteral("Ucet"), "ucet", 80);
  grid_->addColumn(QStringLiteral("Ucel"), "ucel", 40);
  grid_->addColumn(QStringLiteral("Nazpok"), "nazpok", 50);
  layout->addWidget(grid_);

  editPanel_ = new QWidget(this);
  auto* fields = new QGridLayout(editPanel_);
  fields->addWidget(new QLabel(QStringLiteral("Text:"), editPanel_), 0, 0);
  text_ = new get(editPanel_, "txtNazev");
  text_->setMaxLength(30);
  fields->addWidget(text_, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Účet:"), editPanel_), 1, 0);
  account_ = new get(editPanel_, "txtUcet");
  // Typed over: an input mask keeps the field in overwrite mode.
  account_->setInputMask(QStringLiteral("###.#####"));
  fields->addWidget(account_, 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("Ozn.pokladny:"), editPanel_), 2, 0);
  // Register codes hold letters too ("P1"), so the code takes any two characters.
  register_ = new get(editPanel_, "txtNazpok");
  register_->setMaxLength(2);
  fields->addWidget(register_, 2, 1);
  // Both fields run the same handler, so leaving the register code checks the account again as
  // well.
  connect(account_, &QLineEdit::editingFinished, this, &u2poktex::accountLeft);
  connect(register_, &QLineEdit::editingFinished, this, &u2poktex::accountLeft);
  layout->addWidget(editPanel_);

  auto* buttons = new QHBoxLayout;
  auto* pridat = new buttonappend(session, this, "cmdPridat");
  pridat->setAction([this] { add(); });
  auto* oprava = new buttonedit(session, this, "cmdOprava");
  oprava->setAction([this] { correct(); });
  // No action is set here, so the button keeps its built-in one.
  auto* zrusit = new buttonzrus(session, this, "cmdZrusit");
  auto* ulozit = new obr::ui::button(this, "cmdUlozit", QStringLiteral("Uložit"));
  connect(ulozit, &QPushButton::clicked, this, [this] { save(); });
  auto* storno = new obr::ui::button(this, "cmdStorno", QStringLiteral("Storno"));
  connect(storno, &QPushButton::clicked, this, &u2poktex::cancel);
  auto* tisk = new buttontisk(session, this, "cmdTisk");
  tisk->setAction([this] { print(); });
  auto* konec = new buttonkonec(session, this, "cmdKonec");
  // The two groups are shown in turn by showEditing(). All seven buttons sit in one row, and as a
  // Qt layout gives hidden widgets no room, the visible group closes up.
  listButtons_ = {pridat, oprava, zrusit, tisk, konec};
  editButtons_ = {ulozit, storno};
  for (QPushButton* b : {static_cast<QPushButton*>(pridat), static_cast<QPushButton*>(oprava),
                         static_cast<QPushButton*>(zrusit), static_cast<QPushButton*>(ulozit),
                         static_cast<QPushButton*>(storno), static_cast<QPushButton*>(tisk),
                         static_cast<QPushButton*>(konec)})
    buttons->addWidget(b);
  layout->addLayout(buttons);
  resize(560, 420);
}

QPushButton* u2poktex::buttonNamed(const QString& name) const {
  for (const auto* list : {&listButtons_, &editButtons_})
    for (QPushButton* b : *list)
      if (b->objectName() == name) return b;
  return nullptr;
}

// With no current register the title ends after the dash, because text() is not read at end of
// file.
void u2poktex::init() {
  setWindowTitle(QStringLiteral("Texty pro pokladnu - ") +
                 q(text::trim(bpokl_.eof() ? std::string() : bpokl_.text("unazev"))));
  session().data().select("poktex");
  showEditing(false);
  refreshForm();
}

// The grid is disabled while editing, so the user cannot move it to another row; save() and
// cancel() both work on whatever row is current.
void u2poktex::showEditing(bool on) {
  editing_ = on;
  editPanel_->setVisible(on);
  for (QPushButton* b : listButtons_) b->setVisible(!on);
  for (QPushButton* b : editButtons_) b->setVisible(on);
  grid_->setEnabled(!on);
}

// The row is appended before anything is typed, so giving up has to go through cancel(), which
// reverts it. The code of the current register is filled in beforehand and may be typed over.
void u2poktex::add() {
  poktex_.appendBlank();
  const std::string code(text::trim(bpokl_.eof() ? std::string() : bpokl_.text("upok")));
  poktex_.set("nazpok", code);
  text_->clear();
  // Because of the input mask the emptied field still reads back as a lone "." and not as an empty
  // string.
  account_->setText(QString());
  register_->setText(q(code));
  showEditing(true);
  text_->setFocus();
}

// Does nothing at end of file, where there is no row to correct. The stored values are trimmed so
// that padding does not take up the limited length of the fields.
void u2poktex::correct() {
  if (poktex_.eof()) return;
  text_->setText(q(text::trim(poktex_.text("nazev"))));
  account_->setText(q(text::trim(poktex_.text("ucet"))));
  register_->setText(q(text::trim(poktex_.text("nazpok"))));
  showEditing(true);
  text_->setFocus();
}

// The check can open a dialog, which takes the focus from the field and can fire editingFinished
// again; checking_ stops that second call from opening another check. Outside editing the signal
// is ignored.
void u2poktex::accountLeft() {
  if (!editing_ || checking_) return;
  checking_ = true;
  journal::ui::ValidationScreens dialogs(session(), host());
  const std::string account = textAccount(session(), str(account_->text()), dialogs);
  // The check may leave another table selected, so this screen's own is selected again before
  // going on.
  session().data().select("poktex");
  account_->setText(q(account));
  checking_ = false;
}

// When the store fails, editing stays on and the typed values remain in the fields, so the user
// can try again or cancel.
bool u2poktex::save() {
  if (!editing_) return false;
  // What was typed is checked even when "Uložit" is reached without leaving the field.
  accountLeft();
  if (!saveText(session(), poktex_, str(text_->text()), str(account_->text()), str(register_->text()))) return false;
  showEditing(false);
  refreshForm();
  grid_->setFocus();
  return true;
}

// Reverts only the current row: after add() that is the appended one, after correct() the stored
// one. If the cursor then stands at end of file it goes to the first row, so the grid has a
// current row again.
void u2poktex::cancel() {
  if (!editing_) return;
  poktex_.revert(db::Scope::Row);
  if (poktex_.eof()) poktex_.goTop();
  showEditing(false);
  refreshForm();
  grid_->setFocus();
}

void u2poktex::print() {
  allTexts(poktex_);
  session().values().set("qnazreport", kTextsReport);
  // The report runs over the selected table, so the selection comes before the dialog opens. The
  // block destroys the dialog before the rows are narrowed again.
  session().data().select("poktex");
  {
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  narrowTexts(poktex_, bpokl_.eof() ? std::string() : bpokl_.text("upok"));
  session().data().select("poktex");
  refreshForm();
}

}  // namespace obr::cash::ui
