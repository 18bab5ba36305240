#pragma once
// The book of short-term assets "u2dhim" over `ucinvkn` (assets/small_assets.h):
// the list edited in place, the centre for new assets, add, correct,
// retire, delete, search, print "u2kimt" and export; its entry form
// "u2dhimp" and the search conditions "u2pdmkim".
//
// Rights: adding and retiring need the entry right (2), the right the entry
// form's "Uložit" needs; correcting, deleting and the cells of the list the
// full right (3).

#include <QPushButton>
#include <map>
#include <vector>

#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"

class QLabel;

namespace obr::assets::ui {

class u2dhim : public obr::ui::formular {
  Q_OBJECT
 public:
  u2dhim(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::obgridw* grid() const { return grid_; }
  obr::ui::obcheck* centreCheck() const { return centreCheck_; }
  obr::ui::obcombo* centreList() const { return centres_; }
  // A command by its object name or caption (without the access key's '&').
  QPushButton* command(const QString& name) const;

  void add();
  void edit();
  void retire();
  void search();
  void print();
  void centreTicked(bool on);

 protected:
  void init() override;

 private:
  QPushButton* place(QPushButton* b, const char* caption, const char* tooltip = "");
  void openEntry();

  obr::ui::obgridw* grid_ = nullptr;
  obr::ui::obcheck* centreCheck_ = nullptr;
  obr::ui::obcombo* centres_ = nullptr;
  std::vector<QPushButton*> commands_;
};

// The entry form of one asset, the current row of `ucinvkn`; the retirement
// fields only while `qvyrad` is true.
class u2dhimp : public obr::ui::formular {
  Q_OBJECT
 public:
  u2dhimp(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* field(const std::string& name) const;
  obr::ui::dotazsave* saveGroup() const { return save_; }
  QPushButton* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  std::map<std::string, obr::ui::get*> fields_;
  obr::ui::dotazsave* save_ = nullptr;
  QPushButton* back_ = nullptr;
};

// The search conditions on the shared values; "OK" and "Návrat" both close.
class u2pdmkim : public obr::ui::formular {
  Q_OBJECT
 public:
  u2pdmkim(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* field(const std::string& name) const;
  obr::ui::oboptions* which() const { return which_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  std::map<std::string, obr::ui::get*> fields_;
  obr::ui::oboptions* which_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* back_ = nullptr;
};

int open_u2dhim(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::assets::ui
