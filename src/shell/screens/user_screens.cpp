/*
 * Screens for managing users, their rights per task, passwords, denials of screen elements and the
 * logged-in user's own data. Each screen builds its widgets in the constructor, sets title and
 * focus in init(), and hands changes to shell functions that return an empty string on success or
 * the text of a refusal. Entry forms are opened modally from the stack: they close as Accepted
 * only after their checks or their write succeeded, and the caller then reads their fields or
 * reloads its list. The two list screens write each change at once and reload from the tables
 * afterwards, keeping the chosen row by its text.
 */
#include "shell/screens/user_screens.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "shell/administration.h"
#include "shell/element_denials.h"
#include "shell/firms.h"
#include "shell/installation_tables.h"
#include "shell/login.h"
#include "shell/password.h"
#include "shell/personal_data.h"
#include "shell/screens/screen_helpers.h"

namespace obr::shell::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// The position of a caption is the value of the right: u2uzivatel stores the index of the combo
// box, so the order here must stay 0 to 3.
const char* const kRightCaptions[] = {"0 - bez přístupu", "1 - prohlížení", "2 - pořizování", "3 - plný přístup"};

// Comparison key for logins, tasks, folders and elements. Both sides must pass through it: " novak
// " and "NOVAK" then give the same key.
std::string upperTrim(std::string_view s) { return obr::text::upper(obr::text::trim(s)); }

get* passwordEntry(QWidget* parent, const QString& name) {
  auto* g = new get(parent, name);
  g->setEchoMode(QLineEdit::Password);
  g->setMaxLength(static_cast<int>(kMaxPasswordLength));
  return g;
}

// Cells cannot be edited in place, so changes go through the buttons. One whole row is selected at
// a time, and chosenFirst() takes the current row as the choice.
QTableWidget* makeList(QWidget* parent, const QString& name, const QStringList& headers) {
  auto* list = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  list->setObjectName(name);
  list->setHorizontalHeaderLabels(headers);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->verticalHeader()->hide();
  list->horizontalHeader()->setStretchLastSection(true);
  return list;
}

// The table takes ownership of the item and deletes the one it replaces, so a reload can write
// over filled rows.
void setCell(QTableWidget* list, int row, int column, const std::string& value) {
  list->setItem(row, column, new QTableWidgetItem(qs(value)));
}

// The row of the list whose first column is the text (case and blanks around ignored).
int rowOf(const QTableWidget* list, const std::string& first) {
  // The first match wins. Column 0 of every row must hold an item, because it is read without a
  // check.
  const std::string want = upperTrim(first);
  for (int r = 0; r < list->rowCount(); ++r)
    if (upperTrim(list->item(r, 0)->text().toStdString()) == want) return r;
  return -1;
}

std::string chosenFirst(const QTableWidget* list) {
  const int r = list->currentRow();
  // An empty result stands for no choice: the current row is -1 in an empty list, and a row may
  // still lack its item.
  if (r < 0 || r >= list->rowCount() || !list->item(r, 0)) return {};
  return list->item(r, 0)->text().toStdString();
}

// "Skrýt", "Zakázat" or nothing, as the denials list shows how.
std::string denialCaption(std::string_view code) {
  // An empty code means no denial. Whatever denialOf() does not read as Disable is shown as
  // hidden.
  if (code.empty()) return {};
  return denialOf(code) == Denial::Disable ? "zakázat" : "skrýt";
}

}  // namespace

// ---- u2prava --------------------------------------------------------------------

