/*
 * Lists the journal postings behind one cell of the profit and loss or the balance sheet, left and
 * right accounts side by side, and leads from a listed row back to its document. The account pair
 * comes from profitLossDetailAccounts or balanceDetailAccounts, and buildDetail turns it into the
 * work table and its totals. With link keys in the table, scanOfDetailRow follows the left key to
 * a scanned file and prepareIssuedInvoice the right key to an issued invoice. Both depend on the
 * table having been built with those keys, as buildProfitLossDetail does.
 */
#include "outputs/details.h"

#include <algorithm>
#include <vector>

#include "codelists/price_list.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/shell_policy.h"
#include "runtime/text.h"

namespace obr::outputs {
namespace {

// The amount already carries the sign for its list; the link is kept untrimmed, because the later
// searches compare it with the whole field.
struct Posting {
  Date date;
  std::string text;
  Decimal amount;
  std::string link;
};

// A leading character and characters `from` to `to` (1-based) of a text,
// appended in place (building it with operator+ makes this compiler warn
// about an overlap that cannot happen).
std::string led(char lead, std::string_view s, std::size_t from, std::size_t to) {
  std::string out(1, lead);
  // substr stops at the end of the text, so short accounts work too: '6' with "501100", 2 to 6,
  // gives "601100", with "501" gives "601", and with "5" just "6".
  if (s.size() >= from) out += s.substr(from - 1, to - from + 1);
  return out;
}

}  // namespace

// Compares over the shorter of the two lengths, so "501" matches a posting on "501100" and the
// other way round. A leading 'X' matches nothing, which is how balanceDetailAccounts keeps one
// side empty.
bool detailAccountMatches(std::string_view account, std::string_view posting) {
  if (account.empty() || account.front() == 'X') return false;
  const std::size_t n = std::min(account.size(), posting.size());
  return n > 0 && account.substr(0, n) == posting.substr(0, n);
}

DetailTotals buildDetail(Session& s, db::Table& denik, const JournalSelection& selection, std::string leftAccount,
                         std::string rightAccount, bool withLinkKeys, const std::filesystem::path& folder) {
  // Trailing blanks would otherwise count as characters in the prefix comparison and miss longer
  // accounts.
  leftAccount = std::string(text::trimRight(leftAccount));
  rightAccount = std::string(text::trimRight(rightAccount));
  std::vector<Posting> left, right;
  {
    const std::string order = denik.order();
    const db::Predicate filter = denik.filter();
    const db::KeyRange range = denik.keyRange();
    const std::int64_t at = denik.recno();
    denik.setFilter(nullptr);
    denik.clearKeyRange();
    denik.setOrder("");
    const db::Predicate selected = journalPredicate(selection, denik.structure());
    const int fDebit = denik.field("md"), fCredit = denik.field("dal"), fAmount = denik.field("castka"),
              fDate = denik.field("datum"), fText = denik.field("popis"), fLink = denik.field("vazkli");
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
      const db::Row r = denik.row();
      if (!selected(r)) continue;
      const std::string debit(text::trimRight(r.text(fDebit))), credit(text::trimRight(r.text(fCredit)));
      auto posting = [&](bool positive) {
        const Decimal amount = r.number(fAmount);
        return Posting{r.date(fDate), std::string(text::trimRight(r.text(fText))), positive ? amount : -amount,
                       r.text(fLink)};
      };
      // The left list counts debits as positive and credits as negative, the right list the
      // reverse. One posting can enter both: 200 with debit 501 and credit 601 adds 200 to each
      // when those are the two accounts.
      if (detailAccountMatches(leftAccount, debit))
        left.push_back(posting(true));
      else if (detailAccountMatches(leftAccount, credit))
        left.push_back(posting(false));
      if (detailAccountMatches(rightAccount, credit))
        right.push_back(posting(true));
      else if (detailAccountMatches(rightAccount, debit))
        right.push_back(posting(false));
    }
    denik.setOrder(order);
    denik.setKeyRange(range);
    denik.setFilter(filter);
    // The former row is sought last, once the view is back; if it cannot be reached, the journal
    // stands on its first row.
    if (!denik.go(at)) denik.goTop();
  }

