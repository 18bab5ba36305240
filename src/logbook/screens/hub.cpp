/*
 * Opens the log book's tables, shows the service check if a vehicle is due, and then runs the hub.
 * The hub's buttons open the vehicle and rate screens directly and the others by name through
 * links that logbookLinks has completed. Opening, reindexing and erasing go through runReported,
 * so a table error there can lead to another try. The service check lists the due vehicles, and
 * its edit button positions the vehicle table on the chosen one before opening the entry screen
 * and filling the list again.
 */
#include "logbook/screens/hub.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <filesystem>

#include "logbook/dos_import.h"
#include "logbook/erasure.h"
#include "logbook/logbook_tables.h"
#include "logbook/service_check.h"
#include "logbook/screens/fuel_screens.h"
#include "logbook/screens/rate_screens.h"
#include "logbook/screens/trip_list_screen.h"
#include "logbook/screens/vehicle_screens.h"
#include "runtime/db/error.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::logbook::ui {

using namespace obr::ui;

namespace {

QString q(std::string_view s) { return QString::fromStdString(std::string(s)); }

// Runs a step over the log book's tables; a table error goes to the
// program's error handler, which may have it run again.
bool runReported(ScreenHost& host, const std::function<void()>& step) {
  // Each pass runs the whole step again from its start, so a step must bear being repeated after
  // it failed halfway. The loop ends with true once the step completes and with false once the
  // handler declines another try.
  for (;;) {
    try {
      step();
      return true;
    } catch (const db::DbError& e) {
      // With no handler installed the same exception goes on to the caller.
      if (!host.errorAction) throw;
      // The handler gets the table's alias, taken from the file name without directory and
      // extension: "data/SPZ.DBF" gives "spz".
      const std::string alias = text::lower(std::filesystem::path(e.file()).stem().string());
      if (!host.errorAction(e, alias, true)) return false;
    }
  }
}

}  // namespace

// ---- the hub --------------------------------------------------------------------

kniha::kniha(Session& s, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : formular(s, host, kHubScreen, parent), links_(std::move(links)) {
  auto* layout = new QVBoxLayout(this);
  // Places a button and ties its click to the action. With the hub as context object, the
  // connection ends when the hub is destroyed.
  auto add = [&](QPushButton* b, const char* caption, const char* tooltip, std::function<void()> action) {
    layout->addWidget(commands_.place(b, caption, tooltip));
    connect(b, &QPushButton::clicked, this, std::move(action));
  };
  // The constructor's parameter host hides the method of that name, hence this->host() inside the
  // lambda.
  add(new button(this, QStringLiteral("cmdVozidla")), "&Seznam vozidel", "Zobrazí seznam vozidel",
      [this] { hiddenWhile([this] { open_vozidla(session(), this->host()); }); });
  auto* end = new buttonkonec(s, this, QStringLiteral("Buttonkonec1"));
  layout->addWidget(commands_.place(end, "&Konec práce", "Konec práce s Knihou jízd"));
  add(new button(this, QStringLiteral("cmdNahrada")), "&Změna základní náhrady", "Editace základní náhrady",
      [this] { hiddenWhile([this] { open_nahrada(session(), this->host()); }); });
  add(new button(this, QStringLiteral("cmdDoklady")), "&Doklady za palivo", "Zadávání dokladů za palivo",
      [this] { openByName(screen::kFuelDocuments); });
  add(new button(this, QStringLiteral("cmdJizdy")), "K&niha jízd", "Editace jízd", [this] { openByName(screen::kTrips); });
  add(new button(this, QStringLiteral("cmdImport")), "&Import dat z DOSu",
      "Pomocí této funkce lze načíst data z knihy jízd z DOSu", [this] { importFromDos(); });
  add(new button(this, QStringLiteral("cmdNulovat")), "N&ulovat knihu jízd",
      "Touto funkcí lze smazat knihu jízd a doklady za palivo", [this] { erase(); });
  // Screens still to come wait with a note.
  const std::pair<const char*, QString> byName[] = {
      {"Doklady za palivo", screen::kFuelDocuments}, {"Kniha jízd", screen::kTrips}, {"Import dat z DOSu", screen::kDosImport}};
  // The captions must match those given to add() above without their '&', so a caption is changed
  // in both places. Links from logbookLinks hold all three names; a button is disabled here only
  // when the hub is built with a narrower set.
  for (const auto& [caption, name] : byName) {
    if (links_.has(name)) continue;
    QPushButton* b = command(QString::fromUtf8(caption));
    b->setEnabled(false);
    b->setToolTip(kNotReady);
  }
  // Erasing every trip needs the right that deleting one trip needs.
  command(QStringLiteral("Nulovat knihu jízd"))->setEnabled(s.right() >= kErasureRight);
}

void kniha::init() { setWindowTitle(QStringLiteral("Kniha jízd")); }

void kniha::hiddenWhile(const std::function<void()>& open) {
  // A hub that was not visible stays hidden afterwards. open() has to return only when its screen
  // is closed, because the hub reappears right after it.
  const bool shown = isVisible();
  if (shown) hide();
  open();
  if (shown) show();
}

void kniha::openByName(const QString& name) {
  // Capturing name by reference is fine, as hiddenWhile runs the lambda before it returns.
  hiddenWhile([this, &name] { links_.open(name, session(), host()); });
}

void kniha::importFromDos() {
  // The only button is OK, so the answer is not looked at and the import follows in any case. The
  // hub stays visible meanwhile.
  session().dialogs().ask(Question{kImportInfo, kImportTitle, Icon::Information, {kOk}, 0, 0});
  links_.open(screen::kDosImport, session(), host());
}

void kniha::erase() {
  Session& s = session();
  // The button was enabled by the right held when the hub was built; this reads it again at the
  // click.
  if (s.right() < kErasureRight) return;
  // The answer is a place in the button list: 0 is kYes and goes on, anything else leaves the log
  // book as it is.
  if (s.dialogs().ask(Question{kErasureQuestion, kErasureTitle, Icon::Warning, {kYes, kNo}, 1, 1}) != 0) return;
  runReported(host(), [&] { eraseLogBook(s); });
}

// ---- the service check ----------------------------------------------------------

kontrola::kontrola(Session& s, ScreenHost& host, QWidget* parent) : formular(s, host, kServiceCheckScreen, parent) {
  setWindowFlag(Qt::WindowCloseButtonHint, true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Servisní prohlídka\ndatum      /      km"), this));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("List1"));
  list_->setRootIsDecorated(false);
  list_->setColumnCount(4);
  list_->setHeaderLabels({QStringLiteral("Typ vozidla"), QStringLiteral("SPZ"), QStringLiteral("datum"),
                          QStringLiteral("km")});
  list_->setToolTip(QStringLiteral("Vozidla lze odstranit tak, že u něj nastavíte datum nebo kilometry příští"));
  layout->addWidget(list_);
  edit_ = new button(this, QStringLiteral("cmdUprav"), QStringLiteral("&Uprav servisní prohlídky u vozidel"));
  edit_->setToolTip(QStringLiteral("Povolí upravit datum nebo kilometry u servisní prohlídky"));
  connect(edit_, &QPushButton::clicked, this, [this] { editInspection(); });
  layout->addWidget(edit_);
  end_ = new buttonkonec(s, this, QStringLiteral("Buttonkonec1"));
  end_->setText(QStringLiteral("&Konec"));
  layout->addWidget(end_);
}

bool kontrola::fill() {
  // The plate is copied before clear(), which deletes the row it is read from.
  const QString before = list_->currentItem() ? list_->currentItem()->text(1) : QString();
  list_->clear();
  for (const DueVehicle& v : dueVehicles(session(), session().today())) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, q(v.model));
    item->setText(1, q(v.plate));
    item->setText(2, q(displayText(db::Value(v.date))));
    // Zero kilometres leave the column blank.
    item->setText(3, v.km.isZero() ? QString() : q(v.km.toString(0)));
  }
  QTreeWidgetItem* current = nullptr;
  // The row chosen before is found again by its plate. If that vehicle has dropped out of the
  // list, or nothing was chosen, the first row becomes current; with an empty list current stays
  // null.
  for (int i = 0; i < list_->topLevelItemCount() && !before.isEmpty(); ++i)
    if (list_->topLevelItem(i)->text(1) == before) current = list_->topLevelItem(i);
  if (!current && list_->topLevelItemCount() > 0) current = list_->topLevelItem(0);
  list_->setCurrentItem(current);
  return list_->topLevelItemCount() > 0;
}

