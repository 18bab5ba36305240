/*
 * Turns waiting cash lines into invoice book documents and journal rows, one pass for receipts and
 * one for expenses. A pass locks its book, lists the waiting lines, then writes and commits them
 * one by one, so a stop loses at most the line in hand. The `promit` mark links the steps: it is
 * stored with the rows it stands for, and the waiting condition tests it, which keeps a line from
 * being taken twice.
 */
#include "cash/cash_transfer.h"

#include <optional>
#include <vector>

#include "cash/cash_entry.h"
#include "cash/registers.h"
#include "data/open.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/field_text.h"
#include "runtime/file_lock.h"
#include "runtime/link_key.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::cash {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The centre of the block's row in `bloky`; empty when the block has none.
std::string blockCentre(Session& s, const std::string& block) {
  db::Table& bloky = data::firmTable(s, "bloky");
  db::KeepPlace keep(bloky);
  keep.whole();
  const int blok = bloky.field("blok"), stredisko = bloky.field("stredisko");
  for (bool ok = bloky.goTop(); ok; ok = bloky.skip(1)) {
    const db::Row r = bloky.row();
    // `block` comes in trimmed, so only the stored code is trimmed here; the first undeleted match
    // decides.
    if (!r.deleted() && text::trim(r.text(blok)) == block) return r.text(stredisko);
  }
  return {};
}

struct Pass {
  char kind;                  // 'P' receipts, 'V' expenses
  const char* bookAlias;      // odfa, dofa
  std::string journalKind;    // druhdok
  std::string vatText;
};

// The waiting lines of one kind, in the order the book shows them.
std::vector<std::int64_t> waitingLines(db::Table& poklad, const db::Predicate& waiting, char kind) {
  const int druh = poklad.field("druh");
  // Record numbers are gathered before anything is written, because marking a line in `promit`
  // takes it out of the filter walked here.
  std::vector<std::int64_t> rows;
  db::KeepPlace keep(poklad);
  poklad.clearKeyRange();
  poklad.setFilter(waiting);
  for (bool ok = poklad.goTop(); ok; ok = poklad.skip(1))
    if (text::trim(poklad.row().text(druh)) == std::string(1, kind)) rows.push_back(poklad.recno());
  return rows;
}

