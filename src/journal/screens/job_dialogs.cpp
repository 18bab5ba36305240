/*
 * Three dialogs ask for the conditions of a selection of jobs and leave the answers in the
 * session's shared values. Each field is bound to one shared value, and the confirming button
 * first takes in what is still being typed, then does the dialog's own work, then runs its default
 * action. u2zakpdm turns the values into a filter on the job table itself; the two date dialogs
 * only leave them for the caller to read. The openers keep the form on the stack, so after the
 * return only the shared values and the result remain.
 */
#include "journal/screens/job_dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/job_conditions.h"
#include "journal/screens/small_dialogs.h"
#include "journal/screens/typeover.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using namespace obr::ui;

namespace {

// The length is passed along because a string_view need not end with a zero byte.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

const QString kFromTip = QStringLiteral("Vlož datum od, pro výpočet nutno přejít enterem");
const QString kToTip = QStringLiteral("Vlož datum do, pro výpočet nutno přejít enterem");
// Both date dialogs bind this list to `qnenulo`, so the order of the captions decides what the
// stored choice means to the code that reads it.
const QStringList kDateKinds = {QStringLiteral("Datum zahájení"), QStringLiteral("Datum ukončení"),
                                QStringLiteral("Datum účetního ukončení")};

QString conditionsCaption(const SharedValues& v) {
  // The two values are joined with nothing between them: "AB" and "7" give "AB7", so a space has
  // to come with the values.
  return QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(v.text("qfirma")) + q(v.text("qqrok"));
}

get* dateField(QWidget* parent, const char* name, SharedValues& v, const char* value, const QString& tip = {}) {
  auto* f = new get(parent, name);
  // Ten characters hold a full date such as 31.12.2024.
  f->setMaxLength(10);
  if (!tip.isEmpty()) f->setToolTip(tip);
  f->bind(dateOf(v, value));
  return f;
}

// The width is the greatest number of characters the user can type, not a size on the screen.
get* textField(QWidget* parent, const char* name, SharedValues& v, const char* value, int width) {
  auto* f = new get(parent, name);
  f->setMaxLength(width);
  f->bind(bindValue(v, value));
  return f;
}

}  // namespace

// ---- u2zakpdm ---------------------------------------------------------------

u2zakpdm::u2zakpdm(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "u2zakpdm", parent) {
  setSecurityName("EIPMVDLU");
  setAskOnRelease(false);
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // Nothing here resets these values before the form opens, so it starts with the conditions the
  // session already holds.
  form->addRow(QStringLiteral("Od datumu vystavení"), dateField(this, "Text3", v, "datod"));
  form->addRow(QStringLiteral("Do datumu vystavení"), dateField(this, "Text4", v, "datdo"));
  form->addRow(QStringLiteral("Číslo zakázky"), textField(this, "Get11", v, "qzakazka", 15));
  form->addRow(QStringLiteral("Objednávka"), textField(this, "Get1", v, "qobjed", 20));
  form->addRow(QStringLiteral("Zákazník"), textField(this, "Get2", v, "qnazevzak", 30));
  form->addRow(QStringLiteral("Název zakázky"), textField(this, "Get3", v, "qnazevz", 25));
  layout->addLayout(form);
  auto* ok = new buttonok(session, this, "Buttonok1");
  // The order matters: a button run from the keyboard may leave the last field's text untaken, and
  // apply() builds the filter from the shared values only. Without the first step the filter would
  // use the old value of that field.
  ok->setAction([this, ok] {
    takeTypedFields(this);
    apply();
    ok->defaultAction();
  });
  ok_ = ok;
  layout->addWidget(ok, 0, Qt::AlignHCenter);
}

// Gives null when no entry field has that name.
get* u2zakpdm::field(const char* name) const { return findChild<get*>(name); }

// The new filter replaces the previous one and stays on the table after the dialog closes. goTop()
// comes after it so that the current row is one that meets the conditions.
void u2zakpdm::apply() {
  db::Table& zakazky = data::firmTable(session(), "zakazky");
  zakazky.setFilter(jobSearchCondition(session().values(), zakazky));
  zakazky.goTop();
}

// ---- u2datkoz ---------------------------------------------------------------

