/*
 * Builds the panel for the firm's bank accounts and runs its append, edit, save, cancel and delete
 * actions on the "bucty" table. add() and correct() set `editing_` and open the panel; save() and
 * cancel() clear it and close the panel. While it is set, the account pickers and the folder
 * chooser write straight into the current row, and save() adds the banking box and commits. Each
 * action selects "bucty" before it works on the row, and the banking settings can be opened only
 * while nothing is being edited.
 */
#include "codelists/screens/bank_account_page.h"

#include <QFocusEvent>
#include <QTimer>

#include "codelists/codelist_reports.h"
#include "codelists/screens/codelist_screen.h"
#include "payments/bank_accounts.h"
#include "runtime/dialogs.h"
#include "runtime/paths.h"
#include "runtime/screens/delete_row.h"
#include "runtime/text.h"

namespace obr::codelists::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

constexpr int kFullRight = 3;

// One bound text field of the panel: its control name, its label's name and caption, the column it
// edits and its width.
struct FieldControl {
  const char* name;
  const char* labelName;
  const char* caption;
  const char* column;
  int width;
};

// The order is significant: it sets the position on the panel, and the constructor picks out
// entries 0, 4 and 5 as the bank field and the two folder fields.
constexpr FieldControl kFields[] = {
    {"UBANKA1", "LBLUBANKA1", "Banka:", "ubanka", 16},
    {"UPOBOC1", "LBLUPOBOC1", "Pobočka:", "upoboc", 14},
    {"UBUCET1", "LBLUBUCET1", "Účet (pro tisk):", "ubucet", 22},
    {"UPOZN1", "LBLUPOZN1", "Poznámka:", "upozn", 10},
    {"zaloha", "Embossedlabel1", "Cesta k výpisům", "uvpcesta", 50},
    {"prikaz", "Embossedlabel2", "Cesta k příkazům", "upucesta", 50},
    {"vypis", "Embossedlabel3", "Účet pro PÚ (bez kódu banky)", "uvpucet", 22},
    {"znak", "Embossedlabel4", "Ozn.měny pro banking", "umznk", 20},
    {"kody", "Embossedlabel5", "Kod uzivatele", "ukody", 1},
    {"pbanka", "Embossedlabel6", "Kod banky", "uvpbank", 4},
    {"vbanka", "Embossedlabel8", "Párování", "uvpbanka", 10},
    {"Embossedfield1", "Embossedlabel11", "Měna", "umena", 4},
    {"Embossedfield4", "Embossedlabel12", "SWIFT KÓD:", "uswift", 12},
    {"Embossedfield5", "Embossedlabel13", "IBAN:", "uiban", 30},
};

}  // namespace

BankAccountPage::BankAccountPage(Session& session, u17cisel& screen, QWidget* parent)
    : PanelPage(session, screen, parent, 5, "bucty", kBankAccountReport) {
  for (const auto& [header, column] :
       {std::pair{"Banka", "ubanka"}, {"Pobočka", "upoboc"}, {"Účet", "ubucet"}, {"Kod banky", "uvpbank"},
        {"Měna", "umena"}, {"Poznámka", "upozn"}, {"Cesta k účtům", "uvpcesta"}, {"Párování", "uvpbanka"},
        {"MD", "uvpmadat"}, {"Dal", "uvpdal"}, {"Účet pro banking", "uvpucet"}, {"Ozn.účtu (měna)", "umznk"},
        {"Cesta k příkazům", "upucesta"}, {"SWIFT", "uswift"}, {"IBAN", "uiban"}, {"kod uživatele", "ukody"},
        {"Banking", "uvpzprac"}})
    list()->addColumn(QString::fromUtf8(header), column, 90);
  banking_ = new button(this, QStringLiteral("Command3"), QStringLiteral("Nastavení Banking"));
  // The tooltip explains why the button stays disabled: mayEnable() refuses it while no screen is
  // registered under this link.
  if (!screen.links().has(screen::kBankingSettings)) banking_->setToolTip(kNotReady);
  addAction(banking_);

  int n = 0;
  for (const FieldControl& c : kFields) {
    // Seven fields go below each other, then the next pair of columns begins. Entry 8, "kody",
    // gets row 1 with its label in column 2 and its field in column 3. The 14 entries fill columns
    // 0 to 3, so the controls placed below start at column 4.
    const int row = n % 7, column = 2 * (n / 7);
    place(label(c.labelName, c.caption), row, column);
    get* f = place(field(c.name, c.column, c.width), row, column + 1);
    if (n == 0) bank_ = f;
    if (n == 4) statements_ = f;
    if (n == 5) orders_ = f;
    ++n;
  }
  // The three fields are looked up by their names in kFields. findChild returns null for an
  // unknown name, so a name changed there has to be changed here too.
  findChild<get*>(QStringLiteral("UBUCET1"))
      ->setToolTip(QStringLiteral("Pro tisk uveďte účet včetně lomítka a kódu banky"));
  findChild<get*>(QStringLiteral("UPOZN1"))->setToolTip(QStringLiteral("Rozlišení pro výběr účtu"));
  findChild<get*>(QStringLiteral("vypis"))
      ->setToolTip(QStringLiteral(
          "Číslo účtu pro komunikaci s bankou, vyplňte číslo účtu bez pomlček a bez kodu banky"));
  place(label("Embossedlabel9", "MD"), 0, 4);
  debit_ = place(accountPicker("Obcombo2", "qmd"), 0, 5);
  place(label("Embossedlabel10", "DAL"), 1, 4);
  credit_ = place(accountPicker("Obcombo1", "qdal"), 1, 5);
  place(label("Embossedlabel7", "Používat Banking"), 2, 4);
  useBanking_ = place(new obcheck(this, QStringLiteral("banking")), 2, 5);

  // The folder fields are filled through the chooser when they get the focus.
  for (get* f : {statements_, orders_}) f->installEventFilter(this);
  // The pickers hold their choice in the shared values `qmd` and `qdal`, so the row's column has
  // to be set separately. Outside editing a choice leaves the row untouched.
  connect(debit_, &obcombo::chosen, this, [this] {
    if (editing_) table().set("uvpmadat", debit_->value().toStdString());
  });
  connect(credit_, &obcombo::chosen, this, [this] {
    if (editing_) table().set("uvpdal", credit_->value().toStdString());
  });
  appendButton()->setAction([this] { add(); });
  editButton()->setAction([this] { correct(); });
  deleteButton()->setAction([this] { remove(); });
  savePair()->ulozit()->setAction([this] { save(); });
  savePair()->storno()->setAction([this] { cancel(); });
  connect(banking_, &QPushButton::clicked, this, [this] { bankingSettings(); });
}

