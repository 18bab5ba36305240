#pragma once
// "pradre", the earlier one-column overview and picker of the address
// book, which the job editor's "Odběratel" opens: however it closes, `Qodb`
// gets the number of the partner current then (0 at the end) and the book
// is left unfiltered, in number order, on that partner. It sets the window
// title `qwindtyt` to "Přehled obchodních partnerů" and leaves it so.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

namespace obr::partners::ui {

inline const QString kEarlierList = QStringLiteral("pradre");

int open_pradre(Session& s, obr::ui::ScreenHost& host);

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

}  // namespace obr::partners::ui
