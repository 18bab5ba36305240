#pragma once
// The cash-documents screen "a17hoto": the received cash documents of
// `dofa` on its first page, the issued ones of `odfa` on its second, each
// under the list condition composed from the block, centre and VAT-kind
// controls and the quick search (filtr()). The pages add, correct and
// delete documents through the invoice books' forms, open the journal
// views and the invoice book of cash documents, print the vouchers; the
// issued page also starts and re-issues documents in the issuing form.
// Every other screen is opened by name through the links; a button whose
// screen the links lack waits disabled with "Připravuje se".

#include <QPushButton>
#include <string>

#include "cash/documents/cash_documents.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/zalozky.h"

class QHBoxLayout;

namespace obr::cash::ui {

namespace documents {
inline const QString kCashDocuments = QStringLiteral("a17hoto");
inline const QString kReceivedEntry = QStringLiteral("a17fap");
inline const QString kReceivedCorrection = QStringLiteral("au2fapo");
inline const QString kIssuedEntry = QStringLiteral("a17fav");
inline const QString kIssuedCorrection = QStringLiteral("au2favo");
inline const QString kConditions = QStringLiteral("u2pdmfap");  // the quick search's conditions
inline const QString kBook = QStringLiteral("eipdmfap");        // the invoice book of cash documents
inline const QString kIssuing = QStringLiteral("u18vystfa");
inline const QString kNumberRange = QStringLiteral("u2pdmoddo");
inline const QString kBalance = QStringLiteral("u2ucdat");
}  // namespace documents

// The installations that print the journal jacket.
inline constexpr int kCustomerIvb = 14;
inline constexpr int kCustomerVorn = 99;
// The right the in-place edits need, and the right "Vystavení dokladu" needs.
inline constexpr int kRightEditCells = 3;
inline constexpr int kRightIssue = 2;

class a17hoto;

// The screens a page opens to add documents and to issue one, by edition.
struct CashScreens {
  QString receivedEntry = documents::kReceivedEntry;
  QString issuedEntry = documents::kIssuedEntry;
  QString issuing = documents::kIssuing;
};

class CashDocumentsPage : public QWidget {
  Q_OBJECT
 public:
  CashDocumentsPage(a17hoto& frame, CashPage page, QWidget* parent);

  CashPage page() const { return page_; }
  db::Table& table() const { return table_; }
  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::obcheck* blockBox() const { return blockBox_; }
  obr::ui::obcombo* blockList() const { return blockList_; }
  obr::ui::obcheck* centreBox() const { return centreBox_; }
  obr::ui::obcombo* centreList() const { return centreList_; }
  obr::ui::obcheck* vatBox() const { return vatBox_; }
  obr::ui::obcombo* vatList() const { return vatList_; }
  QPushButton* buttonNamed(const QString& name) const;

  // The filter controls, as the user runs them.
  void blockBoxToggled(bool on);
  void blockLeft();
  void centreBoxToggled(bool on);
  void centreLeft();
  void vatBoxToggled(bool on);
  void vatLeft();
  // The buttons.
  void add();
  void correct();
  void remove();
  void search();
  void detailedSearch();
  void allocate();
  void journal();
  void accountBalance();
  void issue();
  void reissue();
  void printJacket();
  void printVouchers();
  void printCurrentVoucher();
  // A click on a column heading (from 0).
  void headingClicked(int column);

 private:
  QPushButton* place(QPushButton* b, QHBoxLayout* row, const QString& caption, const QString& tooltip = {});
  void needsScreen(QPushButton* b, const QString& screenName);
  // The print of `report` over the work tables the caller filled.
  void print(const std::string& report);
  void afterForm();

  a17hoto& frame_;
  CashPage page_;
  db::Table& table_;
  obr::ui::obgrid* grid_ = nullptr;
  obr::ui::obcheck* blockBox_;
  obr::ui::obcombo* blockList_;
  obr::ui::obcheck* centreBox_;
  obr::ui::obcombo* centreList_;
  obr::ui::obcheck* vatBox_;
  obr::ui::obcombo* vatList_;
  std::vector<QPushButton*> buttons_;
  std::vector<const char*> orders_;  // the order a heading click gives, by column
};

class a17hoto : public obr::ui::formular {
  Q_OBJECT
 public:
  a17hoto(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, QWidget* parent = nullptr);

  const obr::ui::ScreenLinks& links() const { return links_; }
  const CashScreens& screens() const { return screens_; }
  obr::ui::zalozky* pages() const { return tabs_; }
  CashDocumentsPage* page(CashPage p) const { return p == CashPage::Received ? received_ : issued_; }
  CashDocumentsPage* activePage() const { return page(active_); }
  CashPage active() const { return active_; }

  // Activates a page: the other one's deactivation first.
  void showPage(CashPage p);
  // Composes the list condition, applies it to the active page's book and
  // brings the controls of both pages into line.
  void filtr();
  // Another screen opens over this one (the books lose the condition) and
  // closes again (the books on their last rows, the active page's block and
  // condition applied again).
  void leaving();
  virtual void returned();
  // "Přidat": the page's new pending document for its entry form.
  virtual void prepareNewDocument(CashPage p);
  // "Vystavení dokladu": the document started for the issuing form; false when it was not (said).
  virtual bool startIssue();
  // "Oprava dokladu": the current issued document prepared for the issuing form.
  virtual void prepareReissue();
  // `qstrefil` for the centre `entry` left in a centre list, or (`searched`)
  // set by the search's conditions dialog.
  virtual std::string centreFilter(std::string_view entry, bool searched);
  // "Konec".
  void finish();

  void showBlockLists(bool on);
  void showCentreLists(bool on);
  void showVatLists(bool on);

 protected:
  // An edition of the screen under its own name, opening its own screens.
  a17hoto(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, const QString& name,
          CashScreens screens, QWidget* parent);
  void init() override;
  // The list condition of a page's book (`qblstrfil` described).
  virtual db::Predicate listCondition(SharedValues& v, const db::Structure& book);
  // A page made active: its block, order and condition.
  virtual void activate(CashPage p);

 private:
  void deactivate(CashPage p);

  obr::ui::ScreenLinks links_;
  CashScreens screens_;
  obr::ui::zalozky* tabs_;
  CashDocumentsPage* received_;
  CashDocumentsPage* issued_;
  CashPage active_ = CashPage::Received;
  bool activeSet_ = false;
  bool switching_ = false;
  std::string savedBlock_;  // the page's block while another screen is open
};

int open_a17hoto(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

}  // namespace obr::cash::ui
