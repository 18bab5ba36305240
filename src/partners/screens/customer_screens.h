#pragma once
// The partner list's screens of two customer installations, over the
// partner current in ADRESYS:
//
// - "tarvstr1", the partner's branches (the installation's TVSTRED), with
//   the branch editor "tarvstred" and the print of the branches' order
//   limits; opened by open_tarvstr1, which narrows TVSTRED to the partner
//   and takes the narrowing off again afterwards. Without TVSTRED in the
//   installation it says so and opens nothing.
// - "tarvaz", the partner's three rates; stored on "Návrat" for a user who
//   may enter data, read only for one who may only look.
// - "dluh", the partner's credit against its overdue unpaid issued
//   invoices, leading to "dluhfak", the list of its issued invoices.
//
// The credit view and the invoice print set the window title `qwindtyt`
// while they are open and put back the one they found.

#include <QLabel>
#include <QPushButton>

#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

namespace obr::partners::ui {

inline const QString kBranchEditor = QStringLiteral("tarvstred");
inline const QString kPartnerInvoices = QStringLiteral("dluhfak");

int open_tarvstr1(Session& s, obr::ui::ScreenHost& host);
int open_tarvaz(Session& s, obr::ui::ScreenHost& host);
int open_dluh(Session& s, obr::ui::ScreenHost& host);

class tarvstr1 : public obr::ui::formular {
  Q_OBJECT
 public:
  tarvstr1(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  void add();
  void edit();
  void printLimits();
  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::obcheck* onlyLimited() const { return limited_; }
  QPushButton* buttonNamed(const QString& name) const;

 protected:
  void init() override;

 private:
  db::Table& branches_;
  obr::ui::obgrid* grid_;
  obr::ui::obcheck* limited_;
};

class tarvstred : public obr::ui::formular {
  Q_OBJECT
 public:
  tarvstred(Session& session, obr::ui::ScreenHost& host, bool isNew, QWidget* parent = nullptr);
  void save();
  obr::ui::get* entry(const QString& name) const;
  obr::ui::dotazsave* saveCancel() const { return saveCancel_; }

 private:
  db::Table& branches_;
  bool isNew_;
  obr::ui::dotazsave* saveCancel_;
};

class tarvaz : public obr::ui::formular {
  Q_OBJECT
 public:
  tarvaz(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  void back();
  obr::ui::get* entry(const QString& name) const;
  QPushButton* backButton() const { return back_; }

 private:
  db::Table& adresys_;
  QPushButton* back_;
};

class dluh : public obr::ui::formular {
  Q_OBJECT
 public:
  dluh(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  ~dluh() override;
  QLineEdit* unpaid() const { return unpaid_; }
  QLineEdit* credit() const { return credit_; }
  QLineEdit* available() const { return available_; }
  QLabel* availableLabel() const { return availableLabel_; }
  QLabel* warning() const { return warning_; }
  QPushButton* detailButton() const { return detail_; }

 protected:
  void init() override;
  void done(int result) override;

 private:
  db::Table& adresys_;
  db::Value title_;
  QLineEdit* unpaid_;
  QLineEdit* credit_;
  QLineEdit* available_;
  QLabel* availableLabel_;
  QLabel* warning_;
  QPushButton* detail_;
};

class dluhfak : public obr::ui::formular {
  Q_OBJECT
 public:
  dluhfak(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  ~dluhfak() override;
  void applyChoice();
  void print();
  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::oboptions* choice() const { return choice_; }
  QPushButton* buttonNamed(const QString& name) const;

 protected:
  void init() override;

 private:
  db::Table* fa1_ = nullptr;
  obr::ui::obgrid* grid_ = nullptr;
  obr::ui::oboptions* choice_;
};

}  // namespace obr::partners::ui
