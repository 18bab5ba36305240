/*
 * Gathers what the mail form needs for a send: sender addresses from the shared values, recipients
 * from a typed list, and the server from the loaded settings file. The functions keep no state of
 * their own and hand back fresh values. Trouble in choosing the server is told through a non-empty
 * error text, which is also what its success test looks at.
 */
#include "runtime/mail_form_rules.h"

#include "runtime/text.h"

namespace obr::mailrules {

std::vector<mail::Address> senders(const SharedValues& v) {
  std::vector<mail::Address> out;
  for (const std::string suffix : {"", "1", "2", "3"}) {
    const Value& address = v.get("qmailadr" + suffix);
    // A skipped suffix leaves no gap: with only qmailadr and qmailadr2 filled, the result has two
    // entries, the second from suffix 2.
    if (!address.isText() || text::trim(address.text()).empty()) continue;
    const Value& name = v.get("qmailjm" + suffix);
    out.push_back({std::string(text::trim(address.text())),
                   name.isText() ? std::string(text::trim(name.text())) : std::string()});
  }
  return out;
}

std::string senderLabel(const mail::Address& a) {
  return a.name.empty() ? a.address : a.name + " <" + a.address + ">";
}

std::vector<mail::Address> addressList(std::string_view list) {
  std::vector<mail::Address> out;
  for (std::string& a : mail::splitAddressList(list)) out.push_back({std::move(a), {}});
  return out;
}

std::string missingSettingsMessage(const std::filesystem::path& file) {
  return "Není nastaven server pro odesílání pošty, e-mail nelze odeslat.\n"
         "Nastavení se čte ze souboru " +
         (file.empty() ? std::string("posta.conf ve složce nastavení uživatele") : file.string()) +
         " (řádky server=, port=, security=none/starttls/tls, user=, password=),\n"
         "který smí číst jen jeho vlastník.";
}

ServerChoice chooseServer(const mail::LoadedSettings& loaded, const std::filesystem::path& file,
                          const SharedValues& v) {
  ServerChoice c;
  // Tested before found, because a file that could not be opened also has found false and would
  // otherwise be reported as missing.
  if (!loaded.result) {
    c.error = loaded.result.error;
    return c;
  }
  if (!loaded.found) {
    c.error = missingSettingsMessage(file);
    return c;
  }
  c.settings = loaded.settings;
  // Only the host falls back to the firm's value; port, security and login still come from the
  // file.
  if (text::trim(c.settings.host).empty()) c.settings.host = std::string(text::trim(v.text("qmailserv")));
  if (c.settings.host.empty())
    c.error = "V souboru " + file.string() +
              " není zadán server pro odesílání pošty (řádek server=) a firma nemá nastaven parametr qmailserv";
  return c;
}

}  // namespace obr::mailrules
