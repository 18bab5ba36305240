#include "partners/screens/partner_links.h"

#include "partners/screens/partner_editor.h"
#include "partners/screens/partner_list.h"

namespace obr::partners::ui {

PartnerLinks programPartnerLinks() {
  PartnerLinks links;
  links.add(screen::kEditor, open_crmadr);
  return links;
}

}  // namespace obr::partners::ui
