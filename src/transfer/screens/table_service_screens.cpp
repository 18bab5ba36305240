/*
 * Lets the user pick a table file, shows it in a grid and then appends, extends or merges it. The
 * shared base class does the picking and showing; its two screens add their own buttons and
 * operations. The path chosen travels in the shared value pamcesta, and chosen_ tells whether it
 * names a table yet. Work on a table goes through the single alias vybtab, which is closed after
 * each step, and database errors pass through reported(), which can repeat the step. Screens that
 * closed the program's tables reopen them in finish().
 */
#include "transfer/screens/table_service_screens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "runtime/db/error.h"
#include "runtime/dialogs.h"
#include "runtime/screens/edit_grid.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/table_designer.h"
#include "runtime/text.h"
#include "transfer/backup.h"
#include "transfer/table_service.h"

namespace fs = std::filesystem;

namespace obr::transfer::ui {

using namespace obr::ui;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The alias of the table a step shows or works on.
const std::string kShown = "vybtab";

// The table a step works on, opened shared and without buffering (every
// change is written at once); a step tried again opens it anew.
db::Table& openShown(Session& s, const fs::path& file) {
  // The alias may still be held by a failed attempt; closing it first lets the step run again from
  // its beginning.
  s.data().close(kShown);
  return s.data().open(file, kShown, db::OpenMode{.buffered = false});
}

}  // namespace

// Makes the search, OK and cancel buttons but does not place them: each derived screen puts them
// in its own row, with its extra buttons between, and connects OK and cancel.
TableService::TableService(Session& session, ScreenHost& host, const QString& name)
    : formular(session, host, name) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral("Přístup k datům")));
  layout->addWidget(new obr::ui::text(this, "lblAdresar", QStringLiteral("Adresář, kde jsou uložena data")));
  folder_ = new get(this, "txtAdresar");
  folder_->setReadOnly(true);
  folder_->setMinimumWidth(420);
  layout->addWidget(folder_);
  body_ = new QWidget(this);
  body_->setLayout(new QVBoxLayout);
  body_->layout()->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(body_);
  find_ = new tlacitko(this, "cmdVyhledat", QStringLiteral("&Vyhledat adresář"));
  find_->setToolTip(QStringLiteral("Základní adresář roku, kde jsou pův.data"));
  ok_ = new tlacitko(this, "cmdOk", QStringLiteral("OK"));
  cancel_ = new tlacitko(this, "cmdStorno", QStringLiteral("&Storno"));
  cancel_->setProperty(kCancelProperty, true);
  connect(find_, &QPushButton::clicked, this, [this] { findTable(); });
}

void TableService::init() {
  setWindowTitle(QStringLiteral("Přístup k souborům"));
  const std::string current = session().firmFolder().string();
  // Starts as the firm folder and becomes a file path once findTable() has shown a table.
  session().values().set("pamcesta", current);
  folder_->setText(q(current));
}

// Runs the step until it succeeds (true) or the host's handler declines another try (false). A
// retry repeats the whole step, so a step opens its tables itself. Without a handler the error is
// thrown on, and exceptions other than DbError are not caught.
bool TableService::reported(const std::function<void()>& step) {
  for (;;) {
    try {
      step();
      return true;
    } catch (const db::DbError& e) {
      if (!host().errorAction) throw;
      if (!host().errorAction(e, tableAlias(e.file()), true)) return false;
    }
  }
}

void TableService::showGrid(db::Table& t) {
  t.setOrder("");
  t.goTop();
  // The grid is a local object over a table the callers close afterwards, so it must be finished
  // before this returns.
  obbrowse grid(session(), host(), t);
  host().open(grid);
}

void TableService::findTable() {
  Session& s = session();
  if (closeFirst_) {
    closeTableFiles(s);
    // Remembered so that cancelling knows there are tables to reopen.
    closed_ = true;
  }
  fs::path start(s.values().text("pamcesta"));
  // After an earlier choice pamcesta names a file: "D:\DATA\A.DBF" starts the dialog in "D:\DATA".
  if (!fs::is_directory(start)) start = start.parent_path();
  const TableChoice choice = chooseTable(s, start);
  if (choice.kind == TableChoice::Kind::New) {
    // A newly designed table does not become the chosen one; the user has to pick it afterwards.
    obnavrh designer(s, host(), choice.path);
    host().open(designer);
    return;
  }
  if (choice.kind != TableChoice::Kind::Existing) return;
  const bool shown = reported([&] {
    db::Table& t = openShown(s, choice.path);
    showGrid(t);
  });
  // Closed before the result is looked at, so a failed step does not leave the alias open. Only a
  // table that was really shown replaces pamcesta.
  s.data().close(kShown);
  if (!shown) return;
  s.values().set("pamcesta", choice.path.string());
  chosen_ = true;
}

// Picks a further table for one operation. The choice is returned and not stored, so pamcesta
// still names the table from findTable(). A new table counts only if its designer was accepted, an
// existing one only if it could be shown.
TableChoice TableService::chooseAndShow() {
  Session& s = session();
  closeTableFiles(s);
  closed_ = true;
  TableChoice choice = chooseTable(s, fs::path(s.values().text("pamcesta")).parent_path());
  if (choice.kind == TableChoice::Kind::New) {
    obnavrh designer(s, host(), choice.path);
    if (host().open(designer) != QDialog::Accepted) return {};
  } else if (choice.kind == TableChoice::Kind::Existing) {
    const bool shown = reported([&] { showGrid(openShown(s, choice.path)); });
    s.data().close(kShown);
    if (!shown) return {};
  }
  return choice;
}

