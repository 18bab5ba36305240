#pragma once
// The editors of a partner's establishments and contact persons, opened by
// the detail card on a row it has just appended or on the current row, and
// the establishment picker of the contact-person editor.
//
// "crmaprov" edits the current ADREPROV row, "crmkos" the current ADREKOS
// row (its partner chosen through the partner list, its establishment
// through "crmvybprv"; 0 is the partner's head office). "Uložit" stores the
// table's buffered changes, a new row taking its key anew under the
// table's file lock; "Storno" drops them, so an appended row goes again.
// A refused save keeps the screen open with what was typed. `QSAVE` says
// whether it was stored.

#include <QGridLayout>
#include <QPushButton>
#include <memory>
#include <vector>

#include "runtime/savesession.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

namespace obr::partners::ui {

class MailEntry;

inline const QString kEstablishmentEditor = QStringLiteral("crmaprov");
inline const QString kPersonEditor = QStringLiteral("crmkos");
inline const QString kEstablishmentPicker = QStringLiteral("crmvybprv");
inline const std::string kBlankEstablishment = "Pole Provozovna nesmí být prázdné";
inline const std::string kBlankSurname = "Pole příjmení nesmí být prázdné";
inline const std::string kNoPartnerChosen = "Nemáte vybranou firmu";

// The establishment fields both the editor and the picker show.
struct EstablishmentFields {
  std::vector<obr::ui::get*> entries;  // by object name below
  obr::ui::editace* more = nullptr;    // "Další kontakty:"
};
// Lays them out in the grid, bound to the table's current row.
EstablishmentFields establishmentFields(QWidget* parent, QGridLayout* g, db::Table& t, bool readOnly);

class crmaprov : public obr::ui::formular {
  Q_OBJECT
 public:
  crmaprov(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  void save();
  obr::ui::get* entry(const QString& name) const;
  obr::ui::dotazsave* saveCancel() const { return saveCancel_; }

 private:
  db::Table& prov_;
  bool isNew_;
  EstablishmentFields fields_;
  MailEntry* mailRule_ = nullptr;
  obr::ui::dotazsave* saveCancel_;
};

class crmkos : public obr::ui::formular {
  Q_OBJECT
 public:
  crmkos(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  ~crmkos() override;
  void save();
  // What the firm and establishment fields do when they would get the focus.
  void choosePartner();
  void chooseEstablishment();
  obr::ui::get* entry(const QString& name) const;
  obr::ui::get* firm() const { return firm_; }
  obr::ui::get* establishment() const { return establishment_; }
  obr::ui::dotazsave* saveCancel() const { return saveCancel_; }

 protected:
  void init() override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showPlaces();
  db::Table& kos_;
  db::Table& adresys_;
  db::Table& prov_;
  bool isNew_;
  std::vector<std::unique_ptr<SaveSession>> kept_;
  std::vector<obr::ui::get*> entries_;
  obr::ui::get* firm_;
  obr::ui::get* establishment_;
  MailEntry* mailRule_ = nullptr;
  obr::ui::dotazsave* saveCancel_;
  bool choosing_ = false;
};

// The establishments the caller has narrowed ADREPROV to; the answer is the
// chosen `uniklic`, 0 for none (the head office).
class crmvybprv : public obr::ui::formular {
  Q_OBJECT
 public:
  crmvybprv(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  long long answer() const { return answer_; }
  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::get* entry(const QString& name) const;
  QPushButton* chooseButton() const { return choose_; }
  QPushButton* noneButton() const { return none_; }

 protected:
  void init() override;

 private:
  void choose();
  db::Table& prov_;
  EstablishmentFields fields_;
  obr::ui::obgrid* grid_;
  QPushButton* choose_;
  QPushButton* none_;
  long long answer_ = 0;
};

}  // namespace obr::partners::ui
