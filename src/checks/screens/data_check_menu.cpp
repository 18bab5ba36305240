/*
 * Shows the menu of data checks and starts the one chosen. Each entry pairs a screen with the way
 * the findings table is prepared for it, and a click hands both to start(). That method prepares
 * the table first, opens the screen and closes the menu when the screen returns. The carry-over,
 * revenue and cost checks are opened directly, the VAT accounts check by name through the links.
 */
#include "checks/screens/data_check_menu.h"

#include <QVBoxLayout>

#include "checks/screens/carry_over_check.h"
#include "checks/screens/document_check.h"
#include "checks/screens/document_comparison.h"
#include "runtime/text.h"

namespace obr::checks::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

u2vyodm2::u2vyodm2(Session &session, ScreenHost &host, CheckLinks links, QWidget *parent)
    : formular(session, host, screen::kDataChecks, parent), links_(std::move(links)) {
  setAskOnRelease(false);
  auto *layout = new QVBoxLayout(this);
  struct Entry {
    const char *name;
    QString caption;
    FindingsPreparation preparation;
    QString screen;
  };
  const Entry entries[] = {
      {"cmdDph", QStringLiteral("&Kontrola 343.10/343.20"), FindingsPreparation::Simple, screen::kVatCheck},
      {"cmdPohledavky", QStringLiteral("Kontrola pohledávek"), FindingsPreparation::FullCompacted, screen::kRevenues},
      {"cmdZavazky", QStringLiteral("Kontrola závazků "), FindingsPreparation::FullCompacted, screen::kCosts},
      {"cmdPrevodPoh", QStringLiteral("Kontrola převodu pohledávek"), FindingsPreparation::Full,
       screen::kCarriedReceivables},
      {"cmdPrevodZav", QStringLiteral("Kontrola převodu závazků"), FindingsPreparation::Full, screen::kCarriedPayables},
  };
  for (const Entry &e : entries) {
    auto *b = new obr::ui::button(this, e.name, e.caption);
    // The VAT accounts check is another screen's, reached by name.
    if (e.screen != screen::kVatCheck || links_.has(e.screen)) {
      // Preparation and screen name are copied into the handler, as `entries` ends with the
      // constructor.
      connect(b, &QPushButton::clicked, this, [this, p = e.preparation, screen = e.screen] { start(p, screen); });
    } else {
      b->setEnabled(false);
      b->setToolTip(kNotReady);
    }
    commands_[e.name] = b;
    layout->addWidget(b);
  }
  auto *back = new buttonnavrat(session, this, "cmdNavrat");
  commands_["cmdNavrat"] = back;
  layout->addWidget(back, 0, Qt::AlignRight);
}

// Null for a name the menu does not have. The return button is found here too, as "cmdNavrat".
QPushButton *u2vyodm2::command(const QString &name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : it->second;
}

void u2vyodm2::init() {
  const SharedValues &v = session().values();
  setWindowTitle(QString::fromStdString("PODMÍNKY VÝBĚRU  -  " + std::string(text::trim(v.text("qfirma"))) + " " +
                                        v.text("Qqrok")));
}

// The table is prepared before the screen opens, since the checks write their findings into it. A
// new entry with its own opener needs a branch here; otherwise its name goes to the links.
void u2vyodm2::start(FindingsPreparation p, const QString &screen) {
  Session &s = session();
  // Given up at a held list: the menu stays for another choice.
  if (!whenTaken(host(), "u2txtch", [&] { prepareFindings(s, p); })) return;
  if (screen == screen::kRevenues)
    open_u2porvyn1(s, host(), links_);
  else if (screen == screen::kCosts)
    open_u2porvyn2(s, host(), links_);
  else if (screen == screen::kCarriedReceivables)
    open_u2porvyn3(s, host(), links_);
  else if (screen == screen::kCarriedPayables)
    open_u2porvyn4(s, host(), links_);
  else
    links_.open(screen, s, host());
  // Reached after the check's screen has ended, so one choice also finishes the menu. The early
  // return above skips this, which is what keeps the menu open.
  release(QDialog::Accepted);
}

int open_u2vyodm2(Session &s, ScreenHost &host, const CheckLinks &links) {
  u2vyodm2 menu(s, host, links);
  return host.open(menu);
}

}  // namespace obr::checks::ui
