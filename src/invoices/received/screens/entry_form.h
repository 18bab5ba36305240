#pragma once
// The entry "a17fap" of received documents, one after another: received
// invoices (kind "FD  ") and received cash documents ("HP"). The caller has
// appended the first new `dofa` row and set the journal section's values
// (new_invoice.h); the screen lets the user fill the row, computes the VAT
// of each band and the journal amounts, picks the partner, checks the
// variable symbol for duplicates, attaches a scan, and "Uložit" runs the
// save (document_save.h), which leaves the next document on the screen.
// "Storno" discards the pending document; "Konec" discards an empty one,
// otherwise the base form's question stores the bare document on Yes.

#include <QPushButton>
#include <functional>
#include <map>

#include "invoices/received/document_save.h"
#include "invoices/received/invoice_entry.h"
#include "invoices/received/scan_assignment.h"
#include "journal/entry_rules.h"
#include "journal/screens/entry_forms.h"
#include "runtime/db/index.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_links.h"

namespace obr::invoices::received::ui {

// Shared by the entry and the correction of a received invoice.
// The VAT date `datum` of `dofa` (or the date `field`) checked as a posting
// date (closed periods, the year), its questions asked over `host`; `dofa`
// is selected again.
void checkVatDate(Session& s, obr::ui::ScreenHost& host, db::Table& dofa, const char* field = "datum");
// Opens the screen `name` (the journal, the code lists) keeping the pending
// posting's accounts `Qmd` and `Qdal`, which the journal screen changes;
// `dofa` is selected again.
void openKeepingPosting(const obr::ui::ScreenLinks& links, const QString& name, Session& s,
                        obr::ui::ScreenHost& host);

// The list of VAT kinds of the entry and the correction. While its popup is
// open, `highlightedKind` tells whether the line the user is on is the reverse
// charge (the screens show "kód PDP" for it); `closed` runs when the popup
// closes, chosen or not.
class VatKindList : public obr::ui::obcombo {
 public:
  VatKindList(db::Table& kinds, QWidget* parent);
  std::function<void(bool reverseCharge)> highlightedKind;
  std::function<void()> closed;
  void hidePopup() override;
  // Offers only the kinds flagged `flag` ("tp" domestic, "ep" EU), on `current`;
  // `restore` gives the table its own filter back.
  void narrow(const char* flag, const QString& current);
  void restore();

 private:
  db::Predicate ownFilter_;
  bool narrowed_ = false;
};

// "Měna" of the entry and the correction: the rate list's lines, currency and
// rate, bound to `mena`; a currency the list lacks can be typed.
obr::ui::obcombo* currencyList(Session& s, db::Table& dofa, QWidget* parent);

class a17fap : public obr::ui::formular {
  Q_OBJECT
 public:
  // `admitted`: the register's filter, for numbering the next document;
  // `links`: the screens the entry opens by name (the asset card "u2himp",
  // the reverse-charge details "pdp").
  a17fap(Session& session, obr::ui::ScreenHost& host, db::Predicate admitted = {},
         obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);
  ~a17fap() override = default;

  obr::ui::get* field(const QString& name) const;
  QPushButton* buttonNamed(const QString& name) const;
  const EntryState& entry() const { return entry_; }

  // The screen's actions, as its controls run them.
  void pickPartner();
  virtual void symbolLeft();
  void vatIdLeft();
  void subjectLeft();
  virtual void vatDateLeft();
  // Leaving "Pořadové číslo" and "Datum zápisu".
  virtual void documentNumberLeft();
  virtual void receivedDateLeft();
  virtual void totalLeft(Band b);
  virtual void baseLeft(Band b);
  virtual void vatLeft(Band b);
  virtual void kindLeft();
  // Leaving "kód PDP": stored for the reverse charge, otherwise refused and blanked.
  void reverseChargeCodeLeft();
  obr::ui::obcombo* vatKindList() const { return kinds_; }
  obr::ui::obcombo* reverseChargeList() const { return codes_; }
  obr::ui::obcheck* b2Box() const { return b2_; }
  // Leaving "Měna": the rate of the chosen or typed currency at the date received.
  virtual void currencyLeft();
  obr::ui::obcombo* currencyList() const { return currency_; }
  // Typing a rate: "ze dne" no longer tells where it came from.
  void rateTyped();
  // "Částka v měně" stored, clicked and left: the amount in crowns, see invoice_entry.h;
  // leaving it goes on to where the crowns went.
  void currencyAmountStored();
  void currencyAmountClicked();
  virtual void currencyAmountLeft();
  // Leaving or clicking the due date goes on to the basic band's total
  // (not on leaving for customer 199, not on a click for 433).
  virtual void dueDateLeft();
  virtual void dueDateClicked();
  // Leaving "Středisko:": the document's centre; the focus goes on to the VAT date.
  void centreLeft();
  obr::ui::obcombo* centreList() const { return centres_; }
  // Leaving the journal's "Doklad": the kind's accounts and number.
  virtual void journalKindLeft();
  obr::ui::obcombo* journalKindList() const { return journalKinds_; }
  // The journal's "Datum" stored: the date check, then on to "Doklad"; a
  // click into it runs the same check and stays.
  void journalDateLeft();
  void journalDateClicked();
  virtual void attachScan();
  // Leaving an account of the journal section (`Qmd`, `Qdal`, `Qgmd`, `Qgdal`) or "Rozlišení" (`derozlis`).
  void accountLeft(const QString& value);
  virtual void save();
  void cancel();
  virtual void end();