u2prava::u2prava(Session& session, ScreenHost& host, const InstallationSettings& settings, QWidget* parent)
    : formular(session, host, "u2prava", parent), users_(session, settings) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral("Uživatelé a jejich práva k úlohám")));
  // Column order that reload() fills by number: login, one column for each of kTasks, system
  // account, administrator. With three tasks the account would be column 4 and the administrator
  // column 5.
  QStringList headers{QStringLiteral("Jméno")};
  // A string_view need not end in a zero byte, so the length is passed along.
  for (std::string_view t : kTasks) headers << QString::fromUtf8(t.data(), static_cast<int>(t.size()));
  headers << QStringLiteral("Účet systému") << QStringLiteral("Správce");
  list_ = makeList(this, "grdUzivatele", headers);
  list_->setMinimumSize(640, 260);
  layout->addWidget(list_);
  layout->addWidget(new textnavod(this, "lblNavod",
                                  QStringLiteral("Práva: 3 plný přístup, 2 pořizování, 1 prohlížení, 0 bez přístupu")));

  auto* pridat = new tlacitko(this, "cmdPridat", QStringLiteral("&Přidat uživatele"));
  connect(pridat, &QPushButton::clicked, this, &u2prava::addUser);
  auto* prava = new tlacitko(this, "cmdPrava", QStringLiteral("Pr&áva"));
  connect(prava, &QPushButton::clicked, this, &u2prava::editRights);
  auto* heslo = new tlacitko(this, "cmdHeslo", QStringLiteral("&Nové heslo"));
  connect(heslo, &QPushButton::clicked, this, &u2prava::newPassword);
  auto* spravce = new tlacitko(this, "cmdSpravce", QStringLiteral("&Správce ano/ne"));
  connect(spravce, &QPushButton::clicked, this, &u2prava::toggleAdministrator);
  auto* zrusit = new tlacitko(this, "cmdZrusit", QStringLiteral("&Zrušit uživatele"));
  connect(zrusit, &QPushButton::clicked, this, &u2prava::removeUser);
  auto* zakazy = new tlacitko(this, "cmdZakazy", QStringLiteral("Zákazy p&rvků"));
  connect(zakazy, &QPushButton::clicked, this, &u2prava::denials);
  auto* konec = new buttonkonec(session, this, "cmdKonec");
  layout->addLayout(buttonRow({pridat, prava, heslo, spravce, zrusit, zakazy, konec}));
}

void u2prava::init() {
  setWindowTitle(QStringLiteral(" PŘÍSTUPOVÁ PRÁVA"));
  reload();
  list_->setFocus();
}

void u2prava::reload() {
  // The login is kept, not the row number, since adding or removing a user shifts the rows. When
  // the kept login is gone, the first row is chosen.
  const std::string keep = chosenLogin();
  const SettingsResult settings = loadSettings(session().root());
  const std::vector<UserRecord> all = users_.all();
  list_->setRowCount(static_cast<int>(all.size()));
  for (int r = 0; r < static_cast<int>(all.size()); ++r) {
    const UserRecord& u = all[static_cast<std::size_t>(r)];
    setCell(list_, r, 0, u.login);
    // Rights are shown only for a sealed record; an unsealed one gets a question mark in each task
    // column. Column 0 is the login, hence the offset of one.
    for (std::size_t t = 0; t < kTasks.size(); ++t)
      setCell(list_, r, static_cast<int>(t) + 1, u.sealed ? std::to_string(u.rights.byTask[t]) : "?");
    setCell(list_, r, static_cast<int>(kTasks.size()) + 1, u.osUser);
    // When the settings could not be loaded, no user is marked as administrator.
    const bool admin = settings.ok && listed(settings.settings.administrators, u.login);
    setCell(list_, r, static_cast<int>(kTasks.size()) + 2, admin ? "ano" : "");
  }
  if (keep.empty() || !selectLogin(keep))
    if (list_->rowCount() > 0) list_->setCurrentCell(0, 0);
}

bool u2prava::selectLogin(const std::string& login) {
  const int r = rowOf(list_, login);
  if (r < 0) return false;
  list_->setCurrentCell(r, 0);
  return true;
}

std::string u2prava::chosenLogin() const { return chosenFirst(list_); }

