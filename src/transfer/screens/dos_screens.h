#pragma once
// The screens and runs of the MS-DOS edition:
// - "u2vzcest": the path form choosing the MS-DOS folder of a firm
//   (`qqcestam`, `pstorno`, `cestapam`, `qqcestas`);
// - u2exp(): the export of the open firm into the folder it chose;
// - u2ximp(): the import of an MS-DOS firm into a firm folder;
// - ucimp(): the import of a firm of the single-entry task;
// - "vybcest4": the direct copy of six tables into a chosen folder;
// - u2doszap(): the payments of carried invoices from the MS-DOS books;
// - "PREVUSD": the firm choice of the MS-DOS edition after VYBCESTA.
//
// A table another user holds goes to the program's error handler through
// the host's errorAction, which offers to try again; nothing has been
// changed then.

#include <filesystem>
#include <string>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"
#include "transfer/screens/year_screens.h"

namespace obr::transfer::ui {

class u2vzcest : public obr::ui::formular {
  Q_OBJECT
 public:
  u2vzcest(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* currentField() const { return current_; }
  obr::ui::get* dosField() const { return dos_; }
  obr::ui::tlacitko* chooseButton() const { return choose_; }
  obr::ui::tlacitko* okButton() const { return ok_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  void choose();

  obr::ui::get* current_;
  obr::ui::get* dos_;
  obr::ui::tlacitko* choose_;
  obr::ui::tlacitko* ok_;
  obr::ui::tlacitko* cancel_;
  std::string proposal_;
};

// The export into `qqcestam`, after the path form, unless that was left by Storno.
int u2exp(Session& s, obr::ui::ScreenHost& host);
// The import of the MS-DOS firm of `dosFolder` into the firm folder
// `target`; false when nothing was imported (a missing table is named).
bool u2ximp(Session& s, obr::ui::ScreenHost& host, const std::string& dosFolder,
            const std::filesystem::path& target);
// The import of a single-entry firm of `dosFolder` into the open firm's folder.
bool ucimp(Session& s, obr::ui::ScreenHost& host, const std::string& dosFolder);
// The path form, then the payments of carried invoices.
int u2doszap(Session& s, obr::ui::ScreenHost& host);

class vybcest4 : public obr::ui::formular {
  Q_OBJECT
 public:
  vybcest4(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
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
  std::string chosen_;
};

class PREVUSD : public obr::ui::formular {
  Q_OBJECT
 public:
  PREVUSD(Session& session, obr::ui::ScreenHost& host, AddFirm addFirm, QWidget* parent = nullptr);
  obr::ui::obgrid* sourceList() const { return old_; }
  obr::ui::tlacitko* addButton() const { return add_; }
  obr::ui::tlacitko* onlyButton() const { return only_; }
  obr::ui::tlacitko* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  void addAndImport();
  void onlyImport();
  void afterwards();

  AddFirm addFirm_;
  obr::ui::obgrid* old_;
  obr::ui::tlacitko* add_;
  obr::ui::tlacitko* only_;
  obr::ui::tlacitko* back_;
};

namespace screen {
inline const QString kDosPath = QStringLiteral("u2vzcest");          // the MS-DOS path form
inline const QString kDosExport = QStringLiteral("u2exp");           // the export into it
inline const QString kDosCopy = QStringLiteral("vybcest4");          // the direct copy
inline const QString kDosPayments = QStringLiteral("u2doszap");      // the payments of carried invoices
inline const QString kSingleEntryImport = QStringLiteral("ucimp");   // the import of a single-entry firm
}  // namespace screen

}  // namespace obr::transfer::ui
