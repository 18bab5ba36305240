/*
 * Keeps the program's parameters as a list in code, brings a parameter table into line with it and
 * passes the stored values on as shared values. Each row names its type in `typ`, and that letter
 * decides which value column is written or read. On opening, applyDefinitions runs first, the
 * caller saves, and publishParameters then hands out the values, so newly added defaults are
 * published too. Keys are compared in upper case without padding.
 */
#include "data/parameters.h"

#include <algorithm>

#include "runtime/text.h"

namespace obr::data {

namespace {

using P = ParameterTable;

// These four helpers tie the type letter to the C++ type of the default, so a definition cannot
// carry a letter that disagrees with its value. Without a last argument the parameter belongs to
// the firm's table.
ParameterDef logical(std::string key, bool value, std::string description, P table = P::Firm) {
  return {std::move(key), 'L', db::Value(value), std::move(description), table};
}
ParameterDef number(std::string key, Decimal value, std::string description, P table = P::Firm) {
  return {std::move(key), 'N', db::Value(value), std::move(description), table};
}
ParameterDef date(std::string key, Date value, std::string description, P table = P::Firm) {
  return {std::move(key), 'D', db::Value(value), std::move(description), table};
}
ParameterDef textual(std::string key, std::string value, std::string description, P table = P::Firm) {
  return {std::move(key), 'T', db::Value(std::move(value)), std::move(description), table};
}

// A stored "Qsazba2" padded with blanks becomes "QSAZBA2"; definition keys are only put in upper
// case, so they must be written without surrounding blanks.
std::string keyOf(std::string_view stored) { return text::upper(text::trim(stored)); }

// The field that holds a value of the type.
const char* valueField(char type) {
  // The letters and columns must agree with parameterValue, which reads what is written through
  // here. For an unknown letter the callers get nullptr and write no value.
  switch (type) {
    case 'D': return "valdate";
    case 'N': return "valnum";
    case 'T': return "valchar";
    case 'L': return "vallog";
    case 'O': return "valobj";
    default: return nullptr;
  }
}

char typeOf(const db::Table& t) {
  const std::string ty(text::trim(t.text("typ")));
  // A blank type becomes ' ', which equals no defined type, so applyDefinitions resets such a row
  // to its default. The cast is needed because toupper is undefined for negative char values.
  return ty.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(ty.front())));
}

// Value columns of other types keep their content; readers choose the column by `typ`, so they do
// not see it.
void setDefault(db::Table& t, const ParameterDef& d) {
  t.set("typ", std::string(1, d.type));
  if (const char* f = valueField(d.type)) t.set(f, d.value);
}

}  // namespace

