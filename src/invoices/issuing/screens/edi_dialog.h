#pragma once
// "xmldrulo" ("Doplnění údajů pro export faktury do XML DRULO"): the
// identifiers of the EDI message, set afresh from the header and the
// settings each time it opens (invoices/issuing/edi_export.h), and
// "vytvořit XML", which writes the invoice's file into the EDI folder and
// leaves the dialog open for another try; "Konec" (Esc) closes it. The
// values stay in the shared values XS... after it closes.
//
//   xmldrulo dialog(session, host, invoices::ediFolder(session.firmFolder()));
//   host.open(dialog);

#include <filesystem>
#include <map>
#include <string>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"

namespace obr::invoices::ui {

class xmldrulo : public obr::ui::formular {
  Q_OBJECT
 public:
  xmldrulo(Session& session, obr::ui::ScreenHost& host, std::filesystem::path folder, QWidget* parent = nullptr);
  ~xmldrulo() override;

  void create();  // "vytvořit XML"

  // The text field of a value ("XSInterchangeRef" ...), or null.
  obr::ui::get* field(const std::string& value) const;
  obr::ui::obcombo* typeList() const { return type_; }
  obr::ui::obcombo* indicationList() const { return indication_; }
  obr::ui::button* createButton() const { return create_; }
  obr::ui::buttonkonec* endButton() const { return end_; }

 protected:
  void init() override;

 private:
  std::filesystem::path folder_;
  std::map<std::string, obr::ui::get*> fields_;
  obr::ui::obcombo* type_ = nullptr;
  obr::ui::obcombo* indication_ = nullptr;
  obr::ui::button* create_ = nullptr;
  obr::ui::buttonkonec* end_ = nullptr;
};

}  // namespace obr::invoices::ui
