/*
 * Turns the staged invoice rows into two XML packs, first the invoices and then their partners.
 * Both public functions go through `run`, which opens the tables and passes the same rows and
 * address book to `invoicePack` and `partnerPack`; `Form` chooses between live values and fixed
 * samples. The invoice pass walks the rows once, a header followed by its items, and marks the
 * printed headers after its file is written. The partner pass reads the rows again from the top
 * and narrows the partners down through work tables before writing. Both passes move the cursors
 * of the shared tables, so the order of steps matters.
 */
#include "exchange/pohoda_invoices.h"

#include <set>
#include <tuple>
#include <unordered_set>

#include "data/catalogue.h"
#include "data/open.h"
#include "runtime/db/dbf_format.h"
#include "runtime/db/error.h"
#include "runtime/db/image_writer.h"
#include "exchange/transfer_set.h"
#include "runtime/text.h"

namespace obr::exchange {

namespace {

// The columns of a table by name, each looked up once: the pack reads some
// twenty of them from every staged row. The names are literals.
class Columns {
 public:
  // Holds a reference to the table, so the table must stay open for as long as this object is
  // used.
  explicit Columns(const db::Table& t) : t_(t) {}
  int operator()(std::string_view name) {
    // The map keeps views of the names, not copies. A name built at run time would leave a
    // dangling key behind, hence the need for literals.
    if (const auto it = known_.find(name); it != known_.end()) return it->second;
    return known_.emplace(name, t_.field(name)).first->second;
  }

 private:
  const db::Table& t_;
  std::unordered_map<std::string_view, int> known_;
};

// The current row of a table read by column name.
class Rec {
 public:
  // Binds to the row the table stands on at this moment, so build it after the cursor has been
  // moved and make a new one for each row.
  Rec(const db::Table& t, Columns& columns) : row_(t.row()), columns_(columns) {}
  std::string text(std::string_view f) const { return row_.text(columns_(f)); }
  Decimal number(std::string_view f) const { return row_.number(columns_(f)); }
  Date date(std::string_view f) const { return row_.date(columns_(f)); }
  int decimals(std::string_view f) const { return row_.structure().field(columns_(f)).decimals; }

