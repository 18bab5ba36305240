/*
 * Takes the address book through two work tables into an XML pack. Partners are copied into
 * `ADRESYb` and shown for review; the first row of each distinct name then goes on to `adresya`,
 * is reviewed again and becomes an item of the pack. Names are made distinct only after the first
 * review, so what is typed there decides which rows go on. One PohodaWriter collects the whole
 * pack, started before the first item and written to its file after the last. The work-table and
 * closing-message helpers serve the other POHODA exports too.
 */
#include "exchange/pohoda_address.h"

#include <set>
#include <system_error>

#include "data/open.h"
#include "runtime/db/error.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace fs = std::filesystem;

namespace obr::exchange {

using db::FieldType;

namespace {

std::string trimmed(const db::Table& t, std::string_view field) { return std::string(text::trim(t.text(field))); }

// The partners of the address book with a name and a town, in its order.
void fillFromAddressBook(Session& s, db::Table& b, db::Table& adresys) {
  const Date today = s.today();
  // The address book is a table the session already has open, so its position is kept and put back
  // after the copying. 0 stands for end of file, where there is no record to return to.
  const std::int64_t at = adresys.eof() ? 0 : adresys.recno();
  for (bool ok = adresys.goTop(); ok; ok = adresys.skip(1)) {
    if (text::trim(adresys.text("firma")).empty() || text::trim(adresys.text("obec")).empty()) continue;
    b.appendBlank();
    b.set("sel", true);
    for (const char* f : {"firma", "jmeno", "ulice", "psc", "obec", "ico", "fax", "www"})
      b.set(f, db::Value(adresys.text(f)));
    b.set("dic", db::Value(adresys.text("dico")));
    // The whole bank account goes into both columns for now; the second loop splits it.
    b.set("ucet", db::Value(adresys.text("bucet")));
    b.set("kodbanky", db::Value(adresys.text("bucet")));
    b.set("tel", db::Value(adresys.text("telcislo")));
    // The address book's e-mail is not taken over: the column starts as 64 spaces, its full width,
    // and the pack carries only what a review types into it.
    b.set("email1", db::Value(std::string(64, ' ')));
    const Decimal days = adresys.number("splat");
    // Zero due days become 20, while a partner with 14 keeps 14.
    b.set("adsplat", db::Value(days.isZero() ? Decimal(20) : days));
    b.set("osloveni", db::Value(adresys.text("titul")));
    b.set("datcreate", db::Value(today));
    b.set("creator", db::Value(std::string("Obratin U2")));
  }
  if (at > 0) adresys.go(at);
  // Runs over the work table alone. `ucet` still holds the whole account here and is read and
  // split before either column is overwritten, so the pass belongs after the copying and must run
  // once: a second one would split an account that has already lost its bank code.
  for (bool ok = b.goTop(); ok; ok = b.skip(1)) {
    const auto [account, code] = splitBankAccount(b.text("ucet"));
    b.set("ucet", db::Value(account));
    b.set("kodbanky", db::Value(code));
  }
}

}  // namespace

void startAddressPack(PohodaWriter& w, const std::string& ico) {
  startPack(w, "Ad001", ico, "Import adres", "adb", "addressbook");
}

void writeAddressItem(PohodaWriter& w, const AddressItem& a) {
  // Callers may hand over column text with its padding, as u2expohodaz does for most values; it is
  // trimmed here. Only `maturity` goes out as given.
  auto t = [](const std::string& v) { return text::trim(v); };
  // Each close ends the element opened last, so opens and closes must stay paired and in this
  // nesting; an added element needs its own close before that of its parent.
  w.open("dat:dataPackItem", {{"id", "001"}, {"version", "1.0"}});
  w.open("adb:addressbook", {{"version", "1.3"}});
  w.open("adb:addressbookHeader");
  w.open("adb:identity");
  w.open("typ:address");
  w.leaf("typ:company", t(a.company));
  w.leaf("typ:division", t(a.division));
  w.leaf("typ:name", t(a.name));
  w.leaf("typ:city", t(a.city));
  w.leaf("typ:street", t(a.street));
  w.leaf("typ:zip", t(a.zip));
  w.leaf("typ:ico", t(a.ico));
  w.leaf("typ:dic", t(a.dic));
  w.close();
  w.open("typ:shipToAddress");
  w.leaf("typ:name", "");
  w.leaf("typ:city", t(a.shipCity));
  w.leaf("typ:street", t(a.shipStreet));
  w.close();
  w.close();  // adb:identity
  w.leaf("adb:region", "");
  w.leaf("adb:phone", t(a.phone));
  w.leaf("adb:mobil", "");
  w.leaf("adb:fax", t(a.fax));
  w.leaf("adb:email", t(a.email));
  w.leaf("adb:web", t(a.web));
  w.leaf("adb:adGroup", "S1, S2");
  w.leaf("adb:adKey", "K1, K2");
  w.leaf("adb:priceIDS", "");
  w.leaf("adb:maturity", a.maturity);
  w.leaf("adb:ost1", "");
  w.leaf("adb:ost2", "");
  w.leaf("adb:p1", "true");
  w.leaf("adb:p6", "true");
  w.leaf("adb:message", t(a.message));
  w.open("adb:duplicityFields", {{"actualize", "true"}});
  w.leaf("adb:fieldICO", "true");
  w.leaf("adb:fieldFirma", "true");
  w.close();
  w.close();  // adb:addressbookHeader
  w.open("adb:addressbookAccount");
  w.open("adb:accountItem");
  w.leaf("adb:accountNumber", t(a.account));
  w.leaf("adb:symSpec", "");
  w.leaf("adb:bankCode", t(a.bankCode));
  w.leaf("adb:defaultAccount", "true");
  w.close();
  w.open("adb:accountItem");
  w.leaf("adb:accountNumber", "");
  w.leaf("adb:bankCode", "");
  w.close();
  w.close();  // adb:addressbookAccount
  w.close();  // adb:addressbook
  w.close();  // dat:dataPackItem
}

// The list is built on the first call and the same one is returned afterwards. Its parts add up to
// 17 + 6 + 17 + 6 + 25 = 71 columns. u2expohodaz copies rows between two tables made from it by
// column index, so both must keep using this one list. A dbf column name has room for ten
// characters, which a new column must respect.
const std::vector<db::FieldDef>& addressWorkFields() {
  static const std::vector<db::FieldDef> fields = [] {
    std::vector<db::FieldDef> f{{"id", FieldType::Numeric, 10},       {"usrorder", FieldType::Numeric, 10},
                                {"sel", FieldType::Logical},          {"refad", FieldType::Numeric, 10},
                                {"cislo", FieldType::Character, 10},  {"relcr", FieldType::Numeric, 10},
                                {"firma", FieldType::Character, 40},  {"utvar", FieldType::Character, 30},
                                {"jmeno", FieldType::Character, 40},  {"ulice", FieldType::Character, 30},
                                {"psc", FieldType::Character, 15},    {"obec", FieldType::Character, 30},
                                {"refzeme", FieldType::Numeric, 10},  {"ZEMĚ", FieldType::Character, 30},
                                {"okres", FieldType::Character, 30},  {"ico", FieldType::Character, 15},
                                {"dic", FieldType::Character, 18}};
    for (const char* name : {"firma2", "utvar2", "jmeno2", "ulice2", "psc2", "obec2"})
      f.push_back({name, FieldType::Character, 30});
    const std::vector<db::FieldDef> rest{
        {"ucet", FieldType::Character, 35},      {"kodbanky", FieldType::Character, 35},
        {"tel", FieldType::Character, 40},       {"fax", FieldType::Character, 40},
        {"gsm", FieldType::Character, 40},       {"email1", FieldType::Character, 64},
        {"www", FieldType::Character, 64},       {"cenyids", FieldType::Character, 10},
        {"relforuh", FieldType::Numeric, 10},    {"forma", FieldType::Character, 20},
        {"adsplat", FieldType::Numeric, 4},      {"adkredit", FieldType::Numeric, 14, 2},
        {"kcobrat", FieldType::Numeric, 14, 2},  {"kcobrat2", FieldType::Numeric, 14, 2},
        {"skupina", FieldType::Character, 20},   {"klic", FieldType::Character, 20},
        {"dir", FieldType::Character, 20}};
    f.insert(f.end(), rest.begin(), rest.end());
    for (const char* name : {"p1", "p2", "p3", "p4", "p5", "p6"}) f.push_back({name, FieldType::Logical});
    const std::vector<db::FieldDef> tail{
        {"ost1", FieldType::Character, 40},       {"ost2", FieldType::Character, 40},
        {"zprava", FieldType::Character, 60},     {"smlouva", FieldType::Character, 20},
        {"funkce", FieldType::Character, 30},     {"rodcisl", FieldType::Character, 11},
        {"osloveni", FieldType::Character, 30},   {"datnar", FieldType::Date},
        {"relpohl", FieldType::Numeric, 10},      {"POHLAVÍ", FieldType::Character, 10},
        {"reltpio", FieldType::Numeric, 10},      {"internetov", FieldType::Character, 10},
        {"ioid", FieldType::Character, 10},       {"datcreate", FieldType::Date},
        {"datsave", FieldType::Date},             {"refstr", FieldType::Numeric, 10},
        {"STŘEDISKO", FieldType::Character, 20},  {"refcin", FieldType::Numeric, 10},
        {"ČINNOST", FieldType::Character, 20},    {"cislozak", FieldType::Character, 20},
        {"oznacil", FieldType::Character, 10},    {"ucetni", FieldType::Character, 10},
        {"creator", FieldType::Character, 20},    {"pozn", FieldType::Character, 60},
        {"pozn2", FieldType::Character, 60}};
    f.insert(f.end(), tail.begin(), tail.end());
    return f;
  }();
  return fields;
}

void storeWorkTable(db::Table& t) {
  // The result is held by value, so the error's details are still there for the exception after
  // the revert. Reverting first keeps the rejected rows from staying in the table's buffer when
  // the caller gets the exception.
  const db::CommitResult r = t.commit();
  if (!r.ok) {
    t.revert();
    throw db::DbError(r.error, t.fileName(), r.message, r.sysErrno);
  }
}

db::Table& freshWorkTable(Session& s, const std::string& name, const std::vector<db::FieldDef>& fields) {
  // A run that stopped with an exception can leave the table open under this name, so it is closed
  // before its files are removed.
  s.data().close(name);
  const fs::path folder = s.firmFolder();
  std::error_code ec;
  // With the error_code form a failed removal does not throw, so a table that has no memo or index
  // file is no obstacle. An old `.cdx` must not outlive its `.dbf`, as it would describe rows that
  // the new table does not have.
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) fs::remove(db::findNoCase(folder, name + ext), ec);
  return s.data().create(folder / (name + ".dbf"), fields, name, db::OpenMode{.exclusive = true, .buffered = true});
}

