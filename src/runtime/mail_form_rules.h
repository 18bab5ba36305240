#pragma once
// The rules of the mail form, kept apart from its widgets: the senders it
// offers, the address lists it takes, and which SMTP server it sends
// through.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/mail.h"
#include "runtime/mail_settings.h"
#include "runtime/shared_values.h"

namespace obr::mailrules {

inline const std::string kMailTitle = "E-mail";
inline const std::string kMailSent = "E-mail byl odeslán";

// The senders the firm has set up, in this order: qmailjm with qmailadr,
// then qmailjm1..3 with qmailadr1..3; each only when its address is a
// non-blank text (a name that is not a text is empty). These values exist
// only where the parameter tables hold them.
std::vector<mail::Address> senders(const SharedValues& v);

// "Jan Novák <jan@firma.cz>", or the address alone without a name.
std::string senderLabel(const mail::Address& a);

// The addresses of a list as the form's fields hold them, separated by
// commas or semicolons ("a@firma.cz; b@firma.cz"), without names.
std::vector<mail::Address> addressList(std::string_view list);

// The server a send goes through: the user's settings file (mail_settings.h)
// with its server, or the firm's qmailserv (trimmed) when the file names
// none. Without the file nothing is sent: the password and the security of
// the connection are kept only there.
struct ServerChoice {
  mail::ServerSettings settings;
  std::string error;  // why there is no server to send through, in Czech
  explicit operator bool() const { return error.empty(); }
};
ServerChoice chooseServer(const mail::LoadedSettings& loaded, const std::filesystem::path& file,
                          const SharedValues& v);

// What the form says when the settings file is missing: where it is
// expected and what it holds.
std::string missingSettingsMessage(const std::filesystem::path& file);

}  // namespace obr::mailrules
