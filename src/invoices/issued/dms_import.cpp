/*
 * Brings a sales file into the issued book `odfa` and the journal `denik`. Source rows are staged
 * in `odfaprks`, given accounts from the mapping table `u2druza`, summed into one document per
 * number, limited to a range of issue dates and copied to `odfaprks1`. Each remaining document is
 * then checked against the book, tied to a partner and posted. A book row and its journal rows are
 * committed together, one document at a time, so a stop midway keeps the documents already posted.
 */
#include "invoices/issued/dms_import.h"

#include <map>
#include <optional>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "partners/partner_record.h"
#include "runtime/conversions.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/link_key.h"
#include "runtime/text.h"
#include "shell/menu_steps.h"

namespace obr::invoices {

namespace {

using db::FieldType;

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// Characters from..from+n (from 0) of a UTF-8 text.
std::string chars(std::string_view utf8, std::size_t from, std::size_t n) { return text::mid(utf8, from, n); }

// A text into a character field, cut to its width.
void setText(db::Table& t, std::string_view field, std::string_view value) {
  const int f = t.field(field);
  t.set(f, db::Value(text::left(value, static_cast<std::size_t>(t.structure().field(f).width))));
}

std::string numberWithoutBlanks(const Decimal& d, int width = 10) { return trimmed(numberText(d, width)); }

bool kindIn(std::string_view kind, std::initializer_list<std::string_view> kinds) {
  for (std::string_view k : kinds)
    if (kind == k) return true;
  return false;
}

bool raisedKind(std::string_view kind) { return kindIn(kind, {"49", "50", "51"}); }
bool cashKind(std::string_view kind) { return kindIn(kind, {"90", "67", "66"}); }
bool skippedKind(std::string_view kind) { return kindIn(kind, {"75", "71"}); }

// Closes the tables the import opened under its own names, however it ends.
struct OpenedHere {
  Session& s;
  std::vector<std::string> aliases;
  // The import closes `dmsvstup` itself once the rows are staged, so the alias may already be gone
  // here; after an early return it is still open.
  ~OpenedHere() {
    for (const std::string& a : aliases)
      if (s.data().isOpen(a)) s.data().close(a);
  }
};

// A table's filter, order and row put back when it goes out of scope, for
// reading every row of a book whatever the register shows.
class WholeTable {
 public:
  // Only the filter is lifted here. The order stays as it was, so a caller that needs another one
  // sets it after constructing the guard.
  explicit WholeTable(db::Table& t) : t_(t), filter_(t.filter()), order_(t.order()), recno_(t.recno()) {
    t_.clearFilter();
  }
  // Filter and order go back before the row is looked up, and a row that cannot be reached leaves
  // the table on its last one. Errors are swallowed because an exception leaving a destructor
  // would end the program.
  ~WholeTable() {
    try {
      t_.setFilter(filter_);
      t_.setOrder(order_);
      if (!t_.go(recno_)) t_.goBottom();
    } catch (...) {
    }
  }
  // A copy would put the same table back a second time, at a moment nobody expects.
  WholeTable(const WholeTable&) = delete;
  WholeTable& operator=(const WholeTable&) = delete;

