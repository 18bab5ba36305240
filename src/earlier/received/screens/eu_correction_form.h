#pragma once
// The earlier EU correction "au2fapoe" of one stored received document of
// the EU block (block "U", at `ivb` also "Y"), which no menu opens; its
// opener positions `dofa` on the document. The screen is the current EU
// correction (invoices/received/screens/correction_form.h) with the rules of
// eu_correction.h: the blocks it takes, an empty VAT kind opening as "999",
// its totals; besides, the band rates shown, the customs duty and the
// declaration mark shown read-only for a document of block "2", a base left
// while adding giving its domestic VAT, the due date of a partner without
// days of payment set to the date received, and "Opravit deník" showing the
// document's rows over the whole journal. It writes no journal rows.

#include "invoices/received/screens/correction_form.h"

namespace obr::earlier::received::ui {

inline const QString kEarlierEuCorrection = QStringLiteral("au2fapoe");

class au2fapoe : public invoices::received::ui::au2fapo {
  Q_OBJECT
 public:
  au2fapoe(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);

  void journalRows() override;

 protected:
  void init() override;
  bool takesDocument() const override;
  void documentTaken() override;
  void baseLeft(invoices::received::Band b) override;
  bool dueKeptWithoutPartnerDays() const override { return false; }
  void recount() override;

 private:
  std::vector<QWidget*> customsRow_;  // "Clo" and "Označení JCD" with their captions
};

int open_au2fapoe(Session& s, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {});

}  // namespace obr::earlier::received::ui
