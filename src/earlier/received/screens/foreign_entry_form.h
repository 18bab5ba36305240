#pragma once
// The earlier foreign entry and edit "au2fapvyz" of received invoices
// (block "2"), which the foreign tab of the register opens by name from its
// hidden "Přidat " and "Oprava " on the row they prepared
// (invoices/received/foreign_invoice.h):
//
//   links.open("au2fapvyz", session, host);
//
// Adding (`qpridej` true), the screen is the earlier EU entry au2fapvye
// (eu_entry_form.h) over the VAT kinds of third countries: the four accounts
// of the kind "DZ" at every invoice, the supplier's due days, the bands'
// remainder in every currency, the VAT for deduction in the zero test of
// "Konec", no VAT ID, evidence number, control-statement date, jobs, scan or
// group-reporting codes, and after each save the next invoice without a
// currency (foreign_entry.h). Editing, it has no journal part or posting
// option, "Opravit zápis v deníku" shows the invoice's journal rows, and
// "Uložit" stores the invoice and closes.

#include "earlier/received/screens/eu_entry_form.h"

namespace obr::earlier::received::ui {

class au2fapvyz : public au2fapvye {
  Q_OBJECT
 public:
  au2fapvyz(Session& session, obr::ui::ScreenHost& host, db::Predicate admitted = {},
            obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);

  void pickForeignPartner();
  void foreignSubjectLeft();
  void symbolLeft() override;
  void vatDateLeft() override;
  void documentNumberLeft() override;
  void receivedDateLeft() override;
  void baseLeft(invoices::received::Band b) override;
  void dueDateLeft() override;
  void journalKindLeft() override;
  void save() override;
  void end() override;

 protected:
  bool ownBlock(std::string_view block) const override;
  const char* vatKindFlag() const override { return "zp"; }
  void init() override;
  void prepare() override;
  void showJournalSection() override;

 private:
  bool adding() const;
  // A caption of the entry as this screen words it.
  void relabel(const QString& from, const QString& to);
};

int open_au2fapvyz(Session& s, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {});

}  // namespace obr::earlier::received::ui
