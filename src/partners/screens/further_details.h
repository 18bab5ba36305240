#pragma once
// "crm1extd", the further details of the current partner: the first and
// last contact dates, invoices by e-mail and, for the customer ipra, a name
// for exports and no discount. The editor opens it editable, the detail
// card read-only. It never stores: what is changed stays pending on the
// partner row, and the caller stores or drops it with its own row.

#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"

class QPushButton;

namespace obr::partners::ui {

inline const QString kDetailsTitle = QStringLiteral("Další podrobnosti");

int open_crm1extd(Session& s, obr::ui::ScreenHost& host, bool editable);

class crm1extd : public obr::ui::formular {
  Q_OBJECT
 public:
  crm1extd(Session& session, obr::ui::ScreenHost& host, bool editable, QWidget* parent = nullptr);

  obr::ui::get* exportName() const { return altfirma_; }
  obr::ui::obcheck* byMail() const { return elfakt_; }
  obr::ui::get* firstContact() const { return datprnav_; }
  obr::ui::get* lastContact() const { return datponav_; }
  obr::ui::obcheck* noDiscount() const { return bezslevy_; }
  obr::ui::ramecekbily* frame() const { return frame_; }
  QPushButton* ok() const { return ok_; }

 protected:
  void init() override;

 private:
  bool editable_;
  obr::ui::ramecekbily* frame_;
  obr::ui::get* altfirma_;
  obr::ui::obcheck* elfakt_;
  obr::ui::get* datprnav_;
  obr::ui::get* datponav_;
  obr::ui::obcheck* bezslevy_;
  QPushButton* ok_;
};

}  // namespace obr::partners::ui
