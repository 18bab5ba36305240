/*
 * Adapts the current cash screen to the earlier forms by overriding its hooks; the document work
 * itself goes to the functions of earlier_cash. The pages share the block in `qblok`, which
 * returned() sets before it runs activate() again. Both end by selecting a page's table, because
 * the code that follows works on the selected one.
 */
#include "earlier/cash/screens/cash_documents_screen.h"

#include <QPushButton>

#include "data/open.h"
#include "earlier/cash/earlier_cash.h"
#include "runtime/db/row.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::earlier::cash::ui {

using obr::cash::CashPage;

au2hoto::au2hoto(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, QWidget* parent)
    : a17hoto(session, host, std::move(links), kCashDocuments,
              obr::cash::ui::CashScreens{kReceivedEntry, kIssuedEntry, kIssuing}, parent) {
  // This edition's cover-sheet button has its access key and a tooltip.
  for (const CashPage p : {CashPage::Received, CashPage::Issued}) {
    const QString n = p == CashPage::Received ? QStringLiteral("1") : QStringLiteral("2");
    // A page without this button is passed over.
    if (QPushButton* jacket = page(p)->buttonNamed("Buttonkosilka" + n)) {
      jacket->setText(QStringLiteral("tisk &Košilky"));
      jacket->setToolTip(QStringLiteral("Tisk všech vybraných záznamů"));
    }
  }
}

db::Predicate au2hoto::listCondition(SharedValues& v, const db::Structure& book) {
  return obr::cash::liveCashList(v, book);
}

void au2hoto::activate(CashPage p) {
  // The base set-up runs first; only then is `qblok` read and `bloky` moved to its row. A block
  // with no row there is not reported.
  a17hoto::activate(p);
  // The entry forms and the issuing read the block's row.
  db::Table& bloky = data::firmTable(session(), "bloky");
  const std::string block(text::trim(session().values().text("qblok")));
  const int f = bloky.field("blok");
  bloky.locate([&](const db::Row& r) { return text::trim(r.raw(f)) == block; });
  session().data().select(page(p)->table().alias());
}

void au2hoto::returned() {
  Session& s = session();
  SharedValues& v = s.values();
  // An empty default block becomes "1" before it is copied to `qblok`, so activate() never starts
  // from a blank block here.
  for (const char* n : {"Qblokhp", "Qblokho"})
    if (std::string(text::trim(v.text(n))).empty()) v.set(n, std::string("1"));
  v.set("qblok", std::string(text::trim(v.text("Qblokhp"))));
  // The active page's set-up again: its block, order and condition.
  activate(active());
  // Both lists go to their last row, and the active page's table is selected again afterwards.
  page(CashPage::Issued)->table().goBottom();
  page(CashPage::Received)->table().goBottom();
  s.data().select(activePage()->table().alias());
}

void au2hoto::prepareNewDocument(CashPage p) { cash::prepareNewDocument(session(), p); }

bool au2hoto::startIssue() {
  Session& s = session();
  const obr::cash::IssueStart started = cash::startIssue(s);
  if (!started.ok) zprava(s, started.message, true);
  return started.ok;
}

void au2hoto::prepareReissue() { cash::prepareReissue(session()); }

std::string au2hoto::centreFilter(std::string_view entry, bool searched) {
  return searched ? session().values().text("qstrefil") : cash::centrePattern(entry);
}

int open_au2hoto(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links) {
  au2hoto form(s, host, links);
  return host.open(form);
}

}  // namespace obr::earlier::cash::ui
