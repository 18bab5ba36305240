#include "partners/screens/partner_links.h"

#include "partners/screens/partner_editor.h"
#include "partners/screens/partner_list.h"
#include "partners/screens/partner_mail_screens.h"
#include "partners/screens/partner_outputs.h"

namespace obr::partners::ui {

PartnerLinks programPartnerLinks() {
  PartnerLinks links;
  links.add(screen::kEditor, open_crmadr);
  links.add(screen::kExport, open_expadr);
  links.add(screen::kMail, open_crmtpeml);
  return links;
}

}  // namespace obr::partners::ui