void u2prava::addUser() {
  // Without an existing record the form creates a user. It has already saved when it returns
  // Accepted, so only the list has to follow.
  u2uzivatel form(session(), host(), users_, std::nullopt);
  if (host().open(form) == QDialog::Accepted) {
    reload();
    // The new login may have sorted anywhere in the list. The text can be passed as typed, because
    // rowOf() ignores case and outer blanks.
    selectLogin(textOf(form.loginField()));
  }
}

void u2prava::editRights() {
  const std::string login = chosenLogin();
  // The record is read afresh instead of being rebuilt from the grid. A user who has since
  // disappeared is treated like no choice at all.
  std::optional<UserRecord> user = login.empty() ? std::nullopt : users_.find(login);
  if (!user) {
    zprava(session(), kChooseUser, true);
    return;
  }
  u2uzivatel form(session(), host(), users_, user);
  if (host().open(form) == QDialog::Accepted) reload();
}

void u2prava::newPassword() {
  const std::string login = chosenLogin();
  if (login.empty()) {
    zprava(session(), kChooseUser, true);
    return;
  }
  // The last argument leaves out the old password. The form only collects the new one;
  // resetPassword() below stores it.
  u2heslo form(session(), host(), login, false);
  if (host().open(form) != QDialog::Accepted) return;
  const std::string refused = resetPassword(session(), users_, login, form.newPassword());
  zprava(session(), refused.empty() ? kPasswordChanged : refused, true);
}

void u2prava::toggleAdministrator() {
  const std::string login = chosenLogin();
  if (login.empty()) {
    zprava(session(), kChooseUser, true);
    return;
  }
  // The present state comes from the stored settings, not from the grid cell, so the toggle does
  // not depend on how old the list is.
  const SettingsResult settings = loadSettings(session().root());
  const bool now = settings.ok && listed(settings.settings.administrators, login);
  const std::string refused = setAdministrator(session(), users_, login, !now);
  if (!refused.empty()) zprava(session(), refused, true);
  // Also reached after a refusal, so that the grid shows what is really stored.
  reload();
}

void u2prava::removeUser() {
  const std::string login = chosenLogin();
  if (login.empty()) {
    zprava(session(), kChooseUser, true);
    return;
  }
  // Any answer other than "A" leaves the user in place.
  if (anone1(session(), "Opravdu chceš zrušit uživatele " + login + " ?") != "A") return;
  // The qualifier is needed: inside this method the plain name would find the member removeUser(),
  // which takes no arguments.
  const std::string refused = shell::removeUser(session(), users_, login);
  if (!refused.empty()) zprava(session(), refused, true);
  reload();
}

void u2prava::denials() {
  const std::string login = chosenLogin();
  if (login.empty()) {
    zprava(session(), kChooseUser, true);
    return;
  }
  u2zakazy form(session(), host(), login);
  host().open(form);
}

// ---- u2uzivatel -----------------------------------------------------------------

