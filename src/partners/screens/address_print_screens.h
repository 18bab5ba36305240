#pragma once
// The address prints "crmtskad" ("Tisk") of the partners or the contact
// persons, and the label-sheet choice "crmlbls" ("Výběr štítků") of a
// partly used first sheet.
//
//   partners::ui::open_crmtskad(session, host, db::Value("adresys"));
//
// The source ("adrekos" the contact persons, any other text the partners)
// is open and positioned, its filter the rows its list shows. The screen
// builds the work cursor "curtisk" for the chosen range and form, hands it
// to the print dialog and closes after the dialog returns.

#include <QPushButton>
#include <array>

#include "runtime/db/value.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"

namespace obr::partners::ui {

inline const QString kPrintScreen = QStringLiteral("crmtskad");
inline const QString kLabelsScreen = QStringLiteral("crmlbls");
inline const std::string kWrongParameter = "Špatný parametr.";
inline const std::string kNoLabel = "Musí být vybrán alespoň jeden štítek!";

// Opens the print screen; a parameter that is not text shows
// kWrongParameter and nothing opens (QDialog::Rejected).
int open_crmtskad(Session& s, obr::ui::ScreenHost& host, const db::Value& source);

class crmtskad : public obr::ui::formular {
  Q_OBJECT
 public:
  crmtskad(Session& session, obr::ui::ScreenHost& host, bool persons, QWidget* parent = nullptr);
  // "Tisk".
  void print();
  bool persons() const { return persons_; }
  obr::ui::oboptions* range() const { return range_; }
  obr::ui::oboptions* type() const { return type_; }
  obr::ui::obcheck* incompleteSheet() const { return incomplete_; }
  obr::ui::obcheck* nameFirst() const { return nameFirst_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  bool persons_;
  obr::ui::oboptions* range_;
  obr::ui::oboptions* type_;
  obr::ui::obcheck* incomplete_;
  obr::ui::obcheck* nameFirst_;
  QPushButton* print_;
  QPushButton* back_;
};

// The 21 labels of a sheet in 7 rows of 3, numbered in the order the label
// form fills them (row by row). The answer is the count of used labels,
// or -1 for nothing to print.
class crmlbls : public obr::ui::formular {
  Q_OBJECT
 public:
  crmlbls(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  int answer() const { return answer_; }
  // The label of position n (1 .. 21).
  QPushButton* position(int n) const { return positions_[static_cast<std::size_t>(n - 1)]; }
  // Whether the position shows as remaining (blue-grey) or used (grey).
  bool remaining(int n) const;
  QPushButton* okButton() const { return ok_; }
  QPushButton* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  void click(int n);
  std::array<QPushButton*, 21> positions_{};
  QPushButton* ok_;
  QPushButton* back_;
  int answer_ = -1;
};

}  // namespace obr::partners::ui