  db::Workspace& ws = s.data();
  if (ws.isOpen(kDetailAlias)) ws.close(kDetailAlias);
  const int width = denik.structure().field(denik.field("md")).width;
  std::vector<db::FieldDef> fields{{"uctn", db::FieldType::Character, width},
                                   {"datn", db::FieldType::Date},
                                   {"nazn", db::FieldType::Character, 30},
                                   {"nakl", db::FieldType::Numeric, 15, 2}};
  if (withLinkKeys) fields.push_back({"nvazkli", db::FieldType::Character, 20});
  fields.insert(fields.end(), {{"uctv", db::FieldType::Character, width},
                               {"datv", db::FieldType::Date},
                               {"nazv", db::FieldType::Character, 30},
                               {"vyko", db::FieldType::Numeric, 15, 2}});
  if (withLinkKeys) fields.push_back({"vvazkli", db::FieldType::Character, 20});
  db::Table& t = ws.workTable(folder, kDetailAlias, fields);
  s.values().set(kDetailAlias, t.storage().name());
  DetailTotals totals;
  // Rows pair the lists by position only, not by document: three left and five right postings give
  // five rows, the last two with an empty left half.
  const std::size_t rows = std::max(left.size(), right.size());
  for (std::size_t i = 0; i < rows; ++i) {
    t.appendBlank();
    if (i < left.size()) {
      t.set("datn", db::Value(left[i].date));
      t.set("nazn", db::Value(text::padRight(left[i].text, 30)));
      t.set("nakl", db::Value(left[i].amount));
      if (withLinkKeys) t.set("nvazkli", db::Value(left[i].link));
      totals.left += left[i].amount;
    }
    if (i < right.size()) {
      t.set("datv", db::Value(right[i].date));
      t.set("nazv", db::Value(text::padRight(right[i].text, 30)));
      t.set("vyko", db::Value(right[i].amount));
      if (withLinkKeys) t.set("vvazkli", db::Value(right[i].link));
      totals.right += right[i].amount;
    }
  }
  t.goTop();
  ws.select(kDetailAlias);
  return totals;
}

DetailTotals buildProfitLossDetail(Session& s, db::Table& denik, const JournalSelection& selection,
                                   const std::filesystem::path& folder) {
  zprava(s, " Provádím výpočet výsledovky. Prosím, čekejte... ");
  SharedValues& v = s.values();
  const DetailTotals t =
      buildDetail(s, denik, selection, v.text("detucet1"), v.text("detucet2"), true, folder);
  v.set("qnakle", t.left);
  v.set("qvykoe", t.right);
  // Only the size of the difference is kept: 100 left and 130 right give 30, as would 130 and 100.
  // The sign has to be read from the two totals.
  v.set("ccelkeme", (t.right - t.left).abs());
  return t;
}

ScanChoice scanOfDetailRow(Session& s, db::Table& detail, db::Table& dofa) {
  ScanChoice out;
  // A row whose left half is empty has no date there and gets the default choice, as do a blank
  // key and a document without a path.
  if (detail.eof() || detail.date("datn").isEmpty()) return out;
  const std::string key = detail.text("nvazkli");
  if (text::trim(key).empty()) return out;
  const db::Predicate filter = dofa.filter();
  dofa.setFilter(nullptr);
  const bool found = dofa.locate([f = dofa.field("vazkli"), key](const db::Row& r) { return r.text(f) == key; });
  const std::string path = found ? std::string(text::trim(dofa.text("cestapj"))) : std::string();
  dofa.setFilter(filter);
  if (path.empty()) return out;
  const std::filesystem::path firm = s.firmFolder();
  shell::OpenRules rules;
  // Both spellings are listed because they are different folders where file names are
  // case-sensitive.
  rules.allowedRoots = {firm / "PDFJPG", firm / "pdfjpg"};
  rules.allowedExtensions = {"pdf", "jpg"};
  rules.base = firm;
  const shell::OpenDecision d = shell::checkOpen(path, shell::Origin::TableData, rules);
  out.allowed = d.allowed;
  out.file = d.resolved;
  return out;
}

