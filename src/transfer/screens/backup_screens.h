#pragma once
// The backup "mn18zabe" and the restore "mn18obno" of the firm open in the
// main menu (transfer/backup.h holds what they do to the files).
//
// The backup proposes the name (root + "P2012.P1"), lets the user choose
// another, and makes a compressed archive or, with "Komprimovat zálohu"
// cleared, a plain copy in a new folder. The restore unpacks an archive, or
// copies back a backup folder, into the firm folder. Both close the firm's
// tables first and take every table of the firm folder for exclusive use
// while they work; a table another user holds goes to the program's error
// handler (the host's errorAction), which may have the step tried again.
// The main menu reopens the firm's tables when they close.
//
// Shared values: `qqzaloha` the backup's full path, `qqzpath1` the path the
// restore's messages name (the root until a backup is chosen).

#include <cstdint>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/screen_host.h"
#include "transfer/backup.h"

namespace obr::transfer::ui {

// What the backup works with beyond the session: the tests shrink the
// volumes and make copies fail.
struct BackupSettings {
  std::uint64_t volumeSize = kBackupVolumeSize;
  CopyFile copy = copyFile;
};

class mn18zabe : public obr::ui::formular {
  Q_OBJECT
 public:
  mn18zabe(Session& session, obr::ui::ScreenHost& host, BackupSettings settings = {}, QWidget* parent = nullptr);

  obr::ui::get* nameField() const { return name_; }
  obr::ui::obcheck* compressBox() const { return compress_; }
  obr::ui::tlacitko* chooseButton() const { return choose_; }
  obr::ui::tlacitko* createButton() const { return create_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  bool english() const;
  void chooseName();
  void createBackup();
  void close(int result);
  void message(const std::string& czech, const std::string& english, Icon czechIcon, Icon englishIcon,
               const std::string& czechTitle, const std::string& englishTitle);

  BackupSettings settings_;
  obr::ui::get* name_;
  obr::ui::obcheck* compress_;
  obr::ui::tlacitko* choose_;
  obr::ui::tlacitko* create_;
  obr::ui::tlacitko* cancel_;
};

class mn18obno : public obr::ui::formular {
  Q_OBJECT
 public:
  mn18obno(Session& session, obr::ui::ScreenHost& host, CopyFile copy = copyFile, QWidget* parent = nullptr);

  obr::ui::get* nameField() const { return name_; }
  obr::ui::obcheck* compressBox() const { return compress_; }
  obr::ui::tlacitko* chooseButton() const { return choose_; }
  obr::ui::tlacitko* restoreButton() const { return restore_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  void chooseBackup();
  void restoreBackup();

  CopyFile copy_;
  obr::ui::get* name_;
  obr::ui::obcheck* compress_;
  obr::ui::tlacitko* choose_;
  obr::ui::tlacitko* restore_;
  obr::ui::tlacitko* cancel_;
};

}  // namespace obr::transfer::ui
