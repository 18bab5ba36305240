#pragma once
// The table designer: the user lists the fields of a new table (name,
// type, width, decimals) and "Vytvořit" makes the table under the name it
// was opened with. A design that is not sound is told (naming the field)
// and the designer stays open; "Storno" makes nothing.
//
//   obnavrh designer(session, host, "/data/P1/NOVA.dbf");
//   if (host.open(designer) == QDialog::Accepted) ...   // the table exists now

#include <QTableWidget>
#include <filesystem>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/table_design.h"

namespace obr::ui {

class obnavrh : public formular {
  Q_OBJECT
 public:
  obnavrh(Session& session, ScreenHost& host, std::filesystem::path file, QWidget* parent = nullptr);

  QTableWidget* fields() const { return fields_; }
  // A row of the list filled as the user fills it.
  void addField(const FieldDesign& f);
  // The fields as the list holds them.
  std::vector<FieldDesign> design() const;
  tlacitko* addButton() const { return add_; }
  tlacitko* removeButton() const { return remove_; }
  tlacitko* createButton() const { return create_; }
  tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  void create();

  std::filesystem::path file_;
  QTableWidget* fields_;
  tlacitko* add_;
  tlacitko* remove_;
  tlacitko* create_;
  tlacitko* cancel_;
};

}  // namespace obr::ui
