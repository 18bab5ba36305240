#pragma once
// Statement files paired automatically: the launcher "eixfbb" (the account
// through "eizappu4", the file among the account's *.gpc, the import of
// bank/gpc.h) and the review "eivuparo" ("Prohlížení výpisu z účtu") with
// the header, the items and their pairing notes, "Spáruj ", the prints
// "eiparvst" and "Učty  stav", which opens "u2sumuc" by name.

#include <QString>

#include "runtime/report.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/screen_links.h"

namespace obr::bank::ui {

namespace screen {
inline const QString kStatementAccount = QStringLiteral("eizappu4");  // the account of the statement file
inline const QString kAccountState = QStringLiteral("u2sumuc");       // the account state screen
}  // namespace screen

inline constexpr int kCustomerTelvac = 235;  // asks whether issued payments go into the journal
inline const std::string kItemsReport = "eiparvst";
inline const std::string kDeleteFileQuestion = "Chceš zrušit tento GPC výpis ?";
inline const std::string kIssuedJournalQuestion = "Chceš zapsat zaplacení vystavených i do deniku ?";

// The report of the statement items, with the title `qpartext`.
void addStatementFileReports(report::ReportRegistry& registry);

// Deletes the statement file the import read, when it is still a regular file.
bool deleteStatementFile(const std::string& path);

class eivuparo : public obr::ui::formular {
  Q_OBJECT
 public:
  // `file`: the statement file this import read (the only file the review may delete).
  eivuparo(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links, std::string file,
           QWidget* parent = nullptr);

  obr::ui::obgrid* list() const { return list_; }
  obr::ui::button* buttonNamed(const QString& name) const;
  obr::ui::saybily* headerField(const char* value) const;  // "qmdu1", "qvucel" ...

  void pair();
  void print(bool unpairedOnly);
  void accountStates();

 protected:
  void init() override;

 private:
  const obr::ui::ScreenLinks& links_;
  std::string file_;
  db::Table& items_;
  obr::ui::obgrid* list_;
  QMap<QString, obr::ui::saybily*> header_;
};

// The launcher: nothing happens without a chosen account and file; a
// refused file shows why and opens no review.
int open_eixfbb(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

}  // namespace obr::bank::ui