u2uzivatel::u2uzivatel(Session& session, ScreenHost& host, UserTable& users, std::optional<UserRecord> existing,
                       QWidget* parent)
    : formular(session, host, "u2uzivatel", parent), users_(users), existing_(std::move(existing)) {
  // existing_ decides the mode for the life of the form. Without a record it creates a user and
  // has the two password fields; with one it changes only rights and account, and the password
  // fields are not built.
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  login_ = new get(this, "txtJmeno");
  login_->setMaxLength(static_cast<int>(kLoginWidth));
  form->addRow(new obr::ui::text(this, "lblJmeno", QStringLiteral("Přihlašovací jméno:")), login_);
  if (!existing_) {
    password_ = passwordEntry(this, "txtHeslo");
    repeat_ = passwordEntry(this, "txtHeslo2");
    form->addRow(new obr::ui::text(this, "lblHeslo", QStringLiteral("Heslo:")), password_);
    form->addRow(new obr::ui::text(this, "lblHeslo2", QStringLiteral("Heslo znovu:")), repeat_);
  }
  // Box t belongs to kTasks[t]. Loading, chosenRights() and rightBox() all rely on this shared
  // index.
  for (std::size_t t = 0; t < kTasks.size(); ++t) {
    const QString task = QString::fromUtf8(kTasks[t].data(), static_cast<int>(kTasks[t].size()));
    auto* box = new QComboBox(this);
    box->setObjectName(QStringLiteral("cboPravo") + task);
    for (const char* c : kRightCaptions) box->addItem(QString::fromUtf8(c));
    rights_[t] = box;
    form->addRow(new obr::ui::text(this, QStringLiteral("lblPravo") + task, QStringLiteral("Úloha %1:").arg(task)),
                 box);
  }
  account_ = new get(this, "txtUcet");
  account_->setMaxLength(static_cast<int>(kOsUserWidth));
  form->addRow(new obr::ui::text(this, "lblUcet", QStringLiteral("Účet systému:")), account_);
  layout->addLayout(form);
  save_ = new tlacitko(this, "cmdUlozit", QStringLiteral("&Uložit"));
  connect(save_, &QPushButton::clicked, this, &u2uzivatel::save);
  layout->addLayout(buttonRow({save_, cancelButton(this)}));

  if (existing_) {
    login_->setText(qs(existing_->login));
    // The login identifies the record that save() updates, so it must not change here.
    login_->setReadOnly(true);
    account_->setText(qs(existing_->osUser));
    for (std::size_t t = 0; t < kTasks.size(); ++t) rights_[t]->setCurrentIndex(existing_->rights.byTask[t]);
  } else {
    // A new user may work in this task's data; the rest is the administrator's choice.
    rights_[1]->setCurrentIndex(2);
  }
}

void u2uzivatel::init() {
  // The login cannot be edited for an existing user, so the focus goes to a right instead. The
  // cast gives both branches of the conditional one pointer type.
  setWindowTitle(existing_ ? QStringLiteral(" PRÁVA UŽIVATELE") : QStringLiteral(" NOVÝ UŽIVATEL"));
  (existing_ ? static_cast<QWidget*>(rights_[1]) : login_)->setFocus();
}

// The task name is compared without regard to case. An unknown task gives nullptr, which the
// caller has to check.
QComboBox* u2uzivatel::rightBox(std::string_view task) const {
  for (std::size_t t = 0; t < kTasks.size(); ++t)
    if (obr::text::equalNoCase(kTasks[t], task)) return rights_[t];
  return nullptr;
}

Rights u2uzivatel::chosenRights() const {
  // The box index is the right itself: choosing "2 - pořizování" stores 2 for that task.
  Rights r;
  for (std::size_t t = 0; t < kTasks.size(); ++t) r.byTask[t] = rights_[t]->currentIndex();
  return r;
}

void u2uzivatel::save() {
  const std::string account(obr::text::trim(textOf(account_)));
  std::string refused;
  if (!existing_) {
    // Passwords are compared as typed, blanks included. On a mismatch only the repeated entry is
    // cleared and the form stays open.
    if (textOf(password_) != textOf(repeat_)) {
      repeat_->clear();
      zprava(session(), "Zadaná hesla se neshodují", true);
      return;
    }
    // Login and account are trimmed, but the password is not, so blanks around it belong to it.
    refused = shell::addUser(
        session(), users_, {std::string(obr::text::trim(textOf(login_))), textOf(password_), chosenRights(), account});
  } else {
    // Rights go first. The account is written only when the rights were accepted and the trimmed
    // text differs from the stored one.
    refused = setUserRights(session(), users_, existing_->login, chosenRights());
    if (refused.empty() && account != existing_->osUser)
      refused = setUserAccount(session(), users_, existing_->login, account);
  }
  // A refusal from either branch keeps the form open with the entries intact; Accepted therefore
  // tells the caller that the data is stored.
  if (!refused.empty()) {
    zprava(session(), refused, true);
    return;
  }
  release(QDialog::Accepted);
}

// ---- u2heslo ------------------------------------------------------------------

