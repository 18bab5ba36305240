/*
 * Computes and stores the VAT return held in the current record of `dph`. Edits and recomputed
 * lines gather in the table's buffer, and the save functions decide whether they are committed,
 * copied into another record or reverted. Both save functions need a user right of at least 2.
 * Since finding another record moves the table, whatever is needed from the return on screen is
 * read before any move.
 */
#include "vat/return_form.h"

#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"
#include "vat/records_screen.h"

namespace obr::vat {

// A name that matches neither word, the regular return's included, falls through to 1.
int returnKindOf(const std::string& ucel) {
  const std::string name = text::upper(text::trim(ucel));
  if (name == "DODATEČNÉ") return 3;
  if (name == "OPRAVNÉ") return 2;
  return 1;
}

namespace {

Decimal sum(const db::Table& t, std::initializer_list<const char*> fields) {
  Decimal s;
  for (const char* f : fields) s += t.number(f);
  return s;
}

// Towards plus infinity: a whole number stays.
Decimal roundUp(const Decimal& d) {
  // Truncation goes towards zero, so 24.8 gives 24 and is raised to 25, while -24.8 gives -24,
  // which is already the higher whole number.
  const Decimal whole = d.truncate(0);
  return whole < d ? whole + Decimal(1) : whole;
}

}  // namespace

// The order matters: later lines read back what earlier ones have just set, 43 and 44 feeding 46,
// 46 feeding 52, and both feeding 63. No line reads its own old value, so a repeated call gives
// the same result.
void recomputeReturn(db::Table& dph) {
  dph.set("i43a", sum(dph, {"i3a", "i5a", "i7a", "i9a", "i10a", "i12a"}));
  dph.set("i43b", sum(dph, {"i3b", "i5b", "i7b", "i9b", "i10b", "i12b"}) - dph.number("i43c"));
  dph.set("i44a", sum(dph, {"i4a", "i6a", "i8a", "i11a", "i13a"}));
  dph.set("i44b", sum(dph, {"i4b", "i6b", "i8b", "i11b", "i13b"}) - dph.number("i44c"));
  dph.set("i46b", sum(dph, {"i40b", "i41b", "i42b", "i43b", "i44b", "i45b"}));
  dph.set("i46c", sum(dph, {"i40c", "i41c", "i42c", "i43c", "i44c", "i45c"}));
  // With 31 in `i46c` and 80 in `i52a` this is 24.8, stored as 25.
  dph.set("i52b", roundUp(dph.number("i46c") * dph.number("i52a") / Decimal(100)));
  Decimal out;
  for (int n = 1; n <= 13; ++n) out += dph.number("i" + std::to_string(n) + "b");
  dph.set("i62", out - dph.number("i61"));
  dph.set("i63", sum(dph, {"i46b", "i52b", "i53b", "i60"}));
  // The difference goes to one of two lines and the other is cleared: 500 less 620 sets `i64` to 0
  // and `i65` to 120. Equal amounts leave both at 0.
  const Decimal difference = dph.number("i62") - dph.number("i63");
  if (difference > Decimal(0)) {
    dph.set("i64", difference);
    dph.set("i65", Decimal(0));
  } else {
    dph.set("i64", Decimal(0));
    dph.set("i65", -difference);
  }
}

std::string saveAsQuestion(const std::string& name) { return "Chceš uložit výkaz pod jmenem " + name + " ?"; }

namespace {

bool commitCurrent(Session& s) {
  db::KeepSelection keep(s.data());
  // TUPDATE acts on the selected table; `keep` brings the caller's selection back on return.
  s.data().select("dph");
  return TUPDATE(s, 1);
}

}  // namespace

SaveOutcome saveReturn(Session& s, const std::string& typed) {
  db::Table& dph = s.data().get("dph");
  if (s.right() < 2) {
    dph.revert();
    return SaveOutcome::ViewOnly;
  }
  const std::string name(text::trim(typed));
  // An unchanged name needs neither a question nor a search, as the record is already the right
  // one.
  if (name == text::trim(dph.text("ucel"))) {
    dph.set("ucel", name);
    commitCurrent(s);
    return SaveOutcome::Stored;
  }
  const std::string answer = anone(s, saveAsQuestion(name));
  // A name beginning with "VZOR" is dropped whatever the answer was.
  if (answer != "A" || name.starts_with("VZOR")) {
    dph.revert();
    return SaveOutcome::Discarded;
  }

  // The return on screen with its pending edits.
  const db::Structure& st = dph.structure();
  // The values are taken now because locate and appendBlank below make another record current.
  std::vector<std::pair<int, db::Value>> copy;
  for (int f = 0; f < st.fieldCount(); ++f)
    if (!st.field(f).system) copy.emplace_back(f, dph.get(f));
  const std::int64_t opened = dph.recno();

  // A return of the period is the one of this name, compared whole: a
  // shorter name never replaces a longer one that begins with it.
  const std::string month = periodMonth(s.values().date("datod"));
  const int obdobi = dph.field("obdobi"), ucel = dph.field("ucel");
  SaveOutcome outcome = SaveOutcome::SavedAs;
  if (dph.locate([&](const db::Row& r) {
        return text::trim(r.text(obdobi)) == month && text::trim(r.text(ucel)) == name;
      })) {
    const int no = s.dialogs().ask(Question{kOverwriteReturn, kOverwriteTitle, Icon::Critical, {kYes, kNo}, 0, 1});
    if (no != 0) {
      // The opened return becomes current again and its edits stay pending, unlike after a refusal
      // of the first question.
      dph.go(opened);
      return SaveOutcome::NotOverwritten;
    }
    outcome = SaveOutcome::Overwritten;
  } else {
    dph.appendBlank();
  }
  for (const auto& [f, v] : copy) dph.set(f, v);
  // The copied values include the old name, so the new one has to be set after them.
  dph.set("ucel", name);
  commitCurrent(s);
  return outcome;
}

bool saveTemplate(Session& s) {
  if (s.right() < 2) return false;
  db::Table& dph = s.data().get("dph");
  // `ucel`, `obdobi`, `rok` and the amount lines are not listed, so the template keeps its own.
  static const char* kHeader[] = {"finurad", "pracoviste", "dic",      "ico",      "datod1",   "datdo1",
                                  "ctvrtleti", "mesic",    "obchjmeno", "jmeno",   "prijmeni", "titul",
                                  "obec",     "psc",       "telef",    "ulice",    "fax",      "email",
                                  "iddats",   "jstat",     "statist1", "datdod",   "typzast",  "kodzast",
                                  "prijmeni1", "identzast", "postaveni", "datum",  "sestavil", "telefon"};
  std::vector<std::pair<const char*, db::Value>> header;
  // The header is read before goTemplate moves away from the return.
  for (const char* f : kHeader) header.emplace_back(f, dph.get(f));
  const std::int64_t at = dph.recno();
  bool stored = false;
  // Without an undeleted record nothing is written and the result stays false.
  if (goTemplate(dph)) {
    for (const auto& [f, v] : header) dph.set(f, v);
    stored = commitCurrent(s);
  }
  if (!dph.go(at)) dph.goTop();
  return stored;
}

db::Predicate samePeriodAndName(const db::Table& dph) {
  const int obdobi = dph.field("obdobi"), ucel = dph.field("ucel");
  const std::string month(text::trim(dph.text("obdobi"))), name(text::trim(dph.text("ucel")));
  // The month and name are captured by value, so the predicate keeps to the return that was
  // current at the call even while printing moves through the table.
  return [=](const db::Row& r) { return text::trim(r.text(obdobi)) == month && text::trim(r.text(ucel)) == name; };
}

}  // namespace obr::vat
