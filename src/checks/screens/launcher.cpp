/*
 * Builds a menu of check buttons and runs the chosen check. A click goes to start(), which first
 * prepares the work table for that kind of check and then lets openCheck() show the screen, found
 * among this folder's openers or, for other names, through the links; the payables check does both
 * steps itself. The launcher closes with Accepted once the check returns and stays open when a
 * preparation was given up.
 */
#include "checks/screens/launcher.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "checks/day_table.h"
#include "checks/findings_table.h"
#include "checks/screens/account_check.h"
#include "checks/screens/day_check.h"
#include "checks/screens/document_comparison.h"
#include "checks/screens/payables_check.h"
#include "checks/screens/vat_check.h"
#include "data/catalogue.h"
#include "data/emptying.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/error.h"

namespace obr::checks::ui {

using namespace obr::ui;

namespace {

// The check screens of this folder, by name; the checks by document follow
// their rows into the screens of other subsystems through the links.
int openOwn(Session& s, ScreenHost& host, const QString& screen, const CheckLinks& links) {
  // The VAT check is the fall-through, so this chain and the list in isOwn() must be kept in step:
  // a name added only there would open the VAT check. kPayables321 has no branch because start()
  // runs that check itself.
  if (screen == screen::kRevenues) return open_u2porvyn1(s, host, links);
  if (screen == screen::kCosts) return open_u2porvyn2(s, host, links);
  if (screen == screen::kRecorded) return open_u2porzp(s, host);
  if (screen == screen::kPaid) return open_u2porzp1(s, host);
  if (screen == screen::kUnpaid) return open_u2porzp2(s, host);
  if (screen == screen::kReceivableDays) return open_u2porzp3(s, host);
  if (screen == screen::kPayableDays) return open_u2porzp5(s, host);
  return open_u2pordph(s, host);
}

// kPayables321 is listed so that add() leaves its button enabled, although its click does not lead
// to openOwn().
bool isOwn(const QString& screen) {
  for (const QString& own : {screen::kRecorded, screen::kPaid, screen::kUnpaid, screen::kVatCheck, screen::kPayables321,
                             screen::kReceivableDays, screen::kPayableDays, screen::kRevenues, screen::kCosts})
    if (screen == own) return true;
  return false;
}

}  // namespace

// links_ is filled before the body runs, which matters because add() asks it whether a screen has
// an opener.
u2vyodm1::u2vyodm1(Session& session, ScreenHost& host, CheckLinks links, QWidget* parent)
    : formular(session, host, screen::kLauncher, parent), links_(std::move(links)) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  struct Entry {
    const char* name;
    const char* caption;
    Preparation preparation;
    QString screen;
  };
  // The "dle datumu" buttons of 311 and 321 carry the same preparation and screen as the plain
  // ones, so each pair behaves alike.
  const Entry entries[] = {
      {"cmdZapsane", "Kontr. 321/311 proti zapsaným", Preparation::Findings, screen::kRecorded},
      {"cmdZaplacene", "Kontr. 321/311 proti zaplaceným", Preparation::Findings, screen::kPaid},
      {"cmdSaldo", "Kontr. 321/311 saldo", Preparation::Findings, screen::kUnpaid},
      {"cmdDph", "Kontrola 343.10/343.20", Preparation::Findings, screen::kVatCheck},
      {"cmd311Datum", "Kontrola 311 dle datumu", Preparation::Days, screen::kReceivableDays},
      {"cmd311", "Kontrola 311", Preparation::Days, screen::kReceivableDays},
      {"cmd321Datum", "Kontrola 321 dle datumu", Preparation::Days, screen::kPayableDays},
      {"cmd321", "Kontrola 321", Preparation::Days, screen::kPayableDays},
      {"cmd321A", "Kontrola 321 A", Preparation::Payables, screen::kPayables321},
      {"cmdVynosy", "Kontrola výnosů", Preparation::Findings, screen::kRevenues},
      {"cmdNaklady", "Kontrola nákladů", Preparation::Findings, screen::kCosts},
  };
  // Cells are filled downwards, six to a column, and the count runs on into the hidden buttons.
  // The last entry above has index 10 and lands in row 4, column 1; the first hidden button, index
  // 11, follows in row 5 of that column.
  int row = 0;
  for (const Entry& e : entries) {
    grid->addWidget(add(e.name, QString::fromUtf8(e.caption), e.preparation, e.screen), row % 6, row / 6);
    ++row;
  }
  // Buttons nothing reaches: hidden and disabled for good (the copy for the
  // MS-DOS edition keeps its action all the same).
  for (const auto& [name, caption] : {std::pair{"cmdDos", "&Převod dat do DOS"}, std::pair{"cmdSpec", "Spec.programy"},
                                      std::pair{"cmdVynosyZak", "Kontrola výnosů zákazníka"},
                                      std::pair{"cmdCash", "Cash flow"},
                                      std::pair{"cmdPrevodZav", "Kontrola převodu závazků"},
                                      std::pair{"cmdPrevodPoh", "Kontrola převodu pohledávak"}}) {
    auto* b = new obr::ui::button(this, name, QString::fromUtf8(caption));
    b->setEnabled(false);
    b->setVisible(false);
    // The name is a plain character pointer here; the string_view makes this a comparison of the
    // text and not of addresses.
    if (std::string_view(name) == "cmdDos")
      connect(b, &QPushButton::clicked, this, [this] {
        links_.open(screen::kDosCopy, this->session(), this->host());
        release(QDialog::Accepted);
      });
    commands_[name] = b;
    grid->addWidget(b, row % 6, row / 6);
    ++row;
  }
  auto* back = new buttonnavrat(session, this, "cmdNavrat");
  commands_["cmdNavrat"] = back;
  layout->addWidget(back, 0, Qt::AlignRight);
}