u2heslo::u2heslo(Session& session, ScreenHost& host, const std::string& login, bool askOld, QWidget* parent)
    : formular(session, host, "u2heslo", parent), askOld_(askOld) {
  // This form stores nothing. After Accepted the caller reads newPassword(), and oldPassword()
  // where it was asked for, while the form object still exists.
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral("Heslo uživatele %1").arg(qs(login))));
  auto* form = new QFormLayout;
  if (askOld_) {
    old_ = passwordEntry(this, "txtStare");
    form->addRow(new obr::ui::text(this, "lblStare", QStringLiteral("Původní heslo:")), old_);
  }
  password_ = passwordEntry(this, "txtHeslo");
  repeat_ = passwordEntry(this, "txtHeslo2");
  form->addRow(new obr::ui::text(this, "lblHeslo", QStringLiteral("Nové heslo:")), password_);
  form->addRow(new obr::ui::text(this, "lblHeslo2", QStringLiteral("Nové heslo znovu:")), repeat_);
  layout->addLayout(form);
  ok_ = new tlacitko(this, "cmdOk", QStringLiteral("&OK"));
  connect(ok_, &QPushButton::clicked, this, &u2heslo::confirm);
  layout->addLayout(buttonRow({ok_, cancelButton(this)}));
}

void u2heslo::init() {
  // The old password comes first when it is asked for; otherwise that field does not exist and the
  // new one takes the focus.
  setWindowTitle(QStringLiteral(" ZMĚNA HESLA"));
  (old_ ? old_ : password_)->setFocus();
}

void u2heslo::confirm() {
  if (textOf(password_) != textOf(repeat_)) {
    repeat_->clear();
    zprava(session(), "Zadaná hesla se neshodují", true);
    return;
  }
  // passwordProblem() returns the reason why the password will not do, or an empty string. It runs
  // after the comparison, so it judges a password that was typed the same way twice.
  if (std::string p = passwordProblem(textOf(password_)); !p.empty()) {
    zprava(session(), p, true);
    return;
  }
  release(QDialog::Accepted);
}

// Empty as well when the form was opened without asking for the old password.
std::string u2heslo::oldPassword() const { return old_ ? textOf(old_) : std::string(); }
std::string u2heslo::newPassword() const { return textOf(password_); }

// ---- u2zakazy -----------------------------------------------------------------

u2zakazy::u2zakazy(Session& session, ScreenHost& host, const std::string& login, QWidget* parent)
    : formular(session, host, "u2zakazy", parent), login_(obr::text::trim(login)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      new textbold(this, "lblNadpis", QStringLiteral("Zákazy prvků obrazovek pro uživatele %1").arg(qs(login_))));
  auto* form = new QFormLayout;
  folder_ = new QComboBox(this);
  folder_->setObjectName("cboAdresar");
  // The empty item data stands for all folders. chosenFolder() returns it as an empty string,
  // which reload() matches against DENY rows with a blank "adresar".
  folder_->addItem(QStringLiteral("všechny adresáře"), QString());
  db::Table& firms = firmList(session);
  firms.refresh();
  // The scan moves the record pointer of a table that lives outside this form, so the position is
  // noted here and restored afterwards.
  const std::int64_t at = firms.recno();
  firms.scan([this](db::Table& t) {
    const std::string folder(obr::text::trim(t.text("qdirfir")));
    // A firm without a folder must not be added: its empty data would be the same as that of the
    // entry for all folders.
    if (folder.empty()) return;
    // The visible text joins folder and firm name, while the item data holds the folder alone, the
    // value that denials are stored and compared with.
    folder_->addItem(qs(folder + "  " + std::string(obr::text::trim(t.text("qfirma1")))), qs(folder));
  });
  firms.go(at);
  form->addRow(new obr::ui::text(this, "lblAdresar", QStringLiteral("Platí v adresáři:")), folder_);
  layout->addLayout(form);
  // Connected only after the items are in. The first addItem() changes the current index, and an
  // earlier connection would call reload() before list_ exists.
  connect(folder_, &QComboBox::currentIndexChanged, this, [this] { reload(); });

  list_ = makeList(this, "grdPrvky", {QStringLiteral("Prvek"), QStringLiteral("Popis"), QStringLiteral("Zákaz")});
  list_->setMinimumSize(640, 240);
  list_->setColumnWidth(0, 300);
  list_->setColumnWidth(1, 220);
  layout->addWidget(list_);

  auto* skryt = new tlacitko(this, "cmdSkryt", QStringLiteral("Sk&rýt"));
  connect(skryt, &QPushButton::clicked, this, &u2zakazy::hide);
  auto* zakazat = new tlacitko(this, "cmdZakazat", QStringLiteral("&Zakázat"));
  connect(zakazat, &QPushButton::clicked, this, &u2zakazy::disable);
  auto* povolit = new tlacitko(this, "cmdPovolit", QStringLiteral("&Povolit"));
  connect(povolit, &QPushButton::clicked, this, &u2zakazy::allow);
  auto* novy = new tlacitko(this, "cmdNovy", QStringLiteral("&Nový prvek"));
  connect(novy, &QPushButton::clicked, this, &u2zakazy::addElement);
  auto* odebrat = new tlacitko(this, "cmdOdebrat", QStringLiteral("&Odebrat prvek"));
  connect(odebrat, &QPushButton::clicked, this, &u2zakazy::removeElement);
  auto* konec = new buttonkonec(session, this, "cmdKonec");
  layout->addLayout(buttonRow({skryt, zakazat, povolit, novy, odebrat, konec}));
}

