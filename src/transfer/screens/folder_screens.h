#pragma once
// Folder and file choices that no menu or screen of the program opens; each
// has an opener by name in the program's screen links:
// - "u2cestod": the issued-invoice book into the transfer table ODFAPR.DBF
//   of a chosen folder (`qqcestam` the table, `pstorno`, `cestapam`);
// - "u2pdfcest": the folder of invoice PDF files, which closes as it opens;
// - "vybcest9": the folder for consolidation files (`qkonscesta`);
// - "vybcestd": a text data file for an import (`ODKUD`, `cdos`);
// - "mnexport": the unfinished export screen, extracting an ARJ archive into
//   the firm folder.
// "O\<K" and "\<Storno" of vybcest9 and vybcestd set `OpakVyber` true and false.

#include <string>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/screen_host.h"

namespace obr::transfer::ui {

class u2cestod : public obr::ui::formular {
  Q_OBJECT
 public:
  u2cestod(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* folderField() const { return folder_; }
  obr::ui::tlacitko* chooseButton() const { return choose_; }
  obr::ui::tlacitko* okButton() const { return ok_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  void choose();
  void confirm();

  obr::ui::get* folder_;
  obr::ui::tlacitko* choose_;
  obr::ui::tlacitko* ok_;
  obr::ui::tlacitko* cancel_;
  std::string proposal_;
  std::string target_;
};

class u2pdfcest : public obr::ui::formular {
  Q_OBJECT
 public:
  u2pdfcest(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

 protected:
  void init() override;
};

class vybcest9 : public obr::ui::formular {
  Q_OBJECT
 public:
  vybcest9(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* valueField() const { return value_; }
  obr::ui::tlacitko* findButton() const { return find_; }
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  obr::ui::get* value_;
  obr::ui::tlacitko* find_;
  obr::ui::buttonok* ok_;
  obr::ui::tlacitko* cancel_;
};

// The folder of an import or an export for its caller: `odkud` the folder
// chosen, `cdos` the path field's text. It proposes the folder of the
// dealer system's file, the installation's setting `QDMSCESTA`, which it
// also makes the firm's invoice import folder `QFAPATH` for the run.
class vybcest5 : public obr::ui::formular {
  Q_OBJECT
 public:
  vybcest5(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* pathField() const { return path_; }
  obr::ui::tlacitko* findButton() const { return find_; }
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  obr::ui::get* path_;
  obr::ui::tlacitko* find_;
  obr::ui::buttonok* ok_;
  obr::ui::tlacitko* cancel_;
  std::string choice_;
};

class vybcestd : public obr::ui::formular {
  Q_OBJECT
 public:
  vybcestd(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* valueField() const { return value_; }
  obr::ui::tlacitko* findButton() const { return find_; }
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  obr::ui::get* value_;
  obr::ui::tlacitko* find_;
  obr::ui::buttonok* ok_;
  obr::ui::tlacitko* cancel_;
  std::string choice_;
};

class mnexport : public obr::ui::formular {
  Q_OBJECT
 public:
  mnexport(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* nameField() const { return name_; }
  obr::ui::tlacitko* chooseButton() const { return choose_; }
  obr::ui::tlacitko* extractButton() const { return extract_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  void choose();
  void extract();

  obr::ui::get* name_;
  obr::ui::tlacitko* choose_;
  obr::ui::tlacitko* extract_;
  obr::ui::tlacitko* cancel_;
};

namespace screen {
inline const QString kTransferCopy = QStringLiteral("u2cestod");
inline const QString kPdfFolder = QStringLiteral("u2pdfcest");
inline const QString kConsolidationFolder = QStringLiteral("vybcest9");
inline const QString kTextFile = QStringLiteral("vybcestd");
inline const QString kExchangeFolder = QStringLiteral("vybcest5");
inline const QString kUnfinishedExport = QStringLiteral("mnexport");
}  // namespace screen

}  // namespace obr::transfer::ui
