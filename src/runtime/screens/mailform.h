#pragma once
// The mail form "E-mail": one message from one of the firm's senders to
// recipients, copies and blind copies, with a subject, a text and attached
// files, sent through the user's SMTP server.
//
// The senders are those the firm has set up (qmailadr with qmailjm, then
// qmailadr1..3 with qmailjm1..3); the user may also type an address. The
// address fields take lists separated by commas or semicolons; every
// address is checked before anything is sent. "Odeslat" sends through the
// server of the user's settings file (mail_settings.h; without the file
// nothing is sent and the form says where the file is expected) and says
// truthfully how it went: "E-mail byl odeslán" and the form closes, or the
// server's or the check's reason and the form stays open to be corrected.
// The print dialog opens it with the printed PDF attached:
//
//   mailform form(session, host);
//   form.setRecipients("odberatel@firma.cz");
//   form.setSubject("Faktura - FA2024001.pdf");
//   form.addAttachment(pdf);
//   host.open(form);

#include <QString>
#include <filesystem>
#include <vector>

#include "runtime/mail.h"
#include "runtime/screens/formular.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace obr::ui {

class oblist;

class mailform : public formular {
  Q_OBJECT
 public:
  mailform(Session& session, ScreenHost& host, QWidget* parent = nullptr);

  void setRecipients(const QString& list);
  void setCopies(const QString& list);
  void setBlindCopies(const QString& list);
  void setSubject(const QString& subject);
  void setBody(const QString& body);
  void addAttachment(const std::filesystem::path& file);
  const std::vector<std::filesystem::path>& attachments() const { return attachments_; }

  // The settings file the server is read from (mail_settings.h's own by default).
  void setSettingsFile(std::filesystem::path file) { settingsFile_ = std::move(file); }

  // The message the fields make up now.
  mail::Message message() const;

  // Sends as "Odeslat" does; true when the server accepted the message.
  bool send();

  QComboBox* sender() const { return sender_; }
  QLineEdit* recipients() const { return to_; }
  QLineEdit* copies() const { return cc_; }
  QLineEdit* blindCopies() const { return bcc_; }
  QLineEdit* subject() const { return subject_; }
  QPlainTextEdit* body() const { return body_; }
  oblist* attachmentList() const { return attachmentList_; }
  QPushButton* sendButton() const { return send_; }
  QPushButton* endButton() const { return end_; }

 protected:
  void init() override;

 private:
  void chooseAttachment();
  void removeAttachment();
  void showAttachments();
  void tell(const std::string& text, Icon icon);

  std::vector<mail::Address> senders_;
  std::vector<std::filesystem::path> attachments_;
  std::filesystem::path settingsFile_;
  QComboBox* sender_;
  QLineEdit* to_;
  QLineEdit* cc_;
  QLineEdit* bcc_;
  QLineEdit* subject_;
  QPlainTextEdit* body_;
  oblist* attachmentList_;
  QPushButton* send_;
  QPushButton* end_;
};

}  // namespace obr::ui
