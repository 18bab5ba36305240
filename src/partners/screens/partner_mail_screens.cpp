/*
 * Leads the user from the partner list to a sent e-mail in two windows run one after the other.
 * The opener checks the mail settings, lets the first window ask who should get the message, and
 * turns that choice into recipient lists from the partner table. The second window takes over
 * these lists, collects sender, subject, text and attachments, and sends when its button is
 * pressed. The windows share no state: the first leaves a number for the opener to read, the
 * second gets its lists through the constructor. Problems are reported in dialogs, and a failed
 * send leaves the message window open.
 */
#include "partners/screens/partner_mail_screens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "partners/address_prints.h"
#include "runtime/dialog_service.h"
#include "runtime/dialogs.h"
#include "runtime/mail_form_rules.h"
#include "runtime/mail_settings.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::partners::ui {

namespace {

// Both conversions treat the std::string side as UTF-8, so accented text passes between the
// widgets and the mail code unchanged.
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string str(const QString& s) { return s.toStdString(); }

constexpr int kSubjectLength = 255;

}  // namespace

// Returns 1 once the message window has been opened and closed, even if it was cancelled, so the
// result does not tell whether anything was sent. 0 means that window never opened. The settings
// are checked first so that nobody picks recipients for a mail that cannot go out.
int open_crmtpeml(Session& s, obr::ui::ScreenHost& host) {
  if (const std::string problem = mailSettingsProblem(s.values()); !problem.empty()) {
    zprava(s, problem, true);
    return 0;
  }
  db::Table& adresys = s.data().get("adresys");
  s.data().select("adresys");
  crmtpeml ask(s, host);
  host.open(ask);
  if (ask.answer() == 0) return 0;
  MailLists lists = composeMailLists(adresys, ask.answer());
  if (lists.recipients.empty()) {
    zprava(s, kNoRecipient, true);
    return 0;
  }
  // The lists are moved into the window, so the check for empty recipients has to stay above this
  // line.
  crmmail mail(s, host, std::move(lists));
  host.open(mail);
  return 1;
}

crmtpeml::crmtpeml(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, kRecipientsScreen, parent) {
  setAskOnRelease(false);
  auto* main = new QVBoxLayout(this);
  main->addWidget(new QLabel(QStringLiteral("Komu poslat e-mail"), this));
  range_ = new obr::ui::oboptions(this, QStringLiteral("opgKomu"),
                                  {QStringLiteral("Všem"), QStringLiteral("Pouze označeným"),
                                   QStringLiteral("Pouze aktuálnímu")});
  // Options are numbered from 1 in the order of the captions. That number becomes the answer and
  // goes on to composeMailLists, e.g. "Pouze označeným" gives 2; 0 stays free for "Návrat".
  range_->option(1)->setToolTip(QStringLiteral("Pošle e-mail všem zobrazeným adresátům"));
  range_->option(2)->setToolTip(
      QStringLiteral("Pošle e-mail všem adresátům, kteří mají zaškrtnuté políčko na levé straně"));
  range_->option(3)->setToolTip(QStringLiteral("Pošle e-mail pouze aktuálnímu adresátovi"));
  main->addWidget(range_);
  auto* buttons = new QHBoxLayout;
  main->addLayout(buttons);
  choose_ = new obr::ui::button(this, QStringLiteral("cmdVybrat"), QStringLiteral("&Vybrat"));
  back_ = new obr::ui::button(this, QStringLiteral("cmdNavrat"), QStringLiteral("&Návrat"));
  back_->setProperty(obr::ui::kCancelProperty, true);
  buttons->addWidget(choose_);
  buttons->addWidget(back_);
  connect(choose_, &QPushButton::clicked, this, [this] {
    // Stored before release, because the opener reads answer() as soon as the window has closed.
    answer_ = range_->value();
    release(QDialog::Accepted);
  });
  connect(back_, &QPushButton::clicked, this, [this] {
    answer_ = 0;
    release(QDialog::Rejected);
  });
}

// Enables just the choices that can apply. A table standing at its end counts as having no
// partner: "Všem", "Pouze aktuálnímu" and "Vybrat" are then disabled, which leaves "Návrat". The
// marked option needs at least one marked row.
void crmtpeml::init() {
  setWindowTitle(QStringLiteral("E-mail"));
  db::Table& t = session().data().get("adresys");
  const bool none = t.eof();
  range_->option(2)->setEnabled(countMarked(t) > 0);
  range_->option(1)->setEnabled(!none);
  range_->option(3)->setEnabled(!none);
  choose_->setEnabled(!none);
  range_->setValue(1);
}

