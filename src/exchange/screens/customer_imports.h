#pragma once
// The import screens of single customers:
// - "vybcest7": the dealer file for kestap's "Import z DMS" (its path left
//   in `cdos`; the folder setting `QDMSCESTA` without the picker);
// - "vybcest8": an outside invoicing system's tables of ipra, opened from
//   a folder (`QIPRACESTA` proposed); nothing opens it;
// - "vybcestf": zitar's POHODA invoice text, read and recorded;
// and the openers of the sales-task takeovers, which have no screen.

#include "exchange/issued_import.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"

namespace obr::exchange::ui {

inline const std::string kDefaultDmsFolder = "c:\\_dms\\out\\";
inline const std::string kDefaultIpraFolder = "C:\\DATA\\IPRA\\";
inline const std::string kChooseImportAgain = "Vyberte prosím znovu import";
inline const std::string kImportChoiceTitle = "Výběr importu";
inline const std::string kImportFilesTitle = "Výběr importu faktur";
inline const std::string kCodePageTitle = "Volba kódování";

// The folder a picker starts in: the setting's folder when this machine has
// it, else the installation root.
std::string pickerStart(const Session& s, const std::string& folder);

class vybcest7 : public obr::ui::formular {
  Q_OBJECT
 public:
  vybcest7(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* fileField() const { return file_; }
  obr::ui::tlacitko* findButton() const { return find_; }
  obr::ui::tlacitko* okButton() const { return ok_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  obr::ui::get* file_;
  obr::ui::tlacitko* find_;
  obr::ui::tlacitko* ok_;
  obr::ui::tlacitko* cancel_;
  bool pickerCancelled_ = false;
};

class vybcest8 : public obr::ui::formular {
  Q_OBJECT
 public:
  vybcest8(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* folderField() const { return folder_; }
  obr::ui::tlacitko* findButton() const { return find_; }
  obr::ui::tlacitko* okButton() const { return ok_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  void confirm();
  obr::ui::get* folder_;
  obr::ui::tlacitko* find_;
  obr::ui::tlacitko* ok_;
  obr::ui::tlacitko* cancel_;
};

class vybcestf : public obr::ui::formular {
  Q_OBJECT
 public:
  vybcestf(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* fileField() const { return file_; }
  obr::ui::tlacitko* findButton() const { return find_; }
  obr::ui::tlacitko* okButton() const { return ok_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }
  // The file the import reads: the one shown at opening or chosen.
  const std::string& chosen() const { return chosen_; }

 protected:
  void init() override;

 private:
  void confirm();
  obr::ui::get* file_;
  obr::ui::tlacitko* find_;
  obr::ui::tlacitko* ok_;
  obr::ui::tlacitko* cancel_;
  std::string chosen_;
};

int open_vybcest7(Session& s, obr::ui::ScreenHost& host);
int open_vybcest8(Session& s, obr::ui::ScreenHost& host);
int open_vybcestf(Session& s, obr::ui::ScreenHost& host);
// The recording of the POHODA invoices with the preview and the print of "u2tif5".
IssuedImportResult open_u2nahrf6(Session& s, obr::ui::ScreenHost& host);
// The takeovers from the sales task and from a branch.
int open_u2odfasr(Session& s, obr::ui::ScreenHost& host);
int open_u2odfasrkl(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::exchange::ui