// One pass; false when it stopped (the message shown).
bool runPass(Session& s, db::Table& poklad, const db::Predicate& waiting, const Pass& pass, int& done,
             std::string& message) {
  const bool receipt = pass.kind == 'P';
  db::Table& bpokl = data::firmTable(s, "bpokl");
  db::Table& book = data::firmTable(s, pass.bookAlias);
  db::Table& denik = data::firmTable(s, "denik");
  const std::string block = trimmed(bpokl.text("blok"));
  const std::string registerAccount = bpokl.text("ucet");
  const std::string vatAccount = bpokl.text(receipt ? "dphzp" : "dphzv");
  const std::string centre = blockCentre(s, block);

  const FileLock lock(book);
  if (!lock.locked()) {
    message = kTransferBookLocked;
    zprava(s, message, true);
    return false;
  }
  // Taken under the lock: a run of another workstation that went first has marked its lines.
  const std::vector<std::int64_t> lines = waitingLines(poklad, waiting, pass.kind);
  long long number = highestCashDocument(book, block) + 1;
  // Unset until the first line, which therefore takes the first free number even when its voucher
  // text is blank.
  std::optional<std::string> previousVoucher;
  db::KeepPlace keep(poklad);
  // Lines are now reached by record number, and a line being marked would no longer meet a waiting
  // filter.
  poklad.clearFilter();
  for (const std::int64_t recno : lines) {
    if (!poklad.go(recno)) continue;
    const std::string voucher = poklad.text("cislo");
    // Only the line before is compared, so the lines of a voucher must be adjacent to share a
    // number. With 41 as the highest number in the book, vouchers 7, 7, 8 get 42, 42, 43.
    if (previousVoucher && *previousVoucher != voucher) ++number;
    previousVoucher = voucher;

    const std::string digits = std::to_string(number);
    // The same key goes into the book row and its journal rows and ties them together; block "A"
    // with number 42 is passed on as "A 42".
    const std::string linkKey = VAZKLIC(s, db::Value(text::padRight(block, 2) + digits));
    const std::string lineText = poklad.text("druh") + voucher + " ";
    book.appendBlank();
    setText(book, "zpupla", "H");
    setText(book, "blok", block);
    book.set("porci", Decimal(number));
    setText(book, "stredisko", centre);
    book.set("datvy", poklad.date("datvy"));
    book.set("datzapl", poklad.date("datvy"));
    book.set("datum", poklad.date("datum"));
    setText(book, "predmet", lineText + poklad.text("polozka"));
    setText(book, "vazkli", linkKey);
    for (const char* f : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
      book.set(f, poklad.number(f));

    // A receipt debits the register and credits the line's `dal`; an expense debits the line's
    // `md` and credits the register.
    const std::string debit = receipt ? registerAccount : poklad.text("md");
    const std::string credit = receipt ? poklad.text("dal") : registerAccount;
    auto journalRow = [&](const std::string& md, const std::string& dal, Decimal amount, const std::string& text) {
      denik.appendBlank();
      denik.set("datum", poklad.date("datum"));
      setText(denik, "druhdok", pass.journalKind);
      setText(denik, "cisdokl", digits);
      setText(denik, "popis", text);
      denik.set("castka", amount);
      setText(denik, "stredisko", centre);
      setText(denik, "md", md);
      setText(denik, "dal", dal);
      setText(denik, "vazkli", linkKey);
      setText(denik, "blok", block);
    };
    journalRow(debit, credit, netAmount(poklad), lineText + poklad.text("polozka"));
    // The VAT row keeps the register on the same side as the base row. A receipt of 100 net and 21
    // VAT debits the register with 100 against `dal` and with 21 against the `dphzp` account.
    if (const Decimal vat = vatAmount(poklad); !vat.isZero())
      journalRow(receipt ? registerAccount : vatAccount, receipt ? vatAccount : registerAccount, vat,
                 lineText + pass.vatText);
    // Set before the store, so that the mark is part of the same commit as the rows it vouches
    // for.
    setText(poklad, "promit", "*");

    if (!saveTogether(s, {book.alias(), denik.alias(), poklad.alias()})) {
      // Drops the pending rows and the mark in all three tables, so that no later store picks them
      // up. Lines committed earlier in the pass stay transferred and counted.
      db::CommitGroup{book, denik, poklad}.revert();
      message = kTransferStopped;
      zprava(s, message, true);
      return false;
    }
    ++done;
  }
  return true;
}

}  // namespace

// Both ends of the range count: from 1 March to 31 March takes lines of either day. Field
// positions are looked up once here, not for every row.
db::Predicate awaitingTransfer(const db::Structure& poklad, std::string_view code, Date from, Date to) {
  const db::Predicate ofRegister = registerRows(poklad, code);
  const int promit = poklad.indexOf("promit"), datvy = poklad.indexOf("datvy");
  return [ofRegister, promit, datvy, from, to](const db::Row& r) {
    if (!ofRegister(r) || !text::trim(r.text(promit)).empty()) return false;
    const Date d = r.date(datvy);
    return !(d < from) && !(to < d);
  };
}

TransferResult transferToAccounting(Session& s, db::Table& poklad, Date from, Date to) {
  TransferResult out;
  const std::string code = s.values().text("qpozn");
  const db::Predicate waiting = awaitingTransfer(poklad.structure(), code, from, to);
  // `&&` keeps the expenses from starting when the receipts stopped. The counts are raised line by
  // line through references, so they hold after a stop too.
  out.ok = runPass(s, poklad, waiting, {'P', "odfa", "HV  ", "DPH na výstupu"}, out.receipts, out.message) &&
           runPass(s, poklad, waiting, {'V', "dofa", "V  ", "DPH na vstupu"}, out.expenses, out.message);
  poklad.setFilter(registerRows(poklad.structure(), code));
  poklad.goTop();
  return out;
}

}  // namespace obr::cash
