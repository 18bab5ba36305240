#pragma once
// The earlier entry "au2fapvy" ("Zápis přijatého dokladu") of received
// documents, one after another: domestic received invoices and received
// cash documents. Its one opener, the earlier cash-documents screen, has
// appended the new pending `dofa` row and set the journal section's values
// (`Qdruhdokl` "HP", `Qucel1`, `Qmd`, `Qdal`, `Qgmd`, `Qgdal`, `Qpracuc`,
// `Qcisdokl`, `qpridej`, `qcheckdph`), positioned `bloky` on the block, and
// opens the form by name through the program's screen links:
//
//   links.open("au2fapvy", session, host);
//
// The screen is the current entry a17fap (invoices/received/screens/
// entry_form.h) with the earlier edition's rules (earlier_entry.h): its
// captions, the fixed list of reverse-charge codes, the VAT kind that only
// rebinds the VAT boxes, the accounts of "Doklad", the duplicate test of the
// variable symbol, the date of the rate, the B2 mark kept from one document
// to the next, no "SS", "Poznámka" or "Rozlišení", and closing after a
// reverse-charge document, or when the scan's file dialog is cancelled.

#include "earlier/received/earlier_entry.h"
#include "invoices/received/screens/entry_form.h"

namespace obr::earlier::received::ui {

inline const QString kEntry = QStringLiteral("au2fapvy");

class au2fapvy : public invoices::received::ui::a17fap {
  Q_OBJECT
 public:
  au2fapvy(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {},
           QWidget* parent = nullptr);

  void kindLeft() override;
  // Leaving "kód PDP": its first two characters for the reverse charge, otherwise refused and blanked.
  void earlierCodeLeft();
  void journalKindLeft() override;
  void vatDateLeft() override;
  void documentNumberLeft() override;
  void receivedDateLeft() override;
  void symbolLeft() override;
  void currencyLeft() override;
  void attachScan() override;
  void save() override;

 protected:
  void init() override;
  void prepare() override;
  void showJournalSection() override;
  void creditLeft(const std::string& account) override;

 private:
  // Shows or hides a field of the journal section with the caption above it.
  void showJournalField(QWidget* field, bool shown);
};

int open_au2fapvy(Session& s, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {});

}  // namespace obr::earlier::received::ui