std::string closingMessage(const std::string& text, const std::string& leftLabel, std::size_t left) {
  // A complete pack gets the bare text; with 3 items left out, a space, the label and "3" follow
  // it.
  if (left == 0) return text;
  return text + " " + leftLabel + std::to_string(left);
}

PackOutcome u2expohodaz(Session& s, const PohodaSettings& settings, const PohodaReview& review) {
  db::KeepSelection keep(s.data());
  data::openInstallation(s);
  db::Table& adresys = s.data().get("adresys");
  db::Table& b = freshWorkTable(s, "ADRESYb", addressWorkFields());
  fillFromAddressBook(s, b, adresys);
  storeWorkTable(b);
  s.dialogs().notice(countText(b.recordCount()) + " B");
  if (review) review(b);

  db::Table& a = freshWorkTable(s, "adresya", addressWorkFields());
  db::Table& names = freshWorkTable(s, "bezdupl", {{"firma", FieldType::Character, 40}});
  // The distinct names in the order they first come, each with its first row.
  std::set<std::string> seen;
  std::vector<std::int64_t> firsts;
  for (bool ok = b.goTop(); ok; ok = b.skip(1)) {
    // The first row of a name wins and later ones are passed over. Names are compared exactly as
    // the column gives them, so two spellings that differ in case count as two partners.
    if (!seen.insert(b.text("firma")).second) continue;
    names.appendBlank();
    names.set("firma", db::Value(b.text("firma")));
    // Record numbers are remembered instead of copying at once, so that `bezdupl` is stored and
    // its count shown before `adresya` is filled.
    firsts.push_back(b.recno());
  }
  storeWorkTable(names);
  s.dialogs().notice(countText(names.recordCount()) + " bezdupl");
  for (std::int64_t r : firsts) {
    b.go(r);
    a.appendBlank();
    // Copying by index works because both tables have the columns of addressWorkFields in the same
    // order.
    for (int i = 0; i < b.structure().fieldCount(); ++i) a.set(i, b.get(i));
  }
  storeWorkTable(a);
  s.dialogs().notice(countText(a.recordCount()) + " bezdupl");
  s.dialogs().notice(" Vytvořen soubor ADRESY ");
  s.dialogs().notice(countText(a.recordCount()) + " a");
  if (review) review(a);

  PackOutcome out;
  out.file = s.firmFolder() / kAddressPackFile;
  PohodaWriter w("windows-1250");
  startAddressPack(w, settings.importerIco);
  std::size_t n = 0;
  for (bool ok = a.goTop(); ok; ok = a.skip(1)) {
    // `n` counts the rows written and those left out alike. The loop goes on past the cap only to
    // count the rest: with 1702 rows, 1700 are written and `left` ends at 2.
    if (++n > kAddressPackCap) {
      ++out.left;
      continue;
    }
    s.dialogs().status(std::to_string(n));
    AddressItem item;
    item.company = replaceFirstAmpersand(trimmed(a, "firma"), " ");
    // The column holds 40 characters, but the pack gets at most the first 30 of the name.
    item.name = text::left(replaceFirstAmpersand(trimmed(a, "jmeno"), " "), 30);
    // Partners without a town were skipped at the start, but a review can still blank the column;
    // such an item goes out with ".." as its town.
    item.city = trimmed(a, "obec").empty() ? ".." : trimmed(a, "obec");
    item.street = a.text("ulice");
    item.zip = a.text("psc");
    item.ico = a.text("ico");
    item.dic = a.text("dic");
    // Nothing fills `obec2` and `ulice2` from the address book, so the shipping address stays
    // empty unless a review types one.
    item.shipCity = a.text("obec2");
    item.shipStreet = a.text("ulice2");
    item.phone = a.text("tel");
    item.fax = a.text("fax");
    item.email = a.text("email1");
    item.account = a.text("ucet");
    item.bankCode = a.text("kodbanky");
    writeAddressItem(w, item);
    ++out.written;
  }
  // The file is written before the work tables are closed. If that throws, they stay open, and the
  // next run closes them in freshWorkTable.
  writePack(out.file, w.finish());
  for (const char* t : {"ADRESYb", "adresya", "bezdupl"}) s.data().close(t);
  s.dialogs().notice(closingMessage(" Vytvořen soubor XML ADRete.XML ", "Nezapsáno adres: ", out.left));
  return out;
}

}  // namespace obr::exchange
