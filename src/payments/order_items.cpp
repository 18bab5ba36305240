/*
 * Turns one received invoice or payment template into a row of the order table. A preparer copies
 * the source's current row into the session's shared values, and eipresp1 or eipresp2 then runs
 * write over those values. There the payer account, amount, symbols, currency, counter-account and
 * archive are checked in that order before the order row is appended. The new row and the mark on
 * its source stay pending until storeTogether commits them as one group. An invoice is read from
 * dofa's current row, so dofa must stay on the prepared row between the two calls.
 */
#include "payments/order_items.h"

#include <cctype>
#include <cstdio>
#include <system_error>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "payments/bank_accounts.h"
#include "payments/fields.h"
#include "runtime/db/commit_group.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::payments {

namespace fs = std::filesystem;

namespace {

std::string rightAligned(std::string_view s, std::size_t width) {
  return s.size() >= width ? std::string(s) : std::string(width - s.size(), ' ') + std::string(s);
}

// An empty text counts as digits, which lets symbolProblem accept a payment that lacks one of the
// symbols.
bool allDigits(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

void tell(Session& s, const std::string& text, const std::string& title = kOrderTitle) {
  s.dialogs().ask(Question{text, title, Icon::Information, {kOk}, 0, 0});
}

// Leading whole number as the older runtime read it (0 without digits).
long long leadingNumber(std::string_view s) {
  s = text::trimLeft(s);
  long long n = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The symbols, trimmed.
std::string sym(Session& s, const char* name) { return std::string(text::trim(s.values().text(name))); }

// An archive already open in the workspace is used as it stands. Otherwise it is opened from the
// folder in qcestap1, or from the session's root when that value is blank. archivedPayment catches
// the DbError of a failed open.
db::Table& archive(Session& s) {
  if (db::Table* t = s.data().find("vprikarc")) return *t;
  db::KeepSelection keep(s.data());
  std::string folder(text::trim(s.values().text("qcestap1")));
  if (folder.empty()) folder = s.root().string();
  const data::TableSpec& layout = *data::Catalogue::instance().find("VPRIKARC");
  return s.data().open(data::tableFile(layout, folder), layout.alias);
}

// The rest of the current invoice still to be placed, in the take's unit.
Decimal restToPlace(const db::Table& dofa, bool inCurrency) {
  if (!inCurrency) return invoiceTotal(dofa) - dofa.number("jizuhr") - dofa.number("castkapcu");
  const Decimal rate = dofa.number("kurz");
  // castkapcu is kept in crowns, so it is converted before it is taken off: 1000 less 200 paid,
  // with 2500 crowns placed at rate 25, leaves 1000 - 200 - 100 = 700. The rate must be above
  // zero, which write checks before it gets here.
  return dofa.number("mencastka") - dofa.number("menjizuhr") - (dofa.number("castkapcu") / rate).round(2);
}

// Stores the new order row and its source's mark as one unit: both or
// neither; a failure keeps nothing pending.
db::CommitResult storeTogether(db::Table& order, db::Table* source) {
  db::CommitGroup group{order};
  // source is null when the values name neither an invoice nor a template; the order row is then
  // stored alone.
  if (source) group.add(*source);
  db::CommitResult r = group.commit();
  if (!r) group.revert();
  return r;
}

// The item comes from the shared values, so a change made to them after the preparer ran is what
// gets stored. The checks return before a table field is set, hence Refused and Declined need no
// revert; from appendBlank on, an error has to undo the row and the mark.
TakeOutcome write(Session& s, bool inCurrency, std::string_view id) {
  SharedValues& v = s.values();
  db::Workspace& ws = s.data();
  db::KeepSelection keep(ws);
  db::Table& bucty = ws.get("bucty");
  const int kind = static_cast<int>(v.number("qaktivp").toInt64().value_or(0));
  const Decimal amount = v.number("qcastka").round(2);

  // 1. and 2. The payer account.
  const std::optional<PayerAccount> payer = bucty.eof() ? std::nullopt : payerAccount(bucty);
  if (!payer) {
    tell(s, kNoAccount, kNoAccountTitle);
    return TakeOutcome::Refused;
  }
  v.set("qbucet", payer->text);
  v.set("qmcbanka", payer->bank);
  v.set("qpobo", payer->branch);
  v.set("qbanka", payer->bankName);
  v.set("qpciuc", payer->number);
  v.set("qppredu", payer->prefix);

  // What the bank files could not hold, or what would pay the wrong sum.
  if (amount <= Decimal(0)) {
    tell(s, "Částka platby musí být větší než nula.");
    return TakeOutcome::Refused;
  }
  if (const std::string p = symbolProblem(sym(s, "qvars"), sym(s, "qkons"), sym(s, "qspec")); !p.empty()) {
    tell(s, p);
    return TakeOutcome::Refused;
  }
  db::Table* dofa = kind == 1 ? &ws.get("dofa") : nullptr;
  if (dofa && dofa->eof()) {
    tell(s, "Není vybrána žádná faktura.");
    return TakeOutcome::Refused;
  }
  if (dofa && !inCurrency && !isCrownAccount(payer->currency)) {
    tell(s, "Platbu v Kč nelze zadat z účtu v měně " + payer->currency + ".");
    return TakeOutcome::Refused;
  }
  if (dofa && inCurrency) {
    std::string currency(text::trim(dofa->text("mena")));
    if (currency.empty()) currency = "CZK";
    const bool same = text::equalNoCase(currency, "CZK") ? isCrownAccount(payer->currency)
                                                         : text::equalNoCase(currency, payer->currency);
    if (!same) {
      tell(s, "Faktura je v měně " + currency + ", zvolte účet v této měně.");
      return TakeOutcome::Refused;
    }
    // The rate divides in restToPlace and multiplies when a part payment is added to castkapcu, so
    // it has to be settled before either step.
    if (dofa->number("kurz") <= Decimal(0)) {
      tell(s, "Faktura nemá kurz, platbu v měně nelze zadat.");
      return TakeOutcome::Refused;
    }
  }

  // 3. The counter-account.
  const std::string entered(text::trimRight(v.text("qdoduc")));
  const CounterAccount counter = eikontuc(entered);
  if (counter.refused()) {
    zprava(s, counter.error);
    return TakeOutcome::Refused;
  }

  // 4. A payment the bank already has.
  const std::string pcst = orderAmountText(amount);
  // The search uses the account as entered, not the parts from eikontuc. An answer other than "A"
  // ends the take before a row is appended.
  if (const std::optional<Date> sent = archivedPayment(s, pcst, v.text("qvars"), entered)) {
    if (anone(s, "Takový příkaz na účet " + entered + " již byl " + sent->format() + " pokračovat ?") != "A")
      return TakeOutcome::Declined;
  }

  // 5. The row.
  db::Table& order = ws.get("vprikaz");
  db::Table* hrtipu = nullptr;
  const std::int64_t source = static_cast<std::int64_t>(v.number("qgorec").toInt64().value_or(0));
  if (kind == 2) {
    hrtipu = &ws.get("hrtipu");
    // The template is found again by the record number its preparer stored; the invoice, in
    // contrast, is taken from dofa's current row.
    if (!hrtipu->go(source)) {
      tell(s, "Platba nebyla nalezena.");
      return TakeOutcome::Refused;
    }
  }
  try {
    order.appendBlank();
    const Date due = v.date("qdatlik");
    setFitting(order, "nazev", v.text("qnazev"));
    order.set("castka", amount);
    order.set("dats", due);
    setFitting(order, "doduc", entered);
    setFitting(order, "vars", v.text("qvars"));
    setFitting(order, "kons", v.text("qkons"));
    setFitting(order, "spec", v.text("qspec"));
    setFitting(order, "ppredu", payer->prefix);
    setFitting(order, "pciuc", payer->number);
    setFitting(order, "pivlbank", payer->bank);
    order.set("pdats", orderDateText(due));
    order.set("ptypu", "U");
    setFitting(order, "ppredpu", counter.prefix);
    setFitting(order, "puc", counter.number);
    // eikontuc takes as bank whatever follows the slash, so the code is cut to four characters
    // here.
    setFitting(order, "pindbank", text::left(counter.bank, 4));
    order.set("pcst", pcst);
    // The symbols are stored twice: the printed order shows vars, kons and spec, while
    // archivedPayment compares pvar, and the OrderRow of the bank files carries pvar, pcon and
    // ppspec.
    setFitting(order, "pvar", v.text("qvars"));
    setFitting(order, "pcon", v.text("qkons"));
    setFitting(order, "ppspec", v.text("qspec"));
    setFitting(order, "pbanka", payer->bankName);
    setFitting(order, "ppoboc", payer->branch);
    setFitting(order, "pbucet", payer->text);
    setFitting(order, "id", std::string(id));
    setFitting(order, "mena", payer->currency);
    setFitting(order, "icofirmy", std::string(text::trim(v.text("qico"))));
    if (inCurrency) {
      setFitting(order, "piban", std::string(text::trim(entered)));
      setFitting(order, "pbic", std::string(text::trim(v.text("qswift"))));
      if (dofa && data::customerNumber(s) == kCustomerKruv) {
        std::string bankName;
        if (db::Table* partners = ws.find("adresys")) {
          const Decimal partner = dofa->number("dodal");
          const int f = partners->field("dodavatel");
          db::Predicate same = [f, partner](const db::Row& r) { return r.get(f).number() == partner; };
          if (partners->locate(same)) bankName = partners->text("penustav");
        }
        setFitting(order, "prijbank", bankName);
      }
    }
    // 6. The source's mark.
    if (dofa) {
      order.set("gorec", static_cast<long long>(dofa->recno()));
      order.set("sgorec", static_cast<long long>(dofa->recno()));
      order.set("porci", v.number("qporci"));
      // For a total of 1000 with nothing paid, a take of 400 raises castkapcu to 400 and leaves pu
      // alone. A next take of 600 meets the rest of 1000 - 0 - 400 = 600 and sets pu; that last
      // amount is not added to castkapcu.
      if (amount >= restToPlace(*dofa, inCurrency).round(2)) {
        dofa->set("pu", true);
      } else {
        // castkapcu stays in crowns whatever the payment's currency: 100 at a rate of 25 adds
        // 2500.00.
        const Decimal placed = inCurrency ? (amount * dofa->number("kurz")).round(2) : amount;
        dofa->set("castkapcu", dofa->number("castkapcu") + placed);
      }
    } else if (hrtipu) {
      hrtipu->set("rezerva", "P ");
    }
  } catch (const db::DbError& e) {
    // An exception may come halfway through the fields, so the half-filled row and a mark already
    // set are dropped together. In the source table the revert is limited to the row.
    order.revert();
    if (dofa) dofa->revert(db::Scope::Row);
    if (hrtipu) hrtipu->revert(db::Scope::Row);
    tell(s, "Příkaz k úhradě nelze uložit: " + std::string(e.what()));
    return TakeOutcome::Failed;
  }
  const db::CommitResult r = storeTogether(order, dofa ? dofa : hrtipu);
  if (!r) {
    tell(s, "Příkaz k úhradě nelze uložit: " + r.message);
    return TakeOutcome::Failed;
  }
  return TakeOutcome::Written;
}

}  // namespace

CounterAccount eikontuc(std::string_view entered) {
  CounterAccount c;
  const std::string a(text::trimRight(entered));
  auto refuse = [&](const char* mark) {
    c.error = std::string(mark) + "Formalni chyba uctu:" + a;
    return c;
  };
  std::string n;
  if (const std::size_t slash = a.find('/'); slash != std::string::npos) {
    c.bank = a.substr(slash + 1);
    n = a.substr(0, slash);
  } else {
    // Without a slash the text is read by position, as a Czech IBAN: four characters of bank code
    // from offset 4, six of prefix from 8, ten of number from 14. The size test is needed because
    // substr throws when the start lies past the end.
    auto part = [&](std::size_t from, std::size_t len) { return from < a.size() ? a.substr(from, len) : std::string(); };
    c.bank = part(4, 4);
    const std::string prefix = part(8, 6);
    if (leadingNumber(prefix) != 0) c.prefix = prefix;
    n = part(14, 10);
  }
  // A dash followed by exactly three characters is part of the number.
  auto threeAfter = [](const std::string& s, std::size_t dash) { return s.size() - dash - 1 == 3; };
  // In "123456-789" three characters follow the dash, so it is dropped and the number is
  // 123456789. In "19-123456-789" the first dash ends the prefix and the second is dropped by the
  // same test; a second dash followed by another count is refused.
  if (const std::size_t dash = n.find('-'); dash != std::string::npos) {
    if (!threeAfter(n, dash)) {
      c.prefix = n.substr(0, dash);
      n = n.substr(dash + 1);
      if (c.prefix.size() > 6) return refuse("1");
      if (const std::size_t second = n.find('-'); second != std::string::npos) {
        if (!threeAfter(n, second)) return refuse("");
        n.erase(second, 1);
      }
    } else {
      n.erase(dash, 1);
    }
  }
  // Twelve digits "191234567890" without a prefix split into the prefix 19, padded to six, and the
  // number "1234567890". When a prefix was given, the surplus digits have no place left and the
  // account is refused.
  if (n.size() > 10) {
    if (text::trim(c.prefix).empty()) {
      c.prefix = rightAligned(n.substr(0, n.size() - 10), 6);
    } else {
      return refuse("3");
    }
    c.number = n.substr(n.size() - 10);
  } else {
    c.number = rightAligned(n, 10);
  }
  return c;
}

std::string orderAmountText(Decimal amount) {
  // 1234.5 becomes 123450 with six blanks before it. Rounding comes before the multiplication, so
  // the product is a whole number.
  const std::optional<long long> hundredths = (amount.round(2) * Decimal(100)).toInt64();
  return rightAligned(std::to_string(hundredths.value_or(0)), 12);
}

std::string orderDateText(Date d) {
  if (d.isEmpty()) return std::string(6, ' ');
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", d.year() % 100, d.month(), d.day());
  return buf;
}

std::string symbolProblem(std::string_view vars, std::string_view kons, std::string_view spec) {
  struct Symbol {
    std::string_view value;
    const char* name;
    std::size_t width;
  };
  for (const Symbol& x : {Symbol{text::trim(vars), "Variabilní symbol", 10},
                          Symbol{text::trim(kons), "Konstantní symbol", 4},
                          Symbol{text::trim(spec), "Specifický symbol", 10}})
    if (x.value.size() > x.width || !allDigits(x.value))
      return std::string(x.name) + " smí obsahovat jen číslice, nejvýše " + std::to_string(x.width) + ".";
  return {};
}

Decimal invoiceTotal(const db::Table& dofa) {
  Decimal total;
  for (const char* f : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
    total += dofa.number(f);
  return total;
}

bool orderRowOfFirm(const db::Table& vprikaz, std::string_view ico) {
  const std::string stored(text::trim(vprikaz.text("icofirmy")));
  return stored.empty() || stored == text::trim(ico);
}

void eiprespu(Session& s) {
  const db::Table& dofa = s.data().get("dofa");
  SharedValues& v = s.values();
  v.set("qnazev", dofa.text("predmet"));
  v.set("qcastka", invoiceTotal(dofa) - dofa.number("jizuhr"));
  v.set("qvars", dofa.text("vars"));
  v.set("qkons", dofa.text("kons"));
  v.set("qspec", dofa.text("ss"));
  v.set("qdoduc", dofa.text("doduc"));
  v.set("qporci", dofa.number("porci"));
  v.set("qaktivp", 1);
  v.set("qgorec", static_cast<long long>(dofa.recno()));
}

void eiprespu2(Session& s) {
  // The crown values come first because the lines below replace the amount and the account with
  // those for a payment in currency, and add the BIC.
  eiprespu(s);
  const db::Table& dofa = s.data().get("dofa");
  SharedValues& v = s.values();
  v.set("qcastka", dofa.number("mencastka") - dofa.number("menjizuhr"));
  v.set("qdoduc", std::string(text::trim(dofa.text("doduc"))));
  v.set("qswift", std::string(text::trim(dofa.text("bic"))));
}

void eipresps(Session& s) {
  const db::Table& t = s.data().get("hrtipu");
  SharedValues& v = s.values();
  v.set("qnazev", t.text("nazev"));
  v.set("qcastka", t.number("castka"));
  v.set("qvars", t.text("vars"));
  v.set("qkons", t.text("kons"));
  v.set("qspec", t.text("spec"));
  v.set("qdoduc", t.text("doduc"));
  v.set("qaktivp", 2);
  v.set("qgorec", static_cast<long long>(t.recno()));
}

TakeOutcome eipresp1(Session& s, std::string_view id) { return write(s, false, id); }
TakeOutcome eipresp2(Session& s, std::string_view id) { return write(s, true, id); }

std::optional<Date> archivedPayment(Session& s, std::string_view pcst, std::string_view vars,
                                    std::string_view doduc) {
  db::Table* t = nullptr;
  try {
    t = &archive(s);
  } catch (const db::DbError&) {
    return std::nullopt;  // no archive yet: nothing was sent
  }
  const int fAmount = t->field("pcst"), fVars = t->field("pvar"), fAccount = t->field("doduc");
  const std::string amount(text::trim(pcst)), symbol(text::trimRight(vars)), account(text::trimRight(doduc));
  // pcst is right-aligned with blanks, so the amount is trimmed on both sides; the symbol and
  // account lose just their trailing blanks. The date returned belongs to the row locate stopped
  // on.
  const bool found = t->locate([&](const db::Row& r) {
    return text::trim(r.text(fAmount)) == amount && text::trimRight(r.text(fVars)) == symbol &&
           text::trimRight(r.text(fAccount)) == account;
  });
  if (!found) return std::nullopt;
  return t->date("dats");
}

}  // namespace obr::payments