void TableService::finish(int result, bool reopen) {
  // The result of the reopening is not used: the screen is released even if the user gives up on a
  // table.
  if (reopen) reported([this] { data::u2open(session()); });
  release(result);
}

// ---- vybcest2 -------------------------------------------------------------------

vybcest2::vybcest2(Session& session, ScreenHost& host) : TableService(session, host, "vybcest2") {
  appendTable_ = new tlacitko(this, "cmdPridatSoubor", QStringLiteral("Přidat &soubor"));
  addRow_ = new tlacitko(this, "cmdPridatVetu", QStringLiteral("Přidat &větu"));
  auto* row = new QHBoxLayout;
  for (QWidget* b : {static_cast<QWidget*>(find_), static_cast<QWidget*>(appendTable_),
                     static_cast<QWidget*>(addRow_), static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel_)})
    row->addWidget(b);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  connect(appendTable_, &QPushButton::clicked, this, [this] { appendTable(); });
  connect(addRow_, &QPushButton::clicked, this, [this] { addRows(); });
  connect(ok_, &QPushButton::clicked, this, [this] { finish(QDialog::Accepted, true); });
  // Reopens only if a search or an operation closed the tables; OK does so regardless.
  connect(cancel_, &QPushButton::clicked, this, [this] { finish(QDialog::Rejected, closed_); });
}

void vybcest2::appendTable() {
  if (!chosen_) return;
  Session& s = session();
  const TableChoice second = chooseAndShow();
  if (second.kind == TableChoice::Kind::None) return;
  if (anone(s, kAppendTableQuestion) != "A") return;
  // Still the first table, the one the second is appended to, because chooseAndShow() leaves
  // pamcesta alone.
  const fs::path chosen(s.values().text("pamcesta"));
  reported([&] { appendTableFile(s, chosen, second.path); });
}

void vybcest2::addRows() {
  Session& s = session();
  const TableChoice choice = chooseAndShow();
  if (choice.kind == TableChoice::Kind::None) return;
  // Each "A" adds one blank row and opens the grid to fill it in. The table is closed between
  // rounds, and a declined retry ends the loop.
  while (anone(s, kAddRowQuestion) == "A") {
    const bool added = reported([&] {
      db::Table& t = openShown(s, choice.path);
      t.appendBlank();
      showGrid(t);
    });
    s.data().close(kShown);
    if (!added) return;
  }
}

// ---- vybcest3 -------------------------------------------------------------------

vybcest3::vybcest3(Session& session, ScreenHost& host) : TableService(session, host, "vybcest3") {
  // This screen leaves the program's tables open while searching, so its cancel button has nothing
  // to reopen.
  closeFirst_ = false;
  auto* areaRow = new QHBoxLayout;
  areaRow->addWidget(new obr::ui::text(this, "lblOblast", QStringLiteral("Oblast:")));
  area_ = new get(this, "txtOblast");
  area_->setMaxLength(15);
  areaRow->addWidget(area_);
  areaRow->addStretch();
  // body_ is the base's empty area between the folder field and the buttons.
  static_cast<QVBoxLayout*>(body_->layout())->addLayout(areaRow);
  merge_ = new tlacitko(this, "cmdPridat", QStringLiteral("&Přidat k základnímu adresáři"));
  auto* row = new QHBoxLayout;
  for (QWidget* b : {static_cast<QWidget*>(find_), static_cast<QWidget*>(merge_), static_cast<QWidget*>(ok_),
                     static_cast<QWidget*>(cancel_)})
    row->addWidget(b);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  connect(merge_, &QPushButton::clicked, this, [this] { merge(); });
  connect(ok_, &QPushButton::clicked, this, [this] { finish(QDialog::Accepted, true); });
  connect(cancel_, &QPushButton::clicked, this, [this] { finish(QDialog::Rejected, false); });
}

void vybcest3::merge() {
  if (!chosen_) return;
  Session& s = session();
  if (anone(s, kMergeListQuestion) != "A") return;
  const fs::path chosen(s.values().text("pamcesta"));
  MergeResult r;
  // The installation's tables are opened before adresys is fetched, and inside the step, so a
  // retry repeats that too. The result lives outside the step because the message is shown after
  // the list is closed.
  const bool done = reported([&] {
    db::Table& list = openShown(s, chosen);
    showGrid(list);
    data::openInstallation(s);
    r = mergeAddressList(s, list, s.data().get("adresys"), area_->text().toStdString());
  });
  s.data().close(kShown);
  if (done && !r.message.empty()) zprava(s, r.message, true);
}

// The form lives only for this call; what outlasts it is the returned result and the shared
// values.
int open_vybcest2(Session& s, ScreenHost& host) {
  vybcest2 form(s, host);
  return host.open(form);
}

int open_vybcest3(Session& s, ScreenHost& host) {
  vybcest3 form(s, host);
  return host.open(form);
}

}  // namespace obr::transfer::ui
