#include "invoices/issued/screens/dms_import_screen.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "invoices/issued/dms_import.h"
#include "invoices/issued/register_page.h"
#include "journal/screens/small_dialogs.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::issued::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

u2dmsview::u2dmsview(Session& session, ScreenHost& host, db::Table& transfer, QWidget* parent)
    : formular(session, host, QStringLiteral("u2dmsview"), parent), transfer_(transfer) {
  setWindowTitle(QStringLiteral("Komunikační soubor z DMS"));
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgridw(transfer, this, QStringLiteral("grdDms"));
  layout->addWidget(grid_, 1);
  auto* end = new buttonkonec(session, this, QStringLiteral("Buttonkonec1"));
  end->setAction([this] {
    // What was typed into the rows goes with them into the import.
    if (transfer_.hasChanges() && !transfer_.commit().ok) {
      transfer_.revert();
      zprava(this->session(), "Opravy komunikačního souboru nebylo možné uložit", true);
    }
    release(QDialog::Accepted);
  });
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(end);
  layout->addLayout(bottom);
  setAskOnRelease(false);
  resize(1000, 560);
}

void runDmsImport(Session& s, ScreenHost& host, const ScreenLinks& links, const QString& fileChoice) {
  SharedValues& v = s.values();
  const std::string block(text::trim(v.text("Qblok")));
  db::Table& bloky = data::firmTable(s, "bloky");
  positionBlockRow(bloky, block);
  // Only a file chosen now counts: `cdos` is left as it was by a choice left with "Storno".
  v.set("cdos", std::string());
  v.set("Qexport", false);
  links.open(fileChoice, s, host);
  const std::string file(text::trim(v.text("cdos")));
  DmsImportSteps steps;
  steps.dateRange = [&s, &host] { journal::ui::open_u2datko(s, host); };
  steps.showTransfer = [&s, &host](db::Table& transfer) {
    transfer.goTop();
    u2dmsview view(s, host, transfer);
    host.open(view);
  };
  importDmsSales(s, file.empty() ? std::filesystem::path() : std::filesystem::path(file), steps);
  positionBlockRow(bloky, block);
  s.data().select("odfa");
}

}  // namespace obr::invoices::issued::ui
