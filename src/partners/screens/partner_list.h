#pragma once
// The partner list "crm1", the address book of the installation and the one
// partner picker of the whole program.
//
// Any screen that needs a partner selects ADRESYS (in the order `firma`,
// positioned on the partner it has, if any) and calls the opener:
//
//   #include "partners/screens/partner_list.h"
//   partners::ui::open_crm1(session, host, true);   // the picker
//   const long long partner = session.values().number("Qodb").toInt64().value_or(0);
//   // 0: no partner; otherwise ADRESYS in the order `dodavatel` seeks it
//   // (the list leaves it current, and Qodbfirma holds its trimmed name).
//
// Without an argument (or with false) the list is the address book with its
// maintenance buttons; with true it is the picker, which hides them. Any
// other argument is refused with "Špatný parametr při vstupu jen .t. nebo
// .f.!" and the list does not open. However the list is closed, `Qodb`
// gets the number of the partner current then (0 when none) and
// `Qodbfirma` its trimmed name (blank with 0), and the caller's filter,
// order, key range and relations of ADRESYS are put back while the row
// stays on the chosen partner.

#include <QComboBox>
#include <QGridLayout>
#include <QPointer>
#include <QScrollArea>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "partners/list_filter.h"
#include "partners/screens/partner_links.h"
#include "runtime/db/value.h"
#include "runtime/savesession.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obgrid.h"

namespace obr::partners::ui {

inline const std::string kWrongArgument = "Špatný parametr při vstupu jen .t. nebo .f.!";
inline const QString kListTitle = QStringLiteral("ZÁKAZNÍCI - seznam");
inline const QString kNeedsUpgrade = QStringLiteral("Pro používání je nutno setřídit adresář");
inline const std::string kInactiveChosen = "Tato firma je označená jako neaktivní ";
inline const std::string kInactiveTitle = "Neaktivní firma";

// Opens the list; `argument` as described above (a null value: none).
// Returns the screen's result, QDialog::Rejected when it did not open.
int open_crm1(Session& s, obr::ui::ScreenHost& host, const db::Value& argument = db::Value());

class crm1 : public obr::ui::formular {
  Q_OBJECT
 public:
  crm1(Session& session, obr::ui::ScreenHost& host, bool picker, PartnerLinks links = programPartnerLinks(),
       QWidget* parent = nullptr);
  ~crm1() override;

  // ---- the screen's actions, as its controls run them -----------------------
  void composeFilter();
  void add();
  void edit();
  void remove();
  void clearMarks();
  void toggleMark();
  void moreSearch();
  void resetChoices();
  void choose();  // Enter, a double-click on a name, "Návrat"
  void findCustomerNumber();
  // A choice in one of the four value lists (0 Oblast, 1 Kategorie, 2 Region, 3 Zaměření).
  void listChosen(int list);
  // Fills the four value lists from the data (keeping what can be kept).
  void fillLists();

  // ---- state ------------------------------------------------------------------
  bool picker() const { return picker_; }
  bool listsFilled() const { return filled_; }
  bool listsSet() const { return set_; }
  ListConditions conditions() const;

  // ---- controls ---------------------------------------------------------------
  obr::ui::obgrid* grid() const { return grid_; }
  QComboBox* modeBox() const { return mode_; }
  obr::ui::get* searchText() const { return text_; }
  obr::ui::oboptions* markedOption() const { return marked_; }
  obr::ui::obcheck* inactiveCheck() const { return inactive_; }
  QWidget* searchPanel() const { return panel_; }
  QComboBox* valueList(int list) const { return lists_[static_cast<std::size_t>(list)]; }
  QWidget* maintenance() const { return maintenance_; }
  QPushButton* buttonNamed(const QString& name) const;
  // The detail panel's display of a field, by its object name ("txtFirma").
  QLineEdit* detail(const QString& name) const;
  QLabel* detailLabel(const QString& name) const;

 protected:
  void init() override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* addButton(QPushButton* b, QWidget* parentLayoutOwner = nullptr);
  QPushButton* linkButton(const QString& name, const QString& caption, const QString& screenName);
  void buildDetails(QGridLayout* g, QWidget* page);
  // After a stored add or edit, or a deletion: the value lists now or later.
  void afterStoredChange();
  // Stores the marks changed on rows the user has left.
  void storeLeftMarks();
  void rowMoved();
  void refreshList();

  PartnerLinks links_;
  db::Table& adresys_;
  std::unique_ptr<SaveSession> callerView_;
  bool picker_;
  int qmain_;
  bool filled_ = false;
  bool set_ = false;
  std::vector<std::vector<std::string>> values_;  // the four value lists, first entry left out

  obr::ui::obgrid* grid_;
  QComboBox* mode_;
  obr::ui::get* text_;
  obr::ui::oboptions* marked_;
  obr::ui::obcheck* inactive_;
  QWidget* panel_;
  std::vector<QComboBox*> lists_;
  QWidget* maintenance_;
  std::vector<QPushButton*> buttons_;
  QPushButton* detailButton_ = nullptr;
  QScrollArea* detailsArea_ = nullptr;
};

// The search by customer number of the customer ipra: an internal number
// among the listed partners, else a contact person's customer card.
class hlintc : public obr::ui::formular {
  Q_OBJECT
 public:
  hlintc(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* entry() const { return entry_; }
  QPushButton* ok() const { return ok_; }

 private:
  void find();
  obr::ui::get* entry_;
  QPushButton* ok_;
};

}  // namespace obr::partners::ui
