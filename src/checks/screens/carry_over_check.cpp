/*
 * Runs the carry-over check for issued or received invoices, the side chosen at construction
 * deciding the book, the captions and the extra controls. check() fills the totals and keeps the
 * sets of its run in `sets_`, which carriedExtra() needs, so the check has to succeed once before
 * the extra documents can be listed. Double clicks lead from a finding to a correction form or to
 * the invoice's journal rows. For the old amount the previous year's book is put in place while
 * the form is open and taken out again afterwards.
 */
#include "checks/screens/carry_over_check.h"

#include <QGridLayout>

#include "checks/screens/check_links.h"
#include "checks/screens/findings_list.h"
#include "journal/screens/balance_dialogs.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"

namespace obr::checks::ui {

using namespace obr::ui;

namespace {

// The members are filled by position, so both branches must keep the same order. A side other than
// Receivables gets the received book.
DocumentBook bookOf(Settlement side) {
  if (side == Settlement::Receivables)
    return {"odfa",
            "FO",
            screen::kIssuedCorrection,
            kIssuedNotFound,
            QStringLiteral("Datum  vystavení"),
            QStringLiteral("Stará FO"),
            QStringLiteral("Nová FO")};
  return {"dofa",
          "FD",
          screen::kReceivedCorrection,
          kReceivedNotFound,
          QStringLiteral("Datum  přijetí:"),
          QStringLiteral("Stará FD"),
          QStringLiteral("Nová FD")};
}

void say(Session &s, const std::string &message) { s.dialogs().ask(Question{message, "", Icon::Information, {kOk}, 0, 0}); }

}  // namespace

CarryOverCheck::CarryOverCheck(Session &session, ScreenHost &host, Settlement side, ScreenLinks links, QWidget *parent)
    : DocumentCheckScreen(session, host,
                          side == Settlement::Receivables ? screen::kCarriedReceivables : screen::kCarriedPayables,
                          std::move(links), bookOf(side), parent),
      side_(side) {
  const bool receivables = side == Settlement::Receivables;
  auto *grid = new QGridLayout;
  // The label's name is the field's with its first three letters replaced: "txtDatod" gives
  // "lblDatod". Names passed here must therefore start with a three-letter prefix. The field goes
  // one column to the right of its label.
  const auto place = [&](QWidget *w, const char *name, const QString &label, int row, int column) {
    grid->addWidget(new obr::ui::text(this, QString("lbl") + (name + 3), label), row, column);
    grid->addWidget(w, row, column + 1);
  };
  // These fields are bound to shared values and kept in `fields_`, where check() finds them again
  // by name to refresh them after the period dialog.
  const auto shown = [&](const char *name, const QString &label, const char *value, int row) {
    auto *f = new saybily(this, name);
    f->bind(bindValue(session.values(), value));
    fields_[name] = f;
    place(f, name, label, row, 0);
  };
  shown("txtDatod", QStringLiteral("Stav účtu od"), "datod", 0);
  shown("txtDatdo", QStringLiteral("Stav účtu do"), "datdo", 1);
  // The payables twin has no such field, so field("txtBloky") gives null there.
  if (receivables) {
    auto *blocks = new get(this, "txtBloky");
    blocks->setMaxLength(15);
    blocks->bind(bindValue(session.values(), "Qciucd"));
    fields_["txtBloky"] = blocks;
    place(blocks, "txtBloky", QStringLiteral("Bloky:"), 2, 0);
  }
  // Unlike the period fields these are bound to nothing: they stay as they are until check() sets
  // their text by the same names.
  const auto display = [&](const char *name, const QString &label, int row) {
    auto *f = new saybily(this, name);
    totals_[name] = f;
    place(f, name, label, row, 2);
  };
  display("txtStare", QStringLiteral("Počet dokladů starých:"), 0);
  display("txtPrevedene", QStringLiteral("Počet dokladů převedených:"), 1);
  display("txtNezapStare", QStringLiteral("Faktury nezaplacené staré:"), 2);
  display("txtNezapNove", QStringLiteral("Faktury nezaplacené nové:"), 3);
  display("txtRozdil", QStringLiteral("Rozdíl:"), 4);
  body()->addLayout(grid);

  addCommand("cmdKontrola", receivables ? QStringLiteral("pohled&ávky") : QStringLiteral("závazky"), {},
             [this] { check(); });
  addCommand("cmdNavic", QStringLiteral("Doklady převedené navic"), {}, [this] { carriedExtra(); });
  addCommand("cmdVse", QStringLiteral("vš&echno"), {}, [this] { showAll(); });
  addCommand("cmdRozdil", receivables ? QStringLiteral("jen&rozdíl") : QStringLiteral("jen &rozdíly"), {},
             [this] { showDifferences(); });
  if (receivables) addCommand("cmdPack", QStringLiteral("Pack"), {}, [this] { clearList(); });
  finishButtons();
}

get *CarryOverCheck::field(const QString &name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

saybily *CarryOverCheck::total(const QString &name) const {
  auto it = totals_.find(name);
  return it == totals_.end() ? nullptr : it->second;
}

// When the run fails, the message is shown and the method leaves before touching the totals or
// `sets_`. Both then still belong to the last successful check, and carriedExtra() goes on working
// from that one.
void CarryOverCheck::check() {
  Session &s = session();
  // The dialog's period is shown; neither it nor the account narrows the check.
  s.values().set("Qucet", std::string(sideOf(side_).qucet));
  journal::ui::open_u2ucdau1(s, host());
  // The dialog works on the shared values, so the two fields have to read them again to show the
  // new period.
  fields_["txtDatod"]->refreshFromSource();
  fields_["txtDatdo"]->refreshFromSource();
  CarryOverRun run = runCarryOver(s, side_);
  if (!run.error.empty()) {
    say(s, run.error);
    activate();
    return;
  }
  const CarryOverTotals &t = run.result.totals;
  // The name must be one the constructor registered, since operator[] would add a null pointer for
  // an unknown one. The two counts are turned into Decimal so that all five totals share one
  // format.
  const auto show = [this](const char *name, const Decimal &d) {
    totals_[name]->setText(QString::fromStdString(fixedAmount(d, 14)));
  };
  show("txtStare", Decimal(static_cast<long long>(t.old)));
  show("txtPrevedene", Decimal(static_cast<long long>(t.carried)));
  show("txtNezapStare", t.oldUnpaid);
  show("txtNezapNove", t.newUnpaid);
  show("txtRozdil", t.difference());
  // Kept beyond this call because carriedExtra() works from the sets of this run.
  sets_ = std::move(run.sets);
  showDifferences();
}

// `sets_` is empty until a check has succeeded on this screen; until then the user is told to run
// it first and the list is left alone.
void CarryOverCheck::carriedExtra() {
  if (!sets_) {
    say(session(), kCheckFirst);
    activate();
    return;
  }
  runCarriedWithoutCounterpart(session(), side_, *sets_);
  showDifferences();
}

// A double click in any other column does nothing.
void CarryOverCheck::doubleClicked(int column) {
  if (column == kDocumentAmount)
    openOldCorrection();
  else if (column == kJournalAmount)
    openCorrection();
  else if (column == kDescription)
    openInvoiceJournal();
}

// The correction form opens its book by the usual name, so the previous year's book must stand in
// before the form opens. If that fails, no form is opened, as it would show this year's invoice
// instead. restore() comes before activate(), so that the screen goes on over this year's book.
void CarryOverCheck::openOldCorrection() {
  Session &s = session();
  PreviousBookInPlace old(s, side_);
  if (!old.error().empty()) {
    say(s, old.error());
    activate();
    return;
  }
  openCorrection();
  old.restore();
  activate();
}

int open_u2porvyn3(Session &s, ScreenHost &host, const ScreenLinks &links) {
  CarryOverCheck screen(s, host, Settlement::Receivables, links);
  return host.open(screen);
}

int open_u2porvyn4(Session &s, ScreenHost &host, const ScreenLinks &links) {
  CarryOverCheck screen(s, host, Settlement::Payables, links);
  return host.open(screen);
}

}  // namespace obr::checks::ui
