#pragma once
// The views of one document's journal rows, the road from every document
// screen (invoices, cash documents, their registers and books, the data
// checks) to the postings of that document:
//
//   u2vyde1  the rows of a link key `vazkli`, with adding, correcting,
//            deleting, allocation, the total and the cover-sheet print;
//   u2rude1  the rows of a deleted document, to delete them too;
//   u2vydek  the rows of an invoice or cash document from the registers'
//            "Rozúčtovat", with the journal entry form and allocation;
//   u2vydem  the earlier layout of u2vydek with one posting's fields on it;
//   u2vyde4  the rows of one document kind and number, from the journal
//            screen's "Doklad";
//   u2vyde5  the rows of a document for the data checks, with a search over
//            the whole journal and tying found rows to the document.
//
// A document screen only calls the opener of the view it needs; the view
// sets the journal up itself (journal/document_rows.h) and puts it back as
// its callers rely on when it closes. The entry forms are opened by their
// screen names through the journal links, so a view needs none of their
// headers; a button whose form the program lacks waits disabled with
// "Připravuje se".

#include <QPushButton>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "journal/allocation.h"
#include "journal/document_rows.h"
#include "journal/screens/journal_links.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"

class QHBoxLayout;
class QVBoxLayout;

namespace obr::journal::ui {

// What every view is: the grid of the journal's rows as the view limits
// them, its buttons, the total where it has one, and the steps it takes
// after each action (the journal selected, the total recomputed, the form
// refreshed, the list focused).
class DocumentView : public obr::ui::formular {
  Q_OBJECT
 public:
  obr::ui::obgrid* grid() const { return grid_; }
  // The journal field each grid column shows, from 0.
  const std::vector<std::string>& columnFields() const { return fields_; }
  QPushButton* buttonNamed(const QString& name) const;
  // The display of `qcastkazb` beside "Celkem:"; null in a view without a total.
  obr::ui::saybily* total() const { return total_; }

 protected:
  // `columns`: how many of the journal columns the grid shows, in their order.
  DocumentView(Session& session, obr::ui::ScreenHost& host, const QString& name, JournalLinks links, int columns,
               QWidget* parent);

  db::Table& journal() const { return denik_; }
  const JournalLinks& links() const { return links_; }
  QVBoxLayout* body() const { return body_; }
  QHBoxLayout* buttonRow() const { return buttons_row_; }

  template <typename B>
  B* addButton(B* b, const QString& caption = {}, const QString& tooltip = {});
  // A plain button, enabled from the right `minRight` (0: always).
  QPushButton* plainButton(const QString& name, const QString& caption, const QString& tooltip = {},
                           int minRight = 0);
  // A button that opens a screen of the links: disabled while the program lacks it.
  void needsScreen(QPushButton* b, const QString& screenName);
  // "Celkem:" and the display of `qcastkazb`.
  void addTotal();
  // "Přidat", "Oprava" and "Zrušit", in that order. The first two run `add`
  // and `correct` and wait disabled while the program lacks the entry form
  // `entryScreen`, which enterNew() and enterCorrection() open; "Zrušit"
  // is the delete of deleteAsked().
  void addEntryButtons(const QString& entryScreen, std::function<void()> add, std::function<void()> correct);
  // Closes the button row with a stretch and puts it below the grid.
  void finishButtons();

  // Runs `prepare` (which hands the row and the values over; false: nothing
  // to open) and opens the screen of the links on the journal's current
  // row; the panel values handed to it last only while it runs. Its
  // result, QDialog::Rejected when nothing was opened.
  int openEntry(const QString& screenName, const std::function<bool()>& prepare);
  // "Přidat": openEntry() of the entry form of addEntryButtons(); nothing
  // (no value) while the program lacks the form.
  std::optional<int> enterNew(const std::function<bool()>& prepare);
  // "Oprava": the same on the current row, handing the form what
  // prepareViewCorrect() hands for `what`, after what the journal screen
  // hands over (prepareCorrect()) when `asJournal`; nothing either when no
  // row is chosen.
  std::optional<int> enterCorrection(CorrectionValues what, bool asJournal = false);
  // "Rozúčtovat": the allocation of the current row in `style`, then the steps after an action.
  void allocateRow(AllocationStyle style);
  // Prints the cover sheet over the rows shown, naming the document.
  void printCoverSheet(const std::string& document);
  // False, with "Není vybrána žádná položka.", when the list has no current row.
  bool rowChosen();
  // After an action: the journal selected, the total (where shown) recomputed, the form refreshed.
  void activate();
  void focusList();
  // activate(), then the list focused.
  void afterAction();
  // The delete of the shared button "cmdZrusit" (question, change stamp,
  // retrying save), then the steps after an action.
  void deleteAsked();

