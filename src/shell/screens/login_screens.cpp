/*
 * Two dialogs let a user in: u2login checks a name and a password against the user table, u2prvni
 * first stores an administrator and then goes through the same check. In both, checkLogin decides;
 * on acceptance the record is put in user_ and the dialog closes with Accepted, after which the
 * caller reads user(). The password entries are emptied straight after that check, whatever its
 * answer.
 */
#include "shell/screens/login_screens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"
#include "shell/password.h"

namespace obr::shell::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// The text as UTF-8, untrimmed: spaces in a password count. The create step trims the login name
// itself.
std::string fieldText(const get* g) { return g->text().toStdString(); }

// Shows dots instead of the characters and stops typing at kMaxPasswordLength, the upper limit
// that u2prvni also prints under its entries.
get* passwordEntry(QWidget* parent, const QString& name) {
  auto* g = new get(parent, name);
  g->setEchoMode(QLineEdit::Password);
  g->setMaxLength(static_cast<int>(kMaxPasswordLength));
  return g;
}

// The stretch goes in first, which pushes both buttons to the right edge.
QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* end) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(end);
  return row;
}

}  // namespace

// ---- u2login ---------------------------------------------------------------

u2login::u2login(Session& session, ScreenHost& host, UserTable& users, const std::string& proposedLogin,
                 QWidget* parent)
    : formular(session, host, "u2login", parent), users_(users) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral("Přihlášení do podvojného účetnictví")));

  auto* form = new QFormLayout;
  login_ = new get(this, "txtJmeno");
  login_->setMaxLength(static_cast<int>(kLoginWidth));
  // A proposed name longer than kLoginWidth is cut by the limit set above.
  login_->setText(QString::fromStdString(proposedLogin));
  password_ = passwordEntry(this, "txtHeslo");
  form->addRow(new obr::ui::text(this, "lblJmeno", QStringLiteral("Jméno:")), login_);
  form->addRow(new obr::ui::text(this, "lblHeslo", QStringLiteral("Heslo:")), password_);
  layout->addLayout(form);

  ok_ = new tlacitko(this, "cmdPrihlasit", QStringLiteral("&Přihlásit"));
  end_ = new buttonkonec(session, this, "cmdKonec");
  connect(ok_, &QPushButton::clicked, this, &u2login::logIn);
  layout->addLayout(buttonRow(ok_, end_));
  setMinimumWidth(360);
}

// The cursor goes to the first thing still missing: the name when none was proposed, else the
// password.
void u2login::init() {
  setWindowTitle(QStringLiteral(" OBRATIN - přihlášení uživatele"));
  if (login_->text().isEmpty())
    login_->setFocus();
  else
    password_->setFocus();
}

void u2login::keyPressEvent(QKeyEvent* e) {
  // Enter on the numeric keypad carries the keypad modifier, so that one is masked out before the
  // test; with Shift, Ctrl or Alt the key is left to formular. In the name field Enter goes there
  // as well.
  const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == password_) {
    e->accept();
    logIn();
    return;
  }
  formular::keyPressEvent(e);
}

// Accepted and NoRight close the dialog, Refused keeps it open for another try. No limit on the
// number of tries is kept here.
void u2login::logIn() {
  const LoginResult r = checkLogin(users_, fieldText(login_), fieldText(password_), session().task());
  // The result is already in r, so the entry can be emptied before any message waits for the user.
  password_->clear();
  switch (r.status) {
    case LoginStatus::Accepted:
      user_ = r.user;
      release(QDialog::Accepted);
      return;
    case LoginStatus::NoRight:
      // NoRight and "Konec" both leave without a user; this flag lets the caller tell them apart.
      noRight_ = true;
      zprava(session(), r.message, true);
      release(QDialog::Rejected);
      return;
    case LoginStatus::Refused:
      zprava(session(), r.message, true);
      password_->setFocus();
      return;
  }
}

// ---- u2prvni ---------------------------------------------------------------

u2prvni::u2prvni(Session& session, ScreenHost& host, UserTable& users, InstallationSettings& settings,
                 std::filesystem::path root, const std::string& proposedLogin, QWidget* parent)
    : formular(session, host, "u2prvni", parent), users_(users), settings_(settings), root_(std::move(root)) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral("První spuštění instalace")));
  auto* navod = new textnavod(this, "lblNavod", QString::fromStdString(kFirstStartText));
  navod->setWordWrap(true);
  layout->addWidget(navod);

  auto* form = new QFormLayout;
  login_ = new get(this, "txtJmeno");
  login_->setMaxLength(static_cast<int>(kLoginWidth));
  login_->setText(QString::fromStdString(proposedLogin));
  password_ = passwordEntry(this, "txtHeslo");
  repeat_ = passwordEntry(this, "txtHeslo2");
  form->addRow(new obr::ui::text(this, "lblJmeno", QStringLiteral("Přihlašovací jméno správce:")), login_);
  form->addRow(new obr::ui::text(this, "lblHeslo", QStringLiteral("Heslo:")), password_);
  form->addRow(new obr::ui::text(this, "lblHeslo2", QStringLiteral("Heslo znovu:")), repeat_);
  layout->addLayout(form);
  layout->addWidget(
      new textnavod(this, "lblDelka",
                    QStringLiteral("Heslo musí mít %1 až %2 znaků.").arg(kMinPasswordLength).arg(kMaxPasswordLength)));

  ok_ = new tlacitko(this, "cmdZalozit", QStringLiteral("&Založit správce"));
  end_ = new buttonkonec(session, this, "cmdKonec");
  connect(ok_, &QPushButton::clicked, this, &u2prvni::create);
  layout->addLayout(buttonRow(ok_, end_));
  setMinimumWidth(420);
}

void u2prvni::init() {
  setWindowTitle(QStringLiteral(" OBRATIN - první spuštění"));
  (login_->text().isEmpty() ? login_ : password_)->setFocus();
}

// Compares the two passwords, stores the administrator, publishes the settings and logs in, in
// that order. Each failure returns with the dialog still open, so user_ is filled only when all
// four steps went through.
void u2prvni::create() {
  // The trimmed name is used both for storing and for the login, so " admin " is stored and
  // checked as "admin".
  const std::string login(obr::text::trim(fieldText(login_)));
  const std::string password = fieldText(password_);
  // Compared here because the next step receives only one password. Only the repeated entry is
  // emptied; the first one stays as typed.
  if (password != fieldText(repeat_)) {
    repeat_->clear();
    zprava(session(), kPasswordsDiffer, true);
    repeat_->setFocus();
    return;
  }
  // An empty string means success, any other is the reason to show. The entries keep their
  // contents then, so a refused name or password can be corrected.
  const std::string refused = createFirstAdministrator(users_, settings_, root_, login, password, osUserName());
  if (!refused.empty()) {
    zprava(session(), refused, true);
    return;
  }
  // The settings were handed to the step above by reference, so the session gets their present
  // state before the login check runs.
  publishSettings(session(), settings_);
  // The administrator logs in by the password just stored, as any later login would.
  const LoginResult r = checkLogin(users_, login, password, session().task());
  password_->clear();
  repeat_->clear();
  // The administrator is already stored at this point; a refusal only leaves the dialog open with
  // both password entries empty.
  if (r.status != LoginStatus::Accepted) {
    zprava(session(), r.message, true);
    return;
  }
  user_ = r.user;
  release(QDialog::Accepted);
}

}  // namespace obr::shell::ui
