// The demo firm itself and its partners: the firm's names, seat, accounts
// and amounts drawn from the seed; the suppliers of its regular costs, its
// customers and the partners in other member states (a maker of coffee
// machines in Italy, customers in Germany, Austria and Slovakia, each with
// its own state's VAT id, address, phone and bank), and their rows in the
// installation's address book.
#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "data/demo_batch_table.h"
#include "data/demo_codelists.h"
#include "data/demo_generators.h"
#include "data/demo_parts.h"

namespace obr::data::demo {

// The draws come from one generator in a fixed order, so a seed gives the same firm again. A draw
// added, removed or moved changes everything drawn after it.
Firm makeFirm(const DemoOptions& o) {
  Rng rng(o.seed, kFirmStream);
  Firm f;
  const Surname& owner = rng.pick(kSurnames);
  // The full name and the short one the screens show in their captions (20 characters).
  struct NamePair {
    // In both patterns %s takes the owner's surname, which also goes into the contact and the mail
    // address.
    const char* full;
    const char* shortName;
  };
  static constexpr std::array<NamePair, 4> kPatterns{{{"Kávový servis %s s.r.o.", "Kávový servis %s"},
                                                      {"%s Coffee s.r.o.", "%s Coffee"},
                                                      {"Káva a kávovary %s s.r.o.", "Kávovary %s"},
                                                      {"%s - espresso servis s.r.o.", "%s espresso"}}};
  const NamePair& pattern = rng.pick(kPatterns);
  char buf[128], shortBuf[128];
  std::snprintf(buf, sizeof buf, pattern.full, owner.male);
  std::snprintf(shortBuf, sizeof shortBuf, pattern.shortName, owner.male);
  // A name given in the options replaces only the name and the caption. The pattern is drawn all
  // the same, so the rest of the firm does not depend on that option.
  f.name = o.firmName.empty() ? std::string(buf) : o.firmName;
  f.caption = text::left(o.firmName.empty() ? std::string(shortBuf) : o.firmName, 20);
  const Seat& seat = rng.pick(kSeats);
  // The seat holds an index into kTowns, so the order of that table matters to kSeats.
  const Town& town = kTowns[seat.town];
  f.register_ = "OR: C " + std::to_string(rng.between(10000, 299999)) + ", " + seat.court;
  f.street = streetAddress(rng);
  f.psc = town.psc;
  f.town = town.name;
  f.taxOffice = seat.taxOffice;
  f.ico = companyId(rng);
  f.contact = std::string(rng.pick(kMaleNames)) + " " + owner.male;
  f.phone = phone(rng);
  f.mail = "info@" + plainLetters(owner.male) + "-kava.cz";
  // Code, name and BIC are taken from one row so that they belong to the same bank.
  const Bank& bank = rng.pick(kBanks);
  f.bankCode = bank.code;
  f.bankName = bank.name;
  f.bic = bank.bic;
  f.branch = text::left(town.name, 14);
  f.accountNumber = accountNumber(rng);
  // Drawn in hundreds, to give round amounts from 300000 to 700000; the rent, accounting and wages
  // below are scaled in the same way.
  f.bankOpening = crowns(rng.between(3000, 7000) * 100);
  f.rent = crowns(rng.between(18, 35) * 1000);
  f.accounting = crowns(rng.between(8, 18) * 500);
  // A sixtieth of 250000 is 4166.67, rounded to 4167 whole crowns.
  f.depreciation = crowns(250000) / Decimal(60);
  f.depreciation = f.depreciation.round(0);
  const int staff = static_cast<int>(rng.between(2, 6));
  for (int i = 0; i < staff; ++i) f.wages.push_back(crowns(rng.between(300, 560) * 100));
  // Drawn last, so that the firm of a seed stays what it was without it.
  const std::string_view orderBank = f.bankCode == "0100" ? "0600" : "0100";
  for (const Bank& b : kBanks)
    if (orderBank == b.code) f.orders = {accountNumber(rng), b.code, b.name, b.bic};
  return f;
}

namespace {

// Names of partners by what they do; %s takes a surname or a town.
struct NamePattern {
  const char* pattern;
  bool town;  // %s is a town, not a surname
  const char* focus;
};

// The variant matters only for roasters and wholesalers: 0 gives the pattern with a surname, any
// other value the one with a town. The caller passes how many partners of the role it has already
// made.
NamePattern supplierPattern(Role r, int variant) {
  switch (r) {
    case Role::Landlord: return {"%s Reality s.r.o.", false, "pronájem nemovitostí"};
    case Role::Energy: return {"Energie %s, a.s.", true, "dodávky energií"};
    case Role::Telecom: return {"NetLink %s s.r.o.", true, "telekomunikace"};
    case Role::Accountant: return {"Účetní kancelář %s s.r.o.", false, "účetní služby"};
    case Role::Roaster:
      return variant == 0 ? NamePattern{"Pražírna %s s.r.o.", false, "pražírna kávy"}
                          : NamePattern{"Kávová manufaktura %s s.r.o.", true, "pražírna kávy"};
    case Role::Wholesaler:
      return variant == 0 ? NamePattern{"%s Gastro technika s.r.o.", false, "velkoobchod"}
                          : NamePattern{"Kávovary %s a.s.", true, "velkoobchod"};
    case Role::Transport: return {"Doprava %s s.r.o.", false, "silniční doprava"};
    case Role::Repairs: return {"Elektroservis %s s.r.o.", false, "opravy a údržba"};
    case Role::Office: return {"Kancelářské potřeby %s s.r.o.", true, "kancelářské potřeby"};
    // These roles leave the switch for the general pattern below it. They are listed instead of a
    // default so that a compiler can warn when a new role is not handled.
    case Role::Customer:
    case Role::EuMaker:
    case Role::EuCustomer: break;  // named otherwise
  }
  return {"%s s.r.o.", false, ""};
}

// Returns the name and sets the focus in the same branch, so that a hotel is not described as a
// law office. The caller may call it again with the same town when the name is taken.
std::string customerName(Rng& rng, const Town& town, std::string& focus) {
  static constexpr std::array<const char*, 12> kCafes{"U Zlatého lva", "Na Náměstí",   "U Radnice",
                                                      "Modrá hvězda",  "Slunečnice",   "U Mostu",
                                                      "Pod Věží",      "Amálka",       "U Tří lip",
                                                      "Na Hradbách",   "Kafe a dort",  "U Kašny"};
  static constexpr std::array<const char*, 8> kHotels{"Horizont", "Slavia", "Park", "Zlatá hvězda",
                                                      "Continental", "Grand", "Bílý koníček", "Luna"};
  static constexpr std::array<const char*, 10> kPrefixes{"Agro", "Elektro", "Stavo", "Inter", "Tech",
                                                         "Metal", "Auto",    "Bio",   "Geo",   "Eko"};
  static constexpr std::array<const char*, 9> kSuffixes{"mont", "servis", "plan", "tex",    "real",
                                                        "data", "trans",  "projekt", "tech"};
  // Drawn before the kind is known, even for kinds that use no surname. Moving it into the
  // branches would change the sequence of draws and so the partners of a seed.
  const Surname& s = rng.pick(kSurnames);
  switch (rng.between(0, 7)) {
    case 0: focus = "kavárna"; return std::string("Kavárna ") + rng.pick(kCafes) + " s.r.o.";
    case 1: focus = "hotel"; return std::string("Hotel ") + rng.pick(kHotels) + " " + town.name + " s.r.o.";
    case 2: focus = "poradenství"; return std::string(s.male) + " Consulting s.r.o.";
    case 3: {
      focus = "výroba";
      // The prefix is drawn in a statement of its own because C++ does not fix the order in which
      // the operands of + are evaluated. "Agro" and then "mont" give "Agromont s.r.o.".
      std::string name = rng.pick(kPrefixes);
      return name + rng.pick(kSuffixes) + " s.r.o.";
    }
    case 4: focus = "obchod"; return std::string(s.male) + " a syn, s.r.o.";
    case 5: focus = "právní služby"; return std::string("Advokátní kancelář ") + s.male;
    case 6: focus = "autosalon"; return std::string("Autosalon ") + s.male + " s.r.o.";
    default: focus = "cukrárna"; return std::string("Cukrárna ") + rng.pick(kCafes) + " s.r.o.";
  }
}

// The partners in other member states, the last of the address book: each
// with an address, a phone, a bank and a VAT id of its own state.
struct ForeignPartner {
  Role role;
  const char* pattern;  // %s takes one of the surnames
  std::array<const char*, 4> surnames;
  std::array<const char*, 4> firstNames;
  const char* focus;
  const char* street;  // %d takes the house number
  const char* psc;
  const char* town;
  const char* state;   // as the address book names it
  const char* domain;  // the state's internet domain
  const char* phone;   // the country and area code; the number follows
  // How many random digits follow the code in phone; "+43 1 " with 7 makes a Vienna number.
  int phoneDigits;
  const char* bankName;
  const char* bic;
  std::string (*vatId)(Rng&);
  // Gives the national part of the account number, without country and check digits; iban()
  // receives it together with the country.
  std::string (*bban)(Rng&);
};

// The Italian national account number: the check letter (CIN) over the
// bank (ABI), the branch (CAB) and the twelve places of the account.
std::string italianBban(Rng& rng) {
  // Values for the characters in odd places, counted from one. The account here consists of
  // digits, so only the first ten entries are reached.
  static constexpr int kOdd[] = {1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                 20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};
  // Five digits of bank, five of branch and twelve of account make 22 places; the check letter in
  // front brings them to the 23 of an Italian BBAN.
  const std::string rest = "03069" + digits(rng.between(1000, 9999), 5) + randomDigits(rng, 12);
  int sum = 0;
  // Index 0 is the first, odd place, so even indexes use the table and odd ones add the digit
  // itself. The sum modulo 26 picks the letter: 53 leaves 1, which is B.
  for (std::size_t i = 0; i < rest.size(); ++i) sum += i % 2 == 0 ? kOdd[rest[i] - '0'] : rest[i] - '0';
  return static_cast<char>('A' + sum % 26) + rest;
}

// makePartners gives these rows out in this order to the last partners. The lambdas fill a fixed
// beginning with random digits up to the length of the state's BBAN: 18 places for Germany, 16 for
// Austria, 20 for Slovakia.
const ForeignPartner kForeignPartners[] = {
    {Role::EuMaker, "Macchine Caffe %s S.r.l.", {"Rossi", "Bianchi", "Ferrari", "Colombo"},
     {"Marco", "Luca", "Paolo", "Giulia"}, "výroba kávovarů",
     "Via Torino %d", "20123", "Milano", "Itálie", "it", "+39 02 ", 8, "Intesa Sanpaolo", "BCITITMM", italianVatId,
     italianBban},
    {Role::EuCustomer, "Kaffeehaus %s GmbH", {"Müller", "Schmidt", "Weber", "Wagner"},
     {"Thomas", "Stefan", "Michael", "Anna"}, "kavárna", "Prager Straße %d",
     "01069", "Dresden", "Německo", "de", "+49 351 ", 7, "Commerzbank", "COBADEFFXXX", germanVatId,
     [](Rng& r) { return "85040000" + randomDigits(r, 10); }},
    {Role::EuCustomer, "Hotel %s Wien GmbH", {"Gruber", "Huber", "Bauer", "Pichler"},
     {"Lukas", "Florian", "Markus", "Katharina"}, "hotel", "Kärntner Straße %d",
     "1010", "Wien", "Rakousko", "at", "+43 1 ", 7, "UniCredit Bank Austria", "BKAUATWW", austrianVatId,
     [](Rng& r) { return "12000" + randomDigits(r, 11); }},
    {Role::EuCustomer, "Kaviareň %s s.r.o.", {"Horváth", "Kováč", "Varga", "Tóth"},
     {"Peter", "Martin", "Juraj", "Tomáš"}, "kavárna", "Obchodná %d",
     "811 06", "Bratislava", "Slovensko", "sk", "+421 2 ", 8, "Tatra banka", "TATRSKBX", slovakVatId,
     [](Rng& r) { return "1100000000" + randomDigits(r, 10); }},
};
// Follows the table's length. A row added there takes one place from the domestic partners when
// the total stays the same.
constexpr int kForeignCount = static_cast<int>(std::size(kForeignPartners));

// Fills what depends on the state. The number, role, contact, due days, first contact and prefix
// are left to makePartners; the company id, area and region are not set for these partners.
void makeForeign(Rng& rng, const ForeignPartner& f, Partner& p) {
  const char* surname = rng.pick(f.surnames);
  char buf[128];
  std::snprintf(buf, sizeof buf, f.pattern, surname);
  p.firma = text::left(buf, 40);
  p.focus = f.focus;
  std::snprintf(buf, sizeof buf, f.street, static_cast<int>(rng.between(1, 90)));
  p.street = buf;
  p.psc = f.psc;
  p.town = f.town;
  p.state = f.state;
  p.phone = f.phone + randomDigits(rng, f.phoneDigits);
  // The domain is made from the name without its company form: "Hotel Huber Wien GmbH" goes on as
  // "Hotel Huber Wien". At most 24 characters of the result are kept.
  std::string bare = p.firma;
  for (const char* form : {" S.r.l.", " GmbH", " s.r.o."})
    if (const auto at = bare.find(form); at != std::string::npos) bare.erase(at);
  const std::string domain = plainLetters(bare).substr(0, 24);
  p.mail = "info@" + domain + "." + f.domain;
  p.www = "www." + domain + "." + f.domain;
  p.vatId = f.vatId(rng);
  // The country is asked of the partner being filled, so this stays after the state and the VAT id
  // have been set.
  p.account = iban(p.country(), f.bban(rng));
  p.bankName = f.bankName;
  p.bic = f.bic;
}

}  // namespace

// The list runs from suppliers through domestic customers to the foreign partners, numbered
// without gaps from firstNumber. Their own random stream keeps these draws apart from those of
// makeFirm.
std::vector<Partner> makePartners(const DemoOptions& o, int firstNumber, int year) {
  Rng rng(o.seed, kPartnerStream);
  std::vector<Partner> out;
  std::set<std::string> names;
  // Counts the domestic partners made so far in each role, indexed by the role's value, which must
  // stay below 16.
  int variant[16] = {};
  for (int i = 0; i < o.partners; ++i) {
    Partner p;
    p.number = firstNumber + i;
    p.role = i < kSupplierCount ? kSupplierRoles[i] : Role::Customer;
    // The last partners are foreign: with 40 partners and four rows, i = 36 takes row 0 and i = 39
    // row 3. This overrides the role set above, so a total too small for both groups would cost
    // suppliers.
    if (const int foreign = i - (o.partners - kForeignCount); foreign >= 0) {
      const ForeignPartner& f = kForeignPartners[foreign];
      p.role = f.role;
      makeForeign(rng, f, p);
      // First name and surname are drawn in separate statements to fix their order; the year and
      // month below are kept apart for the same reason.
      const std::string first = rng.pick(f.firstNames);
      p.contact = first + " " + rng.pick(f.surnames);
      p.dueDays = static_cast<int>(rng.pick(std::array<long long, 2>{14, 30}));
      const int contactYear = year - static_cast<int>(rng.between(1, 4));
      const int contactMonth = static_cast<int>(rng.between(1, 12));
      // Days stop at 28 so that the date exists in every month.
      p.firstContact = Date::ymd(contactYear, contactMonth, static_cast<int>(rng.between(1, 28)));
      p.prefix = static_cast<int>(rng.between(10, 99));
      out.push_back(std::move(p));
      continue;
    }
    const Town& town = rng.pick(kTowns);
    // Repeats until the name is new among the domestic partners. The town stays the same over all
    // attempts, so a pattern that takes only the town gives the same name each time.
    for (int attempt = 0;; ++attempt) {
      std::string name;
      if (p.role == Role::Customer) {
        name = customerName(rng, town, p.focus);
      } else {
        const NamePattern np = supplierPattern(p.role, variant[static_cast<int>(p.role)]);
        char buf[128];
        // A surname is drawn only when the pattern takes one; a pattern with a town uses no draw
        // here.
        std::snprintf(buf, sizeof buf, np.pattern, np.town ? town.name : rng.pick(kSurnames).male);
        name = buf;
        p.focus = np.focus;
      }
      name = text::left(name, 40);
      // After fifty failed attempts the partner's number is added to the shortened name. That
      // tells apart names which further draws would not, and so ends the loop.
      if (attempt >= 50) name = text::left(name, 36) + " " + std::to_string(p.number);
      // The insertion both tests the name and reserves it for the partners that follow.
      if (names.insert(name).second) {
        p.firma = name;
        break;
      }
    }
    // Raised only once the name is accepted, so that repeated attempts keep the same variant.
    ++variant[static_cast<int>(p.role)];
    p.contact = person(rng);
    p.street = streetAddress(rng);
    p.psc = town.psc;
    p.town = town.name;
    p.area = town.area;
    p.region = town.region;
    p.phone = phone(rng);
    std::string bare = p.firma;
    // The forms with a comma come first, because " s.r.o." is also found inside ", s.r.o." and
    // would leave the comma behind. "Novák a syn, s.r.o." becomes "Novák a syn"; a name without a
    // form stays whole.
    for (const char* form : {", s.r.o.", " s.r.o.", ", a.s.", " a.s."})
      if (const auto at = bare.find(form); at != std::string::npos) bare.erase(at);
    const std::string domain = plainLetters(bare).substr(0, 24);
    p.mail = "info@" + domain + ".cz";
    p.www = "www." + domain + ".cz";
    p.ico = companyId(rng);
    p.vatId = "CZ" + p.ico;
    const Bank& bank = rng.pick(kBanks);
    std::string prefix;
    if (rng.chance(20)) prefix = rng.pick(std::array<const char*, 3>{"19", "35", "107"});
    // Written the Czech way, as prefix-number/bank code; without a prefix the hyphen is left out
    // too.
    p.account = (prefix.empty() ? "" : prefix + "-") + accountNumber(rng) + "/" + bank.code;
    p.bankName = bank.name;
    p.bic = bank.bic;
    // 14 stands twice in the customers' list to make it more frequent than 30.
    p.dueDays = p.role == Role::Customer ? static_cast<int>(rng.pick(std::array<long long, 3>{14, 14, 30}))
                                         : static_cast<int>(rng.pick(std::array<long long, 3>{14, 21, 30}));
    const int contactYear = year - static_cast<int>(rng.between(1, 8));
    const int contactMonth = static_cast<int>(rng.between(1, 12));
    p.firstContact = Date::ymd(contactYear, contactMonth, static_cast<int>(rng.between(1, 28)));
    p.prefix = static_cast<int>(rng.between(10, 99));
    out.push_back(std::move(p));
  }
  return out;
}

// The partner number the new partners start after: the highest of the
// address book (deleted rows too) and of the partner counter.
int highestPartner(db::Workspace& ws, const std::filesystem::path& root) {
  long long high = 0;
  BatchTable book(ws, root, "ADRETE");
  db::Table& t = book.table();
  const int f = t.field("dodavatel");
  // Deleted rows have to be seen by the scan, or their numbers could be given to new partners.
  t.setHideDeleted(false);
  t.scan([&](db::Table& row) { high = std::max(high, *row.get(f).number().toInt64()); });
  ws.close(t.alias());
  BatchTable counters(ws, root, "MAXID");
  counters.table().scan([&](db::Table& row) {
    // The counter may be ahead of the address book or behind it, so the higher value wins. The
    // name is compared without padding and case. With no rows in either table the result is 0.
    if (text::equalNoCase(text::trim(row.text("promenna")), "ADRESYS-DODAVATEL"))
      high = std::max(high, *row.number("hodnota").toInt64());
  });
  ws.close(counters.table().alias());
  return static_cast<int>(high);
}

// Adds the rows first and then moves the partner counter. The list must not be empty, since its
// last partner gives the counter's new value.
void writePartners(db::Workspace& ws, const std::filesystem::path& root, const std::vector<Partner>& partners) {
  BatchTable t(ws, root, "ADRETE");
  for (const Partner& p : partners) {
    t.append();
    t.set("dodavatel", p.number);
    t.set("firma", p.firma);
    t.set("jmeno", p.contact);
    t.set("ulice", p.street);
    t.set("psc", p.psc);
    t.set("obec", p.town);
    // Only makeForeign sets the state; domestic partners are written with the value a new Partner
    // has.
    t.set("zeme", p.state);
    // The same address goes a second time into the fields that begin with s.
    t.set("sulice", p.street);
    t.set("spsc", p.psc);
    t.set("sobec", p.town);
    t.set("szeme", p.state);
    t.set("telcislo", p.phone);
    t.set("mail1", p.mail);
    t.set("www", p.www);
    t.set("ico", p.ico);
    t.set("dico", p.vatId);
    t.set("bucet", p.account);
    t.set("penustav", p.bankName);
    t.set("bic", p.bic);
    t.set("konst", kConstantSymbol);
    t.set("splat", p.dueDays);
    t.set("oblast", p.area);
    t.set("region", p.region);
    t.set("zamerfir", p.focus);
    t.set("uzivatel", kUser);
    t.set("datprnav", p.firstContact);
  }
  t.commit();
  ws.close(t.table().alias());

  BatchTable counters(ws, root, "MAXID");
  db::Table& c = counters.table();
  // The highest number written, because makePartners numbers in ascending order.
  const int last = partners.back().number;
  // When the counter is found, the table stays on its row and the set below changes it; otherwise
  // a new row is appended and named first.
  if (!c.locate([&](const db::Row& r) { return text::equalNoCase(text::trim(r.text(r.structure().require("promenna"))),
                                                                  "ADRESYS-DODAVATEL"); })) {
    counters.append();
    counters.set("promenna", "ADRESYS-DODAVATEL");
  }
  // Overwrites the old value without comparing, so the numbers must start above highestPartner, or
  // the counter would go back.
  counters.set("hodnota", last);
  counters.commit();
  ws.close(c.alias());
}

}  // namespace obr::data::demo
