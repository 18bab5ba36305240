#pragma once
// The entry "a17fape" of EU received documents (block "U", for `ivb` "Y"):
// the received entry "a17fap" with its VAT self-assessed from the bases
// (eu_entry.h) and the EU save (document_save.h), which posts the base and
// the VAT row on the VAT date and leaves the next document of the block
// with the VAT kind "320". A block that is not an EU block is refused.

#include "invoices/received/screens/entry_form.h"

namespace obr::invoices::received::ui {

class a17fape : public a17fap {
  Q_OBJECT
 public:
  a17fape(Session& session, obr::ui::ScreenHost& host, db::Predicate admitted = {},
          obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);
  // Under another name: the foreign entry.
  a17fape(Session& session, obr::ui::ScreenHost& host, db::Predicate admitted, obr::ui::ScreenLinks links,
          const QString& name, QWidget* parent);

  void baseLeft(Band b) override;
  void vatLeft(Band b) override;
  void totalLeft(Band) override {}
  void kindLeft() override;
  void currencyAmountLeft() override;
  void dueDateLeft() override;
  void dueDateClicked() override;
  void journalKindLeft() override;
  void save() override;

 protected:
  // The VAT kind the save gives the next document.
  virtual std::string nextVatKind() const;
  // What the save asks and opens on its way.
  ImportSaveDialogs importDialogs();
  // Whether the screen works in the block, and the message that refuses another.
  virtual bool ownBlock(std::string_view block) const;
  virtual std::string refusedBlock() const;
  void init() override;
  void prepare() override;
  bool convertCurrencyAmount(bool typed) override;
};

int open_a17fape(Session& s, obr::ui::ScreenHost& host);

// The entry "a17fapz" of foreign received documents (block "2"): the EU
// entry with the VAT kinds of third countries, the base accounts of the
// kind "DZ  " (a cash document "HP  ") at every document, and the next
// document of the save with the VAT kind "340".
class a17fapz : public a17fape {
  Q_OBJECT
 public:
  a17fapz(Session& session, obr::ui::ScreenHost& host, db::Predicate admitted = {},
          obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);

 protected:
  std::string nextVatKind() const override;
  bool ownBlock(std::string_view block) const override;
  std::string refusedBlock() const override;
  const char* vatKindFlag() const override { return "zp"; }
  void prepare() override;
};

int open_a17fapz(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::invoices::received::ui
