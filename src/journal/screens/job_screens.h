#pragma once
// The jobs register u2sezak and the screens of one job: the job entry
// u2sezakp, the job account entry u2zakucp, the job detail u2sezakr and the
// journal rows of one job account u2sezakde. The rules are logic
// (journal/jobs.h, journal/job_entry.h); these screens bind them.
//
// The register shares its element denials with the overview (form name
// U2DHIM), the four screens of one job theirs (U2DHIMP). Screens of the
// jobs that are not here (search, overview, template list, maintenance,
// the partner picker) are opened by name through the links; a button whose
// screen has no opener stays disabled and says "Připravuje se".
//
// Each family is defined in a file of its own: job_register.cpp,
// job_entry_forms.cpp (the job, its account and its note), job_detail.cpp,
// job_template_screens.cpp, job_overview.cpp and job_maintenance_screens.cpp.

#include <QLabel>
#include <filesystem>
#include <QString>

#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_links.h"

namespace obr::journal::ui {

namespace jobscreen {
inline const QString kSearch = QStringLiteral("u2zakpdm");          // the job search dialog
inline const QString kUnmatched = QStringLiteral("u2sezakdk");      // journal rows on accounts a job lacks
inline const QString kTemplate = QStringLiteral("u2sezakta");       // the template of job accounts
inline const QString kConditions = QStringLiteral("u2datkoz");      // the overview's conditions
inline const QString kOverview = QStringLiteral("u2sezakt");        // plan against actual with the margin
inline const QString kNote = QStringLiteral("u2sezpozn");           // the job's note
inline const QString kDateRange = QStringLiteral("u2datkou");       // a date type and range, opened by name only
inline const QString kPartnerPicker = QStringLiteral("pradre");     // "Odběratel" of the job entry
inline const QString kFillFromJournal = QStringLiteral("u2sezak.doplneni");  // the maintenance functions
inline const QString kRebuildOrders = QStringLiteral("u2sezak.setrideni");
inline const QString kDuplicates = QStringLiteral("u2sezak.duplicity");
inline const QString kYearTransfer = QStringLiteral("u2sezak.prevod");
}  // namespace jobscreen

// Who the login is for the register: the installation's job maintainers
// and administrators see the maintenance buttons and edit the close date;
// only administrators see the year transfer.
struct JobRights {
  bool maintainer = false;
  bool administrator = false;
};

class u2sezak : public obr::ui::formular {
  Q_OBJECT
 public:
  u2sezak(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, JobRights rights,
          QWidget* parent = nullptr);

  obr::ui::obgrid* list() const { return marginList_ ? marginGrid_ : grid_; }
  bool marginList() const { return marginList_; }
  QCheckBox* centreBox() const { return centreBox_; }
  obr::ui::obcombo* centrePicker() const { return centres_; }
  QPushButton* button(const QString& name) const;

  void addJob();
  void correctJob();
  void removeJob();
  void showAll();
  void refreshActuals();
  void overviewWithConditions();
  void openDetail();
  void checkAccounts();
  void centreToggled(bool on);
  void centreChosen();
  void sortBy(int column);

 protected:
  void init() override;

 private:
  struct Sorted {
    QString header;
    const char* tag;
  };
  void filterByCentre();
  void openEntry(bool adding);
  void needsScreen(QPushButton* b, const QString& name);
  obr::ui::obgrid* makeList(const QString& name, bool margins);

  obr::ui::ScreenLinks links_;
  JobRights rights_;
  db::Table& zakazky_;
  bool marginList_ = false;
  std::string centre_;
  obr::ui::obgrid* grid_;
  obr::ui::obgrid* marginGrid_;
  QCheckBox* centreBox_;
  obr::ui::obcombo* centres_;
  std::vector<QPushButton*> buttons_;
};

class u2sezakp : public obr::ui::formular {
  Q_OBJECT
 public:
  u2sezakp(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, QWidget* parent = nullptr);

