/*
 * Lets the user put together one e-mail and sends it. The constructor builds the fields and fills
 * the sender list from the session's values, while the setters and the attachment buttons change
 * the fields and attachments_. message() gathers all of these anew at each call. send() takes one
 * such message through the checks, the choice of server and the delivery, and stops at the first
 * failure by telling the user why; the send button releases the form only when it returns true.
 */
#include "runtime/screens/mailform.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "runtime/dialogs.h"
#include "runtime/mail_form_rules.h"
#include "runtime/mail_settings.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/inputs.h"
#include "runtime/text.h"

namespace obr::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string str(const QString& s) { return s.toStdString(); }

// The longest subject the form takes.
constexpr int kSubjectLength = 255;

}  // namespace

mailform::mailform(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("frmMailform"), parent), settingsFile_(mail::settingsFile()) {
  // A plain dialog: it changes no table, so closing it asks nothing.
  setAskOnRelease(false);
  auto* main = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  main->addLayout(grid);
  int row = 0;
  // Writes into the current row without advancing it. The widget added beside the caption moves
  // row on, so both land on the same line.
  auto label = [&](const QString& caption, Qt::Alignment align = Qt::AlignVCenter) {
    grid->addWidget(new QLabel(caption, this), row, 0, align);
  };

  label(QStringLiteral("Odesílatel:"));
  sender_ = new QComboBox(this);
  sender_->setObjectName(QStringLiteral("cboOdesilatel"));
  sender_->setEditable(true);
  sender_->setMinimumWidth(360);
  grid->addWidget(sender_, row++, 1);

  auto field = [&](const QString& caption, const QString& name, const QString& tip) {
    label(caption);
    auto* f = new get(this, name);
    f->setToolTip(tip);
    grid->addWidget(f, row++, 1);
    return f;
  };
  const QString listTip = QStringLiteral("Více adres oddělte čárkou nebo středníkem");
  to_ = field(QStringLiteral("Komu:"), QStringLiteral("txtKomu"), listTip);
  cc_ = field(QStringLiteral("Kopie:"), QStringLiteral("txtKopie"), listTip);
  bcc_ = field(QStringLiteral("Skrytá kopie:"), QStringLiteral("txtSkrytaKopie"),
               QStringLiteral("Adresáti skryté kopie nevidí jeden druhého; více adres oddělte čárkou nebo středníkem"));
  subject_ = field(QStringLiteral("Předmět:"), QStringLiteral("txtPredmet"), {});
  subject_->setMaxLength(kSubjectLength);

  label(QStringLiteral("Text:"), Qt::AlignTop);
  body_ = new editace(this, QStringLiteral("edtText"));
  body_->setMinimumHeight(160);
  grid->addWidget(body_, row++, 1);

  label(QStringLiteral("Přílohy:"), Qt::AlignTop);
  attachmentList_ = new oblist(this, QStringLiteral("lstPrilohy"));
  attachmentList_->setMaximumHeight(90);
  // The row is not advanced here because the attachment buttons go beside the list, in column 2;
  // adding their layout moves it on.
  grid->addWidget(attachmentList_, row, 1);
  auto* attachButtons = new QVBoxLayout;
  auto* add = new button(this, QStringLiteral("cmdPridatPrilohu"), QStringLiteral("Přidat přílohu"));
  auto* remove = new button(this, QStringLiteral("cmdOdebratPrilohu"), QStringLiteral("Odebrat přílohu"));
  attachButtons->addWidget(add);
  attachButtons->addWidget(remove);
  attachButtons->addStretch();
  grid->addLayout(attachButtons, row++, 2);
  connect(add, &QPushButton::clicked, this, &mailform::chooseAttachment);
  connect(remove, &QPushButton::clicked, this, &mailform::removeAttachment);

  auto* buttons = new QHBoxLayout;
  main->addLayout(buttons);
  buttons->addStretch();
  send_ = new button(this, QStringLiteral("cmdOdeslat"), QStringLiteral("&Odeslat"));
  send_->setToolTip(QStringLiteral("Odeslání e-mailu"));
  // The end button only closes the form: the loop flags of the screens
  // below stay as their own buttons left them.
  end_ = new button(this, QStringLiteral("cmdKonec"), QStringLiteral("&Konec"));
  end_->setToolTip(QStringLiteral("Návrat bez odeslání e-mailu"));
  end_->setProperty(kCancelProperty, true);
  buttons->addWidget(send_);
  buttons->addWidget(end_);
  connect(send_, &QPushButton::clicked, this, [this] {
    if (send()) release(QDialog::Accepted);
  });
  connect(end_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });

  senders_ = mailrules::senders(session.values());
  // The items are added in the order of senders_, so an item's index is also the index of its
  // address. message() relies on this.
  for (const mail::Address& a : senders_) sender_->addItem(qs(mailrules::senderLabel(a)));
  if (!senders_.empty()) sender_->setCurrentIndex(0);
}

