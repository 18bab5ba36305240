/*
 * Leads the user from choosing last year's root, through choosing a firm, to the transfer of that
 * firm's data. The screens pass their choices through the session's shared values: ODKUD holds the
 * source root, the qrokpr* flags the chosen options, qnavrat whether to go on. VYBCESTA opens the
 * old firm list as OLDUSER, which must be open before PREVUSW works on it beside USER1. PREVUSW
 * settles the source and target folders and calls u2rokpr(), which checks all chosen steps before
 * it runs the first.
 */
#include "transfer/screens/year_screens.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>

#include "runtime/db/error.h"
#include "runtime/db/os_file.h"
#include "runtime/dialogs.h"
#include "runtime/paths.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"
#include "transfer/backup.h"
#include "transfer/screens/dos_screens.h"
#include "transfer/screens/firm_choice.h"
#include "transfer/year_tables.h"
#include "transfer/year_transfer.h"

namespace fs = std::filesystem;

namespace obr::transfer::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The class is written out in full because plain `text` means the helper namespace here.
obr::ui::text* wrapped(QWidget* parent, const char* name, const QString& caption) {
  auto* t = new obr::ui::text(parent, name, caption);
  t->setWordWrap(true);
  return t;
}

// Copies the source firm's row over the target row but for its folder.
void copyFirmRow(const db::Table& from, db::Table& to) {
  // The target's folder is read before the copy, which would replace it with the source firm's,
  // and is put back before the row is stored. Without this the new year's firm would point at the
  // folder name used in the old year.
  const db::Value folder = to.get("qdirfir");
  copyRowByName(from, to);
  to.set("qdirfir", folder);
  storeTable(to);
}

}  // namespace

// ---- options ------------------------------------------------------------------------

U18ROKPR::U18ROKPR(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "U18ROKPR", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  options_ = new oboptions(this, "opgVolba",
                           {QStringLiteral("Kompletní převod dat"),
                            QStringLiteral("Pouze dodatečný převod nezaplacených faktur"),
                            QStringLiteral("Pouze převod majetku"), QStringLiteral("Pouze převod knihy jízd")});
  layout->addWidget(options_);
  layout->addWidget(wrapped(this, "lblKompletni",
                            QStringLiteral("Provede se kompletní převod všech potřebných dat (číselníky, účtový "
                                           "rozvrh, běžné účty, parametry a uživatelské nastavení, nezaplacené "
                                           "přijaté i vystavené faktury, kniha jízd, majetek).\nVšechny případné "
                                           "záznamy v novém období budou přepsány či vymazány.")));
  layout->addWidget(wrapped(
      this, "lblFaktury",
      QStringLiteral("Provede se pouze převod dosud nepřevedených nezaplacených přijatých i vystavených faktur z "
                     "minulého období. Doklady budou uloýeny do bloku M.\nVšechny nové záznamy o přijatých i "
                     "vystavených fakturách včetně faktur dříve převedených budou zachovány.")));
  address_ = new obcheck(this, "chkAdresar", QStringLiteral("Převod společného adresáře firem "));
  rates_ = new obcheck(this, "chkKurz", QStringLiteral("Převod kurzovního lístku"));
  layout->addWidget(address_);
  layout->addWidget(rates_);
  layout->addWidget(wrapped(this, "lblAdresar",
                            QStringLiteral("Při více firmách doporučujeme převést adresář a kurzovní lístek jen "
                                           "jednou. Oba soubory se vždy nahrávají celé znovu, případné změny "
                                           "provedené v novém období budou smazány.")));
  layout->addWidget(wrapped(this, "lblMajetek",
                            QStringLiteral("Provede se pouze převod majetku.\nVšechny případné nové záznamy v "
                                           "evidenci majetku provedené v novém období budou smazány.")));
  layout->addWidget(wrapped(this, "lblKniha",
                            QStringLiteral("Provede se pouze převod knihy jízd.\nVšechny případné nové záznamy v "
                                           "knize jízd provedené v novém období budou smazány.")));
  auto* row = new QHBoxLayout;
  start_ = new tlacitko(this, "cmdSpustit", QStringLiteral("Spustit  převod"));
  cancel_ = new tlacitko(this, "cmdStorno", QStringLiteral("&Storno"));
  cancel_->setProperty(kCancelProperty, true);
  row->addWidget(start_);
  row->addWidget(cancel_);
  layout->addLayout(row);
  // Both boxes start ticked, matching what chosen() sets for option 1.
  address_->setChecked(true);
  rates_->setChecked(true);
  connect(options_, &oboptions::chosen, this, [this](int o) { chosen(o); });
  connect(start_, &QPushButton::clicked, this, [this] { finish(true); });
  connect(cancel_, &QPushButton::clicked, this, [this] { finish(false); });
}

