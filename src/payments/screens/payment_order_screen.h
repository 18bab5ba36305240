#pragma once
// The payment order screen "prikuhr": the firm's standalone payment
// templates (`hrtipu`), which the user ticks and puts into the order, and
// the order itself (`vprikaz`), whose rows are deleted, printed, sent to
// the bank, exported or refilled from the archive. Under the pages stand
// the order's total and count. The prints ("eizappu2", "eizappueu",
// "eizappu7") and the send dialog ("eizappu1") are opened through the
// screen links; their buttons wait with "Připravuje se" until they exist.
//
// Rights of the task: writing (templates added and corrected, ticks into
// the order, prints, send, the archive's return) needs 2, deleting 3;
// with 1 the screen only shows.
//
// The dialogs it opens: "eizappu5" (a template's values), "eizappu6" (the
// payer account of the templates put into the order) and "eizappu3" (the
// archive of sent batches, with "eizappu3d" showing one batch's rows).

#include <QString>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/zalozky.h"

namespace obr::payments::ui {

inline const QString kPrintOneAccount = QStringLiteral("eizappu2");
inline const QString kPrintInEuro = QStringLiteral("eizappueu");
inline const QString kPrintByDue = QStringLiteral("eizappu7");
inline const QString kSendToBank = QStringLiteral("eizappu1");
inline const std::string kNoItem = "Není vybrána žádná položka.";

// "Příkaz k úhradě = " + the first 20 characters of `qfirma` + two blanks + `qqrok`.
QString orderCaption(const SharedValues& v);

class prikuhr : public obr::ui::formular {
  Q_OBJECT
 public:
  prikuhr(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links, QWidget* parent = nullptr);

  obr::ui::zalozky* pages() const { return pages_; }
  obr::ui::obgrid* templates() const { return templates_; }
  obr::ui::obgrid* order() const { return order_; }
  obr::ui::get* total() const { return total_; }
  obr::ui::get* count() const { return count_; }
  obr::ui::get* rowsPerGroup() const { return maxRows_; }
  QPushButton* buttonNamed(const QString& name) const;

  // The actions, as the buttons and cells run them.
  void showPage(int page);  // 1 templates, 2 order
  void addTemplate();
  void editTemplate();
  void deleteTemplate();
  void ticksIntoOrder();
  void printTemplates();
  void deleteOrderRow();
  void openLinked(const QString& name);
  void openArchive();
  void exportOrder();
  void templateCellClicked(int column);
  void templateHeaderClicked(int column);
  // Brings the screen in line after a dialog closed.
  void activate();

 protected:
  void init() override;
  void done(int result) override;

 private:
  void recount();
  bool allowed(int right) const;
  void chooseAccount();
  QPushButton* linkButton(const QString& name, const QString& caption, const QString& tip, const QString& link);

  const obr::ui::ScreenLinks& links_;
  obr::ui::zalozky* pages_;
  obr::ui::obgrid* templates_;
  obr::ui::obgrid* order_;
  obr::ui::get* total_;
  obr::ui::get* count_;
  obr::ui::get* maxRows_;
  QWidget* templatesPage_;
  QWidget* orderPage_;
  std::int64_t counted_ = 0;
};

// The template entry: six fields bound to the values "nazev", "doduc",
// "castka", "vars", "kons", "spec"; "OK" sets `qnavrat` true, "Storno" false.
class eizappu5 : public obr::ui::formular {
  Q_OBJECT
 public:
  eizappu5(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* field(const char* value) const;
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  obr::ui::tlacitko* ok_;
  obr::ui::tlacitko* cancel_;
};

// The payer-account choice over the firm's `bucty`: the chosen row stays
// current and its `ubucet` goes into `qbucty`; "OK" and "Konec" both close.
class eizappu6 : public obr::ui::formular {
  Q_OBJECT
 public:
  eizappu6(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::obcombo* accounts() const { return list_; }

 protected:
  void init() override;

 private:
  obr::ui::obcombo* list_;
};

// The archive of sent batches over the batch list `soubor6`.
class eizappu3 : public obr::ui::formular {
  Q_OBJECT
 public:
  eizappu3(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  ~eizappu3() override;
  obr::ui::obcombo* batches() const { return list_; }
  QPushButton* buttonNamed(const QString& name) const;
  // The chosen batch's key.
  const std::string& chosen() const { return chosen_; }
  void choose(const std::string& key) { chosen_ = key; }

  void detail();
  void giveBack();

 protected:
  void init() override;
  void done(int result) override;

 private:
  obr::ui::obcombo* list_;
  std::string chosen_;
};

// One batch's archive rows, every column, read only.
class eizappu3d : public obr::ui::formular {
  Q_OBJECT
 public:
  eizappu3d(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::obgrid* rows() const { return grid_; }

 private:
  obr::ui::obgrid* grid_;
};

}  // namespace obr::payments::ui
