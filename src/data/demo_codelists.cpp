// The demo firm's code lists in its folder: the chart of accounts with its
// opening balances, the centres, document kinds, blocks, cash registers and
// price list, and the account pairs its journal uses. Rows whose key is
// already there stay as they are (a folder made from a template may bring
// some).
#include <set>
#include <string>
#include <utility>

#include "data/demo_batch_table.h"
#include "data/demo_codelists.h"
#include "data/demo_parts.h"

namespace obr::data::demo {

namespace {

// Fills a demo firm's code lists from the constant tables below. The writers share one pattern:
// open a table as a batch, read the keys already there, append the rows whose key is missing,
// commit, then close the table by its alias. The chart, document kinds, blocks and registers take
// their account numbers largely from the same shared constants, so a changed account has to exist
// in the chart too. The chart and code lists can be written before the books, but the account
// pairs need the books finished, because they are collected from them.
struct AccountDef {
  const char* account;
  const char* name;
  char kind;  // N, V, A, P; blank for the closing accounts of class 7
  // Read only for kinds N and V, where it picks the value of vyslrozv; on a balance sheet account
  // it has no effect.
  bool taxRelevant = true;
};

// A chart of a small firm trading in coffee, coffee machines and office
// refreshments and servicing the machines.
constexpr AccountDef kChart[] = {
    {"013.00", "Software", 'A'},
    {"018.00", "Drobný dlouhodobý nehmotný majetek", 'A'},
    {"022.00", "Hmotné movité věci a jejich soubory", 'A'},
    {"028.00", "Drobný dlouhodobý hmotný majetek", 'A'},
    {"042.00", "Pořízení dlouhodobého hmotného majetku", 'A'},
    {"073.00", "Oprávky k softwaru", 'A'},
    {"082.00", "Oprávky k hmotným movitým věcem", 'A'},
    {"088.00", "Oprávky k drobnému dlouhodobému majetku", 'A'},
    {"112.00", "Materiál na skladě", 'A'},
    {"131.00", "Pořízení zboží", 'A'},
    {"132.00", "Zboží na skladě a v prodejnách", 'A'},
    {"211.00", "Pokladna", 'A'},
    {"211.10", "Pokladna - valuty EUR", 'A'},
    {"213.00", "Ceniny", 'A'},
    {"221.00", "Bankovní účty", 'A'},
    {"221.10", "Bankovní účty - spořicí účet", 'A'},
    {"221.20", "Bankovní účty - účet pro příkazy", 'A'},
    {"231.00", "Krátkodobé úvěry", 'P'},
    {"261.00", "Peníze na cestě", 'A'},
    {"311.00", "Odběratelé", 'A'},
    {"314.00", "Poskytnuté zálohy", 'A'},
    {"321.00", "Dodavatelé", 'P'},
    {"324.00", "Přijaté zálohy", 'P'},
    {"331.00", "Zaměstnanci", 'P'},
    {"333.00", "Ostatní závazky vůči zaměstnancům", 'P'},
    {"335.00", "Pohledávky za zaměstnanci", 'A'},
    {"336.00", "Zúčtování soc. a zdrav. pojištění", 'P'},
    {"341.00", "Daň z příjmů", 'P'},
    {"342.00", "Ostatní přímé daně", 'P'},
    {"343.10", "DPH na vstupu", 'A'},
    {"343.20", "DPH na výstupu", 'P'},
    {"345.00", "Ostatní daně a poplatky", 'P'},
    {"378.00", "Jiné pohledávky", 'A'},
    {"379.00", "Jiné závazky", 'P'},
    {"381.00", "Náklady příštích období", 'A'},
    {"383.00", "Výdaje příštích období", 'P'},
    {"384.00", "Výnosy příštích období", 'P'},
    {"385.00", "Příjmy příštích období", 'A'},
    {"388.00", "Dohadné účty aktivní", 'A'},
    {"389.00", "Dohadné účty pasivní", 'P'},
    {"395.00", "Vnitřní zúčtování", 'A'},
    {"411.00", "Základní kapitál", 'P'},
    {"421.00", "Rezervní fond", 'P'},
    {"428.00", "Nerozdělený zisk minulých let", 'P'},
    {"429.00", "Neuhrazená ztráta minulých let", 'P'},
    {"431.00", "Výsledek hospodaření ve schvalovacím řízení", 'P'},
    {"461.00", "Dlouhodobé bankovní úvěry", 'P'},
    {"501.00", "Spotřeba materiálu", 'N'},
    {"501.10", "Spotřeba materiálu - kancelářské potřeby", 'N'},
    {"502.00", "Spotřeba energie", 'N'},
    {"504.00", "Prodané zboží", 'N'},
    {"511.00", "Opravy a udržování", 'N'},
    {"512.00", "Cestovné", 'N'},
    {"513.00", "Náklady na reprezentaci", 'N', false},
    {"518.00", "Ostatní služby", 'N'},
    {"518.10", "Ostatní služby - nájemné", 'N'},
    {"518.20", "Ostatní služby - telefony a internet", 'N'},
    {"518.30", "Ostatní služby - účetní služby", 'N'},
    {"521.00", "Mzdové náklady", 'N'},
    {"524.00", "Zákonné sociální a zdravotní pojištění", 'N'},
    {"527.00", "Zákonné sociální náklady", 'N'},
    {"538.00", "Ostatní daně a poplatky", 'N'},
    {"545.00", "Ostatní pokuty a penále", 'N', false},
    {"548.00", "Ostatní provozní náklady", 'N'},
    {"551.00", "Odpisy dlouhodobého majetku", 'N'},
    {"562.00", "Úroky", 'N'},
    {"563.00", "Kurzové ztráty", 'N'},
    {"568.00", "Ostatní finanční náklady", 'N'},
    {"591.00", "Daň z příjmů - splatná", 'N', false},
    {"601.00", "Tržby za vlastní výrobky", 'V'},
    {"602.00", "Tržby z prodeje služeb", 'V'},
    {"602.10", "Tržby z prodeje služeb - pronájem", 'V'},
    {"604.00", "Tržby za zboží", 'V'},
    {"641.00", "Tržby z prodeje dlouhodobého majetku", 'V'},
    {"648.00", "Ostatní provozní výnosy", 'V'},
    {"662.00", "Úroky", 'V'},
    {"663.00", "Kurzové zisky", 'V'},
    {"668.00", "Ostatní finanční výnosy", 'V'},
    {"701.00", "Počáteční účet rozvažný", ' '},
    {"702.00", "Konečný účet rozvažný", ' '},
    {"710.00", "Účet zisků a ztrát", ' '},
};

// Opening balances on the accounts' own sides; assets and liabilities agree.
struct Opening {
  const char* account;
  // Whole crowns, always positive here: the side is not stored with the amount but follows from
  // the account's kind.
  long long crowns;
};

// The accounts a document kind proposes: one pair for the base and one for its VAT. An empty
// string means the kind proposes none, as for the currency register's two kinds, which carry no
// VAT accounts.
struct DocumentKind {
  const char* kind;
  const char* name;
  const char* debit;
  const char* credit;
  const char* vatDebit;
  const char* vatCredit;
  const char* centre;
  const char* block;
};

// FD and FO name the same block, since kIssuedBlock is defined as kReceivedBlock. Each block named
// here needs its row in kBlocks.
constexpr DocumentKind kDocumentKinds[] = {
    {"FD", "Přijaté faktury", kGoodsSold, kPayables, kInputVat, kPayables, kCentreTrade, kReceivedBlock},
    {"FO", "Vydané faktury", kReceivables, kGoodsRevenue, kReceivables, kOutputVat, kCentreTrade, kIssuedBlock},
    {"HV", "Pokladní příjmy", kCash, kGoodsRevenue, kCash, kOutputVat, kCentreTrade, kCashBlock},
    {"HP", "Pokladní výdaje", "501.00", kCash, kInputVat, kCash, kCentreOffice, kCashBlock},
    {"P", "Příjmy valutové pokladny", kCurrencyCash, kInTransit, "", "", kCentreOffice, kCashBlock},
    {"V", "Výdaje valutové pokladny", "512.00", kCurrencyCash, "", "", kCentreOffice, kCashBlock},
    {"VU", "Bankovní výpisy", kBank, kReceivables, "", "", "", kBankBlock},
    {"ID", "Interní doklady", kClearing, kClearing, "", "", kCentreOffice, kInternalBlock},
};

// One block with the accounts it offers; the name beside a field is the column it is written to.
// Empty strings mark accounts the block has no use for.
struct BlockDef {
  const char* block;
  const char* name;
  const char* centre;
  const char* purchase;    // nakimp
  const char* payable;     // zavimp
  const char* revenue;     // vynimp
  const char* receivable;  // pohimp
  const char* cash;        // pokimp
  const char* inputVat;    // dpnimp
  const char* outputVat;   // dpvimp
  const char* bank;        // banimp
};

// There is one row for block "1", holding both the purchase and the revenue side. A separate row
// for kIssuedBlock would repeat the key, and the loop that writes the blocks would append both,
// because its key set is read once and not updated.
constexpr BlockDef kBlocks[] = {
    {kReceivedBlock, "Faktury", kCentreTrade, kGoodsSold, kPayables, kGoodsRevenue, kReceivables, "", kInputVat,
     kOutputVat, kBank},
    {kEuBlock, "Faktury EU", kCentreTrade, kGoodsSold, kPayables, kGoodsRevenue, kReceivables, "", kInputVat,
     kOutputVat, kBank},
    {kCashBlock, "Pokladna", kCentreTrade, "", "", "", "", kCash, kInputVat, kOutputVat, ""},
    {kBankBlock, "Banka", "", "", kPayables, "", kReceivables, "", "", "", kBank},
    {kInternalBlock, "Interní doklady", kCentreOffice, "", "", "", "", "", "", "", ""},
};

constexpr std::pair<const char*, const char*> kCentres[] = {
    {kCentreTrade, "Obchod"}, {kCentreService, "Servis"}, {kCentreOffice, "Správa"}};

}  // namespace

// Returns the number of accounts appended, not the size of the chart.
int writeChart(db::Workspace& ws, const std::filesystem::path& folder, const Firm& f) {
  // Sum of the asset openings, needed for the balancing amount of 428.00. The literals repeat the
  // openings of 022.00, 112.00, 132.00 and 221.10 listed just below, so a change to one must be
  // made in both places or the two sides stop agreeing.
  const Decimal assets = Decimal(250000 + 15000 + 120000) + Decimal(kCashOpening) +
                         Decimal(kCurrencyOpeningCrowns) + f.bankOpening + Decimal(100000);
  // Only the fixed amounts stand here; 211.00, 211.10, 221.00 and 428.00 are set separately in the
  // loop because they come from constants, the firm or a calculation.
  const Opening openings[] = {{"022.00", 250000}, {"112.00", 15000},  {"132.00", 120000},
                              {"221.10", 100000}, {"411.00", 200000}, {"421.00", 20000},
                              {"461.00", 150000}};
  BatchTable t(ws, folder, "rozvrh");
  const std::set<std::string> have = keysOf(t.table(), "ucet");
  int added = 0;
  for (const AccountDef& a : kChart) {
    if (have.count(a.account)) continue;
    t.append();
    t.set("ucet", a.account);
    t.set("nazev", a.name);
    // A single char has no terminator, so it is put into a two-element array to be passed as a C
    // string.
    const char kind[2] = {a.kind, 0};
    t.set("druh", kind);
    const bool result = a.kind == 'N' || a.kind == 'V';
    // Costs and revenues get D when they count for tax and V when they do not; balance sheet
    // accounts get R and closing accounts a blank. So 501.00 gives D, 513.00 gives V and 211.00
    // gives R.
    t.set("vyslrozv", a.kind == ' ' ? " " : result ? (a.taxRelevant ? "D" : "V") : "R");
    // The account's own side: M for costs and assets, D for revenues and liabilities. 504.00 gives
    // M, 321.00 gives D, and 701.00 stays blank.
    t.set("stranazu", a.kind == ' ' ? " " : (a.kind == 'N' || a.kind == 'A') ? "M" : "D");
    Decimal opening;
    // Compared as string_view so that the text is matched; comparing the two const char pointers
    // would test addresses. An account without an entry keeps the initial value of the Decimal.
    for (const Opening& o : openings)
      if (std::string_view(o.account) == a.account) opening = Decimal(o.crowns);
    // The same constant is the opening amount of register "01" in BPOKL, which keeps the ledger
    // and the register equal.
    if (std::string_view(a.account) == kCash) opening = Decimal(kCashOpening);
    if (std::string_view(a.account) == kCurrencyCash) opening = Decimal(kCurrencyOpeningCrowns);
    if (std::string_view(a.account) == kBank) opening = f.bankOpening;
    // The balancing figure: assets less the other three liabilities. The fixed assets come to
    // 510000 and those liabilities to 370000, so 428.00 opens with 140000 plus the firm's bank
    // opening. A new liability in the openings must be subtracted here as well.
    if (std::string_view(a.account) == "428.00") opening = assets - Decimal(200000 + 20000 + 150000);
    t.set("zustatek", opening);
    ++added;
  }
  t.commit();
  ws.close(t.table().alias());
  return added;
}

// Returns the number of price items added, while centres, document kinds and blocks are counted in
// the summary. Those counters are incremented, not assigned, so the caller must pass a summary
// that starts from zero. Cash registers are not counted. Each list has its own scope, which ends
// one batch before the next table is opened.
int writeCodeLists(db::Workspace& ws, const std::filesystem::path& folder, const DemoOptions& o,
                   DemoSummary& summary) {
  {
    BatchTable t(ws, folder, "stredi");
    const std::set<std::string> have = keysOf(t.table(), "stredisko");
    for (const auto& [code, name] : kCentres) {
      if (have.count(code)) continue;
      t.append();
      t.set("stredisko", code);
      t.set("nazev", name);
      ++summary.centres;
    }
    t.commit();
    ws.close(t.table().alias());
  }
  {
    BatchTable t(ws, folder, "doklady");
    const std::set<std::string> have = keysOf(t.table(), "druh");
    for (const DocumentKind& k : kDocumentKinds) {
      if (have.count(k.kind)) continue;
      t.append();
      t.set("druh", k.kind);
      t.set("nazev", k.name);
      t.set("pmd", k.debit);
      t.set("pdal", k.credit);
      t.set("pmddph", k.vatDebit);
      t.set("pdaldph", k.vatCredit);
      t.set("pstredisko", k.centre);
      t.set("pblok", k.block);
      // The bank, cash and clearing accounts are the same for all kinds, so they are not part of
      // DocumentKind.
      t.set("pbanka", kBank);
      t.set("ppokladna", kCash);
      t.set("pucprac", kClearing);
      ++summary.documentKinds;
    }
    t.commit();
    ws.close(t.table().alias());
  }
  {
    BatchTable t(ws, folder, "bloky");
    const std::set<std::string> have = keysOf(t.table(), "blok");
    // The year's last two digits: 2024 gives 24. The options are checked to lie between 2024 and
    // 2099, so the remainder always has two digits.
    const std::string year = digits(o.year % 100, 2);
    for (const BlockDef& b : kBlocks) {
      if (have.count(b.block)) continue;
      t.append();
      t.set("blok", b.block);
      t.set("nazblok", b.name);
      t.set("stredisko", b.centre);
      t.set("vrok", year);
      t.set("vblok", b.block);
      t.set("nakimp", b.purchase);
      t.set("zavimp", b.payable);
      t.set("vynimp", b.revenue);
      t.set("pohimp", b.receivable);
      t.set("pokimp", b.cash);
      t.set("dpnimp", b.inputVat);
      t.set("dpvimp", b.outputVat);
      t.set("banimp", b.bank);
      ++summary.blocks;
    }
    t.commit();
    ws.close(t.table().alias());
  }
  {
    BatchTable t(ws, folder, "BPOKL");
    // The two registers are tested one by one, so a folder that already has "01" still receives
    // "02".
    if (!keysOf(t.table(), "upok").count(kRegister)) {
      t.append();
      t.set("upok", kRegister);
      t.set("unazev", "Pokladna Kč");
      t.set("ucet", kCash);
      t.set("md", "501.00");
      t.set("dal", kGoodsRevenue);
      t.set("upocz", Decimal(kCashOpening));
      t.set("valuty", false);
      t.set("mena", "CZK");
      t.set("koeficient", Decimal(1));
      // Three columns take the output VAT account and the three after them the input VAT account,
      // without a difference by rate.
      for (const char* f : {"dphzp", "dphsp", "dphspm"}) t.set(f, kOutputVat);
      for (const char* f : {"dphzv", "dphsv", "dphsvm"}) t.set(f, kInputVat);
      t.set("blok", kCashBlock);
    }
    if (!keysOf(t.table(), "upok").count(kCurrencyRegister)) {
      t.append();
      t.set("upok", kCurrencyRegister);
      t.set("unazev", "Pokladna EUR");
      t.set("ucet", kCurrencyCash);
      t.set("md", "512.00");
      t.set("dal", kInTransit);
      // The opening is kept twice, in crowns here and in euros in upoczv: 5000 crowns for 200
      // euros, which is 25 crowns a euro. The crown amount must equal the opening of 211.10 in the
      // chart, and both use one constant.
      t.set("upocz", Decimal(kCurrencyOpeningCrowns));
      t.set("upoczv", Decimal(kCurrencyOpening));
      t.set("valuty", true);
      t.set("mena", "EUR");
      t.set("koeficient", Decimal(1));
      t.set("blok", kCashBlock);
    }
    t.commit();
    ws.close(t.table().alias());
  }
  // Declared outside the scope below so that the count survives it and can be returned.
  int items = 0;
  {
    BatchTable t(ws, folder, "cenik");
    const std::set<std::string> have = keysOf(t.table(), "cislo");
    for (const PriceItem& p : kPriceList) {
      if (have.count(p.code)) continue;
      // The list holds hellers without VAT, so 1890000 stands for 18900.00 crowns.
      const Decimal price = hellers(p.price);
      t.append();
      t.set("cislo", p.code);
      t.set("nazev", p.name);
      t.set("mj", p.unit);
      t.set("cenamjc", price);
      t.set("sazba", p.rate);
      // The price with VAT is derived, not listed: 18900.00 at 21 % adds 3969.00 and gives
      // 22869.00. Changing a price or rate in the list is therefore enough.
      t.set("cenamjp", price + vatOfBase(price, p.rate));
      ++items;
    }
    t.commit();
    ws.close(t.table().alias());
  }
  return items;
}

// Adds the debit and credit pairs that the journal used. Call it after the books have run, since
// the set is complete only then.
void writePairs(db::Workspace& ws, const std::filesystem::path& folder,
                const std::set<std::pair<std::string, std::string>>& pairs) {
  BatchTable t(ws, folder, "souvztah");
  std::set<std::pair<std::string, std::string>> have;
  t.table().scan([&](db::Table& row) {
    // Trimmed because padding in the stored text would keep a pair from matching, and copied into
    // strings because the set outlives the scan of the row.
    have.insert({std::string(text::trim(row.text("smd"))), std::string(text::trim(row.text("sdal")))});
  });
  for (const auto& [md, dal] : pairs) {
    // One insert does both the test and the recording: second is false when the pair was already
    // known, and the row is then skipped. The key is the whole pair, so 504.00 with 321.00 does
    // not block 504.00 with 211.00.
    if (!have.insert({md, dal}).second) continue;
    t.append();
    t.set("smd", md);
    t.set("sdal", dal);
  }
  t.commit();
  ws.close(t.table().alias());
}

}  // namespace obr::data::demo
