#pragma once
// The invoice transfer screen "vybcest1" that the register's export and
// import buttons open, and its selection screen "u2vybint".
//
// The register sets `Qexport` and makes current the book the transfer works
// on (`odfa` for the export and the issued pages' import, `dofa` for the
// received pages' import). "OK" takes the folder of the field, then
// - exports the issued book into the folder's `odfapr.dbf`;
// - imports into the issued book: the direct import for kestap, else the
//   selection screen and the issued import with its preview;
// - imports into the received book: the selection screen and the received
//   import with its preview.
//
//   vybcest1 form(session, host);
//   host.open(form);   // or open_vybcest1(session, host)

#include "exchange/issued_import.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"

namespace obr::exchange::ui {

inline const std::string kChooseFolderAgain = "Vyberte prosím znovu adresář";
inline const std::string kFolderChoiceTitle = "Výběr adresáře";
inline const std::string kNoTransferFile = "Data nenalezena opakujte vyhledání";
inline const std::string kNoTransferFileTitle = "Chyba při hledání souborů";
inline const std::string kFolderPrompt = "Výběr adresáře, kde jsou uložena všechna data";

class vybcest1 : public obr::ui::formular {
  Q_OBJECT
 public:
  vybcest1(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* folderField() const { return folder_; }
  obr::ui::tlacitko* findButton() const { return find_; }
  obr::ui::tlacitko* okButton() const { return ok_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  void findFolder();
  void confirm();
  void importIssued(const std::string& folder);
  void importReceived(const std::string& folder);

  obr::ui::get* folder_;
  obr::ui::tlacitko* find_;
  obr::ui::tlacitko* ok_;
  obr::ui::tlacitko* cancel_;
};

// The selection of an import: numbers, VAT dates, block and the duplicates
// flag; no cancel, Esc is OK.
class u2vybint : public obr::ui::formular {
  Q_OBJECT
 public:
  u2vybint(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* fromNumber() const { return fromNumber_; }
  obr::ui::get* toNumber() const { return toNumber_; }
  obr::ui::get* fromDate() const { return fromDate_; }
  obr::ui::get* toDate() const { return toDate_; }
  obr::ui::obcombo* blockList() const { return block_; }
  obr::ui::obcheck* duplicatesCheck() const { return duplicates_; }
  obr::ui::tlacitko* okButton() const { return ok_; }

 protected:
  void init() override;

 private:
  obr::ui::get* fromNumber_;
  obr::ui::get* toNumber_;
  obr::ui::get* fromDate_;
  obr::ui::get* toDate_;
  obr::ui::obcombo* block_;
  obr::ui::obcheck* duplicates_;
  obr::ui::tlacitko* ok_;
};

int open_vybcest1(Session& s, obr::ui::ScreenHost& host);

// The received import with its preview and the print of "u2tif6".
IssuedImportResult open_u2nahrpf(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::exchange::ui