  obr::ui::get* numberField() const { return number_; }
  obr::ui::get* nameField() const { return name_; }
  obr::ui::get* customerField() const { return customer_; }
  obr::ui::get* customerNumber() const { return customerNumber_; }
  QPushButton* customerButton() const { return pick_; }
  obr::ui::obcombo* centreList() const { return centres_; }
  obr::ui::dotazsave* savePair() const { return save_; }

  void save();
  void cancel();
  void pickCustomer();
  void nameEntered(bool clicked);
  void centreLeft();

 protected:
  void init() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  obr::ui::ScreenLinks links_;
  db::Table& zakazky_;
  bool adding_ = false;
  obr::ui::get* number_;
  obr::ui::get* name_;
  obr::ui::get* customer_;
  obr::ui::get* customerNumber_;
  QPushButton* pick_;
  obr::ui::obcombo* centres_;
  obr::ui::dotazsave* save_;
};

class ValidationScreens;

// An entry of an account and what it books (a job's account, a row of the
// template): the account's checks run once the field is left, after it has
// stored what was typed.
class JobAccountForm : public obr::ui::formular {
  Q_OBJECT
 public:
  obr::ui::get* accountField() const { return account_; }
  obr::ui::oboptions* kinds() const { return kinds_; }
  obr::ui::dotazsave* savePair() const { return save_; }

  void accountLeft();

 protected:
  JobAccountForm(Session& session, obr::ui::ScreenHost& host, const QString& name, QWidget* parent);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The checks of the account in `qmd`, and the field that takes the focus after them.
  virtual void checkAccount(ValidationScreens& dialogs) = 0;
  virtual QWidget* afterAccount() const = 0;

  obr::ui::get* account_ = nullptr;
  obr::ui::oboptions* kinds_ = nullptr;
  obr::ui::dotazsave* save_ = nullptr;

 private:
  bool checking_ = false;
};

class u2zakucp : public JobAccountForm {
  Q_OBJECT
 public:
  u2zakucp(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::obcombo* templateList() const { return template_; }
  obr::ui::get* planField() const { return plan_; }

  void templateChosen();
  void save();
  void cancel();

 protected:
  void init() override;
  void checkAccount(ValidationScreens& dialogs) override;
  QWidget* afterAccount() const override { return plan_; }

 private:
  db::Table& zakucty_;
  obr::ui::obcombo* template_;
  obr::ui::get* plan_;
};

class u2sezakr : public obr::ui::formular {
  Q_OBJECT
 public:
  u2sezakr(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::obgrid* list() const { return grid_; }
  // The totals panel's cell as shown (row 1..6, column 1..3), empty where none is shown.
  QString total(int row, int col) const;

  void addAccount();
  void correctAccount();
  void removeAccount();
  void openRows();
  void print();

 protected:
  void init() override;

 private:
  void recompute();

  db::Table& zakucty_;
  obr::ui::obgrid* grid_;
  std::vector<std::vector<obr::ui::get*>> totals_;
};

class u2sezakde : public obr::ui::formular {
  Q_OBJECT
 public:
  u2sezakde(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::obgrid* list() const { return grid_; }
  void exportRows();
  void print();

 private:
  obr::ui::obgrid* grid_;
};

// The journal rows with a job number on an account their job lacks, from
// the register's check of accounts (the work table `pdenik`).
class u2sezakdk : public obr::ui::formular {
  Q_OBJECT
 public:
  u2sezakdk(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::obgrid* list() const { return grid_; }
  void print();

 protected:
  void init() override;

 private:
  db::Table& pdenik_;
  obr::ui::obgrid* grid_;
};

// The template of job accounts `vzakucty` and its row entry.
class u2sezakta : public obr::ui::formular {
  Q_OBJECT
 public:
  u2sezakta(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::obgrid* list() const { return grid_; }

  void addRow();
  void removeRow();
  void printTemplate();
  // The jobs on the current template account, printed or exported.
  void jobsOnAccount(bool exportThem);

 protected:
  void init() override;

 private:
  db::Table& vzakucty_;
  obr::ui::obgrid* grid_;
};

class u2zakucpt : public JobAccountForm {
  Q_OBJECT
 public:
  u2zakucpt(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* descriptionField() const { return description_; }

  void save();
  void cancel();

 protected:
  void init() override;
  void checkAccount(ValidationScreens& dialogs) override;
  QWidget* afterAccount() const override { return description_; }

 private:
  obr::ui::get* description_;
};

// A plain read-only view of every column of a table, closed by "Konec".
class JobTableView : public obr::ui::formular {
  Q_OBJECT
 public:
  JobTableView(Session& session, obr::ui::ScreenHost& host, db::Table& table, QWidget* parent = nullptr);
  obr::ui::obgrid* list() const { return grid_; }