bool BankAccountPage::mayEnable(QWidget* action) const {
  if (action == banking_) return session().right() >= kFullRight && screen().links().has(screen::kBankingSettings);
  return PanelPage::mayEnable(action);
}

// Starts the chooser once the focus event has been dealt with: the zero timer runs it from the
// event loop instead of inside the event handler. The event itself is still passed on, so the
// field gets its focus as usual.
bool BankAccountPage::eventFilter(QObject* watched, QEvent* e) {
  // The focus coming back when the chooser's window closes opens no second chooser.
  if (e->type() == QEvent::FocusIn && editing_ && !choosing_ &&
      static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason)
    if (auto* f = qobject_cast<get*>(watched)) QTimer::singleShot(0, this, [this, f] { chooseFolder(f); });
  return PanelPage::eventFilter(watched, e);
}

void BankAccountPage::chooseFolder(get* field) {
  // Checked again because the call comes from a timer: editing may have ended, or another chooser
  // may have opened, since the focus event.
  if (!editing_ || choosing_) return;
  choosing_ = true;
  const std::string start = paths::withoutDrive(session().firmFolder().string());
  const std::optional<std::string> chosen = session().dialogs().chooseFolder(" ", start);
  std::string folder;
  if (!chosen) {
    session().dialogs().ask(Question{kNoFolder, " ", Icon::Information, {kOk}, 0, 0});
    folder = start;
  } else {
    folder = paths::withSeparator(paths::withoutDrive(*chosen));
  }
  // The folder goes into the column, not into the control, so the form has to be refreshed to show
  // it.
  table().set(field == statements_ ? "uvpcesta" : "upucesta", folder);
  screen().refreshForm();
  // Cleared only at the end, so that focus events arriving while the chooser or the message is
  // open do not start a second chooser.
  choosing_ = false;
}

void BankAccountPage::add() {
  if (!mayChange(ButtonKind::Append)) return;
  session().data().select("bucty");
  db::Table& t = table();
  t.appendBlank();
  // The list is limited to the firm's `qico`, so the new row needs this number to belong to it.
  t.set("ico", session().values().text("qico"));
  editing_ = true;
  openPanel(bank_);
}

void BankAccountPage::correct() {
  if (!mayChange(ButtonKind::Edit)) return;
  session().data().select("bucty");
  db::Table& t = table();
  // At the end of the table there is no row to correct, so this test precedes every read of the
  // row.
  if (t.eof()) {
    zprava(session(), kNothingChosen);
    return;
  }
  useBanking_->setChecked(text::trim(t.text("uvpzprac")) == "I");
  // The pickers show shared values rather than columns, so these are loaded from the row before
  // the panel opens. Otherwise they would still show the account handled before.
  session().values().set("qmd", t.text("uvpmadat"));
  session().values().set("qdal", t.text("uvpdal"));
  editing_ = true;
  openPanel(bank_);
}

bool BankAccountPage::save() {
  if (!editing_ || !mayChange(ButtonKind::Save)) return false;
  session().data().select("bucty");
  db::Table& t = table();
  t.set("uvpzprac", std::string(useBanking_->isChecked() ? "I" : " "));
  // On a refused store `editing_` stays set and the panel stays open, so the user can change the
  // entry and save again, or cancel.
  if (!stored(t.commit(db::Scope::Row))) return false;
  editing_ = false;
  closePanel();
  return true;
}

void BankAccountPage::cancel() {
  session().data().select("bucty");
  table().revert(db::Scope::Row);
  editing_ = false;
  closePanel();
}

bool BankAccountPage::remove() { return deleteWithQuestion(); }

bool BankAccountPage::bankingSettings() {
  // Refused during editing because preparing the settings stores the current row, which would take
  // a half-finished entry with it.
  if (!mayEnable(banking_) || screen().editing()) return false;
  session().data().select("bucty");
  db::Table& t = table();
  // An empty result means that the row is ready and the settings may open; any other text is the
  // reason shown to the user.
  const std::string refused = payments::prepareBankingSettings(session(), t);
  bool opened = false;
  if (!refused.empty()) {
    zprava(session(), refused, true);
  } else {
    screen().links().open(screen::kBankingSettings, session(), screen().host());
    opened = true;
  }
  // Runs on both paths, so that the work area is "bucty" again and the form shows the row as the
  // preparation left it, even after a refusal.
  session().data().select("bucty");
  screen().refreshForm();
  return opened;
}

}  // namespace obr::codelists::ui
