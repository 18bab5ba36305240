#pragma once
// Outgoing e-mail: a message with recipients, copies, blind copies and file
// attachments, written as a MIME message and handed to the firm's SMTP
// server. The print dialog mails a PDF this way, and the partner list sends
// bulk mail with the partners in blind copy.
//
// Every address is checked before anything is sent, and a send reports
// success only when the server has accepted the message for every envelope
// recipient; otherwise the result carries a Czech error text for the user.
// Blind copies travel only in the envelope (RCPT TO), never in a header.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clock.h"
#include "runtime/date.h"

namespace obr::mail {

struct Address {
  std::string address;  // "ucetni@firma.cz"
  std::string name;     // shown name, UTF-8; may be empty
};

struct Message {
  Address from;
  std::vector<Address> to;
  std::vector<Address> cc;
  std::vector<Address> bcc;  // envelope only
  std::string subject;       // UTF-8
  std::string body;          // UTF-8 plain text; any line ends
  std::vector<std::filesystem::path> attachments;
};

enum class Security {
  None,      // plain SMTP
  StartTls,  // plain connection upgraded with STARTTLS; refused when the server does not offer it
  Tls,       // TLS from the first byte (SMTPS)
};

// How to reach the SMTP server. The password is kept only in the user's
// own settings file (mail_settings.h), never in a table, and never appears
// in an error text.
struct ServerSettings {
  std::string host;  // name or address of the server
  int port = 0;      // 0: the usual port of the security (25, 587, 465)
  Security security = Security::None;
  std::string user;  // empty: no login
  std::string password;
};

// Success, or the reason in Czech.
struct Result {
  bool ok = false;
  std::string error;
  explicit operator bool() const { return ok; }
  static Result success() { return {true, {}}; }
  static Result failure(std::string text) { return {false, std::move(text)}; }
};

// A plausible mailbox address: local@domain, ASCII only, the local part a
// dot-separated run of the characters allowed unquoted (no leading, trailing
// or doubled dot, at most 64 characters), the domain at least two labels of
// letters, digits and inner hyphens (at most 63 characters each), the last
// label not numeric, at most 254 characters in all. Quoted local parts,
// address literals and non-ASCII addresses are refused: a server without
// SMTPUTF8 would refuse or mangle them, and the firm's partners do not use
// them.
bool isPlausibleAddress(std::string_view address);

// The addresses of a comma- or semicolon-separated list as the screens hold
// them ("a@firma.cz, b@firma.cz"), trimmed, empty items left out.
std::vector<std::string> splitAddressList(std::string_view list);

// The port used for the settings (their own, or the usual one).
int effectivePort(const ServerSettings& settings);

// Checks the sender, every recipient, copy and blind copy and that there is
// at least one recipient; the error names the first bad address.
Result checkMessage(const Message& message);

// The message as it goes to the server (CRLF line ends), or the reason it
// cannot be written (a bad address, a text that is not UTF-8, an attachment
// that cannot be read).
struct Composed {
  Result result;
  std::string data;
};
// `now` is the local time of the office, `utcOffsetMinutes` its distance
// from UTC (+60 for CET).
Composed composeMessage(const Message& message, DateTime now, int utcOffsetMinutes);
// The same with the machine's time zone at that moment.
Composed composeMessage(const Message& message, DateTime now);

// The envelope recipients: recipients, copies and blind copies, each
// address once (compared without regard to case), in that order.
std::vector<std::string> envelopeRecipients(const Message& message);

// Writes the message with the clock's time in its Date header and delivers
// it. Success only when the server accepted it for every recipient.
Result send(const ServerSettings& server, const Message& message, const Clock& clock);

}  // namespace obr::mail