 private:
  db::Table& t_;
  db::Predicate filter_;
  std::string order_;
  std::int64_t recno_;
};

// The table of the catalogue in the firm folder, made when it is missing,
// with the given fields added when it lacks them; open shared afterwards.
db::Table& firmTableWith(Session& s, const std::string& alias, const std::vector<db::FieldDef>& added,
                         bool emptied) {
  const data::TableSpec* spec = data::Catalogue::instance().find(alias);
  const std::filesystem::path folder = s.firmFolder();
  // The table is reopened exclusively below, so an instance already open has to go first. A
  // reference taken before this call must not be used after it; callers go on with the returned
  // one.
  if (s.data().isOpen(alias)) s.data().close(alias);
  const std::filesystem::path file = data::tableFile(*spec, folder);
  if (!std::filesystem::exists(file)) data::createTable(*spec, folder, &s.clock());
  {
    db::OpenMode mode;
    // Changing the structure and emptying the file both happen under this exclusive opening, which
    // ends before the table is opened again for normal work.
    mode.exclusive = true;
    db::Table& t = s.data().open(file, alias, mode);
    std::vector<db::FieldDef> missing;
    for (const db::FieldDef& f : added)
      if (t.structure().indexOf(f.name) < 0) missing.push_back(f);
    try {
      if (!missing.empty()) t.alter(missing);
      if (emptied) t.zap();
    } catch (...) {
      // Without this close a failed change would leave the alias open exclusively for the rest of
      // the session.
      s.data().close(alias);
      throw;
    }
    s.data().close(alias);
  }
  return data::firmTable(s, alias);
}

// The columns an older transfer table lacks: the customer's data, then the evidence number.
std::vector<db::FieldDef> customerColumns(const db::Structure& st) {
  std::vector<db::FieldDef> out;
  // The seven customer columns are judged as one group by `ico` alone, while `evidcislo` is tested
  // separately. A table with `ico` but no `evidcislo` therefore gets one column, and one with
  // neither gets eight.
  if (st.indexOf("ico") < 0)
    out = {{"ico", FieldType::Character, 10}, {"dic", FieldType::Character, 14},
           {"obec", FieldType::Character, 25}, {"ulic", FieldType::Character, 30},
           {"psc", FieldType::Character, 6},   {"jmen", FieldType::Character, 60},
           {"ident", FieldType::Numeric, 20}};
  if (st.indexOf("evidcislo") < 0) out.push_back({"evidcislo", FieldType::Character, 12});
  return out;
}

bool yes(Session& s, const std::string& question, bool answeredYes) {
  // When the answer is already given, the question is not shown at all; this is how a cashier's
  // run passes through the steps unasked.
  return answeredYes || anone(s, question) == "A";
}

bool loginBegins(const SharedValues& v, std::string_view prefix) {
  // Any text begins with an empty prefix, so without the first test an empty one would match every
  // login.
  return !prefix.empty() && trimmed(v.text("qloginjm")).starts_with(prefix);
}

// ---- the transfer rows ---------------------------------------------------------------------

void appendTransferRow(db::Table& src, db::Table& t, const std::string& block) {
  const std::string upkd = src.text("upkd");
  const std::string kind = chars(upkd, 0, 2);
  // The item sits in the 17th to 19th character of the key, counted from one; the document kind is
  // the first two.
  const std::string item = chars(upkd, 16, 3);
  const Decimal number = src.number("dokl_cis");
  const Decimal customer = src.number("zakzn_id");
  const Decimal pc = src.number("pc");
  const Decimal method = src.number("zpus_platb");
  // For a name "Firma", customer 57 and document 12, the subject becomes "Firma 57", with type "E"
  // "Firma 57 ST", and with type "Z" "Firma 12". Payment method 2 puts "*K" before the number, as
  // in "Firma *K57".
  std::string subject = trimmed(src.text("zakzn_jmen")) + " " + (method == Decimal(2) ? "*K" : "");
  const std::string type = src.text("dokl_druh");
  if (type.starts_with("Z"))
    subject += trimmed(numberText(number, 4));
  else if (type.starts_with("E"))
    subject += numberWithoutBlanks(customer) + " ST";
  else
    subject += numberWithoutBlanks(customer);
  const Date issued = dmsDate(src.text("dokl_dat"));

  t.appendBlank();
  setText(t, "predmet", subject);
  // Documents are later summed by number alone, so raising these kinds keeps them apart from a
  // document of another kind with the same source number: 125 becomes 20125.
  t.set("porci", raisedKind(kind) ? number + Decimal(20000) : number);
  // For items 111 and 106 the same `pc` also goes into its own column below, which lets
  // appendJournalRows take it out of the sales amount and post it as an instalment.
  t.set("castka", item == "111" || item == "106" ? pc : src.number("zaklad_0"));
  t.set("castka23", src.number("zaklad_1"));
  t.set("castka5", src.number("zaklad_2"));
  t.set("dandph23", src.number("dph_1"));
  t.set("dandph5", src.number("dph_2"));
  setText(t, "blok", block);
  setText(t, "klic", upkd);
  t.set("datvy", issued);
  t.set("datum", dmsDate(src.text("duzp_dat")));
  t.set("datspl", dmsDate(src.text("splat_dat")));
  // Method 1 counts as paid on the day of issue. A filled date later selects the cash account in
  // the fallback of giveAccounts and adds the payment row to an invoice's journal.
  t.set("datzapl", method == Decimal(1) ? issued : Date());
  // "H" marks a cash document and "U" an invoice; the mark decides the numbering, the duplicate
  // test and the journal kind.
  t.set("zpupla", std::string(cashKind(kind) ? "H" : "U"));
  t.set("pc111", item == "111" ? pc : Decimal());
  t.set("pc101", item == "101" ? pc : Decimal());
  t.set("pc106", item == "106" ? pc : Decimal());
  t.set("pc700", item == "700" ? pc : Decimal());
  // Items 105 and 102 share this column, which is subtracted from the book amount and journalled
  // as an advance.
  t.set("pc105", item == "105" || item == "102" ? pc : Decimal());
  setText(t, "ico", src.text("zakzn_ico"));
  setText(t, "dic", src.text("zakzn_dic"));
  setText(t, "obec", src.text("zakzn_obec"));
  setText(t, "ulic", src.text("zakzn_ulic"));
  setText(t, "psc", src.text("zakzn_psc"));
  setText(t, "jmen", src.text("zakzn_jmen"));
  t.set("ident", customer);
  // Built from the source number, not the raised one in `porci`.
  setText(t, "evidcislo", src.text("dokl_pfx") + numberWithoutBlanks(number));
}

struct MappingRow {
  // `druh12` is kept as the table returns it: exactRow compares it whole, while giveAccounts trims
  // it before matching.
  std::string druh12, druh34, md, dal, blok, stredisko, pc700, pc111, hotove;
};

std::vector<MappingRow> mappingRows(Session& s) {
  std::vector<MappingRow> rows;
  db::Table& m = data::firmTable(s, "u2druza");
  WholeTable whole(m);
  // The sequence of the rows matters, because giveAccounts takes the first one that fits.
  m.setOrder("");
  m.scan([&](db::Table& t) {
    rows.push_back({t.text("druh12"), t.text("druh34"), trimmed(t.text("md")), trimmed(t.text("dal")),
                    t.text("blok"), t.text("stredisko"), trimmed(t.text("pc700")), trimmed(t.text("pc111")),
                    trimmed(t.text("hotove"))});
  });
  return rows;
}

// The account step: the first row whose trimmed kind is a leading part of
// the item's kind, else the fallback row "1234".
void giveAccounts(db::Table& t, const std::vector<MappingRow>& mapping, const std::string& cashAccount) {
  // The first matching row wins, not the longest: a row "4" standing before a row "49" takes kind
  // "49" too. A blank `druh12` is a leading part of any kind, so rows after it are not reached.
  const MappingRow* fallback = nullptr;
  for (const MappingRow& r : mapping)
    if (trimmed(r.druh12) + trimmed(r.druh34) == "1234" && !fallback) fallback = &r;
  WholeTable whole(t);
  t.setOrder("");
  t.scan([&](db::Table& row) {
    const std::string kind = chars(row.text("klic"), 0, 2);
    const MappingRow* found = nullptr;
    for (const MappingRow& r : mapping)
      if (kind.starts_with(trimmed(r.druh12))) {
        found = &r;
        break;
      }
    if (found) {
      setText(row, "md", found->md);
    } else if (fallback) {
      found = fallback;
      // The fallback alone looks at the payment: a paid row gets the cash account of the current
      // block, an unpaid one the account of the mapping row.
      setText(row, "md", row.date("datzapl").isEmpty() ? fallback->md : cashAccount);
    } else {
      // With neither a match nor a fallback the row keeps what it was staged with, including its
      // block.
      return;
    }
    setText(row, "dal", found->dal);
    // Replaces the block given at staging. The new value goes into the document's link key and
    // chooses the cash number series.
    setText(row, "blok", found->blok);
    setText(row, "stredisko", found->stredisko);
  });
}

// ---- the documents ---------------------------------------------------------------------------

struct Document {
  // The key under which the rows were summed. A cash document is entered in the book under a
  // different number, drawn from its series when it is posted.
  long long number = 0;
  Decimal castka, castka23, castka5, dandph23, dandph5, pc111, pc101, pc105, pc700, pc106;
  std::string blok, stredisko, md, dal, predmet, ico, dic, psc, obec, ulic, jmen, zpupla, evidcislo, klic, vazkli;
  Date datum, datvy, datspl, datzapl;
  Decimal ident;