  void done(int result) override;
  // What the view puts right when it closes.
  virtual void closing() {}

 private:
  JournalLinks links_;
  db::Table& denik_;
  QString entry_;
  std::vector<std::string> fields_;
  std::vector<QPushButton*> buttons_;
  obr::ui::obgrid* grid_;
  obr::ui::saybily* total_ = nullptr;
  QVBoxLayout* body_;
  QHBoxLayout* buttons_row_;
};

// ---- the views opened by a link key -----------------------------------------------

// The rows of the link key `klic` of the invoice `por`, `naz`: opening
// names the invoice in the caption and limits the journal to the key (by
// default its filter), closing takes the filter off again.
class LinkedRowsView : public DocumentView {
  Q_OBJECT
 protected:
  LinkedRowsView(Session& session, obr::ui::ScreenHost& host, const QString& name, JournalLinks links, int columns,
                 std::string klic, long long por, std::string naz, QWidget* parent);

  const std::string& linkKey() const { return klic_; }
  // The invoice as the cover sheet names it.
  std::string invoiceTitle() const;

  void init() override;
  void closing() override;
  // How opening limits the journal to the key.
  virtual void showRows();
  // Where opening puts the focus: the list.
  virtual void focusFirst();

  // "Přidat" and "Oprava" of the registers' views: a row of the key for the
  // journal entry form, or the current row as the journal screen hands it
  // over, with its kind; then the steps after an action.
  void addRegisterEntry();
  void correctRegisterEntry();

 private:
  std::string klic_;
  long long por_;
  std::string naz_;
};

// ---- u2vyde1 --------------------------------------------------------------------

// All journal rows of one link key. Opening takes the journal over (no
// filter, link-key order, key range) and closing gives it back in the order
// and on the row it had, without filter and key range; `Qvazkli` and
// `qcastkazb` keep the key and the last total.
class u2vyde1 : public LinkedRowsView {
  Q_OBJECT
 public:
  u2vyde1(Session& session, obr::ui::ScreenHost& host, std::string klic, long long por, std::string naz,
          JournalLinks links = programJournalLinks(), QWidget* parent = nullptr);

  // "Přidat": a new row of the document, stored, then the entry form; a row
  // the form leaves unsaved and empty is deleted again.
  void add();
  void correct();
  void remove();
  void print();
  void allocate();

 protected:
  void showRows() override;
  void closing() override;

 private:
  JournalPlace place_;
  bool opened_ = false;
};

// ---- u2rude1 --------------------------------------------------------------------

// The journal rows of a document the user has just deleted, to delete them
// as well, one or all, without a further question.
class u2rude1 : public LinkedRowsView {
  Q_OBJECT
 public:
  u2rude1(Session& session, obr::ui::ScreenHost& host, std::string klic, long long por, std::string naz,
          QWidget* parent = nullptr);

  void removeCurrent();
  void removeAll();
};

// ---- u2vydek --------------------------------------------------------------------

// The journal rows of an invoice or cash document from the registers, with
// the journal entry form and the allocation of a row.
class u2vydek : public LinkedRowsView {
  Q_OBJECT
 public:
  u2vydek(Session& session, obr::ui::ScreenHost& host, std::string klic, long long por, std::string naz,
          JournalLinks links = programJournalLinks(), QWidget* parent = nullptr);

  void add();
  void correct();
  void remove();
  void allocate();
};

// ---- u2vydem --------------------------------------------------------------------

// The earlier layout of u2vydek: no allocation, but one posting's fields
// on the screen, bound to the current row or to the shared values, and a
// save and cancel pair that store or drop what was typed and close.
class u2vydem : public LinkedRowsView {
  Q_OBJECT
 public:
  u2vydem(Session& session, obr::ui::ScreenHost& host, std::string klic, long long por, std::string naz,
          JournalLinks links = programJournalLinks(), QWidget* parent = nullptr);

  void add();
  void correct();
  void remove();

