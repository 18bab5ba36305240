#pragma once
// The entry form of foreign issued invoices "A17FAVZ" ("Evidence vystavených
// faktur zahraničních - " + firm): adding (`QPRIDEJ` true, "Zápis dokladu")
// records the prepared row of block "2" with its base journal row and the
// split of its revenue, then prepares the next row; correcting ("Oprava
// dokladu") changes the book row only, its journal rows through "Opravit
// deník". The caller (the register's foreign page or the issuing form's
// hand-over) leaves `odfa` on the row and `bloky` on the block.
//
//   links.open("a17favz", session, host);
//
// Everything computed is invoices::ForeignRecording; the form shows it,
// runs the checks of the journal's fields and moves the focus. The journal
// "u2denik" and the code lists "u17cisel" are opened by name through the
// links given; a button whose screen is not linked waits disabled with
// "Připravuje se".

#include <memory>

#include "invoices/issued/foreign_recording.h"
#include "invoices/issued/screens/journal_part_form.h"
#include "invoices/issued/screens/recording_form.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_links.h"

namespace obr::invoices::issued::ui {

namespace screen {
inline const QString kForeign = QStringLiteral("a17favz");
}  // namespace screen

class a17favz : public JournalPartForm {
  Q_OBJECT
 public:
  a17favz(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);

  bool adding() const { return recording_->adding(); }

  // ---- the form's steps, as its controls run them --------------------------------
  void numberLeft();
  void vatDateLeft();
  void issueDateLeft();
  void journalDateLeft();
  void subjectLeft();
  void currencyLeft();
  void amountLeft();
  void czkLeft();
  void customsDateLeft();
  void centreLeft();
  void vatKindLeft();
  void kindLeft();
  void creditLeft();
  void partner();        // "Odběratel"
  void correctJournal(); // "Opravit deník"
  void addAccount();     // "Přidat účet"
  void save();           // "Uložit"
  void cancel();         // "Storno"
  void back();           // "Návrat"

  // ---- controls -------------------------------------------------------------------
  obr::ui::text* heading() const { return heading_; }
  obr::ui::obcombo* currencyList() const { return currency_; }
  obr::ui::obcombo* vatKindList() const { return vatKind_; }
  obr::journal::ui::EntryList* kindList() const { return kind_; }
  QWidget* journalPart() const { return journalPart_; }
  obr::ui::button* correctJournalButton() const { return correctJournal_; }
  obr::ui::dotazsave* saveCancel() const { return saveCancel_; }

 protected:
  void init() override;

 private:
  void layOut();

  std::unique_ptr<ForeignRecording> recording_;
  std::map<std::string, QWidget*> labels_;
  obr::ui::text* heading_ = nullptr;
  obr::ui::obcombo* currency_ = nullptr;
  obr::ui::obcombo* vatKind_ = nullptr;
  obr::journal::ui::EntryList* centre_ = nullptr;
  obr::journal::ui::EntryList* kind_ = nullptr;
  obr::ui::oboptions* option_ = nullptr;
  QWidget* journalPart_ = nullptr;
  obr::ui::button* correctJournal_ = nullptr;
  obr::ui::dotazsave* saveCancel_ = nullptr;
};

int open_a17favz(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {});

}  // namespace obr::invoices::issued::ui