// Until the invoice is found in `faktury`, nothing is changed in the shared values and no line
// table is made, so a false return leaves the caller's data alone.
bool prepareIssuedInvoice(Session& s, db::Table& detail) {
  if (detail.eof()) return false;
  const std::string key = detail.text("vvazkli");
  if (text::trim(key).empty()) return false;
  db::Workspace& ws = s.data();
  db::Table& faktury = ws.get("faktury");
  // Lifts the filter so that a hidden row is found as well. The code below reads the found row
  // after the filter is back, so it relies on setFilter not moving the table.
  auto byKey = [&key](db::Table& t) {
    const db::Predicate filter = t.filter();
    t.setFilter(nullptr);
    const bool found = t.locate([f = t.field("vazkli"), &key](const db::Row& r) { return r.text(f) == key; });
    t.setFilter(filter);
    return found;
  };
  if (!byKey(faktury)) return false;

  SharedValues& v = s.values();
  v.set("qsave", false);
  v.set("qtityfa", 1);
  v.set("qvazkli", key);
  db::Table& odfa = ws.get("odfa");
  // Without a matching row here the invoice is still prepared, and these shared values keep what
  // they held before.
  if (byKey(odfa)) {
    v.set("qorder", odfa.order());
    v.set("qrecno", static_cast<long long>(odfa.recno()));
    v.set("qstreo", odfa.text("stredisko"));
    v.set("qbloko", odfa.text("blok"));
    v.set("qdphroz", odfa.text("dphrozli"));
    v.set("qkurzh", odfa.number("kurz"));
    v.set("qmena", odfa.text("mena"));
  }
  if (db::Table* bucty = ws.find("bucty"); bucty && !bucty->eof()) v.set("qbucty", bucty->text("ubucet"));

  db::Table& lines = ws.get("faktury2");
  db::Table& fsoub = codelists::makeLineTable(s);
  {
    const db::Predicate filter = lines.filter();
    const std::string order = lines.order();
    lines.setFilter(nullptr);
    lines.setOrder("");
    const int fKey = lines.field("vazkli");
    for (bool ok = lines.goTop(); ok; ok = lines.skip(1)) {
      if (lines.row().text(fKey) != key) continue;
      fsoub.appendBlank();
      for (const db::FieldDef& f : fsoub.structure().defs()) {
        // RECID is not copied, so the new row does not take over the source line's value; fields
        // that `faktury2` lacks stay as appendBlank left them.
        if (db::fieldKey(f.name) == "RECID" || !lines.structure().has(f.name)) continue;
        const bool memo = f.type == db::FieldType::Memo || f.type == db::FieldType::General;
        fsoub.set(f.name, memo ? db::Value(lines.memo(f.name)) : lines.get(f.name));
      }
    }
    lines.setOrder(order);
    lines.setFilter(filter);
  }
  // Needs the lines already copied, since the sums are taken from `fsoub`.
  codelists::publishRecapitulation(v, codelists::bandSums(fsoub, codelists::RecapRules::of(v)));
  fsoub.goTop();
  return true;
}

std::pair<std::string, std::string> profitLossDetailAccounts(std::string_view cost, std::string_view revenue,
                                                             bool costCell) {
  // The opposite account differs only in its first digit: cost "501100" gives "601100" on the
  // right, and revenue "602" gives "502" on the left.
  if (costCell) return {std::string(cost), led('6', cost, 2, 6)};
  return {led('5', revenue, 2, 6), std::string(revenue)};
}

std::pair<std::string, std::string> balanceDetailAccounts(std::string_view asset, std::string_view liability,
                                                          int column) {
  // Columns 0 to 2 belong to the asset half, the others to the liability half. For asset "221100"
  // in column 1 the pair is "221100" and "X21100", so only the left list fills.
  switch (column) {
    case 0:
    case 1: return {std::string(asset), led('X', asset, 2, 6)};
    case 2: return {std::string(asset), led('X', asset, 2, 9)};
    case 3: return {led('X', liability, 2, 6), std::string(liability)};
    default: return {led('X', liability, 2, 9), std::string(liability)};
  }
}

}  // namespace obr::outputs
