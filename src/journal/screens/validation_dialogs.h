#pragma once
// The dialogs of the posting checks (journal/validations.h): the account
// dialog u2konuce and the date dialog u2konda1, and ValidationScreens, the
// implementation of ValidationDialogs that a posting screen hands to the
// checks:
//
//   ValidationScreens dialogs(session(), host());
//   AccountCheck a = checkAccount(session(), field->text().toStdString(), dialogs);
//
// Both dialogs only collect what the user types; the checks decide. Neither
// asks about unsaved changes when it closes: the caller's pending rows are
// the caller's.

#include <QString>
#include <functional>
#include <string>

#include "journal/validations.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"

namespace obr::journal::ui {

// Opens the chart browser over the session's `rozvrh` and returns when it
// closes, the chart standing on the row the user left it on.
using ChartBrowser = std::function<void(Session&, obr::ui::ScreenHost&)>;

// The chart browser of the program: the code lists' u2rozvrh, opened
// through the host. An empty browser leaves the dialog's button disabled.
ChartBrowser programChartBrowser();

// "Kontrola účtu - " or "Kontrola datumu - " + the trimmed `Qfirma` + " " + `Qqrok`.
QString checkCaption(const QString& prefix, const SharedValues& v);

inline const QString kAccountNotInChart = QStringLiteral("Vložený účet není v účtovém rozvrhu");
inline const QString kDateOutOfRange = QStringLiteral("Vložený datum je mimo požadovaný rozsah");

class u2konuce : public obr::ui::formular {
  Q_OBJECT
 public:
  u2konuce(Session& session, obr::ui::ScreenHost& host, const std::string& proposal, ChartBrowser browser,
           QWidget* parent = nullptr);

  // The field as the user left it, trimmed.
  std::string account() const;

  obr::ui::get* accountField() const { return field_; }
  obr::ui::button* browserButton() const { return browse_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  void leaveField();
  void pickFromChart();
  void back();

  ChartBrowser browser_;
  int length_;
  obr::ui::get* field_;
  obr::ui::button* browse_;
  obr::ui::buttonnavrat* back_;
};

class u2konda1 : public obr::ui::formular {
  Q_OBJECT
 public:
  u2konda1(Session& session, obr::ui::ScreenHost& host, Date given, QWidget* parent = nullptr);

  // The last date the field took.
  Date date() const { return date_.date(); }

  obr::ui::get* dateField() const { return field_; }
  obr::ui::get* fromField() const { return from_; }
  obr::ui::get* toField() const { return to_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  db::Value date_;
  obr::ui::get* from_;
  obr::ui::get* to_;
  obr::ui::get* field_;
  obr::ui::buttonnavrat* back_;
};

// The checks' dialogs as the program's screens, opened through the host.
class ValidationScreens : public ValidationDialogs {
 public:
  ValidationScreens(Session& session, obr::ui::ScreenHost& host, ChartBrowser browser = programChartBrowser());

  std::string correctAccount(const std::string& proposal) override;
  Date correctDate(Date given) override;

 private:
  Session& session_;
  obr::ui::ScreenHost& host_;
  ChartBrowser browser_;
};

}  // namespace obr::journal::ui
