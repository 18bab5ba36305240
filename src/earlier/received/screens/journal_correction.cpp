/*
 * Adds the journal correction button to an entry form and opens the journal view for one document.
 * The short form of correctJournalRows takes key, number and subject from the session's values and
 * passes them to the long one, which opens the view and afterwards resets the range and order of
 * `denik` and selects `dofa` again.
 */
#include "earlier/received/screens/journal_correction.h"

#include <QBoxLayout>

#include "data/open.h"
#include "journal/screens/document_views.h"
#include "journal/screens/journal_links.h"
#include "runtime/screens/buttons.h"
#include "runtime/text.h"

namespace obr::earlier::received::ui {

namespace {

// The box layout that holds `w`, searched from `root` down.
QBoxLayout* boxOf(QLayout* root, QWidget* w) {
  if (!root) return nullptr;
  if (auto* box = qobject_cast<QBoxLayout*>(root); box && box->indexOf(w) >= 0) return box;
  // Only nested layouts are followed: an item holding a widget has no layout, so the call returns
  // null for it.
  for (int i = 0; i < root->count(); ++i)
    if (QBoxLayout* found = boxOf(root->itemAt(i)->layout(), w)) return found;
  return nullptr;
}

}  // namespace

QPushButton* addJournalCorrectionButton(QWidget* form, QPushButton* beside, std::function<void()> clicked) {
  auto* b = new obr::ui::button(form, kJournalCorrection, QStringLiteral("Opravit zápis v deníku"));
  b->setToolTip(QStringLiteral("Umožní opravit nebo doúčtovat již zapsanou fakturu v deníku"));
  // If no box layout holds `beside`, the button remains a child of the form but is placed in no
  // layout.
  if (QBoxLayout* box = boxOf(form->layout(), beside)) box->insertWidget(box->indexOf(beside) + 1, b);
  QObject::connect(b, &QPushButton::clicked, form, std::move(clicked));
  return b;
}

void correctJournalRows(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links) {
  const SharedValues& v = s.values();
  correctJournalRows(s, host, links, std::string(text::trim(v.text("Qvazkli"))),
                     v.number("Qporci").toInt64().value_or(0), v.text("Qucel"));
}

void correctJournalRows(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links,
                        const std::string& key, long long number, const std::string& subject) {
  // Without a key it returns before the journal's filter is touched.
  if (key.empty()) return;
  db::Table& denik = data::firmTable(s, "denik");
  denik.clearFilter();
  journal::ui::open_u2vyde1(s, host, key, number, subject, journal::ui::journalLinksOf(links));
  denik.clearKeyRange();
  if (denik.hasTag("datum")) denik.setOrder("datum");
  s.data().select("dofa");
}

}  // namespace obr::earlier::received::ui
