#pragma once
// The earlier cash-documents screen "au2hoto" (" Evidence hotovostních
// dokladů"), which the main menu's "Hotovost" opens for a release below 17:
// the current screen a17hoto (cash/documents/screens/cash_documents_screen.h)
// with the earlier edition's differences. Its list condition reads the
// block, centre, VAT kind and search as they are whenever the list is
// drawn; "Přidat" hands a new document to the earlier entries "au2fapvy"
// and "au2favvy", the issued page's "Vystavení dokladu" and "Oprava
// dokladu" to the earlier issuing form "u2vystfa"; a screen it opened
// closing gives the active page its default block and condition again.

#include "cash/documents/screens/cash_documents_screen.h"

namespace obr::earlier::cash::ui {

inline const QString kCashDocuments = QStringLiteral("au2hoto");
inline const QString kReceivedEntry = QStringLiteral("au2fapvy");
inline const QString kIssuedEntry = QStringLiteral("au2favvy");
inline const QString kIssuing = QStringLiteral("u2vystfa");

class au2hoto : public obr::cash::ui::a17hoto {
  Q_OBJECT
 public:
  au2hoto(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, QWidget* parent = nullptr);

  void returned() override;
  void prepareNewDocument(obr::cash::CashPage p) override;
  bool startIssue() override;
  void prepareReissue() override;
  // The pattern of a centre list; the search's dialog leaves `qstrefil` as it was.
  std::string centreFilter(std::string_view entry, bool searched) override;

 protected:
  db::Predicate listCondition(SharedValues& v, const db::Structure& book) override;
  void activate(obr::cash::CashPage p) override;
};

int open_au2hoto(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

}  // namespace obr::earlier::cash::ui