QPushButton* u2vyodm1::add(const char* name, const QString& caption, Preparation p, const QString& screen) {
  auto* b = new obr::ui::button(this, name, caption);
  // Decided once, when the button is built: an opener that joins the links later does not enable
  // it.
  if (isOwn(screen) || links_.has(screen)) {
    // The screen name is captured by copy, since the reference points into the constructor's local
    // table, which is gone by the time of a click.
    connect(b, &QPushButton::clicked, this, [this, p, screen] { start(p, screen); });
  } else {
    b->setEnabled(false);
    b->setToolTip(kNotReady);
  }
  commands_[name] = b;
  return b;
}

// Looks up without inserting, so an unknown name gives null and leaves the map as it was.
QPushButton* u2vyodm1::command(const QString& name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : it->second;
}

void u2vyodm1::init() {
  setWindowTitle(QString::fromStdString("KONTROLY DAT " + session().values().text("Qqrok")));
}

void u2vyodm1::emptyFindings() { prepareFindings(session(), FindingsPreparation::Simple); }

// Tries until the table is refilled (true) or the error handler declines another attempt (false).
// On true the table stays open exclusively, and start() closes it after the day screen.
bool u2vyodm1::refillDays() {
  Session& s = session();
  const data::TableSpec& layout = *data::Catalogue::instance().find("KOSALDO");
  for (;;) {
    // The session's own opening is dropped first, as it would stand in the way of the exclusive
    // one. This also covers a repeated attempt.
    s.data().close(layout.alias);
    try {
      db::Table& t =
          s.data().open(data::tableFile(layout, s.firmFolder()), layout.alias, db::OpenMode{.exclusive = true});
      refillDayTable(t, s.values().date("Qucobdod"), s.values().date("Qucobddo"));
      return true;
    } catch (const db::DbError& e) {
      // The failure may come from the refill, with the table already open, so it is closed before
      // the handler is asked or the error goes on.
      s.data().close(layout.alias);
      // Only a table in use is worth another attempt. Other errors, and a host without a handler,
      // pass the exception on to the caller.
      if (e.kind() != db::ErrorKind::InUse || !host().errorAction) throw;
      if (!host().errorAction(e, layout.alias, true)) return false;
    }
  }
}

// Findings and day checks prepare first and open second, since the screen reads what the
// preparation left. An exception from either step skips the release at the end, so the launcher is
// not closed by it.
void u2vyodm1::start(Preparation p, const QString& screen) {
  switch (p) {
    case Preparation::Findings:
      emptyFindings();
      openCheck(screen);
      break;
    case Preparation::Days:
      // Given up at a held table: the launcher stays for another choice.
      if (!refillDays()) return;
      openCheck(screen);
      // Must follow openCheck(): the day screen works on this table, and closing it gives up the
      // exclusive hold.
      session().data().close("kosaldo");
      break;
    case Preparation::Payables:
      // Opens its own screens, hence no openCheck() here; false means that it was given up at a
      // held table.
      if (!runPayablesCheck(session(), host())) return;
      break;
  }
  release(QDialog::Accepted);
}

// Own names come first, so a link registered under one of them would not be used.
int u2vyodm1::openCheck(const QString& screen) {
  if (isOwn(screen)) return openOwn(session(), host(), screen, links_);
  return links_.open(screen, session(), host());
}

// The launcher lives on the stack until host.open() returns and holds its own copy of the links.
int open_u2vyodm1(Session& s, ScreenHost& host, const CheckLinks& links) {
  u2vyodm1 launcher(s, host, links);
  return host.open(launcher);
}

}  // namespace obr::checks::ui
