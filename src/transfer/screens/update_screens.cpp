/*
 * Runs the update downloads and the confirmation grid shown between fetching the update list and
 * fetching the updates. Both entries first see that the root tables they need are open, then hand
 * the download an Esc test it can poll. DownUpd calls back with the list; the lambda shows the
 * grid over it and turns the form's result into yes or no.
 */
#include "transfer/screens/update_screens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/objsave.h"

namespace obr::transfer::ui {

namespace {

// Esc pressed anywhere in the program while a download runs.
class EscWatch : public QObject {
 public:
  EscWatch() { qApp->installEventFilter(this); }
  ~EscWatch() override { qApp->removeEventFilter(this); }
  // Key events reach the filter only when the event loop runs, so each poll pumps it first. The
  // flag is never cleared: one Esc holds for the whole life of the object.
  bool pressed() {
    QApplication::processEvents();
    return pressed_;
  }
  // The lambda keeps a bare `this`, so the EscWatch must outlive the download that polls it.
  DownloadWatch watch() {
    return {.interrupted = [this] { return pressed(); }, .progress = {}};
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
      pressed_ = true;
      return true;
    }
    return QObject::eventFilter(o, e);
  }

 private:
  bool pressed_ = false;
};

// The root table under its alias, opened buffered when it is not open.
void openRootTable(Session& s, const char* alias) {
  if (s.data().isOpen(alias)) return;
  // The alias must be in the catalogue, as the result of find() is dereferenced unchecked.
  const data::TableSpec& layout = *data::Catalogue::instance().find(alias);
  data::createMissingTables(data::Folder::Root, s.root());
  db::OpenMode mode;
  mode.buffered = true;
  s.data().open(data::tableFile(layout, s.root()), layout.alias, mode);
}

}  // namespace

updateinfo::updateinfo(Session& session, obr::ui::ScreenHost& host, db::Table& list, QWidget* parent)
    : formular(session, host, "updateinfo", parent) {
  auto* layout = new QVBoxLayout(this);
  grid_ = new obr::ui::obgrid(list, this, "grdAktualizace");
  grid_->addColumn(QStringLiteral("Aktualizace"), "ident", 160);
  grid_->addColumn(QStringLiteral("Datum"), "datum");
  grid_->addColumn(QStringLiteral("Instalováno"), "datumloc");
  // The mark is the one column made editable here.
  const int mark = grid_->addColumn(QStringLiteral("Stáhnout"), "download", 70);
  grid_->setColumnEditable(mark, true);
  layout->addWidget(grid_);
  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName("cmdOk");
  cancel_ = new QPushButton(QStringLiteral("Storno"), this);
  cancel_->setObjectName("cmdStorno");
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this] { release(QDialog::Accepted); });
  connect(cancel_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
}

void updateinfo::init() {
  setWindowTitle(QStringLiteral("Aktualizace"));
  grid_->refresh();
}

bool runUpdateDownload(Session& s, obr::ui::ScreenHost& host, const std::string& url,
                       const DownloadSettings& settings) {
  openRootTable(s, "updinfo");
  openRootTable(s, std::string(kObjsaveAlias).c_str());
  EscWatch esc;
  return DownUpd(
      s, url, settings,
      [&](db::Table& list) {
        // The form lives just for this call, bound to the list DownUpd passes in.
        updateinfo form(s, host, list);
        return host.open(form) == QDialog::Accepted;
      },
      esc.watch());
}

bool runSingleDownload(Session& s, const std::string& name, const DownloadSettings& settings) {
  openRootTable(s, std::string(kObjsaveAlias).c_str());
  EscWatch esc;
  return stahni(s, name, settings, esc.watch());
}

}  // namespace obr::transfer::ui