void U18ROKPR::init() { setWindowTitle(QStringLiteral("Výběr možností pro převod dat z minulého období")); }

// Options count from 1 in the order of the captions. The two boxes belong to the complete transfer
// alone, so options 2 to 4 clear and disable them. Going back to option 1 ticks both again, even
// one the user had cleared before.
void U18ROKPR::chosen(int option) {
  const bool complete = option == 1;
  for (obcheck* box : {address_, rates_}) {
    box->setEnabled(complete);
    box->setChecked(complete);
  }
}

// Every flag is written on each call, so nothing stays from an earlier run and Storno sets them
// all to false. For example, option 1 with only the address box ticked gives qrokprk, qrokpra and
// qnavrat true and the other four false. u2rokpr() reads qnavrat, not the dialog result, to learn
// whether to go on.
void U18ROKPR::finish(bool start) {
  SharedValues& v = session().values();
  const int o = options_->value();
  v.set("qrokprk", start && o == 1);
  v.set("qrokprf", start && o == 2);
  v.set("qrokprm", start && o == 3);
  v.set("qrokprj", start && o == 4);
  v.set("qrokpra", start && o == 1 && address_->isChecked());
  v.set("qrokprl", start && o == 1 && rates_->isChecked());
  v.set("qnavrat", start);
  release(start ? QDialog::Accepted : QDialog::Rejected);
}

// ---- the transfer of one firm ---------------------------------------------------------

bool u2rokpr(Session& s, ScreenHost& host, const std::string& previousFolder, const fs::path& target) {
  s.values().set("qqcestam", std::string(text::trim(previousFolder)));
  const FoldersResult folders = yearFolders(s, fs::path(std::string(text::trim(previousFolder))), target);
  if (!folders.folders) {
    tell(s, folders.error, Icon::Critical, "Převod dat");
    return false;
  }
  // The options screen is skipped only when Qprevod18 exists and is false; a missing value counts
  // as true. exists() is tested first so that logical() is asked only about a value that is there.
  const bool asked = s.values().exists("Qprevod18") && !s.values().logical("Qprevod18");
  if (!asked) {
    U18ROKPR options(s, host);
    host.open(options);
    if (!s.values().logical("qnavrat")) return false;
  }
  // The questions may choose any step: all of them are checked first.
  const std::vector<StepId> steps = chosenSteps(asked ? YearOptions{} : optionsFromValues(s.values()));
  // The check is held by pointer because its constructor may throw and is then run again from the
  // start. A DbError goes to the host's errorAction: true tries again, false gives up with nothing
  // transferred. With no errorAction set, the exception goes on to the caller.
  std::unique_ptr<YearCheck> check;
  for (;;) {
    try {
      check = std::make_unique<YearCheck>(s, *folders.folders, steps);
      break;
    } catch (const db::DbError& e) {
      if (!host.errorAction) throw;
      if (!host.errorAction(e, tableAlias(e.file()), true)) return false;
    }
  }
  if (!check->missing().empty()) {
    tell(s, check->missing(), Icon::Critical, "Převod dat");
    return false;
  }
  // This stands after the last early return and before either kind of transfer, so the check has
  // let go before the steps begin their own work.
  check->release();
  if (asked)
    runAskedTransfer(s, *folders.folders);
  else
    runYearSteps(s, *folders.folders, steps);
  return true;
}

