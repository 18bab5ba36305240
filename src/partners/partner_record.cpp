/*
 * Takes a partner row from its creation to its storing, with the lookups made around it.
 * appendNewPartner leaves the number at 0, and storePartner reads that 0 as "not numbered yet",
 * draws a number from the shared counter and commits the row. The order there matters: the name is
 * checked before a number is drawn, so a refused row uses none up.
 */
#include "partners/partner_record.h"

#include "partners/row_keeper.h"
#include "runtime/audit.h"
#include "runtime/counters.h"
#include "runtime/db_errors.h"
#include "runtime/dialogs.h"
#include "runtime/tupdate.h"
#include "runtime/text.h"

namespace obr::partners {

namespace {

long long numberOf(const db::Table& t) { return t.number("dodavatel").toInt64().value_or(0); }

// Turns a thrown DbError into a failed result, so that the retry loop in storePartner treats both
// kinds of failure alike; other exceptions pass through.
db::CommitResult commitRow(db::Table& t) {
  try {
    return t.commit(db::Scope::Row, true);
  } catch (const db::DbError& e) {
    db::CommitResult r;
    r.ok = false;
    r.error = e.kind();
    r.message = e.what();
    r.sysErrno = e.sysErrno();
    return r;
  }
}

}  // namespace

std::string wrongMailMessage() {
  return "Adresa má špatný tvar musí být: " + std::string(5, 'x') + "@" + std::string(5, 'y') + "." +
         std::string(3, 'z') + ", nebo je zde více adres";
}

long long highestPartnerNumber(db::Table& t) {
  long long highest = 0;
  // Deleted rows are not left out here, unlike in appendNewPartner, so their numbers count as
  // well. A table without rows gives 0.
  eachStoredRow(t, [&](db::Table& row) { highest = std::max(highest, numberOf(row)); });
  return highest;
}

void appendNewPartner(db::Table& t) {
  std::string category, region;
  long long highest = 0;
  bool any = false;
  eachStoredRow(t, [&](db::Table& row) {
    if (row.isDeleted()) return;
    const long long n = numberOf(row);
    // `any` lets the first row in even when its number is 0. Of partners 7, 12 and 9 the new row
    // takes the category and region of 12; among equal numbers the earlier row wins.
    if (!any || n > highest) {
      any = true;
      highest = n;
      category = row.text("kategorie");
      region = row.text("region");
    }
  });
  t.appendBlank();
  t.set("dodavatel", db::Value(0));
  t.set("oblast", db::Value("NEURČENA"));
  t.set("uzivatel", db::Value("VŠEOBECNÉ"));
  t.set("kategorie", db::Value(std::string(text::trimRight(category))));
  t.set("region", db::Value(std::string(text::trimRight(region))));
}

std::optional<long long> drawPartnerNumber(Session& s, db::Table& adresys) {
  // getmaxid has no value while another program draws a number under the
  // counter's lock; newmaxid then waits for the lock instead of refusing, and
  // a start value given to it counts only when the counter has no row yet.
  const std::optional<long long> current = getmaxid(s, kPartnerCounter, kCounterAlias);
  std::optional<long long> first;
  // The walk over the whole table is made only when the counter gave no value or 0; otherwise
  // `first` stays empty.
  if (!current || *current == 0) first = highestPartnerNumber(adresys);
  return newmaxid(s, kPartnerCounter, kCounterAlias, first);
}

std::optional<std::string> partnerWithIco(db::Table& t, std::string_view ico, long long own) {
  const std::string wanted = text::upper(text::trim(ico));
  // Without this return a blank entry would match every partner whose own `ico` is blank.
  if (wanted.empty()) return std::nullopt;
  std::optional<std::string> found;
  eachStoredRow(t, [&](db::Table& row) {
    if (found || row.isDeleted()) return;
    // `own` keeps a partner from being reported as its own duplicate; 0, for a partner not
    // numbered yet, excludes no row.
    if (own != 0 && numberOf(row) == own) return;
    if (text::upper(text::trim(row.text("ico"))) == wanted) found = std::string(text::trim(row.text("firma")));
  });
  return found;
}

namespace {

// Whether a visible row of the table holds the partner in `field`, sought
// through the tag of that name when the table has it.
bool holdsPartner(db::Table& t, const char* field, const Decimal& partner) {
  // Declared first, so it is destroyed last, after the table's order has been set back below.
  // Without a tag the rows are searched by a condition instead.
  RowKeeper keep(t);
  if (t.hasTag(field)) {
    const std::string order = t.order();
    t.setOrder(field);
    const bool found = t.seek(db::Value(partner), true);
    t.setOrder(order);
    return found;
  }
  const int f = t.field(field);
  return t.locate([f, partner](const db::Row& r) { return r.number(f) == partner; });
}

}  // namespace

bool hasEstablishment(db::Table& adreprov, const Decimal& partner) {
  return holdsPartner(adreprov, "dodavatel", partner);
}

bool hasContactPerson(db::Table& adrekos, const Decimal& partner) { return holdsPartner(adrekos, "zakaznik", partner); }

MailCheck checkMail(std::string_view typed) {
  const std::string_view v = text::trim(typed);
  // A lone "@" counts as no address, so the field is accepted and its value becomes empty.
  if (v.empty() || v == "@") return {true, std::string()};
  MailCheck out{false, std::string(typed)};
  const std::size_t at = v.find('@');
  if (at == std::string_view::npos || v.find('@', at + 1) != std::string_view::npos) return out;
  const std::string_view after = v.substr(at + 1);
  const std::size_t point = after.find('.');
  if (point == std::string_view::npos || point == 0 || point + 1 == after.size()) return out;
  out.ok = true;
  return out;
}

StoreOutcome storePartner(Session& s, db::Table& t) {
  if (t.eof()) return StoreOutcome::NotStored;
  if (text::trim(t.text("firma")).empty()) {
    zprava(s, kBlankName, true);
    return StoreOutcome::BlankName;
  }
  // A number already in the row is kept, so storing the same row again after a failed commit draws
  // no second one.
  if (numberOf(t) == 0) {
    const std::optional<long long> n = drawPartnerNumber(s, t);
    if (!n) {
      zprava(s, kTryLater, true);
      return StoreOutcome::NoNumber;
    }
    t.set("dodavatel", db::Value(*n));
  }
  const std::int64_t recno = t.recno();
  db::CommitResult last;
  // Stops at the first success; when every attempt fails, only the last one's error reaches the
  // message and the log.
  for (int attempt = 0; attempt < kTupdateAttempts; ++attempt) {
    last = commitRow(t);
    if (last.ok) return StoreOutcome::Stored;
  }
  const std::string message = "Není možné uložit větu " + std::to_string(recno) + ", " + text::upper(t.alias()) +
                              ", " + std::to_string(errorNumber(last)) + ", " + last.message;
  zprava(s, message, true);
  PROTOKOL(s, "TUPDATE(1) - " + message);
  return StoreOutcome::NotStored;
}

}  // namespace obr::partners
