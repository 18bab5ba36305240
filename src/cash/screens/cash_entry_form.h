#pragma once
// The entry forms of a CZK register's cash book: receipts "u2pokpr" and
// expenses "u2pokpr2" ("Zápis do pokladny"), over the current row of
// `POKLAD` as the book prepared it (`qpridej` true) or positioned it for a
// correction. The rules are cash/cash_entry.h's; the form shows the line,
// runs them as the fields are left, and keeps the gross amounts of the VAT
// bands, which are not stored.
//
// Adding, "Uložit" stores the line, offers the posting when the firm posts
// cash lines (`Qpokucet`), prepares the next line and stays open; a
// correction is stored and the form closes. A receipt's "Storno" drops the
// line's unsaved changes; "Návrat" (and both buttons of the expense form)
// leave them to the question "Chceš uložit změny ? ". Leaving while adding
// removes a line whose total is 0 and sets `qnavrat` false.
//
// The export of the CZK book, "eipokexv", writes the book's workbook
// (cash/cash_export.h) into `QDIREXPORT` (the firm folder when that is no
// folder) and shows it in the spreadsheet program.

#include <filesystem>
#include <functional>
#include <vector>

#include "cash/cash_entry.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"

class QLabel;

namespace obr::cash::ui {

class CashEntryForm : public obr::ui::formular {
  Q_OBJECT
 public:
  CashEntryForm(Session& session, obr::ui::ScreenHost& host, EntryKind kind, QWidget* parent = nullptr);

  EntryKind kind() const { return kind_; }
  bool cashierEdition() const { return cashier_edition_; }
  bool adding() const { return adding_; }

  // ---- the form's actions, as its controls run them ---------------------------
  void save();          // "Uložit"
  void cancel();        // "Storno"
  void back();          // "Návrat"
  // Leaving a field.
  void numberLeft();
  bool issueDateLeft();  // false when refused
  void counterAccountLeft();
  // A click on the receipt form's free area: the counter-account's text
  // filled up with zeros to the account length and checked; the line takes
  // it when the list is next left.
  void freeAreaClicked();
  void grossLeft(Band b);
  void baseLeft(Band b);
  void vatLeft(Band b);
  void exemptLeft();
  // The cashier edition: leaving the text picker, the plain counter-account.
  void textLeft();
  void plainAccountLeft();

  obr::ui::get* numberField() const { return number_; }
  obr::ui::get* issueDateField() const { return issued_; }
  obr::ui::get* vatDateField() const { return vatDate_; }
  obr::ui::get* partnerField() const { return partner_; }
  obr::ui::get* itemField() const { return item_; }
  obr::ui::obcombo* centreList() const { return centre_; }
  obr::ui::obcombo* counterAccountList() const { return account_; }
  obr::ui::get* grossField(Band b) const;
  obr::ui::get* baseField(Band b) const;
  obr::ui::get* vatField(Band b) const;
  obr::ui::get* exemptField() const { return exempt_; }
  obr::ui::get* cashierField() const { return cashier_; }
  // The cashier edition's controls (null in the standard forms).
  obr::ui::obcombo* textList() const { return texts_; }
  obr::ui::get* plainAccountField() const { return plainAccount_; }
  obr::ui::get* transferredField() const { return transferred_; }
  obr::ui::saybily* totalField() const { return total_; }
  obr::ui::dotazsave* saveButtons() const { return save_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }
  const Gross& gross() const { return gross_; }

 protected:
  // The cashier edition ("u2pokpb", "u2pokpb2"): the entry texts, the plain
  // counter-account, the transferred marker "Promítnuto:", the cashier
  // required on receipts and posting by the register's block as it stands.
  CashEntryForm(Session& session, obr::ui::ScreenHost& host, EntryKind kind, bool cashierEdition, QWidget* parent);
  void init() override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  struct BandFields {
    obr::ui::get* gross;
    obr::ui::get* base;
    obr::ui::get* vat;
    std::vector<QWidget*> hidden;  // shown only while the band is in use
  };
  // The total recomputed and every field shown again.
  void prepocti();
  void takeFields();
  // Leaving by either button: the zero line removed, `qnavrat` false.
  void finish();
  db::Table& poklad_;
  EntryKind kind_;
  bool cashier_edition_ = false;
  obr::ui::obcombo* texts_ = nullptr;
  obr::ui::get* plainAccount_ = nullptr;
  obr::ui::get* transferred_ = nullptr;
  bool checkingAccount_ = false;  // the account check is open
  bool adding_ = false;
  Gross gross_;
  obr::ui::get* number_;
  obr::ui::get* issued_;
  obr::ui::get* vatDate_;
  obr::ui::get* partner_;
  obr::ui::get* item_;
  obr::ui::get* cashier_;
  obr::ui::obcombo* centre_;
  obr::ui::obcombo* account_;
  BandFields bands_[3];
  obr::ui::get* exempt_;
  obr::ui::saybily* total_;
  obr::ui::dotazsave* save_;
  obr::ui::buttonnavrat* back_;
};

class u2pokpr : public CashEntryForm {
  Q_OBJECT
 public:
  u2pokpr(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr)
      : CashEntryForm(session, host, EntryKind::Receipt, parent) {}
};

class u2pokpr2 : public CashEntryForm {
  Q_OBJECT
 public:
  u2pokpr2(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr)
      : CashEntryForm(session, host, EntryKind::Expense, parent) {}
};

// The cashier edition of the customer 296, who transfers the lines into
// accounting in bulk.
class u2pokpb : public CashEntryForm {
  Q_OBJECT
 public:
  u2pokpb(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr)
      : CashEntryForm(session, host, EntryKind::Receipt, true, parent) {}
};

class u2pokpb2 : public CashEntryForm {
  Q_OBJECT
 public:
  u2pokpb2(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr)
      : CashEntryForm(session, host, EntryKind::Expense, true, parent) {}
};

// Shows a written workbook to the user (the desktop's spreadsheet program).
using WorkbookViewer = std::function<void(Session&, const std::filesystem::path&)>;
void openInDesktop(Session& s, const std::filesystem::path& file);
// "Excel" of the CZK book (mode "T") or of the currency book ("Z").
int open_eipokexv(Session& s, obr::ui::ScreenHost& host, bool currency, const WorkbookViewer& viewer = openInDesktop);

}  // namespace obr::cash::ui
