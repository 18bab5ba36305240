#pragma once
// Bulk e-mail to partners: the recipients composed from the address book,
// the question about partners without a usable address, and the sends of
// one message, the partners' addresses in blind copy in batches so that
// they do not see each other's.
//
// Only the partner's own address `mail1` is used. An address is taken only
// when it passes the editors' rule (one address, no line break, no comma)
// and the mail service's plausibility check: anything else would reach the
// SMTP commands as it stands, and one bad address would make the server or
// the message check refuse the whole batch. Such a partner is named with
// those that have no address.

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/db/table.h"
#include "runtime/mail.h"
#include "runtime/shared_values.h"

namespace obr::partners {

inline const std::string kNoServer = "Nemáte nastaven server pro odesílání. Nebylo by možné E-mail odeslat.";
inline const std::string kNoSender = "Nemáte nastavenu žádnou e-mailovou adresu. Nebylo by možné E-mail odeslat.";
inline const std::string kAskAdmin = "     Obraťte se prosím na správce systému nebo na autora programu.";
inline const std::string kNoRecipient =
    "Nelze poslat e-mail protože vybraní adresáti nemají zadanou e-mailovou adresu";
inline const std::string kBadMailsTitle = "Vadné e-maily";
inline const std::string kMailServerTitle = "E-mail server";
inline const std::string kMessageSent = "Zpráva odeslána";
inline const std::string kSendFailed = "Nastala chyba při odesílání  ";
inline const std::string kAttachmentTwice = "Tato příloha již je přidána";
inline const std::string kNoSuchFile = "Soubor s tímto názvem neexistuje";
inline const std::string kNoAttachmentChosen = "Musíte mít vybranou nějakou přílohu";

// Batches: the addresses of one send, and the attachment paths of one send.
inline constexpr std::size_t kAddressBatch = 1024;
inline constexpr std::size_t kAttachmentBatch = 1250;

struct Recipient {
  std::string name;     // the partner's trimmed name
  std::string address;  // its trimmed address
};

struct MailLists {
  std::vector<Recipient> recipients;      // in Czech order of the names
  std::vector<std::string> withoutMail;   // names without a usable address, same order
};

// Whether a stored address may go to the server.
bool usableAddress(std::string_view address);

// The partners of the answer of the recipient screen: 1 every row the
// table's filter shows, 2 those of them marked (`vybrat`), 3 the current
// partner alone (never named without an address). Deleted rows never;
// the table's row stays.
MailLists composeMailLists(db::Table& adresys, int answer);

// The senders' check of the partner list: the first message that stops
// the mail (kNoServer or kNoSender with kAskAdmin on a second line), or
// empty when the mail may go on.
std::string mailSettingsProblem(const SharedValues& v);

// The "Vadné e-maily" question over the names (at most 18 listed).
std::string missingMailQuestion(const std::vector<std::string>& names);

// One send: the To address, the blind copies, the attachment paths.
struct PlannedSend {
  std::string to;
  std::vector<std::string> bcc;
  std::vector<std::string> attachments;
};

// The sends of a message: one recipient gets it directly, more go in blind
// copy to the sender's own address in batches whose comma-joined text stays
// below kAddressBatch characters; each batch gets the message once for
// each part of the attachment list whose comma-joined paths stay below
// kAttachmentBatch. Every recipient is in one batch and every attachment
// in one part.
std::vector<PlannedSend> planSends(const std::string& sender, const std::vector<Recipient>& recipients,
                                   const std::vector<std::string>& attachments);

// A subject for the header: trimmed, line breaks taken out.
std::string cleanSubject(std::string_view subject);

struct MailOutcome {
  bool ok = false;
  std::size_t sent = 0;  // sends the server accepted
  std::string error;     // the failing send's reason
};

// Sends every planned send in order through the server and stops at the
// first failure: a later batch is not sent, and the failure is returned.
MailOutcome sendPlanned(const mail::ServerSettings& server, const mail::Address& from, std::string_view subject,
                        std::string_view body, const std::vector<PlannedSend>& sends, const Clock& clock);

}  // namespace obr::partners
