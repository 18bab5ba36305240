#pragma once
// The earlier screens of the address book, which a few places still open:
//
// - "pradre", the one-column overview and picker of the job editor's
//   "Odběratel": however it closes, `Qodb` gets the number of the partner
//   current then (0 at the end) and the book is left unfiltered, in number
//   order, on that partner. It sets the window title `qwindtyt` to
//   "Přehled obchodních partnerů" and leaves it so.
// - "adrete", the editor of one partner with its establishments, and
//   "adprov", the editor of one establishment: plain windows of a fixed
//   caption, left by "Uložit" or "Storno".
// - "tsaktu", the load of new addresses from ADRAKT of the current folder.
// - "gpradrb", the contacts browser for visiting customers, with its
//   editor "gadrete" and its conditions dialog "gpdmadr".

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

namespace obr::partners::ui {

inline const QString kEarlierList = QStringLiteral("pradre");
inline const QString kEarlierEditor = QStringLiteral("adrete");
inline const QString kEarlierEstablishment = QStringLiteral("adprov");
inline const QString kAddressLoad = QStringLiteral("tsaktu");
inline const QString kContacts = QStringLiteral("gpradrb");
inline const QString kContactEditor = QStringLiteral("gadrete");
inline const QString kContactConditions = QStringLiteral("gpdmadr");

int open_pradre(Session& s, obr::ui::ScreenHost& host);
int open_tsaktu(Session& s, obr::ui::ScreenHost& host);
int open_gpradrb(Session& s, obr::ui::ScreenHost& host);

// A plain window of the earlier screens: its own fixed caption, a title
// line at the top, no question about unsaved changes of its own.
class PlainForm : public obr::ui::formular {
  Q_OBJECT
 public:
  PlainForm(Session& session, obr::ui::ScreenHost& host, const QString& name, const QString& caption,
            const QString& title, QWidget* parent = nullptr);
  QLabel* titleLine() const { return title_; }

 protected:
  void init() override;
  QString caption_;
  QLabel* title_;
};

class pradre : public obr::ui::formular {
  Q_OBJECT
 public:
  enum class Search { None, Name, Text, Town, Ico };
  pradre(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  void add();
  void edit();
  void remove();
  void pick();
  // A search button: shows the entry box for the mode; leaving it searches.
  void startSearch(Search mode);
  void searchLeft();
  void lastMakerCustomer();
  // What every return to the screen does.
  void activate();

  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::get* searchBox() const { return search_; }
  obr::ui::get* icoBox() const { return icoSearch_; }
  QComboBox* establishments() const { return establishments_; }
  QLineEdit* detail(const QString& name) const { return findChild<QLineEdit*>(name); }
  QLabel* label(const QString& name) const { return findChild<QLabel*>(name); }
  QPushButton* buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

 protected:
  void init() override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rowMoved();
  void showSearching(bool on);
  void fillEstablishments();

  db::Table& adresys_;
  bool english_;
  int qmain_;
  Search mode_ = Search::None;
  obr::ui::obgrid* grid_;
  obr::ui::get* search_;
  obr::ui::get* icoSearch_;
  QComboBox* establishments_;
  QLabel* establishmentsLabel_;
  bool picking_ = false;
};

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
  QPushButton* buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

 protected:
  void init() override;
  bool ischanged(const db::Table& t) const override;

 private:
  void showFailure(const std::string& message);
  void openEditor();
  db::Table& adresys_;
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
  obr::ui::oboptions* kind_;
  QComboBox* area_;
};

}  // namespace obr::partners::ui
