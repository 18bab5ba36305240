#pragma once
// Bulk e-mail from the partner list: "Poslat Mail" checks the mail
// settings, asks for the recipients with "crmtpeml" and opens the mail
// screen "crmmail" with the partners that have a usable address and the
// names of those that have none.
//
// The mail screen sends through the server of the user's mail settings
// (the firm's qmailserv when the file names none); the password is kept
// only in that file. A failed send of any batch stops the sending and is
// shown, and the screen stays open with everything entered.

#include <QTreeWidget>
#include <filesystem>
#include <vector>

#include "partners/partner_mail.h"
#include "runtime/mail.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"

class QComboBox;

namespace obr::partners::ui {

inline const QString kRecipientsScreen = QStringLiteral("crmtpeml");
inline const QString kMailScreen = QStringLiteral("crmmail");

// The list's mail button, as above. Returns 1 when a mail screen opened.
int open_crmtpeml(Session& s, obr::ui::ScreenHost& host);

// Who gets the mail: 1 every partner shown, 2 the marked ones, 3 the current one, 0 back.
class crmtpeml : public obr::ui::formular {
  Q_OBJECT
 public:
  crmtpeml(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  int answer() const { return answer_; }
  obr::ui::oboptions* range() const { return range_; }
  QPushButton* chooseButton() const { return choose_; }
  QPushButton* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  obr::ui::oboptions* range_;
  QPushButton* choose_;
  QPushButton* back_;
  int answer_ = 0;
};

class crmmail : public obr::ui::formular {
  Q_OBJECT
 public:
  crmmail(Session& session, obr::ui::ScreenHost& host, MailLists lists, QWidget* parent = nullptr);

  // The settings file the server is read from (the user's own by default).
  void setSettingsFile(std::filesystem::path file) { settingsFile_ = std::move(file); }
  // Adds a file as "Přidat přílohu" does with the file the dialog gave.
  void addAttachment(const std::string& path);
  void removeAttachment();
  // "Odeslat": true when every send went through.
  bool send();

  QTreeWidget* recipients() const { return recipients_; }
  QComboBox* sender() const { return sender_; }
  obr::ui::get* subject() const { return subject_; }
  obr::ui::editace* body() const { return body_; }
  obr::ui::oblist* attachmentList() const { return attachmentList_; }
  const std::vector<std::string>& attachments() const { return attachments_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* removeButton() const { return remove_; }
  QPushButton* sendButton() const { return send_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  void chooseAttachment();
  void showAttachments();
  void tell(const std::string& text, Icon icon, const std::string& title);

  MailLists lists_;
  std::vector<mail::Address> senders_;
  std::vector<std::string> attachments_;  // full paths
  std::filesystem::path settingsFile_;
  QTreeWidget* recipients_;
  QComboBox* sender_;
  obr::ui::get* subject_;
  obr::ui::editace* body_;
  obr::ui::oblist* attachmentList_;
  QPushButton* add_;
  QPushButton* remove_;
  QPushButton* send_;
  QPushButton* cancel_;
};

}  // namespace obr::partners::ui
