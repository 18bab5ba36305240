/*
 * Lets the user edit a number range, a date range, a single date and the note of a row. The first
 * three work on shared values through the bindings of numberOf and dateOf, while the note goes to
 * the current `denik` row. The back buttons first bring in text still waiting in a field and then
 * run the button's default action, so that the dialog does not end on old values. The note dialog
 * also switches the selected table while it is open, so its init must run before its back action.
 */
#include "journal/screens/small_dialogs.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/screens/typeover.h"
#include "runtime/screens/table_actions.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using obr::ui::Binding;
using obr::ui::get;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

const QString kNumberTip = QStringLiteral("vyhledá věty jen s tímto číslem dokladu");
const QString kFromTip = QStringLiteral("Vlož datum od, pro výpočet nutno přejít enterem");
const QString kToTip = QStringLiteral("Vlož datum do, pro výpočet nutno přejít enterem");

// The pattern admits zero to six digits, so the field may be left empty, while `1234567` or `12a`
// is refused. The validator is a child of the field and is deleted with it.
get* numberField(QWidget* parent, const QString& name, SharedValues& v, const char* value) {
  auto* f = new get(parent, name);
  f->setToolTip(kNumberTip);
  f->setMaxLength(6);
  f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,6}$")), f));
  Binding b = numberOf(v, value);
  b.decimals = 0;
  f->bind(b);
  return f;
}

}  // namespace

QString numberRangeCaption(const SharedValues& v) {
  return QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(v.text("Qfirma")) + QStringLiteral(" ") + q(v.text("Qqrok"));
}

QString dateChoiceCaption(const SharedValues& v) {
  return QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(v.text("Qfirma")) + q(v.text("Qqrok"));
}

QString noteCaption(const SharedValues& v) {
  return QStringLiteral("Deník poznámka ") + QString(10, QLatin1Char(' ')) + q(text::left(v.text("Qfirma"), 30));
}

// Both lambdas refer to the caller's shared values and hold their own copy of the name, so the
// values must outlive every field bound this way.
Binding numberOf(SharedValues& v, std::string name) {
  Binding b;
  b.read = [&v, name] { return db::Value(v.number(name)); };
  b.write = [&v, name](const db::Value& x) { v.set(name, x.number()); };
  return b;
}

// Emitting editingFinished runs whatever is connected to leaving the field, without moving the
// focus. Fields not modified are skipped; findChildren also reaches fields nested in inner
// widgets.
void takeTypedFields(QWidget* form) {
  for (get* g : form->findChildren<get*>())
    if (g->isModified()) emit g->editingFinished();
}

Binding dateOf(SharedValues& v, std::string name) {
  Binding b;
  b.read = [&v, name] { return db::Value(v.date(name)); };
  b.write = [&v, name](const db::Value& x) { v.set(name, x.date()); };
  return b;
}

// ---- u2pdmoddo --------------------------------------------------------------

u2pdmoddo::u2pdmoddo(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2pdmoddo", parent) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new obr::ui::text(this, "lblCislo", QStringLiteral("Číslo dokladu")), 0, 0, 1, 4);
  grid->addWidget(new obr::ui::text(this, "lblOd", QStringLiteral("Od")), 1, 0);
  from_ = numberField(this, "txtOd", v, "Qporci1");
  grid->addWidget(from_, 1, 1);
  grid->addWidget(new obr::ui::text(this, "lblDo", QStringLiteral("Do")), 1, 2);
  to_ = numberField(this, "txtDo", v, "Qporci2");
  grid->addWidget(to_, 1, 3);
  layout->addLayout(grid);
  back_ = new obr::ui::buttonnavrat(session, this, "cmdNavrat");
  back_->setAction([this] {
    takeTypedFields(this);
    back_->defaultAction();
  });
  layout->addWidget(back_, 0, Qt::AlignHCenter);
}

void u2pdmoddo::init() {
  setWindowTitle(numberRangeCaption(session().values()));
  from_->setFocus();
}

// ---- the date dialogs -------------------------------------------------------

DateChoice::DateChoice(Session& session, obr::ui::ScreenHost& host, const QString& name, QWidget* parent, Place place)
    : formular(session, host, name, parent), place_(place) {
  setAskOnRelease(false);
}

void DateChoice::init() { setWindowTitle(dateChoiceCaption(session().values())); }

// The title set by init gives way to the short one here, and the move comes after the base handler
// so that this position is applied last.
void DateChoice::showEvent(QShowEvent* e) {
  formular::showEvent(e);
  setWindowTitle(kDateChoiceTitle);
  if (place_ != Place::ScreenCorner) return;
  const QScreen* s = screen();
  move(s ? s->availableGeometry().topLeft() : QPoint(0, 0));
}

get* DateChoice::makeDateField(QWidget* parent, const QString& name, const char* value, const QString& tip) {
  auto* f = new get(parent, name);
  f->setToolTip(tip);
  f->setMaxLength(10);
  f->bind(dateOf(session().values(), value));
  TypeOver::install(f);
  return f;
}

