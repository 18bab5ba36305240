/*
 * Keeps the reusable invoice texts in `zkmem` and asks for the language of a printed document. The
 * list form and its editor share the table's current row: the list positions or appends it, the
 * editor's bound fields change it, and the list then looks at what is left. One rule decides in
 * both forms whether a snippet counts as changed. The language form is separate and passes its
 * answers on through `QJAZYK` and `QTISKCENY`. A text box that signals when it is really left is
 * also implemented here, for forms that must react to that.
 */
#include "invoices/issuing/screens/snippet_screens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "invoices/issuing/printing.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::ui {

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Used as a reference without a check, so `zkmem` must be open before either snippet form is
// built.
db::Table& snippets(Session& s) { return s.data().get("zkmem"); }

// "Faktury texty " + ten blanks + the first 30 characters of the firm's name.
QString snippetTitle(const SharedValues& v) {
  return q("Faktury texty " + std::string(10, ' ') + text::left(text::trim(v.text("qfirma")), 30));
}

// A snippet appended and left as it was appended counts as no change.
bool snippetChanged(const db::Table& t) {
  // Past the end, or with an untouched row, there is nothing to ask about.
  if (t.eof() || !t.rowChanged()) return false;
  // A positive record number is a row already in the table, where any edit counts; an appended row
  // still waiting to be stored has a negative one.
  if (t.recno() > 0) return true;
  // The name is trimmed but the memo is not: a new snippet named with blanks only is still empty,
  // while a single blank in its text makes it a change.
  return !text::trim(t.text("nazev")).empty() || !t.memo("mmemo").empty();
}

// Binds to the column and not to a row, so the same field shows whichever snippet is current. With
// no current row it reads blank and ignores writes.
obr::ui::Binding snippetField(Session& s, const char* name) {
  obr::ui::Binding b;
  b.read = [&s, name] {
    db::Table& t = snippets(s);
    if (t.eof() || t.bof()) return Value(std::string());
    return t.get(name);
  };
  b.write = [&s, name](const Value& v) {
    db::Table& t = snippets(s);
    if (!t.eof() && !t.bof()) t.set(name, v);
  };
  return b;
}

}  // namespace

void TextBox::focusOutEvent(QFocusEvent* e) {
  // The base class finishes its own work first, so slots connected to `left` run after it.
  editace::focusOutEvent(e);
  // Opening a context menu or switching to another window takes the focus only for a while, so
  // neither counts as leaving the box.
  if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason) emit left();
}

// ---- u2fmem -------------------------------------------------------------------