 private:
  obr::ui::obgrid* grid_;
};

// The jobs overview: the register's listed jobs with plan against actual
// and margin as the last refresh stored them; a double click on the close
// date closes or reopens a job in accounting.
class u2sezakt : public obr::ui::formular {
  Q_OBJECT
 public:
  u2sezakt(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::obgrid* list() const { return grid_; }
  QLabel* marginCondition() const { return condition_; }

  // The list's columns that act.
  static constexpr int kNumberColumn = 0;
  static constexpr int kCloseColumn = 17;

  void toggleClose();
  void openDetail();
  void printAll();
  void printOne();
  void closeDateDialog();
  void sortBy(int column);

 protected:
  void init() override;

 private:
  db::Table& zakazky_;
  obr::ui::obgrid* grid_;
  QLabel* condition_;
};

// The close date to stamp, `Qmaxdat`.
class u2pdmduk : public obr::ui::formular {
  Q_OBJECT
 public:
  u2pdmduk(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::get* dateField() const { return date_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  obr::ui::get* date_;
  QPushButton* ok_;
  QPushButton* back_;
};

// The note of the job current in `zakazky`.
class u2sezpozn : public obr::ui::formular {
  Q_OBJECT
 public:
  u2sezpozn(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::editace* noteEdit() const { return note_; }
  QPushButton* endButton() const { return end_; }

 protected:
  void init() override;

 private:
  obr::ui::editace* note_;
  QPushButton* end_;
};

// Openers by screen name. The actuals are a procedure over the current job.
int open_u2sezak(Session& s, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, JobRights rights);
int open_u2zakucp(Session& s, obr::ui::ScreenHost& host);
int open_u2zakvyp(Session& s, obr::ui::ScreenHost& host);
int open_u2sezakdk(Session& s, obr::ui::ScreenHost& host);
int open_u2sezakt(Session& s, obr::ui::ScreenHost& host);
// "Rušení duplicit": the search, then its findings in a plain view.
int open_jobDuplicates(Session& s, obr::ui::ScreenHost& host);
// "Dopln.zak.do deniku": the fill of jobs and job accounts from the journal.
int open_jobFill(Session& s, obr::ui::ScreenHost& host);
// "Setřídění zak.": the rebuild of the job tables' orders; the register
// that opened it closes afterwards. A table another user holds goes to the
// program's error handler and the rebuild stops.
int open_jobRebuild(Session& s, obr::ui::ScreenHost& host);
// "přeVod zakázek": the year transfer from this firm's folder of the
// previous year; the carried jobs are shown in a plain view before their
// previous-year sums are set. A root without a year, a missing folder or
// table goes to the program's error handler and nothing changes.
int open_jobTransfer(Session& s, obr::ui::ScreenHost& host);
int open_u2sezakta(Session& s, obr::ui::ScreenHost& host);
int open_u2pdmduk(Session& s, obr::ui::ScreenHost& host);
int open_u2sezpozn(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::journal::ui
