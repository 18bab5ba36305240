/*
 * Lets the user pick a folder or file and hands the result to the caller through the session's
 * shared values. Each constructor builds the widgets and connects the buttons, init() then fills
 * them from the session, and the button handlers store values before they release the screen.
 * Three of the screens get their layout from buildChoice and differ in where the path comes from
 * and in what OK does with it. Two others also do work themselves: one copies the issued book into
 * a transfer table, one restores an archive into the firm folder.
 */
#include "transfer/screens/folder_screens.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "runtime/paths.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"
#include "transfer/backup.h"
#include "transfer/dos_folders.h"
#include "transfer/screens/firm_choice.h"
#include "transfer/screens/screen_parts.h"
#include "transfer/transfer_copy.h"

namespace fs = std::filesystem;

namespace obr::transfer::ui {

using namespace obr::ui;
namespace text = obr::text;

// ---- u2cestod ----------------------------------------------------------------------

u2cestod::u2cestod(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, screen::kTransferCopy, parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::text(this, "lblKam", QStringLiteral("KAM -  nastavená cesta")));
  folder_ = new saybily(this, "txtKam");
  folder_->setMinimumWidth(380);
  layout->addWidget(folder_);
  choose_ = new tlacitko(this, "cmdVyber", QStringLiteral("Výběr cesty    *** KAM ***"));
  layout->addWidget(choose_);
  ok_ = new tlacitko(this, "cmdOK", QStringLiteral("OK"));
  ok_->setToolTip(QStringLiteral("Pokračovat, ukázat výkazy naplněné dle volby"));
  cancel_ = stornoButton(this);
  layout->addLayout(sideBySide({ok_, cancel_}));
  connect(choose_, &QPushButton::clicked, this, [this] { choose(); });
  connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
  // Callers can tell a cancelled screen by pstorno, which init() sets to false and only this
  // handler sets to true; it is stored before the release so that it is ready when the screen
  // ends.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    this->session().values().set("pstorno", true);
    release(QDialog::Rejected);
  });
}

void u2cestod::init() {
  setWindowTitle(QStringLiteral("Výběr cesty pro data"));
  SharedValues& v = session().values();
  const std::string current = paths::withSeparator(session().firmFolder().string());
  v.set("pstorno", false);
  v.set("cestapam", current);
  // Derived from the firm folder once per opening; choose() offers it as the starting folder. The
  // field itself shows the firm folder, but target_ is not filled here, so OK asks for a choice
  // until choose() has succeeded.
  proposal_ = dos::proposedFolder(current);
  folder_->setText(q(current));
}

void u2cestod::choose() {
  Session& s = session();
  s.values().set("cestapam", proposal_);
  const std::optional<std::string> chosen = s.dialogs().chooseFolder("", proposal_);
  // A cancelled dialog and a blank path are treated alike. The return comes before target_ and the
  // field are touched, so an earlier choice stays valid; cestapam already holds the proposal by
  // then.
  if (!chosen || text::trim(*chosen).empty()) {
    s.dialogs().ask(Question{"Nebyla vložena cesta", "", Icon::None, {kOk}, 0, 0});
    return;
  }
  const std::string folder = paths::withSeparator(*chosen);
  folder_->setText(q(folder));
  // The target is the path of the transfer table inside the folder, not the folder shown in the
  // field. confirm() works from target_, while qqcestam carries the same path to the caller.
  target_ = transferTableIn(folder).string();
  s.values().set("qqcestam", target_);
}

void u2cestod::confirm() {
  Session& s = session();
  if (target_.empty()) {
    s.dialogs().ask(Question{"Nebyla vložena cesta", "", Icon::None, {kOk}, 0, 0});
    return;
  }
  // The source is the firm folder of the session. A table error goes to the host's handler through
  // retryOf, if the host has one.
  const DosRun run = copyIssuedBook(s, s.firmFolder(), target_, retryOf(host()));
  // A run that is not done keeps the screen open whether or not it brought a message; an empty
  // message just shows no box.
  if (!run.done) {
    // A folder without the transfer table: the user looks again.
    if (!run.message.empty()) tell(s, run.message, Icon::Critical, "Chyba při hledání souborů");
    return;
  }
  release(QDialog::Accepted);
}

// ---- u2pdfcest ---------------------------------------------------------------------

