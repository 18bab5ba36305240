#pragma once
// The earlier editors of the address book: "adrete", the editor of one
// partner with its establishments, and "adprov", the editor of one
// establishment. Plain windows of a fixed caption, left by "Uložit" or
// "Storno", which set `QSAVE` to what they did.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "partners/screens/plain_form.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/inputs.h"

namespace obr::partners::ui {

inline const QString kEarlierEditor = QStringLiteral("adrete");
inline const QString kEarlierEstablishment = QStringLiteral("adprov");

class adrete : public PlainForm {
  Q_OBJECT
 public:
  adrete(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  void save();
  void cancel();
  // The IČO entry left: false when the user kept the focus there.
  bool icoLeft();
  void addEstablishment();
  void editEstablishment();
  void removeEstablishment();
  obr::ui::get* entry(const QString& name) const { return findChild<obr::ui::get*>(name); }
  QComboBox* area() const { return area_; }
  QComboBox* establishments() const { return establishments_; }
  obr::ui::dotazsave* saveCancel() const { return saveCancel_; }
  QPushButton* buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }
  QLabel* label(const QString& name) const { return findChild<QLabel*>(name); }

 protected:
  void init() override;

 private:
  void fillEstablishments();
  void enableEstablishments();
  void openEstablishment(bool isNew);
  void backFromEstablishments();
  db::Table& adresys_;
  bool showsEstablishments_;
  obr::ui::get* ico_;
  QComboBox* area_;
  QComboBox* establishments_;
  obr::ui::dotazsave* saveCancel_;
  std::vector<QPushButton*> establishmentButtons_;
};

class adprov : public PlainForm {
  Q_OBJECT
 public:
  adprov(Session& session, obr::ui::ScreenHost& host, bool isNew, QWidget* parent = nullptr);
  void save();
  obr::ui::get* entry(const QString& name) const { return findChild<obr::ui::get*>(name); }
  obr::ui::dotazsave* saveCancel() const { return saveCancel_; }

 private:
  db::Table& prov_;
  bool isNew_;
  obr::ui::dotazsave* saveCancel_;
};

}  // namespace obr::partners::ui
