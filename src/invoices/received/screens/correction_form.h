#pragma once
// The correction "au2fapo" of one received document in place: header,
// partner, dates, amounts per band, VAT kind, payment state and scan. It
// stores only the `dofa` row; the document's journal rows are corrected in
// its journal view. EU documents (block "U") are refused.

#include <QLabel>
#include <QPushButton>
#include <map>

#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "invoices/received/invoice_entry.h"
#include "invoices/received/screens/entry_form.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_links.h"

namespace obr::invoices::received::ui {

inline const std::string kNoEuCorrection = "Nelze opravovat EU faktury";
inline const std::string kEuScanFileDialog = "Zobrazit fakturu v PDF:";

class au2fapo : public obr::ui::formular {
  Q_OBJECT
 public:
  // `links`: the screens it opens by name (the reverse-charge details "pdp").
  au2fapo(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);
  ~au2fapo() override;

  obr::ui::get* field(const QString& name) const;
  obr::ui::obcombo* centreList() const { return centres_; }
  obr::ui::obcombo* blockList() const { return blocks_; }
  obr::ui::obcombo* vatKindList() const { return kinds_; }
  obr::ui::obcombo* reverseChargeList() const { return codes_; }
  obr::ui::obcombo* currencyList() const { return currency_; }
  obr::ui::obcheck* b2Box() const { return b2_; }
  obr::ui::obcheck* paymentOrderBox() const { return pu_; }
  QPushButton* buttonNamed(const QString& name) const;

  // The centre left: written and the document stored at once.
  void centreLeft();
  void blockLeft();
  void numberLeft();
  void vatDateLeft();
  void kindLeft();
  void reverseChargeCodeLeft();
  void amountLeft();
  void pickPartner();
  // "Opravit zápis v deníku": the document's journal rows by its link key.
  virtual void journalRows();
  // Leaving the VAT number of the EU correction: the duplicate check over the stored rows (the row itself among them).
  void vatIdLeft();
  // "Zapsat PDF" of the EU correction: the scan kept where it lies; no file chosen closes the screen.
  void recordScan();
  void save();
  void cancel();

 protected:
  // The EU correction: the same screen under its own name for the EU block's
  // documents, their VAT the self-assessed one, edited directly.
  au2fapo(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, const QString& name, bool eu,
          QWidget* parent);

  void init() override;
  // Whether the screen takes the current document: the EU correction only
  // one of the EU block being worked in, the other none of block "U".
  virtual bool takesDocument() const;
  // The document taken, before the screen shows it.
  virtual void documentTaken() {}
  // A band's base left: while adding, the domestic correction gives its VAT.
  virtual void baseLeft(Band b);
  // Whether a partner without days of payment leaves the due date as it was.
  virtual bool dueKeptWithoutPartnerDays() const { return true; }

  void showField(const char* name, bool shown);
  virtual void recount();
  // The field a band's base entry edits: a customs-declaration record keeps its import bases in the self-assessed ones.
  const char* baseOf(Band b) const;

  const bool eu_;

  db::Table& dofa_;
  obr::ui::ScreenLinks links_;
  EntryState entry_;
  std::map<QString, obr::ui::get*> fields_;
  std::vector<QPushButton*> buttons_;
  obr::ui::obcombo* centres_;
  obr::ui::obcombo* blocks_;
  VatKindList* kinds_;
  obr::ui::obcombo* currency_;
  obr::ui::obcombo* codes_;
  obr::ui::obcheck* b2_;
  obr::ui::obcheck* pu_;
  QLabel* heading_;
  bool customs_ = false;  // a customs-declaration record: its bases are the import bases
};

int open_au2fapo(Session& s, obr::ui::ScreenHost& host);

// The correction "a17fapeo" of an EU received document or customs-declaration record.
class a17fapeo : public au2fapo {
  Q_OBJECT
 public:
  a17fapeo(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr)
      : au2fapo(session, host, std::move(links), QStringLiteral("a17fapeo"), true, parent) {}
};

int open_a17fapeo(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::invoices::received::ui
