#pragma once
// The journal postings behind a row of profit and loss (`eivyslee`) and of
// the balance sheet (`eirozvai`), over the detail table their computation
// has left open; each erases the table when it closes.
//
// From the profit and loss detail a click opens the journal rows of a
// posting's document, the scanned received invoice (only an existing pdf or
// jpg inside the firm's PDFJPG folder) or, with the right to enter data, the
// issued invoice in the issuing form reached by the link `u2vystfa`.

#include <QLabel>
#include <QString>
#include <vector>

#include "outputs/screens/output_screen_helpers.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_links.h"

namespace obr::outputs::ui {

namespace screen {
// The issuing form that a revenue posting's invoice opens in.
inline const QString kIssuingForm = QStringLiteral("u2vystfa");
}  // namespace screen

class eivyslee : public obr::ui::formular {
  Q_OBJECT
 public:
  eivyslee(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);
  ~eivyslee() override;

  obr::ui::obgrid* grid() const { return grid_; }
  QLabel* resultLabel() const { return resultLabel_; }
  QPushButton* buttonNamed(const QString& name) const;
  void setViewer(WorkbookViewer viewer) { viewer_ = std::move(viewer); }
  // How a scanned invoice is shown; the desktop's viewer unless a test says otherwise.
  void setScanViewer(WorkbookViewer viewer) { scanViewer_ = std::move(viewer); }
  void cellClicked(int column);

 protected:
  void init() override;

 private:
  void showDocument(bool costSide);
  void showScan();
  void showIssuedInvoice();

  obr::ui::ScreenLinks links_;
  obr::ui::obgrid* grid_;
  QLabel* resultLabel_;
  std::vector<QPushButton*> buttons_;
  WorkbookViewer viewer_;
  WorkbookViewer scanViewer_;
};

class eirozvai : public obr::ui::formular {
  Q_OBJECT
 public:
  eirozvai(Session& session, obr::ui::ScreenHost& host, Decimal leftTotal, Decimal rightTotal,
           QWidget* parent = nullptr);
  ~eirozvai() override;

  obr::ui::obgrid* grid() const { return grid_; }
  QLabel* leftTotal() const { return left_; }
  QLabel* rightTotal() const { return right_; }
  QPushButton* buttonNamed(const QString& name) const;
  void setViewer(WorkbookViewer viewer) { viewer_ = std::move(viewer); }

 protected:
  void init() override;

 private:
  obr::ui::obgrid* grid_;
  QLabel* left_;
  QLabel* right_;
  Decimal leftTotal_, rightTotal_;
  std::vector<QPushButton*> buttons_;
  WorkbookViewer viewer_;
};

// Open the detail screens over the detail table built before.
int open_eivyslee(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links = {});
int open_eirozvai(Session& s, obr::ui::ScreenHost& host, Decimal leftTotal, Decimal rightTotal);

}  // namespace obr::outputs::ui
