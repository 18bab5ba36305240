#pragma once
// The earlier EU entry "au2fapvye" of received documents (block "U", for
// `ivb` "Y"), which no menu opens: its opener appends the new `dofa` row
// and sets the journal section's values as for the current EU entry. The
// screen is the current EU entry a17fape (invoices/received/screens/
// eu_entry_form.h) with the earlier edition's caption, opening and journal
// part, the duplicate test of the variable symbol (numeric at `lomdar` and
// 433), both job messages sending the focus to the constant symbol, the
// date check of the date recorded, the date of the rate, the journal number
// of other kinds, and at `ivb` the group-reporting codes on the journal rows.

#include "invoices/received/screens/eu_entry_form.h"

namespace obr::earlier::received::ui {

inline const QString kEuEntry = QStringLiteral("au2fapvye");

class au2fapvye : public invoices::received::ui::a17fape {
  Q_OBJECT
 public:
  au2fapvye(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {},
            QWidget* parent = nullptr);

  void symbolLeft() override;
  void receivedDateLeft() override;
  void currencyLeft() override;
  void journalKindLeft() override;
  void save() override;

 protected:
  // Under another name, numbering over `admitted`: the earlier foreign entry.
  au2fapvye(Session& session, obr::ui::ScreenHost& host, db::Predicate admitted, obr::ui::ScreenLinks links,
            const QString& name, QWidget* parent);
  void jobTaken(journal::JobFromText::Outcome outcome) override;
  void init() override;
  void prepare() override;
  void showJournalSection() override;
};

int open_au2fapvye(Session& s, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {});

}  // namespace obr::earlier::received::ui
