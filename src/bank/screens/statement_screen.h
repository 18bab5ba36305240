#pragma once
// The bank statement screen "u17vypuc" (" B A N K A "): three pages, the
// unpaid received invoices ("placení Přijaté faktury"), the unpaid issued
// invoices ("placení Vystavené faktury") and the journal's movements on
// the bank accounts ("Ostatní platby"), from which the statement lines are
// written one at a time through the line forms.
//
// The invoice lists are the books under the list filter of
// bank/statement_lists.h, one block and centre choice for both pages; a
// search narrows the page it was made on until the page is left. After
// every payment both lists are filtered anew with the choice the user made
// (the hand-off's block is the line's, not the list's), so an invoice paid
// in full leaves its list at once. The currency and advance lines, the
// searches and the invoice books are opened by name through the links the
// menu hands over, and are disabled with "Připravuje se" while they lack one.

#include <QMap>
#include <QString>

#include "bank/statement_lists.h"
#include "runtime/db/index.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/zalozky.h"

namespace obr::bank::ui {

inline const QString kNotReady = QStringLiteral("Připravuje se");

// The screens the statement screen opens by name.
namespace screen {
inline const QString kCurrencyLine = QStringLiteral("u18vuzapk");  // a foreign-currency invoice's line
inline const QString kAdvanceLine = QStringLiteral("u2vuzap4");    // an advance invoice's line
inline const QString kOtherCurrency = QStringLiteral("u2vuzap3");  // another payment in a currency
inline const QString kFindPayment = QStringLiteral("u2nacvu1");    // "Hledat platbu"
inline const QString kConditions = QStringLiteral("u2pdmfap");     // "Hledat"
inline const QString kBook = QStringLiteral("eipdmfap");           // the invoice book of the current book
}  // namespace screen

enum class Page { Received = 0, Issued = 1, Other = 2 };

// " B A N K A " + ten blanks + the first 30 characters of `qfirma`.
QString statementCaption(const SharedValues& v);

class u17vypuc : public obr::ui::formular {
  Q_OBJECT
 public:
  u17vypuc(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links, QWidget* parent = nullptr);

  obr::ui::zalozky* pages() const { return pages_; }
  obr::ui::obgrid* list(Page p) const { return lists_[int(p)]; }
  // The column of a caption in a page's list, -1 when it has none.
  int columnOf(Page p, const QString& caption) const;
  obr::ui::button* buttonNamed(const QString& name) const;
  obr::ui::obcheck* blockBox(Page p) const { return blockBox_[int(p)]; }
  obr::ui::obcheck* centreBox(Page p) const { return centreBox_[int(p)]; }
  obr::ui::obcombo* blockList(Page p) const { return blockList_[int(p)]; }
  obr::ui::obcombo* centreList(Page p) const { return centreList_[int(p)]; }
  obr::ui::cntdatumovka* dateField(Page p) const { return date_[int(p)]; }

  // ---- the actions, as the controls run them ---------------------------------
  void showPage(Page p);                    // the user goes to the page
  void filter(Page p);                      // `filtr` of an invoice page
  void setSearch(Page p, db::Predicate s);  // a search of the page, applied until the page is left
  void blockTicked(Page p, bool on);
  void blockPicked(Page p);
  void centreTicked(Page p, bool on);
  void centrePicked(Page p);
  virtual void cellClicked(Page p, int column);
  void sortBy(Page p, int column);
  void pay(Page p, Payment payment);
  void payOther();
  // ---- the searches and the other payments in a currency (statement_searches.cpp)
  void findPayment(Page p);       // "Hledat platbu" of an invoice page
  void searchConditions(Page p);  // "Hledat" of an invoice page
  void searchJournal();           // "Hledat" of the other-payments page
  void payOtherCurrency();        // "Platba v jiné měně" of the other-payments page
  void sortOther(int column);
  void showJournal(Page p);
  void allocate();
  void accountBalance();
  void invoiceBook(Page p);

 protected:
  // An edition of the screen under its own name.
  u17vypuc(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links, const char* name,
           QWidget* parent);
  void init() override;
  void done(int result) override;

  // What a payment of the page's current invoice hands over and which line
  // form it opens (`advanceBlock`: the invoice's block row is one of
  // advances); the form's result.
  virtual void publishInvoiceHandOff(Page p, Payment payment);
  virtual int openInvoiceLine(Page p, Payment payment, bool advanceBlock);
  // The line of another payment in CZK; the form's result.
  virtual int openOtherLine();
  // Whether entering the page of other payments sets its own account
  // condition again (false: the list keeps the condition it was left with).
  virtual bool conditionOnEntry() const { return true; }
  // The page's book.
  db::Table& pageBook(Page p) const { return book(p); }

 public:
  struct Column;  // one column of an invoice list

 private:
  QWidget* buildInvoicePage(Page p);
  QWidget* buildOtherPage();
  obr::ui::button* addButton(QWidget* parent, QLayout* layout, const char* name, const QString& caption,
                             const QString& tip, std::function<void()> action, const QString& needs = {});
  db::Table& book(Page p) const;
  Book which(Page p) const { return p == Page::Received ? Book::Received : Book::Issued; }
  void syncChoiceControls();
  void otherCondition(bool own);
  void afterPayment(Page p, const std::string& block, const std::string& centre);
  // A block or centre box: unticked clears its shared value `value` and filters
  // the page again; ticked shows the lists of both pages to choose from.
  void conditionTicked(Page p, bool on, const char* value, obr::ui::obcombo* const (&lists)[2]);

  const obr::ui::ScreenLinks& links_;
  db::Table& dofa_;
  db::Table& odfa_;
  db::Table& denik_;
  obr::ui::zalozky* pages_;
  int current_ = 0;
  obr::ui::obgrid* lists_[3] = {};
  std::vector<const Column*> columns_[2];
  db::Predicate search_[2];
  obr::ui::obcheck* blockBox_[2] = {};
  obr::ui::obcheck* centreBox_[2] = {};
  obr::ui::obcombo* blockList_[2] = {};
  obr::ui::obcombo* centreList_[2] = {};
  obr::ui::cntdatumovka* date_[2] = {};
  std::int64_t lastWritten_ = 0;  // the statement row written last, for "Rozúčtovat"
  QWidget* resizedWindow_ = nullptr;
  QSize savedWindowSize_;
};

int open_u17vypuc(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

}  // namespace obr::bank::ui