// ---- source folder --------------------------------------------------------------------

VYBCESTA::VYBCESTA(Session& session, ScreenHost& host, AddFirm addFirm, QWidget* parent)
    : formular(session, host, "VYBCESTA", parent), addFirm_(std::move(addFirm)) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral("Přístup k datům")), 0, Qt::AlignHCenter);
  layout->addWidget(new obr::ui::text(this, "lblOdkud", QStringLiteral("Adresář roku, kde je uložena předchozí verze")));
  auto* line = new QHBoxLayout;
  source_ = new get(this, "txtOdkud");
  source_->setMinimumWidth(380);
  find_ = new tlacitko(this, "cmdVyhledat", QStringLiteral("&Vyhledat rok"));
  find_->setToolTip(QStringLiteral("Základní adresář roku, kde jsou pův.data"));
  line->addWidget(source_);
  line->addWidget(find_);
  layout->addLayout(line);
  layout->addWidget(new obr::ui::text(this, "lblKam", QStringLiteral("Adresář roku, kam budeme data ukládat")));
  target_ = new saybily(this, "txtKam");
  layout->addWidget(target_);
  auto* row = new QHBoxLayout;
  ok_ = new tlacitko(this, "cmdOK", QStringLiteral("OK"));
  cancel_ = new tlacitko(this, "cmdStorno", QStringLiteral("&Storno"));
  cancel_->setProperty(kCancelProperty, true);
  row->addWidget(ok_);
  row->addWidget(cancel_);
  layout->addLayout(row);
  // confirm() reads ODKUD, not the field. setText() does not emit editingFinished, so code that
  // fills the field must set ODKUD as well, as the folder dialog and init() do. `this->` is needed
  // because the constructor's parameter `session` hides the method of that name.
  connect(source_, &QLineEdit::editingFinished, this, [this] {
    this->session().values().set("ODKUD", std::string(text::trim(source_->text().toStdString())));
  });
  connect(find_, &QPushButton::clicked, this, [this] {
    const std::optional<std::string> chosen = this->session().dialogs().chooseFolder(
        "Výběr adresáře roku, kde jsou uložena všechna stará data", fs::path("/").string());
    // A cancelled dialog gives an empty folder, which clears both the field and ODKUD; OK then
    // asks for a folder again.
    const std::string folder = chosen ? paths::withSeparator(*chosen) : std::string();
    source_->setText(q(folder));
    this->session().values().set("ODKUD", folder);
  });
  connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
}

void VYBCESTA::init() {
  setWindowTitle(QStringLiteral("Výběr adresářů pro import dat"));
  Session& s = session();
  std::string proposal;
  // The previous year's root is proposed only if it holds this task's firm list: with a task named
  // AB, ABUSER.DBF in whatever letter case. Otherwise field and ODKUD start empty, which also
  // drops a value left from an earlier opening.
  if (const std::optional<std::string> previous = paths::previousYearRoot(s.values().text("qroot"))) {
    std::error_code ec;
    if (fs::is_regular_file(db::findNoCase(*previous, s.task() + "USER.DBF"), ec)) proposal = *previous;
  }
  source_->setText(q(proposal));
  s.values().set("ODKUD", proposal);
  // The target is for display: confirm() never reads it back.
  target_->setText(q(s.values().text("qroot")));
}

