#pragma once
// The print dialogs of the payment order, one payer account at a time
// ("Tisk příkazu"): "eizappu2" in CZK, "eizappueu" in the invoices'
// currency, "eizappu7" the rows of one due date (those already sent or
// cleared too) and "eizappup", the older print of one account. Each shows
// the account list (account and total) and the date; "OK" prints through
// order_print.h: the first group through the print dialog, the further
// ones straight to the printer that dialog had chosen (the first installed
// one when it had none), except in "eizappup", which opens the dialog for
// every group. "Storno" closes without printing.

#include <QString>

#include "payments/order_print.h"
#include "runtime/report.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/print_devices.h"
#include "runtime/screens/screen_host.h"

namespace obr::payments::ui {

// The older print of one account, opened by name only.
inline const QString kPrintOlder = QStringLiteral("eizappup");

class orderprint : public obr::ui::formular {
  Q_OBJECT
 public:
  obr::ui::obcombo* accounts() const { return list_; }
  obr::ui::get* date() const { return date_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  OrderPrintKind kind() const { return kind_; }
  // What the last "OK" did.
  const OrderPrintResult& result() const { return result_; }

  void print();

 protected:
  orderprint(Session& session, obr::ui::ScreenHost& host, const QString& name, OrderPrintKind kind,
             const report::ReportRegistry& registry, obr::ui::PrintDevices devices, QWidget* parent);
  void init() override;
  void done(int result) override;

 private:
  void printDialog();
  bool printDirect();

  OrderPrintKind kind_;
  const report::ReportRegistry& registry_;
  obr::ui::PrintDevices devices_;
  QString printerInUse_;
  OrderPrintResult result_;
  obr::ui::obcombo* list_;
  obr::ui::get* date_;
  obr::ui::tlacitko* ok_;
  obr::ui::tlacitko* cancel_;
};

class eizappu2 : public orderprint {
  Q_OBJECT
 public:
  eizappu2(Session& session, obr::ui::ScreenHost& host, const report::ReportRegistry& registry = report::programReports(),
           obr::ui::PrintDevices devices = obr::ui::PrintDevices::system(), QWidget* parent = nullptr)
      : orderprint(session, host, QStringLiteral("eizappu2"), OrderPrintKind::OneAccount, registry, std::move(devices),
                   parent) {}
};

class eizappueu : public orderprint {
  Q_OBJECT
 public:
  eizappueu(Session& session, obr::ui::ScreenHost& host,
            const report::ReportRegistry& registry = report::programReports(),
            obr::ui::PrintDevices devices = obr::ui::PrintDevices::system(), QWidget* parent = nullptr)
      : orderprint(session, host, QStringLiteral("eizappueu"), OrderPrintKind::InEuro, registry, std::move(devices),
                   parent) {}
};

class eizappu7 : public orderprint {
  Q_OBJECT
 public:
  eizappu7(Session& session, obr::ui::ScreenHost& host, const report::ReportRegistry& registry = report::programReports(),
           obr::ui::PrintDevices devices = obr::ui::PrintDevices::system(), QWidget* parent = nullptr)
      : orderprint(session, host, QStringLiteral("eizappu7"), OrderPrintKind::ByDue, registry, std::move(devices),
                   parent) {}
};

class eizappup : public orderprint {
  Q_OBJECT
 public:
  eizappup(Session& session, obr::ui::ScreenHost& host, const report::ReportRegistry& registry = report::programReports(),
           obr::ui::PrintDevices devices = obr::ui::PrintDevices::system(), QWidget* parent = nullptr)
      : orderprint(session, host, QStringLiteral("eizappup"), OrderPrintKind::Older, registry, std::move(devices),
                   parent) {}
};

}  // namespace obr::payments::ui