void mailform::init() { setWindowTitle(qs(mailrules::kMailTitle)); }

void mailform::setRecipients(const QString& list) { to_->setText(list); }
void mailform::setCopies(const QString& list) { cc_->setText(list); }
void mailform::setBlindCopies(const QString& list) { bcc_->setText(list); }
void mailform::setSubject(const QString& subject) { subject_->setText(subject.left(kSubjectLength)); }
void mailform::setBody(const QString& body) { body_->setPlainText(body); }

void mailform::addAttachment(const std::filesystem::path& file) {
  attachments_.push_back(file);
  showAttachments();
}

// Rebuilds the whole list in the order of attachments_, so line n of the list stands for
// attachments_[n]. removeAttachment() depends on that, so each change of the vector must be
// followed by this call.
void mailform::showAttachments() {
  attachmentList_->clear();
  // The list shows the file's name in lower case; the full path is what is sent.
  for (const auto& f : attachments_) {
    // Passing the list as parent appends the item and makes the list its owner; the next clear()
    // deletes it.
    auto* item = new QListWidgetItem(QString::fromStdString(f.filename().string()).toLower(), attachmentList_);
    item->setToolTip(QString::fromStdString(f.string()));
  }
}

// Opens the file dialog in the firm's folder for the first attachment, and afterwards in the
// folder of the last file attached: after /doc/a.pdf it starts in /doc.
void mailform::chooseAttachment() {
  const std::string start = attachments_.empty() ? session().firmFolder().string()
                                                 : attachments_.back().parent_path().string();
  std::optional<std::string> file =
      session().dialogs().openFile("Příloha e-mailu", {{"Všechny soubory", "*"}}, start);
  // No file, or a name of blanks only, adds nothing.
  if (!file || text::trim(*file).empty()) return;
  addAttachment(std::filesystem::path(*file));
}

void mailform::removeAttachment() {
  const int row = attachmentList_->currentRow();
  // currentRow() is -1 when no line is current, and erasing at that position would be undefined.
  if (row < 0 || row >= static_cast<int>(attachments_.size())) return;
  attachments_.erase(attachments_.begin() + row);
  showAttachments();
}

mail::Message mailform::message() const {
  mail::Message m;
  // A sender of the list, or the address the user typed.
  const QString chosen = sender_->currentText().trimmed();
  // The text is looked up among the items, so a sender typed exactly as its label counts as chosen
  // from the list. An editable combo box may also append typed text as a new item on Enter. With
  // two senders that item gets index 2, which is past the end of senders_, so the text itself is
  // then used as the address.
  const int index = sender_->findText(chosen);
  if (index >= 0 && index < static_cast<int>(senders_.size()))
    m.from = senders_[static_cast<std::size_t>(index)];
  else
    m.from = {str(chosen), {}};
  m.to = mailrules::addressList(str(to_->text()));
  m.cc = mailrules::addressList(str(cc_->text()));
  m.bcc = mailrules::addressList(str(bcc_->text()));
  m.subject = str(subject_->text());
  m.body = str(body_->toPlainText());
  m.attachments = attachments_;
  return m;
}

// Shows a message whose one answer is OK, so the reply is not looked at.
void mailform::tell(const std::string& text, Icon icon) {
  session().dialogs().ask(Question{text, mailrules::kMailTitle, icon, {kOk}, 0, 0});
}

bool mailform::send() {
  // The message is taken once, so the one that was checked is the one that is sent, whatever
  // happens to the fields meanwhile.
  const mail::Message m = message();
  if (mail::Result check = mail::checkMessage(m); !check) {
    tell(check.error, Icon::Warning);
    return false;
  }
  for (const auto& f : m.attachments) {
    std::error_code ec;
    // A file may have been moved or deleted since it was attached, so each is looked at again
    // before sending. A folder is refused too. With the error code the call does not throw, and a
    // path that cannot be examined counts as not existing.
    if (!std::filesystem::is_regular_file(f, ec)) {
      tell("Příloha " + f.string() + " neexistuje", Icon::Warning);
      return false;
    }
  }
  // The settings are read at each send, so a corrected settings file takes effect without opening
  // the form again.
  const mailrules::ServerChoice server =
      mailrules::chooseServer(mail::loadSettings(settingsFile_), settingsFile_, session().values());
  if (!server) {
    tell(server.error, Icon::Critical);
    return false;
  }
  session().dialogs().busy("Odesílám e-mail ...");
  const mail::Result sent = mail::send(server.settings, m, session().clock());
  // Comes before the result is looked at, so the busy text is reset after a failed send as well as
  // a successful one.
  session().dialogs().busy("");
  if (!sent) {
    tell(sent.error, Icon::Critical);
    return false;
  }
  tell(mailrules::kMailSent, Icon::Information);
  return true;
}

}  // namespace obr::ui