 private:
  db::Row row_;
  Columns& columns_;
};

std::string trimmed(const db::Table& t, std::string_view field) { return std::string(text::trim(t.text(field))); }
std::string trimmed(const Rec& t, std::string_view field) { return std::string(text::trim(t.text(field))); }
bool kind(const db::Table& t, Columns& columns, char k) {
  // The end of the table matches no kind, which also ends the item loop of `invoicePack` after the
  // last invoice.
  if (t.eof()) return false;
  const std::string v = t.row().text(columns("druhvyd"));
  // The whole trimmed value must be that one character; a longer value that merely begins with it
  // does not match.
  return text::trim(v) == std::string_view(&k, 1);
}

// A number as its field holds it: the field's decimals.
std::string number(const Rec& t, std::string_view field) { return packNumber(t.number(field), t.decimals(field)); }

enum class Form { Live, Test };

struct Band {
  const char* rate;
  Decimal base, vat;
};
// The first band with a base: exempt, standard, reduced; none of them is
// an exempt item of nothing. The test form's one item a row.
Band bandOf(const Rec& t) {
  // Later bands are ignored once one has a base: with 0 in `castka` and 1000 in `castka23` the
  // result is "high" with 1000 and its VAT, whatever `castka5` holds.
  if (!t.number("castka").isZero()) return {"none", t.number("castka"), Decimal(0)};
  if (!t.number("castka23").isZero()) return {"high", t.number("castka23"), t.number("dandph23")};
  if (!t.number("castka5").isZero()) return {"low", t.number("castka5"), t.number("dandph5")};
  return {"none", Decimal(0), Decimal(0)};
}

// Every band of an item that holds an amount and that the pack's version
// 1.3 can name (exempt, standard, reduced), in that order: the pack has one
// item for each. An item with no amount at all is one exempt item of nothing.
std::vector<Band> namedBands(const Rec& t) {
  std::vector<Band> out;
  const Band all[] = {{"none", t.number("castka"), Decimal(0)},
                      {"high", t.number("castka23"), t.number("dandph23")},
                      {"low", t.number("castka5"), t.number("dandph5")}};
  // A band counts when either its base or its VAT is not zero, so a row that carries only VAT is
  // kept. With 100 exempt, 1000 standard and nothing reduced the result is two bands. A row
  // without amounts gives an empty list here, and `writeItems` decides what to write for it.
  for (const Band& b : all)
    if (!b.base.isZero() || !b.vat.isZero()) out.push_back(b);
  return out;
}

// The second reduced band, which version 1.3 has no rate for.
bool unnamedAmount(const Rec& t) { return !t.number("castkan").isZero() || !t.number("dandphn").isZero(); }

// The partner of a header row, found by its number in the address book.
struct Partner {
  bool found = false;
  std::string name, contact, city, street, zip, ico, dic, account, bankCode;
};
Partner partnerOf(db::Table& adresys, const Decimal& number) {
  Partner p;
  // The order and the record are remembered because `partnerPack` walks the same address book, and
  // because the caller's place should survive the lookup. A table at its end has no record to
  // return to, so 0 stands for that case.
  const std::string order = adresys.order();
  const std::int64_t at = adresys.eof() ? 0 : adresys.recno();
  adresys.setOrder("dodavatel");
  // A zero number is never looked up. With no match the partner stays empty, and the header is
  // still written, with empty address elements.
  p.found = !number.isZero() && adresys.seek(db::Value(number), true);
  if (p.found) {
    // The ampersand is replaced before the cut to 30, so the limit applies to the text that is
    // written. "Novák & syn" becomes "Novák a syn".
    p.name = text::left(replaceFirstAmpersand(trimmed(adresys, "firma"), "a"), 30);
    p.contact = text::left(replaceFirstAmpersand(trimmed(adresys, "jmeno"), "a"), 30);
    // The ".." is given only to a partner that was found; for an unknown one the town stays empty.
    p.city = trimmed(adresys, "obec").empty() ? ".." : trimmed(adresys, "obec");
    p.street = trimmed(adresys, "ulice");
    p.zip = trimmed(adresys, "psc");
    p.ico = trimmed(adresys, "ico");
    p.dic = trimmed(adresys, "dico");
    std::tie(p.account, p.bankCode) = splitBankAccount(adresys.text("bucet"));
  }
  // The order is put back before the record, so that the final move happens under the caller's
  // order.
  adresys.setOrder(order);
  if (at > 0) adresys.go(at);
  return p;
}

// The printable header of each exported invoice (the first of its key)
// marked in one pass over `faktury` and stored in one commit, once the
// pack is in place: a pack that cannot be written marks nothing.
void markPrinted(db::Table& faktury, const std::vector<std::string>& keys) {
  if (keys.empty()) return;
  // The set drops repeated keys and shrinks as rows are marked. Erasing a key at its first match
  // leaves later rows with the same key unmarked, and an empty set ends the walk early.
  std::unordered_set<std::string> wanted(keys.begin(), keys.end());
  // Both column numbers are looked up once, ahead of the loop. Keys are compared as the fields
  // give them, without trimming, so the staged `vazkli` must have the same form as the one in
  // `faktury`.
  const int key = faktury.field("vazkli"), mark = faktury.field("druhbal");
  const db::Value printed(std::string("*****"));
  for (bool ok = faktury.goTop(); ok && !wanted.empty(); ok = faktury.skip(1))
    if (wanted.erase(faktury.row().text(key)) > 0) faktury.set(mark, printed);
  const db::CommitResult r = faktury.commit();
  // A failed commit drops the pending marks and then reports the error. By then the invoice file
  // has already been written and stays in place.
  if (!r.ok) {
    faktury.revert();
    throw db::DbError(r.error, faktury.fileName(), r.message, r.sysErrno);
  }
}

void writeHeader(PohodaWriter& w, const Rec& h, const Partner& p, const PohodaSettings& settings, Form form) {
  const std::string far = "2099-12-31";
  w.open("inv:invoiceHeader");
  w.leaf("inv:invoiceType", "issuedInvoice");
  // The live form gives the variable symbol as such, while the test form asks for it as the
  // document number and uses a fixed date.
  if (form == Form::Live) {
    w.leaf("inv:symVar", h.text("vars"));
    w.leaf("inv:date", packDate(h.date("datvy"), far));
  } else {
    w.wrapped("inv:number", "typ:numberRequested", h.text("vars"));
    w.leaf("inv:date", "2008-04-14");
  }
  const std::string blank = "    -  -  ";
  w.leaf("inv:dateTax", packDate(h.date("datvy"), form == Form::Live ? far : blank));
  w.leaf("inv:dateAccounting", packDate(h.date("datum"), far));
  w.leaf("inv:dateDue", packDate(h.date("datspl"), form == Form::Live ? far : blank));
  w.wrapped("inv:accounting", "typ:ids", form == Form::Live ? "FO6" : "3Fv");
  w.wrapped("inv:classificationVAT", "typ:classificationVATType", "inland");
  w.leaf("inv:text", form == Form::Live ? std::string("Fakturujeme Vám za:") : h.text("predmet"));
  w.open("inv:partnerIdentity");
  w.open("typ:address");
  w.leaf("typ:company", p.name);
  w.leaf("typ:division", "");
  w.leaf("typ:name", p.contact);
  w.leaf("typ:city", p.city);
  w.leaf("typ:street", p.street);
  w.leaf("typ:zip", p.zip);
  w.leaf("typ:ico", p.ico);
  w.leaf("typ:dic", p.dic);
  // Closes only the address. The shipping address that follows is its sibling, and both lie inside
  // the partner identity, which ends with the second of the two closes below.
  w.close();
  w.open("typ:shipToAddress");
  w.leaf("typ:name", "");
  w.leaf("typ:city", "");
  w.leaf("typ:street", "");
  w.close();
  w.close();
  if (form == Form::Live) {
    w.leaf("inv:numberOrder", text::left(trimmed(h, "objedn"), 15));
    // An empty order date leaves the element out altogether, so the empty fallback passed to
    // `packDate` is never used.
    if (!h.date("datobj").isEmpty()) w.leaf("inv:dateOrder", packDate(h.date("datobj"), ""));
    w.wrapped("inv:paymentType", "typ:ids", "příkazem");
    w.open("inv:account");
    w.leaf("typ:accountNo", p.account);
    w.leaf("typ:bankCode", p.bankCode);
    w.close();
    w.leaf("inv:symConst", "308");
    w.wrapped("inv:centre", "typ:ids", text::trim(settings.centre));
    w.wrapped("inv:activity", "typ:ids", "");
    w.wrapped("inv:contract", "typ:ids", trimmed(h, "ciszak"));
  } else {
    w.wrapped("inv:paymentType", "typ:paymentType", "draft");
    w.leaf("inv:symConst", "0308");
    w.wrapped("inv:account", "typ:ids", "KB");
    w.leaf("inv:note", "Načteno z XML");
    w.leaf("inv:intNote", "Překontrolovat doklad");
  }
  w.close();
}

void writeItem(PohodaWriter& w, const Rec& t, const Band& b, Form form) {
  const bool live = form == Form::Live;
  w.open("inv:invoiceItem");
  w.leaf("inv:text", live ? trimmed(t, "predmet") : std::string("Položka 1"));
  w.leaf("inv:quantity", live ? number(t, "mnozstvi") : std::string("1"));
  w.leaf("inv:unit", live ? t.text("mj") : std::string("ks"));
  w.leaf("inv:rateVAT", b.rate);
  w.leaf("inv:discountPercentage", live ? number(t, "sleva") : std::string("0"));
  w.open("inv:homeCurrency");
  // In the live form quantity, unit price and discount come from the row with the decimals of
  // their fields, while the three totals come from the band with two places. A row with two bands
  // therefore repeats its quantity and unit price in both items, and only the rate and totals
  // differ.
  w.leaf("typ:unitPrice", live ? number(t, "cenamj") : packNumber(b.base, 2));
  w.leaf("typ:price", live ? packNumber(b.base, 2) : std::string("100"));
  w.leaf("typ:priceVAT", live ? packNumber(b.vat, 2) : std::string("9"));
  // Base and VAT are added before formatting: 1000 and 210 are written as a sum of 1210. The test
  // form writes its fixed 100, 9 and 109 whatever the row holds.
  w.leaf("typ:priceSum", live ? packNumber(b.base + b.vat, 2) : std::string("109"));
  w.close();
  w.leaf("inv:note", live ? trimmed(t, "jkv") : std::string("Textová poznámka položky 1"));
  if (live) w.leaf("inv:code", trimmed(t, "cislo"));
  w.leaf("inv:guarantee", "24");
  w.leaf("inv:guaranteeType", "month");
  w.wrapped("inv:accounting", "typ:ids", trimmed(t, "dal"));
  w.wrapped("inv:classificationVAT", "typ:classificationVATType", "inland");
  w.close();
}

// The items of an item row: the test form's one sample item; the live
// pack's one item a band, an amount of a band it cannot name told instead.
void writeItems(PohodaWriter& w, const Rec& t, Form form, const std::string& invoice, int item,
                std::vector<UnwrittenAmount>& unwritten) {
  if (form == Form::Test) {
    writeItem(w, t, bandOf(t), form);
    return;
  }
  const std::vector<Band> bands = namedBands(t);
  const bool unnamed = unnamedAmount(t);
  // Recorded whether or not the row has other bands. With 500 in `castkan` and 100 in `castka`,
  // one exempt item of 100 is written and one entry goes into the note.
  if (unnamed) unwritten.push_back({invoice, item, trimmed(t, "predmet")});
  for (const Band& b : bands) writeItem(w, t, b, form);
  // The item of nothing is written only for a row with no amount at all. A row whose sole amount
  // lies in the unnamed band gives no item, since a zero item would hide that the amount is
  // missing.
  if (bands.empty() && !unnamed) writeItem(w, t, {"none", Decimal(0), Decimal(0)}, form);
}

InvoicesOutcome invoicePack(Session& s, const PohodaSettings& settings, db::Table& rows, db::Table& adresys,
                            Form form) {
  InvoicesOutcome out;
  out.file = s.firmFolder() / kInvoicePackFile;
  PohodaWriter w("Windows-1250");
  startPack(w, "fa002", settings.importerIco, "Import FA", "inv", "invoice");
  // The test form has no `faktury` table; the null pointer is what keeps it from collecting keys
  // and marking anything.
  db::Table* faktury = form == Form::Live ? &data::firmTable(s, "faktury") : nullptr;
  if (faktury) faktury->setOrder("");
  std::vector<std::string> marks;
  Columns columns(rows);
  rows.goTop();
  while (!rows.eof()) {
    // Skips item rows that follow no accepted header, which includes the items of invoices beyond
    // the cap.
    if (!kind(rows, columns, kHeaderRow)) {
      rows.skip(1);
      continue;
    }
    // Only header rows reach this test, so `left` counts invoices and not rows: 2003 headers give
    // 2000 written and 3 left.
    if (out.written == kInvoicePackCap) {
      ++out.left;
      rows.skip(1);
      continue;
    }
    ++out.written;
    s.dialogs().status(std::to_string(out.written));
    const Rec header(rows, columns);
    // Only headers that go into the pack are collected, so an invoice beyond the cap stays
    // unmarked.
    if (faktury) marks.push_back(header.text("vazkli"));
    const Partner p = partnerOf(adresys, header.number("dodal"));
    w.open("dat:dataPackItem", {{"id", form == Form::Live ? "001" : "00001"}, {"version", "1.0"}});
    w.open("inv:invoice", {{"version", "1.3"}});
    writeHeader(w, header, p, settings, form);
    // Taken while the table still stands on the header row, because the item loop below moves the
    // cursor.
    const std::string invoice(text::trim(header.text("vars")));
    w.open("inv:invoiceDetail");
    int item = 0;
    // Stops at the first row that is not an item and leaves the cursor on it. The outer loop then
    // examines that row itself; one more skip here would lose the next header.
    for (rows.skip(1); kind(rows, columns, kItemRow); rows.skip(1))
      writeItems(w, Rec(rows, columns), form, invoice, ++item, out.unwritten);
    w.close();
    w.close();
    w.close();
  }
  // The elements still open, such as the pack's root, are closed by `finish`. The marks come after
  // this line because a failure to write throws and so never reaches them.
  writePack(out.file, w.finish());
  if (faktury) markPrinted(*faktury, marks);
  s.dialogs().notice(closingMessage(" Vytvořen soubor " + kInvoicePackFile, "Nezapsáno faktur: ", out.left) +
                     unwrittenNote(out.unwritten));
  return out;
}

// Rows of one table appended to a work table as whole record images, each
// field by its name, a batch at a time: filling the work tables through
// buffered sets cost more than the rest of the pack. A text column of the
// same width and code page is copied as its bytes (a zero byte read as the
// blank a read gives), every other one decoded and encoded; a memo's text
// waits until the images are stored and then goes into its row.
class RowCopier {
 public:
  RowCopier(db::Table& from, db::Table& to)
      : to_(to), blank_(db::blankRecord(to.structure())), base_(to.recordCount()) {
    // Copying bytes is right only when both tables store text in the same code page and the fields
    // have equal widths; otherwise the value must be decoded and encoded again.
    const bool sameCodePage = from.storage().codePage() == to.storage().codePage();
    for (int i = 0; i < from.structure().fieldCount(); ++i) {
      const db::Field& f = from.structure().field(i);
      // Fields are matched by name, so the two tables may hold them in a different order. The
      // pairs are settled here once and then reused for each row, which is why `copy` must be
      // given a table with the structure used here.
      const int j = to.field(f.name);
      const db::Field& t = to.structure().field(j);
      const bool memo = t.type == db::FieldType::Memo || t.type == db::FieldType::General;
      const bool bytes = sameCodePage && f.type == db::FieldType::Character && t.type == db::FieldType::Character &&
                         f.width == t.width;
      columns_.push_back({i, j, memo ? Copy::Memo : bytes ? Copy::Bytes : Copy::Value});
    }
  }
  // The current row of `from`.
  void copy(const db::Table& from) {
    // Flushes before adding once 256 images are waiting: the 257th row sends the first 256 and
    // then starts a new batch.
    if (images_.size() >= kBatch * blank_.size()) flush();
    images_ += blank_;
    ++rows_;
    // Taken after the append, since growing the string may move its buffer and make an earlier
    // pointer invalid.
    char* image = images_.data() + (images_.size() - blank_.size());
    // The number the row will get once it is stored: the count at construction plus the rows
    // copied so far. An empty target gives 1 to the first row. Rows added to the target by another
    // route in the meantime would shift the numbers and send memos to the wrong records.
    const std::int64_t recno = static_cast<std::int64_t>(base_ + rows_);
    const db::Row row = from.row();
    for (const Column& c : columns_) {
      const db::Field& f = from.structure().field(c.from);
      const bool memoFrom = f.type == db::FieldType::Memo;
      const db::Field& t = to_.structure().field(c.to);
      switch (c.copy) {
        case Copy::Memo: {
          std::string text = memoFrom ? row.memo(c.from) : row.get(c.from).text();
          // Only memos with text are kept; for the others the blank image already is the right
          // content.
          if (!text.empty()) memos_.push_back({recno, c.to, std::move(text)});
          break;
        }
        case Copy::Bytes: {
          const std::string_view raw = row.raw(c.from);
          char* p = image + t.offset;
          // The loop runs over the source width, which fits because this way is chosen only for
          // fields of equal width.
          for (std::size_t k = 0; k < raw.size(); ++k) p[k] = raw[k] == '\0' ? ' ' : raw[k];
          break;
        }
        case Copy::Value:
          db::encodeField(t, memoFrom ? db::Value(row.memo(c.from)) : row.get(c.from), image,
                          to_.storage().codePage(), to_.fileName());
          break;
      }
    }
  }
  // Stores the rows (throws db::DbError).
  void store() {
    // The last batch must be in the table before the memos, because each of them moves to its
    // record by number. Nothing calls this on destruction, so rows still waiting are lost if the
    // caller leaves it out.
    flush();
    for (const Memo& m : memos_) {
      to_.go(m.recno);
      to_.set(m.field, db::Value(m.text));
    }
    storeWorkTable(to_);
  }