// Needs the layout to be installed already, since it appends to layout(); the derived constructors
// therefore call it last. Until then back_ is null.
void DateChoice::addBackButton() {
  // "Návrat" is a button of the OK class here; Esc chooses it too.
  back_ = new obr::ui::buttonok(session(), this, "cmdNavrat");
  back_->setText(QStringLiteral("Návrat"));
  back_->setProperty(obr::ui::kCancelProperty, true);
  back_->setAction([this] {
    takeTypedFields(this);
    back_->defaultAction();
  });
  layout()->addWidget(back_);
  layout()->setAlignment(back_, Qt::AlignHCenter);
}

u2datko::u2datko(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : DateChoice(session, host, "u2datko", parent, Place::ScreenCorner) {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new obr::ui::text(this, "lblRozsah", QStringLiteral("Rozsah datumu:")), 0, 0, 1, 2);
  grid->addWidget(new obr::ui::text(this, "lblOd", QStringLiteral("Datum  od:")), 1, 0);
  from_ = makeDateField(this, "txtDatod", "datod", kFromTip);
  grid->addWidget(from_, 1, 1);
  grid->addWidget(new obr::ui::text(this, "lblDo", QStringLiteral("Datum do:")), 2, 0);
  to_ = makeDateField(this, "txtDatdo", "datdo", kToTip);
  grid->addWidget(to_, 2, 1);
  layout->addLayout(grid);
  addBackButton();
}

udatum::udatum(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : DateChoice(session, host, "udatum", parent, Place::OverParent) {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new obr::ui::text(this, "lblDatum", QStringLiteral("Datum :")), 0, 0);
  date_ = makeDateField(this, "txtDatum", "Qdatum", kToTip);
  grid->addWidget(date_, 0, 1);
  layout->addLayout(grid);
  addBackButton();
}

void udatum::init() {
  DateChoice::init();
  // One installation wants the date its caller prepared; every other starts at today.
  if (data::customerNumber(session()) != kCustomerIvb) session().values().set("Qdatum", session().today());
}

// ---- u2dmemp ----------------------------------------------------------------

u2dmemp::u2dmemp(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2dmemp", parent), denik_(session.data().get("denik")) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::text(this, "lblText", QStringLiteral("Text pro vložení:")));
  note_ = new obr::ui::editace(this, "edtPoznamka");
  note_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Lines of up to 100 characters.
  const QFontMetrics fm(note_->font());
  // 100 characters plus the frame and the document margin on both sides, and 4 spare pixels: with
  // an x 7 pixels wide, a frame of 1 and a margin of 4 this gives 700 + 2 + 8 + 4 = 714.
  note_->setFixedWidth(fm.horizontalAdvance(QString(100, QLatin1Char('x'))) + 2 * note_->frameWidth() +
                       static_cast<int>(note_->document()->documentMargin() * 2) + 4);
  binding_ = obr::ui::bindField(denik_, "mmemo");
  note_->bind(binding_);
  layout->addWidget(note_);
  back_ = new obr::ui::buttonnavrat(session, this, "cmdNavrat");
  // The note is written to the row before the default action, so that ischanged compares the new
  // text. The caller's table is selected only after it, since the closing question needs `denik`.
  back_->setAction([this] {
    if (note_->document()->isModified()) {
      try {
        binding_.write(db::Value(note_->toPlainText().toStdString()));
      } catch (const db::DbError&) {
        // No row to write into (the end of the journal): nothing to keep.
      }
      // Cleared even after a failed write, so a second press does not try the same text again.
      note_->document()->setModified(false);
    }
    back_->defaultAction();
    // A table closed in the meantime is not selected again. `this->` is needed because the
    // constructor's parameter `session` hides the method of that name.
    if (previous_.empty() || this->session().data().isOpen(previous_)) this->session().data().select(previous_);
  });
  layout->addWidget(back_, 0, Qt::AlignHCenter);
}

void u2dmemp::init() {
  setWindowTitle(noteCaption(session().values()));
  // The base form's question is about the table the note belongs to; the
  // caller's table is selected again afterwards.
  if (db::Table* t = session().data().selected()) previous_ = t->alias();
  // The alias has to be noted before this line, or previous_ would name `denik` itself.
  session().data().select("denik");
  // The starting text against which ischanged measures; at the end of the table there is no row to
  // read, so it is empty.
  before_ = denik_.eof() ? std::string() : denik_.memo("mmemo");
  note_->setFocus();
}

// All three tests must hold: the table is the journal, its current row has changes, and the note
// differs from the text at opening. Changes in other fields of the row do not count, nor does a
// note edited and then put back.
bool u2dmemp::ischanged(const db::Table& t) const {
  return &t == &denik_ && obr::ui::currentRowChanged(t) && t.memo("mmemo") != before_;
}

// ---- openers ----------------------------------------------------------------

int open_u2pdmoddo(Session& s, obr::ui::ScreenHost& host) {
  // The dialog lives only for this call; what the user entered remains in the shared values, and
  // the caller gets the host's result.
  u2pdmoddo d(s, host);
  return host.open(d);
}

int open_u2datko(Session& s, obr::ui::ScreenHost& host) {
  u2datko d(s, host);
  return host.open(d);
}

int open_udatum(Session& s, obr::ui::ScreenHost& host) {
  udatum d(s, host);
  return host.open(d);
}

int open_u2dmemp(Session& s, obr::ui::ScreenHost& host) {
  u2dmemp d(s, host);
  return host.open(d);
}

}  // namespace obr::journal::ui