crmmail::crmmail(Session& session, obr::ui::ScreenHost& host, MailLists lists, QWidget* parent)
    : formular(session, host, kMailScreen, parent), lists_(std::move(lists)), settingsFile_(mail::settingsFile()) {
  setAskOnRelease(false);
  auto* main = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  main->addLayout(grid);
  int row = 0;
  grid->addWidget(new QLabel(QStringLiteral("Komu:"), this), row, 0, Qt::AlignTop);
  recipients_ = new QTreeWidget(this);
  recipients_->setObjectName(QStringLiteral("lstKomu"));
  recipients_->setColumnCount(2);
  recipients_->setHeaderHidden(true);
  recipients_->setRootIsDecorated(false);
  recipients_->setToolTip(QStringLiteral("Zde se zobrazují pouze adresáti, kteří mají zadanou e-mailovou adresu"));
  recipients_->setMaximumHeight(110);
  // Reads the member lists_, since the parameter was already moved from in the initializer list.
  // The tree widget owns the items created here.
  for (const Recipient& r : lists_.recipients)
    new QTreeWidgetItem(recipients_, QStringList{qs(r.name), qs(r.address)});
  grid->addWidget(recipients_, row++, 1);

  grid->addWidget(new QLabel(QStringLiteral("Od ko&ho:"), this), row, 0);
  sender_ = new QComboBox(this);
  sender_->setObjectName(QStringLiteral("cboOdkoho"));
  sender_->setToolTip(QStringLiteral("Adresy pro odesílání e-mailů"));
  senders_ = mailrules::senders(session.values());
  // Entries are added in the order of senders_, because send() uses the combo box index directly
  // as an index into that vector.
  for (const mail::Address& a : senders_) sender_->addItem(qs(a.name) + QStringLiteral("\t") + qs(a.address));
  if (!senders_.empty()) sender_->setCurrentIndex(0);
  grid->addWidget(sender_, row++, 1);

  grid->addWidget(new QLabel(QStringLiteral("Před&mět:"), this), row, 0);
  subject_ = new obr::ui::get(this, QStringLiteral("txtPredmet"));
  subject_->setMaxLength(kSubjectLength);
  subject_->setToolTip(QStringLiteral("Nadpis zprávy"));
  grid->addWidget(subject_, row++, 1);

  grid->addWidget(new QLabel(QStringLiteral("Zprá&va:"), this), row, 0, Qt::AlignTop);
  body_ = new obr::ui::editace(this, QStringLiteral("edtZprava"));
  body_->setMinimumHeight(160);
  grid->addWidget(body_, row++, 1);

  attachmentList_ = new obr::ui::oblist(this, QStringLiteral("lstPrilohy"));
  attachmentList_->setToolTip(QStringLiteral("Seznam vybraných příloh"));
  attachmentList_->setMaximumHeight(90);
  // The row number is not advanced here, as the attachment buttons go beside the list in the same
  // grid row.
  grid->addWidget(attachmentList_, row, 1);
  auto* side = new QVBoxLayout;
  add_ = new obr::ui::button(this, QStringLiteral("cmdPridatPrilohu"), QStringLiteral("&Přidat přílohu"));
  add_->setToolTip(QStringLiteral("Přidá k e-mailu přílohu"));
  remove_ = new obr::ui::button(this, QStringLiteral("cmdOdebratPrilohu"), QStringLiteral("O&debrat přílohu"));
  remove_->setToolTip(QStringLiteral("Odebere označenou přílohu z e-mailu"));
  side->addWidget(add_);
  side->addWidget(remove_);
  side->addStretch();
  grid->addLayout(side, row++, 2);
  connect(add_, &QPushButton::clicked, this, &crmmail::chooseAttachment);
  connect(remove_, &QPushButton::clicked, this, &crmmail::removeAttachment);

  auto* buttons = new QHBoxLayout;
  main->addLayout(buttons);
  buttons->addStretch();
  send_ = new obr::ui::button(this, QStringLiteral("cmdOdeslat"), QStringLiteral("&Odeslat"));
  send_->setToolTip(QStringLiteral("Odeslání e-mailu"));
  cancel_ = new obr::ui::button(this, QStringLiteral("cmdStorno"), QStringLiteral("&Storno"));
  cancel_->setProperty(obr::ui::kCancelProperty, true);
  buttons->addWidget(send_);
  buttons->addWidget(cancel_);
  // The window closes only when send() reports success; after a refusal or an error it stays open
  // with everything the user typed.
  connect(send_, &QPushButton::clicked, this, [this] {
    if (send()) release(QDialog::Accepted);
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
}

void crmmail::init() { setWindowTitle(QStringLiteral("E-mail")); }

void crmmail::tell(const std::string& text, Icon icon, const std::string& title) {
  session().dialogs().ask(Question{text, title, icon, {kOk}, 0, 0});
}

void crmmail::chooseAttachment() {
  const std::optional<std::string> file =
      session().dialogs().openFile("Vyberte přílohu", {{"Všechny soubory", "*"}}, session().root().string());
  if (!file || text::trim(*file).empty()) return;
  addAttachment(*file);
}

// The path is trimmed before it is checked and stored. The error_code overload makes a missing or
// unreadable path count as no regular file instead of throwing, and a directory is refused in the
// same way.
void crmmail::addAttachment(const std::string& typed) {
  const std::string path(text::trim(typed));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    tell(kNoSuchFile, Icon::Information, mailrules::kMailTitle);
    return;
  }
  // Whole paths are compared, so files of the same name from two folders can both be attached.
  if (std::find(attachments_.begin(), attachments_.end(), path) != attachments_.end()) {
    tell(kAttachmentTwice, Icon::Information, mailrules::kMailTitle);
    return;
  }
  attachments_.push_back(path);
  showAttachments();
}

void crmmail::removeAttachment() {
  const int row = attachmentList_->currentRow();
  // The list widget reports row -1 when nothing is current. Otherwise the row is the index in
  // attachments_, which holds because showAttachments() rebuilds the list after each change.
  if (attachments_.empty() || row < 0 || row >= static_cast<int>(attachments_.size())) {
    tell(kNoAttachmentChosen, Icon::Information, mailrules::kMailTitle);
    return;
  }
  attachments_.erase(attachments_.begin() + row);
  showAttachments();
}

void crmmail::showAttachments() {
  attachmentList_->clear();
  for (const std::string& p : attachments_) {
    // Accepts both separators: "C:\Docs\Offer.PDF" is listed as "offer.pdf", with the full path in
    // the tooltip. Only the display is shortened and lowercased; attachments_ keeps the path as
    // chosen.
    const std::size_t slash = p.find_last_of("/\\");
    const std::string name(text::trim(slash == std::string::npos ? p : p.substr(slash + 1)));
    auto* item = new QListWidgetItem(qs(text::lower(name)), attachmentList_);
    item->setToolTip(qs(p));
  }
}

// Returns true only after sendPlanned succeeds; each earlier check reports its problem and stops
// before anything is sent. Partners without a usable address need a "Yes" (answer 0) first, and
// this is asked again on each attempt.
bool crmmail::send() {
  if (!lists_.withoutMail.empty()) {
    const int a = session().dialogs().ask(
        Question{missingMailQuestion(lists_.withoutMail), kBadMailsTitle, Icon::Information, {kYes, kNo}, 0, 1});
    if (a != 0) return false;
  }
  const int chosen = sender_->currentIndex();
  // With no senders the combo box index is -1, so this check also protects the vector access
  // below.
  if (chosen < 0 || chosen >= static_cast<int>(senders_.size())) {
    tell(kNoSender, Icon::Information, kMailServerTitle);
    return false;
  }
  const mail::Address& from = senders_[static_cast<std::size_t>(chosen)];
  // The settings file is loaded anew on each attempt, so a corrected file takes effect without
  // reopening the window.
  const mailrules::ServerChoice server =
      mailrules::chooseServer(mail::loadSettings(settingsFile_), settingsFile_, session().values());
  if (!server) {
    tell(kSendFailed + server.error, Icon::Information, kMailServerTitle);
    return false;
  }
  // Planned afresh from the full recipient list and the current attachments, so changes made after
  // a failed attempt are included.
  const std::vector<PlannedSend> sends = planSends(from.address, lists_.recipients, attachments_);
  session().dialogs().busy("Odesílám e-mail ...");
  const MailOutcome r = sendPlanned(server.settings, from, str(subject_->text()), str(body_->toPlainText()), sends,
                                    session().clock());
  session().dialogs().busy("");
  if (!r.ok) {
    tell(kSendFailed + r.error, Icon::Information, kMailServerTitle);
    return false;
  }
  tell(kMessageSent, Icon::Information, kMailServerTitle);
  return true;
}

}  // namespace obr::partners::ui