u2datkoz::u2datkoz(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "u2datkoz", parent) {
  setSecurityName("U2UCDAU");
  setAskOnRelease(false);
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  kind_ = new oboptions(this, "Oboptions2", kDateKinds, QStringLiteral("Typ a rozsah datumu:"));
  kind_->bind(bindValue(v, "qnenulo"));
  layout->addWidget(kind_);
  auto* form = new QFormLayout;
  get* from = dateField(this, "Get2", v, "datod", kFromTip);
  get* to = dateField(this, "Get9", v, "datdo", kToTip);
  form->addRow(QStringLiteral("Datum  od:"), from);
  form->addRow(QStringLiteral("Datum do:"), to);
  layout->addLayout(form);
  open_ = new obcheck(this, "Obcheck1", QStringLiteral("Nemá datum účetního ukončení "));
  open_->bind(bindValue(v, "qvistru"));
  layout->addWidget(open_);
  comparison_ = new oboptions(this, "Oboptions1",
                              {QStringLiteral("menší než % marže "), QStringLiteral("větší než % marže "),
                               QStringLiteral("rovno % marže ")});
  comparison_->bind(bindValue(v, "qpohl"));
  layout->addWidget(comparison_);
  auto* marginRow = new QFormLayout;
  margin_ = textField(this, "Get1", v, "qpozn", 3);
  marginRow->addRow(QStringLiteral("% marže:"), margin_);
  layout->addLayout(marginRow);
  for (get* g : {from, to, margin_}) TypeOver::install(g);
  auto* buttons = new QHBoxLayout;
  auto* back = new buttonok(session, this, "Buttonok1");
  back->setText(QStringLiteral("N&ávrat"));
  // "Návrat" is the confirming button. The typed fields are taken first because the margin is
  // converted from the text in `qpozn`; the number goes to `qcastka` and the text stays as typed.
  back->setAction([this, back] {
    takeTypedFields(this);
    SharedValues& values = this->session().values();
    values.set("qcastka", marginValue(values.text("qpozn")));
    back->defaultAction();
  });
  auto* cancel = new buttonok(session, this, "Buttonok2");
  cancel->setText(QStringLiteral("S&torno"));
  // Cancelling skips both the taking of typed fields and the conversion of the margin, but values
  // of fields left earlier are already shared. The caller therefore has to test `qstorno`; neither
  // init() nor "Návrat" sets it to false, so clearing it before opening is the caller's task as
  // well.
  cancel->setAction([this, cancel] {
    this->session().values().set("qstorno", true);
    cancel->defaultAction();
  });
  back_ = back;
  cancel_ = cancel;
  buttons->addWidget(back);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

void u2datkoz::init() {
  SharedValues& v = session().values();
  setWindowTitle(conditionsCaption(v));
  // The choices start afresh at each opening, while the dates and the margin text keep what the
  // session holds. `qcastka` stays zero until "Návrat" converts the text. The refresh must follow,
  // or the controls would show the earlier choices.
  v.set("qpohl", 1);
  v.set("qcastka", Decimal());
  v.set("qnenulo", 1);
  v.set("qvistru", false);
  refreshForm();
  kind_->setFocus();
}

// ---- u2datkou ---------------------------------------------------------------

u2datkou::u2datkou(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "u2datkou", parent) {
  setSecurityName("u2ucdau");
  setAskOnRelease(false);
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  kind_ = new oboptions(this, "Oboptions2", kDateKinds, QStringLiteral("Typ a rozsah datumu:"));
  kind_->bind(bindValue(v, "qnenulo"));
  layout->addWidget(kind_);
  auto* form = new QFormLayout;
  get* from = dateField(this, "Get2", v, "datod", kFromTip);
  get* to = dateField(this, "Get9", v, "datdo", kToTip);
  form->addRow(QStringLiteral("Datum  od:"), from);
  form->addRow(QStringLiteral("Datum do:"), to);
  layout->addLayout(form);
  for (get* g : {from, to}) TypeOver::install(g);
  auto* back = new buttonok(session, this, "Buttonok1");
  back->setText(QStringLiteral("Návrat"));
  // There is no conversion and no cancel button here: the dates and their kind are the whole
  // answer.
  back->setAction([this, back] {
    takeTypedFields(this);
    back->defaultAction();
  });
  back_ = back;
  layout->addWidget(back, 0, Qt::AlignHCenter);
}

void u2datkou::init() {
  setWindowTitle(conditionsCaption(session().values()));
  // Only the kind of date is reset; the two dates stay as the session holds them.
  session().values().set("qnenulo", 1);
  refreshForm();
}

// Each showing replaces the caption from init() and puts the window in the top left corner of the
// screen area free of taskbars. Qt also sends this event when a minimised window is restored, so a
// window the user has moved returns to the corner then.
void u2datkou::showEvent(QShowEvent* e) {
  formular::showEvent(e);
  setWindowTitle(QStringLiteral(" Výběr datumu"));
  const QScreen* s = screen();
  move(s ? s->availableGeometry().topLeft() : QPoint(0, 0));
}

int open_u2zakpdm(Session& s, ScreenHost& host) {
  u2zakpdm d(s, host);
  return host.open(d);
}

int open_u2datkoz(Session& s, ScreenHost& host) {
  u2datkoz d(s, host);
  return host.open(d);
}

int open_u2datkou(Session& s, ScreenHost& host) {
  u2datkou d(s, host);
  return host.open(d);
}

}  // namespace obr::journal::ui