u2pdfcest::u2pdfcest(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, screen::kPdfFolder, parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral("Přístup k PDF faktuře")), 0, Qt::AlignHCenter);
  layout->addWidget(new obr::ui::text(this, "lblPdf", QStringLiteral("Adresář, kde jsou uložena pdf")));
  layout->addWidget(new saybily(this, "txtPdf"));
  auto* find = new tlacitko(this, "cmdVyhledat", QStringLiteral("Vyhledat adresář"));
  auto* ok = new tlacitko(this, "cmdOK", QStringLiteral("OK"));
  auto* cancel = stornoButton(this, QStringLiteral("Storno"));
  layout->addLayout(sideBySide({find, ok, cancel}));
  // Both buttons end with Rejected, so the caller cannot tell OK from Storno here.
  for (tlacitko* b : {ok, cancel}) connect(b, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
}

// The choice of the PDF folder is not in use: the screen closes as it opens.
void u2pdfcest::init() { release(QDialog::Rejected); }

// ---- vybcest9 ----------------------------------------------------------------------

namespace {

// The layout of the two choices: heading, label, the value field beside the
// search button, then "O\<K" and "\<Storno" (which sets `OpakVyber` false).
struct Choice {
  tlacitko* find;
  buttonok* ok;
  tlacitko* cancel;
};
// The value field is made by the caller, because each screen uses its own kind of field and
// binding, and is only placed here. The caller must still connect `find` and give `ok` its action;
// just the cancel button is complete on return. The form must not have a layout yet.
Choice buildChoice(formular& form, const QString& heading, const QString& label, get* value) {
  auto* layout = new QVBoxLayout(&form);
  layout->addWidget(new textbold(&form, "lblNadpis", heading), 0, Qt::AlignHCenter);
  layout->addWidget(new obr::ui::text(&form, "lblCesta", label));
  value->setMinimumWidth(380);
  Choice c;
  c.find = new tlacitko(&form, "cmdVyhledat", QStringLiteral("&Vyhledat adresář"));
  c.find->setToolTip(QStringLiteral("Základní adresář roku, kde jsou pův.data"));
  layout->addLayout(sideBySide({value, c.find}));
  c.ok = new buttonok(form.session(), &form, "cmdOK");
  c.cancel = stornoButton(&form);
  layout->addLayout(sideBySide({c.ok, c.cancel}));
  // The form is also the context object, so the connection ends with it and the captured reference
  // is not used after its destruction.
  QObject::connect(c.cancel, &QPushButton::clicked, &form, [&form] {
    form.session().values().set("OpakVyber", false);
    form.release(QDialog::Rejected);
  });
  return c;
}

}  // namespace

vybcest9::vybcest9(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, screen::kConsolidationFolder, parent) {
  setAskOnRelease(false);
  value_ = new get(this, "txtCesta");
  // The field is bound to qkonscesta itself, so this screen needs no copy of the path: the search
  // button writes the shared value and OK tests it.
  value_->bind(bindValue(session.values(), "qkonscesta"));
  const Choice c = buildChoice(*this, QStringLiteral("Přístup k datům"),
                               QStringLiteral("Adresář, kam se budou ukládat  soubory  pro konsolidaci"), value_);
  find_ = c.find;
  ok_ = c.ok;
  cancel_ = c.cancel;
  connect(find_, &QPushButton::clicked, this, [this] {
    SharedValues& v = this->session().values();
    const std::optional<std::string> chosen =
        this->session().dialogs().chooseFolder("Výběr adresáře, kam se budou kládat soubory ", v.text("qkonscesta"));
    // A cancelled dialog empties qkonscesta instead of keeping the old folder. The value changes
    // behind the field's back, hence the refresh that follows.
    v.set("qkonscesta", chosen ? paths::withSeparator(*chosen) : std::string());
    value_->refreshFromSource();
  });
  // The default action runs in both branches, so the message about a missing folder does not hold
  // it back. The three flags are cleared only when a folder is given.
  ok_->setAction([this] {
    SharedValues& v = this->session().values();
    if (text::trim(v.text("qkonscesta")).empty()) {
      tell(this->session(), "Vyberte prosím znovu adresář", Icon::Information, "Výběr adresáře");
    } else {
      for (const char* flag : {"VSEOK", "DOSVER", "DOSMULT"}) v.set(flag, false);
    }
    ok_->defaultAction();
  });
}

