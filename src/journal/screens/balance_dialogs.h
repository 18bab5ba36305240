#pragma once
// The balance of an account at a date (u2ucdat) and the dialogs that only
// ask for an account and a date range (u2ucdau, u2ucdau1, u2ucdau2 with a
// block). All are bound to the shared values `Qucet`, `datod`, `datdo`
// (and `Qblok`); callers preset them and read them back. u2ucdat computes
// the balance (journal/balance.h) whenever one of its fields is left,
// shows it and leaves the closing balance in `Qstav`; "Návrat" puts the
// journal back on the row it stood on when the screen opened. Its
// receivables-and-payables variant u2ucdatk computes only when the end
// date is left and does not move the journal.
//
// The fields type over what they show while the screen is open. None of
// these screens writes to a table, so none asks about unsaved changes.

#include <QGridLayout>
#include <optional>

#include "journal/balance.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"

namespace obr::journal::ui {

inline const QString kBalanceTitle = QStringLiteral(" Výběr účtu a datumu");
inline const QString kAccountTip = QStringLiteral("Vlož č.účtu, pro syntetiku kratší o analytiku");

// The fields the balance screens and the account dialogs share.
class AccountAndRange : public obr::ui::formular {
  Q_OBJECT
 public:
  obr::ui::get* accountField() const { return account_; }
  obr::ui::get* fromField() const { return from_; }
  obr::ui::get* toField() const { return to_; }
  obr::ui::textbold* heading() const { return heading_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  // `accountMask` empty: the account field takes any text. Labels of the
  // account and the start date; an empty end-date label leaves it out.
  AccountAndRange(Session& session, obr::ui::ScreenHost& host, const QString& name, const QString& heading,
                  const QString& accountMask, const QString& accountLabel, const QString& fromLabel,
                  const QString& toLabel, QWidget* parent);
  void init() override;
  void changeEvent(QEvent* e) override;
  // Where the screen adds rows below the three fields.
  QGridLayout* grid() const { return grid_; }
  int nextRow() const { return row_; }
  void addRow(QWidget* label, QWidget* field);

  obr::ui::buttonnavrat* back_;

 private:
  obr::ui::textbold* heading_;
  obr::ui::get* account_;
  obr::ui::get* from_;
  obr::ui::get* to_;
  QGridLayout* grid_;
  int row_ = 0;
};

class u2ucdat : public AccountAndRange {
  Q_OBJECT
 public:
  enum class Variant {
    Balance,                 // u2ucdat
    ReceivablesAndPayables,  // u2ucdatk
  };
  u2ucdat(Session& session, obr::ui::ScreenHost& host, Variant variant = Variant::Balance, QWidget* parent = nullptr);

  // The last computation; nothing before the first.
  const std::optional<AccountBalance>& result() const { return result_; }
  void compute();

  obr::ui::saybily* openingField() const { return opening_; }
  obr::ui::saybily* debitField() const { return debit_; }
  obr::ui::saybily* creditField() const { return credit_; }
  obr::ui::saybily* closingField() const { return closing_; }

 protected:
  void init() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  obr::ui::saybily* result(const QString& name, const QString& label, const QString& tip = {});

  Variant variant_;
  std::optional<AccountBalance> result_;
  std::int64_t journalRow_ = 0;
  obr::ui::saybily* opening_;
  obr::ui::saybily* debit_;
  obr::ui::saybily* credit_;
  obr::ui::saybily* closing_;
};

class u2ucdau : public AccountAndRange {
  Q_OBJECT
 public:
  enum class Variant {
    Plain,      // u2ucdau
    Plain1,     // u2ucdau1, the same dialog under a second name
    WithBlock,  // u2ucdau2: "Saldo k účtu:" and the block
  };
  u2ucdau(Session& session, obr::ui::ScreenHost& host, Variant variant = Variant::Plain, QWidget* parent = nullptr);

  // The block field of u2ucdau2; none otherwise.
  obr::ui::get* blockField() const { return block_; }

 private:
  obr::ui::get* block_ = nullptr;
};

// Openers by screen name, for the screens that open these dialogs.
int open_u2ucdat(Session& s, obr::ui::ScreenHost& host);
int open_u2ucdatk(Session& s, obr::ui::ScreenHost& host);
int open_u2ucdau(Session& s, obr::ui::ScreenHost& host);
int open_u2ucdau1(Session& s, obr::ui::ScreenHost& host);
int open_u2ucdau2(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::journal::ui
