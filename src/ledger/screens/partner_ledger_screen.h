#pragma once
// The partner ledger screens `eivydhv` (customers, over the issued book)
// and `eivydhp` (suppliers, over the received book): one class with the
// suppliers' differences as data. They show the work table `soubor` that
// the ledger computation left, one line a partner, with the totals and the
// ageing of the shared sums; open a line's documents in the partner detail
// in five views; print the ledger, write its sheet or export it; and, for
// the reassignment logins, set the partner number of every document that
// carries a line's name. "Návrat" asks the outputs loop for the conditions
// again, "Konec" ends it; closing erases the work table.
//
// Another ledger screen over the same work table (a customer's own) is
// built on this class: it takes the side, the links and the buttons as they
// are and may change what it shows in init().
//
// Screens it opens by name: the partner's documents `eisaldod` and the
// detail `eivydhv1`, the picker `crm1`, telvac's sheet `eisaletv`.

#include <QHBoxLayout>
#include <QLabel>
#include <map>
#include <vector>

#include "ledger/partner_ledger_view.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/sheet_view.h"

class QPushButton;

namespace obr::ledger::ui {

inline const QString kCustomerLedgerScreen = QStringLiteral("eivydhv");
inline const QString kSupplierLedgerScreen = QStringLiteral("eivydhp");
inline const QString kBlockReassignment = QStringLiteral("eiopdod");
// telvac's own sheet of the ledger.
inline const QString kTelvacLedgerSheet = QStringLiteral("eisaletv");

class PartnerLedgerScreen : public obr::ui::formular {
  Q_OBJECT
 public:
  // `links` carry the partner's documents, the detail, the picker and
  // telvac's sheet.
  PartnerLedgerScreen(Session& session, obr::ui::ScreenHost& host, LedgerSide side, obr::ui::ScreenLinks links,
                      QWidget* parent = nullptr, const char* name = nullptr,
                      const std::vector<LedgerColumn>* columns = nullptr);
  ~PartnerLedgerScreen() override;

  LedgerSide side() const { return side_; }
  obr::ui::obgrid* grid() const { return grid_; }
  QPushButton* buttonNamed(const QString& name) const;
  // A shown value ("lblCdluzi", "lblKe31", "lblCelk31", "lblDatdo", ...).
  QLabel* valueLabel(const QString& name) const;
  // A label's caption by its name ("lblCdluziPopis").
  QLabel* captionLabel(const QString& name) const;
  // The grid's column of a heading as shown, -1 when it has none.
  int columnOf(const QString& heading) const;
  void setViewer(obr::ui::WorkbookViewer viewer) { viewer_ = std::move(viewer); }

  // ---- the actions, as the controls run them --------------------------------
  // A heading click: the customers' five headings order the lines.
  void headingClicked(int column);
  // A click into a cell: "Blok" runs the reassignment `eiopdod`.
  void cellClicked(const QModelIndex& index);
  void detail(DetailView view);
  void print();
  void sheet();
  void addressBook();
  // Reads the shared values and the work table anew, the grid gets the focus.
  void refreshShown();

 protected:
  void init() override;
  bool event(QEvent* e) override;

  Session& s() { return session(); }
  obr::ui::ScreenLinks& links() { return links_; }
  // A button with its action, refreshed after it as the others are; the
  // row it goes into, for a screen built on this one.
  void addButton(QPushButton* b, std::function<void()> action);
  QHBoxLayout* buttonRow() const { return buttonRow_; }

 private:
  QLabel* shown(QWidget* parent, const QString& name);

  LedgerSide side_;
  obr::ui::ScreenLinks links_;
  const std::vector<LedgerColumn>* columns_;
  QHBoxLayout* buttonRow_ = nullptr;
  obr::ui::obgrid* grid_ = nullptr;
  std::map<QString, QLabel*> values_;
  std::map<QString, QLabel*> captions_;
  std::vector<QPushButton*> buttons_;
  obr::ui::WorkbookViewer viewer_;
};

int open_eivydhv(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);
int open_eivydhp(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

// The reassignment from a "Blok" cell: for a reassignment login with task
// right 3 it names the partner `Qodb` and, on "A", gives every document of
// the book `qprivy` names ("V" issued, else received) whose subject is the
// current line's name that partner number; anyone else gets nothing. The
// work table is current again afterwards.
int open_eiopdod(Session& s, obr::ui::ScreenHost& host);

// The reassignment of "Adresář" and `eiopdod` over the book of `side`, the
// name of the current line of `soubor` and the partner `Qodb`: documents
// another user changed meanwhile are named in one message and keep that
// user's data.
void reassignLine(Session& s, LedgerSide side);

}  // namespace obr::ledger::ui
