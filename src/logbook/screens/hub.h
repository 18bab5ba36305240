#pragma once
// Entering the log book: its tables opened (kjopen), the service check
// "kontrola" when a vehicle is due for an inspection, then the hub "kniha",
// from which every screen of the log book is reached. The reindex of the
// log book's tables, "kjrein", has an opener of its own for the main menu.
//
// The hub opens the trips list, the fuel documents and the import from the
// MS-DOS edition by name through the links it is given (logbookLinks adds
// those the log book has built); a button whose screen has no opener there
// is disabled with the tooltip "Připravuje se".

#include <QTreeWidget>

#include "logbook/screens/commands.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/screen_links.h"

namespace obr::logbook::ui {

inline const QString kHubScreen = QStringLiteral("KNIHA");
inline const QString kServiceCheckScreen = QStringLiteral("KONTROLA");

// The screens of the log book that the hub opens by name.
namespace screen {
inline const QString kTrips = QStringLiteral("kjizd");           // the trips list
inline const QString kFuelDocuments = QStringLiteral("bnzdokl");  // the fuel documents
inline const QString kDosImport = QStringLiteral("kjimprt");      // the import from the MS-DOS edition
}  // namespace screen

inline const QString kNotReady = QStringLiteral("Připravuje se");
inline const std::string kImportTitle = "Import dat z DOSu";
inline const std::string kImportInfo =
    "Tato funkce načte data z knihy jízd a DOSového Obratina\n"
    "Stačí pouze určit ze kterého adresáře na disku se májí data načíst\n"
    "Pozor pokud jste již tuto funkci použili dojde ke zdvojení dat";
inline const std::string kNoVehicleChosen = "Musíte mít vybrané nějaké vozidlo";
inline const std::string kVehicleNotFound = "Nelze nalézt";

class kniha : public obr::ui::formular {
  Q_OBJECT
 public:
  kniha(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, QWidget* parent = nullptr);

  // A button by its caption (without the access key's '&').
  QPushButton* command(const QString& caption) const { return commands_.find(caption); }

 protected:
  void init() override;

 private:
  // Hides the hub for the time of the screen it opens.
  void hiddenWhile(const std::function<void()>& open);
  void openByName(const QString& name);
  void importFromDos();
  void erase();

  obr::ui::ScreenLinks links_;
  Commands commands_;
};

class kontrola : public obr::ui::formular {
  Q_OBJECT
 public:
  kontrola(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  QTreeWidget* list() const { return list_; }
  QPushButton* editButton() const { return edit_; }
  QPushButton* endButton() const { return end_; }
  // Fills the list with the vehicles due; false when there is none.
  bool fill();

 protected:
  void init() override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void editInspection();

  QTreeWidget* list_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* end_ = nullptr;
};

// The links of the log book's screens: those given, with the log book's own
// screens added (the trips list, the fuel documents, the import).
obr::ui::ScreenLinks logbookLinks(const obr::ui::ScreenLinks& outer);

// The main menu's "Kniha jízd": the tables opened, the service check when a
// vehicle is due, then the hub with the given links and the log book's own.
int open_kniha(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);
// The reindex of the log book's tables, after the firm's own.
int open_kjrein(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::logbook::ui