 private:
  static constexpr std::size_t kBatch = 256;
  enum class Copy { Bytes, Value, Memo };
  struct Column {
    int from, to;
    Copy copy;
  };
  struct Memo {
    std::int64_t recno;
    int field;
    std::string text;
  };
  void flush() {
    if (!images_.empty()) to_.appendImages(images_);
    images_.clear();
  }
  db::Table& to_;
  std::string blank_, images_;
  std::uint32_t base_;
  std::size_t rows_ = 0;
  std::vector<Column> columns_;
  std::vector<Memo> memos_;
};

PackOutcome partnerPack(Session& s, const PohodaSettings& settings, db::Table& rows, db::Table& adresys, Form form) {
  const std::vector<db::FieldDef> fields = data::Catalogue::instance().find("ADRETE")->fields;
  // Three steps follow: `ADRESYb` gets each partner number used by the headers once, `bezdupl` the
  // distinct combinations of town, name and company number, and `adresya` the first partner of
  // each combination. The pack is written from the last one.
  db::Table& b = freshWorkTable(s, "ADRESYb", fields);
  {
    std::set<std::string> taken;
    const std::string order = adresys.order();
    const std::int64_t at = adresys.eof() ? 0 : adresys.recno();
    adresys.setOrder("dodavatel");
    RowCopier copier(adresys, b);
    Columns columns(rows);
    const int dodal = columns("dodal");
    for (bool ok = rows.goTop(); ok; ok = rows.skip(1)) {
      if (!kind(rows, columns, kHeaderRow)) continue;
      const Decimal number = rows.row().number(dodal);
      // Numbers 7, 7, 0, 12 lead to lookups of 7 and 12 only. The number is noted before the
      // search, so one missing from the address book is not searched for again. No cap applies
      // here: partners of invoices left out of the invoice pack are included too.
      if (number.isZero() || !taken.insert(number.toString()).second) continue;
      if (!adresys.seek(db::Value(number), true)) continue;
      copier.copy(adresys);
    }
    adresys.setOrder(order);
    if (at > 0) adresys.go(at);
    copier.store();
  }
  db::Table& a = freshWorkTable(s, "adresya", fields);
  db::Table& combos = freshWorkTable(
      s, "bezdupl", {{"obec", db::FieldType::Character, 30}, {"firma", db::FieldType::Character, 40}, {"ico", db::FieldType::Character, 10}});
  // Compares the three field texts as read, so two partner numbers with the same town, name and
  // company number end as one address, the one met first.
  std::set<std::tuple<std::string, std::string, std::string>> seen;
  std::vector<std::int64_t> firsts;
  {
    db::ImageWriter names(combos, 256);
    const int fromFields[] = {b.field("obec"), b.field("firma"), b.field("ico")};
    const int toFields[] = {combos.field("obec"), combos.field("firma"), combos.field("ico")};
    for (bool ok = b.goTop(); ok; ok = b.skip(1)) {
      const db::Row row = b.row();
      std::string obec = row.text(fromFields[0]), firma = row.text(fromFields[1]), ico = row.text(fromFields[2]);
      // The strings are copied into the set here, which leaves them free to be moved into the work
      // table below.
      if (!seen.emplace(obec, firma, ico).second) continue;
      names.add();
      names.set(toFields[0], db::Value(std::move(obec)));
      names.set(toFields[1], db::Value(std::move(firma)));
      names.set(toFields[2], db::Value(std::move(ico)));
      firsts.push_back(b.recno());
    }
    names.finish();
  }
  RowCopier copier(b, a);
  // The record numbers were collected in reading order, so the addresses keep the order in which
  // their partners first appear among the invoices.
  for (std::int64_t r : firsts) {
    b.go(r);
    copier.copy(b);
  }
  storeWorkTable(combos);
  copier.store();

  s.dialogs().status("Čekejte až se objeví text 'Vytvořen soubor ADRETE.XML'");
  PackOutcome out;
  out.file = s.firmFolder() / kAddressPackFile;
  const std::size_t cap = form == Form::Live ? kInvoicePartnerCap : kTestPartnerCap;
  PohodaWriter w("windows-1250");
  startAddressPack(w, settings.importerIco);
  for (bool ok = a.goTop(); ok; ok = a.skip(1)) {
    // The loop goes on after the cap merely to count, so that the closing message can tell how
    // many addresses are missing.
    if (out.written == cap) {
      ++out.left;
      continue;
    }
    ++out.written;
    s.dialogs().status(std::to_string(out.written));
    AddressItem item;
    // Here the ampersand gives way to a space, while the invoice header puts "a" in its place, so
    // the same company can be spelled differently in the two packs.
    const std::string name = replaceFirstAmpersand(trimmed(a, "firma"), " ");
    // Only the live form cuts the company name to 30 characters; the contact name below is cut in
    // both.
    item.company = form == Form::Live ? text::left(name, 30) : name;
    item.division = "Test oddělení";
    item.name = text::left(replaceFirstAmpersand(trimmed(a, "jmeno"), " "), 30);
    item.city = trimmed(a, "obec").empty() ? ".." : trimmed(a, "obec");
    item.street = a.text("ulice");
    item.zip = a.text("psc");
    item.ico = a.text("ico");
    item.dic = a.text("dico");
    item.shipCity = item.city;
    item.shipStreet = item.street;
    item.phone = a.text("telcislo");
    item.fax = a.text("fax");
    item.email = form == Form::Live ? a.text("mail1") : std::string();
    item.web = form == Form::Live ? a.text("www") : kTestWeb;
    item.maturity = "20";
    item.message = "Test message 1.";
    std::tie(item.account, item.bankCode) = splitBankAccount(a.text("bucet"));
    writeAddressItem(w, item);
  }
  writePack(out.file, w.finish());
  // The work tables are closed once the file is written; the references `a`, `b` and `combos` must
  // not be used after this.
  for (const char* t : {"ADRESYb", "adresya", "bezdupl"}) s.data().close(t);
  const std::string closing = form == Form::Live ? " Vytvořen soubor ADRETE.XML - KONEC" : " Vytvořen soubor ADRETE.XML ";
  s.dialogs().notice(closingMessage(closing, "Nezapsáno adres: ", out.left));
  return out;
}

InvoicePackOutcome run(Session& s, const PohodaSettings& settings, Form form) {
  db::KeepSelection keep(s.data());
  data::openInstallation(s);
  db::Table& rows = data::firmTable(s, "odfapr");
  // The item rows belong to the header stored before them, so the rows have to be read in their
  // stored order and not through an index.
  rows.setOrder("");
  db::Table& adresys = s.data().get("adresys");
  if (form == Form::Live)
    s.dialogs().notice("Čekejte a odmačkávejte dokud se neobjeví text 'Vytvořen soubor ADRETE.XML - KONEC'");
  InvoicePackOutcome out;
  out.invoices = invoicePack(s, settings, rows, adresys, form);
  out.partners = partnerPack(s, settings, rows, adresys, form);
  // Closed only now, because both passes read the same table.
  s.data().close("odfapr");
  return out;
}

}  // namespace

std::string unwrittenNote(const std::vector<UnwrittenAmount>& unwritten) {
  if (unwritten.empty()) return {};
  constexpr std::size_t kNamed = 10;
  std::string note = "\n" + kUnwrittenHeading;
  // Names at most ten items: twelve entries give ten lines and a last line with the remaining 2.
  for (std::size_t i = 0; i < unwritten.size() && i < kNamed; ++i) {
    const UnwrittenAmount& u = unwritten[i];
    note += "\nfaktura " + u.invoice + ", položka " + std::to_string(u.item);
    if (!u.text.empty()) note += " " + u.text;
  }
  if (unwritten.size() > kNamed) note += "\na dalších " + std::to_string(unwritten.size() - kNamed);
  return note;
}

InvoicePackOutcome u2expohodfapr(Session& s, const PohodaSettings& settings) { return run(s, settings, Form::Live); }
InvoicePackOutcome u2expohodfaps(Session& s, const PohodaSettings& settings) { return run(s, settings, Form::Test); }

}  // namespace obr::exchange
