#pragma once
// The update downloader's screens: the confirmation `updateinfo` over the
// fetched update list, and the two entries, which no menu offers and the
// program opens by name (the update download over the configured update
// list, the single-file download of "cti.txt").
//
// While a file is coming, Esc interrupts it.

#include <QPushButton>

#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"
#include "transfer/update_download.h"

namespace obr::transfer::ui {

// The updates of the list with their dates; the user marks which to fetch.
// OK goes on, "Storno" stops.
class updateinfo : public obr::ui::formular {
  Q_OBJECT
 public:
  updateinfo(Session& session, obr::ui::ScreenHost& host, db::Table& list, QWidget* parent = nullptr);

  obr::ui::obgrid* grid() const { return grid_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  obr::ui::obgrid* grid_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

// The update download from `url`, UPDINFO opened from the root when it is
// not open; the confirmation through the host. What DownUpd gives.
bool runUpdateDownload(Session& s, obr::ui::ScreenHost& host, const std::string& url,
                       const DownloadSettings& settings);
// The single file `name` into the installation root. What stahni gives.
bool runSingleDownload(Session& s, const std::string& name, const DownloadSettings& settings);

}  // namespace obr::transfer::ui
