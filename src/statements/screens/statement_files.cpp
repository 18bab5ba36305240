/*
 * Loads, deletes and saves statement pairs through two forms, and runs a whole visit to the
 * statements. e17vykaz() resets the shared values and shows the load form; unless the user left
 * it, the working tables are opened, the period is set and the statements screen takes over. A
 * successful load leaves `qnazev` and `qtext` in the shared values, from which the save form later
 * proposes the same folder and suffix.
 */
#include "statements/screens/statement_files.h"

#include <QBoxLayout>
#include <QGridLayout>

#include "runtime/db/os_file.h"
#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"
#include "statements/pair_files.h"
#include "statements/working_tables.h"

namespace obr::statements::ui {

namespace fs = std::filesystem;
using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string str(const QString& s) { return s.toStdString(); }

void tell(Session& s, const std::string& message, Icon icon) {
  s.dialogs().ask(Question{message, kChoiceTitle, icon, {kOk}, 0, 0});
}

// The row is returned without a parent; the addLayout() call that receives it takes ownership.
QLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
  auto* row = new QHBoxLayout;
  for (QWidget* b : buttons) row->addWidget(b);
  return row;
}

}  // namespace

// Builds the handler that decides what happens when a table is held by another user. It keeps a
// reference to the host, so it must not outlive it. With no `errorAction` set the error is thrown
// on to the caller instead of being answered here.
HeldHandler heldBy(ScreenHost& host) {
  return [&host](const db::DbError& e, const std::string& alias) {
    if (!host.errorAction) throw e;
    return host.errorAction(e, alias, true);
  };
}

// ---- the pair to load ---------------------------------------------------------------

