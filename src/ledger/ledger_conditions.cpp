/*
 * Keeps what the ledger's conditions dialogs write to the shared values when they open, accept or
 * return. The first group of functions resets the block filter and centre at each opening. The
 * older pair instead fills in mostly what is missing, so earlier choices survive a reopening.
 */
#include "ledger/ledger_conditions.h"

#include <array>
#include <utility>

#include "runtime/text.h"

namespace obr::ledger {
namespace {

// The third cumulation, the date kinds and "Středisko:" have no English
// captions and stay Czech.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kEnglish{{
    {"Způsob řazení ", "Sorting"},
    {"Způsob kumulace ", "Cumulation"},
    {"Od datumu", "From the date"},
    {"Do datumu", "Till the date"},
    {"Jen vybrané bloky", "Only choosed book"},
    {"Všechny podle  firem", "All after name of the firm"},
    {"Všechny podle obratu", "All after turnover"},
    {"Všechny podle po splatnosti", "All after after due date"},
    {"Dle adres v adresáři", "According to adress"},
    {"Dle názvu v dokladu", "According to description"},
}};

}  // namespace

void ledgerConditionsOpened(SharedValues& v) {
  v.set("qciucd", std::string());
  v.set("qstredi", std::string(4, ' '));
}

std::string ledgerConditionsText(const SharedValues& v, std::string_view czech) {
  // Captions are compared untrimmed, so the trailing and double blanks in the table have to match
  // the form's text.
  if (v.exists("qmutace") && text::trim(v.text("qmutace")) == "E")
    for (const auto& [cz, en] : kEnglish)
      if (cz == czech) return std::string(en);
  return std::string(czech);
}

void ledgerConditionsAccepted(SharedValues& v) {
  v.set("VyberNav", false);
  v.set("celfir", true);
  // A missing filter becomes empty text, and " ab " becomes "AB".
  v.set("qciucd", text::upper(text::trim(v.exists("qciucd") ? v.text("qciucd") : std::string())));
}

void ledgerConditionsReturned(SharedValues& v) {
  v.set("VyberNav", true);
  v.set("OpakVyber", true);
}

void olderConditionsOpened(SharedValues& v, OlderConditions which, Date today) {
  // Overwritten at each opening, while a start date already there is kept.
  v.set("datdo", today);
  if (!v.exists("datod")) v.set("datod", Date());
  if (!v.exists("Qblok")) v.set("Qblok", std::string());
  if (!v.exists("qdrblok")) v.set("qdrblok", 1);
  if (which == OlderConditions::First) {
    v.set("qhotovost", true);
    if (!v.exists("Qvybvse")) v.set("Qvybvse", 1);
    if (!v.exists("qpodlec")) v.set("qpodlec", false);
  }
}

bool olderBlockChosen(int qdrblok) { return qdrblok == 3; }

void olderConditionsAccepted(SharedValues& v, OlderConditions which, bool summedByFirm) {
  v.set("vybernav", false);
  const std::string block(text::trim(v.exists("Qblok") ? v.text("Qblok") : std::string()));
  // A blank choice writes nothing here.
  if (!block.empty()) v.set("qBLOK", block);
  v.set("celfir", summedByFirm);
  // The first dialog leaves `qpodlec` as it stands, false by default from its opening.
  if (which == OlderConditions::Second) v.set("qpodlec", true);
}

}  // namespace obr::ledger