 protected:
  // The EU entry (and the foreign one after it): the same screen under its
  // own name, its VAT self-assessed from the bases (eu_entry.h).
  a17fap(Session& session, obr::ui::ScreenHost& host, db::Predicate admitted, obr::ui::ScreenLinks links,
         const QString& name, bool selfAssessed, QWidget* parent);

  void init() override;
  bool ischanged(const db::Table& t) const override;

  // The document on the screen made ready: after opening and after every save.
  virtual void prepare();
  // Leaving the subject found a job or none: where the focus goes.
  virtual void jobTaken(journal::JobFromText::Outcome outcome);
  // The variable symbol left: `check` over the view of the stored documents
  // writes it and gives the duplicate question, whose answer other than Yes
  // sends the user back to the number; without the view it is written unchecked.
  void checkSymbol(const std::function<std::optional<std::string>(db::Table&, const std::string&)>& check);
  // The currency left: false when `r` refused it (the list shows the
  // document's again and the user stays in it), else the form refreshed.
  bool currencyTaken(const CurrencyOutcome& r);
  // What every document shows as it is made ready, after the entry's own values.
  void showDocument();
  // One line of an allocation in the allocation line dialog, handed back
  // for the save to store with the document; nothing when it was cancelled.
  std::optional<AllocationLine> allocationLine(const AllocationLine& proposed);
  // The new asset card of the saved document, completed in its screen.
  void openAssetCard();
  // What "Uložit" hands the save: the document's entry state and the dialogs it runs.
  SaveInput saveInput() const;
  SaveDialogs saveDialogs();
  // After "Uložit": the next document made ready, or the failed one left on the screen.
  void saved(const SaveResult& r);
  // The base form's close: "Chceš uložit změny ? " on a document with unsaved
  // edits, Yes storing the bare document (its number checked as a save's), No
  // dropping it; then the screen closes.
  void closeAsking();
  // Leaving the base row's credit: the VAT row's credit follows it (but for the reverse charge).
  virtual void creditLeft(const std::string& account);
  // A question of the save: the cash book's preselects Yes, the others No.
  static bool saveAnswer(Session& s, const std::string& question);
  void refreshAmounts();
  // The journal section, its VAT row, "Zakázka:" and "Rozlišení" shown as the document stands.
  virtual void showJournalSection();
  void showRateDate(bool shown);
  // The VAT-kind list offers the kinds of the document's block; the table's own filter comes back at the end.
  void narrowVatKinds();
  void restoreVatKinds();
  // The flag of the VAT kinds the document's block offers ("tp" domestic, "ep" EU, "zp" third countries).
  virtual const char* vatKindFlag() const;
  obr::ui::get* addField(const QString& name, obr::ui::Binding b);
  // A field that also tells when it is clicked and when it is left for another control.
  journal::ui::EntryField* addEntryField(const QString& name, obr::ui::Binding b);
  void checkJournalDate();
  // The currency amount in crowns, where it goes; false when there is no amount to convert.
  virtual bool convertCurrencyAmount(bool typed);
  const bool selfAssessed_;

  db::Table& dofa_;
  db::Predicate admitted_;
  obr::ui::ScreenLinks links_;
  EntryState entry_;
  long long proposed_ = 0;
  std::map<QString, obr::ui::get*> fields_;
  std::vector<QPushButton*> buttons_;
  VatKindList* kinds_;
  obr::ui::obcombo* codes_;
  obr::ui::obcombo* currency_;
  bool currencyAmountTyped_ = false;
  // A band's base was typed: its leaving has computed the VAT already.
  bool baseTyped_[3] = {false, false, false};
  QWidget* codesCaption_;
  obr::ui::obcheck* b2_;
  obr::ui::get* symbol_;
  obr::ui::obcombo* centres_;
  obr::ui::obcombo* journalKinds_;
  QWidget* journal_;
  QWidget* vatRow_;
  std::vector<QWidget*> jobControls_, accrualControls_, rateDate_;
};

// "Zapsat PDF" of the entry and the correction: the scan of the current document of `dofa`.
ScanResult assignDocumentScan(Session& s, db::Table& dofa);

// Opens the entry with the register's links (the asset card among them).
int open_a17fap(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::invoices::received::ui
