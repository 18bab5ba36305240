#pragma once
// "Opravit zápis v deníku" of the earlier received entries: the journal rows
// of the document whose link key `Qvazkli` holds, in the journal's view
// u2vyde1, where they are corrected or posted further. The entries clear
// `Qvazkli` for every document they make ready, so the button does nothing
// until a key is there.

#include <QPushButton>
#include <functional>
#include <string>

#include "runtime/screens/screen_host.h"
#include "runtime/screens/screen_links.h"
#include "runtime/session.h"

namespace obr::earlier::received::ui {

inline const QString kJournalCorrection = QStringLiteral("cmdOpravitDenik");

// The button, placed beside `beside` in the form's layout, running `clicked`.
QPushButton* addJournalCorrectionButton(QWidget* form, QPushButton* beside, std::function<void()> clicked);

// The view over the document's rows: `denik` without its filter, limited to
// the key while the view is open, in date order afterwards.
void correctJournalRows(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);
// The same view over the rows of the document with the link key `key`, its
// number and subject heading the view.
void correctJournalRows(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links,
                        const std::string& key, long long number, const std::string& subject);

}  // namespace obr::earlier::received::ui