u2fmem::u2fmem(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("U2FMEM"), parent) {
  auto* layout = new QVBoxLayout(this);
  grid_ = new obr::ui::obgrid(snippets(session), this, QStringLiteral("grdTexty"));
  const int name = grid_->addColumn(QStringLiteral("Název"), "nazev", 200);
  const int memo = grid_->addColumn(QStringLiteral("Mmemo"), "mmemo", 420);
  // Both columns can be typed into directly, so a snippet can be changed without opening the
  // editor.
  grid_->setColumnEditable(name, true);
  grid_->setColumnEditable(memo, true);
  grid_->setMinimumSize(660, 300);
  layout->addWidget(grid_);
  auto* buttons = new QHBoxLayout;
  add_ = new obr::ui::buttonappend(session, this, QStringLiteral("cmdPridat"));
  correct_ = new obr::ui::buttonedit(session, this, QStringLiteral("cmdOprava"));
  delete_ = new obr::ui::buttonzrus(session, this, QStringLiteral("cmdZrusit"));
  back_ = new obr::ui::buttonnavrat(session, this, QStringLiteral("cmdNavrat"));
  for (QWidget* b : std::initializer_list<QWidget*>{add_, correct_, delete_}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(back_);
  layout->addLayout(buttons);
  // Only these two buttons get actions of this form; deleting and going back keep the behaviour of
  // their classes.
  add_->setAction([this] { add(); });
  correct_->setAction([this] { correct(); });
}

void u2fmem::init() {
  setWindowTitle(snippetTitle(session().values()));
  session().data().select("zkmem");
  db::Table& t = snippets(session());
  // A snippet that is already current stays current. In an empty table the position remains at the
  // end, which `correct` checks for.
  if (t.eof()) t.goTop();
  refreshForm();
}

// The same rule as in the editor, so a row appended and left empty raises no question in either
// form.
bool u2fmem::ischanged(const db::Table& t) const { return snippetChanged(t); }

// Appends the row first and opens the editor second, because the editor's fields work on the
// current row and create none themselves.
void u2fmem::add() {
  Session& s = session();
  db::Table& t = snippets(s);
  t.appendBlank();
  s.data().select("zkmem");
  u2fmemp editor(s, host());
  host().open(editor);
  s.data().select("zkmem");
  // A snippet appended and left empty by its editor goes again.
  if (!t.eof() && t.recno() < 0 && !snippetChanged(t)) {
    t.revert(db::Scope::Row);
    // The appended row is gone, so the list moves to the last remaining snippet.
    t.goBottom();
  }
  refreshForm();
  grid_->setFocus();
}

// Opens the editor on the current row. Unlike `add` it has no row to take back afterwards.
void u2fmem::correct() {
  Session& s = session();
  // Checked first, since with no snippet chosen the editor would show blank fields and drop the
  // input.
  if (snippets(s).eof()) {
    zprava(s, obr::ui::kNothingChosen, true);
    return;
  }
  s.data().select("zkmem");
  u2fmemp editor(s, host());
  host().open(editor);
  s.data().select("zkmem");
  refreshForm();
  grid_->setFocus();
}

// ---- u2fmemp ------------------------------------------------------------------

u2fmemp::u2fmemp(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("U2FMEMP"), parent) {
  auto* layout = new QGridLayout(this);
  layout->addWidget(new obr::ui::text(this, QStringLiteral("lblNazev"), QStringLiteral("Název hlavičky textů:")), 0, 0);
  name_ = new obr::ui::get(this, QStringLiteral("txtNazev"));
  name_->bind(snippetField(session, "nazev"));
  name_->setMaxLength(30);
  layout->addWidget(name_, 0, 1);
  layout->addWidget(new obr::ui::text(this, QStringLiteral("lblText"), QStringLiteral("Text pro vložení:")), 1, 0,
                    Qt::AlignTop);
  text_ = new obr::ui::editace(this, QStringLiteral("edtText"));
  text_->bind(snippetField(session, "mmemo"));
  text_->setMinimumSize(520, 220);
  layout->addWidget(text_, 1, 1);
  back_ = new obr::ui::buttonnavrat(session, this, QStringLiteral("cmdNavrat"));
  // What is typed goes into the snippet before the question about it.
  back_->setAction([this] {
    // Only the field that has the focus can hold text not yet handed over. Dropping the focus
    // passes it on, so `defaultAction` sees the row as typed.
    for (QWidget* w : std::initializer_list<QWidget*>{name_, text_})
      if (w->hasFocus()) w->clearFocus();
    back_->defaultAction();
  });
  layout->addWidget(back_, 2, 1, Qt::AlignRight);
}

void u2fmemp::init() {
  setWindowTitle(snippetTitle(session().values()));
  session().data().select("zkmem");
  // Loads the fields from the current snippet before the user reaches them.
  refreshForm();
  name_->setFocus();
}

bool u2fmemp::ischanged(const db::Table& t) const { return snippetChanged(t); }

// ---- jaktisk ------------------------------------------------------------------

jaktisk::jaktisk(Session& session, obr::ui::ScreenHost& host, bool english, QWidget* parent)
    : formular(session, host, english ? QStringLiteral("U2JAKTISK") : QStringLiteral("JAKTISK"), parent),
      english_(english) {
  // The choices are shared values, not an edited row, so closing needs no question.
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  if (english) {
    layout->addWidget(new obr::ui::text(this, QStringLiteral("lblJazyk"), QStringLiteral("Language ")));
    language_ = new obr::ui::oboptions(this, QStringLiteral("optJazyk"),
                                       {QStringLiteral("Czech"), QStringLiteral("English"), QStringLiteral("Deutsch")});
  } else {
    layout->addWidget(new obr::ui::text(this, QStringLiteral("lblJazyk"), QStringLiteral("Jazyk, ve kterém bude ")));
    layout->addWidget(new obr::ui::text(this, QStringLiteral("lblJazyk2"), QStringLiteral("dokument vytisknut")));
    language_ = new obr::ui::oboptions(this, QStringLiteral("optJazyk"),
                                       {QStringLiteral("Česky"), QStringLiteral("English"), QStringLiteral("Deutsch")});
  }
  layout->addWidget(language_);
  // The English variant has no prices box and leaves `prices_` null, which is why `init` and `ok`
  // test the pointer.
  if (!english) {
    prices_ = new obr::ui::obcheck(this, QStringLiteral("chkCeny"), QStringLiteral("Tisknout ceny"));
    layout->addWidget(prices_);
  }
  ok_ = new obr::ui::button(this, QStringLiteral("cmdOk"), QStringLiteral("OK"));
  ok_->setProperty(obr::ui::kCancelProperty, true);
  connect(ok_, &QPushButton::clicked, this, &jaktisk::ok);
  layout->addWidget(ok_);
}

void jaktisk::init() {
  setWindowTitle(english_ ? QStringLiteral("Parametry for ") : QStringLiteral("Parametry pro tisk dokumentu"));
  // Starts on Czech each time, whatever `QJAZYK` holds from an earlier print.
  language_->setValue(1);
  // The opener defines the prices flag; a flag it did not define starts cleared.
  if (prices_) prices_->setChecked(session().values().logical("QTISKCENY"));
}

// A plain Esc, from the main keys or the keypad, confirms the form just like OK, so it cannot be
// left without a language being set. With Shift or another modifier the key goes to the base
// class.
void jaktisk::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    ok();
    return;
  }
  formular::keyPressEvent(e);
}

// Passes the choice on and loads the print texts for it. The table selected beforehand is selected
// again, so the opener does not notice the loading.
void jaktisk::ok() {
  static const char* const kLanguages[] = {"C", "E", "D"};
  const int option = language_->value();
  // Option 3 gives index 2, "D"; a value outside 1 to 3, such as no choice, gives "C".
  const std::string language = kLanguages[option >= 1 && option <= 3 ? option - 1 : 0];
  Session& s = session();
  db::Table* before = s.data().selected();
  // The alias is copied before the load, since the selection may be different afterwards; empty
  // means that nothing was selected and nothing is restored.
  const std::string alias = before ? before->alias() : std::string();
  s.values().set("QJAZYK", language);
  loadPrintTextsUpToHighest(s, language);
  if (!alias.empty()) s.data().select(alias);
  // Without the box the shared flag keeps the value it had.
  if (prices_) s.values().set("QTISKCENY", prices_->isChecked());
  release(QDialog::Accepted);
}

int open_u2fmem(Session& session, obr::ui::ScreenHost& host) {
  u2fmem form(session, host);
  return host.open(form);
}

// The Czech form with the prices box; the opener below uses the same class in English, without it.
int open_jaktisk(Session& session, obr::ui::ScreenHost& host) {
  jaktisk form(session, host, false);
  return host.open(form);
}

int open_u2jaktisk(Session& session, obr::ui::ScreenHost& host) {
  jaktisk form(session, host, true);
  return host.open(form);
}

}  // namespace obr::invoices::ui