void vybcest9::init() { setWindowTitle(QStringLiteral("Výběr adresáře pro import dat")); }

// ---- vybcest5 ----------------------------------------------------------------------

vybcest5::vybcest5(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, screen::kExchangeFolder, parent) {
  setAskOnRelease(false);
  path_ = new get(this, "txtCesta");
  const Choice c = buildChoice(*this, QStringLiteral("Přístup k datům "), QStringLiteral("Adresář, kde jsou uložena data"),
                               path_);
  find_ = c.find;
  ok_ = c.ok;
  cancel_ = c.cancel;
  connect(find_, &QPushButton::clicked, this, [this] {
    SharedValues& v = this->session().values();
    const std::optional<std::string> chosen = this->session().dialogs().chooseFolder(
        "Výběr adresáře, kde jsou uložena všechna data", v.exists("QFAPATH") ? v.text("QFAPATH") : std::string());
    // Cancelling keeps the earlier choice and the text in the field.
    if (!chosen) return;
    choice_ = *chosen;
    path_->setText(q(choice_));
  });
  ok_->setAction([this] {
    Session& s = this->session();
    // The test is on choice_, the folder from init() or the dialog, not on the text of the field.
    // A path only typed into the field therefore does not count as a choice.
    if (text::trim(choice_).empty()) {
      tell(s, "Vyberte prosím znovu adresář", Icon::Information, "Výběr adresáře");
      return;  // the screen stays for another choice
    }
    // The two values can differ: odkud is the folder chosen, cdos whatever the field shows now.
    // Both are stored before the default action so that they are in place when it runs.
    s.values().set("odkud", std::string(text::trim(choice_)));
    s.values().set("cdos", std::string(text::trim(path_->text().toStdString())));
    ok_->defaultAction();
  });
}

void vybcest5::init() {
  SharedValues& v = session().values();
  // The order matters: the value must exist before its type is asked, and be logical before it is
  // read as one. Anything else counts as an import.
  const bool exporting = v.exists("qexport") && v.get("qexport").isLogical() && v.logical("qexport");
  setWindowTitle(exporting ? QStringLiteral("Výběr adresáře pro export dat")
                           : QStringLiteral("Výběr adresáře pro import dat"));
  // The dealer system's folder, as the installation has it.
  choice_ = v.exists("QDMSCESTA") ? std::string(text::trim(v.text("QDMSCESTA"))) : std::string();
  // Written even when the setting is missing or blank, so an earlier QFAPATH does not survive the
  // opening of this screen.
  v.set("QFAPATH", choice_);
  path_->setText(q(choice_));
}

// ---- vybcestd ----------------------------------------------------------------------

vybcestd::vybcestd(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, screen::kTextFile, parent) {
  setAskOnRelease(false);
  value_ = new saybily(this, "txtCesta");
  const Choice c = buildChoice(*this, QStringLiteral("Přístup k datům "), QStringLiteral("Adresář, kde jsou uložena data"),
                               value_);
  find_ = c.find;
  ok_ = c.ok;
  cancel_ = c.cancel;
  connect(find_, &QPushButton::clicked, this, [this] {
    SharedValues& v = this->session().values();
    const std::optional<std::string> chosen =
        this->session().dialogs().openFile("", {FileFilter{"TXT", "TXT"}}, v.text("qkonscesta"));
    // Cancelling clears the choice, the field and qkonscesta together, so the three do not drift
    // apart.
    choice_ = chosen ? *chosen : std::string();
    value_->setText(q(choice_));
    // This is the same shared value that vybcest9 binds as a folder; after a choice here it holds
    // the full path of a file, and the next dialog starts from it.
    v.set("qkonscesta", choice_);
  });
  ok_->setAction([this] {
    Session& s = this->session();
    // Unlike in vybcest5, the message does not stop the handler: ODKUD and cdos are stored,
    // possibly empty, and the default action runs.
    if (text::trim(choice_).empty()) tell(s, "Vyberte prosím znovu adresář", Icon::Information, "Výběr adresáře");
    s.values().set("ODKUD", std::string(text::trim(choice_)));
    s.values().set("cdos", std::string(text::trim(value_->text().toStdString())));
    ok_->defaultAction();
  });
}