  obr::ui::get* dateField() const { return date_; }
  obr::ui::obcombo* kindList() const { return kind_; }
  obr::ui::get* numberField() const { return number_; }
  obr::ui::get* textField() const { return text_; }
  obr::ui::get* amountField() const { return amount_; }
  obr::ui::obcombo* debitList() const { return debit_; }
  obr::ui::obcombo* creditList() const { return credit_; }
  obr::ui::obcombo* centreList() const { return centre_; }
  obr::ui::obcheck* keepTextCheck() const { return keepText_; }
  obr::ui::obcheck* nextNumberCheck() const { return nextNumber_; }
  obr::ui::dotazsave* savePair() const { return save_; }

 protected:
  // Opening stands on the amount to allocate.
  void focusFirst() override;

 private:
  obr::ui::get* date_;
  obr::ui::obcombo* kind_;
  obr::ui::get* number_;
  obr::ui::get* text_;
  obr::ui::get* amount_;
  obr::ui::obcombo* debit_;
  obr::ui::obcombo* credit_;
  obr::ui::obcombo* centre_;
  obr::ui::obcheck* keepText_;
  obr::ui::obcheck* nextNumber_;
  obr::ui::dotazsave* save_;
};

// ---- u2vyde4 --------------------------------------------------------------------

// All journal rows of one document kind and number (`Qdruhdok`,
// `Qcisdokl`), from the journal screen's "Doklad". It follows a row saved
// under another kind or number to that document; the caller takes the key
// range and order back when it closes.
class u2vyde4 : public DocumentView {
  Q_OBJECT
 public:
  explicit u2vyde4(Session& session, obr::ui::ScreenHost& host, JournalLinks links = programJournalLinks(),
                   QWidget* parent = nullptr);

  void add();
  void correct();
  void remove();
  void print();

  // The document shown.
  const DocumentId& document() const { return document_; }

 protected:
  void init() override;
  void closing() override;

 private:
  // The view on the document: key range, first row, caption, total.
  void show(const DocumentId& d);
  // After the entry form's `result`: the document the saved row went to, or this one.
  void showAfterEntry(int result);

  DocumentId document_;
};

// ---- u2vyde5 --------------------------------------------------------------------

// The journal rows of a document for the data checks: the rows of the link
// key, a search over the whole journal, and tying a found row to the
// document or untying it.
class u2vyde5 : public LinkedRowsView {
  Q_OBJECT
 public:
  u2vyde5(Session& session, obr::ui::ScreenHost& host, std::string klic, long long por, std::string naz,
          JournalLinks links = programJournalLinks(), QWidget* parent = nullptr);

  void add();
  void correct();
  void remove();
  void link();
  void unlink();
  void search();
};

// ---- openers --------------------------------------------------------------------

// Each makes the view over the session's journal `denik` and opens it
// through the host; the view's result.
int open_u2vyde1(Session& s, obr::ui::ScreenHost& host, const std::string& klic, long long por, const std::string& naz);
int open_u2rude1(Session& s, obr::ui::ScreenHost& host, const std::string& klic, long long por, const std::string& naz);
int open_u2vydek(Session& s, obr::ui::ScreenHost& host, const std::string& klic, long long por, const std::string& naz);
int open_u2vydem(Session& s, obr::ui::ScreenHost& host, const std::string& klic, long long por, const std::string& naz);
int open_u2vyde5(Session& s, obr::ui::ScreenHost& host, const std::string& klic, long long por, const std::string& naz);
// The same with the links the view opens its screens of (the entry form,
// the code lists of "Přidat účet") through.
int open_u2vyde1(Session& s, obr::ui::ScreenHost& host, const std::string& klic, long long por, const std::string& naz,
                 JournalLinks links);
int open_u2vydek(Session& s, obr::ui::ScreenHost& host, const std::string& klic, long long por, const std::string& naz,
                 JournalLinks links);
int open_u2vydem(Session& s, obr::ui::ScreenHost& host, const std::string& klic, long long por, const std::string& naz,
                 JournalLinks links);
int open_u2vyde5(Session& s, obr::ui::ScreenHost& host, const std::string& klic, long long por, const std::string& naz,
                 JournalLinks links);
// The journal screen's "Doklad": the document of `Qdruhdok` and `Qcisdokl`.
int open_u2vyde4(Session& s, obr::ui::ScreenHost& host);
int open_u2vyde4(Session& s, obr::ui::ScreenHost& host, JournalLinks links);

}  // namespace obr::journal::ui