// The list is built on the first call and lives until the program ends, so pointers into it stay
// valid. A changed default reaches only rows added later or rows whose type differs: a firm that
// stores 12 in Qsazba1 keeps it although the default is 15. A changed description reaches existing
// rows too.
const std::vector<ParameterDef>& parameterDefinitions() {
  static const std::vector<ParameterDef> kDefs = {
      // ---- the firm: accounts, period and checks
      number("Qdeluc", 6, "Délka účtu ve znacích (standardně 6)"),
      date("QUCOBDOD", Date::ymd(2005, 1, 1), "Začátek účetního období"),
      date("QUCOBDDO", Date::ymd(2005, 12, 31), "Konec účetního období"),
      logical("Qdphkpgm", false, "Kontrola rozsahu datumů"),
      date("Qdphkonod", Date(), "Kontrola datumů dokladů od"),
      date("Qdphkondo", Date::ymd(2099, 12, 31), "Kontrola datumů dokladů do"),
      logical("Qzakazky", false, "Evidence zakázek"),
      logical("QRuznaOkna", false, "Velikost oken podle jednotlivých úloh"),
      logical("QFANDODA", false, "Nezaplacené faktury k datu"),
      // ---- VAT
      number("Qsazba2", 21, "Sazba DPH základní"),
      number("Qsazba1", 15, "Sazba DPH snížená"),
      number("qdphkoef", 1, "Koeficient krácení odpočtu DPH"),
      // ---- invoices
      logical("Qfakt2", true, "Zahraniční faktury v knize faktur"),
      number("Qprcifak", 1, "Číslování dokladů 1=po posledním zapsaném, 2=nejvyšší+1"),
      number("Qcifakbl", 1, "Tvar čísla faktury 1=s blokem, 2=číslo/rok, 3=číslo/rok a blok"),
      number("Qsplpocd", 20, "Počet dnů splatnosti"),
      logical("QFOKOZA", false, "Párování zálohových a konečných faktur"),
      logical("QFAZDODE", true, "Zálohové faktury zaúčtovat do deníku"),
      logical("Qrzapfak", true, "Rychlé zaúčtování při vystavení faktury"),
      logical("QJENSFA", false, "Opravuje jen soubor faktury"),
      logical("QVYBDO", false, "Tlačítko výběru partnera za číslem dokladu"),
      logical("QRABATNAPO", false, "Slevy na řádcích faktur"),
      logical("Qtfbezd", false, "Tisk faktury bez vyčíslení DPH v jednotl.řádcích"),
      logical("QJINYJAZ", false, "Používat tisk faktur česky/anglicky/německy"),
      textual("Qcestavy", "", "Cesta k vystaveným fakturám v PDF/JPG"),
      textual("QZor1", "", "Identifikace firmy ve hlavičce faktury 1.ř"),
      textual("QZor2", "", "Identifikace firmy ve hlavičce faktury 2.ř"),
      logical("QZAOKFAKT", true, "Zaokrouhlovat faktury jako hotovostní doklady"),
      number("QZAOKDOKL", 0, "Celk.zaok.HOT.DOKL 0=ne, 2=na koruny"),
      logical("Qfppdf", false, "Naskenované přijaté faktury (PDF/JPG)"),
      textual("QFAPATH", "", "Adresář pro import faktur"),
      // ---- cash
      logical("Qpokucet", false, "Zápis z pokladny do účetnictví"),
      logical("Qucetpok", false, "Zápis hot.dokladů do pokladny"),
      logical("Qhotdokpv", false, "Hotovostní doklady s údajem komu/od koho"),
      logical("Qvybdh", true, "Výběr dodavatele u hotovostních dokladů"),
      textual("Qblokhp", "", "Počáteční blok přijatých hotovostních dokladů"),
      textual("Qblokho", "", "Počáteční blok vydaných hotovostních dokladů"),
      // ---- payment orders
      logical("QPRIKDZ", false, "Příkaz k úhradě dá datum zaplacení do faktury "),
      logical("Qprikzrv", true, "Vynuluje po tisku příkazů k úhradě tyto příkazy"),
      logical("Quvolkplat", false, "Placení jen faktur uvolněných k úhradě"),
      number("QPOCPRAC", 0, "Počet pracovních dnů předem pro zvýraznění splatnosti"),
      logical("QPUsetci", false, "Závazky seřadit podle bloku a čísla faktury"),
      // ---- the installation
      logical("QJENFAK", false, "Jen fakturace", P::System),
      textual("QMUTACE", "C", "Jazyk programu (C česky, E anglicky, D německy)", P::System),
      logical("QADRSEEK", false, "Nastavit vyhledávání firmy v adresáři od začátku jako výchozí", P::System),
      logical("Qtestadr", false, "Kontrola použití adresy při rušení z adresáře", P::System),
      textual("QPDFPATH", "", "Cesta pro uložení souborů při tisku do PDF", P::System),
      textual("QEPOADRESA", "https://adisspr.mfcr.cz/pmd/epo/formulare",
              "Adresa stránky pro podání souborů XML na daňovém portálu", P::System),
      textual("QEPOSCHEMA", "", "Složka se schématy XML podání stažená z daňového portálu", P::System),
      logical("QPDFPREV", true, "Zobrazit PDF po tisku", P::System),
      logical("QXMLDRULO", false, "Vytvoření XML faktury pro DRULO", P::System),
      logical("Qprevod18", true, "Použít zjednodušený převod z roku na rok", P::System),
      textual("QEDIODBKOD", "", "EDI faktura: kód odběratele", P::System),
      textual("QEDIODBNAZ", "", "EDI faktura: název odběratele", P::System),
      textual("QEDIODBUL", "", "EDI faktura: ulice odběratele", P::System),
      textual("QEDIODBOB", "", "EDI faktura: obec odběratele", P::System),
      textual("QEDIODBPSC", "", "EDI faktura: PSČ odběratele", P::System),
      textual("QEDIODBICO", "", "EDI faktura: IČO odběratele", P::System),
      textual("QEDIODBDIC", "", "EDI faktura: DIČ odběratele", P::System),
      textual("QEDIIDODB", "", "EDI faktura: výchozí identifikátor odběratele", P::System),
  };
  return kDefs;
}

// Write these in upper case, as they are compared with the result of keyOf. They are removed from
// both parameter tables. A key that also stood in the definitions would be deleted and added again
// with its default at each opening.
const std::vector<std::string>& retiredParameters() {
  static const std::vector<std::string> kRetired = {"QSAZBAN", "QZAOKC", "QDPHDET", "QDPHDET1", "QPRPATH"};
  return kRetired;
}

