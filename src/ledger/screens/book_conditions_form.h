#pragma once
// The invoice book's conditions "eipdmfap": which received or issued
// documents the book lists, in which order and at which reference date. The
// book is told by the table current when the form opens. Every control is
// bound to its shared value; what the form does besides is in
// ledger/conditions_rules.h.

#include <QComboBox>

#include "ledger/book_conditions.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_links.h"

namespace obr::ledger::ui {

inline const QString kConditionsScreen = QStringLiteral("eipdmfap");
// The installation ivb's edition: the partner's ARE code, country and
// category besides, no document-number range, no mail address from the pick.
inline const QString kPartnerCodesConditionsScreen = QStringLiteral("eipdmfape");
inline const QString kPartnerPicker = QStringLiteral("crm1");

class eipdmfap : public obr::ui::formular {
  Q_OBJECT
 public:
  eipdmfap(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, QWidget* parent = nullptr);
  eipdmfap(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, BookVariant variant,
           QWidget* parent = nullptr);

  Book book() const { return book_; }
  BookVariant variant() const { return variant_; }
  obr::ui::get* field(const QString& name) const;
  obr::ui::oboptions* options(const QString& name) const;
  QComboBox* currencyList() const { return currency_; }
  QComboBox* vatKindList() const { return vatKind_; }
  obr::ui::obcombo* centreList() const { return centres_; }

  // The actions as their controls run them.
  void choosePartner();
  void partnerNameLeft();
  void centreLeft();
  void currencyLeft();
  // `chosen`: the user picked the list's current row; otherwise it was passed through.
  void vatKindLeft(bool chosen);
  void accepted();
  void returned();

 protected:
  void init() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  obr::ui::ScreenLinks links_;
  Book book_ = Book::Received;
  BookVariant variant_ = BookVariant::Standard;
  bool vatKindChosen_ = false;
  obr::ui::obcombo* centres_ = nullptr;
  QComboBox* currency_ = nullptr;
  QComboBox* vatKind_ = nullptr;
  obr::ui::get* partnerName_ = nullptr;
};

int open_eipdmfap(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);
int open_eipdmfape(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

}  // namespace obr::ledger::ui
