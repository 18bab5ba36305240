#pragma once
// The partner detail card "crm1d" (and "crm1d1", the customer ivb's with the
// PO-box fields on its first page): one partner on four pages, its own
// data, its establishments and its contact persons read-only, the lists of
// establishments and persons edited through their editors; the customer
// ipra's card shows the credit and prints a contact person's customer card.
//
// The card keeps the three address-book tables' views with SaveSession:
// when it closes, ADRESYS, ADREPROV and ADREKOS have the filter, order, key
// range, relations and rows they had when it opened. Both forms are known
// to the element denials as "frmCrm1d".

#include <QPushButton>
#include <map>
#include <memory>
#include <vector>

#include "runtime/savesession.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/zalozky.h"

namespace obr::partners::ui {

inline const QString kCardForm = QStringLiteral("frmCrm1d");
inline const QString kCardCaption = QStringLiteral("DETAIL o firmě: ");

int open_crm1d(Session& s, obr::ui::ScreenHost& host);   // the standard card
int open_crm1d1(Session& s, obr::ui::ScreenHost& host);  // the card of the customer ivb

class crm1d : public obr::ui::formular {
  Q_OBJECT
 public:
  crm1d(Session& session, obr::ui::ScreenHost& host, bool ivb, QWidget* parent = nullptr);
  ~crm1d() override;

  // ---- the actions of the pages ------------------------------------------
  void addEstablishment();
  void editEstablishment();
  void removeEstablishment();
  void addPerson();
  void editPerson();
  void removePerson();
  void printCustomerCard();
  // The option filter of the persons' page.
  void applyPersonFilter();

  bool ivb() const { return ivb_; }
  obr::ui::zalozky* pages() const { return pages_; }
  obr::ui::obgrid* establishments() const { return prov_; }
  obr::ui::obgrid* persons() const { return kos_; }
  obr::ui::oboptions* personFilter() const { return filter_; }
  // A field of a page by its object name ("Page1", "txtFirma").
  QWidget* field(const QString& page, const QString& name) const;
  QPushButton* buttonNamed(const QString& name) const;

 protected:
  void init() override;
  void done(int result) override;

 private:
  void pageChanged(int index);
  void leavePage(int index);
  void enterPage(int index);
  void releasePersonPage();
  QWidget* buildPartnerPage();
  QWidget* buildEstablishmentPage();
  QWidget* buildPersonPage();
  QWidget* buildOtherPage();
  void establishmentFilter();
  void partnerNames();

  bool ivb_;
  db::Table& adresys_;
  db::Table& adreprov_;
  db::Table& adrekos_;
  std::vector<std::unique_ptr<SaveSession>> opened_;
  std::vector<std::unique_ptr<SaveSession>> personPage_;
  long long partner_ = 0, person_ = 0, establishment_ = 0;
  std::int64_t partnerRow_ = 0, personRow_ = 0, establishmentRow_ = 0;
  std::map<long long, std::string> names_;  // partners' names for the persons' grid
  int page_ = 0;
  obr::ui::zalozky* pages_;
  obr::ui::obgrid* prov_ = nullptr;
  obr::ui::obgrid* kos_ = nullptr;
  obr::ui::oboptions* filter_ = nullptr;
  std::vector<QPushButton*> buttons_;
};

}  // namespace obr::partners::ui
