/*
 * Lets the user accept or replace the previous period's data folder. One constructor and one set
 * of handlers serve both forms, with `older_` choosing the captions and the behaviour. The folder
 * in use lives in the shared value `qqcestam` and its backup in `cestapam`; the caller reads the
 * outcome from these and from `pstorno`, so init() has to run before either button means anything.
 */
#include "statements/screens/period_folder.h"

#include <QBoxLayout>
#include <QGridLayout>

#include "runtime/paths.h"
#include "runtime/text.h"
#include "statements/statement_commands.h"

namespace obr::statements::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

E17VYKCEST::E17VYKCEST(Session& session, ScreenHost& host, QWidget* parent)
    : E17VYKCEST(session, host, false, parent) {}

eivzcest::eivzcest(Session& session, ScreenHost& host, QWidget* parent) : E17VYKCEST(session, host, true, parent) {}

E17VYKCEST::E17VYKCEST(Session& session, ScreenHost& host, bool older, QWidget* parent)
    : formular(session, host, older ? "eivzcest" : "E17VYKCEST", parent), older_(older) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  grid->addWidget(new obr::ui::text(this, "lblCestas", older ? QStringLiteral("Cesta ke sledovanému období:") : QStringLiteral("Cesta k datům sledovaného období:")), 0, 0);
  current_ = new saybily(this, "txtQqcestas");
  current_->bind(bindValue(v, "qqcestas"));
  current_->setMinimumWidth(380);
  grid->addWidget(current_, 0, 1);
  grid->addWidget(new obr::ui::text(this, "lblCestam", older ? QStringLiteral("Cesta k minulému období:") : QStringLiteral("Cesta k datům minulého období:")), 1, 0);
  previous_ = new saybily(this, "txtQqcestam");
  previous_->bind(bindValue(v, "qqcestam"));
  grid->addWidget(previous_, 1, 1);
  change_ = new tlacitko(this, "cmdZmena", older ? QStringLiteral("&Výběr pro změnu adresáře")
                                                 : QStringLiteral("Změna cesty pro minulé období"));
  grid->addWidget(change_, 2, 1);
  ok_ = new tlacitko(this, "cmdOK", QStringLiteral("OK"));
  ok_->setToolTip(QStringLiteral("Pokračovat, ukázat výkazy naplněné dle volby"));
  cancel_ = new tlacitko(this, "cmdStorno", QStringLiteral("&Storno"));
  cancel_->setProperty(kCancelProperty, true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(change_, &QPushButton::clicked, this, [this] { change(); });
  connect(ok_, &QPushButton::clicked, this, [this] { release(QDialog::Accepted); });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    SharedValues& values = this->session().values();
    // The backup is already filled at this point even if the folder was never changed: by init()
    // for the newer form, by the caller for the older one.
    values.set("qqcestam", values.get("cestapam"));
    values.set("pstorno", true);
    release(QDialog::Rejected);
  });
}

void E17VYKCEST::init() {
  Session& s = session();
  SharedValues& v = s.values();
  setWindowTitle(older_ ? QStringLiteral("Výběr cesty pro minulý rok") : QStringLiteral("Výběr cesty pro minulé období"));
  // The current folder is brought to one form, without a drive and with a closing separator,
  // before it is both shown and used to derive the proposal.
  const std::string current = paths::withSeparator(paths::withoutDrive(s.firmFolder().string()));
  v.set("qqcestas", current);
  // Clears the mark of an earlier cancel, which would otherwise still count after OK.
  v.set("pstorno", false);
  if (!older_) {
    v.set("qqcestam", proposedPreviousFolder(v.text("qroot"), current, v.date("datod")));
    v.set("cestapam", v.get("qqcestam"));
  }
  refreshForm();
}

void E17VYKCEST::change() {
  Session& s = session();
  SharedValues& v = s.values();
  // Each change overwrites the backup, so Storno goes back one step only: from A to B and then to
  // C, it restores B, not A.
  v.set("cestapam", v.get("qqcestam"));
  const std::optional<std::string> chosen =
      s.dialogs().chooseFolder(older_ ? "Změna cesty k minulému období" : "Změna cesty pro minulé období",
                               std::string(text::trim(v.text("qqcestam"))));
  // A picker that was cancelled and one that returned blanks are treated alike, as no choice.
  if (chosen && !text::trim(*chosen).empty()) {
    v.set("qqcestam", paths::withSeparator(*chosen));
  } else {
    s.dialogs().ask(Question{older_ ? kNoFolder : kFolderKept, "", Icon::None, {kOk}, 0, 0});
    // Only the older form empties the folder; the newer one keeps what it had. `cestapam` still
    // holds the former folder, so Storno can bring it back.
    if (older_) v.set("qqcestam", std::string());
  }
  refreshForm();
}

}  // namespace obr::statements::ui
