/*
 * Declares the form that lists rates and the form that edits one of them, plus the function that
 * opens the list. The list's private methods filter the table and open the entry; the entry's
 * checks decide whether a save may go ahead.
 */
#pragma once
// The basic compensation rates: the list "nahrada" of one vehicle kind at a
// time, single-track vehicles first, and the entry "newnahr" of one change
// (its date and rate). The rules are logbook/rates.h.

#include <QComboBox>
#include <memory>

#include "runtime/savesession.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

namespace obr::logbook::ui {

inline const QString kRatesScreen = QStringLiteral("NAHRADA");
inline const QString kRateEntryScreen = QStringLiteral("NEWNAHR");

class nahrada : public obr::ui::formular {
  Q_OBJECT
 public:
  nahrada(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  ~nahrada() override;

  QComboBox* kind() const { return kind_; }
  obr::ui::obgrid* grid() const { return grid_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* editButton() const { return edit_; }
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* endButton() const { return end_; }

 protected:
  void init() override;

 private:
  void showKind();
  void openEntry();

  // Made before init() puts an order and a filter on the shared table, and released with the form.
  std::unique_ptr<SaveSession> kept_;
  // Plain pointers: the widgets belong to the form as their Qt parent and must not be deleted
  // here.
  QComboBox* kind_ = nullptr;
  obr::ui::obgrid* grid_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* end_ = nullptr;
};

class newnahr : public obr::ui::formular {
  Q_OBJECT
 public:
  newnahr(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::cntdatumovka* date() const { return date_; }
  obr::ui::get* rate() const { return rate_; }
  obr::ui::dotazsave* saveGroup() const { return save_; }

 protected:
  void init() override;

 private:
  // Both checks report a refusal themselves, so callers need only the result.
  bool dateAllowed();
  bool rateAllowed();

  obr::ui::cntdatumovka* date_ = nullptr;
  obr::ui::get* rate_ = nullptr;
  obr::ui::dotazsave* save_ = nullptr;
};

// Builds the list on the stack and returns what the host's open() gives.
int open_nahrada(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::logbook::ui