void u2zakazy::init() {
  setWindowTitle(QStringLiteral(" ZÁKAZY PRVKŮ"));
  reload();
  list_->setFocus();
}

// Taken from the item data, not from the visible text, which also contains the firm name.
std::string u2zakazy::chosenFolder() const { return folder_->currentData().toString().toStdString(); }
std::string u2zakazy::chosenElement() const { return chosenFirst(list_); }

void u2zakazy::reload() {
  // Works in two passes: the matching DENY rows are gathered in a map by element, then each
  // secured element of the task becomes a row and looks up its denial there.
  const std::string keep = chosenElement();
  const std::string task = session().task();
  // What is denied to the user in exactly the chosen folder.
  std::map<std::string, std::string> how;
  db::Table& deny = rootTable(session(), "DENY");
  deny.refresh();
  // The keys are prepared once before the scan; each field of a record goes through the same
  // upperTrim() to be comparable.
  const std::string login = upperTrim(login_), folder = upperTrim(chosenFolder()), taskKey = upperTrim(task);
  const std::int64_t at = deny.recno();
  deny.scan([&](db::Table& t) {
    // The folder must match exactly. With folder "F1" chosen, a denial stored with a blank folder
    // is skipped here and appears only under the entry for all folders.
    if (upperTrim(t.text("jmeno")) != login || upperTrim(t.text("uloha")) != taskKey ||
        upperTrim(t.text("adresar")) != folder)
      return;
    // If several records name the same element, the last one scanned decides what is shown.
    how[upperTrim(t.text("element"))] = std::string(obr::text::trim(t.text("zpusob")));
  });
  // The DENY table is shared through the session, so its record pointer goes back to where it was.
  deny.go(at);
  const std::vector<SecuredElement> elements = securedElements(session(), task);
  list_->setRowCount(static_cast<int>(elements.size()));
  for (int r = 0; r < static_cast<int>(elements.size()); ++r) {
    const SecuredElement& e = elements[static_cast<std::size_t>(r)];
    setCell(list_, r, 0, e.element);
    setCell(list_, r, 1, e.description);
    // No record and a record with an empty "zpusob" look the same in the list: the third column
    // stays blank.
    auto it = how.find(upperTrim(e.element));
    setCell(list_, r, 2, it == how.end() ? std::string() : denialCaption(it->second));
  }
  if (keep.empty() || !selectElement(keep))
    if (list_->rowCount() > 0) list_->setCurrentCell(0, 0);
}

