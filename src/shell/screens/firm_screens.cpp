/*
 * Two dialogs work on one shared table, the firm list: u2firmy chooses, adds or corrects a firm,
 * and u2firma edits the identity in the current row. No row number or key is handed to u2firma; it
 * reads the table's position, so a caller must leave the table on the right firm first. Opening
 * goes through openCurrent, which takes the firm over with chooseFirm and only then opens or
 * reindexes its tables. After the nested dialog the list is selected again before its row is used.
 */
#include "shell/screens/firm_screens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "data/upgrade.h"
#include "runtime/dialogs.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"
#include "shell/firms.h"
#include "shell/screens/screen_helpers.h"

namespace obr::shell::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// One entry of u2firma: the column of the firm list it edits and its caption. The column has to
// exist in the list, since its width is looked up for the entry. The order of the array is the
// order on the form.
struct IdentityField {
  const char* field;
  const char* label;
};

// The identity of a firm as the firm list keeps it.
const IdentityField kIdentity[] = {
    {"qfirma", "Zkrácený název:"},
    {"qfirma1", "Název firmy:"},
    {"qfirma2", "Název (pokračování):"},
    {"qjmeno", "Zápis v rejstříku:"},
    {"qulice", "Ulice:"},
    {"qobec", "Obec:"},
    {"qpsc", "PSČ:"},
    {"qico", "IČO:"},
    {"qdic", "DIČ:"},
    {"qdico", "DIČ pro DPH:"},
    {"qucet", "Účet:"},
    {"qbucty", "Účet na dokladech:"},
    {"qbanka", "Banka:"},
    {"qpoboc", "Pobočka banky:"},
    {"qtypuce", "Účetnictví (PU, DE):"},
    {"qoznfir", "Označení skupiny:"},
};

// Gives "txtqfirma1" for "qfirma1". u2firma::field puts the same prefix together by itself, so the
// two must change together.
QString fieldName(const char* field) { return QStringLiteral("txt") + QString::fromLatin1(field); }

}  // namespace

// ---- u2firmy ----------------------------------------------------------------

u2firmy::u2firmy(Session& session, ScreenHost& host, ProgramErrors& errors, QWidget* parent)
    : formular(session, host, "u2firmy", parent), errors_(errors), list_(firmList(session)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral("Seznam firem")));
  grid_ = new obgrid(list_, this, "grdFirmy");
  grid_->addColumn(QStringLiteral("Adresář"), "qdirfir", 70);
  grid_->addColumn(QStringLiteral("Název firmy"), "qfirma1", 250);
  grid_->addColumn(QStringLiteral("IČO"), "qico", 90);
  grid_->addColumn(QStringLiteral("Obec"), "qobec", 140);
  grid_->addColumn(QStringLiteral("Účetnictví"), "qtypuce", 70);
  grid_->setMinimumSize(660, 240);
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { choose(); });
  layout->addWidget(grid_);

  auto* vybrat = new tlacitko(this, "cmdVybrat", QStringLiteral("&Vybrat"));
  vybrat->setToolTip(QStringLiteral("Zpracovávat vybranou firmu"));
  connect(vybrat, &QPushButton::clicked, this, &u2firmy::choose);
  auto* pridat = new buttonappend(session, this, "cmdPridat");
  pridat->setText(QStringLiteral("&Přidat firmu"));
  pridat->setAction([this] { addFirm(); });
  auto* oprava = new buttonedit(session, this, "cmdOprava");
  oprava->setAction([this] { correct(); });
  auto* konec = new buttonkonec(session, this, "cmdKonec");
  layout->addLayout(buttonRow({vybrat, pridat, oprava, konec}));
}

void u2firmy::init() {
  setWindowTitle(QStringLiteral(" VÝBĚR FIRMY"));
  list_.refresh();
  // The open firm's row is where the list starts.
  const std::string open = text::upper(text::trim(session().values().text("qdirfir")));
  const int f = list_.field("qdirfir");
  // Both sides are trimmed and put in capitals, so "f01 " finds "F01". Without an open firm the
  // search is skipped, as an empty key would match a row with a blank folder; then, or when
  // nothing matches, the list starts at its top.
  if (open.empty() || !list_.locate([&](const db::Row& r) { return text::upper(text::trim(r.text(f))) == open; }))
    list_.goTop();
  session().data().select(list_.alias());
  grid_->setFocus();
}

