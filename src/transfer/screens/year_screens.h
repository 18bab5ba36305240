#pragma once
// The screens of the year transfer:
// - "VYBCESTA": the previous year's root (proposed: the root of the year
//   before `qroot`'s); "OK" opens its firm list as OLDUSER and the firm
//   choice PREVUSW, or for an MS-DOS installation its firm list and
//   PREVUSD (screens/dos_screens.h).
// - "PREVUSW": the firms of the previous year beside those of this one;
//   adds a firm (through the `mnuser` the shell hands in) and transfers its
//   data, or transfers into the firm open in the main menu.
// - "U18ROKPR": the options of the simplified transfer.
// - u2rokpr(): the transfer of one firm into the current folder.
//
// A table another user holds goes to the program's error handler through
// the host's errorAction; nothing has been changed then.

#include <filesystem>
#include <functional>
#include <string>

#include "runtime/db/table.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"

namespace obr::transfer::ui {

// Adds a firm to the firm list (USER1) and makes its new folder the
// current one; false when none was added (its folder existed).
using AddFirm = std::function<bool(Session&, db::Table& list)>;

class U18ROKPR : public obr::ui::formular {
  Q_OBJECT
 public:
  U18ROKPR(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::oboptions* options() const { return options_; }
  obr::ui::obcheck* addressBox() const { return address_; }
  obr::ui::obcheck* ratesBox() const { return rates_; }
  obr::ui::tlacitko* startButton() const { return start_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  void chosen(int option);
  void finish(bool start);

  obr::ui::oboptions* options_;
  obr::ui::obcheck* address_;
  obr::ui::obcheck* rates_;
  obr::ui::tlacitko* start_;
  obr::ui::tlacitko* cancel_;
};

// The year transfer of one firm into `target` (the folder of the firm just
// added, or of the firm open in the main menu) from its previous folder;
// `qqcestam` keeps that. False when nothing was transferred.
bool u2rokpr(Session& s, obr::ui::ScreenHost& host, const std::string& previousFolder,
             const std::filesystem::path& target);

class VYBCESTA : public obr::ui::formular {
  Q_OBJECT
 public:
  VYBCESTA(Session& session, obr::ui::ScreenHost& host, AddFirm addFirm, QWidget* parent = nullptr);
  obr::ui::get* sourceField() const { return source_; }
  obr::ui::tlacitko* findButton() const { return find_; }
  obr::ui::tlacitko* okButton() const { return ok_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  void confirm();

  AddFirm addFirm_;
  obr::ui::get* source_;
  obr::ui::get* target_;
  obr::ui::tlacitko* find_;
  obr::ui::tlacitko* ok_;
  obr::ui::tlacitko* cancel_;
};

class PREVUSW : public obr::ui::formular {
  Q_OBJECT
 public:
  PREVUSW(Session& session, obr::ui::ScreenHost& host, AddFirm addFirm, QWidget* parent = nullptr);
  obr::ui::obgrid* sourceList() const { return old_; }
  obr::ui::tlacitko* addButton() const { return add_; }
  obr::ui::tlacitko* onlyButton() const { return only_; }
  obr::ui::tlacitko* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  void addAndTransfer();
  void onlyTransfer();
  void afterwards();

  AddFirm addFirm_;
  obr::ui::obgrid* old_;
  obr::ui::tlacitko* add_;
  obr::ui::tlacitko* only_;
  obr::ui::tlacitko* back_;
};

namespace screen {
inline const QString kDosImport = QStringLiteral("u2ximp");  // the import of a firm of the MS-DOS edition
}

}  // namespace obr::transfer::ui
