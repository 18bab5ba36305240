// The save and the close of the entry "a17fap": what "Uložit" hands the
// save, the allocation lines and the asset card it opens, "Storno" and "Konec".
#include <QDialog>
#include <utility>
#include <vector>

#include "data/open.h"
#include "invoices/received/document_save.h"
#include "invoices/received/screens/entry_form.h"
#include "invoices/received/screens/invoice_register.h"
#include "journal/screens/allocation_line.h"
#include "runtime/dialogs.h"
#include "runtime/screens/table_actions.h"
#include "runtime/text.h"

namespace obr::invoices::received::ui {

using namespace obr::ui;
namespace text = obr::text;

namespace {
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
}  // namespace

SaveInput a17fap::saveInput() const {
  SaveInput in;
  in.entry = entry_;
  in.proposedNumber = proposed_;
  in.admitted = admitted_;
  in.b2 = b2_->isChecked();
  return in;
}

SaveDialogs a17fap::saveDialogs() {
  Session& s = session();
  SaveDialogs d;
  d.ask = [&s](const std::string& question) { return saveAnswer(s, question); };
  d.allocationLine = [this](const AllocationLine& proposed) { return allocationLine(proposed); };
  d.assetCardScreen = links_.has(screen::kAssetCard);
  if (links_.has(screen::kReverseCharge))
    d.reverseChargeDetails = [this, &s] {
      // The details go into the document's row and are stored with it.
      links_.open(screen::kReverseCharge, s, host());
      s.data().select("dofa");
    };
  return d;
}

void a17fap::save() { saved(saveDocument(session(), dofa_, saveInput(), saveDialogs())); }

bool a17fap::saveAnswer(Session& s, const std::string& question) {
  return (question == kCashQuestion ? anone(s, question) : anone1(s, question)) == "A";
}

void a17fap::saved(const SaveResult& r) {
  session().data().select("dofa");
  if (!r.ok) {
    refreshForm();
    return;
  }
  proposed_ = r.nextNumber;
  if (r.assetCard) openAssetCard();
  prepare();
}

std::optional<AllocationLine> a17fap::allocationLine(const AllocationLine& proposed) {
  Session& s = session();
  SharedValues& v = s.values();
  // The save reads the journal section's values afterwards: the line dialog must not change them.
  const char* kept[] = {"Qcastka", "Qmd",     "Qdal",  "Qdruhdokl", "Qcisdokl", "Qblok", "Qstre",
                        "Qzakazka", "Qucel", "Qstorno", "Qdatum", "QSAVE", "Qcstroje"};
  std::vector<std::pair<std::string, Value>> before;
  for (const char* n : kept) before.emplace_back(n, v.get(n));
  db::Table& denik = data::firmTable(s, "denik");
  // The dialog edits a pending line of the journal; the save stores the line with the document.
  denik.appendBlank();
  const std::int64_t line = denik.recno();
  denik.set("datum", v.date("ZDATUM"));
  denik.set("druhdok", proposed.kind);
  denik.set("cisdokl", trimmed(proposed.number));
  denik.set("popis", text::left(proposed.text, 30));
  denik.set("castka", proposed.amount);
  denik.set("stredisko", proposed.centre);
  denik.set("md", proposed.debit);
  denik.set("dal", proposed.credit);
  denik.set("vazkli", dofa_.text("vazkli"));
  denik.set("vars", dofa_.text("vars"));
  denik.set("blok", v.text("Qblok"));
  v.set("Qcastka", proposed.amount);
  v.set("Qmd", proposed.debit);
  v.set("Qdal", proposed.credit);
  v.set("Qdruhdokl", proposed.kind);
  v.set("Qcisdokl", proposed.number);
  v.set("Qstre", proposed.centre);
  v.set("Qzakazka", proposed.job);
  v.set("Qstorno", false);
  s.data().select("denik");
  journal::ui::open_u2depr_unstored(s, host(), journal::ui::journalLinksOf(links_));
  std::optional<AllocationLine> out;
  if (!v.logical("Qstorno")) {
    AllocationLine l;
    l.amount = v.number("Qcastka");
    l.debit = trimmed(v.text("Qmd"));
    l.credit = trimmed(v.text("Qdal"));
    l.centre = trimmed(v.text("Qstre"));
    l.text = !denik.eof() && denik.recno() == line ? denik.text("popis") : v.text("Qucel");
    l.kind = v.text("Qdruhdokl");
    l.number = v.text("Qcisdokl");
    l.job = v.text("Qzakazka");
    out = l;
  }
  if (!denik.eof() && denik.recno() == line) denik.revert(db::Scope::Row);
  for (auto& [n, value] : before) v.set(n, value);
  s.data().select("dofa");
  return out;
}

void a17fap::openAssetCard() {
  Session& s = session();
  // The card was stored with the document under its number; its screen
  // completes it, and its "Storno" takes the card away again.
  db::Table& cards = data::firmTable(s, "ezakpro");
  if (cards.eof()) return;
  s.values().set("QVYRAD", false);
  s.values().set("qpridej", true);
  s.data().select("ezakpro");
  links_.open(screen::kAssetCard, s, host());
  s.values().set("qpridej", false);
  s.data().select("dofa");
}

void a17fap::cancel() {
  restoreVatKinds();
  dofa_.revert();
  session().values().set("Qcelkemz", Decimal(0));
  session().values().set("Qcelkemd", Decimal(0));
  setAskOnRelease(false);
  release(QDialog::Rejected);
}

void a17fap::end() {
  Session& s = session();
  restoreVatKinds();
  Decimal sum;
  for (const char* f : {"castka23", "castka5", "castkan", "castka", "dandph23", "dandph5", "dandphn", "dclo"})
    sum += dofa_.number(f);
  // The EU entry's VAT is computed from its bases: without a base there is no document.
  if (!selfAssessed_)
    for (const char* f : {"cast23jcd", "cast5jcd", "castnjcd"}) sum += dofa_.number(f);
  if (sum.isZero()) dofa_.revert();
  for (const char* f : {"Qsumdph2", "Qsumdph1", "QsumdphN", "Qcelkemz", "Qcelkemd"}) s.values().set(f, Decimal(0));
  closeAsking();
}

void a17fap::closeAsking() {
  Session& s = session();
  restoreVatKinds();
  if (dofa_.rowChanged()) {
    // The base form's question, Yes or No: the bare document is stored on
    // Yes, its number checked as a save's is.
    const Question q{kSaveChangesQuestion, s.values().text("quloha"), Icon::Question, {kYes, kNo}, 0, -1};
    if (s.dialogs().ask(q) == 0) {
      SaveInput in;
      in.proposedNumber = proposed_;
      storeBareDocument(s, dofa_, in);
    } else {
      dofa_.revert();
    }
  }
  setAskOnRelease(false);
  release(QDialog::Rejected);
}

}  // namespace obr::invoices::received::ui