vybcestb::vybcestb(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "vybcestb", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblVyber", QStringLiteral("Výběr výkazů")), 0, Qt::AlignHCenter);
  choice_ = new saybily(this, "txtVykaz");
  choice_->setMinimumWidth(420);
  layout->addWidget(choice_);
  find_ = new tlacitko(this, "cmdVyhledat", QStringLiteral("Vyhledat výkaz"));
  delete_ = new tlacitko(this, "cmdZrusit", QStringLiteral("Zrušit vyhledaný výkaz"));
  for (tlacitko* b : {find_, delete_}) b->setToolTip(q(kFoldersTip));
  layout->addLayout(buttonRow({find_, delete_}));
  layout->addWidget(new textbold(this, "lblUlozeni", QStringLiteral(" Uložení a název výkazu")), 0, Qt::AlignHCenter);
  ok_ = new tlacitko(this, "cmdOK", QStringLiteral("OK"));
  cancel_ = new tlacitko(this, "cmdStorno", QStringLiteral("Storno"));
  cancel_->setProperty(kCancelProperty, true);
  layout->addLayout(buttonRow({ok_, cancel_}));
  connect(find_, &QPushButton::clicked, this, [this] { find(); });
  connect(ok_, &QPushButton::clicked, this, [this] { load(); });
  connect(delete_, &QPushButton::clicked, this, [this] { deletePair(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { leave(); });
}

void vybcestb::init() {
  setWindowTitle(QStringLiteral("Výběr adresáře pro import dat"));
  const std::string proposed(text::trim(session().values().text("qkamimp")));
  // e17vykaz() empties `qkamimp` before opening the form, so on that path the proposal is
  // VYKAZ.ROZ in the firm's folder.
  choice_->setText(q(proposed.empty() ? (session().firmFolder() / "VYKAZ.ROZ").string() : proposed));
}

// Trimmed, so that a field holding only blanks counts as no choice in load() and deletePair().
std::string vybcestb::chosen() const { return std::string(text::trim(str(choice_->text()))); }

void vybcestb::find() {
  Session& s = session();
  const std::optional<std::string> file =
      s.dialogs().openFile("Umístění a název souboru", {FileFilter{"Výkaz", "ROZ"}}, s.firmFolder().string());
  // Only a balance-sheet file is a choice: its twin is derived from its name,
  // and the choice is what a delete removes.
  if (!file || !isBalanceSheetFile(*file)) {
    // The earlier choice goes too, even when the picker was merely cancelled, so neither OK nor
    // the delete can act on a file the user has moved away from.
    choice_->setText({});
    tell(s, kChooseAgain, Icon::Information);
    return;
  }
  choice_->setText(q(*file));
  s.values().set("qmucel", *file);
}

void vybcestb::load() {
  Session& s = session();
  const std::string file = chosen();
  if (file.empty()) {
    tell(s, kChooseAgain, Icon::Information);
    return;
  }
  const PairOutcome loaded = loadPair(s, file, heldBy(host()));
  if (!loaded.done) {
    // An empty message means the handler of a held table gave up, so nothing more is said. The
    // form stays open after either failure.
    if (!loaded.message.empty()) tell(s, loaded.message, Icon::Critical);
    return;
  }
  // A filled `qnazev` is what tells vybcestc::init() that a pair was loaded. It is upper-cased,
  // while `qtext` keeps the letter case because it is used as a path again: "D:/Data/VYKAZjan.ROZ"
  // gives "D:/DATA/VYKAZJAN" in the first and stays as it is in the second.
  s.values().set("qnazev", text::upper(withoutExtension(file)));
  s.values().set("qtext", file);
  release(QDialog::Accepted);
}

void vybcestb::deletePair() {
  Session& s = session();
  const std::string file = chosen();
  if (file.empty()) {
    tell(s, kChooseAgain, Icon::Information);
    return;
  }
  // The namespace is spelled out because the member of the same name hides the free function. Any
  // answer but "A" deletes nothing, yet the form closes either way.
  if (anone(s, kDeleteQuestion + withoutExtension(file)) == "A") statements::deletePair(file);
  leave();
}

void vybcestb::leave() {
  // e17vykaz() ignores the form's result and looks at this value alone, so it has to be set before
  // the form is released.
  session().values().set("qqnavratu2", true);
  release(QDialog::Rejected);
}

// ---- saving as a pair ---------------------------------------------------------------

vybcestc::vybcestc(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "vybcestc", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral("Přístup k datům")), 0, Qt::AlignHCenter);
  auto* grid = new QGridLayout;
  grid->addWidget(new obr::ui::text(this, "lblAdresar", QStringLiteral("Adresář, kam uložit data")), 0, 0);
  folder_ = new get(this, "txtAdresar");
  folder_->setMinimumWidth(380);
  grid->addWidget(folder_, 0, 1, 1, 2);
  find_ = new tlacitko(this, "cmdVyhledat", QStringLiteral("Vyhledat adresář"));
  find_->setToolTip(q(kFoldersTip));
  grid->addWidget(find_, 0, 3);
  grid->addWidget(new obr::ui::text(this, "lblDodatek", QStringLiteral("Název (VYKAZ+dodatek)")), 1, 0);
  grid->addWidget(new obr::ui::text(this, "lblVykaz", QString::fromUtf8(kPairStem)), 1, 1);
  suffix_ = new get(this, "txtDodatek");
  suffix_->setToolTip(QStringLiteral("Rozšíření názvu \"VYKAZ\" pro uložení"));
  grid->addWidget(suffix_, 1, 2);
  grid->addWidget(new obr::ui::text(this, "lblVysledek", QStringLiteral("Konečné Umístění a Název výkazu")), 2, 0);
  result_ = new saybily(this, "txtVysledek");
  grid->addWidget(result_, 2, 1, 1, 3);
  layout->addLayout(grid);
  ok_ = new tlacitko(this, "cmdOK", QStringLiteral("OK"));
  cancel_ = new tlacitko(this, "cmdStorno", QStringLiteral("Storno"));
  cancel_->setProperty(kCancelProperty, true);
  layout->addLayout(buttonRow({ok_, cancel_}));
  // The shown path follows finished edits, not each keystroke. Text set from code does not raise
  // this signal, which is why the folder picker and init() call showResult() themselves.
  connect(suffix_, &QLineEdit::editingFinished, this, [this] { showResult(); });
  connect(folder_, &QLineEdit::editingFinished, this, [this] { showResult(); });
  connect(find_, &QPushButton::clicked, this, [this] {
    const std::optional<std::string> chosen = this->session().dialogs().chooseFolder(
        "Výběr adresáře, kam uložit všechna data", this->session().firmFolder().string());
    // A cancelled picker keeps the folder already in the field.
    if (!chosen) return;
    folder_->setText(q(*chosen));
    showResult();
  });
  connect(ok_, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
}

void vybcestc::init() {
  // After a pair was loaded in this visit, the folder and the suffix are the
  // loaded pair's, so that the path shown is the one saved.
  const SharedValues& v = session().values();
  std::string folder = session().firmFolder().string(), suffix;
  if (!text::trim(v.text("qnazev")).empty()) {
    const fs::path loaded(std::string(text::trim(v.text("qtext"))));
    folder = loaded.parent_path().string();
    const std::string stem = loaded.stem().string();
    // The stem is compared in upper case, but the suffix is cut from the original text:
    // "Vykazjan.roz" has the stem "Vykazjan" and gives "jan". A file not starting with the stem,
    // such as "BILANCE.ROZ", leaves the suffix empty.
    if (text::upper(stem).starts_with(kPairStem)) suffix = stem.substr(std::string_view(kPairStem).size());
  }
  folder_->setText(q(folder));
  suffix_->setText(q(suffix));
  showResult();
}

// Only a preview made from the raw field texts; the suffix is not checked until savePair().
void vybcestc::showResult() { result_->setText(q(pairPath(str(folder_->text()), str(suffix_->text())).string())); }

void vybcestc::save() {
  Session& s = session();
  // Takes the two fields themselves, not the previewed path. On failure the form stays open with
  // both texts kept for another try.
  const PairOutcome saved = savePair(s, str(folder_->text()), str(suffix_->text()));
  if (!saved.done) {
    s.dialogs().ask(Question{saved.message, "Uložení výkazu", Icon::Critical, {kOk}, 0, 0});
    return;
  }
  release(QDialog::Accepted);
}

// ---- the entry -------------------------------------------------------------------

int e17vykaz(Session& s, ScreenHost& host, const ScreenLinks& links) {
  SharedValues& v = s.values();
  v.set("qdrvyka", 2);
  // Within these forms the value is only ever set to true, so one left from an earlier visit would
  // end this one at once.
  v.set("qqnavratu2", false);
  v.set("qkamimp", std::string());
  {
    // The inner block destroys the form before the working tables are opened and the next screen
    // starts.
    vybcestb choice(s, host);
    host.open(choice);
  }
  if (v.logical("qqnavratu2")) return QDialog::Rejected;
  // loadPair() leaves the tables closed, so they are opened here for the screen.
  if (!openWorkingTables(s, heldBy(host))) return QDialog::Rejected;
  setStatementPeriod(v);
  s.data().get(kBalanceSheetAlias).goTop();
  s.data().select(kBalanceSheetAlias);
  // The result is held back so that the tables can be closed before returning.
  const int result = links.open(kStatementsScreen, s, host);
  // The screen reopens the firm's tables when it closes; what it leaves of
  // the statements goes now, so that no other user stays locked out.
  closeWorkingTables(s);
  return result;
}

}  // namespace obr::statements::ui