// The first pass deletes retired rows, repairs the others and collects their keys; the second
// appends what is missing. Nothing is saved here, that is left to the caller.
DefinitionChanges applyDefinitions(db::Table& t, ParameterTable which) {
  DefinitionChanges out;
  const std::vector<ParameterDef>& defs = parameterDefinitions();
  auto defOf = [&](const std::string& key) -> const ParameterDef* {
    // A key defined for the other table is not found here, so its row is treated like one the
    // installation added.
    for (const ParameterDef& d : defs)
      if (d.table == which && text::upper(d.key) == key) return &d;
    return nullptr;
  };
  const std::string order = t.order();
  // Without an order the walk follows the record numbers, so writing to a row cannot move it and
  // make the walk skip or repeat rows.
  t.setOrder("");
  std::vector<std::string> present;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
    const std::string key = keyOf(t.text("qnaz"));
    if (key.empty()) continue;
    if (std::find(retiredParameters().begin(), retiredParameters().end(), key) != retiredParameters().end()) {
      t.deleteRow();
      out.removed.push_back(key);
      continue;
    }
    present.push_back(key);
    const ParameterDef* d = defOf(key);
    if (!d) continue;  // a key the installation added itself stays as it is
    bool refreshed = false;
    // The old value is not converted: a text "19" under Qsazba2 gives way to the numeric default
    // 21. When the type agrees, the stored value is left alone.
    if (typeOf(t) != d->type) {
      setDefault(t, *d);
      refreshed = true;
    }
    // Both sides are trimmed because the column may be padded and a description may itself end in
    // a blank, as that of QPRIKDZ does; otherwise such a row would count as changed every time.
    if (text::trimRight(t.text("popis")) != text::trimRight(d->description)) {
      t.set("popis", d->description);
      refreshed = true;
    }
    if (refreshed) out.refreshed.push_back(key);
  }
  for (const ParameterDef& d : defs) {
    if (d.table != which) continue;
    const std::string key = text::upper(d.key);
    if (std::find(present.begin(), present.end(), key) != present.end()) continue;
    t.appendBlank();
    t.set("qnaz", d.key);
    t.set("popis", d.description);
    setDefault(t, d);
    out.added.push_back(key);
    // Noting the key keeps a second definition with the same name from adding another row.
    present.push_back(key);
  }
  t.setOrder(order);
  return out;
}

// Reads the current row. Text loses only its trailing blanks, and an unknown type gives an empty
// value, which publishParameters skips.
db::Value parameterValue(const db::Table& t) {
  switch (typeOf(t)) {
    case 'D': return t.date("valdate");
    case 'N': return t.number("valnum");
    case 'T': return std::string(text::trimRight(t.text("valchar")));
    case 'L': return t.logical("vallog");
    case 'O': return t.memo("valobj");
    default: return {};
  }
}

// Changes existing rows only; a name without a row is passed over silently. The column follows the
// row's own type, so the value given must be of that type. The table is left unsaved and past its
// last row.
void setParameterValues(db::Table& t, const std::vector<std::pair<std::string, db::Value>>& values) {
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
    const std::string key = keyOf(t.text("qnaz"));
    for (const auto& [name, value] : values)
      if (text::upper(name) == key)
        if (const char* f = valueField(typeOf(t))) t.set(f, value);
  }
}

// For 2024 the period runs from 1 January to 31 December 2024. Only the dates depend on the year;
// the rates are fixed, and the reduced one differs from the default in the definitions.
std::vector<std::pair<std::string, db::Value>> yearParameters(int year) {
  return {{"QUCOBDOD", db::Value(Date::ymd(year, 1, 1))},
          {"QUCOBDDO", db::Value(Date::ymd(year, 12, 31))},
          {"Qsazba2", db::Value(Decimal(21))},
          {"Qsazba1", db::Value(Decimal(12))}};
}

// The table's order and current record are put back afterwards. u2open publishes the
// installation's table before the firm's, so for a key present in both the firm's value is set
// last.
void publishParameters(db::Table& t, SharedValues& values) {
  const std::string order = t.order();
  const std::int64_t at = t.recno();
  t.setOrder("");
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
    const std::string key(text::trim(t.text("qnaz")));
    if (key.empty()) continue;
    db::Value v = parameterValue(t);
    if (!v.isNull()) values.set(key, std::move(v));
  }
  t.setOrder(order);
  t.go(at);
}

}  // namespace obr::data
