#pragma once
// What the VAT accounts check and the control-account checks share: the
// account and period of the run, the account's state, the documents' total
// with its difference, and the read-only grid of the findings in U2TXTCH in
// the order they were written. A run asks for the account and the period in
// u2ucdau, shows the figures, runs the engine and shows its findings.
// Whenever the screen is active again, U2TXTCH is the current table and the
// grid has the focus.

#include <QLabel>
#include <map>

#include "checks/account_checks.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace obr::checks::ui {

// The captions a screen gives its figures.
struct FigureLabels {
  QString debit, credit, documents;
  QString amountHeader, documentHeader;  // grid columns 4 and 5
};

class FindingsScreen : public obr::ui::formular {
  Q_OBJECT
 public:
  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::buttontisk* printButton() const { return print_; }
  obr::ui::buttonkonec* endButton() const { return end_; }
  // The figure fields by name: "txtUcet", "txtDatod", "txtDatdo",
  // "txtPocatek", "txtMd", "txtDal", "txtKonec", "txtDoklady", "txtRozdil".
  obr::ui::saybily* figure(const QString& name) const;
  // The last run's figures, none before the first.
  const std::optional<CheckFigures>& figures() const { return figures_; }

 protected:
  FindingsScreen(Session& session, obr::ui::ScreenHost& host, const QString& name, const FigureLabels& labels,
                 QWidget* parent);
  void init() override;
  // U2TXTCH current, the grid focused, then the screen's own activation.
  void activate();
  virtual void activated() {}
  // Steps 1 and 2 of a run: `Qucet` preset, the conditions dialog.
  void askConditions(const char* account);
  void showFigures(const CheckFigures& f);
  // The engine, then the findings in the grid.
  void runEngine(int funk);
  // The print of the findings over U2TXTCH as the grid holds it, with a
  // further limit while the dialog is open.
  void printFindings(const db::Predicate& limit = nullptr);

  QVBoxLayout* layout() const { return layout_; }
  QGridLayout* figuresGrid() const { return figuresGrid_; }
  QHBoxLayout* buttonRow() const { return buttons_; }
  db::Table& findings() const;

 private:
  obr::ui::saybily* addFigure(const QString& name, const QString& label, int row, int column);

  QVBoxLayout* layout_;
  QGridLayout* figuresGrid_;
  QHBoxLayout* buttons_;
  std::map<QString, obr::ui::saybily*> fields_;
  obr::ui::obgrid* grid_;
  obr::ui::buttontisk* print_;
  obr::ui::buttonkonec* end_;
  std::optional<CheckFigures> figures_;
};

}  // namespace obr::checks::ui
