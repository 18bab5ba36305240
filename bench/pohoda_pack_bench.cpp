// Speed of the POHODA invoice pack: 10 000 invoices staged in ODFAPR (a
// header row and two item rows each), of which the pack takes its cap of
// 2 000, their partners from an address book of 2 000, and the printable
// header of each exported invoice marked among 10 000. Beside it a plain
// C++ pass doing the same work: it reads the same ODFAPR and address-book
// files, writes both packs (converted to the tables' code page, written
// aside, flushed and renamed) and stores the same marks into the printable
// headers' file in one flushed write. The counter `ratio` is the project's
// best time over the reference's in the same run; `same_bytes` says whether
// both wrote the same invoice pack.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <tuple>

#include "bench_firm.h"
#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "exchange/pohoda_invoices.h"
#include "plain_files.h"
#include "runtime/db/workspace.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;
namespace plain = obr::bench::plain;

// More than kInvoicePackCap, as the benchmark reports an error unless the pack stops exactly at
// its cap.
constexpr int kInvoices = 10'000;
constexpr int kPartners = 2'000;

// Opens a table exclusively and buffered; the file itself comes from createMissingTables, which
// the benchmark calls before writeFirm.
obr::db::Table& create(obr::db::Workspace& ws, const fs::path& folder, const char* alias) {
  const obr::data::TableSpec& layout = *obr::data::Catalogue::instance().find(alias);
  return ws.open(obr::data::tableFile(layout, folder), alias, obr::db::OpenMode{.exclusive = true, .buffered = true});
}