// Checks the source root, opens its firm list and moves on to the matching firm choice. Each
// refusal returns before release(), so the screen stays open for another try.
void VYBCESTA::confirm() {
  Session& s = session();
  const std::string chosen(text::trim(s.values().text("ODKUD")));
  if (chosen.empty()) {
    tell(s, "Vyberte prosím znovu adresář", Icon::Information, "Výběr adresáře");
    return;
  }
  const std::string odkud = paths::withSeparator(chosen);
  std::error_code ec;
  // equivalent() compares the folders themselves, so another spelling of this year's root is
  // caught too. For a path that cannot be examined it gives false instead of throwing, and the
  // search for the firm list below then reports it.
  if (fs::equivalent(odkud, s.root(), ec)) {
    tell(s, "Adresář " + odkud + " je adresář tohoto roku, vyberte adresář předchozího roku", Icon::Critical,
         "Výběr adresáře");
    return;
  }
  db::Workspace& ws = s.data();
  // An earlier choice may have left OLDUSER open, and the alias is needed again for the new list.
  if (ws.isOpen("OLDUSER")) ws.close("OLDUSER");
  // `odkud` already ends in a separator, so /data/2020/ gives /data/2020/MN/. Both flags are reset
  // before the test, so a second choice does not inherit them from the first.
  const std::string cdos = paths::withSeparator(odkud + "MN");
  s.values().set("cdos", cdos);
  s.values().set("DOSVER", false);
  s.values().set("DOSMULT", false);
  if (fs::path dosList = db::findNoCase(cdos, "USER.DBF"); fs::is_regular_file(dosList, ec)) {
    // An MS-DOS installation: its firm list per task when it keeps one.
    s.values().set("DOSVER", true);
    // The list in the task's own subfolder wins over the common one. DOSMULT records which of the
    // two was opened.
    if (const fs::path perTask = db::findNoCase(db::findNoCase(cdos, s.task()), "USER.DBF");
        fs::is_regular_file(perTask, ec)) {
      s.values().set("DOSMULT", true);
      dosList = perTask;
    }
    s.values().set("ODKUD", odkud);
    ws.open(dosList, "OLDUSER").goTop();
    // release() does not end this method: the firm choice is opened from here afterwards, with
    // OLDUSER already open and on its first row.
    release(QDialog::Accepted);
    PREVUSD choice(s, host(), addFirm_);
    host().open(choice);
    return;
  }
  // Reached only when the MN folder has no USER.DBF, so a root holding both kinds of list is taken
  // as MS-DOS.
  const fs::path list = db::findNoCase(odkud, s.task() + "USER.DBF");
  if (!fs::is_regular_file(list, ec)) {
    tell(s, "Data nenalezena opakujte vyhledání", Icon::Critical, "Chyba při hledání souborů");
    ok_->setFocus();
    return;
  }
  s.values().set("ODKUD", odkud);
  ws.open(list, "OLDUSER").goTop();
  release(QDialog::Accepted);
  PREVUSW choice(s, host(), addFirm_);
  host().open(choice);
}

// ---- firm choice ----------------------------------------------------------------------

PREVUSW::PREVUSW(Session& session, ScreenHost& host, AddFirm addFirm, QWidget* parent)
    : formular(session, host, "PREVUSW", parent), addFirm_(std::move(addFirm)) {
  setAskOnRelease(false);
  const std::vector<FirmColumn> columns = {{QStringLiteral("Firma"), "qfirma1", 200},
                                           {QStringLiteral("Firma 2"), "qfirma2", 150},
                                           {QStringLiteral("Ičo"), "qico", 90},
                                           {QStringLiteral("Cesta data"), "qdirfir", 90}};
  // The widgets are made by the shared builder; this class keeps pointers to those it uses and
  // connects the two transfer buttons itself.
  const FirmChoice c = buildFirmChoice(
      *this, QStringLiteral("Převod dat a firem verze Obratin+ "), columns,
      QStringLiteral("Nastavení firem současné verze (pouze informativně)"),
      QStringLiteral("(Platí pro tlačítko Pouze převod dat)"),
      {{"Firma", "qfirma1"}, {"Ulice", "qulice"}, {"Obec", "qobec"}, {"PSČ", "qpsc"}, {"IČO", "qico"}, {"DIČ", "qdic"}});
  old_ = c.old;
  add_ = c.add;
  only_ = c.only;
  back_ = c.back;
  connect(add_, &QPushButton::clicked, this, [this] { addAndTransfer(); });
  connect(only_, &QPushButton::clicked, this, [this] { onlyTransfer(); });
}