void vybcestd::init() {
  setWindowTitle(QStringLiteral("Výběr adresáře pro import dat"));
  SharedValues& v = session().values();
  const std::string folder = v.exists("qkonscesta") ? v.text("qkonscesta") : std::string();
  // qkonscesta wins unless it is blank, then Qfapath, then nothing. With qkonscesta "   " and
  // Qfapath "D:\IN" the choice is "D:\IN". The result is written back to Qfapath, so a filled
  // qkonscesta replaces what was there.
  choice_ = !text::trim(folder).empty() ? folder : (v.exists("Qfapath") ? v.text("Qfapath") : std::string());
  v.set("Qfapath", choice_);
  value_->setText(q(choice_));
}

// ---- mnexport ----------------------------------------------------------------------

mnexport::mnexport(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, screen::kUnfinishedExport, parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::text(this, "lblJmeno", QStringLiteral("Jméno záložního souboru:")));
  name_ = new saybily(this, "txtJmeno");
  name_->setMinimumWidth(420);
  layout->addWidget(name_);
  layout->addWidget(new obr::ui::text(this, "lblKrok1", QStringLiteral("Nejprve vyber zálohu")));
  layout->addWidget(new obr::ui::text(this, "lblKrok2", QStringLiteral("Pak proveď obnovení dat")));
  layout->addWidget(
      new obr::ui::text(this, "lblPozor", QStringLiteral("Zatím nic nefunguje, pouze připraveno pro programování")));
  choose_ = new tlacitko(this, "cmdVyber", QStringLiteral("&Výběr zálohy"));
  extract_ = new tlacitko(this, "cmdObnova", QStringLiteral("&Obnovení dat"));
  cancel_ = stornoButton(this);
  layout->addLayout(sideBySide({choose_, extract_, cancel_}));
  connect(choose_, &QPushButton::clicked, this, [this] { choose(); });
  connect(extract_, &QPushButton::clicked, this, [this] { extract(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
}

void mnexport::init() {
  setWindowTitle(QStringLiteral("Export dat"));
  SharedValues& v = session().values();
  // qqzpath1 holds the root folder at first and an archive only after choose(). extract() reads it
  // without a check, which is why its button is disabled until then.
  v.set("qqzpath1", session().root().string());
  name_->setText(q(v.exists("qqzaloha") ? v.text("qqzaloha") : std::string()));
  extract_->setEnabled(false);
}

void mnexport::choose() {
  Session& s = session();
  // The archives of a firm end in its folder's name (two or three characters).
  const std::string firm = paths::folderName(s.firmFolder().string());
  // Takes the last three characters as the extension: "FIRMA" gives "RMA", while "01" is used
  // whole. The size test also keeps the subtraction from wrapping below zero on short names.
  const std::string extension = firm.size() > 3 ? firm.substr(firm.size() - 3) : firm;
  const std::optional<std::string> chosen =
      s.dialogs().openFile("Vybrání záložního souboru", {FileFilter{"Záloha", extension}}, s.root().string());
  // Returning here leaves qqzpath1, the name shown and the state of the restore button alone, so
  // an archive picked earlier can still be restored.
  if (!chosen || text::trim(*chosen).empty()) {
    tell(s, "Nebyla vybrána žádná záloha, nelze provést obnovu dat", Icon::Information, " Obnovení dat ");
    choose_->setFocus();
    return;
  }
  s.values().set("qqzpath1", *chosen);
  name_->setText(q(*chosen));
  // Enabled only after qqzpath1 has the archive's path, since extract() takes the path from there
  // and not from the field.
  extract_->setEnabled(true);
}

void mnexport::extract() {
  Session& s = session();
  const std::string path = s.values().text("qqzpath1");
  // Every result other than Done is reported as a failure, without telling the kinds apart. The
  // screen closes with Accepted either way, so the caller learns the outcome only from the box.
  if (restoreArj(path, s.firmFolder()) == Restored::Done)
    tell(s, "Data byla obnovena ze zálohy " + path, Icon::Information, "Oznámení");
  else
    tell(s, "Data nebyla obnovena ze zálohy" + path, Icon::Critical, "Oznámení");
  release(QDialog::Accepted);
}

}  // namespace obr::transfer::ui
