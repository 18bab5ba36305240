/*
 * Derives the screen's layout from the current one by overriding single settings, then opens the
 * current screen class with it. Whatever is not overridden here follows the current layout.
 */
#include "earlier/vat/screens/records_form.h"

#include "earlier/vat/sales_list.h"
#include "vat/screens/sales_list_form.h"

namespace obr::earlier::vat::ui {

using obr::vat::ui::RecordsScreenLayout;

RecordsScreenLayout recordsLayout() {
  RecordsScreenLayout layout = obr::vat::ui::currentRecordsLayout();
  layout.name = QStringLiteral("dph16f");
  layout.euKindFilter = false;
  layout.exportButton = false;
  layout.needsRecord = true;
  // The options are made when the list is opened, and the lambda captures nothing, so it does not
  // depend on this call's locals.
  layout.salesList = [](Session& s, obr::ui::ScreenHost& host) {
    return obr::vat::ui::openSalesList(s, host, salesListOptions());
  };
  // Tabs are found by alias, not by position, so reordering them in the current layout does no
  // harm. The reference is needed because the layout's own tabs are edited.
  for (obr::vat::ui::RecordsTab& tab : layout.tabs) {
    const std::string alias = tab.alias;
    if (alias == "soubor4" || alias == "soubor5") tab.flag = "";
    // The third-country output shows the bands as the other tabs do.
    if (alias == "soubor3")
      tab.columns = {{"Datum DPH", "datum"},      {"Blok", "blok"},
                     {"Rozlišení", "dphrozli"},   {"Platba", "zpupla"},
                     {"Číslo", "porci"},          {"Předmět", "predmet"},
                     {"Celkem", "celkem"},        {"Osvobozeno", "castka"},
                     {"DPH celkem", "cenadph"},   {"Základ základní", "castka23"},
                     {"DPH základní", "dandph23"}, {"Základ snížená", "castka5"},
                     {"DPH snížená", "dandph5"},  {"Středisko", "stredisko"},
                     {"Vystaveno", "datvy"}};
  }
  return layout;
}

int open_dph16f(Session& s, obr::ui::ScreenHost& host, const obr::vat::ui::VatLinks& links) {
  obr::vat::ui::dph17f screen(s, host, links, recordsLayout());
  return host.open(screen);
}

}  // namespace obr::earlier::vat::ui