// Fills the three tables both passes read. An invoice is one S row in `odfapr` followed directly
// by its two Z rows, and the reference depends on that physical order; `vazkli` ties the S row to
// its printable header in `faktury`.
void writeFirm(const fs::path& folder) {
  obr::db::Workspace ws;
  obr::db::Table& book = create(ws, folder, "adresys");
  book.zap();
  for (int p = 1; p <= kPartners; ++p) {
    book.appendBlank();
    book.set("dodavatel", Decimal(p));
    // Every seventh name holds an ampersand, so the replacement of it is exercised. Numbers repeat
    // after 1500, so partners 1 and 1501 share name, town and company number and count as one in
    // the address pack, while 7 and 1507 differ in name.
    book.set("firma", std::string(p % 7 ? "Odběratel č. " : "Dvořák & syn ") + std::to_string(p % 1500));
    book.set("jmeno", std::string("Jiří Novák"));
    // Every fiftieth partner has no town, which leads to the ".." written in its place.
    book.set("obec", std::string(p % 50 ? "Brno" : ""));
    book.set("ulice", std::string("Údolní ") + std::to_string(p));
    book.set("psc", std::string("60200"));
    book.set("ico", std::to_string(10'000'000 + p % 1500));
    book.set("dico", "CZ" + std::to_string(10'000'000 + p));
    book.set("bucet", std::to_string(100'000 + p) + "/0100");
    book.set("mail1", "firma" + std::to_string(p) + "@example.cz");
  }
  if (!book.commit()) std::abort();
  obr::db::Table& rows = create(ws, folder, "odfapr");
  obr::db::Table& headers = create(ws, folder, "faktury");
  for (int i = 0; i < kInvoices; ++i) {
    const std::string key = "K" + std::to_string(i);
    headers.appendBlank();
    headers.set("porcislo", i + 1);
    headers.set("vazkli", key);
    rows.appendBlank();
    rows.set("druhvyd", std::string("S"));
    rows.set("vazkli", key);
    // Cycles through the partners, so the first 2 000 invoices name each of them once and the
    // later ones repeat them.
    rows.set("dodal", Decimal(1 + i % kPartners));
    rows.set("vars", std::to_string(2026000000LL + i));
    // Days stop at 28, so the date is valid in every month.
    rows.set("datvy", Date::ymd(2026, 1 + i % 12, 1 + i % 28));
    rows.set("datum", Date::ymd(2026, 1 + i % 12, 1 + i % 28));
    rows.set("datspl", Date::ymd(2026, 1 + i % 12, 1 + i % 28));
    rows.set("objedn", "OBJ-" + std::to_string(i));
    rows.set("ciszak", std::string("Z7"));
    for (int item = 0; item < 2; ++item) {
      rows.appendBlank();
      rows.set("druhvyd", std::string("Z"));
      rows.set("predmet", std::string(item ? "Služba – údržba" : "Zboží dle dodacího listu"));
      rows.set("castka23", Decimal::fromUnits(100'000 + i, 2));
      rows.set("dandph23", Decimal::fromUnits(21'000, 2));
      // The second item also has an untaxed amount and so falls into two rate bands. An invoice
      // therefore gives three item elements: one for the first row and two for the second.
      if (item) rows.set("castka", Decimal::fromUnits(5'000, 2));
      rows.set("dal", std::string("602.100"));
      rows.set("mnozstvi", Decimal(2));
      rows.set("mj", std::string("ks"));
      rows.set("cenamj", Decimal::fromUnits(50'000 + i, 2));
      rows.set("jkv", std::string("8471"));
      rows.set("cislo", std::to_string(i));
    }
  }
  if (!rows.commit() || !headers.commit()) std::abort();
}

// ---- the plain reference ------------------------------------------------------------------

// An XML text as the pack's writer lays it out: one element a line,
// indented by one blank a level, every element closed in full.
class PlainXml {
 public:
  PlainXml() { out_ = "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n"; }
  void open(std::string_view name, std::initializer_list<std::pair<const char*, std::string>> attributes = {}) {
    if (inLeafLine_) out_ += '\n';
    out_.append(depth_, ' ');
    out_ += '<';
    out_ += name;
    for (const auto& [a, v] : attributes) {
      out_ += ' ';
      out_ += a;
      out_ += "=\"";
      escape(v, true);
      out_ += '"';
    }
    out_ += ">\n";
    inLeafLine_ = false;
    names_.emplace_back(name);
    ++depth_;
  }
  // The depth drops first, so the end tag lines up with its start tag. Each call must match an
  // earlier open(), as the name is taken from the stack.
  void close() {
    --depth_;
    out_.append(depth_, ' ');
    out_ += "</" + names_.back() + ">\n";
    names_.pop_back();
  }
  // An empty value still gives a start and an end tag, which keeps the bytes comparable with the
  // project's pack.
  void leaf(std::string_view name, std::string_view value) {
    out_.append(depth_, ' ');
    out_ += '<';
    out_ += name;
    out_ += '>';
    escape(value, false);
    out_ += "</";
    out_ += name;
    out_ += ">\n";
  }
  void wrapped(std::string_view name, std::string_view inner, std::string_view value) {
    open(name);
    leaf(inner, value);
    close();
  }
  // Closes whatever is still open, which is how the root element left open by startPlainPack gets
  // its end tag.
  std::string finish() {
    while (depth_ > 0) close();
    return out_;
  }

 private:
  // Works byte by byte, which is sound for UTF-8 because the bytes of its longer characters are
  // never equal to these signs. Quotes are replaced in attributes only.
  void escape(std::string_view v, bool attribute) {
    for (char c : v) {
      if (c == '&') out_ += "&amp;";
      else if (c == '<') out_ += "&lt;";
      else if (c == '>') out_ += "&gt;";
      else if (attribute && c == '"') out_ += "&quot;";
      else out_ += c;
    }
  }
  std::string out_;
  std::vector<std::string> names_;
  // Equal to the size of names_, as open() and close() change both together.
  std::size_t depth_ = 0;
  bool inLeafLine_ = false;
};

const std::string kSite = "http://www.stormware.cz/schema/";

// Opens the root element and leaves it open, so that the items written next are nested in it.
void startPlainPack(PlainXml& w, const char* id, const std::string& ico, const char* note, const char* prefix,
                    const char* schema) {
  // The attribute list holds bare pointers to names. The one built from `prefix` is a temporary
  // that lives until this whole call ends, which is long enough because open() copies it into the
  // text.
  w.open("dat:dataPack", {{"id", id},
                          {"ico", ico},
                          {"application", "RevUred"},
                          {"version", "1.0"},
                          {"note", note},
                          {"xmlns:dat", kSite + "data.xsd"},
                          {(std::string("xmlns:") + prefix).c_str(), kSite + schema + ".xsd"},
                          {"xmlns:typ", kSite + "type.xsd"}});
}

// Does the pack's work on the raw files. Its conversion tables are filled when it is built, which
// the benchmark does before starting the clock.
struct PlainReference {
  explicit PlainReference(const fs::path& folder) : folder(folder) {}
  fs::path folder;
  plain::CodePage cp;

  std::string file(const char* alias) const {
    return obr::data::tableFile(*obr::data::Catalogue::instance().find(alias), folder).string();
  }

  // Works in three stages: the invoice pack, which also gathers the keys of exported invoices; the
  // address pack, from the partners of all invoice rows; and the marks, written into `faktury` for
  // the gathered keys.
  void run(const std::string& importerIco, const std::string& centre) {
    const plain::Dbf rows(file("odfapr")), book(file("adresys"));
    // Keeps the padding blanks of the field. Places that call text() directly, such as `vars` and
    // `mj`, write them into the pack; trimmed() is for the rest.
    auto text = [&](const plain::Dbf& t, std::uint32_t r, const char* f) { return cp.toUtf8(t.raw(r, t.field(f))); };
    auto trimmed = [&](const plain::Dbf& t, std::uint32_t r, const char* f) {
      return std::string(plain::trim(text(t, r, f)));
    };
    // Passes the stored digits on as they are, without parsing, so the number keeps the decimals
    // it has in the table.
    auto number = [&](const plain::Dbf& t, std::uint32_t r, const char* f) {
      return std::string(plain::trim(t.raw(r, t.field(f))));
    };
    auto amount = [&](const plain::Dbf& t, std::uint32_t r, const char* f) { return plain::cents(t.raw(r, t.field(f))); };
    // Stored dates are eight digits: 20260305 becomes 2026-03-05. A blank one gives the text
    // passed as `empty`.
    auto date = [&](const plain::Dbf& t, std::uint32_t r, const char* f, const std::string& empty) {
      const std::string_view d = t.raw(r, t.field(f));
      if (plain::trim(d).empty()) return empty;
      return std::string(d.substr(0, 4)) + "-" + std::string(d.substr(4, 2)) + "-" + std::string(d.substr(6, 2));
    };
    // Replaces the first ampersand only.
    auto amp = [](std::string s, const char* by) {
      if (const std::size_t at = s.find('&'); at != std::string::npos) s.replace(at, 1, by);
      return s;
    };
    auto left = [](const std::string& s, std::size_t n) {  // n characters of UTF-8
      std::size_t at = 0, chars = 0;
      // Steps over continuation bytes, those of the form 10xxxxxx, so a cut never splits an
      // accented letter.
      while (at < s.size() && chars < n) {
        ++chars;
        ++at;
        while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
      }
      return s.substr(0, at);
    };
    // The last four characters are the bank code and the one before them the separator:
    // 100001/0100 gives 100001 and 0100. Five characters or fewer give two empty texts.
    auto account = [](std::string a) -> std::pair<std::string, std::string> {
      a = std::string(plain::trim(a));
      if (a.size() <= 5) return {};
      return {a.substr(0, a.size() - 5), a.substr(a.size() - 4)};
    };
    // The address book by partner number: its first row of each.
    std::unordered_map<long long, std::uint32_t> partners;
    // try_emplace keeps the first row of a number. Keys are in hundredths, so partner 7 is stored
    // under 700; lookups must use amount(), which scales the same way.
    for (std::uint32_t r = 0; r < book.count; ++r)
      if (!book.deleted(r)) partners.try_emplace(plain::cents(book.raw(r, book.field("dodavatel"))), r);
    auto kind = [&](std::uint32_t r) { return plain::trim(rows.raw(r, rows.field("druhvyd"))); };

    PlainXml w;
    startPlainPack(w, "fa002", importerIco, "Import FA", "inv", "invoice");
    std::vector<std::string> marks;
    std::size_t written = 0;
    // The loop has no step of its own: the branch below moves past rows that start no invoice, and
    // the item loop further down moves past an exported invoice and its items.
    for (std::uint32_t r = 0; r < rows.count;) {
      // Once the cap is reached, all remaining rows are passed over here. Z rows behind a skipped
      // S row go the same way, since they are not S.
      if (rows.deleted(r) || kind(r) != "S" || written == obr::exchange::kInvoicePackCap) {
        ++r;
        continue;
      }
      ++written;
      // Kept with its padding, because it is later compared with the raw key field of `faktury`.
      marks.emplace_back(rows.raw(r, rows.field("vazkli")));
      const auto p = partners.find(amount(rows, r, "dodal"));
      const bool found = amount(rows, r, "dodal") != 0 && p != partners.end();
      // Row 0 is only a placeholder when no partner was found; each use of `b` below is guarded by
      // `found`.
      const std::uint32_t b = found ? p->second : 0;
      w.open("dat:dataPackItem", {{"id", "001"}, {"version", "1.0"}});
      w.open("inv:invoice", {{"version", "1.3"}});
      w.open("inv:invoiceHeader");
      w.leaf("inv:invoiceType", "issuedInvoice");
      w.leaf("inv:symVar", text(rows, r, "vars"));
      w.leaf("inv:date", date(rows, r, "datvy", "2099-12-31"));
      w.leaf("inv:dateTax", date(rows, r, "datvy", "2099-12-31"));
      w.leaf("inv:dateAccounting", date(rows, r, "datum", "2099-12-31"));
      w.leaf("inv:dateDue", date(rows, r, "datspl", "2099-12-31"));
      w.wrapped("inv:accounting", "typ:ids", "FO6");
      w.wrapped("inv:classificationVAT", "typ:classificationVATType", "inland");
      w.leaf("inv:text", "Fakturujeme Vám za:");
      w.open("inv:partnerIdentity");
      w.open("typ:address");
      const std::string city = found ? trimmed(book, b, "obec") : std::string();
      w.leaf("typ:company", found ? left(amp(trimmed(book, b, "firma"), "a"), 30) : "");
      w.leaf("typ:division", "");
      w.leaf("typ:name", found ? left(amp(trimmed(book, b, "jmeno"), "a"), 30) : "");
      // A known partner without a town gets two dots, whereas an unknown partner leaves the
      // element empty.
      w.leaf("typ:city", found ? (city.empty() ? ".." : city) : "");
      w.leaf("typ:street", found ? trimmed(book, b, "ulice") : "");
      w.leaf("typ:zip", found ? trimmed(book, b, "psc") : "");
      w.leaf("typ:ico", found ? trimmed(book, b, "ico") : "");
      w.leaf("typ:dic", found ? trimmed(book, b, "dico") : "");
      w.close();
      w.open("typ:shipToAddress");
      w.leaf("typ:name", "");
      w.leaf("typ:city", "");
      w.leaf("typ:street", "");
      w.close();
      w.close();
      w.leaf("inv:numberOrder", left(trimmed(rows, r, "objedn"), 15));
      // Unlike the other dates, a blank order date leaves the whole element out.
      if (!plain::trim(rows.raw(r, rows.field("datobj"))).empty()) w.leaf("inv:dateOrder", date(rows, r, "datobj", ""));
      w.wrapped("inv:paymentType", "typ:ids", "příkazem");
      const auto [accountNo, bankCode] = found ? account(text(book, b, "bucet")) : std::pair<std::string, std::string>{};
      w.open("inv:account");
      w.leaf("typ:accountNo", accountNo);
      w.leaf("typ:bankCode", bankCode);
      w.close();
      w.leaf("inv:symConst", "308");
      w.wrapped("inv:centre", "typ:ids", plain::trim(centre));
      w.wrapped("inv:activity", "typ:ids", "");
      w.wrapped("inv:contract", "typ:ids", trimmed(rows, r, "ciszak"));
      w.close();
      w.open("inv:invoiceDetail");
      // The first step leaves the S row. Items run until the end of the table, a deleted row or a
      // row of another kind, and `r` then stands where the outer loop must go on.
      for (++r; r < rows.count && !rows.deleted(r) && kind(r) == "Z"; ++r) {
        struct Band {
          const char* rate;
          long long base, vat;
        };
        // One item row may hold amounts in several bands. The second row of invoice 0 has 50.00
        // untaxed and 1000.00 with 210.00 tax, so it gives an item of 50.00 under none and one
        // summing to 1210.00 under high.
        const Band all[] = {{"none", amount(rows, r, "castka"), 0},
                            {"high", amount(rows, r, "castka23"), amount(rows, r, "dandph23")},
                            {"low", amount(rows, r, "castka5"), amount(rows, r, "dandph5")}};
        bool any = false;
        for (const Band& band : all) {
          // Empty bands write nothing, so a row with no amounts at all yields no item.
          if (band.base == 0 && band.vat == 0) continue;
          any = true;
          w.open("inv:invoiceItem");
          w.leaf("inv:text", trimmed(rows, r, "predmet"));
          w.leaf("inv:quantity", number(rows, r, "mnozstvi"));
          w.leaf("inv:unit", text(rows, r, "mj"));
          w.leaf("inv:rateVAT", band.rate);
          w.leaf("inv:discountPercentage", number(rows, r, "sleva"));
          w.open("inv:homeCurrency");
          w.leaf("typ:unitPrice", number(rows, r, "cenamj"));
          w.leaf("typ:price", plain::money(band.base));
          w.leaf("typ:priceVAT", plain::money(band.vat));
          w.leaf("typ:priceSum", plain::money(band.base + band.vat));
          w.close();
          w.leaf("inv:note", trimmed(rows, r, "jkv"));
          w.leaf("inv:code", trimmed(rows, r, "cislo"));
          w.leaf("inv:guarantee", "24");
          w.leaf("inv:guaranteeType", "month");
          w.wrapped("inv:accounting", "typ:ids", trimmed(rows, r, "dal"));
          w.wrapped("inv:classificationVAT", "typ:classificationVATType", "inland");
          w.close();
        }
        (void)any;
      }
      w.close();
      w.close();
      w.close();
    }
    plain::writeAside((folder / obr::exchange::kInvoicePackFile).string(), cp.fromUtf8(w.finish()));

    // The partners of every header row, each number once, then the first of each town, name and company number.
    std::set<long long> taken;
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    std::vector<std::uint32_t> chosen;
    // Goes over every S row again, not only the exported ones, so the address pack does not depend
    // on the invoice cap.
    for (std::uint32_t r = 0; r < rows.count; ++r) {
      if (rows.deleted(r) || kind(r) != "S") continue;
      const long long n = amount(rows, r, "dodal");
      // insert() reports false for a number met before, which spares a second lookup.
      if (n == 0 || !taken.insert(n).second) continue;
      const auto p = partners.find(n);
      if (p == partners.end()) continue;
      const std::uint32_t b = p->second;
      // Two numbers may stand for the same firm: partner 1501 repeats the town, name and company
      // number of partner 1 and is dropped, as the lower number came first in the rows.
      if (seen.emplace(book.raw(b, book.field("obec")), book.raw(b, book.field("firma")), book.raw(b, book.field("ico"))).second)
        chosen.push_back(b);
    }
    PlainXml a;
    startPlainPack(a, "Ad001", importerIco, "Import adres", "adb", "addressbook");
    std::size_t partnersWritten = 0;
    for (std::uint32_t b : chosen) {
      // Compares before counting, so exactly kInvoicePartnerCap partners are written before the
      // loop ends.
      if (partnersWritten++ == obr::exchange::kInvoicePartnerCap) break;
      const std::string city = trimmed(book, b, "obec").empty() ? ".." : trimmed(book, b, "obec");
      const auto [accountNo, bankCode] = account(text(book, b, "bucet"));
      a.open("dat:dataPackItem", {{"id", "001"}, {"version", "1.0"}});
      a.open("adb:addressbook", {{"version", "1.3"}});
      a.open("adb:addressbookHeader");
      a.open("adb:identity");
      a.open("typ:address");
      // Here the ampersand becomes a blank, not the letter used in the invoice pack. Trimming
      // comes after the cut, since the cut may leave a blank at the end.
      a.leaf("typ:company", plain::trim(left(amp(trimmed(book, b, "firma"), " "), 30)));
      a.leaf("typ:division", "Test oddělení");
      a.leaf("typ:name", plain::trim(left(amp(trimmed(book, b, "jmeno"), " "), 30)));
      a.leaf("typ:city", city);
      a.leaf("typ:street", trimmed(book, b, "ulice"));
      a.leaf("typ:zip", trimmed(book, b, "psc"));
      a.leaf("typ:ico", trimmed(book, b, "ico"));
      a.leaf("typ:dic", trimmed(book, b, "dico"));
      a.close();
      a.open("typ:shipToAddress");
      a.leaf("typ:name", "");
      a.leaf("typ:city", city);
      a.leaf("typ:street", trimmed(book, b, "ulice"));
      a.close();
      a.close();
      a.leaf("adb:region", "");
      a.leaf("adb:phone", trimmed(book, b, "telcislo"));
      a.leaf("adb:mobil", "");
      a.leaf("adb:fax", trimmed(book, b, "fax"));
      a.leaf("adb:email", trimmed(book, b, "mail1"));
      a.leaf("adb:web", trimmed(book, b, "www"));
      a.leaf("adb:adGroup", "S1, S2");
      a.leaf("adb:adKey", "K1, K2");
      a.leaf("adb:priceIDS", "");
      a.leaf("adb:maturity", "20");
      a.leaf("adb:ost1", "");
      a.leaf("adb:ost2", "");
      a.leaf("adb:p1", "true");
      a.leaf("adb:p6", "true");
      a.leaf("adb:message", "Test message 1.");
      a.open("adb:duplicityFields", {{"actualize", "true"}});
      a.leaf("adb:fieldICO", "true");
      a.leaf("adb:fieldFirma", "true");
      a.close();
      a.close();
      a.open("adb:addressbookAccount");
      a.open("adb:accountItem");
      a.leaf("adb:accountNumber", accountNo);
      a.leaf("adb:symSpec", "");
      a.leaf("adb:bankCode", bankCode);
      a.leaf("adb:defaultAccount", "true");
      a.close();
      a.open("adb:accountItem");
      a.leaf("adb:accountNumber", "");
      a.leaf("adb:bankCode", "");
      a.close();
      a.close();
      a.close();
      a.close();
    }
    plain::writeAside((folder / obr::exchange::kAddressPackFile).string(), cp.fromUtf8(a.finish()));

    // The marks: the first printable header of each key, written in place and flushed once.
    const std::string headersFile = file("faktury");
    // Read whole to find the rows; its header length, record length and field offset then give the
    // places to write to.
    const plain::Dbf headers(headersFile);
    const plain::Dbf::Field& key = headers.field("vazkli");
    const plain::Dbf::Field& mark = headers.field("druhbal");
    // The keys are views into the bytes of `headers`, which must stay alive and unchanged while
    // the map is used.
    std::unordered_map<std::string_view, std::uint32_t> byKey;
    for (std::uint32_t r = 0; r < headers.count; ++r)
      if (!headers.deleted(r)) byKey.try_emplace(headers.raw(r, key), r);
    const int fd = ::open(headersFile.c_str(), O_RDWR);
    if (fd < 0) std::abort();
    // Fills the whole field: five asterisks, then blanks up to its width, so nothing of an older
    // value remains. The field must be at least five characters wide.
    std::string value(static_cast<std::size_t>(mark.width), ' ');
    value.replace(0, 5, "*****");
    // A key with no printable header is passed over. Only the bytes of the mark field are
    // overwritten, at header length plus row times record length plus field offset.
    for (const std::string& k : marks)
      if (const auto at = byKey.find(k); at != byKey.end())
        if (::pwrite(fd, value.data(), value.size(),
                     static_cast<off_t>(headers.headerLength) + off_t(at->second) * headers.recordLength + mark.offset) !=
            static_cast<ssize_t>(value.size()))
          std::abort();
    // One flush covers all the marks; flushing each of them would make the device dominate the
    // time.
    if (::fdatasync(fd) != 0 || ::close(fd) != 0) std::abort();
  }
};

// The pack runs kRuns times, the project's and the reference's each on a
// fresh copy of one firm, and the best time of each counts: one flush of
// the device can take several times another.
constexpr int kRuns = 3;

void BM_InvoicePackBesideAPlainPass(benchmark::State& state) {
  const obr::DateTime now(Date::ymd(2026, 3, 31), 8, 0, 0);
  obr::bench::BenchFolder firm("pohoda", now);
  obr::data::createMissingTables(obr::data::Folder::Firm, firm.dir(), &firm.clock());
  obr::data::createMissingTables(obr::data::Folder::Root, firm.dir(), &firm.clock());
  writeFirm(firm.dir());
  obr::exchange::PohodaSettings settings;
  settings.importerIco = "87654321";
  settings.centre = "STR1";
  // Larger than any real time in seconds, so the first run always replaces it.
  double project = 1e9, reference = 1e9;
  std::size_t written = 0;
  bool sameBytes = true;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      // Both passes write packs and set marks, so each run gets new copies; otherwise later runs
      // would start from headers already marked.
      obr::bench::BenchFolder copy("pohodarun", now), plainCopy("pohodaref", now);
      for (const fs::path& dir : {copy.dir(), plainCopy.dir()})
        fs::copy(firm.dir(), dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      {
        // The session is opened before the clock starts and closed at the end of this block,
        // before the reference begins.
        auto s = copy.session();
        obr::bench::restartPeak();
        const double began = plain::now();
        const obr::exchange::InvoicePackOutcome out = obr::exchange::u2expohodfapr(*s, settings);
        project = std::min(project, plain::now() - began);
        written = out.invoices.written;
        // Set anew in each run, so the counter shows the last one.
        state.counters["peak_MB"] = obr::bench::statusMegabytes("VmHWM");
      }
      PlainReference ref(plainCopy.dir());
      const double began = plain::now();
      ref.run(settings.importerIco, settings.centre);
      reference = std::min(reference, plain::now() - began);
      // One difference in any run keeps this false. Only the invoice packs are compared, and
      // outside both timings.
      sameBytes = sameBytes && plain::readAll((copy.dir() / obr::exchange::kInvoicePackFile).string()) ==
                                   plain::readAll((plainCopy.dir() / obr::exchange::kInvoicePackFile).string());
    }
  }
  if (written != obr::exchange::kInvoicePackCap) state.SkipWithError("the pack did not take its cap");
  state.counters["same_bytes"] = sameBytes ? 1 : 0;
  state.counters["project_ms"] = project * 1000;
  state.counters["reference_ms"] = reference * 1000;
  // Below 1 the project is the faster: 30 ms against 20 ms gives 1.5.
  state.counters["ratio"] = reference > 0 ? project / reference : 0;
}
// A single iteration already holds kRuns runs. The time the library reports also includes copying
// the folders, so the counters are the figures to read.
BENCHMARK(BM_InvoicePackBesideAPlainPass)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