// Works on the current row of the list. False means chooseFirm refused it and the reason was
// shown; the outcome of errors_.run is not looked at for the result.
bool u2firmy::openCurrent(bool reindex) {
  const FirmResult r = chooseFirm(session());
  if (!r.ok) {
    zprava(session(), r.message, true);
    return false;
  }
  // Set before the tables are opened, because the firm has been switched by now. The main menu
  // tests this flag, not the dialog's result.
  changed_ = true;
  // A new firm is reindexed, which ends by opening it; any other is opened.
  errors_.run([this, reindex] {
    if (reindex)
      data::u2rein(session());
    else
      data::u2open(session());
  });
  return true;
}

// After a refusal the dialog stays open, so another firm can be picked.
void u2firmy::choose() {
  if (openCurrent(false)) release(QDialog::Accepted);
}

void u2firmy::addFirm() {
  const FirmResult r = mnuser(session(), list_);
  // The refusal passed over in silence is recognised by its whole text, so this wording must stay
  // equal to the message mnuser returns.
  if (!r.ok) {
    // A folder that exists already has been told about by the firm list itself.
    if (r.message != "Adresář " + r.folder + " již existuje") zprava(session(), r.message, true);
    grid_->refresh();
    return;
  }
  grid_->refresh();
  // u2firma takes the row on which mnuser left the list. How it was closed is not tested: the new
  // firm is opened and reindexed either way.
  u2firma identity(session(), host());
  host().open(identity);
  session().data().select(list_.alias());
  if (openCurrent(true)) release(QDialog::Accepted);
}

void u2firmy::correct() {
  if (list_.eof()) return;
  // The nested dialog works on the same table, so the position is kept and put back; the grid and
  // the comparison below then look at the corrected firm.
  const std::int64_t row = list_.recno();
  u2firma identity(session(), host());
  host().open(identity);
  session().data().select(list_.alias());
  list_.go(row);
  grid_->refresh();
  // The open firm's identity is in the shared values: they follow the correction.
  const std::string open = text::upper(text::trim(session().values().text("qdirfir")));
  // chooseFirm is repeated only for the open firm, since on any other row it would switch to that
  // one. With "F01" open, correcting "f01" refreshes the shared values, correcting "F02" does not.
  // The folder is not among the edited fields, so no tables need opening.
  if (!open.empty() && text::upper(text::trim(list_.text("qdirfir"))) == open) {
    const FirmResult r = chooseFirm(session());
    if (!r.ok) zprava(session(), r.message, true);
  }
}

// ---- u2firma ----------------------------------------------------------------

u2firma::u2firma(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2firma", parent), list_(firmList(session)) {
  auto* layout = new QVBoxLayout(this);
  // The heading is read once, here, so the list must stand on the wanted row before the dialog is
  // constructed.
  auto* nadpis = new textbold(
      this, "lblNadpis", QStringLiteral("Firma v adresáři %1").arg(qs(std::string(text::trim(list_.text("qdirfir"))))));
  layout->addWidget(nadpis);
  auto* form = new QFormLayout;
  for (const IdentityField& f : kIdentity) {
    auto* g = new get(this, fieldName(f.field));
    // Typing stops at the width of the table's column.
    g->setMaxLength(list_.structure().field(list_.field(f.field)).width);
    g->bind(bindField(list_, f.field));
    form->addRow(
        new obr::ui::text(this, QStringLiteral("lbl") + QString::fromLatin1(f.field), QString::fromUtf8(f.label)), g);
  }
  auto* centr = new obcheck(this, "chkqcentr", QStringLiteral("Centrála skupiny"));
  centr->bind(bindField(list_, "qcentr"));
  form->addRow(new obr::ui::text(this, "lblqcentr", QString()), centr);
  layout->addLayout(form);
  auto* pair = new dotazsave(session, this, "dotazsave1");
  save_ = pair->ulozit();
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(pair);
  layout->addLayout(row);
}

void u2firma::init() {
  setWindowTitle(QStringLiteral(" ÚDAJE FIRMY"));
  session().data().select(list_.alias());
}

// Null for a name without an entry, and for "qcentr" too, as that is a tick box named "chkqcentr".
get* u2firma::field(const QString& name) const { return findChild<get*>(QStringLiteral("txt") + name); }

QPushButton* u2firma::saveButton() const { return save_; }

}  // namespace obr::shell::ui
