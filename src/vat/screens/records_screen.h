#pragma once
// dph17f: the VAT records screen of one computed period. At its start it
// prepares the period's regular return in `dph` (DPH11, buffered) from the
// template and the return lines, or lets the user choose a saved one; Cancel
// ends it at once. Tab 1 shows the return lines and opens the return form,
// the control statement and the EC sales list; tabs 2 to 7 show the six
// records lists, each with its print, spreadsheet, summary, balance and
// export, and the domestic and EU tabs narrow their list to a VAT kind.
// Typing into a list changes only the list. When the screen ends, a return
// left pending is offered for saving, and the lists are closed and erased.
//
// runVatLoop is the outputs menu's "Podklady pro DPH": the period dialog,
// the computation and this screen, again while `OpakVyber` stays true. A
// 2016 computation given up (not Accepted) ends the loop at once, the grid
// closed as at the loop's end and its records screen not opened.

#include <filesystem>
#include <functional>
#include <vector>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/zalozky.h"
#include "vat/screens/vat_links.h"

namespace obr::vat::ui {

inline const std::string kStartQuestion = "Chcete vytvořit nové Kontrolní hlášení nebo přiznání k DPH ? ";
inline const std::string kStartTitle = "Kontrolní hlášení a Přiznání k DPH";
inline const std::string kOverwriteRecord = "Záznam pro toto období již byl vytvořen, chcete jej přepsat ? ";

// A column of a records list on screen.
struct RecordsColumn {
  const char* caption;
  const char* field;
};

// A records tab: its list, captions, the heading and summary title it sets,
// the reverse-charge kind of its option group and the kinds its combo offers.
struct RecordsTab {
  const char* alias;
  const char* caption;
  const char* title;    // qnazsest
  const char* summary;  // qtext
  const char* reverse;  // the reverse-charge kind of the option group; empty: none
  const char* flag;     // the kinds the combo offers; empty: no combo
  std::vector<RecordsColumn> columns;
};

// What a generation of the screen shows and does.
struct RecordsScreenLayout {
  QString name;
  std::vector<RecordsTab> tabs;  // tabs 2 to 7
  bool euKindFilter = true;      // the EU tabs narrow their list to a kind, with "Vše"
  bool exportButton = true;      // "Export" on the records tabs
  // "Výkaz DPH" and "Kontrolní hlášení" with no current return say
  // kNoRegularReturn and open nothing.
  bool needsRecord = false;
  // "Souhrnné hlášení"; unset: the EC sales list by its link.
  std::function<int(Session&, obr::ui::ScreenHost&)> salesList;
};

// The screen of this generation.
RecordsScreenLayout currentRecordsLayout();

class dph17f : public obr::ui::formular {
  Q_OBJECT
 public:
  dph17f(Session& session, obr::ui::ScreenHost& host, VatLinks links, QWidget* parent = nullptr);
  dph17f(Session& session, obr::ui::ScreenHost& host, VatLinks links, RecordsScreenLayout layout,
         QWidget* parent = nullptr);

  obr::ui::zalozky* pages() const { return pages_; }
  // Tabs count from 1 as the screen's positions do.
  void showTab(int tab);
  int activeTab() const;
  obr::ui::obgrid* grid(int tab) const { return tabs_[tab - 1].grid; }
  obr::ui::oboptions* kindOptions(int tab) const { return tabs_[tab - 1].options; }
  obr::ui::obcombo* kindList(int tab) const { return tabs_[tab - 1].kinds; }
  QPushButton* tabButton(int tab, const QString& name) const;
  obr::ui::buttonkonec* endButton() const { return end_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }
  const std::string& klic() const { return klic_; }

  // Shows a written spreadsheet; the desktop's spreadsheet program unless a test sets another.
  using Viewer = std::function<void(Session&, const std::filesystem::path&)>;
  void setWorkbookViewer(Viewer v) { viewer_ = std::move(v); }

 protected:
  void init() override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Tab {
    QWidget* page = nullptr;
    obr::ui::obgrid* grid = nullptr;
    obr::ui::oboptions* options = nullptr;
    obr::ui::obcombo* kinds = nullptr;
    std::string alias;  // the list (tab 1: the return lines)
  };
  void buildLines();
  void buildList(int tab);
  void activated(int tab);
  bool start();
  void finish();

  db::Table& list(int tab) const;
  const RecordsTab& tabInfo(int tab) const { return layout_.tabs[static_cast<std::size_t>(tab - 2)]; }
  void resetList(int tab);
  bool hasRecord();
  void allKinds(int tab, bool reverseOut);
  void reverseOnly(int tab);
  void flaggedKinds(int tab);
  void kindChosen(int tab);
  void euAll(int tab);
  void prepocti(int tab);

  void printLines();
  void printList(int tab);
  void spreadsheet(int tab);
  void summary(int tab);
  void exportList(int tab);
  void openReturn();

  VatLinks links_;
  RecordsScreenLayout layout_;
  obr::ui::zalozky* pages_;
  Tab tabs_[7];
  obr::ui::buttonkonec* end_;
  obr::ui::buttonnavrat* back_;
  std::string klic_ = "   ";
  QSize saved_;
  bool ending_ = false;
  Viewer viewer_;
};

int open_dph17f(Session& s, obr::ui::ScreenHost& host, const VatLinks& links);

// Whether the release `verze` is one of the 2016 generation (below 17).
bool earlierGeneration(const SharedValues& v);

// The VAT loop; the links are those the records screen opens, and the 2016
// generation's computation and screen, which it runs instead of dph17p and
// dph17f while the release is below 17.
void runVatLoop(Session& s, obr::ui::ScreenHost& host, const VatLinks& links);

}  // namespace obr::vat::ui