  std::string kind() const { return chars(klic, 0, 2); }
  // The book's total of the document (its advance is not the book's).
  Decimal bookTotal() const { return castka23 + castka5 + dandph23 + castka - pc105 + dandph5; }
};

std::map<long long, Document> sumDocuments(db::Table& t) {
  std::map<long long, Document> docs;
  WholeTable whole(t);
  t.setOrder("");
  t.scan([&](db::Table& r) {
    const long long n = r.number("porci").toInt64().value_or(0);
    // The first row of a number creates an empty document and later ones add to it. Amounts
    // accumulate, while texts and dates are overwritten, so the last row read decides them. The
    // map is ordered by number, which also fixes the order of posting.
    Document& d = docs[n];
    d.number = n;
    d.castka += r.number("castka");
    d.castka23 += r.number("castka23");
    d.castka5 += r.number("castka5");
    d.dandph23 += r.number("dandph23");
    d.dandph5 += r.number("dandph5");
    d.pc111 += r.number("pc111");
    d.pc101 += r.number("pc101");
    d.pc105 += r.number("pc105");
    d.pc700 += r.number("pc700");
    d.pc106 += r.number("pc106");
    d.blok = r.text("blok");
    d.stredisko = r.text("stredisko");
    d.md = trimmed(r.text("md"));
    d.dal = trimmed(r.text("dal"));
    d.datum = r.date("datum");
    d.datvy = r.date("datvy");
    d.datspl = r.date("datspl");
    d.datzapl = r.date("datzapl");
    d.predmet = r.text("predmet");
    d.ident = r.number("ident");
    d.ico = r.text("ico");
    d.dic = r.text("dic");
    d.psc = r.text("psc");
    d.obec = r.text("obec");
    d.ulic = r.text("ulic");
    d.jmen = r.text("jmen");
    d.zpupla = r.text("zpupla");
    d.evidcislo = r.text("evidcislo");
    d.klic = r.text("klic");
  });
  return docs;
}

void writeDocument(db::Table& t, const Document& d) {
  // Leaves the row uncommitted; the caller commits the whole batch at once.
  t.appendBlank();
  t.set("porci", Decimal(d.number));
  for (const auto& [f, v] : std::initializer_list<std::pair<const char*, Decimal>>{
           {"castka", d.castka}, {"castka23", d.castka23}, {"castka5", d.castka5}, {"dandph23", d.dandph23},
           {"dandph5", d.dandph5}, {"pc111", d.pc111}, {"pc101", d.pc101}, {"pc105", d.pc105},
           {"pc700", d.pc700}, {"pc106", d.pc106}, {"ident", d.ident}})
    t.set(f, v);
  for (const auto& [f, v] : std::initializer_list<std::pair<const char*, const std::string*>>{
           {"blok", &d.blok}, {"stredisko", &d.stredisko}, {"md", &d.md}, {"dal", &d.dal},
           {"predmet", &d.predmet}, {"ico", &d.ico}, {"dic", &d.dic}, {"psc", &d.psc}, {"obec", &d.obec},
           {"ulic", &d.ulic}, {"jmen", &d.jmen}, {"zpupla", &d.zpupla}, {"evidcislo", &d.evidcislo},
           {"klic", &d.klic}, {"vazkli", &d.vazkli}})
    setText(t, f, *v);
  t.set("datum", d.datum);
  t.set("datvy", d.datvy);
  t.set("datspl", d.datspl);
  t.set("datzapl", d.datzapl);
}

Decimal bookRowTotal(const db::Table& odfa) {
  // No advance is subtracted here, because posting already stores `castka` without it. With
  // `castka` 1000 and an advance of 200 the book holds 800, which is what Document::bookTotal
  // gives for the same document.
  return odfa.number("castka23") + odfa.number("castka5") + odfa.number("castka") + odfa.number("dandph23") +
         odfa.number("dandph5");
}

// A book row the document repeats: the same total, dates and kind, a
// centre, block and subject the document's begin with, and for an invoice
// the same number. Found by seeking the issue date.
bool findDuplicate(db::Table& odfa, const Document& d) {
  // On success the book stays on the repeated row, which duplicateQuestion then reads. The order
  // is changed and not put back here; the caller's WholeTable does that and also lifts the filter,
  // so rows hidden in the register are compared too.
  odfa.setOrder("datvy");
  if (!odfa.seek(db::Value(d.datvy))) return false;
  const std::string centre = trimmed(d.stredisko), block = trimmed(d.blok), subject = trimmed(d.predmet);
  // In this order rows of one issue date stand together, so the loop ends at the first other date.
  for (; !odfa.eof() && odfa.date("datvy") == d.datvy; odfa.skip(1)) {
    if (bookRowTotal(odfa) != d.bookTotal() || odfa.date("datum") != d.datum ||
        trimmed(odfa.text("zpupla")) != trimmed(d.zpupla))
      continue;
    // The book's text has to be the beginning of the document's, not the other way round. A book
    // row with a blank centre, block or subject therefore passes that part of the test.
    if (!centre.starts_with(trimmed(odfa.text("stredisko"))) || !block.starts_with(trimmed(odfa.text("blok"))) ||
        !subject.starts_with(trimmed(odfa.text("predmet"))))
      continue;
    // Cash documents get a new number when posted, so their source number says nothing about a
    // repetition and is not compared.
    if (trimmed(d.zpupla) == "U" && odfa.number("porci") != Decimal(d.number)) continue;
    return true;
  }
  return false;
}

std::string duplicateQuestion(const db::Table& odfa) {
  return "Duplicita, porci " + numberText(odfa.number("porci"), 8) + " " + trimmed(odfa.text("predmet")) +
         " částka " + numberText(bookRowTotal(odfa), 12, 2) + " datvy " + odfa.date("datvy").format() + " datum " +
         odfa.date("datum").format() + " blok " + trimmed(odfa.text("blok")) + " stred " +
         trimmed(odfa.text("stredisko")) + ",zapsat?";
}

struct Partner {
  // False stops the whole import. True with `number` 0 means the document is posted without a
  // partner.
  bool ok = true;
  long long number = 0;
  bool created = false;
};

Partner partnerOf(Session& s, const Document& d) {
  Partner p;
  if (d.ident <= Decimal(0)) return p;
  db::Table& adresys = data::firmTable(s, "adresys");
  {
    // The inner scope puts the filter, order and row of `adresys` back before a new number is
    // drawn.
    WholeTable whole(adresys);
    adresys.setOrder("");
    if (adresys.locate([&](const db::Row& r) { return r.number(r.structure().require("intcislo")) == d.ident; })) {
      p.number = adresys.number("dodavatel").toInt64().value_or(0);
      return p;
    }
  }
  // A partner is created only for a customer that has an `ico`; others are posted with partner
  // number 0.
  if (trimmed(d.ico).empty()) return p;
  const std::optional<long long> number = partners::drawPartnerNumber(s, adresys);
  if (!number) {
    p.ok = false;
    return p;
  }
  WholeTable whole(adresys);
  adresys.appendBlank();
  setText(adresys, "ico", d.ico);
  setText(adresys, "obec", d.obec);
  setText(adresys, "dico", d.dic);
  setText(adresys, "ulice", d.ulic);
  setText(adresys, "psc", d.psc);
  setText(adresys, "firma", d.jmen);
  adresys.set("dodavatel", Decimal(*number));
  // The customer number lets the next import find the partner; one too
  // long for the field is left out rather than the partner.
  try {
    adresys.set("intcislo", d.ident);
  } catch (const db::DbError&) {
  }
  // The partner is stored on its own before the document is, so it remains even when the
  // document's commit fails afterwards.
  if (!adresys.commit(db::Scope::Row, true).ok) {
    adresys.revert(db::Scope::Row);
    p.ok = false;
    return p;
  }
  p.number = *number;
  p.created = true;
  return p;
}

void appendJournalRow(db::Table& denik, const Document& d, const std::string& kind, const std::string& md,
                      const std::string& dal, const Decimal& amount, const std::string& text) {
  denik.appendBlank();
  denik.set("datum", d.datum);
  setText(denik, "vazkli", d.vazkli);
  setText(denik, "blok", d.blok);
  setText(denik, "stredisko", d.stredisko);
  setText(denik, "cisdokl", numberText(Decimal(d.number), 6));
  setText(denik, "druhdok", kind);
  setText(denik, "md", md);
  setText(denik, "dal", dal);
  denik.set("castka", amount);
  setText(denik, "popis", text);
}

void appendJournalRows(db::Table& denik, const Document& d, const MappingRow& r) {
  const bool invoice = trimmed(d.zpupla) == "U";
  const std::string kind = invoice ? "FO" : "HV";
  // Example of an unpaid invoice with `castka` 100, `castka23` 1000, `dandph23` 230 and `pc111`
  // 100: the sales row gets 1100 - 100 = 1000, the tax row 230 and the instalment row 100. If it
  // was paid on issue, a "UO" row of 1330 follows.
  const Decimal instalments = d.pc111 + d.pc101 + d.pc106;
  appendJournalRow(denik, d, kind, r.md, r.dal, d.castka + d.castka23 + d.castka5 - (instalments + d.pc700),
                   d.predmet);
  if (!d.dandph23.isZero() || !d.dandph5.isZero())
    appendJournalRow(denik, d, kind, r.md, "343.20", d.dandph23 + d.dandph5, "DPH na výstupu");
  // In the rounding and instalment rows the mapping's `md` account changes sides and stands in
  // `dal`.
  if (!d.pc700.isZero()) appendJournalRow(denik, d, kind, r.pc700, r.md, d.pc700, "Zaokrouhlení");
  if (!instalments.isZero()) appendJournalRow(denik, d, kind, r.pc111, r.md, instalments, "Splátka");
  // The advance uses fixed accounts, independent of the mapping row.
  if (!d.pc105.isZero()) appendJournalRow(denik, d, kind, "311.20", "324.10", d.pc105, "Záloha");
  // Only invoices get this row; a cash document is recorded by its "HV" rows alone.
  if (invoice && !d.datzapl.isEmpty())
    appendJournalRow(denik, d, "UO", r.hotove, r.md, d.dandph23 + d.dandph5 + d.castka + d.castka23 + d.castka5,
                     "Zaplaceno hotově");
}

const MappingRow* exactRow(const std::vector<MappingRow>& mapping, std::string_view kind) {
  // Needs the whole kind to be equal, unlike the leading-part match of giveAccounts. The result
  // points into `mapping`, so the vector must outlive it unchanged.
  for (const MappingRow& r : mapping)
    if (r.druh12 == kind) return &r;
  return nullptr;
}

}  // namespace

const std::vector<std::string>& dmsSourceFields() {
  // Covers the columns appendTransferRow reads. One newly read there belongs here as well, so that
  // its absence is reported before any table is changed.
  static const std::vector<std::string> fields{
      "dokl_pfx",   "dokl_cis",   "dokl_druh",  "upkd",     "zakzn_jmen", "zakzn_id", "zakzn_ico",
      "zakzn_dic",  "zakzn_obec", "zakzn_ulic", "zakzn_psc", "zpus_platb", "dokl_dat", "duzp_dat",
      "splat_dat",  "zaklad_0",   "zaklad_1",   "zaklad_2",  "dph_1",      "dph_2",    "pc"};
  return fields;
}

Date dmsDate(std::string_view text) {
  // Expects a date followed by a blank and takes only what precedes it. Text without a blank, or
  // one that does not parse, gives an empty date.
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {};
  return Date::parse(text.substr(0, blank)).value_or(Date());
}

DmsImportResult importDmsSales(Session& s, const std::filesystem::path& file, const DmsImportSteps& steps) {
  DmsImportResult out;
  SharedValues& v = s.values();
  db::KeepSelection keep(s.data());
  // Returns the result with the counts reached so far, so documents posted before a stop are still
  // reported.
  auto stop = [&](const std::string& message) {
    out.message = message;
    zprava(s, message, true);
    return out;
  };
  if (file.empty()) return stop(kDmsNoFile);
  const std::string name = file.filename().string();

  // The source first: a file the import cannot read whole changes nothing.
  OpenedHere opened{s, {"dmsvstup"}};
  if (s.data().isOpen("dmsvstup")) s.data().close("dmsvstup");
  db::Table* source = nullptr;
  try {
    db::OpenMode mode;
    mode.exclusive = true;
    mode.readOnly = true;
    source = &s.data().open(file, "dmsvstup", mode);
  } catch (const db::DbError& e) {
    return stop("Soubor z DMS " + name + " nelze otevřít: " + e.what());
  }
  for (const std::string& f : dmsSourceFields())
    if (source->structure().indexOf(f) < 0)
      return stop("Soubor z DMS " + name + " nemá pole " + f + ", import nebyl proveden");
  // The item is read from positions 16 to 18 counted from zero, so 19 characters is the least
  // width that holds it.
  if (source->structure().field(source->field("upkd")).width < 19)
    return stop("Pole upkd souboru z DMS " + name + " je kratší než 19 znaků, import nebyl proveden");

  std::string korb = trimmed(v.text("QKORB"));
  if (korb.empty()) korb = "KORB";
  const bool cashier = loginBegins(v, korb);
  // A cashier is asked none of the three step questions and sees no transfer table. The master
  // login only skips the question about accounts.
  const bool master = loginBegins(v, shell::kMasterLogin);

  db::Table* bloky = s.data().find("bloky");
  // Both values come from the row `bloky` stands on now; with the table closed or past its end
  // they are blank.
  const std::string block = bloky && !bloky->eof() ? bloky->text("blok") : std::string();
  const std::string cashAccount = bloky && !bloky->eof() ? trimmed(bloky->text("pokimp")) : std::string();

  try {
    db::Table& probe = data::firmTable(s, "odfaprks");
    const std::vector<db::FieldDef> added = customerColumns(probe.structure());
    db::Table& transfer = added.empty() ? probe : firmTableWith(s, "odfaprks", added, false);
    zprava(s, kDmsWait);
    // If clearing is declined, rows of an earlier run stay and are summed with the new ones,
    // number by number.
    if (yes(s, kDmsClear, cashier)) {
      WholeTable whole(transfer);
      transfer.setOrder("");
      transfer.scan([](db::Table& t) { t.deleteRow(); });
      if (!transfer.commit().ok) {
        transfer.revert();
        return stop("Komunikační soubor nelze vynulovat");
      }
    }
    if (yes(s, kDmsLoad, cashier)) {
      source->setOrder("");
      source->scan([&](db::Table& src) {
        const std::string kind = chars(src.text("upkd"), 0, 2);
        // These rows are not staged at all, so they reach neither the sums nor the book.
        if (src.text("dokl_pfx").starts_with("IN") || skippedKind(kind)) return;
        appendTransferRow(src, transfer, block);
      });
      if (!transfer.commit().ok) {
        transfer.revert();
        return stop("Položky z DMS nelze zapsat do komunikačního souboru");
      }
    }
    const std::vector<MappingRow> mapping = mappingRows(s);
    if (yes(s, kDmsAccounts, cashier || master)) {
      giveAccounts(transfer, mapping, cashAccount);
      if (!transfer.commit().ok) {
        transfer.revert();
        return stop("Účty položek z DMS nelze zapsat do komunikačního souboru");
      }
    }
    // Everything needed is staged by now, so the source file is released before the user starts
    // looking at the rows.
    s.data().close("dmsvstup");
    if (!cashier) {
      if (steps.showTransfer) steps.showTransfer(transfer);
      // Edits left unsaved by the step are stored here. If that fails they are dropped and the
      // import goes on with the rows as last committed.
      if (transfer.hasChanges() && !transfer.commit().ok) transfer.revert();
      zprava(s, kDmsLoaded, true);
    }

    db::Table& odfa = data::firmTable(s, "odfa");
    db::Table& denik = data::firmTable(s, "denik");
    long long seriesA = 0, seriesS = 0;
    {
      WholeTable whole(odfa);
      odfa.setOrder("");
      odfa.scan([&](db::Table& t) {
        if (trimmed(t.text("zpupla")) != "H") return;
        const long long n = t.number("porci").toInt64().value_or(0);
        const std::string b = trimmed(t.text("blok"));
        // A cash row without a block counts for both series. With 40 in "A", 12 in "S" and 15
        // without a block, the next numbers are 41 and 16.
        if (b == "A" || b.empty()) seriesA = std::max(seriesA, n);
        if (b == "S" || b.empty()) seriesS = std::max(seriesS, n);
      });
    }

    if (steps.dateRange) steps.dateRange();
    zprava(s, kDmsWait);
    // Read only after the step above, which may set them. Both ends of the range are included.
    const Date from = v.date("datod"), to = v.date("datdo");
    std::map<long long, Document> docs = sumDocuments(transfer);
    std::vector<Document*> kept;
    for (auto& [n, d] : docs)
      if (d.datvy >= from && d.datvy <= to) {
        // The same key goes into the book row, the journal rows and `odfaprks1`, tying them
        // together.
        d.vazkli = VAZKLIC(s, db::Value(d.blok + std::to_string(n)));
        // Pointers into the map stay valid because its elements do not move and none is removed.
        kept.push_back(&d);
      }
    {
      // Emptied on each run, so it holds just the documents of the latest one.
      db::Table& table = firmTableWith(s, "odfaprks1", {}, true);
      for (const Document* d : kept) writeDocument(table, *d);
      const bool stored = table.commit().ok;
      s.data().close("odfaprks1");
      if (!stored) return stop("Doklady z DMS nelze zapsat do souboru odfaprks1");
    }

    WholeTable wholeBook(odfa);
    for (Document* d : kept) {
      const std::string kind = d->kind();
      const MappingRow* exact = exactRow(mapping, kind);
      if (!exact) zprava(s, kDmsNoKey + trimmed(d->klic), true);
      // The question appears only for a repeated document, and any answer other than "A" skips it.
      if (findDuplicate(odfa, *d) && anone(s, duplicateQuestion(odfa)) != "A") {
        ++out.skipped;
        continue;
      }
      const Partner partner = partnerOf(s, *d);
      if (!partner.ok) return stop(kDmsTryLater);
      if (partner.created) ++out.partners;
      const MappingRow* posting = exact;
      if (!posting) {
        zprava(s, kDmsNoKey + trimmed(d->klic), true);
        // A kind without a row of its own is posted by row "99". If that is missing too, an empty
        // mapping row supplies blank accounts.
        posting = exactRow(mapping, "99");
      }
      const MappingRow none;
      long long bookNumber = d->number;
      // Drawn after the duplicate question, so a skipped document uses up no number.
      if (trimmed(d->zpupla) == "H") bookNumber = trimmed(d->blok).starts_with("S") ? ++seriesS : ++seriesA;

      odfa.appendBlank();
      odfa.set("porci", Decimal(bookNumber));
      // The advance is left out of the book amount, in step with Document::bookTotal.
      odfa.set("castka", d->castka - d->pc105);
      odfa.set("castka23", d->castka23);
      odfa.set("castka5", d->castka5);
      odfa.set("dandph23", d->dandph23);
      odfa.set("dandph5", d->dandph5);
      setText(odfa, "blok", d->blok);
      setText(odfa, "stredisko", d->stredisko);
      setText(odfa, "predmet", d->predmet);
      odfa.set("datvy", d->datvy);
      odfa.set("datum", d->datum);
      odfa.set("datzapl", d->datzapl);
      odfa.set("datspl", d->datspl);
      setText(odfa, "zpupla", d->zpupla);
      setText(odfa, "vazkli", d->vazkli);
      setText(odfa, "evidcislo", d->evidcislo);
      odfa.set("dodal", Decimal(partner.number));
      // The first two characters are split off as the country: "CZ12345678" gives "CZ" here and
      // "12345678" in `dic`.
      setText(odfa, "kstatu", chars(d->dic, 0, 2));
      setText(odfa, "dic", chars(d->dic, 2, 11));
      setText(odfa, "vars", std::to_string(bookNumber));
      appendJournalRows(denik, *d, posting ? *posting : none);

      db::CommitGroup group{odfa, denik};
      db::CommitResult r;
      try {
        // A thrown error is turned into a failed result, so both kinds of failure share the revert
        // below.
        r = group.commit(true);
      } catch (const db::DbError& e) {
        r.ok = false;
        r.message = e.what();
      }
      if (!r.ok) {
        group.revert();
        return stop("Doklad " + std::to_string(d->number) + " z DMS nelze uložit, import byl ukončen: " +
                    r.message);
      }
      ++out.documents;
    }
  } catch (const db::DbError& e) {
    // Drops pending changes in whichever of these tables are open. Documents already committed
    // stay in the book.
    for (const char* alias : {"odfa", "denik", "odfaprks", "adresys"})
      if (db::Table* t = s.data().find(alias)) t->revert();
    return stop(std::string("Import z DMS byl ukončen: ") + e.what());
  }
  zprava(s, kDmsDone);
  out.completed = true;
  return out;
}

}  // namespace obr::invoices
