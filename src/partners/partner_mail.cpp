/*
 * Turns address book rows into mail in three stages: composeMailLists sorts partners into
 * recipients and names without a usable address, planSends lays out who gets which attachments in
 * which send, and sendPlanned carries the plan out. The first two send nothing, so a plan can be
 * examined before any message leaves. The helper parts() does the batching for both addresses and
 * attachment paths.
 */
#include "partners/partner_mail.h"

#include <algorithm>

#include "partners/partner_record.h"
#include "partners/row_keeper.h"
#include "runtime/collation.h"
#include "runtime/mail_form_rules.h"
#include "runtime/text.h"

namespace obr::partners {

namespace {

std::string trimmedOf(const db::Table& t, std::string_view f) { return std::string(text::trim(t.text(f))); }

std::string nameKey(const std::string& name) { return csx(name, 1); }

// Splits items into parts whose comma-joined text stays below `limit`; an
// item longer than that goes alone.
std::vector<std::vector<std::string>> parts(const std::vector<std::string>& items, std::size_t limit) {
  std::vector<std::vector<std::string>> out;
  std::size_t length = 0;  // of the part's text so far, each item followed by its comma
  for (const std::string& item : items) {
    // `length` already counts a comma after each earlier item, so the sum is the joined length
    // with the new item. With limit 10, "aaaa" and "bbbb" share a part (5 + 4 = 9), and "cc" opens
    // the next one (10 + 2 = 12).
    if (out.empty() || (!out.back().empty() && length + item.size() >= limit)) {
      out.emplace_back();
      length = 0;
    }
    out.back().push_back(item);
    length += item.size() + 1;
  }
  return out;
}

}  // namespace

bool usableAddress(std::string_view address) {
  const MailCheck c = checkMail(address);
  // checkMail accepts a blank or a lone "@" with an empty value, hence the second test. The
  // separators are sought in the untrimmed address, so one at the very end refuses it too.
  return c.ok && !c.value.empty() && address.find_first_of("\r\n,;") == std::string_view::npos &&
         mail::isPlausibleAddress(text::trim(address));
}

MailLists composeMailLists(db::Table& adresys, int answer) {
  struct Found {
    std::string key, name, address;
    bool usable;
  };
  std::vector<Found> found;
  auto take = [&](db::Table& t) {
    const std::string name = trimmedOf(t, "firma");
    const std::string address = std::string(text::trim(t.text("mail1")));
    found.push_back({nameKey(name), name, address, usableAddress(address)});
  };
  if (answer == 3) {
    // The row is read directly here, without eachListedRow, so the end of the table and a deleted
    // row have to be ruled out first.
    if (!adresys.eof() && !adresys.isDeleted()) take(adresys);
  } else if (answer == 1 || answer == 2) {
    eachListedRow(adresys, [&](db::Table& t) {
      if (answer == 1 || t.logical("vybrat")) take(t);
    });
  }
  // Partners with equal keys stay in the order in which the table gave them.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
  MailLists out;
  for (const Found& f : found) {
    // For answer 3 an unusable address leaves both lists empty, which the caller has to expect.
    if (f.usable)
      out.recipients.push_back({f.name, f.address});
    else if (answer != 3)
      out.withoutMail.push_back(f.name);
  }
  return out;
}

std::string mailSettingsProblem(const SharedValues& v) {
  if (!v.exists("qmailserv")) return kNoServer + "\n" + kAskAdmin;
  if (mailrules::senders(v).empty()) return kNoSender + "\n" + kAskAdmin;
  return {};
}

std::string missingMailQuestion(const std::vector<std::string>& names) {
  std::string q = "Tito adresáti nemají vyplněnou e-mailovou adresu\r\n         a proto jim nemůže být zaslán e-mail:\r\n\r\n";
  for (std::size_t i = 0; i < names.size() && i < 18; ++i) q += "-  " + names[i] + "\r\n";
  // Exactly 18 names are listed without this line; with 20, the first 18 are followed by it.
  if (names.size() > 18) q += "...seznam pokračuje dále\r\n";
  q += "\r\nMají se ostatní e-maily odeslat?";
  return q;
}

std::vector<PlannedSend> planSends(const std::string& sender, const std::vector<Recipient>& recipients,
                                   const std::vector<std::string>& attachments) {
  std::vector<PlannedSend> out;
  if (recipients.empty()) return out;
  std::vector<std::vector<std::string>> files = parts(attachments, kAttachmentBatch);
  // One empty part stands for "no attachments"; without it the loop in sendTo would plan no send
  // at all.
  if (files.empty()) files.emplace_back();
  auto sendTo = [&](const std::string& to, const std::vector<std::string>& bcc) {
    for (const auto& part : files) out.push_back({to, bcc, part});
  };
  if (recipients.size() == 1) {
    sendTo(recipients.front().address, {});
    return out;
  }
  std::vector<std::string> addresses;
  for (const Recipient& r : recipients) addresses.emplace_back(text::trim(r.address));
  // Each address batch is multiplied by the attachment parts: 3 batches and 2 parts make 6 sends.
  for (const auto& batch : parts(addresses, kAddressBatch)) sendTo(sender, batch);
  return out;
}

std::string cleanSubject(std::string_view subject) {
  std::string out;
  // A line break would end the header line. The characters are dropped, not replaced, so
  // "Nová\r\nnabídka" becomes "Novánabídka".
  for (char c : subject)
    if (c != '\r' && c != '\n') out += c;
  return std::string(text::trim(out));
}

MailOutcome sendPlanned(const mail::ServerSettings& server, const mail::Address& from, std::string_view subject,
                        std::string_view body, const std::vector<PlannedSend>& sends, const Clock& clock) {
  MailOutcome out;
  for (const PlannedSend& p : sends) {
    mail::Message m;
    m.from = from;
    m.to = {{p.to, {}}};
    for (const std::string& a : p.bcc) m.bcc.push_back({a, {}});
    m.subject = cleanSubject(subject);
    m.body = std::string(text::trim(body));
    for (const std::string& f : p.attachments) m.attachments.emplace_back(f);
    const mail::Result r = mail::send(server, m, clock);
    // When the third of five sends fails, `sent` is 2 and `ok` stays false; running the same plan
    // again would mail the first two once more.
    if (!r) {
      out.error = r.error;
      return out;
    }
    ++out.sent;
  }
  out.ok = true;
  return out;
}

}  // namespace obr::partners
