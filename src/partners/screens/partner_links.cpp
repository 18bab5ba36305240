#include "partners/screens/partner_links.h"

#include "partners/screens/partner_editor.h"
#include "partners/screens/partner_list.h"
#include "partners/screens/partner_outputs.h"

namespace obr::partners::ui {

PartnerLinks programPartnerLinks() {
  PartnerLinks links;
  links.add(screen::kEditor, open_crmadr);
  links.add(screen::kExport, open_expadr);
  return links;
}

}  // namespace obr::partners::ui
