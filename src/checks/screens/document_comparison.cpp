/*
 * Builds one screen for two settlement sides and turns its buttons into runs over the findings
 * list. A constant twin record supplies the captions, the book and the side, so the code branches
 * on the side only where behaviour differs. The input fields write into the session's values, and
 * the runs receive just the session and the side, so that is how the period, blocks and accounts
 * reach them. The results return by two ways: totals go into the read-only fields, findings into
 * the list that the base class displays and filters. After a run or a restore the grid has to be
 * read anew, through activate() or one of the views.
 */
#include "checks/screens/document_comparison.h"

#include <QGridLayout>

#include "checks/screens/check_links.h"
#include "checks/screens/findings_list.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"

namespace obr::checks::ui {

using namespace obr::ui;

// Both records are function statics, built on the first call and kept until the program ends. The
// screen can therefore hold a plain reference to its twin without owning it.
const ComparisonTwin &twinOf(Settlement side) {
  static const ComparisonTwin receivables{
      Settlement::Receivables,
      screen::kRevenues,
      QStringLiteral("Porovnat FO/deník"),
      QStringLiteral("Porovnat faktury vystavené a deník a připravit výpis"),
      QStringLiteral("denik 311 navic"),
      QStringLiteral("ukázat všechny záznamy"),
      QStringLiteral("ukázat jen rozdíly"),
      QStringLiteral("Faktury vystavené:"),
      QStringLiteral("Konečný zůstatek 311:"),
      {"odfa", "FO", screen::kIssuedCorrection, kIssuedNotFound, QStringLiteral("Datum  DPH"),
       QStringLiteral("Částka FO"), QStringLiteral("Částka Dn")}};
  static const ComparisonTwin payables{
      Settlement::Payables,
      screen::kCosts,
      QStringLiteral("Porovnat FD/deník"),
      QStringLiteral("Porovnat přijaté faktury a deník a připravit výpis"),
      QStringLiteral("denik 321 navic"),
      QStringLiteral("Ukázat celý výpis"),
      QStringLiteral("Ukázat jen rozdíly"),
      QStringLiteral("Faktury přijaté:"),
      QStringLiteral("Konečný zůstatek 321:"),
      {"dofa", "FD", screen::kReceivedCorrection, kReceivedNotFound, QStringLiteral("Datum  DPH"),
       QStringLiteral("Částka FD"), QStringLiteral("Částka Dn")}};
  return side == Settlement::Receivables ? receivables : payables;
}

// The base class is constructed before twin_, so its arguments call twinOf(side) again instead of
// reading the member, which is not yet set at that point.
DocumentComparison::DocumentComparison(Session &session, ScreenHost &host, Settlement side, ScreenLinks links,
                                       QWidget *parent)
    : DocumentCheckScreen(session, host, twinOf(side).name, std::move(links), twinOf(side).book, parent),
      twin_(twinOf(side)) {
  auto *grid = new QGridLayout;
  // The label's object name is the field's with its first three characters replaced: "txtDatod"
  // gives "lblDatod". A field name must therefore start with a three-letter prefix. The label
  // takes the given column and the field the next one.
  const auto place = [&](QWidget *w, const char *name, const QString &label, int row, int column) {
    grid->addWidget(new obr::ui::text(this, QString("lbl") + (name + 3), label), row, column);
    grid->addWidget(w, row, column + 1);
  };
  // A width of 0 leaves the field's length unlimited by this screen, as for the two dates; the
  // blocks and accounts take at most 15 characters.
  const auto input = [&](const char *name, const QString &label, const char *value, int width, int row) {
    auto *f = new get(this, name);
    if (width) f->setMaxLength(width);
    f->bind(bindValue(session.values(), value));
    fields_[name] = f;
    place(f, name, label, row, 0);
  };
  input("txtDatod", QStringLiteral("Stav účtu od"), "datod", 0, 0);
  input("txtDatdo", QStringLiteral("Stav účtu do"), "datdo", 0, 1);
  input("txtBloky", QStringLiteral("Bloky:"), "Qciucd", 15, 2);
  input("txtUcty", QStringLiteral("Účty:"), "Qucty", 15, 3);
  // The totals start in column 2, beside the inputs, which occupy columns 0 and 1 of the same
  // grid.
  const auto display = [&](const char *name, const QString &label, int row) {
    auto *f = new saybily(this, name);
    totals_[name] = f;
    place(f, name, label, row, 2);
  };
  display("txtPocet", QStringLiteral("Pocet dokladů:"), 0);
  display("txtFaktury", twin_.documentsLabel, 1);
  display("txtNezaplacene", QStringLiteral("Faktury nezaplacené:"), 2);
  display("txtZustatek", twin_.balanceLabel, 3);
  display("txtRozdil", QStringLiteral("Rozdíl:"), 4);
  body()->addLayout(grid);

  addCommand("cmdPorovnat", twin_.compare, twin_.compareTip, [this] { compare(); });
  addCommand("cmdNavic", twin_.extra, {}, [this] { journalWithoutInvoice(); });
  addCommand("cmdVse", QStringLiteral("vš&echno"), twin_.allTip, [this] { showAll(); });
  addCommand("cmdRozdil", QStringLiteral("jen &rozdíl"), twin_.differencesTip, [this] { showDifferences(); });
  addCommand("cmdSmazat", QStringLiteral("Smazat výpis"), {}, [this] { clearList(); });
  addCommand("cmdUchovat", QStringLiteral("Uchovat"), {}, [this] { save(); });
  addCommand("cmdObnovit", QStringLiteral("Obnovit"), {}, [this] { restore(); });
  // Comes last because it appends its buttons to the end of the row that the calls above have
  // filled.
  finishButtons();
}

get *DocumentComparison::field(const QString &name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

saybily *DocumentComparison::total(const QString &name) const {
  auto it = totals_.find(name);
  return it == totals_.end() ? nullptr : it->second;
}

// The lookup by operator[] would insert a null pointer for an unknown name and then call through
// it, so the names here must match those the constructor passed to display().
void DocumentComparison::showTotals(const DocumentTotals &t) {
  const auto show = [this](const char *name, const Decimal &d) {
    totals_[name]->setText(QString::fromStdString(fixedAmount(d, 14)));
  };
  show("txtPocet", Decimal(static_cast<long long>(t.count)));
  show("txtFaktury", t.documents);
  show("txtNezaplacene", t.unpaid);
  show("txtZustatek", t.balance);
  show("txtRozdil", t.difference());
}

void DocumentComparison::compare() {
  Session &s = session();
  const ComparisonRun c = runComparison(s, twin_.side);
  // The payables screen stops at every invoice that has no journal row.
  if (twin_.side == Settlement::Payables)
    for (const BookRow &d : c.unposted) s.dialogs().ask(Question{unpostedText(d), "", Icon::Information, {kOk}, 0, 0});
  showTotals(c.totals);
  // Ends on the narrowed view, so rows that agree stay hidden until the user asks for the whole
  // list.
  showDifferences();
}

// Only the count is replaced, by the number of rows examined; the other four totals keep what the
// last comparison showed. The list's filter is left alone too, and only the position moves to the
// first row.
void DocumentComparison::journalWithoutInvoice() {
  const Unmatched u = runJournalWithoutInvoice(session(), twin_.side);
  totals_["txtPocet"]->setText(QString::fromStdString(fixedAmount(Decimal(static_cast<long long>(u.examined)), 14)));
  list().goTop();
  activate();
}

void DocumentComparison::save() {
  saveFindingsList(session());
  activate();
}

void DocumentComparison::restore() {
  // A false result means there was no saved list; the user is told so and the grid is still
  // refreshed and focused.
  if (!restoreFindingsList(session())) zprava(session(), kNothingSaved, true);
  activate();
}

// Columns count from 0. Clicks on headings other than the two amounts leave the order as it is.
void DocumentComparison::headingClicked(int column) {
  if (column == kDocumentAmount) sortBy("dncastka");
  if (column == kJournalAmount) sortBy("docastka");
}

int open_u2porvyn1(Session &s, ScreenHost &host, const ScreenLinks &links) {
  DocumentComparison screen(s, host, Settlement::Receivables, links);
  return host.open(screen);
}

int open_u2porvyn2(Session &s, ScreenHost &host, const ScreenLinks &links) {
  DocumentComparison screen(s, host, Settlement::Payables, links);
  return host.open(screen);
}

}  // namespace obr::checks::ui