bool u2zakazy::selectElement(const std::string& element) {
  const int r = rowOf(list_, element);
  if (r < 0) return false;
  list_->setCurrentCell(r, 0);
  return true;
}

// Common end of the actions that change denials. It takes the refusal text of the write, and it
// renews the session's denials and the list even when the write was refused.
void u2zakazy::changed(const std::string& refused) {
  if (!refused.empty()) zprava(session(), refused, true);
  // The logged-in user's own denials hold in the screens he opens from now on.
  if (obr::text::equalNoCase(login_, obr::text::trim(session().values().text("qloginjm")))) createzakaz(session());
  reload();
}

void u2zakazy::hide() {
  const std::string e = chosenElement();
  if (e.empty()) return zprava(session(), kChooseElement, true);
  // The denial applies to the folder chosen in the combo box; the first entry passes an empty
  // folder. changed() receives the refusal text, if there is one.
  changed(denyElement(session(), login_, session().task(), chosenFolder(), e, Denial::Hide));
}

void u2zakazy::disable() {
  const std::string e = chosenElement();
  if (e.empty()) return zprava(session(), kChooseElement, true);
  changed(denyElement(session(), login_, session().task(), chosenFolder(), e, Denial::Disable));
}

void u2zakazy::allow() {
  const std::string e = chosenElement();
  if (e.empty()) return zprava(session(), kChooseElement, true);
  // Works on the same login, task and folder that reload() filters by, so it concerns the denial
  // visible in the chosen row.
  changed(allowElement(session(), login_, session().task(), chosenFolder(), e));
}

// The form has stored the element before it returns Accepted. No user's denial changes by this, so
// changed() is not needed, only a reload and the choice of the new row.
void u2zakazy::addElement() {
  u2prvek form(session(), host());
  if (host().open(form) != QDialog::Accepted) return;
  reload();
  selectElement(textOf(form.elementField()));
}

void u2zakazy::removeElement() {
  const std::string e = chosenElement();
  if (e.empty()) return zprava(session(), kChooseElement, true);
  // Neither login nor folder is passed on below: unlike the other buttons, this one concerns the
  // element in the whole task, and the question mentions its denials for that reason.
  if (anone1(session(), "Opravdu chceš odebrat prvek " + e + " i s jeho zákazy ?") != "A") return;
  changed(removeSecuredElement(session(), session().task(), e));
}

// ---- u2prvek ------------------------------------------------------------------

u2prvek::u2prvek(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "u2prvek", parent) {
  // The form can be left without a question about unsaved entries; nothing is written until save()
  // is called.
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  element_ = new get(this, "txtPrvek");
  element_->setMaxLength(120);
  element_->setMinimumWidth(420);
  description_ = new get(this, "txtPopis");
  description_->setMaxLength(60);
  form->addRow(new obr::ui::text(this, "lblPrvek", QStringLiteral("Prvek:")), element_);
  form->addRow(new obr::ui::text(this, "lblPopis", QStringLiteral("Popis:")), description_);
  layout->addLayout(form);
  layout->addWidget(new textnavod(this, "lblNavod",
                                  QStringLiteral("Prvek je jméno obrazovky a cesta k prvku spojené tečkami, "
                                                 "např. u17menu.grpOstatni.cmdParametry")));
  save_ = new tlacitko(this, "cmdUlozit", QStringLiteral("&Uložit"));
  connect(save_, &QPushButton::clicked, this, &u2prvek::save);
  layout->addLayout(buttonRow({save_, cancelButton(this)}));
}

void u2prvek::init() {
  setWindowTitle(QStringLiteral(" NOVÝ PRVEK"));
  element_->setFocus();
}

void u2prvek::save() {
  // The element belongs to the task of the session. Its name is trimmed because it serves as the
  // key in the list, while the description is passed as typed.
  const std::string refused = addSecuredElement(
      session(), {session().task(), std::string(obr::text::trim(textOf(element_))), textOf(description_)});
  // The form stays open after a refusal, so the name can be corrected without typing everything
  // again.
  if (!refused.empty()) {
    zprava(session(), refused, true);
    return;
  }
  release(QDialog::Accepted);
}

