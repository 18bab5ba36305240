/*
 * Decides whether an account, an account pair, a date or a job account may be used in a posting,
 * and adds a pair or job account where the user agrees. The account and date checks get
 * corrections through the dialogs object passed in; the pair and job checks put their own
 * question. `Qucet` and `Qnavrat` carry state between the steps, a true `Qnavrat` marking a
 * refused account or pair. Lookups leave the table on the row found and later steps read that row,
 * so the order of calls matters.
 */
#include "journal/validations.h"

#include "data/open.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::journal {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// Stores every pending row of one table through the save routine, with its
// retries and its message when the rows cannot be written.
void store(Session& s, std::string_view alias) {
  db::Table& t = s.data().get(alias);
  if (!t.buffered() || !t.hasChanges()) return;
  db::KeepSelection keep(s.data());
  s.data().select(alias);
  TUPDATE(s);
}

}  // namespace

// ---- accounts -----------------------------------------------------------

int accountLength(const SharedValues& v) {
  // Anything but a number, or one that toInt64 cannot convert, gives 6. The rest is held between 4
  // and 10, so 3 gives 4 and 12 gives 10; the lower bound leaves room for three digits and the
  // point.
  const Value& d = v.get("Qdeluc");
  if (!d.isNumber()) return 6;
  const long long n = d.number().toInt64().value_or(6);
  if (n < 4) return 4;
  if (n > 10) return 10;  // the width of an account everywhere it is stored
  return static_cast<int>(n);
}

// Finds a row whose account begins with the one given, so `311` is met by `311.100`, and leaves
// the table there for the callers to read. A blank account is refused before the search.
bool accountInChart(db::Table& rozvrh, std::string_view account) {
  const std::string wanted = trimmed(account);
  if (wanted.empty()) return false;
  const int ucet = rozvrh.field("ucet");
  return rozvrh.locate(
      [ucet, &wanted](const db::Row& r) { return text::matchesLeading(text::trim(r.get(ucet).text()), wanted); });
}

// Fewer than four characters, or three leading blanks, gives the blank form with its point;
// `311.5` passes unchanged.
std::string accountProposal(std::string_view qucet) {
  if (text::length(qucet) < 4 || qucet.substr(0, 3) == "   ") return "   .";
  return std::string(qucet);
}

// With a length of 6, `311.1234` becomes `311.12`, and anything under four characters, such as
// `31`, becomes `000.`.
std::string accountFromField(std::string_view typed, int length) {
  std::string a = trimmed(typed);
  if (text::length(a) > static_cast<std::size_t>(length)) a = text::left(a, static_cast<std::size_t>(length));
  if (text::length(a) < 4) a = "000.";
  return a;
}

std::string accountFromChartRow(const db::Table& rozvrh, int length) {
  if (rozvrh.eof()) return {};
  return std::string(text::trimRight(text::left(rozvrh.text("ucet"), static_cast<std::size_t>(length))));
}

bool finishAccountDialog(Session& s, std::string_view field) {
  const std::string account = trimmed(field);
  s.values().set("Qucet", account);
  db::Table& rozvrh = s.data().get("rozvrh");
  const bool accepted = accountInChart(rozvrh, account);
  // This flag drives the loop in checkAccount, which asks again as long as it is true.
  s.values().set("Qnavrat", !accepted);
  // An account added in the chart browser is kept whatever the answer. The
  // journal is left alone: the row the caller is entering stays pending and
  // its cancel still removes it.
  store(s, "rozvrh");
  if (accepted) accountInChart(rozvrh, account);  // the save may have moved the chart
  return accepted;
}

AccountCheck checkAccount(Session& s, std::string_view entered, ValidationDialogs& dialogs) {
  db::KeepSelection keep(s.data());
  AccountCheck out;
  SharedValues& v = s.values();
  v.set("Qucet", trimmed(entered));
  db::Table& rozvrh = s.data().get("rozvrh");
  if (accountInChart(rozvrh, v.text("Qucet"))) {
    v.set("Qnavrat", false);
  } else {
    v.set("Qnavrat", true);
    // Ends only when finishAccountDialog finds the account and clears the flag; each round bases
    // its proposal on the entry last refused.
    while (v.logical("Qnavrat")) {
      ++out.corrections;
      const std::string field = dialogs.correctAccount(accountProposal(v.text("Qucet")));
      finishAccountDialog(s, field);
    }
  }
  out.account = v.text("Qucet");
  // `account` is what was entered, this is the full one from the row found: entering `311` may
  // give `311.100`.
  out.chartAccount = trimmed(rozvrh.text("ucet"));
  return out;
}

// ---- posting pairs ------------------------------------------------------

bool pairRegistered(db::Table& souvztah, std::string_view debit, std::string_view credit) {
  // The two sides are joined before comparing, and the given pair must begin with the stored one.
  // Stored `311.100` and `343` cover `311.100` and `343.200`, but stored `311` and `343` do not,
  // as `311343` is no beginning of `311.100343.200`.
  const std::string given = trimmed(debit) + trimmed(credit);
  const int smd = souvztah.field("smd"), sdal = souvztah.field("sdal");
  return souvztah.locate([&](const db::Row& r) {
    const std::string stored = trimmed(r.get(smd).text()) + trimmed(r.get(sdal).text());
    return text::matchesLeading(given, stored);
  });
}

