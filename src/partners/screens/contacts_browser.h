/*
 * Declares two screens built on PlainForm, one dialog built directly on formular, and the function
 * that opens the first. The browser and its editor each keep a reference to a db::Table, so that
 * table has to stay open for as long as the screen lives; the dialog keeps none. Their controls
 * are reached from outside either through accessors or by Qt object name.
 */
#pragma once
// "gpradrb", the contacts browser for visiting customers, with its editor
// "gadrete" and its conditions dialog "gpdmadr".

#include <QComboBox>
#include <QPushButton>
#include <string>
#include <vector>

#include "partners/screens/plain_form.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

namespace obr::partners::ui {

inline const QString kContacts = QStringLiteral("gpradrb");
inline const QString kContactEditor = QStringLiteral("gadrete");
inline const QString kContactConditions = QStringLiteral("gpdmadr");

int open_gpradrb(Session& s, obr::ui::ScreenHost& host);

class gpradrb : public PlainForm {
  Q_OBJECT
 public:
  gpradrb(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  void add();
  void edit();
  void search();
  void markAll();
  void unmarkAll();
  // 1 "Tisk" (the shown partners), 2 the marked ones, 3 the marked ones in detail.
  void print(int which);
  void repairDates();
  void orderByColumn(int column);
  void finish();  // "Konec"
  obr::ui::obgrid* grid() const { return grid_; }
  // findChild searches the whole child tree by object name and yields null when nothing matches,
  // so callers have to test the result.
  QPushButton* buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

 protected:
  void init() override;
  bool ischanged(const db::Table& t) const override;

 private:
  void showFailure(const std::string& message);
  void openEditor();
  db::Table& adresys_;
  // No default is given here, so the constructor has to assign it before grid() is used.
  obr::ui::obgrid* grid_;
  std::vector<std::string> orders_;  // per column, empty: the header orders nothing
};

class gadrete : public PlainForm {
  Q_OBJECT
 public:
  gadrete(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  void save();
  void firstVisitLeft();
  obr::ui::get* entry(const QString& name) const { return findChild<obr::ui::get*>(name); }
  QComboBox* area() const { return area_; }
  obr::ui::dotazsave* saveCancel() const { return saveCancel_; }

 protected:
  void init() override;

 private:
  // A reference cannot be bound again, so one editor serves one table object for its whole life.
  db::Table& adresys_;
  QComboBox* area_;
  obr::ui::dotazsave* saveCancel_;
};

class gpdmadr : public obr::ui::formular {
  Q_OBJECT
 public:
  gpdmadr(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  void ok();
  void back();
  obr::ui::get* entry(const QString& name) const { return findChild<obr::ui::get*>(name); }
  obr::ui::oboptions* dateKind() const { return kind_; }
  QComboBox* area() const { return area_; }
  QPushButton* buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

 protected:
  void init() override;

 private:
  // Like the area list below, it starts out unset until the constructor assigns it.
  obr::ui::oboptions* kind_;
  QComboBox* area_;
};

}  // namespace obr::partners::ui
