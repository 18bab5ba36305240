#pragma once
// The payables screen "eivyfpu4" ("Závazky (faktury přijaté)"), where a
// payment order begins: the unpaid received invoices not yet wholly in an
// order (the CZK list, or the currency list in the installation of the
// customer `kruv`), those falling due highlighted, the ageing of the debts,
// the order's count and total, the balance of the bank accounts, and the
// buttons that take the current invoice into the order (in CZK or in its
// currency), search, print the overview "eikpriu", release invoices for
// payment, open the payment order screen and end. The main menu prepares
// `dofa` and the ageing before it opens the screen (menu_steps.h).
//
// Each time the screen becomes active again (after any dialog it opened)
// the order's count and total are read anew and `dofa` is restricted to
// the unpaid invoices, narrowed further by the last search until the next
// "Hledat" or "Konec"; an invoice wholly taken into the order so leaves
// the list. The search dialog is "eipdmfpx".

#include <QString>
#include <filesystem>
#include <functional>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/screen_links.h"

namespace obr::payments::ui {

inline const QString kNotReady = QStringLiteral("Připravuje se");
inline const QString kOrderScreen = QStringLiteral("prikuhr");  // the payment order screen
inline const QString kTakeTip = QStringLiteral("Click-vyber k placení");
inline const QString kScanTip = QStringLiteral("DblClick-zobraz PDF pokud je ");

// "Závazky (faktury přijaté)  -  " + `qfirma` + " " + `qqrok`.
QString payablesCaption(const SharedValues& v);
// The due-date colour of a highlighted cell.
QColor dueColour();

// A list of the invoices whose cells tell the user what clicking them does.
class PayablesGrid : public obr::ui::obgrid {
  Q_OBJECT
 public:
  using obgrid::obgrid;
  void setColumnToolTip(int column, const QString& tip) { tips_[column] = tip; }
  QString columnToolTip(int column) const { return tips_.value(column); }

 protected:
  bool viewportEvent(QEvent* e) override;

 private:
  QMap<int, QString> tips_;
};

class eivyfpu4 : public obr::ui::formular {
  Q_OBJECT
 public:
  eivyfpu4(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links, QWidget* parent = nullptr);

  // The list shown (CZK or currency) and the other one.
  PayablesGrid* list() const;
  PayablesGrid* czkList() const { return czk_; }
  PayablesGrid* currencyList() const { return currency_; }
  // The column of a caption in the shown list, -1 when it has none.
  int columnOf(const QString& caption) const;
  obr::ui::button* buttonNamed(const QString& name) const;
  // The summary field of a shared value ("celkfa", "dluzi" ...), of the
  // order's count ("pocet") and total ("qpcelkem") and of the balance
  // ("stav", "stavdatum").
  obr::ui::saybily* summary(const QString& name) const;
  QLabel* labelNamed(const QString& name) const;
  // What opens a scanned copy (the desktop's viewer unless a test says).
  void setViewer(std::function<void(const std::filesystem::path&)> viewer) { viewer_ = std::move(viewer); }

  // The actions, as the buttons and cells run them.
  void take(bool inCurrency);
  void search();
  void print();
  void toggleRelease();
  void openOrders();
  void showScan();
  void sortBy(int column);
  // Brings the screen in line after a dialog closed.
  void activate();

 protected:
  void init() override;
  void done(int result) override;

 public:
  struct ListColumn;  // one column of the lists

 private:
  void buildList(PayablesGrid* grid, bool currency);
  void refreshSummary();
  void cellClicked(int column);

  const obr::ui::ScreenLinks& links_;
  db::Table& dofa_;
  PayablesGrid* czk_;
  PayablesGrid* currency_;
  std::vector<const ListColumn*> czkColumns_, currencyColumns_;
  QMap<QString, obr::ui::saybily*> summary_;
  QWidget* toDate_;
  QWidget* resizedWindow_ = nullptr;
  QSize savedWindowSize_;
  db::Predicate searched_;
  std::function<void(const std::filesystem::path&)> viewer_;
};

// The search conditions dialog: "OK" restricts `dofa` to the conditions
// (payablesSearch) and moves to its first row; "Návrat" changes nothing.
class eipdmfpx : public obr::ui::formular {
  Q_OBJECT
 public:
  eipdmfpx(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::oboptions* blockChoice() const { return blocks_; }
  obr::ui::obcombo* blockList() const { return blockList_; }
  obr::ui::oboptions* dateKind() const { return dateKind_; }
  obr::ui::get* field(const char* value) const;  // by the shared value: "qvars", "qcastka" ...
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }
  // Whether "OK" built a filter.
  bool applied() const { return applied_; }

 protected:
  void init() override;

 private:
  void apply();

  obr::ui::oboptions* blocks_;
  obr::ui::obcombo* blockList_;
  obr::ui::obcombo* centreList_;
  obr::ui::oboptions* dateKind_;
  obr::ui::buttonok* ok_;
  obr::ui::buttonnavrat* back_;
  bool applied_ = false;
};

}  // namespace obr::payments::ui