void kontrola::init() {
  setWindowTitle(QStringLiteral("Vozidla, u nichž je třeba provést servisní prohlídku"));
  fill();
  end_->setFocus();
}

void kontrola::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps Qt from closing the window by itself; the screen ends through
  // release() instead.
  e->ignore();
  release(QDialog::Rejected);
}

void kontrola::editInspection() {
  Session& s = session();
  QTreeWidgetItem* item = list_->currentItem();
  if (!item) {
    s.dialogs().notice(kNoVehicleChosen);
    return;
  }
  db::Table& vehicles = s.data().get(kVehicles);
  const std::string plate = item->text(1).toStdString();
  bool found = false;
  // Once a record matches, !found stops the loop before go() is called again, so the table stays
  // on that record although r has moved on. Only the table's text is trimmed, so the plate in the
  // list must carry no trailing spaces.
  for (std::int64_t r = 1; !found && vehicles.go(r); ++r)
    found = !vehicles.isDeleted() && text::trimRight(vehicles.text("spz")) == plate;
  if (!found) {
    s.dialogs().notice(kVehicleNotFound);
    return;
  }
  // The entry screen is given no plate, so the table is selected and standing on the vehicle
  // before it is built.
  s.data().select(kVehicles);
  {
    newvozid entry(s, host(), true);
    host().open(entry);
  }
  // A vehicle that is no longer due after the edit leaves the list here.
  fill();
}

// ---- the openers ----------------------------------------------------------------

ScreenLinks logbookLinks(const ScreenLinks& outer) {
  // Works on a copy, and each has() test lets an opener supplied by the caller win over the log
  // book's own.
  ScreenLinks links = outer;
  if (!links.has(screen::kTrips))
    links.add(screen::kTrips, open_kjizd);
  if (!links.has(screen::kFuelDocuments)) links.add(screen::kFuelDocuments, open_bnzdokl);
  if (!links.has(screen::kDosImport))
    links.add(screen::kDosImport, [](Session& s, ScreenHost&) { return kjimprt(s) ? int(QDialog::Accepted) : int(QDialog::Rejected); });
  return links;
}

int open_kniha(Session& s, ScreenHost& host, const ScreenLinks& links) {
  // dueVehicles and the hub work on the tables kjopen opens, so a failed opening ends here with
  // Rejected.
  if (!runReported(host, [&] { kjopen(s); })) return int(QDialog::Rejected);
  if (!dueVehicles(s, s.today()).empty()) {
    // The result of the check is not used: the hub opens however it was closed.
    kontrola check(s, host);
    host.open(check);
  }
  kniha hub(s, host, logbookLinks(links));
  return host.open(hub);
}

int open_kjrein(Session& s, ScreenHost& host) {
  return runReported(host, [&] { kjrein(s); }) ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

}  // namespace obr::logbook::ui
