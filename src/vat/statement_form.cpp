/*
 * Holds the rules of the control statement form that need no widgets. The first functions
 * translate between options, stored kind names and the period shown, and collect the figures to
 * compare. saveStatement() then takes the chosen option and either commits the current `dph`
 * record, writes its values to another record of the chosen kind, or drops the edits.
 */
#include "vat/statement_form.h"

#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"
#include "vat/records_screen.h"

namespace obr::vat {

// Compares beginnings, so "Opravné 2" gives option 3. No stored name begins another, so the order
// of the table does not affect the answer.
int statementOption(std::string_view ucel) {
  const std::string_view name = text::trim(ucel);
  for (int i = 0; i < 4; ++i)
    if (name.starts_with(kStatementKinds[i].ucel)) return i + 1;
  return 0;
}

std::string statementKindName(filings::StatementKind kind) {
  for (const StatementKindInfo& k : kStatementKinds)
    if (k.kind == kind) return k.ucel;
  return kStatementKinds[0].ucel;
}

StatementPeriod statementPeriod(Date from, Date to) {
  if (from.month() == to.month()) return {"měsíc", periodMonth(to)};
  // Expects a period ending in the last month of a quarter: April to June gives 6 / 3 = 2, shown
  // as " 2".
  const int quarter = to.month() / 3;
  return {"čtvrtletí", (quarter < 10 ? " " : "") + std::to_string(quarter)};
}

// A total not yet among the shared values counts as zero. The form addresses the rows by position,
// 0 to 7, so their order and number must agree with its labels.
std::vector<ComparisonRow> statementComparison(const SharedValues& v, const db::Table& dph) {
  auto total = [&v](const char* name) { return v.exists(name) ? v.number(name) : Decimal(); };
  auto line = [&dph](const char* field) { return dph.number(field); };
  Decimal a2;
  for (const char* f : {"i3a", "i4a", "i5a", "i6a", "i9a", "i12a", "i13a"}) a2 += line(f);
  return {
      {"A.1. Celkem základy daně (ř.25)", total("pln_rez_pren"), line("i25")},
      {"A.2. Celkem základy daně (ř.3+4+5+6+9+12+13)", total("celk_zd_a2"), a2},
      {"A.4.+A.5. Celkem základ daně pro základní sazbu (ř.1)", total("c_obrat23"), line("i1a")},
      {"A.4.+A.5. Celkem základy daně pro snížené sazby (ř.2)", total("c_obrat5"), line("i2a")},
      {"B.1. Celkem základ daně pro základní sazbu (ř.10)", total("rez_pren23"), line("i10a")},
      {"B.1. Celkem základy daně pro snížené sazby (ř.11)", total("rez_pren5"), line("i11a")},
      {"B.2.+B.3. Celkem základ daně pro základní sazbu (ř.40)", total("pln23"), line("i40a")},
      {"B.2.+B.3. Celkem základy daně pro snížené sazby (ř.41)", total("pln5"), line("i41a")},
  };
}

std::string statementSaveQuestion(const std::string& kind) { return "Chcete uložit hlášení pod jménem " + kind + " ?"; }

namespace {

bool commitCurrent(Session& s) {
  // TUPDATE is given no table, so `dph` is selected for it; the guard comes first in order to hold
  // the caller's selection.
  db::KeepSelection keep(s.data());
  s.data().select("dph");
  return TUPDATE(s, 1);
}

}  // namespace

StatementSave saveStatement(Session& s, int option) {
  db::Table& dph = s.data().get("dph");
  if (s.right() < 2) {
    dph.revert();
    return StatementSave::ViewOnly;
  }
  // A return saved under a name of the user's own keeps its name.
  if (option < 1 || option > 4) {
    commitCurrent(s);
    return StatementSave::Stored;
  }
  const std::string kind = kStatementKinds[option - 1].ucel;
  if (kind == text::trim(dph.text("ucel"))) {
    dph.set("ucel", kind);
    commitCurrent(s);
    return StatementSave::Stored;
  }
  // Any answer but "A" drops the pending edits, not just the change of kind.
  if (anone(s, statementSaveQuestion(kind)) != "A") {
    dph.revert();
    return StatementSave::Discarded;
  }

  // Values and record number are taken before locate() or appendBlank() moves the current row, as
  // both are needed afterwards.
  const auto copy = recordValues(dph);
  const std::int64_t opened = dph.recno();

  // The period's record of that kind, its name compared whole: "Opravné"
  // never stands for a longer name that begins with it.
  const std::string month = periodMonth(s.values().date("datod"));
  const int obdobi = dph.field("obdobi"), ucel = dph.field("ucel");
  StatementSave outcome = StatementSave::SavedAs;
  if (dph.locate([&](const db::Row& r) {
        return text::trim(r.text(obdobi)) == month && text::trim(r.text(ucel)) == kind;
      })) {
    const int answer =
        s.dialogs().ask(Question{kStatementOverwrite, kStatementOverwriteTitle, Icon::Critical, {kYes, kNo}, 0, 1});
    // The answer is the button's index, 0 being kYes. In that case the row locate() stopped on
    // receives the copy.
    outcome = answer == 0 ? StatementSave::Overwritten : StatementSave::NotOverwritten;
  } else {
    dph.appendBlank();
  }
  if (outcome != StatementSave::NotOverwritten) {
    for (const auto& [f, v] : copy) dph.set(f, v);
    // Must follow the loop, which has just written the old kind: saving a "Řádné" record under
    // option 3 copies "Řádné" first and then puts "Opravné" over it.
    dph.set("ucel", kind);
    commitCurrent(s);
  }
  // The record the form was opened on keeps what it had stored.
  dph.revert();
  if (!dph.go(opened)) dph.goTop();
  return outcome;
}

}  // namespace obr::vat
