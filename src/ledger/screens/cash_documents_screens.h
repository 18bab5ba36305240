#pragma once
// The cash-document list's screens, which the outputs menu runs in its loop
// by name: the conditions `eipdmdhp`, the computation `eivydhh` over the
// book `qprivy` names and the list `eivydhdp` over the work table
// `soubor`, which it erases when it closes.

#include <QLabel>
#include <map>
#include <vector>

#include "ledger/cash_documents.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/sheet_view.h"

namespace obr::ledger::ui {

inline const QString kCashConditions = QStringLiteral("eipdmdhp");
inline const QString kCashComputation = QStringLiteral("eivydhh");
inline const QString kCashList = QStringLiteral("eivydhdp");

// The book of the loop by `qprivy`: "P" received, anything else issued.
Book cashBookOf(const SharedValues& v);

class eipdmdhp : public obr::ui::formular {
  Q_OBJECT
 public:
  eipdmdhp(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* field(const QString& name) const;
  obr::ui::oboptions* options(const QString& name) const;
  obr::ui::obcombo* blockList() const { return blocks_; }
  obr::ui::obcombo* centreList() const { return centres_; }

 protected:
  void init() override;

 private:
  obr::ui::obcombo* blocks_ = nullptr;
  obr::ui::obcombo* centres_ = nullptr;
};

class eivydhdp : public obr::ui::formular {
  Q_OBJECT
 public:
  // `links` carry the VAT summary.
  eivydhdp(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, QWidget* parent = nullptr);
  ~eivydhdp() override;

  Book book() const { return book_; }
  obr::ui::obgrid* grid() const { return grid_; }
  QPushButton* buttonNamed(const QString& name) const;
  // A shown value by its name ("lblDluzi", "lblStavUctu", "lblStavCastka", "lblStavDatum", ...).
  QLabel* valueLabel(const QString& name) const;
  void setViewer(obr::ui::WorkbookViewer viewer) { viewer_ = std::move(viewer); }

  void accountBalance();
  void refreshShown();

 protected:
  void init() override;
  bool event(QEvent* e) override;

 private:
  QLabel* shown(QWidget* parent, const char* name);

  Book book_;
  obr::ui::ScreenLinks links_;
  obr::ui::obgrid* grid_ = nullptr;
  std::map<QString, QLabel*> values_;
  std::vector<QPushButton*> buttons_;
  obr::ui::WorkbookViewer viewer_;
};

int open_eipdmdhp(Session& s, obr::ui::ScreenHost& host);
// The computation over the book `qprivy` names, since the menu opens it
// by name without a parameter.
int open_eivydhh(Session& s, obr::ui::ScreenHost& host);
int open_eivydhdp(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

}  // namespace obr::ledger::ui
