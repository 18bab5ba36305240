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

class au2fapo : public obr::ui::formular {
  Q_OBJECT
 public:
  // `links`: the screens it opens by name (the reverse-charge details "pdp").
  au2fapo(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);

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
  void journalRows();
  void save();
  void cancel();

 protected:
  void init() override;

 private:
  void showField(const char* name, bool shown);
  void recount();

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

}  // namespace obr::invoices::received::ui