void PREVUSW::init() {
  setWindowTitle(QStringLiteral("Převody"));
  old_->setFocus();
}

namespace {

// The source firm's previous folder; empty when its stored folder would lead out of the source root.
std::string previousFolderOf(Session& s, const db::Table& source) {
  const std::string stored(text::trim(source.text("qdirfir")));
  if (!plainFolder(stored)) return std::string();
  return paths::storedFolder(s.values().text("ODKUD"), stored);
}

}  // namespace

// Adds a firm, fills its row from the selected old firm and transfers the data. The source folder
// is checked first, so a firm whose data is missing never gets a new row. The row is stored before
// u2rokpr() shows the options, so cancelling there leaves the firm in the list.
void PREVUSW::addAndTransfer() {
  Session& s = session();
  db::Table& old = s.data().get("OLDUSER");
  db::Table& list = s.data().get("USER1");
  if (old.eof()) return;
  const std::string previous = previousFolderOf(s, old);
  std::error_code ec;
  if (previous.empty() || !fs::is_directory(previous, ec)) {
    tellFolderMissing(s, old.text("qdirfir"));
    return;
  }
  // addFirm_ is handed in from outside and may move OLDUSER, so the selected row is remembered and
  // gone back to before it is copied.
  const std::int64_t at = old.recno();
  if (!addFirm_ || !addFirm_(s, list)) {
    afterwards();
    return;  // no firm added: no row is overwritten, nothing transferred
  }
  old.go(at);
  // This relies on addFirm_ leaving USER1 on the row it added: both the target folder and the
  // overwritten row are taken from there.
  const fs::path target = paths::firmFolder(s.values().text("qroot"), text::trim(list.text("qdirfir")));
  copyFirmRow(old, list);
  publishRow(s, old);
  u2rokpr(s, host(), previous, target);
  afterwards();
}

// Transfers into the firm already open, asking two separate questions. No to the first only keeps
// the firm's present name and details; No to the second stops the transfer, though a row copied
// after the first stays changed.
void PREVUSW::onlyTransfer() {
  Session& s = session();
  db::Table& old = s.data().get("OLDUSER");
  db::Table& list = s.data().get("USER1");
  if (old.eof()) return;
  const std::string previous = previousFolderOf(s, old);
  std::error_code ec;
  if (previous.empty() || !fs::is_directory(previous, ec)) {
    tellFolderMissing(s, old.text("qdirfir"));
    return;
  }
  // ask() gives the index of the button, so 0 is Yes. findOpenFirm() is called only after Yes and
  // must succeed, as copyFirmRow() writes to whatever row USER1 stands on.
  if (s.dialogs().ask(Question{"Přepsat název firmy firmou ze staré verze ?", "Převod dat", Icon::Question,
                               {kYes, kNo}, 0, 1}) == 0 &&
      findOpenFirm(s, list)) {
    copyFirmRow(old, list);
    publishRow(s, old);
  }
  if (s.dialogs().ask(Question{"Pozor data budou přehrána daty z předchozí verze", "Převod dat", Icon::Critical,
                               {kYes, kNo}, 0, 1}) == 0)
    u2rokpr(s, host(), previous, s.firmFolder());
  afterwards();
}

// Both transfer methods end here whether or not data was transferred, once past their folder
// check.
void PREVUSW::afterwards() { showOpenFirmAgain(*this, old_); }

}  // namespace obr::transfer::ui
