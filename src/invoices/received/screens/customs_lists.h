#pragma once
// The lists of the ties between foreign received invoices and the
// customs-declaration records kept beside them in `dofa`
// (foreign_invoice.h):
//   u2vyjcd   the customs records of one invoice (its link key, number and
//             subject given);
//   u2vyjcdp  the invoices of one customs record (`qporci`, `qnazev`,
//             `qjvazkli`), or with `qjcdf` 1 the invoices tied to none, where
//             "Přidat" ties the chosen one.
// "Oprava" corrects the listed row in the foreign correction, "Zrušit"
// deletes it after the question; closing leaves `dofa` unfiltered.

#include <QPushButton>
#include <string>

#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_links.h"

namespace obr::invoices::received::ui {

class CustomsList : public obr::ui::formular {
  Q_OBJECT
 public:
  obr::ui::obgrid* grid() const { return grid_; }
  QPushButton* buttonNamed(const QString& name) const;

  virtual void addRow() = 0;
  void correctRow();
  void removeRow();
  void close();

 protected:
  CustomsList(Session& session, obr::ui::ScreenHost& host, const QString& name, obr::ui::ScreenLinks links,
              bool declarationColumn, QWidget* parent);
  // The list's condition, applied at opening, and its caption.
  void narrow(db::Predicate condition, const std::string& caption);

  db::Table& dofa_;
  obr::ui::ScreenLinks links_;

 private:
  obr::ui::obgrid* grid_;
  std::vector<QPushButton*> buttons_;
};

class u2vyjcd : public CustomsList {
  Q_OBJECT
 public:
  u2vyjcd(Session& session, obr::ui::ScreenHost& host, std::string invoiceKey, long long number, std::string subject,
          obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);
  // "Přidat": a journal row in the journal's entry form.
  void addRow() override;

 protected:
  void init() override;

 private:
  std::string key_, subject_;
  long long number_;
};

class u2vyjcdp : public CustomsList {
  Q_OBJECT
 public:
  u2vyjcdp(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);
  // "Přidat": ties the chosen invoice to the customs record and stores it.
  void addRow() override;

 protected:
  void init() override;
};

// u2vyjcd of the invoice `dofa` stands on.
int open_u2vyjcd(Session& s, obr::ui::ScreenHost& host);
int open_u2vyjcdp(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::invoices::received::ui
