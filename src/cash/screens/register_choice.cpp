/*
 * Lets the user choose a cash register, asks for its password if it has one, and opens its book.
 * The choice's enter drives the sequence, and the password dialog reports back through the shared
 * value `qnavrat`, not through its dialog result. The same value, read as the dialog opens,
 * selects between checking and changing a password, so it must be set before each opening. Both
 * dialogs work on the current row of `bpokl`.
 */
#include "cash/screens/register_choice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "cash/registers.h"
#include "cash/screens/cash_book_screen.h"
#include "data/open.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::cash::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// ---- u2vlhesl -----------------------------------------------------------------

u2vlhesl::u2vlhesl(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2vlhesl", parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textcerveny(this, "lblHeslo", QStringLiteral("Vlož heslo")));
  field_ = new QLineEdit(this);
  field_->setObjectName("txtHeslo");
  field_->setEchoMode(QLineEdit::Password);
  field_->setMaxLength(static_cast<int>(kPasswordChars));
  layout->addWidget(field_);
  ok_ = new button(this, "cmdOK", QStringLiteral("OK"));
  layout->addWidget(ok_, 0, Qt::AlignHCenter);
  // Enter leaves the field for the button.
  connect(field_, &QLineEdit::returnPressed, ok_, [this] { ok_->setFocus(); });
  connect(ok_, &QPushButton::clicked, this, &u2vlhesl::confirm);
}

void u2vlhesl::init() {
  SharedValues& v = session().values();
  // The mode is copied now because confirm later uses `qnavrat` for its result.
  changing_ = v.logical("qnavrat");
  setWindowTitle(q(changing_ ? "Oprava hesla - " : "Kontrola hesla - ") + q(text::trim(v.text("qfirma"))) +
                 QStringLiteral(" ") + q(v.text("qqrok")));
  // The closing question of a change is about the register row alone.
  session().data().select("bpokl");
  field_->setFocus();
}

void u2vlhesl::confirm() {
  db::Table& bpokl = data::firmTable(session(), "bpokl");
  const std::string entry = field_->text().toStdString();
  // The entry is cleared from the widget as soon as it is copied, in both modes.
  field_->clear();
  if (changing_) {
    if (!changePassword(bpokl, entry)) zprava(session(), "Heslo se nepodařilo zašifrovat, zůstává původní.", true);
    session().values().set("qnavrat", true);
    session().data().select("bpokl");
  } else {
    checkPassword(session(), bpokl, entry);
  }
  // Accepted is returned after a wrong entry too, so there is no second try here; the caller has
  // to look at `qnavrat`.
  release(QDialog::Accepted);
}

// ---- u2poklv ----------------------------------------------------------------------

u2poklv::u2poklv(Session& session, ScreenHost& host, CashLinks links, QWidget* parent)
    : formular(session, host, "u2poklv", parent),
      links_(std::move(links)),
      bpokl_(data::firmTable(session, "bpokl")) {
  // The choice itself edits no record, so it closes without a question. The password dialog leaves
  // the question on, which is what allows a change to be refused.
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblVyber", QStringLiteral("Vyberte pokladnu")));
  list_ = new obcombo(bpokl_, this, "cboPokladna");
  list_->addColumn("unazev");
  list_->addColumn("upok");
  list_->addColumn("ucet");
  list_->addColumn("mena");
  layout->addWidget(list_);
  connect(list_, &obcombo::chosen, this, &u2poklv::registerLeft);
  // A row can also be left without a new choice, so losing the focus updates the shared values
  // just as choosing does.
  list_->installEventFilter(this);
  auto* buttons = new QHBoxLayout;
  ok_ = new button(this, "cmdOK", QStringLiteral("OK"));
  ok_->setToolTip(QStringLiteral("Vstup do pokladny"));
  connect(ok_, &QPushButton::clicked, this, &u2poklv::enter);
  back_ = new buttonnavrat(session, this, "cmdNavrat");
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);
}

void u2poklv::init() {
  const SharedValues& v = session().values();
  setWindowTitle(QStringLiteral(" Výběr pokladny") + QString(10, QLatin1Char(' ')) + q(text::left(v.text("qfirma"), 30)));
  // Gives the list a current row to start from. If the table is empty it stays at its end, and
  // enter then refuses.
  if (bpokl_.eof()) bpokl_.goTop();
  list_->refreshFromSource();
  list_->setFocus();
}

bool u2poklv::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::FocusOut) registerLeft();
  // The event is only observed; the base class still gets it, so the list's own focus handling
  // goes on.
  return formular::eventFilter(watched, event);
}

void u2poklv::registerLeft() {
  if (bpokl_.eof()) return;
  session().values().set("qpozn", bpokl_.text("upok"));
  session().values().set("qnazpok", bpokl_.text("unazev"));
}

void u2poklv::enter() {
  SharedValues& v = session().values();
  if (bpokl_.eof()) {
    zprava(session(), "Není vybrána žádná pokladna.");
    release(QDialog::Rejected);
    return;
  }
  // Must be false before the password dialog opens: a true left over from earlier would start it
  // in change mode. It also means that a dialog closed without confirming counts as refused.
  v.set("qnavrat", false);
  if (!hasPassword(bpokl_)) {
    v.set("qnavrat", true);
  } else {
    u2vlhesl check(session(), host());
    // The dialog is a local object and its verdict is read right below, so this call has to last
    // until the dialog is closed.
    host().open(check);
  }
  if (v.logical("qnavrat")) {
    db::Table& poklad = data::firmTable(session(), "poklad");
    db::Table& poktex = data::firmTable(session(), "poktex");
    // Runs before either book is opened, since it makes the register the current one; its result
    // selects the kind of book.
    const bool currency = openRegister(session(), bpokl_, poklad, poktex);
    if (currency) {
      // The currency book is reached by name through the links, so a program without that link
      // shows a message instead. The CZK book is constructed directly and gets the links passed
      // on.
      if (links_.has(screen::kCurrencyBook))
        links_.open(screen::kCurrencyBook, session(), host());
      else
        zprava(session(), kNotReady.toStdString(), true);
    } else {
      u2pokl book(session(), host(), links_);
      host().open(book);
    }
  }
  release(QDialog::Accepted);
}

}  // namespace obr::cash::ui
