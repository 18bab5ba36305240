/*
 * Pairs the names of screens with the functions that open them; the partner list asks this table
 * before it enables a button and opens the screen through it.
 */
#include "partners/screens/partner_links.h"

#include "partners/screens/address_print_screens.h"
#include "partners/screens/customer_screens.h"
#include "partners/screens/partner_card.h"
#include "partners/screens/partner_editor.h"
#include "partners/screens/partner_list.h"
#include "partners/screens/partner_mail_screens.h"
#include "partners/screens/partner_outputs.h"

namespace obr::partners::ui {

PartnerLinks programPartnerLinks() {
  PartnerLinks links;
  links.add(screen::kEditor, open_crmadr);
  links.add(screen::kCard, open_crm1d);
  links.add(screen::kCardIvb, open_crm1d1);
  links.add(screen::kExport, open_expadr);
  links.add(screen::kMail, open_crmtpeml);
  // open_crmtskad() takes a third argument, so the lambda supplies the table's name and fits the
  // two-argument form of the other openers.
  links.add(screen::kPrint, [](Session& s, obr::ui::ScreenHost& host) {
    return open_crmtskad(s, host, db::Value(std::string("adresys")));
  });
  links.add(screen::kBranches, open_tarvstr1);
  links.add(screen::kRates, open_tarvaz);
  links.add(screen::kBalance, open_dluh);
  return links;
}

}  // namespace obr::partners::ui
