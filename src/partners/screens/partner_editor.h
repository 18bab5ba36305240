#pragma once
// "crmadr", the editor of one partner: the row current in ADRESYS when it
// opens, a new one (number 0) from the list's "Přidat" or a stored one from
// "Oprava". "Uložit" gives a new partner its number and stores the row
// (partners/partner_record.h); `QSAVE` then says whether it was stored. A
// store that fails keeps the screen open with what was typed.

#include <QComboBox>
#include <QGridLayout>
#include <vector>

#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"

namespace obr::partners::ui {

class MailEntry;

inline const QString kEditorTitle = QStringLiteral("Editace údajů v adresáři");

int open_crmadr(Session& s, obr::ui::ScreenHost& host);

class crmadr : public obr::ui::formular {
  Q_OBJECT
 public:
  crmadr(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  void save();
  void cancel();
  void copyAddress();
  void moreDetails();
  // The IČO entry left.
  void icoLeft();
  // The e-mail entry entered and left.
  void mailEntered();
  void mailLeft();
  // A value list left with its text (0 oblast, 1 kategorie, 2 region, 3 zamerfir).
  void listLeft(int list);

  // The entry of a field by its object name ("txtFirma").
  obr::ui::get* entry(const QString& name) const;
  QComboBox* valueList(int list) const { return lists_[static_cast<std::size_t>(list)]; }
  obr::ui::obcheck* check(const QString& name) const;
  obr::ui::dotazsave* saveCancel() const { return saveCancel_; }
  QPushButton* buttonNamed(const QString& name) const;

 protected:
  void init() override;

 private:
  obr::ui::get* addEntry(QGridLayout* g, int row, int col, const QString& label, const char* name,
                         const char* field);
  void showList(int list);

  db::Table& adresys_;
  int qmain_;
  std::vector<QComboBox*> lists_;
  std::vector<std::vector<QString>> values_;
  obr::ui::dotazsave* saveCancel_;
  std::vector<QPushButton*> buttons_;
  MailEntry* mailRule_ = nullptr;
};

}  // namespace obr::partners::ui