// ---- u2nastav -----------------------------------------------------------------

u2nastav::u2nastav(Session& session, ScreenHost& host, const InstallationSettings& settings, QWidget* parent)
    : formular(session, host, "u2nastav", parent), users_(session, settings) {
  setAskOnRelease(false);
  // The screen works on whoever is logged in; the login comes from the session and cannot be
  // chosen here.
  const std::string login(obr::text::trim(session.values().text("qloginjm")));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral("Uživatel %1").arg(qs(login))));
  auto* form = new QFormLayout;
  name_ = new get(this, "txtCelejm");
  name_->setMaxLength(40);
  position_ = new get(this, "txtFunkce");
  position_->setMaxLength(30);
  phone_ = new get(this, "txtTelefon");
  phone_->setMaxLength(20);
  mail_ = new get(this, "txtMail");
  mail_->setMaxLength(50);
  form->addRow(new obr::ui::text(this, "lblCelejm", QStringLiteral("Celé jméno:")), name_);
  form->addRow(new obr::ui::text(this, "lblFunkce", QStringLiteral("Funkce:")), position_);
  form->addRow(new obr::ui::text(this, "lblTelefon", QStringLiteral("Telefon:")), phone_);
  form->addRow(new obr::ui::text(this, "lblMail", QStringLiteral("E-mail:")), mail_);
  layout->addLayout(form);
  // When no data is found for the login, the fields simply stay empty and can be filled in.
  if (std::optional<PersonalData> d = personalData(session, login)) {
    name_->setText(qs(d->fullName));
    position_->setText(qs(d->position));
    phone_->setText(qs(d->phone));
    mail_->setText(qs(d->mail));
  }
  password_ = new tlacitko(this, "cmdHeslo", QStringLiteral("Změnit &heslo"));
  connect(password_, &QPushButton::clicked, this, &u2nastav::changePassword);
  save_ = new tlacitko(this, "cmdUlozit", QStringLiteral("&Uložit"));
  connect(save_, &QPushButton::clicked, this, &u2nastav::save);
  layout->addLayout(buttonRow({password_, save_, cancelButton(this)}));
}

void u2nastav::init() {
  setWindowTitle(QStringLiteral(" UŽIVATELSKÉ NASTAVENÍ"));
  name_->setFocus();
}

void u2nastav::save() {
  // The values are given by position, so their order must follow the members of PersonalData. Only
  // the login is trimmed.
  PersonalData d{std::string(obr::text::trim(session().values().text("qloginjm"))), textOf(name_), textOf(position_),
                 textOf(phone_), textOf(mail_)};
  const std::string refused = savePersonalData(session(), d);
  if (!refused.empty()) {
    zprava(session(), refused, true);
    return;
  }
  release(QDialog::Accepted);
}

// The password is written here at once, apart from save(): leaving the screen with "Storno"
// afterwards does not take the change back.
void u2nastav::changePassword() {
  const std::string login(obr::text::trim(session().values().text("qloginjm")));
  // The last argument makes the form ask for the old password as well. The form does not verify
  // it; that happens below, after it has closed.
  u2heslo form(session(), host(), login, true);
  if (host().open(form) != QDialog::Accepted) return;
  // The old password is checked as a login would check it.
  const LoginResult r = checkLogin(users_, login, form.oldPassword(), session().task());
  if (r.status == LoginStatus::Refused) {
    zprava(session(), kWrongOldPassword, true);
    return;
  }
  // Reached only when the old password was not refused. The new one has already passed the checks
  // in u2heslo::confirm().
  const std::string refused = users_.setPassword(login, form.newPassword());
  zprava(session(), refused.empty() ? kPasswordChanged : refused, true);
}

}  // namespace obr::shell::ui
