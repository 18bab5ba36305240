#pragma once
// The VAT recapitulation of an issued document being composed (`fazaokza`)
// and its "Zaokrouhlit": the band sums of the lines (codelists::bandSums,
// the one band rule of the invoice lines), the document rounding through
// ZAOKDOKLAD and the conversion between the currency and crowns.
//
//   invoices::fazaokza(session, fsoub);   // qzabdph22 ... qcelkemc, qzazdph22 ... qcelkezc, qhalere
//
// A document is in a foreign currency when its rate `Qkurzh` is neither 0
// nor 1 (a rate for one unit may well be below 1, as for forints); its
// lines are in that currency when `QFAKVKC` is 2, in crowns when it is 1.

#include <array>
#include <string>

#include "codelists/price_list.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::invoices {

struct RecapSettings {
  codelists::RecapRules rules;
  // The document rounding applies: the form of payment holds "HOTO" in any
  // case, or `Qzaokfakt`.
  bool rounding = false;
  Decimal rate = 1;   // `Qkurzh`
  int fakvkc = 1;     // `QFAKVKC`

  // From the shared values and the header's form of payment.
  static RecapSettings of(const SharedValues& v, std::string_view formOfPayment);
  bool foreign() const { return rate != Decimal(0) && rate != Decimal(1); }
};

struct FullRecap {
  codelists::Recapitulation czk;
  std::array<Decimal, 4> currencyBase{}, currencyTotal{};
  Decimal currencyBaseSum, currencyTotalSum;
  Decimal halere;
};

// The recapitulation over the visible lines, published into the shared
// values; the scratch texts `qTEXT`, `qNAZEV`, `qRETEZ` (30 blanks) and
// `qCISDOKL` (6 blanks) cleared; the lines left at their first line.
FullRecap fazaokza(Session& s, db::Table& fsoub);
// The same computation with the settings given, published as well.
FullRecap fazaokza(Session& s, db::Table& fsoub, const RecapSettings& settings);

// "Zaokrouhlit": the current bands (the shared values) rounded by
// ZAOKDOKLAD with the configured `qzaokdokl`, whatever the form of payment
// or the currency, published, and the line "zaokrouhlení" at rate 0 with the
// difference `qhalere` appended at the end of the lines (amount 0 when
// nothing was rounded). Returns the difference. Throws db::DbError when the
// line cannot be written.
Decimal roundDocument(Session& s, db::Table& fsoub, const std::string& vazkli);

// The document rounding of bands already summed: ZAOKDOKLAD with the
// configured `qzaokdokl`; the difference goes into the first band whose
// base is not 0, the totals and sums follow. Returns the difference.
Decimal roundBands(Session& s, codelists::Recapitulation& r);

// Per band the recapitulation values as published: {base, VAT, total}
// names, the exempt band without VAT.
inline constexpr std::array<const char*, 4> kBaseNames{"qzabdph22", "qzabdph5", "qzabdphn", "qzabdph0"};
inline constexpr std::array<const char*, 3> kVatNames{"qdph22", "qdph5", "qdphn"};
inline constexpr std::array<const char*, 4> kTotalNames{"qcelkem22", "qcelkem5", "qcelkemn", "qcelkem0"};
inline constexpr std::array<const char*, 4> kCurrencyBaseNames{"qzazdph22", "qzazdph5", "qzazdphn", "qzazdph0"};
inline constexpr std::array<const char*, 4> kCurrencyTotalNames{"qcelkez22", "qcelkez5", "qcelkezn", "qcelkez0"};

}  // namespace obr::invoices