std::string newPairQuestion(std::string_view debit, std::string_view credit) {
  return "Tento souvztah " + std::string(debit) + " - " + std::string(credit) + " ještě nebyl použit, mám ho zapsat ?";
}

bool checkPair(Session& s, std::string_view debit, std::string_view credit) {
  db::Table& souvztah = s.data().get("souvztah");
  bool accepted = pairRegistered(souvztah, debit, credit);
  // The question is put only for an unknown pair; an answer other than `A` refuses it.
  if (!accepted && anone(s, newPairQuestion(debit, credit)) == "A") {
    souvztah.appendBlank();
    souvztah.set("smd", std::string(debit));
    souvztah.set("sdal", std::string(credit));
    store(s, "souvztah");
    accepted = true;
  }
  s.values().set("Qnavrat", !accepted);
  return accepted;
}

// ---- posting dates ------------------------------------------------------

bool dateCheckNeeded(const SharedValues& v, Date date) {
  // With the check switched off each date passes. Otherwise both ends are inclusive: for 1.1. to
  // 31.3., the date 31.3. passes and 1.4. needs the dialog.
  if (!v.logical("Qdphkpgm")) return false;
  const Date from = v.date("Qdphkonod");
  const Date to = v.date("Qdphkondo");
  // An empty end of the period bounds nothing (the parameter's default is 31.12.2099).
  return date < from || (!to.isEmpty() && date > to);
}

Date checkPostingDate(Session& s, Date date, ValidationDialogs& dialogs) {
  if (!dateCheckNeeded(s.values(), date)) return date;
  return dialogs.correctDate(date);
}

// ---- job accounts -------------------------------------------------------

bool jobCheckApplies(const SharedValues& v) { return v.logical("Qzakazky") && !text::trim(v.text("Qzakazka")).empty(); }

std::string jobAccountQuestion(std::string_view account) {
  return "Účet " + std::string(account) + " není v zakázce definován, chceš účet vytvořit?";
}

std::string jobAccountMissingText(std::string_view account) {
  return "Účet " + std::string(account) + " není v tabulce účtů definován";
}

JobAccountOutcome checkJobAccount(Session& s, std::string_view side) {
  db::KeepSelection keep(s.data());
  SharedValues& v = s.values();
  v.set("Qnavrat", false);
  const std::string qucet = v.text("Qucet");
  const std::string account = trimmed(qucet);
  // The job numbers are compared over their stored width, which the
  // posting's job number, padded to 15 characters, must begin with.
  std::string job = text::upper(v.text("Qzakazka"));
  if (text::length(job) < 15) job = text::padRight(job, 15);
  const std::string wantedSide = trimmed(side);

  db::Table& zakucty = data::firmTable(s, "zakucty");
  const int zcislo = zakucty.field("zcislo"), zucet = zakucty.field("zucet"), nakvyn = zakucty.field("nakvyn");
  // The account matches by leading characters, but the side must be equal, so a row for the other
  // side does not count.
  const bool known = zakucty.locate([&](const db::Row& r) {
    return text::matchesLeading(text::trim(r.get(zucet).text()), account) &&
           text::matchesLeading(job, text::upper(r.get(zcislo).text())) && trimmed(r.get(nakvyn).text()) == wantedSide;
  });
  if (known) return JobAccountOutcome::Known;
  // Tested after the lookup, so a registered account of these two groups still reports Known; the
  // others are not offered for creation.
  if (account.starts_with("395") || account.starts_with("399")) return JobAccountOutcome::ClearingAccount;

  if (anone(s, jobAccountQuestion(qucet)) != "A") return JobAccountOutcome::Declined;
  v.set("Qpridej", true);
  db::Table& vzakucty = data::firmTable(s, "vzakucty");
  const int ucet = vzakucty.field("ucet");
  if (!vzakucty.locate(
          [&](const db::Row& r) { return text::matchesLeading(text::trim(r.get(ucet).text()), account); })) {
    zprava(s, jobAccountMissingText(qucet));
    return JobAccountOutcome::NotInTemplate;
  }
  std::string jobNumber = trimmed(v.text("Qzakazka"));
  // An open `zakazky` table standing on a row supplies the number as stored there; otherwise the
  // posting's own trimmed number is used.
  if (db::Table* zakazky = s.data().find("zakazky"); zakazky && !zakazky->eof()) jobNumber = zakazky->text("zcislo");
  const auto width = [&](int f) { return static_cast<std::size_t>(zakucty.structure().field(f).width); };
  zakucty.appendBlank();
  zakucty.set(zcislo, text::left(jobNumber, width(zcislo)));
  zakucty.set(zucet, text::left(account, width(zucet)));
  // Taken from the `vzakucty` row found by the locate above, so that table must not be moved in
  // between.
  zakucty.set(nakvyn, vzakucty.text("nakvyn"));
  store(s, "zakucty");
  return JobAccountOutcome::Created;
}

}  // namespace obr::journal
